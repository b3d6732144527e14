/*
 * Sends an NPC to a hiding spot, keeps it there unseen for a while and brings it out again, near
 * its combat target if a spot is free there. UpdateRoleState answers the enter, update and exit
 * calls along the path ChooseSpot, RunToSpot, EnterSpot, Hidden, LeaveSpot, Done; the run and the
 * two animations are child behaviours whose end moves it on. A spot is claimed through its
 * mOccupant, which FindHidingSpot respects. HIDEFLAG_Abandoned cuts the path short and has to be
 * set before the state change it should affect.
 */
#include "Behaviors/GloamAIBehaviorHide.h"

#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIHidingSpot.h"
#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamHeroStates.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCData.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamAIBehaviorHide) {
  CONFIG(Engine);
  PROPERTY(mGoto, CPF_Transient);
  PROPERTY(mAnimation, CPF_Transient);
  PROPERTY_INT(mHideFlags, CPF_Transient);
  PROPERTY(mTimer, CPF_Transient);
}

FLOAT UGloamAIBehaviorHide::GetSearchRadius(const AGloamPawn_NPC* _Pawn) {
  const auto* Freak = _Pawn ? Cast<UGloamNPCDefinitionFreak>(_Pawn->mNPCDefinition) : nullptr;
  return Freak ? Freak->mHidingSpotSearchRadius : SearchRadius;
}

FLOAT UGloamAIBehaviorHide::DrawHideTime(const AGloamPawn_NPC* _Pawn) {
  const auto* Freak = _Pawn ? Cast<UGloamNPCDefinitionFreak>(_Pawn->mNPCDefinition) : nullptr;
  if (!Freak) return HideTime;
  const FLOAT Min = (FLOAT)Freak->mHideTimeMin;
  const FLOAT Max = (FLOAT)Freak->mHideTimeMax;
  // A draw of 0 gives Min and 32767 gives Max; between 4 and 10, a draw of 16384 gives about 7.
  return Min + (Max - Min) * ((FLOAT)appRand() / 32767.f);
}

// Takes the first usable spot. Room IDs of 0 and below are passed on as -1. A spot the NPC holds
// itself counts as occupied, so it is not found again.
AGloamAIHidingSpot* UGloamAIBehaviorHide::FindHidingSpot(AGloamPawn_NPC* _Pawn, const FVector& _Location, INT _RoomId) {
  UGloamAIManager* Manager = GetRunningAIManager();
  if (!_Pawn || !Manager) return nullptr;
  TArray<FGloamRoomListener> Entries;
  // Gathered nearest first.
  Manager->GatherRoomActorsOfClass(AGloamAIHidingSpot::StaticClass(), Entries, _Location, GetSearchRadius(_Pawn),
                                   _RoomId > 0 ? _RoomId : -1);
  for (const FGloamRoomListener& Entry : Entries) {
    auto* Spot = Cast<AGloamAIHidingSpot>(Entry.mListener);
    if (Spot && !Spot->IsPendingKillActor() && !Spot->mOccupant && IsRoomAccessibleToNPC(_Pawn, Spot->mRoomID))
      return Spot;
  }
  return nullptr;
}

void UGloamAIBehaviorHide::Start() {
  ChangeState(HIDESTATE_ChooseSpot, TRUE);
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->AddActionRequestListenerPair(this, this);
  UGloamAIBehaviorGenericRole::Start();
}

// Answers 0 while the NPC is still outside or done, and 2 from EnterSpot to LeaveSpot.
INT UGloamAIBehaviorHide::HandleOverrideEvent(UGloamAIEventOverride* /*_Event*/) {
  const INT State = GetState();
  return State == HIDESTATE_ChooseSpot || State == HIDESTATE_RunToSpot || State == HIDESTATE_Done ? 0 : 2;
}

