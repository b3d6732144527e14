/*
 * Runs the stage after the hero is lost: an NPC walks up to the remembered disturbance or stays
 * put, looks round and finishes, while a boss first shoots an arrow at the place. Walking up is
 * rationed by a token pool in the AI manager; mTokenFlags records whether this behaviour holds a
 * token, and Cleanup(), reached from both End() and Abort(), gives it back. Sub-behaviours sit in
 * mWalk, mAnimation and mArrow, and OnBehaviorEnded() empties the slot, which the state updates
 * read as the signal to move on. Certain stimuli cut the run short.
 */
#include "Behaviors/GloamAIBehaviorClearLTP.h"

#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Behaviors/GloamAIBehaviorRVKFireExplosiveArrow.h"
#include "GloamAIActivityRecognitionMap.h"
#include "GloamAIController.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkParams.h"
#include "GloamKynapseRoom.h"
#include "GloamNames.h"
#include "GloamNPCActionTasks.h"
#include "GloamPawn_NPC.h"
#include "GloamASGPManager.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(UGloamAIBehaviorClearLTP) {
  CONFIG(Engine);
  PROPERTY(mWalk, CPF_Transient);
  PROPERTY(mAnimation, CPF_Transient);
  PROPERTY(mArrow, CPF_Transient);
  PROPERTY_INT(mTokenFlags, CPF_Transient);
  PROPERTY(mLookTimer, CPF_Transient);
  PROPERTY(mDestination, CPF_Transient);
  PROPERTY(mStopTimer, CPF_Transient);
}

// A controller that is pending kill or already marked unreachable by the garbage collector counts
// as gone, even though its pointer is not null. The combat and combat move behaviours use the same
// test before they touch mController.
UBOOL IsBehaviorControllerGone(const AGloamAIController* _Controller) {
  return !_Controller || _Controller->IsPendingKillActor() || _Controller->HasAnyFlags(RF_Unreachable);
}

namespace {

// Bit 13 (0x2000) of the pawn's mNPCFlags, set once a stimulus has cut the clearing short.
constexpr DWORD ClearingAbandonedFlag = 1u << 13;

UBOOL IsInKindRange(BYTE _Kind, BYTE _Low, BYTE _High) { return _Kind >= _Low && _Kind <= _High; }

// The stimuli that tell a clearing NPC the hero is back somewhere else.
UBOOL IsAbandoningStimulus(const UGloamAIEventStimulus* _Event, INT _HeroRoomClass, UBOOL _bBoss) {
  const BYTE Kind = _Event->mType;
  // With the hero's room in class 1 the severity is not looked at, and bosses and others react to
  // the same kinds, 28 to 32 with both ends included.
  if (_HeroRoomClass == 1) return IsInKindRange(Kind, 28, 32);
  if (_Event->mSeverity != 3) return FALSE;
  if (_bBoss) return IsInKindRange(Kind, 28, 32);
  // The lists differ by rank: at severity 3, kind 9 stops an ordinary NPC but not a boss, and kind
  // 29 stops a boss but not an ordinary NPC.
  return IsInKindRange(Kind, 8, 10) || IsInKindRange(Kind, 13, 18) || Kind == 28 || Kind == 30 || Kind == 47;
}

// Height is left out, so an NPC one floor above the place counts as being close to it.
FLOAT Distance2D(const FVector& _A, const FVector& _B) {
  const FLOAT DX = _A.X - _B.X;
  const FLOAT DY = _A.Y - _B.Y;
  return appSqrt(DX * DX + DY * DY);
}

UGloamAIActivityRecognitionMap* GetActivityMap(UGloamAIManager* _Manager) {
  return _Manager && _Manager->Stage ? _Manager->Stage->mActivityMap : nullptr;
}

}  // namespace

UGloamAIManager* UGloamAIBehaviorClearLTP::GetAIManager() const { return GetRunningAIManager(); }

