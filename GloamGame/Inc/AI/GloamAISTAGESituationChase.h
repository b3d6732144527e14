// The chase: the STAGE situation that runs while NPCs pursue the hero. Its template collects the
// NPCs that reach mindset level 5; the running instance keeps the hero disturbance at the hero
// while anybody perceives him, decides when he is lost, counts down to giving up and at its end
// seeds a search where he was last seen. Every update it hands out ranks, attack orders and
// positions around the hero (the role tick, GloamAISTAGESituationChaseRoles.cpp) and runs the three
// group modes for a hero that cannot be attacked directly (off the mesh, in a flagged room, hiding).
#pragma once

#include "GloamAISTAGE.h"
#include "GloamPawnActionRequestListenerInterface.h"
#include "UnMath.h"

class AGloamPawn_Hero;
class AGloamSmartObject;
class UGloamAISchmittTrigger;
class UGloamFocusCombatVerozadaComponentListener;

// What the threat test hands back about the sighting (zero vectors, index -1 when fresh).
struct FGloamChaseSenseRecord {
  FVector mLocation = FVector(0.f, 0.f, 0.f);
  FVector mDirection = FVector(0.f, 0.f, 0.f);
  INT mIndex = -1;
};

class UGloamAISTAGESituationChaseRefactor : public UGloamAISTAGESituation, public IGloamPawnActionRequestListenerInterface {
  DECLARE_CLASS(UGloamAISTAGESituationChaseRefactor, UGloamAISTAGESituation, 0, GloamGame)

public:
  // Chase outcome.
  enum : INT { OUTCOME_Running = 1, OUTCOME_Ended = 2, OUTCOME_HeroWithoutHealth = 3 };
  // mChaseFlags.
  enum : DWORD {
    CHASEFLAG_EndRequested = 1u << 0,
    CHASEFLAG_HeroActivity21 = 1u << 1,
    CHASEFLAG_Bark7Allowed = 1u << 2,
    CHASEFLAG_MarkNextPrimaryMelee = 1u << 3,
    CHASEFLAG_HeroInSight = 1u << 4,
    CHASEFLAG_FocusCombatSequence = 1u << 5,
  };
  // The three group modes' flag words.
  enum : DWORD { MODEFLAG_Active = 1u << 0, MODEFLAG_Designated = 1u << 1, MODEFLAG_Done = 1u << 2, MODEFLAG_All = 0x7 };
  // mStage4RequestFlags and mStage5RequestFlags.
  enum : DWORD { STAGEREQ_Wanted = 1u << 0, STAGEREQ_Completed = 1u << 1 };
  // The NPC's role of the chase kind.
  enum : BYTE { ROLE_Chasing = 3, ROLE_OutOfReach = 4, ROLE_FlaggedRoom = 5, ROLE_FlushOut = 6 };
  // The NPC's out-of-reach and flagged-room state bytes.
  enum : BYTE { MODESTATE_None = 0, MODESTATE_Designated = 3, MODESTATE_Finished = 4, MODESTATE_StandingBy = 5 };
  // Its flush-out state byte.
  enum : BYTE { FLUSHOUT_None = 0, FLUSHOUT_Designated = 1, FLUSHOUT_Done = 2 };

  UGloamAISTAGESituationChaseRefactor() { mKind = KIND_Chase; }

  INT mFlankerQuota = 2;
  INT mChaseOutcome = 0;
  UGloamAIDisturbance* mTargetDisturbance = nullptr;
  INT mChaseId = 0;
  FLOAT mSightLossDelay = 2.f;
  DWORD mChaseFlags = 0;
  FLOAT mGiveUpTimer = 0.f;
  FLOAT mGiveUpDelay = 10.f;
  FLOAT mLostTimeBase = 3.f;
  FLOAT mActivityGraceDelay = 1.f;
  FLOAT mLostTimer = 0.f;
  FLOAT mActivityGraceTimer = -1.f;
  DWORD mStage4RequestFlags = 0;
  AGloamPawn_NPC* mStage4Chaser = nullptr;
  DWORD mOutOfReachFlags = 0;
  DWORD mFlushOutFlags = 0;
  AGloamSmartObject* mHidingSmartObject = nullptr;
  DWORD mFlaggedRoomFlags = 0;
  DWORD mStage5RequestFlags = 0;
  AGloamPawn_NPC* mStage5Chaser = nullptr;
  INT mPrimaryMeleeLimit = 4;
  INT mRoomSecondaryValue = 1;
  INT mPrimaryMeleeCount = 0;
  INT mSecondaryMeleeCount = 0;
  INT mPrimaryRangedCount = 0;
  INT mSecondaryRangedCount = 0;
  TArray<AGloamPawn_NPC*> mOutOfReachGroup;
  TArray<AGloamPawn_NPC*> mFlaggedRoomGroup;
  TArray<AGloamPawn_NPC*> mFlushOutGroup;
  TArray<AGloamPawn_NPC*> mSeers;
  AGloamPawn_Hero* mHero = nullptr;
  UGloamFocusCombatVerozadaComponentListener* mCinematicListener = nullptr;
  // Made with the class default (PostInitProperties).
  UGloamAISchmittTrigger* mUnreachableTrigger = nullptr;

