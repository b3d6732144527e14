// The map viewer's marker layers: each keeps one marker (an icon, and a region shape for a point
// of interest with a radius) per actor whose map actor component names it, in its own clip above
// the map content. Markers follow their actors every frame, survive rebuilds, play their outro
// before they go, dim when a highlight leaves them out, and answer picks near a map point.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnVector.h"

class AActor;
class UGFxMiniMapIcon;
class UGFxObject;
class UGloamMapViewer;
class UGloamUIMapActorComponent;

// The viewer's five layers.
enum EGloamMapLayer : INT {
  GLOAMMAPLAYER_Default = 0,
  GLOAMMAPLAYER_Player = 1,
  GLOAMMAPLAYER_MainObjectives = 2,
  GLOAMMAPLAYER_SideObjectives = 3,
  GLOAMMAPLAYER_JobObjectives = 4,
  GLOAMMAPLAYER_Count = 5,
  // A layer of this index is closing and no longer updates.
  GLOAMMAPLAYER_Closing = 5,
};

// A marker's state word: the two flags its component gives, then what the placement decided.
enum EGloamMapMarkerState : DWORD {
  MAPMARKER_ShowAtEdge = 1u << 0,
  MAPMARKER_ShowFarAway = 1u << 1,
  MAPMARKER_AtEdge = 1u << 2,
  MAPMARKER_Shown = 1u << 3,
};
inline constexpr DWORD MAPMARKER_OutroDone = 1u << 0;

struct FMapMarker {
  // Null for the north marker.
  AActor* Actor = nullptr;
  UGFxMiniMapIcon* Icon = nullptr;
  UGFxObject* RegionIcon = nullptr;
  DWORD MarkerState = 0;
  FLOAT PickDistance = 0.f;
  DWORD OutroState = 0;
};

class UGloamUIMapLayer : public UObject {
  DECLARE_CLASS(UGloamUIMapLayer, UObject, 0, GloamGame)

public:
  INT mLayerIndex = 0;
  UGFxObject* mHolderClip = nullptr;
  // Where region shapes go; the holder clip when null.
  UGFxObject* mRegionHolderClip = nullptr;
  UGloamMapViewer* mMapViewer = nullptr;
  BITFIELD bPickable : 1 = 1;
  BITFIELD bLayerVisible : 1 = 1;
  // Every marker's state is refreshed at the next update.
  BITFIELD bMarkersDirty : 1 = 0;
  NOT_REFLECTED TArray<FMapMarker> mMarkers;
  NOT_REFLECTED TArray<FMapMarker> mLeavingMarkers;
  TArray<UGloamUIMapActorComponent*> mComponents;

  void AddReferencedObjects(TArray<UObject*>& _ObjectArray) override;

  // The movie's "onOutroFinished" of a leaving icon.
  virtual void OnOutroFinished(UGFxObject* _Icon);
  virtual void Update(FLOAT _DeltaTime);
  // Takes every icon and region shape off its clip and forgets the lists, the viewer and the clips.
  virtual void Clear();
  // The holder clip and the viewer are set and the layer is not closing.
  virtual UBOOL IsLayerActive() const;
  // Moves the markers that still apply from mMarkers into a new list, creates the missing ones, and
  // sends the rest out with their outro.
  virtual void Rebuild(FLOAT _DeltaTime);
  virtual void CreateExtraMarkers(TArray<FMapMarker>& _Out);
  virtual void CreateMarkers(TArray<FMapMarker>& _Out);
  // Places a marker that has an icon, and refreshes its state while the markers are dirty.
  virtual void UpdateIcon(FMapMarker& _Marker);
  virtual void PlaceIcon(FMapMarker& _Marker);
  virtual void UpdateMarkerState(FMapMarker& /*_Marker*/) {}

  // Shows or hides the holder (and the region holder) by bLayerVisible.
  void Init(INT _LayerIndex, UGFxObject* _HolderClip, UGloamMapViewer* _Viewer);
  void AddComponent(UGloamUIMapActorComponent* _Component);
  void RemoveComponent(UGloamUIMapActorComponent* _Component);
  // Alpha 1 for the markers the object picks out (an objective: its points of interest; an actor:
  // itself), 0.3 for the others; every marker 1 without an object.
  void SetHighlight(UObject* _Object);
  // Appends the markers within the squared distance of the map point (in the viewer's map units),
  // with their distance; nothing while the layer is not pickable or hidden.
  void PickMarkers(FLOAT _Threshold, TArray<FMapMarker>& _Out, const FVector2D& _Point);

  static FString GetMapIconSymbol(INT _Kind);
  // The marked actor's location; the origin for the north marker.
  static FVector GetEntryLocation(const FMapMarker& _Marker);

protected:
  // The index of the marker of the actor in mMarkers; INDEX_NONE when none.
  INT FindMarker(const AActor* _Actor) const;
  // The marker of the actor moved from mMarkers to the list; FALSE when there was none.
  UBOOL TakeMarker(const AActor* _Actor, TArray<FMapMarker>& _Out);
  // The symbol attached to the holder under the name, initialised; null without a holder.
  UGFxMiniMapIcon* AttachIcon(const FString& _Symbol, const FString& _InstanceName);
  // The placement shared by both versions; the final display of the icon, and the label's when
  // _bMoveLabel.
  void PlaceIconOnMap(FMapMarker& _Marker, UBOOL _bMoveLabel);
  void RemoveMarkerClips(const FMapMarker& _Marker);
};

class UGloamUIPlayerMapLayer : public UGloamUIMapLayer {
  DECLARE_CLASS(UGloamUIPlayerMapLayer, UGloamUIMapLayer, 0, GloamGame)

public:
  // The local player's pawn, and on the minimap the north marker.
  void CreateExtraMarkers(TArray<FMapMarker>& _Out) override;
  void PlaceIcon(FMapMarker& _Marker) override;
};

class UGloamUIObjectiveMapLayer : public UGloamUIMapLayer, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIObjectiveMapLayer, UGloamUIMapLayer, 0, GloamGame)

public:
  // Masks the layer to the map's visible area, when the viewer's clip has one.
  UGFxObject* mMaskHolder = nullptr;
  // Hears the objectives' changes.
  UBroadcastSubscriber* mSubscriber = nullptr;

  void PostInitProperties() override;
  void BeginDestroy() override;

  void SetMaskHolder(UGFxObject* _MaskHolder);
  void Clear() override;
  // The region shape stays at the true position while the icon may be clamped to the ring.
  void PlaceIcon(FMapMarker& _Marker) override;
  // A point of interest's icon shows the tracked mark while one of its objectives is tracked.
  void UpdateMarkerState(FMapMarker& _Marker) override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
};
