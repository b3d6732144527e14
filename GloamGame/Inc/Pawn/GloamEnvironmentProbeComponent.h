// The hero's environment probe: once a frame, on demand, it reads the guidance of the meshes in a
// box around its owner into three flat point lists (nodes, edges, surface triangles) and answers
// the moves' queries on them, best first. It also keeps the smart objects near the view for the
// targeting, the guidance points world objects add while the game runs, and the per-frame answers
// of the gap-jump, vertical-navigation and traversal searches.
#pragma once

#include "GloamTraversalEdge.h"
#include "GloamTraversalResult.h"
#include "Moves/Gloam3CLadderRecord.h"
#include "SmartObjects/GloamSmartObjectCandidates.h"
#include "UnArray.h"
#include "UnComponent.h"
#include "UnObject.h"
#include "UnPlane.h"

#include <typeinfo>

class AActor;
class AGloamPawn;
class AGloamPawn_Hero;
class AGloamRopeActor;
class UGloamGuidanceMaterial;
struct FGloamMoveRequest;
class FMemStack;
class UPrimitiveComponent;
class UWorld;
class IGloamSmartObjectInterface;

// What a move asks of the guidance: which kinds, which flags, the volume (a sector, or a box) and
// the weights its scorer takes.
struct FGloamGuidanceQuery {
  BITFIELD bNodes : 1 = 0;
  BITFIELD bEdges : 1 = 0;
  BITFIELD bSurfaces : 1 = 0;
  BITFIELD bNormalWindow : 1 = 0;
  BITFIELD bContactOnAimLine : 1 = 0;
  DWORD mFlagMask = 0;
  // Degrees, the full horizontal angle; 180 or more: no sector planes.
  FLOAT mSectorAngle = 180.f;
  FLOAT mNormalAngleMin = 0.f;
  FLOAT mNormalAngleMax = 180.f;
  BITFIELD bInvertNormal : 1 = 0;
  BITFIELD bBox : 1 = 0;
  FLOAT mBoxWidth = 0.f;
  FLOAT mBoxNear = 0.f;
  FLOAT mDirectionWeight = 1.f;
  FLOAT mHeightWeight = 1.f;
  FLOAT mDistanceWeight = 1.f;
  FLOAT mNormalWeight = 1.f;
  FLOAT mSteepEdgeBonus = 0.f;
  FLOAT mReserved = 0.f;
  FLOAT mFlagBonus = 0.f;
};
DECLARE_STRUCT(FGloamGuidanceQuery)

// A point the evaluation kept, where the move would take it and how well it suits.
struct FGloamGuidanceResult : FGloamGuidancePoint {
  FVector mContact;
  FLOAT mScore = 0.f;
};

// Scores one candidate of an evaluation; the caller builds it.
class FGloamGuidanceScorer {
public:
  virtual ~FGloamGuidanceScorer() = default;
  virtual FLOAT Score(const FVector& _Origin, const FVector& _Direction, const FGloamGuidancePoint& _Point,
                      const FVector& _Contact) const = 0;
  // The bytes its scores follow from when nothing else feeds them: the probe then hands an equal
  // query of the same frame the answer it already made. 0 (the default): always evaluated anew.
  virtual INT GetScoringState(const void*& /*_OutState*/) const { return 0; }
};

// An evaluation the probe made this frame, with everything its answer follows from.
struct FGloamGuidanceEvaluation {
  // A scorer whose state is larger is evaluated anew each time (the move request's must fit).
  enum : INT { MaxScorerState = 128 };
  // The point lists it read (the probe's rebuild count); 0: none.
  DWORD mPointsGeneration = 0;
  const std::type_info* mScorerType = nullptr;
  INT mScorerStateSize = 0;
  BYTE mScorerState[MaxScorerState];
  FGloamGuidanceQuery mQuery;
  FVector mOrigin;
  FVector mDirection;
  FVector mOwnerLocation;
  FRotator mOwnerRotation;
  FLOAT mReach = 0.f;
  FLOAT mLow = 0.f;
  FLOAT mHigh = 0.f;
  INT mKeepClipped = 0;
  TArray<FGloamGuidanceResult> mResults;
};

