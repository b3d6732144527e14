// The roles of an NPC that does not strike now: the support behaviour that holds a position near
// the hero and runs what its fight stage asks, and the command slave that steps aside for a comrade.
#pragma once

#include "Behaviors/GloamAIBehaviorGenericRole.h"
#include "UnScript.h"
#include "UnVector.h"

class AActor;
class AGloamProjectile;
class AGloamPawn_NPC;
class AWorldInfo;
struct FGloamNPCCombatProfile;
class UGloamPawnARAnimActionRequest;
class UGloamPawn_NPCAttackListener;

// Where a shot from _From must aim to meet a target moving at _TargetVelocity: _AimPoint moved along
// the target's heading by (distance / (speed x 2 x 100)) frames of the world (1/30 s without one).
// A projectile without speed, or a target slower than 1e-4, is not led.
FVector LeadProjectileAimPoint(const FVector& _From, const FVector& _AimPoint, const FVector& _TargetVelocity,
                               FLOAT _ProjectileSpeed, const AWorldInfo* _Info);

class UGloamAIBehaviorGenericSupport : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericSupport, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  // The support modes its creators choose.
  enum : INT {
    SUPPORTMODE_LongChase = 1,
    SUPPORTMODE_Primary = 9,
    SUPPORTMODE_Secondary = 16,
    SUPPORTMODE_InnerRing = 32,
  };
  // What the mode's bits mean: strike only when the NPC is told to (fight flag 0x4000); a shot
  // waits for its timer to be armed; a wide approach round the target; a shot may rearm its timer.
  enum : INT {
    SUPPORTOPTION_StrikeWhenTold = 1 << 0,
    SUPPORTOPTION_ShotTimerRule = 1 << 3,
    SUPPORTOPTION_WideApproach = 1 << 4,
    SUPPORTOPTION_RearmShot = 1 << 5,
  };
  enum : INT {
    SUPPORTSTATE_Start = 0,
    SUPPORTSTATE_Hold = 1,
    SUPPORTSTATE_CallForHelp = 2,
    SUPPORTSTATE_Taunt = 3,
    SUPPORTSTATE_Reposition = 4,
    SUPPORTSTATE_Strike = 5,
    SUPPORTSTATE_Shoot = 6,
    SUPPORTSTATE_Block = 7,
    SUPPORTSTATE_AimAndAlert = 8,
    SUPPORTSTATE_Command = 9,
    SUPPORTSTATE_Hide = 10,
    SUPPORTSTATE_Finish = 11,
  };
  // The phases of the aim-and-alert state (mAimPhase).
  enum : INT { AIMSTAGE_None = 0, AIMSTAGE_Aiming = 1, AIMSTAGE_Done = 2 };
  // How near its position it must come before the reposition walk stops, horizontally.
  static constexpr FLOAT RepositionArrivalRadius = 25.f;
  // The call-for-help and taunt animation of the NPC's table.
  static constexpr INT TauntAnimationIndex = 139;
  // A comrade this near the line of a shot stands in its way.
  static constexpr FLOAT LineOfFireRadius = 50.f;
  // A target slower than this is not led.
  static constexpr FLOAT ShotLeadMinSpeed = 1e-4f;

  // The target-point radius of its walk to its position, normally and with the wide approach.
  static constexpr FLOAT TargetPointRadius = 140.f;
  static constexpr FLOAT WideTargetPointRadius = 250.f;
  // Closer than this to its enemy the aim stays level.
  static constexpr FLOAT LevelAimDistance = 100.f;
  // The look record of the aim: its request code, mode and flag.
  static constexpr INT AimRequestCode = 8;
  static constexpr INT AimRequestMode = 3;
  static constexpr INT AimRequestFlag = 1;

  // The strike of states 5 and 6, the walk to its position of state 4, the animation of states 2
  // and 3, the block of state 7, the command slave of state 9 and the hide of state 10.
  UGloamAIBehavior* mStrike = nullptr;
  UGloamAIBehavior* mReposition = nullptr;
  UGloamAIBehavior* mAnimation = nullptr;
  UGloamAIBehavior* mBlock = nullptr;
  UGloamAIBehavior* mCommandSlave = nullptr;
  UGloamAIBehavior* mHide = nullptr;
  // The aim of state 8, carrying the alert bark.
  NOT_REFLECTED UGloamPawnARAnimActionRequest* mAimRequest = nullptr;
  INT mSupportMode = 0;
  INT mAimPhase = 0;
  // How long it may aim before it alerts anyway.
  FLOAT mAimDuration = 0.f;
  NOT_REFLECTED UGloamPawn_NPCAttackListener* mAttackListener = nullptr;
  // What is left of the aim in state 8.
  FLOAT mAimTimer = 0.f;
  // What its shots spawn; none: its shots release nothing.
  AGloamProjectile* mProjectileTemplate = nullptr;

  void SetSupportMode(INT _Mode) { mSupportMode = _Mode; }

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mStrike);
    _OutSlots.AddItem(&mReposition);
    _OutSlots.AddItem(&mAnimation);
    _OutSlots.AddItem(&mBlock);
    _OutSlots.AddItem(&mCommandSlave);
    _OutSlots.AddItem(&mHide);
  }
  INT GetFinalState() const override { return SUPPORTSTATE_Finish; }
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // -- UGloamAIBehavior
  // The per-frame checks (unless finishing), the support timers, then the machine.
  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;
  // Lets go of the NPC's requests for and offers of help before its children finish.
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  // -- IGloamBarkListenerInterface: the alert bark done ends the aim.
  void OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) override;
  // -- IGloamPawnActionRequestListenerInterface
  void OnRequestedActionEnded(UObject* _Request) override;
  void OnRequestedActionCancelled(UObject* _Request) override;
  void OnRequestedActionWillNotPlay(UObject* _Request) override;
  // The pawn's shot released its projectile: aimed at the target's neck, led when he moves, turned
  // aside for a forced miss.
  SCRIPT_NATIVE(void, OnProjectileActivated, (AGloamPawn_NPC * _NPC))

  // At its fight position (or none resolved) and facing the target.
  UBOOL IsAtSupportPosition() const;
  // A secondary NPC's timers that the role tick turns into fight stages and order changes.
  void UpdateSupportTimers(FLOAT _DeltaTime);
  // Fight stage 4 asks for the aim and alert until it has been done (fight flag 0x2).
  UBOOL CheckStageFour();

