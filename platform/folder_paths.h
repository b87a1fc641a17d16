// Paths built from folder names as the registry holds them: InstallationDir
// comes with or without its trailing backslash, and the programs it names
// must lie inside it. Pure text: no file is touched.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// `folder` and `names` joined with exactly one separator between each two
// parts (a backslash where the parts bring none): "C:\Velmora" and
// "C:\Velmora\" both give "C:\Velmora\Drivers\TALLIS.INI"; an empty folder
// gives the names alone.
std::string JoinPath(std::string_view folder, std::initializer_list<std::string_view> names);

// A drive's root ("C:\...") or a share ("\\server\..."): a relative folder
// would name whatever the current folder holds.
bool IsAbsoluteFolder(std::string_view folder);

// The joined path when it lies inside `folder`: the folder absolute, and no
// part of it or of the names "." or ".." (nor only dots and blanks, which
// Windows reads alike), nor a stream (":") past the drive; each name one
// plain component. Nothing otherwise.
std::optional<std::string> PathInsideFolder(std::string_view folder,
                                            std::initializer_list<std::string_view> names);

// The folder of a command-file pattern: its drive and folders, ending with
// the separator; empty for a bare mask.
std::string PatternFolder(std::string_view pattern);

// Where the folders that can be created begin: after "C:" and its separator,
// or after the "\\server\share\" of a network path (its whole length when
// the path names no more).
std::size_t FirstCreatableFolder(std::string_view path);

// A command-file pattern a spool folder can be made for: its folder absolute
// and below the drive's or share's root, and neither a part of it nor its
// mask "." or ".." or with a ":" (as PathInsideFolder wants them). Lathwell
// takes over the rights of that folder, so it must be the one the service
// spools, and never a root.
bool IsSpoolPattern(std::string_view pattern);

}  // namespace platform
