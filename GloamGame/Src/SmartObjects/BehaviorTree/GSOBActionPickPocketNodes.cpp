/*
 * Runs two timed thefts as behavior tree actions: one empties an NPC's loot slots one after
 * another while focus mode and a button are held, the other takes a single pick-up object. Both
 * follow the same path: CanStart refuses an aware victim, OnPlayerStart fills the frame and
 * prepares the hero's 3C controller, OnPlayerUpdate advances a timer and drives gauge and hand,
 * and OnPlayerExit undoes the start. Progress lives in the frame, but the multi-slot theft keeps
 * its victim and taken slots in the controller's PickPocketState, which must be set before the
 * slot and gauge helpers run. The frame's mConfiguration marks a start that passed its checks.
 */
#include "BehaviorTree/GSOBActionPickPocketNodes.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CMessages.h"
#include "Targeting/GloamTargetingComponent.h"
#include "3C/GloamCameraAimComponent.h"
#include "3C/GloamLockToNPCComponent.h"
#include "GloamFocusModeContext.h"
#include "GloamLockCheck.h"
#include "Moves/Gloam3CInteraction.h"
#include "Moves/Gloam3CLockToNPC.h"
#include "3C/Gloam3CHelpers.h"
#include "BehaviorTree/Actions/GSOBActionPlayerControlNodes.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOInteractionSlot.h"
#include "GloamHeroSettings.h"
#include "GloamSmartObjectActionSupport.h"
#include "GloamSmartObjectInterface.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOGameplaySettings.h"
#include "GSOPickUpObject.h"
#include "GloamActionMapManager.h"
#include "GloamAudioDevice.h"
#include "GloamFocusModeComponent.h"
#include "GloamHelpers.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUIPickPocket.h"
#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "UnAkAudioDevice.h"
#include "UnAkComponent.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGSOBActionPickPocketPlayerNode) {}
// The three properties are read at the end of OnPlayerStart: the first goes to ApplyPlayerFOV, the
// other two to StartPlayerLookAt.
IMPLEMENT_CLASS(UGSOBActionSingleLootPickpocketNode) {
  PROPERTY(mFOVEntry, CPF_Edit);
  PROPERTY(mLookAtEntry, CPF_Edit);
  PROPERTY(mLookAtFlag, CPF_Edit);
}

namespace {

// Walks hero, component manager, controller and gives null at the first missing link. A non-null
// result therefore proves that the hero and his manager exist, which callers rely on when they use
// the hero without a test of their own.
FGloam3CController* HeroController3C(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager ? Manager->Controller : nullptr;
}

UGloamActionMapManager* ActionMap(const FComplexInteractionFrame& _Frame) {
  const AGloamPlayerController* Controller = UGSOBActionComplexInteractionNodeBase::GetController(_Frame);
  return Controller ? Controller->mActionMapManager : nullptr;
}

UGloamUIPickPocket* PickPocketGauge() {
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUIPickPocket>(GLOAMUI_PickPocket) : nullptr;
}

// Only an NPC pawn can notice the hero; any other carrier never does.
UBOOL IsCharacterAware(const AActor* _Character) {
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Character);
  return NPC && NPC->IsAware();
}

// The audio settings come from the placed instance, while FocusSettings below goes on to the
// instance's template.
UGloamPickPocketAudioSettings* FocusAudio(const FPickPocketFrame& _Frame) {
  const auto* Instance = Cast<UGSOConfigDataPickPocketInstance>(_Frame.mConfiguration);
  return Instance ? Instance->GetAudioSettings() : nullptr;
}

// The callers here need only to know that these settings exist. The times of the theft are read
// from the controller's PickPocketSettings instead.
const UGSOGameplaySettingsPickPocket* FocusSettings(const FPickPocketFrame& _Frame) {
  const auto* Instance = Cast<UGSOConfigDataPickPocketInstance>(_Frame.mConfiguration);
  const auto* Data = Instance ? Cast<UGSOConfigDataPickPocket>(Instance->mTemplate) : nullptr;
  return Data ? Data->mGPSettings : nullptr;
}

// Reads the victim from the controller's PickPocketState, not from the frame, so it is meaningful
// only after OnPlayerStart has stored him there. A victim that is not an AGloamPawn_NPC comes back
// as null.
AGloamPawn_NPC* FocusVictim(const FComplexInteractionFrame& _Frame) {
  const FGloam3CController* Controller = HeroController3C(UGSOBActionComplexInteractionNodeBase::GetHero(_Frame));
  return Controller ? Cast<AGloamPawn_NPC>(Controller->PickPocketState.Victim) : nullptr;
}

// Input the focus pickpocket takes from the hero while it runs; the end undoes each in turn.
struct FPickPocketLock {
  const TCHAR* Name;
  UBOOL bGroup;
  BYTE Level;
  // The pickpocket's own group is opened at the start and closed at the end.
  UBOOL bUnlockAtStart;
};
// Start and end walk this same table with the same names and levels, so a row added here is both
// taken and given back without further code.
constexpr FPickPocketLock PickPocketLocks[] = {
    {TEXT("MeleeAttack"), TRUE, 2, FALSE}, {TEXT("Takedown"), TRUE, 2, FALSE},  {TEXT("Move_Forward"), FALSE, 1, FALSE},
    {TEXT("Move_Strafe"), FALSE, 1, FALSE}, {TEXT("PickPocket"), TRUE, 1, TRUE}, {TEXT("ToolsMenu"), TRUE, 1, FALSE},
    {TEXT("Bow_Enter"), FALSE, 1, FALSE},   {TEXT("Rush_Enter"), FALSE, 1, FALSE},
};

