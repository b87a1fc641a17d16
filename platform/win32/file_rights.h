// The owner of a file and a read grant on it: the spooler lets the owner of a
// command file (its producer) read the errors file and the files it sets
// aside for it, which the spool folder's rights keep from every other user.
// Win32 only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {

// A security identifier (SID) as its bytes.
using SidBytes = std::vector<BYTE>;

// The owner of the file or folder at `path`; nothing when its security
// cannot be read.
std::optional<SidBytes> FileOwner(const std::wstring& path);

// `dacl` with an entry that allows `sid` to read (FILE_GENERIC_READ) added
// after its explicit denials, which it therefore overrides none of, and
// before every other entry, which all stay; the new ACL's bytes. Nothing
// when `sid` is no valid SID or the ACL cannot be built.
std::optional<std::vector<BYTE>> DaclWithRead(const ACL& dacl, const SidBytes& sid);

// Gives `sid` read on the file at `path` (that entry added to its DACL, the
// DACL's protection kept); true when set, or when the file has no DACL,
// which lets everyone in already.
bool GrantRead(const std::wstring& path, const SidBytes& sid);

}  // namespace platform
