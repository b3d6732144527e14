#include "Behaviors/GloamDelayNpcHsm.h"

#include "GloamAIManager.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamAIBehaviorDelayNpc) { CONFIG(AI); }

namespace {
constexpr BYTE BossNPCKind = 8;
constexpr BYTE DelayActorNPCKind = 6;
// The delaying action and the hold: the requested action's kinds.
constexpr INT DelayActActionKind = 8;
constexpr INT DelayHoldActionKind = 1;
constexpr BYTE DelayAlertLevel = 3;
constexpr INT DelayMinAwareness = 4;
constexpr FLOAT DelaySpacingSeconds = 2.f;
// Closer to the hero than this (in the plane) an NPC is never held back.
constexpr FLOAT DelayMinDistanceSquared = 200.f * 200.f;

FLOAT WorldSeconds() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}
}  // namespace

FDelayNpcRegistry& FDelayNpcRegistry::Get() {
  static FDelayNpcRegistry Registry;
  return Registry;
}

UBOOL ShouldDelayNpc(AGloamPawn_NPC* _Pawn, const FVector& _HeroLocation) {
  if (!_Pawn || _Pawn->mNPCKind == BossNPCKind) return FALSE;
  const UGloamAIManager* Manager = GetRunningAIManager();
  if (!Manager || Manager->mAlertLevel != DelayAlertLevel) return FALSE;
  if (GetNPCAwareness(_Pawn) < DelayMinAwareness) return FALSE;
  const FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  // Delays are spaced out unless another NPC is being delayed already.
  if (Registry.DelayingNpcs.Num() == 0 && WorldSeconds() - Registry.LastDelayStartTime < DelaySpacingSeconds) return FALSE;
  const FLOAT DX = _Pawn->Location.X - _HeroLocation.X;
  const FLOAT DY = _Pawn->Location.Y - _HeroLocation.Y;
  return DX * DX + DY * DY >= DelayMinDistanceSquared;
}

void FDelayNpcHsmContext::TearDown() {
  if (!Pawn) return;
  Pawn->mNPCFlags2 &= ~AGloamPawn_NPC::NPCFLAGS2_AnimDelayed;
  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  Registry.WaitingDelayNpcs.RemoveItem(Pawn);
  Registry.DelayingNpcs.RemoveItem(Pawn);
}

// -- The machine ---------------------------------------------------------------------------------------

namespace {
void RemoveFromWaiting(AGloamPawn_NPC* _Pawn) { FDelayNpcRegistry::Get().WaitingDelayNpcs.RemoveItem(_Pawn); }

// Whether the NPC may queue for the delaying action now.
UBOOL CanTakeDelayTurn(const FDelayNpcHsmContext& _Context) {
  if (_Context.bOthersWaiting || _Context.QueueState != 0 || !_Context.bIntroDone) return FALSE;
  AGloamPawn_NPC* Pawn = _Context.Pawn;
  const UGloamAIManager* Manager = GetRunningAIManager();
  if (!Pawn || !Manager || !(Manager->mAlertFlags & UGloamAIManager::ALERTFLAG_SeveralParticipants)) return FALSE;
  if (Pawn->IsInteracting()) return FALSE;
  if ((Manager->mAlertFlags & UGloamAIManager::ALERTFLAG_KindSixParticipant) && Pawn->mNPCKind != DelayActorNPCKind) {
    return FALSE;
  }
  return TRUE;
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
  Registry.LastDelayStartTime = WorldSeconds();
}

void DelayRootState::OnExit() {
  FDelayNpcHsmContext* Context = Ctx();
  if (Context && Context->QueueState == 1) RemoveFromWaiting(Context->Pawn);
}

void DelayRootState::PostUpdate(FLOAT _DeltaTime) {
  FDelayNpcHsmContext* Context = Ctx();
  if (!Context) return;
  Context->Duration -= _DeltaTime;
  FDelayNpcRegistry& Registry = FDelayNpcRegistry::Get();
  if (Registry.WaitingDelayNpcs.Num() > 0) {
    Context->bOthersWaiting = 1;
    return;
  }
  if (!CanTakeDelayTurn(*Context)) return;
  Context->QueueState = 1;
  Registry.WaitingDelayNpcs.AddUniqueItem(Context->Pawn);
}

void DelayRootState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  FDelayNpcHsmContext* Context = Ctx();
  if (!Context) return;
  if (Context->IsBehaviorEnded()) {
    if (Context->QueueState == 1) {
      Context->QueueState = 2;
      RemoveFromWaiting(Context->Pawn);
    }
    Context->CompleteBehavior();
    return;
  }
  if (!Context->bIntroDone) {
    ChooseChild<DelayTurnState>(_Out);
    return;
  }
  if (Context->Duration < 0.f && Context->QueueState != 1) Context->CompleteBehavior();
  if (Context->QueueState == 1) {
    ChooseChild<DelayActState>(_Out);
  } else {
    ChooseChild<DelayHoldState>(_Out);
  }
}

