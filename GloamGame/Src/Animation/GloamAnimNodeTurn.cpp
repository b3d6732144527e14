/*
 * Runs two animation blend nodes that turn a character: one weighs idle and turning clips by how
 * fast the owning pawn yaws, the other picks and blends clips by a requested turn angle.
 * CompileNode copies the editor node's settings into a constant record, and TickNode works out the
 * child weights from that record before it calls the base tick. The handler methods are const, so
 * whatever must last from tick to tick lives in the node instance. The turn-on-spot node reads the
 * pawn directly, while the plant-turn node talks to the rest of the game through named blackboard
 * inputs and outputs.
 */
#include "GloamAnimNodeTurn.h"

#include "GloamAnimMath.h"
#include "GloamPawn.h"
#include "UnAnimBlackboard.h"
#include "UnAnimTree.h"
#include "UnComponent.h"

#include <cmath>

namespace {

constexpr FLOAT TwoPi = 6.2831853f;
// A turn smaller than this (4 degrees) is no turn.
constexpr FLOAT MinTurn = 0.06981317f;

// Gives null when the tree's mesh is not an actor component or its owner is not an AGloamPawn;
// callers must allow for both.
AGloamPawn* FindOwnerPawn(FAnimTreeInstance& Tree) {
  const UActorComponent* Mesh = Cast<UActorComponent>(Tree.GetMeshComponent());
  return Mesh ? Cast<AGloamPawn>(Mesh->GetOwner()) : nullptr;
}

// Yaw in radians, from where the rotated X axis points. atan2 stays within half a circle either
// way, so a turn of 270 degrees reads as -90.
FLOAT YawOf(const FQuat& Rotation) {
  const FVector Forward = Rotation.RotateVector(FVector(1.f, 0.f, 0.f));
  return std::atan2(Forward.Y, Forward.X);
}

}  // namespace

// ---- turn on the spot ----

void FGloamAnimNode_TurnOnSpotHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                   FAnimNodeConst& Const, FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimNode_TurnOnSpot& Node = *CastChecked<UGloamAnimNode_TurnOnSpot>(const_cast<UAnimNode*>(&Editor));
  FAnimNodeBlendBaseHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  FGloamTurnOnSpotConst& Record = C(Const);
  Record.BlendDuration = Node.BlendDuration;
  Record.SpeedThreshold = Node.SpeedThreshold;
  Record.ReferenceSpeed = Node.ReferenceSpeed;
  // Clamped before the narrowing cast, so 40000 becomes 32767 and does not wrap to a negative
  // count.
  Record.SmoothingFrames = (SWORD)Clamp(Node.SmoothingFrames, -32768, 32767);
  Record.bScalePlayRate = Node.bScalePlayRate;
}

void FGloamAnimNode_TurnOnSpotHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                    FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::InitInstance(Tree, Const, Instance);
  FGloamTurnOnSpotInstance& Turn = I(Instance);
  // The pawn is looked up once here and kept; with no pawn, TickNode leaves the weights as they
  // are.
  Turn.Pawn = FindOwnerPawn(Tree);
  const FRotator Rotation = Turn.Pawn ? Turn.Pawn->Rotation : FRotator();
  Turn.PrevPitch = Rotation.Pitch;
  Turn.PrevYaw = Rotation.Yaw;
  Turn.PrevRoll = Rotation.Roll;
  Turn.SmoothedYawSpeed = 0.f;
  Turn.PrevYawDelta = 0;
  // The blend starts fully on idle. TickNode relies on this start: the weights sum to 1 and at
  // most one turning side is above 0.
  for (INT Child = 0; Child < Const.NumChildren; ++Child) {
    Instance.Children[Child].Weight = Child == CHILD_Idle ? 1.f : 0.f;
  }
}

void FGloamAnimNode_TurnOnSpotHandler::OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                              FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::OnInit(Tree, Const, Instance);
  FGloamTurnOnSpotInstance& Turn = I(Instance);
  if (!Turn.Pawn) return;
  // The rotation is taken again so that a turn made between InitInstance and this call does not
  // show up as a burst of speed in the first tick.
  Turn.PrevPitch = Turn.Pawn->Rotation.Pitch;
  Turn.PrevYaw = Turn.Pawn->Rotation.Yaw;
  Turn.PrevRoll = Turn.Pawn->Rotation.Roll;
}

