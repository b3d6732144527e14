#include "GloamBarkManager.h"

#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "PlatformManager.h"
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
  PROPERTY(mPriority);
}

IMPLEMENT_CLASS(UGloamHeroBarkRequest) {
  PROPERTY(mSpeaker);
  PROPERTY(mTexts);
  PROPERTY(mListener);
}

IMPLEMENT_CLASS(UGloamBarkVoice) {
  PROPERTY(mCurrent);
  PROPERTY(mLastStopFade, CPF_Transient);
  PROPERTY(mObjectNames);
  PROPERTY(mPitch, CPF_Transient);
  PROPERTY_BOOL(mbSpawnPointFlag, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamBarkRequesterInterface) {}
IMPLEMENT_CLASS(UGloamBarkListenerInterface) {}

void UGloamHeroBarkRequest::OnStarted() {
  if (IGloamBarkListenerInterface* Listener = InterfaceCast<IGloamBarkListenerInterface>(mListener)) Listener->OnBarkRequestStarted(this);
}

void UGloamHeroBarkRequest::OnFinished() {
  IGloamBarkListenerInterface* Listener = InterfaceCast<IGloamBarkListenerInterface>(mListener);
  if (!Listener) return;
  if (mbRefused) {
    Listener->OnBarkRequestCancelled(this);
  } else {
    Listener->OnBarkRequestCompleted(this);
  }
}

UGloamHeroBarkRequest* CreateHeroBarkRequest(const FGloamBarkDescription& _Description, AActor* _Speaker, UObject* _Outer,
                                             IGloamBarkRequesterInterface* _Requester) {
  UObject* Requester = _Requester ? _Requester->GetBarkRequesterObject() : nullptr;
  if (!Requester) return nullptr;
  auto* Request = ConstructObject<UGloamHeroBarkRequest>(_Outer);
  Request->mDescription = _Description;
  Request->mSpeaker = _Speaker;
  Request->mRequester = Requester;
  Request->mListener = Requester;
  return Request;
}

UBOOL AreHeroBarksAllowed() {
  UPlatformManager* Platform = UPlatformManager::Get();
  if (!Platform || !(Platform->GetProfileSettingsData().HudFlagsB & PROFILE_HeroBarks)) return FALSE;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return !(Game && Game->DifficultyManager && (Game->DifficultyManager->mSettingsFlags & DIFFICULTYFLAG_NoHeroBarks));
}

void UGloamBarkVoice::AppendObjectNameToList(UObject* _Object) {
  if (_Object) mObjectNames.AddUniqueItem(_Object->GetFName());
}

IGloamBarkRequesterInterface* UGloamBarkRequestBase::GetRequester() const {
  return InterfaceCast<IGloamBarkRequesterInterface>(mRequester);
}

UBOOL UGloamBarkRequestBase::Submit(UGloamBarkManager* _Manager) {
  if (!_Manager || !IsIdle()) return FALSE;
  mState = BARKSTATE_Queued;
  _Manager->Submit(this);
  return TRUE;
}

UBOOL UGloamBarkRequestBase::Submit() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Submit(Game ? Game->BarkManager : nullptr);
}

void UGloamBarkRequestBase::Cancel(UBOOL _bNotify) {
  const UBOOL bWasQueuedOrPlaying = IsQueuedOrPlaying();
  if (mState < BARKSTATE_Cancelled) mState = BARKSTATE_Cancelled;
  // Unheard: finished before the voice lets it go.
  if (!_bNotify) mbFinished = 1;
  if (bWasQueuedOrPlaying) {
    IGloamBarkRequesterInterface* Requester = GetRequester();
    UGloamBarkVoice* Voice = Requester ? Requester->GetBarkVoice() : nullptr;
    // Only its own bark: the requester may be speaking another.
    if (Voice && Voice->mCurrent == this) Requester->StopBark();
  }
  if (_bNotify) {
    Finish();
    AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    if (Game && Game->BarkManager) Game->BarkManager->mSubmitted.RemoveItem(this);
  }
  SetListener(nullptr);
}

void UGloamBarkVoice::Stop(FLOAT _FadeTime) {
  mLastStopFade = _FadeTime;
  if (mCurrent) mCurrent->Finish();
  mCurrent = nullptr;
}

void UGloamBarkVoice::SetRequest(UGloamBarkRequestBase* _Request) {
  if (mCurrent && mCurrent != _Request && (!_Request || mCurrent->mRequester != _Request->mRequester)) mCurrent->Finish();
  Play(_Request);
  if (_Request && mCurrent == _Request) _Request->OnStarted();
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
