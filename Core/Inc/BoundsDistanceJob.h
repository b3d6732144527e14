// The bound-distance job: for batches of scene items, the squared distance from the view point to
// each item's box and whether the box touches the view's planes, handed to the engine's per-item
// update.
//
// Its description: input 0 the item groups (FBoundsItemGroup), input 1 the parameter block
// (FBoundsDistanceParams), scalar 0 the number of groups. Planes come four to a record, in
// structure-of-arrays form; a box is outside a plane (normal a, b, c, distance d) when
// |a|·|ex| + |b|·|ey| + |c|·|ez| < a·x + b·y + c·z - d, so planes face out of the view. A plane
// count that is not a multiple of four is padded by the producer with planes that reject nothing
// (normal 0, distance 0 or more).
#pragma once

#include "CoreTypes.h"
#include "UnVector.h"
#include "WorkerPool.h"

// An item as the engine lays it out for the job.
struct FBoundsDistanceItem {
  uint64 mId = 0;
  FVector mCenter;
  FVector mExtent;
  BYTE mFlags = 0;  // bit 0: the item may have an override box
  void* mOwner = nullptr;
};

enum { BOUNDSITEM_HasOverride = 0x1 };

struct FBoundsItemGroup {
  FBoundsDistanceItem* mItems = nullptr;
  int32 mNumItems = 0;
};

struct FBoundsOverrideBox {
  FVector mMin;
  FVector mMax;
  BYTE mFlags = 0;  // not 0: the item's box grows to include this one
};

struct FBoundsPlaneGroup {
  FLOAT mNormalX[4] = {};
  FLOAT mNormalY[4] = {};
  FLOAT mNormalZ[4] = {};
  FLOAT mDistance[4] = {};
};

// The engine's per-item update, called on the worker with each item of the job's groups.
class FBoundsDistanceSink {
 public:
  virtual ~FBoundsDistanceSink() = default;
  // _ScaledDistanceSquared: the squared view distance times the squared distance scale.
  virtual void UpdateItemDistance(FBoundsDistanceItem& _Item, FLOAT _ScaledDistanceSquared, UBOOL _bInside) const = 0;
};

struct FBoundsDistanceParams {
  FVector mViewPoint;
  FLOAT mDistanceScale = 1.f;
  int32 mNumOverrides = 0;
  int32 mNumPlanes = 0;
  // Handed to the per-item update.
  const FBoundsDistanceSink* mSink = nullptr;
  const FBoundsPlaneGroup* mPlanes = nullptr;
  const uint64* mOverrideKeys = nullptr;
  const FBoundsOverrideBox* const* mOverrideBoxes = nullptr;
};

void RunBoundsDistanceJob(FJobDesc* _Desc);
void ExecuteBoundsDistanceJob(const FJobDesc& _Desc);
// Every item of one group.
void UpdateGroupDistances(FBoundsItemGroup& _Group, const FBoundsDistanceParams& _Params);
// Whether the box touches every plane's inner side (1) or lies wholly outside one of them (0).
UBOOL BoxTouchesPlanes(const FVector& _Center, const FVector& _Extent, const FBoundsPlaneGroup* _Planes,
                       INT _NumPlanes);
void SetupBoundsDistanceJob(FJobDesc& _Desc, FBoundsItemGroup* _Groups, INT _NumGroups,
                            const FBoundsDistanceParams* _Params);
