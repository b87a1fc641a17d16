// The spool folder: the one place where point-of-sale programs leave command
// files for a port's spooler service. Ravelin and Lathwell create it through
// here so that it always gets the same rights. Win32 only.
#pragma once

#include <string>

namespace platform {

// Creates `folder` and every missing parent; true when it exists afterwards.
// Parents get the rights they inherit. The folder itself, when this call
// creates it, gets its own rights, none inherited: Administrators and SYSTEM
// full control, the service account (LocalService) modify, Users list it,
// read its files and create files (each creator may change and delete its
// own), but create no folder in it, so no junction either. An existing
// folder keeps the rights it has.
bool CreateSpoolFolder(const std::string& folder);

}  // namespace platform