UGAIK_Disturbance* UGloamAIBehaviorClearLTP::GetChaseKnowledge() const {
  AGloamPawn_NPC* Pawn = GetPawn();
  UGloamAIKnowledgeHolder* Holder = Pawn ? Pawn->mKnowledgeHolder : nullptr;
  return Holder ? Holder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_ChaseDisturbance)) : nullptr;
}

// Gives 0 when there is no manager or the room check fails. Callers that test for "not 1" or "not
// 2" therefore let this case through as well.
INT UGloamAIBehaviorClearLTP::GetHeroRoomClass() const {
  UGloamAIManager* Manager = GetAIManager();
  if (!Manager || !Manager->CheckHeroRoomState()) return 0;
  return Manager->ClassifyHeroRoom();
}

UBOOL UGloamAIBehaviorClearLTP::IsBoss() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn && Pawn->mNPCKind == AGloamPawn_NPC::NPCKIND_Boss;
}

// == Behaviour operations ==============================================================================

INT UGloamAIBehaviorClearLTP::HandleStimulusEvent(UGloamAIEventStimulus* _Event) {
  // The answer is 0 whether or not the stimulus stops the clearing; the effect lies in the
  // completion and in the pawn's flags.
  if (!_Event || !IsAbandoningStimulus(_Event, GetHeroRoomClass(), IsBoss())) return 0;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn) Pawn->mEngagementHandle.mFlags &= ~FGloamBehaviorHandle::HANDLE_Held;
  Complete(0);
  // Uses the pawn fetched before Complete(), so this last step does not depend on what GetPawn()
  // gives once the behaviour has completed.
  if (Pawn) Pawn->mNPCFlags |= ClearingAbandonedFlag;
  return 0;
}

// The sub-behaviours are wound up just once, guarded by IsEnded(), but the move to the finish
// state is requested on every call.
void UGloamAIBehaviorClearLTP::Complete(INT _Result) {
  if (!IsEnded()) {
    // The sub-behaviours in their order; the arrow, when it runs, has the last word.
    CompleteWithSubBehaviors(_Result, {&mAnimation, &mWalk, &mArrow}, &mArrow);
  }
  ChangeState(CLEARLTP_Finish, TRUE);
}

void UGloamAIBehaviorClearLTP::End() {
  Cleanup();
  UGloamAIBehaviorFSM::End();
}

void UGloamAIBehaviorClearLTP::Abort() {
  UGloamAIBehaviorFSM::Abort();
  Cleanup();
}

// May run more than once: the held flag is dropped together with the token, so a second call
// cannot return the same token again, and the slots are simply nulled again.
void UGloamAIBehaviorClearLTP::Cleanup() {
  if (mTokenFlags & CLEARTOKEN_Held) {
    if (UGloamAIManager* Manager = GetAIManager()) Manager->ReturnToken();
    mTokenFlags &= ~CLEARTOKEN_Held;
  }
  AGloamPawn_NPC* Pawn = GetPawn();
  // Position and focus are given up just for a live NPC. The token above goes back in either case,
  // or the NPCs waiting in UpdateLook() for a full pool would stay there.
  if (Pawn && Pawn->IsLiveNPC()) {
    if (Pawn->mPositionManager) Pawn->mPositionManager->RemoveNPC(Pawn);
    // The focus is removed under this behaviour's own name, the same name EnterLook() sets it
    // with.
    Pawn->ClearFocus(NPCFOCUS_Both, GetFName());
  }
  mWalk = nullptr;
  mAnimation = nullptr;
  mArrow = nullptr;
}

// An empty slot is how the states learn that a sub-behaviour is over, so a new slot has to be
// added here too, or its state would wait on a finished behaviour.
void UGloamAIBehaviorClearLTP::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
  if (!_Behavior) return;
  if (mAnimation == _Behavior) mAnimation = nullptr;
  if (mWalk == _Behavior) mWalk = nullptr;
  if (mArrow == _Behavior) mArrow = nullptr;
}

