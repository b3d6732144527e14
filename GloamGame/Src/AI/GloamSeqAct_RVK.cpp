/*
 * Level-script actions and events for one particular pawn, the RVK. Each action here first lets
 * the base UpdateOp run and returns FALSE while that does; then it resolves its Targets to a pawn
 * through ResolveRVKTarget, makes its request once and finishes. A target that yields no pawn also
 * finishes the action, so the sequence goes on without any effect on the boss. The two events only
 * lay out their output links, whose positions serve as the indexes to fire.
 */
#include "GloamSeqAct_RVK.h"

#include "Behaviors/GloamAIBehaviorRVKFireExplosiveArrow.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnMapCheck.h"
#include "UnSequenceVariables.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(UGloamSeqAct_RVK_AdaptToTrick) { PROPERTY(mTrick, CPF_Edit); }

IMPLEMENT_CLASS(UGloamSeqAct_RVK_FireExplosiveArrow) {
  PROPERTY(mRVK, CPF_Transient);
  PROPERTY(mArrowTarget);
  PROPERTY(mBehavior, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamSeqAct_RVK_ForcePhaseChange) { PROPERTY(mRVK, CPF_Transient); }

IMPLEMENT_CLASS(UGloamSeqEvt_RVK_AdaptedToTrick) {}

IMPLEMENT_CLASS(UGloamSeqEvt_RVK_PhaseChanged) {}

namespace {

constexpr const TCHAR* RVKValidationCategory = TEXT("RVKKismetValidation");

void ReportRVKError(USequenceOp* _Op, const TCHAR* _Message) {
  FMapCheck::Add(MCTYPE_LevelScriptSeverity, _Op, _Message, RVKValidationCategory, TEXT(""));
}

UBOOL HasLinkedVariables(const USequenceOp* _Op, const TCHAR* _Link) {
  const INT Index = _Op->FindVariableLinkIndex(_Link);
  return Index != INDEX_NONE && _Op->VariableLinks(Index).LinkedVariables.Num() > 0;
}

}  // namespace

// Looks at the first target only, which is either the pawn itself or a spawner standing for the
// first NPC it spawned. The result is null for an empty list, for a spawner that has spawned
// nothing yet and for an NPC of another class; later targets are not tried.
AGloamPawn_RVK* ResolveRVKTarget(const TArray<UObject*>& _Targets) {
  if (_Targets.Num() == 0) return nullptr;
  UObject* First = _Targets(0);
  if (AGloamPawn_RVK* RVK = Cast<AGloamPawn_RVK>(First)) return RVK;
  const AWaypointNPCSpawnerBase* Spawner = Cast<AWaypointNPCSpawnerBase>(First);
  if (!Spawner || Spawner->mSpawnedNPCs.Num() == 0) return nullptr;
  return Cast<AGloamPawn_RVK>(Spawner->mSpawnedNPCs(0));
}

// == The boss's events ===============================================================================

UGloamSeqEvt_RVK_AdaptedToTrick::UGloamSeqEvt_RVK_AdaptedToTrick() {
  OutputLinks.Empty();
  // NoTrick doubles as the number of tricks, so the links run from 0 to NoTrick - 1 and a link's
  // index equals its trick value.
  for (INT Trick = 0; Trick < UGloamSeqAct_RVK_AdaptToTrick::NoTrick; ++Trick) AddOutputLink(FString::Printf(TEXT("Trick %d"), Trick));
  // Each trick, and each phase below, as it comes.
  MaxTriggerCount = 0;
}

UGloamSeqEvt_RVK_PhaseChanged::UGloamSeqEvt_RVK_PhaseChanged() {
  OutputLinks.Empty();
  AddOutputLink(TEXT("Phase 1"));
  AddOutputLink(TEXT("Phase 2"));
  MaxTriggerCount = 0;
}

// == Adapt to a trick ===============================================================================

UBOOL UGloamSeqAct_RVK_AdaptToTrick::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  AGloamPawn_RVK* RVK = ResolveRVKTarget(Targets);
  // With mTrick at NoTrick the action completes without calling the pawn.
  if (RVK && mTrick != NoTrick) RVK->AdaptToTrick(mTrick);
  return TRUE;
}

