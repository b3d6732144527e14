#include "GloamBarkManager.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamBarkRequest, GloamGame) {
  PROPERTY(mSpeaker);
  PROPERTY(mBark);
}

IMPLEMENT_STRUCT(FGloamBarkDescription, GloamGame) {
  PROPERTY(mKind);
  PROPERTY(mOptions);
}

IMPLEMENT_CLASS(UGloamBarkManager) {
  PROPERTY(mRequests);
  PROPERTY(mSubmitted, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamBarkRequestBase) {
  PROPERTY(mDescription);
  PROPERTY(mRequester);
  PROPERTY_BOOL(mbFinished);
  PROPERTY_BOOL(mbRefused);
  PROPERTY(mState, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamHeroBarkRequest) {}

IMPLEMENT_CLASS(UGloamBarkVoice) {
  PROPERTY(mCurrent);
  PROPERTY(mLastStopFade, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamBarkRequesterInterface) {}

IGloamBarkRequesterInterface* UGloamBarkRequestBase::GetRequester() const {
  return InterfaceCast<IGloamBarkRequesterInterface>(mRequester);
}

UBOOL UGloamBarkRequestBase::Submit(UGloamBarkManager* _Manager) {
  if (!_Manager) return FALSE;
  mState = BARKSTATE_Queued;
  _Manager->Submit(this);
  return TRUE;
}

void UGloamBarkRequestBase::Cancel(UBOOL _bNotify) {
  if (_bNotify) {
    Finish();
  } else {
    mbFinished = 1;
  }
}

void UGloamBarkVoice::Stop(FLOAT _FadeTime) {
  mLastStopFade = _FadeTime;
  if (mCurrent) mCurrent->Finish();
  mCurrent = nullptr;
}

void UGloamBarkVoice::SetRequest(UGloamBarkRequestBase* _Request) {
  if (mCurrent && mCurrent != _Request && (!_Request || mCurrent->mRequester != _Request->mRequester)) mCurrent->Finish();
  Play(_Request);
}

void UGloamBarkManager::Submit(UGloamBarkRequestBase* _Request) {
  if (!_Request) return;
  mSubmitted.AddUniqueItem(_Request);
  ServeSubmitted();
}

void UGloamBarkManager::ServeSubmitted() {
  // PlayBark may submit again: serve a copy and compact afterwards.
  const TArray<UGloamBarkRequestBase*> Waiting = mSubmitted;
  for (UGloamBarkRequestBase* Request : Waiting) {
    IGloamBarkRequesterInterface* Requester = Request ? Request->GetRequester() : nullptr;
    if (!Requester) {
      mSubmitted.RemoveItem(Request);
      continue;
    }
    if (Request->mbFinished || !Requester->IsBarkingAllowed()) continue;
    mSubmitted.RemoveItem(Request);
    Requester->PlayBark(Request);
  }
  for (INT Index = mSubmitted.Num() - 1; Index >= 0; --Index) {
    if (!mSubmitted(Index) || mSubmitted(Index)->mbFinished) mSubmitted.Remove(Index);
  }
}

void UGloamBarkManager::RequestBark(AActor* _Speaker, FName _Bark) {
  FGloamBarkRequest Request;
  Request.mSpeaker = _Speaker;
  Request.mBark = _Bark;
  mRequests.AddItem(Request);
}

void UGloamBarkManager::CancelRequestsOf(const AActor* _Speaker) {
  for (INT Index = mRequests.Num() - 1; Index >= 0; --Index) {
    if (mRequests(Index).mSpeaker == _Speaker) mRequests.Remove(Index);
  }
}
