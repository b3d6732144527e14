#include "GloamBarkParams.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamBarkRequestListenerInterface) {}

IMPLEMENT_CLASS(UGloamAIBarkRequest) {
  PROPERTY(mFlag);
  PROPERTY(mUniqueId);
  PROPERTY(mListener);
}

namespace {
INT GNextBarkRequestId = 0;
}  // namespace

UGloamAIBarkRequest* FGloamBarkParams::CreateBarkRequest(FGloamBarkParams& _Params, UObject* _Requester, UObject* _Listener) {
  if (!InterfaceCast<IGloamBarkRequesterInterface>(_Requester)) return nullptr;
  if (_Params.mUniqueId == 0) _Params.mUniqueId = ++GNextBarkRequestId;
  _Params.mRequester = _Requester;
  _Params.mListener = _Listener;
  UGloamAIBarkRequest* Request = ConstructObject<UGloamAIBarkRequest>(_Requester);
  Request->mRequester = _Requester;
  Request->mListener = _Listener;
  Request->mDescriptor = _Params.mDescriptor;
  Request->mFlag = _Params.mFlag;
  Request->mUniqueId = _Params.mUniqueId;
  Request->mKind = _Params.mKind;
  Request->mSelector = _Params.mSelector;
  Request->mRelayState = _Params.mRelayState;
  Request->mRelayFlag = _Params.mRelayFlag;
  return Request;
}

INT UGloamAIBarkRequest::Notify() {
  IGloamBarkRequestListenerInterface* Listener = InterfaceCast<IGloamBarkRequestListenerInterface>(mListener);
  return Listener ? Listener->OnBarkRequestNotify(this) : 0;
}

void UGloamAIBarkRequest::OnFinished() {
  if (IGloamBarkRequestListenerInterface* Listener = InterfaceCast<IGloamBarkRequestListenerInterface>(mListener)) {
    Listener->OnBarkRequestEnded(this);
  }
}