// Each state does its set-up on the enter call and decides on its successor in the update call.
// Once the controller is gone nothing runs and FALSE is returned.
UBOOL UGloamAIBehaviorClearLTP::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (IsBehaviorControllerGone(mController)) return FALSE;
  switch (_State) {
    case CLEARLTP_Start:
      if (_Kind == GloamFSMCall_Enter) EnterStart();
      else if (_Kind == GloamFSMCall_Update) DecideRoute();
      return TRUE;
    case CLEARLTP_Walk:
      if (_Kind == GloamFSMCall_Enter) EnterWalk();
      else if (_Kind == GloamFSMCall_Update) UpdateWalk(_DeltaTime);
      return TRUE;
    case CLEARLTP_Look:
      if (_Kind == GloamFSMCall_Enter) EnterLook();
      else if (_Kind == GloamFSMCall_Update) UpdateLook(_DeltaTime);
      return TRUE;
    case CLEARLTP_BossArrow:
      // EnterBossArrow() may return without starting an arrow. The empty slot then leads to the
      // look state at the next update, just as a finished shot does.
      if (_Kind == GloamFSMCall_Enter) EnterBossArrow();
      else if (_Kind == GloamFSMCall_Update && !mArrow) ChangeState(CLEARLTP_Look, TRUE);
      return TRUE;
    case CLEARLTP_Finish:
      if (_Kind != GloamFSMCall_Enter) return FALSE;
      EnterFinish();
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

// == States ============================================================================================

void UGloamAIBehaviorClearLTP::EnterStart() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn) {
    ReleaseBehaviorHandle(Pawn->mEngagementHandle, 1);
    Pawn->ResetFocusChannel(NPCFOCUS_Head);
    Pawn->ResetFocusChannel(NPCFOCUS_Body);
    // While this flag is set, the combat behaviour answers stimuli with 1. Clearing it makes that
    // answer 0 until a melee or ranged fight sets the flag again.
    Pawn->mCombatFlags &= ~AGloamPawn_NPC::COMBATFLAG_InCombat;
  }
  // The zero vector stands for "no destination"; EnterWalk() tests for it.
  mDestination = FVector(0.f, 0.f, 0.f);
  mTokenFlags &= ~CLEARTOKEN_Held;
  UGloamAIManager* Manager = GetAIManager();
  // The NPC speaks up just when at least one token is free, that is, when somebody could still
  // walk up.
  if (Manager && Manager->GetTokenCount() >= 1) {
    FGloamBarkParams Params;
    Params.SetKindEleven(22);
    RequestOwnBark(Params);
  }
}

void UGloamAIBehaviorClearLTP::DecideRoute() {
  UGloamAIManager* Manager = GetAIManager();
  if (IsBoss()) {
    // The boss holds a token only when there was one to take: giving back one never taken would
    // let more NPCs walk up than the pool allows.
    if (Manager && Manager->TakeToken()) mTokenFlags |= CLEARTOKEN_Held;
    // The boss counts as leader even when the pool had no token left for it.
    mTokenFlags |= CLEARTOKEN_Leader;
    ChangeState(CLEARLTP_BossArrow, TRUE);
    return;
  }
  // With the pool empty the NPC looks from where it stands, holding no token, and UpdateLook()
  // then makes it wait for the others.
  if (!Manager || Manager->GetTokenCount() <= 0) {
    ChangeState(CLEARLTP_Look, TRUE);
    return;
  }
  UGAIK_Disturbance* Knowledge = GetChaseKnowledge();
  // TakeToken() stands last so that no token is spent on an NPC that knows of no disturbance or
  // cannot reach its room.
  if (Knowledge && CanReachRoom(GetPawn(), Knowledge->GetRoomID()) && Manager->TakeToken()) {
    mTokenFlags |= CLEARTOKEN_Held;
    // The first to draw from a full pool leads: with TokenMax at 3 the count drops to 2, which
    // equals 3 - 1. The next one leaves 1 and does not lead.
    if (Manager->GetTokenCount() == Manager->TokenMax - 1) mTokenFlags |= CLEARTOKEN_Leader;
  }
  // The walk state is entered even when no token was taken. EnterWalk() repeats the reach test and
  // falls back to looking if it fails.
  ChangeState(GetHeroRoomClass() != 1 ? CLEARLTP_Walk : CLEARLTP_Look, TRUE);
}

