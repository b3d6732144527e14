// Smart objects the hero picks up (loot, keys, arrows): the items they hold, their interaction
// flags, the glint that draws the eye to them, and the container they lie in.
#pragma once

#include "GloamSmartObject.h"

class UGloamInventoryItemSettings;
class UGloamSmartObjectResultListener;
class UParticleSystemComponent;

// One item a smart object gives: its settings and how many.
struct FGloamSOItemHandle {
  UGloamInventoryItemSettings* mItem = nullptr;
  INT mCount = 1;
};
DECLARE_STRUCT(FGloamSOItemHandle)

// mGlintFlags.
enum : DWORD { GSOGLINT_Active = 0x1 };

// The glint's strength while shown, raised or not, and hidden out of range.
inline constexpr FLOAT GSOGLINT_StrengthRaised = 0.25f;
inline constexpr FLOAT GSOGLINT_StrengthShown = 1.f;

class AGSOPickUpObject : public AGloamSmartObject {
  DECLARE_CLASS(AGSOPickUpObject, AGloamSmartObject, CLASS_Config, GloamGame)

public:
  // The result listener's calls: the script's to answer, nothing native.
  SCRIPT_EVENT(void, OnInteractionStarted, (AActor * SmartObject, FGloamSORequestResult Result))
  SCRIPT_EVENT(void, OnInteractionCompleted, (AActor * SmartObject, FGloamSORequestResult Result))
  enum : DWORD {
    // It may be interacted with (cleared once picked up).
    PICKUPFLAG_Interactive = 0x1,
  };
  DWORD mInteractionFlags = PICKUPFLAG_Interactive;
  UGloamSmartObjectResultListener* mResultListener = nullptr;
  // The "BlingEffect" particle component it glints with; null when it has none (or it went back
  // to the pool).
  UParticleSystemComponent* mGlintComponent = nullptr;
  NOT_REFLECTED DWORD mGlintFlags = 0;
  FLOAT mGlintCountdown = 0.f;
  // The container it lies in; null when none.
  AGloamSmartObject* mContainer = nullptr;
  // The "BlingEffect" particle descriptor of its definition: where and what the glint plays.
  class UGSOComponentParticleSystemDescriptor* mGlintDescriptor = nullptr;
  // Set while the glint is shown: its strength, 0 out of range.
  FLOAT mGlintStrength = 0.f;

  // The item handles it holds, appended: the valid entries of its loot list, in order.
  virtual void GetItemHandles(TArray<FGloamSOItemHandle>& _Out) const;

  void OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) override;
  void OnInsideInterestingTargetRange(AGloamPawn_Hero* _Hero) override;
  void OnOutsideInterestingTargetRange(AGloamPawn_Hero* _Hero) override;
  void StopGlint();
  // The glint's frame: counts down and shows itself while the hero sees the object in range.
  void UpdateGlint(FLOAT _DeltaTime);
  // Whether the hero's camera sees the object (in its view cone, nothing between), and how far.
  UBOOL IsSeenByHero(class AGloamPawn_Hero* _Hero, FLOAT& _OutDistance) const;
  void TickSpecial(FLOAT _DeltaSeconds) override;
  UBOOL IsRelevantForUpdate() override;
  virtual void OnPickUpCompleted(const FGloamSORequestResult& _Result);
  virtual void UnregisterPickUpListener();
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};
