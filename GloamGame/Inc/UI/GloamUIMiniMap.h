// The HUD's minimap (UI kind 17): while the map manager has a current region it keeps its HUD
// entry "MiniMap_mc" loaded and the game's map viewer drawing that region in it (turning with the
// hero, or north up, by the player's option). It is hidden while the player's minimap option is off
// (hide reason 0) or toggled away with "MiniMap_Toggle" (reason 2); in the normal game it starts
// toggled away, in challenge mode shown. The journal borrows the viewer while it is open.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamUIHUDComponent.h"

class UBroadcastSubscriber;
class UGFxMapViewer;
class UGFxObject;
class UGloamMapRegionData;
class UGloamMapViewer;
class UGloamUIMapViewerSettings;

inline constexpr INT GLOAMUI_MiniMap = 17;

class UGloamUIMiniMap : public UGloamUIHUDComponent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIMiniMap, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  UGloamUIMiniMap() {
    Kind = GLOAMUI_MiniMap;
    bAlwaysUpdate = 1;
  }

  // The bound "MiniMap_mc" (the map viewer's clip); null while it is not loaded.
  UGFxMapViewer* mMapWidget = nullptr;
  UGloamUIMapViewerSettings* mViewerSettings = nullptr;
  // The player's toggle: set, the toggle does not hide the minimap.
  BITFIELD bMiniMapToggledOn : 1 = 0;
  // The viewer is bound to the minimap's clip.
  BITFIELD bMiniMapActive : 1 = 0;
  // The hide requests it holds for its option (reason 0) and its toggle (reason 2).
  BITFIELD bOptionHideHeld : 1 = 0;
  BITFIELD bToggleHideHeld : 1 = 0;
  // Hears the profile saves and the menus opening and closing.
  UBroadcastSubscriber* mSubscriber = nullptr;

  void PostInitProperties() override;
  void BeginDestroy() override;

  // The map manager's current region changed (null: none is current).
  virtual void SetMap(UGloamMapRegionData* _Region);
  // The viewer draws in the widget, in the mode of the player's rotation option, and shows the
  // current region at once; nothing when either is null.
  void BindMapViewer(UGloamMapViewer* _Viewer, UGFxMapViewer* _Widget);

  // The toggle, while the minimap is up and enabled.
  void Update(FLOAT _DeltaTime) override;
  // "MiniMap_mc".
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  // The option and the toggle's default.
  void OnContentAttached(FName _MovieName) override;
  void OnSubMovieUnloaded(FName _MovieName) override;
  // The UI reset unloads the widget; the restore loads it again for the current region.
  void ResetHideCounters() override;
  void OnLevelRestored() override;
  // The map view goes with the movie.
  void Clean() override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // The viewer mode of the player's rotation option: 1 turning, 2 north up.
  static BYTE GetMinimapMode();

private:
  void ApplyEnabledOption();
  void SetToggledOn(UBOOL _bOn);
};
