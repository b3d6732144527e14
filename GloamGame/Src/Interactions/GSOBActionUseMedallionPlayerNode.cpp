/*
 * Runs the player's side of a puzzle with four rings of eight positions each. OnActionStart binds
 * the smart object's properties to the frame, creates the averager and the listener, and marks the
 * frame as running; without that mark the tick, the activation event and the end stop early. A
 * tick latches input, moves a turning ring and then requests the queued animation. Animation
 * events close the loop: one makes the requested ring active, the other queues the return to idle,
 * which opens input again. Ring angles and progress marks live in shared properties, while the
 * frame keeps each ring's position index.
 */
#include "GSOBActionUseMedallionPlayerNode.h"

#include "AnimNotifyEvents.h"
#include "Averagers.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyValue.h"
#include "GSOPickLockGameplayActor.h"
#include "GSOPuzzleInput.h"
#include "GloamActionMapManager.h"
#include "GloamAudioDevice.h"
#include "GloamFocusModeComponent.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnPrimitiveComponent.h"

#include <cmath>

// OnMedallionAnimationEvent is registered as a native because OnActionStart binds it to the
// listener's delegate by name. A rename has to change this line and that name together.
IMPLEMENT_CLASS(UGSOBActionUseMedallionPlayerNode) { NATIVE(OnMedallionAnimationEvent); }

void RegisterSmartObjectMedallionNatives(FNativePackageContents& P) { P.Class<UGSOBActionUseMedallionPlayerNode>(); }

namespace {

// One eighth of a circle, 45 degrees. The factor has to agree with MEDALLION_PositionCount, which
// AnglePosition uses to convert back: position 3 gives 135 degrees, and 135 * 8 / 360 gives 3
// again.
constexpr FLOAT MedallionDegreesPerPosition = 360.f * 0.125f;
// A ring turn without the template's curve.
constexpr FLOAT MedallionTurnSeconds = 1.f;
// The highlight flash at the start, and the mesh parameters that show each found symbol (ring 1
// first).
constexpr INT MedallionFlashParameter = 8;
constexpr FLOAT MedallionFlashFade = 0.5f;
constexpr INT MedallionSymbolParameters[MEDALLION_RingCount] = {26, 25, 24, 23};
// The focus level the medallion's sound hears, and the time constant it follows the hero's with.
constexpr DWORD MedallionFocusRtpc = 0xA0C4BBEF;
constexpr FLOAT MedallionFocusTimeConstant = 1.f / 6.f;

const FName& FocusAudio() {
  static const FName Name(TEXT("Focus"));
  return Name;
}

// Ring numbers read from properties pass through this before they index a per-ring array, since
// they may hold 5 for "none" or a value written elsewhere.
UBOOL IsRing(INT _Ring) { return _Ring >= 0 && _Ring < MEDALLION_RingCount; }

AGloamSmartObject* MedallionObject(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<AGloamSmartObject>(_Instance->GetOwnerActor()) : nullptr;
}

UGloamUIContextualActionsComponent* ContextualActions() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions) : nullptr;
}

// Without a UI manager or its contextual actions component the prompt is skipped, and the puzzle
// runs on without it.
void AddPrompt(EName _Prompt) {
  if (UGloamUIContextualActionsComponent* Actions = ContextualActions()) Actions->AddAction(FName(_Prompt), 0);
}

void RemovePrompt(EName _Prompt, INT _Flag) {
  if (UGloamUIContextualActionsComponent* Actions = ContextualActions()) Actions->RemoveAction(FName(_Prompt), _Flag);
}

void PlayAudio(const UGSOBehaviorTreeInstance* _Instance, FName _Id) {
  if (AGloamSmartObject* Object = MedallionObject(_Instance)) Object->PlayAudioComponent(_Id);
}

// A property of another type gives the none name, so a comparison with a state name simply fails.
// The handle must be bound, as its value is used without a null test; BindProperties requires that
// of InteractantAnimState.
FName ReadName(const FGSOPropertyHandle& _Handle) {
  const FGSOPropertyValue* Value = _Handle.GetValue();
  return Value->GetType() == GSOPROP_Name ? static_cast<const FGSOPropertyName*>(Value)->Value : FName();
}

