// Command 30 against a simulated register: each download mode's file line by
// line, the command-line form replayed into an emptied register, the
// options around a transfer and the refusals before and during one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "language/result_codes.h"
#include "language/result_text.h"
#include "sim_command_fixture.h"
#include "state/library_state.h"

namespace quadrel {
namespace {

namespace fs = std::filesystem;

// Fixture giving each test a folder under the system temp directory, named with the process id so
// separate test processes never share it; SetUp recreates it after the previous test's TearDown
// removed it with everything written there.
class FileTransferSim : public SimCommandTest {
 protected:
  void SetUp() override {
    SimCommandTest::SetUp();
    dir_ = fs::temp_directory_path() / ("quadrel-xfer-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    SimCommandTest::TearDown();
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Reads the file in binary mode and drops one trailing carriage return per line, so expectations
  // hold for CRLF and LF endings alike; a missing file fails the stream at once and gives an empty
  // vector.
  std::vector<std::string> Lines(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  // Options are appended verbatim after the FILE value, so every caller starts them with a comma,
  // as in ", CANCELLA".
  int Transfer(const std::string& mode, const std::string& options = {}) {
    return Run("TRASFER MODO='" + mode + "', FILE='" + Path("data.txt") + "'" + options);
  }
  // Writes value as an unsigned number of `width` bytes at `offset` in the register's FileInfo
  // area.
  void SetFileInfo(int offset, int width, int value) {
    Reg().EditConfig().SetNumber(ecrsim::Area::FileInfo, offset, width, static_cast<std::uint32_t>(value));
  }
  // The second article has a doubled quote in its code and a comma in its description, to check
  // quoting and separators. ASSERT_EQ in a void helper returns only from the helper, and the
  // calling test goes on.
  void AddArticles() {
    ASSERT_EQ(
        Run("ARTICOLO CODICE=123, DESCRIZ='PEN', NUMERO1=7, NUMERO2=300, CLASSE='1D', CIFRA=3, PREZZO1=1.5, "
            "PREZZO2=2, PREZZO3=0, VALORE4=42, OPERAZ='I'"),
        0);
    ASSERT_EQ(Run("ARTICOLO CODICE='AB''C', DESCRIZ='INK, BLUE', CLASSE=5, PREZZO1=12, OPERAZ='I'"), 0);
  }

  fs::path dir_;
};

TEST_F(FileTransferSim, ArticlesComeOutAsSeparatedValues) {
  AddArticles();
  // The lowercase mode is accepted like the uppercase one used below.
  ASSERT_EQ(Transfer("da"), 0);
  // Prices come out as hundredths in ten digits (1.5 gives 0000000150, 12 gives 0000001200); the
  // doubled quote stays doubled and the comma stays inside its quotes.
  EXPECT_EQ(Lines("data.txt"),
            (std::vector<std::string>{
                "'000000000123','PEN',00007,00300,1DI2,0000000150,0000000200,0000000000,000042",
                "'AB''C','INK, BLUE',00000,00000,05  ,0000001200,0000000000,0000000000,000000"}));
  std::string text;
  FormatResultText(text, 0);
  // Only the first twelve characters are compared, so the text after the line count is left free.
  EXPECT_EQ(text.substr(0, 12), "OK.(2 Lines ");

  // OPZIONE=1 narrows each line to the code and the last field, and the file is rewritten rather
  // than appended to.
  ASSERT_EQ(Transfer("DA", ", OPZIONE=1"), 0);
  EXPECT_EQ(Lines("data.txt"), (std::vector<std::string>{"'000000000123',000042", "'AB''C',000000"}));
}

TEST_F(FileTransferSim, ReplayedArticleAndOFileLinesRebuildTheFiles) {
  AddArticles();
  ASSERT_EQ(Run("OFILE NUMERO=1, TIPO=0"), 0);
  ASSERT_EQ(Run("OFILE NUMERO=2, TIPO=3, VAL1=12, BYTE=200, TESTO='TEN', CIFRE=4, ALT19=3.25"), 0);
  ASSERT_EQ(Run("OFILE NUMERO=3, TIPO=6, VAL8=99, ALT19=9, ALT22=1, ALT24=2.5, ALT25=10.75"), 0);
  ASSERT_EQ(Run("OFILE NUMERO=4, TIPO=7, TESTO='AB''C'"), 0);
  // Matches the four OFILE records stored; the next test shows that a value above the stored count
  // asks for a record that is not there.
  SetFileInfo(69, 2, 4);
  // Copies are taken before any transfer, so the checks after the replay compare against the state
  // that was downloaded.
  const auto articles = Reg().records.articles;
  const auto oFile = Reg().records.oFile;

  std::vector<std::string> replay;
  // COMANDI writes each record as a command line Run can take back; article and OFILE lines are
  // both collected before the register is emptied.
  for (const std::string mode : {"DA", "DO"}) {
    ASSERT_EQ(Transfer(mode, ", COMANDI"), 0) << mode;
    for (const std::string& line : Lines("data.txt")) replay.push_back(line);
  }
  // Emptying every record means the equality checks below prove that the replayed lines alone
  // rebuilt both files.
  Reg().records = {};
  for (const std::string& line : replay) ASSERT_EQ(Run(line), 0) << line;
  EXPECT_EQ(Reg().records.articles, articles);
  EXPECT_EQ(Reg().records.oFile, oFile);
}

TEST_F(FileTransferSim, OFileRecordsComeOutByKind) {
  ASSERT_EQ(Run("OFILE NUMERO=1, TIPO=0"), 0);
  ASSERT_EQ(Run("OFILE NUMERO=2, TIPO=6, VAL1=12, BYTE=200, TESTO='TEN', ALT19=9, ALT24=2.5, ALT25=10.75"),
            0);
  SetFileInfo(69, 2, 3);  // record 3 is not there: refused, counted, logged
  // The missing record makes the result kResultTransferErrors, yet the records that exist are
  // still written.
  EXPECT_EQ(Transfer("DO", ", LOG='" + Path("log.txt") + "'"), kResultTransferErrors);
  EXPECT_EQ(Lines("data.txt"),
            (std::vector<std::string>{"1,0",
                                      "2,6,12,00,00,00,00,00,00,00,200,'TEN',9,0000000250,0000000000,1075"}));
  EXPECT_EQ(Lines("log.txt").size(), 2u);  // the refusal, then the result
}

TEST_F(FileTransferSim, DataCollectRecordsComeOutUpToTheSelectedReceipt) {
  // In this test, records starting with 0x0D close a receipt; SELNUM counts receipts by these
  // records.
  const std::vector<std::uint8_t> receiptEnd = {0x0D, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (const auto& record :
       {std::vector<std::uint8_t>{0x01, 0x12}, receiptEnd, {0x02, 0x34}, receiptEnd, {0x03}})
    Reg().transfers.AddCollected(record, Reg().EditConfig());
  // Each collected record comes out as its bytes in uppercase hex, one line per record.
  ASSERT_EQ(Transfer("DM"), 0);
  EXPECT_EQ(Lines("data.txt"), (std::vector<std::string>{"0112", "0D0102030405060708090A", "0234",
                                                         "0D0102030405060708090A", "03"}));
  // SELNUM=2 keeps the second receipt only: from the record after the first end up to and
  // including the second end.
  ASSERT_EQ(Transfer("DM", ", SELNUM=2"), 0);
  EXPECT_EQ(Lines("data.txt"), (std::vector<std::string>{"0234", "0D0102030405060708090A"}));

  // A receipt end too short for its fields gives no line.
  Reg().transfers.AddCollected({0x0D, 0x00}, Reg().EditConfig());
  ASSERT_EQ(Transfer("DM"), kResultTransferErrors);
  // The file keeps the five lines written before the short record.
  EXPECT_EQ(Lines("data.txt").size(), 5u);
  // After RM, a download with AGGIUNGI adds no line and reports no error, so the collected
  // records, the short one included, are gone.
  ASSERT_EQ(Run("TRASFER MODO='RM'"), 0);
  EXPECT_EQ(Transfer("DM", ", AGGIUNGI"), 0);
  EXPECT_EQ(Lines("data.txt").size(), 5u);
}

// In the text formats too, a record too short for its kind's fields is an
// error that ends the download: no empty line counted as the record.
TEST_F(FileTransferSim, AShortRecordInATextFormatEndsTheDownloadWithAnError) {
  for (const char* format : {"1", "2"}) {
    Reg().transfers.ClearCollected(Reg().EditConfig());  // the next download from the first record
    for (const auto& record : {std::vector<std::uint8_t>{0x01}, {0x02, 0x05}, {0x03}})
      Reg().transfers.AddCollected(record, Reg().EditConfig());
    EXPECT_EQ(Transfer("DM", std::string(", FORMATO=") + format), kResultTransferErrors) << format;
    // Only the record before the short one is written, whatever the format.
    EXPECT_EQ(Lines("data.txt"), std::vector<std::string>{"01"}) << format;
    // The reply's line count matches the file, so the short record is not counted.
    EXPECT_EQ(Reply().TransferStats.lines, 1) << format;
  }
}

TEST_F(FileTransferSim, TextTableComesOutAndGoesOnlyWhenComplete) {
  const int amountBytes = EcrRecord(1).AmountBytes;
  for (int n = 1; n <= 3; ++n) {
    ecrsim::RecordBytes amount(static_cast<std::size_t>(amountBytes), 0);
    amount.back() = static_cast<std::uint8_t>(n);
    // Entry n gets the word 0x0100*n + 0x22 and an amount whose last byte is n; for n=1 the word
    // is 0x0122 and the amount ends in 01.
    Reg().transfers.textTable[n] = {static_cast<std::uint16_t>(0x0100 * n + 0x22), amount};
  }
  SetFileInfo(79, 1, 3);
  // Asking to abort on the second progress call stops the download after two lines, and CANCELLA
  // then clears nothing because the table did not come out whole.
  host_.onProgress = [](int call, int* abort) { *abort = call == 2; };
  ASSERT_EQ(Transfer("DT", ", CANCELLA"), 0);
  EXPECT_EQ(Lines("data.txt").size(), 2u);
  EXPECT_EQ(Reg().transfers.textTableClears, 0);

  host_.onProgress = nullptr;
  ASSERT_EQ(Transfer("DT", ", CANCELLA"), 0);
  // The amount is 2*AmountBytes hex digits; with every byte zero but the last, that is zeros
  // followed by "01".
  const std::string zeros(2 * static_cast<std::size_t>(amountBytes) - 2, '0');
  EXPECT_EQ(Lines("data.txt")[0], "001," + zeros + "01,2201");  // the word's bytes as they come
  EXPECT_EQ(Reg().transfers.textTableClears, 1);
}

TEST_F(FileTransferSim, DescriptionTablesReadDepartmentsFromMemory) {
  const EcrConfigRecord& r = EcrRecord(1);
  const int a = r.AmountBytes;
  // Offset inside the department record where its amounts start, summed from fields of config
  // record 1; a model letter '7' adds five bytes.
  const int first = r.Block4Byte38 + r.Block4Byte57 + r.BcdBytesA + 2 + (r.ModelLetter == '7' ? 5 : 0);
  std::vector<std::uint8_t> department(static_cast<std::size_t>(first + 3 * a), 0);
  // The last byte of the first amount is 0x11 and that of the third is 0x22; the line shows the
  // third amount before the first.
  department[static_cast<std::size_t>(first + a - 1)] = 0x11;
  department[static_cast<std::size_t>(first + 3 * a - 1)] = 0x22;
  Reg().placedMemory.Place(static_cast<std::uint32_t>(r.FileAddress[0]), department);
  ASSERT_EQ(Transfer("DF"), 0);
  const auto lines = Lines("data.txt");
  // The line count depends on whether area 4 has an address: 110 lines with one, 86 without.
  ASSERT_EQ(lines.size(), r.AreaAddress[4] != 0 ? 110u : 86u);
  const std::string zeros(2 * static_cast<std::size_t>(a) - 2, '0');
  EXPECT_EQ(lines[0], "001," + zeros + "22," + zeros + "11");
  if (r.IdentityByte47 < 30) {
    EXPECT_EQ(lines[29], "030,,");
  }
}

TEST_F(FileTransferSim, LostRecordsAreAskedForAgainOrReported) {
  AddArticles();
  ASSERT_EQ(Run("ARTICOLO CODICE=9, DESCRIZ='CAP', OPERAZ='I'"), 0);
  // The second record sent is lost once; it is asked for again, so all three lines arrive.
  Reg().transfers.lostSequences = {2};
  ASSERT_EQ(Transfer("DA", ", OPZIONE=1"), 0);
  EXPECT_EQ(Lines("data.txt").size(), 3u);
  Reg().transfers.lostSequences = {3};  // the last one: only the register's count tells
  EXPECT_EQ(Transfer("DA", ", OPZIONE=1"), kResultRecordsMissing);
  EXPECT_EQ(Lines("data.txt").size(), 2u);
}

// Under clearing the record a resume would start from is gone: the download
// ends incomplete, and what it did not take stays for the next one.
TEST_F(FileTransferSim, RecordsLostUnderClearingEndTheDownloadWithNothingLost) {
  AddArticles();
  ASSERT_EQ(Run("ARTICOLO CODICE=9, DESCRIZ='CAP', OPERAZ='I'"), 0);
  Reg().transfers.lostSequences = {2};
  // With CANCELLA, the lost record ends the download with kResultRecordsMissing after one line,
  // and only that one article is cleared.
  EXPECT_EQ(Transfer("DA", ", OPZIONE=1, CANCELLA"), kResultRecordsMissing);
  EXPECT_EQ(Lines("data.txt").size(), 1u);
  EXPECT_EQ(Reg().records.articles.size(), 2u);
  // The repeat takes the two articles left and, now complete, clears them.
  ASSERT_EQ(Transfer("DA", ", OPZIONE=1, CANCELLA"), 0);
  EXPECT_EQ(Lines("data.txt").size(), 2u);
  EXPECT_TRUE(Reg().records.articles.empty());
}

TEST_F(FileTransferSim, AnAbortedDownloadClearsOnlyWhatItWrote) {
  AddArticles();
  // Asking to abort at every progress call stops the download after its first line.
  host_.onProgress = [](int, int* abort) { *abort = 1; };
  // An abort still returns 0; the abort shows only in the result text.
  ASSERT_EQ(Transfer("DA", ", CANCELLA"), 0);
  std::string text;
  FormatResultText(text, 0);
  EXPECT_NE(text.find("ABORTED BY USER"), std::string::npos);
  EXPECT_EQ(Lines("data.txt").size(), 1u);
  EXPECT_EQ(Reg().records.articles.size(), 1u);
}

// A full disk (/dev/full takes every write and fails the flush) must keep
// the register's data: nothing is cleared from a file that did not take it.
TEST_F(FileTransferSim, ADownloadThatCannotBeWrittenClearsNothing) {
  AddArticles();
  Reg().transfers.textTable[1] = {0x0122,
                                  ecrsim::RecordBytes(static_cast<std::size_t>(EcrRecord(1).AmountBytes), 1)};
  SetFileInfo(79, 1, 1);
  // Both the article download and the text table download fail with kResultDataFileOpenError on a
  // file that cannot be written.
  for (const char* mode : {"DA", "DT"})
    EXPECT_EQ(Run(std::string("TRASFER MODO='") + mode + "', FILE='/dev/full', CANCELLA"),
              kResultDataFileOpenError)
        << mode;
  EXPECT_EQ(Reg().records.articles.size(), 2u);
  EXPECT_EQ(Reg().transfers.textTableClears, 0);
}

TEST_F(FileTransferSim, RefusalsComeBeforeTheirFiles) {
  std::ofstream(Path("data.txt")) << "kept\n";
  // An unknown mode is refused before the data file is opened, so its old line stays.
  EXPECT_EQ(Transfer("DX"), kResultIllegalTransferMode);
  EXPECT_EQ(Transfer("DC"), kResultIllegalTransferMode);
  EXPECT_EQ(Lines("data.txt"), std::vector<std::string>{"kept"});
  EXPECT_EQ(Transfer("DA", ", LOG='" + Path("no/such/log.txt") + "'"), kResultLogFileOpenError);

  // With a transaction open, STANDBY is refused; the log gets one line and the data file is
  // untouched.
  Reg().Status().transaction = 1;
  EXPECT_EQ(Transfer("DA", ", STANDBY, LOG='" + Path("log.txt") + "'"), kResultTransactionOpen);
  EXPECT_EQ(Lines("data.txt"), std::vector<std::string>{"kept"});
  EXPECT_EQ(Lines("log.txt").size(), 1u);
  Reg().Status().transaction = 0;
  // With TRADF_MULTI_ECR set, the HOST option makes the download call the host's begin and end
  // services, and STANDBY leaves standBy off afterwards.
  Library().TradFlags |= TRADF_MULTI_ECR;
  ASSERT_EQ(Transfer("DA", ", STANDBY, BANNER, HOST"), 0);
  EXPECT_EQ(host_.services, (std::vector<int>{ECRIO_XFER_BEGIN, ECRIO_XFER_END}));
  EXPECT_FALSE(Reg().standBy);
  EXPECT_EQ(Lines("data.txt").size(), 5u);  // the header's four lines and the trailer
}

}  // namespace
}  // namespace quadrel