// A guidance point a world object carries (a deployed rope), with the object whose life it follows.
struct FGloamRuntimeGuidancePoint {
  UObject* mObject = nullptr;
  FGloamGuidancePoint mPoint;
};

// A smart object near the view.
struct FGloamGuidanceCandidate {
  FLOAT mDistanceSquared = 0.f;
  IGloamSmartObjectInterface* mInterface = nullptr;
  AActor* mActor = nullptr;
};

class UGloamGuidanceSettings : public UObject {
  DECLARE_CLASS(UGloamGuidanceSettings, UObject, CLASS_Config, GloamGame)

public:
  // Widens the probe box on every side; pads heights in the searches.
  FLOAT mMargin = 10.f;
};

class UGloamEnvironmentProbeSettings : public UObject {
  DECLARE_CLASS(UGloamEnvironmentProbeSettings, UObject, CLASS_Config, GloamGame)

public:
  enum : INT { NumModes = 4 };
  FLOAT mModeHalfHeight[NumModes] = {300.f, 300.f, 400.f, 400.f};
  FVector mModeOffset[NumModes];
  FLOAT mModeHalfWidth[NumModes] = {400.f, 400.f, 500.f, 500.f};
  FLOAT mModeCandidateRadius[NumModes] = {1000.f, 1500.f, 1000.f, 1000.f};
};

// What the hero's traversal sweep found this frame: whether an edge passed a kind's tests, and
// the result the moves read (the first candidate with kind 0 when none passed).
struct FGloamTraversalSweep {
  UBOOL bFound = FALSE;
  FGloamTraversalResult mResult;
};

// The gap jump the search found: where the hero lands, the landing edge's point, bit 0 the
// opposite-edge answer.
struct FGloamGapJump {
  FVector mLandingPoint;
  FVector mEdgePoint;
  DWORD mFlags = 0;
};

class UGloamEnvironmentProbeComponent : public UActorComponent {
  DECLARE_CLASS(UGloamEnvironmentProbeComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    CACHE_Box = 0x1,
    CACHE_Sources = 0x2,
    CACHE_Candidates = 0x4,
    CACHE_Points = 0x8,
    CACHE_DebugGapJump = 0x40,
    CACHE_VNReserved = 0x80,
    CACHE_SkipZeroFlags = 0x200,
    CACHE_TraversalSweep = 0x400,
    CACHE_GapJump = 0x800,
    CACHE_VNavTarget = 0x1000,
    CACHE_TraversalPoint = 0x2000,
    CACHE_PerFrame = 0x3C0F,
  };

  UGloamEnvironmentProbeComponent();

  FVector mBoxExtent;
  FVector mBoxOffset;
  // The frame's caches, rebuilt on demand.
  NOT_REFLECTED FVector mBoxMin;
  NOT_REFLECTED FVector mBoxMax;
  NOT_REFLECTED BYTE bBoxValid = 0;
  DWORD mCacheFlags = 0;
  // The static mesh components with guidance that the box meets this frame.
  NOT_REFLECTED TArray<UPrimitiveComponent*> mSources;
  FLOAT mCandidateRadius = 0.f;
  TArray<FGloamGuidanceCandidate> mCandidates;
  TArray<FGloamGuidanceCandidate> mVisibleCandidates;
  TArray<FGloamGuidancePoint> mNodes;
  TArray<FGloamGuidancePoint> mEdges;
  TArray<FGloamGuidancePoint> mSurfaces;
  UGloamGuidanceSettings* mGuidanceSettings = nullptr;
  TArray<FGloamRuntimeGuidancePoint> mRuntimePoints;
  FGloamTraversalSweep mTraversalSweep;
  NOT_REFLECTED BYTE mGapJumpState = 0;
  NOT_REFLECTED BYTE mVNavTargetState = 0;
  NOT_REFLECTED BYTE mTraversalPointState = 0;
  FGloamGapJump mGapJump;
  FGloamGuidancePoint mVNavTarget;
  NOT_REFLECTED BYTE mVNavTargetMark = 0;
  NOT_REFLECTED FVector mTraversalPoint;
  UGloamEnvironmentProbeSettings* mProbeSettings = nullptr;

