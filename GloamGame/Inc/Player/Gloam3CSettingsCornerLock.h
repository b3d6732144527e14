// The corner-lock settings of the hero's 3C (Gloam3CSettings_CornerLock) and its floor probe: where
// the hero's feet would rest beside a corner or an edge, found with two disc sweeps of the game's
// collision queries. The hero's values it needs come from the hero settings cache, built once.
#pragma once

#include "UnObject.h"
#include "UnVector.h"

class AActor;
class UGloam3CSettings_CornerLock;
class UGloamHeroSettings;

// Why a floor probe failed.
enum EGloamFloorProbeFailure : BYTE {
  FLOORPROBE_FirstSweepMissed = 7,
  FLOORPROBE_TooHigh = 8,
  FLOORPROBE_SecondSweepMissed = 11,
  FLOORPROBE_NotAFloor = 19,
};

// What the floor probe reads of the hero (collision radius, the angle of the slopes it stands on,
// the guidance height), made once from the hero's class on first use.
struct FGloamHeroSettingsCache {
  FLOAT mCollisionRadius = 34.f;
  FLOAT mSlopeCos = 0.70710677f;
  FLOAT mSlopeSin = 0.70710677f;
  FLOAT mGuidanceHeight = 50.f;
  // The collision channels of the pawns' floor tests (their union is used).
  DWORD mFloorChannels[2] = {0, 0};
  UBOOL mbBuilt = FALSE;
  // -- The 3C settings assets, loaded by Build (null when the content has none); kept rooted for
  // the process, as the cache is.
  UGloamHeroSettings* mHeroSettings = nullptr;
  UObject* mGuidances = nullptr;
  UObject* mCrossOver = nullptr;
  UObject* mVerticalNavigation = nullptr;
  UGloam3CSettings_CornerLock* mCornerLock = nullptr;
  UObject* mGuidanceBuild = nullptr;
  UObject* mRope = nullptr;
  // -- The climbing tests: the steepest edge normal (degrees from the horizontal), the band of
  // edge slopes that is neither ledge nor pipe (between the sine of the first angle and the
  // cosine of the second), and how deep behind a ledge the wall test reaches.
  FLOAT mMaxSurfaceAngle = 45.f;
  FLOAT mDirectionSinAngle = 30.f;
  FLOAT mDirectionCosAngle = 30.f;
  FLOAT mWallDepth = 30.f;

  // The process's cache, built on first use.
  static FGloamHeroSettingsCache& Get();
  void Build();
};
// The move code's names for the cache and its build.
inline FGloamHeroSettingsCache& GetHeroSettingsCache() { return FGloamHeroSettingsCache::Get(); }
inline void BuildHeroSettingsCache(FGloamHeroSettingsCache& _Cache) { _Cache.Build(); }


class UGloam3CSettings_CornerLock : public UObject {
  DECLARE_CLASS(UGloam3CSettings_CornerLock, UObject, 0, GloamGame)

public:
  FLOAT mProbeRadius = 4.f;
  // How far at least the floor lies below the reference point.
  FLOAT mFloorClearance = 10.f;

  // A thin disc swept from _Start to _End finds a surface; a disc of the hero's radius swept down
  // there confirms a floor the hero may stand on, at least the clearance below _Reference. TRUE
  // with the floor in _OutLocation; else FALSE with the reason in _OutFailure (when given).
  UBOOL ProbeFloor(const FVector& _Start, const FVector& _End, const FVector& _Reference, AActor* _IgnoredActor,
                   FVector& _OutLocation, BYTE* _OutFailure, UBOOL _bDebugDraw) const;
};
