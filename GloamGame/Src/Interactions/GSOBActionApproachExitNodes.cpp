/*
 * Runs two behaviour tree actions for the player's hero, one bringing him to a smart object and
 * one letting him go, each as a timeline of numbered phases. On start, PrepareTimeline looks up
 * the object's current action entry and lays out the phase times in a frame on the execution
 * stack. Each tick fires the phases that have come due, once each, and completes the action when
 * both the time and the animation are over. The state of a run lives in that frame, not in the
 * node, and the frame is looked up again after each phase. The end of the action removes the
 * animation listener that phase 1 added.
 */
#include "Interactions/GSOBActionApproachExitNodes.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CHelpers.h"
#include "3C/GloamDreskHandsComponent.h"
#include "3C/GloamHeadHeightComponent.h"
#include "AnimNotifyEvents.h"
#include "BehaviorTree/Actions/GSOBActionPlayerControlNodes.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataApproach.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectManager.h"
#include "UnColor.h"
#include "GSOLogicImplementor.h"
#include "GloamHUD.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObjectActionSupport.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Interactions/GSOBActionAttachmentNodes.h"
#include "Interactions/GSOBActionComplexInteractionNodeBase.h"
#include "Interactions/GSOBActionInteractionAnimNodes.h"
#include "Moves/Gloam3CInteraction.h"
#include "Moves/Gloam3CScriptedMove.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnPrimitiveComponent.h"

#include <cmath>

// These are settings only. The progress of a run is kept in its FGSOPlayerApproachFrame, so
// ticking changes none of them.
IMPLEMENT_CLASS(UGSOBActionInteractantPlayerApproachPlayAnim) {
  CONFIG(Engine);
  PROPERTY(mAnimId, CPF_Edit);
  PROPERTY_INT(mApproachFlags, CPF_Edit);
  PROPERTY(mLookAtMode, CPF_Edit);
  PROPERTY(mLookAtName, CPF_Edit);
  PROPERTY(mFOVName, CPF_Edit);
  NATIVE(OnInteractantAnimEnd);
}

// mLocomotion is handed to the movement only when mExitFlags has GSOEXIT_SetLocomotion.
IMPLEMENT_CLASS(UGSOBActionInteractantPlayerExit) {
  CONFIG(Engine);
  PROPERTY(mAnimId, CPF_Edit);
  PROPERTY_INT(mExitFlags, CPF_Edit);
  PROPERTY(mLocomotion, CPF_Edit);
  PROPERTY(mFOVName, CPF_Edit);
  NATIVE(OnInteractantAnimEnd);
}

void RegisterApproachExitNatives(FNativePackageContents& P) {
  P.Class<UGSOBActionInteractantPlayerApproachPlayAnim>();
  P.Class<UGSOBActionInteractantPlayerExit>();
}

namespace {

using FApproachNodeBase = UGSOBActionComplexInteractionNodeBase;

// The approach's turn while the hero walks, unless the action turns him itself.
constexpr FLOAT GApproachNodeTurnSetting = 30.f;
// The blind effect's stack order word.
constexpr INT GBlindEffectPriority = 640;
// Below this an animation counts as having no length.
constexpr FLOAT GApproachMinAnimLength = 0.0001f;

// The interactant is an interface pointer, so dynamic_cast first finds the object behind it, and
// Cast then tests whether that is the hero. Other interactants give null.
AGloamPawn_Hero* ApproachHeroOf(IGloamSmartObjectInteractant* _Interactant) {
  return _Interactant ? Cast<AGloamPawn_Hero>(dynamic_cast<UObject*>(_Interactant)) : nullptr;
}

// The smart-object actor's interface; null once the actor is gone.
IGloamSmartObjectInterface* ApproachSmartObjectOf(const UGSOBehaviorTreeInstance* _Instance) {
  const UGloamSmartObjectSystemComponent* Component = FApproachNodeBase::GetSystemComponent(_Instance);
  AActor* Owner = Component ? Component->GetOwnerActor() : nullptr;
  return Owner && !Owner->IsPendingKill() ? InterfaceCast<IGloamSmartObjectInterface>(Owner) : nullptr;
}

// The group's action entry for the object's current action ("mCurrentActionId"); null when the
// property, the global configuration data or the entry is missing.
UGSOConfigSubDataAction* FindApproachActionEntry(const UGloamSmartObjectSystemComponent* _Component, FName _Group,
                                                UGSOConfigDataGlobal** _OutGlobal = nullptr) {
  if (!_Component) return nullptr;
  const FGSOPropertyHandle Handle = _Component->FindDefinitionProperty(FName(TEXT("mCurrentActionId")));
  UGSOConfigDataGlobal* Global = _Component->FindConfigDataGlobal(_Group);
  // Handed out before the checks below, so a caller gets the configuration even when no action
  // entry is found. With a null component the output is not written.
  if (_OutGlobal) *_OutGlobal = Global;
  // The value's type has to be checked before the static_cast, which would read any other kind of
  // property as a name.
  if (!Global || !Handle.IsValid() || Handle.Value->GetType() != GSOPROP_Name) return nullptr;
  return Global->FindAction(static_cast<const FGSOPropertyName*>(Handle.Value)->Value);
}

// The condition both nodes add to their base class: the tree has its logic, and the event's
// interactant is of the player type.
UBOOL ApproachCanStartForPlayer(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) {
  if (!FApproachNodeBase::HasTreeLogic(_Instance)) return FALSE;
  IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, _Event);
  return Interactant && Interactant->GetInteractantType() == IT_Player;
}

