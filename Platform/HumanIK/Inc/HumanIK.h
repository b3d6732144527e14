// The inverse-kinematics kit as the engine's IK integration reaches it: a character (its nodes and
// the limbs that can reach), character states (each node's transform in character space), effector
// sets (where the limbs should reach, and how far), the solve and the node query.
//
// The kit solves two-bone limbs analytically: for each limb whose effector has a reach above 0,
// the limb's root and middle nodes turn in the limb's current bending plane so that its end node
// reaches the target (blended from where it is by the reach), as far as the limb's lengths allow;
// the end node keeps its orientation. The body effectors of HumanIKEffectors.h move, turn and
// orient nodes as well, before the limbs are solved. Solving needs no threads of its own:
// the engine runs it on its worker pool, one character state per job.
//
// Transforms are translation (x, y, z, 1), rotation quaternion (x, y, z, w) and scale (x, y, z, 1),
// four floats each.
#pragma once

struct HIKCharacter;
struct HIKCharacterState;
struct HIKEffectorSetState;

// A node of the character: its id (any value but -1 and -2) and its parent's id (-1 for none).
struct HIKNodeDefinition {
  int Id;
  int ParentId;
};

// A two-bone limb: its effector's id and the ids of its root, middle and end nodes.
struct HIKLimbDefinition {
  int EffectorId;
  int RootNodeId;
  int MidNodeId;
  int EndNodeId;
};

// Null when a node id repeats, a parent or a limb's node is unknown, the parents loop, or an
// effector id repeats. A limb whose effector id is 0 to 43 reaches through that body effector.
HIKCharacter* HIKCreateCharacter(const HIKNodeDefinition* Nodes, int NumNodes, const HIKLimbDefinition* Limbs,
                                 int NumLimbs);
void HIKDestroyCharacter(HIKCharacter* Character);
int HIKGetNodeCount(const HIKCharacter* Character);

// Every node at the identity; every effector at the origin with a reach of 0.
HIKCharacterState* HIKCreateCharacterState(const HIKCharacter* Character);
void HIKDestroyCharacterState(HIKCharacterState* State);
HIKEffectorSetState* HIKCreateEffectorSetState(const HIKCharacter* Character);
void HIKDestroyEffectorSetState(HIKEffectorSetState* Effectors);

// A node's transform in a state; unknown ids are ignored (set) or read as the identity (get).
void HIKSetNodeTransform(const HIKCharacter* Character, HIKCharacterState* State, int NodeId, const float T[4],
                         const float Q[4], const float S[4]);
void HIKGetNodeTransform(const HIKCharacter* Character, const HIKCharacterState* State, int NodeId, float T[4],
                         float Q[4], float S[4]);

// Where a limb's end should be, and how far toward it (0 not at all, 1 all the way).
void HIKSetEffectorTarget(const HIKCharacter* Character, HIKEffectorSetState* Effectors, int EffectorId,
                          const float T[4], float Reach);

// Out = In with every reaching limb solved. Out and In may be the same state.
void HIKSolve(const HIKCharacter* Character, HIKCharacterState* Out, const HIKEffectorSetState* Effectors,
              const HIKCharacterState* In);
