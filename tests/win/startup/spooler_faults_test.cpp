// The spooler where files could run twice or never: two spoolers on one
// port, a spooler killed mid-file, a name outside the ANSI code page, an
// errors file that cannot be written. Against Ravelin.exe and the simulator.
#include <string>

#include "startup/spooler_rig.h"

namespace {

using namespace spooler_test;

class SpoolerFaults : public AutoRunEndToEnd {
 protected:
  // How often the register printed `text` as a line of its own.
  int TimesPrinted(const std::string& text) {
    // Counts lines containing `text`. cmd01 to cmd09 never contain one another, so each name
    // counts only its own runs.
    std::istringstream printed(sim_->Run("print 1"));
    int times = 0;
    for (std::string line; std::getline(printed, line);) times += line.find(text) != std::string::npos;
    return times;
  }
  static std::string PrintLine(const std::string& text) { return "STAMPA TESTO='" + text + "'\r\n"; }
};

TEST_F(SpoolerFaults, TwoSpoolersOnOnePortRunEachFileOnce) {
  constexpr int kFiles = 9;
  // The test makes both folders itself so that all nine files are in place before either spooler
  // starts.
  ASSERT_TRUE(CreateDirectoryA(Parent().c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(spool_.c_str(), nullptr));
  for (int n = 1; n <= kFiles; ++n) WriteFile(spool_ + CommandName(n) + ".txt", PrintLine(CommandName(n)));
  ASSERT_TRUE(sim_->Ok("print 1 clear"));
  // Settings are made here instead of through StartSpooler, because this test needs two Ravelin
  // processes on port 1.
  SettingValue enabled(HKEY_LOCAL_MACHINE, "EnableSpoolerAutoRun", "1");
  protocol_test::PortKey key(1, PortValues());
  Ravelin first("/p 1");
  Ravelin second("/p 1");
  ASSERT_TRUE(WaitFor([&] {
    for (int n = 1; n <= kFiles; ++n)
      if (!Spooled(spool_ + CommandName(n) + ".txt")) return false;
    return true;
  }));
  Sleep(1000);  // a second run of the last file would print by now
  for (int n = 1; n <= kFiles; ++n) EXPECT_EQ(TimesPrinted(CommandName(n)), 1) << CommandName(n);
  // Neither spooler may exit because the other holds the port.
  EXPECT_TRUE(first.Running() && second.Running());
}

TEST_F(SpoolerFaults, FileOfASpoolerKilledMidFileDoesNotRunAgainAfterARestart) {
  ASSERT_NO_FATAL_FAILURE(StartSpooler());
  ASSERT_TRUE(sim_->Ok("print 1 clear"));
  // Every frame 300 ms late: the kill comes between the two lines.
  for (int n = 0; n < 60; ++n) ASSERT_TRUE(sim_->Ok("fault 1 delay 300"));
  // Written directly, not through RunCommandFile, which would wait for a file that the kill leaves
  // unfinished.
  WriteFile(spool_ + "cmd01.txt", PrintLine("FIRST") + PrintLine("SECOND"));
  ASSERT_TRUE(WaitFor([&] { return TimesPrinted("FIRST") == 1; }));
  // Kill also ends rpcss.exe, so the restarted spooler does not reach the dead process through
  // COM.
  spooler_->server.Kill();
  // Clears the delays so the restarted spooler runs at normal speed.
  ASSERT_TRUE(sim_->Ok("fault 1 clear"));

  Ravelin restarted("/p 1");
  ASSERT_EQ(RunCommandFile("cmd02", PrintLine("AFTER")), "");
  // FIRST still printed once: the interrupted file was not run again.
  EXPECT_EQ(TimesPrinted("FIRST"), 1);
  EXPECT_EQ(TimesPrinted("AFTER"), 1);
  // Its producer's wait ends, with an errors file that says what happened.
  EXPECT_TRUE(Spooled(spool_ + "cmd01.txt"));
  EXPECT_TRUE(Exists(spool_ + "cmd01.txt.interrupted"));
  EXPECT_NE(ReadFile(spool_ + "cmd01.err").find("ended while"), std::string::npos);
}

TEST_F(SpoolerFaults, FileNamedOutsideTheAnsiCodePageIsSetAsideAndLaterFilesRun) {
  ASSERT_NO_FATAL_FAILURE(StartSpooler());
  const std::wstring folder(spool_.begin(), spool_.end());  // ASCII
  const std::wstring name = folder + L"cmd01_\u0141\u00f3d\u017a.txt";
  BOOL lossy = FALSE;
  // A null output buffer only measures the conversion. WC_NO_BEST_FIT_CHARS makes any character
  // without an exact mapping set `lossy`.
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, nullptr, 0, nullptr, &lossy);
  // A code page that has every character would leave the case untested, so the test fails instead
  // of passing.
  ASSERT_TRUE(lossy) << "the code page of the prefix has every character of the name";
  HANDLE file =
      CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);