FGloam3CController* ApproachMovementControllerOf(const AGloamPawn_Hero* _Hero) {
  return _Hero && _Hero->m3CComponentManager ? _Hero->m3CComponentManager->Controller : nullptr;
}

// The hands' phase of both nodes: the object's hand targets for the action, blended over the
// phase, handed to the hero's hands; the approach keeps their blend flags, the exit clears them.
void ApproachGiveHandTargets(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FName _Group, AGloamPawn_Hero* _Hero,
                     FLOAT _BlendTime, UBOOL _bKeepBlend) {
  FGloamSmartObjectHandUse Left;
  FGloamSmartObjectHandUse Right;
  if (!_Hero->mHandsComponent || !FindHandTargets(_Instance, _Stack, _Group, Left, Right)) return;
  constexpr DWORD Used = FGloamSmartObjectHandUse::HANDUSE_Used;
  // One used hand is enough, and both are then handed over; with neither in use the hero's hands
  // are left alone.
  if (!((Left.mFlags | Right.mFlags) & Used)) return;
  Left.mBlendOutTime = _BlendTime;
  Right.mBlendOutTime = _BlendTime;
  _Hero->mHandsComponent->SetSmartObjectHandUse(Left, Right);
  _Hero->mHandsComponent->StartHandBlendOut(_bKeepBlend);
}