void FGloamAnimNode_TurnOnSpotHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree,
                                                const FAnimNodeConst& Const, FAnimNodeInstance& Instance) const {
  FGloamTurnOnSpotInstance& Turn = I(Instance);
  const FGloamTurnOnSpotConst& Record = C(Const);
  // The weights need the idle and both turn children.
  if (Turn.Pawn && DeltaSeconds != 0.f && Const.NumChildren >= 3) {
    // Running average over about SmoothingFrames ticks. With 4 frames Keep is 0.25, so a steady
    // raw speed of 8000 gives 2000, then 3500, and so on. Zero or negative counts become 1, which
    // means no smoothing.
    const FLOAT Keep = 1.f / (FLOAT)Max<INT>(Record.SmoothingFrames, 1);
    const INT Delta = YawDelta(Turn.PrevYaw, Turn.Pawn->Rotation.Yaw);
    FLOAT& Speed = Turn.SmoothedYawSpeed;
    Speed = ((FLOAT)Delta / DeltaSeconds) * Keep + (1.f - Keep) * Speed;
    // The average only decays towards zero, and idle is chosen on exactly zero. Two still ticks in
    // a row therefore end the turn outright; a single still tick does not.
    if (Turn.PrevYawDelta == 0 && Delta == 0) Speed = 0.f;

    const INT Dir = Speed > 0.f ? CHILD_IncreasingYaw : (Speed == 0.f ? CHILD_Idle : CHILD_DecreasingYaw);
    // Settings are in degrees per second, speeds in Unreal rotator units per second, 65536 to a
    // full turn.
    const INT Threshold = (INT)(Record.SpeedThreshold * DEG_TO_UNR_ROT);
    const FLOAT AbsSpeed = std::fabs(Speed);
    const UBOOL bBelow = AbsSpeed < (FLOAT)Threshold;
    // Below the threshold the turn clip gets a partial weight, so half the threshold speed aims at
    // 0.5 turn and 0.5 idle. A threshold of 0 makes bBelow false, which also keeps the division
    // from being reached.
    const FLOAT Target = bBelow ? AbsSpeed / (FLOAT)Threshold : 1.f;

    if (Record.bScalePlayRate && Dir != CHILD_Idle) {
      const INT Reference = (INT)(Record.ReferenceSpeed * DEG_TO_UNR_ROT);
      const INT ChildNode = Const.Children[Dir].Node;
      if ((FLOAT)Reference > 0.0001f && ChildNode != INDEX_NONE) {
        // Slow turns hold the rate at threshold over reference and show less of the clip instead;
        // faster ones scale with speed. With threshold 30 and reference 90, a speed of 10 plays at
        // about a third and 180 at double. Speed is signed, hence the fabs. Multiplying keeps any
        // factor already on the child.
        Tree.GetInstance(ChildNode).PlayRateFactor *= std::fabs((bBelow ? (FLOAT)Threshold : Speed) / (FLOAT)Reference);
      }
    }

    // Share of a full blend covered by this tick: 0.05 s of a 0.2 s blend is 0.25. A zero duration
    // gives a step so large that the blend ends at once.
    const FLOAT Step = Record.BlendDuration <= 1e-8f ? 3.4e38f : DeltaSeconds / Record.BlendDuration;
    FLOAT& W0 = Instance.Children[CHILD_DecreasingYaw].Weight;
    FLOAT& W1 = Instance.Children[CHILD_Idle].Weight;
    FLOAT& W2 = Instance.Children[CHILD_IncreasingYaw].Weight;
    if (Dir != CHILD_Idle) {
      FLOAT& Side = Dir == CHILD_IncreasingYaw ? W2 : W0;
      FLOAT& Opposite = Dir == CHILD_IncreasingYaw ? W0 : W2;
      // A change of direction passes through idle: the opposite side is emptied first, and its
      // weight goes to idle.
      if (Step <= Opposite) {
        Opposite -= Step;
        W1 += Step;
      } else {
        // What is left of the step moves the wanted side towards Target, up or down, and idle
        // takes the remainder. With Opposite 0.1, Side 0, Target 1 and Step 0.25, Rest is 0.15,
        // giving Side 0.15 and idle 0.85.
        const FLOAT Rest = Step - Opposite;
        Opposite = 0.f;
        if (std::fabs(Target - Side) >= Rest) {
          Side += Target > Side ? Rest : -Rest;
          W1 = 1.f - Side;
        } else {
          Side = Target;
          W1 = 1.f - Target;
        }
      }
    } else if (Step + W1 >= 1.f) {
      W1 = 1.f;
      W0 = 0.f;
      W2 = 0.f;
    } else {
      W1 += Step;
      // At most one side holds weight, so the whole step can come from whichever that is.
      if (W0 > 0.f) {
        W0 -= Step;
      } else {
        W2 -= Step;
      }
    }
    // Takes up rounding left by the additions above.
    W0 = Clamp(W0, 0.f, 1.f);
    W1 = Clamp(W1, 0.f, 1.f);
    W2 = Clamp(W2, 0.f, 1.f);

    // Updated only when the tick was used. After a tick of zero length, the next one still sees
    // the whole yaw change.
    Turn.PrevPitch = Turn.Pawn->Rotation.Pitch;
    Turn.PrevYaw = Turn.Pawn->Rotation.Yaw;
    Turn.PrevRoll = Turn.Pawn->Rotation.Roll;
    Turn.PrevYawDelta = Delta;
  }
  FAnimNodeBlendBaseHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
}

