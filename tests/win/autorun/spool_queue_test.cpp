// The spool folder as a queue shared by many producers: no file stops it for
// good, no file made beforehand passes for a run's results or keeps its
// producer waiting, a spooler that ended mid-file leaves no file in limbo,
// and no spooled line writes a file of the queue.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "autorun/autorun_fakes.h"
#include "autorun/spooler_mode.h"

using namespace ravelin;
using namespace autorun_test;

namespace {

HANDLE Hold(const std::string& path, DWORD share) {
  return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, 0, nullptr);
}

std::pair<DWORD, DWORD> FileIndex(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  GetFileInformationByHandle(file, &info);
  return {info.nFileIndexHigh, info.nFileIndexLow};
}

class SpoolQueue : public SpoolerMode {
 protected:
  void UseMask(const std::string& mask) {
    settings_.Set(platform::SettingsRoot::LocalMachine, std::string(registry::kPortsKeyPrefix) + "3",
                  registry::kAutoRunCommandFile, folder_ + mask);
  }
  std::string LineOf(const std::string& name, const std::string& errors) const {
    return BatchLineOf(Path(name) + kRunningSuffix, Path("Locks\\" + errors));
  }
  // The files of the spool folder, by name.
  std::vector<std::string> ScratchListing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SpoolQueue, FileTheSpoolerCannotTakeIsPassedOverOnceAndRunsAsSoonAsItCanBe) {
  // Held by its producer: the files after it wait a minute, then go on.
  HANDLE holder = INVALID_HANDLE_VALUE;
  const auto holdOpen = [&] { holder = Hold(Path("sco2.dat"), FILE_SHARE_READ); };
  TAutoRunSpooler& spooler = Started();
  Drop("sco1.dat");
  Drop("sco2.dat");
  Drop("sco3.dat");
  holdOpen();
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  spooler.Tick();
  EXPECT_EQ(port_.batchLines, std::vector<std::string>{LineFor("sco1")})
      << "a file being written keeps its turn";
  clock_.now += kHeldFileLimitMs;
  spooler.Tick();
  spooler.Tick();
  EXPECT_EQ(port_.batchLines, (std::vector<std::string>{LineFor("sco1"), LineFor("sco3")}));
  ASSERT_EQ(port_.log.size(), 1u) << "named once";
  EXPECT_NE(port_.log[0].find(Path("sco2.dat") + " was passed over"), std::string::npos) << port_.log[0];
  EXPECT_NE(ReadTextFile(Path("sco2.err")).find("more than a minute"), std::string::npos);
  EXPECT_TRUE(FileExists(Path("sco2.dat")));
  CloseHandle(holder);
  spooler.Tick();
  EXPECT_EQ(port_.batchLines.back(), LineFor("sco2"));
  EXPECT_EQ(ReadTextFile(Path("sco2.err")), "errors of " + Path("sco2.dat") + kRunningSuffix + "\r\n");
  EXPECT_TRUE(port_.faults.empty()) << port_.faults.front();
}

