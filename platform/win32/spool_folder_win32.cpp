#include "platform/win32/spool_folder.h"

namespace platform {
namespace {

// Modify: everything but changing the rights, the owner, and deleting what
// the folder holds by the folder's right alone.
constexpr DWORD kModify = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;
// On the folder: list it and add files, never a subfolder (FILE_ADD_SUBDIRECTORY).
constexpr DWORD kListAndAddFiles = FILE_GENERIC_READ | FILE_TRAVERSE | FILE_ADD_FILE;
constexpr BYTE kFolderAndFiles = CONTAINER_INHERIT_ACE | OBJECT_INHERIT_ACE;
constexpr BYTE kFilesOnly = OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE;

struct Grant {
  WELL_KNOWN_SID_TYPE who;
  DWORD rights;
  BYTE inheritance;
};

constexpr std::array<Grant, 6> kSpoolFolderGrants = {{
    {WinBuiltinAdministratorsSid, FILE_ALL_ACCESS, kFolderAndFiles},
    {WinLocalSystemSid, FILE_ALL_ACCESS, kFolderAndFiles},
    {WinLocalServiceSid, kModify, kFolderAndFiles},
    {WinBuiltinUsersSid, kListAndAddFiles, 0},
    {WinBuiltinUsersSid, FILE_GENERIC_READ, kFilesOnly},
    // A producer writes, renames and removes the files it made, not another's.
    {WinCreatorOwnerSid, kModify, kFilesOnly},
}};

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Where the folders of `path` begin: after "C:" and its separator, or after
// the "\\server\share\" of a network path, which cannot be created.
std::size_t FirstCreatableFolder(const std::string& path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    std::size_t separators = 0;
    for (std::size_t i = 2; i < path.size(); ++i) {
      if (IsSeparator(path[i]) && ++separators == 2) return i + 1;
    }
    return path.size();
  }
  std::size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  while (start < path.size() && IsSeparator(path[start])) ++start;
  return start;
}

bool BuildAcl(ACL* acl, DWORD bytes) {
  if (!InitializeAcl(acl, bytes, ACL_REVISION)) return false;
  for (const Grant& grant : kSpoolFolderGrants) {
    std::array<BYTE, SECURITY_MAX_SID_SIZE> sid = {};
    DWORD sidBytes = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(grant.who, nullptr, sid.data(), &sidBytes) ||
        !AddAccessAllowedAceEx(acl, ACL_REVISION, grant.inheritance, grant.rights, sid.data())) {
      return false;
    }
  }
  return true;
}

}  // namespace

SpoolFolderSecurity::SpoolFolderSecurity() {
  auto* acl = reinterpret_cast<ACL*>(acl_.data());
  built_ = BuildAcl(acl, static_cast<DWORD>(acl_.size())) &&
           InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
           SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  attributes_ = {sizeof attributes_, &descriptor_, FALSE};
}

bool CreateSpoolFolder(const std::string& folder) {
  std::string path = folder;
  while (!path.empty() && IsSeparator(path.back())) path.pop_back();
  if (path.empty()) return false;
  for (std::size_t i = FirstCreatableFolder(path); i < path.size(); ++i) {
    // Each parent that ends a folder name: an existing one is left as it is.
    if (!IsSeparator(path[i])) continue;
    const std::string parent = path.substr(0, i);
    if (!IsSeparator(parent.back()) && !IsFolder(parent)) CreateDirectoryA(parent.c_str(), nullptr);
  }
  if (IsFolder(path)) return true;
  // The rights come with the creation, so no moment passes in which the
  // folder holds the inherited ones; without them it is not created.
  SpoolFolderSecurity security;
  if (security.Attributes() != nullptr) CreateDirectoryA(path.c_str(), security.Attributes());
  return IsFolder(path);
}

}  // namespace platform
