// The blends that choose an animation by a direction. The 2D blends read a direction from the
// input blackboard and switch to the child of the sector it points into (3, 6 or 8 ways; the
// plain 2D blend never switches by itself). The angle blend splits an angle into forward,
// backward and the two sides, and while it plays forward turns its pawn along a curve.
#pragma once

#include "GloamAnimNodeBlendListWithTransition.h"
#include "GloamAnimNodeHandlers.h"

class AGloamPawn;
class UCurve;

// ---- the 2D blends ----

struct FGloamBlend2DConst : FGloamBlendListWithTransitionConst {
  TGloamAnimVarSetting<FVector2D> Input;
  // 3- and 6-way: the switch time; 8-way: by how many children apart (1, 2, 3, more).
  FLOAT BlendTime = 0.f;
  FLOAT BlendTimes[4] = {0.f, 0.f, 0.f, 0.f};
  // 3-way: unit length, or zero.
  FVector2D Direction;
  FLOAT Threshold = 0.f;
};

struct FGloamBlend2DInstance : FGloamBlendListWithTransitionInstance {
  TGloamAnimVarBinding<FVector2D> Input;
  INT LastPick = INDEX_NONE;
};

class FGloamAnimNode_Blend2DHandler
    : public TAnimNodeHandler<FGloamBlend2DConst, FGloamBlend2DInstance, FGloamAnimNode_BlendListWithTransitionHandler> {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_Blend2D; }
  INT GetParentTypeId() const override { return GLOAMANIMNODE_BlendListWithTransition; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void ResetBindings(FAnimNodeInstance& Instance) const override { I(Instance).Input.Reset(); }
  // Reads the direction and switches to its child (not while a transition plays).
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;

  // INDEX_NONE: no switch.
  virtual INT PickChild(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance, const FVector2D& Input) const;
  virtual FLOAT GetSwitchBlendTime(const FAnimNodeConst& Const, INT OldChild, INT NewChild) const;
  // The plain 2D blend keeps a transition list in its last slot; the sector blends have none.
  virtual UBOOL UsesTransitionList() const { return TRUE; }

  // Unit length, or (0, 0) when too short to have a direction.
  static FVector2D NormalizeInput(const FVector2D& Input);
  // Radians, 0 to 2 pi counter-clockwise from +X towards +Y.
  static FLOAT InputAngle(const FVector2D& Input);
};

class FGloamAnimNode_Blend3WayHandler : public FGloamAnimNode_Blend2DHandler {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_Blend3Way; }
  INT GetParentTypeId() const override { return GLOAMANIMNODE_Blend2D; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override {
    CastChecked<UGloamAnimNode_Blend3Way>(const_cast<UAnimNode*>(&Editor));
    FGloamAnimNode_Blend2DHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  }
  INT PickChild(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance, const FVector2D& Input) const override;
  FLOAT GetSwitchBlendTime(const FAnimNodeConst& Const, INT, INT) const override { return C(Const).BlendTime; }
  UBOOL UsesTransitionList() const override { return FALSE; }
};

class FGloamAnimNode_Blend6WayHandler : public FGloamAnimNode_Blend2DHandler {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_Blend6Way; }
  INT GetParentTypeId() const override { return GLOAMANIMNODE_Blend2D; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override {
    CastChecked<UGloamAnimNode_Blend6Way>(const_cast<UAnimNode*>(&Editor));
    FGloamAnimNode_Blend2DHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  }
  INT PickChild(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance, const FVector2D& Input) const override;
  FLOAT GetSwitchBlendTime(const FAnimNodeConst& Const, INT, INT) const override { return C(Const).BlendTime; }
  UBOOL UsesTransitionList() const override { return FALSE; }
};

class FGloamAnimNode_Blend8WayHandler : public FGloamAnimNode_Blend2DHandler {
public:
  INT GetNodeTypeId() const override { return GLOAMANIMNODE_Blend8Way; }
  INT GetParentTypeId() const override { return GLOAMANIMNODE_Blend2D; }
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override {
    CastChecked<UGloamAnimNode_Blend8Way>(const_cast<UAnimNode*>(&Editor));
    FGloamAnimNode_Blend2DHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  }
  INT PickChild(const FAnimNodeConst& Const, const FAnimNodeInstance& Instance, const FVector2D& Input) const override;
  // The index distance without wrapping: 7 to 0 is as far as it gets.
  FLOAT GetSwitchBlendTime(const FAnimNodeConst& Const, INT OldChild, INT NewChild) const override;
  UBOOL UsesTransitionList() const override { return FALSE; }
};

// ---- the angle blend ----

struct FGloamBlendByAngleConst : FAnimBlendBaseConst {
  TGloamAnimVarSetting<FLOAT> Angle;
  UCurve* TurnCurve = nullptr;
  UBOOL bMirrorBackTurn = FALSE;
};

struct FGloamBlendByAngleInstance : FAnimBlendBaseInstance {
  TGloamAnimVarBinding<FLOAT> Angle;
  AGloamPawn* Pawn = nullptr;
  INT StartYaw = 0;
  // 0-1: how much of the chosen animation's turn to take.
  FLOAT TurnFraction = 0.f;
  UBOOL bForward = FALSE;
  UBOOL bMirrorBackTurn = FALSE;
};

class FGloamAnimNode_BlendByAngleWithDirectionHandler
    : public TAnimNodeHandler<FGloamBlendByAngleConst, FGloamBlendByAngleInstance, FAnimNodeBlendBaseHandler> {
public:
  enum : INT { CHILD_Forward = 0, CHILD_Backward = 1, CHILD_NegativeSide = 2, CHILD_PositiveSide = 3, CHILD_Count = 4 };

  INT GetNodeTypeId() const override { return GLOAMANIMNODE_BlendByAngleWithDirection; }
  INT GetParentTypeId() const override { return ANIMNODE_BlendBase; }
  // Any child that is not a sequence is unlinked.
  void CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                   FAnimNodeInstance& InstanceTemplate) const override;
  void InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void ResetBindings(FAnimNodeInstance& Instance) const override { I(Instance).Angle.Reset(); }
  void OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  void OnBecomeRelevant(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const override;
  // Forward: the pawn turns along the curve by the forward animation's time.
  void TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                FAnimNodeInstance& Instance) const override;
  // Other than forward, the root motion's rotation is scaled by the turn fraction.
  void EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                        FAnimNodeInstance& Instance, UBOOL& bOutHasRootMotion,
                        TArray<FAnimCurveKey>& OutCurveKeys) const override;
  void CollectReferences(TArray<UObject*>& Out, const FAnimNodeConst& Const,
                         const FAnimNodeInstance& Instance) const override;

  // The child of the angle's sector takes the whole weight; its turn fraction in 0-1.
  void ApplyAngle(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const;
};
