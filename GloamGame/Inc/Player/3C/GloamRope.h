// The rope the hero rappels on: anchor points that the rappel states set each frame, a path from
// the start anchor to the end that bends over the edges of the static meshes it passes, and a tube
// mesh built along that path. Between rappels it is reset and hidden.
#pragma once

#include "GloamDynamicMeshComponent.h"

// One point of the rope: its location, five further words, and bit 0 of its flags when set.
struct FRopePoint {
  FVector Location;
  INT Extra[5] = {0, 0, 0, 0, 0};
  DWORD Flags = 0;

  UBOOL IsSet() const { return (Flags & 1) != 0; }
};
DECLARE_STRUCT(FRopePoint)

class UGloamRope : public UGloamDynamicMeshComponent {
  DECLARE_CLASS(UGloamRope, UGloamDynamicMeshComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD { ROPEFLAG_InUse = 0x1 };
  // The anchor slots: the start, two optional points between, two optional end points; "none" in
  // the queries.
  enum { ANCHOR_Start = 0, ANCHOR_Count = 5, ANCHOR_None = 5 };
  // The tube's sides are kept within these (the ring's vertex count and angle step come from it).
  enum { MinSides = 3, MaxSides = 64 };
  // The most edges one rebuild bends the rope over.
  enum { MaxWraps = 16 };

  DWORD RopeFlags = 0;
  INT Sides = 8;
  FLOAT Radius = 1.5f;
  FLOAT TextureLength = 100.f;
  TArray<FRopePoint> Points;
  TArray<FRopePoint> Anchors;
  // The owner's primitive shown and hidden with the rope; the rope itself when none is set.
  UPrimitiveComponent* VisibilityComponent = nullptr;

  // A rope to look at: nothing collides with it.
  UGloamRope();

  // Five anchors, the start one set; the tube's shape from the owning hero's settings.
  void InitAnchors();
  void StartAt(const FVector& _Location);
  void Reset();
  void SetAnchor(INT _Slot, const FVector& _Location);
  void ClearAnchor(INT _Slot) { SetAnchor(_Slot, FVector()); }
  // The start anchor for a one-point rope, else the last set point from the end; the last point
  // when none is set, the start anchor for an empty rope.
  FVector GetLastSetPoint() const;
  FLOAT GetLength() const;
  // The last point beyond the length; the start anchor for an empty rope.
  FVector GetPointAtDistance(FLOAT _Distance) const;
  // The projection on the last segment with a positive parameter, the point equal to the skipped
  // anchor bridged over (ANCHOR_None skips nothing); the start anchor for an empty rope.
  FVector GetPathProjection(const FVector& _Location, INT _SkippedAnchor) const;
  void RebuildPath();
  void BuildMesh();
  // Sides within MinSides..MaxSides.
  INT GetSideCount() const;

private:
  void SetVisible(UBOOL _bVisible);
  FVector GetAnchorLocation(INT _Slot) const;
  // The owner's horizontal backward direction (unit, or zero).
  FVector GetBackward() const;
};