UAngleAverager* RotationAverager(const FGSOMedallionFrame& _Frame) { return Cast<UAngleAverager>(_Frame.mRotationAverager); }

UBOOL IsHeroInFocusState(const FGSOMedallionFrame& _Frame) {
  const AGloamPawn_Hero* Hero = UGSOBActionComplexInteractionNodeBase::GetHero(_Frame);
  return Hero && Hero->mFocusComponent && Hero->mFocusComponent->IsFocusModeActive();
}

}  // namespace

// -- Queries ----------------------------------------------------------------------------------------

FGSOMedallionFrame* UGSOBActionUseMedallionPlayerNode::FindMedallionFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  // The kind is compared before the static_cast, since the base lookup returns the shared frame
  // type. Null means no frame or a frame of another kind, and callers stop on it.
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  return Frame && Frame->GetKind() == GSOFRAME_Medallion ? static_cast<FGSOMedallionFrame*>(Frame) : nullptr;
}

// The entry is looked up at each use and not kept in the frame. It holds the initial and solution
// positions and leads to the template with the turn curve. The result is null if the system
// component is missing or no entry of this type is found for the action's group.
UGSOConfigDataMedallionInsertInstance* UGSOBActionUseMedallionPlayerNode::FindMedallionEntry(const UGSOBehaviorTreeInstance* _Instance,
                                                                                            const UGSOBehaviorExecutionStack* _Stack) const {
  const UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  if (!Component) return nullptr;
  return Cast<UGSOConfigDataMedallionInsertInstance>(
      Component->FindConfigData(UGSOConfigDataMedallion::StaticClass(), GetActionGroup(_Instance, _Stack, nullptr), TRUE));
}

FLOAT UGSOBActionUseMedallionPlayerNode::PositionAngle(INT _Position) { return (FLOAT)_Position * MedallionDegreesPerPosition; }

INT UGSOBActionUseMedallionPlayerNode::AnglePosition(FLOAT _Degrees) {
  const INT Nearest = (INT)std::floor(_Degrees * (FLOAT)MEDALLION_PositionCount / 360.f + 0.5f);
  // An angle stored mid-turn or set by a script may lie past the last position (359 rounds to 8):
  // the ring stands at position 0 then, as the solution check must see it.
  return (Nearest % MEDALLION_PositionCount + MEDALLION_PositionCount) % MEDALLION_PositionCount;
}

// A requested ring set elsewhere below ring 0 would select another ring outside the four: up
// from it starts again at ring 0, as up from past the last does.
INT UGSOBActionUseMedallionPlayerNode::RingAbove(INT _Ring) { return _Ring < 0 || _Ring + 1 >= MEDALLION_RingCount ? 0 : _Ring + 1; }

// Steps down with wrap-around: 2 gives 1, and 0 gives 3. Past the last ring, 4 gives 3 as the ring
// below it, and other values out of range also give 3, so the result always names a ring.
INT UGSOBActionUseMedallionPlayerNode::RingBelow(INT _Ring) { return _Ring >= 1 && _Ring <= MEDALLION_RingCount ? _Ring - 1 : MEDALLION_RingCount - 1; }

// mRingIndex takes a turn's target as soon as the turn starts, so comparing indices alone would
// accept a ring that is still on its way. The test for a turn in progress prevents that. The
// result is written either way, so a wrong combination also clears an earlier success.
void UGSOBActionUseMedallionPlayerNode::CheckCombination(UGSOBehaviorTreeInstance* _Instance, const FGSOMedallionFrame& _Frame,
                                                         const UGSOConfigDataMedallionInsertInstance& _Entry) const {
  UBOOL bSolved = GSOPuzzle::ReadInt(_Frame.mRotateInProgress) == 0;
  for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) bSolved = bSolved && _Frame.mRingIndex[Ring] == _Entry.mSolutionPositions[Ring];
  GSOPuzzle::WriteInt(_Frame.mSucceeded, bSolved, _Instance->GetOwnerActor());
}

