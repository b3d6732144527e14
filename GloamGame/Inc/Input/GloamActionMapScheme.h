// The game's controls as data. The scheme list names every input action in groups and the groups
// in meta groups, and holds the control schemes the player chooses between (a scheme's place in
// the list is its index in the options and the profile); each scheme binds actions to binding
// expressions over controller inputs. In the editor every edit is checked: an action or group
// that does not exist is named in a message box (the value stays as typed).
#pragma once

#include "GloamRestrictedClassObjectList.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

struct FGloamActionMetaGroup {
  FName mName;
  TArray<FName> mGroupNames;
};
DECLARE_STRUCT(FGloamActionMetaGroup)

struct FGloamActionGroup {
  FName mName;
  TArray<FName> mActions;
};
DECLARE_STRUCT(FGloamActionGroup)

struct FGloamActionBinding {
  FName mActionName;
  FString mBinding;
};
DECLARE_STRUCT(FGloamActionBinding)

// The key index's categories of a binding operand, by its state.
enum : BYTE {
  KEYCATEGORY_OnPress = 0,    // JustPressed, Pressed, DoubleTap, RepeatHold
  KEYCATEGORY_WhileHeld = 1,  // Pressed, ShortHold, LongHold, RepeatHold
  KEYCATEGORY_OnRelease = 2,  // Released, JustReleased, Tap
  KEYCATEGORY_NoState = 3,
};

struct FGloamKeyIndexEntry {
  BYTE mInput = 0;
  BYTE mCategory = 0;
  TArray<FName> mActionNames;
};
DECLARE_STRUCT(FGloamKeyIndexEntry)

class UGloamActionMapSchemeList : public UGloamRestrictedClassObjectList {
  DECLARE_CLASS(UGloamActionMapSchemeList, UGloamRestrictedClassObjectList, CLASS_Config, GloamGame)

public:
  TArray<FGloamActionMetaGroup> mMetaGroups;
  TArray<FGloamActionGroup> mGroups;

  UBOOL HasGroup(FName _Group) const;
  // Whether any group lists the action.
  UBOOL HasAction(FName _Action) const;
  // A meta group's group that no group is named after is named in a message box.
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;

private:
  NOT_REFLECTED UBOOL mbInEditChange = FALSE;
};

class UGloamActionMapScheme : public UObject {
  DECLARE_CLASS(UGloamActionMapScheme, UObject, CLASS_Config, GloamGame)

public:
  TArray<FGloamActionBinding> mUnGroupedActionMapList;
  // Another platform's bindings: checked, not applied.
  TArray<FGloamActionBinding> mDuriroOverrideList;
  TArray<FGloamKeyIndexEntry> mKeyIndex;
  UGloamActionMapSchemeList* mSchemeList = nullptr;

  // "ActionMapSchemeList" in the scheme's package, found once and remembered; null when none.
  UGloamActionMapSchemeList* FindSchemeList();
  // Which actions each input's operands serve, by category.
  void RebuildKeyIndex();
  // Rebuilds the key index, then checks the edited binding: an action no group lists is named in
  // a message box, a known one's binding is parsed (a malformed one is reported).
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;

private:
  void CheckEditedBinding(const TArray<FGloamActionBinding>& _List, INT _Index);
  NOT_REFLECTED UBOOL mbInEditChange = FALSE;
};