// == Explosive arrow ================================================================================

UGloamSeqAct_RVK_FireExplosiveArrow::UGloamSeqAct_RVK_FireExplosiveArrow() {
  // CheckForErrors and Initialize look this link up by the same text, so the three strings have to
  // change together.
  VARIABLE_LINK_AS("Arrow Target", mArrowTarget);
}

void UGloamSeqAct_RVK_FireExplosiveArrow::CheckForErrors() {
  Super::CheckForErrors();
  if (!HasLinkedVariables(this, TEXT("Arrow Target"))) ReportRVKError(this, TEXT("RVK Fire Explosive Arrow needs a valid target actor!"));
  if (!HasLinkedVariables(this, TEXT("Target"))) ReportRVKError(this, TEXT("RVK Fire Explosive Arrow needs a valid RVK actor or spawner!"));
}

void UGloamSeqAct_RVK_FireExplosiveArrow::Initialize() {
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TEXT("Arrow Target"));
  // The waits are requested before the base initializes, for every object linked as an arrow
  // target.
  for (UObject* Object : Objects) WaitForActorInitialization(Cast<AActor>(Object));
  Super::Initialize();
}

UBOOL UGloamSeqAct_RVK_FireExplosiveArrow::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  mRVK = ResolveRVKTarget(Targets);
  AGloamAIController* Controller = mRVK ? Cast<AGloamAIController>(mRVK->Controller) : nullptr;
  // Any missing piece ends the action instead of retrying it on the next update.
  if (!mRVK || !mArrowTarget || !Controller || !Controller->mBehaviorManager) return TRUE;
  auto* Arrow = ConstructPooledObject<UGloamAIBehaviorRVKFireExplosiveArrow>(mRVK);
  if (!Arrow) return TRUE;
  // The target has to be in place before Init and StartBehavior, since either may already use it.
  Arrow->mTarget = mArrowTarget;
  Arrow->Init(Controller);
  Controller->mBehaviorManager->StartBehavior(Arrow);
  mBehavior = Arrow;
  return TRUE;
}

// == Phase change ===================================================================================

UGloamSeqAct_RVK_ForcePhaseChange::UGloamSeqAct_RVK_ForcePhaseChange() {
  // The inherited inputs are dropped so that bit 0 of mInputMask means phase 1 and bit 1 means
  // phase 2.
  InputLinks.Empty();
  AddInputLink(TEXT("Phase 1"));
  AddInputLink(TEXT("Phase 2"));
}

void UGloamSeqAct_RVK_ForcePhaseChange::CheckForErrors() {
  Super::CheckForErrors();
  if (!HasLinkedVariables(this, TEXT("Target"))) ReportRVKError(this, TEXT("RVK Force Phase Change needs a valid target actor!"));
}

// The higher phase wins when both inputs were hit: a mask of 3 gives 2, a mask of 1 gives 1 and a
// mask of 0 gives NoPhase.
BYTE UGloamSeqAct_RVK_ForcePhaseChange::GetRequestedPhase() const {
  if (mInputMask & (1u << 1)) return 2;
  if (mInputMask & (1u << 0)) return 1;
  return NoPhase;
}

UBOOL UGloamSeqAct_RVK_ForcePhaseChange::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  // Leaving here keeps the mRVK of an earlier run, whereas a target that fails to resolve below
  // sets it to null.
  if (Targets.Num() == 0) return TRUE;
  mRVK = ResolveRVKTarget(Targets);
  if (mRVK) mRVK->ForcePhase(GetRequestedPhase());
  return TRUE;
}
