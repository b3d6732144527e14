// The kit's records and the small vector maths its sources share.
#pragma once

#include "HumanIK.h"
#include "HumanIKEffectors.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace HIKDetail {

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
  FRot Conjugate() const { return {-X, -Y, -Z, W}; }
  float Dot(const FRot& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }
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
FRot TurnBetween(const FVec& From, const FVec& To);
// The short way from A to B (B flipped when it lies in A's opposite hemisphere).
FRot Slerp(const FRot& A, const FRot& B, float Alpha);

struct FNodeTransform {
  FVec T;
  FRot Q;
  FVec S{1.f, 1.f, 1.f};
};

}  // namespace HIKDetail

struct HIKCharacter {
  std::vector<HIKNodeDefinition> Nodes;
  std::unordered_map<int, int> NodeIndex;
  struct FLimb {
    int EffectorId;
    int Root, Mid, End;  // node indices
  };
  std::vector<FLimb> Limbs;
  // Effector id to its slot in an effector set: the body's ids keep their own slot, other limb
  // ids come after them.
  std::unordered_map<int, int> EffectorIndex;
  // Per body effector: the node it moves and turns on its own (-1: none, or a limb's).
  int BoundNode[HIK_EFFECTOR_COUNT];
  // Each node's children, and the nodes in parents-first order.
  std::vector<std::vector<int>> ChildNodes;
  std::vector<int> TopDown;

  int FindNode(int Id) const {
    auto It = NodeIndex.find(Id);
    return It == NodeIndex.end() ? -1 : It->second;
  }
  int FindEffector(int Id) const {
    if (Id >= 0 && Id < HIK_EFFECTOR_COUNT) return Id;
    auto It = EffectorIndex.find(Id);
    return It == EffectorIndex.end() ? -1 : It->second;
  }
  int NumEffectorSlots() const { return HIK_EFFECTOR_COUNT + (int)EffectorIndex.size(); }
};

struct HIKCharacterState {
  std::vector<HIKDetail::FNodeTransform> Nodes;
};

struct HIKEffectorSetState {
  struct FEffector {
    HIKDetail::FVec T;
    HIKDetail::FRot Q;
    HIKDetail::FVec S{1.f, 1.f, 1.f};
    float Parameters[HIK_EFFECTOR_PARAMETER_COUNT] = {0.f, 0.f, 0.f, 0.f};
  };
  std::vector<FEffector> Effectors;
};
