// The disturbance managers. The global one (one per level, owned by the AI manager) keeps every
// live disturbance, matches the NPCs' stimuli to them or makes new ones, and tells the STAGE of
// each change; the activity map also reads how many there are and hands it the hero's moves while
// the STAGE searches for him. The local one (one per NPC, owned by its controller) gates its NPC's
// stimuli through its own trigger and reports them to the global one.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnVector.h"

class AActor;
class AGloamAIController;
class AGloamPawn_NPC;
class APawn;
class UGloamAIDisturbance;
class UGloamAIEvent;
class UGloamAIEventStimulus;
class UGloamAIManager;
class UGloamAISchmittTrigger;
struct FGloamAIReactionData;

// Bit of the NPC's mStateFlags: its local disturbance trigger fired.
inline constexpr DWORD GLOAM_NPCSTATE_DisturbanceTriggerFired = 1u << 13;

// One move of the hero as the search records it.
struct FGloamHeroMoveSample {
  FVector mPosition;
  INT mRoomID = -1;
  BYTE mRecordKind = 0;
  BYTE mSampleKind = 0;
  DWORD mFlags = 0;
};
DECLARE_STRUCT(FGloamHeroMoveSample)

// What the STAGE hears of a disturbance (OnDisturbanceEvent).
enum EGloamDisturbanceEventKind : BYTE {
  DISTURBANCEEVENT_Created = 0,
  DISTURBANCEEVENT_Updated = 1,
  DISTURBANCEEVENT_FirstPerceived = 2,
  DISTURBANCEEVENT_Expired = 3,
};

// A report fills the reaction record: its target is the disturbance, its two bytes the stimulus's
// reaction and escalation bytes.
class UGloamAIGlobalDisturbancesManager : public UObject {
  DECLARE_CLASS(UGloamAIGlobalDisturbancesManager, UObject, 0, GloamGame)

public:
  // Live disturbances in creation order; searches run newest (last) first.
  TArray<UGloamAIDisturbance*> mDisturbances;
  UGloamAIManager* mManager = nullptr;
  // The last id handed out; the first is 1.
  INT mIdCounter = 0;
  // The hero's moves taken while a search runs.
  TArray<FGloamHeroMoveSample> mHeroMoveSamples;

  virtual void SetOwner(UGloamAIManager* _Manager) { mManager = _Manager; }
  // Ages every disturbance; the expired ones are cleaned up, announced and dropped.
  virtual void Tick(FLOAT _DeltaTime);
  // Forgets every disturbance and sample.
  virtual void Clear();
  INT GetNumGlobalDisturbances() const { return mDisturbances.Num(); }

  // -- Searches (newest first) --
  // The newest disturbance with the id, or null.
  UGloamAIDisturbance* FindById(INT _Id) const;
  // The newest disturbance of type 1 (the hero), or null.
  UGloamAIDisturbance* FindHeroDisturbance() const;
  // The hero disturbance; a new one (not yet listed) when there is none; null without a hero.
  UGloamAIDisturbance* GetOrCreateHeroDisturbance();
  // The disturbance the stimulus stands for, by its receiver's disturbance type for its kind.
  UGloamAIDisturbance* FindMatching(UGloamAIEvent* _Event);
  // A new disturbance for the stimulus, not yet listed; null when its receiver gives the kind no type.
  UGloamAIDisturbance* CreateFromStimulus(UGloamAIEvent* _Event);

  // -- Reports --
  // The hero was perceived at the location: the hero disturbance moves there (made when missing).
  virtual void ReportHeroPosition(const FVector& _Location);
  // An NPC's perception: matched or made, raised, and the NPC filed as having perceived it.
  virtual void ReportStimulus(UGloamAIEventStimulus* _Event, FGloamAIReactionData& _Result, AGloamPawn_NPC* _Pawn);
  // The same for an NPC already on the alert (a stimulus or an override): at least severity 2.
  virtual void ReportSuspiciousStimulus(UGloamAIEvent* _Event, FGloamAIReactionData& _Result,
                                        AGloamPawn_NPC* _Pawn);

