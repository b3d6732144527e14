/*
 * Holds NPCs back for a while when an alert begins, so that they don't all rush the hero at once.
 * A delayed NPC turns toward its target, then stands looking at it until its time is up; one
 * suitable NPC at a time may take a turn and act. The registry is shared by all delays:
 * DelayingNpcs holds those being delayed, and WaitingDelayNpcs holds the one whose turn it is. The
 * states pass their progress through the context, and the root state reads it to choose the child.
 */
#include "Behaviors/GloamDelayNpcHsm.h"

#include "GloamAIManager.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnGC.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamAIBehaviorDelayNpc) { CONFIG(Engine); }

namespace {
constexpr BYTE BossNPCKind = 8;
// Only a guard of the alert's kind takes the turn; with the alert's kind-six bit, only a kind six.
constexpr BYTE ActingNPCType = 2;
constexpr BYTE KindSixNPCSubType = 6;
// The acting look and the wait: the look goal's modes.
constexpr INT ActingLookMode = 8;
constexpr INT WaitingLookMode = 1;
constexpr BYTE DelayAlertLevel = 3;
constexpr INT DelayMinAwareness = 4;
constexpr FLOAT DelaySpacingSeconds = 2.f;
// Closer to the hero than this (in the plane) an NPC is never held back.
constexpr FLOAT DelayMinDistanceSquared = 200.f * 200.f;
// 500 rotator units: the finest the orient request takes.
constexpr FLOAT TurnAngleTolerance = 2.74658203125f;

FLOAT WorldSeconds() {
  // Without a world or its info the clock reads 0.
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

UBOOL IsGone(const AGloamPawn_NPC* _Pawn) { return !_Pawn || _Pawn->IsPendingKillActor(); }

FGloamNPCOrientRequest* OrientRequestOf(const FDelayNpcHsmContext* _Context) {
  return _Context && _Context->Pawn ? NPCAnimGetOrientRequest(_Context->Pawn->mAnimComponent) : nullptr;
}
}  // namespace

// == The registry ======================================================================================

FDelayNpcRegistry& FDelayNpcRegistry::Get() {
  static FDelayNpcRegistry Registry;
  return Registry;
}

void FDelayNpcRegistry::Remove(TArray<AGloamPawn_NPC*>& _List, AGloamPawn_NPC* _Pawn) {
  const INT Index = _List.FindItemIndex(_Pawn);
  // One removal is enough, as pawns enter the lists through AddUniqueItem. RemoveSwap does not
  // keep the order, and nothing here relies on it.
  if (Index != INDEX_NONE) _List.RemoveSwap(Index);
}

void FDelayNpcRegistry::DropGonePawns() {
  for (TArray<AGloamPawn_NPC*>* List : {&WaitingDelayNpcs, &DelayingNpcs}) {
    // Runs backwards because RemoveSwap fills the gap from the end of the list: the pawn that
    // moves in has been checked already.
    for (INT Index = List->Num() - 1; Index >= 0; --Index) {
      if (IsGone((*List)(Index))) List->RemoveSwap(Index);
    }
  }
}

void RegisterDelayNpcRegistryHooks() {
  // The hooks are permanent, so a second registration would run them twice.
  static bool bRegistered = false;
  if (bRegistered) return;
  bRegistered = true;
  // The registry is a static and outlives a world, so its pawn pointers are dropped when the world
  // is cleaned up.
  UWorld::OnCleanup.AddPermanent([](UWorld*) { FDelayNpcRegistry::Get().Reset(); });
  // A destroyed pawn is freed by the collection: it must not stay listed past it.
  GPreGarbageCollectHook.AddPermanent([] { FDelayNpcRegistry::Get().DropGonePawns(); });
}

// Decides whether an NPC is held back at all. It must not be a boss, the alert level must be 3,
// the NPC's awareness at least 4, and the hero far enough away.
UBOOL ShouldDelayNpc(AGloamPawn_NPC* _Pawn, const FVector& _HeroLocation) {
  if (!_Pawn || _Pawn->mNPCKind == BossNPCKind) return FALSE;
  const UGloamAIManager* Manager = GetRunningAIManager();
  if (!Manager || Manager->mAlertLevel != DelayAlertLevel) return FALSE;
  if (GetNPCAwareness(_Pawn) < DelayMinAwareness) return FALSE;
  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  // Done before the count below: a pawn that is gone would otherwise pass for an NPC being delayed
  // and lift the spacing. With none delayed and the last start at 10 s, a request at 11.5 s is
  // refused and one at 12 s goes on to the distance test.
  Registry.DropGonePawns();
  // Delays are spaced out unless another NPC is being delayed already.
  if (Registry.DelayingNpcs.Num() == 0 && WorldSeconds() - Registry.LastDelayStartTime < DelaySpacingSeconds) return FALSE;
  const FLOAT DX = _Pawn->Location.X - _HeroLocation.X;
  const FLOAT DY = _Pawn->Location.Y - _HeroLocation.Y;
  // Height is ignored. Offsets of 120 and 160 give 14400 + 25600 = 40000, exactly the limit, and
  // the NPC is still delayed; 100 and 100 give 20000, and it is not.
  return DX * DX + DY * DY >= DelayMinDistanceSquared;
}

// Undoes what the root state did to the pawn and the registry, whatever state the machine was in.
// It has to run before the context is deleted.
void FDelayNpcHsmContext::TearDown() {
  if (!Pawn) return;
  Pawn->mNPCFlags2 &= ~AGloamPawn_NPC::NPCFLAGS2_AnimDelayed;
  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  FDelayNpcRegistry::Remove(Registry.WaitingDelayNpcs, Pawn);
  FDelayNpcRegistry::Remove(Registry.DelayingNpcs, Pawn);
}

// -- The machine ---------------------------------------------------------------------------------------

namespace {
void LeaveTurn(FDelayNpcHsmContext& _Context) { FDelayNpcRegistry::Remove(FDelayNpcRegistry::Get().WaitingDelayNpcs, _Context.Pawn); }

// Whether the NPC takes the free turn now.
UBOOL MayTakeTurn(const FDelayNpcHsmContext& _Context) {
  // A turn is taken at most once per delay: QueueState leaves QUEUE_None when the turn starts and
  // goes to QUEUE_Left after it, not back.
  if (_Context.bOthersWaiting || _Context.QueueState != FDelayNpcHsmContext::QUEUE_None ||
      !_Context.bIntroDone)
    return FALSE;
  AGloamPawn_NPC* Pawn = _Context.Pawn;
  const UGloamAIManager* Manager = GetRunningAIManager();
  if (!Pawn || !Manager || !(Manager->mAlertFlags & UGloamAIManager::ALERTFLAG_SeveralParticipants)) return FALSE;
  // One attached to a smart object stays with it.
  if (Pawn->IsInteracting() || Pawn->mNPCVariant != ActingNPCType) return FALSE;
  // With the kind-six bit set in the alert flags only an NPC of kind 6 passes; without it this
  // last test lets anyone through.
  return !(Manager->mAlertFlags & UGloamAIManager::ALERTFLAG_KindSixParticipant) || Pawn->mNPCKind == KindSixNPCSubType;
}
}  // namespace

void DelayRootState::OnEnter() {
  FDelayNpcHsmContext* Context = Ctx();
  if (!Context) return;
  Context->bOthersWaiting = 0;
  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  if (Context->Pawn) {
    Context->Pawn->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_AnimDelayed;
    Registry.DelayingNpcs.AddUniqueItem(Context->Pawn);
  }
  // Starts the spacing that ShouldDelayNpc measures for the next NPC.
  Registry.LastDelayStartTime = WorldSeconds();
}

void DelayRootState::OnExit() {
  FDelayNpcHsmContext* Context = Ctx();
  // An NPC that still holds the turn has to free it here, or the list would stay occupied and
  // block the others. After QUEUE_Left it is off the list already.
  if (Context && Context->QueueState == FDelayNpcHsmContext::QUEUE_Acting) LeaveTurn(*Context);
}

void DelayRootState::PostUpdate(FLOAT _DeltaTime) {
  FDelayNpcHsmContext* Context = Ctx();
  if (!Context) return;
  // Runs during the opening turn too, so the time spent turning counts toward the delay.
  Context->Duration -= _DeltaTime;
  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  Registry.DropGonePawns();
  if (Registry.WaitingDelayNpcs.Num() > 0) {
    // Stays set until the state is entered anew: an NPC that has once found the turn taken does
    // not act in this delay, even if the turn becomes free later.
    Context->bOthersWaiting = 1;
    return;
  }
  if (!MayTakeTurn(*Context)) return;
  Context->QueueState = FDelayNpcHsmContext::QUEUE_Acting;
  Registry.WaitingDelayNpcs.AddUniqueItem(Context->Pawn);
}

void DelayRootState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  FDelayNpcHsmContext* Context = Ctx();
  if (!Context) return;
  // A behaviour that was told to end first gives up its turn, so that others aren't blocked, and
  // then completes.
  if (Context->IsBehaviorEnded()) {
    if (Context->QueueState == FDelayNpcHsmContext::QUEUE_Acting) {
      Context->QueueState = FDelayNpcHsmContext::QUEUE_Left;
      LeaveTurn(*Context);
    }
    Context->CompleteBehavior();
    return;
  }
  if (!Context->bIntroDone) {
    ChooseChild<DelayTurnState>(_Out);
    return;
  }
  const UBOOL bActing = Context->QueueState == FDelayNpcHsmContext::QUEUE_Acting;
  // An NPC that is acting may overrun the delay; the behaviour completes once its turn is over and
  // the duration is below 0.
  if (Context->Duration < 0.f && !bActing) Context->CompleteBehavior();
  if (bActing) {
    ChooseChild<DelayActState>(_Out);
  } else {
    ChooseChild<DelayHoldState>(_Out);
  }
}