  WriteFile(spool_ + "cmd02.txt", "#4\r\n");
  ASSERT_TRUE(WaitFor([&] { return Spooled(spool_ + "cmd02.txt"); }, 20000)) << "the later file stalls";
  // Checked through the wide API, since no ANSI name can reach the file.
  EXPECT_NE(GetFileAttributesW((name + L".notrun").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SpoolerFaults, ReadOnlyErrorsFileOfAnEarlierDropIsMovedAsideAndNeverPassesAsThisRunsResults) {
  ASSERT_NO_FATAL_FAILURE(StartSpooler());
  const std::string errors = spool_ + "cmd01.err";
  WriteFile(errors, "previous");
  // Read-only, so the spooler can neither overwrite nor delete it.
  SetFileAttributesA(errors.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_NE(RunCommandFile("cmd01", "#4\r\nNOSUCHINSTRUCTION\r\n").find("in line 2 "), std::string::npos);
  EXPECT_EQ(ReadFile(errors + ".stale"), "previous") << "moved, not deleted: it is read-only";
  // A clean second run of the same name gives an empty errors file: neither the stale text nor the
  // earlier error carries over.
  EXPECT_EQ(RunCommandFile("cmd01", "#4\r\n"), "");
}

TEST_F(SpoolerFaults, RelativeNamesInASpooledFileAreInTheSpoolFolderNotBesideTheProgram) {
  // The folder the service starts the spooler in (the program's, for srvany).
  char current[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, current), 0u);
  const std::string started = std::string(current) + "\\";
  // The current folder before the spooler starts, to show afterwards that nothing was added to it.
  const std::vector<std::string> before = Listing(started);
  ASSERT_NO_FATAL_FAILURE(StartSpooler());
  EXPECT_EQ(RunCommandFile("cmd01", "SCARICA ARCHIVIO=1, NOMEFILE='relative.dmp'\r\n"), "");
  EXPECT_FALSE(ReadFile(spool_ + "relative.dmp").empty());
  EXPECT_EQ(Listing(started), before);
  DeleteFileA((started + "relative.dmp").c_str());  // left by a spooler that wrote it there
}

TEST_F(SpoolerFaults, ASpooledLineWritesNoFileOfTheQueueAndTheRestOfItsFileRuns) {
  ASSERT_NO_FATAL_FAILURE(StartSpooler());
  // cmd99.txt matches the cmd*.txt pattern and cmd02.err is a queue's errors file. Only
  // relative.dmp is an ordinary target.
  const std::string errors = RunCommandFile("cmd01", "SCARICA ARCHIVIO=1, NOMEFILE='cmd99.txt'\r\n"
                                                     "SCARICA ARCHIVIO=1, NOMEFILE='cmd02.err'\r\n"
                                                     "SCARICA ARCHIVIO=1, NOMEFILE='relative.dmp'\r\n");
  EXPECT_NE(errors.find("in line 1 "), std::string::npos) << errors;
  EXPECT_NE(errors.find("in line 2 "), std::string::npos) << errors;
  EXPECT_EQ(errors.find("in line 3 "), std::string::npos) << errors;
  EXPECT_FALSE(Exists(spool_ + "cmd99.txt")) << "it would run as a command file";
  EXPECT_FALSE(Exists(spool_ + "cmd02.err"));
  EXPECT_FALSE(ReadFile(spool_ + "relative.dmp").empty());
}

TEST_F(SpoolerFaults, APasswordInTheCommentOfAMailLineReachesTheProtocolLogHidden) {
  // Drops the trailing "in\", so "...\ravelin-spool-42\in\" gives
  // "...\ravelin-spool-42\protocol.log". That folder is Parent(), which TearDown can only remove
  // once it is empty.
  const std::string log = spool_.substr(0, spool_.size() - 3) + "protocol.log";
  std::map<std::string, std::string> values = PortValues();
  values["LogFileName"] = log;
  values["LogLevel"] = "1";
  spooler_.emplace(values);
  ASSERT_TRUE(WaitFor([&] { return Exists(spool_); }, 20000));
  RunCommandFile("cmd01", "#75 #4='u' ; #5='s3cret'\r\n");
  const std::string traced = ReadFile(log);
  // The spooler is ended before its log is deleted.
  spooler_.reset();
  DeleteFileA(log.c_str());
  EXPECT_NE(traced.find("#75 #4='u' ; <hidden>"), std::string::npos) << traced;
  EXPECT_EQ(traced.find("s3cret"), std::string::npos) << traced;
}

TEST_F(SpoolerFaults, SpoolerStartedWhileAnotherHeldThePortTakesOverOnceThatEnds) {
  ASSERT_NO_FATAL_FAILURE(StartSpooler());
  Ravelin second("/p 1");
  // Its window shows that the second process is up before the first is killed.
  ASSERT_TRUE(WaitFor([&] { return FormOf(second.Id()) != nullptr; }, 20000));
  Sleep(1000);  // its first ticks find the port held
  spooler_->server.Kill();
  // Only the second spooler remains, so this file running shows it took over the port.
  EXPECT_EQ(RunCommandFile("cmd01", "#4\r\n"), "");
  EXPECT_TRUE(second.Running());
}

TEST_F(SpoolerFaults, SpoolerLeavesTheMachinesComRegistrationAlone) {
  // A service account may not write it: a spooler neither needs nor tries to.
  const std::string elsewhere = "\"C:\\Velmora\\Drivers\\Ravelin.exe\" /Automation";
  // The default value of LocalServer32 is set to a path elsewhere. The destructor restores or
  // removes it when the test ends.
  SettingValue registered(HKEY_LOCAL_MACHINE,
                          "Software\\Classes\\CLSID\\{3B9E4A13-5C7D-4E21-9A6F-2D81C0E7B540}\\LocalServer32",
                          "", elsewhere);
  ASSERT_NO_FATAL_FAILURE(StartSpooler());
  EXPECT_EQ(RunCommandFile("cmd01", "#4\r\n"), "");
  EXPECT_EQ(registered.Read(), elsewhere);
}

}  // namespace
