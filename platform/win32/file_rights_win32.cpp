/*
 * Reads a file's owner SID and adds an entry to a file's DACL that lets a given SID read it.
 * GrantRead fetches the DACL and hands it to DaclWithRead. That call copies it into a new buffer
 * with the read entry placed after the leading explicit denials. GrantRead then writes the result
 * back with the DACL's protection flag unchanged. Descriptors from GetNamedSecurityInfoW are freed
 * through LocalDescriptor.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <aclapi.h>

#include <memory>

#include "platform/win32/file_rights.h"

namespace platform {
namespace {

// What GetNamedSecurityInfo hands over, freed on leaving.
using LocalDescriptor = std::unique_ptr<void, decltype(&LocalFree)>;

bool IsExplicitDenial(const ACE_HEADER& ace) {
  // Inherited denials do not count, so the read entry goes ahead of them and of every allow entry.
  return ace.AceType == ACCESS_DENIED_ACE_TYPE && !(ace.AceFlags & INHERITED_ACE);
}

}  // namespace

std::optional<SidBytes> FileOwner(const std::wstring& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PSID owner = nullptr;
  const DWORD result = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                             nullptr, nullptr, nullptr, &descriptor);
  const LocalDescriptor security(descriptor, LocalFree);
  if (result != ERROR_SUCCESS || owner == nullptr || !IsValidSid(owner)) return std::nullopt;
  const auto* bytes = static_cast<const BYTE*>(owner);
  return SidBytes(bytes, bytes + GetLengthSid(owner));
}

std::optional<std::vector<BYTE>> DaclWithRead(const ACL& dacl, const SidBytes& sid) {
  // The system's calls take their SID and ACL unqualified, and change neither.
  const PSID who = const_cast<BYTE*>(sid.data());
  auto* from = const_cast<ACL*>(&dacl);
  // The vector must hold at least a SID header before IsValidSid reads it, and exactly the SID's
  // length, with no spare or missing bytes.
  if (sid.size() < GetSidLengthRequired(0) || !IsValidSid(who) || GetLengthSid(who) != sid.size()) {
    return std::nullopt;
  }
  // The buffer holds the old ACL, one allow entry and the SID: a 100-byte ACL and a 28-byte SID
  // give 100 + 12 + 28 = 140 bytes, and the new entry needs 36 of the 40 added.
  std::vector<BYTE> bytes(dacl.AclSize + sizeof(ACCESS_ALLOWED_ACE) + sid.size());
  auto* acl = reinterpret_cast<ACL*>(bytes.data());
  const DWORD revision = dacl.AclRevision;
  if (!InitializeAcl(acl, static_cast<DWORD>(bytes.size()), revision)) return std::nullopt;
  bool added = false;
  // The assignment sets added, so the entry is inserted once only.
  const auto addRead = [&] { return added = AddAccessAllowedAce(acl, revision, FILE_GENERIC_READ, who); };
  for (DWORD i = 0; i < dacl.AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(from, i, &ace)) return std::nullopt;
    const auto& header = *static_cast<const ACE_HEADER*>(ace);
    // [deny X, allow Y, inherited Z] becomes [deny X, read, allow Y, inherited Z].
    if (!added && !IsExplicitDenial(header) && !addRead()) return std::nullopt;
    // MAXDWORD appends at the end, so the entries keep their order.
    if (!AddAce(acl, revision, MAXDWORD, ace, header.AceSize)) return std::nullopt;
  }
  // When the ACL is empty or holds only explicit denials, the read entry comes last.
  if (!added && !addRead()) return std::nullopt;
  return bytes;
}

bool GrantRead(const std::wstring& path, const SidBytes& sid) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ACL* dacl = nullptr;
  const DWORD result = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                             nullptr, &dacl, nullptr, &descriptor);
  const LocalDescriptor security(descriptor, LocalFree);
  if (result != ERROR_SUCCESS) return false;
  // An entry in no DACL at all would shut out everyone else.
  if (dacl == nullptr) return true;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  std::optional<std::vector<BYTE>> widened = DaclWithRead(*dacl, sid);
  // The control flags come from the file's current descriptor, so the DACL keeps its protected or
  // unprotected state.
  if (!widened || !GetSecurityDescriptorControl(descriptor, &control, &revision)) return false;
  // Entries the file inherits are taken again from its folder, as long as it inherits.
  const SECURITY_INFORMATION protection = (control & SE_DACL_PROTECTED)
                                              ? PROTECTED_DACL_SECURITY_INFORMATION
                                              : UNPROTECTED_DACL_SECURITY_INFORMATION;
  // widened stays alive until the call returns, because the ACL passed points into its bytes.
  return SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                               DACL_SECURITY_INFORMATION | protection, nullptr, nullptr,
                               reinterpret_cast<ACL*>(widened->data()), nullptr) == ERROR_SUCCESS;
}

}  // namespace platform
