// One spooler per port: an exclusive handle on the port's lock file, in the
// spool folder's lock folder, which only the service's account, SYSTEM and
// administrators can write. A public name, such as a global mutex, any
// program could take first and keep the port unspooled as long as it runs.
#pragma once

#include <windows.h>

#include <string>

namespace ravelin {

// `spoolFolder` (ending with '\') + "Locks\": no producer writes in it, so
// it also holds each run's results until they are published.
std::wstring SpoolLockFolder(const std::wstring& spoolFolder);
// `spoolFolder` (ending with '\') + "Locks\Port<n>.lock".
std::wstring SpoolerLockPath(const std::wstring& spoolFolder, int port);

class TSpoolerPortLock {
 public:
  TSpoolerPortLock(const std::wstring& spoolFolder, int port);
  ~TSpoolerPortLock();
  TSpoolerPortLock(const TSpoolerPortLock&) = delete;
  TSpoolerPortLock& operator=(const TSpoolerPortLock&) = delete;

  // This process spools the port; held until the object goes, or the
  // process, however it ends.
  bool Held() const { return file_ != INVALID_HANDLE_VALUE; }
  // Why not, for the log.
  const std::string& Refusal() const { return refusal_; }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::string refusal_;
};

}  // namespace ravelin
