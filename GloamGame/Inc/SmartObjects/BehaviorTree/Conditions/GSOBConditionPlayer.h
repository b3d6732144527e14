// The conditions that ask about whoever uses the smart object and about the player: the
// interactant's type (also across master, slave and container links), whether it may pick the
// object up, the hero's movement and bow states, the arrow in hand and the inventory. The hero is
// the event's interactant when it is one; the inventory conditions ask the world's hero directly.
#pragma once

#include "BehaviorTree/Conditions/GSOBCondition.h"

class UGloamInventoryItemSettings;

// Each switch that is set runs its test, all of them every time; true when one of them held. The
// link and content tests hold only when every actor they list is used by an interactant of the
// type.
class UGSOBConditionInteractantType : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionInteractantType, UGSOBCondition, 0, GloamGame)

public:
  // A value of "InteractantType".
  BYTE mInteractantType = 0;
  BITFIELD bCheckInteractant : 1 = 0;
  BITFIELD bCheckSlaves : 1 = 0;
  BITFIELD bCheckMasters : 1 = 0;
  BITFIELD bCheckContainerContent : 1 = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionCanPickUpObject : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionCanPickUpObject, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionPlayerIsCornerLocked : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionPlayerIsCornerLocked, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionPlayerIsFocusing : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionPlayerIsFocusing, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// The run input held counts as running.
class UGSOBConditionPlayerIsRunning : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionPlayerIsRunning, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// In a bow state with the string drawn at all.
class UGSOBConditionPlayerBowMode : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionPlayerBowMode, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionPlayerCurrentArrowType : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionPlayerCurrentArrowType, UGSOBCondition, 0, GloamGame)

public:
  // An arrow item; compared by name with the bow's selected arrow.
  UGloamInventoryItemSettings* mArrow = nullptr;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
  // "mArrow" offers the item database's arrows after the engine's choices.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
};

// Whether the object reacts to the element of an arrow: mArrow's with bUseArrow, else the one
// the hero holds.
class UGSOBConditionPlayerArrowTypeSupportedByHitTypes : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionPlayerArrowTypeSupportedByHitTypes, UGSOBCondition, 0, GloamGame)

public:
  UGloamInventoryItemSettings* mArrow = nullptr;
  BITFIELD bUseArrow : 1 = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
};

// The hero could take none of the loot of the pick-up (or of a stash's first pick-up): every item
// is at its cap. A pick-up without loot counts as full.
class UGSOBConditionPlayerInventoryFull : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionPlayerInventoryFull, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// The hero holds at least one of the item: mItem, else the item the group's configuration names.
class UGSOBConditionInventoryItem : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionInventoryItem, UGSOBCondition, 0, GloamGame)

public:
  UGloamInventoryItemSettings* mItem = nullptr;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class FNativePackageContents;
void RegisterSmartObjectPlayerConditionNatives(FNativePackageContents& P);