  void Tick(FLOAT DeltaSeconds) override;

  // Modes 0 to 3; any other mode is ignored.
  void ApplyModeSettings(INT _Mode);
  void InvalidateCaches() { mCacheFlags &= ~(DWORD)CACHE_PerFrame; }
  void ClearAll();

  // The cached steps, each at most once a frame.
  void UpdateBox();
  void GatherSources();
  void RebuildPointLists();
  FLOAT GetMargin() const;

  // Results best first (emptied first); 1 when any.
  INT Evaluate(TArray<FGloamGuidanceResult>& _Results, const FGloamGuidanceQuery& _Query, const FVector& _Origin,
               const FVector& _Direction, FLOAT _Reach, FLOAT _Low, FLOAT _High, const FGloamGuidanceScorer& _Scorer,
               INT _bKeepClipped, INT _Reserved);

  UBOOL CollectPoints(TArray<FGloamGuidancePoint>& _Out, const FVector& _Centre, FLOAT _Radius, FLOAT _HalfHeight,
                      UBOOL _bClip);
  UBOOL GetNodesInCylinder(TArray<FGloamGuidancePoint>& _Out, const FVector& _Centre, FLOAT _Radius, FLOAT _HalfHeight);
  UBOOL GetSurfacesInCylinder(TArray<FGloamGuidancePoint>& _Out, const FVector& _Centre, FLOAT _Radius,
                              FLOAT _HalfHeight);
  // Copies on the caller's memory stack (the caller holds the mark), linked through NextInList, the
  // last match first.
  FGloamGuidancePoint* GetNodesInSphere(FMemStack& _Mem, const FVector& _Centre, FLOAT _Radius);
  FGloamGuidancePoint* FindBestPoint(FMemStack& _Mem, const FBox& _Box, UBOOL _bClip);
  FGloamGuidancePoint* GetSurfacesInSphere(FMemStack& _Mem, const FVector& _Centre, FLOAT _Radius);

  // The segments and triangles (of any list: runtime points land in mEdges) whose nearest point,
  // a triangle's on its sides, lies within the sphere: mEdges first, then mSurfaces, each in list
  // order; FALSE when none. They point into the lists: valid until the next rebuild.
  UBOOL FindEdgesInSphere(const FVector& _Centre, FLOAT _Radius, TArray<const FGloamGuidancePoint*>& _Out);

  // Point into mEdges: valid until the next rebuild.
  void GetEdgesTouchingPoint(TArray<const FGloamGuidancePoint*>& _Out, const FVector& _Point, FLOAT _Tolerance) const;
  void GetEdgesConnectedTo(TArray<const FGloamGuidancePoint*>& _Out, const FGloamGuidancePoint& _Edge,
                           FLOAT _Tolerance) const;
  UBOOL HasOppositeEdge(const FGloamGuidancePoint& _Edge, const FVector& _Point, FLOAT _Near, FLOAT _Far);

  void GetCandidates(UBOOL _bVisibleOnly, TArray<FGloamGuidanceCandidate>& _Out);
  // The point stays while _Object lives (purged at the tick once it dies or without one).
  void AddRuntimePoint(const FGloamGuidancePoint& _Point, UObject* _Object);
  void RemoveRuntimePoint(const FGloamGuidancePoint& _Point);
  void PurgeRuntimePoints();

