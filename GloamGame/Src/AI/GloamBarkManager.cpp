#include "GloamBarkManager.h"

#include "GloamBarkAssetDB.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnErrors.h"
#include "UnObjPackage.h"

IMPLEMENT_STRUCT(FGloamHeroBarkDescriptor, GloamGame) {
  PROPERTY(BarkKey);
  PROPERTY(FeedbackType);
  PROPERTY(BarkGroup);
  PROPERTY(Group1Index);
  PROPERTY(Group2Index);
  PROPERTY(Group3Index);
  PROPERTY(PriorityType);
  PROPERTY(TimingType);
}

IMPLEMENT_CLASS(UGloamBarkManager) {
  PROPERTY(mSequenceCounter, CPF_Transient);
  PROPERTY(mRequests, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamBarkRequestBase) {
  PROPERTY(mId, CPF_Transient);
  PROPERTY(mState, CPF_Transient);
  PROPERTY(mRequester);
  PROPERTY(mListener);
  PROPERTY(mDuration, CPF_Transient);
  PROPERTY(mQueueTimeout);
}

IMPLEMENT_CLASS(UGloamHeroBarkRequest) {
  PROPERTY(mDescriptor);
  PROPERTY(mSpeaker);
  PROPERTY(mTexts);
}

IMPLEMENT_CLASS(UGloamBarkVoice) {
  PROPERTY(mCurrent);
  PROPERTY(mLineDuration);
  PROPERTY(mPlayedTime, CPF_Transient);
  PROPERTY(mLastStopFade, CPF_Transient);
  PROPERTY(mObjectNames);
  PROPERTY(mPitch, CPF_Transient);
  PROPERTY_BOOL(mbSpawnPointFlag, CPF_Transient);
  PROPERTY(mLineKeys);
}

IMPLEMENT_CLASS(UGloamBarkRequesterInterface) {}
IMPLEMENT_CLASS(UGloamBarkListenerInterface) {}

namespace {
UBOOL IsAlive(const UObject* _Object) { return _Object && !_Object->IsPendingKill(); }

UBOOL IsAliveRequester(const UObject* _Object) {
  if (!IsAlive(_Object)) return FALSE;
  const AActor* Actor = Cast<AActor>(const_cast<UObject*>(_Object));
  return !Actor || !Actor->IsPendingKillActor();
}

IGloamBarkListenerInterface* AliveListener(UObject* _Listener) {
  return IsAlive(_Listener) ? InterfaceCast<IGloamBarkListenerInterface>(_Listener) : nullptr;
}

// The AI's barks that play: the STAGE hears of them (the AI manager keeps count through it).
UGloamAIManager* BarkBookkeeping(const UGloamBarkRequestBase* _Request) {
  if (!_Request->IsA(UGloamAIBarkRequest::StaticClass())) return nullptr;
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->AIManager : nullptr;
}

void ReportListenerDefault(const TCHAR* _Operation, UGloamBarkRequestBase* _Request) {
  const FString Message = FString::Printf(TEXT("Pure virtual %s not implemented (BarkKey: %i)"), _Operation,
                                          _Request ? _Request->GetContextKey() : -1);
  if (GError) GError->Serialize(*Message, NAME_Critical);
}
}  // namespace

void IGloamBarkListenerInterface::OnBarkRequestStarted(UGloamBarkRequestBase* _Request) {
  ReportListenerDefault(TEXT("OnBarkRequestStarted"), _Request);
}

void IGloamBarkListenerInterface::OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) {
  ReportListenerDefault(TEXT("OnBarkRequestCompleted"), _Request);
}

void IGloamBarkListenerInterface::OnBarkRequestCancelled(UGloamBarkRequestBase* _Request) {
  ReportListenerDefault(TEXT("OnBarkRequestCancelled"), _Request);
}

void InitHeroBarkDescriptor(FGloamHeroBarkDescriptor& _Descriptor, BYTE _Kind) {
  _Descriptor.FeedbackType = 21;
  _Descriptor.BarkGroup = 1;
  _Descriptor.Group1Index = _Kind;
}

