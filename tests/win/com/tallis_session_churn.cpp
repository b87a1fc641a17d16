// Port sessions opened and closed through COM, one after the other, as a till
// that opens the port for each receipt: each session a new object, the port
// opened, one command, closed. Stops at the first session that fails or finds
// the server's process gone, and says which; run by hand, in a loop, under load.
//   tallis_session_churn [sessions [wire port [alone]]]   (Ravelin registered;
//   the simulator's wire port, by default the ecrsim fixture's). "alone": no
//   other object keeps the server up, so it ends after each session and COM
//   starts it again for the next.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "com/server_process.h"
#include "com/tallis_client.h"
#include "protocol/protocol_test_support.h"

namespace {

constexpr long kPort = 975;
constexpr long kLogicalPortIndex = 10;

// The process behind Ravelin's application window; 0 when none.
DWORD ServerProcess() {
  HWND application = FindWindowW(L"RavelinApplication", L"Ravelin");
  DWORD id = 0;
  if (application) GetWindowThreadProcessId(application, &id);
  return id;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tallis_test;
  const int sessions = argc > 1 ? std::atoi(argv[1]) : 600;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const auto wire =
      argc > 2 ? static_cast<std::uint16_t>(std::atoi(argv[2])) : protocol_test::FixturePorts().wire;
  protocol_test::PortKey key(kPort, protocol_test::EthernetPortValues(wire));
  const bool alone = argc > 3 && std::string(argv[3]) == "alone";
  // Keeps the server up between sessions, as a till's other objects would.
  TTallisClient keeper;
  if (!alone && FAILED(keeper.Create())) return 1;
  // Alone, each session has a server process of its own.
  const DWORD server = alone ? 0 : ServerProcess();
  const auto serverLost = [&] { return !alone && ServerProcess() != server; };
  auto* events = new TEventRecorder;
  int failed = 0;
  for (int session = 1; session <= sessions && !failed; ++session) {
    TTallisClient client;
    std::wstring answer;
    const HRESULT created = client.Create();
    long opened = -1, command = -1, closed = -1;
    if (SUCCEEDED(created)) {
      client.SetNumber(kLogicalPortIndex, kPort);
      opened = client.OpenService(events);
      command = client.EcrCmd(L"NULLA", answer);
      closed = client.Close();
    }
    if (FAILED(created) || opened != 0 || command != 0 || closed != 0 || serverLost()) {
      std::printf("session %d: create 0x%08lX, open %ld, command %ld, close %ld, server %s\n", session,
                  static_cast<unsigned long>(created), opened, command, closed,
                  serverLost() || !ProcessRunning(L"Ravelin.exe") ? "gone" : "running");
      failed = session;
    }
  }
  if (!failed) std::printf("%d sessions\n", sessions);
  keeper.Reset();
  events->Release();
  return failed ? 2 : 0;
}
