// The corner-lock settings of the hero's 3C (Gloam3CSettings_CornerLock): the tuning of locking to
// a wall corner, peeking round it and switching to the next one, and its floor probe: where the
// hero's feet would rest beside a corner or an edge, found with two disc sweeps of the game's
// collision queries. The hero's values it needs come from the hero settings cache, built once.
#pragma once

#include "UnObject.h"
#include "UnPostProcessSettings.h"
#include "UnString.h"
#include "UnVector.h"

class AActor;
struct FGloamAttachProbe;
class UGloam3CSettings_CornerLock;
class UGloam3CSettings_CrossOver;
class UGloamGuidanceSettings;
class UGloamHeroSettings;
class UGloamRopeSettings;
class UGloam3CSettings_VN;
struct FGloamTraversalEdge;

// Why a traversal probe failed.
enum EGloamProbeFailure : BYTE {
  PROBEFAIL_EdgeTooSteep = 1,
  PROBEFAIL_ForbiddenBand = 2,
  PROBEFAIL_DirectionTooSteep = 3,
  PROBEFAIL_BeyondBlocked = 4,
  PROBEFAIL_AboveBlocked = 5,
  PROBEFAIL_RopeAnchorBlocked = 6,
  PROBEFAIL_FloorTooClose = 8,
  PROBEFAIL_CornerSwingBlocked = 9,
  PROBEFAIL_BackLineBlocked = 10,
  PROBEFAIL_NoLandingFloor = 15,
  PROBEFAIL_LandingTooSteep = 16,
};

// Why a floor probe failed.
enum EGloamFloorProbeFailure : BYTE {
  FLOORPROBE_FirstSweepMissed = 7,
  FLOORPROBE_TooHigh = 8,
  FLOORPROBE_SecondSweepMissed = 11,
  FLOORPROBE_NotAFloor = 19,
};

// The hero's sizes and settings assets, loaded once, with the few values his movement needs each
// frame: the standing and the low capsule, the pawn's step height, and the sines and cosines of
// the limit angles. Its methods are the traversal probes (GloamHeroTraversalProbes.cpp): each
// answers pass or fail, with a reason byte on failure (EGloamProbeFailure).
struct FGloamHeroSettingsCache {
  FLOAT CapsuleRadius = 34.f;
  FLOAT CapsuleHalfHeight = 86.f;
  FLOAT SmallCapsuleRadius = 34.f;
  FLOAT SmallCapsuleHalfHeight = 52.f;
  FLOAT StepHeight = 35.f;
  FLOAT WalkableCos = 0.70710677f;
  FLOAT WalkableSin = 0.70710677f;
  // An edge at least this steep (|z| of its direction) counts as nearly vertical to the corner
  // lock.
  FLOAT CornerLockCos = 0.70710677f;
  FLOAT CrossOverSin = 0.70710677f;
  // -- The 3C settings assets (null when the content has none); kept rooted for the process, as
  // the cache is.
  UGloamHeroSettings* HeroSettings = nullptr;
  UGloamGuidanceSettings* Guidances = nullptr;
  UGloam3CSettings_CrossOver* CrossOver = nullptr;
  UGloam3CSettings_VN* VN = nullptr;
  UGloam3CSettings_CornerLock* CornerLock = nullptr;
  UObject* GuidanceBuild = nullptr;
  UGloamRopeSettings* Rope = nullptr;
  // -- What the floor and attach probes read besides: the guidance height, and the collision
  // channels of the pawns' floor tests (their union is used).
  FLOAT mGuidanceHeight = 50.f;
  DWORD mFloorChannels[2] = {0, 0};
  UBOOL mbBuilt = FALSE;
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
  // Where a hand reaching the edge at the probe's height meets it: the edge's point at that height
  // (within the search length down from its top), approached from a body's radius in front along
  // the normal, up to the wall depth behind; the first blocking surface the line meets. FALSE, with
  // the zero point, when the line meets nothing or the probe has no direction or normal.
  UBOOL RunAttachProbe(const FGloamAttachProbe& _Probe, FVector& _OutPoint) const;