void UGloamAIBehaviorHide::Complete(INT _Result) {
  if (!IsEnded()) {
    // Set first, so the exits of RunToSpot and EnterSpot, run by the change to Done, neither move
    // the NPC to the spot nor hide it again after ShowNPC.
    mHideFlags |= HIDEFLAG_Abandoned;
    ShowNPC(TRUE);
    if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->SetPhysics(PHYS_Walking);
    ReleaseHidingSpot();
    if (GetState() == HIDESTATE_Hidden) {
      CompleteChild(mGoto);
      CompleteChild(mAnimation);
      mTimer = CompletedWhileHidden;
      MarkEnded();
    } else {
      CompleteWithSubBehaviors(_Result, {&mGoto, &mAnimation}, nullptr);
      if (IsSucceeded()) ReleaseHidingSpot();
    }
  }
  ChangeState(HIDESTATE_Done, TRUE);
}

void UGloamAIBehaviorHide::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  // Compared before the base call, so the answer holds even if the base clears mGoto.
  const UBOOL bRun = _Behavior && _Behavior == mGoto;
  UGloamAIBehaviorGenericRole::OnBehaviorEnded(_Behavior, _EndCode);
  if (!bRun) return;
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (_EndCode == GLOAMAIBEHAVIOREND_Finished && Pawn && !(Pawn->mStateFlags & StateFlagNoHide)) {
    ChangeState(HIDESTATE_EnterSpot, TRUE);
  } else {
    // Keeps ExitRunToSpot from moving the NPC onto a spot it did not reach or may not use.
    mHideFlags |= HIDEFLAG_Abandoned;
    ChangeState(HIDESTATE_Done, TRUE);
  }
}

UBOOL UGloamAIBehaviorHide::UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  const UBOOL bAbandoned = (mHideFlags & HIDEFLAG_Abandoned) != 0;
  switch (_State) {
    case HIDESTATE_ChooseSpot:
      if (_Kind == GloamFSMCall_Enter) EnterChooseSpot();
      return _Kind != GloamFSMCall_Update;
    case HIDESTATE_RunToSpot:
      if (_Kind == GloamFSMCall_Enter) EnterRunToSpot();
      else if (_Kind == GloamFSMCall_Update) UpdateRunToSpot();
      else if (!bAbandoned) ExitRunToSpot();
      return TRUE;
    case HIDESTATE_EnterSpot:
      if (_Kind == GloamFSMCall_Enter) {
        if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->SetPhysics(PHYS_None);
        StartSpotAnimation(FALSE);
      } else if (_Kind == GloamFSMCall_Update) {
        // A null mAnimation is the sign that the animation child is over; UpdateLeaveSpot reads it
        // the same way.
        if (!mAnimation && !bAbandoned) ChangeState(HIDESTATE_Hidden, TRUE);
      } else if (!bAbandoned) {
        ShowNPC(FALSE);
      }
      return TRUE;
    case HIDESTATE_Hidden:
      if (_Kind == GloamFSMCall_Enter) mTimer = DrawHideTime(GetPawn());
      else if (_Kind == GloamFSMCall_Update) UpdateHidden(_DeltaTime);
      return TRUE;
    case HIDESTATE_LeaveSpot:
      if (_Kind == GloamFSMCall_Enter) EnterLeaveSpot();
      else if (_Kind == GloamFSMCall_Update) UpdateLeaveSpot(_DeltaTime);
      else ExitLeaveSpot();
      return TRUE;
    case HIDESTATE_Done:
      if (_Kind == GloamFSMCall_Enter) EnterDone();
      return _Kind != GloamFSMCall_Update;
    default:
      return FALSE;
  }
}

void UGloamAIBehaviorHide::EnterChooseSpot() {
  AGloamPawn_NPC* Pawn = GetPawn();
  AGloamAIHidingSpot* Spot = Pawn ? FindHidingSpot(Pawn, Pawn->Location, Pawn->mCurrentRoomId) : nullptr;
  if (!Spot) {
    ChangeState(HIDESTATE_Done, TRUE);
    return;
  }
  // Claimed before the run, so no other NPC's search picks the spot while this one is on its way.
  TakeHidingSpot(Spot);
  ChangeState(HIDESTATE_RunToSpot, TRUE);
}

