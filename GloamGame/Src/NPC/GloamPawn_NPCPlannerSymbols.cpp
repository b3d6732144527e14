// What the NPC pawn answers the planner's symbols: its disturbance objects and target knowledge.
#include "GloamPawn_NPC.h"

#include "GloamAIActor.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "UnObjPackage.h"
#include "UnWorld.h"

namespace {
// Answers the planner from the pawn's knowledge holder, where entries are found by name. The two
// disturbance getters share one lookup and create nothing, while the target query adds its entry
// on first use, so that a later query finds and refreshes it.
UGloamAIDisturbance* DisturbanceObjectOf(const UGloamAIKnowledgeHolder* _Holder, const TCHAR* _Key) {
  if (!_Holder) return nullptr;
  const UGAIK_Disturbance* Entry = _Holder->FindKnowledge<UGAIK_Disturbance>(FName(_Key));
  return Entry ? Entry->mDisturbance : nullptr;
}
}  // namespace

UGloamAIDisturbance* AGloamPawn_NPC::GetSuspiciousDisturbanceObject() const {
  return DisturbanceObjectOf(mKnowledgeHolder, TEXT("SuspiciousDisturbance"));
}

UGloamAIDisturbance* AGloamPawn_NPC::GetAlertDisturbanceObject() const {
  return DisturbanceObjectOf(mKnowledgeHolder, TEXT("AlertDisturbance"));
}

UBOOL AGloamPawn_NPC::GetOrCreateTargetKnowledge(INT _Flag, UGAIK_Actor*& _OutKnowledge) {
  _OutKnowledge = nullptr;
  // The output is already null here, so a caller refused for a nonzero flag or a missing holder
  // never sees a stale pointer.
  if (_Flag != 0 || !mKnowledgeHolder) return FALSE;
  static const FName NAME_Target(TEXT("Target"));
  AGloamPawn_Hero* Hero = GetHeroPawn();
  UGloamAITypedKnowledge* Found = mKnowledgeHolder->FindKnowledge(NAME_Target);
  if (Found) {
    // An entry of another kind under the key is left as it is.
    if (UGAIK_Actor* Entry = Cast<UGAIK_Actor>(Found)) {
      Entry->SetActor(Hero, FALSE);
      _OutKnowledge = Entry;
    }
    // TRUE also covers an entry of another kind, for which the output stays null: callers must
    // test the pointer as well as the result.
    return TRUE;
  }
  UGAIK_Actor* Entry = ConstructObject<UGAIK_Actor>(GetTransientPackage(), NAME_None, RF_Transient);
  // The marker is optional. Without a world, or when the spawn fails, the entry is still filled
  // and added.
  if (UWorld* World = GetWorld()) {
    AActor* Hotspot = World->SpawnActor(AGloamHotspot::StaticClass(), NAME_None, GetKnowledgeNoPosition(), FRotator(),
                                        nullptr, TRUE, FALSE, this, this);
    if (Hotspot) Entry->SetMarker(Hotspot);
  }
  Entry->SetActor(Hero, FALSE);
  mKnowledgeHolder->AddKnowledge(NAME_Target, Entry);
  _OutKnowledge = Entry;
  return TRUE;
}
