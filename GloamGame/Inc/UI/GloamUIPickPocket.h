// The pickpocket gauge (UI kind 15): a circular gauge with one segment per item being stolen, a
// marker that follows the item, and intro and outro animations. It keeps its segments and marker,
// so the pickpocket interactions may drive it before its clip is loaded.
#pragma once

#include "GloamUITimerComponent.h"
#include "UnVector.h"

class UGFxDualGauge;
class UGFxObject;

inline constexpr INT GLOAMUI_PickPocket = 15;

class UGloamUIPickPocket : public UGloamUITimerComponent {
  DECLARE_CLASS(UGloamUIPickPocket, UGloamUITimerComponent, 0, GloamGame)

public:
  // Hidden, on the overlay layer, until an interaction sets it up.
  UGloamUIPickPocket() {
    Kind = GLOAMUI_PickPocket;
    HideCounters[UIHIDE_Overlay] = 1;
  }

  // Null until the clip is loaded.
  UGFxDualGauge* mGauge = nullptr;
  // The interaction shows it (its own lock on the overlay layer released).
  BITFIELD mbShownForInteraction : 1 = 0;
  FVector mMarkerLocation;
  // Each segment's share of the circle; they sum to 1.
  TArray<FLOAT> mSegments;
  INT mCurrentSegment = 0;

  // Keeps the fractions and shows the component.
  virtual void SetSegments(const TArray<FLOAT>& _Fractions);
  // Marker, progress 0, a separator where each segment starts, and "_Intro".
  virtual void Refresh();
  virtual void PlayOutro();
  virtual void ResetGauge();
  // The main bar follows the value; the sum bar jumps at the end of each completed segment.
  virtual void SetProgress(FLOAT _Value);
  virtual void SetMarkerLocation(const FVector& _Location);
  // Its clip, "PickPocket_mc": a clip of the gauge's class is kept and initialised.
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  // Shows it for the interaction, or hides it again (once each).
  void SetShownForInteraction(UBOOL _bShown);
};
