#include "GloamBarkParams.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamBarkRequestListenerInterface) {}

IMPLEMENT_CLASS(UGloamAIBarkRequest) {
  PROPERTY(mFlag);
  PROPERTY(mUniqueId);
  PROPERTY(mTarget);
  PROPERTY(mSituationId);
  PROPERTY(mSituationRole);
  PROPERTY(mListener);
}

namespace {
INT GNextBarkRequestId = 0;
}  // namespace

namespace {
// Hears bark requests through either listener interface.
UBOOL IsBarkListener(UObject* _Object) {
  return InterfaceCast<IGloamBarkListenerInterface>(_Object) || InterfaceCast<IGloamBarkRequestListenerInterface>(_Object);
}
}  // namespace

void FGloamBarkParams::SetKindOne(BYTE _Context, BYTE _Value) {
  mKind = 1;
  mKindParams[0] = _Context;
  mKindParams[1] = _Value;
}

void FGloamBarkParams::SetKindTwo(BYTE _Context) {
  mKind = 2;
  mKindParams[0] = _Context;
}

void FGloamBarkParams::SetKindNine(BYTE _A, BYTE _B, BYTE _C, BYTE _D) {
  mKind = 9;
  mKindParams[0] = _A;
  mKindParams[1] = _B;
  mKindParams[2] = _C;
  mKindParams[3] = _D;
}

void FGloamBarkParams::SetKindFourteen(BYTE _Param) {
  mKind = 14;
  mKindParams[0] = _Param;
}

void FGloamBarkParams::SetKindFifteen(BYTE _Param) {
  mKind = 15;
  mKindParams[0] = _Param;
}

BYTE FGloamBarkParams::CopyForNPC(const FGloamBarkParams& _Source, UBOOL _bVariant) {
  const BYTE SourceKind = _Source.mKind;
  *this = _Source;
  mCategory = 2;
  mRequesterKind = 1;
  mVariantFlag = _bVariant ? 1 : 0;
  if (mKind == 4 || mKind == 12) {
    mKind = 3;
    mVariantFlag = 1;
    for (BYTE& Param : mKindParams) Param = 0;
  }
  return SourceKind;
}

UGloamAIBarkRequest* FGloamBarkParams::CreateBarkRequest(FGloamBarkParams& _Params, UObject* _Requester, UObject* _Listener) {
  if (!InterfaceCast<IGloamBarkRequesterInterface>(_Requester)) return nullptr;
  if (_Params.mUniqueId == 0) _Params.mUniqueId = ++GNextBarkRequestId;
  UObject* const Listener = IsBarkListener(_Listener) ? _Listener : nullptr;
  _Params.mRequester = _Requester;
  _Params.mListener = Listener;
  UGloamAIBarkRequest* Request = ConstructObject<UGloamAIBarkRequest>(_Requester);
  Request->mRequester = _Requester;
  Request->mListener = Listener;
  Request->mDescriptor = _Params.mDescriptor;
  Request->mFlag = _Params.mFlag;
  Request->mUniqueId = _Params.mUniqueId;
  Request->mKind = _Params.mKind;
  Request->mSelector = _Params.mSelector;
  Request->mRelayState = _Params.mRelayState;
  Request->mRelayFlag = _Params.mRelayFlag;
  for (INT Index = 0; Index < 4; ++Index) Request->mKindParams[Index] = _Params.mKindParams[Index];
  Request->mRequesterKind = _Params.mRequesterKind;
  Request->mCategory = _Params.mCategory;
  Request->mOption = _Params.mOption;
  Request->mOption2 = _Params.mOption2;
  Request->mVariantFlag = _Params.mVariantFlag;
  return Request;
}

UGloamAIBarkRequest* CreateNPCBarkRequest(FGloamBarkParams& _Params, UObject* _Pawn, UObject* _Listener, UObject* _Target) {
  UGloamAIBarkRequest* Request = FGloamBarkParams::CreateBarkRequest(_Params, _Pawn, _Listener);
  if (Request) Request->mTarget = _Target;
  return Request;
}

void UGloamAIBarkRequest::SetListener(UObject* _Listener) { mListener = IsBarkListener(_Listener) ? _Listener : nullptr; }

INT UGloamAIBarkRequest::Notify() {
  IGloamBarkRequestListenerInterface* Listener = InterfaceCast<IGloamBarkRequestListenerInterface>(mListener);
  return Listener ? Listener->OnBarkRequestNotify(this) : 0;
}

void UGloamAIBarkRequest::OnStarted() {
  if (IGloamBarkListenerInterface* Listener = InterfaceCast<IGloamBarkListenerInterface>(mListener)) Listener->OnBarkRequestStarted(this);
}

void UGloamAIBarkRequest::OnFinished() {
  // The listener may forget the request as it hears of its end.
  UObject* const ListenerObject = mListener;
  if (IGloamBarkRequestListenerInterface* Listener = InterfaceCast<IGloamBarkRequestListenerInterface>(ListenerObject)) {
    Listener->OnBarkRequestEnded(this);
  }
  if (IGloamBarkListenerInterface* Listener = InterfaceCast<IGloamBarkListenerInterface>(ListenerObject)) {
    if (mbRefused || mState == BARKSTATE_Cancelled) {
      Listener->OnBarkRequestCancelled(this);
    } else {
      Listener->OnBarkRequestCompleted(this);
    }
  }
}