void UGloamAIBehaviorHide::EnterRunToSpot() {
  AGloamPawn_NPC* Pawn = GetPawn();
  AGloamAIHidingSpot* Spot = mHidingSpot;
  if (!Pawn || !Spot) {
    ChangeState(HIDESTATE_Done, TRUE);
    return;
  }
  StartRoleChild<UGloamAIBehaviorGoto>(mGoto, [&](UGloamAIBehaviorGoto& _Goto) {
    _Goto.SetPaceFlag(Pawn->DecidePace(Spot->Location, TRUE));
    _Goto.SetDestination(Spot->Location, TRUE);
    _Goto.SetGoalRotation(Spot->Rotation);
  });
}

void UGloamAIBehaviorHide::UpdateRunToSpot() {
  AGloamPawn_NPC* Pawn = GetPawn();
  auto* Goto = Cast<UGloamAIBehaviorGoto>(mGoto);
  if (Pawn && Goto && mHidingSpot) Goto->SetPaceFlag(Pawn->DecidePace(mHidingSpot->Location, TRUE));
  if (ShouldAbandon()) Abandon();
}

// Only an aware NPC with the abandonable flag gives up, and not while its enemy is a hero on a
// rope. A missing target casts to null just as a non-hero does, so such an NPC without a target
// gives up at once.
UBOOL UGloamAIBehaviorHide::ShouldAbandon() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !(Pawn->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_Aware) || !(Pawn->mStateFlags & StateFlagAbandonable))
    return FALSE;
  const auto* Enemy = Cast<AGloamPawn_Hero>(Pawn->GetCombatTarget());
  if (Enemy && (IsHeroInRopeState(Enemy) || IsHeroInRopeSlideState(Enemy))) return FALSE;
  // An enemy that is no hero has no camera to watch it coming with.
  return !Enemy || Enemy->IsCameraStateInactive() || Pawn->IsWithinFreakThreshold();
}

void UGloamAIBehaviorHide::Abandon() {
  ReleaseHidingSpot();
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    Pawn->mFightStage = 0;
    if (Pawn->mDefensiveMoodTrigger) Pawn->mDefensiveMoodTrigger->Reset(FALSE);
  }
  mHideFlags |= HIDEFLAG_Abandoned;
  ChangeState(HIDESTATE_Done, TRUE);
}

void UGloamAIBehaviorHide::ExitRunToSpot() {
  AGloamPawn_NPC* Pawn = GetPawn();
  AGloamAIHidingSpot* Spot = mHidingSpot;
  if (!Pawn || !Spot) return;
  // Puts the NPC exactly on the spot for the enter animation, wherever the goto stopped. The last
  // argument skips the collision check, so something standing there does not prevent the move.
  if (UWorld* World = Pawn->GetWorld()) World->FarMoveActor(Pawn, Spot->Location, FALSE, TRUE);
  Pawn->SetRotation(Spot->Rotation);
  Pawn->SetDesiredRotation(Spot->Rotation, TRUE, TRUE, -1.f);
  Pawn->ClearFocus(NPCFOCUS_Both, GetFName());
}

void UGloamAIBehaviorHide::StartSpotAnimation(UBOOL _bExit) {
  AGloamAIHidingSpot* Spot = mHidingSpot;
  // Without the spot's animation the child ends at its first update.
  StartRoleChild<UGloamAIBehaviorPlayAnim>(mAnimation, [&](UGloamAIBehaviorPlayAnim& _Animation) {
    _Animation.mAnimation = Spot ? (_bExit ? Spot->mExitAnimation : Spot->mEnterAnimation) : nullptr;
  });
}

