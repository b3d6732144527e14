/*
 * Carries a giver's greeting from its setup to its last line, with one context object shared by
 * the game states that run it. The context reads and writes the interaction's property store and
 * reaches the HUD, input and giver through the interaction. The talk state requests one bark at a
 * time; bark events show or end its subtitle, and the next update asks for another until no
 * request comes back. Meanwhile it opens a child animation state that suits the current line.
 * Entering it locks input and hides HUD parts, and leaving it undoes both, so the two must stay
 * paired.
 */
#include "GiverConversationContext.h"

#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSOQuestGiver.h"
#include "GiverInteraction.h"
#include "GloamActionMapManager.h"
#include "GloamAudioDevice.h"
#include "GloamBarkParams.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUIComponentManager.h"
#include "GloamUISubtitlesManager.h"
#include "HUD/GloamUIHUD.h"
#include "UnCString.h"

namespace {

// The HUD layer a giver conversation hides and shows, the input lock level of conversation mode,
// and the UI states it sets.
constexpr INT ConversationHUDLayer = 2;
constexpr DWORD ConversationHUDCategory = 2;
constexpr BYTE ConversationLockLevel = 6;
constexpr BYTE UIStateNone = 0;
constexpr BYTE UIStateGame = 2;
// A greeting line's subtitle stays until its request ends.
constexpr FLOAT BarkSubtitleDuration = 5000.f;

// Indexed by greeting variant less one, so the order of the rows must follow the variant numbers.
const FGiverBarkDescriptor GreetingDescriptors[] = {
    {FName(NAME_Greet), 17, GIVERGREETING_FirstMeeting, {0, 0, 0, 0}},
    {FName(NAME_Greet), 17, GIVERGREETING_Visit, {0, 0, 0, 0}},
    {FName(NAME_Greet), 17, GIVERGREETING_RecentVisit, {0, 0, 0, 0}},
};

// Null when the context has no interaction or the interaction finds no manager, so callers test
// the result before use.
UGloamUIComponentManager* UIManagerOf(const FGiverConversationContext& _Context) {
  return _Context.mInteraction ? _Context.mInteraction->GetUIComponentManager() : nullptr;
}

UGloamUISubtitlesManager* SubtitlesOf(const FGiverConversationContext& _Context) {
  UGloamUIComponentManager* Manager = UIManagerOf(_Context);
  return Manager ? Manager->GetComponent<UGloamUISubtitlesManager>(GLOAMUI_Subtitles) : nullptr;
}

// The action-map manager conversation mode works on: the hero's controller's, while the context
// manages the input.
UGloamActionMapManager* ConversationActionMaps(const FGiverConversationContext& _Context) {
  AGloamPawn_Hero* Hero = _Context.mInteraction ? _Context.mInteraction->mHero : nullptr;
  auto* Controller = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  // Null also when bManageInput is off. Entering and leaving conversation mode both stop at that
  // null, which leaves the action locks and the UI state alone.
  return Controller && _Context.bManageInput ? Controller->mActionMapManager : nullptr;
}

UBOOL GiverCanSkip(const FGiverConversationContext& _Context) { return _Context.Giver && _Context.Giver->CanSkip(); }

// The line a bark request says, as its counts and the talk animation's setting name it.
FString LineKeyOf(const UGloamBarkRequestBase* _Request) {
  // Group "Shop" with line "Hello" gives "Shop_Hello". A line without a group gives an empty key,
  // which CheckTransition never treats as a first play.
  if (!_Request || _Request->Line.GroupName.IsEmpty()) return FString();
  return FString::Printf(TEXT("%s_%s"), *_Request->Line.GroupName, *_Request->Line.LineName);
}

}  // namespace

// Variants count from 1: variant 2 gives the row at index 1, the Visit greeting, while 0 and 4
// give null.
const FGiverBarkDescriptor* GetGiverGreetingDescriptor(INT _Variant) {
  return _Variant >= 1 && _Variant <= 3 ? &GreetingDescriptors[_Variant - 1] : nullptr;
}

// == The context =====================================================================================

