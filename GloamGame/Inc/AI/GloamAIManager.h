// The AI manager the running game info holds: the game-wide coordinator of the NPCs. Each frame it
// tracks the hero for them (how far he is from where the navigation last placed him, whether he
// is out of the height band, his stance and what he is doing) and it paces what the AI layers emit
// (event cooldowns, the bark budget, reaction delays, a token pool). Beside it: its STAGE, the
// staged group situations (chase, suspicious) the NPCs are recruited into, of which one is active
// at a time, with the activity map; the behaviour base of the NPCs' minds; and its registry of the
// smart objects the AI uses.
#pragma once

#include "GloamAIBehavior.h"
#include "NPC/GloamManager.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnTick.h"

class AActor;
class AGloamPawn_Hero;
class APawn;
class FCanvas;
class FViewport;
class UGloamAIAlertManager;
class UGloamAIManager;
class UGloamBarkRequestBase;
struct FGloamAIEvent;

// A group situation.
class UGloamAISituation : public UObject {
  DECLARE_CLASS(UGloamAISituation, UObject, 0, GloamGame)

public:
  // The actor the situation turns to next; null when none.
  AActor* mPendingTarget = nullptr;
  // Its state machine's current state (0: the initial one), and whether it has finished.
  INT mState = 0;
  BITFIELD mbFinished : 1 = 0;

  void ClearPendingTarget() { mPendingTarget = nullptr; }
  virtual void ResetStateMachine() { mState = 0; }
  virtual void Finish() { mbFinished = 1; }
};

// What the AI remembers of where the hero was and what he did there. Its records come with the
// AI's memory; until then lookups find nothing.
class UGloamAIActivityRecognitionMap : public UObject {
  DECLARE_CLASS(UGloamAIActivityRecognitionMap, UObject, 0, GloamGame)

public:
  // The AI manager it reports to (through the STAGE).
  UGloamAIManager* mManager = nullptr;

  // Forgets what it knows; the manager's situation code and StatusFlags bit 26 go with it.
  virtual void Reset();
  // How the hero's room stands for the AI; 0: nothing known.
  virtual INT ClassifyHeroRoomState() { return 0; }
  virtual UObject* FindActivityRecord(INT /*_A*/, INT /*_B*/) { return nullptr; }
  virtual void RecordActivityTargets(INT /*_A*/, INT /*_B*/) {}
};

// The STAGE: the group situations and the activity map.
class UGloamAISTAGE : public UObject {
  DECLARE_CLASS(UGloamAISTAGE, UObject, 0, GloamGame)

public:
  UGloamAISituation* mActiveSituation = nullptr;
  UGloamAIActivityRecognitionMap* mActivityMap = nullptr;
  UGloamAIManager* mManager = nullptr;

  // No situation is active any more.
  virtual void Reset() { mActiveSituation = nullptr; }
  // The checkpoint and map-change steps the manager passes on.
  virtual void PreLoadCheckpoint() {}
  virtual void PostLoadCheckpoint() {}
  virtual void PreCommitMapChange() {}
  // An actor the STAGE should know of; nothing while the activity map holds what it needs.
  virtual void Notify(AActor* /*_Actor*/) {}
};

// The base of the AI's data assets.
class UGloamAIDataContainer : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamAIDataContainer, UObject, 0, GloamGame)
};

// The AI settings the manager paces with: the cooldown times, the bark budget and a table of
// {min, max} ranges.
struct FGloamAIRange {
  FLOAT Min = 0.f;
  FLOAT Max = 0.f;
};
DECLARE_STRUCT(FGloamAIRange)

class UGloamAISettings : public UObject {
  DECLARE_CLASS(UGloamAISettings, UObject, CLASS_Config, GloamGame)

public:
  FLOAT CooldownCTime = 0.f;
  FLOAT CooldownATime = 0.f;
  FLOAT CooldownBTime = 0.f;
  FLOAT CooldownDTime = 0.f;
  FLOAT CooldownETime = 0.f;
  INT MaxCountedBarks = 0;
  TArray<FGloamAIRange> RangeTable;
};

