// The bound-distance job: view distances and plane tests of batches of scene items.
#include "BoundsDistanceJob.h"

#include "UnMathBase.h"

namespace {

class FBoundsDistanceJob : public FJob {
 public:
  using FJob::FJob;
  void Execute() override { ExecuteBoundsDistanceJob(mDesc); }
};

// Squared gap between a point and an interval on one axis, zero inside it. The sum over three axes
// is the squared distance to the box: 7 against 1..4 gives 9.
inline FLOAT AxisDistanceSquared(FLOAT _P, FLOAT _Min, FLOAT _Max) {
  if (_P < _Min) return (_P - _Min) * (_P - _Min);
  if (_P > _Max) return (_P - _Max) * (_P - _Max);
  return 0.f;
}

}  // namespace

// Returns 0 as soon as the box lies wholly beyond one plane. A box beyond no single plane passes,
// even if it is outside the volume they enclose.
UBOOL BoxTouchesPlanes(const FVector& _Center, const FVector& _Extent, const FBoundsPlaneGroup* _Planes,
                       INT _NumPlanes) {
  // Rounds up to whole groups and tests all four lanes, so 5 planes read 8. Unused lanes must hold
  // planes that reject nothing; a zero normal with zero distance does, as 0 < 0 is false.
  const INT NumGroups = (_NumPlanes + 3) / 4;
  for (INT g = 0; g < NumGroups; ++g) {
    const FBoundsPlaneGroup& P = _Planes[g];
    for (INT i = 0; i < 4; ++i) {
      // Push is the box's reach along the normal. For normal (1, 0, 0), distance 10, centre X 15
      // and extent 2, Push is 2 and Dist is 5, so the box is outside. A box that just touches
      // passes.
      const FLOAT Push = Abs(P.mNormalX[i]) * Abs(_Extent.X) + Abs(P.mNormalY[i]) * Abs(_Extent.Y) +
                         Abs(P.mNormalZ[i]) * Abs(_Extent.Z);
      const FLOAT Dist = P.mNormalX[i] * _Center.X + P.mNormalY[i] * _Center.Y + P.mNormalZ[i] * _Center.Z -
                         P.mDistance[i];
      if (Push < Dist) return 0;
    }
  }
  return 1;
}

void UpdateGroupDistances(FBoundsItemGroup& _Group, const FBoundsDistanceParams& _Params) {
  const FVector& View = _Params.mViewPoint;
  // Distances stay squared, so the scale is squared too: scale 2 turns 9 into 36.
  const FLOAT ScaleSquared = _Params.mDistanceScale * _Params.mDistanceScale;
  for (INT i = 0; i < _Group.mNumItems; ++i) {
    FBoundsDistanceItem& Item = _Group.mItems[i];
    FVector Min = Item.mCenter - Item.mExtent;
    FVector Max = Item.mCenter + Item.mExtent;
    // Taken before any override, which therefore affects only the plane test.
    const FLOAT DistanceSquared = AxisDistanceSquared(View.X, Min.X, Max.X) +
                                  AxisDistanceSquared(View.Y, Min.Y, Max.Y) +
                                  AxisDistanceSquared(View.Z, Min.Z, Max.Z);
    FVector Center = Item.mCenter;
    FVector Extent = Item.mExtent;
    if (Item.mFlags & BOUNDSITEM_HasOverride) {
      for (INT k = 0; k < _Params.mNumOverrides; ++k) {
        // The first matching key ends the search, even if its box is null.
        if (_Params.mOverrideKeys[k] != Item.mId) continue;
        if (const FBoundsOverrideBox* Box = _Params.mOverrideBoxes[k]) {
          if (Box->mFlags) {
            Min = Min.ComponentMin(Box->mMin);
            Max = Max.ComponentMax(Box->mMax);
          }
          // The plane test uses the box the override makes, whether or not it grew.
          Center = (Min + Max) * 0.5f;
          Extent = (Max - Min) * 0.5f;
        }
        break;
      }
    }
    const UBOOL bInside = BoxTouchesPlanes(Center, Extent, _Params.mPlanes, _Params.mNumPlanes);
    if (_Params.mSink) _Params.mSink->UpdateItemDistance(Item, DistanceSquared * ScaleSquared, bInside);
  }
}

void ExecuteBoundsDistanceJob(const FJobDesc& _Desc) {
  FBoundsItemGroup* Groups = static_cast<FBoundsItemGroup*>(_Desc.mInputs[0].mData);
  const FBoundsDistanceParams* Params = static_cast<const FBoundsDistanceParams*>(_Desc.mInputs[1].mData);
  // With no groups or no parameters the job does nothing.
  if (!Groups || !Params) return;
  const INT NumGroups = (INT)_Desc.mScalars[0];
  for (INT g = 0; g < NumGroups; ++g) UpdateGroupDistances(Groups[g], *Params);
}

void RunBoundsDistanceJob(FJobDesc* _Desc) { RunJobEntry<FBoundsDistanceJob>(_Desc); }

// Both pointers are kept as they are, so the groups and parameters must stay alive until the job
// has run.
void SetupBoundsDistanceJob(FJobDesc& _Desc, FBoundsItemGroup* _Groups, INT _NumGroups,
                            const FBoundsDistanceParams* _Params) {
  _Desc = FJobDesc();
  _Desc.mEntry = &RunBoundsDistanceJob;
  _Desc.mNumInputs = 2;
  _Desc.mInputs[0] = {_Groups, (int32)sizeof(FBoundsItemGroup) * _NumGroups};
  _Desc.mInputs[1] = {const_cast<FBoundsDistanceParams*>(_Params), (int32)sizeof(FBoundsDistanceParams)};
  _Desc.mNumScalars = 1;
  _Desc.mScalars[0] = (uint64)_NumGroups;
}