void DelayTurnState::OnEnter() {
  TurnTimer = TurnSeconds;
  FDelayNpcHsmContext* Context = Ctx();
  FGloamNPCOrientRequest* Orient = OrientRequestOf(Context);
  if (!Orient) return;
  Orient->mMode = 1;
  Orient->SetTargetLocation(Context->Target);
  // Sets the four lowest handler bits and then clears TURN_RotatePawn, so that this one ends up
  // off whatever it was before.
  Orient->mTurn.mHandlerFlags = (Orient->mTurn.mHandlerFlags | 0xFu) & ~FGloamNPCTurnToTargetTask::TURN_RotatePawn;
  // In degrees: 500 * 360 / 65536 = 2.74658203125.
  Orient->SetAngleTolerance(TurnAngleTolerance);
  RunNPCAnimRequest(Context->Pawn->mAnimComponent, *Orient);
}

void DelayTurnState::OnExit() {
  FDelayNpcHsmContext* Context = Ctx();
  // OrientRequestOf returns null for a missing context or pawn, so both can be used without a
  // further test once there is a request.
  if (FGloamNPCOrientRequest* Orient = OrientRequestOf(Context)) StopNPCAnimRequest(Context->Pawn->mAnimComponent, *Orient);
}

void DelayTurnState::PostUpdate(FLOAT _DeltaTime) {
  FDelayNpcHsmContext* Context = Ctx();
  if (!Context) return;
  TurnTimer -= _DeltaTime;
  FGloamNPCOrientRequest* Orient = OrientRequestOf(Context);
  if (Orient && Context->IsBehaviorEnded()) StopNPCAnimRequest(Context->Pawn->mAnimComponent, *Orient);
  // The opening ends on whichever comes first: the timer runs out, or the turn is no longer
  // active. An NPC without an orient request goes on at the first update.
  if (TurnTimer < 0.f || !Orient || !Orient->IsActive()) Context->bIntroDone = 1;
}

