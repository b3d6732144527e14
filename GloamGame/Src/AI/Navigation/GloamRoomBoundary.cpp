/*
 * Builds and frees room boundaries as navigation obstacles, and keeps one global record of the
 * current map's navigation world. CreateBoundary makes a shape, a name and a behavior from the
 * kit's allocator and links them into an obstacle by raw pointer; DestroyBoundary takes the
 * obstacle out of its world before freeing the pieces. The record is replaced through a
 * level-loaded hook that RegisterNavWorldRecords installs.
 */
#include "Navigation/GloamRoomBoundary.h"

#include "KyObstacles.h"
#include "KynapseEngine.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnWorld.h"

#include <cmath>
#include <new>

namespace {

// From the kit's allocator; null when it has nothing left.
template <class T> T* MakeKitObject() {
  void* Block = Ky::Allocate(sizeof(T));
  return Block ? ::new (Block) T() : nullptr;
}

template <class T> void FreeKitObject(T*& _Object) {
  if (!_Object) return;
  // The block comes from Ky::Allocate, not from plain new, so the destructor is called by hand
  // before the memory goes back to the kit.
  _Object->~T();
  Ky::Free(_Object);
  _Object = nullptr;
}

FGloamNavWorldRecord* GNavWorldRecord = nullptr;

}  // namespace

void FGloamBoundaryBehavior::OnEntered(FLOAT _A, FLOAT _B, FLOAT _C) {
  Entry[0] = _A;
  Entry[1] = _B;
  Entry[2] = _C;
  bEntered = 1;
  bEntryPending = 1;
}

void CreateBoundary(FGloamRoomBoundary& _Out, const FString& _Name, FLOAT _Value, const Ky::Vec3& _Start, const Ky::Vec3& _End, FLOAT _Extent,
                    FLOAT _Thickness, FLOAT /*_Spare*/, BYTE _Option, INT _Id) {
  _Out = FGloamRoomBoundary();
  const Ky::Vec3 Middle = (_Start + _End) * 0.5f;
  Ky::Vec3 Across(_End.Y - _Start.Y, -(_End.X - _Start.X), 0.f);
  const FLOAT Length = Across.Size();
  if (Length != 0.f) Across = Across * (1.f / Length);
  // From (0, 0, 0) to (4, 0, 0) with thickness 0.5, Across is (0, -0.5, 0) and the box runs from
  // (2, -0.5, 0) to (2, 0.5, 0). Ends that coincide horizontally leave Across zero, and the box
  // shrinks to the middle point.
  Across = Across * _Thickness;
  const Ky::Vec3 CornerA = Middle + Across, CornerB = Middle - Across;
  if ((_Out.Shape = MakeKitObject<FGloamBoundaryShape>())) {
    FGloamBoundaryShape& Shape = *_Out.Shape;
    Shape.Start = _Start;
    Shape.End = _End;
    Shape.Thickness = _Thickness;
    Shape.BoxMin = Ky::Vec3(std::fmin(CornerA.X, CornerB.X), std::fmin(CornerA.Y, CornerB.Y), std::fmin(CornerA.Z, CornerB.Z));
    Shape.BoxMax = Ky::Vec3(std::fmax(CornerA.X, CornerB.X), std::fmax(CornerA.Y, CornerB.Y), std::fmax(CornerA.Z, CornerB.Z));
    Shape.Margin = 0.1f;
    Shape.Extent = _Extent;
    Shape.Option = _Option;
    Shape.Closed = 1;
  }
  if ((_Out.Named = MakeKitObject<FGloamBoundaryName>())) {
    _Out.Named->Kind = TEXT("Boundary");
    _Out.Named->Id = _Id;
    _Out.Named->Name = _Name;
    _Out.Named->Value = _Value;
  }
  _Out.Behavior = MakeKitObject<FGloamBoundaryBehavior>();
  // A piece the allocator could not supply is null, and the obstacle then carries that null.
  if ((_Out.Obstacle = MakeKitObject<FGloamBoundaryObstacle>())) {
    _Out.Obstacle->Named = _Out.Named;
    _Out.Obstacle->Shape = _Out.Shape;
    _Out.Obstacle->Behavior = _Out.Behavior;
  }
}

void DestroyBoundary(FGloamRoomBoundary& _Boundary) {
  if (FGloamBoundaryObstacle* Obstacle = _Boundary.Obstacle; Obstacle && Obstacle->World && Obstacle->InWorld) {
    Obstacle->World->RemoveObstacle(Obstacle->InWorld);
    Obstacle->World->DestroyObstacle(Obstacle->InWorld);
    Obstacle->InWorld = nullptr;
  }
  FreeKitObject(_Boundary.Shape);
  FreeKitObject(_Boundary.Named);
  FreeKitObject(_Boundary.Behavior);
  FreeKitObject(_Boundary.Obstacle);
}

FGloamNavWorldRecord* GetNavWorldRecord() { return GNavWorldRecord; }

void CreateNavWorldRecord(const FString& _Name, UWorld* _World) {
  if (GNavWorldRecord) return;
  UKynapseWorld* Navigation = _World ? GetCurrentKynapseWorld(_World) : nullptr;
  if (!Navigation) return;
  GNavWorldRecord = new FGloamNavWorldRecord;
  GNavWorldRecord->Name = _Name;
  GNavWorldRecord->NavigationWorld = Navigation;
}

void DestroyNavWorldRecord() {
  delete GNavWorldRecord;
  GNavWorldRecord = nullptr;
}

void RegisterNavWorldRecords() {
  // A map's persistent level replaces the map before it.
  GLevelLoadedHook.AddPermanent([](UWorld* _World, ULevel* _Level) {
    // Levels other than the persistent one leave the record alone.
    if (!_World || _Level != _World->PersistentLevel) return;
    // Has to come first, since CreateNavWorldRecord does nothing while a record exists. A world
    // without navigation then leaves no record at all.
    DestroyNavWorldRecord();
    CreateNavWorldRecord(_Level->GetOutermost()->GetName(), _World);
  });
}
