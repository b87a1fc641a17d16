// The per-port spooler service's names and the command lines that install
// and remove it, built without running anything.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/service_runner.h"

namespace lathwell {

std::string SpoolerServiceName(int port);
// The name older installations used; only ever removed.
std::string FormerSpoolerServiceName(int port);
// The account the service runs as: no more than a spooler needs, so a
// command file can reach no more of the machine than its folders.
inline constexpr char kSpoolerServiceAccount[] = "NT AUTHORITY\\LocalService";

// Between double quotes, with every double quote inside doubled.
std::string Quoted(const std::string& text);

// "sc stop" and "sc delete" of the service.
std::vector<ServiceCommand> RemovalCommands(const std::string& service);
// The installation folder's programs that install and run the service. None
// unless each lies inside the folder: an elevated Lathwell and the service
// run them, so they must not come from a folder any user may create.
struct ServicePrograms {
  std::string instsrv;
  std::string srvany;
  std::string ravelin;
};
std::optional<ServicePrograms> ServiceProgramsIn(const std::string& installationDir);

// Creating the service with instsrv, running srvany.
ServiceCommand CreationCommand(const ServicePrograms& programs, const std::string& service);
// "sc description" and "sc failure": three restarts 6 s apart.
std::vector<ServiceCommand> SettingCommands(const std::string& service);
ServiceCommand StartCommand(const std::string& service);

// The service's Parameters key (HKLM) and the program line srvany starts
// from its "Application" value: Ravelin serving the port in spooler mode.
std::string ServiceParametersKey(const std::string& service);
std::string ApplicationLine(const ServicePrograms& programs, int port);

}  // namespace lathwell
