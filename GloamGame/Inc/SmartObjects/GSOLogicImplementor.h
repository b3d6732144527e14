// A smart object's logic implementor: the object its system component hands every event, which
// decides what happens. The behaviour-tree implementor runs one tree per interaction group.
#pragma once

#include "Data/GSOValidationMessage.h"
#include "UnName.h"
#include "UnObject.h"

class UGloamDebugDrawComponent;
class UGloamSmartObjectDefinition;
class UGSOBehaviorTreeInstance;
class IGSOBActionNodeListener;
struct FGloamSmartObjectEvent;
struct FGloamSORequestResult;
template <class I> class TScriptInterface;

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
  // The smart object's frame, its debug texts (the manager's switches decide which), and its stop.
  virtual void Tick(FLOAT /*_DeltaTime*/) {}
  virtual void DrawDebug(UGloamDebugDrawComponent* /*_DrawComponent*/) {}
  virtual void Stop() {}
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

  // One tree instance per associated group, started on the owner.
  TArray<UGSOBehaviorTreeInstance*> mInstances;
  void Initialize(UObject* _Owner) override;
  // Events, requests and the rest go to the instance of the event's group, or to every instance
  // when the event names none.
  void HandleEvent(FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result);
  void HandleRequest(FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result);
  // An update event (type 6) runs on the main flow.
  void UpdateEvent(FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result);
  UBOOL IsMainFlowIdle(const FGloamSmartObjectEvent* _Event) const;
  void AddListener(FName _Group, const TScriptInterface<IGSOBActionNodeListener>& _Listener);
  UGSOBehaviorTreeInstance* FindInstance(FName _Group) const;
  void Tick(FLOAT _DeltaTime) override;
  void DrawDebug(UGloamDebugDrawComponent* _DrawComponent) override;
  void Stop() override;
};
