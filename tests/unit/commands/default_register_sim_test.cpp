// The register ecrsim serves without a configuration answers the totals, the
// direct journal read, the XML download and the tables its configuration
// names as it comes: nothing laid out or switched on by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "file_text.h"
#include "sample_receipt.h"
#include "sim_command_fixture.h"

namespace {

using DefaultRegister = SimCommandInFolderTest;

TEST_F(DefaultRegister, AnswersTheTotalsTheJournalAndTheXmlDocumentOfItsClosure) {
  Reg().printer.Clear();
  for (const char* line : quadrel_test::kSampleReceiptLines) ASSERT_EQ(Run(line), 0) << line;

  ASSERT_EQ(Run("SCARICA ARCHIVIO=99, NOMEFILE='totals.txt'"), 0);
  const std::string totals = quadrel_test::FileText("totals.txt");
  EXPECT_NE(totals.find("\n2,000000000950\r\n"), std::string::npos) << totals;  // the grand total
  // Department 1's share after the discount, and its quantity in thousandths.
  EXPECT_NE(totals.find("\n2001,000000000465,000000002000,"), std::string::npos) << totals;

  ASSERT_EQ(Run("#72 #13, #1=" + Reg().journal.date + ", #6='journal.txt'"), 0);
  EXPECT_EQ(quadrel_test::FileText("journal.txt"), quadrel_test::WithCrLf(Reg().printer.Text()));

  ASSERT_EQ(Run("#27"), 0);  // the daily closure files the day's XML document
  EXPECT_EQ(Run("#121 #3=1"), 0);
  EXPECT_NE(quadrel_test::FileText("corrispettivi_0001.xml").find("<Totale>9.50</Totale>"),
            std::string::npos);
}

TEST_F(DefaultRegister, DumpsTheTable21ItsConfigurationNames) {
  ASSERT_EQ(Run("SCARICA ARCHIVIO=11, NOMEFILE='table21.txt'"), 0);
  const std::string dump = quadrel_test::FileText("table21.txt");
  EXPECT_NE(dump.find("TAB021 NUMERO=1, VALORE2=0, VALORE3=0, TESTO1='            ',"), std::string::npos)
      << dump;
  EXPECT_NE(dump.find("TAB021 NUMERO=4,"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("TAB021 NUMERO=5,"), std::string::npos) << dump;
}

// Its configuration places every option in the option block and counts the
// entries of its text table: an option keyed comes back, an entry never
// written is read as a fresh one.
TEST_F(DefaultRegister, DumpsItsOptionsAndItsTextTableWhole) {
  for (const char* line : {"APRIPROG FUNZIONE", "OPZIONI OPZ09=2", "CHIUDIPROG"})
    ASSERT_EQ(Run(line), 0) << line;
  ASSERT_EQ(Run("SCARICA ARCHIVIO=6, NOMEFILE='options.txt'"), 0);
  const std::string options = quadrel_test::FileText("options.txt");
  EXPECT_NE(options.find("OPZIONI OPZ09=SI, OPZ10=NO,"), std::string::npos) << options;
  EXPECT_NE(options.find("OPZIONI OPZ27=NO"), std::string::npos) << options;

  ASSERT_EQ(Run("TRASFER MODO='DT', FILE='text.txt'"), 0);
  const std::string text = quadrel_test::FileText("text.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), Reg().Config().Byte(ecrsim::Area::FileInfo, 79));
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "001,000000000000,0000\r\n");
}

}  // namespace
