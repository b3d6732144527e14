// A pawn's guidance: sets of tuning values, one per mode, of which one is active at a time.
#pragma once

#include "GloamTessitId.h"
#include "GloamTraversalEdge.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "Moves/Gloam3CLadderRecord.h"
#include "SmartObjects/GloamSmartObjectCandidates.h"
#include "UnArray.h"
#include "UnObjBase.h"
#include "UnObject.h"

class AActor;
class AGloamPawn;
struct FGSOValidationMessage;

struct FGloamGuidanceMode {
  TArray<FLOAT> Values;
};
DECLARE_STRUCT(FGloamGuidanceMode)

// The scorer of a guidance evaluation, built from the move's query: how well a candidate point
// suits a move from a reference point in a facing direction. Its terms: the facing within half the
// query's sector angle, the normal within the query's normal window, the height in the band and
// the distance within the reach, with the query's weights; the steep-edge bonus, and the flag
// bonus for claw points.
struct FGloamMoveRequest : FGloamGuidanceScorer {
  FGloamGuidanceQuery Query;
  FLOAT Reach = 0.f;
  FLOAT MinHeight = 0.f;
  FLOAT MaxHeight = 0.f;
  UBOOL bPreferLow = FALSE;

  static void Init(FGloamMoveRequest& _Out, const FGloamGuidanceQuery& _Query, FLOAT _Reach, FLOAT _Low, FLOAT _High,
                   UBOOL _bInvert);
  // Degrees: half the query's sector angle (at most 180), the facing term's angle and, below 90,
  // that of the guidance evaluation's side planes.
  static FLOAT GetFacingHalfAngle(const FGloamGuidanceQuery& _Query);
  FLOAT Score(const FVector& _Origin, const FVector& _Direction, const FGloamGuidancePoint& _Point,
              const FVector& _Contact) const override {
    return Score(*this, _Origin, _Direction, _Point, _Contact);
  }
  // Its scores read only the fields from Query to bPreferLow; a derived request may read more.
  INT GetScoringState(const void*& _OutState) const override {
    if (typeid(*this) != typeid(FGloamMoveRequest)) return 0;
    _OutState = &Query;
    return (INT)(reinterpret_cast<const BYTE*>(&bPreferLow + 1) - reinterpret_cast<const BYTE*>(&Query));
  }
  // Each term lies in [0, 1]; a term whose range is empty counts 1 when reached, else 0.
  static FLOAT Score(const FGloamMoveRequest& _Scorer, const FVector& _Reference, const FVector& _Facing,
                     const FGloamTraversalEdge& _Edge, const FVector& _Point);
};

struct FGloamGuidance {
  TArray<FGloamGuidanceMode> Modes;
  // The values in force, and the mode they came from (INDEX_NONE before any).
  TArray<FLOAT> ActiveValues;
  INT ActiveMode = INDEX_NONE;

  // Copies the mode's values into the active ones; an unknown mode changes nothing (FALSE).
  UBOOL ApplyModeSettings(INT _Mode);

  // -- The searches of the moves over the guidance points of the pawn's probe (its one point
  // list: what its box gathers this frame and the runtime points).

  // The jump-down target: where a drop lands off the ledge edge before the owner's feet (the edge
  // at his feet's height, within his radius and JumpDownReach, facing within 45 degrees of where he
  // looks), the floor below being at least JumpDownMinDrop and less than the fall's lethal height
  // down. Found once a frame; FALSE when none. The jump-down move asks for it through its provider
  // (RegisterGuidanceRefresh registers it).
  UBOOL GetJumpDownTarget(const AGloamPawn* _Owner, FVector& _OutTarget);
  static constexpr FLOAT JumpDownReach = 30.f;
  static constexpr FLOAT JumpDownHeightTolerance = 20.f;
  static constexpr FLOAT JumpDownMinDrop = 100.f;
  NOT_REFLECTED FVector JumpDownTarget;
  NOT_REFLECTED QWORD JumpDownFrame = ~0ull;
  NOT_REFLECTED UBOOL bJumpDownFound = FALSE;
  UBOOL FindJumpDownTarget(const AGloamPawn* _Owner, FVector& _OutTarget) const;

  // Copies into _Out the surface triangles of the owner's probe, and of the meshes round the sphere
  // its box does not gather, whose closest point (inside or on the border) lies within the sphere,
  // the last stored first; FALSE when none.
  UBOOL FindSurfacesInSphere(const AActor* _Owner, const FVector& _Center, FLOAT _Radius, TArray<FGloamTraversalEdge>& _Out);
  // Copies into _Out the guidance points (point edges) within the horizontal radius of the position
  // and the half height above or below it, and the rails (segments with TEF_Rail) whose nearest
  // point lies there, in list order; mode 0 takes every one. An owner without a probe (an NPC)
  // reads the meshes' guidance round him (NPCGatherHalfWidth, NPCGatherHalfHeight) for the call.
  // FALSE when none.
  UBOOL CollectPoints(const AActor* _Owner, TArray<FGloamTraversalEdge>& _Out, const FVector& _Position, FLOAT _Radius,
                      FLOAT _HalfHeight, INT _Mode) const;
  static constexpr FLOAT NPCGatherHalfWidth = 1000.f;
  static constexpr FLOAT NPCGatherHalfHeight = 600.f;
  // The probe's points (those with a source) in the query volume in front of the origin (height
  // window relative to the origin, horizontal reach along the direction, the side planes of the
  // query's sector when narrower than 180 degrees), each at its point nearest the origin, scored by
  // the scorer and sorted best first; non-zero when any.
  INT Evaluate(UGloamEnvironmentProbeComponent* _Probe, TArray<FGloamTraversalCandidate>& _Out,
               const FGloamGuidanceQuery& _Query, const FVector& _Origin, const FVector& _Direction, FLOAT _Reach,
               FLOAT _MinHeight, FLOAT _MaxHeight, const FGloamMoveRequest& _Scorer, INT _PointMode, UBOOL _bDebug) const;

