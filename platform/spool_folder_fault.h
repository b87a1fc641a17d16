// Why a port's spool folder could not be prepared: named once for the Win32
// code that prepares it and for Lathwell's rules, which tell the user.
#pragma once

namespace platform {

enum class SpoolFolderFault {
  NotCreated,    // missing and not made, a file in its place, or a drive's or share's root
  ReparsePoint,  // a junction or other reparse point: files would go wherever it leads
  RightsNotSet,  // its owner and rights could not be set
};

}  // namespace platform