// Has two sources: an NPC whose own spawner lies in the disturbance's room gets a position near
// the disturbance, and others get the hero position kept by the activity map. A zero vector tells
// EnterWalk() not to walk.
FVector UGloamAIBehaviorClearLTP::ChooseDestination(UGAIK_Disturbance* _Knowledge) {
  AGloamPawn_NPC* Pawn = GetPawn();
  const FVector None(0.f, 0.f, 0.f);
  if (!Pawn || !_Knowledge) return None;
  const INT RoomID = _Knowledge->GetRoomID();
  AGloamKynapseRoom* Room = GetRoomByID(RoomID);
  TArray<AActor*> Spawners;
  if (Room) Room->GetActorsOfClass(AWaypointNPCSpawner::StaticClass(), Spawners);
  if (Room && Pawn->mSpawner && Spawners.ContainsItem(Pawn->mSpawner)) {
    const UBOOL bLeader = (mTokenFlags & CLEARTOKEN_Leader) != 0;
    Pawn->SetPositioningSlot(2, bLeader ? UGloamASGPManager::POSITION_ClientCenter : 2);
    const FVector Place = _Knowledge->GetLocation();
    FVector Point;
    UGloamAIManager* Manager = GetAIManager();
    const UBOOL bFound = Manager && Manager->FindPositionNear(Pawn, Place, RoomID, Point);
    const FLOAT Threshold = bLeader ? LeaderWalkDistance : WalkDistance;
    // The distance runs from the disturbance to where the NPC stands now, not to the point found.
    // An NPC already within the threshold gets no destination and goes straight to looking.
    return bFound && Distance2D(Place, Pawn->Location) > Threshold ? Point : None;
  }
  FVector Newest;
  UGloamAIActivityRecognitionMap* Map = GetActivityMap(GetAIManager());
  if (!Map) return None;
  Map->GetLastUsableHeroPosition(Newest, FALSE, Pawn);
  return Newest;
}

void UGloamAIBehaviorClearLTP::EnterWalk() {
  AGloamPawn_NPC* Pawn = GetPawn();
  UGAIK_Disturbance* Knowledge = GetChaseKnowledge();
  AGloamKynapseRoom* OwnRoom = Pawn ? GetRoomByID(Pawn->GetCurrentRoomId()) : nullptr;
  const UBOOL bOwnRoomOutOfTerritory = OwnRoom && (OwnRoom->mRoomFlags & AGloamKynapseRoom::ROOMFLAG_OutOfTerritory);
  // With the hero's room in class 2, an NPC whose own room is out of territory does not walk,
  // while one still inside may. The null test on the knowledge has to come before its room is
  // asked for.
  const UBOOL bConsidered = (GetHeroRoomClass() != 2 || !bOwnRoomOutOfTerritory) && Knowledge &&
                            CanReachRoom(Pawn, Knowledge->GetRoomID());
  if (bConsidered) mDestination = ChooseDestination(Knowledge);
  if (!bConsidered || mDestination.IsZero()) {
    ChangeState(CLEARLTP_Look, TRUE);
    return;
  }
  auto* Walk = Cast<UGloamAIBehaviorGoto>(MakePooledBehavior(UGloamAIBehaviorGoto::StaticClass()));
  if (!Walk) {
    ChangeState(CLEARLTP_Look, TRUE);
    return;
  }
  // The slot is filled before the start so that OnBehaviorEnded() can match the walk should it end
  // during the start. If the start fails the slot is emptied, and UpdateWalk() goes on to looking.
  mWalk = Walk;
  Walk->Init(mController);
  Walk->SetPaceFlag(FALSE);
  Walk->SetDestination(mDestination, FALSE);
  UGloamAIManager* Manager = GetAIManager();
  if (Manager && !Manager->mbSearchPointChosen) {
    FVector Heading;
    UGloamAIActivityRecognitionMap* Map = GetActivityMap(Manager);
    if (Map && Map->GetHeading(Heading)) Walk->SetFinalDirection(Heading);
    else Walk->ClearFinalDirection();
  }
  Walk->SetMovementMode(Pawn ? Pawn->mCombatMovementMode : 0);
  if (!StartSubBehavior(Walk)) mWalk = nullptr;
  // A random share of MaxStopDelay, so that NPCs walking together do not all halt at one moment; a
  // draw of 0.25 gives a quarter of it.
  mStopTimer = MaxStopDelay * appFrand();
}