// Fills the frame's handles for one group and tells whether all of them are usable. Later steps
// read and write them without testing each one, so OnActionStart completes the action when this
// returns FALSE.
UBOOL UGSOBActionUseMedallionPlayerNode::BindProperties(const UGSOBehaviorTreeInstance* _Instance, FName _Group, FGSOMedallionFrame& _Frame) const {
  const UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  if (!Component) return FALSE;
  auto Bind = [&](FGSOPropertyHandle& _Handle, EName _Name) { return Component->FindProperty(_Handle, FName(_Name), _Group) && _Handle.IsValid(); };
  static constexpr EName Angles[MEDALLION_RingCount] = {NAME_mMedallionRing1Angle, NAME_mMedallionRing2Angle, NAME_mMedallionRing3Angle,
                                                       NAME_mMedallionRing4Angle};
  static constexpr EName Symbols[MEDALLION_RingCount] = {NAME_mMedallionSymbol1Found, NAME_mMedallionSymbol2Found,
                                                        NAME_mMedallionSymbol3Found, NAME_mMedallionSymbol4Found};
  UBOOL bBound = _Frame.InteractantAnimState.IsValid();
  // Bind stands to the left of &&, so it runs even after an earlier one has failed. With the
  // operands swapped, the first failure would leave the remaining handles unbound.
  bBound = Bind(_Frame.mFirstSetupDone, NAME_mMedallionFirstSetupDone) && bBound;
  bBound = Bind(_Frame.mRequestedRing, NAME_mMedallionRequestedRing) && bBound;
  bBound = Bind(_Frame.mActiveRing, NAME_mMedallionActiveRing) && bBound;
  bBound = Bind(_Frame.mRingChangeInProgress, NAME_mMedallionRingChangeInProgress) && bBound;
  bBound = Bind(_Frame.mRotateInProgress, NAME_mMedallionRotateInProgress) && bBound;
  bBound = Bind(_Frame.mRingRotateDir, NAME_mMedallionRingRotateDir) && bBound;
  bBound = Bind(_Frame.mSucceeded, NAME_mMedallionSucceeded) && bBound;
  for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) {
    bBound = Bind(_Frame.mRingAngles[Ring], Angles[Ring]) && bBound;
    bBound = Bind(_Frame.mSymbolFound[Ring], Symbols[Ring]) && bBound;
  }
  return bBound;
}

// -- Start ------------------------------------------------------------------------------------------

void UGSOBActionUseMedallionPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionStart(_Instance, _Stack);
  FGSOMedallionFrame* Frame = FindMedallionFrame(_Stack);
  if (!Frame) return;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  const UGSOConfigDataMedallionInsertInstance* Entry = FindMedallionEntry(_Instance, _Stack);
  // Both conditions are tested before the running flag is set. An OnActionEnd that follows this
  // completion therefore skips the medallion's clean-up, as no listener, input conduct or prompt
  // has been set up yet.
  if (!Entry || !BindProperties(_Instance, Group, *Frame)) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  AActor* Owner = _Instance->GetOwnerActor();
  Frame->mMedallionFlags |= MEDALLION_Running;
  GSOPuzzle::BeginInputConduct(GSOPuzzle::ActionMap(*Frame));

  auto* Averager = ConstructObject<UAngleAverager>(this);
  Frame->mRotationAverager = Averager;
  auto* Listener = ConstructObject<UGloamSmartObjectAnimListener>(this);
  Listener->__OnAnimationEvent__Delegate.Bind(this, FName(NAME_OnMedallionAnimationEvent));
  // The tree instance and the stack travel with the listener and come back as the plain UObject
  // arguments of OnMedallionAnimationEvent, which casts them to find the frame again.
  Listener->ListenerContext = _Instance;
  Listener->ListenerPayload = _Stack;
  Frame->mMedallionListener = Listener;
  if (UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance)) Component->RegisterInteractantAnimListener(Listener);
  // The registration may not move the frame, but look it up again all the same.
  if (!(Frame = FindMedallionFrame(_Stack))) return;

  // The first use writes the entry's initial positions to the angle properties. Later uses rebuild
  // mRingIndex from the stored angles, so the rings stay where they were left: an initial position
  // of 2 is stored as 90 degrees, and 90 is read back as 2.
  if (GSOPuzzle::ReadInt(Frame->mFirstSetupDone)) {
    for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) Frame->mRingIndex[Ring] = AnglePosition(GSOPuzzle::ReadFloat(Frame->mRingAngles[Ring]));
  } else {
    GSOPuzzle::WriteInt(Frame->mFirstSetupDone, TRUE, Owner);
    for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) {
      GSOPuzzle::WriteFloat(Frame->mRingAngles[Ring], PositionAngle(Entry->mInitialPositions[Ring]), Owner);
      Frame->mRingIndex[Ring] = Entry->mInitialPositions[Ring];
    }
  }
  // An earlier run may have ended during a ring change or a turn, and OnActionEnd leaves both
  // marks as they are. Left at TRUE, the first would block turning and the second would block
  // choosing a ring.
  GSOPuzzle::WriteInt(Frame->mRingChangeInProgress, FALSE, Owner);
  GSOPuzzle::WriteInt(Frame->mRotateInProgress, FALSE, Owner);
  // With an animation queued, the first tick takes no input; it requests the idle states and
  // empties the queue.
  Frame->mPendingAnim = FName(NAME_MedallionIdle);

  AGloamSmartObject* Object = MedallionObject(_Instance);
  if (UPrimitiveComponent* Mesh = Object ? Object->GetMesh(Group) : nullptr) {
    // The order matters: the first call sets the highlight to full at once, and the second fades
    // it to 0.
    SetPrimitiveParameter(Mesh, MedallionFlashParameter, 1.f, 0.f);
    SetPrimitiveParameter(Mesh, MedallionFlashParameter, 0.f, MedallionFlashFade);
    for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) {
      // A found symbol is shown as its solution position plus one, in eighths: position 0 gives
      // 0.125 and position 7 gives 1. Adding one keeps position 0 apart from the value 0, which
      // marks a symbol not yet found.
      const FLOAT Value = GSOPuzzle::ReadInt(Frame->mSymbolFound[Ring]) ? (FLOAT)(Entry->mSolutionPositions[Ring] + 1) * 0.125f : 0.f;
      SetPrimitiveParameter(Mesh, MedallionSymbolParameters[Ring], Value, 0.f);
    }
  }
  PlayAudio(_Instance, FocusAudio());
  AddPrompt(NAME_CA_MedallionSwitchRing);
  AddPrompt(NAME_CA_MedallionInsert);
  if (GSOPuzzle::ReadInt(Frame->mActiveRing) != MEDALLION_NoActiveRing) AddPrompt(NAME_CA_MedallionTurn);

  // Overwrites the angles chosen above with the solution. CheckCombination can succeed here
  // because mRotateInProgress has just been cleared. This only records the success; it does not
  // complete the action.
  if (GSOPuzzle::StartsSolved()) {
    for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) {
      Frame->mRingIndex[Ring] = Entry->mSolutionPositions[Ring];
      GSOPuzzle::WriteFloat(Frame->mRingAngles[Ring], PositionAngle(Entry->mSolutionPositions[Ring]), Owner);
    }
    CheckCombination(_Instance, *Frame, *Entry);
  }
}

// -- Tick -------------------------------------------------------------------------------------------

void UGSOBActionUseMedallionPlayerNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  Super::OnActionTick(_Instance, _Stack, _DeltaTime);
  FGSOMedallionFrame* Frame = FindMedallionFrame(_Stack);
  if (!Frame || !(Frame->mMedallionFlags & MEDALLION_Running)) return;
  AActor* Owner = _Instance->GetOwnerActor();
  const INT ActiveRing = GSOPuzzle::ReadInt(Frame->mActiveRing);
  const FName AnimState = ReadName(Frame->InteractantAnimState);
  GSOPuzzle::UpdateInputLatch(FName(NAME_MedallionSelectRight), FName(NAME_MedallionSelectLeft), FName(NAME_MedallionSelectUp),
                              FName(NAME_MedallionSelectDown), GSOPuzzle::ActionMap(*Frame), Frame->mLatchedAction, Frame->mLatchConsumed);

  UBOOL bComplete = FALSE;
  // Input counts only while the interactant is in its idle state and nothing is queued. InputStep
  // may start a turn and queue an animation, and both are picked up further down in the same tick.
  if (Frame->mPendingAnim.IsNone() && AnimState == FName(NAME_MedallionIdle)) bComplete = InputStep(_Instance, _Stack, *Frame, ActiveRing);

  if (GSOPuzzle::ReadInt(Frame->mRotateInProgress)) {
    if (UAngleAverager* Averager = RotationAverager(*Frame)) {
      // The averager produces the angle and the property receives a copy. The last angle is
      // written in the same tick that clears mRotateInProgress, so the ring has arrived once the
      // mark reads FALSE.
      Averager->Update(_DeltaTime);
      // A ring index from the properties that names no ring has no angle to write.
      if (IsRing(ActiveRing)) GSOPuzzle::WriteFloat(Frame->mRingAngles[ActiveRing], Averager->mCurrent, Owner);
      GSOPuzzle::WriteInt(Frame->mRotateInProgress, Averager->GetRemainingTime() > 0.f, Owner);
    }
  }

  if (!Frame->mPendingAnim.IsNone()) {
    const FName Pending = Frame->mPendingAnim;
    if (Pending == FName(NAME_MedallionIdle) || Pending == FName(NAME_MedallionPushButton) || Pending == FName(NAME_MedallionTurnButtonUp) ||
        Pending == FName(NAME_MedallionTurnButtonDown)) {
      // The interactant plays the queued state, while the object is asked for its idle state in
      // each of the four cases. A name outside these four is dropped when the queue is emptied
      // below.
      PlayInteractantAnimState(_Instance, _Stack, Pending);
      PlayObjectAnimState(_Instance, _Stack, FName(NAME_MedallionIdle));
    }
    // The requests may have run the tree's listeners: the frame is looked up again.
    if (!(Frame = FindMedallionFrame(_Stack))) return;
    Frame->mPendingAnim = FName();
  }

  FocusSoundStep(_Instance, *Frame, _DeltaTime);
  // Completion comes last, so that nothing in this tick uses the frame after OnActionEnd has
  // cleared its averager and listener.
  if (bComplete) CompleteAction(_Instance, _Stack, TRUE);
}