// ---- plant and turn ----

void FGloamAnimNode_PlantTurnHandler::CompileNode(const UAnimNode& Editor, FAnimTreeTemplate& Tree,
                                                  FAnimNodeConst& Const, FAnimNodeInstance& InstanceTemplate) const {
  const UGloamAnimNode_PlantTurn& Node = *CastChecked<UGloamAnimNode_PlantTurn>(const_cast<UAnimNode*>(&Editor));
  FAnimNodeBlendBaseHandler::CompileNode(Editor, Tree, Const, InstanceTemplate);
  FGloamPlantTurnConst& Record = C(Const);
  Record.AngleVariable = Node.AngleVariable;
  Record.CommandVariable = Node.CommandVariable;
  Record.StartPhaseVariable = Node.StartPhaseVariable;
  Record.RatioVariable = Node.RatioVariable;
  Record.MaxAngle = Node.MaxAngle;
  FGloamPlantTurnInstance& Template = I(InstanceTemplate);
  // One slot per child, filled with the no-angle marker. Real angles need the sequences the
  // children play, so TickNode measures them on its first run.
  Template.Angles.Empty();
  Template.MeasuredAnims.Empty();
  for (INT Child = 0; Child < Const.NumChildren; ++Child) {
    Template.Angles.AddItem(GLOAMANIM_NoTurnAngle);
    Template.MeasuredAnims.AddItem(nullptr);
  }
  Template.bMeasured = FALSE;
}

void FGloamAnimNode_PlantTurnHandler::InitInstance(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                                   FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::InitInstance(Tree, Const, Instance);
  const FGloamPlantTurnConst& Record = C(Const);
  // Creates the entry with the exact size TickNode checks for, holding a default command that asks
  // for nothing.
  if (!Record.CommandVariable.IsNone()) {
    const FGloamPlantTurnCommand Zero;
    Tree.GetInputs().FindOrAdd(ResolveAnimInputKey(Record.CommandVariable, *Const.SubTreePath), (INT)sizeof(Zero), &Zero);
  }
  // The ratio output exists from the start and reads 0 until the first tick writes it.
  if (!Record.RatioVariable.IsNone()) {
    const FLOAT Zero = 0.f;
    Tree.GetOutputs().FindOrAdd(ResolveAnimInputKey(Record.RatioVariable, *Const.SubTreePath), (INT)sizeof(Zero), &Zero);
  }
}