void ApplyPickPocketLocks(UGloamActionMapManager* _Map, UBOOL _bStart) {
  if (!_Map) return;
  for (const FPickPocketLock& Lock : PickPocketLocks) {
    // The comparison flips the direction for rows with bUnlockAtStart. At the start, MeleeAttack
    // gives TRUE != FALSE and is locked, while PickPocket gives TRUE != TRUE and is unlocked; at
    // the end both results turn round. It compares values, so both sides must be exactly TRUE or
    // FALSE.
    const UBOOL bLock = _bStart != Lock.bUnlockAtStart;
    if (Lock.bGroup) {
      if (bLock) _Map->LockGroup(FName(Lock.Name), Lock.Level);
      else _Map->UnlockGroup(FName(Lock.Name), Lock.Level);
    } else {
      if (bLock) _Map->LockAction(FName(Lock.Name), Lock.Level);
      else _Map->UnlockAction(FName(Lock.Name), Lock.Level);
    }
  }
}

// Rotator units of a turn wrapped to -32768..32767.
INT WrapYaw(INT _Yaw) { return static_cast<SWORD>(static_cast<WORD>(_Yaw & 0xFFFF)); }

// The hero's next 3C action aims at the victim: his current action data, the victim's character,
// mesh and (for the focus pickpocket) data, and the hero's yaw relative to the victim's.
void PrepareVictimAction(AGloamPawn_Hero* _Hero, FGloam3CController& _Controller, AGloamPawn_NPCInterface* _Victim, UObject* _DataBlock) {
  const UGloamTargetingComponent* Targeting = _Hero ? _Hero->GetTargetingComponent() : nullptr;
  FGloam3CActionData& Pending = _Controller.PendingActionData;
  // The slot's socket was named by the aim before; the rest starts from the hero's NPC target.
  const FName Socket = Pending.mHotspotName;
  // This replaces the whole pending action, so fields set earlier are lost except the socket saved
  // above. A caller that wants its own location must write it after this call.
  Pending = Targeting ? Targeting->mNPCTarget : FGloam3CActionData();
  Pending.mTargetActor = _Victim;
  Pending.mTargetMesh = _Victim ? _Victim->Mesh : nullptr;
  Pending.mHotspotName = Socket;
  _Controller.PendingPickPocket.DataBlock = _DataBlock;
  // The yaw is wrapped so that a small turn across the zero heading stays small: hero 1000 and
  // victim 65000 differ by -64000, which wraps to 1536. Without both pawns it is 0.
  _Controller.PendingPickPocket.RelativeYaw = _Hero && _Victim ? WrapYaw(_Hero->Rotation.Yaw - _Victim->Rotation.Yaw) : 0;
}

// The hero's movement locks to the victim while he steals: the lock takes his action data aimed
// at the victim, his yaw relative to the victim's, the component's settings and its own check of
// the surroundings; then the interaction opens the lock.
void StartVictimLock(AGloamPawn_Hero* _Hero, FGloam3CController& _Controller) {
  FGloamLockToNPCMoveData* Lock = GetLockToNPCMoveData(&_Controller);
  if (!Lock) return;
  // Target and yaw are taken from what PrepareVictimAction wrote, so that call has to come first;
  // otherwise the lock would start from the data of an earlier action.
  Lock->mTarget = _Controller.PendingActionData;
  Lock->mYawOffset = _Controller.PendingPickPocket.RelativeYaw;
  Lock->mSettings = Lock->mComponent ? Lock->mComponent->mSettings : nullptr;
  // Without settings there is no radius or time to build the overlap check from, so the lock
  // starts without a new one.
  if (Lock->mSettings && _Hero) {
    const FGloamOverlapTracker Prototype(_Hero, Lock->mSettings->OverlapRadius, Lock->mSettings->OverlapTime);
    Lock->SetLockCheck(&Prototype);
  }
  // Comes last because the lock data must be complete by the time the interaction is switched to
  // the lock phase.
  if (FGloam3CInteractionRequest* Request = GetInteractionRequest(&_Controller)) Request->Phase = INTERACTIONPHASE_LockToNPC;
}

// The lock moves to the point of the victim the hero works on now (in the victim's frame).
void SendVictimLockTarget(AGloamPawn_Hero* _Hero, const AActor* _Victim, const FVector& _Point) {
  const FGloam3CController* Controller3C = HeroController3C(_Hero);
  // A controller implies a hero and a component manager, so both are used below without another
  // test.
  if (!Controller3C || !_Victim) return;
  FGloamLockToNPCTargetEvent Event(_Hero);
  Event.mFlags |= GLOAM3CEVENT_InnermostFirst;
  Event.mData = Controller3C->PendingActionData;
  // InverseTransformNormal only rotates, so the victim's location is subtracted first. The point
  // is thus relative to his position and facing.
  Event.mLockPoint = FRotationMatrix(_Victim->Rotation).InverseTransformNormal(_Point - _Victim->Location);
  _Hero->m3CComponentManager->HandleEvent(Event);
}

// The single steal's template, when the configuration names one of the right class.
const UGloamPostProcessEffectDesc* StealEffect(const UGSOConfigDataSingleLootPickpocket* _Configuration) {
  // Null covers three cases alike: no configuration, no template and a template of another class.
  // OnPlayerStart then adds no effect.
  return _Configuration ? Cast<UGloamPostProcessEffectDesc>(_Configuration->mPostProcessTemplate) : nullptr;
}

}  // namespace

// Gives other code the same wrapping as the victim lock: hero 60000 and victim 2000 differ by
// 58000, which becomes -7536, the shorter way round.
INT GetPickPocketRelativeYaw(INT _HeroYaw, INT _VictimYaw) { return WrapYaw(_HeroYaw - _VictimYaw); }

