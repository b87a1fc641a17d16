// The key records of the sales, key and text commands through the executor
// and the key-batch sender, byte for byte against the scripted host, and the
// refusals that leave the queue empty.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "definition_text.h"
#include "language/result_text.h"
#include "platform/platform.h"
#include "run_line.h"
#include "translator_fixture.h"

namespace quadrel {
namespace {

using quadrel_test::Bytes;
using quadrel_test::bytes;
using quadrel_test::status_answer;
using quadrel_test::status_idle;

// Set both in the scripted status answer and in the cached status bytes by Given::Open.
constexpr int kOpen = 0x01;  // transaction flags: a transaction is open

// What a row changes before its line runs.
struct Given {
  bool fast = true;  // AlwayMaxSpeedFP
  // Copied to Library().options.SkipStatusForSales. Together with fast, it decides whether a sale
  // sends the 'S' frame.
  bool salesSwitch = false;
  // 1 is the default position. Rows use 2 and 3 to draw refusal 8 or an extra key-position key.
  int keyPosition = 1;
  int transaction = 0;
  // Each listed feature is raised to level 2 before the line runs and set back to 0 after the row.
  std::vector<int> features;

  // The builders change a copy, so a shared base like `slow` or `open` stays as it is, and calls
  // chain, for example Given{}.Slow().Open().
  Given Slow(bool salesSwitchOn = false) const {
    Given g = *this;
    g.fast = false;
    g.salesSwitch = salesSwitchOn;
    return g;
  }
  Given Position(int position) const {
    Given g = *this;
    g.keyPosition = position;
    return g;
  }
  Given Open() const {
    Given g = *this;
    g.transaction = kOpen;
    return g;
  }
  Given Features(std::vector<int> levels) const {
    Given g = *this;
    g.features = std::move(levels);
    return g;
  }
};

// The records expected for a line, in the order the executor sends them. An empty list means the
// line queues nothing.
struct RecordRow {
  const char* line;
  Given setup;
  std::vector<Bytes> records;
};

// A line with its setup and the code it must answer without queueing a record.
struct RefusalRow {
  std::string line;
  Given setup;
  int result;
};

// Joins the pieces in order. Used where a record mixes key codes with text bytes.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Register 1 is cached with print width 6, 2 decimals and firmware level 30. Text lines are cut to
// 6, and prices take at most two decimals.
class KeyRecordCommands : public test_support::WithShippedDefinitions<TranslatorTest> {
 protected:
  void SetUp() override {
    TranslatorTest::SetUp();
    EcrRecord(1).EcrNumber = 1;  // configuration read: no frames for it
    // The width that cuts TESTO2='ABCDEFGH' to "ABCDEF" in the TESTI row.
    EcrRecord(1).PrintWidth = 6;
    EcrRecord(1).FirmwareLevel = 30;
    // The reason PREZZO=1.505 is refused while 12.50 is keyed.
    EcrRecord(1).Decimals = 2;
  }

  // Applies `setup`; returns the status the executor's 'S' frame gets, when it sends one.
  void Apply(const Given& setup, const std::string& line) {
    // Every field of Given is written on each call, so one row's options do not carry into the
    // next.
    Library().switches.AlwayMaxSpeedFP = setup.fast;
    Library().options.SkipStatusForSales = setup.salesSwitch;
    for (int feature : setup.features) EcrRecord(1).FeatureLevels[feature] = 2;
    // The same transaction flags and key position go into the cached status bytes, so both sources
    // agree.
    const Bytes status = status_answer(1, 0, setup.transaction, setup.keyPosition);
    EcrStatusBytes().transactionFlags = setup.transaction;
    EcrStatusBytes().keyPosition = setup.keyPosition;
    // A sale is a line starting with VENDITA or PAGA; rfind at 0 only matches the start.
    const bool sale = line.rfind("VENDITA", 0) == 0 || line.rfind("PAGA", 0) == 0;
    // A sale with either switch on sends no 'S' frame. Scripting one would leave it pending and
    // fail the row.
    if (!(sale && (setup.fast || setup.salesSwitch))) host.expect("S").answer(0, status);
  }

