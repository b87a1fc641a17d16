// The file operations of the spooler on wide names: a name outside the ANSI
// code page is found, moved aside and reported like any other, instead of
// coming back from the ANSI functions as a name that opens nothing.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/file_rights.h"

namespace ravelin {

// An ANSI path (from the settings) as a wide one.
std::wstring WidePath(const std::string& ansiPath);
// The ANSI form of `path`; none when a character has no ANSI form (the
// translator takes ANSI names only).
std::optional<std::string> AnsiPath(const std::wstring& path);
// For log lines: a character without an ANSI form shows as '?'.
std::string DisplayPath(const std::wstring& path);

// `path` ("" for the current folder) made absolute as the system reads it:
// "." and ".." resolved, blanks and dots that end a name dropped.
std::wstring FullPath(const std::wstring& path);
// The "\\?\" form of an absolute `folder` (ending with '\') and a name as a
// folder lists it: the system then takes a name that ends in a blank or a
// dot as it is, where the plain form opens another name or none.
std::wstring ExactPath(const std::wstring& folder, const std::wstring& name);

bool PathExists(const std::wstring& path);
// Whether both paths name the same existing folder, however each reaches it
// (another case, a short name, a junction, a share); none when either cannot
// be told (missing, or no folder of a drive or share).
std::optional<bool> SameFolder(const std::wstring& a, const std::wstring& b);

// The names (without folder) of the files that match `folder` + `mask` and
// carry the archive attribute; folders are skipped.
std::vector<std::wstring> MatchingFileNames(const std::wstring& folder, const std::wstring& mask);
// The name a folder lists the existing file `path` under (its long name);
// none when it does not exist.
std::optional<std::wstring> ListedName(const std::wstring& path);

// Opens `path` for reading the way a run takes it, sharing only deletion (so
// a file another program still writes is refused): ERROR_SUCCESS, or why not.
DWORD ProbeForRun(const std::wstring& path);

// Who owns a command file: its producer, who alone may read what the
// spooler writes for it. None when that cannot be read.
using TFileOwner = std::optional<platform::SidBytes>;

// Moves `from` to `base` + `suffix`, or, when a file of that name exists,
// to `base` + ".2" + `suffix`, ".3"..., never replacing one: every name
// ends with `suffix`. The new path, or none when the move failed.
std::optional<std::wstring> MoveAside(const std::wstring& from, const std::wstring& base,
                                      std::wstring_view suffix);
// Moves whatever lies at `path` out of the way ("<path>.stale") and deletes
// it there. ERROR_SUCCESS, or why something still lies at `path`.
DWORD ClearName(const std::wstring& path);

// Creates `path` with `text`; fails on a taken name, so the file is always
// the caller's own.
bool WriteNewFile(const std::wstring& path, std::string_view text);
// `text` for a producer in a file of the spooler's own under the errors
// file's name (whatever lay there moved out of the way), or, where that name
// cannot be had, under a new "<errorsFile>.notwritten" (".2.notwritten"...).
// The file written, or none.
std::optional<std::wstring> WriteNote(const std::wstring& errorsFile, std::string_view text);
// `text` as the whole of the existing file `path`, which others may hold open.
bool OverwriteFile(const std::wstring& path, std::string_view text);
// The whole of a file; none when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::wstring& path);

}  // namespace ravelin