// Signed rotator units of a turn, within half a turn either way.
INT ApproachYawDelta(INT _From, INT _To) {
  // A full turn is 65536 units, so cutting to 16 bits wraps the angle. From 60000 to 1000 this is
  // 1000 - (-5536) = 6536, the short way across zero. The difference needs a second wrap: from
  // -30000 to 30000 it is 60000, which becomes -5536.
  const INT Delta = (INT)(SWORD)_To - (INT)(SWORD)_From;
  return (INT)(SWORD)(Delta & 0xFFFF);
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The timelines.

void LayOutInPlaceApproach(FGSOPlayerApproachFrame& _Frame, FLOAT _AnimLength) {
  // An animation without a usable length gets one second, so the phases still have time to blend.
  const FLOAT Length = _AnimLength > GApproachMinAnimLength ? _AnimLength : 1.f;
  _Frame.mElapsed = 0.f;
  _Frame.mCompletion = Length;
  for (INT Phase = 1; Phase <= 7; ++Phase) {
    _Frame.mPhaseStarts[Phase] = 0.f;
    // Phases 2, 3, 4, 6 and 7 start at once and last the whole animation. Phase 1 only starts the
    // animation and needs no length; a length of 0 in phase 5 makes FirePhase skip the blind
    // effect.
    _Frame.mPhaseLengths[Phase] = Phase >= 2 && Phase != 5 ? Length : 0.f;
  }
}

void LayOutPositionedApproach(FGSOPlayerApproachFrame& _Frame, const FGSOApproachRecord& _Record, FLOAT _AnimLength, UBOOL _bScaleByAnim) {
  // The record's keys are fractions of this scale. The base duration serves when no animation is
  // named or its key span is empty, which also keeps the division below away from zero.
  FLOAT Scale = _Record.mBaseDuration;
  // An animation of 1.5 seconds between keys 0.25 and 1.0 gives a scale of 2: it starts at 0.5 and
  // the approach is complete at 2.0.
  if (_bScaleByAnim && _Record.mAnimEndKey > _Record.mAnimStartKey) Scale = _AnimLength / (_Record.mAnimEndKey - _Record.mAnimStartKey);
  _Frame.mElapsed = 0.f;
  _Frame.mCompletion = Scale;
  _Frame.mPhaseStarts[1] = Scale * _Record.mAnimStartKey;
  // The first two rows are fillers, so that the phase number can index the table directly; phase 1
  // has its start set above.
  const FLOAT Keys[8][2] = {{0.f, 0.f},
                            {0.f, 0.f},
                            {_Record.mLookAtStartKey, _Record.mLookAtEndKey},
                            {_Record.mFOVStartKey, _Record.mFOVEndKey},
                            {_Record.mMoveStartKey, _Record.mMoveEndKey},
                            {_Record.mBlindStartKey, _Record.mBlindEndKey},
                            {_Record.m3CStartKey, _Record.m3CEndKey},
                            {_Record.mHandsStartKey, _Record.mHandsEndKey}};
  for (INT Phase = 2; Phase <= 7; ++Phase) {
    _Frame.mPhaseStarts[Phase] = Scale * Keys[Phase][0];
    // Keys mark a start and an end, while the frame holds a start and a length: keys 0.25 and 0.75
    // at a scale of 2 give a start of 0.5 and a length of 1.
    _Frame.mPhaseLengths[Phase] = Scale * (Keys[Phase][1] - Keys[Phase][0]);
  }
}

// Works out how much longer the approach should take for a hero who is far off or turned away. The
// larger of the two latenesses takes its share of the room left below mMaxDuration. With 1 second
// of room, a distance of 50 at speed 100 gives 0.5 seconds, and a distance of 150 gives the whole
// second.
FLOAT ComputeApproachStretch(const FGSOApproachRecord& _Record, FLOAT _Completion, FLOAT _Distance, FLOAT _Speed, INT _YawDelta,
                             FLOAT _TurnRate) {
  // A hero settings value of 0 means the hero has no pace to be late by, not an endless walk.
  const FLOAT A = _Speed > 0.f ? Min(_Distance / _Speed, 2.f) : 0.f;
  // Rotator units to degrees, 360 / 65536: a delta of 16384 is 90 degrees. The sign is dropped, as
  // the side of the turn does not matter for its time.
  const FLOAT Degrees = (FLOAT)Abs(_YawDelta) * 0.0054931640625f;
  // 90 degrees at a turn rate of 45 gives 90 / 180 = 0.5. A rate of zero counts as no lateness and
  // avoids the division.
  const FLOAT B = _TurnRate > 0.f ? Min(Degrees / (4.f * _TurnRate), 2.f) : 0.f;
  const FLOAT Room = _Record.mMaxDuration - _Completion;
  // The inner Min keeps the result within the room even when the lateness is above 1. The outer
  // Max gives 0 when the timeline is already longer than mMaxDuration and the room is negative.
  return Max(0.f, Min(Room * Max(A, B), Room));
}

// Only the walk, phase 4, uses the added time: it starts at once and lasts longer, while the other
// phases keep their lengths and start later. A stretch of 0 still moves the walk's start to 0.
void ApplyApproachStretch(FGSOPlayerApproachFrame& _Frame, FLOAT _Stretch) {
  _Frame.mCompletion += _Stretch;
  for (INT Phase : {1, 2, 3, 5, 6, 7}) _Frame.mPhaseStarts[Phase] += _Stretch;
  _Frame.mPhaseStarts[4] = 0.f;
  _Frame.mPhaseLengths[4] += _Stretch;
}

void LayOutInPlaceExit(FGSOPlayerExitFrame& _Frame, FLOAT _AnimLength) {
  const FLOAT Length = _AnimLength > GApproachMinAnimLength ? _AnimLength : 1.f;
  _Frame.mElapsed = 0.f;
  _Frame.mCompletion = Length;
  for (INT Phase = 1; Phase <= 8; ++Phase) {
    // Phase 2 waits for the end of the animation and the others start at once. With a length of
    // 1.2, phase 2 starts at 1.2, and phases 3 to 6 run from 0 to 1.2.
    _Frame.mPhaseStarts[Phase] = Phase == 2 ? Length : 0.f;
    _Frame.mPhaseLengths[Phase] = Phase >= 3 && Phase <= 6 ? Length : 0.f;
  }
}

void LayOutTimedExit(FGSOPlayerExitFrame& _Frame, const FGSOExitRecord& _Record, FLOAT _AnimLength, UBOOL _bAnimValid) {
  FLOAT Scale = _Record.mBaseDuration;
  // The scale is found as for the approach: the animation's length over its key span, or the base
  // duration without an animation or a span.
  if (_bAnimValid && _Record.mAnimEndKey > _Record.mAnimStartKey) Scale = _AnimLength / (_Record.mAnimEndKey - _Record.mAnimStartKey);
  _Frame.mElapsed = 0.f;
  // The exit ends where its scale puts the record's whole span, as the approach does.
  _Frame.mCompletion = Scale;
  // Without an animation its key has no meaning, so phase 1 is due at once.
  _Frame.mPhaseStarts[1] = _bAnimValid ? Scale * _Record.mAnimStartKey : 0.f;
  _Frame.mPhaseStarts[2] = Scale * _Record.mPhase2Key;
  const FLOAT Keys[4][2] = {{_Record.mPhase3StartKey, _Record.mPhase3EndKey},
                            {_Record.mPhase4StartKey, _Record.mPhase4EndKey},
                            {_Record.mPhase5StartKey, _Record.mPhase5EndKey},
                            {_Record.mPhase6StartKey, _Record.mPhase6EndKey}};
  // The table begins with phase 3, hence the index Phase - 3. Phases 2, 7 and 8 are single moments
  // and get only a start.
  for (INT Phase = 3; Phase <= 6; ++Phase) {
    _Frame.mPhaseStarts[Phase] = Scale * Keys[Phase - 3][0];
    _Frame.mPhaseLengths[Phase] = Scale * (Keys[Phase - 3][1] - Keys[Phase - 3][0]);
  }
  _Frame.mPhaseStarts[7] = Scale * _Record.mPhase7Key;
  _Frame.mPhaseStarts[8] = Scale * _Record.mPhase8Key;
}

// ----------------------------------------------------------------------------------------------
// The approach.

FGSOPlayerApproachFrame* UGSOBActionInteractantPlayerApproachPlayAnim::FindApproachFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  // The kind is tested before the downcast, because the stack hands back the base frame type. Null
  // means no stack, no frame for this node, or a frame of another kind.
  FGSOBehaviorFrame* Frame = _Stack ? _Stack->FindFrameForNode(this) : nullptr;
  return Frame && Frame->GetKind() == GSOFRAME_PlayerApproach ? static_cast<FGSOPlayerApproachFrame*>(Frame) : nullptr;
}

