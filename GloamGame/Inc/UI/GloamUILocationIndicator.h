// The HUD's location display (UI kind 8): the place named by the location-indicator volume the
// hero entered first, and the one he entered meanwhile, which waits.
#pragma once

#include "GloamUIHUDComponent.h"

class AGloamLocationIndicatorVolume;

inline constexpr INT GLOAMUI_LocationIndicator = 8;

class UGloamUILocationIndicator : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUILocationIndicator, UGloamUIHUDComponent, 0, GloamGame)

public:
  UGloamUILocationIndicator() { Kind = GLOAMUI_LocationIndicator; }

  AGloamLocationIndicatorVolume* mCurrentVolume = nullptr;
  AGloamLocationIndicatorVolume* mPendingVolume = nullptr;
  // The texts shown, from the current volume.
  FString mShownLocation;
  FString mShownSubLocation;

  virtual void SetLocationVolume(AGloamLocationIndicatorVolume* _Volume, UBOOL _bEntered);
  virtual void ForgetLocationVolume(AGloamLocationIndicatorVolume* _Volume);

private:
  void ShowVolume(AGloamLocationIndicatorVolume* _Volume);
};
