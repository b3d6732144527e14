// The map viewer's marker layers: each draws the markers that name it in its own clip above the
// map content, lists those near a map point for hovering and picking, and highlights an
// objective's markers.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnVector.h"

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
};

// A marker near a point: the marker, its squared distance in map units, and its world location.
struct FGloamMapMarkerDistance {
  UGloamUIMapActorComponent* Marker = nullptr;
  FLOAT DistanceSquared = 0.f;
  FVector Location;
};

class UGloamUIMapLayer : public UObject {
  DECLARE_CLASS(UGloamUIMapLayer, UObject, 0, GloamGame)

public:
  INT mLayerIndex = 0;
  UGFxObject* mClip = nullptr;
  UGloamMapViewer* mViewer = nullptr;
  TArray<UGloamUIMapActorComponent*> mMarkers;
  // An inactive or hidden layer offers no marker near a point.
  BITFIELD bLayerActive : 1 = 1;
  BITFIELD bLayerVisible : 1 = 1;
  // The markers of the objective last highlighted.
  TArray<UGloamUIMapActorComponent*> mHighlightedMarkers;

  virtual void InitLayer(INT _Index, UGFxObject* _Clip, UGloamMapViewer* _Viewer);
  // Once each.
  virtual void AddLayerMarker(UGloamUIMapActorComponent* _Marker);
  virtual void RemoveLayerMarker(UGloamUIMapActorComponent* _Marker);
  // Appends the markers within the squared radius of the map point (through the viewer's
  // WorldToMapOffset), in the layer's order.
  virtual void ListMarkersNear(FLOAT _RadiusSquared, TArray<FGloamMapMarkerDistance>& _Out, const FVector2D& _MapPoint) const;
  virtual void HighlightObjectiveMarkers(UObject* _Objective);
  // Places each marker's clip where the viewer shows its location.
  virtual void Tick(FLOAT _DeltaTime);
  virtual void Shutdown();
};

class UGloamUIPlayerMapLayer : public UGloamUIMapLayer {
  DECLARE_CLASS(UGloamUIPlayerMapLayer, UGloamUIMapLayer, 0, GloamGame)

public:
  // The hero's icon, turned by the viewer's player-icon angle.
  void Tick(FLOAT _DeltaTime) override;
};

class UGloamUIObjectiveMapLayer : public UGloamUIMapLayer {
  DECLARE_CLASS(UGloamUIObjectiveMapLayer, UGloamUIMapLayer, 0, GloamGame)

public:
  // Masks the layer to the map's visible area, when the viewer's clip has one.
  UGFxObject* mMaskHolder = nullptr;

  void InitLayer(INT _Index, UGFxObject* _Clip, UGloamMapViewer* _Viewer) override;
  void SetMaskHolder(UGFxObject* _MaskHolder);
  void Shutdown() override;
};
