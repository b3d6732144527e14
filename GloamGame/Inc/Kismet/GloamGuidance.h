// A pawn's guidance: sets of tuning values, one per mode, of which one is active at a time.
#pragma once

#include "GloamTraversalEdge.h"
#include "SmartObjects/GloamSmartObjectCandidates.h"
#include "UnArray.h"
#include "UnObjBase.h"

class AActor;

struct FGloamGuidanceMode {
  TArray<FLOAT> Values;
};
DECLARE_STRUCT(FGloamGuidanceMode)

// The shape of a guidance query: the angles (degrees) and weights of the four score terms, the two
// bonuses, and in Flags bit 1 keeps the candidates inside the side planes (FacingAngle either side
// of the direction) and the back plane (in front of the origin).
struct FGloamGuidanceQueryShape {
  DWORD Flags = 0;
  FLOAT FacingAngle = 60.f;
  FLOAT NormalBestAngle = 0.f;
  FLOAT NormalWorstAngle = 90.f;
  FLOAT FacingWeight = 1.f;
  FLOAT HeightWeight = 1.f;
  FLOAT DistanceWeight = 1.f;
  FLOAT NormalWeight = 1.f;
  FLOAT SteepBonus = 0.f;
  FLOAT ClawBonus = 0.f;
};
DECLARE_STRUCT(FGloamGuidanceQueryShape)
inline constexpr DWORD GUIDANCESHAPE_Planes = 1u << 1;

// The scorer of a guidance evaluation: how well a candidate point suits a move from a reference
// point in a facing direction.
struct FGloamMoveRequest {
  FGloamGuidanceQueryShape Shape;
  FLOAT Reach = 0.f;
  FLOAT MinHeight = 0.f;
  FLOAT MaxHeight = 0.f;
  UBOOL bPreferLow = FALSE;

  static void Init(FGloamMoveRequest& _Out, const FGloamGuidanceQueryShape& _Shape, FLOAT _Reach, FLOAT _MinHeight,
                   FLOAT _MaxHeight, UBOOL _bPreferLow);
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

  // -- The traversal edges the guidance knows (its caches), and the searches over them.
  FGloamTraversalEdgeList Edges;

  // The segment and triangle edges that touch the sphere, in list order; FALSE when none.
  UBOOL FindEdgesInSphere(const FVector& _Center, FLOAT _Radius, TArray<const FGloamTraversalEdge*>& _Out) const;
  // The candidates in the query volume in front of the origin (height window relative to the
  // origin, horizontal reach along the direction, the shape's planes when asked for), each at its
  // edge's point nearest the origin, scored by the scorer and sorted best first; non-zero when any.
  INT Evaluate(TArray<FGloamTraversalCandidate>& _Out, const FGloamGuidanceQueryShape& _Shape, const FVector& _Origin,
               const FVector& _Direction, FLOAT _Reach, FLOAT _MinHeight, FLOAT _MaxHeight,
               const FGloamMoveRequest& _Scorer, INT _PointMode, UBOOL _bDebug) const;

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
