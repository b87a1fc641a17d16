// Whole command lines through EcrCmd against the simulated register, with the
// shipped definitions: every handler's parameter checks, its frames and its
// files. The input is up to 16 lines of the command language, after leading
// lines that choose the host and register ("!protocol 5", "!model 2"; see
// ReadChoiceLine); the dictionary holds the definitions file's command, field
// and value words.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "translator_host.h"

namespace {

// The input's next line (without its line feed), taken off the front.
std::string_view TakeLine(std::string_view& input) {
  const std::size_t end = input.find('\n');
  const std::string_view line = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kMaxLines = 16;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzz::HostChoices choices;
  for (std::string_view rest = input; fuzz::ReadChoiceLine(TakeLine(rest), choices);) input = rest;
  fuzz::TranslatorHost host(nullptr, choices);
  for (int line = 0; line < kMaxLines && !input.empty(); ++line) host.Run(std::string(TakeLine(input)));
  return 0;
}
