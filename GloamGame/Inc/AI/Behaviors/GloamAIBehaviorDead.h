// Holds a killed or knocked-out NPC for as long as its body exists: decides how the body goes
// down (through the smart object it rests on, or as a ragdoll), switches its senses off, fires the
// level script's dead-NPC events, lets the body settle until it can be dragged, ragdolls it again
// after a drag, and watches falls from a height. It never completes by itself.
#pragma once

#include "Behaviors/GloamAIBehaviorOverride.h"

class AGloamPawn_NPC;
class UGloamAIBehaviorRagdoll;
class UGloamPawnARAnimActionRequest;
struct FGloamRagdollSetup;

class UGloamAIBehaviorDead : public UGloamAIBehaviorOverride {
  DECLARE_CLASS(UGloamAIBehaviorDead, UGloamAIBehaviorOverride, CLASS_Config, GloamGame)

public:
  // The first townsperson within 1000 units in the pawn's room who sees it die puts the room it
  // stands in on alert.
  static void AlertWitnessRoom(AGloamPawn_NPC* _Pawn);
  enum : INT {
    STATE_Decide = 0,
    STATE_DyingInInteraction = 1,
    STATE_Ragdoll = 2,
    STATE_Dead = 3,
    STATE_BeingDragged = 4,
    STATE_LyingStill = 5,
    STATE_DeathAnimation = 6,
  };
  // Bits of mDeadFlags.
  enum : DWORD {
    DEADFLAG_NotKnockedOut = 1u << 0,
    DEADFLAG_HitUsed = 1u << 1,
    DEADFLAG_RepushRagdoll = 1u << 2,
    DEADFLAG_TimedHitImpulse = 1u << 3,
  };
  // The death kinds (the death animation and bark read them).
  enum : BYTE {
    DEATHKIND_Head = 1,
    DEATHKIND_KnockedOut = 4,
    DEATHKIND_InOverride = 7,
    DEATHKIND_Special = 8,
    DEATHKIND_Explosion = 11,
    DEATHKIND_Default = 15,
  };

  // As the root behaviour the NPC is dead at once.
  UGloamAIBehaviorDead();

  UGloamAIBehaviorRagdoll* mRagdollBehavior = nullptr;
  UGloamPawnARAnimActionRequest* mDeathRequest = nullptr;
  BYTE mSavedOverrideState = 0;
  DWORD mDeadFlags = 0;
  // Configuration: how long before the body may count as settled (seconds), and the squared speed
  // below which it does.
  FLOAT mSettleDelay = 1.f;
  FLOAT mSettleSpeedSquared = 100.f;
  FLOAT mSettleTimer = 0.f;
  FLOAT mFallCheckTimer = 0.f;

  INT HandleStimulusEvent(UGloamAIEventStimulus* /*_Event*/) override { return 1; }
  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  UBOOL CanStartWhileInteracting() override { return TRUE; }
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  // The death kind of the override event that started it (first match of its rules).
  BYTE GetDeathKind() const;
  // The ragdoll of a body going down: layer 2, state 1, pushed by the hero's move when he pushed it.
  FGloamRagdollSetup MakeDownSetup(AGloamPawn_NPC* _Pawn) const;

private:
  void GoTo(INT _State);
  void EnterDecide(AGloamPawn_NPC* _Pawn);
  void EnterRagdoll(AGloamPawn_NPC* _Pawn);
  void UpdateDead(AGloamPawn_NPC* _Pawn, FLOAT _DeltaTime);
  void UpdateFallCheck(AGloamPawn_NPC* _Pawn, FLOAT _DeltaTime);
  // Completes the ragdoll sub-behaviour unless it has ended.
  void CompleteRagdollBehavior();
  // Starts a new ragdoll sub-behaviour with the setup (the old one completed and forgotten).
  UBOOL StartRagdollBehavior(const FGloamRagdollSetup& _Setup);
  void StartDeathBark(AGloamPawn_NPC* _Pawn, BYTE _Argument);
  void PublishOverrideStateAgain(AGloamPawn_NPC* _Pawn);
  void FireDeadEvents(AGloamPawn_NPC* _Pawn);
};
