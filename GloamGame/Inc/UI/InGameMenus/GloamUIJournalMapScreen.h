// The journal's full-screen map: it takes over the map the journal keeps behind its screens, moves
// it to the centre, gives the player a map cursor and a small contextual menu for the marker or the
// region under it (track an objective, open its screen or the list, enter a detailed map), steps
// through the floors of a region and centres the map on the hero. The drawing, hit tests and region
// data are the map viewer's; this screen hears its messages and drives it.
#pragma once

#include "InGameMenus/GloamUIJournalMenu.h"

class UGloamMapRegionData;

// The process's mouse cursor as the menus set it: its mode (4 while the journal's map has focus,
// 1 held in the centre, 0 free) and, on the map, its map position and turn.
struct FMouseCursorState {
  static void SetMode(INT _Mode) { Mode = _Mode; }
  static INT GetMode() { return Mode; }
  static void SetPosition(const FVector2D& _Position) { Position = _Position; }
  static void SetRotation(FLOAT _Rotation) { Rotation = _Rotation; }
  // Each frame on the map: the cursor follows the viewer's turn.
  static void UpdateMap(const UGloamMapViewer* _Viewer, FLOAT _DeltaTime);
  static INT Mode;
  static FVector2D Position;
  static FLOAT Rotation;
};

// The map screen opened at a region (a map notification's shortcut).
class UGloamUIMapScreenData : public UGloamUIMenuScreenData {
  DECLARE_CLASS(UGloamUIMapScreenData, UGloamUIMenuScreenData, 0, GloamGame)

public:
  UGloamMapRegionData* mRegion = nullptr;
};

class UGloamUIJournalBrowseMapScreen : public UGloamUIListScreen, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIJournalBrowseMapScreen, UGloamUIListScreen, CLASS_Config, GloamGame)

public:
  enum : DWORD { BROWSE_Hovering = 0x1, BROWSE_OutroPlaying = 0x2 };
  enum : INT {
    MAPENTRY_TrackObjective = 0,
    MAPENTRY_ObjectiveScreen = 1,
    MAPENTRY_ObjectiveList = 2,
    MAPENTRY_DetailedMap = 3,
  };
  UGFxObject* mMapCursorClip = nullptr;
  UGFxObject* mFloorIndicatorClip = nullptr;
  UGFxObject* mLocationClip = nullptr;
  UGFxObject* mContextualMenuClip = nullptr;
  UGFxObject* mGenericTextClip = nullptr;
  UGFxObject* mObjectiveTextClip = nullptr;
  UGFxObject* mRegionTextClip = nullptr;
  DWORD mBrowseFlags = 0;
  AActor* mHoveredMarker = nullptr;
  UGloamMapRegionData* mHoveredRegion = nullptr;
  INT mHomeFloor = -1;
  INT mSelectedFloor = 0;
  TArray<UGloamMapRegionData*> mRegionStack;
  // The viewer's view as the last region was entered.
  struct FSavedView {
    FVector2D Position = FVector2D(0.f, 0.f);
    FLOAT Zoom = 1.f;
    FLOAT Rotation = 0.f;
  };
  NOT_REFLECTED FSavedView mSavedView;
  UGloamMapRegionData* mPendingRegion = nullptr;
  UBroadcastSubscriber* mSubscriber = nullptr;

  UBOOL WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) override;
  // The viewer busy, or a region entered that back leaves first.
  UBOOL IsBackLocked() const override;
  void UpdateScreen(FLOAT _DeltaTime) override;
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  void SetScreenData(UObject* _ScreenData) override;
  void BindClips() override;
  void OnFocusGained() override;
  void ShowAnimated() override;
  void OnFocusLost() override;
  void HideAnimated() override;
  void ClearMovieObjects() override;
  void OnListItemClick(UGFxObject* _Item) override;
  FString GetOptionLabelKey(INT _OptionId) const override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  SCRIPT_NATIVE(void, OnContextualMenuOutroFinished, ())

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  void OnHoverChanged(AActor* _Marker, UGloamMapRegionData* _Region);
  void SetCursorSelected(UBOOL _bSelected);
  void RefreshContextualList();
  void UpdateFloorIndicator();
  void SelectFloor(INT _Index, UBOOL _bAnimated);
  UBOOL ShowRegion(UGloamMapRegionData* _Region, INT _Direction);
  UBOOL EnterRegion(UGloamMapRegionData* _Region);
  // Back out of the region on top; FALSE with fewer than two.
  UBOOL ExitRegion();
  void UpdateLocationText();

  // The entries of the hovered marker's and region's contextual list, in order.
  void CollectEntries(TArray<INT>& _OutEntries, FString* _OutTitle, FString* _OutObjectiveText, FString* _OutRegionText) const;

private:
  UGloamUIJournalMenu* GetJournal() const { return Cast<UGloamUIJournalMenu>(Menu); }
  UGloamMapRegionData* GetTopRegion() const { return mRegionStack.Num() > 0 ? mRegionStack.Last() : nullptr; }
};

// The region's detailed map when it has a usable one; else null.
UGloamMapRegionData* GetUsableDetailRegion(const UGloamMapRegionData* _Region);
// The region's floors: its parent's floor list when the parent has floors; else none.
const TArray<UGloamMapRegionData*>* GetRegionFloors(const UGloamMapRegionData* _Region);
