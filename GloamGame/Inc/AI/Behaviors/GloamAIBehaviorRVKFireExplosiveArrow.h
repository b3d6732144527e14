// The boss shoots one explosive arrow at a target actor (any actor, not only the hero): he picks a
// ranged attack that can leave from his neck, turns to the target and plays the attack; when its
// animation releases the projectile, the arrow flies at where the target will be. Used for
// scripted moments of the boss fight and for the places he clears.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"
#include "UnScript.h"
#include "UnVector.h"

class AActor;
class AGloamProjectile;
class UGloamNPCAttackInstance;
class UGloamPawn_NPCAttackListener;

class UGloamAIBehaviorRVKFireExplosiveArrow : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorRVKFireExplosiveArrow, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT {
    ARROW_Choose = 0,
    ARROW_Shoot = 1,
    ARROW_Finish = 2,
  };
  // Attacks that leave from the neck (no close combat), the first one in reach of the point.
  static constexpr DWORD ArrowAttackFilter = 6;
  // The frame time the lead uses without a world.
  static constexpr FLOAT NoWorldFrameTime = 1.f / 30.f;
  // How far below the shooter the launch offset's frame lies.
  static constexpr FLOAT LaunchFrameDrop = 90.f;

  // The running attack sub-behaviour.
  UGloamAIBehavior* mAttack = nullptr;
  // Hears the attack's animation release the projectile; made once, registered while it runs.
  UGloamPawn_NPCAttackListener* mProjectileListener = nullptr;
  // What the arrow is spawned from; none: a plain projectile.
  AGloamProjectile* mProjectileTemplate = nullptr;
  // What it shoots at; set by whoever creates the behaviour, before it starts.
  AActor* mTarget = nullptr;
  // The attack chosen to shoot with, until the shot state ends.
  UGloamNPCAttackInstance* mPendingAttack = nullptr;

  // -- UGloamAIBehavior ----------------------------------------------------------------------------
  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;
  void Complete(INT _Result) override;
  // -- IGloamAIBehaviorListener
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;
  // -- IGloamFSMInterface
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // The attack's animation released the projectile: spawn the arrow and launch it.
  SCRIPT_NATIVE(void, OnProjectileActivated, (AGloamPawn_NPC * _NPC))

  // The attack sub-behaviour: the generic attack (none: the shot state ends at once).
  virtual UClass* GetAttackClass() const;

  // Where the arrow leaves from before the attack's launch offset: the boss's neck.
  FVector GetLaunchPoint() const;
  // The target's location led along its velocity for the flight from _From (unled for a template
  // without speed).
  FVector GetLedAimPoint(const FVector& _From) const;

protected:
  void EnterChoose();
  void EnterShoot();
  void UpdateShoot();
  void ExitShoot();
  void EnterFinish();
  void RegisterProjectileListener();
  void UnregisterProjectileListener();
  void TurnToTarget();
  void SetFightActive(UBOOL _bOn);
};
