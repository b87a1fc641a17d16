#include "autorun/spooler_port_lock.h"

#include "autorun/spool_files.h"
#include "autorun/spool_names.h"
#include "platform/win32/spool_folder.h"

namespace ravelin {
namespace {

// The lock folder, made when missing (a spool folder of an earlier version
// has none). A file that took its name first is moved out of the way; a
// junction is never followed.
DWORD MakeLockFolder(const std::wstring& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (const DWORD error = ClearName(folder)) return error;
  }
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return GetLastError();
  return platform::IsReparsePoint(folder) ? ERROR_CANT_ACCESS_FILE : ERROR_SUCCESS;
}

}  // namespace

std::wstring SpoolLockFolder(const std::wstring& spoolFolder) {
  return spoolFolder + Wide(platform::kSpoolLockFolder) + L"\\";
}

std::wstring SpoolerLockPath(const std::wstring& spoolFolder, int port) {
  return SpoolLockFolder(spoolFolder) + L"Port" + std::to_wstring(port) + L".lock";
}

TSpoolerPortLock::TSpoolerPortLock(const std::wstring& spoolFolder, int port) {
  const std::wstring path = SpoolerLockPath(spoolFolder, port);
  const std::wstring lockFolder = SpoolLockFolder(spoolFolder);
  DWORD error = MakeLockFolder(lockFolder.substr(0, lockFolder.size() - 1));
  if (error == ERROR_SUCCESS) {
    // Shared with no one: a second spooler's open fails while this one lives.
    file_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Held()) return;
    error = GetLastError();
  }
  refusal_ = "Port " + std::to_string(port) +
             (error == ERROR_SHARING_VIOLATION
                  ? " is spooled by another process (it holds " + DisplayPath(path) + ")"
                  : ": the lock " + DisplayPath(path) + " could not be taken (error " +
                        std::to_string(error) + ")") +
             "; this process spools it once it can";
}

TSpoolerPortLock::~TSpoolerPortLock() {
  if (Held()) CloseHandle(file_);
}

}  // namespace ravelin
