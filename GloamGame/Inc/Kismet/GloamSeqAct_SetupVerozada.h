// A level-script action that readies the verozada that has just begun: it hands the level script
// the hero and the partner of the running verozada (its "Hero" and "Target" links, for the
// matinee that plays it), waits until the hero is held in his cinematic state, and gives him back
// when the verozada ends.
#pragma once

#include "GloamVerozada.h"
#include "UnSequence.h"

class UGloamSeqAct_SetupVerozada : public USeqAct_Latent {
  DECLARE_CLASS(UGloamSeqAct_SetupVerozada, USeqAct_Latent, 0, GloamGame)

public:
  enum : DWORD {
    // Bits of mSetupFlags.
    SETUPVZ_PlacementAccepted = 1u << 0,
    SETUPVZ_PairedType = 1u << 1,
  };
  // Filled at activation from the running verozada.
  UObject* mVerozadaHero = nullptr;
  UObject* mVerozadaTarget = nullptr;
  UObject* mVerozadaSecondTarget = nullptr;
  DWORD mSetupFlags = 0;
  BYTE mVerozadaType = 0;
  BYTE mVerozadaMode = 0;
  FVerozadaParams mVerozadaParams;
  UBOOL mLastVerozada = FALSE;

  UGloamSeqAct_SetupVerozada();
  void Activated() override;
  // Output 0 once the hero is held; FALSE until then.
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  // The verozada it set up has ended: the hero it held leaves his cinematic state.
  virtual void RestoreHeroState();
  // The type decides the paired flag and whether the chain's last-verozada link is there.
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
};
