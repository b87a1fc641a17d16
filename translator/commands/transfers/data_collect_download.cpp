/*
 * Downloads the register's data-capture records into the data file, one formatted line per record.
 * The record count from the file information sets the progress total. An optional selection
 * narrows the records first. Each next-record request then returns a record, which is formatted
 * and written until the register answers end or an error stops the loop. Errors met in the loop
 * are counted rather than returned, so Finish turns them into a transfer-errors result.
 */
#include "commands/transfers/data_collect_download.h"

#include <vector>

#include "commands/transfers/transfer_run.h"
#include "config/ecr_config_read.h"
#include "events/data_capture_records.h"
#include "language/result_codes.h"
#include "records/record_frame.h"
#include "state/ecr_config.h"

namespace quadrel {
namespace {

constexpr std::uint8_t kSelect = 25;
constexpr std::uint8_t kNextRecord = 10;
constexpr std::uint8_t kSelectedByte1 = 0x80;
constexpr int kAnswerEnd = 7;
constexpr int kAnswerOverflow = 2;
constexpr int kRecordStart = 2;
constexpr std::uint8_t kKindMask = 0x3F;
constexpr int kKindReceiptEnd = 13;
constexpr int kKindSelectionEnd = 15;
constexpr int kReceiptEndMinAnswer = 13;  // answer bytes of a whole receipt-end record
constexpr int kShortRecord = kClassTransferAnswer | 0xFF;

// Sends the selection. 0 with `nothing` set when the register has no record for it.
int Select(const DataCollectSelection& selection, bool& nothing) {
  std::vector<std::uint8_t> rest;
  // Only selection kind 1 sends its number and data; other kinds send the request with no extra
  // bytes.
  if (selection.kind == 1) {
    rest.assign(selection.number.begin(), selection.number.end());
    rest.insert(rest.end(), selection.data.begin(), selection.data.end());
  }
  int answer = 0;
  if (const int error = ExchangeRecordRequest(0, kSelect, rest, answer)) return error;
  nothing = answer == kAnswerEnd;
  return answer == kAnswerAccepted || nothing ? 0 : RecordRefusal(answer);
}

}  // namespace

int XferDataCollectToFile(LineFile& data, LineFile* log, const TransferOptions& options) {
  if (const int error = ReadEcrFileInfo()) return error;
  const int count = CurrentRecord().FileInfo45;
  TransferRun run(data, log, count);
  // When no records are counted, no request is sent at all.
  if (count == 0) return run.Finish(0);
  const DataCollectSelection& selection = options.selection;
  if (selection.given) {
    bool nothing = false;
    if (const int error = Select(selection, nothing)) return run.Finish(error);
    if (nothing) return run.Finish(0);
  }
  // Next-record requests carry 0x80 only after a selection was sent.
  const std::uint8_t byte1 = selection.given ? kSelectedByte1 : 0;
  bool overflow = false;
  for (;;) {
    int answer = 0;
    if (const int error = ExchangeRecordRequest(byte1, kNextRecord, {}, answer)) return run.Finish(error);
    if (answer == kAnswerEnd) break;
    // An overflow answer still carries a record: it is formatted and written like an accepted one,
    // and the overflow is counted once after the loop.
    if (answer == kAnswerOverflow) {
      overflow = true;
    } else if (answer != kAnswerAccepted) {
      run.CountError(RecordRefusal(answer), true);
      break;
    }
    const FrameBufferData& reply = FrameBuffer();
    // An answer of two bytes or fewer leaves no record byte to read the kind from.
    if (reply.length <= kRecordStart) {
      run.CountError(kClassAnswerLetter | reply.data[0], true);
      break;
    }
    const int kind = reply.data[kRecordStart] & kKindMask;
    const std::span<const std::uint8_t> record(reply.data.data() + kRecordStart,
                                               static_cast<std::size_t>(reply.length - kRecordStart));
    std::string line;
    // A record short of its kind's fields (a receipt end in hex too) gives no
    // line and ends the download with the error, so no clearing deletes what
    // the file lacks.
    const bool shortReceiptEnd = kind == kKindReceiptEnd && reply.length < kReceiptEndMinAnswer;
    if (shortReceiptEnd || !FormatDataCaptureRecord(SelectedEcr(), line, record, options.captureMode)) {
      run.CountError(kShortRecord, true);
      break;
    }
    if (!run.WriteDataLine(line, false)) break;
    // With a selected number, the download stops after the first receipt-end or selection-end
    // record.
    if (selection.numberValue != 0 && (kind == kKindReceiptEnd || kind == kKindSelectionEnd)) break;
  }
  if (overflow) run.CountError(kResultDataCollectOverflow, true);
  return run.Finish(0);
}

}  // namespace quadrel
