// Holds an NPC while a verozada (a cinematic insert) plays with it: its sensor look-at is off, the
// running verozada may put it into a ragdoll, the verozada's voice cues become its barks, most
// other overrides are refused, and it completes once no verozada runs any more.
#pragma once

#include "Behaviors/GloamAIBehaviorOverride.h"
#include "GloamNPCAudioCue.h"

class UGloamPawn_AudioCueListener;
class UGloamPawn_NPCRagdollRequestListener;

class UGloamAIBehaviorVerozadaOverride : public UGloamAIBehaviorOverride {
  DECLARE_CLASS(UGloamAIBehaviorVerozadaOverride, UGloamAIBehaviorOverride, CLASS_Config, GloamGame)

public:
  enum : INT { STATE_WaitForVerozadaEnd = 0, STATE_Done = 1 };
  // Bits of mVerozadaFlags.
  enum : DWORD { VEROZADAFLAG_SensorLookAtWasOn = 1u << 0 };
  // The pawn's mNPCFlags3 bit it carries while it holds the NPC.
  enum : DWORD { NPCFLAGS3_HeldByVerozada = 1u << 6 };

  // Made at Start when not set; forgotten by End and Abort.
  UGloamPawn_NPCRagdollRequestListener* mRagdollRequestListener = nullptr;
  UGloamPawn_AudioCueListener* mAudioCueListener = nullptr;
  DWORD mVerozadaFlags = 0;

  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  void Start() override;
  void End() override;
  void Abort() override;
  void OnCompleted(INT _Result) override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // The pawn asks for a ragdoll (a cinematic component did): one of the running verozada's
  // knock-out or fall types ragdolls it, unless a sub-behaviour runs already.
  SCRIPT_NATIVE(void, OnRagdollRequest, ())
  // A voice cue of the verozada: the pawn barks it.
  SCRIPT_NATIVE(void, OnAudioCue, (AGloamPawn_NPC * _Pawn, FGloamNPCAudioCue& _Cue, UObject* _Notify))

  // The override type the running verozada gives for a ragdoll; 0 when none runs.
  static BYTE GetVerozadaRagdollType();
  static UBOOL IsVerozadaRunning();

private:
  // Not pending destruction, in a level and alive.
  UBOOL IsValidPawn(const AGloamPawn_NPC* _Pawn) const;
  void RemoveListeners(AGloamPawn_NPC* _Pawn);
};
