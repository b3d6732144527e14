// The general reaction to an override event (a hit, a stun, a scripted interruption): it runs the
// override reaction machine on the state-machine frame, keeps the NPC's senses down while it
// runs and decides which further override events it lets through.
#pragma once

#include "Behaviors/GloamAIBehaviorHSM.h"

class UGloamAIEventOverride;
struct FOverrideHsmContext;

class UGloamAIBehaviorOverrideV2 : public UGloamAIBehaviorHSM {
  DECLARE_CLASS(UGloamAIBehaviorOverrideV2, UGloamAIBehaviorHSM, CLASS_Config, GloamGame)

public:
  // Bits of OverrideFlags; the same meaning as the override base's bits 0 to 2.
  enum : DWORD {
    // Vision, hearing and touch off while it runs.
    OVERRIDEV2_DisableSenses = 1u << 0,
    // Vision off while it runs.
    OVERRIDEV2_DisableVision = 1u << 1,
    // At the end: override state back to 0 and the senses back on.
    OVERRIDEV2_RestoreAtEnd = 1u << 2,
  };

  NOT_REFLECTED FOverrideHsmContext* Context = nullptr;
  // Set by its builder before Init; without it no machine starts and the frame aborts it.
  UGloamAIEventOverride* OverrideEvent = nullptr;
  // The reaction gives the override state back unless a killing request took it over.
  DWORD OverrideFlags = OVERRIDEV2_RestoreAtEnd;

  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  void InitHSMContext(FGameStateMachine& _Machine) override;
  void DeleteHSMContext() override;
  FBehaviorHsmContext* GetBaseHSMContext() override;
};
