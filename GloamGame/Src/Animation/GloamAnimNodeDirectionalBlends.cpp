/*
 * Chooses blend children from a direction or an angle held in an animation variable. The 2D
 * handlers share one TickNode, which reads the input, asks the derived class's PickChild for a
 * slot and switches when the answer differs from LastPick. The angle handler decides once, when
 * the node is initialised or becomes relevant: ApplyAngle gives one child full weight and stores
 * how much of its turn to use. That fraction then reaches the pawn's yaw through TickNode for the
 * forward child, or the root motion through EmitPoseCommands for the others. Both kinds compile
 * the variable's setting into the template and bind it to the tree in InitInstance before it is
 * read.
 */
#include "GloamAnimNodeDirectionalBlends.h"

#include "GloamPawn.h"

#include "GloamAnimMath.h"
#include "UnAnimTree.h"
#include "UnComponent.h"
#include "UnCurve.h"

#include <cmath>

namespace {

}  // namespace

// ---- the 2D blends ----

FVector2D FGloamAnimNode_Blend2DHandler::NormalizeInput(const FVector2D& Input) {
  const FLOAT SizeSquared = Input.X * Input.X + Input.Y * Input.Y;
  // Written as a negated test so that a component that is not a number also ends here. It also
  // keeps the division below away from zero.
  if (!(SizeSquared > 1e-8f)) return FVector2D();
  return Input * (1.f / std::sqrt(SizeSquared));
}

// Gives the angle from the X axis in radians, between 0 and 2 PI, growing towards positive Y.
FLOAT FGloamAnimNode_Blend2DHandler::InputAngle(const FVector2D& Input) {
  const FVector2D Unit = NormalizeInput(Input);
  // Rounding can leave a unit component just past 1, for which acos gives no number.
  const FLOAT X = Unit.X < -1.f ? -1.f : (Unit.X > 1.f ? 1.f : Unit.X);
  const FLOAT Angle = std::acos(X);
  // acos covers just the half circle from 0 to PI, so the sign of Y picks the half. For (0, -1) it
  // gives PI / 2, which becomes 3 PI / 2.
  return Unit.Y < 0.f ? 2.f * (FLOAT)PI - Angle : Angle;
}

void FGloamAnimNode_Blend2DHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree, FAnimNodeConst& Const,
                                                FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimNode_Blend2D& Blend = *CastChecked<UGloamAnimNode_Blend2D>(const_cast<UAnimNode*>(&Editor));
  if (UsesTransitionList()) {
    FGloamAnimNode_BlendListWithTransitionHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  } else {
    // Every slot is a direction's child: no transition list.
    CompileListSettings(Editor, Tree, Const, InstanceTemplate);
  }
  FGloamBlend2DConst& Record = C(Const);
  Record.Input = TGloamAnimVarSetting<FVector2D>{Blend.VariableName, Blend.DefaultInput};
  if (const auto* ThreeWay = Cast<UGloamAnimNode_Blend3Way>(const_cast<UGloamAnimNode_Blend2D*>(&Blend))) {
    Record.BlendTime = ThreeWay->BlendTime;
    // Stored at unit length so that the dot product in the three-way PickChild is the cosine of
    // the angle between input and direction.
    Record.Direction = NormalizeInput(ThreeWay->Direction);
    Record.Threshold = ThreeWay->Threshold;
  } else if (const auto* SixWay = Cast<UGloamAnimNode_Blend6Way>(const_cast<UGloamAnimNode_Blend2D*>(&Blend))) {
    Record.BlendTime = SixWay->BlendTime;
  } else if (const auto* EightWay = Cast<UGloamAnimNode_Blend8Way>(const_cast<UGloamAnimNode_Blend2D*>(&Blend))) {
    Record.BlendTimes[0] = EightWay->BlendTime1;
    Record.BlendTimes[1] = EightWay->BlendTime2;
    Record.BlendTimes[2] = EightWay->BlendTime3;
    Record.BlendTimes[3] = EightWay->BlendTime4;
  }
  FGloamBlend2DInstance& Template = I(InstanceTemplate);
  Template.Input.Compile(Record.Input);
  // No child has been picked yet, so the first real pick counts as a change and reaches
  // SetActiveChild.
  Template.LastPick = INDEX_NONE;
}