protected:
  // What the NPC's flags and orders ask for this frame, before the machine runs.
  void RunFrameChecks();
  // A blow to block (state 7): TRUE when it was asked for.
  UBOOL CheckBlock(AGloamPawn_NPC* _Pawn, INT _State);
  // A shot, once the engagement timer has armed it (state 6): TRUE when asked for or shooting.
  UBOOL CheckShot(AGloamPawn_NPC* _Pawn, INT _State);
  // The settings may arm the engagement timer once the hero has been in the chase long enough.
  void ArmShotTimer(AGloamPawn_NPC* _Pawn, const FGloamNPCCombatProfile& _Settings, UBOOL _bShooting);
  void EnterShoot(AGloamPawn_NPC* _Pawn);
  // A strike may follow (state 5): TRUE when it was asked for.
  UBOOL CheckStrike(AGloamPawn_NPC* _Pawn);
  // Its own call for help: none, or the one it made (kind 2, asked) and its progress.
  void UpdateCallForHelp(AGloamPawn_NPC* _Pawn);
  void StartTauntAnimation(BYTE _BarkValue);
  void EnterReposition();
  void UpdateReposition();
  // Within the reposition walk's arrival radius and facing the target.
  UBOOL IsCloseToSupportPosition(FLOAT _Radius) const;
  void UpdateAimAndAlert(FLOAT _DeltaTime);
  // Aims at the enemy with the alert bark: the look record and the request that carries the bark.
  void StartAim(AGloamPawn_NPC* _Pawn, AActor* _Enemy);
  void StopAim();
  // The alert ends the state: spoken, it is done for this fight.
  void FinishAimAndAlert(AGloamPawn_NPC* _Pawn);
  void RequestAlertBark();
  void ClearCallForHelp(AGloamPawn_NPC* _Pawn);
  void RemoveAttackListener();
  void ForgetAimRequest() { mAimRequest = nullptr; }
};

class UGloamAIBehaviorGenericCommandSlave : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericCommandSlave, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  enum : INT {
    SLAVESTATE_Choose = 0,
    SLAVESTATE_Obey = 1,
    SLAVESTATE_Hold = 2,
    SLAVESTATE_Done = 3,
  };
  // The NPC's command: step aside from the commander, back to its own slot, hold.
  enum : BYTE { COMMAND_StepAside = 1, COMMAND_BackToSlot = 2, COMMAND_Hold = 3 };
  // Its progress: waiting for the commander, moving, finished.
  enum : BYTE { COMMANDSTEP_Waiting = 1, COMMANDSTEP_Moving = 2, COMMANDSTEP_Finished = 3 };
  // The commander's request for help: ready for the slave, and taken over by it.
  enum : BYTE { REPOSITIONSTEP_ReadyForSlave = 4, REPOSITIONSTEP_TakenOver = 5 };
  // The combat move's direction modes: the decreasing side, the increasing side, its own slot.
  enum : INT { MOVEDIR_Decreasing = 1, MOVEDIR_Increasing = 2, MOVEDIR_OwnSlot = 4 };

  UGloamAIBehavior* mMove = nullptr;
  // Nothing here fills it; it is completed and let go of like mMove.
  UGloamAIBehavior* mSecondChild = nullptr;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mMove);
    _OutSlots.AddItem(&mSecondChild);
  }
  INT GetFinalState() const override { return SLAVESTATE_Done; }
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // -- UGloamAIBehavior
  void Start() override;
  void End() override;

  // The side a step aside goes to, from the sectors round the hero of the NPC and its commander:
  // away from the commander, the sectors compared half a turn on.
  static INT ChooseSideDirection(INT _NPCSector, INT _CommanderSector);

protected:
  void Obey();
  void StartMove(AGloamPawn_NPC* _Pawn);
};
