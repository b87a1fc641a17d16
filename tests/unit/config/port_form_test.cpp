// The logical-port form's rules over an in-memory registry.
#include "model/port_form.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/memory_registry.h"
#include "model/net_def.h"
#include "recorded_services.h"

namespace lathwell {
namespace {

// Registry path under LocalMachine where each logical port is a subkey named by its number; the
// helpers append a backslash and the port.
const std::string kPorts = "Software\\Velmora\\Drivers\\Corvane\\FirmwareA\\Ports";
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;

// Records every message the form shows, in order; errors get an "error: " prefix to tell them from
// information, and Confirm answers with answerYes, which is false unless a test sets it.
class RecordedMessages : public MessageSink {
 public:
  void Inform(const std::string& text) override { shown.push_back(text); }
  void ReportError(const std::string& text) override { shown.push_back("error: " + text); }
  bool Confirm(const std::string& question) override {
    shown.push_back(question);
    return answerYes;
  }
  std::vector<std::string> shown;
  bool answerYes = false;
};

class PortFormTest : public ::testing::Test {
 protected:
  // The default values give a port of type RS232; an empty value name writes the key's default
  // value, which the form shows as the description.
  void PutPort(const std::string& port,
               const std::map<std::string, std::string>& values = {{"PortType", "RS232"}}) {
    registry.CreateKey(kMachine, kPorts + "\\" + port);
    for (const auto& [name, text] : values) registry.WriteText(kMachine, kPorts + "\\" + port, name, text);
  }
  std::string Stored(const std::string& port, const std::string& name) {
    return registry.ReadText(kMachine, kPorts + "\\" + port, name);
  }
  // Checks presence, not text, so a value that is absent differs from one stored empty.
  bool HasStored(const std::string& port, const std::string& name) {
    return registry.ReadValue(kMachine, kPorts + "\\" + port, name).has_value();
  }
  // Adds `port` and stores it with the given type after `edit`.
  template <typename Edit>
  void AddAndStore(const std::string& port, Edit edit) {
    // The port is typed before Add, since Add takes the number from the port text.
    form.ChangePortText(port);
    form.Add();
    edit(form.Fields());
    form.Ok();
  }