// A missing event or audio device is silently skipped, so callers can pass an unset event. The
// sound is posted on the hero, not on the victim or the item.
void PostPickPocketSound(UAkEvent* _Event) {
  if (_Event && UGloamAudioDevice::GetEngineAudioDevice()) UGloamAudioDevice::PostSoundEvent(GetHeroPawn(), _Event, NAME_None);
}

void PlayPickPocketEndSound(const UGloamPickPocketAudioSettings* _Audio) {
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (!_Audio || !Device) return;
  // A dedicated end event takes precedence. With none, the start event itself is stopped, so that
  // a looping start sound does not outlast the theft.
  if (_Audio->mEndEvent) {
    PostPickPocketSound(_Audio->mEndEvent);
    return;
  }
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!_Audio->mStartEvent || !Hero) return;
  // Hero and NAME_None are the same pair PostPickPocketSound posts with, so the stop is addressed
  // to the emitter meant to carry the start sound. Changing one without the other would leave that
  // sound running.
  UAkComponent* Emitter = Device->FindOrCreateEmitter(Hero, NAME_None);
  const AkGameObjectID Object = Emitter ? Emitter->GetGameObjectID() : AK_INVALID_GAME_OBJECT;
  if (Object == AK_INVALID_GAME_OBJECT) return;
  AK::SoundEngine::ExecuteActionOnEvent(_Audio->mStartEvent->GetEventID(), AK::SoundEngine::AkActionOnEventType_Stop, Object, 0,
                                        AkCurveInterpolation_Linear);
}

FVector GetPickPocketReachOffset(const FVector& _VictimLocation, const FRotator& _VictimRotation, const FVector& _Point) {
  const FVector Local = FRotationMatrix(_VictimRotation).InverseTransformNormal(_Point - _VictimLocation);
  // The forward part is dropped, leaving only the sideways and vertical reach. For an unrotated
  // victim at the origin, a point at (30, 10, 90) gives (0, 10, 90).
  return FVector(0.f, Local.Y, Local.Z);
}

void SendPickPocketReachEvent(AGloamPawn_Hero* _Hero, const AActor* _Victim, const FVector& _Point) {
  FGloam3CController* Controller3C = HeroController3C(_Hero);
  if (!Controller3C || !_Victim) return;
  // Works on a copy, so the pending action keeps its own location and attach point while this is
  // sent again on each tick. Without a victim nothing is sent, which is the case for an item that
  // no character carries.
  FGloam3CActionData Data = Controller3C->PendingActionData;
  Data.mLocation = _Point;
  const FVector Offset = GetPickPocketReachOffset(_Victim->Location, _Victim->Rotation, _Point);
  Data.mAttachPoint = Offset;
  Send3CActionData(_Hero, Data, Offset);
}

// -- Focus pickpocket -------------------------------------------------------------------------------

FPickPocketFrame* UGSOBActionPickPocketPlayerNode::FindPickPocketFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  // The kind is checked before the static_cast because other complex interactions share the base
  // frame. A frame of another kind is reported as null, like a missing one.
  return Frame && Frame->GetKind() == GSOFRAME_PickPocket ? static_cast<FPickPocketFrame*>(Frame) : nullptr;
}

UBOOL UGSOBActionPickPocketPlayerNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  if (!Super::CanStart(_Instance, _Event)) return FALSE;
  const auto* Character = Cast<AGloamPawn_NPCInterface>(_Instance ? _Instance->GetOwnerActor() : nullptr);
  // The owner may be of the wider AGloamPawn_NPCInterface class here, whereas OnPlayerStart
  // insists on AGloamPawn_NPC and completes at once for others.
  return Character && !IsCharacterAware(Character);
}

QWORD UGSOBActionPickPocketPlayerNode::ScoreLootDirection(const FRotator& _Direction, const FRotator& _View) {
  // Two squares of up to 32768 overflow 32 bits: summed in 64.
  const SQWORD Pitch = FRotator::NormalizedAxisDelta(_Direction.Pitch, _View.Pitch);
  // The normalized difference takes the shorter way round, so yaws 100 and 65500 are 136 apart,
  // not 65400.
  const SQWORD Yaw = FRotator::NormalizedAxisDelta(_Direction.Yaw, _View.Yaw);
  // The squared distance is enough for ranking and needs no root: differences of 300 and 400 score
  // 250000. Roll does not count.
  return static_cast<QWORD>(Pitch * Pitch + Yaw * Yaw);
}

// Picks the remaining slot whose loot lies closest to the centre of the camera's view, or -1 when
// none is left, which the callers take as the end of the theft. It changes nothing in the frame;
// the caller stores the result.
INT UGSOBActionPickPocketPlayerNode::ChooseNextLootSlot(const FPickPocketFrame& _Frame) {
  if (_Frame.mRemainingCount <= 0) return -1;
  INT Best = _Frame.mRemainingSlots[0];
  const auto* Controller = Cast<AGloamPlayerController>(_Frame.Controller);
  const AGloamPawn_NPC* Victim = FocusVictim(_Frame);
  // With a single slot there is nothing to compare, and without camera or victim nothing can be
  // scored, so the first remaining slot is used.
  if (!Controller || !Controller->PlayerCamera || !Victim || _Frame.mRemainingCount < 2) return Best;
  FVector ViewLocation;
  FRotator ViewRotation;
  Controller->PlayerCamera->GetCameraViewPoint(ViewLocation, ViewRotation);
  QWORD BestScore = ~QWORD(0);
  for (INT Index = 0; Index < _Frame.mRemainingCount; ++Index) {
    const INT Slot = _Frame.mRemainingSlots[Index];
    const AActor* Loot = Victim->GetLootInstance(Slot);
    // A slot whose loot has gone since the start is passed over. If that holds for all of them,
    // Best is still the first remaining slot, not -1.
    if (!Loot) continue;
    const QWORD Score = ScoreLootDirection((Loot->Location - ViewLocation).Rotation(), ViewRotation);
    // Strictly lower: on a tie the earlier slot stays.
    if (Score < BestScore) {
      BestScore = Score;
      Best = Slot;
    }
  }
  return Best;
}

