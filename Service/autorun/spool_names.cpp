/*
 * Pure text rules for spool folder names, with no file touched. A case-blind glob matcher sits
 * under MatchesMask, which adds the system's ".*" reading. The rest recognise the spooler's own
 * suffixes, derive an errors file's name, and recover a command name from a leftover running file.
 */
#include "autorun/spool_names.h"

#include <algorithm>
#include <cwctype>

namespace ravelin {
namespace {

bool SameLetter(wchar_t a, wchar_t b) {
  return std::towupper(a) == std::towupper(b);
}

bool EndsWithNoCase(std::wstring_view text, std::wstring_view ending) {
  return text.size() >= ending.size() &&
         std::equal(ending.begin(), ending.end(), text.end() - ending.size(), SameLetter);
}

bool AllDigits(std::wstring_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// '*' any run of characters, '?' any one, without case.
bool MatchesGlob(std::wstring_view name, std::wstring_view mask) {
  // Greedy with one backtrack point: the last '*' seen and where its run ends.
  std::size_t n = 0, m = 0;
  // starAt stays npos until a '*' is seen. resumeAt is the name position where that star's run
  // currently ends.
  std::size_t starAt = std::wstring_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == L'?' || (mask[m] != L'*' && SameLetter(mask[m], name[n])))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == L'*') {
      starAt = m++;
      resumeAt = n;
    } else if (starAt != std::wstring_view::npos) {
      m = starAt + 1;
      // The last star takes one more character and matching restarts just after it. For "a*c"
      // against "abbc", the star first takes nothing, fails at 'b', then takes "b", then "bb", and
      // the 'c' matches.
      n = ++resumeAt;
    } else {
      // Without an earlier star there is nothing to backtrack to, so the first mismatch is final.
      return false;
    }
  }
  while (m < mask.size() && mask[m] == L'*') ++m;
  return m == mask.size();
}

}  // namespace

// std::sort is not stable: two names equal but for case may come out in either order.
void SortInNameOrder(std::vector<std::wstring>& names) {
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
      return std::towupper(x) < std::towupper(y);
    });
  });
}

std::wstring Wide(std::string_view ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

bool MatchesMask(std::wstring_view name, std::wstring_view mask) {
  // As the system reads it, a mask ending in ".*" takes names without a dot
  // too: "*.*" is every name, "sco*.*" takes "sco1".
  if (mask.size() >= 2 && mask.ends_with(L".*") && MatchesGlob(name, mask.substr(0, mask.size() - 2)))
    return true;
  return MatchesGlob(name, mask);
}

bool IsSpoolerName(std::wstring_view name) {
  for (const char* ending : {kErrorsExtension, kTemporarySuffix, kRunningSuffix, kNotRunSuffix,
                             kNotWrittenSuffix, kStaleSuffix, kRanSuffix, kInterruptedSuffix}) {
    if (EndsWithNoCase(name, Wide(ending))) return true;
  }
  return false;
}

std::wstring ErrorsNameOf(const std::wstring& commandName) {
  const auto dot = commandName.find_last_of(L'.');
  // Only the last dot counts: "a.b.dat" gives "a.b.err", and a name without a dot, "sco1", gives
  // "sco1.err".
  return (dot == std::wstring::npos ? commandName : commandName.substr(0, dot)) + Wide(kErrorsExtension);
}

std::wstring CommandNameOfRunning(const std::wstring& name, std::wstring_view mask) {
  const std::wstring running = Wide(kRunningSuffix);
  if (!EndsWithNoCase(name, running)) return {};
  const std::wstring moved = name.substr(0, name.size() - running.size());
  // A name taken when the file was renamed got a number: "sco1.dat.2.running".
  const auto dot = moved.find_last_of(L'.');
  // "sco1.dat.2.running" with mask "sco*.dat" gives moved "sco1.dat.2": "2" is all digits and
  // "sco1.dat" matches, so "sco1.dat" is returned. A part after the dot that is not all digits
  // falls through to matching the whole moved name.
  if (dot != std::wstring::npos && AllDigits(std::wstring_view(moved).substr(dot + 1)) &&
      MatchesMask(std::wstring_view(moved).substr(0, dot), mask)) {
    return moved.substr(0, dot);
  }
  if (MatchesMask(moved, mask)) return moved;
  return {};
}

}  // namespace ravelin