  MemoryRegistry registry;
  RecordedMessages messages;
  RecordedServices services;
  // Declared after the registry, message sink and services it is built from, so they exist before
  // it.
  PortForm form{registry, messages, services};
};

TEST_F(PortFormTest, ListsPortsOneTo999InTextOrderAndShowsTheFirst) {
  // Ports outside 1 to 999 and names that are not numbers stay out of the list, and the list is
  // sorted as text, so "10" comes before "2".
  for (const char* port : {"1", "2", "10", "1000", "0", "-3", "abc"}) PutPort(port);
  PutPort("1", {{"", "cassa uno"}});
  form.Start();
  EXPECT_EQ(form.PortList(), (std::vector<std::string>{"1", "10", "2"}));
  EXPECT_EQ(form.PortText(), "1");
  EXPECT_EQ(form.Fields().description, "cassa uno");
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PortFormTest, TypingShowsThePortOfEachPrefixAndNormalisesTheNumber) {
  PutPort("1", {{"", "uno"}});
  PutPort("12", {{"", "dodici"}});
  PutPort("7", {{"", "sette"}});
  form.Start();
  form.ChangePortText("1");
  EXPECT_EQ(form.Fields().description, "uno");
  form.ChangePortText("12");
  EXPECT_EQ(form.Fields().description, "dodici");
  // Leading zeros are dropped: "007" becomes "7" and shows port 7.
  form.ChangePortText("007");
  EXPECT_EQ(form.PortText(), "7");
  EXPECT_EQ(form.Fields().description, "sette");

  // Text that is not a number shows one error, stays in the box, and leaves the previous port's
  // fields shown.
  form.ChangePortText("x");
  EXPECT_EQ(messages.shown,
            std::vector<std::string>{"error: Il valore di porta logica deve essere numerico"});
  EXPECT_EQ(form.PortText(), "x");
  EXPECT_EQ(form.Fields().description, "sette");

  // An empty text shows the missing-port description, hides the port-specific boxes and sets the
  // undefined caption.
  form.ChangePortText("");
  EXPECT_EQ(form.Fields().description, "Porta logica inesistente");
  EXPECT_FALSE(form.Layout().usedPort);
  EXPECT_FALSE(form.Layout().protocol);
  EXPECT_EQ(form.MediaCaption(), " Parametri non definiti ");
}

TEST_F(PortFormTest, ShowsMissingValuesByTheirDefaults) {
  PutPort("5", {{"PortType", "Modem"}, {"ConfStrModem", "ATZ"}});
  PutPort("6", {{"PortType", "RS485"}, {"EcrProt", "0"}, {"LogLevel", "0"}, {"LogFileName", "c:\\log.txt"}});
  form.Start();
  form.ChangePortText("5");
  // Port 5 stores no LogLevel, so logging shows as on; the log file shown is "c:\logqdx_" plus the
  // port number plus ".txt".
  EXPECT_TRUE(form.Fields().enableLog);
  EXPECT_EQ(form.Fields().ecrProt, "");
  EXPECT_EQ(form.Fields().logFile, "c:\\logqdx_5.txt");
  EXPECT_EQ(form.Fields().netDef, "ATZ");
  EXPECT_EQ(form.MediaCaption(), " Parametri Modem ");
  form.ChangePortText("6");
  EXPECT_FALSE(form.Fields().enableLog);
  // A stored EcrProt of "0" shows as 50187, while a Modem port with none shows an empty text.
  EXPECT_EQ(form.Fields().ecrProt, "50187");
  EXPECT_EQ(form.Fields().logFile, "c:\\logqdx_6.txt");
}

TEST_F(PortFormTest, ActionsOnAMissingOrExistingPortAnswerWithTheirMessage) {
  PutPort("3");
  form.Start();
  struct Case {
    const char* port;
    // A pointer to member lets one table drive Add, Modify and Remove; each refusal shows exactly
    // one message and keeps the form in Browse.
    void (PortForm::*action)();
    const char* message;
  };
  for (const Case& c : {Case{"", &PortForm::Add, "Inserire un numero nel campo 'Porta Logica'"},
                        Case{"3", &PortForm::Add, "La porta logica selezionata e' gia' esistente"},
                        Case{"4", &PortForm::Modify, "Porta logica inesistente"},
                        Case{"", &PortForm::Modify, "Porta logica inesistente"},
                        Case{"4", &PortForm::Remove, "La porta logica selezionata non esiste"}}) {
    messages.shown.clear();
    form.ChangePortText(c.port);
    (form.*c.action)();
    EXPECT_EQ(messages.shown, std::vector<std::string>{c.message}) << c.port;
    EXPECT_EQ(form.State(), FormState::Browse) << c.port;
  }
}

TEST_F(PortFormTest, AddOffersANewPortAndOkStoresItThenShowsTheLastEntry) {
  PutPort("1");
  PutPort("10");
  form.Start();
  AddAndStore("2", [](PortFields& f) {
    // Add fills the description and log file from the typed number and sets the port on-line.
    EXPECT_EQ(f.description, "Dati porta logica 2");
    EXPECT_EQ(f.logFile, "c:\\logqdx_2.txt");
    EXPECT_TRUE(f.onLine);
    f.chosenPortType = "Ethernet-RT";
    f.ecrIp = "192.168. 1 .10 ";
    f.ecrPortNumber = "12345";
    f.ecrProt = "0";
  });
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(form.State(), FormState::Browse);
  EXPECT_EQ(form.PortText(), "2");
  EXPECT_EQ(form.Fields().portType, "Ethernet-RT");
  // Port numbers 1000 and -3 are outside the range; Ok writes no key for them and shows no
  // message.
  AddAndStore("1000", [](PortFields&) {});
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(registry.KeyExists(kMachine, kPorts + "\\1000"));
  AddAndStore("-3", [](PortFields&) {});
  EXPECT_FALSE(registry.KeyExists(kMachine, kPorts + "\\-3"));
  EXPECT_EQ(form.State(), FormState::Browse);
  EXPECT_EQ(Stored("2", "ECRIP"), "192.168.1.10");
  EXPECT_EQ(Stored("2", "ECRPortNumber"), "12345");
  EXPECT_EQ(Stored("2", "EcrProt"), "50187");
  EXPECT_EQ(Stored("2", "OnLine"), "1");
  // No port was chosen, so Port is stored as COM1, and the parent key gets EnableSpoolerAutoRun
  // "0".
  EXPECT_EQ(Stored("2", "Port"), "COM1");
  EXPECT_EQ(Stored("2", "LogFileName"), "c:\\logqdx_2.txt");
  EXPECT_EQ(
      registry.ReadText(kMachine, "Software\\Velmora\\Drivers\\Corvane\\FirmwareA", "EnableSpoolerAutoRun"),
      "0");
  // No NetDef is written for an Ethernet type.
  EXPECT_FALSE(HasStored("2", "NetDef"));
}

TEST_F(PortFormTest, OkRefusesAnAddressOrTcpPortThatIsNotOneAndWritesNothing) {
  const std::string ip =
      "error: Il valore di indirizzo IP deve essere di quattro numeri da 0 a 255 separati da punti";
  const std::string tcp = "error: Il valore di porta deve essere un numero da 1 a 65535";
  const struct {
    const char* ip;
    const char* port;
    std::vector<std::string> shown;  // none: stored
  } cases[] = {
      {"10.0.0.x6", "1470", {ip}},       {"10.0.0.256", "1470", {ip}}, {"10.0.0", "1470", {ip}},
      {"1.2.3.4.5", "1470", {ip}},       {"1.2.3.4.", "1470", {ip}},   {"1..3.4", "1470", {ip}},
      {"-1.2.3.4", "1470", {ip}},        {"", "1470", {ip}},           {"1.2.3.0004", "1470", {ip}},
      {"10.0.0.6", "81b9", {tcp}},       {"10.0.0.6", "0", {tcp}},     {"10.0.0.6", "65536", {tcp}},
      {"10.0.0.6", "", {tcp}},           {"10.0.0.6", "+80", {tcp}},   {"0. 0. 0. 0", "1", {}},
      {"255.255.255.255", " 65535", {}},
  };
  form.Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ip) + " " + c.port);
    messages.shown.clear();
    // The key is deleted each round, so KeyExists below reflects this case only.
    registry.DeleteKeyTree(kMachine, kPorts + "\\7");
    AddAndStore("7", [&](PortFields& f) {
      f.chosenPortType = "EthernetBilancia";
      // The type's defaults are applied first, and the address and TCP port set after it overwrite
      // them.
      form.ChangePortType();
      f.ecrIp = c.ip;
      f.ecrPortNumber = c.port;
    });
    EXPECT_EQ(messages.shown, c.shown);
    // A refused Ok stays in Edit; Cancel returns the form to Browse for the next round.
    EXPECT_EQ(form.State(), c.shown.empty() ? FormState::Browse : FormState::Edit);
    EXPECT_EQ(registry.KeyExists(kMachine, kPorts + "\\7"), c.shown.empty());
    form.Cancel();
  }
  // The last accepted case is stored without its leading space.
  EXPECT_EQ(Stored("7", "ECRPortNumber"), "65535");
}