UGloamHeroBarkRequest* CreateHeroBarkRequest(FGloamHeroBarkDescriptor& _Descriptor, UObject* _Outer, UObject* _Listener,
                                             IGloamBarkRequesterInterface* _Requester) {
  auto* Request = ConstructObject<UGloamHeroBarkRequest>(_Outer ? _Outer : UObject::GetTransientPackage());
  if (!Request) return nullptr;
  IGloamBarkRequesterInterface* Requester = _Requester ? _Requester : InterfaceCast<IGloamBarkRequesterInterface>(_Outer);
  const BYTE Groups[3] = {_Descriptor.Group1Index, _Descriptor.Group2Index, _Descriptor.Group3Index};
  UGloamBarkVoice* Voice = Requester ? Requester->GetBarkVoice() : nullptr;
  if (Voice && _Descriptor.BarkGroup >= 1 && _Descriptor.BarkGroup <= 3) {
    const INT Key = _Descriptor.FeedbackType + (_Descriptor.BarkGroup << 5) + (Groups[_Descriptor.BarkGroup - 1] << 7);
    _Descriptor.BarkKey = Voice->SelectLine(Key, 1, &Request->mLines) ? Key : 0;
  }
  Request->mDescriptor = _Descriptor;
  Request->SetRequester(_Outer);
  Request->SetListener(_Listener);
  return Request;
}

// == Requests ========================================================================================

IGloamBarkRequesterInterface* UGloamBarkRequestBase::GetRequester() const {
  return InterfaceCast<IGloamBarkRequesterInterface>(mRequester);
}

void UGloamBarkRequestBase::SetRequester(UObject* _Requester) {
  mRequester = InterfaceCast<IGloamBarkRequesterInterface>(_Requester) ? _Requester : nullptr;
}

void UGloamBarkRequestBase::SetListener(UObject* _Listener) {
  mListener = InterfaceCast<IGloamBarkListenerInterface>(_Listener) ? _Listener : nullptr;
}

UBOOL UGloamBarkRequestBase::Submit() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamBarkManager* Manager = Game ? Game->BarkManager : nullptr;
  if (!Manager) return FALSE;
  const INT Verdict = IsBarkFeedbackAllowed();
  if (Verdict != 0 && Verdict != 1) return FALSE;
  mState = BARKSTATE_Waiting;
  Manager->AddRequest(this);
  if (GetTimingType() == 1) AskRequesterToPlay();
  return TRUE;
}

void UGloamBarkRequestBase::AskRequesterToPlay() {
  IGloamBarkRequesterInterface* Requester = GetRequester();
  if (Requester && IsAliveRequester(mRequester)) Requester->PlayBark(this);
}

void UGloamBarkRequestBase::Start() {
  mState = BARKSTATE_Playing;
  if (IGloamBarkListenerInterface* Listener = AliveListener(mListener)) Listener->OnBarkRequestStarted(this);
  if (UGloamAIManager* AI = BarkBookkeeping(this)) {
    if (AI->Stage && AI->Stage->mManager == AI) AI->Stage->OnBarkRequestStarted(this);
    else AI->OnBarkStarted(this);
  }
  OnBarkStarted();
}

void UGloamBarkRequestBase::Complete(UBOOL _bSuccess) {
  if (!IsAliveRequester(mRequester)) return;
  mState = _bSuccess ? BARKSTATE_Completed : BARKSTATE_Failed;
  if (IGloamBarkListenerInterface* Listener = AliveListener(mListener)) Listener->OnBarkRequestCompleted(this);
  if (UGloamAIManager* AI = BarkBookkeeping(this)) {
    if (AI->Stage && AI->Stage->mManager == AI) AI->Stage->OnBarkRequestCompleted(this);
    else AI->OnBarkStopped(this);
  }
  OnBarkEnded();
  mListener = nullptr;
}

void UGloamBarkRequestBase::Cancel(UBOOL _bNotify) {
  if (IsPlaying() && IsAliveRequester(mRequester)) {
    if (IGloamBarkRequesterInterface* Requester = GetRequester()) {
      // The voice lets it go first, so that stopping the line does not complete it as well.
      UGloamBarkVoice* Voice = Requester->GetBarkVoice();
      if (Voice && Voice->mCurrent == this) Voice->mCurrent = nullptr;
      Requester->StopBark();
    }
  }
  if (mState == BARKSTATE_Cancelled) {
    mListener = nullptr;
    return;
  }
  // Cancelling an expired request keeps it expired.
  if (mState != BARKSTATE_Expired) mState = BARKSTATE_Cancelled;
  if (_bNotify) {
    if (IGloamBarkListenerInterface* Listener = AliveListener(mListener)) Listener->OnBarkRequestCancelled(this);
    if (UGloamAIManager* AI = BarkBookkeeping(this)) {
      if (AI->Stage && AI->Stage->mManager == AI) AI->Stage->OnBarkRequestCancelled(this);
      else AI->OnBarkStopped(this);
    }
    OnBarkEnded();
  }
  mListener = nullptr;
}

void UGloamBarkRequestBase::TickQueueTimeout(FLOAT _DeltaSeconds) {
  if (mState != BARKSTATE_Waiting) return;
  mQueueTimeout -= _DeltaSeconds;
  if (mQueueTimeout <= 0.f) mState = BARKSTATE_Expired;
}