void UGloamAIBehaviorClearLTP::UpdateWalk(FLOAT _DeltaTime) {
  if (!mWalk) {
    ChangeState(CLEARLTP_Look, TRUE);
    return;
  }
  // Walking up to a hero out of the guards' territory: the walk stops short after a moment.
  AGloamPawn_NPC* Pawn = GetPawn();
  AGloamKynapseRoom* OwnRoom = Pawn ? GetRoomByID(Pawn->GetCurrentRoomId()) : nullptr;
  // The timer runs down just while all these conditions hold. It keeps its value in between and is
  // not reset.
  if (mWalk->IsEnded() || GetHeroRoomClass() != 2 || !OwnRoom ||
      !(OwnRoom->mRoomFlags & AGloamKynapseRoom::ROOMFLAG_OutOfTerritory))
    return;
  mStopTimer -= _DeltaTime;
  // The state is not changed here: once the end of the walk has emptied mWalk, the next update
  // moves on to looking.
  if (mStopTimer <= 0.f) mWalk->Complete(0);
}

// There are two ways to look: a timed gaze at the disturbance, or an animation turned towards it.
// UpdateLook() tells them apart by mLookTimer being above zero.
void UGloamAIBehaviorClearLTP::EnterLook() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  ReleaseBehaviorHandle(Pawn->mEngagementHandle, 0);
  const INT HeroRoomClass = GetHeroRoomClass();
  if ((mTokenFlags & CLEARTOKEN_Held) || HeroRoomClass == 1) {
    FGloamBarkParams Params;
    // Maps the room class to the bark's value: class 2 gives 0, class 1 gives 1, and the rest give
    // 2.
    Params.SetKindSeven(HeroRoomClass == 2 ? 0 : HeroRoomClass == 1 ? 1 : 2, mController->GetCurrentContainerID());
    RequestOwnBark(Params);
  }
  UGAIK_Disturbance* Knowledge = GetChaseKnowledge();
  UGloamAIManager* Manager = GetAIManager();
  // The check is made directly because GetHeroRoomClass() returns 0 when it fails, and 0 would
  // pass as "not 2" and wrongly pick the timed look.
  if (Manager && Manager->CheckHeroRoomState() && Manager->ClassifyHeroRoom() != 2) {
    mLookTimer = LookTime;
    if (Knowledge) Pawn->SetFocusOnLocation(Knowledge->GetLocation(), NPCFOCUS_Both, GetFName());
    return;
  }
  auto* Animation = Cast<UGloamAIBehaviorPlayAnim>(MakePooledBehavior(UGloamAIBehaviorPlayAnim::StaticClass()));
  if (!Animation) return;
  mAnimation = Animation;
  Animation->Init(mController);
  // A table too short for the index gives a null animation instead of a read past its end.
  Animation->mAnimation =
      Pawn->mAnimationTable.IsValidIndex(ClearingAnimationIndex) ? Pawn->mAnimationTable(ClearingAnimationIndex) : nullptr;
  Animation->mStartingDelay = AnimationStartDelay;
  Pawn->ClearFocus(NPCFOCUS_Both);
  if (Knowledge) {
    Animation->mPlayFlags |= UGloamAIBehaviorPlayAnim::PLAYFLAG_HipsFocus;
    Animation->mHipsFocusParams = Knowledge->GetLocation();
  }
  if (!StartSubBehavior(Animation)) mAnimation = nullptr;
}

