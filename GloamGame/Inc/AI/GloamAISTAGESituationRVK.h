// The boss fight: the STAGE situation that runs while the boss (AGloamPawn_RVK) is at mindset level
// 5. It follows the chase closely: it keeps the hero disturbance at the hero while the boss perceives
// him, counts down to losing him and to giving up, holds the boss on the ring around the hero, drives
// the boss's fight record every frame and forbids attacks while a focus-combat sequence plays.
#pragma once

#include "GloamAISTAGE.h"
#include "GloamPawnActionRequestListenerInterface.h"
#include "UnMath.h"

class AGloamPawn_Hero;
class AGloamPawn_RVK;
class UGloamAISchmittTrigger;
class UGloamFocusCombatVerozadaComponentListener;

class UGloamAISTAGESituationRVK : public UGloamAISTAGESituation, public IGloamPawnActionRequestListenerInterface {
  DECLARE_CLASS(UGloamAISTAGESituationRVK, UGloamAISTAGESituation, 0, GloamGame)

public:
  enum : BYTE { OUTCOME_Running = 1, OUTCOME_Ended = 2, OUTCOME_HeroWithoutHealth = 3 };
  // mFlags.
  enum : DWORD {
    BOSSSIT_EndRequested = 1u << 0,
    BOSSSIT_Bark7Allowed = 1u << 1,
    BOSSSIT_HeroActivity21 = 1u << 2,
    BOSSSIT_AttackForbidden = 1u << 3,
    BOSSSIT_HeroInSight = 1u << 4,
  };
  // The boss's role of this kind while the fight runs.
  enum : BYTE { ROLE_Fighting = 3 };
  // While a focus-combat sequence plays the boss's attack readiness fades by this each frame.
  static constexpr FLOAT ForbiddenAttackFactor = 0.33f;

  UGloamAISTAGESituationRVK() { mKind = KIND_Chase; }

  BYTE mOutcome = 0;
  UGloamAIDisturbance* mTargetDisturbance = nullptr;
  DWORD mFlags = 0;
  FVector mDebugLocation = FVector(0.f, 0.f, 0.f);
  FLOAT mGiveUpTimer = 0.f;
  FLOAT mGiveUpDelay = 10.f;
  FLOAT mLostTimeBase = 3.f;
  FLOAT mLostTimer = 0.f;
  FLOAT mActivityGraceTimer = -1.f;
  FLOAT mActivityGraceDelay = 1.f;
  TArray<AGloamPawn_NPC*> mSeers;
  AGloamPawn_Hero* mHero = nullptr;
  AGloamPawn_RVK* mBoss = nullptr;
  UGloamFocusCombatVerozadaComponentListener* mCinematicListener = nullptr;
  // Made with the class default (PostInitProperties).
  UGloamAISchmittTrigger* mUnreachableTrigger = nullptr;

  void PostInitProperties() override;

  // -- Situation ------------------------------------------------------------------------------------
  UBOOL ShouldStart(UObject* _Event, APawn* _Pawn) override;
  void Initialize(UGloamAISTAGE* _Stage) override { mStage = _Stage; }
  UGloamAISTAGESituation* CreateInstance() override;
  void Start() override;
  UBOOL Update(FLOAT _DeltaTime) override;
  void Abort() override;
  void Reset() override;
  UBOOL OnRoomEntered(APawn* _Pawn, INT _NewRoomID, INT _OldRoomID) override;
  void OnNPCUnregistered(APawn* _Pawn) override;
  void OnContainerChanged(BYTE _From, BYTE _To, APawn* _Pawn) override;
  void OnNPCStateChanged(APawn* _Pawn, BYTE _OldState, BYTE _NewState) override;
  void DisplayDebug(UCanvas* _Canvas, FLOAT& _Position, FLOAT _LineSize) override;
  INT CanPlayBark(const FGloamBarkParams& _Params, APawn* _Pawn) override;

  SCRIPT_NATIVE(void, OnFocusCombatVerozadaSequenceStart, ())
  SCRIPT_NATIVE(void, OnFocusCombatVerozadaSequenceEnd, ())

  // -- Participants ----------------------------------------------------------------------------------
  void RecruitNPC(AGloamPawn_NPC* _Pawn);
  void ReleaseNPC(AGloamPawn_NPC* _Pawn);
  UBOOL IsParticipant(const APawn* _Pawn) const;
  UBOOL AcceptsRecruits() const;

  // -- The update's steps ----------------------------------------------------------------------------
  void UpdateThreatTracking(FLOAT _DeltaTime);
  void RefreshChaseKnowledge();
  void DropInvalidParticipants();
  void UpdateGiveUpTimer(FLOAT _DeltaTime);
  void UpdateUnreachableGauge(FLOAT _DeltaTime);
  void UpdateBoss(FLOAT _DeltaTime);

private:
  UGloamAIManager* GetManager() const;
  void ReportHeroAt(const FVector& _Location);
};