void DelayActState::OnEnter() {
  bWaitAction = 1;
  ActTimer = ActSeconds;
  FDelayNpcHsmContext* Context = Ctx();
  if (!Context) return;
  Context->SetLookGoal(ActingLookMode, 1, -1.f, Context->Target, 1);
  if (Context->Pawn) Context->Pawn->mLastReactionTime = WorldSeconds();
}

void DelayActState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  // With the action over no child is chosen. QueueState has changed by then, and the root moves on
  // to DelayHoldState.
  if (bWaitAction) ChooseChild<ExecuteActionState>(_Out);
}

void DelayActState::PostUpdate(FLOAT _DeltaTime) {
  FDelayNpcHsmContext* Context = Ctx();
  if (!Context) return;
  ActTimer -= _DeltaTime;
  // Once it has fallen it stays down. The timer below ends the wait even if the action does not
  // report back.
  if (bWaitAction) bWaitAction = !Context->bActionDone;
  if (ActTimer <= 0.f) bWaitAction = 0;
  if (bWaitAction) return;
  // The turn passes on.
  Context->QueueState = FDelayNpcHsmContext::QUEUE_Left;
  LeaveTurn(*Context);
}

void DelayHoldState::OnEnter() {
  if (FDelayNpcHsmContext* Context = Ctx()) Context->SetLookGoal(WaitingLookMode, 1, -1.f, Context->Target, 1);
}

// -- The behaviour -------------------------------------------------------------------------------------

void UGloamAIBehaviorDelayNpc::InitHSMContext(FGameStateMachine& _Machine) {
  mActionRequest = ConstructObject<UGloamPawnARAnimActionRequest>(this);
  // Owned by the behaviour through a raw pointer. The machine gets the same address as its context
  // word, so the context has to live as long as the states use it.
  mDelayContext = new FDelayNpcHsmContext(this);
  _Machine.Start(FGameStateMachineDesc{&ConstructGameState<DelayRootState>, (QWORD)(UPTRINT)mDelayContext,
                                       (DWORD)DelayRootState::StaticStateTypeId()},
                 this, 1024);
  RegisterGameStateMachine(TEXT("DelayNpc HSM"), &_Machine);
}

void UGloamAIBehaviorDelayNpc::DeleteHSMContext() {
  if (mDelayContext) {
    // Needs the context's pawn, hence before the delete.
    mDelayContext->TearDown();
    delete mDelayContext;
    mDelayContext = nullptr;
  }
  mActionRequest = nullptr;
}

void UGloamAIBehaviorDelayNpc::SetDelayTarget(const FVector& _HeroLocation) {
  // The context is made in InitHSMContext; a target given before that is lost.
  if (!mDelayContext) return;
  // At the height of the NPC's head: the look stays level.
  const FLOAT HeadZ = mDelayContext->Pawn ? mDelayContext->Pawn->GetHeadBonePosition().Z : _HeroLocation.Z;
  mDelayContext->Target = FVector(_HeroLocation.X, _HeroLocation.Y, HeadZ);
}