void FGloamAnimNode_PlantTurnHandler::OnInit(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                             FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::OnBecomeRelevant(Tree, Const, Instance);
}

void FGloamAnimNode_PlantTurnHandler::PlayAnim(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                               FAnimNodeInstance& Instance, UBOOL, FLOAT, FLOAT) const {
  // Same path as OnInit. The unnamed flag and two floats are ignored; clip times are set in
  // TickNode, from the command or the start phase.
  FAnimNodeBlendBaseHandler::OnBecomeRelevant(Tree, Const, Instance);
}

void FGloamAnimNode_PlantTurnHandler::CollectReferences(TArray<UObject*>& Out, const FAnimNodeConst& Const,
                                                        const FAnimNodeInstance& Instance) const {
  FAnimNodeBlendBaseHandler::CollectReferences(Out, Const, Instance);
  // MeasuredAnims caches raw object pointers, with null for children that play no sequence, so
  // they are reported beside the base's references.
  for (UAnimSequence* Anim : I(Instance).MeasuredAnims) {
    if (Anim) Out.AddItem(Anim);
  }
}

FAnimSequenceInstance* FGloamAnimNode_PlantTurnHandler::FindChildSequence(FAnimTreeInstance& Tree,
                                                                          const FAnimNodeConst& Const, INT Child) {
  if (Child < 0 || Child >= Const.NumChildren || Const.Children[Child].Node == INDEX_NONE) return nullptr;
  const INT Played = FindPlayedNode(Tree, Const.Children[Child].Node);
  // The type check must come before the static_cast, since the node found may be of another kind.
  if (Played == INDEX_NONE || !Tree.GetHandler(Played).IsNodeOfType(ANIMNODE_Sequence)) return nullptr;
  return &static_cast<FAnimSequenceInstance&>(Tree.GetInstance(Played));
}

// Returns the clip's signed turn in radians; Anim must not be null. A 270 degree turn at even
// speed reads as 135 + 135, where one measure would give -90. A half without root motion adds
// nothing, and small totals become exactly 0, the value FindBracket accepts for either direction.
FLOAT FGloamAnimNode_PlantTurnHandler::MeasureTurn(UAnimSequence* Anim) {
  const FLOAT Length = Anim->SequenceLength;
  FBoneAtom FirstHalf, SecondHalf;
  FLOAT Total = 0.f;
  // Two halves: a turn of half a circle or more would fold over in one measure.
  if (GetRootMotionDelta(Anim, 0, 0.f, 0.5f * Length, FirstHalf)) Total += YawOf(FirstHalf.Rotation);
  if (GetRootMotionDelta(Anim, 0, 0.5f * Length, Length, SecondHalf)) Total += YawOf(SecondHalf.Rotation);
  return std::fabs(Total) < MinTurn ? 0.f : Total;
}

void FGloamAnimNode_PlantTurnHandler::Measure(FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                              FAnimNodeInstance& Instance) const {
  FGloamPlantTurnInstance& Turn = I(Instance);
  while (Turn.Angles.Num() < Const.NumChildren) Turn.Angles.AddItem(GLOAMANIM_NoTurnAngle);
  while (Turn.MeasuredAnims.Num() < Const.NumChildren) Turn.MeasuredAnims.AddItem(nullptr);
  // A child is measured again only when its sequence differs from the cached one, as each measure
  // reads root motion twice.
  for (INT Child = 0; Child < Const.NumChildren; ++Child) {
    FAnimSequenceInstance* Play = FindChildSequence(Tree, Const, Child);
    UAnimSequence* Anim = Play ? Play->Sequence : nullptr;
    if (!Anim) {
      Turn.Angles[Child] = GLOAMANIM_NoTurnAngle;
      Turn.MeasuredAnims[Child] = nullptr;
    } else if (Turn.MeasuredAnims[Child] != Anim) {
      Turn.Angles[Child] = MeasureTurn(Anim);
      Turn.MeasuredAnims[Child] = Anim;
    }
  }
  // Angles grow from child 0 to child 1; equal ones give no direction to follow.
  if (Const.NumChildren >= 2 && Turn.Angles[0] != GLOAMANIM_NoTurnAngle && Turn.Angles[1] != GLOAMANIM_NoTurnAngle &&
      Turn.Angles[1] < Turn.Angles[0]) {
    // Flips the sign of the whole set, so clips of 90 and -90 degrees become -90 and 90. Markers
    // are skipped because they are recognised by exact value.
    for (FLOAT& Angle : Turn.Angles) {
      if (Angle != GLOAMANIM_NoTurnAngle) Angle = -Angle;
    }
  }
  Turn.bMeasured = TRUE;
}