  // The ids handed out so far; the first chase gets 1.
  static INT GChaseIdCounter;

  void PostInitProperties() override;

  // -- The chase's own operations -------------------------------------------------------------------
  SCRIPT_NATIVE(void, OnFocusCombatVerozadaSequenceStart, ())
  SCRIPT_NATIVE(void, OnFocusCombatVerozadaSequenceEnd, ())
  virtual UBOOL IsThreatPerceived(FGloamChaseSenseRecord& _SenseRecord, UBOOL& _bDirect);
  // The lost timer starts from this times the lost-time base.
  virtual FLOAT GetLostTimeScale() { return 1.f; }
  // Freaks and the boss chase on their own terms.
  virtual UBOOL IsExcludedPawn(APawn* _Pawn);
  // The role tick: ranks, attack orders, fight stages and positions (GloamAISTAGESituationChaseRoles.cpp).
  virtual void UpdateRoles(FLOAT _DeltaTime);

  // -- Situation ------------------------------------------------------------------------------------
  UBOOL ShouldStart(UObject* _Event, APawn* _Pawn) override;
  void Initialize(UGloamAISTAGE* _Stage) override;
  UGloamAISTAGESituation* CreateInstance() override;
  void Start() override;
  UBOOL Update(FLOAT _DeltaTime) override;
  void Abort() override;
  void Reset() override;
  UBOOL OnRoomEntered(APawn* _Pawn, INT _NewRoomID, INT _OldRoomID) override;
  // A participant's room entry raises an alert of its chase disturbance; the boss fight shares it.
  static void AlertRoomEntry(UGloamAISTAGESituation* _Situation, UGloamAIManager* _Manager, AGloamPawn_NPC* _Pawn);
  void OnNPCUnregistered(APawn* _Pawn) override;
  void OnContainerChanged(BYTE _From, BYTE _To, APawn* _Pawn) override;
  void OnNPCStateChanged(APawn* _Pawn, BYTE _OldState, BYTE _NewState) override;
  INT CanPlayBark(const FGloamBarkParams& _Params, APawn* _Pawn) override;

  // -- Participants ----------------------------------------------------------------------------------
  void RecruitNPC(AGloamPawn_NPC* _Pawn);
  void ReleaseNPC(AGloamPawn_NPC* _Pawn);
  UBOOL IsParticipant(const APawn* _Pawn) const;
  // The actor a chaser fights: its target, else the hero it knows (a chase is fought with the hero).
  static AActor* GetCombatTarget(const AGloamPawn_NPC* _Pawn);
  // A template while no chase runs, a running chase until it finishes.
  UBOOL AcceptsRecruits() const;

  // -- The update's steps ----------------------------------------------------------------------------
  void UpdateChase(FLOAT _DeltaTime);
  void UpdateThreatTracking(FLOAT _DeltaTime);
  void DropInvalidParticipants();
  void UpdateGiveUpTimer(FLOAT _DeltaTime);
  void UpdateUnreachableGauge(FLOAT _DeltaTime);
  void UpdateSightLossTimer(FLOAT _DeltaTime);
  // Every chaser re-reads the hero disturbance.
  void RefreshChaseKnowledge();

