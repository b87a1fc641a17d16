/*
 * Holds the bookkeeping shared by a file transfer. The constructor resets the global error
 * counters and starts the clock, and WriteDataLine writes and counts each line and reports
 * progress. CountError counts every error, counts register errors separately, and logs the error's
 * text. Finish stores the line count and elapsed time and chooses the result. A run is built
 * before the first exchange and finished once at the end.
 */
#include "commands/transfers/transfer_run.h"

#include <algorithm>

#include "language/message_tables.h"
#include "language/result_codes.h"
#include "language/result_text.h"
#include "platform/platform.h"
#include "state/ecr_config.h"
#include "state/executor_state.h"
#include "state/library_state.h"
#include "state/transfer_state.h"

namespace quadrel {
namespace {

constexpr int kBatchProgressOffset = 100000;  // tells the host the lines belong to a batch line

}  // namespace

std::string LogResult(LineFile* log, int code) {
  std::string text;
  FormatResultText(text, code);
  if (log && log->IsOpen()) WriteLine(*log, text);
  return text;
}

TransferRun::TransferRun(LineFile& data, LineFile* log, int expectedLines)
    : data_(data), log_(log), expected_(expectedLines), start_(platform::TickCount()) {
  Transfer().TransferErrorCount = 0;
  Transfer().TransferEcrErrorCount = 0;
  Transfer().StoppedByHost = false;
}

bool TransferRun::WriteDataLine(std::string line, bool separatedValues) {
  // A separated-values line loses one trailing separator.
  if (separatedValues && !line.empty() && SeparatorChar() != '\0' && line.back() == SeparatorChar())
    line.pop_back();
  if (!WriteLine(data_, line)) {
    writeFailed_ = true;
    return false;
  }
  ++lines_;
  // Example: 2 of 3 expected lines gives 66 percent. More lines than expected stays at 100, and no
  // expected count reports 0.
  const int percent = expected_ > 0 ? std::min(100, static_cast<int>(100LL * lines_ / expected_)) : 0;
  return Report(lines_, percent, IntMsgTable().Row(kMsgOk));
}

bool TransferRun::FlushData() {
  if (!data_.Flush()) writeFailed_ = true;
  return !writeFailed_;
}

bool TransferRun::Report(int count, int percent, const std::string& text) {
  int abort = 0;
  const int shown = count + (Executor().InBatch ? kBatchProgressOffset : 0);
  ReportProgress(CurrentEcr(), shown, percent, text.c_str(), &abort);
  if (abort != 1) return true;
  NoteStoppedByHost();
  return false;
}

std::string TransferRun::CountError(int code, bool byRegister) {
  ++Transfer().TransferErrorCount;
  if (byRegister) ++Transfer().TransferEcrErrorCount;
  return LogResult(log_, code);
}

int TransferRun::Finish(int failure) {
  TransferStatsRecord& stats = Reply().TransferStats;
  stats.lines = lines_;
  stats.msec = static_cast<int>(platform::TickCount() - start_);
  stats.set = true;
  // The caller's failure takes precedence over a failed write, which takes precedence over counted
  // errors. The statistics are stored in every case.
  if (failure != 0) return failure;
  if (writeFailed_) return kResultDataFileOpenError;
  return Transfer().TransferErrorCount > 0 ? kResultTransferErrors : 0;
}

}  // namespace quadrel
