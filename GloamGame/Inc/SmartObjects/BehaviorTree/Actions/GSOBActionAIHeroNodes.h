// The action nodes through which a smart object reacts to the AI and acts on the characters that
// use it: filters that shut out AI events and hits for a while, the alert raise, an NPC's senses,
// the news that the hero vanished, and the hero's blink, equipment and physics mode. All but the
// blink complete as they start; a missing interactant, NPC, hero or manager skips the work.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"

struct FPropertyChangedEvent;

// The enumerations whose values the filter and hero actions hold.
inline constexpr const TCHAR* GSOBAIEventTypeEnumName = TEXT("EAIEventType");
inline constexpr const TCHAR* GSOBPhysicReactionEnumName = TEXT("SOPhysicReaction");
inline constexpr const TCHAR* GSOBEquipmentObjectEnumName = TEXT("EEquipmentObject");

class UGSOBActionAIOverrideFilteringNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionAIOverrideFilteringNode, UGSOBActionNode, 0, GloamGame)

public:
  BITFIELD mFilterOn : 1 = 0;
  // A value of "EAIEventType" (only the overrides 58..78 are valid here); 255 once its saved name
  // left the enumeration.
  BYTE mOverrideType = 0;
  // The value's name, kept for saving so that the setting follows a reordered enumeration.
  FName mOverrideTypeName;
  FLOAT mFilterTime = 0.f;

  enum : BYTE { GSOBOVERRIDE_FirstValid = 58, GSOBOVERRIDE_LastValid = 78, GSOBOVERRIDE_Unknown = 255 };

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
  void PreSave() override;
  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
};

class UGSOBActionAIStimulusFilteringNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionAIStimulusFilteringNode, UGSOBActionNode, 0, GloamGame)

public:
  BITFIELD mFilterOn : 1 = 0;
  // A value of "EAIEventType".
  BYTE mStimulusType = 0;
  FLOAT mFilterTime = 0.f;

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

class UGSOBActionHitFilteringNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionHitFilteringNode, UGSOBActionNode, 0, GloamGame)

public:
  BITFIELD mFilterOn : 1 = 0;
  // Bit n: hit type n of "EHitType" (25 types).
  DWORD mHitTypes = 0;
  FLOAT mFilterTime = 0.f;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

class UGSOBActionPhysicHitFilteringNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionPhysicHitFilteringNode, UGSOBActionNode, 0, GloamGame)

public:
  BITFIELD mFilterOn : 1 = 0;
  // A value of "SOPhysicReaction".
  BYTE mPhysicReaction = 0;
  FLOAT mFilterTime = 0.f;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

// Raises the alarm with the object as its source: it spreads through the rooms of the object's
// zone (the alert manager's sector mode 3).
class UGSOBActionAlertEstateNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionAlertEstateNode, UGSOBActionNode, 0, GloamGame)

public:
  enum : BYTE { GSOBALERT_RaisedLevel = 3 };

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override;
};

// Blocks or unblocks the NPC interactant's senses.
class UGSOBActionSetupAISensorsNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetupAISensorsNode, UGSOBActionNode, 0, GloamGame)

public:
  BYTE mActivate = 0;
  // Bit 0 vision, bit 1 hearing, bit 2 touch.
  BYTE mSensors = 0;

  enum : BYTE { GSOBSENSOR_Vision = 0x1, GSOBSENSOR_Hearing = 0x2, GSOBSENSOR_Touch = 0x4 };

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

// Tells the NPC that uses the object where the hero it targets disappeared.
class UGSOBActionNotifyAIPlayerWasVanished : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionNotifyAIPlayerWasVanished, UGSOBActionNode, 0, GloamGame)

public:
  // The stimulus types of "EAIEventType": the hero vanished with his camera state inactive, or not.
  enum : BYTE { GSOBVANISHED_CameraInactive = 28, GSOBVANISHED_CameraActive = 30, GSOBVANISHED_Severity = 3 };

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override;
};

// The hero blinks; with mWait the action lasts the blink.
class UGSOBActionBlink : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionBlink, UGSOBActionNode, 0, GloamGame)

public:
  BITFIELD mWait : 1 = 0;

  enum : INT { GSOFRAME_Blink = 25 };

  INT GetFrameType() const override { return GSOFRAME_Blink; }
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;

  // The blink's remaining time in the action's frame (0 without the frame).
  FLOAT GetRemainingTime(const UGSOBehaviorExecutionStack* _Stack) const;
  void SetRemainingTime(const UGSOBehaviorExecutionStack* _Stack, FLOAT _Seconds) const;
};

class UGSOBActionRemoveEquipment : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionRemoveEquipment, UGSOBActionNode, 0, GloamGame)

public:
  // A value of "EEquipmentObject".
  BYTE mEquipment = 0;

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

// The interactant's pawn walks, or pushes through others (the game's physics mode 15).
class UGSOBActionSetInteractantPhysicAuthoritative : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetInteractantPhysicAuthoritative, UGSOBActionNode, 0, GloamGame)

public:
  BITFIELD mAuthoritative : 1 = 0;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

class FNativePackageContents;
void RegisterSmartObjectAIHeroNatives(FNativePackageContents& P);
