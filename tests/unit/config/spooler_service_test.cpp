// Installing and removing a port's spooler service, against a recording runner.
#include "model/spooler_service.h"

#include <gtest/gtest.h>

#include "model/memory_registry.h"
#include "recorded_services.h"

namespace lathwell {
namespace {

// Every Parameters lookup in these tests reads under the machine root.
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;
// The port-12 service's Parameters key. A successful install writes its Application value here,
// and a refused folder must leave the key absent.
const std::string kParameters = "SYSTEM\\CurrentControlSet\\Services\\Velmora ECR Spooler Port12\\Parameters";
// The creation command as recorded. Both utility paths are built from the installation folder, so
// tests that use another folder compare steps[5] with their own text.
const std::string kInstsrv =
    R"("C:\V\Utilities\instsrv.exe" "Velmora ECR Spooler Port12" "C:\V\Utilities\srvany.exe")";
// The last step of a successful install, and the line a failing start is reported with.
const std::string kStart = R"(sc start "Velmora ECR Spooler Port12")";
// RecordedServices records SetAccount as "account", the service and the account joined by blanks.
const std::string kAccount = R"(account Velmora ECR Spooler Port12 NT AUTHORITY\LocalService)";
// The port key where a stored pattern can sit under "AutoRun CommandFile". It is absent unless a
// test creates it, so most installs record no spool folder step.
const std::string kPortKey = "Software\\Velmora\\Drivers\\Corvane\\FirmwareA\\Ports\\12";

// Each test gets a fresh registry and recorder. Tests reassign services between cases to clear the
// recording, while registry keeps what earlier cases wrote.
class SpoolerServiceTest : public ::testing::Test {
 protected:
  // Always port 12. The default folder ends in a backslash. The result is nullopt on success, or
  // else the error text.
  std::optional<std::string> Install(const std::string& dir = "C:\\V\\") {
    return InstallSpoolerService(services, registry, dir, 12);
  }
  MemoryRegistry registry;
  RecordedServices services;
};

// Both the old and the current service names are stopped and deleted before a 1000 ms pause.
// Creation, account, description, failure actions and start follow in that order.
TEST_F(SpoolerServiceTest, InstallRemovesBothNamesPausesThenCreatesDescribesAndStarts) {
  EXPECT_EQ(Install(), std::nullopt);
  EXPECT_EQ(
      services.steps,
      (std::vector<std::string>{
          R"(sc stop "Velmora Spooler Port12")",
          R"(sc delete "Velmora Spooler Port12")",
          R"(sc stop "Velmora ECR Spooler Port12")",
          R"(sc delete "Velmora ECR Spooler Port12")",
          "pause 1000",
          kInstsrv,
          kAccount,
          R"(sc description "Velmora ECR Spooler Port12" "Driver di stmapa ECR Velmora Linea Kestra")",
          R"(sc failure "Velmora ECR Spooler Port12" reset= 0 actions= restart/6000/restart/6000/restart/6000)",
          kStart,
      }))
      << "no spool folder without a stored pattern";
  // Only Run appends to programs, so pauses and account changes are not counted there. The
  // creation command is therefore programs[4] but steps[5].
  EXPECT_EQ(services.programs[4], "C:\\V\\Utilities\\instsrv.exe");
  EXPECT_EQ(services.programs[0], "sc.exe");
  // The Application value is the installation folder plus the driver path and "/p 12", left
  // unquoted when nothing needs quoting.
  EXPECT_EQ(registry.ReadText(kMachine, kParameters, "Application"), "C:\\V\\Drivers\\Ravelin.exe /p 12");
}

// A folder with blanks is wrapped in quotes and its inner quote doubled. The recorded program
// keeps the raw path.
TEST_F(SpoolerServiceTest, AFolderWithBlanksAndAQuoteIsQuotedWithTheQuoteDoubled) {
  EXPECT_EQ(Install(R"(C:\Program Files\Vel"mora\)"), std::nullopt);
  EXPECT_EQ(services.steps[5],
            R"("C:\Program Files\Vel""mora\Utilities\instsrv.exe" "Velmora ECR Spooler Port12" )"
            R"("C:\Program Files\Vel""mora\Utilities\srvany.exe")");
  EXPECT_EQ(services.programs[4], R"(C:\Program Files\Vel"mora\Utilities\instsrv.exe)");
  EXPECT_EQ(registry.ReadText(kMachine, kParameters, "Application"),
            R"("C:\Program Files\Vel""mora\Drivers\Ravelin.exe" /p 12)");
}

// None of these folders counts as absolute, a digit drive letter included. The check comes before
// any command, so nothing is recorded and no key is written. The last loop shows that a share path
// and a drive path with forward slashes are accepted.
TEST_F(SpoolerServiceTest, WithoutAnAbsoluteInstallationFolderNothingRuns) {
  for (const char* dir : {"", R"(Velmora\)", R"(\Velmora\)", R"(C:Velmora\)", R"(\\\x\)", R"(1:\V\)"}) {
    services = RecordedServices();
    EXPECT_EQ(Install(dir),
              "Impossibile installare il servizio Velmora ECR Spooler Port12: la cartella di "
              "installazione (InstallationDir) \"" +
                  std::string(dir) + "\" non e' un percorso assoluto");
    EXPECT_TRUE(services.steps.empty()) << dir;
  }
  EXPECT_FALSE(registry.KeyExists(kMachine, kParameters));
  for (const char* dir : {R"(\\server\V\)", "d:/V/"}) EXPECT_EQ(Install(dir), std::nullopt) << dir;
}

// A missing final backslash is added, giving the same commands as the default folder. Folders with
// dot segments or a second colon are refused before anything runs.
TEST_F(SpoolerServiceTest, AFolderWithoutItsEndingBackslashGetsOneAndOneLeavingItRunsNothing) {
  EXPECT_EQ(Install("C:\\V"), std::nullopt);
  EXPECT_EQ(services.steps[5], kInstsrv);
  EXPECT_EQ(registry.ReadText(kMachine, kParameters, "Application"), "C:\\V\\Drivers\\Ravelin.exe /p 12");
  for (const char* dir : {R"(C:\V\..\Users\Public\)", R"(C:\V\.)", R"(C:\V:s\)"}) {
    services = RecordedServices();
    EXPECT_EQ(Install(dir),
              "Impossibile installare il servizio Velmora ECR Spooler Port12: la cartella di "
              "installazione (InstallationDir) \"" +
                  std::string(dir) + "\" contiene \".\", \"..\" o \":\"");
    EXPECT_TRUE(services.steps.empty()) << dir;
  }
}

// With a stored pattern, the folder part of the pattern, ending in a backslash, is prepared just
// before start. Any folder fault ends the install with its own text and no start.
TEST_F(SpoolerServiceTest, TheStoredPatternsFolderIsPreparedBeforeTheStartAndItsFaultStopsIt) {
  registry.CreateKey(kMachine, kPortKey);
  registry.WriteText(kMachine, kPortKey, "AutoRun CommandFile", "D:\\In\\12\\sco*.dat");
  EXPECT_EQ(Install(), std::nullopt);
  // end()[-2] is the step before the last one.
  EXPECT_EQ(services.steps.end()[-2], "spool folder D:\\In\\12\\");
  EXPECT_EQ(services.steps.back(), kStart);

  using platform::SpoolFolderFault;
  for (const auto& [fault, text] : {
           std::pair{SpoolFolderFault::NotCreated, "la cartella D:\\In\\12\\ non si puo' creare"},
           std::pair{SpoolFolderFault::ReparsePoint,
                     "la cartella D:\\In\\12\\ e' una giunzione o un collegamento, non una cartella vera"},
           std::pair{SpoolFolderFault::RightsNotSet,
                     "i diritti della cartella D:\\In\\12\\ non si possono impostare"},
       }) {
    services = RecordedServices();
    services.folderFault = fault;
    EXPECT_EQ(Install(),
              std::string("Impossibile installare il servizio Velmora ECR Spooler Port12: ") + text);
    EXPECT_NE(services.steps.back(), kStart);
  }
}

// Each Exists call that still finds a service costs a 250 ms pause after the first 1000. Three
// lingering queries give 1000 + 750 = 1750.
TEST_F(SpoolerServiceTest, CreationWaitsUntilTheOldServicesAreGoneButNotForever) {
  services.lingeringQueries = 3;
  EXPECT_EQ(Install(), std::nullopt);
  EXPECT_EQ(services.paused, 1000 + 3 * 250);

  services = RecordedServices();
  // A service that never goes away still stops the waiting at a total of 30000 ms paused.
  services.lingeringQueries = 1000000;
  Install();
  EXPECT_EQ(services.paused, 30000);
}

// A non-zero exit code, or nullopt (the line cannot run), on creation, failure actions or start
// ends the install. The message quotes that line, and it is the last step recorded.
TEST_F(SpoolerServiceTest, AFailedCreationStepIsReportedWithItsLineAndEndsTheInstall) {
  const std::string failure =
      R"(sc failure "Velmora ECR Spooler Port12" reset= 0 actions= restart/6000/restart/6000/restart/6000)";
  struct Case {
    std::string line;
    std::optional<unsigned long> exitCode;
  };
  for (const Case& c :
       {Case{kInstsrv, 1073UL}, Case{kInstsrv, std::nullopt}, Case{failure, 1UL}, Case{kStart, 1053UL}}) {
    services = RecordedServices();
    // Lines missing from exitCodes exit with 0.
    services.exitCodes[c.line] = c.exitCode;
    EXPECT_EQ(Install(), "Impossibile installare il servizio Velmora ECR Spooler Port12: " + c.line);
    EXPECT_EQ(services.steps.back(), c.line);
  }

  services = RecordedServices();
  // A refused account leads to removing the new service again. Two steps after the account change,
  // the recording ends with its sc delete.
  services.accountSet = false;
  EXPECT_EQ(Install(),
            "Impossibile installare il servizio Velmora ECR Spooler Port12: l'account "
            "NT AUTHORITY\\LocalService non e' stato impostato");
  EXPECT_EQ(services.steps.end()[-3], kAccount);
  EXPECT_EQ(services.steps.back(), R"(sc delete "Velmora ECR Spooler Port12")") << "not left as LocalSystem";
  // A removal that fails is said, unless the service is gone all the same.
  for (const bool lingers : {false, true}) {
    services = RecordedServices();
    services.accountSet = false;
    services.exitCodes[R"(sc delete "Velmora ECR Spooler Port12")"] = 5UL;
    services.lingeringQueries = lingers ? 1000000 : 0;
    EXPECT_EQ(
        Install().value_or("").ends_with(" e il servizio, rimasto installato, non si e' potuto rimuovere: "
                                         "eliminarlo con sc delete \"Velmora ECR Spooler Port12\""),
        lingers);
  }

  services = RecordedServices();
  // Start exits 0 but the service never runs. The last recorded step is a 250 ms pause, so there
  // is waiting after start before the start line is reported.
  services.running = false;
  EXPECT_EQ(Install(), "Impossibile installare il servizio Velmora ECR Spooler Port12: " + kStart);
  EXPECT_EQ(services.steps.back(), "pause 250");

  services = RecordedServices();
  // With registry writes refused, the message names the key under HKLM and the value being
  // written, and start is never reached.
  registry.RefuseChanges("Accesso negato.");
  EXPECT_EQ(Install(), "Impossibile installare il servizio Velmora ECR Spooler Port12: HKLM\\" + kParameters +
                           " Application = C:\\V\\Drivers\\Ravelin.exe /p 12");
  EXPECT_NE(services.steps.back(), kStart);
}

// Removal touches only the current name. A non-zero exit from stop does not skip the delete.
TEST_F(SpoolerServiceTest, RemoveStopsAndDeletesTheCurrentNameOnly) {
  services.exitCodes[R"(sc stop "Velmora ECR Spooler Port12")"] = 1060UL;
  RemoveSpoolerService(services, 12);
  EXPECT_EQ(services.steps, (std::vector<std::string>{R"(sc stop "Velmora ECR Spooler Port12")",
                                                      R"(sc delete "Velmora ECR Spooler Port12")"}));
}

}  // namespace
}  // namespace lathwell
