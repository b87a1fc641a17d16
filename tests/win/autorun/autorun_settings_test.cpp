// AutoRun's plain parts: port texts, the spooler pattern and its folder, the
// log view, and the notifier that replaces message boxes in a "/p" process.
#include "autorun/autorun_settings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "autorun/autorun_fakes.h"
#include "autorun/autorun_log_view.h"
#include "autorun/autorun_spooler.h"
#include "autorun/log_notifier.h"

using namespace ravelin;
using namespace autorun_test;

namespace {

// Leading zeros and blanks or tabs on either side are accepted.
TEST(AutoRunPortNumber, DecimalPortsWithBlanksAroundThem) {
  EXPECT_EQ(AutoRunPortNumber("3"), 3);
  EXPECT_EQ(AutoRunPortNumber(" 12\t"), 12);
  EXPECT_EQ(AutoRunPortNumber("007"), 7);
  EXPECT_EQ(AutoRunPortNumber("1000"), 1000);
}

// Zero means off. Empty text, signs, inner blanks, trailing letters and values too large for a
// port number all give no port.
TEST(AutoRunPortNumber, OffTextsAndTextsThatNameNoPort) {
  for (const char* text : {"0", "00", "", "  ", "-1", "3a", "1 2", "99999999999", "+4"}) {
    EXPECT_EQ(AutoRunPortNumber(text), std::nullopt) << '"' << text << '"';
  }
}

// The folder keeps everything up to and including the last slash, backslash or drive colon, and
// the mask is the rest. A bare mask or an empty pattern gives an empty folder.
TEST(SplitCommandPattern, FolderKeepsItsDriveAndEndingSeparator) {
  const TCommandPattern full = SplitCommandPattern("C:\\Spool\\3\\sco*.dat");
  EXPECT_EQ(full.folder, "C:\\Spool\\3\\");
  EXPECT_EQ(full.mask, "sco*.dat");
  const TCommandPattern bare = SplitCommandPattern("sco*.dat");
  EXPECT_EQ(bare.folder, "");
  EXPECT_EQ(bare.mask, "sco*.dat");
  const TCommandPattern drive = SplitCommandPattern("D:sco?.dat");
  EXPECT_EQ(drive.folder, "D:");
  EXPECT_EQ(drive.mask, "sco?.dat");
  const TCommandPattern share = SplitCommandPattern("\\\\host\\spool\\in/sco*.dat");
  EXPECT_EQ(share.folder, "\\\\host\\spool\\in/");
  EXPECT_EQ(share.mask, "sco*.dat");
  EXPECT_EQ(SplitCommandPattern("").folder, "");
}

// Matching ignores case. The extension must match in full, so "sco1.datx", "sco1.dat~" and a
// trailing blank fail. "*.*" also matches names with no dot.
TEST(MatchesMask, LongNamesMatchTheMaskAsTheSystemReadsItButNotByTheirShortNames) {
  const struct {
    const wchar_t* name;
    const wchar_t* mask;
    bool matches;
  } cases[] = {{L"sco1.dat", L"sco*.dat", true},   {L"SCO1.DAT", L"sco*.dat", true},
               {L"sco1.datx", L"sco*.dat", false}, {L"sco1.dat~", L"sco*.dat", false},
               {L"sco12.dat", L"sco?.dat", false}, {L"a.b.dat", L"*.dat", true},
               {L"sco1", L"sco*.*", true},         {L"x", L"*.*", true},
               {L"sco1.dat ", L"sco*.dat", false}};
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

// Names compare by case-folded characters, not as numbers. "sco1.dat" comes before "SCO10.dat"
// because '.' sorts below '0', "SCO10" before "Sco1a" because '0' sorts below 'a', and both before
// "sco2".
TEST(SortInNameOrder, NamesCompareWithoutCaseCharacterByCharacter) {
  std::vector<std::wstring> names = {L"sco2.dat",  L"SCO10.dat", L"sco1.dat",
                                     L"Sco1a.dat", L"sco0.DAT",  L"a.dat"};
  SortInNameOrder(names);
  const std::vector<std::wstring> expected = {L"a.dat",     L"sco0.DAT",  L"sco1.dat",
                                              L"SCO10.dat", L"Sco1a.dat", L"sco2.dat"};
  EXPECT_EQ(names, expected);
}

// Showing the log loads the errors file with bare "\n" turned into "\r\n". Hiding it clears the
// text, and the button caption follows the state.
TEST(AutoRunLogView, ShowsTheErrorsFileAsEditLinesAndHidesEmpty) {
  ScratchFolder scratch;
  const std::string errors = scratch.Path() + "sco1.err";
  WriteTextFile(errors, "line one\nline two\r\n");
  TAutoRunLogView log;
  EXPECT_STREQ(log.ButtonCaption(), "Show Log");
  log.Toggle(errors);
  EXPECT_TRUE(log.Shown());
  EXPECT_STREQ(log.ButtonCaption(), "Close Log");
  EXPECT_EQ(log.Text(), "line one\r\nline two\r\n");
  log.Toggle(errors);
  EXPECT_FALSE(log.Shown());
  EXPECT_STREQ(log.ButtonCaption(), "Show Log");
  EXPECT_EQ(log.Text(), "");
}

// AnswerChanged reloads only while the log is shown. A missing file shows a note instead of an
// empty view.
TEST(AutoRunLogView, MissingErrorsFileAndReloadOnANewAnswer) {
  ScratchFolder scratch;
  const std::string errors = scratch.Path() + "sco2.err";
  TAutoRunLogView log;
  log.AnswerChanged(errors);
  EXPECT_EQ(log.Text(), "") << "a hidden log loads nothing";
  log.Toggle(errors);
  EXPECT_EQ(log.Text(), "Errors file not found!");
  WriteTextFile(errors, "I/O Errror <Verificare Collegamento>");
  log.AnswerChanged(errors);
  EXPECT_EQ(log.Text(), "I/O Errror <Verificare Collegamento>");
}

// AutoRun's own notes come after the file's text, separated by a blank line and an "AutoRun:"
// heading.
TEST(AutoRunLogView, AutoRunsNotesFollowTheErrorsFile) {
  ScratchFolder scratch;
  const std::string errors = scratch.Path() + "sco3.err";
  WriteTextFile(errors, "ERROR 1/1");
  TAutoRunLogView log;
  log.AddNote("sco3.dat could not start", errors);
  log.Toggle(errors);
  EXPECT_EQ(log.Text(), "ERROR 1/1\r\n\r\nAutoRun:\r\nsco3.dat could not start\r\n");
}

// Only a repeat of the message just shown is dropped; after a different message the first one is
// written again. Each line gets a "Ravelin: " prefix and a trailing newline.
TEST(LogNotifier, WritesEachMessageOnceWhileItRepeats) {
  std::vector<std::string> lines;
  TLogNotifier notifier([&](const std::string& line) { lines.push_back(line); });
  notifier.Show("Dll not found. Name:\n\n\tQuadrel.dll");
  notifier.Show("Dll not found. Name:\n\n\tQuadrel.dll");
  notifier.Show("Cannot open the port");
  notifier.Show("Dll not found. Name:\n\n\tQuadrel.dll");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Ravelin: Dll not found. Name:\n\n\tQuadrel.dll\n");
  EXPECT_EQ(lines[1], "Ravelin: Cannot open the port\n");
}

}  // namespace
