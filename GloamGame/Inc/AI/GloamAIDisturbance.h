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

class AGSODoor;
class AGloamPawn_NPC;
class IGloamSmartObjectInterface;
class UGloamAIEvent;
class UGloamAIEventStimulus;
class UGloamASGPClientDisturbance;
class UGloamASGPManager;

class UGloamAIDisturbance : public UObject {
  DECLARE_CLASS(UGloamAIDisturbance, UObject, CLASS_Config, GloamGame)

public:
  // Per-NPC entry flags: the senses through which the NPC perceived it.
  enum : BYTE {
    ENTRY_Seen = 0x02,
    ENTRY_Heard = 0x04,
    ENTRY_Touched = 0x08,
    // Only for an entry that has no flag yet; the per-NPC mark tests it.
    ENTRY_Flagged = 0x10,
    // A dying NPC seen (with ENTRY_Seen, only on a new entry).
    ENTRY_DyingNPC = 0x20,
  };
  enum : DWORD {
    // A door that was not opening at the last update.
    STATE_DoorNotOpening = 1u << 0,
    STATE_Expired = 1u << 1,
    // An opening bark about it has ended (the STAGE sets it).
    STATE_Announced = 1u << 2,
  };

  // Handed out by the creating manager (NextId).
  INT Id = 0;
  // What it is (1 to 13); the AI manager schedules reactions per type.
  BYTE Type = 0;
  // The kind of the last stimulus that updated it.
  BYTE Subtype = 0;
  // The highest severity seen so far.
  BYTE Severity = 0;
  // 1 once investigated: an open disturbance is one not investigated yet.
  BYTE bInvestigated = 0;
  // Doors: 0 the hero acted on the front, 1 on the back.
  BYTE DoorSide = 0;
  FVector Location;
  INT SourceInfo[3] = {0, 0, 0};
  FVector InvestigateLocation{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
  FVector SourceLocation;
  INT Room = 0;
  INT CritterKind = 0;
  // What keeps it alive: the situations and behaviours that handle it.
  TArray<UObject*> Referrers;
  // Which of each NPC's disturbance knowledge points here, and each NPC's entry flags.
  NOT_REFLECTED TMap<APawn*, TArray<UGAIK_Disturbance*>> KnowledgeByNPC;
  NOT_REFLECTED TMap<APawn*, BYTE> EntryByNPC;
  AActor* Source = nullptr;
  INT DoorActionCounter = 0;
  FLOAT RepeatTimer = 0.f;
  DWORD StateFlags = 0;
  // The hero disturbance's restart value of RepeatTimer: content sets it.
  FLOAT RepeatTime = 0.f;
  // -1 while referenced; from 2 s down once nothing refers to it.
  FLOAT ExpiryTimer = -1.f;
  // The investigators' positioning around it, made on the first request.
  UGloamASGPManager* PositionManager = nullptr;
  UGloamASGPClientDisturbance* PositionClient = nullptr;
  INT PositionedCount = 0;
  // While above 0 a hunt disturbance ignores repeated noises of the same NPC nearby.
  FLOAT StimulusHoldTimer = 0.f;
  APawn* LastEntryNPC = nullptr;
  // Belongs to the disturbance and goes with it.
  AActor* HelperActor = nullptr;

  // The next disturbance id: one counter for the whole run, the first id 1.
  static INT NextId();

  // -- Updates from stimuli ----------------------------------------------------------------------
  virtual void InitFromStimulus(UGloamAIEventStimulus* _Event);
  void UpdateFromStimulus(BYTE _Subtype, BYTE _Severity, const FVector& _Location, const FVector& _InvestigateLocation,
                          INT _Room, const INT _SourceInfo[3], AActor* _SourceActor);
  void SetLocation(const FVector& _Location, const FVector& _InvestigateLocation, INT _Room);
  // Counts the timers down; the expiry running out marks it expired.
  virtual void Tick(FLOAT _DeltaTime);
  // Before the manager drops it: the source goes, the helper actor is destroyed.
  virtual void Cleanup();
  virtual void MarkInvestigated();
  void SetInvestigated(BYTE _Value) { bInvestigated = _Value; }
  // FALSE: a hunt disturbance refuses the same NPC's noise close by while its hold runs.
  UBOOL AcceptsStimulus(const UGloamAIEventStimulus* _Event);

  // -- Who perceived it ---------------------------------------------------------------------------
  // Files the senses of the event in the NPC's entry; the NPC when its entry is new, else null.
  APawn* RegisterPerception(APawn* _NPC, const UGloamAIEvent* _Event);
  // The NPC's entry flags; null without an entry.
  BYTE* GetNPCEntryFlags(APawn* _NPC);
  UBOOL IsActorEntryFlagged(APawn* _NPC) const;
  static UBOOL EntryHasBit1(BYTE _Flags) { return (_Flags & ENTRY_Seen) != 0; }
  static UBOOL EntryHasBit2(BYTE _Flags) { return (_Flags & ENTRY_Heard) != 0; }
  static UBOOL EntryHasBit3(BYTE _Flags) { return (_Flags & ENTRY_Touched) != 0; }
  static UBOOL EntryHasBit5(BYTE _Flags) { return (_Flags & ENTRY_DyingNPC) != 0; }

  // -- How NPCs talk and react about it ------------------------------------------------------------
  // 0 to 18 by type (18: none for the barks); type 1 splits by the asking NPC's senses.
  INT GetReactionCategory(APawn* _NPC) const;
  // 15, 16 or 12 as the source smart object supports those types, else 0.
  BYTE GetSourceKind() const;
  IGloamSmartObjectInterface* GetSourceSmartObject() const;
  // 0 to 4: the asking NPC itself, another NPC of kind 6, critters of kinds 1 and 2.
  BYTE GetSourceRelation(APawn* _NPC) const;

  // -- Lifetime ----------------------------------------------------------------------------------
  void AddReferrer(UObject* _Object);
  void RemoveReferrer(UObject* _Object);
  // Files the NPC's knowledge here once; something new revives an expiring disturbance.
  void AddKnowledge(APawn* _NPC, UGAIK_Disturbance* _Knowledge);
  // The NPC's knowledge goes; its last one takes the NPC out of the bookkeeping, and nobody left
  // starts the expiry.
  void RemoveKnowledge(APawn* _NPC, UGAIK_Disturbance* _Knowledge);
  UBOOL IsExpired() const { return (StateFlags & STATE_Expired) != 0; }

  // -- Investigators' positions -------------------------------------------------------------------
  // Where the NPC should go to investigate; _bFirst asks for the spot itself for the first one.
  FVector GetInvestigatePosition(AGloamPawn_NPC* _NPC, UBOOL _bFirst);
  // Squared: within it an investigator counts as arrived.
  static FLOAT GetInvestigationRangeSquared() { return 640000.f; }
  UBOOL HasInvestigateLocation() const;

  // -- The AI manager's activity setter marks the disturbance (added for the AI manager) --
  NOT_REFLECTED UBOOL bMarked = FALSE;
  void Mark(UBOOL _bMarked) { bMarked = _bMarked; }
  UBOOL IsOpen() const { return bInvestigated != 1; }

  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

private:
  void ReadDoorState(AGSODoor* _Door);
};
