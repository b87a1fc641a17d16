// Single-port mode: the user's one command file, re-read at every tick, with
// the AutoRun group shown while it is on.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autorun/autorun_fakes.h"
#include "autorun/autorun_spooler.h"
#include "interfaces/registry.h"

using namespace ravelin;
using namespace autorun_test;
using platform::SettingsRoot;

namespace {

class SinglePortMode : public ::testing::Test {
 protected:
  // Both file names point into the scratch folder and are stored under the current user's driver
  // key, where single-port mode reads them.
  SinglePortMode() : commandFile_(scratch_.Path() + "cmd.txt"), errorsFile_(scratch_.Path() + "errors.txt") {
    SetUser(registry::kAutoRunCommandFile, commandFile_);
    SetUser(registry::kAutoRunErrorsFile, errorsFile_);
  }
  void SetUser(const char* name, const std::string& value) {
    settings_.Set(SettingsRoot::CurrentUser, registry::kDriverKey, name, value);
  }
  // Replaces any earlier spooler with a new one built from the fakes and a default start, then
  // runs one tick, so the AutoRun value set beforehand decides whether it comes up active.
  TAutoRunSpooler& Started() {
    spooler_ = std::make_unique<TAutoRunSpooler>(port_, TAutoRunStart{}, settings_.Reader(), clock_.Waits());
    spooler_->Tick();
    return *spooler_;
  }
  // The batch runs the command file under its running name, the command file name plus
  // kRunningSuffix, with the user's errors file.
  std::string Line() const { return BatchLineOf(commandFile_ + kRunningSuffix, errorsFile_); }

  ScratchFolder scratch_;
  const std::string commandFile_;
  const std::string errorsFile_;
  FakePort port_;
  FakeSettings settings_;
  FakeClock clock_;
  std::unique_ptr<TAutoRunSpooler> spooler_;
};

TEST_F(SinglePortMode, PortTextOfZeroOrNoneKeepsTheGroupHiddenAndLooksAtNoFile) {
  WriteTextFile(commandFile_, "#1\r\n");
  // The empty optional sets nothing, so its round starts a new spooler with the value left by the
  // round before.
  for (const std::optional<std::string>& text :
       {std::optional<std::string>("0"), std::optional<std::string>(""), std::optional<std::string>(" "),
        std::optional<std::string>()}) {
    if (text) SetUser(registry::kAutoRun, *text);
    TAutoRunSpooler& spooler = Started();
    EXPECT_FALSE(spooler.Active());
    EXPECT_FALSE(port_.groupVisible);
    // Reads made while starting are counted here; later ticks of a switched-off spooler must add
    // none.
    const int readsAfterStart = settings_.reads;
    for (int tick = 0; tick < 3; ++tick) spooler.Tick();
    EXPECT_EQ(settings_.reads, readsAfterStart) << "a switched-off AutoRun reads nothing more";
  }
  // The port was never touched and the command file is still there, unconsumed.
  EXPECT_TRUE(port_.calls.empty());
  EXPECT_TRUE(FileExists(commandFile_));
}

TEST_F(SinglePortMode, CommandFileRunsOnTheUsersPortWithTheUsersErrorsFile) {
  // The blanks around the port number are ignored.
  SetUser(registry::kAutoRun, " 2 ");
  TAutoRunSpooler& spooler = Started();
  EXPECT_TRUE(spooler.Active());
  EXPECT_FALSE(spooler.SpoolerMode());
  EXPECT_TRUE(port_.groupVisible);

  spooler.Tick();
  EXPECT_TRUE(port_.calls.empty()) << "no command file yet";
  WriteTextFile(commandFile_, "#1\r\n");
  // The file is run on port 2 and deleted, and the fake writes the errors file under the running
  // name.
  spooler.Tick();
  EXPECT_EQ(port_.calls, (std::vector<std::string>{"open 2", Line(), "close"}));
  EXPECT_FALSE(FileExists(commandFile_));
  EXPECT_EQ(ReadTextFile(errorsFile_), "errors of " + commandFile_ + kRunningSuffix + "\r\n");
  EXPECT_EQ(port_.answers, std::vector<std::string>{"OK."});
  EXPECT_EQ(spooler.ErrorsFile(), errorsFile_);

  // The settings are read again at every tick: a new file, a new port.
  SetUser(registry::kAutoRun, "5");
  WriteTextFile(commandFile_, "#1\r\n");
  spooler.Tick();
  // Each run adds three calls (open, batch, close), so index 3 is the second run's open.
  ASSERT_EQ(port_.calls.size(), 6u);
  EXPECT_EQ(port_.calls[3], "open 5");
  EXPECT_TRUE(port_.faults.empty()) << port_.faults.front();
}

// A tick that reads 0 switches AutoRun off for the life of this spooler; setting the port again
// has no effect until a new spooler starts.
TEST_F(SinglePortMode, SwitchedOffWhileRunningItStaysOffUntilTheNextStart) {
  SetUser(registry::kAutoRun, "2");
  TAutoRunSpooler& spooler = Started();
  SetUser(registry::kAutoRun, "0");
  WriteTextFile(commandFile_, "#1\r\n");
  spooler.Tick();
  EXPECT_FALSE(spooler.Active());
  EXPECT_FALSE(port_.groupVisible);

  SetUser(registry::kAutoRun, "2");
  spooler.Tick();
  EXPECT_TRUE(port_.calls.empty());
  EXPECT_TRUE(FileExists(commandFile_));
}

TEST_F(SinglePortMode, PortThatDoesNotOpenIsTriedAgainAndSwitchingOffEndsTheWait) {
  SetUser(registry::kAutoRun, "2");
  WriteTextFile(commandFile_, "#1\r\n");
  TAutoRunSpooler& spooler = Started();
  // Result 20 leaves the port closed on both tries, so the batch never runs.
  port_.openResults = {20, 20};
  spooler.Tick();
  EXPECT_EQ(ReadTextFile(errorsFile_), kPortNotOpenedErrorsText);
  // A retry happens only once kRetryDelayMs has passed on the fake clock.
  clock_.now += kRetryDelayMs;
  spooler.Tick();
  EXPECT_EQ(port_.opensTried, 2);
  // The running flag stays set between tries, which keeps clients off the port while the file
  // waits.
  EXPECT_TRUE(port_.autoRunRunning);

  // Nobody can connect while it waits; switching AutoRun off lets them in.
  SetUser(registry::kAutoRun, "0");
  clock_.now += kRetryDelayMs;
  // Seeing 0 stops the retries and clears the running flag, and the command file is left in place.
  spooler.Tick();
  EXPECT_EQ(port_.opensTried, 2);
  EXPECT_FALSE(port_.autoRunRunning);
  EXPECT_FALSE(spooler.Active());
  EXPECT_TRUE(FileExists(commandFile_));
}

// The same, read from the current user's registry as the product does.
class UserRegistryValues {
 public:
  // Puts back each value as it was before the test's first Set, and deletes values that did not
  // exist then.
  ~UserRegistryValues() {
    for (const auto& [name, value] : saved_) {
      if (value)
        Write(name, *value);
      else
        RegDeleteKeyValueA(HKEY_CURRENT_USER, registry::kDriverKey, name.c_str());
    }
  }
  // Only the first Set of a name saves the old value, so a later Set of the same name cannot
  // overwrite it. Presence is checked separately, because an empty string cannot tell an absent
  // value from an empty one.
  void Set(const std::string& name, const std::string& value) {
    if (!saved_.count(name)) {
      const std::string old =
          ReadRegistrySetting(SettingsRoot::CurrentUser, registry::kDriverKey, name.c_str());
      DWORD size = 0;
      // With no buffer, this call only asks for the size, and its success shows that the value
      // exists.
      const bool present = RegGetValueA(HKEY_CURRENT_USER, registry::kDriverKey, name.c_str(), RRF_RT_REG_SZ,
                                        nullptr, nullptr, &size) == ERROR_SUCCESS;
      saved_[name] = present ? std::optional<std::string>(old) : std::nullopt;
    }
    Write(name, value);
  }