void FGloamAnimNode_Blend2DHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                 FAnimNodeInstance& Instance) const {
  FGloamAnimNode_BlendListWithTransitionHandler::InitInstance(Tree, Const, Instance);
  FGloamBlend2DInstance& Blend = I(Instance);
  Blend.Input.Bind(Tree, Const, C(Const).Input);
  Blend.LastPick = INDEX_NONE;
}

// The base picks nothing. As LastPick also starts at INDEX_NONE, a class that doesn't override
// this never switches a child.
INT FGloamAnimNode_Blend2DHandler::PickChild(const FAnimNodeConst&, const FAnimNodeInstance&, const FVector2D&) const {
  return INDEX_NONE;
}

FLOAT FGloamAnimNode_Blend2DHandler::GetSwitchBlendTime(const FAnimNodeConst&, INT, INT) const { return 0.f; }

void FGloamAnimNode_Blend2DHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                             FAnimNodeInstance& Instance) const {
  FGloamBlend2DInstance& Blend = I(Instance);
  // While TransitionState is 1 the input is not read and the pick is frozen. LastPick keeps its
  // old value meanwhile, so a direction that changed in that time is noticed on the first tick
  // afterwards.
  if (Blend.TransitionState != 1) {
    Blend.Input.Read(Tree);
    const INT Pick = PickChild(Const, Instance, Blend.Input.Value);
    if (Pick != Blend.LastPick) {
      const FLOAT BlendTime = (Instance.Flags & ANIMNODEF_NoBlend) ? 0.f : GetSwitchBlendTime(Const, Blend.LastPick, Pick);
      // Called on a change alone; calling it every tick would ask for the same blend again and
      // again.
      SetActiveChild(Tree, Const, Instance, Pick, BlendTime);
      Blend.LastPick = Pick;
    }
  }
  FGloamAnimNode_BlendListWithTransitionHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
}

INT FGloamAnimNode_Blend3WayHandler::PickChild(const FAnimNodeConst& Const, const FAnimNodeInstance&,
                                               const FVector2D& Input) const {
  const FGloamBlend2DConst& Record = C(Const);
  // Both sides are unit vectors, so Along runs from -1 for opposite to 1 for the same direction.
  // Threshold is compared with this cosine and is not an angle.
  const FLOAT Along = NormalizeInput(Input) | Record.Direction;
  // With a Threshold of 0.5, an input within 60 degrees of Direction takes child 1, one 120
  // degrees or more away takes child 2, and those between take child 0.
  if (Along >= Record.Threshold) return 1;
  if (Along > -Record.Threshold) return 0;
  return 2;
}

INT FGloamAnimNode_Blend6WayHandler::PickChild(const FAnimNodeConst&, const FAnimNodeInstance& Instance,
                                               const FVector2D& Input) const {
  // Too short to point anywhere: the child stays.
  if (Input.X * Input.X + Input.Y * Input.Y <= 1e-5f) return I(Instance).LastPick;
  // Six sectors of 60 degrees, the first starting at angle 0: 100 degrees gives 1.67 and so child
  // 1. The remainder folds a full 2 PI, which a tiny negative Y can produce, from 6 back to 0.
  return (INT)std::floor(InputAngle(Input) * 3.f / (FLOAT)PI) % 6;
}

INT FGloamAnimNode_Blend8WayHandler::PickChild(const FAnimNodeConst&, const FAnimNodeInstance& Instance,
                                               const FVector2D& Input) const {
  // This limit is above the one in NormalizeInput, so an input that passes always has a usable
  // direction.
  if (Input.X * Input.X + Input.Y * Input.Y <= 1e-5f) return I(Instance).LastPick;
  // The added half centres each 45 degree sector on its direction: 20 degrees gives 0.94 and child
  // 0, 30 degrees gives 1.17 and child 1. At 350 degrees the result is 8.28, which the remainder
  // turns into child 0.
  return (INT)std::floor(InputAngle(Input) * 4.f / (FLOAT)PI + 0.5f) % 8;
}

FLOAT FGloamAnimNode_Blend8WayHandler::GetSwitchBlendTime(const FAnimNodeConst& Const, INT OldChild, INT NewChild) const {
  const FGloamBlend2DConst& Record = C(Const);
  const INT Distance = NewChild > OldChild ? NewChild - OldChild : OldChild - NewChild;
  // The times are chosen by how far apart the two child indices are: going from 2 to 4 is a
  // distance of 2 and uses BlendTimes[1]. Four or more uses the last.
  return Distance >= 1 && Distance <= 3 ? Record.BlendTimes[Distance - 1] : Record.BlendTimes[3];
}

