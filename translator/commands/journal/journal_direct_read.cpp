/*
 * Selects a stretch of the register's journal with one 'O' 15 frame, then fetches its text with
 * 'O' 16 frames until a block carries the last-block status 0xFF. The bytes after each answer's
 * letter and status byte go through JournalTextWalker into CaptureSink, which writes each finished
 * line to the capture file and reports the count to the host; the host may stop the read. Every
 * failure leaves through CloseWith, which resets the capture file. A finished or stopped read
 * trims and closes the file and records the line count and elapsed time.
 */
#include "commands/journal/journal_direct_read.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "commands/journal/journal_text.h"
#include "files/capture_file.h"
#include "language/message_tables.h"
#include "language/result_codes.h"
#include "language/result_text.h"
#include "link/frame_exchange.h"
#include "platform/platform.h"
#include "state/ecr_config.h"
#include "state/executor_state.h"
#include "state/library_state.h"

namespace quadrel {
namespace {

constexpr std::uint8_t kJournalLetter = 'O';
constexpr std::uint8_t kSelectStretch = 15;
constexpr std::uint8_t kNextBlock = 16;
constexpr std::uint8_t kLastBlock = 0xFF;
constexpr int kUnknownFrame = kClassEcrDataError | 5;  // the register does not know 'O' 15
constexpr int kBatchCountOffset = 100000;
constexpr std::uint8_t kOptionByClosures = 0x80;

// Four decimal digits packed two a byte.
void PutNumberBcd(std::uint8_t* at, int number) {
  // snprintf writes the number as at least four characters and only the first four are packed:
  // 1234 becomes 0x12 0x34.
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04d", number);
  for (int i = 0; i < 2; ++i)
    at[i] = static_cast<std::uint8_t>(((digits[2 * i] - '0') << 4) | (digits[2 * i + 1] - '0'));
}

// Packs digit pairs into bytes, and an odd last digit is dropped: "240315" becomes 0x24 0x03 0x15.
void PutDigitsBcd(std::uint8_t* at, const std::string& digits) {
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    at[i / 2] = static_cast<std::uint8_t>(((digits[i] - '0') << 4) | (digits[i + 1] - '0'));
}

// One end of the stretch: date, time, 0, document; or 0, closure, 0 0 0, document.
void PutEnd(std::uint8_t* at, const JournalRequest& r, bool from) {
  // Each end takes 8 bytes. By closures, the closure goes into bytes 1-2, and bytes 0 and 3-5 keep
  // the zeros of the frame's initialiser. Otherwise the date fills bytes 0-2 and the time bytes
  // 3-5. The document always goes into bytes 6-7.
  if (r.ByClosures()) {
    PutNumberBcd(at + 1, from ? r.fromClosure : r.toClosure);
  } else {
    PutDigitsBcd(at, from ? r.fromDate : r.toDate);
    PutDigitsBcd(at + 3, from ? r.fromTime : r.toTime);
  }
  PutNumberBcd(at + 6, from ? r.fromDocument : r.toDocument);
}

std::uint8_t Selection(const JournalRequest& r) {
  // bit7 clears 0x04, bit8 clears 0x10 and bit9 clears 0x20; bit7 with bit9 gives 0xDB. When no
  // bit is set, the document kind is sent in place of 0xFF.
  std::uint8_t selection = r.bit7 ? 0xFB : 0xFF;
  if (r.bit8) selection &= static_cast<std::uint8_t>(~0x10);
  if (r.bit9) selection &= static_cast<std::uint8_t>(~0x20);
  return selection == 0xFF ? static_cast<std::uint8_t>(r.documentKind) : selection;
}

// Writes the walked lines to the capture file and reports each one.
class CaptureSink final : public JournalLineSink {
 public:
  CaptureSink(bool formFeedLines) : formFeedLines_(formFeedLines) {}

  void Line(const std::string& text) override {
    WriteCaptureLine(text);
    ++lines_;
    Report();
  }

  void FormFeed() override {
    // A form feed becomes a row of '=' as wide as the print width, with a negative width giving an
    // empty line. It is not counted and not reported.
    if (formFeedLines_)
      WriteCaptureLine(std::string(static_cast<std::size_t>(std::max(CurrentRecord().PrintWidth, 0)), '='));
  }

