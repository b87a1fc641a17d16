// The server process's life: every live object and every LockServer(TRUE)
// holds it; when the last hold goes in a process that COM started, the class
// object is revoked at once and the message loop is told to end. A client
// that asks for an object from then on gets a new server from COM, never this
// one on its way out (whose end would cut its object off).
#pragma once

#include <windows.h>

namespace ravelin {

// `endWhenUnused`: post WM_QUIT to `thread` when the count falls to zero.
void InitServerModule(DWORD thread, bool endWhenUnused);
void LockServerModule();
void UnlockServerModule();
long ServerModuleLocks();
// True once the server started to end: creation requests are refused.
bool ServerModuleStopping();

// The class object's registration (CoRegisterClassObject's cookie), revoked
// by RevokeClassObject; a second call does nothing.
void KeepClassObjectCookie(DWORD cookie);
void RevokeClassObject();

// The type information of ITallisInterface from the program's own type
// library; null when it cannot be loaded. Not AddRef'd.
ITypeInfo* TallisTypeInfo();

}  // namespace ravelin
