// The spool folder: the one place where point-of-sale programs leave command
// files for a port's spooler service. Ravelin and Lathwell create it through
// here so that it always gets the same rights. Win32 only.
#pragma once

#include <windows.h>

#include <array>
#include <string>

namespace platform {

// Creates `folder` and every missing parent; true when it exists afterwards.
// Parents get the rights they inherit. The folder itself, when this call
// creates it, gets SpoolFolderSecurity's rights in the same step. An existing
// folder keeps the rights it has.
bool CreateSpoolFolder(const std::string& folder);

// The spool folder's own rights, none inherited: Administrators and SYSTEM
// full control, the service account (LocalService) modify, Users list the
// folder, read its files and add files (each creator may change, rename and
// delete its own), but create no folder in it, so no junction either.
class SpoolFolderSecurity {
 public:
  SpoolFolderSecurity();
  SpoolFolderSecurity(const SpoolFolderSecurity&) = delete;
  SpoolFolderSecurity& operator=(const SpoolFolderSecurity&) = delete;

  // For CreateDirectory; null when the system could not build the rights.
  SECURITY_ATTRIBUTES* Attributes() { return built_ ? &attributes_ : nullptr; }

 private:
  std::array<BYTE, 1024> acl_ = {};
  SECURITY_DESCRIPTOR descriptor_ = {};
  SECURITY_ATTRIBUTES attributes_ = {};
  bool built_ = false;
};

}  // namespace platform