INT AddSmartObject(UGloamAIManager* _Manager, AActor* _SmartObject);

class UGloamAIManager : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamAIManager, UGloamManager, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    STATUS_StanceChanged = 1u << 19,
    STATUS_ForcedSituation = 1u << 25,
    STATUS_ActivityMapBit = 1u << 26,
  };
  enum : DWORD {
    HERO_AlternateRanges = 1u << 22,
    HERO_OutsideHeightBand = 1u << 23,
    HERO_Far = 1u << 24,
    HERO_Near = 1u << 25,
  };
  enum : DWORD { CONTROL_Bit21 = 1u << 21, CONTROL_EventsSuppressed = 1u << 25 };

  BYTE HeroStance = 0;
  // What the hero does this frame: 0 none (or no hero), 1 to 22 as UpdateHeroActivity finds it.
  BYTE HeroActivity = 0;
  BYTE SituationCode = 0;
  BYTE ForcedSituationCode = 0;
  DWORD StatusFlags = 0;
  DWORD HeroFlags = 0;
  DWORD ControlFlags = 0;
  INT NextUniqueId = 0;
  UGloamAISTAGE* Stage = nullptr;
  UObject* AwarenessLink = nullptr;
  INT TokenCount = 0;
  INT TokenMax = 0;
  FLOAT ThreatValue = 0.f;
  FLOAT ThreatBase = 0.f;
  FLOAT ThreatFactor = 0.f;
  AGloamPawn_Hero* Hero = nullptr;
  FLOAT HeroMinHeightAboveNav = 0.f;
  FLOAT HeroMaxHeightAboveNav = 0.f;
  FLOAT HeroFarDistance = 0.f;
  FLOAT HeroNearDistance = 0.f;
  FLOAT HeroNearHeight = 0.f;
  FLOAT HeroVNavHeightDiff = 0.f;
  FLOAT HeroVNavHeight = 0.f;
  UObject* NpcDefinitionLink = nullptr;
  UGloamAISettings* Settings = nullptr;
  FLOAT CooldownA = 0.f;
  FLOAT CooldownB = 0.f;
  FLOAT CooldownC = 0.f;
  FLOAT CooldownD = 0.f;
  FLOAT CooldownE = 0.f;
  INT BarkCount = 0;
  INT ReactionDelayCount = 0;
  FLOAT ReactionHoldTime = 0.f;
  FLOAT LastReactionDelay = 0.f;
  INT EngineStateHolds = 0;
  // The smart objects of object type 18 (AddObjectOfType18).
  TArray<AActor*> mSmartObjects;
  // Every smart object in play: added at its begin-play, removed at its end of play.
  TArray<AActor*> mSmartObjectRegistry;
  virtual void RegisterSmartObject(AActor* _SmartObject);
  virtual void UnregisterSmartObject(AActor* _SmartObject);
  void AddObjectOfType18(AActor* _SmartObject) { AddSmartObject(this, _SmartObject); }
  void RemoveObjectOfType18(AActor* _SmartObject) { mSmartObjects.RemoveItem(_SmartObject); }

  // Its STAGE with the activity map, and its settings, when it has none yet.
  void CreateSubObjects();

  // -- Each frame ---------------------------------------------------------------------------------
  // The cooldowns run down, the hero flags are recomputed, the hero's activity is found and his
  // stance kept for the next frame.
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override;
  void UpdateHeroDistanceFlags();
  void UpdateHeroActivity();

  // -- Pacing ---------------------------------------------------------------------------------------
  // TRUE when the event may not be emitted now; a cooldown is armed only when it may.
  UBOOL CanEmitAIEvent(const FGloamAIEvent& _Event);
  void OnBarkStarted(const UGloamBarkRequestBase* _Request);
  void OnBarkStopped(const UGloamBarkRequestBase* _Request);
  // 0.1 s first after a reset, then values in [0.3, 1.6] that keep away from the last one.
  FLOAT NextReactionDelay();
  // Between the min and max of the settings' range entry; 0 for an entry the table lacks.
  FLOAT RandomInRange(INT _Index) const;
  FLOAT GetRangeValueA() const;
  FLOAT GetRangeValueB() const;
  FLOAT GetRangeValueC() const;
  UBOOL TakeToken();
  void ReturnToken();
  void RefillTokens() { TokenCount = TokenMax; }
  INT GetTokenCount() const { return TokenCount; }
  virtual INT AllocateUniqueId() { return ++NextUniqueId; }
  // A counted hold of the engine's AI-busy flag (word 12, bit 3): set while any hold lasts.
  void AddEngineStateHold();
  void RemoveEngineStateHold();

  // -- The hero -----------------------------------------------------------------------------------
  // minDistance² < d² <= maxDistance² between the hero and the actor; FALSE without a hero.
  UBOOL IsHeroInDistanceBand(const AActor* _Actor, FLOAT _MaxDistance, FLOAT _MinDistance) const;
  UBOOL IsThreatRaised() const;
  BYTE GetHeroActivity() const { return HeroActivity; }
  UBOOL IsHeroOutsideHeightBand() const { return (HeroFlags & HERO_OutsideHeightBand) != 0; }
  UBOOL IsHeroFar() const { return (HeroFlags & HERO_Far) != 0; }
  UBOOL IsHeroNear() const { return (HeroFlags & HERO_Near) != 0; }
  void SetControlBit21(UBOOL _bOn);
  UBOOL GetControlBit21() const { return (ControlFlags & CONTROL_Bit21) != 0; }

  // -- Situations and the activity map ----------------------------------------------------------
  void SetSituationCode(BYTE _Code) { SituationCode = _Code; }
  void SetForcedSituation(BYTE _Code, UBOOL _bForced, AActor* _Actor);
  virtual void ResetActivityMap();
  INT ClassifyHeroRoom();
  UObject* FindActivityRecord(INT _A, INT _B);
  UBOOL HasActivityRecord(INT _A, INT _B) { return FindActivityRecord(_A, _B) != nullptr; }
  void RecordActivityTargets(INT _A, INT _B);
  void NotifyStage(AActor* _Actor);
  // A pawn with a controller that is an NPC: its removal, then OnNPCRemovedFromAI.
  void OnNPCRemoved(APawn* _Pawn);
  virtual void OnNPCRemovedFromAI(APawn* /*_Pawn*/) {}
  // The active situation drops its pending target and starts its machine over (a shortcut
  // teleport's reset).
  void ResetActiveSituationState();
  // The game info's reset: the active situation is reset as above and finishes, then the STAGE
  // resets.
  void ResetSituations();
  // The NPC-type debug page of the stats overlay; it draws nothing.
  virtual void DrawNPCTypesDebug(FViewport* /*_Viewport*/, FCanvas* /*_Canvas*/, INT /*_X*/, INT /*_Y*/) {}

  // -- Checkpoints and map changes --------------------------------------------------------------
  void PreLoadCheckpoint() override;
  void PostLoadCheckpoint() override;
  // The reaction delays, counters, tokens and engine holds start over for the new map.
  void PreCommitMapChange() override;
  void BeginDestroy() override;

  // -- The alert state, as the smart objects' conditions read it ----------------------------------
  // Set while the AI is in alert mode.
  BITFIELD mbAlertMode : 1 = 0;
  UBOOL IsAlertModeActive() const { return mbAlertMode; }
  // The game-wide alert level; made with the other sub-objects.
  UGloamAIAlertManager* AlertManager = nullptr;
};

// Lists the smart object with the manager (once); its index in the list.
INT AddSmartObject(UGloamAIManager* _Manager, AActor* _SmartObject);