TEST_F(SpoolQueue, NamesEndingInABlankOrADotRunUnderTheirExactNames) {
  UseMask("sco*");
  TAutoRunSpooler& spooler = Started();
  // Only the "\\?\" form makes such names; every plain path drops the ending.
  for (const char* name : {"sco1.dat ", "sco2.dat."}) {
    HANDLE file = CreateFileW((L"\\\\?\\" + Wide(Path(name))).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    CloseHandle(file);
  }
  Drop("sco3.dat");
  spooler.Tick();
  const std::vector<std::string> expected = {
      LineOf("sco1.dat ", "sco1.err"), LineOf("sco2.dat.", "sco2.dat.err"), LineOf("sco3.dat", "sco3.err")};
  EXPECT_EQ(port_.batchLines, expected);
  EXPECT_EQ(ScratchListing(), std::vector<std::string>({"sco1.err", "sco2.dat.err", "sco3.err"}));
}

TEST_F(SpoolQueue, FilesMadeBeforehandUnderARunsNamesAreMovedAsideOrTheRunIsRefusedWithTheReason) {
  TAutoRunSpooler& spooler = Started();
  // Another process's file under the errors name, held sharing everything:
  // the run's results get the name, not the file made beforehand.
  HANDLE forged = Hold(Path("sco1.err"), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  ASSERT_NE(forged, INVALID_HANDLE_VALUE);
  // One under the running name would keep its producer waiting for ever.
  WriteTextFile(Path("sco1.dat") + kRunningSuffix, "made beforehand");
  Drop("sco1.dat");
  spooler.Tick();
  EXPECT_EQ(port_.batchLines, std::vector<std::string>{LineFor("sco1")});
  HANDLE results =
      CreateFileA(Path("sco1.err").c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(results, INVALID_HANDLE_VALUE);
  EXPECT_NE(FileIndex(results), FileIndex(forged)) << "the forged file still holds the errors name";
  CloseHandle(results);
  CloseHandle(forged);

  // Held sharing nothing, it cannot be moved: the file does not run, and says why beside it.
  forged = Hold(Path("sco2.err"), 0);
  Drop("sco2.dat");
  Drop("sco3.dat");
  spooler.Tick();
  EXPECT_EQ(port_.batchLines.back(), LineFor("sco3"));
  EXPECT_TRUE(FileExists(Path("sco2.dat") + kNotRunSuffix));
  EXPECT_NE(
      ReadTextFile(Path("sco2.err") + kNotWrittenSuffix).find("another program holds " + Path("sco2.err")),
      std::string::npos);
  CloseHandle(forged);
  EXPECT_TRUE(port_.faults.empty()) << port_.faults.front();
}

TEST_F(SpoolQueue, FilesOfASpoolerThatEndedMidFileGetTheirOutcomeAndNeverRunAgain) {
  ASSERT_TRUE(CreateDirectoryA((scratch_.Path() + "Spool").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(Path("Locks").c_str(), nullptr));
  // Interrupted: its results so far in the translator's work copy, the
  // spooler's own file still under the errors name.
  WriteTextFile(Path("sco1.dat") + kRunningSuffix, "#1\r\n#2\r\n");
  WriteTextFile(Path("Locks\\sco1.err.tmp"), "in line 1: FILE OPEN ERROR\r\n");
  WriteTextFile(Path("sco1.err"), "The results of this file's run are not written yet.\r\n");
  // Its batch had ended; its results were not published yet.
  WriteTextFile(Path("sco2.dat.2") + kRunningSuffix, "#1\r\n");
  WriteTextFile(Path("Locks\\sco2.err"), "results\r\n");
  TAutoRunSpooler& spooler = Started();
  spooler.Tick();
  EXPECT_TRUE(port_.batchLines.empty());
  const std::string errors = ReadTextFile(Path("sco1.err"));
  EXPECT_NE(errors.find("ended while " + Path("sco1.dat") + " ran"), std::string::npos) << errors;
  EXPECT_NE(errors.find("in line 1: FILE OPEN ERROR"), std::string::npos) << errors;
  EXPECT_EQ(ReadTextFile(Path("sco2.err")), "results\r\n");
  EXPECT_EQ(ScratchListing(),
            std::vector<std::string>({"sco1.dat.interrupted", "sco1.err", "sco2.dat.ran", "sco2.err"}));
}

TEST_F(SpoolQueue, SpoolFolderThatIsAReparsePointIsNotSpooledFromAndTheLogSaysWhyOnce) {
  // SPOOL_LINK: a Unix symbolic link, which Wine shows as a reparse point.
  settings_.Set(platform::SettingsRoot::LocalMachine, std::string(registry::kPortsKeyPrefix) + "3",
                registry::kAutoRunCommandFile, SPOOL_LINK "\\sco*.dat");
  WriteTextFile(SPOOL_LINK "\\sco1.dat", "#1\r\n");
  TAutoRunSpooler& spooler = Started();
  spooler.Tick();
  DeleteFileA(SPOOL_LINK "\\sco1.dat");
  EXPECT_TRUE(port_.calls.empty());
  ASSERT_EQ(port_.log.size(), 1u);
  EXPECT_NE(port_.log[0].find("reparse point"), std::string::npos) << port_.log[0];
}

TEST_F(SpoolQueue, LinesWriteNoFileOfTheQueueButTheirOwnResults) {
  TAutoRunSpooler& spooler = Started();
  Drop("sco1.dat");
  Drop("sco7.dat");
  const std::vector<std::pair<std::string, bool>> outputs = {
      {Path("sco7.dat"), false},          // another producer's waiting file
      {"SCO7.DAT", false},                // relative names are in the spool folder
      {"..\\3\\sco8.dat", false},         // a new one the queue would run
      {Path("sco7.dat "), false},         // the system drops the blank
      {Path("sco7.dat") + ":x", false},   // a stream of it
      {Path("sco7.err"), false},          // another's results
      {Path("sco7.dat.running"), false},  // a name the spooler keeps
      {Path("sco1.err"), false},          // its own results are written in the lock folder
      {Path("Locks\\sco1.err"), true},
      {Path("Locks\\sco1.err.tmp"), true},
      {Path("Locks\\Port3.lock"), false},
      {"\\\\.\\pipe\\sco7.dat", false},  // a folder that cannot be told from the spool folder
      {"dump.txt", true},
      {scratch_.Path() + "sco7.dat", true},  // another folder
  };
  std::vector<std::string> wrong;
  port_.duringBatch = [&](const std::string& file) {
    if (file != Path("sco1.dat") + kRunningSuffix) return;
    for (const auto& [path, allowed] : outputs)
      if (spooler.AllowsOutput(path) != allowed) wrong.push_back(path);
  };
  spooler.Tick();
  EXPECT_TRUE(wrong.empty()) << wrong.front();
  EXPECT_FALSE(spooler.AllowsOutput(Path("Locks\\sco1.err"))) << "only while its own batch runs";
  EXPECT_EQ(port_.log.size(), outputs.size() - 4 + 1) << "each refusal is logged";
}

}  // namespace
