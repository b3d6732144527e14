// The HUD's location display (UI kind 8): the name of the place the hero enters, once per place,
// from the level's location volumes. A place entered while another one's name shows waits for
// that name's outro. The current place is kept with checkpoints.
#pragma once

#include "GloamUIHUDComponent.h"

class AGloamLocationIndicatorVolume;

inline constexpr INT GLOAMUI_LocationIndicator = 8;

class UGloamUILocationIndicator : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUILocationIndicator, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  UGloamUILocationIndicator() { Kind = GLOAMUI_LocationIndicator; }

  UGFxObject* LocationClip = nullptr;
  AGloamLocationIndicatorVolume* CurrentVolume = nullptr;
  AGloamLocationIndicatorVolume* PendingVolume = nullptr;
  TArray<FName> ShownLocations;
  FName LastLocation;
  FString SavedVolumePath;
  // The volume's name fields, for the journal's map.
  FString LocationNameA;
  FString LocationNameB;
  FString LocationNameC;
  FString LocationNameD;

  virtual void OnVolumeEntered(AGloamLocationIndicatorVolume* _Volume);
  virtual void OnVolumeLeft(AGloamLocationIndicatorVolume* _Volume);
  virtual void ForgetVolume(AGloamLocationIndicatorVolume* _Volume);
  // The location clip's outro has ended: the waiting place comes next.
  virtual void OnLocationOutroFinished();
  virtual void UpdateLocation(UBOOL _bForce);
  // The clip's "onOutroFinished".
  SCRIPT_NATIVE(void, OnOutroFinished, ())

  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void OnSubMovieUnloaded(FName _MovieName) override;
  void OnShow() override;
  void OnHide() override;
  void SaveState(FArchive& _Ar) override;
  void LoadState(FArchive& _Ar) override;
  void OnLevelRestored() override;

  // The four name fields joined as the second, first, fourth and third; none for an empty text.
  static FName MakeLocationKey(const AGloamLocationIndicatorVolume* _Volume);
};
