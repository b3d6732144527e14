// The body effectors, state copies and blends.
#include "HumanIKEffectors.h"

#include "HumanIKInternal.h"

#include <algorithm>
#include <cstring>

using namespace HIKDetail;

namespace {

// Body effector ids are their own slot, other limb ids are looked up in the character's
// EffectorIndex, and an id found in neither gives null. The pointer goes into the set's vector, so
// it must not be kept across a resize of that vector.
HIKEffectorSetState::FEffector* FindEffector(const HIKCharacter* Character, HIKEffectorSetState* Effectors, int Id) {
  if (!Character || !Effectors) return nullptr;
  const int Slot = Character->FindEffector(Id);
  // The slot comes from the character, the storage from the set, so a set with fewer slots than
  // the character expects must be caught here before it is indexed.
  return Slot >= 0 && Slot < (int)Effectors->Effectors.size() ? &Effectors->Effectors[Slot] : nullptr;
}

}  // namespace

bool HIKBindEffector(HIKCharacter* Character, int EffectorId, int NodeId) {
  if (!Character || EffectorId < 0 || EffectorId >= HIK_EFFECTOR_COUNT) return false;
  // FindNode answers -1 for an unknown id, the same value that means unbound. The caller's own -1
  // is therefore told apart first, and a failed lookup returns before the old binding is touched.
  const int Node = NodeId == -1 ? -1 : Character->FindNode(NodeId);
  if (NodeId != -1 && Node < 0) return false;
  Character->BoundNode[EffectorId] = Node;
  return true;
}

void HIKGetEffectorTransform(const HIKCharacter* Character, const HIKEffectorSetState* Effectors, int EffectorId,
                             float T[4], float Q[4], float S[4]) {
  // Holds the rest values (zero translation, identity turn, unit scale), which the caller reads
  // when the id has no slot.
  HIKEffectorSetState::FEffector Effector;
  if (const HIKEffectorSetState::FEffector* Found =
          FindEffector(Character, const_cast<HIKEffectorSetState*>(Effectors), EffectorId)) {
    Effector = *Found;
  }
  const float Tv[4] = {Effector.T.X, Effector.T.Y, Effector.T.Z, 1.f};
  const float Qv[4] = {Effector.Q.X, Effector.Q.Y, Effector.Q.Z, Effector.Q.W};
  const float Sv[4] = {Effector.S.X, Effector.S.Y, Effector.S.Z, 1.f};
  if (T) memcpy(T, Tv, sizeof(Tv));
  if (Q) memcpy(Q, Qv, sizeof(Qv));
  if (S) memcpy(S, Sv, sizeof(Sv));
}

void HIKSetEffectorTransform(const HIKCharacter* Character, HIKEffectorSetState* Effectors, int EffectorId,
                             const float T[4], const float Q[4], const float S[4]) {
  HIKEffectorSetState::FEffector* Effector = FindEffector(Character, Effectors, EffectorId);
  if (!Effector) return;
  // A null part keeps its old value, so a turn can be set without moving the target. The fourth
  // components of T and S are not stored; the getter writes them as 1.
  if (T) Effector->T = {T[0], T[1], T[2]};
  if (Q) Effector->Q = {Q[0], Q[1], Q[2], Q[3]};
  if (S) Effector->S = {S[0], S[1], S[2]};
}

float HIKGetEffectorParameter(const HIKCharacter* Character, const HIKEffectorSetState* Effectors, int EffectorId,
                              int Parameter) {
  const HIKEffectorSetState::FEffector* Effector =
      FindEffector(Character, const_cast<HIKEffectorSetState*>(Effectors), EffectorId);
  if (!Effector || Parameter < 0 || Parameter >= HIK_EFFECTOR_PARAMETER_COUNT) return 0.f;
  return Effector->Parameters[Parameter];
}

void HIKSetEffectorParameter(const HIKCharacter* Character, HIKEffectorSetState* Effectors, int EffectorId,
                             int Parameter, float Value) {
  HIKEffectorSetState::FEffector* Effector = FindEffector(Character, Effectors, EffectorId);
  if (!Effector || Parameter < 0 || Parameter >= HIK_EFFECTOR_PARAMETER_COUNT) return;
  // NaN becomes 0 rather than a reach the solve cannot use.
  Effector->Parameters[Parameter] = Value > 0.f ? std::min(Value, 1.f) : 0.f;
}

void HIKCopyCharacterState(HIKCharacterState* Dest, const HIKCharacterState* Source) {
  // The assignment takes over the source's node count too, so Dest need not have the same size
  // beforehand.
  if (Dest && Source && Dest != Source) Dest->Nodes = Source->Nodes;
}

void HIKCopyEffectorSetState(HIKEffectorSetState* Dest, const HIKEffectorSetState* Source) {
  if (Dest && Source && Dest != Source) Dest->Effectors = Source->Effectors;
}

void HIKBlendCharacterStates(HIKCharacterState* Out, const HIKCharacterState* A, const HIKCharacterState* B,
                             float Alpha) {
  // States with different node counts have no node for node match, so Out is left as it was. Out
  // may be A or B: the resize then changes nothing, and each node is computed in full before it is
  // stored.
  if (!Out || !A || !B || A->Nodes.size() != B->Nodes.size()) return;
  Out->Nodes.resize(A->Nodes.size());
  for (size_t i = 0; i < A->Nodes.size(); ++i) {
    const FNodeTransform& From = A->Nodes[i];
    const FNodeTransform& To = B->Nodes[i];
    FNodeTransform Blended;
    // Alpha is not clamped: from 90 to 100, 0.5 gives 95 and 1.5 gives 105.
    Blended.T = From.T + (To.T - From.T) * Alpha;
    Blended.Q = Slerp(From.Q, To.Q, Alpha);
    Blended.S = From.S + (To.S - From.S) * Alpha;
    Out->Nodes[i] = Blended;
  }
}

void HIKBlendEffectorSetStates(HIKEffectorSetState* Out, const HIKEffectorSetState* A, const HIKEffectorSetState* B,
                               float Alpha) {
  // The same size rule as for character states, and Out may again be one of the inputs.
  if (!Out || !A || !B || A->Effectors.size() != B->Effectors.size()) return;
  Out->Effectors.resize(A->Effectors.size());
  for (size_t i = 0; i < A->Effectors.size(); ++i) {
    const HIKEffectorSetState::FEffector& From = A->Effectors[i];
    const HIKEffectorSetState::FEffector& To = B->Effectors[i];
    HIKEffectorSetState::FEffector Blended = From;
    Blended.T = From.T + (To.T - From.T) * Alpha;
    Blended.Q = Slerp(From.Q, To.Q, Alpha);
    for (int p = 0; p < HIK_EFFECTOR_PARAMETER_COUNT; ++p) {
      // Reaches mix linearly, so 0.2 and 0.6 at an Alpha of 0.5 give 0.4. An Alpha from 0 to 1
      // keeps the result between the two inputs.
      Blended.Parameters[p] = From.Parameters[p] + (To.Parameters[p] - From.Parameters[p]) * Alpha;
    }
    Out->Effectors[i] = Blended;
  }
}
