// The spool folder as a queue that many producers share with the spooler:
// which file runs next, what is passed over and why, the names a run needs
// made the spooler's own, what a spooler that ended mid-file left, and the
// files no spooled line may write.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "autorun/spool_files.h"

namespace ravelin {

// How long a producer may hold its file open before the files after it run.
inline constexpr std::uint32_t kHeldFileLimitMs = 60000;

struct TQueuedFile {
  std::wstring name;         // as the folder lists it
  std::wstring exactPath;    // reaches the file whatever its name ends with
  std::wstring commandFile;  // folder + name: what the log shows, the base of its other names
  std::wstring errorsFile;
  // Where its batch writes its results: in the lock folder, which no producer
  // can write, until the spooler publishes them under the errors file's name.
  std::wstring workErrorsFile;
  TFileOwner owner;  // known once taken: who may read what the spooler writes for it
};

enum class TTakeResult {
  Taken,       // may run now
  Held,        // its producer still writes it: it and the files after it wait
  PassedOver,  // cannot be taken now; the files after it go on
  Gone,
};

class TSpoolQueue {
 public:
  using TLog = std::function<void(const std::string& line)>;
  // `folder` absolute, ending with '\'.
  TSpoolQueue(std::wstring folder, std::wstring mask, std::function<std::uint32_t()> tickCount, TLog log);

  const std::wstring& Folder() const { return folder_; }

  // The command files waiting, in name order: each long name the folder
  // lists matched against the mask again, the spooler's own names left out.
  std::vector<TQueuedFile> Waiting();

  // Whether `file` can run now. A file held open by another program waits
  // for a minute; then, like one the spooler may not open at all, it is
  // passed over: named once in the log and, where possible, in its errors
  // file, and run as soon as it can be taken.
  TTakeResult Take(TQueuedFile& file);

  // Makes the errors and running names of `file` the spooler's own: whatever
  // another process left there is moved aside, so no file made beforehand
  // passes for this run's results or keeps its producer waiting, and the
  // errors name holds a file of the spooler's until the results replace it.
  // Why not, when a name stays taken.
  std::optional<std::string> ClaimNames(const TQueuedFile& file);

  // The results of `file`'s batch moved from the lock folder to its errors
  // file's name; the file they end up in.
  std::wstring Publish(const TQueuedFile& file);

  // What a spooler that ended mid-file left: each file under its running
  // name whose batch had not ended gets an errors file that says it was
  // interrupted, with the results of the lines that ran; each gets a name
  // that ends its producer's wait, and none runs again.
  void SettleInterrupted();

  // Lets `owner` read `file`, one the spooler wrote for its command file:
  // no other producer reads it. A grant that fails is logged.
  void ShareWithOwner(const TFileOwner& owner, const std::wstring& file);

  // `fullPath` (absolute) names a file of this queue: in the spool folder,
  // matched by the mask or one of the spooler's names, or a stream of any.
  bool Holds(const std::wstring& fullPath) const;

 private:
  struct THold {
    std::uint32_t since = 0;
    bool reported = false;
  };
  TQueuedFile Named(const std::wstring& name) const;
  void PassOver(const TQueuedFile& file, THold& hold, const std::string& why);
  void SettleLeftover(const std::wstring& runningName, const std::wstring& commandName);

  std::wstring folder_;
  std::wstring lockFolder_;
  std::wstring mask_;
  std::function<std::uint32_t()> tickCount_;
  TLog log_;
  std::map<std::wstring, THold> holds_;  // by upper-case name
};

}  // namespace ravelin
