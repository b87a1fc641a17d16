// The spool folder Ravelin and Lathwell create: its parents, and the rights
// it is created with. Wine keeps no rights on files (it turns them into Unix
// modes), so the rights are read from the descriptor the folder is made with.
#include "platform/win32/spool_folder.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <sddl.h>

#include <string>

#include "autorun/autorun_fakes.h"

using namespace autorun_test;

namespace {

std::string Sddl(SECURITY_ATTRIBUTES* attributes) {
  char* text = nullptr;
  if (attributes == nullptr ||
      !ConvertSecurityDescriptorToStringSecurityDescriptorA(attributes->lpSecurityDescriptor, SDDL_REVISION_1,
                                                            DACL_SECURITY_INFORMATION, &text, nullptr)) {
    return {};
  }
  std::string sddl = text;
  LocalFree(text);
  return sddl;
}

TEST(CreateSpoolFolder, MakesEveryMissingFolderAndKeepsExistingOnes) {
  ScratchFolder scratch;
  const std::string deep = scratch.Path() + "a\\b/c\\";
  ASSERT_TRUE(platform::CreateSpoolFolder(deep));
  EXPECT_TRUE(FileExists(scratch.Path() + "a\\b\\c"));
  WriteTextFile(deep + "kept.dat", "x");
  EXPECT_TRUE(platform::CreateSpoolFolder(scratch.Path() + "a\\b\\c"));
  EXPECT_TRUE(FileExists(deep + "kept.dat"));
}

TEST(CreateSpoolFolder, FileInTheWayOrNoFolderFails) {
  ScratchFolder scratch;
  WriteTextFile(scratch.Path() + "plain", "x");
  EXPECT_FALSE(platform::CreateSpoolFolder(scratch.Path() + "plain\\sub\\"));
  EXPECT_FALSE(platform::CreateSpoolFolder(""));
}

TEST(SpoolFolderSecurity, ProtectedRightsWhereUsersAddFilesButNoFolder) {
  platform::SpoolFolderSecurity security;
  // P: nothing inherited. Administrators (BA) and SYSTEM (SY) full control,
  // LocalService (LS) modify; Users (BU) list, traverse and add files but
  // not subfolders (0x4) on the folder, and read its files; the creator
  // owner (CO) of a file modifies it.
  EXPECT_EQ(Sddl(security.Attributes()),
            "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1301bf;;;LS)(A;;0x1200ab;;;BU)(A;OIIO;FR;;;BU)"
            "(A;OIIO;0x1301bf;;;CO)");
}

}  // namespace