TEST_F(PortFormTest, OkRewritesThePortInPlaceDroppingOnlyTheOldKindsValues) {
  PutPort("4", {{"PortType", "Modem"}, {"ConfStrModem", "ATZ"}, {"DeviceType", "RT"}, {"ECRIP", "1.2.3.4"}});
  registry.CreateKey(kMachine, kPorts + "\\4\\Extra");
  form.Start();
  form.Modify();
  EXPECT_EQ(form.Fields().chosenPortType, "Modem");
  form.Fields().chosenPortType = "RS485";
  form.Fields().netDef = "110000000000000000000000";
  // ConfStrModem and ECRIP are dropped, while DeviceType and the Extra subkey stay.
  form.Ok();
  EXPECT_EQ(Stored("4", "NetDef"), "110000000000000000000000");
  EXPECT_FALSE(HasStored("4", "ConfStrModem"));
  EXPECT_FALSE(HasStored("4", "ECRIP"));
  EXPECT_EQ(Stored("4", "DeviceType"), "RT");
  EXPECT_TRUE(registry.KeyExists(kMachine, kPorts + "\\4\\Extra"));
}

TEST_F(PortFormTest, OkRefusedAtAnyChangeLeavesThePortAsItWas) {
  for (const char* port : {"4", "5"}) {  // an existing Modem port made RS485; a new port
    int changesBefore = 0;
    // RefuseOneChange lets n changes through and refuses the next; n grows until Ok shows no
    // message, so every earlier refusal point is checked to leave port 4 as it was and create no
    // port 5.
    for (; changesBefore < 30; ++changesBefore) {
      // A fresh registry each round keeps the rounds independent of each other.
      registry = MemoryRegistry();
      PutPort("4", {{"PortType", "Modem"}, {"ConfStrModem", "ATZ"}, {"Speed", "9600"}, {"DeviceType", "RT"}});
      const auto before = registry.ValuesOf(kMachine, kPorts + "\\4");
      form.Start();
      form.ChangePortText(port);
      // The conditional is used only for its side effect: Modify for port 4, Add for port 5.
      port == std::string("4") ? form.Modify() : form.Add();
      form.Fields().chosenPortType = "RS485";
      form.Fields().speed = "19200";
      messages.shown.clear();
      registry.RefuseOneChange(changesBefore, "Disco pieno.");
      form.Ok();
      if (messages.shown.empty()) break;  // every change of the store came before the refused one
      EXPECT_EQ(form.State(), FormState::Edit);
      EXPECT_EQ(registry.ValuesOf(kMachine, kPorts + "\\4"), before)
          << port << " refused at " << changesBefore;
      EXPECT_FALSE(registry.KeyExists(kMachine, kPorts + "\\5")) << changesBefore;
    }
    // The store takes at least seventeen changes; the bound of 30 catches a loop in which Ok never
    // went through.
    EXPECT_TRUE(changesBefore >= 17 && changesBefore < 30) << port << ": " << changesBefore;
  }
}

