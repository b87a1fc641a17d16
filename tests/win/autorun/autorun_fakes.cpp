/*
 * Test doubles for the AutoRun spooler. FakePort records every open, batch line and close in
 * calls, and notes a fault whenever a call comes with the port in the wrong state or without the
 * running flag. It answers from result codes that tests queue in openResults and batchResults, and
 * hooks let a test act in the middle of a batch or while messages are handled. FakeSettings serves
 * values from a map and counts reads, FakeClock turns pauses into instant time steps, and
 * ScratchFolder plus the file helpers give each test its own temporary files.
 */
#include "autorun/autorun_fakes.h"

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace autorun_test {
namespace {

// Pops the front result. An empty queue gives 0, which AnswerOf maps to "OK.", so calls nobody
// queued succeed.
int TakeFirst(std::vector<int>& results) {
  if (results.empty()) return 0;
  const int result = results.front();
  results.erase(results.begin());
  return result;
}

// Maps a batch result code to the answer text copied back to the caller; any unlisted code reads
// "ERROR".
const char* AnswerOf(int result) {
  switch (result) {
    case 0:
      return "OK.";
    case 10:
      return "INVALID BATCH LINE ";
    case 11:
      return "FILE OPEN ERROR";
    case 12:
      return "ERROR FILE OPEN ERROR";
    case 14:
      return "ERRORS DURING EXECUTION OF FILE";
    default:
      return "ERROR";
  }
}

}  // namespace

// Only result 20 leaves the port closed. Any other code, including a failed init such as 7, marks
// it open, so the spooler has to close it afterwards.
int FakePort::OpenLogicalPort(int port) {
  ++opensTried;
  calls.push_back("open " + std::to_string(port));
  if (portOpen) faults.push_back("opened a port that was still open");
  if (!autoRunRunning) faults.push_back("opened the port without the running flag");
  const int result = TakeFirst(openResults);
  portOpen = result != 20;
  return result;
}

// Returns whether the port was open, and always leaves it closed.
bool FakePort::CloseLogicalPort() {
  calls.push_back("close");
  const bool wasOpen = portOpen;
  portOpen = false;
  return wasOpen;
}

// Parses a batch line of the form built by BatchLineOf, using the current translator options. For
// example, with quote ' and separator ',', the line "@ 'a.dat', 'a.err'" finds "', '" at index 8,
// so the command file is text[3..8) = "a.dat" and the errors file runs from index 12 up to, but
// not including, the final quote.
int FakePort::EcrCmd(const char* line, char* answer) {
  const std::string text = line;
  calls.push_back(text);
  batchLines.push_back(text);
  if (!portOpen) faults.push_back("ran a batch on a closed port");
  if (!autoRunRunning) faults.push_back("ran a batch without the running flag");

  // Reading the live options makes a line built with other quote or separator characters fail with
  // result 10.
  const char quote = static_cast<char>(options[ravelin::TTranslatorOption::QuoteChar]);
  const char separator = static_cast<char>(options[ravelin::TTranslatorOption::SeparatorChar]);
  // The tests' names hold no quotes: "@ 'command', 'errors'" splits only
  // where the quotes and the separator meet.
  const std::string between = std::string(1, quote) + separator + ' ' + quote;
  const std::size_t middle = text.find(between);
  int result = TakeFirst(batchResults);
  if (text.rfind(std::string("@ ") + quote, 0) != 0 || text.back() != quote || middle == std::string::npos)
    result = 10;
  std::strcpy(answer, AnswerOf(result));
  // Failed results other than 14 return before any file is touched, so the errors file then holds
  // only what the caller writes there.
  if (result != 0 && result != 14) return result;
  const std::string commandFile = text.substr(3, middle - 3);
  const std::string errorsFile = text.substr(middle + 4, text.size() - middle - 5);
  if (!FileExists(commandFile)) faults.push_back("batch of a missing file " + commandFile);
  WriteTextFile(errorsFile, "errors of " + commandFile + "\r\n");
  // Runs after the errors file is written, so a test can check or disturb files while the batch
  // counts as running.
  if (duringBatch) duringBatch(commandFile);
  return result;
}

void FakePort::ProcessMessages() {
  if (onProcessMessages) onProcessMessages();
}

void FakeSettings::Set(platform::SettingsRoot root, const std::string& key, const std::string& name,
                       const std::string& value) {
  values_[{root, key, name}] = value;
}

// The returned reader holds this object by pointer, so it must not outlive it. A missing value
// reads as an empty string, and each call adds to reads.
ravelin::TSettingReader FakeSettings::Reader() {
  return [this](platform::SettingsRoot root, const std::string& key, const char* name) {
    ++reads;
    const auto found = values_.find({root, key, name});
    return found == values_.end() ? std::string() : found->second;
  };
}

// now is returned as it stands. Each pause is recorded and moves now forward by its length, so
// retry delays cost no real time.
ravelin::TAutoRunWaits FakeClock::Waits() {
  return {[this] { return now; },
          [this](std::uint32_t ms) {
            pauses.push_back(ms);
            now += ms;
          }};
}

// The process id and a static serial make each folder unique. GetTempPathA ends its path with a
// backslash, and path_ ends with one too, so callers can append file names directly.
ScratchFolder::ScratchFolder() {
  static int serial = 0;
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  path_ = std::string(temp) + "autorun_" + std::to_string(GetCurrentProcessId()) + "_" +
          std::to_string(++serial) + "\\";
  std::filesystem::create_directories(path_);
}

// Removal errors are ignored so that a file a test left locked cannot make the destructor throw.
ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The "\\?\" form reaches names that end in a blank or a dot too.
  std::filesystem::remove_all("\\\\?\\" + path_, ignored);
}

// Builds the same quote-and-comma form that FakePort::EcrCmd parses with default options.
std::string BatchLineOf(const std::string& commandFile, const std::string& errorsFile) {
  return "@ '" + commandFile + "', '" + errorsFile + "'";
}

void WriteTextFile(const std::string& path, const std::string& content) {
  // Binary mode keeps "\r\n" exactly as given, and an existing file is truncated.
  std::ofstream(path, std::ios::binary) << content;
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// Also true for directories, which lets tests check that a folder was made.
bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace autorun_test
