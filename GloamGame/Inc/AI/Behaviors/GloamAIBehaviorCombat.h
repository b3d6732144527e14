// The top behaviour of an NPC fighting the hero. It does not fight by itself: every frame it sorts
// the situation into a combat mode, keeps it on the NPC and runs the one sub-behaviour that fits
// the mode (the melee or ranged fight, the flush-out, or clearing the hero's last position once he
// is lost), swapping it when the mode no longer fits. It also asks for the barks of the NPC's three
// combat moods and relays the combat barks the behaviour manager offers it.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"

class UGloamAIManager;

class UGloamAIBehaviorCombat : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorCombat, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  // Its states (there is no state 2).
  enum : INT {
    COMBATSTATE_Entry = 0,
    COMBATSTATE_Reselect = 1,
    COMBATSTATE_Melee = 3,
    COMBATSTATE_Ranged = 4,
    COMBATSTATE_FlushOut = 5,
    COMBATSTATE_ClearOnMesh = 6,
    COMBATSTATE_ClearOutOfBounds = 7,
    COMBATSTATE_ClearOutOfTerritory = 8,
    COMBATSTATE_ClearOffMesh = 9,
    COMBATSTATE_HeroDown = 10,
    COMBATSTATE_Finish = 11,
  };
  // The NPC's combat modes.
  enum : BYTE {
    COMBATMODE_Melee = 2,
    COMBATMODE_Ranged = 3,
    COMBATMODE_FlushOut = 4,
    COMBATMODE_LostOffMesh = 5,
    COMBATMODE_LostOnMesh = 6,
    COMBATMODE_HeroDown = 8,
  };
  // Bits of mPendingBarks.
  enum : DWORD {
    PENDINGBARK_Defensive = 1u << 0,
    PENDINGBARK_Offensive = 1u << 1,
    PENDINGBARK_Exhausted = 1u << 2,
  };
  // The override that makes an NPC fight, which it takes over while it runs.
  static constexpr BYTE FightOverrideKind = 75;

  UGloamAIBehavior* mRangedFight = nullptr;
  UGloamAIBehavior* mMeleeFight = nullptr;
  UGloamAIBehavior* mFlushOut = nullptr;
  UGloamAIBehavior* mClearing = nullptr;
  // No fight of its own fills it; it is completed and forgotten like the others.
  UGloamAIBehavior* mExtraFight = nullptr;
  DWORD mPendingBarks = 0;

  // -- UGloamAIBehavior ----------------------------------------------------------------------------
  UBOOL Update(FLOAT _DeltaTime) override;
  // While it fights, every stimulus is evaluated without a new reaction.
  INT HandleStimulusEvent(UGloamAIEventStimulus* _Event) override;
  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  // The combat barks the manager offers: relayed as its own, more urgent.
  UBOOL TryHandleBark(const FGloamBarkParams& _Params) override;
  // -- IGloamBarkListenerInterface
  void OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) override;
  // -- IGloamAIBehaviorListener
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;
  // -- IGloamFSMInterface
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // The mode of this frame, stored on the NPC.
  void UpdateCombatMode();
  void UpdateCombatBarks();
  void SelectState();

  // The sub-behaviour classes of the fight states: the melee and ranged combat roles and the
  // flush-out. Without one the state waits while its mode holds.
  virtual UClass* GetMeleeFightClass() const;
  virtual UClass* GetRangedFightClass() const;
  virtual UClass* GetFlushOutClass() const;

protected:
  // Makes the pooled sub-behaviour into the slot and starts it under this one.
  UBOOL StartFight(UClass* _Class, UGloamAIBehavior*& _Slot);
  // The update of a fight state: back to reselection once its sub-behaviour has ended; asks it to
  // complete when _bKeep fails. Without a class of its own, it waits while _bKeep holds.
  void UpdateFightState(UGloamAIBehavior* _Sub, UClass* _Class, UBOOL _bKeep);
  void UpdateClearingState(UBOOL _bKeep);
  UBOOL KeepsRangedFight() const;
  void RequestMoodBark(BYTE _Value);
  UBOOL IsFreeToBark() const;
  UGloamAIManager* GetAIManager() const;
  UBOOL IsHeroLost() const;
  BYTE GetCombatMode() const;
};