TEST_F(PortFormTest, CancelLeavesTheEditStateWithTheTypedValues) {
  PutPort("8", {{"", "vecchia"}});
  form.Start();
  form.Modify();
  form.Fields().description = "nuova";
  form.Cancel();
  EXPECT_EQ(form.State(), FormState::Browse);
  // Cancel keeps the typed value in the fields while the registry keeps the old one.
  EXPECT_EQ(form.Fields().description, "nuova");
  EXPECT_EQ(Stored("8", ""), "vecchia");
}

TEST_F(PortFormTest, OkThatCannotStoreReportsWhyAndStaysInTheEditState) {
  PutPort("9", {{"", "nove"}});
  form.Start();
  form.Modify();
  form.Fields().description = "cambiata";
  registry.RefuseChanges("Accesso negato.");
  form.Ok();
  // The message names the parent settings key, with the registry's reason in parentheses.
  EXPECT_EQ(messages.shown,
            std::vector<std::string>{"error: Impossibile scrivere nel registro: "
                                     "Software\\Velmora\\Drivers\\Corvane\\FirmwareA (Accesso negato.)"});
  EXPECT_EQ(form.State(), FormState::Edit);
  EXPECT_EQ(Stored("9", ""), "nove");

  messages.shown.clear();
  form.Cancel();
  form.ChangePortText("x");
  form.Add();
  // After Cancel, Ok on an Add for a port text that is not a number shows the numeric error and
  // stays in Edit.
  form.Ok();
  EXPECT_EQ(messages.shown.back(), "error: Il valore di porta logica deve essere numerico");
  EXPECT_EQ(form.State(), FormState::Edit);
}

TEST_F(PortFormTest, RemoveAsksFirstAndNoKeepsThePort) {
  PutPort("5");
  PutPort("1000");
  form.Start();
  form.ChangePortText("5");
  form.Remove();
  // Confirm answered no, so the key stays.
  EXPECT_EQ(messages.shown, std::vector<std::string>{"Sei sicuro di voler rimuovere la porta logica 5 ?"});
  EXPECT_TRUE(registry.KeyExists(kMachine, kPorts + "\\5"));

  messages.answerYes = true;
  form.Remove();
  EXPECT_FALSE(registry.KeyExists(kMachine, kPorts + "\\5"));
  // The list empties because port 1000 was never listed; typing it still lets Remove delete it.
  EXPECT_TRUE(form.PortList().empty());
  form.ChangePortText("1000");
  form.Remove();
  EXPECT_FALSE(registry.KeyExists(kMachine, kPorts + "\\1000"));
}