 private:
  // The size includes the terminating null, as REG_SZ data needs.
  static void Write(const std::string& name, const std::string& value) {
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, registry::kDriverKey, name.c_str(), REG_SZ, value.c_str(),
                              static_cast<DWORD>(value.size() + 1)),
              ERROR_SUCCESS);
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(SinglePortModeFromRegistry, UsersValuesNameThePortTheCommandFileAndTheErrorsFile) {
  ScratchFolder scratch;
  UserRegistryValues values;
  values.Set(registry::kAutoRun, "6");
  values.Set(registry::kAutoRunCommandFile, scratch.Path() + "reg.cmd");
  values.Set(registry::kAutoRunErrorsFile, scratch.Path() + "reg.err");
  WriteTextFile(scratch.Path() + "reg.cmd", "#1\r\n");

  FakePort port;
  FakeClock clock;
  // ReadRegistrySetting replaces the fake settings, so the port and both files come from the
  // values written above.
  TAutoRunSpooler spooler(port, TAutoRunStart{}, ReadRegistrySetting, clock.Waits());
  spooler.Tick();
  EXPECT_TRUE(port.groupVisible);
  spooler.Tick();
  // Over the two ticks the file runs exactly once, on port 6, under its running name.
  EXPECT_EQ(port.calls, (std::vector<std::string>{"open 6",
                                                  BatchLineOf(scratch.Path() + "reg.cmd" + kRunningSuffix,
                                                              scratch.Path() + "reg.err"),
                                                  "close"}));
  EXPECT_FALSE(FileExists(scratch.Path() + "reg.cmd"));
}

}  // namespace
