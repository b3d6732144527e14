// The inverse-kinematics kit: characters, states, effector sets and the solve.
#include "HumanIK.h"

#include "HumanIKInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace HIKDetail;

namespace HIKDetail {

// Builds characters from node and limb definitions, keeps poses and effector targets in arrays
// laid out in the character's order, and solves a pose against those targets. Ids become array
// indices through the character's lookups, so a state or effector set belongs with the character
// it was created from. HIKSolve copies the input pose, lets bound body effectors move whole
// subtrees, then bends the limbs from the pose this leaves. Node transforms are in character
// space, so moving a parent does not carry its children unless the code walks them. TurnBetween
// and Slerp supply the rotations for both stages.
FRot TurnBetween(const FVec& From, const FVec& To) {
  const float D = From.Dot(To);
  if (D < -0.999999f) {
    // Half a turn about any axis at right angles to From.
    FVec Axis = FVec{1.f, 0.f, 0.f}.Cross(From);
    // From lying along X makes the first cross product vanish, so Y is tried instead.
    if (Axis.Length() < 1e-4f) Axis = FVec{0.f, 1.f, 0.f}.Cross(From);
    Axis = Axis * (1.f / Axis.Length());
    return {Axis.X, Axis.Y, Axis.Z, 0.f};
  }
  const FVec C = From.Cross(To);
  // For unit vectors this is the half-angle quaternion before scaling. From X to Y, C is (0, 0, 1)
  // and 1 + D is 1, which normalizes to about (0, 0, 0.707, 0.707), a quarter turn about Z. Near
  // opposite directions all four parts approach zero, hence the branch above.
  return FRot{C.X, C.Y, C.Z, 1.f + D}.Normalized();
}

FRot Slerp(const FRot& A, const FRot& B, float Alpha) {
  float Cos = A.Dot(B);
  // A quaternion and its negative are the same rotation; flipping B when the dot product is
  // negative takes the short way round.
  const float Sign = Cos < 0.f ? -1.f : 1.f;
  Cos *= Sign;
  float WeightA = 1.f - Alpha, WeightB = Alpha * Sign;
  // Nearly equal rotations keep the linear weights, because dividing by the sine of a tiny angle
  // would blow up. Otherwise, with Cos 0.5 the angle is 60 degrees, and Alpha 0.5 weighs both
  // sides by sin 30 / sin 60, about 0.577.
  if (Cos < 0.9999f) {
    const float Angle = std::acos(Cos);
    const float InvSin = 1.f / std::sin(Angle);
    WeightA = std::sin((1.f - Alpha) * Angle) * InvSin;
    WeightB = std::sin(Alpha * Angle) * InvSin * Sign;
  }
  return FRot{A.X * WeightA + B.X * WeightB, A.Y * WeightA + B.Y * WeightB, A.Z * WeightA + B.Z * WeightB,
              A.W * WeightA + B.W * WeightB}
      .Normalized();
}

}  // namespace HIKDetail

