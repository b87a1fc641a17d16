/*
 * Reads the translator's switches from the driver key under the local-machine settings, and picks
 * the definitions-file path. Each value is read as text of at most 16 bytes. An "on" switch can
 * only be set to true and an "off" switch only to false, so any other text leaves the value
 * already in `switches`.
 */
#include "exports/translator_switches.h"

#include <strings.h>

#include <cstring>

#include "interfaces/registry.h"
#include "platform/folder_paths.h"
#include "platform/platform.h"

namespace quadrel {
namespace {

constexpr std::size_t kSwitchBytes = 16;
constexpr std::size_t kInstallationDirBytes = 80;

bool EqualsIgnoringCase(const std::string& text, const char* word) {
  return strcasecmp(text.c_str(), word) == 0;
}

// False when the value is missing or unreadable, and the switch then stays as it was.
bool ReadSwitch(const char* name, std::string& value) {
  return platform::ReadSettingText(platform::SettingsRoot::LocalMachine, registry::kDriverKey, name,
                                   kSwitchBytes, value);
}

void ReadOnSwitch(const char* name, bool& target) {
  std::string value;
  if (ReadSwitch(name, value) && SwitchTurnedOn(value)) target = true;
}

void ReadOffSwitch(const char* name, bool& target) {
  std::string value;
  if (ReadSwitch(name, value) && SwitchTurnedOff(value)) target = false;
}

}  // namespace

// Compares exactly, so " 1" or "1 " are not on; "yes" and "Yes" are.
bool SwitchTurnedOn(const std::string& text) {
  return text == "1" || EqualsIgnoringCase(text, "YES");
}

bool SwitchTurnedOff(const std::string& text) {
  return text == "0" || EqualsIgnoringCase(text, "NO");
}

std::string ReadTranslatorSwitches(const std::string& iniPath, TranslatorSwitches& switches) {
  std::string path = iniPath;
  std::string installationDir;
  if (platform::ReadSettingText(platform::SettingsRoot::LocalMachine, registry::kDriverKey,
                                registry::kInstallationDir, kInstallationDirBytes, installationDir)) {
    // An InstallationDir that can be read always replaces `iniPath`, for example "C:\App" gives
    // "C:\App\Drivers\TALLIS.INI" joined by the platform.
    path = platform::JoinPath(installationDir, {"Drivers", "TALLIS.INI"});
  }
  ReadOnSwitch(registry::kBufferFlush, switches.BufferFlush);
  ReadOnSwitch(registry::kFixDepDescLen, switches.FixDepDescLen);
  ReadOffSwitch(registry::kAlwayMaxSpeedFP, switches.AlwayMaxSpeedFP);
  ReadOffSwitch(registry::kAutoSlaveOnBatch, switches.AutoSlaveOnBatch);
  ReadOffSwitch(registry::kRetryOn8XXX, switches.RetryOn8XXX);
  ReadOnSwitch(registry::kRetryOn16XXX, switches.RetryOn16XXX);
  std::string mode;
  if (ReadSwitch(registry::kCoverOpenPaperEmptyMode, mode)) {
    // Only "1" and "3" are kept as numbers; any other text, such as "0", "2" or "", sets mode 2.
    switches.CoverOpenPaperEmptyMode = (mode == "1" || mode == "3") ? mode[0] - '0' : 2;
  }
  ReadOnSwitch(registry::kSendZAE, switches.SendZAE);
  return path;
}

}  // namespace quadrel
