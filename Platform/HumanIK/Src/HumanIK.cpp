// The inverse-kinematics kit: characters, states, effector sets and the two-bone limb solve.
#include "HumanIK.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

struct FVec {
  float X = 0.f, Y = 0.f, Z = 0.f;
  FVec operator+(const FVec& V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
  FVec operator-(const FVec& V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
  FVec operator*(float S) const { return {X * S, Y * S, Z * S}; }
  float Dot(const FVec& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
  FVec Cross(const FVec& V) const { return {Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X}; }
  float Length() const { return std::sqrt(Dot(*this)); }
};

struct FRot {
  float X = 0.f, Y = 0.f, Z = 0.f, W = 1.f;
  // Rotates by Q first, then by this.
  FRot operator*(const FRot& Q) const {
    return {W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y, W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
            W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W, W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z};
  }
  FVec Rotate(const FVec& V) const {
    const FVec Q{X, Y, Z};
    const FVec T = Q.Cross(V) * 2.f;
    return V + T * W + Q.Cross(T);
  }
  FRot Normalized() const {
    const float S = X * X + Y * Y + Z * Z + W * W;
    if (S <= 1e-12f) return {};
    const float R = 1.f / std::sqrt(S);
    return {X * R, Y * R, Z * R, W * R};
  }
};

// The shortest turn that takes the unit vector From onto the unit vector To.
FRot TurnBetween(const FVec& From, const FVec& To) {
  const float D = From.Dot(To);
  if (D < -0.999999f) {
    // Half a turn about any axis at right angles to From.
    FVec Axis = FVec{1.f, 0.f, 0.f}.Cross(From);
    if (Axis.Length() < 1e-4f) Axis = FVec{0.f, 1.f, 0.f}.Cross(From);
    Axis = Axis * (1.f / Axis.Length());
    return {Axis.X, Axis.Y, Axis.Z, 0.f};
  }
  const FVec C = From.Cross(To);
  return FRot{C.X, C.Y, C.Z, 1.f + D}.Normalized();
}

struct FNodeTransform {
  FVec T;
  FRot Q;
  FVec S{1.f, 1.f, 1.f};
};

}  // namespace

struct HIKCharacter {
  std::vector<HIKNodeDefinition> Nodes;
  std::unordered_map<int, int> NodeIndex;
  struct FLimb {
    int EffectorId;
    int Root, Mid, End;  // node indices
  };
  std::vector<FLimb> Limbs;
  std::unordered_map<int, int> EffectorIndex;

  int FindNode(int Id) const {
    auto It = NodeIndex.find(Id);
    return It == NodeIndex.end() ? -1 : It->second;
  }
};

struct HIKCharacterState {
  std::vector<FNodeTransform> Nodes;
};

struct HIKEffectorSetState {
  struct FEffector {
    FVec Target;
    float Reach = 0.f;
  };
  std::vector<FEffector> Effectors;
};

HIKCharacter* HIKCreateCharacter(const HIKNodeDefinition* Nodes, int NumNodes, const HIKLimbDefinition* Limbs,
                                 int NumLimbs) {
  if (NumNodes < 0 || NumLimbs < 0 || (NumNodes > 0 && !Nodes) || (NumLimbs > 0 && !Limbs)) return nullptr;
  auto Character = std::make_unique<HIKCharacter>();
  for (int i = 0; i < NumNodes; ++i) {
    if (Nodes[i].Id == -1 || Nodes[i].Id == -2 || !Character->NodeIndex.emplace(Nodes[i].Id, i).second) return nullptr;
    Character->Nodes.push_back(Nodes[i]);
  }
  for (const HIKNodeDefinition& Node : Character->Nodes) {
    if (Node.ParentId != -1 && Character->FindNode(Node.ParentId) < 0) return nullptr;
  }
  for (int i = 0; i < NumLimbs; ++i) {
    const HIKLimbDefinition& Def = Limbs[i];
    HIKCharacter::FLimb Limb{Def.EffectorId, Character->FindNode(Def.RootNodeId), Character->FindNode(Def.MidNodeId),
                             Character->FindNode(Def.EndNodeId)};
    if (Limb.Root < 0 || Limb.Mid < 0 || Limb.End < 0) return nullptr;
    if (!Character->EffectorIndex.emplace(Def.EffectorId, i).second) return nullptr;
    Character->Limbs.push_back(Limb);
  }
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
  Effectors->Effectors.resize(Character->Limbs.size());
  return Effectors;
}

void HIKDestroyEffectorSetState(HIKEffectorSetState* Effectors) { delete Effectors; }

void HIKSetNodeTransform(const HIKCharacter* Character, HIKCharacterState* State, int NodeId, const float T[4],
                         const float Q[4], const float S[4]) {
  if (!Character || !State) return;
  const int Index = Character->FindNode(NodeId);
  if (Index < 0 || Index >= (int)State->Nodes.size()) return;
  FNodeTransform& Node = State->Nodes[Index];
  Node.T = {T[0], T[1], T[2]};
  Node.Q = {Q[0], Q[1], Q[2], Q[3]};
  Node.S = {S[0], S[1], S[2]};
}

void HIKGetNodeTransform(const HIKCharacter* Character, const HIKCharacterState* State, int NodeId, float T[4],
                         float Q[4], float S[4]) {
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
  auto It = Character->EffectorIndex.find(EffectorId);
  if (It == Character->EffectorIndex.end() || It->second >= (int)Effectors->Effectors.size()) return;
  Effectors->Effectors[It->second] = {{T[0], T[1], T[2]}, std::clamp(Reach, 0.f, 1.f)};
}

void HIKSolve(const HIKCharacter* Character, HIKCharacterState* Out, const HIKEffectorSetState* Effectors,
              const HIKCharacterState* In) {
  if (!Character || !Out || !In) return;
  if (Out != In) Out->Nodes = In->Nodes;
  if (!Effectors) return;
  const size_t NumLimbs = std::min(Character->Limbs.size(), Effectors->Effectors.size());
  for (size_t i = 0; i < NumLimbs; ++i) {
    const HIKEffectorSetState::FEffector& Effector = Effectors->Effectors[i];
    if (!(Effector.Reach > 0.f)) continue;
    const HIKCharacter::FLimb& Limb = Character->Limbs[i];
    FNodeTransform& Root = Out->Nodes[Limb.Root];
    FNodeTransform& Mid = Out->Nodes[Limb.Mid];
    FNodeTransform& End = Out->Nodes[Limb.End];
    const FVec A = Root.T, B = Mid.T, C = End.T;
    const float Upper = (B - A).Length();
    const float Lower = (C - B).Length();
    const FVec Goal = C + (Effector.Target - C) * Effector.Reach;
    FVec ToGoal = Goal - A;
    const float GoalDistance = ToGoal.Length();
    if (Upper < 1e-6f || Lower < 1e-6f || GoalDistance < 1e-6f) continue;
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
    Bend = Bend - ToGoal * Bend.Dot(ToGoal);
    if (Bend.Length() < 1e-5f) {
      Bend = ToGoal.Cross(FVec{0.f, 0.f, 1.f});
      if (Bend.Length() < 1e-5f) Bend = ToGoal.Cross(FVec{0.f, 1.f, 0.f});
    }
    Bend = Bend * (1.f / Bend.Length());

    const float CosRoot =
        std::clamp((Upper * Upper + Reachable * Reachable - Lower * Lower) / (2.f * Upper * Reachable), -1.f, 1.f);
    const float SinRoot = std::sqrt(std::max(0.f, 1.f - CosRoot * CosRoot));
    const FVec NewMid = A + ToGoal * (Upper * CosRoot) + Bend * (Upper * SinRoot);
    const FVec NewEnd = A + ToGoal * Reachable;

    const FRot RootTurn = TurnBetween((B - A) * (1.f / Upper), (NewMid - A) * (1.f / Upper));
    const FVec TurnedLower = RootTurn.Rotate(C - B);
    const FRot MidTurn = TurnBetween(TurnedLower * (1.f / Lower), (NewEnd - NewMid) * (1.f / Lower));
    Root.Q = (RootTurn * Root.Q).Normalized();
    Mid.Q = (MidTurn * RootTurn * Mid.Q).Normalized();
    Mid.T = NewMid;
    End.T = NewEnd;
  }
}
