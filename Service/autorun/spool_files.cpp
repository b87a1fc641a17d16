/*
 * Wraps the Win32 file calls AutoRun uses: converting paths between the ANSI code page and UTF-16,
 * listing matching files, and probing, moving, writing and reading them. Moves and note writes
 * never replace an existing file. PlaceAside tries numbered names until one is free, so MoveAside
 * and WriteNote fall back to a suffixed name when the wanted one is taken. ClearName frees a name
 * by moving its file aside before deleting it. FolderId compares folders by volume serial and file
 * index, so two spellings of one folder compare equal.
 */
#include "autorun/spool_files.h"

#include <array>
#include <functional>

#include "autorun/spool_names.h"

namespace ravelin {
namespace {

// Enough for any producer that drops the same name over and over; past it
// the file stays where it is and the caller reports that.
constexpr int kMaxAsideNames = 9999;

// `place` tried at `base` + `suffix`, then `base` + ".2" + `suffix`...
// until it succeeds or fails for another reason than a taken name.
std::optional<std::wstring> PlaceAside(const std::wstring& base, std::wstring_view suffix,
                                       const std::function<bool(const std::wstring&)>& place) {
  // With suffix S, n=1 tries base+S, n=2 tries base+".2"+S, and so on up to base+".9999"+S.
  for (int n = 1; n <= kMaxAsideNames; ++n) {
    std::wstring to = base;
    if (n > 1) to += L"." + std::to_wstring(n);
    to += suffix;
    if (place(to)) return to;
    const DWORD error = GetLastError();
    // Any other error, such as access denied or a missing source, stops at once, because no later
    // name would fix it.
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return std::nullopt;
  }
  // When all 9999 names are taken, no name is placed.
  return std::nullopt;
}

// The volume serial plus the file index in two halves identifies a folder, whatever path reached
// it.
struct TFolderId {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
  bool operator==(const TFolderId&) const = default;
};

std::optional<TFolderId> FolderId(const std::wstring& path) {
  // Backup semantics open a folder; no rights on its content are asked.
  HANDLE folder =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // Without FILE_FLAG_OPEN_REPARSE_POINT the open follows a junction, so its target's identity is
  // returned.
  if (folder == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL known = GetFileInformationByHandle(folder, &info);
  CloseHandle(folder);
  // The handle is already closed; a plain file or an unreadable info gives no identity.
  if (!known || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  return TFolderId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// `text` as the whole of `path`, opened with `creation` and `share`.
bool WriteFileAs(const std::wstring& path, std::string_view text, DWORD creation, DWORD share) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  // All three must hold: the write call, the close, and a count of bytes written equal to the
  // text's size, which catches a short write.
  return CloseHandle(file) && ok && written == text.size();
}

}  // namespace

std::wstring WidePath(const std::string& ansiPath) {
  if (ansiPath.empty()) return {};
  // Sized by a first counting call and filled by a second; a failed count leaves the result empty.
  const int length =
      MultiByteToWideChar(CP_ACP, 0, ansiPath.data(), static_cast<int>(ansiPath.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansiPath.data(), static_cast<int>(ansiPath.size()), wide.data(), length);
  return wide;
}

// An empty path converts to an empty string, not to none.
std::optional<std::string> AnsiPath(const std::wstring& path) {
  if (path.empty()) return std::string();
  BOOL lossy = FALSE;
  // WC_NO_BEST_FIT_CHARS plus the lossy flag turn any character without an exact code-page form
  // into none, rather than a look-alike that could name a different file.
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(),
                                         static_cast<int>(path.size()), nullptr, 0, nullptr, &lossy);
  if (length == 0 || lossy) return std::nullopt;
  std::string ansi(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), static_cast<int>(path.size()), ansi.data(),
                      length, nullptr, &lossy);
  if (lossy) return std::nullopt;
  return ansi;
}

std::string DisplayPath(const std::wstring& path) {
  if (path.empty()) return {};
  // Unmappable characters become "?" and best fit is allowed, so the result is for logs and
  // display only, never for opening a file.
  const int length =
      WideCharToMultiByte(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0, "?", nullptr);
  std::string shown(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, path.data(), static_cast<int>(path.size()), shown.data(), length, "?",
                      nullptr);
  return shown;
}

bool PathExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Only non-folder entries with the archive attribute are listed, in the order the search returns
// them; no match gives an empty list.
std::vector<std::wstring> MatchingFileNames(const std::wstring& folder, const std::wstring& mask) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + mask).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const DWORD attributes = found.dwFileAttributes;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_ARCHIVE))
      names.emplace_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// On success the new name is returned; on failure `from` keeps its name.
