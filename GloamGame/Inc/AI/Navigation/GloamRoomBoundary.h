// The navigation objects of a room boundary (a door or other room delimiter): its obstacle, the
// obstacle's box shape, the behaviour that answers the kit's queries and notes an entry, and the
// named object that carries the delimiter's name. The room code adds the obstacle to its navigation
// world and keeps the record; DestroyBoundary takes it out and frees the four.
#pragma once

#include "CoreTypes.h"
#include "KyCore.h"
#include "UnString.h"

namespace Ky {
class ObstacleManager;
struct Obstacle;
}  // namespace Ky

// The boundary's shape: the segment, its half-thickness and the box round its two corners, with the
// kit's margin, the vertical extent, the option byte and the closing flag.
struct FGloamBoundaryShape : public Ky::Object {
  Ky::Vec3 Start, End;
  FLOAT Thickness = 0.f;
  Ky::Vec3 BoxMin, BoxMax;
  FLOAT Margin = 0.f;
  FLOAT Extent = 0.f;
  BYTE Option = 0;
  INT Closed = 0;
};

// "Boundary", with the delimiter's running number, name and value.
struct FGloamBoundaryName : public Ky::Object {
  FString Kind;
  INT Id = 0;
  FString Name;
  FLOAT Value = 0.f;
};

// Answers the kit's queries as a plain obstacle; an entry records its three values and sets both
// flag bytes.
struct FGloamBoundaryBehavior : public Ky::Object {
  FLOAT Entry[3] = {0.f, 0.f, 0.f};
  BYTE bEntered = 0;
  BYTE bEntryPending = 0;
  void OnEntered(FLOAT _A, FLOAT _B, FLOAT _C);
};

struct FGloamBoundaryObstacle : public Ky::Object {
  FGloamBoundaryName* Named = nullptr;
  FGloamBoundaryShape* Shape = nullptr;
  FGloamBoundaryBehavior* Behavior = nullptr;
  // Set by the room code once it has added the obstacle to its world.
  Ky::ObstacleManager* World = nullptr;
  Ky::Obstacle* InWorld = nullptr;
};

struct FGloamRoomBoundary {
  FGloamBoundaryObstacle* Obstacle = nullptr;
  FGloamBoundaryShape* Shape = nullptr;
  FGloamBoundaryBehavior* Behavior = nullptr;
  FGloamBoundaryName* Named = nullptr;
};

// Fills the record (points, extent and thickness in navigation units); _Spare is not read. An
// object whose allocation fails stays null.
void CreateBoundary(FGloamRoomBoundary& _Out, const FString& _Name, FLOAT _Value, const Ky::Vec3& _Start, const Ky::Vec3& _End, FLOAT _Extent,
                    FLOAT _Thickness, FLOAT _Spare, BYTE _Option, INT _Id);
// Takes the obstacle out of its world, then frees the shape, the named object, the behaviour and
// the obstacle, clearing each pointer.
void DestroyBoundary(FGloamRoomBoundary& _Boundary);

// The map's navigation world under a copy of the map's name: made by the map's loading when none
// exists and the world has a navigation world; freed by its unloading.
struct FGloamNavWorldRecord {
  FString Name;
  class UKynapseWorld* NavigationWorld = nullptr;
};
FGloamNavWorldRecord* GetNavWorldRecord();
void CreateNavWorldRecord(const FString& _Name, class UWorld* _World);
void DestroyNavWorldRecord();
// The map loading's calls (start-up).
void RegisterNavWorldRecords();
