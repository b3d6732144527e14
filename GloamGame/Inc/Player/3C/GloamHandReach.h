// What the hero's free hands reach towards while he moves: the targeting's three hand queries
// (hotspots, vertical edges, walls), the hand target records made from their results, and the
// measures that pick and switch between them (side, score, sameness, wall chains).
#pragma once

#include "Targeting/GloamTargetingSettings.h"
#include "Targeting/GloamTargetingTypes.h"
#include "Targeting/GloamTraversalTargets.h"
#include "UnArray.h"
#include "UnRotator.h"
#include "UnVector.h"

class AGloamPawn_Hero;
class UCurve;
class UGloamTargetingComponent;
struct FTargetingCone;

// A pair of blend curves: the location blend's and the rotation blend's (the value blends take the
// location's).
struct FGloamHandBlendCurves {
  UCurve* Location = nullptr;
  UCurve* Rotation = nullptr;
};

// The hands' tuning. Arrays by target kind (0 to 5) unless said otherwise.
class UGloamPlayerHintingSettings : public UObject {
  DECLARE_CLASS(UGloamPlayerHintingSettings, UObject, CLASS_Config, GloamGame)

public:
  FLOAT KindWeight[6] = {0.f, 1.f, 0.f, 1.f, 1.f, 1.f};
  FLOAT KindAlignWeight[6] = {1.f, 1.f, 1.f, 1.f, 1.f, 1.f};
  FLOAT KindDistanceWeight[6] = {1.f, 1.f, 1.f, 1.f, 1.f, 1.f};
  FLOAT KindMaxDistance[6] = {100.f, 100.f, 100.f, 100.f, 100.f, 100.f};
  FLOAT KindMinBlendDistance[6] = {20.f, 20.f, 20.f, 20.f, 20.f, 20.f};
  FLOAT KindBlendRange[6] = {50.f, 50.f, 50.f, 50.f, 50.f, 50.f};
  FLOAT KindAngleMin[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  FLOAT KindAngleRange[6] = {45.f, 45.f, 45.f, 45.f, 45.f, 45.f};
  // Left, right.
  FLOAT ArmLength[2] = {60.f, 60.f};
  FLOAT KindHandClearance[6] = {5.f, 5.f, 5.f, 5.f, 5.f, 5.f};
  FLOAT SameKindFactor = 0.5f;
  FLOAT HandPreferenceFactor = 0.5f;
  FLOAT SameTargetFactor = 1.2f;
  FLOAT BackFacingFactor = 0.5f;
  // Degrees.
  FLOAT EdgeFacingAngle = 80.f;
  FLOAT EdgeMaxAlongDistance = 60.f;
  FLOAT WallMaxDistance = 100.f;
  // Degrees.
  FLOAT WallSegmentAngle = 20.f;
  FLOAT WallEndMargin = 10.f;
  FLOAT WallSegmentGap = 5.f;
  FLOAT WallTurnThreshold = 60.f;
  FLOAT WallTurnMin = -30.f;
  FLOAT WallTurnMax = 30.f;
  FLOAT WallProbeDepth = 30.f;
  FLOAT WallProbeRadius = -1.f;
  FLOAT WallHintMinDistance = 5.f;
  FLOAT WallHintMaxDistance = 5.f;
  FLOAT WallSightRadius = -1.f;
  FLOAT WallProbeBack = 5.f;
  FLOAT WallProbeFront = 5.f;
  // Seconds.
  FLOAT HotspotSearchPeriod = 0.2f;
  FLOAT EdgeSearchPeriod = 0.2f;
  FLOAT WallSearchPeriod = 0.2f;
  FLOAT SideWidth = 40.f;
  // Degrees.
  FLOAT SideAngle = 10.f;
  // Below this speed (units a second) a hand counts as still.
  FLOAT MinHandSpeed = 10.f;
  // How slowly the hands' move directions follow their velocities (a sixth of it in seconds).
  FLOAT MoveDirectionSmoothing = 1.f;
  FLOAT ShoulderHeightCrouched = 90.f;
  FLOAT ShoulderHeightStanding = 140.f;
  // The wall hand-direction curves (standing, crouched) and the wall slide curve.
  UCurve* WallHandDirectionCurve = nullptr;
  UCurve* CrouchedWallHandDirectionCurve = nullptr;
  UCurve* WallSlideCurve = nullptr;
  // The blends of a new target: standing, crouched, fast (switching from a target while moving
  // fast), slow.
  FGloamHandBlendCurves StandingCurves;
  FGloamHandBlendCurves CrouchedCurves;
  FGloamHandBlendCurves FastCurves;
  FGloamHandBlendCurves SlowCurves;
  // Hero speed over his maximum at or above which a switch blends fast.
  FLOAT SpeedRatioThreshold = 0.5f;
  UCurve* FadeCurve = nullptr;
  UCurve* CrouchedFadeCurve = nullptr;
  FLOAT FadePeriod = 0.5f;
  FLOAT CrouchedFadePeriod = 0.5f;
  FLOAT CrouchedMinHintValue = 0.f;
  FLOAT CrouchedMinFadeValue = 0.f;
  // The wall reach point's follow times per axis of the segment's frame.
  FLOAT SmoothingMin[3] = {0.05f, 0.05f, 0.05f};
  FLOAT SmoothingMax[3] = {0.3f, 0.3f, 0.3f};
  FLOAT SmoothingRange = 20.f;
  // Degrees: pitch, yaw, roll.
  FLOAT NPCHandAngleLimits[3] = {30.f, 45.f, 30.f};
  // Blend times of the IK when a hand changes state, by hand state (0 to 10).
  FLOAT HandStateBlendTimes[11] = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};

  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};

