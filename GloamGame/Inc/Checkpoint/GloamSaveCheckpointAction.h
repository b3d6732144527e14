// The level-script action that asks for a checkpoint save and waits until the save was dealt with.
#pragma once

#include "UnSequence.h"

// Bits of USeqAct_Checkpoint::mCheckpointFlags.
inline constexpr DWORD CHECKPOINTACT_SkipWhenCheckpointHeld = 0x2;
// Set while the save it asked for is pending; the action stays active until it is cleared.
inline constexpr DWORD CHECKPOINTACT_WaitingForSave = 0x8;

class USeqAct_Checkpoint : public USeqAct_Latent {
  DECLARE_CLASS(USeqAct_Checkpoint, USeqAct_Latent, 0, GloamGame)

public:
  DWORD mCheckpointFlags = 0;
  // The request the player controller makes from it.
  BYTE mCheckpointKind = 0;
  FName mCheckpointName;
  FString mCheckpointText;
  // Where the save is made (its location, and its rotation for the spawn); null: at the hero.
  AActor* mSpawnActor = nullptr;

  USeqAct_Checkpoint();
  // Input 0 saves, input 1 loads: the local player's controller makes the request.
  void Activated() override;

  // Done once the latent part is done and no save is awaited.
  UBOOL UpdateOp(FLOAT DeltaTime) override;
};