  // -- Group modes (GloamAISTAGESituationChaseModes.cpp) ---------------------------------------------
  void EnterOutOfReachMode();
  void EnterFlaggedRoomMode();
  void UpdateOutOfReachMode();
  void UpdateFlaggedRoomMode();
  void CheckFlushOutMode();
  void EnterFlushOutMode();
  void UpdateFlushOutMode();
  UBOOL IsTargetSensedByAnyone() const;
  void MoveToOutOfReachGroup(AGloamPawn_NPC* _Pawn);
  void MoveToFlaggedRoomGroup(AGloamPawn_NPC* _Pawn);
  void MoveToFlushOutGroup(AGloamPawn_NPC* _Pawn);
  UBOOL IsOutOfReachModeActive() const { return (mOutOfReachFlags & MODEFLAG_Active) != 0; }
  UBOOL IsFlaggedRoomModeActive() const { return (mFlaggedRoomFlags & MODEFLAG_Active) != 0; }
  UBOOL IsFlushOutModeActive() const { return (mFlushOutFlags & MODEFLAG_Active) != 0; }
  UBOOL IsAnyModeActive() const { return IsOutOfReachModeActive() || IsFlaggedRoomModeActive() || IsFlushOutModeActive(); }

  // -- Role tick (GloamAISTAGESituationChaseRoles.cpp) ------------------------------------------------
  // The rings of the hero's positioning client the chasers ask for.
  enum : BYTE { POSITIONRING_Inner = 2, POSITIONRING_Outer = 3 };

  void AssignCombatRanks(FLOAT _DeltaTime);
  void AssignAttackOrders();
  void AssignPositions();
  void AssignModeAttackOrders();
  void AssignModePositions();
  // Reason 1 is an attack (_Attacker may be none); reasons 2 to 4 scale a support timer (_Kind 1 or 2).
  void DampenOtherChasers(AGloamPawn_NPC* _Attacker, INT _Reason, INT _Kind);
  // Finds the requester's slaves for its reposition request; whether at least one was assigned.
  UBOOL AssignCommandSlave(AGloamPawn_NPC* _Requester);
  void PickStage4Chaser();

  // The positioning client around the hero (the game info's); none without a game.
  static class UGloamASGPClientHero* GetHeroPositionClient();
  class UGloamAIManager* GetRolesAIManager() const;
  // Held by an override that keeps it from fighting (hurt, stunned, dead, ...).
  static UBOOL IsHeldForRoles(const AGloamPawn_NPC* _NPC);
  // Takes the primary melee limit and the second value from the hero's room; the primary melee quota.
  INT UpdateRoomLimits();
  // Copies of the participant list in readiness order (readiness minus pressure) and in support
  // order (both support timers and the engagement timer), smallest first.
  static void SortByReadiness(TArray<AGloamPawn_NPC*>& _List);
  static void SortBySupport(TArray<AGloamPawn_NPC*>& _List);
  // Stage-4 and stage-5 chasers that report completion are let go.
  void ForgetFinishedStageChasers();
  // The attack reports of the fight behaviours (damp the others, clear the damped marks); whether
  // every chaser's damped mark is to be cleared.
  UBOOL HandleAttackFlags(const TArray<AGloamPawn_NPC*>& _Order, UBOOL _bSetRoles, UBOOL _bSkipStage4);

private:
  class UGloamAIManager* GetManager() const;
  class UGloamAIActivityRecognitionMap* GetActivityMap() const;
  // The global disturbances manager hears that the hero is at the location.
  void ReportHeroAt(const FVector& _Location);
  void OnHeroJustLost();
  void SeedSearch();
  // The out-of-reach and flagged-room updates are one walk over their own state byte.
  void UpdateReachMode(DWORD& _Flags, TArray<AGloamPawn_NPC*>& _Group, BYTE AGloamPawn_NPC::*_State);
};

// A chase whose chasers are freaks.
class UGloamAISTAGESituationFreakChase : public UGloamAISTAGESituationChaseRefactor {
  DECLARE_CLASS(UGloamAISTAGESituationFreakChase, UGloamAISTAGESituationChaseRefactor, 0, GloamGame)

public:
  // Freaks keep the hero twice as long.
  FLOAT GetLostTimeScale() override { return 2.f; }

  // -- Freak chase (GloamAISTAGESituationFreakChase.cpp) ----------------------------------------------
  // == freak: begin ==
  UBOOL ShouldStart(UObject* _Event, APawn* _Pawn) override;
  UGloamAISTAGESituation* CreateInstance() override;
  UBOOL IsThreatPerceived(FGloamChaseSenseRecord& _SenseRecord, UBOOL& _bDirect) override;
  UBOOL IsExcludedPawn(APawn* _Pawn) override;
  void UpdateRoles(FLOAT _DeltaTime) override;
  void AssignFreakRanks();
  void AssignFreakAttackOrders();
  void AssignFreakPositions();
  // == freak: end ==
};