// The hand edge search: the aim cone, its range and the near radius round the cone origin.
class UGloamHandEdgeTargetingSettings : public UGloamAimConeSettings {
  DECLARE_CLASS(UGloamHandEdgeTargetingSettings, UGloamAimConeSettings, CLASS_Config, GloamGame)

public:
  FLOAT mRange = 150.f;
  FLOAT mNearRadius = 60.f;
};

// The hand wall search, with how wall pieces are joined into walls.
class UGloamHandWallTargetingSettings : public UGloamHandEdgeTargetingSettings {
  DECLARE_CLASS(UGloamHandWallTargetingSettings, UGloamHandEdgeTargetingSettings, CLASS_Config, GloamGame)

public:
  // How far the hero must stand in front of a piece.
  FLOAT mMinFrontDistance = 1.f;
  FLOAT mJoinTolerance = 2.f;
  // Degrees.
  FLOAT mJoinAngle = 10.f;
  FLOAT mDepthTolerance = 2.f;
};

// Hand target kinds.
enum EGloamHandTargetKind : BYTE {
  HANDTARGET_None = 0,
  HANDTARGET_Hotspot = 1,
  HANDTARGET_Edge = 3,
  HANDTARGET_NPCHotspot = 4,
  HANDTARGET_Wall = 5,
  HANDTARGET_KindCount = 6,
};

// Where a point lies from the hero.
enum EGloamHandSide : BYTE { HANDSIDE_Front = 1, HANDSIDE_Left = 2, HANDSIDE_Right = 3, HANDSIDE_Behind = 4 };

// A hand's change code: bit 0 changed; bits 1, 2 and 3 restart the location, rotation and value
// blends; bit 9 lets a reaching hand re-base with the mesh.
inline constexpr DWORD HANDCHANGE_Changed = 1u << 0;
inline constexpr DWORD HANDCHANGE_Location = 1u << 1;
inline constexpr DWORD HANDCHANGE_Rotation = 1u << 2;
inline constexpr DWORD HANDCHANGE_Values = 1u << 3;
inline constexpr DWORD HANDCHANGE_Rebase = 1u << 9;
inline constexpr DWORD HANDCHANGE_Hotspot = 264;
inline constexpr DWORD HANDCHANGE_SameWall = 268;
inline constexpr DWORD HANDCHANGE_Other = 526;

// Bits of a wall record's flags.
inline constexpr DWORD HANDWALL_FirstOpen = 1u << 0;
inline constexpr DWORD HANDWALL_SecondOpen = 1u << 1;
inline constexpr DWORD HANDWALL_Accepted = 1u << 2;

// One wall found by the wall query: the pieces that make it and its ends at the query height.
struct FGloamHandWallRecord {
  TArray<FGloamTraversalEdge> Edges;
  // Towards the hero.
  FVector Normal;
  FVector FirstEnd;
  FVector SecondEnd;
  FVector AdjustedFirstEnd;
  FVector AdjustedSecondEnd;
  FVector Centre;
  FLOAT ConeValue = 0.f;
  FLOAT Length = 0.f;
  DWORD Flags = 0;
};

// A wall record as a stretch of a hand's wall target.
struct FGloamHandWallSegment {
  FVector Normal;
  FVector Start;
  FVector End;
  // Forward axis along the normal, placed at the record's centre.
  FRotator FrameRotation;
  FVector FrameOrigin;
  // Bit 0 open start, bit 1 open end.
  DWORD OpenEnds = 0;
  TArray<UObject*> Components;

  FLOAT Length() const { return (End - Start).Size(); }
};

struct FGloamHandTarget {
  // From the hand's shoulder point to the reach point, squared.
  FLOAT DistanceSq = 0.f;
  FLOAT Alignment = 0.f;
  FLOAT Score = -1.f;
  FLOAT Facing = 0.f;
  FVector ReachPoint;
  FVector SourcePoint;
  BYTE Kind = HANDTARGET_None;
  // The hotspot's object and identity (kinds 1 and 4).
  UObject* Object = nullptr;
  FGloam3CActionData Hotspot;
  // The edge (kind 3): its end points, direction (start to end), normal and third vector.
  FGloamTraversalEdge Edge;
  FVector EdgeDirection;
  // The wall (kind 5), one segment per record of its chain.
  TArray<FGloamHandWallSegment> Segments;
  INT SegmentIndex = INDEX_NONE;
  FVector WallPoint;
  FVector WallDirection;
  FVector WallNormal;
  INT ChosenSegment = INDEX_NONE;
  // 0 left, 1 right, 3 no preference.
  BYTE PreferredHand = 3;
  BYTE Side = 0;

