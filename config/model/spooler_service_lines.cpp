/*
 * Builds, without running anything, the commands that stop, delete, create, describe and start a
 * port's spooler service, plus the registry key and program line that srvany reads. Each
 * ServiceCommand pairs the program to run with its full command line. For sc commands the program
 * is sc.exe and the line starts with "sc". For creation the program is instsrv's resolved path.
 * Creation and the Application line need ServicePrograms, which ServiceProgramsIn gives only when
 * all three programs resolve inside the installation folder.
 */
#include "model/spooler_service_lines.h"

#include "platform/folder_paths.h"

namespace lathwell {
namespace {

constexpr const char* kSystemServiceTool = "sc.exe";  // taken from the system folder only
constexpr const char* kDescription = "Driver di stmapa ECR Velmora Linea Kestra";
constexpr const char* kFailureActions = "reset= 0 actions= restart/6000/restart/6000/restart/6000";

// The first member names the program to run; the second is the whole line, whose first word is the
// program's name.
ServiceCommand Sc(const std::string& arguments) {
  return {kSystemServiceTool, "sc " + arguments};
}

}  // namespace

std::string SpoolerServiceName(int port) {
  return "Velmora ECR Spooler Port" + std::to_string(port);
}

std::string FormerSpoolerServiceName(int port) {
  return "Velmora Spooler Port" + std::to_string(port);
}

// Every double quote is doubled: My "Port" becomes "My ""Port""", and an empty text gives a pair
// of quotes.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::vector<ServiceCommand> RemovalCommands(const std::string& service) {
  return {Sc("stop " + Quoted(service)), Sc("delete " + Quoted(service))};
}

std::optional<ServicePrograms> ServiceProgramsIn(const std::string& installationDir) {
  auto instsrv = platform::PathInsideFolder(installationDir, {"Utilities", "instsrv.exe"});
  auto srvany = platform::PathInsideFolder(installationDir, {"Utilities", "srvany.exe"});
  auto ravelin = platform::PathInsideFolder(installationDir, {"Drivers", "Ravelin.exe"});
  // One failure gives none, so a caller never gets a partial set.
  if (!instsrv || !srvany || !ravelin) return std::nullopt;
  return ServicePrograms{*instsrv, *srvany, *ravelin};
}

ServiceCommand CreationCommand(const ServicePrograms& programs, const std::string& service) {
  return {programs.instsrv, Quoted(programs.instsrv) + " " + Quoted(service) + " " + Quoted(programs.srvany)};
}

std::vector<ServiceCommand> SettingCommands(const std::string& service) {
  return {Sc("description " + Quoted(service) + " " + Quoted(kDescription)),
          Sc("failure " + Quoted(service) + " " + kFailureActions)};
}

ServiceCommand StartCommand(const std::string& service) {
  return Sc("start " + Quoted(service));
}

std::string ServiceParametersKey(const std::string& service) {
  // The name goes in unquoted, since this is a key path and not a command line; a backslash in it
  // would add a key level.
  return "SYSTEM\\CurrentControlSet\\Services\\" + service + "\\Parameters";
}

std::string ApplicationLine(const ServicePrograms& programs, int port) {
  // Unquoted, a blank in the path would let the system try "C:\Program.exe" first.
  const std::string& program = programs.ravelin;
  const bool blank = program.find(' ') != std::string::npos;
  // "C:\Velmora\Drivers\Ravelin.exe" and port 3 give that path, then " /p 3"; a path under
  // "C:\Program Files" is quoted first.
  return (blank ? Quoted(program) : program) + " /p " + std::to_string(port);
}

}  // namespace lathwell
