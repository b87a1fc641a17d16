#include <windows.h>
// After windows.h, whose types it uses.
#include <aclapi.h>

#include <span>

#include "platform/folder_paths.h"
#include "platform/win32/spool_folder.h"

namespace platform {
namespace {

// Modify: everything but changing the rights, the owner, and deleting what
// the folder holds by the folder's right alone.
constexpr DWORD kModify = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;
// On the folder: list it and add files, never a subfolder (FILE_ADD_SUBDIRECTORY).
constexpr DWORD kListAndAddFiles = FILE_GENERIC_READ | FILE_TRAVERSE | FILE_ADD_FILE;
constexpr DWORD kReadAndTraverse = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
constexpr BYTE kThisFolder = 0;
constexpr BYTE kFolderAndFiles = CONTAINER_INHERIT_ACE | OBJECT_INHERIT_ACE;
constexpr BYTE kFilesOnly = OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE;

struct Grant {
  WELL_KNOWN_SID_TYPE who;
  DWORD rights;
  BYTE inheritance;
};

constexpr std::array<Grant, 7> kFolderGrants = {{
    {WinBuiltinAdministratorsSid, FILE_ALL_ACCESS, kFolderAndFiles},
    {WinLocalSystemSid, FILE_ALL_ACCESS, kFolderAndFiles},
    {WinLocalServiceSid, kModify, kFolderAndFiles},
    // A producer may give its file any rights as it creates it; the service
    // still moves it aside or removes it.
    {WinLocalServiceSid, FILE_DELETE_CHILD, kThisFolder},
    // The OWNER RIGHTS entry below takes from the service, too, the right to
    // change the rights of the files it makes: it grants a file's producer
    // read on the results it writes for it.
    {WinLocalServiceSid, WRITE_DAC, kFilesOnly},
    {WinBuiltinUsersSid, kListAndAddFiles, kThisFolder},
    // OWNER RIGHTS, not CREATOR OWNER: it takes the place of the rights an
    // owner always has, so a producer can neither open its file to others
    // nor shut the service out of it.
    {WinCreatorOwnerRightsSid, kModify, kFilesOnly},
}};

constexpr std::array<Grant, 4> kParentGrants = {{
    {WinBuiltinAdministratorsSid, FILE_ALL_ACCESS, kFolderAndFiles},
    {WinLocalSystemSid, FILE_ALL_ACCESS, kFolderAndFiles},
    {WinBuiltinUsersSid, kReadAndTraverse, kFolderAndFiles},
    // A service that makes the parent makes the next folder in it too.
    {WinCreatorOwnerRightsSid, FILE_ALL_ACCESS, kThisFolder},
}};

using Sid = std::array<BYTE, SECURITY_MAX_SID_SIZE>;

bool MakeSid(WELL_KNOWN_SID_TYPE who, Sid& sid) {
  DWORD bytes = static_cast<DWORD>(sid.size());
  return CreateWellKnownSid(who, nullptr, sid.data(), &bytes);
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool HasReparseFlag(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Windows reads a folder's own attributes only without the ending separator.
std::string WithoutEndingSeparators(std::string path) {
  while (!path.empty() && IsSeparator(path.back())) path.pop_back();
  return path;
}

bool BuildAcl(ACL* acl, DWORD bytes, std::span<const Grant> grants) {
  if (!InitializeAcl(acl, bytes, ACL_REVISION)) return false;
  for (const Grant& grant : grants) {
    Sid sid = {};
    if (!MakeSid(grant.who, sid) ||
        !AddAccessAllowedAceEx(acl, ACL_REVISION, grant.inheritance, grant.rights, sid.data())) {
      return false;
    }
  }
  return true;
}

bool MakeMissingFolders(const std::string& path) {
  // A root is no folder of ours to take over.
  if (FirstCreatableFolder(path) >= path.size()) return false;
  SpoolFolderSecurity parentSecurity(SpoolFolderPart::Parent);
  SpoolFolderSecurity folderSecurity;
  // The rights come with the creation, so no moment passes in which a folder
  // holds the inherited ones; without them nothing is created.
  if (parentSecurity.Attributes() == nullptr || folderSecurity.Attributes() == nullptr) return false;
  for (std::size_t i = FirstCreatableFolder(path); i < path.size(); ++i) {
    // Each parent that ends a folder name: an existing one is left as it is.
    if (!IsSeparator(path[i])) continue;
    const std::string parent = path.substr(0, i);
    if (!IsSeparator(parent.back()) && !IsFolder(parent)) {
      CreateDirectoryA(parent.c_str(), parentSecurity.Attributes());
    }
  }
  if (!IsFolder(path)) CreateDirectoryA(path.c_str(), folderSecurity.Attributes());
  if (!IsFolder(path)) return false;
  // Inheriting the folder's rights: Users get none in it. One already there is kept.
  CreateDirectoryA((path + '\\' + kSpoolLockFolder).c_str(), nullptr);
  return true;
}

// The folder's own handle, never what a reparse point leads to, gets the
// rights and the Administrators group as owner: whoever owns a folder may
// always change its rights, and a user may have made it before Lathwell.
bool TakeOver(const std::string& path) {
  SpoolFolderSecurity security;
  Sid administrators = {};
  if (security.Dacl() == nullptr || !MakeSid(WinBuiltinAdministratorsSid, administrators)) return false;
  const HANDLE folder =
      CreateFileA(path.c_str(), READ_CONTROL | WRITE_DAC | WRITE_OWNER,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  const DWORD result = SetSecurityInfo(
      folder, SE_FILE_OBJECT,
      OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
      administrators.data(), nullptr, security.Dacl(), nullptr);
  CloseHandle(folder);
  return result == ERROR_SUCCESS;
}

}  // namespace

SpoolFolderSecurity::SpoolFolderSecurity(SpoolFolderPart part) {
  auto* acl = reinterpret_cast<ACL*>(acl_.data());
  const std::span<const Grant> grants =
      part == SpoolFolderPart::Folder ? std::span<const Grant>(kFolderGrants) : kParentGrants;
  built_ = BuildAcl(acl, static_cast<DWORD>(acl_.size()), grants) &&
           InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
           SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  attributes_ = {sizeof attributes_, &descriptor_, FALSE};
}

bool CreateSpoolFolder(const std::string& folder) {
  return MakeMissingFolders(WithoutEndingSeparators(folder));
}

std::optional<SpoolFolderFault> PrepareSpoolFolder(const std::string& folder) {
  const std::string path = WithoutEndingSeparators(folder);
  // Before anything is made or changed: the rights would go where it leads.
  if (HasReparseFlag(GetFileAttributesA(path.c_str()))) return SpoolFolderFault::ReparsePoint;
  if (!MakeMissingFolders(path)) return SpoolFolderFault::NotCreated;
  if (!TakeOver(path)) return SpoolFolderFault::RightsNotSet;
  return std::nullopt;
}

bool IsReparsePoint(const std::wstring& path) {
  return HasReparseFlag(GetFileAttributesW(path.c_str()));
}

}  // namespace platform
