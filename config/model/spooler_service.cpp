#include "model/spooler_service.h"

#include "interfaces/registry.h"
#include "model/spooler_service_lines.h"
#include "platform/folder_paths.h"

namespace lathwell {
namespace {

constexpr int kRemovalPauseMs = 1000;
constexpr int kPollMs = 250;
constexpr int kServiceWaitMs = 30000;
constexpr const char* kApplicationValue = "Application";

// Waits while `busy` holds, at most kServiceWaitMs after `waited` ms already spent.
template <typename Busy>
void WaitWhile(ServiceRunner& runner, Busy busy, int waited = 0) {
  for (; busy() && waited < kServiceWaitMs; waited += kPollMs) runner.Pause(kPollMs);
}

// True when the service is gone or marked for deletion (its delete, the last
// command, succeeded). A service that is not installed makes sc fail; that is
// the usual case, and only some callers must know.
bool RunRemoval(ServiceRunner& runner, const std::string& service) {
  bool deleted = false;
  for (const ServiceCommand& command : RemovalCommands(service)) deleted = runner.Run(command) == 0UL;
  return deleted || !runner.Exists(service);
}

std::string CannotInstall(const std::string& service, const std::string& what) {
  return "Impossibile installare il servizio " + service + ": " + what;
}

std::string FolderFaultText(const std::string& folder, platform::SpoolFolderFault fault) {
  switch (fault) {
    case platform::SpoolFolderFault::ReparsePoint:
      return "la cartella " + folder + " e' una giunzione o un collegamento, non una cartella vera";
    case platform::SpoolFolderFault::RightsNotSet:
      return "i diritti della cartella " + folder + " non si possono impostare";
    case platform::SpoolFolderFault::NotCreated:
      break;
  }
  return "la cartella " + folder + " non si puo' creare";
}

// The folder of the port's command-file pattern, made or taken over before
// the service starts: the service's account may not create it under the
// installation folder, and a folder found there may hold any rights.
std::optional<std::string> PreparePortSpoolFolder(ServiceRunner& runner, SettingsRegistry& registry,
                                                  int port) {
  const std::string pattern =
      registry.ReadText(RegistryRoot::LocalMachine, registry::kPortsKeyPrefix + std::to_string(port),
                        registry::kAutoRunCommandFile);
  const std::string folder = platform::PatternFolder(pattern);
  if (folder.empty()) return std::nullopt;
  const auto fault = runner.PrepareSpoolFolder(folder);
  if (!fault) return std::nullopt;
  return FolderFaultText(folder, *fault);
}

}  // namespace

std::optional<std::string> InstallSpoolerService(ServiceRunner& runner, SettingsRegistry& registry,
                                                 const std::string& installationDir, int port) {
  const std::string former = FormerSpoolerServiceName(port);
  const std::string service = SpoolerServiceName(port);
  const std::string folderText =
      "la cartella di installazione (InstallationDir) \"" + installationDir + "\" ";
  if (!platform::IsAbsoluteFolder(installationDir)) {
    return CannotInstall(service, folderText + "non e' un percorso assoluto");
  }
  const std::optional<ServicePrograms> programs = ServiceProgramsIn(installationDir);
  if (!programs) return CannotInstall(service, folderText + "contiene \".\", \"..\" o \":\"");
  RunRemoval(runner, former);
  RunRemoval(runner, service);
  // A deleted service lingers until its process has ended; creating it again
  // before then fails.
  runner.Pause(kRemovalPauseMs);
  WaitWhile(
      runner, [&] { return runner.Exists(former) || runner.Exists(service); }, kRemovalPauseMs);

  const auto runs = [&](const ServiceCommand& command) { return runner.Run(command) == 0UL; };
  const ServiceCommand creation = CreationCommand(*programs, service);
  if (!runs(creation)) return CannotInstall(service, creation.line);
  if (!runner.SetAccount(service, kSpoolerServiceAccount)) {
    const std::string account =
        std::string("l'account ") + kSpoolerServiceAccount + " non e' stato impostato";
    if (RunRemoval(runner, service)) return CannotInstall(service, account);
    // Left installed, it would start as LocalSystem at the next boot.
    return CannotInstall(service, account +
                                      " e il servizio, rimasto installato, non si e' potuto rimuovere: "
                                      "eliminarlo con sc delete " +
                                      Quoted(service));
  }
  for (const ServiceCommand& command : SettingCommands(service)) {
    if (!runs(command)) return CannotInstall(service, command.line);
  }

  const std::string key = ServiceParametersKey(service);
  const std::string application = ApplicationLine(*programs, port);
  const RegistryRoot machine = RegistryRoot::LocalMachine;
  if (registry.CreateKey(machine, key) || registry.WriteText(machine, key, kApplicationValue, application)) {
    return CannotInstall(service, "HKLM\\" + key + " " + kApplicationValue + " = " + application);
  }

  if (const auto failure = PreparePortSpoolFolder(runner, registry, port))
    return CannotInstall(service, *failure);
  const ServiceCommand start = StartCommand(service);
  if (!runs(start)) return CannotInstall(service, start.line);
  WaitWhile(runner, [&] { return !runner.Running(service); });
  if (!runner.Running(service)) return CannotInstall(service, start.line);
  return std::nullopt;
}

void RemoveSpoolerService(ServiceRunner& runner, int port) {
  const std::string service = SpoolerServiceName(port);
  RunRemoval(runner, service);
  // A store that follows must not meet the old service still being deleted.
  WaitWhile(runner, [&] { return runner.Exists(service); });
}

}  // namespace lathwell
