// How Lathwell runs the service commands, asks and tells the service manager
// about a service, and makes its spool folder. The Win32 runner starts each
// command hidden and awaits it; tests record what would run.
#pragma once

#include <optional>
#include <string>

#include "platform/spool_folder_fault.h"

namespace lathwell {

// A program and its whole command line. `program` is the file that runs: a
// bare name ("sc.exe") is a system tool taken from the system folder only;
// anything else is a path. The line is what the program sees.
struct ServiceCommand {
  std::string program;
  std::string line;
};

class ServiceRunner {
 public:
  virtual ~ServiceRunner() = default;
  // Runs the command and waits (bounded) for its end: its exit code, or
  // nothing when it could not start or did not end in time.
  virtual std::optional<unsigned long> Run(const ServiceCommand& command) = 0;
  virtual void Pause(int milliseconds) = 0;
  // Whether the service manager still knows the service (also while it is
  // marked for deletion).
  virtual bool Exists(const std::string& service) = 0;
  virtual bool Running(const std::string& service) = 0;
  // Has the service log on as `account`, a built-in account without a
  // password; false when the service manager refuses.
  virtual bool SetAccount(const std::string& service, const std::string& account) = 0;
  // Makes the folder the service takes its command files from, or takes over
  // the one found there, with the spool folder's own rights; why not otherwise.
  virtual std::optional<platform::SpoolFolderFault> PrepareSpoolFolder(const std::string& folder) = 0;
};

}  // namespace lathwell