// == Voice ===========================================================================================

void UGloamBarkVoice::AppendObjectNameToList(UObject* _Object) {
  if (_Object) mObjectNames.AddUniqueItem(_Object->GetFName());
}

UBOOL UGloamBarkVoice::SelectLine(INT _Key, INT _MinLevel, TArray<FGloamBarkRecordName>* _OutLines) const {
  if (_Key == 0) return FALSE;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const INT Found = Game ? FindBarkRecords(Game->BarkDatabases, _Key, _MinLevel, _OutLines) : 0;
  return Found > 0 || mLineKeys.ContainsItem(_Key);
}

void UGloamBarkVoice::SetRequest(UGloamBarkRequestBase* _Request) {
  if (mCurrent && (!_Request || mCurrent->mId != _Request->mId)) {
    UGloamBarkRequestBase* Previous = mCurrent;
    mCurrent = nullptr;
    Previous->Cancel(TRUE);
  }
  mCurrent = _Request;
  if (mCurrent && mCurrent->mState == UGloamBarkRequestBase::BARKSTATE_Waiting) Play();
}

void UGloamBarkVoice::Play() {
  if (!mCurrent) return;
  mPlayedTime = 0.f;
  mCurrent->mDuration = mLineDuration;
  mCurrent->mState = UGloamBarkRequestBase::BARKSTATE_StartPending;
}

void UGloamBarkVoice::Tick(FLOAT _DeltaSeconds) {
  // The line sounds from its start notice on.
  if (!mCurrent || mCurrent->mState != UGloamBarkRequestBase::BARKSTATE_Playing) return;
  mPlayedTime += _DeltaSeconds;
  if (mPlayedTime >= mCurrent->mDuration) Finish();
}

void UGloamBarkVoice::Stop(FLOAT _FadeTime) {
  mLastStopFade = _FadeTime;
  if (mCurrent && mCurrent->IsPlaying()) Finish();
}

void UGloamBarkVoice::Finish() {
  UGloamBarkRequestBase* Request = mCurrent;
  if (!Request) return;
  mCurrent = nullptr;
  Request->Complete(TRUE);
  if (IGloamBarkRequesterInterface* Requester = Request->GetRequester()) Requester->StopBarkFaceFX();
}

// == Manager =========================================================================================

void UGloamBarkManager::AddRequest(UGloamBarkRequestBase* _Request) {
  if (!_Request) return;
  _Request->mId = ++mSequenceCounter;
  IGloamBarkRequesterInterface* Requester = _Request->GetRequester();
  _Request->mState = Requester && Requester->IsBarkingAllowed() ? UGloamBarkRequestBase::BARKSTATE_Waiting
                                                                 : UGloamBarkRequestBase::BARKSTATE_Refused;
  mRequests.AddUniqueItem(_Request);
}

void UGloamBarkManager::Tick(FLOAT _DeltaTime) {
  // Listeners may add or cancel requests as they hear: the count is read again at every step.
  for (INT Index = 0; Index < mRequests.Num(); ++Index) {
    UGloamBarkRequestBase* Request = mRequests(Index);
    if (!Request) continue;
    switch (Request->mState) {
      case UGloamBarkRequestBase::BARKSTATE_StartPending: Request->Start(); break;
      case UGloamBarkRequestBase::BARKSTATE_Refused: Request->Cancel(TRUE); break;
      case UGloamBarkRequestBase::BARKSTATE_Waiting:
        Request->TickQueueTimeout(_DeltaTime);
        if (Request->mState == UGloamBarkRequestBase::BARKSTATE_Expired) Request->Cancel(TRUE);
        break;
      case UGloamBarkRequestBase::BARKSTATE_Expired: Request->Cancel(TRUE); break;
      default: break;
    }
  }
  for (INT Index = mRequests.Num() - 1; Index >= 0; --Index) {
    const UGloamBarkRequestBase* Request = mRequests(Index);
    if (!Request || Request->IsFinished()) mRequests.Remove(Index);
  }
}

UBOOL UGloamBarkManager::IsTickable() const {
  return !GIsEditor && !HasAnyFlags(RF_ClassDefaultObject | RF_BeginDestroyed | RF_FinishDestroyed);
}

void UGloamBarkManager::CancelRequestsOf(const UObject* _Requester) {
  for (INT Index = mRequests.Num() - 1; Index >= 0; --Index) {
    if (Index >= mRequests.Num()) continue;
    UGloamBarkRequestBase* Request = mRequests(Index);
    if (!Request || Request->mRequester != _Requester) continue;
    mRequests.RemoveItem(Request);
    Request->OnDiscarded(TRUE, TRUE);
  }
}
