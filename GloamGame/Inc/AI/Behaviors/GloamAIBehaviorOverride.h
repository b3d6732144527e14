// The bases of the behaviours that take the NPC over when something happens to it (knock-back,
// fall, ragdoll, death, stun...): as the root behaviour they set the NPC's override state and
// switch its senses, and give it back at their end; the simple one plays one animation and ends.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"

class AGloamPawn_NPC;
class UGloamAIEventOverride;
class UGloamCustomAction;

class UGloamAIBehaviorOverride : public UGloamAIBehaviorFSM {
  DECLARE_ABSTRACT_CLASS(UGloamAIBehaviorOverride, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  // Bits of mOverrideFlags: what a root override does to the NPC at its start and end.
  enum : DWORD {
    // Start: vision, hearing and touch off (back on at the end with OVERRIDE_RestoreAtEnd).
    OVERRIDE_DisableSenses = 1u << 0,
    // Start: vision off (back on at the end with OVERRIDE_RestoreAtEnd).
    OVERRIDE_DisableVision = 1u << 1,
    // End: override state back to 0 and the senses back on.
    OVERRIDE_RestoreAtEnd = 1u << 2,
    // Start: the NPC drops what it holds.
    OVERRIDE_DropHeldObject = 1u << 3,
    // Start: an override bark.
    OVERRIDE_Bark = 1u << 4,
  };

  // The override event that caused it, set by its creator after Init; read by the concrete
  // overrides only.
  UGloamAIEventOverride* mOverrideEvent = nullptr;
  // The override state it sets on the NPC while it runs as root.
  BYTE mOverrideState = 0;
  DWORD mOverrideFlags = 0;

  void Start() override;
  void End() override;

  // The bark context of an override state's bark.
  static BYTE GetOverrideBarkContext(BYTE _OverrideState);
  // Hands the reaction's disturbance to the knowledge of the NPC's current container.
  static void CarryReactionOver(AGloamPawn_NPC* _Pawn);

protected:
  // The controller's NPC pawn when this is a root behaviour, else none.
  AGloamPawn_NPC* GetRootPawn() const;
  void StartOverrideBark(AGloamPawn_NPC* _Pawn);
};

class UGloamAIBehaviorOverrideSimple : public UGloamAIBehaviorOverride {
  DECLARE_ABSTRACT_CLASS(UGloamAIBehaviorOverrideSimple, UGloamAIBehaviorOverride, CLASS_Config, GloamGame)

public:
  // Its states: play the animation, then finish.
  enum : INT { STATE_PlayAnimation = 0, STATE_Finish = 1 };

  // The id of the animation it plays (0: none).
  BYTE mAnimationID = 0;
  // The takedown state the NPC shows while it is vulnerable.
  BYTE mTakedownState = 0;
  BITFIELD mIsVulnerable : 1 = 0;

  // The NPC's animation for mAnimationID; none for id 0 or without an NPC.
  virtual UGloamCustomAction* GetOverrideAnimation();

  void Start() override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;
};
