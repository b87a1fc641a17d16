/*
 * Reads AutoRun's driver settings through a TSettingReader, so each query names its root, key and
 * value, and the registry reader returns an empty text whenever a value cannot be read within
 * MAX_PATH bytes. The single-port values come from the current user's driver key, while the
 * spooler switch and each port's command-file pattern come from the local machine.
 * AutoRunPortNumber turns port text into a positive int, and SplitCommandPattern cuts a pattern
 * into folder and mask.
 */
#include "autorun/autorun_settings.h"

#include <windows.h>

#include <cctype>
#include <climits>
#include <utility>

#include "interfaces/registry.h"
#include "platform/folder_paths.h"
#include "port/port_settings.h"

namespace ravelin {
namespace {

using platform::SettingsRoot;

// The ANSI file functions take no longer path; a longer value names no file.
constexpr std::size_t kSettingBytes = MAX_PATH;

// Only spaces and tabs are cut: " 12\t" gives "12", and an all-blank text gives an empty string.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string ReadRegistrySetting(SettingsRoot root, const std::string& key, const char* name) {
  std::string value;
  if (!platform::ReadSettingText(root, key, name, kSettingBytes, value)) return {};
  return value;
}

TSinglePortSettings ReadSinglePortSettings(const TSettingReader& read) {
  return {ReadSinglePortText(read),
          read(SettingsRoot::CurrentUser, registry::kDriverKey, registry::kAutoRunCommandFile),
          read(SettingsRoot::CurrentUser, registry::kDriverKey, registry::kAutoRunErrorsFile)};
}

std::string ReadSinglePortText(const TSettingReader& read) {
  return read(SettingsRoot::CurrentUser, registry::kDriverKey, registry::kAutoRun);
}

bool SpoolerModeEnabled(const TSettingReader& read) {
  // Only the exact text "1" counts; " 1" or "yes" leaves spooler mode off.
  return read(SettingsRoot::LocalMachine, registry::kDriverKey, registry::kEnableSpoolerAutoRun) == "1";
}

std::string ReadSpoolerPattern(const TSettingReader& read, int port) {
  // The port key is the prefix followed by the port in decimal, so port 3 appends "3".
  return read(SettingsRoot::LocalMachine, registry::kPortsKeyPrefix + std::to_string(port),
              registry::kAutoRunCommandFile);
}

std::optional<int> AutoRunPortNumber(const std::string& portText) {
  // " 042 " trims to "042" and builds 0, 4, 42, giving 42.
  const std::string digits = Trimmed(portText);
  if (digits.empty()) return std::nullopt;
  long long number = 0;
  for (const char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    number = number * 10 + (c - '0');
    // Checked after each digit, so the value stays at most INT_MAX * 10 + 9 and the long long
    // never overflows.
    if (number > INT_MAX) return std::nullopt;
  }
  // "0" and "000" both name no port.
  if (number == 0) return std::nullopt;
  return static_cast<int>(number);
}

TCommandPattern SplitCommandPattern(const std::string& pattern) {
  std::string folder = platform::PatternFolder(pattern);
  // The mask is whatever follows the folder's length; for example, a folder of "C:\spool\" leaves
  // "*.txt" from "C:\spool\*.txt".
  std::string mask = pattern.substr(folder.size());
  return {std::move(folder), std::move(mask)};
}

}  // namespace ravelin
