// The conditions behaviour trees branch on: one yes/no question each about the smart object, the
// event the tree handles, its interactant, the player or the world, and the group that combines
// several with And or Or. Nodes and actions test them only through CheckCondition, which applies
// mNot; conditions have no side effects and keep no state between calls.
#pragma once

#include "UnErrors.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

class IGloamSmartObjectInterface;
class UClass;
class UGloamSmartObjectSystemComponent;
class UGSOBehaviorTreeInstance;
class UGSOConfigData;
class UGSOConfigDataGlobal;
class UGSOConfigDataGlobalInstance;
struct FGloamSmartObjectEvent;

enum GSOBConditionOperator : BYTE {
  GSOBCO_And = 0,
  GSOBCO_Or = 1,
};
DECLARE_ENUM(GSOBConditionOperator)

class UGSOBCondition : public UObject {
  DECLARE_ABSTRACT_CLASS(UGSOBCondition, UObject, CLASS_Config, GloamGame)

public:
  BITFIELD mNot : 1 = 0;
  // The group that group-dependent conditions look at; None for the event's.
  FName mGroupName;

  // The raw test of one class, without mNot.
  virtual UBOOL Evaluate(UGSOBehaviorTreeInstance* /*_Instance*/, FGloamSmartObjectEvent* /*_Event*/,
                         IGloamSmartObjectInterface* /*_SmartObject*/) PURE_VIRTUAL_SEVERITY(UGSOBCondition::Evaluate, PVS_Error, return FALSE;)
  // The one-line text the editor and the debug output show.
  virtual FString ToString();
  virtual FString GetParamsString() { return FString(); }

  // The raw test, only for a smart object whose implementor is alive and with an event, then mNot.
  UBOOL CheckCondition(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject);
  // mGroupName, else the event's group.
  FName GetEffectiveGroup(const FGloamSmartObjectEvent* _Event) const;

  // The look-ups concrete conditions share, for the effective group; null when there is none.
  static UGloamSmartObjectSystemComponent* GetSystemComponent(const UGSOBehaviorTreeInstance* _Instance);
  // The object's per-instance configuration data of the class.
  UGSOConfigData* FindConfigData(UClass* _Class, const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const;
  UGSOConfigDataGlobal* FindConfigDataGlobal(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const;
  UGSOConfigDataGlobalInstance* FindConfigDataGlobalInstance(const UGSOBehaviorTreeInstance* _Instance,
                                                             const FGloamSmartObjectEvent* _Event) const;

protected:
  const TCHAR* GetNegationText() const { return mNot ? TEXT("NOT") : TEXT(""); }
};

class UGSOBConditionGroup : public UGSOBCondition {
  DECLARE_CLASS(UGSOBConditionGroup, UGSOBCondition, 0, GloamGame)

public:
  // Tested in order; entries may be null.
  TArray<UGSOBCondition*> mConditions;
  BYTE mOperator = GSOBCO_And;

  UBOOL Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface* _SmartObject) override;
  FString ToString() override;
};
