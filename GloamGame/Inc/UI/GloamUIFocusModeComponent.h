// The focus mode's HUD: the focus HUD (UI kind 13) with its focus-target markers and the impact
// indicators it makes, beside the marksman crosshairs (kind 2) it works with. The movie side is the
// UI kit's; these keep what they were told.
#pragma once

#include "GloamUIComponentManager.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "UnVector.h"

class AActor;
class UGloamFocusImpactPoint;

inline constexpr INT GLOAMUI_FocusMode = 13;

// One impact point's indicator on the focus HUD.
class UGloamUIFocusImpactPoint : public UObject {
  DECLARE_CLASS(UGloamUIFocusImpactPoint, UObject, 0, GloamGame)

public:
  enum : INT { STATE_Idle = 3 };
  enum : DWORD {
    // Bit of mFlags: an animation still runs.
    FLAG_Busy = 1u << 1,
  };
  UGloamFocusImpactPoint* mPoint = nullptr;
  FVector mWorldLocation;
  FLOAT mCostFraction = 0.f;
  FLOAT mFocusFraction = 0.f;
  FLOAT mScale = 1.f;
  FLOAT mLastFeedback = 0.f;
  INT mState = STATE_Idle;
  DWORD mFlags = 0;
  BITFIELD mbShown : 1 = 0;
  BITFIELD mbAffordable : 1 = 0;
  BITFIELD mbVisible : 1 = 0;
  BITFIELD mbChosen : 1 = 0;
  BITFIELD mbReleased : 1 = 0;
  // A released indicator takes no choice.
  BITFIELD mbAcceptsChoice : 1 = 1;

  virtual void SetWorldLocation(const FVector& _Location) { mWorldLocation = _Location; }
  virtual void SetFractions(FLOAT _Cost, FLOAT _Focus) {
    mCostFraction = _Cost;
    mFocusFraction = _Focus;
  }
  virtual void SetAffordable(UBOOL _b) { mbAffordable = _b ? 1 : 0; }
  virtual void SetVisible(UBOOL _b) { mbVisible = _b ? 1 : 0; }
  virtual void SetScale(FLOAT _Scale) { mScale = _Scale; }
  virtual void Show() { mbShown = 1; }
  virtual void Hide() { mbShown = 0; }
  virtual void Choose() { mbChosen = 1; }
  virtual void ClearChoice() { mbChosen = 0; }
  virtual UBOOL AcceptsChoice() const { return mbAcceptsChoice && !mbReleased; }
  virtual void Feedback(FLOAT _Value) { mLastFeedback = _Value; }
  virtual void Release() {
    mbReleased = 1;
    mbShown = 0;
  }
};

class UGloamUIFocusModeComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIFocusModeComponent, UGloamUIComponent, 0, GloamGame)

public:
  UGloamUIFocusModeComponent() { Kind = GLOAMUI_FocusMode; }
  // What the HUD shows of focus: 0 combat, 1 plain sight, 2 lockpick, 3 marksman, 5 hidden.
  enum : INT { FOCUSHUD_Combat = 0, FOCUSHUD_TheEye = 1, FOCUSHUD_Lockpick = 2, FOCUSHUD_Marksman = 3, FOCUSHUD_Hidden = 5 };
  INT mFocusState = FOCUSHUD_Hidden;
  virtual void SetFocusState(INT _State) { mFocusState = _State; }
  // The focus targets' markers, in the order they came.
  TArray<AActor*> mTargetMarkers;
  TArray<UGloamUIFocusImpactPoint*> mIndicators;

  virtual void AddTargetMarker(AActor* _Target) { mTargetMarkers.AddUniqueItem(_Target); }
  virtual void RemoveTargetMarker(AActor* _Target) { mTargetMarkers.RemoveItem(_Target); }
  // A new indicator for the point, kept on the HUD until released.
  virtual UGloamUIFocusImpactPoint* CreateImpactIndicator(UGloamFocusImpactPoint* _Point);
};