void UGloamAIBehaviorHide::UpdateHidden(FLOAT _DeltaTime) {
  mTimer -= _DeltaTime;
  // With 0.02 left, a frame of 0.033 brings the timer to -0.013 and the NPC comes out; at exactly
  // 0 it waits one more update.
  if (mTimer >= 0.f) return;
  AGloamPawn_NPC* Pawn = GetPawn();
  AActor* Enemy = Pawn ? Pawn->GetCombatTarget() : nullptr;
  // It comes out near its enemy when a spot is free there, else where it went in.
  AGloamAIHidingSpot* Spot = Enemy ? FindHidingSpot(Pawn, Enemy->Location, Pawn->mCurrentRoomId) : nullptr;
  if (Spot) {
    // Released while mHidingSpot still names the old spot; TakeHidingSpot overwrites the pointer
    // and would leave that spot occupied. The search ran with the old spot still claimed, so the
    // new one is a different spot.
    ReleaseHidingSpot();
    TakeHidingSpot(Spot);
  }
  ChangeState(HIDESTATE_LeaveSpot, TRUE);
}

void UGloamAIBehaviorHide::EnterLeaveSpot() {
  // The timer now counts up, from the start of LeaveSpot.
  mTimer = 0.f;
  if (mHideFlags & HIDEFLAG_Abandoned) return;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && mHidingSpot) {
    if (UWorld* World = Pawn->GetWorld()) World->FarMoveActor(Pawn, mHidingSpot->Location, FALSE, TRUE);
    // What it carries comes along to where it reappears.
    Pawn->ForceUpdateComponents(TRUE);
    FRotator Facing = mHidingSpot->Rotation;
    Facing.Yaw += LeaveYawTurn;
    Pawn->SetRotation(Facing);
  }
  StartSpotAnimation(TRUE);
}

void UGloamAIBehaviorHide::UpdateLeaveSpot(FLOAT _DeltaTime) {
  if (!mAnimation) {
    ChangeState(HIDESTATE_Done, TRUE);
    return;
  }
  const AGloamPawn_NPC* Pawn = GetPawn();
  // Tested before the frame's time is added. If RevealDelay were 0.1, frames of 0.04 would test 0,
  // 0.04, 0.08 and 0.12, and show the NPC at the fourth. An animation that ends sooner leaves the
  // showing to ExitLeaveSpot.
  if (mTimer > RevealDelay && Pawn && Pawn->bHidden) ShowNPC(TRUE);
  mTimer += _DeltaTime;
}

void UGloamAIBehaviorHide::ExitLeaveSpot() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && Pawn->mDefensiveMoodTrigger) Pawn->mDefensiveMoodTrigger->Reset(FALSE);
  if (Pawn) Pawn->SetPhysics(PHYS_Walking);
  // Reads mHidingSpot, so it comes before the pointer is cleared; the other way round the spot
  // would stay occupied.
  ReleaseHidingSpot();
  mHidingSpot = nullptr;
  ShowNPC(TRUE);
}

// Entered from several states, so it repeats what an earlier step may have done: showing the NPC
// and releasing the spot can both be done twice without harm.
void UGloamAIBehaviorHide::EnterDone() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn) {
    Pawn->SetFocusOnActor(Pawn->GetCombatTarget(), NPCFOCUS_Both, GetFName());
    ShowNPC(TRUE);
    Pawn->mFightStage = 0;
  }
  ReleaseHidingSpot();
  mAnimation = nullptr;
  OnCompleted(0);
}

// Does not release a spot held before, and needs a non-null one; both callers check that.
void UGloamAIBehaviorHide::TakeHidingSpot(AGloamAIHidingSpot* _Spot) {
  _Spot->mOccupant = GetPawn();
  mHidingSpot = _Spot;
}

// The occupant check keeps a late second call from evicting another NPC that has claimed the spot
// since. mHidingSpot itself stays set.
void UGloamAIBehaviorHide::ReleaseHidingSpot() {
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (mHidingSpot && Pawn && mHidingSpot->mOccupant == Pawn) mHidingSpot->mOccupant = nullptr;
}

// Collision goes with visibility, so a hidden NPC does not block or get hit by others.
void UGloamAIBehaviorHide::ShowNPC(UBOOL _bShown) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  Pawn->SetHidden(!_bShown);
  Pawn->SetCollision(_bShown, _bShown, Pawn->bIgnoreEncroachers);
}
