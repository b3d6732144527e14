/*
 * Runs the focus controls that aim an NPC's head and body, with at most one active control per
 * channel. The base component puts a control into its channel, updates it until it reports that it
 * is over, and tells the listeners about it. The management component fills its head and hips
 * controls with a target, a name and settings, then hands them to their channels through SetFocus.
 * Requested focus, random glances and the sensor look share one head control, and the name stored
 * in it tells which of them holds it. Suspensions are counted per channel, so each one needs its
 * own resume.
 */
#include "GloamPawn_NPCFocusComponent.h"

#include "GloamAIManager.h"
#include "GloamAIPointOfInterestComponent.h"
#include "GloamFocusControlHead.h"
#include "GloamFocusControlHips.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"

IMPLEMENT_CLASS(UGloamPawn_NPCFocusComponent) {
  CONFIG(AI);
  PROPERTY(mPawn, CPF_Transient);
  PROPERTY(mListeners, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamPawn_NPCFocusManagementComponent) {
  CONFIG(AI);
  PROPERTY(mHipsControl, CPF_Transient);
  PROPERTY(mHeadControl, CPF_Transient);
  PROPERTY(mNavigationControl, CPF_Transient);
  PROPERTY_INT(mManagerFlags, CPF_Transient);
  PROPERTY(mMinGlanceDuration, CPF_Config);
  PROPERTY(mMaxGlanceDuration, CPF_Config);
  PROPERTY(mMinGlanceDelay, CPF_Config);
  PROPERTY(mMaxGlanceDelay, CPF_Config);
  PROPERTY(mGlanceTimeLeft, CPF_Transient);
  PROPERTY(mTimeToNextGlance, CPF_Transient);
  PROPERTY(mGlanceTarget, CPF_Transient);
  PROPERTY_BOOL(mbFocusChanged, CPF_Transient);
  PROPERTY(mTargetActor, CPF_Transient);
  PROPERTY(mMode, CPF_Transient);
  PROPERTY_BOOL(mbEnabledA, CPF_Transient);
  PROPERTY_BOOL(mbEnabledB, CPF_Transient);
  PROPERTY_BOOL(mbHoldTurn, CPF_Transient);
  PROPERTY(mTurnRate, CPF_Transient);
  PROPERTY(mConfirmed, CPF_Transient);
  PROPERTY(mObjects, CPF_Transient);
}

namespace {
// An object the garbage collector has marked unreachable counts as dead too, although its pointer
// is not null yet.
UBOOL IsLive(const UObject* _Object) {
  return _Object && !_Object->IsPendingKill() && !_Object->HasAnyFlags(RF_Unreachable);
}
UBOOL AimsHead(INT _Kind) { return _Kind == NPCFOCUS_Head || _Kind == NPCFOCUS_Both; }
UBOOL AimsBody(INT _Kind) { return _Kind == NPCFOCUS_Body || _Kind == NPCFOCUS_Both; }
UBOOL IsChannelIndex(INT _Index) { return _Index >= 0 && _Index < NPCFOCUS_NumChannels; }
// Uniform in [_Min, _Max] from the game's generator.
FLOAT RandomIn(FLOAT _Min, FLOAT _Max) { return _Min + appFrand() * (_Max - _Min); }

template <class TCall> void NotifyEachListener(TArray<UGloamPawn_NPCFocusListener*>& _List, TCall&& _Call) {
  // A listener may leave the list while it hears: every one present at the start hears once.
  // The usual few are copied on the stack: the hips tell their listeners every frame they face
  // their focus.
  enum { InlineListeners = 16 };
  const INT Count = _List.Num();
  UGloamPawn_NPCFocusListener* Inline[InlineListeners];
  TArray<UGloamPawn_NPCFocusListener*> Spilled;
  UGloamPawn_NPCFocusListener** Snapshot = Inline;
  if (Count > InlineListeners) {
    Spilled = _List;
    Snapshot = Spilled.GetData();
  } else {
    for (INT Index = 0; Index < Count; ++Index) Inline[Index] = _List(Index);
  }
  for (INT Index = 0; Index < Count; ++Index) {
    UGloamPawn_NPCFocusListener* Listener = Snapshot[Index];
    // The list is asked again before each call, because an earlier listener may have taken this
    // one out. With A, B and C listed, if A removes C, C is skipped; one added during the round
    // waits for the next notice.
    if (IsLive(Listener) && _List.ContainsItem(Listener)) _Call(Listener);
  }
}
}  // namespace

// == The channels ===================================================================================

void UGloamPawn_NPCFocusComponent::SetupChannels() {
  for (INT i = 0; i < NPCFOCUS_NumChannels; ++i) {
    mChannels[i].mIndex = i;
    mChannels[i].mOwner = this;
  }
}

void UGloamPawn_NPCFocusComponent::Serialize(FArchive& _Ar) {
  UActorComponent::Serialize(_Ar);
  // The channels' controls are not among the registered properties, so they are reported here by
  // hand; without this the collector would not see these references. Other archives skip them.
  if (!_Ar.IsObjectReferenceCollector()) return;
  for (FGloamFocusChannel& Channel : mChannels) {
    UObject* Active = Channel.mActive;
    _Ar << Active;
    // Stored back because the collector may have changed the reference while it passed through the
    // archive.
    Channel.mActive = static_cast<UGloamFocusControl*>(Active);
  }
}

void UGloamPawn_NPCFocusComponent::Attach() {
  UActorComponent::Attach();
  mPawn = Cast<AGloamPawn_NPC>(GetOwner());
}

void UGloamPawn_NPCFocusComponent::Detach() {
  // With the pawn cleared, a tick that still came would treat the active controls as over.
  mPawn = nullptr;
  UActorComponent::Detach();
}

UBOOL UGloamPawn_NPCFocusComponent::AddFocus(INT _Channel, UGloamFocusControl* _Control) {
  if (!IsChannelIndex(_Channel) || !_Control) return FALSE;
  UGloamFocusControl* Active = mChannels[_Channel].mActive;
  // A control that is already active is refused as well, and its listeners hear that it will not
  // play, yet it stays in the channel and goes on running.
  if (Active && (Active == _Control || !Active->IsInterruptible())) {
    NotifyWillNotPlay(_Control);
    return FALSE;
  }
  mChannels[_Channel].mActive = _Control;
  NotifyAdded(_Control);
  return TRUE;
}

void UGloamPawn_NPCFocusComponent::SetFocus(UGloamFocusControl* _Control) {
  if (IsLive(_Control)) AddFocus(_Control->mChannel, _Control);
}

void UGloamPawn_NPCFocusComponent::RemoveActive(INT _Channel) {
  if (!IsChannelIndex(_Channel)) return;
  UGloamFocusControl* Control = mChannels[_Channel].mActive;
  if (!Control) return;
  // The control leaves its slot last: while OnRemoved and the listeners run, IsActiveFocus still
  // answers yes for it.
  if (IsLive(mPawn)) Control->OnRemoved(mPawn);
  NotifyRemoved(Control);
  // A listener may have put another control in meanwhile.
  if (mChannels[_Channel].mActive == Control) mChannels[_Channel].mActive = nullptr;
}

void UGloamPawn_NPCFocusComponent::RemoveFocus(UGloamFocusControl* _Control) {
  // A control that is not the active one of its channel is left alone, so callers may pass one
  // that has already been replaced, or null.
  if (_Control && IsChannelIndex(_Control->mChannel) && mChannels[_Control->mChannel].mActive == _Control)
    RemoveActive(_Control->mChannel);
}

void UGloamPawn_NPCFocusComponent::ClearChannel(INT _Index) {
  // The pawn's look-at control is switched off even when the head channel holds no control.
  if (_Index == NPCFOCUS_Head && mPawn && mPawn->mHeadLookAtControl) mPawn->mHeadLookAtControl->SetEnabled(FALSE);
  if (IsChannelIndex(_Index)) RemoveActive(_Index);
}

void UGloamPawn_NPCFocusComponent::SuspendChannel(INT _Index, UBOOL _bSuspend) {
  if (!IsChannelIndex(_Index)) return;
  FGloamFocusChannel& Channel = mChannels[_Index];
  if (_bSuspend) {
    // The control is told at the first suspension and at the last resume. Two suspensions and one
    // resume leave the count at 1, so the channel stays suspended; a resume at 0 is ignored.
    if (Channel.mSuspendCount++ == 0 && Channel.mActive) Channel.mActive->OnSuspended(mPawn);
  } else if (Channel.mSuspendCount > 0) {
    if (--Channel.mSuspendCount == 0 && Channel.mActive) Channel.mActive->OnResumed(mPawn);
  }
}

UGloamFocusControl* UGloamPawn_NPCFocusComponent::GetActiveControl(INT _Index) const {
  return IsChannelIndex(_Index) ? mChannels[_Index].mActive : nullptr;
}

UBOOL UGloamPawn_NPCFocusComponent::IsActiveFocus(const UGloamFocusControl* _Control) const {
  return IsLive(_Control) && IsChannelIndex(_Control->mChannel) && mChannels[_Control->mChannel].mActive == _Control;
}

UBOOL UGloamPawn_NPCFocusComponent::GetFocusPosition(INT _Index, FVector& _OutPosition) {
  UGloamFocusControl* Control = GetActiveControl(_Index);
  if (!Control) {
    _OutPosition = UGloamFocusControl::UnsetPoint;
    return FALSE;
  }
  _OutPosition = Control->ComputeFocusPosition(mPawn);
  return TRUE;
}

void UGloamPawn_NPCFocusComponent::AddListener(UGloamPawn_NPCFocusListener* _Listener) {
  if (_Listener) mListeners.AddItem(_Listener);
}

void UGloamPawn_NPCFocusComponent::RemoveListener(UGloamPawn_NPCFocusListener* _Listener) { mListeners.RemoveItem(_Listener); }

void UGloamPawn_NPCFocusComponent::NotifyWillNotPlay(UGloamFocusControl* _Control) {
  NotifyEachListener(mListeners, [&](UGloamPawn_NPCFocusListener* _Listener) { _Listener->delegateOnFocusWillNotPlay(_Control); });
}

void UGloamPawn_NPCFocusComponent::NotifyAdded(UGloamFocusControl* _Control) {
  NotifyEachListener(mListeners, [&](UGloamPawn_NPCFocusListener* _Listener) { _Listener->delegateOnFocusAdded(_Control); });
}

void UGloamPawn_NPCFocusComponent::NotifyRemoved(UGloamFocusControl* _Control) {
  NotifyEachListener(mListeners, [&](UGloamPawn_NPCFocusListener* _Listener) { _Listener->delegateOnFocusRemoved(_Control); });
}

void UGloamPawn_NPCFocusComponent::NotifyReached(UGloamFocusControl* _Control) {
  NotifyEachListener(mListeners, [&](UGloamPawn_NPCFocusListener* _Listener) { _Listener->delegateOnFocusReached(_Control); });
}

void UGloamPawn_NPCFocusComponent::TickChannel(INT _Index, FLOAT _DeltaTime) {
  FGloamFocusChannel& Channel = mChannels[_Index];
  // A control that a removal's listeners put in runs in the same frame; the bound keeps listeners
  // that answer every removal with a new finished control from holding the frame.
  for (INT Pass = 0; Pass < MaxChannelPasses; ++Pass) {
    UGloamFocusControl* Control = Channel.mActive;
    // A suspended channel does not update its control, so the control cannot finish until the
    // channel is resumed.
    if (!Control || Channel.mSuspendCount > 0) break;
    // A dead control, component or pawn counts as over.
    const UBOOL bOver = !IsLive(Control) || !IsLive(this) || !IsLive(mPawn) || Control->Update(_DeltaTime, mPawn);
    if (!bOver) break;
    // Update may itself have led to another control in the slot; that one must not be removed for
    // its predecessor and gets its turn in the next pass.
    if (Channel.mActive == Control) RemoveActive(_Index);
  }
  UGloamFocusControl* Control = Channel.mActive;
  // A control that follows the NPC's target is dropped once that hero is hidden from the AI. This
  // stands outside the loop, so it applies to a suspended channel too.
  if (Control && mPawn && Control->mFocusActor && Control->mFocusActor == mPawn->mTargetPawn) {
    const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(mPawn->mTargetPawn);
    if (Hero && Hero->IsHiddenFromAI()) RemoveActive(_Index);
  }
}

void UGloamPawn_NPCFocusComponent::Tick(FLOAT _DeltaTime) {
  // The body goes first, so a head control put in by a listener during the body's update still
  // runs in this frame.
  TickChannel(NPCFOCUS_Body, _DeltaTime);
  TickChannel(NPCFOCUS_Head, _DeltaTime);
}

// == The management component =======================================================================

FName UGloamPawn_NPCFocusManagementComponent::RandomLookAtName() {
  // The random and sensor names mark who holds the head control; the functions below compare
  // mFocusName with them before they take the head over or let it go.
  static const FName Name(TEXT("RandomLookAt"));
  return Name;
}

FName UGloamPawn_NPCFocusManagementComponent::SensorLookAtName() {
  static const FName Name(TEXT("SensorLookAt"));
  return Name;
}

FName UGloamPawn_NPCFocusManagementComponent::NavigationName() {
  static const FName Name(TEXT("Navigation"));
  return Name;
}

void UGloamPawn_NPCFocusManagementComponent::CreateControls() {
  // Controls are made on first need and then kept, so this can be called before each use.
  // Functions that use a control without a null test depend on that call.
  if (!mHeadControl) mHeadControl = ConstructObject<UGloamFocusControlHead>(this);
  if (!mHipsControl) mHipsControl = ConstructObject<UGloamFocusControlHips>(this);
  if (!mNavigationControl) {
    mNavigationControl = ConstructObject<UGloamFocusControlHead>(this);
    // Its rotation stays unset until a walk points it.
    mNavigationControl->SetFocusRotation(NavigationName(), FRotator(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF), UGloamFocusControl::NoLimit);
    mNavigationControl->mFocusLocation = UGloamFocusControl::UnsetPoint;
    mNavigationControl->mNoiseAmplitude = 0.f;
    mNavigationControl->mLookAtScale = 0.f;
    mNavigationControl->mOutOfRangeMode = UGloamFocusControlHead::OUTOFRANGE_StopAiming;
    mNavigationControl->mMinDistance = 100.f;
    mNavigationControl->mLookAtParamA = 10.f;
    mNavigationControl->mLookAtParamC = 6.f;
  }
}

namespace {
// Settings given: applied to the head; none: the head looks without weight of its own.
void ApplyHeadParams(UGloamFocusControlHead* _Head, const FGloamNPCFocusParams* _Params) {
  _Head->mParams = _Params ? *_Params : FGloamNPCFocusParams();
  _Head->mValue = _Head->mParams.mValue;
  if (_Params) _Head->ApplyFocusSettings(*_Params);
  else _Head->mLookAtScale = 0.f;
}
void PrepareHips(UGloamFocusControlHips* _Hips, const FGloamNPCFocusParams* _Params) {
  // Each new body focus clears the end-when-reached flag, so SetHipsEndWhenReached has to be
  // called after the focus is set, not before.
  _Hips->mHipsFlags &= ~UGloamFocusControlHips::HIPS_EndWhenReached;
  _Hips->mAngleTolerance = UGloamFocusControlHips::DefaultAngleTolerance;
  _Hips->mParams = _Params ? *_Params : FGloamNPCFocusParams();
  _Hips->mValue = _Hips->mParams.mValue;
  _Hips->mTimeout = 500;
}
}  // namespace

void UGloamPawn_NPCFocusManagementComponent::SetFocusOnActor(AActor* _Actor, INT _Kind, FName _Name,
                                                              const FGloamNPCFocusParams* _Params) {
  CreateControls();
  if (AimsHead(_Kind)) {
    // Target and settings go in before SetFocus, so listeners hear of a complete control. If the
    // head control is already active, SetFocus changes nothing, but the control has taken the new
    // target in place.
    mHeadControl->SetFocusActor(_Name, _Actor, UGloamFocusControl::NoLimit);
    ApplyHeadParams(mHeadControl, _Params);
    SetFocus(mHeadControl);
  }
  if (AimsBody(_Kind)) {
    mHipsControl->SetFocusActor(_Name, _Actor, UGloamFocusControl::NoLimit);
    PrepareHips(mHipsControl, _Params);
    SetFocus(mHipsControl);
  }
}

void UGloamPawn_NPCFocusManagementComponent::SetFocusOnLocation(const FVector& _Location, INT _Kind, FName _Name,
                                                                 const FGloamNPCFocusParams* _Params) {
  CreateControls();
  if (AimsHead(_Kind)) {
    // Actor and location focus share the same two controls, so this replaces a focus set by
    // SetFocusOnActor on the same part.
    mHeadControl->SetFocusLocation(_Name, _Location, UGloamFocusControl::NoLimit);
    ApplyHeadParams(mHeadControl, _Params);
    SetFocus(mHeadControl);
  }
  if (AimsBody(_Kind)) {
    mHipsControl->SetFocusLocation(_Name, _Location, UGloamFocusControl::NoLimit);
    PrepareHips(mHipsControl, _Params);
    SetFocus(mHipsControl);
  }
}

void UGloamPawn_NPCFocusManagementComponent::ClearFocus(INT _Kind, FName _Name) {
  // An empty name matches whatever the control holds. With a name given, a focus that has since
  // been taken over under another name stays, so one user does not clear another's.
  auto Named = [&_Name](const UGloamFocusControl* _Control) { return _Name.IsNone() || _Control->mFocusName == _Name; };
  if (AimsHead(_Kind) && mHeadControl && Named(mHeadControl)) RemoveFocus(mHeadControl);
  if (AimsBody(_Kind) && mHipsControl && Named(mHipsControl)) {
    RemoveFocus(mHipsControl);
    // These flags are cleared even if the control was no longer active, so a reached mark does not
    // carry over into the next focus.
    mHipsControl->mHipsFlags &= ~UGloamFocusControlHips::HIPS_EndWhenReached;
    mHipsControl->mStateFlags &= ~UGloamFocusControl::FOCUS_Reached;
  }
}

void UGloamPawn_NPCFocusManagementComponent::UpdateFocusActor(INT _Kind, AActor* _Actor) {
  CreateControls();
  // Changes the target alone: the name, the settings and the channel stay as they are, so an
  // inactive control does not start to play through this.
  if (AimsHead(_Kind)) mHeadControl->SetTargetActor(_Actor);
  if (AimsBody(_Kind)) mHipsControl->SetTargetActor(_Actor);
}

void UGloamPawn_NPCFocusManagementComponent::UpdateFocusLocation(INT _Kind, const FVector& _Location) {
  CreateControls();
  if (AimsHead(_Kind)) mHeadControl->SetTargetLocation(_Location);
  if (AimsBody(_Kind)) mHipsControl->SetTargetLocation(_Location);
}

void UGloamPawn_NPCFocusManagementComponent::SuspendFocus(INT _Kind) {
  // Both suspends the two channels separately, each with its own count, so the matching resume
  // must name the same kind.
  if (AimsHead(_Kind)) SuspendChannel(NPCFOCUS_Head, TRUE);
  if (AimsBody(_Kind)) SuspendChannel(NPCFOCUS_Body, TRUE);
}

void UGloamPawn_NPCFocusManagementComponent::ResumeFocus(INT _Kind) {
  if (AimsHead(_Kind)) SuspendChannel(NPCFOCUS_Head, FALSE);
  if (AimsBody(_Kind)) SuspendChannel(NPCFOCUS_Body, FALSE);
}

void UGloamPawn_NPCFocusManagementComponent::SetHeadMinDistance(FLOAT _Distance) {
  CreateControls();
  mHeadControl->mMinDistance = _Distance;
}

void UGloamPawn_NPCFocusManagementComponent::SetHipsEndWhenReached(UBOOL _bEnd) {
  // The flag lasts until the next body focus is set or the body focus is cleared.
  CreateControls();
  if (_bEnd) mHipsControl->mHipsFlags |= UGloamFocusControlHips::HIPS_EndWhenReached;
  else mHipsControl->mHipsFlags &= ~UGloamFocusControlHips::HIPS_EndWhenReached;
}

AActor* UGloamPawn_NPCFocusManagementComponent::GetFocusActorByKind(INT _Kind) const {
  // Reads what the control holds, whether or not it is active. For Both, the hips answer when the
  // head has no actor.
  if (AimsHead(_Kind) && mHeadControl && mHeadControl->mFocusActor) return mHeadControl->mFocusActor;
  if (AimsBody(_Kind) && mHipsControl) return mHipsControl->mFocusActor;
  return nullptr;
}

FVector UGloamPawn_NPCFocusManagementComponent::GetFocusPositionByKind(INT _Kind) {
  CreateControls();
  switch (_Kind) {
    case NPCFOCUS_Head: return mHeadControl->ComputeFocusPosition(mPawn);
    case NPCFOCUS_Both: {
      const FVector Head = mHeadControl->ComputeFocusPosition(mPawn);
      // A zero vector from the head counts as no position, and the hips are asked instead.
      return Head.IsZero() ? mHipsControl->ComputeFocusPosition(mPawn) : Head;
    }
    case NPCFOCUS_Body: return mHipsControl->ComputeFocusPosition(mPawn);
    default: return UGloamFocusControl::UnsetPoint;
  }
}

FLOAT UGloamPawn_NPCFocusManagementComponent::GetAngleToFocusByKind(INT _Kind) {
  CreateControls();
  switch (_Kind) {
    case NPCFOCUS_Head: return mHeadControl->GetAngleToFocus(mPawn);
    case NPCFOCUS_Both: {
      const FLOAT Head = mHeadControl->GetAngleToFocus(mPawn);
      // NPCFOCUS_NoValue is the mark for no angle, so it is compared exactly; for Both the head's
      // angle comes first.
      return Head == NPCFOCUS_NoValue ? mHipsControl->GetAngleToFocus(mPawn) : Head;
    }
    case NPCFOCUS_Body: return mHipsControl->GetAngleToFocus(mPawn);
    default: return NPCFOCUS_NoValue;
  }
}

FLOAT UGloamPawn_NPCFocusManagementComponent::GetFocusValue(INT _Kind) const {
  const FLOAT Head = mHeadControl ? mHeadControl->mValue : NPCFOCUS_NoValue;
  const FLOAT Body = mHipsControl ? mHipsControl->mValue : NPCFOCUS_NoValue;
  switch (_Kind) {
    case NPCFOCUS_Head: return Head;
    // A missing control also reads as NPCFOCUS_NoValue, so for Both the body's value stands in
    // when the head has none.
    case NPCFOCUS_Both: return Head < NPCFOCUS_NoValue ? Head : Body;
    case NPCFOCUS_Body: return Body;
    default: return NPCFOCUS_NoValue;
  }
}

UBOOL UGloamPawn_NPCFocusManagementComponent::HasActiveFocus(INT _Kind) const {
  return (AimsHead(_Kind) && IsActiveFocus(mHeadControl)) || (AimsBody(_Kind) && IsActiveFocus(mHipsControl));
}

void UGloamPawn_NPCFocusManagementComponent::StopFocus(UGloamFocusControl* _Control) {
  if (!_Control) return;
  // Removal comes first, so listeners are told while the control still holds the target it is
  // losing; Reset and Stop then empty it.
  RemoveFocus(_Control);
  _Control->Reset();
  // What it held is let go as well: a stopped control keeps no actor alive.
  _Control->Stop();
}

void UGloamPawn_NPCFocusManagementComponent::ApplySensorLook() {
  CreateControls();
  const FName Name = mHeadControl->mFocusName;
  // The sensor look takes a head without a name or one it already holds, and gives way to a focus
  // under another name.
  if (!Name.IsNone() && Name != SensorLookAtName()) return;
  mHeadControl->SetFocusActor(SensorLookAtName(), mPawn, UGloamFocusControl::NoLimit);
  mHeadControl->mLookAtScale = 0.f;
  SetFocus(mHeadControl);
}

void UGloamPawn_NPCFocusManagementComponent::SetSensorLookAt(UBOOL _bOn) {
  // UBOOL is an integer, so both sides are negated to compare truth values: 2 and 1 both mean on.
  // Calling it with the state already set does nothing.
  if (!_bOn == !IsSensorLookAtOn()) return;
  CreateControls();
  if (_bOn) {
    mManagerFlags |= FOCUSMGR_SensorLookAt;
    ApplySensorLook();
  } else {
    mManagerFlags &= ~FOCUSMGR_SensorLookAt;
    // If another focus has taken the head meanwhile, it stays.
    if (mHeadControl->mFocusName == SensorLookAtName()) RemoveFocus(mHeadControl);
  }
}

void UGloamPawn_NPCFocusManagementComponent::SetRandomLookAt(UBOOL _bOn) {
  if (!_bOn == !IsRandomLookAtOn()) return;
  CreateControls();
  if (_bOn) {
    mManagerFlags |= FOCUSMGR_RandomLookAt;
    // Switching on starts with a delay, not with a glance. Limits of 2 and 6 with a draw of 0.25
    // give 2 + 0.25 * 4 = 3 seconds.
    mTimeToNextGlance = RandomIn(mMinGlanceDelay, mMaxGlanceDelay);
  } else {
    mManagerFlags &= ~FOCUSMGR_RandomLookAt;
    if (mHeadControl->mFocusName == RandomLookAtName()) RemoveFocus(mHeadControl);
  }
}

void UGloamPawn_NPCFocusManagementComponent::UpdateRandomLook(FLOAT _DeltaTime) {
  if (!IsRandomLookAtOn() || !mPawn) return;
  CreateControls();
  // mGlanceTarget tells the two phases apart: without one the delay runs down, with one the glance
  // itself does.
  if (!mGlanceTarget) {
    mTimeToNextGlance -= _DeltaTime;
    if (mTimeToNextGlance > 0.f) return;
    UGloamAIPointOfInterestComponent* Interest = mPawn->FindGlanceInterest();
    // The delay stays used up when no point is found, so the search is repeated at each update
    // until there is one.
    if (!Interest) return;
    mGlanceTarget = Interest;
    mGlanceTimeLeft = RandomIn(mMinGlanceDuration, mMaxGlanceDuration);
    const FName Name = mHeadControl->mFocusName;
    // If another focus holds the head, the glance is still timed to its end but does not move the
    // head.
    if (Name.IsNone() || Name == RandomLookAtName()) {
      // The point's location is read once here, so the head does not follow it if it moves during
      // the glance.
      mHeadControl->SetFocusLocation(RandomLookAtName(), Interest->GetWorldLocation(), UGloamFocusControl::NoLimit);
      mHeadControl->mLookAtScale = 0.f;
      SetFocus(mHeadControl);
    }
    return;
  }
  mGlanceTimeLeft -= _DeltaTime;
  // The glance lasts while the point stays in play on a live, shown owner.
  const AActor* InterestOwner = IsLive(mGlanceTarget) ? mGlanceTarget->GetOwner() : nullptr;
  if (mGlanceTimeLeft > 0.f && IsLive(InterestOwner) && mGlanceTarget->IsAttached() && !InterestOwner->bHidden) return;
  mGlanceTarget = nullptr;
  mTimeToNextGlance = RandomIn(mMinGlanceDelay, mMaxGlanceDelay);
  if (mHeadControl->mFocusName == RandomLookAtName()) RemoveFocus(mHeadControl);
}

UBOOL UGloamPawn_NPCFocusManagementComponent::LookAlongNavigation(const FVector& _Location) {
  CreateControls();
  // The return value tells whether the head is free and was left unaimed by this call. FALSE
  // therefore has two meanings: another control holds the head, or the navigation look has just
  // been pointed.
  const UBOOL bFree = IsActiveFocus(mNavigationControl) || !GetActiveControl(NPCFOCUS_Head);
  if (!bFree || !mPawn) return bFree;
  // Points at the minimum distance or beyond are not aimed at: with the 100 set in CreateControls,
  // one at 80 turns the head and one at 100 does not. Height is left out of the measure.
  if (FDist2D(mPawn->Location, _Location) >= mNavigationControl->mMinDistance) return bFree;
  const FVector Direction = _Location - mPawn->GetPawnViewLocation();
  // Yaw alone is kept, so the head stays level even when the point lies on the ground near the
  // NPC's feet.
  mNavigationControl->SetTargetRotation(FRotator(0, Direction.Rotation().Yaw, 0));
  // The yaw was computed in world space, so the rotation must not be read as relative to the pawn.
  mNavigationControl->mStateFlags &= ~UGloamFocusControl::FOCUS_RotationRelativeToPawn;
  mNavigationControl->mFocusName = NavigationName();
  // An active control has already taken the new rotation. Setting it again would be refused and
  // would tell the listeners that it will not play.
  if (!IsActiveFocus(mNavigationControl)) SetFocus(mNavigationControl);
  return FALSE;
}

void UGloamPawn_NPCFocusManagementComponent::ClearNavigationLook() { RemoveFocus(mNavigationControl); }

void UGloamPawn_NPCFocusManagementComponent::Tick(FLOAT _DeltaTime) {
  // The glance clocks run just while the sensor look is on and the head channel is suspended;
  // otherwise they stand still.
  if (IsSensorLookAtOn() && IsChannelSuspended(NPCFOCUS_Head)) {
    // The glance goes first: once the head carries its name, ApplySensorLook leaves it alone.
    UpdateRandomLook(_DeltaTime);
    ApplySensorLook();
  }
  UGloamPawn_NPCFocusComponent::Tick(_DeltaTime);
}