FGiverConversationContext::FGiverConversationContext(UGSOConfigDataGiverBaseInstance* _Config, UGSOBActionQuestGiverNode* _Node,
                                                     FGSOPropertyList* _PropertyStore, FGiverInteraction* _Interaction,
                                                     FName _PropertyKey)
    : mConfig(_Config), mInteraction(_Interaction), PropertyListKey(_PropertyKey), mNode(_Node), mPropertyStore(_PropertyStore) {
  if (mInteraction) {
    SmartObjectComponent = mInteraction->SmartObjectComponent;
    Giver = mInteraction->mGiver;
  }
  // Decided once: a giver without the property was never met on record, so it is no first meeting.
  if (FGSOPropertyValue* LastTime = mPropertyStore ? mPropertyStore->FindByName(NAME_mLastInteractionTime) : nullptr) {
    FGSOPropertyHandle Handle;
    Handle.Value = LastTime;
    // A stored time of 0 makes this a first meeting, and 42.5 does not. The answer is kept in the
    // context, so a later write of the time does not change it.
    bFirstMeeting = Handle.GetFloatValue() <= 0.f;
  }
  bWaitForAnimation = mConfig && (mConfig->mFlags & UGSOConfigDataGiverBaseInstance::FLAG_ConfigFlag) != 0;
}

// The local static takes its id on the first call and returns the same one afterwards, so contexts
// of this type share one id.
INT FGiverConversationContext::StaticContextTypeId() {
  static const INT Id = AllocateStateTypeId();
  return Id;
}

// Reports the objects held here by plain pointer to the garbage collector, which would not learn
// of them otherwise. A new object member that the context must keep alive belongs here too.
void FGiverConversationContext::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  _Objects.AddItem(mConfig);
  _Objects.AddItem(SmartObjectComponent);
  _Objects.AddItem(Giver);
}

void FGiverConversationContext::SetGiverMenuPresence(UBOOL _bPresent) {
  if (Giver) Giver->SetMenuPresence(_bPresent);
}

void FGiverConversationContext::ShowConversationHUD() {
  UGloamUIComponentManager* Manager = UIManagerOf(*this);
  if (AGloamUIHUD* HUD = Manager ? Manager->GetHUD() : nullptr) HUD->ShowHUDElements(ConversationHUDLayer);
}

void FGiverConversationContext::HideConversationHUD() {
  UGloamUIComponentManager* Manager = UIManagerOf(*this);
  if (AGloamUIHUD* HUD = Manager ? Manager->GetHUD() : nullptr) HUD->HideHUDElements(ConversationHUDLayer);
}

// Never creates the property, unlike WriteBool. The result says whether the property exists, not
// whether it was changed: a property of another type is left as it is and still returns TRUE. The
// component is told only when SetByteValue reports success.
UBOOL FGiverConversationContext::WriteExistingBool(FName _Name, UBOOL _Value) {
  FGSOPropertyValue* Value = mPropertyStore ? mPropertyStore->FindByName(_Name) : nullptr;
  if (!Value) return FALSE;
  if (Value->GetType() == GSOPROP_Bool && SetByteValue(*Value, _Value ? 1 : 0, TRUE) && SmartObjectComponent) {
    SmartObjectComponent->ReportPropertyChange(Value, SmartObjectComponent->GetOwnerActor());
  }
  return TRUE;
}

UBOOL FGiverConversationContext::SetExiting(UBOOL _bExiting) { return WriteExistingBool(NAME_mIsExiting, _bExiting); }
UBOOL FGiverConversationContext::SetShowMenu(UBOOL _bShowMenu) { return WriteExistingBool(NAME_mShowMenu, _bShowMenu); }

UBOOL FGiverConversationContext::IsUnlockedForRevisit(INT _Index) const {
  const TArray<INT>* Required = mConfig ? &mConfig->RevisitIndices : nullptr;
  // An index without an entry is not restricted. With RevisitIndices {0, 2} and a current revisit
  // id of 1, index 0 is unlocked (1 >= 0), index 1 is locked (1 < 2), and index 2 is unlocked
  // because the list has no entry for it.
  if (!Required || _Index < 0 || _Index >= Required->Num()) return TRUE;
  const INT Current = mInteraction ? mInteraction->GetSoftRevisitId() : 0;
  return Current >= (*Required)(_Index);
}

