/*
 * Carries a bark from request to end. A request enters through Submit(), which hands it to the
 * manager for an id and a place in the list; the requester's voice then looks up the line's sound
 * event and posts it. Sound engine notifications only mark the request or the voice: the manager's
 * Tick() turns a pending start into Start(), and the voice's Tick() turns an ended event into
 * Finish(). The two sides meet in the request's mState and the voice's CurrentRequest, so code
 * that ends a line unbinds the voice before it tells the listener, the stage or the AI manager.
 */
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
#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "GloamAudioManager.h"
#include "UnAkComponent.h"
#include "UnPackage.h"
#include "UnFaceFX.h"
#include "UnLocalize.h"
#include "UnRandom.h"

// BarkGroup counts from 1 and picks which of the three group indices goes into BarkKey.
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

// As a registered property, mRequests lets the object collector see queued requests that may have
// no other holder.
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
  PROPERTY(QueueTimeout);
  PROPERTY(Line, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamHeroBarkRequest) {
  PROPERTY(mDescriptor);
  PROPERTY(mSpeaker);
  PROPERTY(mTexts);
}

// GroupName, LineName and LocalizationFile together lead to the line's sound event; Weight matters
// only while SelectLine() draws.
IMPLEMENT_STRUCT(FGloamBarkLine, GloamGame) {
  PROPERTY(GroupName);
  PROPERTY(LineName);
  PROPERTY(Text1);
  PROPERTY(Text2);
  PROPERTY(Text3);
  PROPERTY(Level);
  PROPERTY(LocalizationFile);
  PROPERTY(FaceFXAnimSet);
  PROPERTY(Weight);
}

IMPLEMENT_CLASS(UGloamBarkVoiceDefinition) { PROPERTY(DatabaseNames, CPF_Edit); }

