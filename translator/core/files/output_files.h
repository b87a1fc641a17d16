// Every file the translator creates, writes or removes is first asked of the
// host (request ECRIO_CHECK_OUTPUT): a host running other people's command
// files keeps their files out of reach of the lines it runs. A refused file is
// a file that cannot be opened or written, and is left as it is.
#pragma once

#include <cstdio>
#include <string>

namespace quadrel {

// Whether the host lets the translator create, change or remove `path`, as it
// is about to be opened. True without a host callback.
bool HostAllowsOutput(const std::string& path);

// std::fopen(path, mode) for writing once the host allows it; null when it
// refuses or the file cannot be opened.
std::FILE* OpenOutputFile(const std::string& path, const char* mode);

// Removes `path` once the host allows it. False when the host refuses; a
// file that was not there or stays is not told.
bool RemoveOutputFile(const std::string& path);

}  // namespace quadrel