UBOOL UGSOBActionInteractantPlayerApproachPlayAnim::CanStart(const UGSOBehaviorTreeInstance* _Instance,
                                                           const FGloamSmartObjectEvent* _Event) const {
  return Super::CanStart(_Instance, _Event) && ApproachCanStartForPlayer(_Instance, _Event);
}

void UGSOBActionInteractantPlayerApproachPlayAnim::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Data below this version carries the look-at choice as a bit in mApproachFlags. The bit is
  // turned into mode 1 or 0 here, after Super::Serialize has loaded the flags.
  if (Ar.IsLoading() && Ar.LicenseeVer() < GSOVER_LookAtModeByte) mLookAtMode = (mApproachFlags & GSOAPPROACH_LegacyLookAt) ? 1 : 0;
}

void UGSOBActionInteractantPlayerApproachPlayAnim::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOPlayerApproachFrame* Frame = FindApproachFrame(_Stack);
  if (!Frame) {
    // Without a frame there is nowhere to keep a timeline, so the action completes at once with
    // FALSE.
    CompleteAction(_Instance, _Stack, FALSE);
    return;
  }
  PlayerNodeStart(_Stack, *Frame);
  PrepareTimeline(_Instance, _Stack, *Frame);
}

void UGSOBActionInteractantPlayerApproachPlayAnim::PrepareTimeline(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                                   FGSOPlayerApproachFrame& _Frame) const {
  // Without the hero and his player controller the frame keeps its zeros: every phase is due at
  // once and finds nothing to work on.
  IGloamSmartObjectInteractant* Interactant = FApproachNodeBase::GetFlowInteractant(_Instance, _Stack);
  AGloamPawn_Hero* Hero = ApproachHeroOf(Interactant);
  AGloamPlayerController* Controller = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  if (!Controller) return;
  _Frame.mController = Controller;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  const FLOAT AnimLength = Hero->GetAnimationLength(mAnimId);
  _Frame.mAnimLength = AnimLength;
  UGloamSmartObjectSystemComponent* Component = FApproachNodeBase::GetSystemComponent(_Instance);
  UGSOConfigSubDataAction* Entry = FindApproachActionEntry(Component, Group);
  // Without an entry the phase times stay as they are. Phase 1 can still play the animation, while
  // FirePhase leaves the other phases early.
  if (!Entry) return;
  _Frame.mActionEntry = Entry;
  // An entry without approach data is played where the hero stands. mbHasTarget is not set on this
  // path, so phase 4 starts no walk.
  if (!Entry->mHasApproachData) {
    LayOutInPlaceApproach(_Frame, AnimLength);
    return;
  }
  const FGSOApproachRecord& Record = Entry->mApproachData;
  LayOutPositionedApproach(_Frame, Record, AnimLength, !mAnimId.IsNone());

  const BYTE Kind = Interactant->GetInteractantType();
  // The zone key is chosen by the interactant's type. An index outside the array gives an empty
  // name, which is treated as no zone.
  const FName ZoneKey = Entry->mInteractionZoneKeys.IsValidIndex(Kind) ? Entry->mInteractionZoneKeys(Kind) : FName();
  UGSOInteractionZone* Zone = !ZoneKey.IsNone() && Component->mInteractionSlot ? Component->mInteractionSlot->FindZone(ZoneKey) : nullptr;
  // The timeline laid out above stays in force from here on, whatever return is taken; without a
  // target the walk and the head height are left out.
  if (!Zone) return;
  FVector Target;
  FVector Direction;
  FRotator Facing;
  FLOAT Angle = 3.4028235e38f;
  if (!Component->ComputeApproachPlacement(Group, Hero, Zone, (mApproachFlags & GSOAPPROACH_KeepApproachSide) != 0, Entry->mFloorProbeHeight,
                                           Target, Direction, Facing, Angle)) {
    return;
  }
  FRotator PointRotation;
  // If the zone has no transform, the target stands in for the approach point. The height
  // difference used by phase 6 is then zero and only the entry's own height value remains.
  if (!Component->GetInteractionZoneTransform(Group, Zone, _Frame.mApproachPoint, PointRotation)) _Frame.mApproachPoint = Target;
  _Frame.mTargetLocation = Target;
  _Frame.mTargetRotation = Facing;
  // Set once the location and rotation are both written; phases 4 and 6 rely on this flag before
  // using them.
  _Frame.mbHasTarget = TRUE;
  SetAnimFloat(Hero, GSOApproachAngleAnimVariable, Angle);
  if (!(Record.mFlags & GSOAPPROACHDATA_Stretch)) return;
  const FVector Feet = Hero->GetFeetLocation();
  // The distance is measured on the ground plane, from the feet, so a difference in height does
  // not lengthen the approach.
  const FLOAT Distance = appSqrt(Square(Target.X - Feet.X) + Square(Target.Y - Feet.Y));
  const UGloamHeroSettings* Settings = Hero->mHeroSettings;
  // Missing hero settings give zero for speed and turn rate, which ComputeApproachStretch takes as
  // no lateness.
  const FLOAT Speed = Settings ? Settings->mApproachMoveSpeed : 0.f;
  const FLOAT TurnRate = Settings ? Settings->m3CTurnRate : 0.f;
  const INT YawDelta = ApproachYawDelta(Hero->Rotation.Yaw, Facing.Yaw);
  // This has to follow the layout, because it reads the completion time and moves the starts set
  // there.
  ApplyApproachStretch(_Frame, ComputeApproachStretch(Record, _Frame.mCompletion, Distance, Speed, YawDelta, TurnRate));
}

