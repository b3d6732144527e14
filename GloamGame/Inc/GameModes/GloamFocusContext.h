// The focus state code: the context the focus states share with the hero's focus mode component
// (the focus amount, combat targets, highlights, the chosen impact point), where the root's two
// regions begin, the states themselves and the tests other code asks of them.
//
// Region 0 runs the focus itself (off, on); region 1 the second focus state (off, on), which the
// hero's perception and the bow read. A FGloamFocusRequestEvent moves a region.
#pragma once

#include "GameStateMachineBase.h"
#include "GloamPawn_Hero.h"
#include "UnArray.h"

class AActor;
class AGloamPawn_NPC;
class UGloamFocusImpactPoint;
class UGloamFocusModeComponent;

struct FGloamFocusHighlight {
  FGloamBlendedFloat mBlend;
  AActor* mActor = nullptr;
};

class FGloamFocusContext {
public:
  FGloamFocusContext(AGloamPawn_Hero* _Hero, UGloamFocusModeComponent* _Component);
  virtual ~FGloamFocusContext() = default;

  // The settings' base maximum times the hero's three upgrade factors.
  virtual FLOAT GetMaximum() const;
  // Clamped to [0, maximum]; a change of at least 1e-8 is kept and shown on the gauge with the flag.
  virtual void SetAmount(FLOAT _Amount, INT _Notify);
  // The settings' cost of impact-point kind 0 to 4; a kind outside the table costs more than any
  // amount.
  virtual FLOAT GetCost(INT _Kind) const;
  virtual FLOAT ModifyCost(FLOAT _Cost) const;
  // Back to the base amount, without notification.
  virtual void ResetAmount();

  AGloamPawn_Hero* mHero = nullptr;
  UGloamFocusModeComponent* mComponent = nullptr;
  UActorComponent* mCloakComponent = nullptr;
  TArray<AGloamPawn_NPC*> mTargets;
  TArray<FGloamFocusHighlight> mHighlights;
  UGloamFocusImpactPoint* mChosenImpactPoint = nullptr;
  AGloamPawn_NPC* mCurrentTarget = nullptr;
  INT mIndex = INDEX_NONE;
  FRotator mBlendedRotation;
  FLOAT mAmount = 0.f;
  FLOAT mBaseAmount = 0.f;
  UBOOL mbTargetChanged = FALSE;
};

// Where each of the focus root's two regions begins.
struct FGloamFocusRegionStarts {
  explicit FGloamFocusRegionStarts(FGloamFocusContext* _Context);
  FGameParallelStateDesc mDesc;
};

// Switches a region of the focus machine on or off.
class FGloamFocusRequestEvent : public TGameStateEvent<FGloamFocusRequestEvent> {
public:
  FGloamFocusRequestEvent(INT _Region, UBOOL _bOn) : mRegion(_Region), mbOn(_bOn) {}
  INT mRegion;
  UBOOL mbOn;
};

// What the hero sends its 3C component manager when it is hit; the focus states hear it.
class FGloamHeroHitEvent : public TGameStateEvent<FGloamHeroHitEvent> {
public:
  explicit FGloamHeroHitEvent(const void* _Hit = nullptr) : mHit(_Hit) {}
  INT mValue = 0;
  const void* mHit;
};

// A plain event with a value: the component's last word to its states before it stops them.
class FGloamFocusBaseEvent : public TGameStateEvent<FGloamFocusBaseEvent> {
public:
  explicit FGloamFocusBaseEvent(INT _Value) : mValue(_Value) {}
  INT mValue;
};

// The focus machine's name in the state listing.
inline constexpr const TCHAR* GLOAM_FocusMachineName = TEXT("Focus Component HSM Root");

// The focus root: a state with the two regions of a FGloamFocusRegionStarts (its context word).
FGameStateFactory GetFocusRootStateFactory();

// Whether the component's machine is in its focus state (A) or its second focus state (B).
UBOOL IsFocusHighlightStateA(const UGloamFocusModeComponent* _Component);
UBOOL IsFocusHighlightStateB(const UGloamFocusModeComponent* _Component);
