// A smart object's hand targets: for each action of the group that carries it, the records the
// hero's first-person hands take while the action runs (which hand is used, its target, its blend
// time and the object's socket that meets it).
#pragma once

#include "3C/GloamDreskHandsComponent.h"
#include "Data/GSOConfigData.h"
#include "UnName.h"

struct FGSOHandTargetEntry {
  FName mActionId;
  FGloamSmartObjectHandUse mLeftHand;
  FGloamSmartObjectHandUse mRightHand;
};
DECLARE_STRUCT(FGSOHandTargetEntry)

class UGSOConfigDataHandTargets : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataHandTargets, UGSOConfigData, 0, GloamGame)

public:
  TArray<FGSOHandTargetEntry> mEntries;
  // The entry of that action; null for none.
  const FGSOHandTargetEntry* FindEntry(FName _ActionId) const;
};