  // Taken only while the STAGE searches and no chase runs (the caller tests both).
  virtual void AddHeroMoveSample(const FGloamHeroMoveSample& _Sample) { mHeroMoveSamples.AddItem(_Sample); }

private:
  UGloamAIDisturbance* MakeDisturbance(BYTE _Type);
  void Announce(UGloamAIDisturbance* _Disturbance, BYTE _Kind, AGloamPawn_NPC* _Pawn, UBOOL _bRaised) const;
  // Files the pawn's perception; a new entry is announced as first perceived.
  void RegisterAndAnnounce(UGloamAIDisturbance* _Disturbance, AGloamPawn_NPC* _Pawn, UGloamAIEvent* _Event,
                           UBOOL _bRaised) const;
  UGloamAIDisturbance* FindByGeneralRule(UGloamAIEvent* _Event, BYTE _Type) const;
  UGloamAIDisturbance* FindSourcedMatch(UGloamAIEvent* _Event) const;
};

// A copy of a trigger's state taken before a trial and written back after it.
struct FGloamAISavedTriggerState {
  DWORD mFlags = 0;
  FLOAT mValue = 0.f;
  DWORD mThird = 0;
};
DECLARE_STRUCT(FGloamAISavedTriggerState)

class UGloamAILocalDisturbanceManager : public UObject {
  DECLARE_CLASS(UGloamAILocalDisturbanceManager, UObject, 0, GloamGame)

public:
  // Accumulates the strengths of what the NPC perceives; made with the manager's defaults.
  UGloamAISchmittTrigger* mDisturbanceTrigger = nullptr;
  AGloamAIController* mController = nullptr;
  FGloamAISavedTriggerState mSavedTriggerState;
  AGloamPawn_NPC* mPawn = nullptr;
  // The current container's disturbance values.
  UObject* mDisturbanceConfig = nullptr;
  FLOAT mDisturbanceFactor = 1.f;
  FLOAT mDisturbanceBias = -0.1f;

  // The trigger's defaults: it fills at the upper threshold and drains by the rate per second.
  // Sight feeds it the sense curve's value per second (0.2 at 16 m): the hero in full view there
  // tips it in about 0.6 s, close by within a fifth of that.
  static constexpr FLOAT DefaultUpperThreshold = 0.12f;
  static constexpr FLOAT DefaultLowerThreshold = 0.f;
  static constexpr FLOAT DefaultRate = -0.01f;

  virtual void Init(AGloamAIController* _Controller);
  virtual void Tick(FLOAT _DeltaTime);
  virtual void SetContainerValues(UObject* _Config, FLOAT _Factor, FLOAT _Bias);

  // The awareness states' entries.
  virtual void AccumulateStimulus(UGloamAIEventStimulus* _Event);
  virtual UBOOL EvaluateStimulus(UGloamAIEventStimulus* _Event);
  // A trial of the stimulus that leaves the trigger as it was.
  virtual void TryStimulus(UGloamAIEventStimulus* _Event);
  virtual void OnDisturbanceStimulus(UGloamAIEventStimulus* _Event, FGloamAIReactionData& _Result);
  virtual void OnSuspiciousStimulus(UGloamAIEvent* _Event, FGloamAIReactionData& _Result);

  AGloamPawn_NPC* GetPawn() const;
  UGloamAISchmittTrigger* GetTrigger();
  // The kind a stimulus counts as for the trigger; 0 for one that does not count.
  BYTE GetEffectiveKind(const UGloamAIEventStimulus* _Event) const;

private:
  UGloamAIGlobalDisturbancesManager* GetGlobalManager() const;
  INT GetMindsetLevel() const;
  void Classify(UGloamAIEventStimulus* _Event) const;
};