TEST_F(PortFormTest, EachTypeShowsItsKindsFieldsAndCaption) {
  // usedPort, protocol, speed, netDefinition, modemString, network, lineChecks, lineOptions
  const MediaLayout serial{true, true, false, false, false, false, true, true};
  const MediaLayout ethernet{false, false, false, false, false, true, false, true};
  const struct {
    const char* type;
    MediaLayout layout;
    const char* caption;
  } cases[] = {
      {"RS232", serial, " Parametri RS-232 "},
      {"RS485", {true, true, false, true, false, false, true, true}, " Parametri RS-485 "},
      {"Modem", {true, true, false, false, true, false, true, true}, " Parametri Modem "},
      {"EthernetHostPC", ethernet, " Parametri Ethernet"},
      {"EthernetXonXoffTipo2", ethernet, " Parametri Ethernet"},
      {"Bilancia", {true, false, true, false, false, false, false, false}, " Parametri Bilancia"},
      {"EthernetBilancia", ethernet, " Parametri Ethernet"},
      {"RS232USB-RT", serial, " Parametri RS-232 "},
      {"Ethernet-RT", ethernet, " Parametri Ethernet"},
  };
  // "rs232" does not match "RS232", so the type counts as none of the nine and shows only the line
  // options.
  PutPort("1", {{"PortType", "rs232"}});
  form.Start();
  const MediaLayout untyped{false, false, false, false, false, false, false, true};
  EXPECT_EQ(form.Layout(), untyped) << "a type outside the nine";
  for (const auto& c : cases) {
    PutPort("2", {{"PortType", c.type}});
    form.ChangePortText("2");
    EXPECT_EQ(form.Layout(), c.layout) << c.type;
    EXPECT_EQ(form.MediaCaption(), c.caption) << c.type;
    form.ChangePortText("3");
    // Choosing the same type on a new port must give the same layout and caption as the stored
    // one.
    form.Add();
    form.Fields().chosenPortType = c.type;
    form.ChangePortType();
    EXPECT_EQ(form.Layout(), c.layout) << c.type;
    EXPECT_EQ(form.MediaCaption(), c.caption) << c.type;
    form.Cancel();
  }
}

TEST_F(PortFormTest, ChoosingATypeSetsItsDefaults) {
  PutPort("4", {{"PortType", "RS485"},
                {"Port", "COM3"},
                {"NetDef", "1100"},
                {"EcrProt", "7"},
                {"ECRIP", "10.0.0.9"},
                {"ECRPortNumber", "9100"},
                {"OnLine", "1"}});
  form.Start();
  form.Modify();
  PortFields& f = form.Fields();
  f.chosenPortType = "Ethernet-RT";
  form.ChangePortType();
  // The address is kept, but the TCP port takes the type's default 12345, the port goes off-line,
  // usedPort empties while chosenUsedPort keeps COM3, and EcrProt becomes 50187.
  EXPECT_EQ(f.ecrIp, "10.0.0.9");
  EXPECT_EQ(f.ecrPortNumber, "12345");
  EXPECT_FALSE(f.onLine);
  EXPECT_EQ(f.usedPort, "");
  EXPECT_EQ(f.chosenUsedPort, "COM3");
  EXPECT_EQ(f.ecrProt, "50187");
  // A typed TCP port is overwritten again at each type change.
  f.ecrPortNumber = "4000";
  form.ChangePortType();
  EXPECT_EQ(f.ecrPortNumber, "12345");
  for (const auto& [type, port] : {std::pair{"EthernetBilancia", "2551"}, std::pair{"EthernetHostPC", "1470"},
                                   std::pair{"EthernetXonXoffTipo2", "1470"}}) {
    f.chosenPortType = type;
    form.ChangePortType();
    EXPECT_EQ(f.ecrPortNumber, port) << type;
  }
  f.chosenPortType = "RS485";
  form.ChangePortType();
  // Choosing RS485 resets the address map to 24 zeros.
  EXPECT_EQ(f.netDef, std::string(24, '0'));

  form.Cancel();
  // Cancel brings back the stored RS485 layout, while the fields keep their edited values.
  EXPECT_EQ(form.Layout(), (MediaLayout{true, true, false, true, false, false, true, true}));
  EXPECT_EQ(f.ecrIp, "10.0.0.9");
}

