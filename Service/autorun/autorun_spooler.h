// AutoRun: while no client is connected, the window's timer runs the command
// files other programs leave, each as a batch through the translator with its
// outcome in an errors file: each file is renamed before its batch and
// deleted after it.
// Single-port mode watches the user's one command file; spooler mode (a
// process started with "/p n", one per port) runs every file matching the
// port's pattern, in name order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "autorun/autorun_port.h"
#include "autorun/autorun_settings.h"
#include "autorun/spool_names.h"
#include "autorun/spool_queue.h"
#include "autorun/spooler_port_lock.h"

namespace ravelin {

// The translator's answer buffer for a command file.
inline constexpr std::size_t kAutoRunAnswerBytes = 257;
// What the errors file says when the port cannot be opened (36 characters,
// no line end; the spelling is what readers of these files look for).
inline constexpr char kPortNotOpenedErrorsText[] = "I/O Errror <Verificare Collegamento>";
// Before a file whose port did not open, or whose batch did not start and
// could not be set aside, is tried again.
inline constexpr std::uint32_t kRetryDelayMs = 1000;
inline constexpr int kDeleteAttempts = 100;
inline constexpr std::uint32_t kDeleteRetryDelayMs = 100;

struct TAutoRunStart {
  std::string portText = "1";  // "1", or the "/p" value of the command line
  // Only a process started with "/p" may spool the port's pattern: a process
  // started by COM or by hand must not take the files of a port's service.
  bool portFromCommandLine = false;
};

// The clock and the pause AutoRun waits with; tests make time pass at once.
struct TAutoRunWaits {
  std::function<std::uint32_t()> tickCount;  // milliseconds, wraps
  std::function<void(std::uint32_t ms)> pause;
};
TAutoRunWaits SystemWaits();

class TAutoRunSpooler {
 public:
  TAutoRunSpooler(IAutoRunPort& port, TAutoRunStart start, TSettingReader settings = ReadRegistrySetting,
                  TAutoRunWaits waits = SystemWaits());
  TAutoRunSpooler(const TAutoRunSpooler&) = delete;
  TAutoRunSpooler& operator=(const TAutoRunSpooler&) = delete;

  // The AutoRun step of every timer tick. The first reads the settings; the
  // later ones run the waiting command files. A tick that arrives while a
  // file runs (the translator lets messages through) does nothing.
  void Tick();

  bool Active() const { return active_; }
  bool SpoolerMode() const { return spoolerMode_; }
  // The errors file the log shows: the configured one in single-port mode,
  // the last one written in spooler mode.
  const std::string& ErrorsFile() const { return errorsFile_; }

  // Whether a line may write `path` (as the translator opens it): a
  // spooler's lines run with the service's rights on every producer's
  // files, so none writes a file of the queue but its own run's results.
  bool AllowsOutput(const std::string& path);

 private:
  enum class TRunOutcome {
    NotTaken,       // a client's command holds the translator
    PortNotOpened,  // errors file written; the same file is tried again
    SetAside,       // not run: renamed aside, its errors file says why
    NotStarted,     // could not be renamed before its batch: kept, tried again later
    Done,           // ran (and deleted, or logged as left under its running name)
  };
  void FirstTick();
  // Spooler mode: takes the port's lock when it is free; true while held.
  bool HoldPortLock();
  void SinglePortStep();
  void SpoolerStep();
  // Takes one file, runs it and settles the running flag and the next try by
  // its outcome; true when the next file may follow.
  bool TakeAndRun(TQueuedFile file, int port);
  TRunOutcome RunCommandFile(const TQueuedFile& file, int port);
  // The batch of the file under its running name, with the default
  // separator whatever a client left set.
  int RunBatch(const std::string& runningFile, const std::wstring& errorsFile, char* answer);
  // A file whose batch did not start, or whose name the translator cannot
  // take: renamed aside, `errorsText` in its errors file, `why` in the log.
  TRunOutcome SetAside(const std::wstring& file, const TQueuedFile& named, const std::string& errorsText,
                       const std::string& why);
  // This run's results that the translator could not write over the work
  // errors file: kept under a name that says so, readable to its producer,
  // and the errors file says where. The file the log view shows.
  std::wstring KeepUnwrittenResults(const TQueuedFile& file, const std::wstring& results);
  // Deleted, or at least renamed so it never counts as running.
  void SettleRanFile(const TQueuedFile& file, const std::wstring& runningFile);
  // A file the spooler wrote for `file`, readable to its producer.
  void LetOwnerRead(const TQueuedFile& file, const std::wstring& written);
  void StopAutoRun();
  void EndRunning();
  bool NextTryDue() const;
  void Log(const std::string& text) { port_.LogAutoRun(text); }

  IAutoRunPort& port_;
  TAutoRunStart start_;
  TSettingReader settings_;
  TAutoRunWaits waits_;

  bool firstTick_ = true;
  bool inTick_ = false;
  bool active_ = false;
  bool spoolerMode_ = false;
  int spoolerPort_ = 0;
  std::unique_ptr<TSpoolerPortLock> portLock_;
  std::string refusalLogged_;
  std::string pattern_;
  // Its folder (absolute, with its trailing backslash) is the current folder
  // of every batch.
  std::optional<TSpoolQueue> queue_;
  bool leftoversSettled_ = false;
  std::string errorsFile_;
  // The file whose batch runs: its results are the one output of the queue
  // its lines write.
  std::optional<TQueuedFile> running_;
  // Set after a failed port open: the running flag stays set and this file
  // goes first at the next try.
  std::optional<TQueuedFile> retry_;
  std::optional<std::uint32_t> nextTryAt_;
};

}  // namespace ravelin
