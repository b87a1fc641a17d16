#include "run/traced_line.h"

#include <cctype>
#include <vector>

#include "language/command_line.h"
#include "language/command_word.h"
#include "language/field_parser.h"
#include "language/result_codes.h"
#include "run/command_rows.h"

namespace quadrel {
namespace {

struct Span {
  std::size_t start, end;
};

// An '@' line names a batch file and its results file, never a credential.
constexpr char kBatchRequest = '@';

// The command word as typed: '#' and digits, or a keyword's letters and digits.
std::size_t CommandWordLength(std::string_view line) {
  std::size_t length = 0;
  while (length < line.size() &&
         (line[length] == '#' || std::isalnum(static_cast<unsigned char>(line[length]))))
    ++length;
  return length;
}

// `line` up to `at` (and the blanks after it), then kHiddenValue for
// whatever else the line holds.
std::string HiddenFrom(std::string_view line, std::size_t at) {
  std::string traced(line.substr(0, at));
  const std::string_view rest = line.substr(at);
  if (rest.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    traced += rest;
  } else {
    traced.append(rest.substr(0, rest.find_first_not_of(" \t")));
    traced += kHiddenValue;
  }
  return traced;
}

// The value of the assignment over [start, end) of `line`: after its first
// '=', without the separator and the blanks around it. Without a '=' the
// whole field: a credential typed without it ("#5 secret") is still one.
Span ValueSpan(std::string_view line, std::size_t start, std::size_t end) {
  const std::size_t equals = line.substr(0, end).find('=', start);
  std::size_t valueStart = equals == std::string_view::npos ? start : equals + 1;
  SkipBlanks(line, valueStart);
  std::size_t valueEnd = end;
  while (valueEnd > valueStart && line[valueEnd - 1] == ' ') --valueEnd;
  if (end < line.size() && valueEnd > valueStart && line[valueEnd - 1] == ',') --valueEnd;
  while (valueEnd > valueStart && line[valueEnd - 1] == ' ') --valueEnd;
  return {valueStart, valueEnd};
}

// The spans of `line` (a normalized line of `command`, its fields from
// `position` on) that must not be traced.
std::vector<Span> CredentialSpans(std::string_view line, std::size_t position, int command,
                                  const CommandRow& row) {
  std::vector<Span> spans;
  std::string name, value;
  while (position < line.size()) {
    const std::size_t start = position;
    bool quoted = false;
    const int parsed = ParseFieldAssignment(line, position, name, value, quoted);
    int slot = 0;
    // An unknown label still ends where its value ends; other failures may
    // not. A name the command lacks may be a mistyped credential
    // ("#5,secret"): nothing from it on is shown either.
    if ((parsed != kResultOk && parsed != kSyntaxLabelNotFound) ||
        FindFieldName(command, name, slot) != kResultOk) {
      spans.push_back({start, line.size()});
      return spans;
    }
    if (row.IsCredential(slot)) spans.push_back(ValueSpan(line, start, position));
  }
  return spans;
}

}  // namespace

std::string TracedLine(std::string_view line) {
  std::string normalized;
  if (NormalizeLine(normalized, line) == 0 || normalized.front() == kBatchRequest) return std::string(line);
  // NormalizeLine only drops what leads, so the rest maps one to one.
  const std::size_t offset = line.find_first_not_of(" \t");
  std::size_t position = 0;
  int command = 0;
  const bool known = FindCommandWord(normalized, position, command) == kCommandWordFound;
  // Fields that are not read cannot be told apart: an unknown command word,
  // or a known one with more stuck to it ("#75,#5='...'"), shows nothing after it.
  const std::size_t word = CommandWordLength(normalized);
  if (!known || (word < normalized.size() && normalized[word] != ' ')) return HiddenFrom(line, offset + word);
  const CommandRow& row = FindCommandRow(command);
  if (row.credentialFields == 0) return std::string(line);
  const std::vector<Span> spans = CredentialSpans(normalized, position, command, row);
  std::string traced(line.substr(0, offset));
  std::size_t at = 0;
  for (const Span& span : spans) {
    traced.append(normalized, at, span.start - at);
    if (span.end > span.start) traced += kHiddenValue;
    at = span.end;
  }
  traced.append(normalized, at);
  // What follows the line read is blanks, a comment or what the length limit
  // cut off. A comment may hold a credential as well ("; #5='...'"): only its
  // ';' is shown.
  const std::string_view rest = line.substr(offset + normalized.size());
  const std::size_t shown = rest.find_first_not_of(" \t");
  return traced + HiddenFrom(rest, shown != std::string_view::npos && rest[shown] == ';' ? shown + 1 : 0);
}

}  // namespace quadrel
