/*
 * Checks the solver, the effector accessors and the state blends through the public functions
 * alone, on two small skeletons with known positions. Each test builds a fixture that creates a
 * character first and then the states made from it, sets targets and reaches, solves, and reads
 * nodes back. Positions share one space rather than being relative to the parent, so the expected
 * numbers can be worked out by hand. Tolerances allow for the rounded rest pose as well as for
 * float error.
 */
#include "HumanIK.h"
#include "HumanIKEffectors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A leg: hip at the origin, knee 40 below and a little forward, ankle 40 below that.
struct FLeg {
  // The nodes are pairs of id and parent id, with -1 for the root. The limb names its effector id
  // first, then its root, middle and end nodes. The character comes first because both states are
  // created from it.
  FLeg() {
    const HIKNodeDefinition Nodes[] = {{10, -1}, {11, 10}, {12, 11}};
    const HIKLimbDefinition Limbs[] = {{100, 10, 11, 12}};
    Character = HIKCreateCharacter(Nodes, 3, Limbs, 1);
    State = HIKCreateCharacterState(Character);
    Effectors = HIKCreateEffectorSetState(Character);
    Set(10, 0.f, 0.f, 0.f);
    // 39.69 is the square root of 40 * 40 - 5 * 5, rounded, so each bone is 40 long to within
    // 0.004. The 5 forward gives the knee a bend direction to keep.
    Set(11, 5.f, 0.f, -39.69f);
    Set(12, 0.f, 0.f, -79.38f);
  }
  // The fixture owns these three raw pointers, so it must not be copied: a second destructor would
  // destroy them again. They go in the reverse order of their creation.
  ~FLeg() {
    HIKDestroyEffectorSetState(Effectors);
    HIKDestroyCharacterState(State);
    HIKDestroyCharacter(Character);
  }
  void Set(int Id, float X, float Y, float Z) {
    const float T[4] = {X, Y, Z, 1.f}, Q[4] = {0.f, 0.f, 0.f, 1.f}, S[4] = {1.f, 1.f, 1.f, 1.f};
    HIKSetNodeTransform(Character, State, Id, T, Q, S);
  }
  void Get(int Id, float T[4], float Q[4] = nullptr) const {
    float Qv[4], S[4];
    // A caller that wants only the position passes no Q, and the turn then lands in the local
    // buffer.
    HIKGetNodeTransform(Character, State, Id, T, Q ? Q : Qv, S);
  }
  static float Distance(const float A[4], const float B[4]) {
    return std::sqrt((A[0] - B[0]) * (A[0] - B[0]) + (A[1] - B[1]) * (A[1] - B[1]) + (A[2] - B[2]) * (A[2] - B[2]));
  }

  HIKCharacter* Character;
  HIKCharacterState* State;
  HIKEffectorSetState* Effectors;
};

// Each definition breaks one rule: an id used twice, a parent that is not among the nodes, a
// negative node id, and a limb whose end node 3 does not exist. Creation must answer null, so
// there is nothing to destroy.
TEST(HumanIK, CharactersRefuseBrokenDefinitions) {
  const HIKNodeDefinition Repeated[] = {{1, -1}, {1, -1}};
  EXPECT_EQ(HIKCreateCharacter(Repeated, 2, nullptr, 0), nullptr);
  const HIKNodeDefinition Orphan[] = {{1, 7}};
  EXPECT_EQ(HIKCreateCharacter(Orphan, 1, nullptr, 0), nullptr);
  const HIKNodeDefinition Terminator[] = {{-2, -1}};
  EXPECT_EQ(HIKCreateCharacter(Terminator, 1, nullptr, 0), nullptr);
  const HIKNodeDefinition Nodes[] = {{1, -1}, {2, 1}};
  const HIKLimbDefinition Unknown[] = {{5, 1, 2, 3}};
  EXPECT_EQ(HIKCreateCharacter(Nodes, 2, Unknown, 1), nullptr);
}

