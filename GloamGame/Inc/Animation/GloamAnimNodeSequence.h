// The game's sequence nodes: one that starts from a random point of its animation (so crowds
// playing one idle are out of step), one whose position follows a float input (scrubbing), and
// one whose synchronised position is remapped around a turn-zero time.
#pragma once

#include "GloamAnimNodeHandlers.h"

// ---- the random start ----

struct FGloamRandomStartInstance : FAnimSequenceInstance {
  FLOAT RandomStartOffset = 0.f;
};

class FGloamAnimNodeSequence_RandomStartHandler
    : public TAnimNodeHandler<FAnimSequenceConst, FGloamRandomStartInstance, FAnimNodeSequenceHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_SequenceRandomStart; }
  INT GetParentTypeId() const override { return ANIMNODE_Sequence; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override {
    CastChecked<UGloamAnimNodeSequence_RandomStart>(const_cast<UAnimNode*>(&Editor));
    FAnimNodeSequenceHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  }
  // Plays from a freshly drawn offset instead of the given start.
  void PlayAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance, UBOOL bLoop,
                FLOAT Rate, FLOAT StartTime) const override;
  // Loops, from a freshly drawn offset.
  void OnBecomeRelevant(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  // One cycle measured from the offset also counts as the animation's end.
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;

  // A uniform point of the animation (0 without one).
  static FLOAT DrawOffset(const FAnimSequenceInstance& Instance);
};

// ---- scrubbing by a float ----

struct FGloamSeqByFloatConst : FAnimSequenceConst {
  TGloamAnimVarSetting<FLOAT> Value;
  FLOAT RangeMin = 0.f;
  FLOAT RangeMax = 1.f;
};

struct FGloamSeqByFloatInstance : FAnimSequenceInstance {
  TGloamAnimVarBinding<FLOAT> Value;
};

class FGloamAnimSeq_ByFloatHandler
    : public TAnimNodeHandler<FGloamSeqByFloatConst, FGloamSeqByFloatInstance, FAnimNodeSequenceHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_SeqByFloat; }
  INT GetParentTypeId() const override { return ANIMNODE_Sequence; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void ResetBindings(FAnimNodeInstance& Instance) const override { I(Instance).Value.Reset(); }
  // Bound: moves straight to the value's position, firing the notifies passed on the way
  // forward. The end of the animation does not stop it: the value may bring it back.
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
  // Keeps its rate and position: the node never jumps back to a start.
  void PlayAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance, UBOOL bLoop,
                FLOAT Rate, FLOAT StartTime) const override;
  // Only plays again; no restart.
  void OnBecomeRelevant(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;

  // Seconds into an animation of Length for a value.
  static FLOAT PositionFor(FLOAT Value, FLOAT RangeMin, FLOAT RangeMax, FLOAT Length);
};

// ---- the plant-and-turn-zero sequence ----

struct FGloamPlantAndTurnZeroConst : FAnimSequenceConst {
  FLOAT PhaseLength = 0.f;
  UBOOL bAddAnimInfoOffset = FALSE;
};

struct FGloamPlantAndTurnZeroInstance : FAnimSequenceInstance {
  // The time of the sequence's turn-zero marker (id 2); -1 when it has none.
  FLOAT ZeroOffset = 0.f;
};

class FGloamAnimSeq_PlantAndTurnZeroHandler
    : public TAnimNodeHandler<FGloamPlantAndTurnZeroConst, FGloamPlantAndTurnZeroInstance, FAnimNodeSequenceHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_SeqPlantAndTurnZero; }
  INT GetParentTypeId() const override { return ANIMNODE_Sequence; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;

  // The node's position for a synchronisation group at GroupPosition of GroupLength.
  FLOAT GetSyncPosition(const FAnimNodeConst& Const, FAnimNodeInstance& Instance, FLOAT GroupPosition,
                        FLOAT GroupLength) const;
  // Looks the turn-zero marker up again (after the sequence changed).
  static void RefreshZeroOffset(FGloamPlantAndTurnZeroInstance& Instance);
};