std::optional<std::wstring> MoveAside(const std::wstring& from, const std::wstring& base,
                                      std::wstring_view suffix) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails on a taken name, so
  // two spoolers or a producer can never make one file replace another.
  return PlaceAside(base, suffix,
                    [&](const std::wstring& to) { return MoveFileExW(from.c_str(), to.c_str(), 0); });
}

DWORD ClearName(const std::wstring& path) {
  // A missing path counts as already clear.
  if (!PathExists(path)) return ERROR_SUCCESS;
  // Moved first: a file its holder opened sharing deletion leaves its name
  // at once, where a deleted one would keep it until the holder lets go.
  const std::optional<std::wstring> aside = MoveAside(path, path, Wide(kStaleSuffix));
  if (!aside) return GetLastError();
  // The delete's result is ignored: the name is free either way, and a held copy lingers only
  // under the stale name.
  DeleteFileW(aside->c_str());
  return ERROR_SUCCESS;
}

bool WriteNewFile(const std::wstring& path, std::string_view text) {
  // CREATE_NEW fails with ERROR_FILE_EXISTS on a taken name, which PlaceAside treats as a cue to
  // try the next number; sharing 0 keeps others out during the write.
  return WriteFileAs(path, text, CREATE_NEW, 0);
}

bool OverwriteFile(const std::wstring& path, std::string_view text) {
  // TRUNCATE_EXISTING fails on a missing file, so this never creates one.
  return WriteFileAs(path, text, TRUNCATE_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
}

std::wstring FullPath(const std::wstring& path) {
  // An empty path resolves to the current folder.
  const std::wstring relative = path.empty() ? L"." : path;
  std::wstring full(GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD length =
      GetFullPathNameW(relative.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  // The first call counts the terminator and the second returns the length without it; any
  // failure, or a result that no longer fits, returns the input unchanged.
  if (length == 0 || length >= full.size()) return path;
  full.resize(length);
  return full;
}

std::wstring ExactPath(const std::wstring& folder, const std::wstring& name) {
  // This check comes first because a "\\?\" path also starts with "\\"; for example,
  // "\\srv\share\" and "a.txt" become "\\?\UNC\srv\share\a.txt", and "C:\s\" becomes
  // "\\?\C:\s\a.txt".
  if (folder.rfind(L"\\\\?\\", 0) == 0) return folder + name;
  if (folder.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + folder.substr(2) + name;
  return L"\\\\?\\" + folder + name;
}

std::optional<bool> SameFolder(const std::wstring& a, const std::wstring& b) {
  const std::optional<TFolderId> first = FolderId(a);
  const std::optional<TFolderId> second = FolderId(b);
  // Unknown rather than different when either path cannot be opened or is not a folder.
  if (!first || !second) return std::nullopt;
  return *first == *second;
}

std::optional<std::wstring> ListedName(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  // Gives the name as the folder listing spells it; a path with wildcards gives its first match.
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  return std::wstring(found.cFileName);
}

DWORD ProbeForRun(const std::wstring& path) {
  // Sharing only deletion makes the open fail while any other handle has the file open for reading
  // or writing, and that error code is returned.
  HANDLE probe = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(probe);
  return ERROR_SUCCESS;
}

std::optional<std::wstring> WriteNote(const std::wstring& errorsFile, std::string_view text) {
  // The old errors file is cleared and the note created in its place; when either step fails, the
  // note goes under the numbered not-written names instead, and the path actually written is
  // returned.
  if (ClearName(errorsFile) == ERROR_SUCCESS && WriteNewFile(errorsFile, text)) return errorsFile;
  return PlaceAside(errorsFile, Wide(kNotWrittenSuffix),
                    [&](const std::wstring& to) { return WriteNewFile(to, text); });
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  // Opened sharing everything, so a writer or a rename is not blocked while the file is read.
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string text;
  std::array<char, 4096> chunk;
  DWORD read = 0;
  // Reads 4 KB chunks until end of file; a read error midway returns the part read so far.
  while (ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &read, nullptr) && read > 0)
    text.append(chunk.data(), read);
  CloseHandle(file);
  return text;
}

}  // namespace ravelin