TEST(HumanIK, LimbEndReachesATargetWithinReachKeepingItsLengths) {
  FLeg Leg;
  // The target is about 64.03 from the hip (the root of 400 + 100 + 3600), inside the 80 that the
  // two bones span, so the ankle can land on it exactly.
  const float Target[4] = {20.f, 10.f, -60.f, 1.f};
  HIKSetEffectorTarget(Leg.Character, Leg.Effectors, 100, Target, 1.f);
  // The same state is both output and input here, so this also covers solving in place.
  HIKSolve(Leg.Character, Leg.State, Leg.Effectors, Leg.State);
  float Hip[4], Knee[4], Ankle[4];
  Leg.Get(10, Hip);
  Leg.Get(11, Knee);
  Leg.Get(12, Ankle);
  EXPECT_NEAR(FLeg::Distance(Ankle, Target), 0.f, 1e-3f);
  EXPECT_NEAR(FLeg::Distance(Hip, Knee), 40.f, 1e-2f);
  EXPECT_NEAR(FLeg::Distance(Knee, Ankle), 40.f, 1e-2f);
  // The knee still bends forward.
  EXPECT_GT(Knee[0], 0.f);
}

TEST(HumanIK, TargetsOutOfReachStretchTheLimbTowardThem) {
  FLeg Leg;
  // 200 below the hip is far past the limb's length of 80, so the leg ends up straight, pointing
  // at the target.
  const float Target[4] = {0.f, 0.f, -200.f, 1.f};
  HIKSetEffectorTarget(Leg.Character, Leg.Effectors, 100, Target, 1.f);
  HIKSolve(Leg.Character, Leg.State, Leg.Effectors, Leg.State);
  float Ankle[4];
  Leg.Get(12, Ankle);
  // The bones measure about 40.004 each because the rest pose is rounded, which puts the ankle
  // near -80.007. The tolerance of 0.01 covers that.
  EXPECT_NEAR(Ankle[2], -80.f, 1e-2f);
  EXPECT_NEAR(Ankle[0], 0.f, 1e-3f);
}

TEST(HumanIK, ReachBlendsAndZeroReachLeavesTheState) {
  FLeg Leg;
  const float Target[4] = {0.f, 0.f, -60.f, 1.f};
  // The target differs from the rest pose, so an ankle that stays put shows that the zero reach
  // held it, not the target.
  HIKSetEffectorTarget(Leg.Character, Leg.Effectors, 100, Target, 0.f);
  HIKCharacterState* Out = HIKCreateCharacterState(Leg.Character);
  HIKSolve(Leg.Character, Out, Leg.Effectors, Leg.State);
  float T[4], S[4], Q[4];
  HIKGetNodeTransform(Leg.Character, Out, 12, T, Q, S);
  EXPECT_FLOAT_EQ(T[2], -79.38f);

  HIKSetEffectorTarget(Leg.Character, Leg.Effectors, 100, Target, 0.5f);
  // Solves from Leg.State again rather than from Out, so the half reach starts at the rest pose.
  HIKSolve(Leg.Character, Out, Leg.Effectors, Leg.State);
  HIKGetNodeTransform(Leg.Character, Out, 12, T, Q, S);
  // Half way between the rest height and the target: (-79.38 - 60) / 2 = -69.69.
  EXPECT_NEAR(T[2], -69.69f, 1e-2f);
  // The input state is untouched, and unknown nodes read as the identity.
  Leg.Get(12, T);
  EXPECT_FLOAT_EQ(T[2], -79.38f);
  HIKGetNodeTransform(Leg.Character, Out, 999, T, Q, S);
  // T still held -79.38 from the read before, so a zero here shows that the call wrote the buffer.
  EXPECT_EQ(T[2], 0.f);
  EXPECT_EQ(Q[3], 1.f);
  HIKDestroyCharacterState(Out);
}