  // A point is outside a plane when PlaneDot(P) >= 0.
  static UBOOL IsPointInsidePlanes(const TArray<FPlane>& _Planes, const FVector& _Point);
  static UBOOL ClipSegmentByPlanes(const TArray<FPlane>& _Planes, const FGloamGuidancePoint& _Point,
                                   FVector& _OutStart, FVector& _OutEnd);
  // Triangles as three corners each.
  static UBOOL ClipTriangleByPlanes(const TArray<FPlane>& _Planes, const FVector _Triangle[3],
                                    TArray<FVector>& _OutTriangles);

  void DrawDebug();

  // -- The searches, each at most once a frame.
  INT FindGapJump(UBOOL _bRunning);
  const FGloamGapJump* GetGapJump();
  const FGloamGuidancePoint* FindVNavTarget(const FVector& _Direction, const FGloamGuidancePoint* _Current, INT _Kind);
  const FGloamGuidancePoint* FindVNavTargetFromView(const FGloamGuidancePoint* _Current, INT _Kind);
  const FVector* GetTraversalPoint();
  const FGloamTraversalSweep& GetTraversalSweep();

  // A source's points of one kind (TEK_Point, TEK_Segment, TEK_Triangle) as the gathering reads them,
  // appended to _Out in source order; points whose flags are 0 are left out with _bSkipZero.
  void ReadSourcePoints(UPrimitiveComponent* _Source, BYTE _Kind, UBOOL _bAllowVN, UBOOL _bSkipZero,
                        TArray<FGloamGuidancePoint>& _Out) const;

  BYTE SearchVNavTarget(const FVector& _Direction, const FGloamGuidancePoint* _Current, INT _Kind,
                        UBOOL _bSecondBand = FALSE);
  BYTE SearchVNavTargetSecondBand(const FVector& _Direction, const FGloamGuidancePoint* _Current, INT _Kind) {
    return SearchVNavTarget(_Direction, _Current, _Kind, TRUE);
  }
  UBOOL IsSingleVNavEdgeAt(const FVector& _Point, FLOAT _Tolerance) const;
  UBOOL FindTraversalPoint(FVector& _Out);

  // -- The moves' searches over the point lists.

  // The jump-down target: where a drop lands off the ledge edge before the owner's feet (the edge
  // at his feet's height, within his radius and JumpDownReach, facing within 45 degrees of where he
  // looks), the floor below being at least JumpDownMinDrop and less than the fall's lethal height
  // down. Found once a frame; FALSE when none. The jump-down move asks for it through its provider
  // (RegisterGuidanceRefresh registers it).
  UBOOL GetJumpDownTarget(FVector& _OutTarget);
  static constexpr FLOAT JumpDownReach = 30.f;
  static constexpr FLOAT JumpDownHeightTolerance = 20.f;
  static constexpr FLOAT JumpDownMinDrop = 100.f;
  NOT_REFLECTED FVector mJumpDownTarget;
  NOT_REFLECTED QWORD mJumpDownFrame = ~0ull;
  NOT_REFLECTED UBOOL bJumpDownFound = FALSE;
  UBOOL FindJumpDownTarget(FVector& _OutTarget);

  // Copies into _Out the surface triangles of the lists, and of the meshes round the sphere the box
  // does not gather, whose closest point (inside or on the border) lies within the sphere, the last
  // stored first; FALSE when none.
  UBOOL FindSurfacesInSphere(const FVector& _Center, FLOAT _Radius, TArray<FGloamTraversalEdge>& _Out);
  // Copies into _Out the guidance points (point edges) within the horizontal radius of the position
  // and the half height above or below it, and the rails (segments with TEF_Rail) whose nearest
  // point lies there, in list order; mode 0 takes every one. Reads the owner's probe; an owner
  // without one (an NPC) reads the meshes' guidance round him (NPCGatherHalfWidth,
  // NPCGatherHalfHeight) for the call. FALSE when none.
  static UBOOL CollectPointsAround(const AActor* _Owner, TArray<FGloamTraversalEdge>& _Out, const FVector& _Position,
                                   FLOAT _Radius, FLOAT _HalfHeight, INT _Mode);
  static constexpr FLOAT NPCGatherHalfWidth = 1000.f;
  static constexpr FLOAT NPCGatherHalfHeight = 600.f;
  // The moves' search: Evaluate along the flattened direction, scored by the move request, its
  // results as the moves' candidates (each at its contact), best first; non-zero when any.
  INT EvaluateMove(TArray<FGloamTraversalCandidate>& _Out, const FGloamGuidanceQuery& _Query, const FVector& _Origin,
                   const FVector& _Direction, FLOAT _Reach, FLOAT _MinHeight, FLOAT _MaxHeight,
                   const FGloamMoveRequest& _Scorer, INT _PointMode, UBOOL _bDebug);