HIKCharacter* HIKCreateCharacter(const HIKNodeDefinition* Nodes, int NumNodes, const HIKLimbDefinition* Limbs,
                                 int NumLimbs) {
  if (NumNodes < 0 || NumLimbs < 0 || (NumNodes > 0 && !Nodes) || (NumLimbs > 0 && !Limbs)) return nullptr;
  auto Character = std::make_unique<HIKCharacter>();
  for (int i = 0; i < NumNodes; ++i) {
    // -1 marks a node without a parent, so it cannot be an id. emplace also refuses an id seen
    // before, and the unique_ptr frees the partly built character on every early return.
    if (Nodes[i].Id == -1 || Nodes[i].Id == -2 || !Character->NodeIndex.emplace(Nodes[i].Id, i).second) return nullptr;
    Character->Nodes.push_back(Nodes[i]);
  }
  // A second pass, so that a child may be listed before its parent.
  for (const HIKNodeDefinition& Node : Character->Nodes) {
    if (Node.ParentId != -1 && Character->FindNode(Node.ParentId) < 0) return nullptr;
  }
  for (int i = 0; i < NumLimbs; ++i) {
    const HIKLimbDefinition& Def = Limbs[i];
    HIKCharacter::FLimb Limb{Def.EffectorId, Character->FindNode(Def.RootNodeId), Character->FindNode(Def.MidNodeId),
                             Character->FindNode(Def.EndNodeId)};
    if (Limb.Root < 0 || Limb.Mid < 0 || Limb.End < 0) return nullptr;
    // Body effector ids already own the first 44 slots, so such a limb adds none, and repeats are
    // found by searching the limbs accepted so far.
    if (Def.EffectorId >= 0 && Def.EffectorId < HIK_EFFECTOR_COUNT) {
      for (const HIKCharacter::FLimb& Other : Character->Limbs) {
        if (Other.EffectorId == Def.EffectorId) return nullptr;
      }
    } else {
      // Other ids take slots from 44 up in order of definition: limbs with effectors 100, 3 and
      // 200 give slot 44 to 100 and slot 45 to 200.
      const int Slot = HIK_EFFECTOR_COUNT + (int)Character->EffectorIndex.size();
      if (!Character->EffectorIndex.emplace(Def.EffectorId, Slot).second) return nullptr;
    }
    Character->Limbs.push_back(Limb);
  }
  // Index 0 is a real node, so unbound has to be -1.
  for (int& Bound : Character->BoundNode) Bound = -1;
  const int Count = (int)Character->Nodes.size();
  Character->ChildNodes.resize(Count);
  std::vector<int> Depth(Count, -1);
  for (int i = 0; i < Count; ++i) {
    const int Parent = Character->FindNode(Character->Nodes[i].ParentId);
    if (Parent >= 0) Character->ChildNodes[Parent].push_back(i);
  }
  // Parents first; a parent loop leaves its nodes out and is refused.
  for (int i = 0; i < Count; ++i) {
    if (Character->FindNode(Character->Nodes[i].ParentId) >= 0) continue;
    // Depth first from each root. A node is recorded before its children are pushed, which gives
    // the parents-first order the body solve relies on.
    std::vector<int> Stack{i};
    while (!Stack.empty()) {
      const int Node = Stack.back();
      Stack.pop_back();
      Character->TopDown.push_back(Node);
      for (int Child : Character->ChildNodes[Node]) Stack.push_back(Child);
    }
  }
  // Nodes in a loop hang from no root and are never visited. With one root and two nodes that name
  // each other as parent, TopDown holds 1 of 3.
  if ((int)Character->TopDown.size() != Count) return nullptr;
  return Character.release();
}

void HIKDestroyCharacter(HIKCharacter* Character) { delete Character; }

int HIKGetNodeCount(const HIKCharacter* Character) { return Character ? (int)Character->Nodes.size() : 0; }

HIKCharacterState* HIKCreateCharacterState(const HIKCharacter* Character) {
  if (!Character) return nullptr;
  HIKCharacterState* State = new HIKCharacterState;
  State->Nodes.resize(Character->Nodes.size());
  return State;
}

void HIKDestroyCharacterState(HIKCharacterState* State) { delete State; }

HIKEffectorSetState* HIKCreateEffectorSetState(const HIKCharacter* Character) {
  if (!Character) return nullptr;
  HIKEffectorSetState* Effectors = new HIKEffectorSetState;
  // Sized once, from the slots the character has now: the body effectors plus the limbs' own ids.
  Effectors->Effectors.resize(Character->NumEffectorSlots());
  return Effectors;
}

void HIKDestroyEffectorSetState(HIKEffectorSetState* Effectors) { delete Effectors; }

void HIKSetNodeTransform(const HIKCharacter* Character, HIKCharacterState* State, int NodeId, const float T[4],
                         const float Q[4], const float S[4]) {
  if (!Character || !State) return;
  const int Index = Character->FindNode(NodeId);
  // The range check covers a state whose node array is shorter than this character's.
  if (Index < 0 || Index >= (int)State->Nodes.size()) return;
  FNodeTransform& Node = State->Nodes[Index];
  Node.T = {T[0], T[1], T[2]};
  // Stored as given, without normalizing; the fourth components of T and S are dropped and read
  // back as 1.
  Node.Q = {Q[0], Q[1], Q[2], Q[3]};
  Node.S = {S[0], S[1], S[2]};
}

void HIKGetNodeTransform(const HIKCharacter* Character, const HIKCharacterState* State, int NodeId, float T[4],
                         float Q[4], float S[4]) {
  // This default value is the answer for a null argument or an unknown node, so the outputs are
  // written in every case.
  FNodeTransform Node;
  if (Character && State) {
    const int Index = Character->FindNode(NodeId);
    if (Index >= 0 && Index < (int)State->Nodes.size()) Node = State->Nodes[Index];
  }
  const float Tv[4] = {Node.T.X, Node.T.Y, Node.T.Z, 1.f};
  const float Qv[4] = {Node.Q.X, Node.Q.Y, Node.Q.Z, Node.Q.W};
  const float Sv[4] = {Node.S.X, Node.S.Y, Node.S.Z, 1.f};
  memcpy(T, Tv, sizeof(Tv));
  memcpy(Q, Qv, sizeof(Qv));
  memcpy(S, Sv, sizeof(Sv));
}