// A small body: hips, a spine to the chest and head, and one leg.
struct FBody {
  enum { Hips = 1, Chest = 2, Head = 3, Thigh = 4, Knee = 5, Ankle = 6 };
  FBody() {
    const HIKNodeDefinition Nodes[] = {{Hips, -1}, {Chest, Hips}, {Head, Chest}, {Thigh, Hips}, {Knee, Thigh},
                                       {Ankle, Knee}};
    // This limb uses a body effector id, so its effector sits in that id's own slot instead of one
    // after the body's. The leg is driven through the limb and is not bound below.
    const HIKLimbDefinition Limbs[] = {{HIKEffector_LeftAnkle, Thigh, Knee, Ankle}};
    Character = HIKCreateCharacter(Nodes, 6, Limbs, 1);
    HIKBindEffector(Character, HIKEffector_Hips, Hips);
    HIKBindEffector(Character, HIKEffector_ChestEnd, Chest);
    HIKBindEffector(Character, HIKEffector_Head, Head);
    State = HIKCreateCharacterState(Character);
    Effectors = HIKCreateEffectorSetState(Character);
    // Heights are absolute: the head is 70 above the hips and the ankle 85 below them. A move of
    // the hips must shift them all by the same amount.
    Place(Hips, 0.f, 0.f, 90.f);
    Place(Chest, 0.f, 0.f, 130.f);
    Place(Head, 0.f, 0.f, 160.f);
    Place(Thigh, 0.f, 10.f, 85.f);
    Place(Knee, 5.f, 10.f, 45.f);
    Place(Ankle, 0.f, 10.f, 5.f);
  }
  ~FBody() {
    HIKDestroyEffectorSetState(Effectors);
    HIKDestroyCharacterState(State);
    HIKDestroyCharacter(Character);
  }
  void Place(int Id, float X, float Y, float Z) {
    const float T[4] = {X, Y, Z, 1.f}, Q[4] = {0.f, 0.f, 0.f, 1.f}, S[4] = {1.f, 1.f, 1.f, 1.f};
    HIKSetNodeTransform(Character, State, Id, T, Q, S);
  }
  void Get(int Id, float T[4], float Q[4]) const {
    float S[4];
    HIKGetNodeTransform(Character, State, Id, T, Q, S);
  }

  HIKCharacter* Character;
  HIKCharacterState* State;
  HIKEffectorSetState* Effectors;
};

TEST(HumanIK, BodyEffectorsMoveAndTurnTheirNodesWithWhatHangsFromThem) {
  FBody Body;
  const float Low[4] = {0.f, 0.f, 80.f, 1.f};
  // Only the position is given; the null turn and scale keep their rest values.
  HIKSetEffectorTransform(Body.Character, Body.Effectors, HIKEffector_Hips, Low, nullptr, nullptr);
  HIKSetEffectorParameter(Body.Character, Body.Effectors, HIKEffector_Hips, HIKParameter_TranslationReach, 1.f);
  // A quarter turn about up for the head, half of it reached.
  const float s = std::sqrt(0.5f);
  // A turn by an angle has the cosine of half of it in W and the sine in the axis part. For 90
  // degrees both are the root of 0.5.
  const float Turned[4] = {0.f, 0.f, s, s};
  HIKSetEffectorTransform(Body.Character, Body.Effectors, HIKEffector_Head, nullptr, Turned, nullptr);
  // The head's translation reach stays 0, so its effector's position, still at the origin, does
  // not pull the head there.
  HIKSetEffectorParameter(Body.Character, Body.Effectors, HIKEffector_Head, HIKParameter_RotationReach, 0.5f);
  HIKSolve(Body.Character, Body.State, Body.Effectors, Body.State);

  float T[4], Q[4];
  Body.Get(FBody::Hips, T, Q);
  EXPECT_NEAR(T[2], 80.f, 1e-4f);
  Body.Get(FBody::Head, T, Q);
  // The hips went from 90 to 80, and the head follows by the same 10, from 160 to 150.
  EXPECT_NEAR(T[2], 150.f, 1e-4f);
  // An eighth of a turn: half way to the quarter.
  EXPECT_NEAR(2.f * std::acos(Q[3]), 3.14159265f / 4.f, 1e-4f);
  // The arc cosine above gives only the size of the turn; the sign of Z shows that it went the
  // right way.
  EXPECT_GT(Q[2], 0.f);
  // The chest has no reach and keeps its turn; the leg came down with the hips.
  Body.Get(FBody::Chest, T, Q);
  EXPECT_NEAR(Q[3], 1.f, 1e-6f);
  Body.Get(FBody::Ankle, T, Q);
  // The ankle started at 5, and the drop of 10 takes it below zero.
  EXPECT_NEAR(T[2], -5.f, 1e-4f);
}

