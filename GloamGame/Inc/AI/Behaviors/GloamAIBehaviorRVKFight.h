// The boss's fight, started by the primary ranged role in place of the ranged fight: he lights his
// lamp for lit shots, shoots, strikes at close range, blocks, backs away when pressed and marks
// each new phase of the fight. It runs until its role completes it.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"
#include "UnScript.h"
#include "UnVector.h"

class AActor;
class AGloamPawn_NPC;
class AGloamPawn_RVK;
class AGloamProjectile;
class UGloamAISchmittTrigger;
class UGloamNPCAttackInstance;
class UGloamPawn_NPCAttackListener;

class UGloamAIBehaviorRVKFight : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorRVKFight, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  // The boss's definition type: the NPCs that fight with this behaviour.
  static constexpr BYTE BossDefinitionType = 8;
  enum : INT {
    RVKFIGHT_Start = 0,
    RVKFIGHT_Idle = 1,
    RVKFIGHT_FaceEnemy = 2,
    RVKFIGHT_Reposition = 3,
    RVKFIGHT_RangedAttack = 4,
    RVKFIGHT_LightFirst = 5,
    RVKFIGHT_LightSecond = 6,
    RVKFIGHT_CloseAttack = 7,
    RVKFIGHT_Taunt = 8,
    RVKFIGHT_OtherAttack = 11,
    RVKFIGHT_Block = 12,
    RVKFIGHT_PhaseChange = 13,
    RVKFIGHT_Finish = 14,
  };
  // Bits of mFightFlags.
  enum : DWORD { RVKFIGHTFLAG_RetreatWanted = 1u << 0 };
  // The retreat candidates round the boss; 5: none left.
  enum : BYTE {
    RETREAT_Back = 0,
    RETREAT_BackRight = 1,
    RETREAT_BackLeft = 2,
    RETREAT_Right = 3,
    RETREAT_Left = 4,
    RETREAT_None = 5,
  };
  // The projectile templates of the light out and lit.
  enum : INT { PROJECTILE_Unlit = 0, PROJECTILE_Lit = 3, NumProjectileTemplates = 4 };
  // The entries of his animation table: the taunt and phase change, and the lighting.
  static constexpr INT TauntAnimationEntry = 139;
  static constexpr INT LightAnimationEntry = 140;
  // The attack chooser's filters: shots, close blows, what he is told to strike with, and the
  // ordinary blows of the first phase.
  static constexpr DWORD ShotFilter = 0x2;
  static constexpr DWORD CloseAttackFilter = 0x81;
  static constexpr DWORD AttackNowFilter = 0x101;
  static constexpr DWORD FirstPhaseFilter = 0xB9;
  // The combat flag that tells him to strike now.
  static constexpr DWORD FightFlagAttackNow = 1u << 14;
  // The retreat steps, the trigger's step and how near the enemy's way to him must end.
  static constexpr FLOAT RetreatStep = 100.f;
  static constexpr FLOAT RetreatDiagonalStep = 50.f;
  static constexpr FLOAT RetreatTriggerStep = 0.05f;
  static constexpr FLOAT RetreatReachSq = 90000.f;

  UGloamAIBehavior* mAttack = nullptr;
  UGloamAIBehavior* mGoto = nullptr;
  UGloamAIBehavior* mAnimation = nullptr;
  UGloamAIBehavior* mBlock = nullptr;
  // Hears the attack's animation release the projectile; made once, registered while it runs.
  UGloamPawn_NPCAttackListener* mProjectileListener = nullptr;
  // Slot 0 while the lamp is out, slot 3 while it is lit.
  AGloamProjectile* mProjectileTemplates[NumProjectileTemplates] = {nullptr, nullptr, nullptr, nullptr};
  // From the class defaults; may be none.
  UGloamAISchmittTrigger* mRetreatTrigger = nullptr;
  DWORD mFightFlags = 0;
  BYTE mRetreatSearchIndex = RETREAT_Back;
  BYTE mLastRetreatIndex = RETREAT_None;
  FLOAT mLastDistanceSq = 3.4e38f;
  // Set by the creator (the primary ranged role sets 0).
  INT mBossFightParam = 0;

  // -- UGloamAIBehavior
  // The decisions, the timers, the machine and the retreat trigger.
  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;
  // Ends the fight: a lighting under way still lights the lamp.
  void Complete(INT _Result) override;
  void End() override;
  // -- IGloamAIBehaviorListener
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;
  // -- IGloamFSMInterface
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // The attack's animation released the projectile: the lit or the unlit one, from his neck.
  SCRIPT_NATIVE(void, OnProjectileActivated, (AGloamPawn_NPC * _NPC))

  // Where a projectile from _From at _Speed must fly to meet the target at _To moving with its
  // velocity over the frame; _To for a still target or a projectile without speed.
  static FVector LeadAimPoint(const AGloamPawn_NPC* _Shooter, const AActor* _Target, const FVector& _From,
                              const FVector& _To, FLOAT _Speed);
  // The first retreat candidate he can walk to, from index 0 (remembering where it stopped).
  UBOOL FindRetreatPoint(FVector& _OutPoint);

protected:
  AGloamPawn_RVK* GetBoss() const;
  // The decisions of the frame, in order; the first that asks for a state ends them.
  void Decide();
  UBOOL CheckPhase(AGloamPawn_RVK* _Boss);
  UBOOL CheckExplosiveArrow(AGloamPawn_RVK* _Boss);
  UBOOL CheckBlock(AGloamPawn_RVK* _Boss);
  UBOOL CheckCloseCombat(AGloamPawn_RVK* _Boss);
  void ApplyRetreatRule(AGloamPawn_RVK* _Boss);
  void ChooseDefault(AGloamPawn_RVK* _Boss);
  // The found attack becomes the pending one when none is being carried out, with a chance of
  // spread shots.
  void TakePendingAttack(AGloamPawn_RVK* _Boss, UGloamNPCAttackInstance* _Attack);
  void AdvanceTimers(FLOAT _DeltaTime);
  // Within 50 units and 1.1 heights of the point.
  static UBOOL IsNear(const AGloamPawn_NPC* _Pawn, const FVector& _Point);
  // His fight position, else with the retreat wanted the retreat point.
  UBOOL FindDestination(FVector& _OutPoint);

  void EnterReposition();
  void UpdateReposition();
  void EnterRangedAttack();
  void EnterLighting(INT _State);
  void EnterCloseAttack();
  // The bark and one of his animations, as the animation sub-behaviour.
  void PlayAnimationWithBark(INT _Entry, BYTE _BarkKind, BYTE _BarkValue, UBOOL _bScripted);
  void StartAttack();
  void TurnToEnemy();
  void EnterFinish();

private:
  void RegisterProjectileListener();
  void UnregisterProjectileListener();
  void SetFightActive(UBOOL _bOn);
};