// Plays the greeting sound and tells whether the last visit was recent. It must read
// mLastInteractionTime before that is set to the present time, or any window above zero would make
// the visit count as recent.
UBOOL FGiverConversationContext::BeginGreeting() {
  UBOOL bRecentVisit = FALSE;
  if (const FGSOPropertyFloat* LastTime = mPropertyStore ? mPropertyStore->Find<FGSOPropertyFloat>(NAME_mLastInteractionTime) : nullptr) {
    const UGSOConfigDataGiverBase* Template = mConfig ? Cast<UGSOConfigDataGiverBase>(mConfig->mTemplate) : nullptr;
    const FLOAT Window = Template ? Template->RecentVisitWindow : 0.f;
    const FLOAT Now = mInteraction ? mInteraction->GetWorldTimeSeconds() : 0.f;
    // With a last time of 100 and a window of 30, the visit is recent at 120 (130 > 120) but no
    // longer at 130, as the comparison is strict. A missing template gives a window of 0.
    bRecentVisit = LastTime->Value + Window > Now;
  }
  UGloamAudioDevice::PostUISoundEvent(GLOAMSOUND_GiverGreeting);
  return bRecentVisit;
}

void FGiverConversationContext::PlayGiverAnimation(FName _Animation) {
  // The smart object component is the preferred route. The property store is written directly only
  // when there is no component.
  if (SmartObjectComponent) {
    SmartObjectComponent->SetObjectAnimState(PropertyListKey, _Animation, FALSE);
    return;
  }
  if (!mPropertyStore) return;
  if (FGSOPropertyName* Value = mPropertyStore->Find<FGSOPropertyName>(NAME_mObjectAnimStateId)) {
    // The same animation again is a new request.
    Value->LastValue = Value->Value;
    Value->Value = _Animation;
  } else {
    mPropertyStore->AddValue(new FGSOPropertyName(NAME_mObjectAnimStateId, _Animation));
  }
}

INT FGiverConversationContext::DispatchToMachine(const FGameStateEvent& _Event) {
  // Returns 0, as for an event that no state handled, when there is no interaction or its machine
  // has not been started.
  return mInteraction && mInteraction->mMachine.IsStarted() ? mInteraction->mMachine.DispatchEvent(_Event) : 0;
}

// The read helpers share one rule: without a store or a property of that name they return the
// caller's default, or null for objects, and they add nothing to the store.
FLOAT FGiverConversationContext::ReadFloat(FName _Name, FLOAT _Default) const {
  const FGSOPropertyFloat* Value = mPropertyStore ? mPropertyStore->Find<FGSOPropertyFloat>(_Name) : nullptr;
  return Value ? Value->Value : _Default;
}

UBOOL FGiverConversationContext::ReadBool(FName _Name, UBOOL _Default) const {
  const FGSOPropertyBool* Value = mPropertyStore ? mPropertyStore->Find<FGSOPropertyBool>(_Name) : nullptr;
  return Value ? (UBOOL)(Value->Value != 0) : _Default;
}

INT FGiverConversationContext::ReadInt(FName _Name, INT _Default) const {
  const FGSOPropertyInt* Value = mPropertyStore ? mPropertyStore->Find<FGSOPropertyInt>(_Name) : nullptr;
  return Value ? Value->Value : _Default;
}

UObject* FGiverConversationContext::ReadObject(FName _Name) const {
  const FGSOPropertyObject* Value = mPropertyStore ? mPropertyStore->Find<FGSOPropertyObject>(_Name) : nullptr;
  return Value ? Value->Value : nullptr;
}

// The write helpers add the property when it is absent and do nothing without a store. They do not
// call ReportPropertyChange themselves, as WriteExistingBool does.
void FGiverConversationContext::WriteBool(FName _Name, UBOOL _Value) {
  if (!mPropertyStore) return;
  if (FGSOPropertyBool* Value = mPropertyStore->Find<FGSOPropertyBool>(_Name)) {
    SetBoolValue(*Value, _Value ? TRUE : FALSE, TRUE);
  } else {
    mPropertyStore->AddValue(new FGSOPropertyBool(_Name, (BYTE)(_Value ? 1 : 0)));
  }
}

