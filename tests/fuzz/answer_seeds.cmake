# cmake -DBASES=<folder> -DOUTPUT=<folder> -P answer_seeds.cmake
# Writes fuzz_register_answers' seeds: every answer stream of BASES followed by
# the default choices ('0') and each printable command byte, so that every
# command line of the target's table (fewer than 94) runs on every stream.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}")
file(GLOB bases "${BASES}/*")
foreach(base IN LISTS bases)
  get_filename_component(name "${base}" NAME)
  foreach(command RANGE 33 126)
    string(ASCII ${command} command_byte)
    set(seed "${OUTPUT}/${name}_${command}")
    file(COPY_FILE "${base}" "${seed}")
    file(APPEND "${seed}" "0${command_byte}")
  endforeach()
endforeach()
