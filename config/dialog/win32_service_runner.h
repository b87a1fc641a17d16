// The service runner of Lathwell.exe: hidden processes, the service manager
// and the spool folder.
#pragma once

#include "model/service_runner.h"

namespace lathwell {

class Win32ServiceRunner : public ServiceRunner {
 public:
  std::optional<unsigned long> Run(const ServiceCommand& command) override;
  void Pause(int milliseconds) override;
  bool Exists(const std::string& service) override;
  bool Running(const std::string& service) override;
  bool SetAccount(const std::string& service, const std::string& account) override;
  std::optional<platform::SpoolFolderFault> PrepareSpoolFolder(const std::string& folder) override;
};

}  // namespace lathwell
