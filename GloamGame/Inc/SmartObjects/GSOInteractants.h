// Stand-in interactants: the ghost, an invisible interactant that drives a smart object on its own
// and goes when the interaction ends, and the level scripts' interactant.
#pragma once

#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectInterface.h"
#include "UnActor.h"

// The two answers both stand-ins give the same way: the mode their user sets, and the smart
// object they work on.
class AGSOInteractantBase : public AActor, public IGloamSmartObjectInteractant {
  DECLARE_ABSTRACT_CLASS(AGSOInteractantBase, AActor, 0, GloamGame)

public:
  AActor* mSmartObject = nullptr;
  INT mInteractantMode = 0;
  // What it is to the smart object's slot (IT_Kismet; the ghost is IT_Ghost).
  BYTE mInteractantType = IT_Kismet;

  BYTE GetInteractantType() override { return mInteractantType; }
  // Nobody's hands: they neither carry objects nor take animation.
  UBOOL CanPickUpObject(AActor* /*_Object*/) override { return FALSE; }
  void OnPickUpObject(AActor* /*_Object*/) override {}
  void OnPutBackObject(AActor* /*_Object*/) override {}
  AActor* RetrieveObjectToPutBack() override { return nullptr; }
  void OnDropObject(AActor* /*_Object*/) override {}
  void SetAnimationControlMode(BYTE _Mode) override { mInteractantMode = _Mode; }
  void SetSubAnimTree(UAnimTree* /*_Tree*/, INT /*_Slot*/, UBOOL /*_bFlag*/) override {}
  void AddSubAnimTreeAnimSet(UAnimSet* /*_Set*/) override {}
  void RemoveSubAnimTreeAnimSet(UAnimSet* /*_Set*/) override {}
  void ForceSOAnimationCleanUp() override {}
  FName GetSOSubtreeBlackboardKey(INT /*_Index*/) override { return NAME_None; }
  FName GetLeftHandSocketName() override { return NAME_None; }
  FName GetRightHandSocketName() override { return NAME_None; }
  FAnimBlackboard* GetAnimationInputBlackboard() override { return nullptr; }
  FAnimBlackboard* GetAnimationOutputBlackboard() override { return nullptr; }
  UBOOL OnChildHitReceived(const FGloamHitDescription& /*_Hit*/) override { return FALSE; }
  AGloamSmartObject* GetInteractingSmartObject() const override;
};

class AGSOInteractantGhost : public AGSOInteractantBase {
  DECLARE_CLASS(AGSOInteractantGhost, AGSOInteractantBase, 0, GloamGame)

public:
  AGSOInteractantGhost() { mInteractantType = IT_Ghost; }
  // The smart object it watches, through its interface (mSmartObject keeps the object).
  NOT_REFLECTED TScriptInterface<IGloamSmartObjectInterface> mInterface;
  // Made on first use and kept for the next watch.
  UGloamSmartObjectResultListener* mResultListener = nullptr;
  // The reservation it holds on the smart object, released when it ends.
  UGSOInteractionSlotTicket* mTicket = nullptr;

  void BeginWatching(AActor* _SmartObject, const TScriptInterface<IGloamSmartObjectInterface>& _Interface);
  // The interaction ended: the slot is given back, the listener leaves and the ghost goes.
  void EndWatching(INT _Reason);
  SCRIPT_NATIVE(void, OnInteractionFailed, (AActor * SmartObject, FGloamSORequestResult Result))
  SCRIPT_NATIVE(void, OnInteractionCompleted, (AActor * SmartObject, FGloamSORequestResult Result))
  UBOOL IsInteracting() override { return mSmartObject != nullptr; }
};

class AGSOInteractantKismet : public AGSOInteractantBase {
  DECLARE_CLASS(AGSOInteractantKismet, AGSOInteractantBase, 0, GloamGame)

public:
  // The level script's interactant holds no object.
  AGloamSmartObject* GetInteractingSmartObject() const override { return nullptr; }
  TArray<UObject*> mPendingEntries;
  UObject* mCurrentEntry = nullptr;
  // Interactions under way.
  INT mActiveCount = 0;

  void Reset();
  UBOOL IsInteracting() override { return mActiveCount > 0; }
};
