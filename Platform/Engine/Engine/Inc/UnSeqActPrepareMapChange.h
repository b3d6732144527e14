// The engine's map-change preparation as a level-script action.
#pragma once

#include "UnSequence.h"

// Starts loading the next map and its first secondary levels ahead of the change. The newer
// renderers load the second list instead of the first.
class USeqAct_PrepareMapChange : public USeqAct_Latent {
  DECLARE_CLASS(USeqAct_PrepareMapChange, USeqAct_Latent, 0, Engine)

public:
  FName MainLevelName;
  TArray<FName> InitiallyLoadedSecondaryLevelNames;
  TArray<FName> InitiallyLoadedSecondaryLevelNamesNextGen;
  // The status check's result: a level to load is named.
  BITFIELD bStatusIsOk : 1 = 0;

  // The list of secondary levels the running renderer loads.
  TArray<FName>& GetSecondaryLevelNamesForRenderer();
  // Records whether the action names what it must load.
  void UpdateStatus();
  // The game engine prepares the change to the main level and the secondary levels.
  void Activated() override;
};