void FGiverConversationContext::WriteInt(FName _Name, INT _Value) {
  if (!mPropertyStore) return;
  if (FGSOPropertyInt* Value = mPropertyStore->Find<FGSOPropertyInt>(_Name)) {
    SetIntValue(*Value, _Value, TRUE);
  } else {
    mPropertyStore->AddValue(new FGSOPropertyInt(_Name, _Value));
  }
}

void FGiverConversationContext::WriteObject(FName _Name, UObject* _Value) {
  if (!mPropertyStore) return;
  if (FGSOPropertyObject* Value = mPropertyStore->Find<FGSOPropertyObject>(_Name)) {
    SetObjectValue(*Value, _Value, TRUE);
  } else {
    mPropertyStore->AddValue(new FGSOPropertyObject(_Name, _Value));
  }
}

// == Animation states ================================================================================

UBOOL MatchAnimEndNotify(FName _Animation, const FGameStateEvent& _Event) {
  // Any other kind of event, or the end of a different animation, does not match, so a late notify
  // from an earlier animation cannot finish the present one.
  const FGiverAnimNotifyEvent* Notify = GameStateEventCast<FGiverAnimNotifyEvent>(_Event);
  return Notify && Notify->mName == _Animation;
}

// The context travels through the state factory as a plain word and is turned back into a pointer
// here. It is used without a null test, so it must be valid and outlive the state.
FGiverAnimState::FGiverAnimState(FGameStateMachine& _Machine, QWORD _Context)
    : FGameState(_Machine), mContext(GiverContextFromWord<FGiverConversationContext>(_Context)) {}

void FGiverAnimState::OnEnter() {
  bFinished = FALSE;
  mContext->PlayGiverAnimation(GetAnimName());
}

INT FGiverAnimState::HandleEvent(const FGameStateEvent& _Event) {
  // The name is asked for again rather than remembered from OnEnter. For the greet state this
  // means that BarkDescriptor must give the same AnimName until the notify arrives.
  if (!MatchAnimEndNotify(GetAnimName(), _Event)) return 0;
  bFinished = TRUE;
  return 1;
}

FName FGiverGreetAnimState::GetAnimName() const {
  return mContext->BarkDescriptor ? mContext->BarkDescriptor->AnimName : FName(NAME_Greet);
}
FName FGiverTalkAnimState::GetAnimName() const { return FName(NAME_Talk); }
FName FGiverIdleAnimState::GetAnimName() const { return FName(NAME_Idle); }

// == Conversation mode ===============================================================================

void EnterConversationMode(FGiverConversationContext& _Context, TArray<FName>& _LockedActions) {
  // The caller keeps this list and passes it to LeaveConversationMode, so what is unlocked is what
  // was locked. Names are appended without emptying the list first.
  _LockedActions.AddItem(FName(TEXT("GameMenu_Open")));
  _LockedActions.AddItem(FName(TEXT("GameMenu_OpenOnly")));
  _LockedActions.AddItem(FName(NAME_JournalMenu_Open));
  _LockedActions.AddItem(FName(NAME_JournalMenu_OpenOnly));
  UGloamActionMapManager* Actions = ConversationActionMaps(_Context);
  if (!Actions) return;
  Actions->LockActions(_LockedActions, ConversationLockLevel);
  // A giver that can be skipped keeps the Cinematics group unlocked.
  if (!GiverCanSkip(_Context)) Actions->LockGroup(FName(NAME_Cinematics), ConversationLockLevel);
  if (UGloamUIComponentManager* Manager = UIManagerOf(_Context)) {
    Manager->HideCategory(ConversationHUDCategory, ConversationHUDLayer);
    Manager->SetUIState(UIStateNone);
  }
}

