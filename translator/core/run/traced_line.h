// A command line as the host's trace shows it: the values of the fields the
// command's row marks as credentials (mail passwords) are never written out,
// nor anything after a command word that is not recognised.
#pragma once

#include <string>
#include <string_view>

namespace quadrel {

inline constexpr std::string_view kHiddenValue = "<hidden>";

// `line` with the value of each credential field, and in lines of commands
// that have such fields a comment after ';', replaced by kHiddenValue.
// Where the line cannot be read far enough to know (bad quoting, a field name
// the command lacks) everything from there on is hidden; after an unknown
// command word, or one with more than its letters or digits before the first
// blank, everything is. Other lines of commands without credential fields,
// and '@' batch lines, come back as they are.
std::string TracedLine(std::string_view line);

}  // namespace quadrel
