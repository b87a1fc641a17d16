// What a register sends back, fuzzed: the last byte picks a command line of
// the table below and the one before it the choices (bit 0: a host command
// runs on protocol type 6, else 5, and every other command on 3; bit 1: a
// model '2' register; bit 7: the register's configuration, identity block and
// all, is read again from the answers); the rest answers every frame,
// extended-status call and host service it makes (see AnswerStream): record
// reads, dumps, enquiry items, downloads of articles, O-files and data
// collection, journal and XML blocks, host transfers and queries. The
// configuration items are read out afterwards. The choices sit at the end,
// where libFuzzer's mutations and its value profile reach them as often as
// any answer byte.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/translator_exports.h"
#include "state/ecr_config.h"
#include "translator_host.h"

namespace {

constexpr std::uint32_t kConfigItems = 128;
constexpr std::size_t kLongestConfigText = 512;

constexpr const char* kCommands[] = {
    "SELEZIONA CASSA=1",
    "ARTICOLO CODICE=123, OPERAZ='LE'",
    "ARTICOLO CODICE=123, DESCRIZ='PEN', CLASSE='1D', PREZZO1=1.5, OPERAZ='MO'",
    "OFILE NUMERO=2, OPERAZ='LE'",
    "OFILE NUMERO=2, VAL1=5, OPERAZ='MO'",
    "SCARICA ARCHIVIO=0, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=5, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=21, NOMEFILE='dump.txt'",
    "SCARICA NOMEFILE='dump.txt'",
    "INFO VOCE=1",
    "INFO VOCE=5",
    "INFO VOCE=6",
    "INFO VOCE=10",
    "INFO VOCE=14",
    "INFO VOCE=19",
    "INFO VOCE=20",
    "INFO VOCE=3",
    "INFO VOCE=7",
    "TRASFER MODO='DA', FILE='da.txt'",
    "TRASFER MODO='DO', FILE='do.txt'",
    "TRASFER MODO='DM', FILE='dm.txt'",
    "TRASFER MODO='DT', FILE='dt.txt'",
    "TRASFER MODO='DF', FILE='df.txt'",
    "TRASFER MODO='DA', FILE='da.txt', COMANDI",
    "GIORNALE DADATA='010126', ADATA='311226', FILE='j.txt'",
    "GIORNALE DACHIUS=1, ACHIUS=3, FILE='j.txt'",
    "GIORNALE FILE='j.txt'",
    "ESPORTA CHIUSURA=7, CARTELLA='x'",
    "XML DA=1, A=2",
    "XML NUMERO=3",
    "REPORT NUMERO=1",
    "CHIUSURA",
    "CHIAVE X",
    "VENDITA REPARTO=1, PREZZO=1",
    "PAGA",
    "VERIFICA IMPORTO=12.5",
    "LOGO IMPOSTA",
    "CHIPCARD OPERAZ=1, TIPO=1",
    "REPARTO NUMERO=1, DESCRIZ='A'",
    "OPZIONI OPZ17=34",
    "RIPRISTINA",
    "SCARICA ARCHIVIO=1, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=2, NOMEFILE='dump.txt', NUMERICO",
    "SCARICA ARCHIVIO=3, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=4, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=6, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=7, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=8, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=9, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=10, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=11, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=20, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=22, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=23, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=24, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=30, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=31, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=99, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=199, NOMEFILE='dump.txt'",
    "SCARICA ARCHIVIO=9999, NOMEFILE='dump.txt'",
    "TRASFER MODO='DO', FILE='do.txt', COMANDI",
    "TRASFER MODO='DA', FILE='da.txt', BANNER, LOG='log.txt'",
    "TRASFER MODO='RM'",
    "GIORNALE DIRETTO",
    "GIORNALE DADOC=1, ADOC=5, FILE='j.txt', SEPARA",
    "CHIPCARD OPERAZ=2, PAGAMENTO=5.50",
    "CHIPCARD OPERAZ=3, INDICE=2, VALORE=1234567",
    "CHIPCARD OPERAZ=5, ORIGINE=1250, IMPORTO1=550, IMPORTO2=0, NUMERO=1",
    "CHIPCARD OPERAZ=8",
    "ESPORTA CHIUSURA=1, CARTELLA='x'",
    "HOSTTOT TIPO='TOTALIPLU', PARAMETRO='abc', FILE='t.csv', OPZIONE=1",
    "HOSTTAB TIPO='ARTICOLICSV', PARAMETRO='abc', FILE='t.csv'",
    "HOSTRICH RICHIESTA='STATO', FILE='a.txt'",
    "REPORT NUMERO=10, NOMEFILE='r.txt'",
    "INFO VOCE=21",
    "VISORE TESTO1='A', TESTO2='B'",
    "INP NUM=12, TERM=36",
    "TASTIERA1 POSIZIONE=12, CODICE=MACRO33",
    "REPARTO NUMERO=1, DESCRIZ='A', PREZZO=2",
    "SEQ158 NUMERO=7, TIPO=2, RIGA2='Q'",
    "MESSAGGIO CODICE=1",
};

bool IsHostCommand(std::string_view line) {
  return line.starts_with("HOST");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string_view line =
      kCommands[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kCommands) - 1)];
  const auto chosen = input.ConsumeIntegral<std::uint8_t>();
  const std::vector<std::uint8_t> rest = input.ConsumeRemainingBytes<std::uint8_t>();
  fuzz::HostChoices hostChoices;
  if (IsHostCommand(line)) hostChoices.protocolType = (chosen & 1) ? 6 : 5;
  if (chosen & 2) hostChoices.simulatorLines.emplace_back(fuzz::kModel2Line);
  fuzz::AnswerStream answers(rest);
  fuzz::TranslatorHost host(&answers, hostChoices);
  if (chosen & 0x80) quadrel::EcrRecord(1).EcrNumber = 0;
  host.Run(std::string(line));
  for (std::uint32_t item = 0; item < kConfigItems; ++item) {
    GetEcrConfVal(item);
    if (const char* text = GetEcrConfStr(item); text && std::strlen(text) > kLongestConfigText) std::abort();
  }
  return 0;
}
