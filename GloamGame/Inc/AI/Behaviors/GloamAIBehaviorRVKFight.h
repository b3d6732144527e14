// The boss's fight, started by the primary ranged role in place of the ranged fight: he lights his
// lamp for lit shots, shoots, strikes at close range, blocks, backs away when pressed and marks
// each new phase of the fight. It runs until its role completes it.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"

class AGloamProjectile;
class UGloamAISchmittTrigger;
class UGloamPawn_NPCAttackListener;

class UGloamAIBehaviorRVKFight : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorRVKFight, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  // The boss's definition type: the NPCs that fight with this behaviour.
  static constexpr BYTE BossDefinitionType = 8;
  enum : INT {
    RVKFIGHT_Start = 0,
    RVKFIGHT_Finish = 14,
  };
  // Bits of mFightFlags.
  enum : DWORD { RVKFIGHTFLAG_RetreatWanted = 1u << 0 };

  UGloamAIBehavior* mAttack = nullptr;
  UGloamAIBehavior* mGoto = nullptr;
  UGloamAIBehavior* mAnimation = nullptr;
  UGloamAIBehavior* mBlock = nullptr;
  // Hears the attack's animation release the projectile; made once, registered while it runs.
  UGloamPawn_NPCAttackListener* mProjectileListener = nullptr;
  // Slot 0 while the lamp is out, slot 3 while it is lit.
  AGloamProjectile* mProjectileTemplates[4] = {nullptr, nullptr, nullptr, nullptr};
  // From the class defaults; may be none.
  UGloamAISchmittTrigger* mRetreatTrigger = nullptr;
  DWORD mFightFlags = 0;
  BYTE mRetreatSearchIndex = 0;
  BYTE mLastRetreatIndex = 5;
  FLOAT mLastDistanceSq = 3.4e38f;
  // Set by the creator (the primary ranged role sets 0).
  INT mBossFightParam = 0;

  // -- UGloamAIBehavior
  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  // -- IGloamAIBehaviorListener
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;
  // -- IGloamFSMInterface
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

private:
  void RegisterProjectileListener();
  void UnregisterProjectileListener();
  void SetFightActive(UBOOL _bOn);
};
