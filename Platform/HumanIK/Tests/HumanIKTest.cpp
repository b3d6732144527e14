#include "HumanIK.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A leg: hip at the origin, knee 40 below and a little forward, ankle 40 below that.
struct FLeg {
  FLeg() {
    const HIKNodeDefinition Nodes[] = {{10, -1}, {11, 10}, {12, 11}};
    const HIKLimbDefinition Limbs[] = {{100, 10, 11, 12}};
    Character = HIKCreateCharacter(Nodes, 3, Limbs, 1);
    State = HIKCreateCharacterState(Character);
    Effectors = HIKCreateEffectorSetState(Character);
    Set(10, 0.f, 0.f, 0.f);
    Set(11, 5.f, 0.f, -39.69f);
    Set(12, 0.f, 0.f, -79.38f);
  }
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
    HIKGetNodeTransform(Character, State, Id, T, Q ? Q : Qv, S);
  }
  static float Distance(const float A[4], const float B[4]) {
    return std::sqrt((A[0] - B[0]) * (A[0] - B[0]) + (A[1] - B[1]) * (A[1] - B[1]) + (A[2] - B[2]) * (A[2] - B[2]));
  }

  HIKCharacter* Character;
  HIKCharacterState* State;
  HIKEffectorSetState* Effectors;
};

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
  const float Target[4] = {20.f, 10.f, -60.f, 1.f};
  HIKSetEffectorTarget(Leg.Character, Leg.Effectors, 100, Target, 1.f);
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
  const float Target[4] = {0.f, 0.f, -200.f, 1.f};
  HIKSetEffectorTarget(Leg.Character, Leg.Effectors, 100, Target, 1.f);
  HIKSolve(Leg.Character, Leg.State, Leg.Effectors, Leg.State);
  float Ankle[4];
  Leg.Get(12, Ankle);
  EXPECT_NEAR(Ankle[2], -80.f, 1e-2f);
  EXPECT_NEAR(Ankle[0], 0.f, 1e-3f);
}

TEST(HumanIK, ReachBlendsAndZeroReachLeavesTheState) {
  FLeg Leg;
  const float Target[4] = {0.f, 0.f, -60.f, 1.f};
  HIKSetEffectorTarget(Leg.Character, Leg.Effectors, 100, Target, 0.f);
  HIKCharacterState* Out = HIKCreateCharacterState(Leg.Character);
  HIKSolve(Leg.Character, Out, Leg.Effectors, Leg.State);
  float T[4], S[4], Q[4];
  HIKGetNodeTransform(Leg.Character, Out, 12, T, Q, S);
  EXPECT_FLOAT_EQ(T[2], -79.38f);

  HIKSetEffectorTarget(Leg.Character, Leg.Effectors, 100, Target, 0.5f);
  HIKSolve(Leg.Character, Out, Leg.Effectors, Leg.State);
  HIKGetNodeTransform(Leg.Character, Out, 12, T, Q, S);
  EXPECT_NEAR(T[2], -69.69f, 1e-2f);
  // The input state is untouched, and unknown nodes read as the identity.
  Leg.Get(12, T);
  EXPECT_FLOAT_EQ(T[2], -79.38f);
  HIKGetNodeTransform(Leg.Character, Out, 999, T, Q, S);
  EXPECT_EQ(T[2], 0.f);
  EXPECT_EQ(Q[3], 1.f);
  HIKDestroyCharacterState(Out);
}

}  // namespace