// ---- the angle blend ----

void FGloamAnimNode_BlendByAngleWithDirectionHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                                  FAnimNodeConst& Const,
                                                                  FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimNode_BlendByAngleWithDirection& Blend =
      *CastChecked<UGloamAnimNode_BlendByAngleWithDirection>(const_cast<UAnimNode*>(&Editor));
  FAnimNodeBlendBaseHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  FGloamBlendByAngleConst& Record = C(Const);
  Record.Angle = TGloamAnimVarSetting<FLOAT>{Blend.VariableName, 0.f};
  Record.TurnCurve = Blend.TurnCurve;
  Record.bMirrorBackTurn = Blend.bMirrorBackTurn;
  // Only animations can be turned through: anything else in a slot never plays.
  for (INT Child = 0; Child < Const.NumChildren; ++Child) {
    FAnimChildLink* Link = ChildLink(Tree, Const, Child);
    if (!Link || Link->Node == INDEX_NONE) continue;
    // The index and the handler are checked before the type is asked for. TickNode relies on this
    // filter when it casts the forward child's instance to a sequence instance.
    const UBOOL bSequence = Link->Node < Tree.Num() && Tree.Nodes[Link->Node].Handler &&
                            Tree.Nodes[Link->Node].Handler->IsNodeOfType(ANIMNODE_Sequence);
    if (!bSequence) Link->Node = INDEX_NONE;
  }
  FGloamBlendByAngleInstance& Template = I(InstanceTemplate);
  Template.Angle.Compile(Record.Angle);
  Template.bMirrorBackTurn = Record.bMirrorBackTurn;
}

void FGloamAnimNode_BlendByAngleWithDirectionHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                                   FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::InitInstance(Tree, Const, Instance);
  FGloamBlendByAngleInstance& Blend = I(Instance);
  Blend.Angle.Bind(Tree, Const, C(Const).Angle);
  const UActorComponent* Mesh = Cast<UActorComponent>(Tree.GetMeshComponent());
  // Stays null when the mesh has no owner or the owner is another kind of actor; ApplyAngle and
  // TickNode then leave everything alone.
  Blend.Pawn = Mesh ? Cast<AGloamPawn>(Mesh->GetOwner()) : nullptr;
}

void FGloamAnimNode_BlendByAngleWithDirectionHandler::ApplyAngle(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                                 FAnimNodeInstance& Instance) const {
  FGloamBlendByAngleInstance& Blend = I(Instance);
  // Leaves the weights and the stored turn as they were when the variable can't be read.
  if (!Blend.Angle.Read(Tree) || !Blend.Pawn) return;
  const FLOAT A = Blend.Angle.Value;
  // An eighth of a circle, 45 degrees. Forward covers up to one of these to either side, the two
  // side children run from there to three of them, and the backward child takes the rest.
  const FLOAT Quarter = (FLOAT)PI / 4.f;
  // Kept as the base for the whole turn, so TickNode can set an absolute yaw instead of adding to
  // the last one.
  Blend.StartYaw = Blend.Pawn->Rotation.Yaw;
  Blend.bForward = FALSE;
  INT Chosen = CHILD_Backward;
  FLOAT Fraction = 0.f;
  if (std::fabs(A) <= Quarter) {
    Chosen = CHILD_Forward;
    Blend.bForward = TRUE;
    // An angle of PI / 8 is half of the forward range and gives 0.5.
    Fraction = A * 4.f / (FLOAT)PI;
  } else if (A > -3.f * Quarter && A < 0.f) {
    Chosen = CHILD_NegativeSide;
    // Starts at 0.5 on the 45 degree border and reaches 1 at 90 degrees; 60 degrees gives about
    // 0.67.
    Fraction = (std::fabs(A) - Quarter) * 2.f / (FLOAT)PI + 0.5f;
  } else if (A > 0.f && A < 3.f * Quarter) {
    Chosen = CHILD_PositiveSide;
    Fraction = (std::fabs(A) - Quarter) * 2.f / (FLOAT)PI + 0.5f;
  } else {
    Fraction = (std::fabs(A) - 3.f * Quarter) * 4.f / (FLOAT)PI + 0.75f;
    if ((Blend.bMirrorBackTurn && A < 0.f) || (!Blend.bMirrorBackTurn && A > 0.f)) Fraction = 2.f - Fraction;
  }
  // An angle that is not a number turns nothing.
  Blend.TurnFraction = Fraction >= 0.f ? (Fraction > 1.f ? 1.f : Fraction) : 0.f;
  // Writes every weight, not just the chosen one, so that a child picked on an earlier activation
  // drops back to zero.
  for (INT Child = 0; Child < Const.NumChildren; ++Child) Instance.Children[Child].Weight = Child == Chosen ? 1.f : 0.f;
}