TEST_F(PortFormTest, AStoredEthernetPortWithoutTcpPortShowsItsFallbackOffLine) {
  PutPort("5", {{"PortType", "EthernetBilancia"}, {"OnLine", "1"}, {"ECRPortNumber", "  "}});
  PutPort("6", {{"PortType", "Ethernet-RT"}, {"OnLine", "1"}});
  PutPort("7", {{"PortType", "EthernetHostPC"}, {"OnLine", "1"}, {"ECRPortNumber", "1500"}});
  form.Start();
  // A blank or missing TCP port shows a fallback (1470 for port 5, 12345 for port 6) and the port
  // off-line; a stored one is shown and keeps it on-line.
  for (const auto& [port, shown, onLine] :
       {std::tuple{"5", "1470", false}, std::tuple{"6", "12345", false}, std::tuple{"7", "1500", true}}) {
    form.ChangePortText(port);
    EXPECT_EQ(form.Fields().ecrPortNumber, shown) << port;
    EXPECT_EQ(form.Fields().onLine, onLine) << port;
  }
}

TEST_F(PortFormTest, HiddenFieldsStoreWhatTheyLastHeld) {
  PutPort("1", {{"PortType", "Bilancia"}, {"Speed", "19200"}});
  form.Start();
  AddAndStore("2", [](PortFields& f) {
    f.chosenPortType = "RS232";
    // Speed is hidden for RS232 but keeps 19200 from port 1, and that is what port 2 stores.
    f.chosenUsedPort = "COM2";
  });
  EXPECT_EQ(Stored("2", "Speed"), "19200");
  EXPECT_EQ(Stored("2", "EcrProt"), "50187");
  form.ChangePortText("1");
  form.Modify();
  // An edited EcrProt is stored as typed.
  form.Fields().ecrProt = "123";
  form.Ok();
  EXPECT_EQ(Stored("1", "EcrProt"), "123");
}

TEST_F(PortFormTest, OkInstallsThePortsServiceOnlyWithBothBoxesAndRemoveOnlyRemovesIt) {
  registry.CreateKey(kMachine, "Software\\Velmora\\Drivers\\Corvane\\FirmwareA");
  registry.WriteText(kMachine, "Software\\Velmora\\Drivers\\Corvane\\FirmwareA", "InstallationDir",
                     "C:\\V\\");
  PutPort("12");
  form.Start();
  const std::vector<std::string> removal{R"(sc stop "Velmora ECR Spooler Port12")",
                                         R"(sc delete "Velmora ECR Spooler Port12")"};
  form.Modify();
  // With EnableSpoolerAutoRun unset, the port's box alone makes Ok run only the stop and delete
  // steps.
  form.Fields().autoRunOnPort = true;
  form.Ok();
  EXPECT_EQ(services.steps, removal) << "the spooler box is off";

  // With both boxes set, Ok runs eleven steps ending in start and writes the service's Application
  // value from InstallationDir and the port number.
  registry.WriteText(kMachine, "Software\\Velmora\\Drivers\\Corvane\\FirmwareA", "EnableSpoolerAutoRun", "1");
  form.ChangePortText("12");
  services.steps.clear();
  form.Modify();
  form.Ok();
  ASSERT_EQ(services.steps.size(), 11u);
  EXPECT_EQ(services.steps.back(), R"(sc start "Velmora ECR Spooler Port12")");
  EXPECT_EQ(registry.ReadText(kMachine,
                              "SYSTEM\\CurrentControlSet\\Services\\Velmora ECR Spooler Port12\\Parameters",
                              "Application"),
            "C:\\V\\Drivers\\Ravelin.exe /p 12");

  services.steps.clear();
  // A nonzero exit from start shows the error naming the failed step, but the form still goes to
  // Browse.
  services.exitCodes[R"(sc start "Velmora ECR Spooler Port12")"] = 1053UL;
  form.Modify();
  form.Ok();
  EXPECT_EQ(messages.shown,
            std::vector<std::string>{"error: Impossibile installare il servizio Velmora ECR "
                                     "Spooler Port12: sc start \"Velmora ECR Spooler Port12\""});
  EXPECT_EQ(form.State(), FormState::Browse);

  services.steps.clear();
  // A stop with a nonzero exit and a delete with no exit code do not stop Remove: both steps run
  // and the port key is deleted.
  services.exitCodes = {{removal[0], 1060UL}, {removal[1], std::nullopt}};
  messages.answerYes = true;
  form.Remove();
  EXPECT_EQ(services.steps, removal);
  EXPECT_FALSE(registry.KeyExists(kMachine, kPorts + "\\12"));
}