void UGSOBActionInteractantPlayerApproachPlayAnim::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                                FLOAT _DeltaTime) {
  FGSOPlayerApproachFrame* Frame = FindApproachFrame(_Stack);
  if (!Frame) return;
  // Phases that come due in the same tick fire in the order of their numbers.
  for (INT Phase = 1; Phase <= 7; ++Phase) {
    const DWORD Bit = GSOTimelinePhaseBit(Phase);
    if ((Frame->mDoneBits & Bit) || Frame->mPhaseStarts[Phase] > Frame->mElapsed) continue;
    // Marked before firing, because the frame may no longer exist when FirePhase returns, and so
    // that a nested tick does not fire the phase again.
    Frame->mDoneBits |= Bit;
    FirePhase(_Instance, _Stack, *Frame, Phase);
    // Firing a phase can end the action and take the frame with it, so the pointer is fetched
    // again before it is used.
    if (!(Frame = FindApproachFrame(_Stack))) return;
  }
  const auto* Controller = Cast<AGloamPlayerController>(Frame->mController);
  const AGloamPawn_Hero* Hero = Controller ? Cast<AGloamPawn_Hero>(Controller->Pawn) : nullptr;
  // The clock alone does not end the action: a named animation must also have reported its end
  // through OnInteractantAnimEnd.
  const UBOOL bAnimDone = mAnimId.IsNone() || (Frame->mDoneBits & GSOTIMELINE_AnimEnded);
  // A hero still in his scripted move holds the action open, even past the planned time. If there
  // is no hero, that condition falls away.
  if (Frame->mCompletion <= Frame->mElapsed && bAnimDone && !(Hero && IsHeroInScriptedMoveState(Hero))) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  // Time is added after the phases are checked, so the first tick works at 0 and fires the phases
  // that start at 0.
  Frame->mElapsed += _DeltaTime;
}

