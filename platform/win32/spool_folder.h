// The spool folder: the one place where point-of-sale programs leave command
// files for a port's spooler service. Ravelin and Lathwell make it through
// here so that it always gets the same rights. Win32 only.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "platform/spool_folder_fault.h"

namespace platform {

// The folder of a spool folder that holds its spoolers' locks (one file per
// port): made with the spool folder, in which producers may add files but
// no folder, so no producer can make it or a file in it first.
inline constexpr char kSpoolLockFolder[] = "Locks";

// Creates `folder` and every missing parent; true when it exists afterwards
// (never for a drive's or share's root). A parent it creates gets
// SpoolFolderSecurity's Parent rights, the folder the Folder rights, each in
// the step that creates it, and its lock folder is made in it. An existing
// folder keeps its rights: the service that calls this could not change them.
bool CreateSpoolFolder(const std::string& folder);

// For Lathwell, run by an administrator: refuses a folder that is a reparse
// point, then does what CreateSpoolFolder does and gives the folder, new or
// found, the Folder rights and the Administrators group as its owner.
// Nothing when the folder is ready.
std::optional<SpoolFolderFault> PrepareSpoolFolder(const std::string& folder);

// Whether `path` (without an ending separator) is a junction, a symbolic
// link or another reparse point; false when it cannot be read.
bool IsReparsePoint(const std::wstring& path);

enum class SpoolFolderPart {
  // None inherited: Administrators and SYSTEM full control, the service
  // account (LocalService) modify and the removal of any file in it; Users
  // list it and add files but no folder (so no junction either); the owner
  // of a file (its producer) modifies it without changing its rights, and
  // reads no one else's.
  Folder,
  // A parent made for it, none inherited: Administrators and SYSTEM full
  // control, Users read and pass through, so none renames or replaces it;
  // its owner (the account that made it) may make the next folder in it.
  Parent,
};

// The rights of a spool folder or of a parent made for it.
class SpoolFolderSecurity {
 public:
  explicit SpoolFolderSecurity(SpoolFolderPart part = SpoolFolderPart::Folder);
  SpoolFolderSecurity(const SpoolFolderSecurity&) = delete;
  SpoolFolderSecurity& operator=(const SpoolFolderSecurity&) = delete;

  // For CreateDirectory; null when the system could not build the rights.
  SECURITY_ATTRIBUTES* Attributes() { return built_ ? &attributes_ : nullptr; }
  // For SetSecurityInfo; null likewise.
  ACL* Dacl() { return built_ ? reinterpret_cast<ACL*>(acl_.data()) : nullptr; }

 private:
  alignas(DWORD) std::array<BYTE, 1024> acl_ = {};
  SECURITY_DESCRIPTOR descriptor_ = {};
  SECURITY_ATTRIBUTES attributes_ = {};
  bool built_ = false;
};

}  // namespace platform
