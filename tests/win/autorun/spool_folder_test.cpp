// The spool folder Ravelin and Lathwell make, the parents made for it, their
// rights, and the read grant the spooler gives on a file in it. Wine keeps no
// rights on files (it turns them into Unix modes), so the rights are read
// from the descriptors and ACLs the code hands to the system.
#include "platform/win32/spool_folder.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types they use.
#include <sddl.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "autorun/autorun_fakes.h"
#include "platform/win32/file_rights.h"

using namespace autorun_test;
using platform::SpoolFolderFault;

namespace {

std::string Sddl(PSECURITY_DESCRIPTOR descriptor) {
  char* text = nullptr;
  if (descriptor == nullptr || !ConvertSecurityDescriptorToStringSecurityDescriptorA(
                                   descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    return {};
  }
  std::string sddl = text;
  LocalFree(text);
  return sddl;
}

std::wstring Wide(const std::string& ascii) {
  return std::wstring(ascii.begin(), ascii.end());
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

TEST(SpoolFolderSecurity, ProtectedRightsOfTheFolderAndOfAParentMadeForIt) {
  // P: nothing inherited. Administrators (BA) and SYSTEM (SY) full control.
  // Folder: LocalService (LS) modify, and deletes any child (DT: 0x40) of the
  // folder itself, and changes the rights of files (WD), to let a producer
  // read its results; Users (BU) list, traverse and add files but not
  // subfolders (0x4) on the folder only; OWNER RIGHTS (OW) modify on files,
  // so a producer reads its own file and no other. Parent: Users read and
  // traverse; its owner full control of it.
  const struct {
    platform::SpoolFolderPart part;
    const char* sddl;
  } cases[] = {
      {platform::SpoolFolderPart::Folder,
       "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1301bf;;;LS)(A;;DT;;;LS)(A;OIIO;WD;;;LS)(A;;0x1200ab;;;BU)"
       "(A;OIIO;0x1301bf;;;OW)"},
      {platform::SpoolFolderPart::Parent,
       "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)(A;;FA;;;OW)"},
  };
  for (const auto& c : cases) {
    platform::SpoolFolderSecurity security(c.part);
    ASSERT_NE(security.Attributes(), nullptr);
    EXPECT_EQ(Sddl(security.Attributes()->lpSecurityDescriptor), c.sddl);
  }
}

TEST(PrepareSpoolFolder, MakesOrTakesOverAFolderButRefusesAReparsePointAFileOrARoot) {
  ScratchFolder scratch;
  WriteTextFile(scratch.Path() + "plain", "x");
  // SPOOL_LINK: a Unix symbolic link, which Wine shows as a reparse point.
  const struct {
    std::string folder;
    std::optional<SpoolFolderFault> fault;
  } cases[] = {
      {scratch.Path() + "new\\deep\\", std::nullopt},
      {scratch.Path() + "new\\deep", std::nullopt},
      {SPOOL_LINK, SpoolFolderFault::ReparsePoint},
      {SPOOL_LINK "\\", SpoolFolderFault::ReparsePoint},
      {scratch.Path() + "plain", SpoolFolderFault::NotCreated},
      {"C:\\", SpoolFolderFault::NotCreated},
      {"", SpoolFolderFault::NotCreated},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::PrepareSpoolFolder(c.folder), c.fault) << c.folder;
  EXPECT_TRUE(FileExists(scratch.Path() + "new\\deep"));
  EXPECT_TRUE(platform::IsReparsePoint(Wide(SPOOL_LINK)));
  EXPECT_FALSE(platform::IsReparsePoint(Wide(scratch.Path() + "new")));
}

TEST(DaclWithRead, TheReadEntryFollowsTheExplicitDenialsAndKeepsEveryEntry) {
  PSID user = nullptr;
  ASSERT_TRUE(ConvertStringSidToSidA("S-1-5-21-1-2-3-1001", &user));
  const auto* bytes = static_cast<const BYTE*>(user);
  const platform::SidBytes sid(bytes, bytes + GetLengthSid(user));
  LocalFree(user);
  const std::string read = "(A;;FR;;;S-1-5-21-1-2-3-1001)";
  const struct {
    const char* dacl;
    std::string widened;
  } cases[] = {
      {"D:", "D:" + read},
      {"D:(A;ID;FA;;;BA)(A;ID;0x1301bf;;;OW)", "D:" + read + "(A;ID;FA;;;BA)(A;ID;0x1301bf;;;OW)"},
      {"D:(D;;FA;;;WD)(D;;FW;;;AU)(A;;FA;;;SY)(D;ID;FA;;;BG)",
       "D:(D;;FA;;;WD)(D;;FW;;;AU)" + read + "(A;;FA;;;SY)(D;ID;FA;;;BG)"},
  };
  for (const auto& c : cases) {
    PSECURITY_DESCRIPTOR given = nullptr;
    ASSERT_TRUE(
        ConvertStringSecurityDescriptorToSecurityDescriptorA(c.dacl, SDDL_REVISION_1, &given, nullptr));
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    ACL* dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(given, &present, &dacl, &defaulted));
    std::optional<std::vector<BYTE>> widened = platform::DaclWithRead(*dacl, sid);
    EXPECT_EQ(platform::DaclWithRead(*dacl, {1, 2}), std::nullopt) << "no SID";
    LocalFree(given);
    ASSERT_TRUE(widened) << c.dacl;
    SECURITY_DESCRIPTOR descriptor = {};
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<ACL*>(widened->data()), FALSE);
    EXPECT_EQ(Sddl(&descriptor), c.widened);
  }
}

TEST(FileRights, AFilesOwnerIsWhoMadeItAndReadCanBeGrantedToIt) {
  ScratchFolder scratch;
  WriteTextFile(scratch.Path() + "made.dat", "x");
  const std::optional<platform::SidBytes> owner = platform::FileOwner(Wide(scratch.Path() + "made.dat"));
  ASSERT_TRUE(owner);
  // The process's user (on Windows an administrator's files belong to the
  // Administrators group instead).
  HANDLE token = nullptr;
  std::array<BYTE, 256> user = {};
  DWORD bytes = 0;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) &&
              GetTokenInformation(token, TokenUser, user.data(), user.size(), &bytes));
  CloseHandle(token);
  EXPECT_TRUE(
      EqualSid(const_cast<BYTE*>(owner->data()), reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid));
  EXPECT_TRUE(platform::GrantRead(Wide(scratch.Path() + "made.dat"), *owner));
  EXPECT_EQ(platform::FileOwner(Wide(scratch.Path() + "missing.dat")), std::nullopt);
  EXPECT_FALSE(platform::GrantRead(Wide(scratch.Path() + "missing.dat"), *owner));
}

}  // namespace