void UGSOBActionInteractantPlayerApproachPlayAnim::FirePhase(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                             FGSOPlayerApproachFrame& _Frame, INT _Phase) {
  if (_Phase == 1) {
    // Phase 1 comes before the check for hero and entry, so it does not depend on the action
    // entry. The listener is kept in the frame for EndTimeline to remove.
    PlayInteractantAnimWithListener(this, _Instance, _Stack, mAnimId, FALSE, _Frame.mListener);
    return;
  }
  // The other phases work on the hero through the action entry: a timeline that was not prepared
  // has neither.
  auto* Controller = Cast<AGloamPlayerController>(_Frame.mController);
  // The hero is taken from the controller's present pawn at each phase, so a change of pawn during
  // the run is noticed.
  AGloamPawn_Hero* Hero = Controller ? Cast<AGloamPawn_Hero>(Controller->Pawn) : nullptr;
  const auto* Entry = Cast<UGSOConfigSubDataAction>(_Frame.mActionEntry);
  if (!Hero || !Entry) return;
  IGloamSmartObjectInterface* SmartObject = ApproachSmartObjectOf(_Instance);
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  const FLOAT Length = _Frame.mPhaseLengths[_Phase];
  switch (_Phase) {
    case 2:
      StartPlayerLookAt(Hero, SmartObject, Group, mLookAtName, (BYTE)mLookAtMode, Length, TRUE);
      break;
    case 3:
      if (!mFOVName.IsNone()) ApplyPlayerFOV(Controller, SmartObject, Group, mFOVName, Length);
      break;
    case 4: {
      // No approach point, no walk: a zero target would take the hero to the world's origin.
      FGloam3CController* Movement = ApproachMovementControllerOf(Hero);
      FGloam3CScriptedMove* Move = GetScriptedMove(Movement);
      if (!_Frame.mbHasTarget || !Move) break;
      Move->ResetBlendedLocationRotation();
      AActor* Object = FApproachNodeBase::GetSystemComponent(_Instance)->GetOwnerActor();
      if ((mApproachFlags & GSOAPPROACH_RelativeToObject) && Object) {
        // Held in the object's frame, so that the hero follows it.
        const UPrimitiveComponent* Mesh = SmartObject ? SmartObject->GetMesh(Group) : nullptr;
        // The offset is measured from the mesh's origin where there is a mesh, otherwise from the
        // actor's location.
        const FVector Origin = Mesh ? Mesh->GetOrigin() : Object->Location;
        Move->MoveObject = Object;
        // Turns the world offset into the object's axes. With the origin at (100, 0), a yaw of 90
        // degrees and the target at (100, 50), the world offset (0, 50) becomes (50, 0).
        Move->TargetOffset = FRotationMatrix(Object->Rotation).InverseTransformNormal(_Frame.mTargetLocation - Origin);
      } else {
        Move->TargetLocation = _Frame.mTargetLocation;
      }
      // The rotation is set the same way for both kinds of target; only the location is held
      // relative to the object.
      Move->TargetRotation = _Frame.mTargetRotation;
      Move->Duration = Length;
      if (mApproachFlags & GSOAPPROACH_Rotate) Move->MoveFlags |= FGloam3CScriptedMove::bRotate;
      if (mApproachFlags & GSOAPPROACH_AbortOnDrift) Move->MoveFlags |= FGloam3CScriptedMove::bAbortOnDrift;
      Move->TurnSetting = (Entry->mInteractionFlags & GSOACTION_NoApproachTurn) ? 0.f : GApproachNodeTurnSetting;
      const UGSOConfigDataGlobal* Global = FApproachNodeBase::GetSystemComponent(_Instance)->FindConfigDataGlobal(Group);
      // The snap is for a fixed place in the world, so it is not asked for when the target is held
      // relative to the object.
      if (Global && Global->mApproachMode == GSOAPPROACH_SnapToPlace && !(mApproachFlags & GSOAPPROACH_RelativeToObject)) {
        Move->MoveFlags |= FGloam3CScriptedMove::bSnapOnExit;
      }
      // Raised after the move's target, duration and flags have been filled in, so the request
      // stands for a complete move.
      Move->bApproachRequested = TRUE;
      if (FGloam3CInteractionRequest* Request = GetInteractionRequest(Movement)) Request->Phase = GSOLOCOMOTION_ScriptedApproach;
      break;
    }
    case 5: {
      FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
      // A blind phase without length has nothing to fade; the in-place layout uses this to leave
      // the effect out.
      if (Length <= 0.f || !Effects || !Entry->mHasApproachData) break;
      const FGSOApproachRecord& Record = Entry->mApproachData;
      FGloamPostProcessBlendParams Params;
      // The effect lasts from the blind end key to the completion, plus the hold and the two
      // fades. With a completion of 2, an end key of 0.75, a hold of 0.25 and a length of 0.5,
      // that is 0.5 + 0.25 + 1 = 1.75.
      Params.Duration = _Frame.mCompletion - _Frame.mCompletion * Record.mBlindEndKey + Record.mBlindHold + 2.f * Length;
      Params.BlendInTime = Length;
      Params.BlendOutTime = Length;
      Params.Priority = GBlindEffectPriority;
      INT Handle = -1;
      Effects->AddEffect(Handle, Hero, Params);
      // Fully blind at full weight; the entry's blend fades it in and out.
      FGloamPostProcessBlindParams Blind;
      Blind.Flags = 1;
      Blind.Amount = 1.f;
      // The layer is attached through the handle, so the effect has to be added first.
      CameraEffectStackAddLayer(*Effects, Handle, Blind, nullptr, TEXT("Blind"));
      break;
    }
    case 6:
      // The eyes go to the height of the point above where he stands; without a target there is
      // no such height.
      if ((Entry->mInteractionFlags & GSOACTION_VerticalAdjustment) && _Frame.mbHasTarget && Hero->mHeadHeightComponent) {
        // An approach point at 120 above a target at 100, with a height value of 10, gives 30.
        const FLOAT Height = _Frame.mApproachPoint.Z - _Frame.mTargetLocation.Z + Entry->mHeightValue;
        Hero->mHeadHeightComponent->PushHeightOverride(HEIGHTSOURCE_Interaction, Height, Length);
      }
      break;
    case 7:
      ApproachGiveHandTargets(_Instance, _Stack, Group, Hero, Length, TRUE);
      break;
    default:
      break;
  }
}

namespace {

// Either timeline's end: the listener that phase 1 added goes with the run.
template <class TFrame> void EndTimeline(const UGSOBActionNode& _Node, UGSOBehaviorTreeInstance* _Instance, TFrame* _Frame) {
  if (!_Frame) return;
  // The done bit tells whether phase 1 ran; if the action ends before that, there is no listener
  // to take away.
  if (_Frame->mDoneBits & GSOTimelinePhaseBit(1)) RemoveInteractantAnimListener(_Instance, _Frame->mListener);
  // Runs whether or not phase 1 was reached, as the counterpart of PlayerNodeStart.
  _Node.PlayerNodeExit(*_Frame);
}

}  // namespace

