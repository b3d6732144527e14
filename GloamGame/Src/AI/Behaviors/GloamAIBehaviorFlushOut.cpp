/*
 * Runs the flush-out role of an NPC as a small state machine. Choose leads to Support when the
 * pawn's attack order is hold back, otherwise to FlushOut, which starts an interaction with a
 * smart object. A child behaviour is watched through its member pointer: once that is null, the
 * interaction moves on to Flushed and then Done, while a support goes straight to Done. Done marks
 * the pawn's flush-out state as finished and completes the behaviour.
 */
#include "Behaviors/GloamAIBehaviorFlushOut.h"

#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "Behaviors/GloamAIBehaviorInteract.h"
#include "GloamASGPManager.h"
#include "GloamGameInfo.h"
#include "GloamNPCActionTasks.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorFlushOut) {
  CONFIG(Engine);
  PROPERTY(mSupport, CPF_Transient);
  PROPERTY(mFlushOutInteraction, CPF_Transient);
}

UBOOL UGloamAIBehaviorFlushOut::Update(FLOAT _DeltaTime) {
  // The order can change while the role runs, so it is tested ahead of the base update. Done and
  // ended roles are left out, or a pawn told to hold back would be pulled out of its finished
  // state. The move is one way: Support leads to Done, not back to FlushOut.
  if (GetState() != FLUSHOUTSTATE_Done && !IsEnded()) {
    const AGloamPawn_NPC* Pawn = GetPawn();
    if (Pawn && Pawn->mAttackOrder == AGloamPawn_NPC::ATTACKORDER_HoldBack) ChangeState(FLUSHOUTSTATE_Support, TRUE);
  }
  return UGloamAIBehaviorGenericRole::Update(_DeltaTime);
}

void UGloamAIBehaviorFlushOut::Start() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn) Pawn->SetFocusOnActor(Pawn->GetCombatTarget(), NPCFOCUS_Head, GetFName());
  ChangeState(FLUSHOUTSTATE_Choose, TRUE);
  if (Pawn) {
    AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    UGloamASGPManager* HeroPositioning = Game ? Game->HeroPositionManager : nullptr;
    // Placed round something else (a disturbance): it comes round the hero, in the slot kind it has.
    if (Pawn->mPositionManager && Pawn->mPositionManager != HeroPositioning) Pawn->mPositionManager->RemoveNPC(Pawn);
    // The pointer is read again after the removal: a pawn already placed round the hero still has
    // it set and is not added twice.
    if (!Pawn->mPositionManager && HeroPositioning) HeroPositioning->AddNPC(Pawn);
  }
  UGloamAIBehaviorGenericRole::Start();
}

UBOOL UGloamAIBehaviorFlushOut::UpdateRoleState(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) {
  if (_Kind == GloamFSMCall_Exit) return _State >= FLUSHOUTSTATE_Choose && _State <= FLUSHOUTSTATE_Done;
  AGloamPawn_NPC* Pawn = GetPawn();
  switch (_State) {
    case FLUSHOUTSTATE_Choose:
      if (_Kind != GloamFSMCall_Enter) return FALSE;
      ChangeState(Pawn && Pawn->mAttackOrder == AGloamPawn_NPC::ATTACKORDER_HoldBack ? FLUSHOUTSTATE_Support
                                                                                       : FLUSHOUTSTATE_FlushOut,
                  TRUE);
      return TRUE;
    case FLUSHOUTSTATE_Support:
      if (_Kind == GloamFSMCall_Enter) StartRoleChild(UGloamAIBehaviorGenericSupport::StaticClass(), mSupport);
      else if (!mSupport) ChangeState(FLUSHOUTSTATE_Done, TRUE);
      return TRUE;
    case FLUSHOUTSTATE_FlushOut:
      // The null pointer is the one end signal read here, so how the interaction ended makes no
      // difference.
      if (_Kind == GloamFSMCall_Enter) StartFlushOut();
      else if (!mFlushOutInteraction) ChangeState(FLUSHOUTSTATE_Flushed, TRUE);
      return TRUE;
    case FLUSHOUTSTATE_Flushed:
      if (_Kind != GloamFSMCall_Enter) return FALSE;
      if (Pawn) Pawn->mFlushOutState = FlushOutDone;
      ChangeState(FLUSHOUTSTATE_Done, TRUE);
      return TRUE;
    case FLUSHOUTSTATE_Done:
      if (_Kind != GloamFSMCall_Enter) return FALSE;
      // A support that ended counts as done too: the chase then leaves its flush-out mode.
      if (Pawn) Pawn->mFlushOutState = FlushOutDone;
      OnCompleted(0);
      return TRUE;
    default:
      return FALSE;
  }
}

// A slave object gives way to its first master, provided that one is a smart object, not pending
// kill and passes the gate. Further masters are not tried: with two in the list and the first
// refused, the slave itself is returned. A null target gives null.
IGloamSmartObjectInterface* UGloamAIBehaviorFlushOut::ChooseFlushOutObject(AGloamSmartObject* _Target) {
  IGloamSmartObjectInterface* Object = InterfaceCast<IGloamSmartObjectInterface>(_Target);
  if (!Object || !Object->IsASlave()) return Object;
  TArray<AActor*> Masters;
  Object->GetMasterList(Masters);
  AGloamSmartObject* Master = Masters.Num() > 0 ? Cast<AGloamSmartObject>(Masters(0)) : nullptr;
  if (Master && !Master->IsPendingKillActor() && Master->PassesGateB()) return Master;
  return Object;
}

void UGloamAIBehaviorFlushOut::StartFlushOut() {
  AGloamPawn_NPC* Pawn = GetPawn();
  StartRoleChild<UGloamAIBehaviorInteract>(mFlushOutInteraction, [&](UGloamAIBehaviorInteract& _Interact) {
    static const FName FlushOutName(TEXT("FlushOut"));
    _Interact.mInteractionName = FlushOutName;
    IGloamSmartObjectInterface* Object = ChooseFlushOutObject(Pawn ? Pawn->mFlushOutTarget : nullptr);
    _Interact.mSmartObject = TScriptInterface<IGloamSmartObjectInterface>(Object ? Object->GetImplementor() : nullptr);
    _Interact.mGotoUrgency = FlushOutUrgency;
  });
}