void HIKSetEffectorTarget(const HIKCharacter* Character, HIKEffectorSetState* Effectors, int EffectorId,
                          const float T[4], float Reach) {
  if (!Character || !Effectors) return;
  const int Slot = Character->FindEffector(EffectorId);
  if (Slot < 0 || Slot >= (int)Effectors->Effectors.size()) return;
  HIKEffectorSetState::FEffector& Effector = Effectors->Effectors[Slot];
  Effector.T = {T[0], T[1], T[2]};
  // Only the translation and its reach change here; rotation, scale and the other parameters keep
  // their values.
  Effector.Parameters[HIKParameter_TranslationReach] = std::clamp(Reach, 0.f, 1.f);
}

namespace {

// The two-bone solve: the root and middle nodes turn in the limb's bending plane so that the end
// reaches the target, blended from where it is by the reach; the end keeps its orientation.
void SolveLimb(const HIKCharacter::FLimb& Limb, HIKCharacterState& State, const FVec& Target, float Reach) {
  FNodeTransform& Root = State.Nodes[Limb.Root];
  FNodeTransform& Mid = State.Nodes[Limb.Mid];
  FNodeTransform& End = State.Nodes[Limb.End];
  // Copies, not references: the old positions are still needed after the new ones have been worked
  // out.
  const FVec A = Root.T, B = Mid.T, C = End.T;
  const float Upper = (B - A).Length();
  const float Lower = (C - B).Length();
  // A reach of 0.5 puts the goal halfway between the end's present place and the target.
  const FVec Goal = C + (Target - C) * Reach;
  FVec ToGoal = Goal - A;
  const float GoalDistance = ToGoal.Length();
  // A bone without length, or a goal on the root itself, gives no direction to divide out, so the
  // limb stays as it is.
  if (Upper < 1e-6f || Lower < 1e-6f || GoalDistance < 1e-6f) return;
  ToGoal = ToGoal * (1.f / GoalDistance);
  // As close to the goal as the limb reaches, never quite straight so the bend keeps its plane.
  const float Reachable = std::clamp(GoalDistance, std::fabs(Upper - Lower) + 1e-4f, Upper + Lower - 1e-4f);

  // The bending plane: where the middle node sits off the root-to-end line now.
  FVec ToEnd = C - A;
  const float EndDistance = ToEnd.Length();
  FVec Bend = B - A;
  if (EndDistance > 1e-6f) {
    ToEnd = ToEnd * (1.f / EndDistance);
    Bend = Bend - ToEnd * Bend.Dot(ToEnd);
  }
  // The bend must also be at right angles to the new direction, or the middle node would not land
  // at the upper bone's length from the root.
  Bend = Bend - ToGoal * Bend.Dot(ToGoal);
  // A straight limb, or a bend along the goal direction, leaves no plane to keep, so one at right
  // angles to the goal is chosen. The second cross product covers a goal along Z.
  if (Bend.Length() < 1e-5f) {
    Bend = ToGoal.Cross(FVec{0.f, 0.f, 1.f});
    if (Bend.Length() < 1e-5f) Bend = ToGoal.Cross(FVec{0.f, 1.f, 0.f});
  }
  Bend = Bend * (1.f / Bend.Length());

  // Law of cosines for the angle at the root. Bones of 3 and 4 with the end 5 away give (9 + 25 -
  // 16) / 30 = 0.6 and a sine of 0.8, so the middle node sits 1.8 along the goal direction and 2.4
  // along the bend.
  const float CosRoot =
      std::clamp((Upper * Upper + Reachable * Reachable - Lower * Lower) / (2.f * Upper * Reachable), -1.f, 1.f);
  const float SinRoot = std::sqrt(std::max(0.f, 1.f - CosRoot * CosRoot));
  const FVec NewMid = A + ToGoal * (Upper * CosRoot) + Bend * (Upper * SinRoot);
  const FVec NewEnd = A + ToGoal * Reachable;

  const FRot RootTurn = TurnBetween((B - A) * (1.f / Upper), (NewMid - A) * (1.f / Upper));
  // The lower bone follows the root's turn first, so MidTurn holds only what is still missing.
  const FVec TurnedLower = RootTurn.Rotate(C - B);
  const FRot MidTurn = TurnBetween(TurnedLower * (1.f / Lower), (NewEnd - NewMid) * (1.f / Lower));
  Root.Q = (RootTurn * Root.Q).Normalized();
  // The right-hand factor acts first: the middle node takes the root's turn, then its own. End.Q
  // is not written, which keeps the end node's orientation.
  Mid.Q = (MidTurn * RootTurn * Mid.Q).Normalized();
  Mid.T = NewMid;
  End.T = NewEnd;
}

// Moves Node by Offset and turns it by Turn about its own place, with everything hanging from it.
void MoveSubtree(const HIKCharacter& Character, HIKCharacterState& State, int Node, const FVec& Offset,
                 const FRot& Turn) {
  // Copied, because the first pass of the loop overwrites this node's translation while its
  // descendants still need the old place.
  const FVec Pivot = State.Nodes[Node].T;
  std::vector<int> Stack{Node};
  while (!Stack.empty()) {
    const int Index = Stack.back();
    Stack.pop_back();
    FNodeTransform& Moved = State.Nodes[Index];
    // For the node itself the difference is zero and only the offset counts; descendants also
    // swing round the pivot.
    Moved.T = Pivot + Offset + Turn.Rotate(Moved.T - Pivot);
    Moved.Q = (Turn * Moved.Q).Normalized();
    for (int Child : Character.ChildNodes[Index]) Stack.push_back(Child);
  }
}

void SolveBoundEffectors(const HIKCharacter& Character, HIKCharacterState& State, const HIKEffectorSetState& Effectors) {
  // Parents first, so that a turned chest carries the head before the head takes its own turn.
  for (int Node : Character.TopDown) {
    // Several effectors may be bound to one node. They apply in id order, each starting from where
    // the previous one left it.
    for (int Id = 0; Id < HIK_EFFECTOR_COUNT; ++Id) {
      if (Character.BoundNode[Id] != Node) continue;
      const HIKEffectorSetState::FEffector& Effector = Effectors.Effectors[Id];
      const float ReachT = Effector.Parameters[HIKParameter_TranslationReach];
      const float ReachR = Effector.Parameters[HIKParameter_RotationReach];
      // Written as a negated comparison, so that a NaN reach counts as no reach too.
      if (!(ReachT > 0.f) && !(ReachR > 0.f)) continue;
      const FNodeTransform& Current = State.Nodes[Node];
      const FVec Offset = (Effector.T - Current.T) * std::max(ReachT, 0.f);
      FRot Turn;
      if (ReachR > 0.f) {
        const FRot Goal = Slerp(Current.Q, Effector.Q.Normalized(), ReachR);
        // The turn that leads from the current rotation to the goal. MoveSubtree multiplies it
        // from the left, so the node ends at Goal and its descendants turn by the same amount.
        Turn = (Goal * Current.Q.Conjugate()).Normalized();
      }
      MoveSubtree(Character, State, Node, Offset, Turn);
    }
  }
}

}  // namespace

