/*
 * Checks and joins folder paths as plain text. PathInsideFolder accepts an absolute folder and
 * single plain names, then joins them through JoinPath. IsSpoolPattern splits a pattern with
 * PatternFolder and checks both parts through PathInsideFolder. It then uses FirstCreatableFolder
 * to demand at least one folder below the drive's or share's root.
 */
#include "platform/folder_paths.h"

#include <cctype>

namespace platform {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// "..", "." or a name Windows reads as another: it drops the dots and
// blanks a name ends with ("In " is "In", ". ." is ".").
bool LeavesOrIsTrimmed(std::string_view component) {
  // The component must not be empty; PlainComponents tests that before calling.
  return component.back() == '.' || component.back() == ' ';
}

// Where the folder's own components begin: past "C:\" or "\\server\".
std::size_t RootLength(std::string_view folder) {
  // Called only after IsAbsoluteFolder has passed, so folder[0] exists; "\\server\x" gives 2, so
  // the server name is checked as a component too.
  return IsSeparator(folder[0]) ? 2 : 3;
}

bool PlainComponents(std::string_view path, bool oneComponent) {
  std::size_t start = 0;
  // The loop runs one step past the last character so that the last component is checked; "a\..\b"
  // fails on "..", and "x:y" fails on the colon.
  for (std::size_t end = 0; end <= path.size(); ++end) {
    if (end < path.size() && !IsSeparator(path[end])) {
      if (path[end] == ':') return false;
      continue;
    }
    // With oneComponent set, any separator before the end fails: "Drivers\Ravelin.exe" passes as a
    // folder but not as a name.
    if (oneComponent && end < path.size()) return false;
    const std::string_view component = path.substr(start, end - start);
    // An empty component is a doubled or ending separator, harmless.
    if (!component.empty() && LeavesOrIsTrimmed(component)) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::initializer_list<std::string_view> names) {
  std::string path(folder);
  for (std::string_view name : names) {
    while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
    if (!path.empty() && !IsSeparator(path.back())) path += '\\';
    path += name;
  }
  return path;
}

bool IsAbsoluteFolder(std::string_view folder) {
  const auto separator = [&](std::size_t at) { return at < folder.size() && IsSeparator(folder[at]); };
  const bool drive = folder.size() >= 2 && std::isalpha(static_cast<unsigned char>(folder[0])) &&
                     folder[1] == ':' && separator(2);
  // The third character must not be a separator, which rejects "\\\x"; "C:" or "C:x" fails the
  // drive test.
  const bool share = separator(0) && separator(1) && folder.size() > 2 && !separator(2);
  return drive || share;
}

std::optional<std::string> PathInsideFolder(std::string_view folder,
                                            std::initializer_list<std::string_view> names) {
  if (!IsAbsoluteFolder(folder) || !PlainComponents(folder.substr(RootLength(folder)), false))
    return std::nullopt;
  for (const std::string_view name : names) {
    // An empty name is refused; joining it would add a bare ending separator.
    if (name.empty() || !PlainComponents(name, true)) return std::nullopt;
  }
  return JoinPath(folder, names);
}

std::string PatternFolder(std::string_view pattern) {
  // Colons count as ends too: "C:sco*.dat" gives "C:" and "C:\Spool\1\sco*.dat" gives
  // "C:\Spool\1\".
  const auto end = pattern.find_last_of("\\/:");
  return end == std::string_view::npos ? std::string() : std::string(pattern.substr(0, end + 1));
}

std::size_t FirstCreatableFolder(std::string_view path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t separators = 0;
    for (std::size_t i = 2; i < path.size(); ++i) {
      // For "\\server\share\x" the second separator after the leading pair ends the share, and the
      // next index is returned.
      if (IsSeparator(path[i]) && ++separators == 2) return i + 1;
    }
    return path.size();
  }
  // "C:\a" starts at 2, then moves past the backslash to 3.
  std::size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  while (start < path.size() && IsSeparator(path[start])) ++start;
  return start;
}

bool IsSpoolPattern(std::string_view pattern) {
  const std::string folder = PatternFolder(pattern);
  // A bare mask leaves an empty folder, which IsAbsoluteFolder refuses.
  if (!PathInsideFolder(folder, {pattern.substr(folder.size())})) return false;
  // "C:\sco*.dat" fails, since nothing but separators follows index 3; "C:\Spool\sco*.dat" passes.
  return folder.find_first_not_of("\\/", FirstCreatableFolder(folder)) != std::string::npos;
}

}  // namespace platform