// CurrentRequest, CurrentEvent, PlayingId and Duration describe the line in hand, and
// ClearCurrent() resets them together. A PlayingId of 0 means that no event is posted. The
// databases outlast the line.
IMPLEMENT_CLASS(UGloamBarkVoice) {
  PROPERTY_INT(PlayingId, CPF_Transient);
  PROPERTY(Duration, CPF_Transient);
  PROPERTY(CurrentRequest, CPF_Transient);
  PROPERTY(RtpcValue);
  PROPERTY_INT(Flags, CPF_Transient);
  PROPERTY(CurrentEvent, CPF_Transient);
  PROPERTY(Databases);
  PROPERTY(DefinitionNames);
  PROPERTY(mPitch, CPF_Transient);
  PROPERTY_BOOL(mbSpawnPointFlag, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamBarkRequesterInterface) {}
IMPLEMENT_CLASS(UGloamBarkListenerInterface) {}

namespace {
UBOOL IsAlive(const UObject* _Object) { return _Object && !_Object->IsPendingKill(); }

// A requester need not be an actor: a plain object passes on the object test alone, while an actor
// must also not be marked for its own removal.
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
  // Other requests, hero barks among them, give null here, and the callers then skip the stage and
  // the AI manager.
  if (!_Request->IsA(UGloamAIBarkRequest::StaticClass())) return nullptr;
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->AIManager : nullptr;
}

// Reached when a listener class does not override one of the three callbacks. A null request is
// reported with the key -1.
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

// Group 1 is chosen, so _Kind is the index that CreateHeroBarkRequest() puts into the key.
void InitHeroBarkDescriptor(FGloamHeroBarkDescriptor& _Descriptor, BYTE _Kind) {
  _Descriptor.FeedbackType = 21;
  _Descriptor.BarkGroup = 1;
  _Descriptor.Group1Index = _Kind;
}

// Writes BarkKey back into the caller's descriptor: the key when the voice has a line for it, 0
// when it has none. Without a voice, or with a group outside 1 to 3, the descriptor keeps the key
// it came with. _Requester serves for finding the voice, while the request itself stores _Outer as
// its requester.
UGloamHeroBarkRequest* CreateHeroBarkRequest(FGloamHeroBarkDescriptor& _Descriptor, UObject* _Outer, UObject* _Listener,
                                             IGloamBarkRequesterInterface* _Requester) {
  auto* Request = ConstructObject<UGloamHeroBarkRequest>(_Outer ? _Outer : UObject::GetTransientPackage());
  if (!Request) return nullptr;
  IGloamBarkRequesterInterface* Requester = _Requester ? _Requester : InterfaceCast<IGloamBarkRequesterInterface>(_Outer);
  const BYTE Groups[3] = {_Descriptor.Group1Index, _Descriptor.Group2Index, _Descriptor.Group3Index};
  UGloamBarkVoice* Voice = Requester ? Requester->GetBarkVoice() : nullptr;
  if (Voice && _Descriptor.BarkGroup >= 1 && _Descriptor.BarkGroup <= 3) {
    // The type sits in the low five bits, the group from bit 5 and the chosen index from bit 7.
    // Type 21, group 1 and index 3 give 21 + 32 + 384 = 437.
    const INT Key = _Descriptor.FeedbackType + (_Descriptor.BarkGroup << 5) + (Groups[_Descriptor.BarkGroup - 1] << 7);
    _Descriptor.BarkKey = Voice->SelectLine(Key, 1, Request->Line) ? Key : 0;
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

// An object that does not implement the interface is stored as null, so a non-null mRequester set
// here can be cast back by GetRequester().
void UGloamBarkRequestBase::SetRequester(UObject* _Requester) {
  mRequester = InterfaceCast<IGloamBarkRequesterInterface>(_Requester) ? _Requester : nullptr;
}

void UGloamBarkRequestBase::SetListener(UObject* _Listener) {
  mListener = InterfaceCast<IGloamBarkListenerInterface>(_Listener) ? _Listener : nullptr;
}

// TRUE means that the request was queued, not that it will be heard: AddRequest() may still mark
// it refused, and its listener learns of that at a later manager tick.
UBOOL UGloamBarkRequestBase::Submit() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamBarkManager* Manager = Game ? Game->BarkManager : nullptr;
  if (!Manager) return FALSE;
  // Verdicts 0 and 1 both let the bark through. Any other value, such as the 2 an AI request gives
  // when there is no stage, turns it away before the manager sees it.
  const INT Verdict = IsBarkFeedbackAllowed();
  if (Verdict != 0 && Verdict != 1) return FALSE;
  mState = BARKSTATE_Waiting;
  Manager->AddRequest(this);
  // With timing type 1 the requester is asked at once; with another type the request waits in the
  // list, and its timeout runs.
  if (GetTimingType() == 1) AskRequesterToPlay();
  return TRUE;
}

void UGloamBarkRequestBase::AskRequesterToPlay() {
  IGloamBarkRequesterInterface* Requester = GetRequester();
  if (Requester && IsAliveRequester(mRequester)) Requester->PlayBark(this);
}

// Called by the manager's Tick() once the sound engine has reported a duration. The state is set
// first, so that a listener already sees the request as playing.
void UGloamBarkRequestBase::Start() {
  mState = BARKSTATE_Playing;
  if (IGloamBarkListenerInterface* Listener = AliveListener(mListener)) Listener->OnBarkRequestStarted(this);
  if (UGloamAIManager* AI = BarkBookkeeping(this)) {
    // The stage is told if it belongs to this AI manager; otherwise the manager is told directly.
    // One of the two hears, not both, or the bark would be counted twice.
    if (AI->Stage && AI->Stage->mManager == AI) AI->Stage->OnBarkRequestStarted(this);
    else AI->OnBarkStarted(this);
  }
  OnBarkStarted();
}

// With a dead requester it returns before any change: the state stays as it is and nobody is told.
// The listener is dropped last, so it gets its completion call first and none from this request
// afterwards.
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

// Asks the voice as well, because a line can be posted before the manager has called Start() on
// its request.
UBOOL UGloamBarkRequestBase::IsLineUnderWay() const {
  if (IsPlaying()) return TRUE;
  IGloamBarkRequesterInterface* Requester = GetRequester();
  const UGloamBarkVoice* Voice = Requester ? Requester->GetBarkVoice() : nullptr;
  return Voice && Voice->HasPostedLine(this);
}

// A dead requester is asked neither for its voice nor to stop, but the state change and the
// notifications still take place. Without _bNotify the listener, the stage or AI manager and
// OnBarkEnded() are all skipped.
void UGloamBarkRequestBase::Cancel(UBOOL _bNotify) {
  IGloamBarkRequesterInterface* Requester = IsAliveRequester(mRequester) ? GetRequester() : nullptr;
  // The voice lets it go first, so that stopping the line does not complete it as well; a line
  // posted but not yet reported started stops too, or its notifications would make the cancelled
  // request play and complete.
  UGloamBarkVoice* Voice = Requester ? Requester->GetBarkVoice() : nullptr;
  if (Voice && Voice->CurrentRequest == this) Voice->ReleaseRequest();
  if (IsPlaying() && Requester) Requester->StopBark();
  // A request that is already cancelled ends here, so a repeated cancel sends no second round of
  // notifications.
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
  QueueTimeout -= _DeltaSeconds;
  if (QueueTimeout <= 0.f) mState = BARKSTATE_Expired;
}

// == Voice ===========================================================================================

namespace {
// The sound engine's notifications of a voice's lines: the voice is the cookie.
void BarkVoiceCallback(AkCallbackType _Type, AkCallbackInfo* _Info) {
  if (!_Info || !_Info->pCookie) return;
  // Only a duration notification comes with AkDurationCallbackInfo, so the cast is limited to that
  // type and the others pass 0.
  const FLOAT DurationMs = _Type == AK_Duration ? static_cast<AkDurationCallbackInfo*>(_Info)->fEstimatedDuration : 0.f;
  static_cast<UGloamBarkVoice*>(_Info->pCookie)->OnSoundEngineNotification(INT(_Type), _Info->playingID, DurationMs);
}

UBOOL HasAudioDevice() { return UGloamAudioDevice::GetEngineAudioDevice() != nullptr; }

// The line's event name: the localised text of its group's sound section.
FString LookUpLineEventName(const FGloamBarkLine& _Line) {
  // One missing part makes the whole name empty, which FindLineEvent() takes as having no event.
  if (_Line.GroupName.Len() == 0 || _Line.LineName.Len() == 0 || _Line.LocalizationFile.Len() == 0) return FString();
  // Group "Guard" and line "12" look up the key 12 in the section Guard_snd.
  const FString Section = FString::Printf(TEXT("%s%s"), *_Line.GroupName, TEXT("_snd"));
  return Localize(*Section, *_Line.LineName, *_Line.LocalizationFile, nullptr, TRUE);
}

// A null set counts as having no animation, which sends the line down the path without a face.
UBOOL FaceFXSetHasAnimation(const UFaceFXAnimSet* _Set, const FString& _Name) {
  if (!_Set) return FALSE;
  for (const FFaceFXAnimEntry& Entry : _Set->Animations) {
    if (Entry.Name == _Name) return TRUE;
  }
  return FALSE;
}
}  // namespace

// A name that cannot be resolved adds a null entry, at most one because items are added uniquely,
// so callers must test what they get.
void UGloamBarkVoiceDefinition::ResolveDatabases(TArray<UGloamBarkAssetDB*>& _Out, UBOOL _bAllowLoad) {
  _Out.Empty();
  for (const FString& Name : DatabaseNames) {
    UGloamBarkAssetDB* Found = FindObject<UGloamBarkAssetDB>(ANY_PACKAGE, *Name);
    // Loading takes the package before the first dot, fully, and looks again.
    if (!Found && _bAllowLoad && Name.InStr(TEXT(".")) != INDEX_NONE) {
      Found = Cast<UGloamBarkAssetDB>(UObject::StaticLoadObject(UGloamBarkAssetDB::StaticClass(), nullptr, *Name));
    }
    _Out.AddUniqueItem(Found);
  }
}

// The sound engine holds this voice as a raw cookie. The cookie has to be cancelled before the
// object goes, or a late notification would use freed memory.
void UGloamBarkVoice::BeginDestroy() {
  AK::SoundEngine::CancelEventCallbackCookie(this);
  Super::BeginDestroy();
}

// A line held back for its face has no PlayingId yet, so the deferred flag stands in for it.
UBOOL UGloamBarkVoice::IsPlaying() const {
  return CurrentRequest && (PlayingId != 0 || (Flags & VOICEFLAG_DeferredStart)) && CurrentRequest->IsPlaying();
}

void UGloamBarkVoice::AddVoiceDefinition(UGloamBarkVoiceDefinition* _Definition) {
  if (!_Definition) return;
  // The definition names its tables: one that no object holds may have been collected since its
  // package loaded, and is loaded again rather than left out (the voice would have no line).
  TArray<UGloamBarkAssetDB*> Resolved;
  _Definition->ResolveDatabases(Resolved, TRUE);
  for (UGloamBarkAssetDB* Database : Resolved)
    if (Database) Databases.AddUniqueItem(Database);
  // The name is added at each call, even a repeated one, whereas the tables above are kept unique.
  DefinitionNames.AddItem(_Definition->GetPathName());
}

// Definitions and databases both add tables to draw from; for another kind of object only its path
// name is recorded.
void UGloamBarkVoice::AppendObjectNameToList(UObject* _Object) {
  if (!_Object) return;
  if (UGloamBarkVoiceDefinition* Definition = Cast<UGloamBarkVoiceDefinition>(_Object)) {
    AddVoiceDefinition(Definition);
  } else if (UGloamBarkAssetDB* Database = Cast<UGloamBarkAssetDB>(_Object)) {
    Databases.AddUniqueItem(Database);
  } else {
    DefinitionNames.AddUniqueItem(_Object->GetPathName());
  }
}

// Gathers the allowed records for the key from every database into one pool, then makes a single
// weighted draw. On FALSE, _Out is left untouched, so a caller may try another key with the same
// line.
UBOOL UGloamBarkVoice::SelectLine(INT _Key, INT _MinLevel, FGloamBarkLine& _Out) const {
  TArray<FGloamBarkLine> Candidates;
  INT TotalWeight = 0;
  for (const UGloamBarkAssetDB* Database : Databases) {
    const FGloamBarkList* List = Database ? Database->FindBarks(_Key) : nullptr;
    if (!List) continue;
    for (const FGloamBarkRecord& Record : List->mRecords) {
      if (!UGloamBarkAssetDB::IsRecordAllowed(Record, _MinLevel)) continue;
      FGloamBarkLine& Line = Candidates(Candidates.AddZeroed());
      Line.GroupName = Database->DescribeRecord(Record).mPrefix;
      // The line number doubles as the localisation key, so it is stored as text.
      Line.LineName = FString::Printf(TEXT("%d"), INT(Record.mLineNumber));
      Line.Level = Record.mLevel;
      Line.LocalizationFile = Database->mLocalizationFile;
      Line.FaceFXAnimSet = Database->mFaceFXAnimSet;
      Line.Weight = INT(Record.mValue);
      TotalWeight += Line.Weight;
    }
  }
  if (Candidates.Num() == 0) return FALSE;
  // Lines of no weight at all: the first is said.
  if (TotalWeight <= 0) {
    _Out = Candidates(0);
    return TRUE;
  }
  // Each line owns [Sum, Sum + Weight) of the draw, so that a line's chance is its share of the
  // weights; the top draw (32767) belongs to the last slot.
  const INT Draw = Min(INT(FLOAT(appRand()) * (1.f / 32767.f) * FLOAT(TotalWeight)), TotalWeight - 1);
  INT Sum = 0;
  for (const FGloamBarkLine& Line : Candidates) {
    // A weight of 0 makes the span empty, so such a line is not picked when the total is positive.
    if (Sum <= Draw && Draw < Sum + Line.Weight) {
      _Out = Line;
      return TRUE;
    }
    Sum += Line.Weight;
  }
  return FALSE;
}

// The part of the event name after its last underscore: "play_guard_a12" gives "a12". It is empty
// without a request, a localised name or an underscore.
FString UGloamBarkVoice::GetLineShortKey() const {
  const FString Name = CurrentRequest ? LookUpLineEventName(CurrentRequest->Line) : FString();
  const INT Underscore = Name.InStr(TEXT("_"), TRUE);
  return Underscore == INDEX_NONE ? FString() : Name.Mid(Underscore + 1);
}

// Looks among the loaded objects first and loads second. _OutName receives the looked-up name even
// when no event is found; it stays untouched when there is no current request.
UAkEvent* UGloamBarkVoice::FindLineEvent(FString* _OutName) const {
  if (!CurrentRequest) return nullptr;
  const FString Name = LookUpLineEventName(CurrentRequest->Line);
  if (_OutName) *_OutName = Name;
  if (Name.Len() == 0) return nullptr;
  if (UAkEvent* Event = FindObject<UAkEvent>(ANY_PACKAGE, *Name)) return Event;
  // The object collector frees the events no object refers to; the package of a table that
  // holds lines keeps their events, so the event is made again from there.
  for (const UGloamBarkAssetDB* Database : Databases) {
    const UObject* Package = Database ? Database->GetOutermost() : nullptr;
    // The transient package has no file to load from.
    if (!Package || Package == UObject::GetTransientPackage()) continue;
    const FString Path = Package->GetName() + TEXT(".") + Name;
    // A miss is expected here, since the packages are tried in turn, hence no warning.
    if (UAkEvent* Event = Cast<UAkEvent>(UObject::StaticLoadObject(UAkEvent::StaticClass(), nullptr, *Path, nullptr,
                                                                    LOAD_NoWarn)))
      return Event;
  }
  return nullptr;
}

AActor* UGloamBarkVoice::GetSpeaker() const {
  if (!CurrentRequest) return nullptr;
  // A hero bark that a behaviour asks for is said by the hero it names.
  const UGloamHeroBarkRequest* HeroBark = Cast<UGloamHeroBarkRequest>(CurrentRequest);
  if (HeroBark && HeroBark->mSpeaker) return HeroBark->mSpeaker;
  // A requester that is no actor yields null, and PostCurrentEvent() then uses the 2D game object.
  return Cast<AActor>(CurrentRequest->mRequester);
}

// Binds the voice to a request, cancelling the one it holds unless both have the same id. Null
// just lets the current one go.
void UGloamBarkVoice::SetRequest(UGloamBarkRequestBase* _Request) {
  if (CurrentRequest && (!_Request || CurrentRequest->mId != _Request->mId)) {
    // The cancel stops its line and lets it go.
    UGloamBarkRequestBase* Previous = CurrentRequest;
    Previous->Cancel(TRUE);
    // Cancel() leaves this voice bound when the requester is dead or hands out a different voice,
    // so the binding is cleared here.
    if (CurrentRequest == Previous) ClearCurrent();
  }
  CurrentRequest = _Request;
  // A request that the manager refused is bound but not played; the manager's tick cancels it.
  if (CurrentRequest && CurrentRequest->mState == UGloamBarkRequestBase::BARKSTATE_Waiting) PlayCurrentRequest();
}

DWORD UGloamBarkVoice::PostCurrentEvent() {
  if (!CurrentEvent) return 0;
  // The object-lookup option has no counterpart here: the speaker's own emitter is used. A
  // requester that is no actor (a behaviour's node) is heard without a place.
  if (AActor* Speaker = GetSpeaker())
    return UGloamAudioDevice::PostSoundEvent(Speaker, CurrentEvent, NAME_None, LineCallbackMask, &BarkVoiceCallback, this);
  // Adding 0.5 rounds to the nearest millisecond: 1.2346 s becomes 1235.1 and is cut to 1235.
  if (CurrentEvent->mDuration > 0.f)
    AK::SoundEngine::SetEventDuration(CurrentEvent->GetEventID(), AkTimeMs(CurrentEvent->mDuration * 1000.f + 0.5f));
  return UGloamAudioDevice::PostEventOnGameObject(CurrentEvent, UGloamAudioManager::GameObject2D, LineCallbackMask,
                                                  &BarkVoiceCallback, this);
}

// Starts the line in one of two ways. If the requester accepts a face animation for it, the sound
// is held back until PostDeferredEvent(); otherwise the event is posted at once. A failure marks
// the request refused and goes through Finish(), which also frees the voice.
void UGloamBarkVoice::PlayCurrentRequest() {
  UGloamBarkRequestBase* Request = CurrentRequest;
  FString EventName;
  UAkEvent* Event = FindLineEvent(&EventName);
  // Traces of an earlier line are wiped first, because the test further down reads the flag and
  // the id to tell whether this line got going.
  Flags &= ~VOICEFLAG_DeferredStart;
  PlayingId = 0;
  if (!Event || !HasAudioDevice()) {
    Request->mState = UGloamBarkRequestBase::BARKSTATE_Refused;
    Finish();
    return;
  }
  CurrentEvent = Event;
  IGloamBarkRequesterInterface* Requester = Request->GetRequester();
  UFaceFXAnimSet* AnimSet = Request->Line.FaceFXAnimSet;
  // Face animations are matched by the name of the sound event.
  const FString AnimName = Event->GetEventName();
  if (Requester && FaceFXSetHasAnimation(AnimSet, AnimName) && Requester->PlayBarkFaceFX(AnimSet, AnimName, Request)) {
    // The requester may have let the request go while it started its face.
    if (CurrentRequest != Request) return;
    Request->mState = UGloamBarkRequestBase::BARKSTATE_PlayingFacial;
    Flags |= VOICEFLAG_DeferredStart;
  } else {
    PlayingId = PostCurrentEvent();
    ApplySpeakerSoundOption();
  }
  if (PlayingId != 0 || (Flags & VOICEFLAG_DeferredStart)) {
    UGloamAudioDevice::SetActorGameParameter(GetSpeaker(), LineRtpc, RtpcValue, NAME_None, 0, AkCurveInterpolation_Linear);
    // Stays 0 until the duration notification fills it in.
    Duration = 0.f;
  } else {
    Request->mState = UGloamBarkRequestBase::BARKSTATE_Refused;
    Finish();
  }
}

// Second half of a line with a face: posts the event that PlayCurrentRequest() held back. Without
// the deferred flag it posts nothing, so an extra call cannot start the line twice.
void UGloamBarkVoice::PostDeferredEvent() {
  if ((Flags & VOICEFLAG_DeferredStart) && HasAudioDevice()) {
    PlayingId = PostCurrentEvent();
    ApplySpeakerSoundOption();
    // The face is already under way, but the sound could not be posted: the line is given up, and
    // Finish() stops the face as well.
    if (PlayingId == 0 && CurrentEvent && CurrentRequest) {
      Flags &= ~VOICEFLAG_DeferredStart;
      CurrentRequest->mState = UGloamBarkRequestBase::BARKSTATE_Refused;
      Finish();
      return;
    }
  }
  Flags &= ~VOICEFLAG_DeferredStart;
}

void UGloamBarkVoice::OnSoundEngineNotification(INT _Type, DWORD _PlayingId, FLOAT _EstimatedDurationMs) {
  if (IsPendingKill() || HasAnyFlags(RF_BeginDestroyed)) return;
  if (_Type == AK_EndOfEvent) {
    // The flag is all that is set here; Tick() does the finishing, so listeners are not called
    // from inside the sound engine's callback. Comparing ids ignores the end of another event.
    if (_PlayingId == PlayingId) Flags |= VOICEFLAG_EventEnded;
  } else if (_Type == AK_Duration) {
    // The engine reports milliseconds: 2500 becomes 2.5 seconds. StartPending is what the
    // manager's Tick() waits for before it calls Start().
    Duration = _EstimatedDurationMs * 0.001f;
    if (CurrentRequest) {
      CurrentRequest->mState = UGloamBarkRequestBase::BARKSTATE_StartPending;
      CurrentRequest->mDuration = Duration;
    }
  }
}

void UGloamBarkVoice::Tick(FLOAT /*_DeltaSeconds*/) {
  if (Flags & VOICEFLAG_EventEnded) Finish();
}

// Fades the sound out and completes the request at once, without waiting for the fade. The
// notification cookie is cancelled on the way, so the end of the faded event does not come back. A
// line whose event is not posted yet is left alone.
void UGloamBarkVoice::Stop(FLOAT _FadeSeconds) {
  if (!AK::SoundEngine::IsInitialized() || PlayingId == 0 || !CurrentRequest || !CurrentRequest->IsPlaying()) return;
  AK::SoundEngine::StopPlayingID(PlayingId, AkTimeMs(_FadeSeconds * 1000.0), AkCurveInterpolation_Linear);
  Flags &= ~VOICEFLAG_DeferredStart;
  PlayingId = 0;
  Duration = 0.f;
  Finish();
}

// In milliseconds; -1 when there is no audio device, nothing is posted or the engine cannot tell.
FLOAT UGloamBarkVoice::GetPlayPosition() const {
  if (!HasAudioDevice() || PlayingId == 0) return -1.f;
  AkTimeMs Position = 0;
  if (AK::SoundEngine::GetSourcePlayPosition(PlayingId, &Position, true) != AK_Success) return -1.f;
  return FLOAT(Position);
}

void UGloamBarkVoice::SetSpeakerSoundOption(UBOOL _bOn) {
  const UBOOL bCurrent = (Flags & VOICEFLAG_SpeakerSoundOption) != 0;
  // Both sides are negated because a UBOOL may hold any non-zero value for true.
  if (!_bOn == !bCurrent) return;
  Flags = _bOn ? (Flags | VOICEFLAG_SpeakerSoundOption) : (Flags & ~VOICEFLAG_SpeakerSoundOption);
  // Clearing the applied mark makes ApplySpeakerSoundOption() act again at the next post.
  Flags &= ~VOICEFLAG_SpeakerSoundOptionApplied;
}

void UGloamBarkVoice::ApplySpeakerSoundOption() {
  if (Flags & VOICEFLAG_SpeakerSoundOptionApplied) return;
  if (Flags & VOICEFLAG_SpeakerSoundOption) {
    if (AActor* Speaker = GetSpeaker()) {
      for (UActorComponent* Component : Speaker->Components) {
        if (UAkComponent* Sound = Cast<UAkComponent>(Component)) Sound->mComponentFlags |= SpeakerSoundOptionBit;
      }
    }
  }
  Flags |= VOICEFLAG_SpeakerSoundOptionApplied;
}

void UGloamBarkVoice::Finish() {
  // Kept in a local, because ClearCurrent() forgets the request while the completion and the face
  // stop still need it.
  UGloamBarkRequestBase* Request = CurrentRequest;
  if (!Request) return;
  // Let go before the listener hears: a bark it asks for as it hears binds to a free voice.
  ClearCurrent();
  Request->Complete(TRUE);
  if (IGloamBarkRequesterInterface* Requester = Request->GetRequester()) Requester->StopBarkFaceFX();
}

// Cancelling the cookie keeps late notifications of the dropped line from being taken for the next
// one. The sound itself is not stopped, and the speaker sound option flags survive.
void UGloamBarkVoice::ClearCurrent() {
  AK::SoundEngine::CancelEventCallbackCookie(this);
  Flags &= ~(VOICEFLAG_DeferredStart | VOICEFLAG_EventEnded);
  CurrentRequest = nullptr;
  CurrentEvent = nullptr;
  PlayingId = 0;
  Duration = 0.f;
}

void UGloamBarkVoice::ReleaseRequest() {
  // The stop comes before the clearing, which sets PlayingId to 0. Nobody is notified from here:
  // Cancel() does that itself.
  if (PlayingId != 0 && AK::SoundEngine::IsInitialized()) AK::SoundEngine::StopPlayingID(PlayingId);
  ClearCurrent();
}

// == Manager =========================================================================================

void UGloamBarkManager::AddRequest(UGloamBarkRequestBase* _Request) {
  if (!_Request) return;
  // A fresh id at each submission lets SetRequest() tell one request from another.
  _Request->mId = ++mSequenceCounter;
  IGloamBarkRequesterInterface* Requester = _Request->GetRequester();
  _Request->mState = Requester && Requester->IsBarkingAllowed() ? UGloamBarkRequestBase::BARKSTATE_Waiting
                                                                 : UGloamBarkRequestBase::BARKSTATE_Refused;
  // A refused request is listed too: the next Tick() cancels it with notification, and that is how
  // its listener finds out.
  mRequests.AddUniqueItem(_Request);
}

// The first pass acts on the state each request has reached; the second drops the finished ones.
// Removal waits for the second pass so that it does not shift entries under the first.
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
        // Cancelled in the same tick it expires, so the listener need not wait for another one.
        // Cancel() keeps the expired state.
        if (Request->mState == UGloamBarkRequestBase::BARKSTATE_Expired) Request->Cancel(TRUE);
        break;
      case UGloamBarkRequestBase::BARKSTATE_Expired: Request->Cancel(TRUE); break;
      default: break;
    }
  }
  // Backwards, so that a removal moves only entries already looked at.
  for (INT Index = mRequests.Num() - 1; Index >= 0; --Index) {
    const UGloamBarkRequestBase* Request = mRequests(Index);
    if (!Request || Request->IsFinished()) mRequests.Remove(Index);
  }
}

// The class default object is a template, not a running manager, and must not tick.
UBOOL UGloamBarkManager::IsTickable() const {
  return !GIsEditor && !HasAnyFlags(RF_ClassDefaultObject | RF_BeginDestroyed | RF_FinishDestroyed);
}

void UGloamBarkManager::CancelRequestsOf(const UObject* _Requester) {
  for (INT Index = mRequests.Num() - 1; Index >= 0; --Index) {
    // Discarding a request may run code that shortens the list, so the index is checked again.
    if (Index >= mRequests.Num()) continue;
    UGloamBarkRequestBase* Request = mRequests(Index);
    if (!Request || Request->mRequester != _Requester) continue;
    // Taken out of the list before it is discarded, so code that runs during the discard no longer
    // finds it there.
    mRequests.RemoveItem(Request);
    Request->OnDiscarded(TRUE, TRUE);
  }
}
