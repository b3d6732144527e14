// A disturbance: one thing in the world NPCs may react to (a noise, a light gone out, a body),
// shared by every NPC that perceives it. This is its bookkeeping of who knows of it; the awareness
// code updates it from stimuli and expires it.
#pragma once

#include "UnArray.h"
#include "UnMap.h"
#include "UnObject.h"
#include "UnVector.h"

class AActor;
class APawn;
class UGAIK_Disturbance;

class UGloamAIDisturbance : public UObject {
  DECLARE_CLASS(UGloamAIDisturbance, UObject, 0, GloamGame)

public:
  enum : BYTE {
    // The NPC's entry flag the per-NPC mark tests.
    ENTRY_Flagged = 0x10,
  };
  enum : DWORD { STATE_Expired = 1u << 1 };

  INT Id = 0;
  // What it is (1 to 13); the AI manager schedules reactions per type.
  BYTE Type = 0;
  BYTE Subtype = 0;
  BYTE Severity = 0;
  // 1 once investigated: an open disturbance is one not investigated yet.
  BYTE bInvestigated = 0;
  BYTE DoorSide = 0;
  FVector Location;
  INT SourceInfo[3] = {0, 0, 0};
  FVector InvestigateLocation{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
  FVector SourceLocation;
  INT Room = 0;
  INT CritterKind = 0;
  TArray<UObject*> Referrers;
  // Which of each NPC's disturbance knowledge points here, and each NPC's entry flags.
  NOT_REFLECTED TMap<APawn*, TArray<UGAIK_Disturbance*>> KnowledgeByNPC;
  NOT_REFLECTED TMap<APawn*, BYTE> EntryByNPC;
  AActor* Source = nullptr;
  INT DoorActionCounter = 0;
  FLOAT RepeatTimer = 0.f;
  DWORD StateFlags = 0;
  FLOAT RepeatTime = 0.f;
  FLOAT ExpiryTimer = -1.f;
  INT PositionedCount = 0;
  FLOAT StimulusHoldTimer = 0.f;
  APawn* LastEntryNPC = nullptr;
  AActor* HelperActor = nullptr;

  // Files the NPC's knowledge here once; something new revives an expiring disturbance.
  void AddKnowledge(APawn* _NPC, UGAIK_Disturbance* _Knowledge);
  // The NPC's knowledge goes; its last one takes the NPC out of the bookkeeping, and nobody left
  // starts the expiry.
  void RemoveKnowledge(APawn* _NPC, UGAIK_Disturbance* _Knowledge);
  // The NPC's entry flags; null without an entry.
  BYTE* GetNPCEntryFlags(APawn* _NPC);

  // -- The AI manager's activity setter marks the disturbance (added for the AI manager) --
  NOT_REFLECTED UBOOL bMarked = FALSE;
  void Mark(UBOOL _bMarked) { bMarked = _bMarked; }
  UBOOL IsActorEntryFlagged(APawn* _NPC) const;
  UBOOL IsOpen() const { return bInvestigated != 1; }

  void AddReferencedObjects(TArray<UObject*>& _Objects) override;
};
