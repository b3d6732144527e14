// The HUD's countdown widgets: a circular gauge (a UGFxDualGauge clip) with one segment per step,
// a marker over a point of the world, and intro and outro animations. The pickpocket gauge (UI kind
// 15) and the takedown timer (kind 16) are its two kinds. It keeps its segments and marker, so an
// interaction may drive it before its clip is loaded.
#pragma once

#include "GloamUIHUDComponent.h"
#include "UnVector.h"

class UGFxDualGauge;
class UGFxObject;

inline constexpr INT GLOAMUI_PickPocket = 15;
inline constexpr INT GLOAMUI_Takedown = 16;

class UGloamUITimerComponent : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUITimerComponent, UGloamUIHUDComponent, 0, GloamGame)

public:
  // Hidden, on the overlay layer, until an interaction starts it.
  UGloamUITimerComponent() { HideCounters[UIHIDE_Overlay] = 1; }

  // The bound clip (a dual gauge); null until its sub-movie is loaded and after it is unloaded.
  UGFxObject* mTimerWidget = nullptr;
  // The sub-movie clip it binds.
  FName mWidgetName;
  // The interaction shows it (its own lock on the overlay layer released).
  BITFIELD mbShownForInteraction : 1 = 0;
  FVector mWorldPosition;
  // Each segment's share of the circle; they sum to 1.
  TArray<FLOAT> mSegments;
  INT mCurrentSegment = 0;

  UGFxDualGauge* GetGauge() const;

  // Keeps the segment lengths and shows the widget.
  virtual void StartTimer(const TArray<FLOAT>& _Segments);
  // Plays "_Outro", clears the gauge and hides the widget.
  virtual void StopTimer();
  // The main bar follows the value; the sum bar jumps at the end of each completed segment.
  virtual void SetProgress(FLOAT _Value);
  virtual void SetWorldPosition(const FVector& _Position);
  // Marker, progress 0, a separator where each segment starts, and "_Intro".
  virtual void Refresh();
  virtual void ResetGauge();
  // Its clip: a clip of the gauge's class is kept and initialised.
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  // Its own clip only: the binding goes with it.
  void OnSubMovieUnloaded(FName _MovieName) override;
  // Shows it for the interaction, or hides it again (once each).
  void SetShownForInteraction(UBOOL _bShown);
};

class UGloamUIPickPocket : public UGloamUITimerComponent {
  DECLARE_CLASS(UGloamUIPickPocket, UGloamUITimerComponent, 0, GloamGame)

public:
  // Its clip is "PickPocket_mc".
  UGloamUIPickPocket();
};

class UGloamUITakedown : public UGloamUITimerComponent {
  DECLARE_CLASS(UGloamUITakedown, UGloamUITimerComponent, 0, GloamGame)

public:
  // Its clip is "Takedown_mc".
  UGloamUITakedown();
};
