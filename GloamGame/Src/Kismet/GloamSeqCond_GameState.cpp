/*
 * Three conditions that branch on live game state, each reaching its manager through
 * GCurrentGameInfo at the moment it is activated. They share a helper that gives them exactly two
 * outputs. The drag condition does more than test: it also prepares the hero's drag request for
 * the NPC of the current verozada.
 */
#include "GloamSeqCond_GameState.h"

#include "3C/Gloam3CComponentManager.h"
#include "GloamAudioDialogueManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamVerozada.h"
#include "Moves/Gloam3CDrag.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqCond_FocusCombatCinematicType) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamSeqCond_GoToDragBody) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamSeqCond_IsDialogActive) { CONFIG(Engine); }

namespace {

void SetTwoOutputs(USequenceOp* _Op, const TCHAR* _First, const TCHAR* _Second) {
  // Existing links go first, because the conditions rely on _First being index 0 and _Second index
  // 1.
  _Op->OutputLinks.Empty();
  _Op->AddOutputLink(_First);
  _Op->AddOutputLink(_Second);
}

}  // namespace

UGloamSeqCond_FocusCombatCinematicType::UGloamSeqCond_FocusCombatCinematicType() {
  SetTwoOutputs(this, TEXT("Type 0"), TEXT("Type 1"));
}

void UGloamSeqCond_FocusCombatCinematicType::Activated() {
  UGloamVerozadaManager* Manager = GCurrentGameInfo ? GCurrentGameInfo->VerozadaManager : nullptr;
  const UGloamFocusCombatVerozadaComponent* Component =
      Manager ? Cast<UGloamFocusCombatVerozadaComponent>(Manager->mCurrent) : nullptr;
  if (!Component) return;
  const BYTE Type = Component->GetCinematicType();
  // The type serves directly as the output index; a type of 2 or more has no output and fires
  // nothing.
  if (Type <= 1) ActivateOutputLink(Type);
}

UGloamSeqCond_GoToDragBody::UGloamSeqCond_GoToDragBody() { SetTwoOutputs(this, TEXT("Drag"), TEXT("No Drag")); }

void UGloamSeqCond_GoToDragBody::Activated() {
  UGloamVerozadaManager* Manager = GCurrentGameInfo ? GCurrentGameInfo->VerozadaManager : nullptr;
  if (!Manager) {
    ActivateOutputLink(1);
    return;
  }
  // A tick of zero length runs the manager's update before its current type is read, without
  // adding time.
  Manager->Tick(0.f);
  if (Manager->GetCurrentVerozadaType() != FName(TEXT("DragNpc"))) {
    ActivateOutputLink(1);
    return;
  }
  // Fired before the request is looked up, so "Drag" is chosen even when there is no hero or no
  // drag request to fill in.
  ActivateOutputLink(0);
  AGloamPawn_Hero* Hero = GetHeroPawn();
  FGloamDragRequest* Drag = Hero && Hero->m3CComponentManager ? GetDragRequest(Hero->m3CComponentManager->Controller) : nullptr;
  if (!Drag) return;
  Drag->DragFlags |= FGloamDragRequest::DRAG_FromTakedown;
  AGloamPawn_NPC* NPC = Manager->mCurrent ? Manager->mCurrent->GetMainNPC() : nullptr;
  // NPC is null when the manager has no current verozada, and that null replaces any earlier
  // candidate.
  Drag->DragCandidate = NPC;
  Drag->SetDragTarget(NPC);
}

UGloamSeqCond_IsDialogActive::UGloamSeqCond_IsDialogActive() { SetTwoOutputs(this, TEXT("Active"), TEXT("Inactive")); }

void UGloamSeqCond_IsDialogActive::Activated() {
  const UGloamAudioDialogueManager* Dialogues = GCurrentGameInfo ? GCurrentGameInfo->DialogueManager : nullptr;
  ActivateOutputLink(Dialogues && Dialogues->IsAnyDialogActive() ? 0 : 1);
}
