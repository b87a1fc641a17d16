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

// Registers `factory` as the class object for local-server activation, until
// RevokeClassObject (which the last hold's end calls too; a second call does
// nothing); false on failure, with the HRESULT in `hr`.
bool RegisterClassObject(IClassFactory& factory, HRESULT& hr);
void RevokeClassObject();

// The type information of ITallisInterface from the program's own type
// library; null when it cannot be loaded. Not AddRef'd.
ITypeInfo* TallisTypeInfo();

}  // namespace ravelin
