// The host's say over the files a line writes: a refused file fails its line
// as a file that cannot be opened, and is left byte for byte as it was.
#include "files/output_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "command_fixture.h"
#include "exports/ecr_cmd.h"
#include "file_text.h"

namespace quadrel {
namespace {

namespace fs = std::filesystem;
using quadrel_test::status_idle;

constexpr char kWaiting[] = "#4 ; another producer's line\r\n";

class OutputFiles : public CommandLineTest {
 protected:
  void SetUp() override {
    CommandLineTest::SetUp();
    dir_ = fs::temp_directory_path() / ("quadrel-output-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    std::ofstream(Path("sco0042.dat"), std::ios::binary) << kWaiting;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    CommandLineTest::TearDown();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  int Run(const std::string& line) {
    std::string text;
    return EcrCommand(line, text);
  }

  fs::path dir_;
};

TEST_F(OutputFiles, ARefusedFileFailsItsLineAsOneThatCannotBeOpenedAndStaysAsItWas) {
  const std::string batch = Path("sco1.dat.running");
  std::ofstream(batch, std::ios::binary) << "#4\r\n";
  const struct {
    std::string line;
    int statusFrames;  // the register is asked before the file is opened
    int protocolType;
    int code;
  } cases[] = {
      {"SCARICA ARCHIVIO=99, NOMEFILE='%'", 1, quadrel_test::kProtocolConnection, 11},
      {"#26 #10='%'", 1, quadrel_test::kProtocolConnection, 11},  // the report's capture file
      {"#75 #11='%'", 0, quadrel_test::kProtocolConnection, 11},  // the mail's answer file
      {"HOSTRICH RICHIESTA='Q', FILE='%'", 0, quadrel_test::kProtocolHostOnly, 11},
      {"@ '" + batch + "', '%'", 0, quadrel_test::kProtocolConnection, 12},  // its errors file
  };
  const std::string waiting = Path("sco0042.dat");
  host.refuse_output(waiting);
  for (const auto& c : cases) {
    std::string line = c.line;
    line.replace(line.find('%'), 1, waiting);
    host.info().protocolType = c.protocolType;
    for (int i = 0; i < c.statusFrames; ++i) host.expect("S").answer(0, status_idle());
    EXPECT_EQ(Run(line), c.code) << line;
    EXPECT_EQ(host.pending(), 0) << line;
    EXPECT_EQ(quadrel_test::FileText(waiting), kWaiting) << line;
  }
  EXPECT_FALSE(fs::exists(waiting + ".tmp"));
}

// A host that does not know the request answers something else: that allows.
TEST_F(OutputFiles, AnyOtherAnswerLetsTheFileBeWritten) {
  const std::string file = Path("sco0042.dat");
  for (const int answer : {0, 2}) {
    host.service_result(ECRIO_CHECK_OUTPUT, answer);
    host.expect("S").answer(0, status_idle());
    EXPECT_EQ(Run("SCARICA ARCHIVIO=21, NOMEFILE='" + file + "'"), 0) << answer;  // a dump of nothing
    EXPECT_EQ(quadrel_test::FileText(file), "") << answer;
    ASSERT_FALSE(host.output_checks().empty());
    EXPECT_EQ(host.output_checks().back().ecr, CurrentEcr());
    EXPECT_EQ(host.output_checks().back().path, file);
    std::ofstream(file, std::ios::binary) << kWaiting;
  }
}

}  // namespace
}  // namespace quadrel
