#include "autorun/spool_queue.h"

#include <algorithm>
#include <cwctype>
#include <utility>

#include "autorun/spool_names.h"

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

constexpr char kHeldTooLong[] =
    "was passed over: another program has held it open for more than a minute. It runs as soon as that "
    "program closes it.";

}  // namespace

TSpoolQueue::TSpoolQueue(std::wstring folder, std::wstring mask, std::function<std::uint32_t()> tickCount,
                         TLog log)
    : folder_(std::move(folder)),
      mask_(std::move(mask)),
      tickCount_(std::move(tickCount)),
      log_(std::move(log)) {}

TQueuedFile TSpoolQueue::Named(const std::wstring& name) const {
  return {name, ExactPath(folder_, name), folder_ + name, folder_ + ErrorsNameOf(name), {}};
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
    LetOwnerRead(platform::FileOwner(file.exactPath), *note);
}

std::optional<std::string> TSpoolQueue::ClaimNames(const TQueuedFile& file) {
  for (const std::wstring& name : {file.errorsFile, file.commandFile + Wide(kRunningSuffix)}) {
    if (!ClearName(name)) {
      const DWORD error = GetLastError();
      return "was not run: another program holds " + DisplayPath(name) + ", a name its run needs (error " +
             std::to_string(error) + ")";
    }
  }
  return std::nullopt;
}

void TSpoolQueue::SettleInterrupted() {
  for (const std::wstring& name : MatchingFileNames(folder_, L"*" + Wide(kRunningSuffix))) {
    const std::wstring commandName = CommandNameOfRunning(name, mask_);
    if (!commandName.empty()) SettleLeftover(name, commandName);
  }
}

void TSpoolQueue::SettleLeftover(const std::wstring& runningName, const std::wstring& commandName) {
  const TQueuedFile file = Named(commandName);
  const std::wstring running = ExactPath(folder_, runningName);
  const std::wstring results = file.errorsFile + Wide(kTemporarySuffix);
  const TFileOwner owner = platform::FileOwner(running);
  // Results published and no work copy left: the batch ran to its end, and
  // only the deletion after it was missed.
  if (PathExists(file.errorsFile) && !PathExists(results)) {
    const std::optional<std::wstring> ran = MoveAside(running, file.commandFile, Wide(kRanSuffix));
    log_(DisplayPath(folder_ + runningName) + " had run but was not deleted; it is kept as " +
         DisplayPath(ran.value_or(running)));
    return;
  }
  const std::optional<std::wstring> kept = MoveAside(running, file.commandFile, Wide(kInterruptedSuffix));
  std::string note = "The spooler ended while " + DisplayPath(file.commandFile) +
                     " ran (the service stopped or the machine went down): it is not run again" +
                     (kept ? " and is kept as " + DisplayPath(*kept) : std::string()) + ". ";
  const std::string failed = ReadWholeFile(results);
  note +=
      failed.empty() ? "No line had failed before that.\r\n" : "Lines that failed before that:\r\n" + failed;
  if (const std::optional<std::wstring> written = WriteNote(file.errorsFile, note)) {
    LetOwnerRead(owner, *written);
    DeleteFileW(results.c_str());
  }
  log_(note.substr(0, note.find("\r\n")));
}

bool TSpoolQueue::Holds(const std::wstring& fullPath) const {
  const std::size_t slash = fullPath.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return false;
  const std::wstring name = fullPath.substr(slash + 1);
  if (!SameFolder(fullPath.substr(0, slash + 1), folder_)) return false;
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
