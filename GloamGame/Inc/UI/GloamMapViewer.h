// The UI's map view: one map movie at a time (the movie of a root map region), its region clips
// shown by what the player knows, five marker layers on top, and a pan, zoom and turn of its own.
// The journal's map screen drives it with the mouse or a pad (mode 0), the HUD's minimap follows
// the hero with it (modes 1 and 2). It ticks itself, tweens its transitions and focus moves, and
// tells the bus what the cursor hovers.
#pragma once

#include "GloamUIMapLayer.h"
#include "UnBox.h"
#include "UnMath.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnTick.h"

class AActor;
class AGloamPlayerController;
class UBroadcastPublisher;
class UGFxMapViewer;
class UGFxObject;
class UGloamMapRegionData;
class UGloamMapRegionDataRoot;
class UGloamUIMapActorComponent;

enum EGloamMapViewerMode : BYTE {
  GLOAMMAP_Journal = 0,         // the journal's map, under the player's control
  GLOAMMAP_MinimapTurning = 1,  // the minimap, turning with the hero
  GLOAMMAP_MinimapNorth = 2,    // the minimap, north up
  GLOAMMAP_Idle = 3,
};

// The viewer's bus messages: what the cursor hovers (marker actor, sub-region), and a map loaded.
inline constexpr INT BROADCAST_MapViewerHover = 0x2070001;
inline constexpr INT BROADCAST_MapViewerMapLoaded = 0x2070002;
// The input lock level of the UI.
inline constexpr BYTE GLOAMMAP_InputLockLevel = 5;

// One member a tween moves the clip to.
struct FGloamMapTweenTarget {
  const TCHAR* Member = nullptr;
  FLOAT Value = 0.f;
};

class UGloamUIMapViewerSettings : public UObject {
  DECLARE_CLASS(UGloamUIMapViewerSettings, UObject, 0, GloamGame)

public:
  FLOAT mPanSpeed = 10.f;
  // Degrees.
  FLOAT mRotateSpeed = 3.f;
  FLOAT mZoomSpeed = 0.05f;
  FLOAT mMinZoom = 0.5f;
  FLOAT mMaxZoom = 4.f;
  FLOAT mMaxFitZoom = 2.f;
  FLOAT mPickRadius = 24.f;
  BITFIELD bFocusHoveredMarker : 1 = 0;
  BITFIELD bHighlightHoveredSubRegion : 1 = 0;
  FLOAT mFitWidth = 400.f;
  FLOAT mFitHeight = 300.f;
  FLOAT mBaseScale = 1.f;
  FLOAT mTransitionDuration = 0.3f;
  // Linear (the tween eases' kind 2).
  BYTE mTransitionTweenType = 2;
  FLOAT mTransitionDepthBelow = -200.f;
  FLOAT mTransitionDepthAbove = 200.f;
  // The minimap's rings, in pixels from its centre: icons beyond the inner one stick to it.
  FLOAT mMiniMapInnerRadius = 110.f;
  FLOAT mMiniMapOuterRadius = 130.f;
};

class UGloamMapViewer : public UObject, public FTickableObject {
  DECLARE_CLASS(UGloamMapViewer, UObject, CLASS_Config, GloamGame)

public:
  UGFxMapViewer* mMapViewerClip = nullptr;
  UGFxObject* mMovieRoot = nullptr;
  // Parent of the region clips; panned, turned and scaled.
  UGFxObject* mMapContent = nullptr;
  // Parent of the layer clips, moved with the content.
  UGFxObject* mLayersHolder = nullptr;
  // Five entries while a map is bound, by EGloamMapLayer; empty otherwise.
  TArray<UGloamUIMapLayer*> mLayers;
  UGloamUIMapViewerSettings* mSettings = nullptr;
  BYTE mMode = GLOAMMAP_Idle;
  // The root whose movie is loaded or loading.
  UGloamMapRegionDataRoot* mMapRegion = nullptr;
  // The region the map is about (its clip is the shown one among exclusive sub-regions).
  UGloamMapRegionData* mFocusRegion = nullptr;
  FVector2D mScreenOrigin = FVector2D(0.f, 0.f);
  // The pan asked for, and the one shown (clamped), in map units.
  FVector2D mPanTarget = FVector2D(0.f, 0.f);
  FVector2D mPan = FVector2D(0.f, 0.f);
  // Degrees: the map's north angle in the journal, and the turn the player gave it.
  FLOAT mBaseRotation = 0.f;
  FLOAT mRotation = 0.f;
  FLOAT mAlpha = 1.f;
  FLOAT mZoom = 1.f;
  FLOAT mUserScale = 1.f;
  // Movie pixels per world unit of the loaded map.
  FLOAT mFitScale = 1.f;
  // Without settings: the scale of the content at zoom 1.
  FLOAT mBaseScale = 1.f;
  TArray<UGloamUIMapActorComponent*> mMarkers;
  BITFIELD bInputEnabled : 1 = 0;
  BITFIELD bFocusTweenRunning : 1 = 0;
  BITFIELD bViewerFlagUnused2 : 1 = 0;
  BITFIELD bViewerFlagUnused3 : 1 = 0;
  BITFIELD bPendingInTransition : 1 = 0;
  BITFIELD bTransitionRunning : 1 = 0;
  UGloamMapRegionData* mPreviousFocusRegion = nullptr;
  INT mTransitionDirection = 0;
  AActor* mHoveredMarker = nullptr;
  UGloamMapRegionData* mHoveredSubRegion = nullptr;
  UBroadcastPublisher* mPublisher = nullptr;

