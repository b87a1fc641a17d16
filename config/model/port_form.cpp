/*
 * Runs the logical-port form against the machine registry. LoadSettings fills the sorted list of
 * stored port numbers, and ShowPort reads the key of the port in portText_ into the fields and
 * layout. Add or Modify enter the edit state, which Ok or Cancel leave. Ok validates the fields,
 * writes them through Store as one undoable set of changes, then installs or removes the port's
 * spooler service and reloads the list. portText_ is the cursor every action reads; PortExists
 * also records lastOpenedKey_, which ChangePortType reads for an Ethernet port's address.
 */
#include "model/port_form.h"

#include <algorithm>
#include <array>
#include <utility>

#include "interfaces/registry.h"
#include "model/form_lists.h"
#include "model/net_def.h"
#include "model/port_types.h"
#include "model/port_values.h"
#include "model/spooler_service.h"
#include "model/undoable_changes.h"
#include "platform/folder_paths.h"

namespace lathwell {
namespace {

constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;

constexpr const char* kNoNumber = "Inserire un numero nel campo 'Porta Logica'";
constexpr const char* kAlreadyExists = "La porta logica selezionata e' gia' esistente";
constexpr const char* kMissingPort = "Porta logica inesistente";
constexpr const char* kNothingToRemove = "La porta logica selezionata non esiste";
constexpr const char* kWriteFailed = "Impossibile scrivere nel registro: ";
constexpr const char* kNewPortDescription = "Dati porta logica ";

// Registry switches are stored as the text "1" or "0", the same text ShowPort compares against
// when it reads them back.
const char* Switch(bool on) {
  return on ? "1" : "0";
}

// The values only some kinds store; a port stores the ones of its kind and
// loses the others.
constexpr std::array<std::pair<const char*, PortKind>, 4> kKindValues{{
    {registry::kNetDef, PortKind::Rs485},
    {registry::kConfStrModem, PortKind::Modem},
    {registry::kEcrIp, PortKind::Ethernet},
    {registry::kEcrPortNumber, PortKind::Ethernet},
}};

}  // namespace

PortForm::PortForm(SettingsRegistry& registry, MessageSink& messages, ServiceRunner& services)
    : registry_(registry), messages_(messages), services_(services) {}

// The list must be loaded before the first port is chosen, and the port text set before ShowPort
// builds its key from it.
void PortForm::Start() {
  LoadSettings();
  SelectFirstPort();
  ShowPort();
}

// On a parse error the raw text stays in portText_ and the shown fields are left as they were.
void PortForm::ChangePortText(const std::string& text) {
  portText_ = text;
  if (!text.empty()) {
    const auto number = ParsePortNumber(text);
    if (!number) {
      messages_.ReportError(kNotNumericPort);
      return;
    }
    // A parsed number is kept in canonical form, so "+007" becomes "7" and names the same key as
    // the list entry.
    portText_ = std::to_string(*number);
  }
  ShowPort();
}

void PortForm::LoadSettings() {
  LoadSinglePortAutoRun();

  portList_.clear();
  // If the ports key cannot be created, the error is reported and the list stays empty, without
  // the edit-list defaults below.
  if (!registry_.KeyExists(kMachine, registry::kPortsKey) &&
      Reported(registry::kPortsKey, registry_.CreateKey(kMachine, registry::kPortsKey))) {
    return;
  }
  // A subkey whose name is not a port number we store is not a port of ours.
  for (std::string& name : registry_.SubkeyNames(kMachine, registry::kPortsKey)) {
    const auto number = ParsePortNumber(name);
    // Only 1 to 999 pass, so subkeys named "0", "1000" or "COM1" are skipped.
    if (number && IsStorablePort(*number)) portList_.push_back(std::move(name));
  }
  // The sort is textual: "10" comes before "9".
  std::sort(portList_.begin(), portList_.end());

  fields_.chosenPortType = kPortTypes.front().name;
  fields_.chosenUsedPort = kFirstSerialPort;
  fields_.speed = kSpeeds.front();
}

void PortForm::SelectFirstPort() {
  portText_ = portList_.empty() ? std::string() : portList_.front();
}

std::string PortForm::PortKey() const {
  return registry::kPortsKeyPrefix + portText_;
}

bool PortForm::PortExists() {
  if (portText_.empty() || !registry_.KeyExists(kMachine, PortKey())) return false;
  lastOpenedKey_ = PortKey();
  return true;
}

void PortForm::ApplyLayoutOf(const std::string& portType) {
  const PortTypeRow* type = FindPortType(portType);
  // A type missing from the table keeps a layout derived from the current one. The net definition
  // is refitted because the new layout may turn the address map on or off.
  layout_ = type != nullptr ? LayoutOf(type->kind) : UntypedLayout(layout_);
  KeepNetDefFitted();
}

// Only the kind-specific boxes are hidden here; the other fields keep the previous port's values.
void PortForm::ShowMissingPort() {
  fields_.description = kMissingPort;
  mediaCaption_ = kUndefinedMediaCaption;
  fields_.portType.clear();
  layout_.usedPort = false;
  layout_.protocol = false;
  layout_.netDefinition = false;
  layout_.modemString = false;
}

void PortForm::ShowPort() {
  if (!PortExists()) {
    ShowMissingPort();
    return;
  }
  const std::string key = PortKey();
  const auto read = [&](const char* name) { return registry_.ReadText(kMachine, key, name); };
  const auto isOn = [&](const char* name) { return read(name) == "1"; };

  fields_.description = read(registry::kPortDescription);
  fields_.portType = read(registry::kPortType);
  fields_.onLine = isOn(registry::kOnLine);
  fields_.dsrCheck = isOn(registry::kDsrCheck);
  fields_.ctsCheck = isOn(registry::kCtsCheck);
  fields_.extDisplayEcho = isOn(registry::kExtDisplayEcho);
  fields_.usedPort = read(registry::kSerialPort);
  fields_.speed = read(registry::kSpeed);
  fields_.ecrProt = read(registry::kEcrProt);
  // A stored protocol of "0" is shown as the default, the same substitution Store makes before
  // writing.
  if (fields_.ecrProt == "0") fields_.ecrProt = registry::kDefaultEcrProt;

  const PortTypeRow* type = FindPortType(fields_.portType);
  mediaCaption_ = type != nullptr ? type->mediaCaption : kUndefinedMediaCaption;
  ApplyLayoutOf(fields_.portType);
  // The stored type text decides which values are read: RS-485 reads the address map and a modem
  // reads its string, both into netDef.
  const auto isKind = [&](PortKind kind) { return IsPortKind(fields_.portType, kind); };
  if (isKind(PortKind::Rs485)) fields_.netDef = read(registry::kNetDef);
  if (isKind(PortKind::Modem)) fields_.netDef = read(registry::kConfStrModem);
  KeepNetDefFitted();
  if (isKind(PortKind::Ethernet)) {
    fields_.ecrIp = read(registry::kEcrIp);
    fields_.ecrPortNumber = read(registry::kEcrPortNumber);
    // A blank stored TCP port, such as "  ", falls back to the type's default and shows the port
    // off-line.
    if (WithoutBlanks(fields_.ecrPortNumber).empty()) {
      fields_.ecrPortNumber = StoredEcrPortFallback(fields_.portType);
      fields_.onLine = false;
    }
  }

  // Logging shows as on unless the level is exactly "0"; an empty text also counts as on.
  fields_.enableLog = read(registry::kLogLevel) != "0";
  fields_.logFile = LogFileFor(read(registry::kLogFileName), portText_);

  fields_.autoRunOnPort = isOn(registry::kEnableAutoRunOnPort);
  SetSpoolerAutoRun(registry_.ReadText(kMachine, registry::kDriverKey, registry::kEnableSpoolerAutoRun) ==
                    "1");
  installationDir_ = registry_.ReadText(kMachine, registry::kDriverKey, registry::kInstallationDir);
  fields_.spoolerCommandFile = read(registry::kAutoRunCommandFile);
  // With spooler AutoRun on and no stored pattern, a default pattern under the installation folder
  // is offered and the port's AutoRun is ticked. An OK would then install the service.
  if (autoRun_.spooler && fields_.spoolerCommandFile.empty()) {
    fields_.spoolerCommandFile = DefaultSpoolerPattern(installationDir_, portText_);
    fields_.autoRunOnPort = true;
  }
}

// Add only prepares the fields for the shown number; nothing is written until Ok.
void PortForm::Add() {
  if (portText_.empty()) {
    messages_.Inform(kNoNumber);
    return;
  }
  if (PortExists()) {
    messages_.Inform(kAlreadyExists);
    return;
  }
  state_ = FormState::Edit;
  fields_.description = kNewPortDescription + portText_;
  fields_.spoolerCommandFile.clear();
  fields_.onLine = true;
  fields_.dsrCheck = false;
  fields_.ctsCheck = false;
  fields_.enableLog = true;
  fields_.logFile = LogFileFor("", portText_);
  ChangePortType();
}

void PortForm::ChangePortType() {
  fields_.usedPort.clear();
  fields_.ecrProt = registry::kDefaultEcrProt;
  const PortTypeRow* type = FindPortType(fields_.chosenPortType);
  mediaCaption_ = type != nullptr ? type->mediaCaption : kUndefinedMediaCaption;
  ApplyLayoutOf(fields_.chosenPortType);
  // For a type missing from the table, the kind-specific fields keep their previous values.
  if (type == nullptr) return;
  if (type->kind == PortKind::Rs485) fields_.netDef = FittedNetDef("");
  if (type->kind == PortKind::Ethernet) {
    // A new Ethernet port starts from the address under the last existing key shown, such as the
    // port browsed before Add; it is empty if none was shown.
    fields_.ecrIp = lastOpenedKey_.empty() ? std::string()
                                           : registry_.ReadText(kMachine, lastOpenedKey_, registry::kEcrIp);
    fields_.ecrPortNumber = type->defaultEcrPort;
    fields_.onLine = false;
  }
}

void PortForm::Modify() {
  if (!PortExists()) {
    messages_.Inform(kMissingPort);
    fields_.portType.clear();
    return;
  }
  state_ = FormState::Edit;
  // The edit lists start from the stored values, so an OK with no changes writes them back as they
  // were.
  fields_.chosenPortType = fields_.portType;
  fields_.chosenUsedPort = fields_.usedPort;
  ApplyLayoutOf(fields_.portType);
}

void PortForm::Cancel() {
  state_ = FormState::Browse;
  // The layout returns to the stored type and drops whatever the edit type list showed.
  ApplyLayoutOf(fields_.portType);
}

// A number outside 1 to 999 writes nothing, yet Cancel still ends the edit state. A failed
// validation or store returns early and stays in the edit state.
void PortForm::Ok() {
  const auto number = ParsePortNumber(portText_);
  if (!number) {
    messages_.ReportError(kNotNumericPort);
    return;
  }
  if (IsStorablePort(*number)) {
    // Validation runs before any write, and the store succeeds before the service is touched.
    if (!NetworkFieldsValid() || !SpoolerPatternValid() || !Store(std::to_string(*number))) return;
    UpdateSpoolerService(*number);
    LoadSettings();
    SelectFirstPort();
    // The last entry of the textual order is shown, which may differ from the port just stored.
    // For example, with "1", "12", "5" it shows "5".
    if (!portList_.empty()) portText_ = portList_.back();
    ShowPort();
  }
  Cancel();
}

// A protocol library could open neither a mistyped address nor a pasted port.
bool PortForm::NetworkFieldsValid() {
  if (!IsPortKind(fields_.chosenPortType, PortKind::Ethernet)) return true;
  // The address is checked first, so only one message is shown even when both fields are wrong.
  const char* error = !IsIpAddress(fields_.ecrIp)            ? kNotAnIpAddress
                      : !ParseTcpPort(fields_.ecrPortNumber) ? kNotATcpPort
                                                             : nullptr;
  if (error != nullptr) messages_.ReportError(error);
  return error == nullptr;
}

// The service would spool, and Lathwell take over the rights of, whatever
// folder a relative or dotted pattern named at the time.
bool PortForm::SpoolerPatternValid() {
  if (!InstallsSpoolerService() || platform::IsSpoolPattern(fields_.spoolerCommandFile)) return true;
  messages_.ReportError("Il modello dei file comando \"" + fields_.spoolerCommandFile +
                        "\" non e' valido: serve un percorso assoluto con una cartella sotto la radice, "
                        "senza \".\", \"..\" o \":\"");
  return false;
}

bool PortForm::InstallsSpoolerService() const {
  return autoRun_.spooler && fields_.autoRunOnPort;
}

void PortForm::UpdateSpoolerService(int port) {
  if (!InstallsSpoolerService()) {
    RemoveSpoolerService(services_, port);
    return;
  }
  // InstallationDir is read again here instead of using the value cached by the last ShowPort.
  const std::string installationDir =
      registry_.ReadText(kMachine, registry::kDriverKey, registry::kInstallationDir);
  // A failed install is only reported; the port's values are already stored.
  if (const auto failure = InstallSpoolerService(services_, registry_, installationDir, port)) {
    messages_.ReportError(*failure);
  }
}

bool PortForm::AddressBoxEnabled() const {
  // The check compares captions, not kinds, so any type whose media caption equals the RS-485
  // row's caption enables the box.
  const PortTypeRow* rs485 = FindPortType(port_types::kRs485);
  return state_ == FormState::Edit && mediaCaption_ == rs485->mediaCaption;
}

void PortForm::ChangeNetDef(const std::string& text) {
  fields_.netDef = text;
  KeepNetDefFitted();
}

// A modem string shares the field and is left as typed.
void PortForm::KeepNetDefFitted() {
  if (layout_.netDefinition) fields_.netDef = FittedNetDef(fields_.netDef);
}

void PortForm::ToggleAddress(std::size_t position) {
  if (AddressBoxEnabled()) fields_.netDef = ToggledAddress(fields_.netDef, position);
}

// Returns true on failure, so callers write `if (Reported(...)) return`.
bool PortForm::Reported(const std::string& key, const RegistryFailure& failure) {
  if (failure) messages_.ReportError(kWriteFailed + key + " (" + *failure + ")");
  return failure.has_value();
}

bool PortForm::Store(const std::string& portNumber) {
  if (fields_.ecrProt == "0") fields_.ecrProt = registry::kDefaultEcrProt;
  // An empty log name, or the old default one, becomes the per-port default for the number being
  // stored.
  fields_.logFile = LogFileFor(fields_.logFile, portNumber);
  const std::string portKey = registry::kPortsKeyPrefix + portNumber;

  // Write holds a reference to the key; portKey and settingsKey outlive the vector.
  struct Write {
    const std::string& key;
    const char* name;
    std::string text;
  };
  const std::string settingsKey = registry::kDriverKey;
  // The driver-wide spooler switch is written along with the port, so each OK stores it again.
  std::vector<Write> writes{
      {portKey, registry::kPortDescription, fields_.description},
      {portKey, registry::kPortType, fields_.chosenPortType},
      {portKey, registry::kLogFileName, fields_.logFile},
      {portKey, registry::kLogLevel, Switch(fields_.enableLog)},
      {portKey, registry::kAutoRunCommandFile, fields_.spoolerCommandFile},
      {portKey, registry::kEnableAutoRunOnPort, Switch(fields_.autoRunOnPort)},
      {settingsKey, registry::kEnableSpoolerAutoRun, Switch(autoRun_.spooler)},
      {portKey, registry::kOnLine, Switch(fields_.onLine)},
      {portKey, registry::kDsrCheck, Switch(fields_.dsrCheck)},
      {portKey, registry::kCtsCheck, Switch(fields_.ctsCheck)},
      {portKey, registry::kExtDisplayEcho, Switch(fields_.extDisplayEcho)},
      {portKey, registry::kSpeed, fields_.speed},
      {portKey, registry::kSerialPort, fields_.chosenUsedPort},
      {portKey, registry::kEcrProt, fields_.ecrProt},
  };
  const auto isKind = [&](PortKind kind) { return IsPortKind(fields_.chosenPortType, kind); };
  if (isKind(PortKind::Rs485)) writes.push_back({portKey, registry::kNetDef, fields_.netDef});
  if (isKind(PortKind::Modem)) writes.push_back({portKey, registry::kConfStrModem, fields_.netDef});
  if (isKind(PortKind::Ethernet)) {
    writes.push_back({portKey, registry::kEcrIp, WithoutBlanks(fields_.ecrIp)});
    writes.push_back({portKey, registry::kEcrPortNumber, WithoutBlanks(fields_.ecrPortNumber)});
  }

  // The key is written in place: values and subkeys of other programs
  // (Ravelin's DeviceType among them) stay. A refused change takes back the
  // ones before it, so the port keeps its old type and values whole.
  UndoableChanges changes(registry_, kMachine);
  // Any refused step undoes every change recorded so far, including created keys, then reports
  // that step.
  const auto refused = [&](const std::string& key, const RegistryFailure& failure) {
    if (failure) changes.Undo();
    return Reported(key, failure);
  };
  // Both keys are created before any value is written to them.
  if (refused(settingsKey, changes.CreateKey(settingsKey))) return false;
  if (refused(portKey, changes.CreateKey(portKey))) return false;
  for (const Write& write : writes) {
    if (refused(write.key, changes.WriteText(write.key, write.name, write.text))) return false;
  }
  // Values of other kinds are deleted. For example, an RS-485 port changed to Ethernet loses its
  // NetDef.
  for (const auto& [name, valueKind] : kKindValues) {
    if (!isKind(valueKind) && refused(portKey, changes.DeleteValue(portKey, name))) return false;
  }
  return true;
}

void PortForm::Remove() {
  if (!PortExists()) {
    messages_.Inform(kNothingToRemove);
    return;
  }
  if (!messages_.Confirm("Sei sicuro di voler rimuovere la porta logica " + portText_ + " ?")) return;
  const std::string key = PortKey();
  // The key tree is deleted first; if that is refused, the spooler service is left in place.
  if (Reported(key, registry_.DeleteKeyTree(kMachine, key))) return;
  if (const auto number = ParsePortNumber(portText_)) RemoveSpoolerService(services_, *number);
  LoadSettings();
  SelectFirstPort();
  ShowPort();
}

}  // namespace lathwell
