// Level scripting: locks (input 0) and unlocks (input 1) input groups and actions of the hero's
// player controller at the level scripts' lock level; with bAllExcept every group but the listed
// ones. The menus and the debug camera stay usable whatever it locks.
#pragma once

#include "UnName.h"
#include "UnSequence.h"

class UGloamActionMapManager;

// An entry names an action of a group (only the action is locked), or with no action the group.
struct FGloamActionLockEntry {
  FName mGroupName;
  FName mActionName;
};
DECLARE_STRUCT(FGloamActionLockEntry)

class UGloamSeqAct_LockActions : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_LockActions, USequenceAction, CLASS_Config, GloamGame)

public:
  TArray<FGloamActionLockEntry> mLockEntries;
  BITFIELD bAllExcept : 1 = 0;
  // What the editor lists the names from, made on first use.
  UGloamActionMapManager* mEditorActionMap = nullptr;

  UGloamSeqAct_LockActions();
  void Activated() override;
  FString GetDisplayTitle() const override;
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
};
