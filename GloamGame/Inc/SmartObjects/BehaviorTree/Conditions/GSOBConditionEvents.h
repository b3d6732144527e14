// The conditions that look at the event a tree handles: which kind of event it is, what it asks
// for, who sent it and what it carries. Each reads one field of the event (after checking the
// event's kind where the field belongs to one kind) and compares it with its parameter; a kind
// test fails on a null event.
#pragma once

#include "BehaviorTree/Conditions/GSOBCondition.h"

class UObject;

class UGSOBConditionEventType : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionEventType, UGSOBCondition, 0, GloamGame)

public:
  // A value of "SOEventType"; action events never match, whatever their type byte.
  BYTE mEventType = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionActionId : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionActionId, UGSOBCondition, 0, GloamGame)

public:
  FName mActionId;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionCustomEventId : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionCustomEventId, UGSOBCondition, 0, GloamGame)

public:
  FName mEventId;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionInteractionMethod : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionInteractionMethod, UGSOBCondition, 0, GloamGame)

public:
  // A value of "SOInteractionMethod".
  BYTE mInteractionMethod = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

// A state request carries the requested state's name index in mEventValue: names that differ
// only in their number are the same state.
class UGSOBConditionStateId : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionStateId, UGSOBCondition, 0, GloamGame)

public:
  FName mStateId;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionActionRequestIsFromMaster : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionActionRequestIsFromMaster, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionShouldStartInAction : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionShouldStartInAction, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionCancellationType : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionCancellationType, UGSOBCondition, 0, GloamGame)

public:
  // A value of "SOCancellationType".
  BYTE mCancelType = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionPhysicReaction : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionPhysicReaction, UGSOBCondition, 0, GloamGame)

public:
  // A value of "SOPhysicReaction".
  BYTE mPhysicReaction = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionHitForwardedFromInteractant : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionHitForwardedFromInteractant, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionIsReactingToHitType : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionIsReactingToHitType, UGSOBCondition, 0, GloamGame)

public:
  // "EHitType" bits.
  DWORD mHitTypes = 0;
  BITFIELD bHitForwarded : 1 = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOBConditionIsElementalReaction : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionIsElementalReaction, UGSOBCondition, 0, GloamGame)

public:
  // A value of "SoElementalReaction": 0 gas or water hits, 1 fire-spread or fall hits.
  BYTE mElementalReaction = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionRequesterInteractantType : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionRequesterInteractantType, UGSOBCondition, 0, GloamGame)

public:
  // A value of "InteractantType"; only the event's sender is asked.
  BYTE mInteractantType = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionInteractionSupportedForActionId : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionInteractionSupportedForActionId, UGSOBCondition, 0, GloamGame)

public:
  // None: the event's action.
  FName mActionId;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionAIStimulus : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionAIStimulus, UGSOBCondition, 0, GloamGame)

public:
  // A value of "EAIEventStimulusSeverity".
  BYTE mSeverity = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

// The override type is kept by name as well, so that reordering the script enumeration
// "EAIEventType" does not change what a saved condition matches.
class UGSOBConditionAIOverride : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionAIOverride, UGSOBCondition, 0, GloamGame)

public:
  // A value of "EAIEventType"; 255 once the stored name left the enumeration.
  BYTE mOverrideType = 0;
  FName mOverrideTypeName;

  // The override types an editor may pick.
  enum : BYTE { GSOBAIOVERRIDE_FirstEditable = 58, GSOBAIOVERRIDE_LastEditable = 78, GSOBAIOVERRIDE_Unknown = 255 };

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
  void PreSave() override;
  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
};

class UGSOBConditionAIHeadShot : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionAIHeadShot, UGSOBCondition, 0, GloamGame)

public:
  BITFIELD bOverrideActive : 1 = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionAIReactionType : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionAIReactionType, UGSOBCondition, 0, GloamGame)

public:
  // A value of "EAIReaction".
  BYTE mReactionType = 0;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString GetParamsString() override;
};

class UGSOBConditionAIOverrideForwardedFromInteractant : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionAIOverrideForwardedFromInteractant, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

// The same test as the override's: an AI event forwarded by the interactant.
class UGSOBConditionAIReactionForwardedFromInteractant : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionAIReactionForwardedFromInteractant, UGSOBCondition, 0, GloamGame)

public:
  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
};

class FNativePackageContents;
void RegisterSmartObjectEventConditionNatives(FNativePackageContents& P);
