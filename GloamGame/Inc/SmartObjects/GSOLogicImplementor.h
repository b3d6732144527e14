// A smart object's logic implementor: the object its system component hands every event, which
// decides what happens. The behaviour-tree implementor runs one tree per interaction group.
#pragma once

#include "Data/GSOValidationMessage.h"
#include "UnName.h"
#include "UnObject.h"

class UGloamSmartObjectDefinition;

class UGSOLogicImplementor : public UObject {
  DECLARE_ABSTRACT_CLASS(UGSOLogicImplementor, UObject, CLASS_Config, GloamGame)

public:
  // The system component that owns it.
  UObject* mOwner = nullptr;

  virtual void CopyFrom(const UGSOLogicImplementor* /*_Other*/) {}
  virtual void Initialize(UObject* _Owner) {
    if (_Owner) mOwner = _Owner;
  }
  // Whether its configuration differs from another implementor's.
  virtual UBOOL DiffersFrom(const UGSOLogicImplementor* /*_Other*/) const { return FALSE; }
  // _Definition is the definition it belongs to, or null.
  virtual void Validate(TArray<FGSOValidationMessage>& /*_Messages*/, UGloamSmartObjectDefinition* /*_Definition*/) {}
  void BeginDestroy() override;
};

// A tree and the interaction group it serves.
struct FGSOBehaviorSystemAssociation {
  FName mSlotName;
  UObject* mBehaviorSystem = nullptr;
};
DECLARE_STRUCT(FGSOBehaviorSystemAssociation)

class UGSOLogicBTImplementor : public UGSOLogicImplementor {
  DECLARE_CLASS(UGSOLogicBTImplementor, UGSOLogicImplementor, 0, GloamGame)

public:
  TArray<FGSOBehaviorSystemAssociation> mBehaviorSystemAssociationList;

  void CopyFrom(const UGSOLogicImplementor* _Other) override;
  // Another behaviour-tree implementor whose associations differ in number or in any entry.
  UBOOL DiffersFrom(const UGSOLogicImplementor* _Other) const override;
  void Validate(TArray<FGSOValidationMessage>& _Messages, UGloamSmartObjectDefinition* _Definition) override;
};