// Looks up the action maps and CanSkip afresh instead of remembering them. The controller,
// bManageInput and the skip answer must therefore be the same as on entry for every lock to be
// released.
void LeaveConversationMode(FGiverConversationContext& _Context, const TArray<FName>& _LockedActions) {
  UGloamActionMapManager* Actions = ConversationActionMaps(_Context);
  if (!Actions) return;
  Actions->UnlockActions(_LockedActions, ConversationLockLevel);
  if (!GiverCanSkip(_Context)) Actions->UnlockGroup(FName(NAME_Cinematics), ConversationLockLevel);
  if (UGloamUIComponentManager* Manager = UIManagerOf(_Context)) {
    Manager->ShowCategory(ConversationHUDCategory, ConversationHUDLayer);
    Manager->SetUIState(UIStateGame);
  }
}

// == Subtitle lines ==================================================================================

void AssignSubtitleLine(FSubtitleLine& _Target, FSubtitleLine& _Source) {
  constexpr DWORD CopiedFlags = 0x7;
  _Target.TextRef = _Source.TextRef;
  // Only the low three bits come from the source; the target keeps its higher bits. A target of
  // 0x0A and a source of 0x05 give 0x08 | 0x05 = 0x0D.
  _Target.Flags = (_Target.Flags & ~CopiedFlags) | (_Source.Flags & CopiedFlags);
  _Target.DurationOverride = _Source.DurationOverride;
  _Target.Duration = _Source.Duration;
  _Target.AudibleDistance = _Source.AudibleDistance;
  // The source has to resolve its voice event before the next line copies it, which is why the
  // source is not const.
  _Source.ResolveVoiceEvent(FALSE);
  _Target.VoiceEvent = _Source.VoiceEvent;
  _Target.Package = _Source.Package;
  _Target.Speaker = _Source.Speaker;
  _Target.UserValue = _Source.UserValue;
}

// Resets by copying a default line, so flag bits above the low three survive, as in any
// assignment.
void ClearSubtitleLine(FSubtitleLine& _Line) {
  FSubtitleLine Empty;
  AssignSubtitleLine(_Line, Empty);
}

// == The talk state ==================================================================================

FGiverTalkState::FGiverTalkState(FGameStateMachine& _Machine, QWORD _Context)
    : FGameState(_Machine), mContext(GiverContextFromWord<FGiverConversationContext>(_Context)) {}

void FGiverTalkState::OnEnter() {
  EnterConversationMode(*mContext, LockedActions);
  CurrentBarkRequest = nullptr;
  bFinished = FALSE;
  // A stop request left from before this state would otherwise cut off the first line.
  mContext->bStopTalkRequested = FALSE;
  bFinished = !StartNextBark();
}

void FGiverTalkState::OnExit() {
  LeaveConversationMode(*mContext, LockedActions);
  // The subtitle's long duration would keep it on screen after the conversation if it were not
  // removed here.
  EndBarkSubtitle();
}

// Requests a line from the giver and records it. FALSE means no request was made, which callers
// take as the end of the talk.
UBOOL FGiverTalkState::StartNextBark() {
  // Taken before the new line is counted, so the first request carries 0, the second 1 and so on.
  // The sum is a byte and wraps to 0 after 255.
  const BYTE Total = GetTotalLinePlays();
  const FGiverBarkDescriptor* Descriptor = mContext->BarkDescriptor;
  CurrentBarkRequest = nullptr;
  if (Descriptor && mContext->mInteraction) {
    FGloamBarkParams Params;
    Params.SetScripted((BYTE)Descriptor->BarkCategory, (BYTE)Descriptor->BarkVariant, (BYTE)Descriptor->BarkParams[0],
                       (BYTE)Descriptor->BarkParams[1], (BYTE)Descriptor->BarkParams[2], (BYTE)Descriptor->BarkParams[3],
                       Total);
    CurrentBarkRequest = mContext->mInteraction->RequestGiverBark(Params);
  }
  if (!CurrentBarkRequest) return FALSE;
  CurrentLineKey = LineKeyOf(CurrentBarkRequest);
  // Counting must follow the key change, because CheckTransition looks up the count of the current
  // key.
  CountLinePlay(CurrentLineKey);
  return TRUE;
}

void FGiverTalkState::CountLinePlay(const FString& _Key) {
  // Upper case makes keys that differ only in case share a count. CheckTransition has to convert
  // its key the same way to find it.
  const FString Key = _Key.ToUpper();
  if (BYTE* Count = LinePlayCounts.Find(Key)) {
    *Count = (BYTE)(*Count + 1);
  } else {
    LinePlayCounts.Set(Key, 1);
  }
}

