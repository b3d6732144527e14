// The turn nodes. Turn-on-spot watches its pawn's yaw from frame to frame and blends a turn-left,
// an idle and a turn-right animation by the smoothed yaw speed. Plant-turn measures how far each
// child animation turns, blends the two whose turns bracket the requested angle, and tells game
// code how much of the chosen turn is used.
#pragma once

#include "GloamAnimNodeHandlers.h"

class AGloamPawn;

// ---- turn on the spot ----

struct FGloamTurnOnSpotConst : FAnimBlendBaseConst {
  FLOAT BlendDuration = 0.f;
  FLOAT SpeedThreshold = 0.f;
  FLOAT ReferenceSpeed = 0.f;
  SWORD SmoothingFrames = 1;
  UBOOL bScalePlayRate = FALSE;
};

struct FGloamTurnOnSpotInstance : FAnimBlendBaseInstance {
  AGloamPawn* Pawn = nullptr;
  INT PrevPitch = 0;
  INT PrevYaw = 0;
  INT PrevRoll = 0;
  // Rotation units per second.
  FLOAT SmoothedYawSpeed = 0.f;
  INT PrevYawDelta = 0;
};

class FGloamAnimNode_TurnOnSpotHandler
    : public TAnimNodeHandler<FGloamTurnOnSpotConst, FGloamTurnOnSpotInstance, FAnimNodeBlendBaseHandler> {
public:
  enum : INT { CHILD_DecreasingYaw = 0, CHILD_Idle = 1, CHILD_IncreasingYaw = 2 };

  INT GetNodeTypeId() const override { return GLOAMANIMNODE_TurnOnSpot; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendBase; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;

  // The yaw change between two frames, the short way round (16-bit wrap).
  static INT YawDelta(INT FromYaw, INT ToYaw) { return (INT)(SWORD)(ToYaw - FromYaw); }
};

// ---- plant and turn ----

// A child's angle before it is measured, or when it plays no animation.
inline constexpr FLOAT GLOAMANIM_NoTurnAngle = -9999.f;
// The start phase that starts nothing.
inline constexpr INT GLOAMANIM_NoStartPhase = 4;

struct FGloamPlantTurnCommand {
  FLOAT Time = 0.f;
  // Bit 1: apply; bit 0: as the start position (else as the current position).
  INT Flags = 0;
};

struct FGloamPlantTurnConst : FAnimBlendBaseConst {
  FName AngleVariable;
  FName CommandVariable;
  FName StartPhaseVariable;
  FName RatioVariable;
  FLOAT MaxAngle = 180.f;
};

struct FGloamPlantTurnInstance : FAnimBlendBaseInstance {
  // Per child: its turn (radians, GLOAMANIM_NoTurnAngle for none) and the animation it was
  // measured on.
  TArray<FLOAT> Angles;
  TArray<UAnimSequence*> MeasuredAnims;
  UBOOL bMeasured = FALSE;
  // The request in the node's window, radians.
  FLOAT RequestedAngle = 0.f;
  FLOAT Ratio = 1.f;
};

class FGloamAnimNode_PlantTurnHandler
    : public TAnimNodeHandler<FGloamPlantTurnConst, FGloamPlantTurnInstance, FAnimNodeBlendBaseHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_PlantTurn; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendBase; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  // Makes the command input and the ratio output.
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void PlayAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance, UBOOL bLoop,
                FLOAT Rate, FLOAT StartTime) const override;
  void CollectReferences(TArray<UObject*>& Out, const FAnimNodeConst& Const,
                         const FAnimNodeInstance& Instance) const override;
  // Without an angle variable the node does nothing (its children are not blended either).
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;

  // Measures each child's turn (again after the tree's state was refreshed).
  void Measure(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const;
  // The sequence a child plays at the end of its active-child chain; null when none.
  static FAnimSequenceInstance* FindChildSequence(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, INT Child);
  // The yaw an animation's root turns over its length (the sum of its two halves); under 4
  // degrees counts as none.
  static FLOAT MeasureTurn(UAnimSequence* Anim);
  // An angle moved by whole turns into (MaxRadians - 2 pi, MaxRadians].
  static FLOAT WrapIntoWindow(FLOAT Angle, FLOAT MaxRadians);
  // The children whose angles bracket A, of A's sign (or 0): INDEX_NONE where there is none.
  static void FindBracket(const TArray<FLOAT>& Angles, FLOAT A, INT& OutBelow, INT& OutAbove);
};