void UGSOBActionInteractantPlayerApproachPlayAnim::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  EndTimeline(*this, _Instance, FindApproachFrame(_Stack));
}

void UGSOBActionInteractantPlayerApproachPlayAnim::OnInteractantAnimEnd(FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance,
                                                                        UObject* _Stack) {
  auto* Stack = Cast<UGSOBehaviorExecutionStack>(_Stack);
  (void)_EventName, (void)_Instance;
  // Ends of other animations are ignored, as are notifications that arrive when this node is no
  // longer the active one in the flow.
  if (!IsAnimEndNotifyOf(_Notify, mAnimId) || !IsFlowActiveNode(this, Stack)) return;
  // Only the bit is set here. The action is completed by a later tick, which also checks the time
  // and the scripted move.
  if (FGSOPlayerApproachFrame* Frame = FindApproachFrame(Stack)) Frame->mDoneBits |= GSOTIMELINE_AnimEnded;
}

void UGSOBActionInteractantPlayerApproachPlayAnim::DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack,
                                                             UGloamDebugDrawComponent* _DrawComponent) {
  Super::DrawDebug(_LineNumber, _Stack, _DrawComponent);
  if (!_DrawComponent || !IsSmartObjectDebugFlagSet(GSODEBUG_Behavior)) return;
  // The node's address serves as the key, which keeps the debug lines of different nodes apart.
  const SQWORD Key = static_cast<SQWORD>(reinterpret_cast<UPTRINT>(this));
  _DrawComponent->AddDebugString(Key, FString::Printf(TEXT("   InteractantPlayAnim[AnimId: %s]"), *mAnimId.ToString()), FColor(0xFF00FFFF),
                                 FVector2D(0, 0), 0.f, FVector(0, 0, 0));
}

void UGSOBActionInteractantPlayerApproachPlayAnim::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, \"%s\", %d, \"%s\", \"%s\""), *Base, *mAnimId.ToString(), mLookAtMode, *mLookAtName.ToString(),
                             *mFOVName.ToString());
}

// ----------------------------------------------------------------------------------------------
// The exit.

FGSOPlayerExitFrame* UGSOBActionInteractantPlayerExit::FindExitFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  // As with the approach, the frame's kind is checked before the downcast, and null stands for a
  // missing or different frame.
  FGSOBehaviorFrame* Frame = _Stack ? _Stack->FindFrameForNode(this) : nullptr;
  return Frame && Frame->GetKind() == GSOFRAME_PlayerExit ? static_cast<FGSOPlayerExitFrame*>(Frame) : nullptr;
}

UBOOL UGSOBActionInteractantPlayerExit::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return Super::CanStart(_Instance, _Event) && ApproachCanStartForPlayer(_Instance, _Event);
}

void UGSOBActionInteractantPlayerExit::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOPlayerExitFrame* Frame = FindExitFrame(_Stack);
  if (!Frame) {
    // The exit too needs its frame for the timeline and completes with FALSE without one.
    CompleteAction(_Instance, _Stack, FALSE);
    return;
  }
  PlayerNodeStart(_Stack, *Frame);
  PrepareTimeline(_Instance, _Stack, *Frame);
}

void UGSOBActionInteractantPlayerExit::PrepareTimeline(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                       FGSOPlayerExitFrame& _Frame) const {
  AGloamPawn_Hero* Hero = ApproachHeroOf(FApproachNodeBase::GetFlowInteractant(_Instance, _Stack));
  AGloamPlayerController* Controller = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  if (!Controller) return;
  // Stored before the entry is looked up; FirePhase reaches the hero through this controller and
  // needs the entry as well for phases 2 to 8.
  _Frame.mController = Controller;
  const FLOAT AnimLength = Hero->GetAnimationLength(mAnimId);
  _Frame.mAnimLength = AnimLength;
  UGSOConfigSubDataAction* Entry = FindApproachActionEntry(FApproachNodeBase::GetSystemComponent(_Instance), GetActionGroup(_Instance, _Stack, nullptr));
  if (!Entry) return;
  _Frame.mActionEntry = Entry;
  if (Entry->mHasExitData) {
    // The last argument says whether the node names an animation; without one the layout uses the
    // record's base duration.
    LayOutTimedExit(_Frame, Entry->mExitData, AnimLength, !mAnimId.IsNone());
  } else {
    LayOutInPlaceExit(_Frame, AnimLength);
  }
}

void UGSOBActionInteractantPlayerExit::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  FGSOPlayerExitFrame* Frame = FindExitFrame(_Stack);
  if (!Frame) return;
  // Works as in the approach, with eight phases: mark the bit, fire, then fetch the frame again,
  // since the phase may have ended the action.
  for (INT Phase = 1; Phase <= 8; ++Phase) {
    const DWORD Bit = GSOTimelinePhaseBit(Phase);
    if ((Frame->mDoneBits & Bit) || Frame->mPhaseStarts[Phase] > Frame->mElapsed) continue;
    Frame->mDoneBits |= Bit;
    FirePhase(_Instance, _Stack, *Frame, Phase);
    if (!(Frame = FindExitFrame(_Stack))) return;
  }
  const UBOOL bAnimDone = mAnimId.IsNone() || (Frame->mDoneBits & GSOTIMELINE_AnimEnded);
  // The exit starts no scripted move, so unlike the approach it waits only for the time and the
  // animation.
  if (Frame->mCompletion <= Frame->mElapsed && bAnimDone) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  Frame->mElapsed += _DeltaTime;
}