  // A rope hanging from the placement: spawned from the template (owned by _Owner) along the
  // direction, its length (never negative) stored, its deploy animation played unless it is
  // deployed already, and its edge from the anchor down the unclamped length kept as its guidance
  // point, carrying the rope material's type and flags (the caller adds it to the hero's probe).
  // None when nothing spawned.
  static AGloamRopeActor* SpawnRopeActor(AActor* _Owner, const FVector& _Location, const FVector& _Direction,
                                         FLOAT _Length, const UGloamGuidanceMaterial* _RopeSettings, AActor* _Template,
                                         UBOOL _bAlreadyDeployed);

  // -- The ladders the level gives the hero, and the two ladder searches.
  NOT_REFLECTED TArray<FGloamLadderRecord> mLadders;
  // How far from a ladder's line (horizontally) and beyond its ends (vertically) the search reaches.
  static constexpr FLOAT LadderReach = 100.f;
  // How far apart two segments' facing ends may lie to be climbed one after the other.
  static constexpr FLOAT LadderJoinDistance = 50.f;

  // Search kind 3: the valid ladder nearest the feet within the reach, climbed from the side the
  // pawn stands on; FALSE when none.
  UBOOL FindLadder(const FVector& _Feet, FGloamLadderRecord& _Out) const;
  // The segment that goes on from the current one for the move (0 up: its bottom at the current
  // top; 1 and 2 down: its top at the current bottom), facing within a right angle of the hero's
  // direction; FALSE when none.
  UBOOL FindNextLadderSegment(const FVector& _Direction, const FGloamLadderRecord& _Current, INT _Move,
                              FGloamLadderRecord& _Out) const;

  // The candidate edge of the frame: the nearest edge with a source within the reach of the origin
  // and in front of it along the facing, and how much higher than asked a move may take it; FALSE
  // when none. Worked out once a frame and origin.
  UBOOL GetCurrentCandidateEdge(const FVector& _Origin, const FVector& _Facing, FGloamTraversalEdge& _OutEdge,
                                FLOAT& _OutHeightAllowance);
  static constexpr FLOAT CandidateEdgeReach = 150.f;
  static constexpr FLOAT CandidateHeightAllowance = 10.f;
  NOT_REFLECTED FGloamTraversalEdge mCandidateEdge;
  NOT_REFLECTED FVector mCandidateOrigin;
  NOT_REFLECTED QWORD mCandidateEdgeFrame = ~0ull;
  NOT_REFLECTED UBOOL bCandidateEdgeCached = FALSE;

