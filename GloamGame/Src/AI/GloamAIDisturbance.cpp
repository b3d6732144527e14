#include "GloamAIDisturbance.h"

#include "GloamAITypedKnowledge.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"

IMPLEMENT_CLASS(UGloamAIDisturbance) {
  CONFIG(AI);
  PROPERTY(Id);
  PROPERTY(Type);
  PROPERTY(Subtype);
  PROPERTY(Severity);
  PROPERTY(bInvestigated);
  PROPERTY(DoorSide);
  PROPERTY(Location);
  PROPERTY(SourceInfo);
  PROPERTY(InvestigateLocation);
  PROPERTY(SourceLocation);
  PROPERTY(Room);
  PROPERTY(CritterKind);
  PROPERTY(Referrers);
  PROPERTY(Source);
  PROPERTY(DoorActionCounter);
  PROPERTY(RepeatTimer);
  PROPERTY_INT(StateFlags);
  PROPERTY(RepeatTime);
  PROPERTY(ExpiryTimer);
  PROPERTY(PositionedCount);
  PROPERTY(StimulusHoldTimer);
  PROPERTY(LastEntryNPC);
  PROPERTY(HelperActor);
}

void UGloamAIDisturbance::AddKnowledge(APawn* _NPC, UGAIK_Disturbance* _Knowledge) {
  if (!_NPC || !_Knowledge) return;
  TArray<UGAIK_Disturbance*>* Known = KnowledgeByNPC.Find(_NPC);
  if (!Known) Known = &KnowledgeByNPC.Set(_NPC, TArray<UGAIK_Disturbance*>());
  if (Known->ContainsItem(_Knowledge)) return;
  Known->AddItem(_Knowledge);
  // Known again: it no longer expires.
  StateFlags &= ~STATE_Expired;
  ExpiryTimer = -1.f;
}

void UGloamAIDisturbance::RemoveKnowledge(APawn* _NPC, UGAIK_Disturbance* _Knowledge) {
  if (!_NPC || !_Knowledge) return;
  TArray<UGAIK_Disturbance*>* Known = KnowledgeByNPC.Find(_NPC);
  if (!Known) return;
  const INT Removed = Known->RemoveItem(_Knowledge);
  if (Removed > 0 && Known->Num() == 0) {
    KnowledgeByNPC.Remove(_NPC);
    EntryByNPC.Remove(_NPC);
  }
  if (Referrers.Num() == 0 && KnowledgeByNPC.Num() == 0) ExpiryTimer = 2.f;
}

BYTE* UGloamAIDisturbance::GetNPCEntryFlags(APawn* _NPC) { return _NPC ? EntryByNPC.Find(_NPC) : nullptr; }

UBOOL UGloamAIDisturbance::IsActorEntryFlagged(APawn* _NPC) const {
  const BYTE* Flags = _NPC ? EntryByNPC.Find(_NPC) : nullptr;
  return Flags && (*Flags & ENTRY_Flagged) != 0;
}

void UGloamAIDisturbance::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (auto& Pair : KnowledgeByNPC) {
    if (Pair.Key) _Objects.AddItem(Pair.Key);
    for (UGAIK_Disturbance* Knowledge : Pair.Value) {
      if (Knowledge) _Objects.AddItem(Knowledge);
    }
  }
  for (auto& Pair : EntryByNPC) {
    if (Pair.Key) _Objects.AddItem(Pair.Key);
  }
}
