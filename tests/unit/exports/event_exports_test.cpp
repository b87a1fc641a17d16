/*
 * Tests the exported event translators. The data-collection export echoes its text and, while a
 * capture file is open, appends it as a CRLF line. The record export returns hex or comma fields
 * depending on library options. The interaction export returns hex. The enquiry and update exports
 * fill only the out-pointers they are given, and the reply export writes a frame plus its length
 * into a host buffer. The fixture opens a per-process temporary capture file and resets and
 * deletes it on teardown.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "event_fixture.h"
#include "file_text.h"
#include "files/capture_file.h"
#include "files/line_file.h"
#include "interfaces/translator_exports.h"

using namespace quadrel;
using quadrel_test::Bytes;
using quadrel_test::FromHex;
using quadrel_test::TextBytes;

namespace {

class EventExportsTest : public EventTest {
 protected:
  // Capture state is reset before the file is removed, so the next test starts with no capture
  // open.
  void TearDown() override {
    ResetCaptureFile();
    if (!path_.empty()) std::filesystem::remove(path_);
    EventTest::TearDown();
  }
  // The process id in the name keeps concurrent test processes from sharing one file.
  void OpenCapture() {
    path_ =
        (std::filesystem::temp_directory_path() / ("quadrel-capture-" + std::to_string(getpid()) + ".txt"))
            .string();
    ASSERT_TRUE(
        OpenLineFile(path_, LINE_CREATE_ALWAYS | LINE_READ_WRITE, CaptureFile().file, LINE_SLOT_UNBUFFERED));
    CaptureFile().name = path_;
  }
  std::string CaptureContents() const { return quadrel_test::FileText(path_); }
  // Sends event 1 with the view's bytes and length, and returns the translator's text.
  static const char* DCX(std::string_view text) {
    return Trad_DCXEvent(1, reinterpret_cast<const unsigned char*>(text.data()),
                         static_cast<int>(text.size()));
  }

  std::string path_;
};

// Text sent before the file opens is echoed but not captured. After the reset, lines are no longer
// written, so the contents stay at the two captured lines.
TEST_F(EventExportsTest, DataCollectionLinesGoToTheOpenCaptureFile) {
  EXPECT_STREQ(DCX("NOT CAPTURED"), "NOT CAPTURED");
  OpenCapture();
  EXPECT_STREQ(DCX("TOTAL     12.50"), "TOTAL     12.50");
  EXPECT_STREQ(DCX("THANK YOU"), "THANK YOU");
  EXPECT_EQ(CaptureFile().lineCount, 2);
  ResetCaptureFile();
  EXPECT_EQ(CaptureContents(), "TOTAL     12.50\r\nTHANK YOU\r\n");
  EXPECT_STREQ(DCX("AFTER"), "AFTER");
  EXPECT_EQ(CaptureContents(), "TOTAL     12.50\r\nTHANK YOU\r\n");
}

// By default the whole record comes back as hex. EnableTradDC switches to comma fields,
// DataCaptureFormat 2 inserts an extra field, and OutEditOptions 2 drops leading zeros from the
// numbers.
TEST_F(EventExportsTest, DataCaptureModeFollowsTheOptions) {
  const Bytes record = FromHex("82 05 0000001000 0000002000");
  const auto dcy = [&] {
    return std::string(Trad_DCYEvent(1, record.data(), static_cast<int>(record.size())));
  };
  EXPECT_EQ(dcy(), "820500000010000000002000");
  Library().options.EnableTradDC = 1;
  EXPECT_EQ(dcy(), "02,05,-0000001000,-0000002000");
  Library().options.DataCaptureFormat = 2;
  EXPECT_EQ(dcy(), "02,1,05,-0000001000,-0000002000");
  Library().options.OutEditOptions = 2;
  EXPECT_EQ(dcy(), "02,1,5,-1000,-2000");
  // A record too short for its kind comes whole in hex, never as an empty text.
  const Bytes cut = FromHex("82 05 0000001000 00000020");
  // A record too short for its kind falls back to the hex of every byte given.
  EXPECT_STREQ(Trad_DCYEvent(1, cut.data(), static_cast<int>(cut.size())), "8205000000100000000020");
  Library().options.EnableTradDC = 0;
  EXPECT_EQ(dcy(), "820500000010000000002000");
}

// Only the bytes within the given length are converted: length 2 gives the first two bytes.
TEST_F(EventExportsTest, InteractionDataIsHex) {
  const Bytes data = FromHex("00 7F A5 FF");
  EXPECT_STREQ(Trad_IEvent(1, data.data(), 4), "007FA5FF");
  EXPECT_STREQ(Trad_IEvent(1, data.data(), 2), "007F");
}

// Zero, negative and INT_MIN lengths, and null data, all yield empty text. An enquiry on null data
// still sets status 0, an empty code and quantity 1.0.
TEST_F(EventExportsTest, MissingOrNegativeLengthsReadNothing) {
  const Bytes data = FromHex("0C 0000000010");
  Library().options.EnableTradDC = 1;
  for (const int len : {0, -1, -2147483647 - 1}) {
    EXPECT_STREQ(Trad_IEvent(1, data.data(), len), "") << len;
    EXPECT_STREQ(Trad_DCYEvent(1, data.data(), len), "") << len;
    EXPECT_STREQ(Trad_DCXEvent(1, data.data(), len), "") << len;
  }
  EXPECT_STREQ(Trad_IEvent(1, nullptr, 5), "");
  EXPECT_STREQ(Trad_DCYEvent(1, nullptr, 5), "");
  int status = 9;
  double quantity = 9;
  char code[21] = "x";
  Trad_FileExtEnq(1, nullptr, 40, &status, code, &quantity);
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(code, "");
  EXPECT_DOUBLE_EQ(quantity, 1.0);
  // Null out-pointers are skipped.
  Trad_FileExtEnq(1, data.data(), 6, nullptr, nullptr, nullptr);
  Trad_FileExtUpd(1, data.data(), 6, nullptr, nullptr, nullptr, nullptr);
  Trad_RispExtEnq(1, 2, 0, nullptr, nullptr, nullptr);
}

// CodeBytes 15 would give 30 hex digits, but the code is cut to 20 digits plus the terminator so
// it fits code[21]. The untouched guard bytes prove nothing was written past it.
TEST_F(EventExportsTest, EnquiryCodeNeverPassesItsBuffer) {
  EcrRecord(1).CodeBytes = 15;
  const Bytes data = FromHex("112233445566778899001122334455 0000003000");
  struct {
    char code[21];
    char guard[4];
  } out;
  std::memset(&out, '#', sizeof out);
  int status = -9;
  double quantity = 0;
  Trad_FileExtEnq(1, data.data(), static_cast<int>(data.size()), &status, out.code, &quantity);
  EXPECT_STREQ(out.code, "11223344556677889900");
  EXPECT_EQ(std::string(out.guard, 4), "####");
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(quantity, 3.0);

  double value1 = 0, value2 = 0;
  std::memset(&out, '#', sizeof out);
  const Bytes update = FromHex("112233445566778899001122334455 00012345 0000000042");
  Trad_FileExtUpd(1, update.data(), static_cast<int>(update.size()), &status, out.code, &value1, &value2);
  EXPECT_STREQ(out.code, "11223344556677889900");
  EXPECT_EQ(std::string(out.guard, 4), "####");
  // 00012345 is read with three decimals, giving 12.345, and the next field gives 42.
  EXPECT_DOUBLE_EQ(value1, 12.345);
  EXPECT_DOUBLE_EQ(value2, 42);
}

// The reply length counts only the frame bytes. reply[length] keeps its 0xEE fill, so nothing is
// written past the reported length. Each case starts with its own leading letter.
TEST_F(EventExportsTest, ReplyFramesLandInTheHostBuffer) {
  std::vector<unsigned char> reply(1024, 0xEE);
  int length = -1;
  Trad_RispExtEnq(1, 2, 0, "", reply.data(), &length);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(reply[0], 'N');
  Trad_RispExtEnq(1, 0, 1, "T#1,TEA,1,,2,100", reply.data(), &length);
  ASSERT_EQ(length, 1 + 21 + 2 + 1 + 4 + 20);
  EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 5), Bytes({'F', 0xFF, 'T', '#', '1'}));
  EXPECT_EQ(reply[length], 0xEE);
  Trad_RispExtEnq(1, 9, 0, "", reply.data(), &length);
  EXPECT_EQ(length, 29);
  EXPECT_EQ(reply[0], 'M');
}

}  // namespace