// Returns TRUE once the player has tried the combination, right or wrong. Whether it was right is
// found in mSucceeded, not in the return value.
UBOOL UGSOBActionUseMedallionPlayerNode::InputStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                   FGSOMedallionFrame& _Frame, INT _ActiveRing) {
  AActor* Owner = _Instance->GetOwnerActor();
  const FName Latched = _Frame.mLatchedAction;
  // No other ring can be chosen during a turn. The tick writes the averager's angle to whichever
  // ring is active, so a switch would carry the turn over to a different ring.
  if (!GSOPuzzle::ReadInt(_Frame.mRotateInProgress) && (Latched == FName(NAME_MedallionSelectUp) || Latched == FName(NAME_MedallionSelectDown))) {
    const INT Requested = GSOPuzzle::ReadInt(_Frame.mRequestedRing);
    GSOPuzzle::WriteInt(_Frame.mRequestedRing, Latched == FName(NAME_MedallionSelectUp) ? RingAbove(Requested) : RingBelow(Requested), Owner);
    // The ring is only requested at this point. mActiveRing follows when the activation event
    // arrives, and until then this mark keeps the turn branch below shut.
    GSOPuzzle::WriteInt(_Frame.mRingChangeInProgress, TRUE, Owner);
    PlayAudio(_Instance, FName(NAME_MedallionCycleAudio));
    _Frame.mLatchConsumed = 1;
    _Frame.mPendingAnim = FName(NAME_MedallionPushButton);
  }

  // Turning acts only on a ring there is: 5 is the medallion's "none", anything else out of range
  // comes from a property set elsewhere.
  const UBOOL bTurnRight = Latched == FName(NAME_MedallionSelectRight);
  if (!GSOPuzzle::ReadInt(_Frame.mRingChangeInProgress) && IsRing(_ActiveRing) && (bTurnRight || Latched == FName(NAME_MedallionSelectLeft))) {
    INT& Position = _Frame.mRingIndex[_ActiveRing];
    GSOPuzzle::WriteInt(_Frame.mRingRotateDir, bTurnRight ? 0 : 1, Owner);
    // Right counts down and left counts up, both with wrap-around: right from 0 gives 7, left from
    // 7 gives 0. The index changes at once, while the angle reaches it only at the end of the
    // turn.
    Position = bTurnRight ? (Position - 1 < 0 ? MEDALLION_PositionCount - 1 : Position - 1) : (Position + 1) % MEDALLION_PositionCount;
    _Frame.mPendingAnim = FName(bTurnRight ? NAME_MedallionTurnButtonUp : NAME_MedallionTurnButtonDown);
    PlayAudio(_Instance, FName(NAME_MedallionRotateAudio));
    GSOPuzzle::WriteInt(_Frame.mRotateInProgress, TRUE, Owner);
    if (UAngleAverager* Averager = RotationAverager(_Frame)) {
      // The sign gives the way round. Right from position 0 goes from 0 to 315 degrees, and -1
      // makes that 45 degrees back instead of 315 forward.
      AveragerResetAngle(Averager, GSOPuzzle::ReadFloat(_Frame.mRingAngles[_ActiveRing]), PositionAngle(Position), bTurnRight ? -1.f : 1.f);
      const UGSOConfigDataMedallionInsertInstance* Entry = FindMedallionEntry(_Instance, _Stack);
      const auto* Template = Entry ? Cast<UGSOConfigDataMedallion>(Entry->mTemplate) : nullptr;
      if (UCurve* Curve = Template ? Template->mRotationCurve : nullptr)
        Averager->StartBlendWithCurve(Curve);
      else
        Averager->StartBlend(MedallionTurnSeconds);
    }
    _Frame.mLatchConsumed = 1;
  }

  UGloamActionMapManager* Map = GSOPuzzle::ActionMap(_Frame);
  if (!Map || !Map->IsActionRequested(FName(NAME_MedallionTryCombination))) return FALSE;
  // A turn started earlier in this same call has already set mRotateInProgress, so a combination
  // tried together with it is not accepted.
  if (const UGSOConfigDataMedallionInsertInstance* Entry = FindMedallionEntry(_Instance, _Stack)) CheckCombination(_Instance, _Frame, *Entry);
  RemovePrompt(NAME_CA_MedallionInsert, 1);
  return TRUE;
}

void UGSOBActionUseMedallionPlayerNode::FocusSoundStep(UGSOBehaviorTreeInstance* _Instance, FGSOMedallionFrame& _Frame, FLOAT _DeltaTime) const {
  const FLOAT Target = IsHeroInFocusState(_Frame) ? 1.f : 0.f;
  const FLOAT Step = Max(_DeltaTime, 0.f);
  // The share of the gap closed depends on the time step: at 1/30 it is (1/30) / (1/30 + 1/6) =
  // 1/6, so a blend of 0 rises to about 0.17 toward 1. The share stays below 1, so a long frame
  // cannot overshoot, and a zero or negative step changes nothing.
  _Frame.mFocusBlend += Step / (Step + MedallionFocusTimeConstant) * (Target - _Frame.mFocusBlend);
  AActor* Object = _Instance->GetOwnerActor();
  if (UAkAudioDevice* Device = Object ? UGloamAudioDevice::GetEngineAudioDevice() : nullptr) {
    Device->SetRTPCValue(Object, MedallionFocusRtpc, _Frame.mFocusBlend, NAME_None, 0, AkCurveInterpolation_Linear);
  }
}

// -- Animation events -------------------------------------------------------------------------------

void UGSOBActionUseMedallionPlayerNode::OnInteractantAnimEnd(FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance,
                                                             UObject* _Stack) {
  FGSOMedallionFrame* Frame = FindMedallionFrame(Cast<UGSOBehaviorExecutionStack>(_Stack));
  // An animation that is already queued takes precedence; an end event that arrives before the
  // tick has requested it must not replace it with idle.
  if (!Frame || !Cast<UAnimNotify_OnAnimEndEvent>(_Notify) || !Frame->mPendingAnim.IsNone()) return;
  (void)_Instance;
  // The notify's own name is preferred, and the event name serves when that is none. Idle is only
  // queued here for a tick to request, and the return to idle is what lets InputStep run again.
  const FName Animation = !_Notify->mAnimEventName.IsNone() ? _Notify->mAnimEventName : _EventName;
  if (Animation == FName(NAME_MedallionPushButton) || Animation == FName(NAME_MedallionTurnButtonUp) ||
      Animation == FName(NAME_MedallionTurnButtonDown)) {
    Frame->mPendingAnim = FName(NAME_MedallionIdle);
  }
}

