// The conditions that ask the smart object about itself: its state names, groups and targeting,
// its master and slave links, the configuration data of its groups (containers, pick-ups,
// switches, handwheels, frame searches, streaming volumes), the kind of a group's mesh and the
// status of its elemental sensors. One tree serves many variants of an object this way: the
// differences live in the configuration data. A lookup that finds nothing makes them false.
#pragma once

#include "BehaviorTree/Conditions/GSOBCondition.h"

class UGSOBConditionInitStateId : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionInitStateId, UGSOBCondition, 0, GloamGame)

public:
  FName mStateId;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionSecureStateId : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionSecureStateId, UGSOBCondition, 0, GloamGame)

public:
  FName mStateId;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

// With mGroupName set it compares two constants of its own.
class UGSOBConditionCurrentGroup : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionCurrentGroup, UGSOBCondition, 0, GloamGame)

public:
  FName mExpectedGroupName;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

// The group the hero targets; mGroupName plays no part.
class UGSOBConditionTargetedGroup : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionTargetedGroup, UGSOBCondition, 0, GloamGame)

public:
  FName mExpectedGroupName;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionIsInteractible : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionIsInteractible, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionIsAMaster : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionIsAMaster, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionIsASlave : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionIsASlave, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// A condition shared between trees as an asset. It is evaluated raw: its own mNot and the checks
// of CheckCondition are not applied a second time.
class UGSOBConditionAsset : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionAsset, UGSOBCondition, 0, GloamGame)

public:
  UGSOBCondition* mConditionAsset = nullptr;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

// Asks the definition's templates, not the placement's instances.
class UGSOBConditionContainConfigData : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionContainConfigData, UGSOBCondition, 0, GloamGame)

public:
  // Meant to be a class; another object counts as no class, so any entry of the group matches.
  UObject* mConfigDataClass = nullptr;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
  // Every loaded configuration-data class (not the instances, not the base), after the engine's.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
};

// FALSE, not TRUE, for an object without container configuration.
class UGSOBConditionContainerIsEmpty : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionContainerIsEmpty, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionContainerType : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionContainerType, UGSOBCondition, 0, GloamGame)

public:
  // A value of "SOContainerType".
  BYTE mContainerType = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionContainerContainSmartObject : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionContainerContainSmartObject, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// Containers hold no narrative objects: never true.
class UGSOBConditionContainerContainNarrativeObject : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionContainerContainNarrativeObject, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// Some valid loot entry of the pick-up is an item of one of the game's loot collections.
class UGSOBConditionPickUpIsASpecialLoot : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionPickUpIsASpecialLoot, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// The same question about the stash's content: its first entry, or the object last taken out of
// an empty stash.
class UGSOBConditionStashContentIsSpecialLoot : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionStashContentIsSpecialLoot, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionSwitchBehavior : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionSwitchBehavior, UGSOBCondition, 0, GloamGame)

public:
  // A value of "ToggleSwitchSpecialBehavior".
  BYTE mSpecialBehavior = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

// Toggle mode 1 always, mode 0 while "mToggled" is false, any other mode never. A "mToggled" that
// is not a bool cannot be read: FALSE.
class UGSOBConditionSwitchCanBeToggle : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionSwitchCanBeToggle, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionFrameSearchSlideOnCompletion : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionFrameSearchSlideOnCompletion, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionIsHandwheelAutoComplete : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionIsHandwheelAutoComplete, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionIsHandwheelResetOnCancellation : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionIsHandwheelResetOnCancellation, UGSOBCondition, 0, GloamGame)

public:
  // Set: the first reset-on-cancellation flag; clear: the second.
  BITFIELD bResetSelector : 1 = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// Only a turn limit of exactly 0 loops.
class UGSOBConditionIsHandwheelLooping : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionIsHandwheelLooping, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionMeshType : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionMeshType, UGSOBCondition, 0, GloamGame)

public:
  // A value of "SOMeshType": 0 a static mesh, 1 a skeletal mesh; others never match.
  BYTE mMeshType = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

// A sensor that is not found has the status FALSE.
class UGSOBConditionElementalSensorStatus : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionElementalSensorStatus, UGSOBCondition, 0, GloamGame)

public:
  FName mSensorName;
  // A value of "SOElementalType".
  BYTE mElementalType = 0;
  BITFIELD bStatus : 1 = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

// Every streaming level of the group's streaming volume is ready for the hero to come through: it
// is asked to be loaded, its level is loaded and every actor of it has begun play. A volume that
// lists no level is ready.
class UGSOBConditionLevelStreamingVolume : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionLevelStreamingVolume, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class FNativePackageContents;
void RegisterSmartObjectObjectStateConditionNatives(FNativePackageContents& P);