  // The lines so far to the host, which may ask to stop.
  void Report() {
    // In a batch the count is offset: 12 lines report 100012.
    const int count = lines_ + (Executor().InBatch ? kBatchCountOffset : 0);
    // ReportProgress sets abort_; aborted() treats only the value 1 as a stop.
    ReportProgress(CurrentEcr(), count, 0, IntMsgTable().Row(kMsgOk).c_str(), &abort_);
  }

  int lines() const { return lines_; }
  bool aborted() const { return abort_ == 1; }

 private:
  bool formFeedLines_;
  int lines_ = 0;
  int abort_ = 0;
};

int CloseWith(int code) {
  ResetCaptureFile();
  return code;
}

// The answer replaces the frame in the shared buffer, which ReadJournalDirect reads through its
// `answer` reference.
bool Exchange(std::span<const std::uint8_t> frame, int& error) {
  FrameBufferData& buffer = FrameBuffer();
  buffer.Load(frame);
  return SendFrameBuffer(FRAME_PLAIN, error);
}

}  // namespace

std::array<std::uint8_t, kJournalSelectFrameBytes> JournalSelectFrame(const JournalRequest& r) {
  std::array<std::uint8_t, kJournalSelectFrameBytes> frame{};
  frame[0] = kJournalLetter;
  frame[1] = kSelectStretch;
  frame[2] = Selection(r);
  // option shifted left by one, optionBit0 in bit 0, 0x80 by closures: option 3 with optionBit0 by
  // closures gives 6+1+128 = 0x87.
  frame[3] = static_cast<std::uint8_t>(r.option * 2 + (r.optionBit0 ? 1 : 0) +
                                       (r.ByClosures() ? kOptionByClosures : 0));
  PutEnd(frame.data() + 4, r, true);
  PutEnd(frame.data() + 12, r, false);
  return frame;
}

int ReadJournalDirect(const JournalRequest& r) {
  // Start tick for the transfer time stored at the end.
  const std::uint32_t start = platform::TickCount();
  int error = 0;
  // A register that does not know the select frame is reported as not supporting the version.
  if (!Exchange(JournalSelectFrame(r), error))
    return CloseWith(error == kUnknownFrame ? kResultVersionNotSupported : error);
  const FrameBufferData& answer = FrameBuffer();
  // With no status byte, the answer's first byte is the error, in the answer-letter class.
  if (answer.length < 2) return CloseWith(kClassAnswerLetter | answer.data[0]);
  if (answer.data[1] != 0) return CloseWith(kClassEcrError | answer.data[1]);

  CaptureSink sink(r.formFeedLines);
  JournalTextWalker walker;
  const std::array<std::uint8_t, 2> next = {kJournalLetter, kNextBlock};
  int blocksWithoutLineFeed = 0;
  for (;;) {
    if (!Exchange(next, error)) return CloseWith(error);
    if (answer.length < 2) return CloseWith(kClassAnswerLetter | answer.data[0]);
    const std::uint8_t status = answer.data[1];
    if (status != 0 && status != kLastBlock) return CloseWith(kClassEcrError | status);
    const int linesBefore = sink.lines();
    // Walk returns whether the block held a line feed; it gets only the text after the letter and
    // status byte.
    const bool lineFeed =
        walker.Walk(std::span(answer.data).subspan(2, static_cast<std::size_t>(answer.length) - 2), sink);
    if (status == kLastBlock) {
      // Finish hands on any unfinished line; the last block skips the report and the line-feed
      // count.
      walker.Finish(sink);
      break;
    }
    // Every block lets the host stop the read, also one that ended no line.
    if (sink.lines() == linesBefore) sink.Report();
    if (sink.aborted()) break;
    // Counts blocks in a row without a line feed; any line feed resets it to zero.
    blocksWithoutLineFeed = lineFeed ? 0 : blocksWithoutLineFeed + 1;
    if (blocksWithoutLineFeed == kMaxBlocksWithoutLineFeed) return CloseWith(kResultConfigReadError);
  }
  // A file that fails to trim or close is reported after a stopped read as well.
  if (!TrimAndCloseCaptureFile()) return kResultBatchFileOpenError;
  // The file holds a part of the stretch: the result text says so.
  if (sink.aborted()) NoteStoppedByHost();
  TransferStatsRecord& stats = Reply().TransferStats;
  stats.set = true;
  stats.lines = sink.lines();
  stats.msec = static_cast<int>(platform::TickCount() - start);
  return 0;
}

}  // namespace quadrel