void UGSOBActionUseMedallionPlayerNode::OnMedallionAnimationEvent(FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance,
                                                                  UObject* _Stack) {
  auto* Instance = Cast<UGSOBehaviorTreeInstance>(_Instance);
  FGSOMedallionFrame* Frame = FindMedallionFrame(Cast<UGSOBehaviorExecutionStack>(_Stack));
  if (!Instance || !Frame || !(Frame->mMedallionFlags & MEDALLION_Running) || !Cast<UAnimNotify_OnAnimEndEvent>(_Notify)) return;
  if (_EventName != FName(NAME_MedallionRingActivate)) return;
  AActor* Owner = Instance->GetOwnerActor();
  // Finishes the change begun in InputStep. The ring requested last becomes active, even if up or
  // down was pressed more than once before the event. Clearing the mark opens the turn branch
  // again, and the prompt for it is added.
  GSOPuzzle::WriteInt(Frame->mActiveRing, GSOPuzzle::ReadInt(Frame->mRequestedRing), Owner);
  GSOPuzzle::WriteInt(Frame->mRingChangeInProgress, FALSE, Owner);
  AddPrompt(NAME_CA_MedallionTurn);
}

// -- End --------------------------------------------------------------------------------------------

void UGSOBActionUseMedallionPlayerNode::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionEnd(_Instance, _Stack);
  FGSOMedallionFrame* Frame = FindMedallionFrame(_Stack);
  // A start that found no entry or property changed nothing to undo.
  if (!Frame || !(Frame->mMedallionFlags & MEDALLION_Running)) return;
  // With the flag cleared first, a second end does nothing here, and an activation event that
  // arrives during the clean-up is ignored.
  Frame->mMedallionFlags &= ~MEDALLION_Running;
  UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  if (auto* Listener = Cast<UGloamSmartObjectAnimListener>(Frame->mMedallionListener)) {
    if (Component) Component->UnregisterInteractantAnimListener(Listener);
  }
  Frame->mMedallionListener = nullptr;
  GSOPuzzle::EndInputConduct(GSOPuzzle::ActionMap(*Frame));

  AActor* Owner = _Instance->GetOwnerActor();
  const INT Ring = GSOPuzzle::ReadInt(Frame->mRequestedRing);
  // A ring change still waiting for its activation event is settled here, so the stored active
  // ring matches the last request.
  GSOPuzzle::WriteInt(Frame->mActiveRing, Ring, Owner);
  // A turn still animating ends at its target. Only then: the averager holds no target of that
  // ring otherwise, and writing it would move a ring the player never turned.
  const UAngleAverager* Averager = RotationAverager(*Frame);
  if (IsRing(Ring) && Averager && GSOPuzzle::ReadInt(Frame->mRotateInProgress)) {
    GSOPuzzle::WriteFloat(Frame->mRingAngles[Ring], Averager->mTarget, Owner);
  }
  Frame->mRotationAverager = nullptr;

  AGloamSmartObject* Object = MedallionObject(_Instance);
  if (UPrimitiveComponent* Mesh = Object ? Object->GetMesh(GetActionGroup(_Instance, _Stack, nullptr)) : nullptr) {
    // The mesh stops showing the symbols, but mSymbolFound is left alone, and the next start sets
    // these parameters from it again.
    for (const INT Parameter : MedallionSymbolParameters) SetPrimitiveParameter(Mesh, Parameter, 0.f, 0.f);
  }
  if (Object) Object->StopAudioComponent(FocusAudio());
  RemovePrompt(NAME_CA_MedallionTurn, 0);
  RemovePrompt(NAME_CA_MedallionSwitchRing, 0);
  RemovePrompt(NAME_CA_MedallionInsert, 0);
}