// A timed look finishes when its time is up, without regard to tokens. The animated one finishes
// after the animation and, for an NPC without a token, after the pool is full again.
void UGloamAIBehaviorClearLTP::UpdateLook(FLOAT _DeltaTime) {
  if (mLookTimer > 0.f) {
    mLookTimer -= _DeltaTime;
    if (mLookTimer <= 0.f) {
      mLookTimer = 0.f;
      ChangeState(CLEARLTP_Finish, TRUE);
    }
    return;
  }
  if (mAnimation) return;
  // Without a token it stays back until every NPC that walked up has given its token back.
  if (!(mTokenFlags & CLEARTOKEN_Held)) {
    UGloamAIManager* Manager = GetAIManager();
    // With TokenMax at 3, a count of 2 means one NPC is still out, so this one waits. Without a
    // manager there is nothing to wait for.
    if (Manager && Manager->GetTokenCount() != Manager->TokenMax) return;
  }
  ChangeState(CLEARLTP_Finish, TRUE);
}

void UGloamAIBehaviorClearLTP::EnterBossArrow() {
  AGloamPawn_NPC* Pawn = GetPawn();
  UGAIK_Disturbance* Knowledge = GetChaseKnowledge();
  UClass* ArrowClass = GetArrowClass();
  if (!ArrowClass) ArrowClass = UGloamAIBehaviorRVKFireExplosiveArrow::StaticClass();
  if (!Pawn || !Knowledge) return;
  const FVector Place = Knowledge->GetLocation();
  const FVector Delta = Place - Pawn->Location;
  // Aims past the place along the line from the boss. From the origin to (300, 400, 0) the
  // direction is (0.6, 0.8, 0), so an overshoot of 100 would give (360, 480, 0). A boss standing
  // on the place has no direction, and the aim stays practically there.
  const FVector Aim = Place + (Delta.SizeSquared() > 1e-8f ? Delta.SafeNormal() : Delta) * ArrowAimOvershoot;
  UGloamAIBehavior* Arrow = MakePooledBehavior(ArrowClass);
  if (!Arrow) return;
  mArrow = Arrow;
  Arrow->Init(mController);
  AGloamPawn_RVK* Boss = Cast<AGloamPawn_RVK>(Pawn);
  AActor* Target = Boss ? Boss->mArrowTarget : nullptr;
  if (Target) Target->SetLocation(Aim);
  // Without a target actor the arrow behaviour succeeds at once and the boss only looks.
  if (auto* Explosive = Cast<UGloamAIBehaviorRVKFireExplosiveArrow>(Arrow)) Explosive->mTarget = Target;
  if (!StartSubBehavior(Arrow)) mArrow = nullptr;
}

void UGloamAIBehaviorClearLTP::EnterFinish() {
  AGloamPawn_NPC* Pawn = GetPawn();
  // The combat behaviour reads this flag when its clearing slot is empty: set, the combat
  // finishes; not set, it selects a state anew.
  if (Pawn && !IsEnded()) Pawn->mCombatFlags |= AGloamPawn_NPC::COMBATFLAG_ClearingFinished;
  mAnimation = nullptr;
  OnCompleted(0);
}

void UGloamAIBehaviorClearLTP::RequestOwnBark(FGloamBarkParams& _Params) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  _Params.ExtraFlag = 2;
  _Params.PriorityType = 1;
  _Params.TimingType = 1;
  UGloamAIBarkRequest* Request = CreateNPCBarkRequest(_Params, Pawn, this);
  mBarkRequest = Request;
  // A refused request is forgotten at once, so mBarkRequest does not point to one that was never
  // accepted.
  if (Request && !Request->Submit()) mBarkRequest = nullptr;
}
