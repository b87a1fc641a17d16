/*
 * Writes one closure report file. Begin stores the register id, folder and closure number and
 * closes any open file. CreateReport builds the file name from those values, the closure date and
 * suffix_, then opens the file. Emit appends text to it, Close flushes and closes it, and Remove
 * also deletes it. The helper functions make the date, time and file-name texts.
 */
#include "mail/closure/closure_writer.h"

#include <filesystem>

#include "files/output_files.h"

namespace quadrel {
namespace {

// Past the end of `text` this gives an empty piece rather than a substring, so a short date text
// gives a shorter name instead of throwing.
std::string_view Piece(std::string_view text, std::size_t at, std::size_t length) {
  return at < text.size() ? text.substr(at, length) : std::string_view();
}

}  // namespace

ClosureWriter::~ClosureWriter() {
  Close();
}

void ClosureWriter::Begin(const ClosureRunStart& start) {
  Close();
  registerId_ = start.registerId;
  folder_ = start.folder;
  closureNumber_ = start.closureNumber;
  path_.clear();
}

int ClosureWriter::Finish(std::string_view) {
  return 0;
}

int ClosureWriter::Close() {
  // With no file open this only returns -1, so Begin, Remove and the destructor can call it in any
  // state.
  if (!file_) return -1;
  const bool flushed = std::fclose(file_) == 0;
  file_ = nullptr;
  return flushed ? 0 : -1;
}

void ClosureWriter::Remove() {
  Close();
  if (!path_.empty()) RemoveOutputFile(path_);
  path_.clear();
}

bool ClosureWriter::CreateReport(std::string_view dateTime) {
  const std::string name = SafeFileNamePart(registerId_) + "_" + SafeFileNamePart(ClosureDateText(dateTime)) +
                           "_" + SafeFileNamePart(closureNumber_) + "_" + suffix_ + ".txt";
  const std::string path = folder_.empty() ? name : (std::filesystem::path(folder_) / name).string();
  Close();
  // A different path deletes the file last written under path_, so only the newest report stays.
  // The same path is reopened with "wb", which truncates it.
  if (path != path_) Remove();
  path_ = path;
  file_ = OpenOutputFile(path_, "wb");
  // On failure path_ is cleared, so a later Remove deletes nothing.
  if (!file_) path_.clear();
  return file_ != nullptr;
}

int ClosureWriter::Emit(std::string_view text) {
  if (!file_) return -1;
  return std::fwrite(text.data(), 1, text.size(), file_) == text.size() ? 0 : -1;
}

std::string ClosureDateText(std::string_view dateTime) {
  dateTime = TrimTrailingBlanks(dateTime);
  std::string date = "20";
  // "31.12.24 23:59" gives "20" + "24" + "12" + "31", so "20241231".
  date.append(Piece(dateTime, 6, 2)).append(Piece(dateTime, 3, 2)).append(Piece(dateTime, 0, 2));
  return date;
}

std::string ClosureTimeText(std::string_view dateTime) {
  dateTime = TrimTrailingBlanks(dateTime);
  // For "31.12.24 23:59" this gives "23" + "59", so "2359".
  return std::string(Piece(dateTime, 9, 2)).append(Piece(dateTime, 12, 2));
}

std::string SafeFileNamePart(std::string_view text) {
  std::string safe(text);
  for (char& c : safe) {
    // Each other character becomes '_': "A/B 1" gives "A_B_1".
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!kept) c = '_';
  }
  return safe;
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace quadrel
