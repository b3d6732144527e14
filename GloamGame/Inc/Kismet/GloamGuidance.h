// The move requests' scorer of the guidance evaluations, and the targeting feedback of smart objects.
#pragma once

#include "GloamTessitId.h"
#include "GloamTraversalEdge.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "UnArray.h"
#include "UnObjBase.h"
#include "UnObject.h"

struct FGSOValidationMessage;

// The scorer of a guidance evaluation, built from the move's query: how well a candidate point
// suits a move from a reference point in a facing direction. Its terms: the facing within half the
// query's sector angle, the normal within the query's normal window, the height in the band and
// the distance within the reach, with the query's weights; the steep-edge bonus, and the flag
// bonus for claw points.
struct FGloamMoveRequest : FGloamGuidanceScorer {
  FGloamGuidanceQuery Query;
  FLOAT MaxDistance = 0.f;
  FLOAT MinHeight = 0.f;
  FLOAT MaxHeight = 0.f;
  // Not 0: lower edges score higher.
  INT bInvertHeight = 0;

  static void Init(FGloamMoveRequest& _Out, const FGloamGuidanceQuery& _Query, FLOAT _Reach, FLOAT _Low, FLOAT _High,
                   UBOOL _bInvert);
  // Degrees: half the query's sector angle (at most 180), the facing term's angle and, below 90,
  // that of the guidance evaluation's side planes.
  static FLOAT GetFacingHalfAngle(const FGloamGuidanceQuery& _Query);
  FLOAT Score(const FVector& _Origin, const FVector& _Direction, const FGloamGuidancePoint& _Point,
              const FVector& _Contact) const override {
    return Score(*this, _Origin, _Direction, _Point, _Contact);
  }
  // Its scores read only the fields from Query to bInvertHeight; a derived request may read more.
  INT GetScoringState(const void*& _OutState) const override {
    if (typeid(*this) != typeid(FGloamMoveRequest)) return 0;
    _OutState = &Query;
    return (INT)(reinterpret_cast<const BYTE*>(&bInvertHeight + 1) - reinterpret_cast<const BYTE*>(&Query));
  }
  // Each term lies in [0, 1]; a term whose range is empty counts 1 when reached, else 0.
  static FLOAT Score(const FGloamMoveRequest& _Scorer, const FVector& _Reference, const FVector& _Facing,
                     const FGloamTraversalEdge& _Edge, const FVector& _Point);
};
// Its scoring state lies within what it adds to the scorer; kept whole, its answers are reused.
static_assert(sizeof(FGloamMoveRequest) - sizeof(FGloamGuidanceScorer) <= FGloamGuidanceEvaluation::MaxScorerState,
              "the move request's scoring state fits the probe's kept evaluations");

// One feedback the targeting shows: a value and the text it names.
struct FGSOTargetingFeedbackEntry {
  INT mValue = 0;
  FGloamTessitId mTessitId;
};
DECLARE_STRUCT(FGSOTargetingFeedbackEntry)

// What a smart object shows while the hero targets it: a list of feedback entries, checked with
// its global configuration.
class UGSOTargetingFeedback : public UObject {
  DECLARE_CLASS(UGSOTargetingFeedback, UObject, CLASS_Config, GloamGame)

public:
  TArray<FGSOTargetingFeedbackEntry> mFeedbackList;
};

// Appends its editor messages (an empty feedback list, one per entry naming no text) to
// _Messages; nothing for none.
void ValidateTargetingFeedback(const UGSOTargetingFeedback* _Feedback, TArray<FGSOValidationMessage>& _Messages);