TEST(HumanIK, EffectorParametersClampAndUnknownEffectorsReadAsRest) {
  FBody Body;
  const struct {
    float Set;
    // Covers below the range, inside it, above it and NaN, which fails the setter's comparison
    // with 0 and so takes the same branch as a negative value.
    float Read;
  } Cases[] = {{-0.5f, 0.f}, {0.25f, 0.25f}, {3.f, 1.f}, {std::nanf(""), 0.f}};
  for (const auto& Case : Cases) {
    HIKSetEffectorParameter(Body.Character, Body.Effectors, HIKEffector_Head, HIKParameter_Pull, Case.Set);
    EXPECT_EQ(HIKGetEffectorParameter(Body.Character, Body.Effectors, HIKEffector_Head, HIKParameter_Pull), Case.Read)
        << Case.Set;
  }
  EXPECT_EQ(HIKGetEffectorParameter(Body.Character, Body.Effectors, 44, HIKParameter_Pull), 0.f);
  EXPECT_EQ(HIKGetEffectorParameter(Body.Character, Body.Effectors, HIKEffector_Head, 4), 0.f);
  float T[4], Q[4], S[4];
  HIKGetEffectorTransform(Body.Character, Body.Effectors, 99, T, Q, S);
  EXPECT_EQ(Q[3], 1.f);
  // The first call has a known node but an effector id outside the body's range; the second has a
  // valid effector but an unknown node. Each must fail for its own reason.
  EXPECT_FALSE(HIKBindEffector(Body.Character, 44, FBody::Hips));
  EXPECT_FALSE(HIKBindEffector(Body.Character, HIKEffector_Hips, 77));
}

TEST(HumanIK, StateBlendsGoStraightAndTurnTheShortWay) {
  FBody Body;
  HIKCharacterState* Other = HIKCreateCharacterState(Body.Character);
  // Starts Other as an equal copy, so the two states differ only at the hips.
  HIKCopyCharacterState(Other, Body.State);
  // The same half turn about up, written with the opposite sign.
  const float T[4] = {0.f, 0.f, 100.f, 1.f}, Q[4] = {0.f, 0.f, -1.f, 0.f}, S[4] = {1.f, 1.f, 1.f, 1.f};
  const float Start[4] = {0.f, 0.f, 90.f, 1.f}, StartQ[4] = {0.f, 0.f, 0.f, 1.f};
  HIKSetNodeTransform(Body.Character, Other, FBody::Hips, T, Q, S);
  HIKSetNodeTransform(Body.Character, Body.State, FBody::Hips, Start, StartQ, S);
  // Out is also the first input, which checks that blending in place works.
  HIKBlendCharacterStates(Body.State, Body.State, Other, 0.5f);
  float Tv[4], Qv[4];
  Body.Get(FBody::Hips, Tv, Qv);
  EXPECT_NEAR(Tv[2], 95.f, 1e-4f);
  // The identity and a half turn are equally far apart both ways round, so either sign of Z is
  // accepted. Half way is a quarter turn, hence the root of 0.5 in Z and W.
  EXPECT_NEAR(std::fabs(Qv[2]), std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(Qv[3], std::sqrt(0.5f), 1e-4f);
  HIKDestroyCharacterState(Other);
}

}  // namespace