void FGloamAnimNode_BlendByAngleWithDirectionHandler::OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                             FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::OnInit(Tree, Const, Instance);
  // Runs after the base so that the weights chosen here are the ones left standing.
  ApplyAngle(Tree, Const, Instance);
}

void FGloamAnimNode_BlendByAngleWithDirectionHandler::OnBecomeRelevant(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                                       FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::OnBecomeRelevant(Tree, Const, Instance);
  ApplyAngle(Tree, Const, Instance);
}

void FGloamAnimNode_BlendByAngleWithDirectionHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                               const FAnimNodeConst& Const,
                                                               FAnimNodeInstance& Instance) const {
  FGloamBlendByAngleInstance& Blend = I(Instance);
  const FGloamBlendByAngleConst& Record = C(Const);
  // Checks the count and the array before reading the slot, as a node may have been built with
  // fewer children.
  const INT Forward = Const.NumChildren > CHILD_Forward && Const.Children ? Const.Children[CHILD_Forward].Node : INDEX_NONE;
  if (Blend.bForward && Blend.Pawn && Record.TurnCurve && Forward != INDEX_NONE) {
    const FLOAT Time = static_cast<const FAnimSequenceInstance&>(Tree.GetInstance(Forward)).CurrentTime;
    // The curve is read at the forward animation's own time, so the turn follows its playback and
    // not the frame rate. A curve value of 90 with a fraction of 0.5 is 45 degrees, or 8192
    // rotation units.
    const FLOAT Turn = Record.TurnCurve->GetSafeValueAt(Time) * Blend.TurnFraction * DEG_TO_UNR_ROT;
    // Converting an infinite value or one that is not a number to INT has no defined result.
    if (std::isfinite(Turn)) {
      FRotator Rotation = Blend.Pawn->Rotation;
      // Measured from StartYaw, so repeated ticks don't pile up; a yaw set elsewhere while the
      // forward child turns the pawn is overwritten.
      Rotation.Yaw = Blend.StartYaw + (INT)Turn;
      Blend.Pawn->SetRotation(Rotation);
    }
  }
  FAnimNodeBlendBaseHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
}

void FGloamAnimNode_BlendByAngleWithDirectionHandler::EmitPoseCommands(PoseProgram& Program, FAnimTreeInstance& Tree,
                                                                       const FAnimNodeConst& Const,
                                                                       FAnimNodeInstance& Instance, UBOOL& bOutHasRootMotion,
                                                                       TArray<FAnimCurveKey>& OutCurveKeys) const {
  // Has to come first: the scaling below works on the atom these commands leave on the root stack.
  FAnimNodeBlendBaseHandler::EmitPoseCommands(Program, Tree, Const, Instance, bOutHasRootMotion, OutCurveKeys);
  // The rotation is scaled on the root-motion atom the node leaves; without one there is none to scale.
  if (!I(Instance).bForward && Program.GetPoseDepth() > 0 && bOutHasRootMotion && Program.GetRootDepth() > 0) {
    Program.RootScaleRotation(I(Instance).TurnFraction);
  }
}

void FGloamAnimNode_BlendByAngleWithDirectionHandler::CollectReferences(TArray<UObject*>& Out, const FAnimNodeConst& Const,
                                                                        const FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::CollectReferences(Out, Const, Instance);
  // Reports the curve and the pawn, which the compiled records hold as plain pointers, to the
  // collector of object references.
  if (C(Const).TurnCurve) Out.AddItem(C(Const).TurnCurve);
  if (I(Instance).Pawn) Out.AddItem(I(Instance).Pawn);
}