BYTE FGiverTalkState::GetTotalLinePlays() const {
  BYTE Total = 0;
  for (const auto& Pair : LinePlayCounts) Total = (BYTE)(Total + Pair.Value);
  return Total;
}

void FGiverTalkState::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  _Out = FGameStateTransition();
  const UGSOConfigDataGiverBaseInstance* Config = mContext->mConfig;
  FGameStateFactory Wanted;
  INT WantedId;
  const BYTE* Count = LinePlayCounts.Find(CurrentLineKey.ToUpper());
  // The restriction comes first: when it is on, any line but the configured one gets the idle
  // animation. Otherwise a line's first play gets the greet animation and a repeat the talk
  // animation. For the lines Shop_Hello, Shop_Bye, Shop_Hello the counts are 1, 1 and 2, which
  // gives greet, greet, talk.
  if (Config && Config->bRestrictTalkAnimation && appStricmp(*Config->TalkAnimationLineKey, *CurrentLineKey) != 0) {
    Wanted = &ConstructGameState<FGiverIdleAnimState>;
    WantedId = FGiverIdleAnimState::StaticStateTypeId();
  } else if (!CurrentLineKey.IsEmpty() && Count && *Count == 1) {
    Wanted = &ConstructGameState<FGiverGreetAnimState>;
    WantedId = FGiverGreetAnimState::StaticStateTypeId();
  } else {
    Wanted = &ConstructGameState<FGiverTalkAnimState>;
    WantedId = FGiverTalkAnimState::StaticStateTypeId();
  }
  // Opening a child of the same type again would restart its animation at each check, so an
  // unchanged choice leaves the default transition in place.
  if (WantedId == CurrentChildTypeId) return;
  CurrentChildTypeId = WantedId;
  _Out = FGameStateTransition::OpenChild(Wanted, GiverContextWord(mContext));
}

void FGiverTalkState::Update(FLOAT) {
  // A request that ended without a word to its listener (dropped from the queue) ends its line
  // all the same, so that the greeting goes on.
  if (CurrentBarkRequest && (CurrentBarkRequest->mState == UGloamBarkRequestBase::BARKSTATE_Refused || CurrentBarkRequest->IsFinished())) {
    CurrentBarkRequest = nullptr;
    EndBarkSubtitle();
  }
  if (CurrentBarkRequest) {
    // The flag is read only while a request is held. A stop asked for between two lines therefore
    // stays set and cancels the next one.
    if (mContext->bStopTalkRequested) {
      mContext->bStopTalkRequested = FALSE;
      CurrentBarkRequest->Cancel(TRUE);
      bFinished = TRUE;
    }
    return;
  }
  // Reached only with no line running. Starting the next line here, not in the event handler,
  // keeps new requests out of the bark system's own notification.
  bFinished = !StartNextBark();
}

UBOOL FGiverTalkState::IsDone() const {
  if (!bFinished) return FALSE;
  const FGameState* Child = GetChild();
  // When the configuration asks to wait, the last line's end is not enough: the child animation
  // must be done too. Without a child there is nothing to wait for.
  return !mContext->bWaitForAnimation || !Child || Child->IsDone();
}

INT FGiverTalkState::HandleEvent(const FGameStateEvent& _Event) { return OnBarkRequestChanged(_Event) ? 1 : 0; }

UBOOL FGiverTalkState::OnBarkRequestChanged(const FGameStateEvent& _Event) {
  const FGloamBarkEvent* Bark = GameStateEventCast<FGloamBarkEvent>(_Event);
  if (!Bark) return FALSE;
  UGloamBarkRequestBase* Request = Bark->mRequest;
  // Bark events for other requests count as handled but change nothing, so a late event from an
  // earlier line cannot end the present one.
  if (!Request || Request != CurrentBarkRequest) return TRUE;
  switch (Request->mState) {
    case UGloamBarkRequestBase::BARKSTATE_PlayingFacial:
    case UGloamBarkRequestBase::BARKSTATE_StartPending:
    case UGloamBarkRequestBase::BARKSTATE_Playing: ShowBarkSubtitle(Request); break;
    case UGloamBarkRequestBase::BARKSTATE_Refused:
    case UGloamBarkRequestBase::BARKSTATE_Completed:
    case UGloamBarkRequestBase::BARKSTATE_Cancelled:
    case UGloamBarkRequestBase::BARKSTATE_Expired:
    case UGloamBarkRequestBase::BARKSTATE_Failed:
      // Dropping the request is what lets the next Update ask for another line.
      CurrentBarkRequest = nullptr;
      EndBarkSubtitle();
      break;
    default: break;
  }
  return TRUE;
}