FLOAT UGSOBActionPickPocketPlayerNode::GetGaugeProgress(const FPickPocketFrame& _Frame, INT _SlotsTaken, FLOAT _BaseTime,
                                                        FLOAT _ExtraTime) {
  // Exact comparison of floats works because OnPlayerStart and OnPlayerUpdate add the same terms
  // in the same order. Change one sum without the other and the last item may end just short of a
  // full gauge.
  if (_Frame.mDoneDuration == _Frame.mTotalDuration) return 1.f;
  // Items of no time: the gauge has nothing to show between them.
  if (_Frame.mTotalDuration <= 0.f) return 0.f;
  // The timer is negative during the pause between items, and the clamp holds the item at 0
  // percent until it is over. An item of no duration counts as complete.
  const FLOAT Percent = _Frame.mItemDuration > 0.f ? Clamp(_Frame.mTimer * 100.f / _Frame.mItemDuration, 0.f, 100.f) : 100.f;
  const FLOAT Item = _BaseTime + _SlotsTaken * _ExtraTime;
  // Progress moves in whole percents of the current item. With BaseTime 2, ExtraTime 1 and three
  // items the total is 9; after one item (2 done), a timer of 0.5 out of 3 is 16.67 percent, cut
  // to 16, so the gauge shows (2 + 3 * 0.16) / 9, about 0.276.
  return (_Frame.mDoneDuration + Item * appTrunc(Percent) * 0.01f) / _Frame.mTotalDuration;
}

void UGSOBActionPickPocketPlayerNode::OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                    FComplexInteractionFrame& _Base) {
  FPickPocketFrame* Frame = FindPickPocketFrame(_Stack);
  AGloamPawn_Hero* Hero = GetHero(_Base);
  FGloam3CController* Controller3C = HeroController3C(Hero);
  auto* Victim = Cast<AGloamPawn_NPC>(_Instance->GetOwnerActor());
  UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  auto* Configuration = Component ? Cast<UGSOConfigDataPickPocketInstance>(Component->FindConfigData(
                                        UGSOConfigDataPickPocket::StaticClass(), GetActionGroup(_Instance, _Stack, nullptr), TRUE))
                                  : nullptr;
  const auto* Data = Configuration ? Cast<UGSOConfigDataPickPocket>(Configuration->mTemplate) : nullptr;
  // Nothing has been changed up to here, and mConfiguration is not yet set, so OnPlayerExit finds
  // nothing of this start to undo.
  if (!Frame || !Data || !Data->mGPSettings || !Victim || !Controller3C) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  Frame->mConfiguration = Configuration;
  FGloam3CController::FPickPocketState& State = Controller3C->PickPocketState;
  const FGloam3CController::FPickPocketSettings& Settings = Controller3C->PickPocketSettings;
  // Must precede ChooseNextLootSlot and AimAtLootSlot below, as both find the victim through this
  // state.
  State.Victim = Victim;
  Frame->mRemainingCount = 0;
  for (INT Slot = 0; Slot < GLOAM_NPCLootSlotCount; ++Slot) {
    // Only filled slots are listed, so the list is compact and in ascending order at first; later
    // removals can reorder it.
    if (Victim->GetLootInstance(Slot)) Frame->mRemainingSlots[Frame->mRemainingCount++] = Slot;
  }

  TArray<FLOAT> Segments;
  Frame->mTotalDuration = 0.f;
  // Each further item takes ExtraTime longer than the one before. BaseTime 2 and ExtraTime 1 give
  // 2, 3 and 4 seconds for three items, 9 in all, and segments of 2/9, 3/9 and 4/9. The length
  // depends on the order of taking, not on the slot.
  for (INT Item = 0; Item < Frame->mRemainingCount; ++Item) Frame->mTotalDuration += Settings.BaseTime + Item * Settings.ExtraTime;
  Frame->mDoneDuration = 0.f;
  for (INT Item = 0; Item < Frame->mRemainingCount; ++Item) {
    // Items of no time share the circle evenly.
    Segments.AddItem(Frame->mTotalDuration > 0.f ? (Settings.BaseTime + Item * Settings.ExtraTime) / Frame->mTotalDuration
                                                 : 1.f / Frame->mRemainingCount);
  }
  // The number of taken slots sets the length of the current item in the gauge and in the done
  // time, so leftovers from an earlier theft would shift both.
  State.SlotsTaken.Empty();
  State.Active = 1;
  if (UGloamUIPickPocket* Gauge = PickPocketGauge()) Gauge->StartTimer(Segments);

  // An NPC with empty slots ends here, before the input is locked or a sound starts.
  Frame->mCurrentSlot = ChooseNextLootSlot(*Frame);
  if (Frame->mCurrentSlot == -1) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  Frame->mTimer = 0.f;
  Frame->mItemDuration = Settings.BaseTime;
  // Has to run before PrepareVictimAction, which keeps only the socket name written by this call
  // and replaces the rest of the pending action.
  AimAtLootSlot(*Frame);
  ApplyPickPocketLocks(ActionMap(_Base), TRUE);
  if (UGloamPickPocketAudioSettings* Audio = FocusAudio(*Frame)) PostPickPocketSound(Audio->mStartEvent);
  PrepareVictimAction(Hero, *Controller3C, Victim, Victim->mPickPocketData);
  StartVictimLock(Hero, *Controller3C);
}