  void PostInitProperties() override;
  void BeginDestroy() override;

  // -- Set-up ---------------------------------------------------------------------------------------
  SCRIPT_NATIVE(void, Initialize, (UGFxMapViewer * _MapViewerClip, UGloamUIMapViewerSettings* _Settings, BYTE _Mode))
  SCRIPT_NATIVE(void, Reset, (UBOOL _bClearMarkers))
  BYTE GetMode() const { return mMode; }
  void SetMode(BYTE _Mode) { mMode = _Mode; }
  // Only the journal's mode takes the player's input; off, the "UIMap" group is locked at level 5.
  SCRIPT_NATIVE(void, SetInputEnabled, (UBOOL _bEnable))

  // -- Maps and regions -----------------------------------------------------------------------------
  // Shows a region: its map loaded (through an out-transition with _bAnimate and a map shown), or
  // its floor swapped in. None unloads the map but keeps the clip, settings and mode.
  SCRIPT_NATIVE(void, SetFocusRegion, (UGloamMapRegionData * _Region, UBOOL _bAnimate, INT _Direction))
  SCRIPT_NATIVE(void, LoadRegionMap, (UGloamMapRegionDataRoot * _Root))
  SCRIPT_NATIVE(void, UnloadMap, ())
  // The clip's answer; one for another address than the current map's is dropped.
  SCRIPT_NATIVE(void, OnMapMovieLoaded, (UGFxObject * _MovieRoot, const FString& _Url))
  // "/ package/<package of the root's package object>/<root's name>.gfx", the play-in-editor
  // prefix taken off the package; empty without a package object.
  static FString GetMapMovieAddress(UGloamMapRegionDataRoot* _Root);

  // -- Markers --------------------------------------------------------------------------------------
  SCRIPT_NATIVE(void, AddMarker, (UGloamUIMapActorComponent * _Marker))
  SCRIPT_NATIVE(void, RemoveMarker, (UGloamUIMapActorComponent * _Marker))
  SCRIPT_NATIVE(void, HighlightObjective, (UObject * _Objective))

  // -- Focus, zoom, turn ----------------------------------------------------------------------------
  SCRIPT_NATIVE(void, FocusOn, (FVector _WorldLocation, UBOOL _bImmediate))
  SCRIPT_NATIVE(void, FocusOnBox, (FBox _Box, UBOOL _bImmediate))
  SCRIPT_NATIVE(void, FocusOnHero, (UBOOL _bImmediate))
  SCRIPT_NATIVE(void, FocusOnObjective, (UObject * _Objective, UBOOL _bIncludeHero, UBOOL _bImmediate))
  SCRIPT_NATIVE(void, SetAlpha, (FLOAT _Alpha, UBOOL _bImmediate))
  void SetZoom(FLOAT _Zoom);
  void SetRotation(FLOAT _Degrees);
  // The shown angle, base and turn together.
  FLOAT GetRotation() const;
  void ResetRotation();

