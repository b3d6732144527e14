// The full-body side of the IK kit: 44 body effectors, each with a transform and four parameters,
// the copies and blends of states that chains of IK nodes make, and the body solve.
//
// Every effector set holds the 44 body effectors (ids 0 to 43) beside any limb effectors of other
// ids. An effector is a translation (x, y, z, 1), a rotation quaternion (x, y, z, w) and a scale
// (x, y, z, 1) in character space, with a translation reach, a rotation reach, a pull and a resist,
// each in [0, 1]. The kit's quaternions are in the same convention as its node transforms.
//
// The body solve (HIKSolve) first moves and turns each node bound to an effector (HIKBindEffector)
// by that effector's reaches, the nodes that hang from it moving along, in parents-first order; then
// it solves the two-bone limbs by their effectors' translation reach and turns each limb's end node
// toward its effector's rotation by the rotation reach. Pull and resist are kept for the callers
// and do not change the solve.
#pragma once

struct HIKCharacter;
struct HIKCharacterState;
struct HIKEffectorSetState;

inline constexpr int HIK_EFFECTOR_COUNT = 44;

// The body effectors the game's nodes reach.
enum EHIKEffectorId : int {
  HIKEffector_Hips = 0,
  HIKEffector_LeftAnkle = 1,
  HIKEffector_RightAnkle = 2,
  HIKEffector_LeftWrist = 3,
  HIKEffector_RightWrist = 4,
  HIKEffector_ChestEnd = 10,
  HIKEffector_LeftFootReach = 11,
  HIKEffector_RightFootReach = 12,
  HIKEffector_Head = 15,
};

enum EHIKEffectorParameter : int {
  HIKParameter_TranslationReach = 0,
  HIKParameter_RotationReach = 1,
  HIKParameter_Pull = 2,
  HIKParameter_Resist = 3,
  HIK_EFFECTOR_PARAMETER_COUNT = 4,
};

// Effector EffectorId (0 to 43) moves and turns node NodeId; -1 unbinds it. FALSE for an unknown
// effector or node.
bool HIKBindEffector(HIKCharacter* Character, int EffectorId, int NodeId);

// Unknown effectors are ignored (set) or read as the identity with parameters 0 (get).
void HIKGetEffectorTransform(const HIKCharacter* Character, const HIKEffectorSetState* Effectors, int EffectorId,
                             float T[4], float Q[4], float S[4]);
void HIKSetEffectorTransform(const HIKCharacter* Character, HIKEffectorSetState* Effectors, int EffectorId,
                             const float T[4], const float Q[4], const float S[4]);
float HIKGetEffectorParameter(const HIKCharacter* Character, const HIKEffectorSetState* Effectors, int EffectorId,
                              int Parameter);
// The value is clamped to [0, 1].
void HIKSetEffectorParameter(const HIKCharacter* Character, HIKEffectorSetState* Effectors, int EffectorId,
                             int Parameter, float Value);

// Copies between states of one character; nothing when either is null.
void HIKCopyCharacterState(HIKCharacterState* Dest, const HIKCharacterState* Source);
void HIKCopyEffectorSetState(HIKEffectorSetState* Dest, const HIKEffectorSetState* Source);

// Out = A blended toward B by Alpha (0: A, 1: B): translations and scales in a straight line,
// rotations the short way. Out may be A or B.
void HIKBlendCharacterStates(HIKCharacterState* Out, const HIKCharacterState* A, const HIKCharacterState* B,
                             float Alpha);

// Out's effectors = A's blended toward B's by Alpha: translations and the four parameters in a
// straight line, rotations the short way; scales stay A's. Out may be A or B.
void HIKBlendEffectorSetStates(HIKEffectorSetState* Out, const HIKEffectorSetState* A, const HIKEffectorSetState* B,
                               float Alpha);
