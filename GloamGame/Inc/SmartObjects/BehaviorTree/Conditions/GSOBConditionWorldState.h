// The conditions that look at the NPCs (the one that owns or uses the object, the ones around the
// hero) and at the state of the game (alert, chase, objectives, global variables), so that bodies,
// what NPCs carry and world objects follow the AI situation and the mission. A missing hero, NPC,
// configuration or record makes each of them false.
#pragma once

#include "BehaviorTree/Conditions/GSOBCondition.h"

// True when a live NPC aware of the hero (awareness above 2) stands within mRadius of him, in his
// room. Asked every frame the hero targets the object: it keeps no list.
class UGSOBConditionNPCPreventInteraction : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionNPCPreventInteraction, UGSOBCondition, 0, GloamGame)

public:
  // World units.
  FLOAT mRadius = 0.f;

  // Above this awareness an NPC prevents the interaction.
  enum : INT { AwareAbove = 2 };

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// The owner NPC's death; for a smart object, that of the NPC owning it (what an NPC carries).
class UGSOBConditionIsNPCDead : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionIsNPCDead, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionOwnedByNPC : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionOwnedByNPC, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// Some loot slot of the owner NPC holds an object.
class UGSOBConditionNPCHasLoot : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionNPCHasLoot, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionNPCBodyPosition : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionNPCBodyPosition, UGSOBCondition, 0, GloamGame)

public:
  // A value of "EBodyPosition".
  BYTE mBodyPosition = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionInteractantNPCContainerID : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionInteractantNPCContainerID, UGSOBCondition, 0, GloamGame)

public:
  // A value of "EContainerID".
  BYTE mContainerId = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  // Empty while the enumeration is not loaded.
  FString GetParamsString() override;
};

class UGSOBConditionNPCWaypointTimeLimitExceeded : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionNPCWaypointTimeLimitExceeded, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// Reads nothing of the object or the event.
class UGSOBConditionAlertMode : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionAlertMode, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// One authored condition of the player's pickpocket tree answers false whatever the chase: its
// tree was tuned with it so.
class UGSOBConditionChaseMode : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionChaseMode, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// The objective the group's objective-state configuration names is in the state it expects.
class UGSOBConditionObjectiveState : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionObjectiveState, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// The raw result is the stored integer itself, so only 1 holds (0 with mNot): a value of 2 holds
// neither way.
class UGSOBConditionGlobalVariable : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionGlobalVariable, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class FNativePackageContents;
void RegisterSmartObjectWorldStateConditionNatives(FNativePackageContents& P);