  // A rope hanging from the placement for the guidance: spawned from the template (owned by
  // _Owner) along the direction, its length (never negative) stored, its deploy animation played
  // unless it is deployed already, and its edge from the anchor down the unclamped length kept as
  // its guidance point, carrying the rope material's type and flags (the caller adds it to the
  // hero's probe). None when nothing spawned.
  class AGloamRopeActor* SpawnRopeActor(AActor* _Owner, const FVector& _Location, const FVector& _Direction, FLOAT _Length,
                                        const class UGloamGuidanceMaterial* _RopeSettings, AActor* _Template,
                                        UBOOL _bAlreadyDeployed);

  // -- The ladders the level gives the guidance, and the two ladder searches.
  NOT_REFLECTED TArray<FGloamLadderRecord> Ladders;
  // How far from a ladder's line (horizontally) and beyond its ends (vertically) the search reaches.
  static constexpr FLOAT LadderReach = 100.f;
  // How far apart two segments' facing ends may lie to be climbed one after the other.
  static constexpr FLOAT LadderJoinDistance = 50.f;

  // Search kind 3: the valid ladder nearest the pawn's feet within the reach, climbed from the
  // side the pawn stands on; FALSE when none.
  UBOOL FindLadder(const FVector& _Feet, FGloamLadderRecord& _Out) const;
  // The segment that goes on from the current one for the move (0 up: its bottom at the current
  // top; 1 and 2 down: its top at the current bottom), facing within a right angle of the hero's
  // direction; FALSE when none.
  UBOOL FindNextLadderSegment(const FVector& _Direction, const FGloamLadderRecord& _Current, INT _Move,
                              FGloamLadderRecord& _Out) const;

  // The candidate edge of the frame among the probe's points: the nearest edge with a source within
  // the reach of the origin and in front of it along the facing, and how much higher than asked a
  // move may take it; FALSE when none. Worked out once a frame and origin.
  UBOOL GetCurrentCandidateEdge(UGloamEnvironmentProbeComponent* _Probe, const FVector& _Origin, const FVector& _Facing,
                                FGloamTraversalEdge& _OutEdge, FLOAT& _OutHeightAllowance);
  static constexpr FLOAT CandidateEdgeReach = 150.f;
  static constexpr FLOAT CandidateHeightAllowance = 10.f;
  NOT_REFLECTED FGloamTraversalEdge CandidateEdge;
  NOT_REFLECTED FVector CandidateOrigin;
  NOT_REFLECTED QWORD CandidateEdgeFrame = ~0ull;
  NOT_REFLECTED UBOOL bCandidateEdgeCached = FALSE;

  // -- The candidate lists of the target searches (melee, dodge), built once a frame on first use:
  // the primary list holds the other live pawns of the owner's world, the secondary one the other
  // actors that take hits; each in world order.
  NOT_REFLECTED AActor* CandidateOwner = nullptr;
  NOT_REFLECTED TArray<FGloamSmartObjectCandidate> PrimaryCandidates;
  NOT_REFLECTED TArray<FGloamSmartObjectCandidate> SecondaryCandidates;
  NOT_REFLECTED QWORD CandidatesFrame = ~0ull;

  // Copies the primary or the secondary list into _Out (empty without an owner in a world).
  void GetCandidates(UBOOL _bPrimary, TArray<FGloamSmartObjectCandidate>& _Out);
  // The next GetCandidates builds the lists again.
  void InvalidateCandidates() { CandidatesFrame = ~0ull; }
};
DECLARE_STRUCT(FGloamGuidance)

// The jump-down move takes its target from the hero's guidance.
void RegisterGuidanceRefresh();

// One feedback the targeting shows: a value and the text it names.
struct FGSOTargetingFeedbackEntry {
  INT mValue = 0;
  FGloamTessitId mTessitId;
};
DECLARE_STRUCT(FGSOTargetingFeedbackEntry)

// What a smart object shows while the hero targets it: a list of feedback entries, read by the
// targeting code.
class UGSOTargetingFeedback : public UObject {
  DECLARE_CLASS(UGSOTargetingFeedback, UObject, CLASS_Config, GloamGame)

public:
  TArray<FGSOTargetingFeedbackEntry> mFeedbackList;
};

// Appends its editor messages (an empty feedback list, one per entry naming no text) to
// _Messages; nothing for none.
void ValidateTargetingFeedback(const UGSOTargetingFeedback* _Feedback, TArray<FGSOValidationMessage>& _Messages);