void HIKSolve(const HIKCharacter* Character, HIKCharacterState* Out, const HIKEffectorSetState* Effectors,
              const HIKCharacterState* In) {
  if (!Character || !Out || !In) return;
  // Copied before the checks below, so without usable effectors Out still receives the input pose
  // unchanged.
  if (Out != In) Out->Nodes = In->Nodes;
  // The solve indexes effectors by slot without further checks, so a set with fewer slots than the
  // character needs must stop here.
  if (!Effectors || Effectors->Effectors.size() < (size_t)Character->NumEffectorSlots()) return;
  if (Out->Nodes.size() != Character->Nodes.size()) return;
  SolveBoundEffectors(*Character, *Out, *Effectors);
  // Limbs run in definition order on the same pose, so one that shares nodes with an earlier limb
  // starts from its result.
  for (const HIKCharacter::FLimb& Limb : Character->Limbs) {
    const HIKEffectorSetState::FEffector& Effector = Effectors->Effectors[Character->FindEffector(Limb.EffectorId)];
    const float ReachT = Effector.Parameters[HIKParameter_TranslationReach];
    const float ReachR = Effector.Parameters[HIKParameter_RotationReach];
    if (ReachT > 0.f) SolveLimb(Limb, *Out, Effector.T, ReachT);
    // Separate from the translation reach: an end node can be turned while its limb stays unbent.
    // The rotation was stored as given, so it is normalized before blending.
    if (ReachR > 0.f) {
      FNodeTransform& End = Out->Nodes[Limb.End];
      End.Q = Slerp(End.Q, Effector.Q.Normalized(), ReachR);
    }
  }
}
