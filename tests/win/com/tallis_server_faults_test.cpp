// The automation object in-process, where the server could fail its clients:
// a client whose event handlers throw (the register still gets the answer
// nobody's question gets, a progress report stops at the handler, the
// connection goes on), and a server that COM started on its way out after its
// last object.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "com/class_factory.h"
#include "com/server_module.h"
#include "com/tallis_interface_impl.h"

namespace ravelin {
namespace {

// Every name is a method; every handler throws while `throwing`.
struct ThrowingSink final : IDispatch {
  bool throwing = false;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    *object = iid == IID_IUnknown || iid == IID_IDispatch ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override {
    *ids = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    if (throwing) throw std::runtime_error("handler failed");
    return S_OK;
  }
};

// One slot, a port that opens, and the replies the register gets.
struct ReplyingSession final : IPortSession, IEventReplies {
  std::vector<std::string> interactReplies;
  int TakeClientSlot(IClientEventTarget*) override { return 0; }
  void FreeClientSlot(int) override {}
  bool SetSlotEventMask(std::int32_t, int) override { return true; }
  std::int32_t GetSlotEventMask(int) override { return kAllEventMaskBits; }
  int OpenLogicalPort(int) override { return 0; }
  bool CloseLogicalPort() override { return true; }
  int EcrCmd(const char*, char*) override { return 0; }
  int GetOption(TTranslatorOption) override { return 0; }
  void SetOption(TTranslatorOption, int) override {}
  int GetEcrConfVal(unsigned) override { return 0; }
  std::string GetEcrConfStr(unsigned) override { return {}; }
  int PortEcrIO(int, int, const char*, int, char*, int*, int*) override { return 0; }
  int PortGetEcrIStatus(int) override { return -1; }
  int PortGetLastError() override { return 0; }
  bool PostAsyncCommand(int) override { return false; }
  IEventReplies& Replies() override { return *this; }
  void ReplyFileExtEnq(const TClientEvent&) override {}
  void ReplyInteract(const TClientEvent& record) override { interactReplies.push_back(record.text); }
};

std::unique_ptr<TClientEvent> Interactivity(const std::string& text) {
  auto record = std::make_unique<TClientEvent>();
  record->kind = ekInteract;
  record->text = text;
  return record;
}

TEST(TallisThrowingSink, QuestionOrProgressWhoseHandlerThrowsGoesNoFurtherAndTheConnectionGoesOn) {
  ReplyingSession session;
  ThrowingSink sink;
  auto* object = new TTallisInterfaceImpl(session);
  ASSERT_EQ(object->OpenService(&sink), SOR_OK);
  sink.throwing = true;
  object->EnqueueEvent(Interactivity("first"));
  int abort = 0;
  object->FireProgress(1, 1, 50, "Progress", &abort);
  EXPECT_EQ(abort, 0);
  sink.throwing = false;
  object->EnqueueEvent(Interactivity("second"));
  EXPECT_EQ(session.interactReplies, (std::vector<std::string>{"B", "second"}));
  EXPECT_EQ(object->Close(), SOR_OK) << "the queue is left delivering";
  object->Release();
}

TEST(TallisServerEnd, ServerStartedByComStopsTakingRequestsWhenItsLastObjectGoes) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  ReplyingSession session;
  TClassFactory factory(session);
  InitServerModule(GetCurrentThreadId(), true);
  HRESULT hr = S_OK;
  ASSERT_TRUE(RegisterClassObject(factory, hr)) << hr;
  IDispatch* object = nullptr;
  ASSERT_EQ(factory.CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)), S_OK);
  object->Release();
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  // A request on its way meanwhile: COM starts a new server for it.
  EXPECT_EQ(factory.CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)),
            CO_E_SERVER_STOPPING);
  RevokeClassObject();
  InitServerModule(0, false);
  CoUninitialize();
}

}  // namespace
}  // namespace ravelin