void UGSOBActionPickPocketPlayerNode::AimAtLootSlot(FPickPocketFrame& _Frame) const {
  AGloamPawn_Hero* Hero = GetHero(_Frame);
  const FGloam3CController* Controller3C = HeroController3C(Hero);
  AGloamPawn_NPC* Victim = FocusVictim(_Frame);
  UGloamCameraAimComponent* Aim = Hero ? Hero->mCameraAimComponent : nullptr;
  if (_Frame.mCurrentSlot < 0 || _Frame.mCurrentSlot >= GLOAM_NPCLootSlotCount || !Victim || !Controller3C) return;
  // The socket is recorded even when the hero has no aim component, because the 3C action and the
  // lock events need it too. The controller is fetched again as the local pointer is const.
  HeroController3C(Hero)->PendingActionData.mHotspotName = Victim->mCarriedItemSockets[_Frame.mCurrentSlot];
  if (!Aim) return;
  Aim->SetLookTargetSocket(Victim->Mesh, Victim->mCarriedItemSockets[_Frame.mCurrentSlot], FALSE, 0.f, FVector(0.f, 0.f, 0.f));
  Aim->PushRotationOverride(AIMOVERRIDE_LookAtPitch, Controller3C->PickPocketSettings.RotationBlendTime);
}

void UGSOBActionPickPocketPlayerNode::UpdateGauge(const FPickPocketFrame& _Frame) const {
  const FGloam3CController* Controller3C = HeroController3C(GetHero(_Frame));
  UGloamUIPickPocket* Gauge = PickPocketGauge();
  if (!Controller3C || !Gauge) return;
  const FGloam3CController::FPickPocketSettings& Settings = Controller3C->PickPocketSettings;
  Gauge->SetProgress(GetGaugeProgress(_Frame, Controller3C->PickPocketState.SlotsTaken.Num(), Settings.BaseTime, Settings.ExtraTime));
}

void UGSOBActionPickPocketPlayerNode::OnPlayerUpdate(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                     FComplexInteractionFrame& _Base, FLOAT _DeltaTime) {
  FPickPocketFrame* Frame = FindPickPocketFrame(_Stack);
  AGloamPawn_Hero* Hero = GetHero(_Base);
  FGloam3CController* Controller3C = HeroController3C(Hero);
  AGloamPawn_NPC* Victim = FocusVictim(_Base);
  if (!Frame || !FocusSettings(*Frame) || !Victim || !Controller3C) return;
  FGloam3CController::FPickPocketState& State = Controller3C->PickPocketState;
  const FGloam3CController::FPickPocketSettings& Settings = Controller3C->PickPocketSettings;

  // Each tick first settles a finished item, then moves the hand and gauge to the current loot,
  // and only then looks at the input. An item that is finished in the tick in which the button is
  // released therefore still counts as taken.
  Frame->mTimer += _DeltaTime;
  if (Frame->mCurrentSlot != -1 && Frame->mTimer >= Frame->mItemDuration) {
    // Must be added before the slot joins SlotsTaken, since the count is the index of the item
    // just finished: the first item adds BaseTime alone.
    Frame->mDoneDuration += Settings.BaseTime + State.SlotsTaken.Num() * Settings.ExtraTime;
    const INT Taken = Frame->mCurrentSlot;
    State.SlotsTaken.AddItem(Taken);
    for (INT Index = 0; Index < Frame->mRemainingCount;) {
      // The last entry fills the gap and the index stays put, so the moved entry is tested as
      // well. Taking 0 from {0, 2, 5} leaves {5, 2}.
      if (Frame->mRemainingSlots[Index] == Taken) Frame->mRemainingSlots[Index] = Frame->mRemainingSlots[--Frame->mRemainingCount];
      else ++Index;
    }
    Frame->mCurrentSlot = ChooseNextLootSlot(*Frame);
    if (Frame->mCurrentSlot == -1) {
      // With the last item added, the done time equals the total, so this shows the gauge full
      // before the action completes.
      UpdateGauge(*Frame);
      CompleteAction(_Instance, _Stack, TRUE);
      return;
    }
    Frame->mItemDuration += Settings.ExtraTime;
    // A negative timer is the pause: with Pause 0.5 the next item needs its own duration plus half
    // a second. Time by which the last tick overshot the item is dropped.
    Frame->mTimer = -Settings.Pause;
    AimAtLootSlot(*Frame);
    // Sent after AimAtLootSlot so that the event, which copies the pending action, carries the new
    // socket. The first item needs no such event because StartVictimLock has already opened the
    // lock.
    if (const AActor* Next = Victim->GetLootInstance(Frame->mCurrentSlot)) SendVictimLockTarget(Hero, Victim, Next->Location);
  }
  // Runs during the pause too, so the hand and the gauge follow loot that moves with the victim.
  // If the loot is gone, both keep their last place while the timer goes on.
  if (const AActor* Loot = Frame->mCurrentSlot != -1 ? Victim->GetLootInstance(Frame->mCurrentSlot) : nullptr) {
    SendPickPocketReachEvent(Hero, Victim, Loot->Location);
    if (UGloamUIPickPocket* Gauge = PickPocketGauge()) Gauge->SetWorldPosition(Loot->Location);
  }
  UGloamActionMapManager* Map = ActionMap(_Base);
  // A missing action map reads as a released button and ends the theft.
  const UBOOL bHeld = Map && Map->GetAnalogAction(FName(TEXT("PickpocketHold"))) > 0.0001f;
  const UBOOL bFocus = Hero->mFocusComponent && Hero->mFocusComponent->IsFocusModeActive();
  if (!bHeld || !bFocus) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  UpdateGauge(*Frame);
}

