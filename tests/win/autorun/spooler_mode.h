// The spooler-mode rig of the AutoRun tests: port 3's pattern in a scratch
// folder, a fake driver window and clock, and the batch line of a file.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "autorun/autorun_fakes.h"
#include "autorun/autorun_spooler.h"
#include "interfaces/registry.h"

namespace autorun_test {

class SpoolerMode : public ::testing::Test {
 protected:
  SpoolerMode() : folder_(scratch_.Path() + "Spool\\3\\") {
    settings_.Set(platform::SettingsRoot::LocalMachine, registry::kDriverKey, registry::kEnableSpoolerAutoRun,
                  "1");
    settings_.Set(platform::SettingsRoot::LocalMachine, std::string(registry::kPortsKeyPrefix) + "3",
                  registry::kAutoRunCommandFile, folder_ + "sco*.dat");
  }

  // The first tick reads the settings and creates the folder.
  ravelin::TAutoRunSpooler& Started(ravelin::TAutoRunStart start = {"3", true}) {
    spooler_ = std::make_unique<ravelin::TAutoRunSpooler>(port_, start, settings_.Reader(), clock_.Waits());
    spooler_->Tick();
    return *spooler_;
  }
  void Drop(const std::string& name) { WriteTextFile(folder_ + name, "#1\r\n"); }
  std::string Path(const std::string& name) const { return folder_ + name; }
  // The batch runs the file under its running name, its results in the
  // lock folder until they are published.
  std::string LineFor(const std::string& stem) const {
    return BatchLineOf(folder_ + stem + ".dat" + ravelin::kRunningSuffix, folder_ + "Locks\\" + stem + ".err");
  }

  ScratchFolder scratch_;
  const std::string folder_;
  FakePort port_;
  FakeSettings settings_;
  FakeClock clock_;
  std::unique_ptr<ravelin::TAutoRunSpooler> spooler_;
};

}  // namespace autorun_test
