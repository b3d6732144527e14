// The HUD's minimap (UI kind 17): while the hero is in a map region it brings up its HUD entry
// "MiniMap_mc" and shows the region through the game's map viewer, following the hero (turning
// with him, or north up by the player's option).
#pragma once

#include "GloamUIHUDComponent.h"

class UGFxMapViewer;
class UGFxObject;
class UGloamMapRegionData;
class UGloamUIMapViewerSettings;

inline constexpr INT GLOAMUI_MiniMap = 17;

class UGloamUIMiniMap : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUIMiniMap, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  UGloamUIMiniMap() { Kind = GLOAMUI_MiniMap; }

  // The HUD entry, and the map viewer clip made in it.
  UGFxObject* mClip = nullptr;
  UGFxMapViewer* mViewerClip = nullptr;
  UGloamUIMapViewerSettings* mViewerSettings = nullptr;
  // The player's minimap option: north up (mode 2) rather than turning with the hero (mode 1).
  BITFIELD bNorthUp : 1 = 0;
  // The viewer is the minimap's.
  BITFIELD bMiniMapActive : 1 = 0;

  // The map manager's current region changed (none: the hero left every map).
  virtual void OnCurrentRegionChanged(UGloamMapRegionData* _Region);
  // The viewer is set up on the entry's clip and shows the current region.
  virtual void OpenMiniMap();

  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void OnSubMovieUnloaded(FName _MovieName) override;
  // The map view goes with the movie.
  void Clean() override;
  // Lets go of the map view; FALSE when it had none.
  UBOOL ReleaseMapView();
};
