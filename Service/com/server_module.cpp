/*
 * Holds the process-wide server state: a lock count raised and lowered by objects and LockServer,
 * the thread that gets WM_QUIT, and the cookie of the one registered class object.
 * InitServerModule must run first. The unlock that brings the count to zero, in a process set to
 * end when unused, revokes the class object and posts WM_QUIT.
 */
#include "com/server_module.h"

#include <oleauto.h>

#include "com/tallis_codes.h"

namespace ravelin {
namespace {

DWORD g_thread = 0;
bool g_endWhenUnused = false;
long g_locks = 0;
bool g_stopping = false;
DWORD g_classObjectCookie = 0;

}  // namespace

void InitServerModule(DWORD thread, bool endWhenUnused) {
  g_thread = thread;
  g_endWhenUnused = endWhenUnused;
  g_stopping = false;
}

void LockServerModule() { InterlockedIncrement(&g_locks); }

void UnlockServerModule() {
  // Only the decrement that reaches zero goes on, and only when a thread was recorded.
  if (InterlockedDecrement(&g_locks) != 0 || !g_endWhenUnused || !g_thread) return;
  // Before the call that let go returns to its client, which may ask for a
  // new object at once.
  g_stopping = true;
  RevokeClassObject();
  PostThreadMessageW(g_thread, WM_QUIT, 0, 0);
}

long ServerModuleLocks() { return g_locks; }

bool ServerModuleStopping() { return g_stopping; }

bool RegisterClassObject(IClassFactory& factory, HRESULT& hr) {
  DWORD cookie = 0;
  hr = CoRegisterClassObject(kClsidTallisInterface, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                             &cookie);
  if (FAILED(hr)) return false;
  g_classObjectCookie = cookie;
  return true;
}

void RevokeClassObject() {
  if (g_classObjectCookie) CoRevokeClassObject(g_classObjectCookie);
  g_classObjectCookie = 0;
}

ITypeInfo* TallisTypeInfo() {
  // Built on the first call and kept for the process's life; a failed load is cached as null too
  // and never retried.
  static ITypeInfo* typeInfo = [] {
    wchar_t path[MAX_PATH];
    ITypeLib* library = nullptr;
    ITypeInfo* info = nullptr;
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // Zero is a failure, and MAX_PATH means the path was cut short.
    if (length == 0 || length >= MAX_PATH) return info;
    if (FAILED(LoadTypeLibEx(path, REGKIND_NONE, &library))) return info;
    library->GetTypeInfoOfGuid(kDiidTallisInterface, &info);
    library->Release();
    return info;
  }();
  return typeInfo;
}

}  // namespace ravelin