TEST_F(PortFormTest, OkRefusesARelativeSpoolerPatternAndStoresAndInstallsNothing) {
  registry.CreateKey(kMachine, "Software\\Velmora\\Drivers\\Corvane\\FirmwareA");
  registry.WriteText(kMachine, "Software\\Velmora\\Drivers\\Corvane\\FirmwareA", "EnableSpoolerAutoRun", "1");
  PutPort("12");
  form.Start();
  form.Modify();
  form.Ok();  // with the default pattern of a missing InstallationDir
  // The relative pattern is refused before anything is stored or any service step runs.
  EXPECT_EQ(messages.shown,
            std::vector<std::string>{
                "error: Il modello dei file comando \"Spooler\\12\\sco*.dat\" non e' valido: serve un "
                "percorso assoluto con una cartella sotto la radice, senza \".\", \"..\" o \":\""});
  EXPECT_EQ(form.State(), FormState::Edit);
  EXPECT_FALSE(HasStored("12", "EnableAutoRunOnPort"));
  EXPECT_TRUE(services.steps.empty());
}

TEST_F(PortFormTest, TheAddressBoxKeepsTheMapAt24AndTogglesOnlyWhileAnRs485PortIsEdited) {
  PutPort("1", {{"PortType", "RS485"}, {"NetDef", "1"}});
  PutPort("2", {{"PortType", "Modem"}, {"ConfStrModem", "ATZ"}});
  form.Start();
  // A short NetDef is padded with zeros to 24 characters.
  EXPECT_EQ(form.Fields().netDef, "1" + std::string(23, '0'));
  EXPECT_TRUE(form.AddressBoxShown());
  EXPECT_FALSE(form.AddressBoxEnabled());
  // Toggling is ignored in Browse.
  form.ToggleAddress(1);
  EXPECT_EQ(form.Fields().netDef, "1" + std::string(23, '0')) << "disabled in browse";

  form.Modify();
  EXPECT_TRUE(form.AddressBoxEnabled());
  // Longer text is cut to 24 characters, and a non-digit such as 'x' is kept.
  form.ChangeNetDef("11111x" + std::string(24, '0'));
  EXPECT_EQ(form.Fields().netDef, "11111x" + std::string(18, '0'));
  // Indexes count from zero and any character other than '0' counts as in use: toggling 5 turns
  // 'x' into '0', toggling 23 sets the last digit.
  EXPECT_TRUE(AddressInUse(form.Fields().netDef, 5));
  form.ToggleAddress(5);
  form.ToggleAddress(23);
  form.Ok();
  EXPECT_EQ(Stored("1", "NetDef"), "11111" + std::string(18, '0') + "1");

  form.ChangePortText("2");
  form.Modify();
  EXPECT_FALSE(form.AddressBoxShown());
  // For a Modem port, netDef takes the text as typed, without padding.
  form.ChangeNetDef("ATZ0");
  EXPECT_EQ(form.Fields().netDef, "ATZ0");
}

// Helpers for the settings key under CurrentUser and LocalMachine; the per-user AutoRun value
// holds the single-port number.
class AutoRunTest : public PortFormTest {
 protected:
  void SetUser(const char* name, const std::string& text) {
    registry.CreateKey(RegistryRoot::CurrentUser, kSettings);
    registry.WriteText(RegistryRoot::CurrentUser, kSettings, name, text);
  }
  void SetMachine(const char* name, const std::string& text) {
    registry.CreateKey(kMachine, kSettings);
    registry.WriteText(kMachine, kSettings, name, text);
  }
  std::string User(const char* name) { return registry.ReadText(RegistryRoot::CurrentUser, kSettings, name); }
  std::string Machine(const char* name) { return registry.ReadText(kMachine, kSettings, name); }
  const std::string kSettings = "Software\\Velmora\\Drivers\\Corvane\\FirmwareA";
};

