#include "autorun/autorun_spooler.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cwctype>
#include <exception>
#include <string_view>
#include <utility>

#include "autorun/batch_line.h"
#include "autorun/spool_files.h"
#include "platform/win32/spool_folder.h"
#include "translator_gate.h"

namespace ravelin {
namespace {

// A batch that ran ends with 0 or with "errors during execution", or with
// "errors file open error" when its results could not be copied over the
// errors file at the end: they are then kept under the temporary name, made
// by this run. Every other code (batch or errors file not opened, translator
// busy or missing) means no line of the file ran.
constexpr int kBatchRanWithErrors = 14;
constexpr int kErrorsFileError = 12;
// What the errors file and the log say of a name the translator cannot take.
constexpr char kNameOutsideCodePage[] = "File name outside the ANSI code page";

bool BatchRan(int code, bool resultsKept) {
  return code == 0 || code == kBatchRanWithErrors || (code == kErrorsFileError && resultsKept);
}

// `folder` ("" for the current one) as an absolute path ending with '\'.
std::wstring AbsoluteFolder(const std::wstring& folder) {
  std::wstring full = FullPath(folder);
  if (!full.empty() && full.back() != L'\\') full += L'\\';
  return full;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The process's current folder is `folder` for the scope's life, then the
// one before again: relative names in a spooled file's lines (dumps,
// captures, answer files, the translator's work files) stay in the spool
// folder, while the port opens as before.
class TCurrentFolderScope {
 public:
  explicit TCurrentFolderScope(const std::wstring& folder) {
    std::wstring previous(GetCurrentDirectoryW(0, nullptr), L'\0');
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(previous.size()), previous.data());
    if (length == 0 || length >= previous.size()) return;
    previous.resize(length);
    if (SetCurrentDirectoryW(folder.c_str())) previous_ = std::move(previous);
  }
  ~TCurrentFolderScope() {
    if (previous_) SetCurrentDirectoryW(previous_->c_str());
  }
  TCurrentFolderScope(const TCurrentFolderScope&) = delete;
  TCurrentFolderScope& operator=(const TCurrentFolderScope&) = delete;
  bool Entered() const { return previous_.has_value(); }

 private:
  std::optional<std::wstring> previous_;
};

}  // namespace

TAutoRunWaits SystemWaits() {
  return {[] { return static_cast<std::uint32_t>(GetTickCount()); }, [](std::uint32_t ms) { Sleep(ms); }};
}

TAutoRunSpooler::TAutoRunSpooler(IAutoRunPort& port, TAutoRunStart start, TSettingReader settings,
                                 TAutoRunWaits waits)
    : port_(port), start_(std::move(start)), settings_(std::move(settings)), waits_(std::move(waits)) {}

void TAutoRunSpooler::Tick() {
  if (inTick_) return;
  inTick_ = true;
  try {
    if (firstTick_) {
      FirstTick();
    } else if (active_ && (!spoolerMode_ || HoldPortLock()) && NextTryDue() && !port_.ClientConnected()) {
      spoolerMode_ ? SpoolerStep() : SinglePortStep();
    }
  } catch (const std::exception& failure) {
    // Out of memory, most likely: the file in hand keeps its running name,
    // so it never runs twice; the next tick goes on with the others.
    port_.CloseLogicalPort();
    EndRunning();
    Log(std::string("AutoRun step failed: ") + failure.what());
  }
  inTick_ = false;
}

void TAutoRunSpooler::FirstTick() {
  firstTick_ = false;
  std::string portText = start_.portText;
  if (portText != "0" && start_.portFromCommandLine && SpoolerModeEnabled(settings_)) {
    if (const auto port = AutoRunPortNumber(portText)) {
      spoolerMode_ = true;
      spoolerPort_ = *port;
      const TCommandPattern pattern = SplitCommandPattern(ReadSpoolerPattern(settings_, *port));
      pattern_ = pattern.folder;
      // Fixed now: the current folder moves to it for every batch.
      queue_.emplace(AbsoluteFolder(WidePath(pattern.folder)), WidePath(pattern.mask), waits_.tickCount,
                     [this](const std::string& line) { Log(line); });
      HoldPortLock();
    }
  }
  if (!spoolerMode_) portText = ReadSinglePortText(settings_);
  active_ = AutoRunPortNumber(portText).has_value();
  port_.ShowAutoRunGroup(active_ && !spoolerMode_);
}

bool TAutoRunSpooler::HoldPortLock() {
  std::string refusal;
  if (!pattern_.empty() && !platform::CreateSpoolFolder(pattern_)) {
    refusal = "The spool folder " + pattern_ + " could not be made; port " + std::to_string(spoolerPort_) +
              " is spooled once it can";
  } else if (platform::IsReparsePoint(queue_->Folder().substr(0, queue_->Folder().size() - 1))) {
    // Whoever made the junction would choose where the service's rights go.
    refusal = "The spool folder " + DisplayPath(queue_->Folder()) +
              " is a junction or other reparse point: nothing is spooled from it until it is a plain folder";
  } else if (!portLock_ || !portLock_->Held()) {
    // Tried at every tick: the holder (a spooler started by hand) may end at any time.
    portLock_ = std::make_unique<TSpoolerPortLock>(queue_->Folder(), spoolerPort_);
    if (!portLock_->Held()) refusal = portLock_->Refusal();
  }
  if (!refusal.empty()) {
    if (refusal != refusalLogged_) Log(refusal);
    refusalLogged_ = refusal;
    return false;
  }
  if (!refusalLogged_.empty())
    Log("Port " + std::to_string(spoolerPort_) + " is free again; this process spools it");
  refusalLogged_.clear();
  if (!leftoversSettled_) {
    leftoversSettled_ = true;
    queue_->SettleInterrupted();
  }
  return true;
}

void TAutoRunSpooler::SinglePortStep() {
  const TSinglePortSettings settings = ReadSinglePortSettings(settings_);
  const auto port = AutoRunPortNumber(settings.portText);
  // Switched off (or naming no port): this tick looks for nothing either.
  if (!port) return StopAutoRun();
  errorsFile_ = settings.errorsFile;
  const std::wstring commandFile = WidePath(settings.commandFile);
  const std::wstring errorsFile = WidePath(settings.errorsFile);
  TakeAndRun({commandFile, commandFile, commandFile, errorsFile, errorsFile, {}}, *port);
}

void TAutoRunSpooler::SpoolerStep() {
  if (retry_ && !TakeAndRun(*retry_, spoolerPort_)) return;
  for (const TQueuedFile& file : queue_->Waiting()) {
    // Between files a client may connect; its commands go first.
    port_.ProcessMessages();
    if (port_.ClientConnected() || !TakeAndRun(file, spoolerPort_)) return;
  }
}

bool TAutoRunSpooler::TakeAndRun(TQueuedFile file, int port) {
  if (spoolerMode_) {
    const TTakeResult taken = queue_->Take(file);
    if (taken != TTakeResult::Taken) {
      EndRunning();
      return taken != TTakeResult::Held;
    }
  } else if (ProbeForRun(file.exactPath) != ERROR_SUCCESS) {
    return false;
  }
  const TRunOutcome outcome = RunCommandFile(file, port);
  if (outcome == TRunOutcome::PortNotOpened) {
    // Keeps the clients out and comes back to this file first, without
    // holding the window thread through the wait.
    retry_ = file;
    nextTryAt_ = waits_.tickCount() + kRetryDelayMs;
    return false;
  }
  EndRunning();
  switch (outcome) {
    case TRunOutcome::Done:
    case TRunOutcome::SetAside:
      return true;
    case TRunOutcome::NotStarted:
      nextTryAt_ = waits_.tickCount() + kRetryDelayMs;
      return false;
    case TRunOutcome::NotTaken:
    case TRunOutcome::PortNotOpened:
      return false;
  }
  return false;
}

TAutoRunSpooler::TRunOutcome TAutoRunSpooler::RunCommandFile(const TQueuedFile& file, int port) {
  // A client's command holds the translator: the file waits, so the two
  // never interleave on the register.
  TTranslatorGate gate;
  if (!gate.Entered()) return TRunOutcome::NotTaken;
  port_.SetAutoRunRunning(true);
  errorsFile_ = DisplayPath(file.errorsFile);
  // The translator takes ANSI names only; such a file would be tried forever.
  if (!AnsiPath(file.commandFile) || !AnsiPath(file.workErrorsFile))
    return SetAside(file.exactPath, file, kNameOutsideCodePage,
                    "was not run: its name has characters outside the ANSI code page");

  if (port_.OpenLogicalPort(port) != 0) {
    // A port that half opened (TradInit failed) is closed before the next try.
    port_.CloseLogicalPort();
    if (const std::optional<std::wstring> note = WriteNote(file.errorsFile, kPortNotOpenedErrorsText))
      LetOwnerRead(file, *note);
    return TRunOutcome::PortNotOpened;
  }
  // A spooler's batch never works beside the program and its libraries.
  std::optional<TCurrentFolderScope> spoolFolder;
  if (spoolerMode_ && !spoolFolder.emplace(queue_->Folder()).Entered()) {
    const DWORD error = GetLastError();
    port_.CloseLogicalPort();
    Log(DisplayPath(queue_->Folder()) + " could not be made the current folder (error " +
        std::to_string(error) + "); " + DisplayPath(file.commandFile) + " is tried again");
    return TRunOutcome::NotStarted;
  }
  if (spoolerMode_) {
    if (const std::optional<std::string> taken = queue_->ClaimNames(file)) {
      port_.CloseLogicalPort();
      return SetAside(file.exactPath, file, DisplayPath(file.commandFile) + " " + *taken, *taken);
    }
  }
  const std::optional<std::wstring> running =
      MoveAside(file.exactPath, file.commandFile, Wide(kRunningSuffix));
  if (!running) {
    const DWORD error = GetLastError();
    port_.CloseLogicalPort();
    Log(DisplayPath(file.commandFile) + " could not be renamed before its run (error " +
        std::to_string(error) + "); it is tried again");
    return TRunOutcome::NotStarted;
  }
  // Results the translator could not copy over the work errors file stay
  // under this name; one left by a run that broke off is kept aside first,
  // so it cannot pass for this run's.
  const std::wstring results = file.workErrorsFile + Wide(kTemporarySuffix);
  if (PathExists(results)) MoveAside(results, file.errorsFile, Wide(kNotWrittenSuffix));
  const bool resultsBefore = PathExists(results);
  std::array<char, kAutoRunAnswerBytes> answer{};
  running_ = file;
  const int code = RunBatch(*AnsiPath(*running), file.workErrorsFile, answer.data());
  running_.reset();
  answer.back() = '\0';
  port_.CloseLogicalPort();

  const bool resultsKept = !resultsBefore && PathExists(results);
  port_.ShowAutoRunAnswer(answer.data());
  if (!BatchRan(code, resultsKept)) {
    // Tried again every second it would hold up every later file.
    return SetAside(*running, file, answer.data(), std::string("could not start (") + answer.data() + ")");
  }
  // Published before the file goes: its producer reads them once it is gone.
  const std::wstring resultsFile = resultsKept    ? KeepUnwrittenResults(file, results)
                                   : spoolerMode_ ? queue_->Publish(file)
                                                  : file.errorsFile;
  errorsFile_ = DisplayPath(resultsFile);
  SettleRanFile(file, *running);
  return TRunOutcome::Done;
}

TAutoRunSpooler::TRunOutcome TAutoRunSpooler::SetAside(const std::wstring& file, const TQueuedFile& named,
                                                       const std::string& errorsText,
                                                       const std::string& why) {
  // The note first: its producer stops waiting once the file is renamed.
  // Where the errors file's name cannot be had, the reason goes beside it.
  const std::optional<std::wstring> note = WriteNote(named.errorsFile, errorsText);
  if (note) {
    LetOwnerRead(named, *note);
    errorsFile_ = DisplayPath(*note);
  }
  const std::optional<std::wstring> aside = MoveAside(file, named.commandFile, Wide(kNotRunSuffix));
  // The file under its own name would be tried again: only there it waits a second.
  if (!aside && file == named.exactPath) {
    Log(DisplayPath(named.commandFile) + " " + why + "; it could not be set aside and is tried again");
    return TRunOutcome::NotStarted;
  }
  Log(DisplayPath(named.commandFile) + " " + why + "; it is kept as " + DisplayPath(aside.value_or(file)));
  return TRunOutcome::SetAside;
}

std::wstring TAutoRunSpooler::KeepUnwrittenResults(const TQueuedFile& file, const std::wstring& results) {
  const std::wstring kept = MoveAside(results, file.errorsFile, Wide(kNotWrittenSuffix)).value_or(results);
  LetOwnerRead(file, kept);
  const std::string note = "The errors file " + DisplayPath(file.errorsFile) +
                           " could not be written; the results of " + DisplayPath(file.commandFile) +
                           " are kept in " + DisplayPath(kept);
  Log(note);
  // Nothing earlier, or made by another, passes for them under the errors name.
  if (const std::optional<std::wstring> written = WriteNote(file.errorsFile, note + "\r\n"))
    LetOwnerRead(file, *written);
  return kept;
}

int TAutoRunSpooler::RunBatch(const std::string& runningFile, const std::wstring& errorsFile, char* answer) {
  const int separator = port_.GetOption(TTranslatorOption::SeparatorChar);
  port_.SetOption(TTranslatorOption::SeparatorChar, kDefaultSeparator);
  const char quote = static_cast<char>(port_.GetOption(TTranslatorOption::QuoteChar));
  const int code = port_.EcrCmd(BatchLine(runningFile, *AnsiPath(errorsFile), quote).c_str(), answer);
  port_.SetOption(TTranslatorOption::SeparatorChar, separator);
  return code;
}

void TAutoRunSpooler::SettleRanFile(const TQueuedFile& file, const std::wstring& runningFile) {
  // A holder that shares nothing (a virus scanner) may let go a moment later.
  for (int attempt = 1; attempt <= kDeleteAttempts; ++attempt) {
    if (DeleteFileW(runningFile.c_str()) || !PathExists(runningFile)) return;
    if (attempt == kDeleteAttempts) break;
    port_.ProcessMessages();
    waits_.pause(kDeleteRetryDelayMs);
  }
  const DWORD error = GetLastError();
  // A read-only file still moves: under a name that never counts as running.
  const std::optional<std::wstring> ran = MoveAside(runningFile, file.commandFile, Wide(kRanSuffix));
  Log(DisplayPath(file.commandFile) + " ran but could not be deleted (error " + std::to_string(error) +
      "); it stays as " + DisplayPath(ran.value_or(runningFile)) + " and does not run again");
}

bool TAutoRunSpooler::AllowsOutput(const std::string& path) {
  if (!queue_) return true;
  const std::wstring full = FullPath(WidePath(path));
  if (running_ && (SamePath(full, running_->workErrorsFile) ||
                   SamePath(full, running_->workErrorsFile + Wide(kTemporarySuffix)))) {
    return true;
  }
  if (!queue_->Holds(full)) return true;
  Log("A line of " + (running_ ? DisplayPath(running_->commandFile) : std::string("a client")) +
      " may not write " + DisplayPath(full) + ": a file of the spool queue");
  return false;
}

void TAutoRunSpooler::LetOwnerRead(const TQueuedFile& file, const std::wstring& written) {
  if (queue_) queue_->ShareWithOwner(file.owner, written);
}

void TAutoRunSpooler::StopAutoRun() {
  active_ = false;
  port_.ShowAutoRunGroup(false);
  if (retry_) EndRunning();
}

void TAutoRunSpooler::EndRunning() {
  retry_.reset();
  port_.SetAutoRunRunning(false);
}

bool TAutoRunSpooler::NextTryDue() const {
  // Compared as a signed distance, so the tick count may wrap.
  return !nextTryAt_ || static_cast<std::int32_t>(waits_.tickCount() - *nextTryAt_) >= 0;
}

}  // namespace ravelin