  // -- Queries --------------------------------------------------------------------------------------
  FVector2D GetPan() const { return mPan; }
  FVector2D GetPosition() const { return mPan; }
  FLOAT GetZoom() const { return mZoom; }
  FLOAT GetUserScale() const { return mUserScale; }
  FLOAT GetFitScale() const { return mFitScale; }
  FLOAT GetTotalScale() const;
  // The layers' view of it: the scale the layers holder is shown at (base scale, the player's
  // scale and the zoom), the settings' map scale, the minimap's pixels per fitted unit, its rings.
  FLOAT GetMapScale() const { return GetTotalScale(); }
  FLOAT GetMapScaleSetting() const { return GetBaseScaleSetting(); }
  FLOAT GetMiniMapFactor() const { return mFitScale; }
  FLOAT GetMiniMapInnerRadius() const { return mSettings ? mSettings->mMiniMapInnerRadius : 0.f; }
  FLOAT GetMiniMapOuterRadius() const { return mSettings ? mSettings->mMiniMapOuterRadius : 0.f; }
  FLOAT GetScreenScale() const;
  UBOOL IsTransitioning() const { return bFocusTweenRunning || bTransitionRunning; }
  // The map position under a point of the game viewport (pixels); (0, 0) outside the journal.
  virtual FVector2D ScreenToMap(const FVector2D& _Point) const;
  FVector2D WorldToMapOffset(const FVector& _WorldLocation) const;
  FVector GetMapCenterWorldLocation() const;
  UBOOL IsPointInMapRegion(const FVector& _WorldLocation) const;
  FLOAT GetPlayerIconAngle(const AGloamPlayerController* _Player) const;
  // The map's region clip is bound (a map is shown).
  UBOOL HasBoundMap() const;

  // -- Tween callbacks ------------------------------------------------------------------------------
  SCRIPT_NATIVE(void, OnFocusOnTweenCompleted, ())
  SCRIPT_NATIVE(void, OnInTransitionCompleted, ())
  SCRIPT_NATIVE(void, OnOutTransitionCompleted, ())

  // -- Tickable -------------------------------------------------------------------------------------
  void Tick(FLOAT _DeltaTime) override;
  UBOOL IsTickable() const override;

  // -- Per-frame steps and their helpers --------------------------------------------------------------
  void UpdateFreeNavigation(FLOAT _DeltaTime);
  void UpdateFollowHero();
  void UpdateHover();
  // The pan clamped to the circle of the focus area's discovered box.
  FVector2D ClampPan(const FVector2D& _Pan) const;
  // Where the content goes for a pan: turned by the shown angle and scaled.
  FVector2D GetContentPosition(const FVector2D& _Pan) const;
  // Writes the content's (and, with _bLayers, the layers holder's) display information.
  void PlaceContent(UBOOL _bLayers);
  // The actor of the nearest marker within the radius of a map point over every layer (the first
  // listed on a tie); null when none.
  AActor* PickMarker(const FVector2D& _MapPoint, FLOAT _RadiusSquared, FVector* _OutLocation = nullptr) const;
  // The sub-region under a map point, searched from a region; null when none counts.
  UGloamMapRegionData* FindSubRegionAt(UGloamMapRegionData* _Region, FLOAT _RadiusSquared, const FVector2D& _MapPoint) const;

protected:
  void BindRegionClips(UGloamMapRegionData* _Region, UGFxObject* _ParentClip);
  void FinishLoading();
  void StartOutTransition();
  void StartInTransition();
  // A tween of the clip to the members, with the callback when given; without a tween the callback
  // runs at once, so that its flag never stays set.
  void TweenClip(UGFxObject* _Clip, FLOAT _Duration, const TArray<FGloamMapTweenTarget>& _Targets, UBOOL _bEase,
                 const TCHAR* _Callback);
  void Publish(INT _Channel, UObject* _First, UObject* _Second, UBOOL _bTwo);
  void PublishHover() { Publish(BROADCAST_MapViewerHover, (UObject*)mHoveredMarker, (UObject*)mHoveredSubRegion, TRUE); }
  // The offset of FocusOn: the map offset of the location from the map's centre, brought onto the
  // map's half-extent when outside the focus area.
  FVector2D GetFocusOffset(const FVector& _WorldLocation) const;
  FLOAT GetBaseScaleSetting() const;
};

// A world offset (dx, dy) on the map plane is (dy, -dx); and back.
inline FVector2D WorldToMapPlane(const FVector& _Offset) { return FVector2D(_Offset.Y, -_Offset.X); }
inline FVector MapPlaneToWorld(const FVector2D& _Offset) { return FVector(-_Offset.Y, _Offset.X, 0.f); }
// Degrees into (-180, 180].
FLOAT WrapMapAngle(FLOAT _Degrees);