TEST_F(AutoRunTest, UpdateStoresOnlyAPortNumberAndStaysEnabledOtherwise) {
  SetUser("AutoRun", "0");
  form.Start();
  EXPECT_FALSE(form.AutoRun().singlePort);
  form.SetSinglePortAutoRun(true);
  // Turning single-port on leaves Update disabled; each refused port below leaves it enabled and
  // AutoRun unchanged.
  EXPECT_FALSE(form.AutoRun().updateEnabled);
  for (const char* port : {"", "0", "abc", "1000", "-2"}) {
    form.ChangeSinglePortTexts(port, "c:\\in.txt", "c:\\err.txt");
    form.UpdateSinglePort();
    EXPECT_TRUE(form.AutoRun().updateEnabled) << port;
    EXPECT_EQ(User("AutoRun"), "0") << port;
  }
  // Only three of the five texts show the numeric error; the other two are refused without a
  // message.
  EXPECT_EQ(messages.shown,
            std::vector<std::string>(3, "error: Il valore di porta logica deve essere numerico"));
  // "007" is stored as "7", and Update goes back to disabled.
  form.ChangeSinglePortTexts("007", "c:\\in.txt", "c:\\err.txt");
  form.UpdateSinglePort();
  EXPECT_FALSE(form.AutoRun().updateEnabled);
  EXPECT_EQ(User("AutoRun"), "7");
  EXPECT_EQ(User("AutoRun CommandFile"), "c:\\in.txt");
  EXPECT_EQ(User("AutoRun ErrorsFile"), "c:\\err.txt");
}

TEST_F(AutoRunTest, TheSpoolerBoxStoresAtOnceClearsSinglePortAndOffersThePortsPattern) {
  SetUser("AutoRun", "3");
  // The second round has no installation folder, so the pattern comes out relative.
  for (const char* dir : {"c:\\Velmora\\", ""}) {
    SetMachine("InstallationDir", dir);
    // A new form per round reads the InstallationDir changed above when it starts.
    PortForm fresh{registry, messages, services};
    PutPort("3", {{"PortType", "RS232"}, {"LogLevel", "0"}});
    fresh.Start();
    fresh.ChangePortText("3");
    EXPECT_TRUE(fresh.AutoRun().singlePort);
    // Turning the spooler on writes at once: single-port off with AutoRun "0", and
    // EnableSpoolerAutoRun "1".
    fresh.SetSpoolerAutoRun(true);
    EXPECT_FALSE(fresh.AutoRun().singlePort);
    EXPECT_EQ(User("AutoRun"), "0");
    EXPECT_EQ(Machine("EnableSpoolerAutoRun"), "1");
    EXPECT_EQ(fresh.Fields().spoolerCommandFile, std::string(dir) + "Spooler\\3\\sco*.dat");
    EXPECT_TRUE(fresh.Fields().autoRunOnPort);
    EXPECT_FALSE(fresh.Fields().enableLog);
    // Turning single-port back on turns the spooler off on the machine key.
    fresh.SetSinglePortAutoRun(true);
    EXPECT_EQ(Machine("EnableSpoolerAutoRun"), "0");
    // AutoRun is set back to "3" for the next round.
    SetUser("AutoRun", "3");
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AutoRunTest, BothModesStoredAtStartTheSpoolerWins) {
  SetUser("AutoRun", "3");
  SetMachine("EnableSpoolerAutoRun", "1");
  PutPort("2", {{"PortType", "RS232"}, {"AutoRun CommandFile", "d:\\q\\*.dat"}});
  form.Start();
  // With both modes stored, Start keeps the spooler and rewrites the per-user AutoRun to "0".
  EXPECT_TRUE(form.AutoRun().spooler);
  EXPECT_FALSE(form.AutoRun().singlePort);
  EXPECT_EQ(User("AutoRun"), "0");
  // The port's own command file pattern is shown instead of the default, and its service box shows
  // as off.
  EXPECT_EQ(form.Fields().spoolerCommandFile, "d:\\q\\*.dat");
  EXPECT_FALSE(form.Fields().autoRunOnPort);

  registry.RefuseChanges("Accesso negato.");
  // The switch writes at once, so the refused write shows its error right away.
  form.SetSpoolerAutoRun(false);
  EXPECT_EQ(messages.shown,
            std::vector<std::string>{"error: Impossibile scrivere nel registro: Software\\Velmora\\"
                                     "Drivers\\Corvane\\FirmwareA (Accesso negato.)"});
}

}  // namespace
}  // namespace lathwell