void UGSOBActionInteractantPlayerExit::FirePhase(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                 FGSOPlayerExitFrame& _Frame, INT _Phase) {
  // The animation needs no action entry, so it is started before the checks below.
  if (_Phase == 1) {
    PlayInteractantAnimWithListener(this, _Instance, _Stack, mAnimId, FALSE, _Frame.mListener);
    return;
  }
  auto* Controller = Cast<AGloamPlayerController>(_Frame.mController);
  AGloamPawn_Hero* Hero = Controller ? Cast<AGloamPawn_Hero>(Controller->Pawn) : nullptr;
  const auto* Entry = Cast<UGSOConfigSubDataAction>(_Frame.mActionEntry);
  if (!Hero || !Entry) return;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  const FLOAT Length = _Frame.mPhaseLengths[_Phase];
  switch (_Phase) {
    case 2:
      // The in-place layout puts this at the end of the animation, the timed one at the record's
      // phase 2 key.
      if ((mExitFlags & GSOEXIT_HandsToHero) && Hero->mHandsComponent) Hero->mHandsComponent->SetAnimationControlMode(1);
      break;
    case 3:
      if ((Entry->mInteractionFlags & GSOACTION_VerticalAdjustment) && Hero->mHeadHeightComponent) {
        // Takes back the height that the approach pushed in its phase 6. Source and entry flag
        // have to match that push for the pair to fit together.
        Hero->mHeadHeightComponent->PopHeightOverride(HEIGHTSOURCE_Interaction, Length);
      }
      break;
    case 4:
      // The third argument is the time left: completion 2 at elapsed 1.5 gives 0.5. A long tick
      // can carry the elapsed time past the completion, so it is held at zero or above.
      StopPlayerLookAt(Hero, Length, Max(0.f, _Frame.mCompletion - _Frame.mElapsed), FALSE);
      break;
    case 5:
      // The counterpart of ApplyPlayerFOV in the approach; a node without an FOV name leaves the
      // view as it is.
      if (!mFOVName.IsNone()) RestorePlayerFOV(Controller, ApproachSmartObjectOf(_Instance), Group, mFOVName, Length);
      break;
    case 6:
      ApproachGiveHandTargets(_Instance, _Stack, Group, Hero, Length, FALSE);
      break;
    case 7:
      break;
    case 8:
      if (mExitFlags & GSOEXIT_SetLocomotion) {
        // The movement may have no interaction request, in which case the locomotion is left
        // unchanged.
        if (FGloam3CInteractionRequest* Request = GetInteractionRequest(ApproachMovementControllerOf(Hero))) Request->Phase = mLocomotion;
      }
      break;
    default:
      break;
  }
}

void UGSOBActionInteractantPlayerExit::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  EndTimeline(*this, _Instance, FindExitFrame(_Stack));
}

void UGSOBActionInteractantPlayerExit::OnInteractantAnimEnd(FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance,
                                                            UObject* _Stack) {
  auto* Stack = Cast<UGSOBehaviorExecutionStack>(_Stack);
  (void)_EventName, (void)_Instance;
  // The same filter as in the approach: it must be this node's own animation, and the node must
  // still be active.
  if (!IsAnimEndNotifyOf(_Notify, mAnimId) || !IsFlowActiveNode(this, Stack)) return;
  // The frame may already be gone when the notification comes, so it is looked up and tested
  // before the bit is set.
  if (FGSOPlayerExitFrame* Frame = FindExitFrame(Stack)) Frame->mDoneBits |= GSOTIMELINE_AnimEnded;
}

void UGSOBActionInteractantPlayerExit::DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) {
  Super::DrawDebug(_LineNumber, _Stack, _DrawComponent);
  if (!_DrawComponent || !IsSmartObjectDebugFlagSet(GSODEBUG_Behavior)) return;
  // Keyed by the node's address, as in the approach.
  const SQWORD Key = static_cast<SQWORD>(reinterpret_cast<UPTRINT>(this));
  _DrawComponent->AddDebugString(
      Key, FString::Printf(TEXT("   UGSOBActionInteractantPlayerExit[AnimId: %s Locomotion: %d]"), *mAnimId.ToString(), mLocomotion),
      FColor(0xFF00FFFF), FVector2D(0, 0), 0.f, FVector(0, 0, 0));
}

void UGSOBActionInteractantPlayerExit::GetDescription(FString& _OutText) const {
  FString Base;
  Super::GetDescription(Base);
  _OutText = FString::Printf(TEXT("%s, \"%s\", %d"), *Base, *mAnimId.ToString(), mLocomotion);
}
