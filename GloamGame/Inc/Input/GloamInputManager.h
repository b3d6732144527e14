// The game's input manager: action maps enabled and actions blocked by lock level. A blocked
// action or a map that is off gives no input; the levels let several systems lock and release
// input independently.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

struct FGloamInputLock {
  FName mName;
  INT mLevel = 0;
};
DECLARE_STRUCT(FGloamInputLock)

class UGloamInputManager : public UObject {
  DECLARE_CLASS(UGloamInputManager, UObject, 0, GloamGame)

public:
  TArray<FGloamInputLock> mBlockedActions;
  TArray<FGloamInputLock> mEnabledActionMaps;

  // Each (name, level) pair is held once; releasing it at that level undoes only its own lock.
  void BlockAction(FName _Action, INT _Level);
  void UnblockAction(FName _Action, INT _Level);
  void EnableActionMap(FName _Map, INT _Level);
  void DisableActionMap(FName _Map, INT _Level);
  UBOOL IsActionBlocked(FName _Action) const;
  UBOOL IsActionMapEnabled(FName _Map) const;
};