// Brings an angle into the full circle that ends at MaxRadians, upper end included. With a maximum
// of 180 degrees, 270 becomes -90 and -180 becomes 180; with 225, -150 becomes 210. NaN and
// infinity give 0.
FLOAT FGloamAnimNode_PlantTurnHandler::WrapIntoWindow(FLOAT Angle, FLOAT MaxRadians) {
  if (!std::isfinite(Angle)) return 0.f;
  const FLOAT Turns = std::ceil((Angle - MaxRadians) / TwoPi);
  FLOAT Result = Angle - Turns * TwoPi;
  // Rounding in the division can leave the result one turn outside the window.
  if (Result > MaxRadians) Result -= TwoPi;
  if (Result <= MaxRadians - TwoPi) Result += TwoPi;
  return Result;
}

// Finds the largest angle below A and the smallest at or above it; either may stay INDEX_NONE. For
// clips at -90, 0 and 90 degrees, A = 45 gives 0 and 90, while A = 120 gives only 90, as Below.
void FGloamAnimNode_PlantTurnHandler::FindBracket(const TArray<FLOAT>& Angles, FLOAT A, INT& OutBelow, INT& OutAbove) {
  OutBelow = INDEX_NONE;
  OutAbove = INDEX_NONE;
  for (INT Child = 0; Child < Angles.Num(); ++Child) {
    const FLOAT Angle = Angles[Child];
    if (Angle == GLOAMANIM_NoTurnAngle) continue;
    // Clips turning the other way are left out, so a left turn is never mixed with a right one. A
    // zero clip fits both directions, and A = 0 counts as positive.
    if (Angle != 0.f && (Angle >= 0.f) != (A >= 0.f)) continue;
    if (Angle < A) {
      if (OutBelow == INDEX_NONE || Angle >= Angles[OutBelow]) OutBelow = Child;
    } else if (OutAbove == INDEX_NONE || Angle < Angles[OutAbove]) {
      OutAbove = Child;
    }
  }
}

namespace {

void ApplyStartPhase(FAnimTreeInstance& Tree, const FAnimNodeConst& Const, const FGloamPlantTurnConst& Record,
                     INT Child) {
  if (Record.StartPhaseVariable.IsNone()) return;
  INT Phase = 0;
  Tree.GetInputs().Read(ResolveAnimInputKey(Record.StartPhaseVariable, *Const.SubTreePath), &Phase, (INT)sizeof(Phase));
  // The range test lets the phase be cast to BYTE without loss.
  if (Phase == GLOAMANIM_NoStartPhase || Phase < 0 || Phase > 255) return;
  FAnimSequenceInstance* Play = FGloamAnimNode_PlantTurnHandler::FindChildSequence(Tree, Const, Child);
  const FGloamSequenceAnimRecord* Entry = Play && Play->Sequence ? GetSequenceAnimInfoForActor(Play->Sequence) : nullptr;
  if (!Entry) return;
  // A negative marker value starts the clip at 0. The input is not cleared here, so the clip is
  // set to the marker again on each tick that still finds a phase.
  Play->CurrentTime = Clamp(Max(FindMarkerValue(*Entry, (BYTE)Phase), 0.f), 0.f, Play->Sequence->SequenceLength);
}

}  // namespace