  UBOOL HasTarget() const { return Kind != HANDTARGET_None; }
  UBOOL IsHotspot() const { return Kind == HANDTARGET_Hotspot || Kind == HANDTARGET_NPCHotspot; }
  void Clear() { *this = FGloamHandTarget(); }
};

// -- The targeting's hand queries -------------------------------------------------------------------
// The cone of the settings with its apex moved to _Apex; FALSE without a game camera.
UBOOL BuildTargetingConeAt(const UGloamTargetingComponent& _Targeting, const UGloamAimConeSettings* _Settings,
                           const FVector& _Apex, FTargetingCone& _OutCone);

// A caller's test of a finished result; TRUE keeps it.
template <class RecordT>
struct TGloamHandQueryFilter {
  UBOOL (*Test)(const RecordT& _Record, const void* _Context) = nullptr;
  const void* Context = nullptr;
  UBOOL Accepts(const RecordT& _Record) const { return !Test || Test(_Record, Context); }
};

// The hand-flagged vertical edges in reach of the cone, in the guidance's order (no scoring).
void FindHandEdgeTargets(const AGloamPawn_Hero& _Hero, TArray<FGloamTraversalTargetRecord>& _Out,
                         const FTargetingCone& _Cone, const UGloamHandEdgeTargetingSettings& _Settings,
                         const TGloamHandQueryFilter<FGloamTraversalTargetRecord>& _Filter, UBOOL _bDebug);
// The walls round the cone origin within the cylinder, their pieces joined and their meeting ends
// closed.
void FindHandWallTargets(const AGloamPawn_Hero& _Hero, TArray<FGloamHandWallRecord>& _Out, FLOAT _Radius,
                         FLOAT _HalfHeight, const FTargetingCone& _Cone,
                         const UGloamHandWallTargetingSettings& _Settings,
                         const TGloamHandQueryFilter<FGloamHandWallRecord>& _Filter, UBOOL _bDebug);

// -- Hand targets ------------------------------------------------------------------------------------
// Where a point lies relative to the hero's mesh: front, the two sides, behind.
BYTE GetHandTargetSide(const FVector& _Point, const FVector& _MeshOrigin, const FRotator& _MeshRotation,
                       FLOAT _SideWidth, FLOAT _SideAngleDegrees);

// Two wall records, or two segments, meet well enough to chain: the match value and whether the
// second comes before the first. FALSE when they do not match.
UBOOL MatchWallStretches(const FVector& _StartA, const FVector& _EndA, const FVector& _NormalA, const FVector& _StartB,
                         const FVector& _EndB, const FVector& _NormalB, FLOAT _Horizontal, FLOAT _Vertical,
                         FLOAT _CosAngle, FLOAT& _OutValue, UBOOL& _bOutBefore);
// The kept wall records chained into kind-5 targets, their reach point nearest the hero.
void ChainWallRecords(const TArray<FGloamHandWallRecord>& _Records, const UGloamPlayerHintingSettings& _Settings,
                      const FVector& _HeroLocation, TArray<FGloamHandTarget>& _Out);

// What the score of a candidate reads of the hand that tests it and of the other hand.
struct FGloamHandScoreContext {
  INT Hand = 0;
  // This hand's current target and the other hand's (kind 0 when it has none).
  const FGloamHandTarget* Current = nullptr;
  const FGloamHandTarget* OtherCurrent = nullptr;
  UBOOL bOtherHadTarget = FALSE;
  // The other hand's fade: its timer (negative: none) and its curve's length.
  FLOAT OtherFadeTimer = -1.f;
  FLOAT OtherFadeLength = 0.f;
  // The smart object the hero interacts with.
  const UObject* InteractingObject = nullptr;
};
FLOAT ScoreHandCandidate(const FGloamHandTarget& _Candidate, const UGloamPlayerHintingSettings& _Settings,
                         const FGloamHandScoreContext& _Context);
// The same target for the switch: same kind, and the same hotspot, edge ends or chosen segment.
UBOOL AreHandTargetsEqual(const FGloamHandTarget& _A, const FGloamHandTarget& _B);
// The code a hand's switch from _Current to _Chosen sets, without its changed bit.
DWORD GetHandTargetChangeCode(const FGloamHandTarget& _Current, const FGloamHandTarget& _Chosen,
                              const UGloamPlayerHintingSettings& _Settings, FLOAT _ShoulderHeight);