  // -- The candidate lists of the target searches (melee, dodge), built once a frame on first use:
  // the primary list holds the other live pawns of the owner's world, the secondary one the other
  // actors that take hits; each in world order.
  NOT_REFLECTED TArray<FGloamSmartObjectCandidate> mPrimaryTargets;
  NOT_REFLECTED TArray<FGloamSmartObjectCandidate> mSecondaryTargets;
  NOT_REFLECTED QWORD mTargetsFrame = ~0ull;
  // Copies the primary or the secondary list into _Out (empty without an owner in a world).
  void GetTargetCandidates(UBOOL _bPrimary, TArray<FGloamSmartObjectCandidate>& _Out);

private:
  // The cylinder queries into an array kept as it was allocated: the evaluation's scratch lists
  // live in the probe, so that a query allocates nothing once they have grown.
  void FillNodesInCylinder(TArray<FGloamGuidancePoint>& _Out, const FVector& _Centre, FLOAT _Radius, FLOAT _HalfHeight);
  void FillEdgesInCylinder(TArray<FGloamGuidancePoint>& _Out, const FVector& _Centre, FLOAT _Radius, FLOAT _HalfHeight,
                           UBOOL _bClip);
  void FillSurfacesInCylinder(TArray<FGloamGuidancePoint>& _Out, const FVector& _Centre, FLOAT _Radius,
                              FLOAT _HalfHeight);
  NOT_REFLECTED TArray<FGloamGuidancePoint> mScratchPoints;
  // The evaluation's candidates before they are put best first (points made for them in
  // mScratchMade), and the frame's last evaluations for queries asked again.
  struct FPendingResult {
    FLOAT mScore;
    INT mSequence;
    // In mNodes, mEdges or mScratchMade (0, 1, 2).
    INT mList;
    INT mIndex;
    FVector mContact;
  };
  NOT_REFLECTED TArray<FPendingResult> mScratchPending;
  NOT_REFLECTED TArray<FGloamGuidancePoint> mScratchMade;
  enum : INT { NumKeptEvaluations = 4 };
  NOT_REFLECTED FGloamGuidanceEvaluation mEvaluations[NumKeptEvaluations];
  NOT_REFLECTED INT mNextEvaluation = 0;
  NOT_REFLECTED DWORD mPointsGeneration = 0;
  NOT_REFLECTED TArray<FPlane> mScratchPlanes;
  NOT_REFLECTED TArray<FVector> mScratchPieces;
  NOT_REFLECTED TArray<FVector> mScratchSplit;

  void AddSourceNodes(UPrimitiveComponent* _Source, UBOOL _bAllowVN, UBOOL _bSkipZero);
  void AddSourceEdges(UPrimitiveComponent* _Source, UBOOL _bAllowVN, UBOOL _bSkipZero);
  void AddSourceSurfaces(UPrimitiveComponent* _Source, UBOOL _bSkipZero);
  void AddSourceElements(UPrimitiveComponent* _Source, BYTE _Kind, UBOOL _bAllowVN, UBOOL _bSkipZero);
  void BuildCandidates();
  void BuildVisibleCandidates();
  UBOOL ProbeLandingFloor(const FGloamGuidancePoint& _Landing, FVector& _Point, INT _Level, const FVector& _Feet);
};

// The probe of a pawn (its component), or null.
UGloamEnvironmentProbeComponent* FindEnvironmentProbe(const AActor* _Owner);

// For a pawn without a probe: appends the points of one kind (TEK_Point, TEK_Segment,
// TEK_Triangle) of every static mesh with guidance whose bounds meet the box, read as the probe
// reads its sources (without its vertical-navigation rule), in world order. Nothing is kept.
void ReadGuidancePointsInBox(UWorld* _World, const FBox& _Box, BYTE _Kind, TArray<FGloamGuidancePoint>& _Out);

// The jump-down move takes its target from the hero's probe.
void RegisterGuidanceRefresh();

// The gap-jump search's scorer: lateral alignment first, nearness breaks ties.
class FGloamGapJumpScorer : public FGloamGuidanceScorer {
public:
  FGloamGapJumpScorer(const FGloamGuidanceQuery& _Query, FLOAT _Reach) : mQuery(_Query), mReach(_Reach) {}
  FLOAT Score(const FVector& _Origin, const FVector& _Direction, const FGloamGuidancePoint& _Point,
              const FVector& _Contact) const override;

  FGloamGuidanceQuery mQuery;
  FLOAT mReach;
};
