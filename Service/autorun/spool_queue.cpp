#include "autorun/spool_queue.h"

#include <algorithm>
#include <cwctype>
#include <utility>

#include "autorun/spool_names.h"
#include "autorun/spooler_port_lock.h"

namespace ravelin {
namespace {

std::wstring Upper(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towupper(c); });
  return text;
}

std::string Denied(DWORD error) {
  return "was passed over: the spooler may not open it (error " + std::to_string(error) +
         "). A file moved in from another folder may keep that folder's rights: write it in the spool folder "
         "under a name the pattern does not match, then rename it there. It runs as soon as it can be taken.";
}

// What the errors file says while its command file runs, and after, when
// its results could not be put in its place.
constexpr char kResultsNotYetWritten[] = "The results of this file's run are not written yet.\r\n";

constexpr char kHeldTooLong[] =
    "was passed over: another program has held it open for more than a minute. It runs as soon as that "
    "program closes it.";

}  // namespace

TSpoolQueue::TSpoolQueue(std::wstring folder, std::wstring mask, std::function<std::uint32_t()> tickCount,
                         TLog log)
    : folder_(std::move(folder)),
      lockFolder_(SpoolLockFolder(folder_)),
      mask_(std::move(mask)),
      tickCount_(std::move(tickCount)),
      log_(std::move(log)) {}

TQueuedFile TSpoolQueue::Named(const std::wstring& name) const {
  const std::wstring errorsName = ErrorsNameOf(name);
  return {name, ExactPath(folder_, name), folder_ + name, folder_ + errorsName, lockFolder_ + errorsName, {}};
}

std::vector<TQueuedFile> TSpoolQueue::Waiting() {
  std::vector<std::wstring> names = MatchingFileNames(folder_, mask_);
  std::erase_if(names,
                [&](const std::wstring& name) { return !MatchesMask(name, mask_) || IsSpoolerName(name); });
  SortInNameOrder(names);
  // A name gone from the folder starts afresh when it comes back.
  std::erase_if(holds_, [&](const auto& hold) {
    return std::none_of(names.begin(), names.end(),
                        [&](const std::wstring& name) { return Upper(name) == hold.first; });
  });
  std::vector<TQueuedFile> files;
  files.reserve(names.size());
  for (const std::wstring& name : names) files.push_back(Named(name));
  return files;
}

TTakeResult TSpoolQueue::Take(TQueuedFile& file) {
  const std::wstring key = Upper(file.name);
  const DWORD error = ProbeForRun(file.exactPath);
  if (error == ERROR_SUCCESS) {
    holds_.erase(key);
    file.owner = platform::FileOwner(file.exactPath);
    return TTakeResult::Taken;
  }
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    holds_.erase(key);
    return TTakeResult::Gone;
  }
  const std::uint32_t now = tickCount_();
  THold& hold = holds_.try_emplace(key, THold{now, false}).first->second;
  if (error != ERROR_SHARING_VIOLATION) {
    PassOver(file, hold, Denied(error));
    return TTakeResult::PassedOver;
  }
  if (now - hold.since < kHeldFileLimitMs) return TTakeResult::Held;
  PassOver(file, hold, kHeldTooLong);
  return TTakeResult::PassedOver;
}

void TSpoolQueue::PassOver(const TQueuedFile& file, THold& hold, const std::string& why) {
  if (hold.reported) return;
  hold.reported = true;
  const std::string line = DisplayPath(file.commandFile) + " " + why;
  log_(line);
  if (const std::optional<std::wstring> note = WriteNote(file.errorsFile, line + "\r\n"))
    ShareWithOwner(platform::FileOwner(file.exactPath), *note);
}

std::optional<std::string> TSpoolQueue::ClaimNames(const TQueuedFile& file) {
  const std::wstring work = file.workErrorsFile + Wide(kTemporarySuffix);
  for (const std::wstring& name :
       {file.errorsFile, file.commandFile + Wide(kRunningSuffix), file.workErrorsFile, work}) {
    if (const DWORD error = ClearName(name)) {
      return "was not run: another program holds " + DisplayPath(name) + ", a name its run needs (error " +
             std::to_string(error) + ")";
    }
  }
  // The name stays the spooler's while the batch runs: its producer's rights
  // reach no file of the service's.
  if (!WriteNewFile(file.errorsFile, kResultsNotYetWritten)) {
    const DWORD error = GetLastError();
    return "was not run: its errors file " + DisplayPath(file.errorsFile) + " could not be made (error " +
           std::to_string(error) + ")";
  }
  ShareWithOwner(file.owner, file.errorsFile);
  return std::nullopt;
}