void UGSOBActionPickPocketPlayerNode::OnPlayerExit(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Base) {
  (void)_Instance;
  // The kind makes the cast below valid; the configuration then tells whether OnPlayerStart got
  // past its checks.
  if (_Base.GetKind() != GSOFRAME_PickPocket) return;
  FPickPocketFrame& Frame = static_cast<FPickPocketFrame&>(_Base);
  if (!Frame.mConfiguration) return;
  AGloamPawn_Hero* Hero = GetHero(Frame);
  FGloam3CController* Controller3C = HeroController3C(Hero);
  // Only the active mark is cleared. The taken slots stay in the state until the next start
  // empties them.
  if (Controller3C) Controller3C->PickPocketState.Active = 0;
  if (UGloamUIPickPocket* Gauge = PickPocketGauge()) Gauge->StopTimer();
  PlayPickPocketEndSound(FocusAudio(Frame));
  if (UGloamCameraAimComponent* Aim = Hero ? Hero->mCameraAimComponent : nullptr)
    Aim->PopRotationOverride(Controller3C ? Controller3C->PickPocketSettings.RotationBlendTime : 0.f, TRUE);
  // Walks the lock table the other way, which gives back the hero's input and closes the
  // pickpocket's own group again.
  ApplyPickPocketLocks(ActionMap(Frame), FALSE);
}

// -- Single steal ---------------------------------------------------------------------------------

FSingleLootPickpocketFrame* UGSOBActionSingleLootPickpocketNode::FindSingleLootFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  return Frame && Frame->GetKind() == GSOFRAME_SingleLootPickpocket ? static_cast<FSingleLootPickpocketFrame*>(Frame) : nullptr;
}

UBOOL UGSOBActionSingleLootPickpocketNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  if (!Super::CanStart(_Instance, _Event)) return FALSE;
  const auto* PickUp = Cast<AGSOPickUpObject>(_Instance ? _Instance->GetOwnerActor() : nullptr);
  // Awareness is asked of whatever the item is attached to. An item with no base, or one based on
  // something other than an NPC, has nobody to notice the hero and can be taken.
  return PickUp && !IsCharacterAware(PickUp->Base);
}

// Accepts the three types WriteSucceed can write, and treats any nonzero value as success. A
// missing value or another type counts as failure.
UBOOL UGSOBActionSingleLootPickpocketNode::IsSucceedSet(const FGSOPropertyHandle& _Succeed) {
  const FGSOPropertyValue* Value = _Succeed.GetValue();
  if (!Value) return FALSE;
  switch (Value->GetType()) {
    case GSOPROP_Int: return static_cast<const FGSOPropertyInt*>(Value)->Value != 0;
    case GSOPROP_Byte: return static_cast<const FGSOPropertyByte*>(Value)->Value != 0;
    case GSOPROP_Bool: return static_cast<const FGSOPropertyBool*>(Value)->Value != 0;
    default: return FALSE;
  }
}

void UGSOBActionSingleLootPickpocketNode::WriteSucceed(const FGSOPropertyHandle& _Succeed, INT _Value, UObject* _Instigator) {
  if (!_Succeed.IsValid()) return;
  switch (_Succeed.Value->GetType()) {
    case GSOPROP_Int: SetNotifiedInt(_Succeed, _Value, _Instigator); break;
    case GSOPROP_Bool: SetNotifiedBool(_Succeed, _Value != 0, _Instigator); break;
    case GSOPROP_Byte:
      // The byte is set without a notifying helper, so the change is queued and announced by hand,
      // and only when SetByteValue returns true.
      if (SetByteValue(*_Succeed.Value, _Value, TRUE)) {
        _Succeed.DataSystem->QueueChangedValue(_Succeed.Value);
        _Succeed.DataSystem->NotifyChanges(Cast<AActor>(_Succeed.Owner), _Instigator);
      }
      break;
    default: break;
  }
}