  // -- The traversal probes. P: the base of the move, D: its unit direction; the reason byte is
  // written on failure only; the blocking object's name and a space go to the debug text.
  UBOOL CheckDirectionSlope(const FVector& _V, BYTE* _OutReason = nullptr) const;
  UBOOL CheckDirectionBand(const FVector& _V, BYTE* _OutReason = nullptr) const;
  UBOOL ProbeOverEdgeSpace(const FVector& _P, const FVector& _D, BYTE* _OutReason = nullptr,
                           FString* _DebugText = nullptr, UBOOL _bDebugDraw = FALSE) const;
  UBOOL ProbeOverEdgeWithBackTrace(const FVector& _P, const FVector& _D, UBOOL _bBackTrace, BYTE* _OutReason = nullptr,
                                   FString* _DebugText = nullptr, UBOOL _bDebugDraw = FALSE) const;
  UBOOL ProbeEdgeTraversal(const FVector& _P, const FVector& _D, const FVector& _EdgeNormal, BYTE* _OutReason = nullptr,
                           FString* _DebugText = nullptr, UBOOL _bDebugDraw = FALSE) const;
  UBOOL ProbeLandingFloor(const FVector& _P, const FVector& _D, BYTE* _OutReason = nullptr, FString* _DebugText = nullptr,
                          UBOOL _bDebugDraw = FALSE) const;
  UBOOL ProbeClimbEdge(const FVector& _P, const FVector& _D, const FGloamTraversalEdge& _Edge, BYTE* _OutReason = nullptr,
                       FString* _DebugText = nullptr, UBOOL _bDebugDraw = FALSE) const;
  UBOOL ProbeClimbSpace(const FVector& _P, const FVector& _D, BYTE* _OutReason = nullptr, FString* _DebugText = nullptr,
                        UBOOL _bDebugDraw = FALSE) const;
  // _bClockwise: the corner lies on the side the swing turns clockwise to.
  UBOOL ProbeCornerSwing(const FVector& _P, FLOAT _Height, UBOOL _bClockwise, const FVector& _Normal,
                         const FVector& _Edge, BYTE* _OutReason = nullptr, UBOOL _bDebugDraw = FALSE) const;
  // A nearly upright corner edge tall enough to lock to, swung round at the pawn's upper reach
  // or else at his lower one, each kept within the edge's heights above P. The swing starts from
  // the edge's normal, backed off along its outward direction.
  UBOOL ProbeCornerApproach(const class AGloamPawn_Hero* _Pawn, const FVector& _P, const FGloamTraversalEdge& _Edge,
                            UBOOL _bClockwise, BYTE* _OutReason = nullptr, UBOOL _bDebugDraw = FALSE) const;
  // The hands' reach at a corner lock: from P moved out along _Out and forward along _Forward,
  // two points _HalfWidth either side along _Side, the upper kept CornerMinHeight under the
  // target; the corner-lock settings' reach test answers, its hit in _OutLocation.
  UBOOL ProbeCornerLockReach(const FVector& _P, const FVector& _Out, const FVector& _Forward, const FVector& _Side,
                             FLOAT _HalfWidth, const FVector& _Target, FVector& _OutLocation,
                             BYTE* _OutReason = nullptr) const;
  UBOOL ProbeRopeClearance(const FVector& _P, FLOAT _Slope, FLOAT _Height, BYTE* _OutReason = nullptr,
                           UBOOL _bDebugDraw = FALSE) const;
  // Entry _Index of the component's guidance list of that kind (0 points, 1 edges, 2 surfaces),
  // read anew; FALSE for no component, a kind above 2 or an index out of range.
  static UBOOL GetComponentTraversalEdge(class UPrimitiveComponent* _Component, INT _Kind, INT _Index,
                                         FGloamTraversalEdge& _OutEdge);
};
// The move code's names for the cache and its build.
inline FGloamHeroSettingsCache& GetHeroSettingsCache() { return FGloamHeroSettingsCache::Get(); }
inline void BuildHeroSettingsCache(FGloamHeroSettingsCache& _Cache) { _Cache.Build(); }

// A depth-of-field effect of the corner lock: its blend times and its parameter block (bit 0 of
// the flags word enables it), layered as "DOFSimple" on the camera's effect stack.
class UGloamCornerLockDepthOfField : public UObject {
  DECLARE_CLASS(UGloamCornerLockDepthOfField, UObject, 0, GloamGame)

public:
  FLOAT BlendInTime = 0.3f;
  FLOAT BlendOutTime = 0.5f;
  DWORD ParamFlags = 1;
  // The "DOFSimple" layer it adds (switched on whatever its flags say).
  FGloamPostProcessDOFSimpleParams Params;

  UBOOL IsEnabled() const { return (ParamFlags & 1u) != 0; }
};

// How the guidance scores the edges of a query: the alignment angle and the facing angles (inner
// and outer, degrees) and the weights of alignment, height, nearness and facing.
struct FGloamEdgeQueryFilter {
  FLOAT AlignmentAngle = 60.f;
  FLOAT FacingInnerAngle = 30.f;
  FLOAT FacingOuterAngle = 120.f;
  FLOAT Weights[4] = {1.f, 1.f, 1.f, 1.f};
};