void FGloamAnimNode_PlantTurnHandler::TickNode(FLOAT DeltaSeconds, FAnimTreeInstance& Tree, const FAnimNodeConst& Const,
                                               FAnimNodeInstance& Instance) const {
  const FGloamPlantTurnConst& Record = C(Const);
  // Returns before the base tick too, so without an angle variable the node leaves its weights
  // alone.
  if (Record.AngleVariable.IsNone()) return;
  FGloamPlantTurnInstance& Turn = I(Instance);
  FAnimBlackboard& Inputs = Tree.GetInputs();

  if (!Record.CommandVariable.IsNone()) {
    const DWORD Key = ResolveAnimInputKey(Record.CommandVariable, *Const.SubTreePath);
    const INT Entry = Inputs.FindEntry(Key);
    // The size must match before the raw entry may be read as a command.
    if (Entry != INDEX_NONE && Inputs.GetEntry(Entry).Size == (INT)sizeof(FGloamPlantTurnCommand)) {
      FGloamPlantTurnCommand* Command = Inputs.Get<FGloamPlantTurnCommand>(Inputs.GetEntry(Entry).Offset);
      if (Command->Flags & 0x2) {
        for (INT Child = 0; Child < Const.NumChildren; ++Child) {
          FAnimSequenceInstance* Play = FindChildSequence(Tree, Const, Child);
          // One time is given to every child, each clamped to its own clip's length. This runs
          // before ApplyStartPhase, so a start phase overrides it on the chosen children.
          if (Play && Play->Sequence) Play->CurrentTime = Clamp(Command->Time, 0.f, Play->Sequence->SequenceLength);
        }
        *Command = FGloamPlantTurnCommand();
      }
    }
  }

  if (!Turn.bMeasured) Measure(Tree, Const, Instance);
  FLOAT A = 0.f;
  Inputs.Read(ResolveAnimInputKey(Record.AngleVariable, *Const.SubTreePath), &A, (INT)sizeof(A));
  A = WrapIntoWindow(A, Record.MaxAngle * DEG_TO_RAD);

  for (INT Child = 0; Child < Const.NumChildren; ++Child) Instance.Children[Child].Weight = 0.f;
  INT Below, Above;
  FindBracket(Turn.Angles, A, Below, Above);
  FLOAT Ratio = 1.f;
  if (Below == INDEX_NONE && Above == INDEX_NONE) {
    // No measured clip turns the right way: child 0 plays alone and the ratio stays 1.
    if (Const.NumChildren > 0) Instance.Children[0].Weight = 1.f;
  } else if (Below == INDEX_NONE || Above == INDEX_NONE) {
    const INT Only = Below != INDEX_NONE ? Below : Above;
    Instance.Children[Only].Weight = 1.f;
    ApplyStartPhase(Tree, Const, Record, Only);
    // How much of the clip's turn is wanted: 45 degrees asked of a 90 degree clip gives 0.5. A
    // clip without turn would divide by zero, so it keeps 1.
    Ratio = Turn.Angles[Only] != 0.f ? A / Turn.Angles[Only] : 1.f;
  } else {
    // Linear blend that meets A. For A = 30 between 0 and 90 degrees, m is about 0.67, and 0.33 of
    // 90 gives back 30. Below is strictly less than A and Above is not, so the divisor cannot be
    // 0. The ratio stays 1 since the blend already gives the angle.
    const FLOAT m = (A - Turn.Angles[Above]) / (Turn.Angles[Below] - Turn.Angles[Above]);
    Instance.Children[Below].Weight = m;
    Instance.Children[Above].Weight = 1.f - m;
    ApplyStartPhase(Tree, Const, Record, Below);
    ApplyStartPhase(Tree, Const, Record, Above);
  }
  Turn.RequestedAngle = A;
  Turn.Ratio = Ratio;
  if (!Record.RatioVariable.IsNone()) {
    Tree.GetOutputs().Write(ResolveAnimInputKey(Record.RatioVariable, *Const.SubTreePath), &Ratio, (INT)sizeof(Ratio));
  }
  FAnimNodeBlendBaseHandler::TickNode(DeltaSeconds, Tree, Const, Instance);
}