  int Run(const std::string& line) { return test_support::RunLine(line); }
};

// 300 bytes is beyond the 255 a one-byte text length can hold, which is where the 31 refusals come
// from.
const std::string kLongText(300, 'X');

TEST_F(KeyRecordCommands, EachCommandQueuesItsRecordsByteForByte) {
  const Given slow = Given{}.Slow();
  const Given open = Given{}.Open();
  const std::vector<RecordRow> rows = {
      // 10: one record when fast, a record per key otherwise
      {"VENDITA REPARTO=3, PREZZO=12.50, QUANTITA=2, DESCRIZ='PANE'",
       {},
       {Concat({bytes({'A', 42, 19, 4}), bytes("PANE"), bytes({145, 2, 27, 1, 2, 13, 5, 10, 26, 3, 24})})}},
      {"VENDITA REPARTO=3, PREZZO=12.50, QUANTITA=2, DESCRIZ='PANE'",
       slow,
       {Concat({bytes({'A', 42, 19, 4}), bytes("PANE"), bytes({145})}), bytes({'A', 2, 27}),
        bytes({'A', 1, 2, 13, 5, 10, 26}), bytes({'A', 3, 24})}},
      {"VENDITA ARTICOLO=123", slow, {bytes({'A', 1, 2, 3, 25})}},
      {"VENDITA REPARTO=1, ARTICOLO=9, RESO, STORNO", {}, {bytes({'A', 28, 59, 1, 24, 9, 25})}},
      {"VENDITA REPARTO=1", Given{}.Slow(true).Position(3), {bytes({'A', 1, 24})}},
      // 11: the payment key by type
      {"PAGA IMPORTO=5", open, {bytes({'A', 5, '1'})}},
      {"PAGA TIPO=7, IMPORTO=5", open, {bytes({'A', 5, '1'})}},
      {"PAGA TIPO=5", open, {bytes({'A', '6'})}},
      {"PAGA TIPO=10", open, {bytes({'A', '>'})}},
      {"PAGA TIPO=130, IMPORTO=5", open, {bytes({'A', 5, 130})}},
      {"PAGA TIPO=0, IMPORTO=5", open, {bytes({'A', 5})}},
      {"PAGA TIPO=200, IMPORTO=5", open, {bytes({'A', 5})}},
      {"PAGA TIPO=-1, IMPORTO=5", open, {bytes({'A', 5})}},
      {"PAGA TIPO=2, IMPORTO=' 12 '", Given{}.Slow().Open(), {bytes({'A', 1, 2, '2'})}},
      {"VENDITA REPARTO=1, QUANTITA=1.234", {}, {bytes({'A', 1, 13, 2, 3, 4, 27, 1, 24})}},
      // 12, 16, 17, 80
      {"IMPORTO33", {}, {bytes({'A', 33})}},
      {"IMPORTO33 IMPORTO='  '", {}, {bytes({'A', 33})}},
      {"IMPORTO31 IMPORTO=1.5, DOLLARO, DESCRIZ='X'", {}, {bytes({'A', '$'}), bytes({'A', 1, 13, 5, 31})}},
      {"IMPORTO32 IMPORTO=2, DESCRIZ='X'",
       Given{}.Features({96}),
       {bytes({'A', 42, 19, 1, 'X', 145}), bytes({'A', 2, 32})}},
      {"IMPORTO34 IMPORTO=10", {}, {bytes({'A', 1, 10, 34})}},
      // 15 and 9
      {"CHIAVE NUM=2", {}, {bytes({'A', 2, 14})}},
      {"CHIAVE Z", {}, {bytes({'A', 3, 14})}},
      {"INP TESTOA='AB', TESTOB='CD', TERM=145", {}, {bytes({'A', 19, 5, 'A', 'B', 0, 'C', 'D', 145})}},
      {"INP TESTOB='CD', TERM=42", {}, {bytes({'A', 19, 2, 'C', 'D', 42})}},
      {"INP NUM=12, TERM=36", {}, {bytes({'A', 1, 2, 36})}},
      {"INP", {}, {bytes({'A', 0})}},
      // 60: the key position first when it is not REG
      {"SCONTRINO REPARTO=2, IMPORTO=10, TIPO=2",
       Given{}.Features({105}),
       {bytes({'A', 10, 169, 2, 24, 1, 10, '2'})}},
      {"SCONTRINO NUMERO=4, REPARTO=2, PREZZO=3, TIPO=0",
       Given{}.Position(3).Features({105}),
       {bytes({'A', 1, 14, 4, 169, 3, 26, 2, 24})}},
      // 19, 20, 14: text lines cut to the print width (6) or their own limits
      {"TESTI TESTO1='AB', TESTO2='ABCDEFGH'",
       {},
       {bytes({'A', 19, 5, 2, 0, 'A', 'B', 0, '8'}),
        Concat({bytes({'A', 19, 9, 2, 1}), bytes("ABCDEF"), bytes({0, '8'})})}},
      {"RIGA TESTO='Z'", {}, {bytes({'A', 19, 4, 3, 0, 'Z', 0, '8'})}},
      {"RIGA", {}, {}},
      {"VISORE TESTO1='ABCDEFGHIJKLMNOPQRST', TESTO2='B', OPZIONE, LARGO",
       {},
       {Concat({bytes({'A', 19, 17, 1, 6}), bytes("ABCDEFGHIJKL"), bytes({0, 'B', 0, '8'})})}},
      {"VISORE TESTO2='B', OPZIONE", {}, {bytes({'A', 19, 5, 1, 2, 0, 'B', 0, '8'})}},
      // 23: document lines only for choices 2 and 3 on registers with them
      {"TASTODOC SCELTA=2, NUMERO=5", {}, {bytes({'A', 65, 5, ','})}},
      {"TASTODOC SCELTA=3, RIGA1='X', RIGA3='Y', TASTO187=1",
       Given{}.Features({58, 23}),
       {bytes({'A', 19, 4, 5, 0, 'X', 0, '8'}), bytes({'A', 19, 4, 5, 2, 'Y', 0, '8'}), bytes({'A', '-'}),
        bytes({'A', 187})}},
      // 24, 124
      {"CAMPO180 PREFISSO=12, CODICE=34, VALORE=5",
       Given{}.Features({117}),
       {bytes({'A', 180, 145, 1, 2, 3, 4, 145, 5, 145})}},
      {"CAMPO188 TESTO='AB'", Given{}.Features({117}), {bytes({'A', 188, 145, 19, 2, 'A', 'B', 145, 145})}},
      // 25
      {"SEQ158 NUMERO=7, DOPPIO", Given{}.Features({85}), {bytes({'A', 7, 158, 158})}},
      {"SEQ158 TRANSAZ", Given{}.Open().Features({85}), {bytes({'A', 158})}},
      {"SEQ158 NUMERO=7, TIPO=2, RIGA2='Q'",
       Given{}.Features({85, 58}),
       {bytes({'A', 19, 3, 5, 0, 0, '8'}), bytes({'A', 19, 4, 5, 1, 'Q', 0, '8'}), bytes({'A', 7, 158}),
        bytes({'A', 2, 159})}},
      {"SEQ158 NUMERO=7, TIPO", Given{}.Features({85}), {bytes({'A', 7, 158}), bytes({'A', 159})}},
      // Key numbers: blanks around a whole number are not keyed, not even between prefix and code.
      {"VENDITA REPARTO=' 12 ', ARTICOLO=0123", {}, {bytes({'A', 1, 2, 24, 10, 1, 2, 3, 25})}},
      {"CAMPO180 PREFISSO='12 ', CODICE=' 34', VALORE=5",
       Given{}.Features({117}),
       {bytes({'A', 180, 145, 1, 2, 3, 4, 145, 5, 145})}},
  };
  // SetUp runs again before each row to restore the cached configuration between rows.
  for (const RecordRow& row : rows) {
    SCOPED_TRACE(row.line);
    SetUp();
    Apply(row.setup, row.line);
    // Each expected record is scripted in order and answered with an idle status.
    for (const Bytes& record : row.records) host.expect(record).answer(0, status_idle());
    EXPECT_EQ(Run(row.line), 0);
    // Every scripted record was sent, with none left over.
    EXPECT_EQ(host.pending(), 0);
    // Features are cleared by hand so the next row starts without them.
    for (int feature : row.setup.features) EcrRecord(1).FeatureLevels[feature] = 0;
  }
}

TEST_F(KeyRecordCommands, RefusedCommandsQueueNothing) {
  // Not used by the rows below, which build their long texts inline.
  const std::string longText = "DESCRIZ='" + kLongText + "'";
  const std::vector<RefusalRow> rows = {
      {"VENDITA QUANTITA=2", {}, 269},
      {"VENDITA REPARTO=1", Given{}.Slow().Position(2), 8},
      {"PAGA IMPORTO=5", {}, 15},
      {"PAGA TIPO='X', IMPORTO=5", Given{}.Open(), 265},
      {"PAGA IMPORTO=5", Given{}.Slow().Position(3).Open(), 8},
      {"IMPORTO33 IMPORTO=5", Given{}.Position(2), 8},
      {"CHIAVE", {}, 265},
      {"INP TERM=256", {}, 265},
      {"SCONTRINO REPARTO=1", {}, 5},
      {"SCONTRINO REPARTO=1", Given{}.Open().Features({105}), 6},
      {"SCONTRINO IMPORTO=1", Given{}.Features({105}), 269},
      {"SCONTRINO REPARTO=1, TIPO=11", Given{}.Features({105}), 265},
      {"TASTODOC SCELTA=4", {}, 9},
      {"TASTODOC SCELTA=1, TASTO187=1", {}, 5},
      {"TASTODOC SCELTA=1", Given{}.Open(), 6},
      {"CAMPO180 CODICE=1", Given{}.Features({117}), 266},
      {"CAMPO180 TESTO='A'", {}, 5},
      {"CAMPO188 TESTO='A'", Given{}.Position(2).Features({117}), 8},
      {"SEQ158 DOPPIO", Given{}.Features({85}), 266},
      {"SEQ158 NUMERO=1, TIPO=4", Given{}.Features({85}), 265},
      {"SEQ158 TRANSAZ", Given{}.Features({85}), 15},
      {"SEQ158 NUMERO=1", {}, 5},
      {"VISORE RIGAA1='X'", {}, 268},
      // Amounts, prices and quantities: a decimal number with the register's
      // decimals (2), a quantity with three; nothing else, and 73 sends nothing.
      {"VENDITA REPARTO=1, PREZZO='2X.50'", {}, 265},
      {"VENDITA REPARTO=1, PREZZO='1,50'", {}, 265},
      {"VENDITA REPARTO=1, PREZZO=1.505", {}, 265},
      {"VENDITA REPARTO=1, QUANTITA=1.2345", {}, 265},
      {"PAGA IMPORTO='1 2'", Given{}.Open(), 265},
      {"PAGA IMPORTO='-5'", Given{}.Open(), 265},
      {"IMPORTO33 IMPORTO='1.2.3'", {}, 265},
      {"IMPORTO31 IMPORTO='.'", {}, 265},
      {"IMPORTO32 IMPORTO='" + std::string(19, '1') + "'", {}, 265},
      {"IMPORTO34 IMPORTO='1E3'", {}, 265},
      {"CHIAVE NUM='2A'", {}, 265},
      {"CHIAVE NUM=1.5", {}, 265},
      {"INP NUM='1,5', TERM=36", {}, 265},
      {"SCONTRINO REPARTO=2, IMPORTO='10,00'", Given{}.Features({105}), 265},
      {"SCONTRINO REPARTO=2, PREZZO='3-'", Given{}.Features({105}), 265},
      {"VERIFICA IMPORTO='12,50'", {}, 265},
      {"VERIFICA IMPORTO=12.505", {}, 265},
      {"VERIFICA IMPORTO=99999999999999999999", {}, 265},
      // Key numbers (department, article, document, key and field numbers):
      // a whole number, blanks around it at most; a point, a comma or a blank
      // inside would key another number or the clear key.
      {"VENDITA REPARTO='1,5', PREZZO=2.50", {}, 265},
      {"VENDITA REPARTO='1 2'", {}, 265},
      {"VENDITA REPARTO=1.5", Given{}.Slow(), 265},
      {"VENDITA REPARTO=' '", {}, 265},
      {"VENDITA REPARTO=-1", {}, 265},
      {"VENDITA ARTICOLO='12A4'", {}, 265},
      {"SCONTRINO REPARTO='1,5', PREZZO=2.50", Given{}.Features({105}), 265},
      {"SCONTRINO NUMERO='4.', REPARTO=2", Given{}.Features({105}), 265},
      {"TASTODOC SCELTA=2, NUMERO='5,1'", {}, 265},
      {"SEQ158 NUMERO='7A', DOPPIO", Given{}.Features({85}), 265},
      {"SEQ158 NUMERO=1.5, TIPO=1", Given{}.Features({85}), 265},
      {"CAMPO180 CODICE='3,4', VALORE=5", Given{}.Features({117}), 265},
      {"CAMPO188 CODICE=34, VALORE='5 1'", Given{}.Features({117}), 265},
      {"CAMPO180 PREFISSO='1.', CODICE=34, VALORE=5", Given{}.Features({117}), 265},
      // Prefix and code keyed as one number of 19 digits.
      {"CAMPO180 PREFISSO=1234567890, CODICE=123456789, VALORE=5", Given{}.Features({117}), 265},
      {"CHIAVE NUM='2.'", {}, 265},
      // Texts too long for their one-byte length, and 60's 120-byte record.
      {"VENDITA REPARTO=1, DESCRIZ='" + std::string(256, 'D') + "'", {}, 31},
      {"IMPORTO33 IMPORTO=1, DESCRIZ='" + kLongText + "'", Given{}.Features({96}), 31},
      {"INP TESTOA='" + kLongText + "'", {}, 31},
      {"CAMPO188 TESTO='" + kLongText + "'", Given{}.Features({117}), 31},
      {"SCONTRINO REPARTO=1, DESCRIZ='" + std::string(111, 'D') + "'", Given{}.Features({105}), 31},
  };
  for (const RefusalRow& row : rows) {
    SCOPED_TRACE(row.line);
    SetUp();
    Apply(row.setup, row.line);
    EXPECT_EQ(Run(row.line), row.result);
    // The refusal comes before anything is queued or sent. pending() of 0 also shows the status
    // frame Apply scripted was taken.
    EXPECT_EQ(KeyBatch().Count(), 0);
    EXPECT_EQ(host.pending(), 0);
    for (int feature : row.setup.features) EcrRecord(1).FeatureLevels[feature] = 0;
  }
}

// A 110-letter description makes 10 + 110 = 120 bytes and is accepted. 111 makes 121 and is
// refused with 31.
TEST_F(KeyRecordCommands, SixtyTakesARecordOfExactly120Bytes) {
  // 'A' 10 169, 42 19 n text 145, 1 24, '1' = 10 + n bytes.
  for (const auto& [length, result] : {std::pair{110, 0}, std::pair{111, 31}}) {
    SetUp();
    const std::string line = "SCONTRINO REPARTO=1, DESCRIZ='" + std::string(length, 'D') + "'";
    Apply(Given{}.Features({105}), line);
    // Only the length matters here, so whatever record is sent gets an idle answer.
    if (result == 0) host.expect_any().answer(0, status_idle());
    EXPECT_EQ(Run(line), result) << length;
    EcrRecord(1).FeatureLevels[105] = 0;
  }
}

TEST_F(KeyRecordCommands, QueryTextReplacesTheNextSuccessText) {
  std::string text;
  // Code 257 stores its text for the next success. Only that one success is replaced, and the one
  // after it reads "OK." again.
  EXPECT_EQ(Run("MESSAGGIO CODICE=257"), 0);
  FormatResultText(text, 0);
  EXPECT_EQ(text, "ERROR 1/1 : SINTAX ERROR 1 : INSTRUCTION NOT FOUND");
  FormatResultText(text, 0);
  EXPECT_EQ(text, "OK.");
  EXPECT_EQ(Run("MESSAGGIO CODICE=0"), 0);
  FormatResultText(text, 0);
  EXPECT_EQ(text, "OK.");
  // CARTELLA with a value answers 24, and a code that is not a number answers 22.
  EXPECT_EQ(Run("MESSAGGIO CARTELLA=1"), 24);
  EXPECT_EQ(Run("MESSAGGIO CODICE='abc'"), 22);
  // CARTELLA without a value makes the next success text the current directory.
  EXPECT_EQ(Run("MESSAGGIO CARTELLA"), 0);
  FormatResultText(text, 0);
  EXPECT_EQ(text, platform::CurrentDirectory());
  // MESSAGGIO only changes the result text and sends no frame to the register.
  EXPECT_TRUE(host.frames().empty());
}

}  // namespace
}  // namespace quadrel
