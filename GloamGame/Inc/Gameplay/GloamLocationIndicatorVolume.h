// A location-indicator volume names the place the hero is in: the HUD's location display shows
// its texts while he is inside.
#pragma once

#include "UnVolume.h"
#include "UnScript.h"

class AGloamLocationIndicatorVolume : public AVolume {
  DECLARE_CLASS(AGloamLocationIndicatorVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  // Touched by the hero, never met by the game's shape checks.
  AGloamLocationIndicatorVolume();

  // The section ("<id>_txt") and key of the place's text in "Tst_Global_UI", and the text.
  FName mLocationId;
  FName mLocationKey;
  FString mLocationText;
  FName mSubLocationId;
  FName mSubLocationKey;
  FString mSubLocationText;
  // Announced on every entry, not only the first.
  BITFIELD mbAlwaysShown : 1 = 0;

  FString GetLocationText() const;
  FString GetSubLocationText() const;

  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  void BeginDestroy() override;

  // The hero's entry reaches the HUD's location display; anyone's leaving does.
  SCRIPT_NATIVE(void, Touch, (AActor * _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation, FVector _HitNormal))
  SCRIPT_NATIVE(void, UnTouch, (AActor * _Other))

private:
  void RefreshTexts();
};
