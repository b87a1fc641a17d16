// The spool folder Ravelin and Lathwell create: its parents, and the rights
// the folder itself carries, read back from the system.
#include "platform/win32/spool_folder.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types they use.
#include <aclapi.h>

#include <string>
#include <vector>

#include "autorun/autorun_fakes.h"

using namespace autorun_test;

namespace {

struct Ace {
  WELL_KNOWN_SID_TYPE who;
  DWORD rights;
  BYTE flags;
};

bool operator==(const Ace& a, const Ace& b) {
  return a.who == b.who && a.rights == b.rights && a.flags == b.flags;
}

// The folder's access list as (account, rights, inheritance) and whether it
// is protected from what its parent passes down.
struct FolderRights {
  bool read = false;
  bool isProtected = false;
  std::vector<Ace> aces;
};

WELL_KNOWN_SID_TYPE WhoIs(PSID sid) {
  for (const WELL_KNOWN_SID_TYPE who : {WinBuiltinAdministratorsSid, WinLocalSystemSid, WinLocalServiceSid,
                                        WinBuiltinUsersSid, WinAuthenticatedUserSid, WinCreatorOwnerSid}) {
    if (IsWellKnownSid(sid, who)) return who;
  }
  return WinNullSid;  // anyone else
}

FolderRights RightsOf(const std::string& folder) {
  FolderRights rights;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoA(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return rights;
  }
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  rights.read = dacl != nullptr && GetSecurityDescriptorControl(descriptor, &control, &revision);
  rights.isProtected = (control & SE_DACL_PROTECTED) != 0;
  for (DWORD i = 0; rights.read && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    rights.aces.push_back(
        {allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE ? WhoIs(&allowed->SidStart) : WinNullSid,
         allowed->Mask, allowed->Header.AceFlags});
  }
  LocalFree(descriptor);
  return rights;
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

TEST(CreateSpoolFolder, TheFolderItMakesHasItsOwnRightsItsParentsAndAnExistingOneInheritTheirs) {
  ScratchFolder scratch;
  ASSERT_TRUE(platform::CreateSpoolFolder(scratch.Path() + "Spooler\\12\\"));
  const FolderRights spool = RightsOf(scratch.Path() + "Spooler\\12");
  ASSERT_TRUE(spool.read);
  EXPECT_TRUE(spool.isProtected);
  constexpr BYTE kAll = CONTAINER_INHERIT_ACE | OBJECT_INHERIT_ACE;
  constexpr BYTE kFiles = OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE;
  constexpr DWORD kModify = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;
  // Users add files but no folder (FILE_ADD_SUBDIRECTORY), so no junction.
  const std::vector<Ace> expected = {
      {WinBuiltinAdministratorsSid, FILE_ALL_ACCESS, kAll},
      {WinLocalSystemSid, FILE_ALL_ACCESS, kAll},
      {WinLocalServiceSid, kModify, kAll},
      {WinBuiltinUsersSid, FILE_GENERIC_READ | FILE_TRAVERSE | FILE_ADD_FILE, 0},
      {WinBuiltinUsersSid, FILE_GENERIC_READ, kFiles},
      {WinCreatorOwnerSid, kModify, kFiles},
  };
  EXPECT_TRUE(spool.aces == expected);

  EXPECT_FALSE(RightsOf(scratch.Path() + "Spooler").isProtected);
  CreateDirectoryA((scratch.Path() + "own").c_str(), nullptr);
  ASSERT_TRUE(platform::CreateSpoolFolder(scratch.Path() + "own"));
  EXPECT_FALSE(RightsOf(scratch.Path() + "own").isProtected);
}

}  // namespace