std::wstring TSpoolQueue::Publish(const TQueuedFile& file) {
  // Written into the spooler's own file that held the name during the run
  // (its producer may read it already): it stays the service's, and no
  // reader holding it open stops the write. A name left free gets a new file.
  const std::optional<std::string> results = ReadWholeFile(file.workErrorsFile);
  const bool overwritten = results && OverwriteFile(file.errorsFile, *results);
  if (overwritten || (results && WriteNewFile(file.errorsFile, *results))) {
    DeleteFileW(file.workErrorsFile.c_str());
    if (!overwritten) ShareWithOwner(file.owner, file.errorsFile);
    return file.errorsFile;
  }
  const DWORD error = GetLastError();
  const std::wstring kept =
      MoveAside(file.workErrorsFile, file.errorsFile, Wide(kNotWrittenSuffix)).value_or(file.workErrorsFile);
  ShareWithOwner(file.owner, kept);
  log_("The results of " + DisplayPath(file.commandFile) + " could not be put under " +
       DisplayPath(file.errorsFile) + " (error " + std::to_string(error) + "); they are kept in " +
       DisplayPath(kept));
  return kept;
}

void TSpoolQueue::SettleInterrupted() {
  for (const std::wstring& name : MatchingFileNames(folder_, L"*" + Wide(kRunningSuffix))) {
    const std::wstring commandName = CommandNameOfRunning(name, mask_);
    if (!commandName.empty()) SettleLeftover(name, commandName);
  }
}

void TSpoolQueue::SettleLeftover(const std::wstring& runningName, const std::wstring& commandName) {
  TQueuedFile file = Named(commandName);
  const std::wstring running = ExactPath(folder_, runningName);
  file.owner = platform::FileOwner(running);
  // The batch had ended: its results wait in the lock folder, or already
  // replaced the spooler's own file under the errors name (no producer can
  // replace that file), and only what follows was missed.
  const bool ended = PathExists(file.workErrorsFile) ||
                     ReadWholeFile(file.errorsFile).value_or(kResultsNotYetWritten) != kResultsNotYetWritten;
  if (ended) {
    const std::wstring published = PathExists(file.workErrorsFile) ? Publish(file) : file.errorsFile;
    const std::optional<std::wstring> ran = MoveAside(running, file.commandFile, Wide(kRanSuffix));
    log_(DisplayPath(folder_ + runningName) + " had run; its results are in " + DisplayPath(published) +
         " and it is kept as " + DisplayPath(ran.value_or(running)));
    return;
  }
  const std::wstring work = file.workErrorsFile + Wide(kTemporarySuffix);
  const std::string failed = ReadWholeFile(work).value_or("");
  const std::string note = "The spooler ended while " + DisplayPath(file.commandFile) +
                           " ran (the service stopped or the machine went down): it is not run again. " +
                           (failed.empty() ? "No line had failed before that.\r\n"
                                           : "Lines that failed before that:\r\n" + failed);
  // The note first: its producer stops waiting once the file is renamed.
  if (const std::optional<std::wstring> written = WriteNote(file.errorsFile, note)) {
    ShareWithOwner(file.owner, *written);
    DeleteFileW(work.c_str());
  }
  const std::optional<std::wstring> kept = MoveAside(running, file.commandFile, Wide(kInterruptedSuffix));
  log_(note.substr(0, note.find("\r\n")) + " It is kept as " + DisplayPath(kept.value_or(running)));
}

void TSpoolQueue::ShareWithOwner(const TFileOwner& owner, const std::wstring& file) {
  if (owner && !platform::GrantRead(file, *owner))
    log_(DisplayPath(file) + " was written, but its producer could not be given read on it");
}

bool TSpoolQueue::Holds(const std::wstring& fullPath) const {
  const std::size_t slash = fullPath.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return true;
  const std::wstring parent = fullPath.substr(0, slash + 1);
  const std::wstring name = fullPath.substr(slash + 1);
  // A folder that cannot be told from the spool folder (a device path, a
  // link object) might be it: refused, whatever the name.
  const std::optional<bool> inSpoolFolder = SameFolder(parent, folder_);
  if (!inSpoolFolder) return true;
  if (!*inSpoolFolder) return SameFolder(parent, lockFolder_).value_or(false);
  // "sco1.dat:data" writes into sco1.dat itself.
  if (name.find(L':') != std::wstring::npos) return true;
  // An existing file may be reached by its short name ("SCO004~1.DAT").
  const std::wstring listed = ListedName(fullPath).value_or(name);
  for (const std::wstring& candidate : {name, listed}) {
    if (MatchesMask(candidate, mask_) || IsSpoolerName(candidate)) return true;
  }
  return false;
}

}  // namespace ravelin