void FGiverTalkState::ShowBarkSubtitle(UGloamBarkRequestBase* _Request) {
  UGloamUISubtitlesManager* Subtitles = SubtitlesOf(*mContext);
  if (!Subtitles || !_Request) return;
  // The line object is reused, so the previous bark's text and package must go before the new ones
  // are filled in.
  ClearSubtitleLine(SubtitleLine);
  SubtitleLine.TextRef.LabelSection = _Request->Line.GroupName;
  SubtitleLine.TextRef.LabelKey = _Request->Line.LineName;
  // The texts shift by one place: the bark's Text1 to Text3 fill the reference's Text2 to Text4.
  SubtitleLine.TextRef.Text2 = _Request->Line.Text1;
  SubtitleLine.TextRef.Text3 = _Request->Line.Text2;
  SubtitleLine.TextRef.Text4 = _Request->Line.Text3;
  SubtitleLine.Package = _Request->Line.LocalizationFile;
  SubtitleLine.Flags |= SUBTITLEFLAG_RunsWhilePaused;
  SubtitleLine.Duration = BarkSubtitleDuration;
  SubtitleLine.DurationOverride = BarkSubtitleDuration;
  SubtitleLine.Speaker = mContext->Giver;
  Subtitles->AddSubtitle(SubtitleLine);
}

void FGiverTalkState::EndBarkSubtitle() {
  UGloamUISubtitlesManager* Subtitles = SubtitlesOf(*mContext);
  // Removal finds the subtitle by content id and key, so it has to happen before the line is
  // cleared below.
  if (Subtitles && !SubtitleLine.ContentId().IsEmpty() && !SubtitleLine.Key().IsEmpty()) {
    Subtitles->RemoveSubtitleLine(SubtitleLine.ContentId(), SubtitleLine.Key());
  }
  ClearSubtitleLine(SubtitleLine);
}

void FGiverTalkState::AddReferencedObjects(TArray<UObject*>& _Objects) const { _Objects.AddItem(CurrentBarkRequest); }

// == Configured lines ================================================================================

namespace {

FGiverLine CurrentLineOf(QWORD _Context) {
  const FGiverConversationContext* Context = GiverContextFromWord<FGiverConversationContext>(_Context);
  // Returns a copy, so the state keeps its own line even if mCurrentLine later points elsewhere.
  // Without a current line the state gets a default one.
  return Context->mCurrentLine ? *Context->mCurrentLine : FGiverLine();
}

}  // namespace

FGiverConfiguredLineState::FGiverConfiguredLineState(FGameStateMachine& _Machine, QWORD _Context)
    : FGameState(_Machine), mContext(GiverContextFromWord<FGiverConversationContext>(_Context)), mLine(CurrentLineOf(_Context)) {}

void FGiverConfiguredLineState::OnEnter() {
  // With no animation no end notify could match, so the state finishes at once. The line's audio
  // is not started in that case either.
  if (mLine.mAnimation.IsNone()) {
    bFinished = TRUE;
    return;
  }
  mContext->PlayGiverAnimation(mLine.mAnimation);
  if (!mLine.mAudioDescriptorId.IsNone() && mContext->mInteraction) {
    mContext->mInteraction->StartAudioDescriptor(mLine.mAudioDescriptorId);
  }
}

INT FGiverConfiguredLineState::HandleEvent(const FGameStateEvent& _Event) {
  // Once finished, the state leaves further notifies unhandled, even for the same animation.
  if (bFinished || !MatchAnimEndNotify(mLine.mAnimation, _Event)) return 0;
  bFinished = TRUE;
  return 1;
}