void UGSOBActionSingleLootPickpocketNode::OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                        FComplexInteractionFrame& _Base) {
  FSingleLootPickpocketFrame* Frame = FindSingleLootFrame(_Stack);
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  auto* Configuration = Component ? Cast<UGSOConfigDataSingleLootPickpocket>(
                                        Component->FindConfigData(UGSOConfigDataSingleLootPickpocket::StaticClass(), Group, FALSE))
                                  : nullptr;
  // The current action and the hero's way to the item it takes.
  const UGSOConfigDataGlobal* Global = Component ? Component->FindConfigDataGlobal(Group) : nullptr;
  const FGSOPropertyHandle ActionId = Component ? Component->FindDefinitionProperty(FName(NAME_mCurrentActionId)) : FGSOPropertyHandle();
  // The type is checked before the cast because the property is looked up by name alone. A failed
  // lookup leaves Action null, which leaves Zone null and ends the start below.
  const UGSOConfigSubDataAction* Action = Global && ActionId.IsValid() && ActionId.Value->GetType() == GSOPROP_Name
                                              ? Global->FindAction(static_cast<const FGSOPropertyName*>(ActionId.Value)->Value)
                                              : nullptr;
  const FName ZoneKey = Action && Action->mInteractionZoneKeys.IsValidIndex(IT_Player) ? Action->mInteractionZoneKeys(IT_Player) : FName();
  UGSOInteractionZone* Zone = Action && Component->mInteractionSlot && !ZoneKey.IsNone() ? Component->mInteractionSlot->FindZone(ZoneKey) : nullptr;
  // A non-null Zone implies an Action and so a Component, which is why Component is used here
  // untested. The two lookups bind the progress and success properties for the later ticks, and
  // the theft needs both.
  if (!Frame || !Configuration || !Zone || !Component->FindProperty(Frame->mProgress, FName(NAME_mPickpocketProgress), Group) ||
      !Component->FindProperty(Frame->mSucceed, FName(NAME_mPickpocketSucceed), Group) || !Frame->mProgress.IsValid() ||
      !Frame->mSucceed.IsValid()) {
    // The first property may have been bound before the second failed. Both handles are cleared so
    // that the frame does not keep half a binding.
    if (Frame) {
      Frame->mProgress.Reset();
      Frame->mSucceed.Reset();
    }
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  Frame->mConfiguration = Configuration;
  AActor* Owner = _Instance->GetOwnerActor();
  // The property outlives a single theft, and OnPlayerExit reads it to decide on success. Without
  // this reset an aborted attempt could inherit the 1 of an earlier one.
  WriteSucceed(Frame->mSucceed, 0, Owner);

  AGloamPawn_Hero* Hero = GetHero(_Base);
  FGloam3CController* Controller3C = HeroController3C(Hero);
  // Where the hero stands to take it, the way from the object's interaction point out to there,
  // and the angle of his approach.
  FVector Placement, Direction;
  FRotator Facing;
  FLOAT BestScore = 3.4028235e38f;
  if (Hero && Controller3C && Component->ComputeApproachPlacement(Group, Hero, Zone, TRUE, -1.f, Placement, Direction, Facing, BestScore)) {
    auto* PickUp = Cast<AGSOPickUpObject>(Owner);
    Frame->mPickUp = PickUp;
    auto* Victim = PickUp ? Cast<AGloamPawn_NPCInterface>(PickUp->Base) : nullptr;
    Frame->mVictim = Victim;
    if (Victim) {
      PrepareVictimAction(Hero, *Controller3C, Victim, nullptr);
      // Placed between the two calls on purpose: PrepareVictimAction would overwrite the location,
      // and StartVictimLock takes its target from the pending action, so it must already be there.
      Controller3C->PendingActionData.mLocation = PickUp->Location;
      Controller3C->PickPocketKind = PICKPOCKETKIND_OnCharacter;
      StartVictimLock(Hero, *Controller3C);
    } else {
      // The hands reach from where the hero will stand, out past his own width.
      FGloam3CController::FPickUpActionData& Reach = Controller3C->PendingPickUpAction;
      // Starts from defaults so that nothing of an earlier pick-up remains in fields not set
      // below.
      Reach = FGloam3CController::FPickUpActionData();
      Reach.Object = PickUp;
      const UGloamHeroSettings* Settings = Hero->mHeroSettings;
      // Twice the collision radius: a radius of 40 gives a reach of 80 along the approach
      // direction. Without hero settings the offset is zero.
      const FLOAT Length = 2.f * (Settings ? Settings->mCollisionRadius : 0.f);
      const FVector Offset = Direction.SafeNormal() * Length;
      // The direction is in world space and is turned into the item's frame, so the offset goes
      // with the item's rotation.
      Reach.Offset = PickUp ? FRotationMatrix(PickUp->Rotation).InverseTransformNormal(Offset) : Offset;
      Reach.Flags = (Reach.Flags | PICKUPACTION_Reach) & ~PICKUPACTION_Attached;
      Controller3C->PickPocketKind = PICKPOCKETKIND_InWorld;
    }
    SetAnimFloat(Hero, GSOApproachAngleAnimVariable, BestScore);
  } else {
    auto* PickUp = Cast<AGSOPickUpObject>(Owner);
    // No placement was found, so no 3C action or lock is prepared, yet the theft goes on. Item and
    // victim are still stored because the ticks need them for the gauge, the reach and the
    // awareness test.
    Frame->mPickUp = PickUp;
    Frame->mVictim = PickUp ? Cast<AGloamPawn_NPCInterface>(PickUp->Base) : nullptr;
  }

  TArray<FLOAT> Segments;
  // One item fills the whole circle, so the steal's progress of 0 to 1 is also the gauge's.
  Segments.AddItem(1.f);
  if (UGloamUIPickPocket* Gauge = PickPocketGauge()) Gauge->StartTimer(Segments);
  if (Configuration->mAudioSettings) PostPickPocketSound(Configuration->mAudioSettings->mStartEvent);

  // The world blurs round the item while the hand closes on it.
  const UGloamPostProcessEffectDesc* Effect = StealEffect(Configuration);
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  // A handle of -1 means that the frame holds no effect; the test keeps a second one from being
  // added over it.
  if (Effect && Effects && Frame->mEffectHandle == -1) {
    FGloamPostProcessBlendParams Blend;
    Blend.BlendInTime = Configuration->mDuration;
    Blend.Duration = Effect->BlendInTime;
    Blend.BlendOutTime = 0.2f;
    Blend.Priority = 722;
    Effects->AddEffect(Frame->mEffectHandle, Hero, Blend);
    FVector ViewLocation;
    FRotator ViewRotation;
    const AGloamPlayerController* Controller = GetController(_Base);
    if (Controller && Controller->PlayerCamera) Controller->PlayerCamera->GetCameraViewPoint(ViewLocation, ViewRotation);
    const FLOAT Distance = (Owner->Location - ViewLocation).Size();
    // The depth of field's two distances put the focus on the item.
    FPostProcessSettings Block = Effect->Settings;
    // Written to a local copy of the settings, so the shared template keeps its own distances.
    Block.DOF.FocusDistance = Distance;
    Block.DOF.BlurStart = Distance;
    BuildCameraEffectStack(*Effects, Frame->mEffectHandle, Block, FALSE);
  }
  if (IGloamSmartObjectInterface* SmartObject = InterfaceCast<IGloamSmartObjectInterface>(Owner)) {
    const AGloamPlayerController* Controller = GetController(_Base);
    // Field of view and look-at both receive the length of the steal as their time, like the
    // blur's blend-in above.
    ApplyPlayerFOV(Controller ? static_cast<AActor*>(Controller->PlayerCamera) : nullptr, SmartObject, Group, mFOVEntry, Configuration->mDuration);
    StartPlayerLookAt(Hero, SmartObject, Group, mLookAtEntry, 1, Configuration->mDuration, mLookAtFlag);
  }
  PlayInteractantAnimState(_Instance, _Stack, FName(TEXT("PickpocketGrabIn")));
}

void UGSOBActionSingleLootPickpocketNode::OnPlayerUpdate(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                         FComplexInteractionFrame& _Base, FLOAT _DeltaTime) {
  FSingleLootPickpocketFrame* Frame = FindSingleLootFrame(_Stack);
  const auto* Configuration = Frame ? Cast<UGSOConfigDataSingleLootPickpocket>(Frame->mConfiguration) : nullptr;
  if (!Configuration) return;
  AActor* Owner = _Instance->GetOwnerActor();
  UGloamActionMapManager* Map = ActionMap(_Base);
  // Computed before the outcome is known, but it counts only while time is left: a steal whose
  // time is up succeeds even if the victim notices or the button is released in that tick.
  const UBOOL bAbort =
      IsCharacterAware(Cast<AActor>(Frame->mVictim)) || !Map || Map->GetAnalogAction(FName(TEXT("Interact_Hold"))) <= 0.0001f;
  // A steal of no duration succeeds at its first tick.
  const FLOAT Duration = Configuration->mDuration;
  FLOAT Progress = Duration > 0.f ? Clamp(Frame->mElapsed / Duration, 0.f, 1.f) : 1.f;
  // The elapsed time is that of earlier ticks, as this tick's share is added only in the last
  // branch. With a duration of 1 and ticks of 0.4, the third tick fills the gauge and the fourth
  // succeeds.
  if (Duration <= 0.f || Frame->mElapsed / Duration >= 1.f) {
    // Must come before CompleteAction, because OnPlayerExit reads this property to tell a success
    // from an abort.
    WriteSucceed(Frame->mSucceed, 1, Owner);
    // A pocket picked refills the hero's focus.
    AGloamPawn_Hero* Hero = GetHero(_Base);
    if (Hero && Hero->mFocusComponent) {
      Hero->mFocusComponent->DispatchFocusEvent(FGloamFocusGainEvent(FOCUSGAIN_Pickpocketed, Cast<AActor>(Frame->mVictim)));
    }
    CompleteAction(_Instance, _Stack, TRUE);
  } else if (bAbort) {
    CompleteAction(_Instance, _Stack, TRUE);
  } else {
    Frame->mElapsed += _DeltaTime;
    Progress = Clamp(Frame->mElapsed / Duration, 0.f, 1.f);
    SetNotifiedFloat(Frame->mProgress, Progress, Owner);
  }
  // Reached after completion too, so the hand and gauge get a last update in the final tick. On an
  // abort the gauge shows the progress reached so far.
  if (const auto* PickUp = Cast<AActor>(Frame->mPickUp)) {
    SendPickPocketReachEvent(GetHero(_Base), Cast<AActor>(Frame->mVictim), PickUp->Location);
  }
  if (UGloamUIPickPocket* Gauge = PickPocketGauge()) {
    Gauge->SetProgress(Progress);
    if (const auto* PickUp = Cast<AActor>(Frame->mPickUp)) Gauge->SetWorldPosition(PickUp->Location);
  }
}

void UGSOBActionSingleLootPickpocketNode::OnPlayerExit(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Base) {
  (void)_Instance;
  if (_Base.GetKind() != GSOFRAME_SingleLootPickpocket) return;
  FSingleLootPickpocketFrame& Frame = static_cast<FSingleLootPickpocketFrame&>(_Base);
  const auto* Configuration = Cast<UGSOConfigDataSingleLootPickpocket>(Frame.mConfiguration);
  if (!Configuration) return;
  const UGloamPickPocketAudioSettings* Audio = Configuration->mAudioSettings;
  // The outcome is taken from the property, not from the elapsed time, so an abort skips the
  // success action and sound while the cleanup below runs either way.
  if (IsSucceedSet(Frame.mSucceed)) {
    Send3CPickPocketSuccess(GetHero(Frame), Cast<AGloamPawn_NPCInterface>(Frame.mVictim));
    if (Audio) PostPickPocketSound(Audio->mSuccessEvent);
  }
  if (UGloamUIPickPocket* Gauge = PickPocketGauge()) Gauge->StopTimer();
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  // An effect that has already become inactive is not removed again. The blend-out time falls back
  // to 0.2 when the template cannot be found.
  if (Effects && Frame.mEffectHandle != -1 && !Effects->IsEffectInactive(Frame.mEffectHandle)) {
    const UGloamPostProcessEffectDesc* Effect = StealEffect(Configuration);
    Effects->RemoveEffect(Frame.mEffectHandle, Effect ? Effect->BlendOutTime : 0.2f);
    Frame.mEffectHandle = -1;
  }
  // Played after a success as well as after an abort, and it accepts missing audio settings.
  PlayPickPocketEndSound(Audio);
}