void DelayTurnState::OnEnter() {
  TurnTimer = TurnSeconds;
  // The NPCs have no orient request yet: the turn is the behaviour's head focus on the target,
  // finished when that focus reaches it.
  if (FDelayNpcHsmContext* Context = Ctx()) {
    Context->LookSpare = 0;
    Context->LookAt(Context->Target);
  }
}

void DelayTurnState::OnExit() {
  if (FDelayNpcHsmContext* Context = Ctx()) Context->ClearLook();
}

void DelayTurnState::PostUpdate(FLOAT _DeltaTime) {
  FDelayNpcHsmContext* Context = Ctx();
  if (!Context) return;
  TurnTimer -= _DeltaTime;
  if (Context->IsBehaviorEnded()) Context->ClearLook();
  if (TurnTimer < 0.f || Context->LookSpare) Context->bIntroDone = 1;
}

void DelayActState::OnEnter() {
  bWaitAction = 1;
  ActTimer = ActSeconds;
  if (FDelayNpcHsmContext* Context = Ctx()) Context->SetLookGoal(DelayActActionKind, 1, -1.f, Context->Target, 1);
}

void DelayActState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  if (bWaitAction) ChooseChild<ExecuteActionState>(_Out);
}

void DelayActState::PostUpdate(FLOAT _DeltaTime) {
  FDelayNpcHsmContext* Context = Ctx();
  if (!Context) return;
  ActTimer -= _DeltaTime;
  if (bWaitAction) bWaitAction = !Context->bActionDone;
  if (ActTimer <= 0.f) bWaitAction = 0;
  if (!bWaitAction && Context->QueueState == 1) {
    Context->QueueState = 2;
    RemoveFromWaiting(Context->Pawn);
  }
}

void DelayHoldState::OnEnter() {
  if (FDelayNpcHsmContext* Context = Ctx()) Context->SetLookGoal(DelayHoldActionKind, 1, -1.f, Context->Target, 1);
}

// -- The behaviour -------------------------------------------------------------------------------------

void UGloamAIBehaviorDelayNpc::InitHSMContext(FGameStateMachine& _Machine) {
  mActionRequest = ConstructObject<UGloamPawnARAnimActionRequest>(this);
  mDelayContext = new FDelayNpcHsmContext(this);
  _Machine.Start(FGameStateMachineDesc{&ConstructGameState<DelayRootState>, (QWORD)(UPTRINT)mDelayContext,
                                       (DWORD)DelayRootState::StaticStateTypeId()},
                 this, 1024);
  RegisterGameStateMachine(TEXT("DelayNpc HSM"), &_Machine);
}

void UGloamAIBehaviorDelayNpc::DeleteHSMContext() {
  if (mDelayContext) {
    mDelayContext->TearDown();
    delete mDelayContext;
    mDelayContext = nullptr;
  }
  mActionRequest = nullptr;
}

void UGloamAIBehaviorDelayNpc::SetDelayTarget(const FVector& _HeroLocation) {
  if (!mDelayContext) return;
  const FLOAT FloorZ = mDelayContext->Pawn ? mDelayContext->Pawn->Location.Z : _HeroLocation.Z;
  mDelayContext->Target = FVector(_HeroLocation.X, _HeroLocation.Y, FloorZ);
}