class UGloam3CSettings_CornerLock : public UObject {
  DECLARE_CLASS(UGloam3CSettings_CornerLock, UObject, 0, GloamGame)

public:
  // -- The lock, the peek and the switches (their use is the corner lock's) ---------------------
  UBOOL bEdgeQueryFlag = FALSE;
  FLOAT SideSwitchClearance = 80.f;
  FLOAT ForwardSwitchClearance = 80.f;
  FLOAT CrossOverMaxViewYaw = 45.f;
  FLOAT PeekCameraSideOffset = 30.f;
  FLOAT PeekCameraBackOffset = 10.f;
  FLOAT CachedAngle = 45.f;
  FLOAT EnterGroundProbeHeight = 100.f;
  FLOAT PeekBlendTime = 0.3f;
  FLOAT UnpeekBlendTime = 0.2f;
  FLOAT PitchMin = -60.f;
  FLOAT PitchMax = 60.f;
  FLOAT YawLimitA = 30.f;
  FLOAT YawLimitB = 80.f;
  FLOAT SideSwitchStickThreshold = 0.9f;
  FLOAT SideSwitchMaxAngle = 30.f;
  FLOAT ViewYawMin = -90.f;
  FLOAT ViewYawMax = 90.f;
  FLOAT ApproachSpeedNear = 150.f;
  FLOAT ApproachSpeedFar = 300.f;
  FLOAT ApproachMinDuration = 0.2f;
  FName AnimVariantName;
  UGloamCornerLockDepthOfField* LockDepthOfField = nullptr;
  UGloamCornerLockDepthOfField* PeekLookDepthOfField = nullptr;
  FGloamEdgeQueryFilter EdgeQueryFilter;
  FLOAT SideSwitchSearchRadius = 300.f;
  FLOAT ForwardSwitchSearchRadius = 150.f;
  FLOAT EndpointTolerance3D = 5.f;
  FLOAT EndpointTolerance2D = 5.f;
  FLOAT VerticalSearchHalfHeight = 100.f;
  FLOAT ShortSwitchStickThreshold = 0.5f;
  FLOAT ShortSwitchMaxAngle = 30.f;
  FLOAT ForwardSwitchStickThreshold = 0.7f;
  FLOAT MaxForwardDistance = 300.f;
  FLOAT MaxBackwardDistance = 50.f;
  FLOAT MaxLateralOffset = 100.f;
  FLOAT MaxNormalAngle = 10.f;
  FLOAT ExitDistance = 40.f;
  FLOAT ExitStickThreshold = 0.5f;
  FLOAT LongJumpDistance = 200.f;
  FLOAT CrouchHeightThreshold = 45.f;
  // The hero's values the lock reads: the stamina a long side switch costs, the default time of a
  // height change, and the blend times of a switch to a corner on the left and on the right.
  FLOAT LongSwitchStaminaCost = 0.25f;
  FLOAT HeightChangeTime = 0.25f;
  FLOAT SwitchBlendTimeLeft = 0.f;
  FLOAT SwitchBlendTimeRight = 0.f;

  // -- The corner swing probe: the sphere, the swing's length and steps, and the offsets of its
  // start from the corner.
  FLOAT CornerSphereRadius = 15.f;
  FLOAT CornerSwingLength = 80.f;
  FLOAT CornerSwingStepAngle = 15.f;
  INT CornerSwingSteps = 6;
  FLOAT CornerSideOffset = 10.f;
  FLOAT CornerBackOffset = 10.f;
  FLOAT CornerMaxReach = 150.f;
  // -- The approach and the reach: how far in front of the corner the hands reach, the least
  // height of a corner, and how far above its low end a hand may hold it.
  FLOAT CornerForwardOffset = 20.f;
  FLOAT CornerMinHeight = 100.f;
  FLOAT CornerLowMargin = 20.f;

  // -- The floor probe --------------------------------------------------------------------------
  FLOAT mProbeRadius = 4.f;
  // How far at least the floor lies below the reference point.
  FLOAT mFloorClearance = 10.f;

  // The corner's heights above _Base (its low end raised by the low margin) and whether _Height
  // lies between them.
  UBOOL IsCornerHeightInRange(FLOAT _Height, const FGloamTraversalEdge& _Edge, const FVector& _Base, FLOAT& _OutLow,
                              FLOAT& _OutHigh) const;
  // Whether a hand spread from _Low to _High reaches the wall towards _Target: the span must be
  // free for the corner sphere (else 5), and a level line from the upper point towards the target,
  // as long as the reach plus _ExtraReach, must meet a surface (its hit in _OutLocation).
  UBOOL TestCornerLockReach(const FVector& _Low, const FVector& _High, const FVector& _Target, FVector& _OutLocation,
                            BYTE* _OutReason, FLOAT _ExtraReach = 0.f) const;

  // A thin disc swept from _Start to _End finds a surface; a disc of the hero's radius swept down
  // there confirms a floor the hero may stand on, at least the clearance below _Reference. TRUE
  // with the floor in _OutLocation; else FALSE with the reason in _OutFailure (when given).
  UBOOL ProbeFloor(const FVector& _Start, const FVector& _End, const FVector& _Reference, AActor* _IgnoredActor,
                   FVector& _OutLocation, BYTE* _OutFailure, UBOOL _bDebugDraw) const;
};
