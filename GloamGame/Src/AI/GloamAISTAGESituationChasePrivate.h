// What the chase and the boss fight both ask of their participants and of the game.
#pragma once

#include "GloamAIAwarenessManagers.h"
#include "GloamAIController.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "GloamVerozada.h"

namespace ChaseShared {

// This does not ask whether the NPC is dead: a dead pawn that is not yet pending kill still counts
// as present.
inline UBOOL IsPresentChaser(const AGloamPawn_NPC* _Pawn) { return _Pawn && !_Pawn->IsPendingKillActor(); }

// The override states in which something else holds the NPC.
inline UBOOL IsChaserHeld(const AGloamPawn_NPC* _Pawn) {
  // The pawn is dereferenced without a test, so callers must rule out null first. The role tick
  // keeps the same list of states in IsHeldForRoles, and the two have to be changed together to
  // stay in agreement.
  switch (_Pawn->mOverrideState) {
    case 2: case 3: case 6: case 8: case 16: case 21: case 22: return TRUE;
    default: return FALSE;
  }
}

inline INT ChaserMindsetLevel(const AGloamPawn_NPC* _Pawn) {
  // A missing controller, one of another class and one without a mindset manager all give 0, so
  // callers cannot tell these from a real level 0.
  const AGloamAIController* Controller = Cast<AGloamAIController>(_Pawn->Controller);
  return Controller && Controller->mAwarenessMindsetManager ? Controller->mAwarenessMindsetManager->GetCurrentLevel() : 0;
}

inline UBOOL IsActiveChaseActor(const AGloamPawn_NPC* _Pawn) {
  // The cast makes an NPC with any other controller class count as inactive.
  AGloamAIControllerSTAGEActor* Controller = Cast<AGloamAIControllerSTAGEActor>(_Pawn->Controller);
  return Controller && Controller->IsAvailableForStage();
}

inline UGAIK_Disturbance* ChaseKnowledgeOf(const AGloamPawn_NPC* _Pawn) {
  // The result is null both without a knowledge holder and when nothing is stored under this name,
  // so callers need a null test.
  return _Pawn->mKnowledgeHolder ? _Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_ChaseDisturbance)) : nullptr;
}

inline UGloamFocusCombatVerozadaComponent* ChaseFocusCombatComponent() {
  UGloamVerozadaManager* Verozadas = GCurrentGameInfo ? GCurrentGameInfo->VerozadaManager : nullptr;
  // The cast also yields null if the entry of this kind is of another class.
  return Verozadas ? Cast<UGloamFocusCombatVerozadaComponent>(Verozadas->GetKind(VEROZADAKIND_FocusCombat)) : nullptr;
}

inline UGloamChaseManager* ChaseRecordOfGame() { return GCurrentGameInfo ? GCurrentGameInfo->ChaseManager : nullptr; }

// The positioning around the hero: the game info's.
inline UGloamASGPManager* HeroPositioningManager() { return GCurrentGameInfo ? GCurrentGameInfo->HeroPositionManager : nullptr; }
inline UGloamASGPClientHero* HeroPositioningClient() { return GCurrentGameInfo ? GCurrentGameInfo->HeroPositionClient : nullptr; }

}  // namespace ChaseShared
