#include "files/output_files.h"

#include "interfaces/host_info.h"
#include "state/ecr_config.h"
#include "state/library_state.h"

namespace quadrel {

bool HostAllowsOutput(const std::string& path) {
  const TradEcrIOProc hostIO = Library().host.hostIO;
  if (!hostIO) return true;
  // A host that does not know the request answers anything but a refusal.
  return hostIO(ECRIO_CHECK_OUTPUT, CurrentEcr(), const_cast<char*>(path.c_str()), nullptr, nullptr, nullptr,
                nullptr) != kHostOutputRefused;
}

std::FILE* OpenOutputFile(const std::string& path, const char* mode) {
  return HostAllowsOutput(path) ? std::fopen(path.c_str(), mode) : nullptr;
}

bool RemoveOutputFile(const std::string& path) {
  if (!HostAllowsOutput(path)) return false;
  std::remove(path.c_str());
  return true;
}

}  // namespace quadrel
