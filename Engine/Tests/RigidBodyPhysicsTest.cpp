/*
 * Tests rigid-body physics from single filter decisions up to whole figures in a ticking level.
 * The lower tests call the filter, the material cache, the stepper, the contact collector and the
 * contact modifier directly, often with hand-made input; the upper ones build a level, give actors
 * or skeletal meshes bodies and look at where these come to rest. Most fixtures derive from one
 * that starts the physics manager, so they run its SetUp before their own and its TearDown after
 * releasing their actors. Stepping comes in pairs, a StartStep and then a WaitForStep, and poses
 * are compared after the wait.
 */
#include "ActorEventRecorder.h"
#include "PhysicsObject.h"
#include "ContactCollector.h"
#include "PhysXIntegration.h"
#include "PhysXStepper.h"
#include "RagdollPoseDrive.h"
#include "RigidBodyPhysics.h"
#include "TestLevelBuilder.h"
#include "UnActor.h"
#include "UnPhysMaterial.h"
#include "UnPhysicsAsset.h"
#include "UnScriptHandlers.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"
#include "ZudidStack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace {

// Packs filter data in the order the shader reads it: role flags in word 0, the collision channel
// in word 1, and the mask of accepted channels in word 2.
PxFilterData Filter(PxU32 Flags, PxU32 Channel, PxU32 Mask) {
  PxFilterData Data;
  Data.word0 = Flags;
  Data.word1 = Channel;
  Data.word2 = Mask;
  return Data;
}

// Each row gives the two shapes' data and the expected answer. A pair needs both masks to accept
// the other's channel, and the channel is taken modulo 32: 37 & 31 = 5, so a mask without bit 5
// refuses channel 37. Pair bits add up: a report gives 0x10D, swept integration 0x201, and both
// together 0x30D. The modify bit, 0x2, needs exactly one driven side and the partner role on the
// other.
TEST(GloamFilterShaderTest, PairRules) {
  constexpr PxU32 All = 0xFFFFFFFFu;
  const struct {
    const char* What;
    PxFilterData A, B;
    PxFilterFlags Filter;
    PxPairFlags Pair;
  } Table[] = {
      {"plain pair resolves and asks the callback", Filter(0, 3, All), Filter(0, 5, All), 4, 0x1},
      {"first mask lacks the second's channel", Filter(0, 3, ~(1u << 5)), Filter(0, 5, All), 2, 0},
      {"second mask lacks the first's channel", Filter(0, 3, All), Filter(0, 5, ~(1u << 3)), 2, 0},
      {"channels count modulo 32", Filter(0, 37, All), Filter(0, 3, ~(1u << 5)), 2, 0},
      {"never-collide on either side", Filter(0, 0, All), Filter(2, 0, All), 2, 0},
      {"contact report on one side", Filter(1, 0, All), Filter(0, 0, All), 4, 0x10D},
      {"driven and partner roles on one side", Filter(4 | 16, 0, All), Filter(0, 0, All), 4, 0x3},
      {"driven on one side, partner on the other", Filter(4, 0, All), Filter(16, 0, All), 4, 0x3},
      {"both driven: not modified", Filter(4 | 16, 0, All), Filter(4, 0, All), 4, 0x1},
      {"partner role alone: not modified", Filter(16, 0, All), Filter(16, 0, All), 4, 0x1},
      {"swept integration", Filter(0, 0, All), Filter(8, 0, All), 4, 0x201},
      {"report and swept together", Filter(1 | 8, 0, All), Filter(0, 0, All), 4, 0x30D},
  };
  for (const auto& Row : Table) {
    PxPairFlags Pair = 0;
    EXPECT_EQ(GloamFilterShader(0, Row.A, 0, Row.B, Pair, nullptr, 0), Row.Filter) << Row.What;
    // The pair flags are compared only for pairs that are kept; for a dropped pair the shader's
    // output in them is not looked at.
    if (Row.Filter != 2) {
      EXPECT_EQ(Pair, Row.Pair) << Row.What;
    }
  }
}

class PhysXManagerTest : public ::testing::Test {
protected:
  // Runs without a worker, unlike the threaded test below, which asks for one.
  void SetUp() override { Manager = FPhysXManager::Init(0); }
  void TearDown() override { FPhysXManager::Shutdown(); }
  FPhysXManager* Manager = nullptr;
};

TEST_F(PhysXManagerTest, DisabledPairsAreUnorderedAndForgotten) {
  // These actors are in no scene. The filter is keyed by actor pointers, so it can be asked
  // directly, and the test has to release them itself.
  PxRigidDynamic* A = Manager->Physics->createRigidDynamic(PxTransform());
  PxRigidDynamic* B = Manager->Physics->createRigidDynamic(PxTransform());
  PxRigidDynamic* C = Manager->Physics->createRigidDynamic(PxTransform());
  FDisabledPairFilter& Pairs = Manager->DisabledPairs;
  PxPairFlags Flags = 0;
  // Disabled as (B, A) but asked as (A, B) below, then enabled again in the other order: the pair
  // must count as the same either way round.
  SetPairCollisionDisabled(B, A, TRUE);
  EXPECT_EQ(Pairs.pairFound(0, 0, {}, A, nullptr, 0, {}, B, nullptr, Flags), PxFilterFlag_eSUPPRESS);
  EXPECT_EQ(Pairs.pairFound(0, 0, {}, A, nullptr, 0, {}, C, nullptr, Flags), PxFilterFlag_eDEFAULT);
  SetPairCollisionDisabled(A, B, FALSE);
  EXPECT_EQ(Pairs.pairFound(0, 0, {}, B, nullptr, 0, {}, A, nullptr, Flags), PxFilterFlag_eDEFAULT);
  SetPairCollisionDisabled(A, B, TRUE);
  SetPairCollisionDisabled(C, B, TRUE);
  // Forgetting B has to clear the pairs where it was named second as well as those where it was
  // named first or last, here A-B and C-B.
  ForgetActorPairs(B);
  EXPECT_FALSE(Pairs.IsDisabled(A, B));
  EXPECT_FALSE(Pairs.IsDisabled(B, C));
  for (PxRigidActor* Actor : {A, B, C}) Actor->release();
}

// Two bodies that overlap: a disabled pair passes through, re-enabled it is pushed apart.
TEST_F(PhysXManagerTest, DisabledPairReachesTheSimulation) {
  // Without gravity only the contact between the two bodies can move them.
  FPhysXScene* Scene = Manager->CreateScene(FVector(0, 0, 0));
  PxMaterial* Material = Manager->GetMaterial(nullptr);
  PxRigidDynamic* Bodies[2];
  for (INT i = 0; i < 2; ++i) {
    // The boxes are 20 wide and their centres 15 apart, so they overlap by 5 from the start.
    Bodies[i] = Manager->Physics->createRigidDynamic(PxTransform(PxVec3(FLOAT(i) * 15.f, 0, 0)));
    Bodies[i]->createShape(PxGeometry::Box(PxVec3(10, 10, 10)), *Material)->setSimulationFilterData(
        Filter(0, 0, 0xFFFFFFFFu));
    Scene->Scene->addActor(*Bodies[i]);
    Scene->Actors.AddItem(Bodies[i]);
  }
  SetPairCollisionDisabled(Bodies[1], Bodies[0], TRUE);
  for (INT i = 0; i < 10; ++i) {
    Scene->Stepper->StartStep(PhysXStepSeconds);
    Scene->Stepper->WaitForStep();
  }
  // Still exactly at its starting place after ten steps, so no push reached it at all.
  EXPECT_FLOAT_EQ(Bodies[1]->getGlobalPose().p.x, 15.f);
  // Enabled while the bodies already overlap: the change has to take effect on a pair the
  // simulation has known about for ten steps, not just on a new one.
  SetPairCollisionDisabled(Bodies[0], Bodies[1], FALSE);
  for (INT i = 0; i < 10; ++i) {
    Scene->Stepper->StartStep(PhysXStepSeconds);
    Scene->Stepper->WaitForStep();
  }
  EXPECT_GT(Bodies[1]->getGlobalPose().p.x - Bodies[0]->getGlobalPose().p.x, 15.5f);
}

TEST_F(PhysXManagerTest, MaterialCache) {
  UPhysicalMaterial* Rubber = ConstructObject<UPhysicalMaterial>(UObject::GetTransientPackage());
  UPhysicalMaterial* Ice = ConstructObject<UPhysicalMaterial>(UObject::GetTransientPackage());
  Rubber->Friction = 0.9f;
  Rubber->Restitution = 0.8f;
  PxMaterial* First = Manager->GetMaterial(Rubber);
  // The cache is keyed by the engine material, so asking twice gives the same kit material and not
  // a second one with equal values.
  EXPECT_EQ(Manager->GetMaterial(Rubber), First);
  // The engine has a single friction value, which feeds both the static and the dynamic friction
  // of the kit.
  EXPECT_FLOAT_EQ(First->StaticFriction, 0.9f);
  EXPECT_FLOAT_EQ(First->DynamicFriction, 0.9f);
  EXPECT_FLOAT_EQ(First->Restitution, 0.8f);
  EXPECT_EQ(First->FrictionCombine, PxCombineMode::eMULTIPLY);
  EXPECT_EQ(First->RestitutionCombine, PxCombineMode::eMAX);
  EXPECT_EQ(First->userData, Rubber);
  PxMaterial* Second = Manager->GetMaterial(Ice);
  EXPECT_NE(Second, First);
  Manager->ReleaseMaterial(Rubber);
  // Only the released entry goes; the one left must still be the material of Ice.
  ASSERT_EQ(Manager->Materials.Num(), 1);
  EXPECT_EQ(Manager->Materials[0].Material, Second);
  Manager->ReleaseMaterial(Rubber);  // no longer cached: nothing happens
  EXPECT_EQ(Manager->Materials.Num(), 1);
  // An engine material going away takes its kit material with it.
  Ice->ConditionalBeginDestroy();
  EXPECT_EQ(Manager->Materials.Num(), 0);
}

// -- Stepping -----------------------------------------------------------------------------------
class PhysXStepperTest : public PhysXManagerTest {
protected:
  void SetUp() override {
    PhysXManagerTest::SetUp();
    // A gravity of -600 makes each 1/60 second substep add exactly -10 to a falling body's speed,
    // which keeps the expected values simple.
    Scene = Manager->CreateScene(FVector(0, 0, -600.f));
  }
  // Makes a box of half size 5 that collides with everything, and enters it both in the kit's
  // scene and in the engine's list of that scene's actors.
  PxRigidDynamic* AddBody(const PxVec3& Where, UBOOL bKinematic = FALSE) {
    PxRigidDynamic* Body = Manager->Physics->createRigidDynamic(PxTransform(Where));
    Body->createShape(PxGeometry::Box(PxVec3(5, 5, 5)), *Manager->GetMaterial(nullptr))
        ->setSimulationFilterData(Filter(0, 0, 0xFFFFFFFFu));
    if (bKinematic) Body->setRigidDynamicFlag(PxRigidDynamicFlag_eKINEMATIC, true);
    Scene->Scene->addActor(*Body);
    Scene->Actors.AddItem(Body);
    return Body;
  }
  // One whole frame. The wait is part of it, so callers can read the poses and the substep count
  // right after.
  void Frame(FLOAT DeltaTime) {
    Scene->Stepper->StartStep(DeltaTime);
    Scene->Stepper->WaitForStep();
  }
  FPhysXScene* Scene = nullptr;
};

TEST_F(PhysXStepperTest, FrameTimeBecomesWholeSubsteps) {
  // The frame time in sixtieths is added to the carry, the whole part is simulated and the rest is
  // alpha. Two frames of 0.01 give 0.6, no step, then 1.2, one step with 0.2 left. In floats 0.05
  // falls just short of three steps, so the first such frame takes two and the next ones three. A
  // frame is cut to eight steps before the carry is added, so in the mixed row the 0.2 outlives
  // the long frame.
  const struct {
    const char* What;
    std::vector<FLOAT> Deltas;
    std::vector<DWORD> Steps;
    FLOAT LastAlpha;
  } Table[] = {
      {"one step per 1/60 frame", {1.f / 60.f, 1.f / 60.f, 1.f / 60.f}, {1, 1, 1}, 0.f},
      {"0.05 frames: alpha stays just under one", {0.05f, 0.05f, 0.05f}, {2, 3, 3}, 1.f},
      {"0.01 frames", {0.01f, 0.01f}, {0, 1}, 0.2f},
      {"a long frame counts as eight steps", {1.f}, {8}, 0.f},
      {"mixed frames", {1.f / 60.f, 0.05f, 0.01f, 0.01f, 1.f}, {1, 2, 1, 1, 8}, 0.2f},
  };
  for (const auto& Row : Table) {
    // A stepper of its own for each row, so the carry starts at zero and nothing is left over from
    // the row before.
    FPhysXStepper Stepper(Scene);
    // High enough never to meet anything; the longest row lasts only 13 steps.
    PxRigidDynamic* Body = AddBody(PxVec3(0, 0, 10000.f));
    DWORD Total = 0;
    for (size_t i = 0; i < Row.Deltas.size(); ++i) {
      Stepper.StartStep(Row.Deltas[i]);
      Stepper.WaitForStep();
      EXPECT_EQ(Stepper.GetSubstepCount(), Row.Steps[i]) << Row.What << " frame " << i;
      EXPECT_GE(Stepper.GetAlpha(), 0.f) << Row.What;
      // Alpha must stay below one even where it rounds to it; the 0.05 row expects 1 only within
      // the tolerance used after the loop.
      EXPECT_LT(Stepper.GetAlpha(), 1.f) << Row.What;
      Total += Row.Steps[i];
    }
    EXPECT_NEAR(Stepper.GetAlpha(), Row.LastAlpha, 1e-3f) << Row.What;
    // Every counted step was simulated: free fall gains g/60 per step.
    EXPECT_NEAR(Body->getLinearVelocity().z, -600.f * FLOAT(Total) / 60.f, 0.5f) << Row.What;
    ReleasePhysXActor(Body);
  }
}

TEST_F(PhysXStepperTest, TwoSubstepsOfAFrameLeaveAlphaJustUnderOne) {
  Frame(0.05f);
  EXPECT_EQ(Scene->Stepper->GetSubstepCount(), 2u);
  // The missing third step shows up as an alpha close to one, so the shown pose is almost that of
  // the last substep and does not jump back.
  EXPECT_GT(Scene->Stepper->GetAlpha(), 0.999f);
  EXPECT_LT(Scene->Stepper->GetAlpha(), 1.f);
}

TEST_F(PhysXStepperTest, KinematicTargetIsSpreadOverTheSubsteps) {
  PxRigidDynamic* Body = AddBody(PxVec3(0, 0, 0), TRUE);
  // Interpolated poses exist only for tracked actors; without this the last check would read an
  // identity pose.
  Scene->Stepper->TrackActor(Body);
  Scene->Stepper->SetKinematicTarget(Body, PxTransform(PxVec3(10.f, 0, 0)));
  // 0.07 * 60 = 4.2, so the target of 10 is reached in moves of 2.5: 2.5, 5, 7.5, 10. With an
  // alpha of about 0.2 the shown place is 7.5 + 0.2 * 2.5 = 8.
  Frame(0.07f);  // four substeps, a fifth of a step left over
  ASSERT_EQ(Scene->Stepper->GetSubstepCount(), 4u);
  EXPECT_NEAR(Body->getGlobalPose().p.x, 10.f, 1e-4f);
  // A target lasts one frame and is removed once it has been reached.
  EXPECT_TRUE(Scene->Stepper->GetKinematicTargets().Num() == 0);
  // Shown between the third substep (7.5) and the fourth (10).
  EXPECT_NEAR(Scene->Stepper->GetInterpolatedPose(Body).p.x, 7.5f + Scene->Stepper->GetAlpha() * 2.5f, 1e-3f);
}

TEST_F(PhysXStepperTest, KinematicTargetRotatesByEqualSteps) {
  PxRigidDynamic* Body = AddBody(PxVec3(0, 0, 0), TRUE);
  const PxQuat Quarter(1.5707964f, PxVec3(0, 0, 1));
  Scene->Stepper->SetKinematicTarget(Body, PxTransform(PxVec3(), Quarter));
  Frame(0.07f);
  const PxQuat Q = Body->getGlobalPose().q;
  // The absolute dot product of two unit quaternions is 1 when they are the same rotation,
  // whichever sign each has. The body must have the full quarter turn after its four substeps.
  EXPECT_NEAR(std::fabs(Q.x * Quarter.x + Q.y * Quarter.y + Q.z * Quarter.z + Q.w * Quarter.w), 1.f, 1e-4f);
}

TEST_F(PhysXStepperTest, TinyKinematicMoveIsDroppedForTheFrame) {
  PxRigidDynamic* Body = AddBody(PxVec3(0, 0, 0), TRUE);
  URB_BodyInstance* Data = ConstructObject<URB_BodyInstance>();
  // The pending flag lives on the body instance reached through userData, so the bare actor needs
  // one for the flag to be seen.
  Body->userData = Data;
  Scene->Stepper->SetKinematicTarget(Body, PxTransform(PxVec3(0.05f, 0, 0), PxQuat(0.001f, PxVec3(0, 0, 1))));
  EXPECT_TRUE(Data->BodyFlags & RIGIDBODY_KinematicTargetPending);
  Scene->Stepper->StartStep(0.07f);
  // Checked before the wait: the move of 0.05 units and 0.001 radians is thrown out when the step
  // starts, not after it has run.
  EXPECT_TRUE(Scene->Stepper->GetKinematicTargets().Num() == 0);
  Scene->Stepper->WaitForStep();
  EXPECT_FLOAT_EQ(Body->getGlobalPose().p.x, 0.f);
  // Unhooks the record before the fixture shuts the manager down.
  Body->userData = nullptr;
}

TEST_F(PhysXStepperTest, TargetOfABodyNoLongerKinematicIsDropped) {
  PxRigidDynamic* Body = AddBody(PxVec3(0, 0, 0), TRUE);
  Scene->Stepper->SetKinematicTarget(Body, PxTransform(PxVec3(10.f, 0, 0)));
  Scene->Stepper->SetKinematicTarget(Body, PxTransform(PxVec3(20.f, 0, 0)));  // replaces the first
  EXPECT_EQ(Scene->Stepper->GetKinematicTargets().Num(), 1);
  // The body changes its kind after the target was set. StartStep has to notice this, since a
  // kinematic target makes no sense on a simulated body.
  Body->setRigidDynamicFlag(PxRigidDynamicFlag_eKINEMATIC, false);
  Scene->Stepper->StartStep(0.07f);
  EXPECT_TRUE(Scene->Stepper->GetKinematicTargets().Num() == 0);
  Scene->Stepper->WaitForStep();
  // Gravity now moves the body along Z only, so any X would have come from the dropped target.
  EXPECT_NEAR(Body->getGlobalPose().p.x, 0.f, 1e-3f);
}

TEST_F(PhysXStepperTest, InterpolatedPoses) {
  PxRigidDynamic* Tracked = AddBody(PxVec3(0, 0, 500.f));
  PxRigidDynamic* Untracked = AddBody(PxVec3(100.f, 0, 500.f));
  Scene->Stepper->TrackActor(Tracked);
  // Freshly tracked: at rest where it is.
  EXPECT_FLOAT_EQ(Scene->Stepper->GetInterpolatedPose(Tracked).p.z, 500.f);
  // An untracked actor yields the identity pose and not its real place, (100, 0, 500), so callers
  // have to track an actor before they show it.
  const PxTransform Identity = Scene->Stepper->GetInterpolatedPose(Untracked);
  EXPECT_EQ(Identity.p.magnitudeSquared(), 0.f);
  EXPECT_EQ(Identity.q.w, 1.f);
  // 0.04 * 60 = 2.4: two substeps and an alpha of about 0.4. The shown pose lies between the first
  // and the second, so below the start but still above the simulated body.
  Frame(0.04f);
  const FLOAT Shown = Scene->Stepper->GetInterpolatedPose(Tracked).p.z;
  EXPECT_LT(Shown, 500.f);
  EXPECT_GT(Shown, Tracked->getGlobalPose().p.z);
  Scene->Stepper->UntrackActor(Tracked);
  Scene->Stepper->UntrackActor(Untracked);  // not tracked: left alone
  EXPECT_EQ(Scene->Stepper->GetInterpolatedPose(Tracked).p.magnitudeSquared(), 0.f);
}

TEST(QuatToAxisAngleTest, Cases) {
  PxVec3 Axis;
  // Starts at 1 so that the zero expected for the identity has to be written by the call.
  FLOAT Angle = 1.f;
  // The identity has no axis of its own, its vector part being zero. The X axis is returned with a
  // zero angle instead of a division by zero.
  QuatToAxisAngle(PxQuat(), Axis, Angle);
  EXPECT_EQ(Axis.x, 1.f);
  EXPECT_EQ(Angle, 0.f);
  QuatToAxisAngle(PxQuat(0.7f, PxVec3(0, 1, 0)), Axis, Angle);
  EXPECT_NEAR(Axis.y, 1.f, 1e-6f);
  EXPECT_NEAR(Angle, 0.7f, 1e-5f);
  // With W at 0 this is half a turn about Z, hence an angle of pi.
  QuatToAxisAngle(PxQuat(0, 0, 1, 0), Axis, Angle);
  EXPECT_NEAR(Angle, 3.14159265f, 1e-6f);
}

// Poses are read on the game thread while the worker runs the substeps: a read never mixes two
// snapshots' halves of one pose.
TEST(PhysXThreadedStepperTest, GameThreadNeverSeesAHalfWrittenPose) {
  // One worker, so the substeps really run beside the reads below.
  FPhysXManager* Manager = FPhysXManager::Init(1);
  FPhysXScene* Scene = Manager->CreateScene(FVector(0, 0, 0));
  PxRigidDynamic* Body = Manager->Physics->createRigidDynamic(PxTransform());
  Body->createShape(PxGeometry::Sphere(5.f), *Manager->GetMaterial(nullptr));
  // The body starts at the origin without gravity and with equal speed on all three axes, so X, Y
  // and Z are equal in every whole snapshot. A difference means that parts of two snapshots were
  // read together.
  Body->setLinearVelocity(PxVec3(300.f, 300.f, 300.f));
  Scene->Scene->addActor(*Body);
  Scene->Actors.AddItem(Body);
  Scene->Stepper->TrackActor(Body);
  INT Torn = 0, Reads = 0;
  for (INT Frame = 0; Frame < 20; ++Frame) {
    // A full second is cut to eight substeps, the longest run one frame can give the reader to
    // overlap with.
    Scene->Stepper->StartStep(1.f);
    // The limit grows by 100000 a frame and bounds the loop if the worker is slow. The running
    // check comes after the read, so each frame reads at least once.
    while (Reads < 100000 * (Frame + 1)) {
      const PxVec3 P = Scene->Stepper->GetInterpolatedPose(Body).p;
      if (std::fabs(P.x - P.y) > 1e-2f || std::fabs(P.y - P.z) > 1e-2f) ++Torn;
      ++Reads;
      if (!Scene->Stepper->IsRunning()) break;
    }
    Scene->Stepper->WaitForStep();
  }
  EXPECT_EQ(Torn, 0);
  // Guards against an empty pass: a body that never moved could not have shown a torn pose.
  EXPECT_GT(Body->getGlobalPose().p.x, 0.f);
  FPhysXManager::Shutdown();
}

// -- Contact reports ----------------------------------------------------------------------------
class ContactCollectorTest : public PhysXManagerTest {
protected:
  // Prepares two bodies whose actors are never put into a scene. The tests hand made-up contact
  // pairs to the collector, so the owners hear just what the pairs contain. Each owner has a
  // material of its own, which shows which side comes first in a report.
  void SetUp() override {
    PhysXManagerTest::SetUp();
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    for (INT i = 0; i < 2; ++i) {
      Owners[i] = Level.SpawnStaticMeshBox(FBox(FVector(-10, -10, 100.f + 50.f * i), FVector(10, 10, 120.f + 50.f * i)));
      Materials[i] = Level.MakePhysicalMaterial(i == 0 ? TEXT("Wood") : TEXT("Stone"));
      Data[i] = ConstructObject<URB_BodyInstance>();
      Data[i]->OwnerComponent = Owners[i]->StaticMeshComponent;
      Data[i]->BodyIndex = i;
      Actors[i] = Manager->Physics->createRigidDynamic(PxTransform());
      Actors[i]->userData = Data[i];
      Shapes[i] = Actors[i]->createShape(PxGeometry::Box(PxVec3(1, 1, 1)), *Manager->GetMaterial(Materials[i]));
    }
    Header.actors[0] = Actors[0];
    Header.actors[1] = Actors[1];
    // Copies the parameters out while the call is being made, so that the tests can compare them
    // after the dispatch.
    Recorder.OnEvent = [this](FScriptCallContext& Call) {
      FCall Heard;
      Heard.Self = Call.GetSelf();
      Heard.Impact = Call.Parm<FCollisionImpactData>(TEXT("RigidCollisionData"));
      Heard.Hit = Call.Parm<UPrimitiveComponent*>(TEXT("HitComponent"));
      Calls.push_back(Heard);
    };
  }
  void TearDown() override {
    for (PxRigidActor* Actor : Actors) Actor->release();
    PhysXManagerTest::TearDown();
  }
  // The pair points into the given vector and copies nothing, so the vector must outlive the pair
  // and must not grow while the pair is in use.
  PxContactPair MakePair(std::vector<PxContactPairPoint>& Points, PxPairFlags Events) {
    PxContactPair Pair;
    Pair.shapes[0] = Shapes[0];
    Pair.shapes[1] = Shapes[1];
    Pair.events = Events;
    Pair.contactCount = PxU32(Points.size());
    Pair.Points = Points.data();
    Pair.bHasImpulses = true;
    return Pair;
  }
  // A negative separation is penetration. Each point carries its index as X, so a test can tell
  // which points arrived and in what order.
  static std::vector<PxContactPairPoint> Touching(INT Count, FLOAT Separation = -0.5f) {
    std::vector<PxContactPairPoint> Points(Count);
    for (INT i = 0; i < Count; ++i) {
      Points[i].position = PxVec3(FLOAT(i), 0, 0);
      Points[i].normal = PxVec3(0, 0, 1);
      Points[i].separation = Separation;
    }
    return Points;
  }

  struct FCall {
    UObject* Self = nullptr;
    UPrimitiveComponent* Hit = nullptr;
    FCollisionImpactData Impact;
  };
  FTestLevelBuilder Level;
  FActorEventRecorder Recorder{TEXT("RigidBodyCollision")};
  std::vector<FCall> Calls;
  AStaticMeshActor* Owners[2] = {};
  UPhysicalMaterial* Materials[2] = {};
  URB_BodyInstance* Data[2] = {};
  PxRigidDynamic* Actors[2] = {};
  PxShape* Shapes[2] = {};
  PxContactPairHeader Header;
  FContactCollector Collector;
};

TEST_F(ContactCollectorTest, BothOwnersHearTheSecondReversed) {
  std::vector<PxContactPairPoint> Points = Touching(2);
  // Only the first point is left as a contact, so each side has to hear of one and not two.
  Points[1].separation = 0.25f;  // apart: not a contact
  const PxContactPair Pair = MakePair(Points, PxPairFlag_eNOTIFY_TOUCH_FOUND);
  Collector.OnContact(Header, &Pair, 1);
  Collector.DispatchContacts();
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[0].Self, Owners[0]);
  EXPECT_EQ(Calls[0].Hit, Owners[0]->StaticMeshComponent);
  EXPECT_EQ(Calls[1].Self, Owners[1]);
  EXPECT_EQ(Calls[1].Hit, Owners[1]->StaticMeshComponent);
  ASSERT_EQ(Calls[0].Impact.ContactInfos.Num(), 1);
  ASSERT_EQ(Calls[1].Impact.ContactInfos.Num(), 1);
  const FRigidBodyContactInfo& Mine = Calls[0].Impact.ContactInfos[0];
  const FRigidBodyContactInfo& Theirs = Calls[1].Impact.ContactInfos[0];
  EXPECT_EQ(Mine.ContactNormal, FVector(0, 0, 1));
  // The second owner is told from its own side: the normal is turned round and the two materials
  // change places, while the penetration, the negated separation of -0.5, is the same contact's.
  EXPECT_EQ(Theirs.ContactNormal, FVector(0, 0, -1));
  EXPECT_FLOAT_EQ(Mine.ContactPenetration, 0.5f);
  EXPECT_EQ(Mine.PhysMaterial[0], Materials[0]);
  EXPECT_EQ(Mine.PhysMaterial[1], Materials[1]);
  EXPECT_EQ(Theirs.PhysMaterial[0], Materials[1]);
  EXPECT_EQ(Theirs.PhysMaterial[1], Materials[0]);
  EXPECT_FALSE(Collector.HasQueuedPairs());
}

TEST_F(ContactCollectorTest, PairsThatAreNotQueuedOrNotHeard) {
  std::vector<PxContactPairPoint> Points = Touching(3);
  std::vector<PxContactPairPoint> Apart = Touching(3, 1.f);
  std::vector<PxContactPairPoint> None;
  // The first four rows are refused when reported. The last one is queued, because separations are
  // looked at only in the dispatch, which then finds no contact to tell of.
  const struct {
    const char* What;
    std::vector<PxContactPairPoint>* Points;
    PxPairFlags Events;
    PxU32 HeaderFlags;
    UBOOL bQueued;
  } Table[] = {
      {"touch lost only", &Points, PxPairFlag_eNOTIFY_TOUCH_LOST, 0, FALSE},
      {"no contact points", &None, PxPairFlag_eNOTIFY_TOUCH_FOUND, 0, FALSE},
      {"first actor deleted", &Points, PxPairFlag_eNOTIFY_TOUCH_PERSISTS, PxContactPairHeaderFlag_eDELETED_ACTOR_0, FALSE},
      {"second actor deleted", &Points, PxPairFlag_eNOTIFY_TOUCH_FOUND, PxContactPairHeaderFlag_eDELETED_ACTOR_1, FALSE},
      {"all apart", &Apart, PxPairFlag_eNOTIFY_TOUCH_FOUND, 0, TRUE},
  };
  for (const auto& Row : Table) {
    // A copy for each row, so one row's deletion flag does not reach the next.
    PxContactPairHeader RowHeader = Header;
    RowHeader.flags = Row.HeaderFlags;
    const PxContactPair Pair = MakePair(*Row.Points, Row.Events);
    Collector.OnContact(RowHeader, &Pair, 1);
    EXPECT_EQ(Collector.HasQueuedPairs(), Row.bQueued) << Row.What;
    Collector.DispatchContacts();
    EXPECT_TRUE(Calls.empty()) << Row.What;
  }
}

TEST_F(ContactCollectorTest, ReleasedActorsPairsAreDropped) {
  std::vector<PxContactPairPoint> Points = Touching(1);
  const PxContactPair Pair = MakePair(Points, PxPairFlag_eNOTIFY_TOUCH_FOUND);
  Collector.OnContact(Header, &Pair, 1);
  // Noted between the report and the dispatch, the time in which a queued pair would otherwise
  // still name a released actor.
  Collector.NoteRemovedActor(Actors[1]);
  Collector.DispatchContacts();
  EXPECT_TRUE(Calls.empty());
  // The list lasts one dispatch.
  Collector.OnContact(Header, &Pair, 1);
  Collector.DispatchContacts();
  EXPECT_EQ(Calls.size(), 2u);
}

TEST_F(ContactCollectorTest, DestroyedOwnerIsNotTold) {
  std::vector<PxContactPairPoint> Points = Touching(1);
  const PxContactPair Pair = MakePair(Points, PxPairFlag_eNOTIFY_TOUCH_FOUND);
  Collector.OnContact(Header, &Pair, 1);
  // Marks just the second owner, yet the first must not hear either: the whole pair is dropped.
  Owners[1]->bDeleteMe = 1;
  Collector.DispatchContacts();
  EXPECT_TRUE(Calls.empty());
  // Taken back before the level is torn down, so that it finds the actor as it was spawned.
  Owners[1]->bDeleteMe = 0;
}

// More points than one arena block holds, and more pairs than one index block: none is lost.
TEST_F(ContactCollectorTest, LargePairsAndManyPairsKeepEveryContact) {
  std::vector<PxContactPairPoint> Many = Touching(400);
  const PxContactPair Large = MakePair(Many, PxPairFlag_eNOTIFY_TOUCH_PERSISTS);
  Collector.OnContact(Header, &Large, 1);
  std::vector<PxContactPairPoint> One = Touching(1);
  // All 300 pairs share the one point in One, which therefore has to live until they have been
  // reported.
  std::vector<PxContactPair> Small(300, MakePair(One, PxPairFlag_eNOTIFY_TOUCH_FOUND));
  Collector.OnContact(Header, Small.data(), PxU32(Small.size()));
  EXPECT_EQ(Collector.NumQueuedPairs(), 301);
  Collector.DispatchContacts();
  // One large pair and 300 small ones make 301, and each is told to both owners: 602 calls.
  ASSERT_EQ(Calls.size(), 2u * 301u);
  EXPECT_EQ(Calls[0].Impact.ContactInfos.Num(), 400);
  // The last point has X 399, so the points came through complete and in order.
  EXPECT_EQ(Calls[0].Impact.ContactInfos[399].ContactPosition, FVector(399.f, 0, 0));
}

// -- The world's physics ------------------------------------------------------------------------
TEST_F(PhysXManagerTest, DroppedBoxLandsAndRestsAndBothSidesAreTold) {
  // Built inside the test and so destroyed before the fixture's TearDown shuts the manager down.
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level.Build();
  std::vector<UObject*> Heard;
  FActorEventRecorder Recorder({TEXT("RigidBodyCollision")});
  Recorder.OnEvent = [&Heard](FScriptCallContext& Call) { Heard.push_back(Call.GetSelf()); };
  AStaticMeshActor* Box = Level.SpawnStaticMeshBox(FBox(FVector(-20, -20, 180), FVector(20, 20, 220)));
  ASSERT_TRUE(Box);
  Box->Physics = PHYS_RigidBody;
  // Set before the body is made below, so that its shapes are created with contact reports on.
  Box->StaticMeshComponent->bNotifyRigidBodyCollision = 1;
  Box->StaticMeshComponent->InitComponentRBPhys(FALSE);
  ASSERT_TRUE(Box->StaticMeshComponent->BodyActor);
  ASSERT_TRUE(GetWorldPhysXScene(Level.GetWorld()));
  Level.BeginPlay();
  // The box starts with its centre at 200. Five frames are a sixth of a second, enough for a clear
  // drop but far too short to land.
  Level.Tick(1.f / 30.f, 5);
  EXPECT_LT(Box->Location.Z, 199.f);  // falling
  Level.Tick(1.f / 30.f, 55);
  // At rest on the floor: its centre half its height above the floor's top.
  EXPECT_NEAR(Box->Location.Z, 20.f, 0.5f);
  PxRigidDynamic* Body = static_cast<PxRigidDynamic*>(Box->StaticMeshComponent->BodyActor);
  EXPECT_LT(Body->getLinearVelocity().magnitude(), 1.f);
  EXPECT_NE(std::find(Heard.begin(), Heard.end(), Box), Heard.end());
  // The floor is level geometry without an actor of its own, so the world information hears for
  // it.
  EXPECT_NE(std::find(Heard.begin(), Heard.end(), Level.GetWorldInfo()), Heard.end());
  // Released with its component.
  Box->StaticMeshComponent->TermComponentRBPhys(nullptr);
  EXPECT_FALSE(Box->StaticMeshComponent->BodyActor);
}

}  // namespace

namespace {

// Two figures of an arm and a hand (the hand jointed to the arm), the arm 10 units above the hand;
// the first figure is under the pose drive.
class ContactModifierTest : public PhysXManagerTest {
protected:
  USkeletalMeshComponent* Figures[2] = {nullptr, nullptr};
  std::vector<PxRigidActor*> Actors;
  const FName Arm{TEXT("Bone-Arm")};
  const FName Hand{TEXT("Bone-Hand")};

  void SetUp() override {
    PhysXManagerTest::SetUp();
    for (USkeletalMeshComponent*& Figure : Figures) {
      USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>();
      Mesh->AddBone(Arm, NAME_None, FVector());
      Mesh->AddBone(Hand, Arm, FVector(0.f, 0.f, -10.f));
      UPhysicsAsset* Asset = ConstructObject<UPhysicsAsset>(Mesh);
      for (FName Bone : {Arm, Hand}) {
        URB_BodySetup* Body = ConstructObject<URB_BodySetup>(Asset);
        Body->BoneName = Bone;
        Asset->BodySetup.AddItem(Body);
      }
      URB_ConstraintSetup* Joint = ConstructObject<URB_ConstraintSetup>(Asset);
      // The first bone of a joint is the child and the second its parent; this is how the modifier
      // finds the arm from the hand.
      Joint->ConstraintBone1 = Hand;
      Joint->ConstraintBone2 = Arm;
      Asset->ConstraintSetup.AddItem(Joint);
      Figure = ConstructObject<USkeletalMeshComponent>();
      Figure->SetSkeletalMesh(Mesh);
      Figure->PhysicsAsset = Asset;
      Figure->PhysicsAssetInstance = ConstructObject<UPhysicsAssetInstance>(Figure);
      Figure->PhysicsAssetInstance->InitInstance(Asset);
      // The positions are written straight into the body records: the arm 10 above the hand, so
      // away from its parent means down for the hand.
      Figure->PhysicsAssetInstance->Bodies[Asset->FindBodyIndex(Arm)]->GlobalPose.SetOrigin(FVector(0.f, 0.f, 10.f));
      Figure->PhysicsAssetInstance->Bodies[Asset->FindBodyIndex(Hand)]->GlobalPose.SetOrigin(FVector());
    }
    // Only the first figure is marked. The second has the same bodies and joint, which lets a test
    // change the mark and nothing else.
    Figures[0]->GetPhysicsObject()->Flags |= PHYSOBJF_PoseDriven;
  }
  void TearDown() override {
    for (PxRigidActor* Actor : Actors) Actor->release();
    PhysXManagerTest::TearDown();
  }
  // An actor for a figure's bone (none: a body of no figure) with the filter's word 0.
  PxRigidActor* Body(USkeletalMeshComponent* Figure, FName Bone, PxU32 Word0) {
    PxRigidDynamic* Actor = Manager->Physics->createRigidDynamic(PxTransform());
    Actor->createShape(PxGeometry::Sphere(1.f), *Manager->GetMaterial(nullptr))
        ->setSimulationFilterData(Filter(Word0, 0, 0xFFFFFFFFu));
    URB_BodyInstance* Data = ConstructObject<URB_BodyInstance>();
    Data->OwnerComponent = Figure;
    Data->BodyIndex = Figure ? Figure->PhysicsAsset->FindBodyIndex(Bone) : 0;
    Actor->userData = Data;
    Actors.push_back(Actor);
    return Actor;
  }
};

// Word 0 is 4 for a driven shape and 16 for a partner. A normal pushes the first body along it and
// the second against it: Down on a driven hand in first place pushes it away from its arm and is
// turned to Up, while with the hand second it is Up that does so. At right angles there is no push
// away, so the contact stays.
TEST_F(ContactModifierTest, ContactsPushingADrivenBodyAwayFromItsParentAreTurned) {
  PxRigidActor* DrivenHand = Body(Figures[0], Hand, 4);
  PxRigidActor* DrivenArm = Body(Figures[0], Arm, 4);
  PxRigidActor* OtherHand = Body(Figures[1], Hand, 16);
  PxRigidActor* OtherArm = Body(Figures[1], Arm, 16);
  PxRigidActor* BothRoles = Body(Figures[1], Hand, 4);
  PxRigidActor* SameFigure = Body(Figures[0], Arm, 16);
  PxRigidActor* Geometry = Body(nullptr, NAME_None, 16);
  const PxVec3 Down(0, 0, -1), Up(0, 0, 1), Side(1, 0, 0);
  const struct {
    const char* What;
    PxRigidActor* First;
    PxRigidActor* Second;
    PxVec3 Normal;
    float Separation;
    bool bTurned;
  } Table[] = {
      {"pushes the driven hand away from its arm", DrivenHand, OtherArm, Down, -0.5f, true},
      {"against level geometry", DrivenHand, Geometry, Down, -0.5f, true},
      {"driven body second: the normal pushes it the other way", OtherArm, DrivenHand, Up, -0.5f, true},
      {"pushes it towards its arm", DrivenHand, OtherArm, Up, -0.5f, false},
      {"at right angles to the arm", DrivenHand, OtherArm, Side, -0.5f, false},
      {"not penetrating", DrivenHand, OtherArm, Down, 0.5f, false},
      {"the figure not under the drive", BothRoles, Geometry, Down, -0.5f, false},
      {"both shapes driven", DrivenHand, BothRoles, Down, -0.5f, false},
      {"two bodies of one figure", DrivenHand, SameFigure, Down, -0.5f, false},
      {"a driven body with no parent", DrivenArm, OtherHand, Down, -0.5f, false},
  };
  for (const auto& Row : Table) {
    PxModifiableContact Contact;
    Contact.normal = Row.Normal;
    Contact.separation = Row.Separation;
    PxContactModifyPair Pair;
    Pair.actor[0] = Row.First;
    Pair.actor[1] = Row.Second;
    Pair.shape[0] = Row.First->getShape(0);
    Pair.shape[1] = Row.Second->getShape(0);
    // The modifier works in place on this one contact, so the result is read from it after the
    // call.
    Pair.contacts.Contacts = &Contact;
    Pair.contacts.Count = 1;
    Manager->ContactModifier.onContactModify(&Pair, 1);
    const PxVec3 Expected = Row.bTurned ? -Row.Normal : Row.Normal;
    EXPECT_NEAR((Contact.normal - Expected).magnitude(), 0.f, 1e-6f) << Row.What;
    // A turned contact also gets a separation of -1 in place of its own -0.5; one that is left
    // alone keeps both values.
    EXPECT_EQ(Contact.separation, Row.bTurned ? -1.f : Row.Separation) << Row.What;
  }
}

}  // namespace

namespace {

// A figure of an arm and a hand over the floor: the hand a simulated box 100 units up, the arm (its
// parent through the hand's joint) a fixed body without shapes under the floor.
class AssetBodyTest : public PhysXManagerTest {
protected:
  FTestLevelBuilder Level;
  ASkeletalMeshActor* Figure = nullptr;
  USkeletalMeshComponent* Mesh = nullptr;
  URB_BodyInstance* Arm = nullptr;
  URB_BodyInstance* Hand = nullptr;
  std::vector<std::pair<UObject*, UPrimitiveComponent*>> Heard;
  FActorEventRecorder Recorder{TEXT("RigidBodyCollision")};

  void SetUp() override {
    PhysXManagerTest::SetUp();
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    Figure = Level.Spawn<ASkeletalMeshActor>(FVector());
    ASSERT_TRUE(Figure);
    Mesh = Figure->SkeletalMeshComponent;
    const FName ArmBone(TEXT("Bone-Arm")), HandBone(TEXT("Bone-Hand"));
    USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Figure);
    Skeleton->AddBone(ArmBone, NAME_None, FVector());
    Skeleton->AddBone(HandBone, ArmBone, FVector(0.f, 0.f, 100.f));
    UPhysicsAsset* Asset = ConstructObject<UPhysicsAsset>(Skeleton);
    for (FName Bone : {ArmBone, HandBone}) {
      URB_BodySetup* Setup = ConstructObject<URB_BodySetup>(Asset);
      Setup->BoneName = Bone;
      Asset->BodySetup.AddItem(Setup);
    }
    FKBoxElem Box;
    Box.HalfExtent = FVector(10.f, 10.f, 10.f);
    // Only body 1, the hand, gets a box. The arm has no shape, so it can sit under the floor
    // without touching it.
    Asset->BodySetup[1]->AggGeom.BoxElems.AddItem(Box);
    URB_ConstraintSetup* Joint = ConstructObject<URB_ConstraintSetup>(Asset);
    Joint->ConstraintBone1 = HandBone;
    Joint->ConstraintBone2 = ArmBone;
    Asset->ConstraintSetup.AddItem(Joint);
    Mesh->SetSkeletalMesh(Skeleton);
    Mesh->PhysicsAsset = Asset;
    Mesh->PhysicsAssetInstance = ConstructObject<UPhysicsAssetInstance>(Mesh);
    Mesh->PhysicsAssetInstance->InitInstance(Asset);
    // Has to come before the bodies are made, since their shapes take the report flag when they
    // are created.
    Mesh->bNotifyRigidBodyCollision = 1;
    Arm = Mesh->PhysicsAssetInstance->Bodies[0];
    Hand = Mesh->PhysicsAssetInstance->Bodies[1];
    // The last argument fixes a body: the arm stays at -100 while the hand, made at 100, is free
    // to fall.
    Arm->InitBody(Asset->BodySetup[0], FTranslationMatrix(FVector(0.f, 0.f, -100.f)), FVector(1.f, 1.f, 1.f), TRUE);
    Hand->InitBody(Asset->BodySetup[1], FTranslationMatrix(FVector(0.f, 0.f, 100.f)), FVector(1.f, 1.f, 1.f), FALSE);
    Recorder.OnEvent = [this](FScriptCallContext& Call) {
      Heard.emplace_back(Call.GetSelf(), Call.Parm<UPrimitiveComponent*>(TEXT("HitComponent")));
    };
    Level.BeginPlay();
  }
  // Looks for the exact pair of hearer and component. The level's side is told with a null
  // component, so the hearer alone would not tell the two apart.
  UBOOL HeardFrom(UObject* Self, UPrimitiveComponent* Component) const {
    return std::find(Heard.begin(), Heard.end(), std::make_pair(Self, Component)) != Heard.end();
  }
  static DWORD Word0(const URB_BodyInstance* Body) {
    // Reads the first shape, so the body needs an actor with at least one; it is not meant for the
    // shapeless arm.
    return Body->BodyActor->getShape(0)->getSimulationFilterData().word0;
  }
};

// What the state stack asks of an asset's body is what the kit simulates, in engine units, and the
// contacts and the stepper name that same body.
TEST_F(AssetBodyTest, TheStackTheStepperAndTheContactsShareOneBody) {
  ASSERT_TRUE(Hand->BodyActor);
  EXPECT_EQ(GetBodyInstance(Hand->BodyActor), Hand);
  EXPECT_EQ(Word0(Hand), GLOAM_FILTER_ReportContacts);
  Level.Tick(1.f / 30.f, 60);
  // At rest with its 10-unit half height on the floor, under the world's gravity in engine units.
  EXPECT_NEAR(Hand->GetGlobalPose().GetOrigin().Z, 10.f, 0.5f);
  EXPECT_TRUE(HeardFrom(Figure, Mesh));
  EXPECT_TRUE(HeardFrom(Level.GetWorldInfo(), nullptr));
  // Fixed and moved: the move goes through the stepper's targets, marked on the same record.
  Hand->SetFixed(TRUE);
  EXPECT_TRUE(static_cast<PxRigidDynamic*>(Hand->BodyActor)->getRigidDynamicFlags() & PxRigidDynamicFlag_eKINEMATIC);
  Hand->MoveKinematic(FTranslationMatrix(FVector(30.f, 0.f, 60.f)));
  EXPECT_TRUE(Hand->BodyFlags & RIGIDBODY_KinematicTargetPending);
  // One frame of 1/30 second is two substeps, in which the target is reached and the pending mark
  // is cleared.
  Level.Tick(1.f / 30.f, 1);
  EXPECT_FALSE(Hand->BodyFlags & RIGIDBODY_KinematicTargetPending);
  EXPECT_TRUE(Hand->GetGlobalPose().GetOrigin().Equals(FVector(30.f, 0.f, 60.f), 1e-2f));
  // Released with its record.
  PxRigidActor* Actor = Hand->BodyActor;
  Hand->TermBody();
  EXPECT_FALSE(Hand->BodyActor);
  EXPECT_FALSE(GetWorldPhysXScene(Level.GetWorld())->Actors.ContainsItem(Actor));
}

// The hand's joint to the arm, 100 units under the arm and limited to 20 engine units each way:
// the set-up's limit reaches the scene's joint in the units the kit simulates in.
TEST_F(AssetBodyTest, AJointsLinearLimitHoldsTheHandInEngineUnits) {
  URB_ConstraintSetup* Setup = Mesh->PhysicsAsset->ConstraintSetup[0];
  for (FLinearDOFSetup* Axis : {&Setup->LinearXSetup, &Setup->LinearYSetup, &Setup->LinearZSetup}) {
    Axis->bLimited = TRUE;
    Axis->LimitSize = 20.f;
  }
  // The joint's frame on the arm lies 100 below it. With the arm at 300 that is 200, where the
  // hand starts, so the joint begins without any strain.
  Setup->Frame2 = FBoneAtom(FQuat::Identity, FVector(0.f, 0.f, -100.f), 1.f);
  Arm->SetGlobalPose(FTranslationMatrix(FVector(0.f, 0.f, 300.f)), FALSE);
  Hand->SetGlobalPose(FTranslationMatrix(FVector(0.f, 0.f, 200.f)), FALSE);
  URB_ConstraintInstance* Joint = Mesh->PhysicsAssetInstance->Constraints[0];
  // Made only now, after the set-up was changed and both bodies were moved, so that it is built
  // from the new limits and places.
  Joint->InitConstraint(Hand, Arm, Setup);
  // 20 engine units become 0.4, at 50 engine units to one physics unit.
  EXPECT_FLOAT_EQ(Joint->LinearLimit, 0.4f);  // physics units
  ASSERT_TRUE(Joint->KitJoint);
  Level.Tick(1.f / 30.f, 60);
  // The hand falls from 200 until the limit of 20 stops it at 180; the floor, where it would rest
  // at 10, is far below.
  EXPECT_NEAR(Hand->GetGlobalPose().GetOrigin().Z, 180.f, 2.f);
  // The joint goes with either body's actor.
  Hand->TermBody();
  // Called after one of its bodies has already gone, so the joint must cope with that order.
  Joint->TermConstraint();
  EXPECT_FALSE(Joint->KitJoint);
}

// A joint to the world holds the hand where its world frame is; let go, the hand falls, and a
// force at a point of it pushes it while the fixed arm takes none.
TEST_F(AssetBodyTest, AWorldJointHoldsTheHandAndAForcePushesOnlyAMovingBody) {
  Hand->SetGlobalPose(FTranslationMatrix(FVector(0.f, 0.f, 200.f)), FALSE);
  URB_ConstraintInstance* Pin = Mesh->PhysicsAssetInstance->CreateWorldJoint(
      FBoneAtom(FQuat::Identity, FVector(0.f, 0.f, 200.f), 1.f), Hand, FBoneAtom::Identity);
  // Every axis is locked, the turning ones too, so the hand can neither fall nor swing.
  for (INT Axis = 0; Axis < JOINTAXIS_MAX; ++Axis) Pin->SetMotion(EJointAxis(Axis), JOINTMOTION_Locked);
  ASSERT_TRUE(Pin->KitJoint);
  // A null first actor is the kit's way of fastening a joint to the world.
  EXPECT_EQ(Pin->KitJoint->getActor(0), nullptr);
  Level.Tick(1.f / 30.f, 30);
  EXPECT_NEAR(Hand->GetGlobalPose().GetOrigin().Z, 200.f, 2.f);
  Mesh->PhysicsAssetInstance->ReleaseJoint(Pin);
  EXPECT_FALSE(Pin->KitJoint);
  // Applied at the body's own origin, so it pushes along Y without a lever. The hand, now free,
  // must gain speed along Y and fall at the same time.
  Hand->AddForceAtPosition(FVector(0.f, 3000.f, 0.f), Hand->GetGlobalPose().GetOrigin());
  Arm->AddForceAtPosition(FVector(0.f, 3000.f, 0.f), FVector());
  Level.Tick(1.f / 30.f, 1);
  EXPECT_GT(Hand->GetLinearVelocity().Y, 0.f);
  EXPECT_LT(Hand->GetLinearVelocity().Z, 0.f);
  // A fixed body must not store the force either, or it would act later, once the body was let go.
  EXPECT_TRUE(Arm->PendingForce.IsZero());
}

// Under the pose drive the hand's contacts with the floor push it away from its arm: turned round,
// they pull it down through the floor instead of holding it up.
TEST_F(AssetBodyTest, APoseDrivenBodyTouchingTheWorldHasItsContactsModified) {
  FRagdollPoseDrive Drive;
  Drive.Create(Mesh);
  EXPECT_TRUE(Mesh->GetPhysicsObject()->Flags & PHYSOBJF_PoseDriven);
  // The drive adds its roles to the live shape and leaves the report flag alone; Destroy has to
  // take back just those roles.
  EXPECT_EQ(Word0(Hand), GLOAM_FILTER_ReportContacts | GLOAM_FILTER_PoseDrivenRoles);
  Level.Tick(1.f / 30.f, 60);
  // Resting on the floor the hand would be at 10. At -10 its top is level with the floor, so
  // anything below that means it has gone right through.
  EXPECT_LT(Hand->GetGlobalPose().GetOrigin().Z, -10.f);
  Drive.Destroy();
  EXPECT_FALSE(Mesh->GetPhysicsObject()->Flags & PHYSOBJF_PoseDriven);
  EXPECT_EQ(Word0(Hand), GLOAM_FILTER_ReportContacts);
}

// The rigid-body switches of a mesh whose bodies are in the scene: contact reports stop and start
// on the live shapes, a wake reaches the bone's body or every body, and the fixed arm reads fixed.
TEST_F(AssetBodyTest, TheRigidBodySwitchesActOnTheLiveBodies) {
  Mesh->SetNotifyRigidBodyCollision(FALSE);
  EXPECT_FALSE(Mesh->bNotifyRigidBodyCollision);
  // No other flag was set, so the word of the live shape drops to zero without the body being made
  // again.
  EXPECT_EQ(Word0(Hand), 0u);
  Level.Tick(1.f / 30.f, 60);
  EXPECT_FALSE(HeardFrom(Figure, Mesh)) << "landed unheard";
  Mesh->SetNotifyRigidBodyCollision(TRUE);
  EXPECT_EQ(Word0(Hand), GLOAM_FILTER_ReportContacts);

  EXPECT_TRUE(Arm->IsValidBodyInstance() && Hand->IsValidBodyInstance());
  EXPECT_TRUE(Arm->IsFixed());
  EXPECT_FALSE(Hand->IsFixed());
  // Compared as differences, since making the bodies may already have counted wakes.
  const INT ArmWakes = Arm->WakeCount, HandWakes = Hand->WakeCount;
  Mesh->WakeRigidBody(FName(TEXT("Bone-Hand")));
  EXPECT_EQ(Hand->WakeCount, HandWakes + 1);
  EXPECT_EQ(Arm->WakeCount, ArmWakes);
  Mesh->WakeRigidBody(FName(TEXT("Bone-Missing")));
  EXPECT_EQ(Hand->WakeCount, HandWakes + 1) << "no body, no wake";
  // Without a name the wake goes to every body, the fixed arm included.
  Mesh->WakeRigidBody();
  EXPECT_EQ(Hand->WakeCount, HandWakes + 2);
  EXPECT_EQ(Arm->WakeCount, ArmWakes + 1);
  Hand->TermBody();
  EXPECT_FALSE(Hand->IsValidBodyInstance());
}

// A ragdoll of a pelvis and a head over the floor, under the pose drive: lifting the animated
// pelvis lifts both bodies through the drive's anchor and joints.
TEST_F(PhysXManagerTest, ARagdollFollowsThePoseDrive) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level.Build();
  ASkeletalMeshActor* Figure = Level.Spawn<ASkeletalMeshActor>(FVector());
  ASSERT_TRUE(Figure);
  USkeletalMeshComponent* Mesh = Figure->SkeletalMeshComponent;
  const FName Pelvis = FRagdollPoseDrive::PelvisBoneName(), Head = FRagdollPoseDrive::LimbBoneName(0);
  USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Figure);
  Skeleton->AddBone(Pelvis, NAME_None, FVector(0.f, 0.f, 100.f));
  Skeleton->AddBone(Head, Pelvis, FVector(0.f, 0.f, 40.f));
  UPhysicsAsset* Asset = ConstructObject<UPhysicsAsset>(Skeleton);
  for (FName Bone : {Pelvis, Head}) {
    URB_BodySetup* Setup = ConstructObject<URB_BodySetup>(Asset);
    Setup->BoneName = Bone;
    FKBoxElem Box;
    Box.HalfExtent = FVector(10.f, 10.f, 10.f);
    Setup->AggGeom.BoxElems.AddItem(Box);
    Asset->BodySetup.AddItem(Setup);
  }
  Mesh->SetSkeletalMesh(Skeleton);
  Mesh->PhysicsAsset = Asset;
  Mesh->PhysicsAssetInstance = ConstructObject<UPhysicsAssetInstance>(Mesh);
  Mesh->PhysicsAssetInstance->InitInstance(Asset);
  // The bone matrices the bodies are placed by are read below, so the pose has to be worked out
  // first.
  Mesh->RefreshBoneTransforms();
  URB_BodyInstance* Bodies[2] = {Mesh->PhysicsAssetInstance->Bodies[0], Mesh->PhysicsAssetInstance->Bodies[1]};
  // Bones and body set-ups were both added as pelvis and then head, so one index serves for both
  // here.
  for (INT i = 0; i < 2; ++i) {
    Bodies[i]->InitBody(Asset->BodySetup[i], Mesh->GetBoneMatrix(i), FVector(1.f, 1.f, 1.f), FALSE);
  }
  Level.BeginPlay();
  FRagdollPoseDrive Drive;
  // Comes after the bodies are in the scene, since the joints are made on their actors.
  Drive.Create(Mesh);
  ASSERT_TRUE(Drive.AnchorJoint && Drive.AnchorJoint->KitJoint);
  ASSERT_TRUE(Drive.LimbJoints[0] && Drive.LimbJoints[0]->KitJoint);
  FBoneAtom Lifted = Mesh->LocalAtoms[0];
  // The pelvis goes from 100 to 150, and the head, 40 above it, from 140 to 190.
  Lifted.Translation.Z += 50.f;
  Mesh->SetBoneAtom(0, Lifted);
  Mesh->RefreshBoneTransforms();
  for (INT Frame = 0; Frame < 60; ++Frame) {
    // Called before each tick, so that the anchor's new target is taken up by the substeps of that
    // same frame.
    Drive.Update();
    Level.Tick(1.f / 30.f, 1);
  }
  // The anchor is moved kinematically and must arrive almost exactly. The two bodies are pulled
  // after it by drives against gravity, so they are allowed 3 units.
  EXPECT_NEAR(Drive.Anchor->GetGlobalPose().GetOrigin().Z, 150.f, 0.5f);
  EXPECT_NEAR(Bodies[0]->GetGlobalPose().GetOrigin().Z, 150.f, 3.f);
  EXPECT_NEAR(Bodies[1]->GetGlobalPose().GetOrigin().Z, 190.f, 3.f);
  Drive.Destroy();
  EXPECT_FALSE(Drive.AnchorJoint);
}

// A figure whose mesh has physics states: attached in a world with a physics scene its bodies are
// made there, fixed to the animation under the default state; a limp state lets them fall.
TEST_F(PhysXManagerTest, AMeshGoesLimpThroughItsStateStackInTheScene) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level.Build();
  ASkeletalMeshActor* Figure = Level.Spawn<ASkeletalMeshActor>(FVector());
  ASSERT_TRUE(Figure);
  USkeletalMeshComponent* Mesh = Figure->SkeletalMeshComponent;
  USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Figure);
  Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector(0.f, 0.f, 100.f));
  const struct {
    const TCHAR* Name;
    BYTE Mode;
  } States[] = {{TEXT("FullAnim"), OBM_Fixed}, {TEXT("Limp"), OBM_Limp}};
  for (const auto& Row : States) {
    UZudidState* State = ConstructObject<UZudidState>(Skeleton);
    State->StateName = FName(Row.Name);
    State->DefaultBodyMode = Row.Mode;
    Skeleton->ZudidStates.AddItem(State);
  }
  Skeleton->DefaultZudidStateName = FName(TEXT("FullAnim"));
  UPhysicsAsset* Asset = ConstructObject<UPhysicsAsset>(Skeleton);
  URB_BodySetup* Setup = ConstructObject<URB_BodySetup>(Asset);
  Setup->BoneName = FName(TEXT("Root"));
  FKBoxElem Box;
  Box.HalfExtent = FVector(10.f, 10.f, 10.f);
  Setup->AggGeom.BoxElems.AddItem(Box);
  Asset->BodySetup.AddItem(Setup);
  // Mesh and asset are exchanged while the component is detached. Attaching it again then makes
  // the asset's instance, its bodies and the state stack from the new ones.
  Mesh->ConditionalDetach();
  Mesh->SetSkeletalMesh(Skeleton);
  Mesh->PhysicsAsset = Asset;
  Mesh->ConditionalAttach(Level.GetWorld(), Figure, FMatrix::Identity);
  ASSERT_TRUE(Mesh->PhysicsAssetInstance);
  EXPECT_TRUE(Mesh->bPhysicsSceneLinked);
  ASSERT_TRUE(Mesh->ZudidStack);
  URB_BodyInstance* Body = Mesh->PhysicsAssetInstance->Bodies[0];
  Level.BeginPlay();
  Level.Tick(1.f / 30.f, 30);
  ASSERT_TRUE(Body->BodyActor);
  EXPECT_TRUE(Body->bFixed);
  // A second under gravity has not moved the body from its bone's height of 100, so it really is
  // held by the animation.
  EXPECT_NEAR(Body->GetGlobalPose().GetOrigin().Z, 100.f, 0.5f);
  ASSERT_TRUE(Mesh->ZudidStack->PushZudidState(FName(TEXT("Limp")), 0.f, -1.f));
  Level.Tick(1.f / 30.f, 60);
  EXPECT_FALSE(Body->bFixed);
  // The box has a half height of 10, so 10 means that it fell and lies on the floor.
  EXPECT_NEAR(Body->GetGlobalPose().GetOrigin().Z, 10.f, 0.5f);
  // Detached, its bodies leave the scene.
  Mesh->ConditionalDetach();
  EXPECT_FALSE(Body->BodyActor);
  EXPECT_FALSE(Mesh->bPhysicsSceneLinked);
}

// The filter gets an array of physics records and writes a 1 or a 0 for each. It refuses the
// querier itself, whatever stands on it through any length of base chain, and records that lead to
// no colliding component. It needs only the records, so no physics manager is started.
TEST(BodyQueryFilterTest, KeepsWhatTheQueryMayHit) {
  FTestLevelBuilder Level;
  AStaticMeshActor* Querier = Level.SpawnStaticMeshBox(FBox(FVector(-10, -10, 0), FVector(10, 10, 20)));
  AStaticMeshActor* Other = Level.SpawnStaticMeshBox(FBox(FVector(100, -10, 0), FVector(120, 10, 20)));
  AStaticMeshActor* Rider = Level.SpawnStaticMeshBox(FBox(FVector(200, -10, 0), FVector(220, 10, 20)));
  AStaticMeshActor* RiderOfRider = Level.SpawnStaticMeshBox(FBox(FVector(300, -10, 0), FVector(320, 10, 20)));
  AStaticMeshActor* NoCollision = Level.SpawnStaticMeshBox(FBox(FVector(400, -10, 0), FVector(420, 10, 20)));
  for (AStaticMeshActor* Actor : {Querier, Other, Rider, RiderOfRider, NoCollision}) {
    ASSERT_TRUE(Actor);
    Actor->SetCollision(TRUE, TRUE, FALSE);
  }
  // Builds the chain from RiderOfRider over Rider to Querier, so the second rider is found only by
  // following more than one base.
  Rider->Base = Querier;
  RiderOfRider->Base = Rider;
  NoCollision->StaticMeshComponent->SetActorCollision(FALSE, FALSE);
  FPhysicsObject Orphan;
  const struct {
    const char* What;
    const FPhysicsObject* Record;
    BYTE Keep;
  } Table[] = {
      {"another actor", Other->StaticMeshComponent->GetPhysicsObject(), 1},
      {"the querying actor's own body", Querier->StaticMeshComponent->GetPhysicsObject(), 0},
      {"an actor based on the querier", Rider->StaticMeshComponent->GetPhysicsObject(), 0},
      {"further down the base chain", RiderOfRider->StaticMeshComponent->GetPhysicsObject(), 0},
      {"a component that does not collide", NoCollision->StaticMeshComponent->GetPhysicsObject(), 0},
      {"a record without a component", &Orphan, 0},
  };
  std::vector<const FPhysicsObject*> Records;
  for (const auto& Row : Table) Records.push_back(Row.Record);
  // Filled with 7, which the filter never writes as an answer, so an entry it skipped would show.
  std::vector<BYTE> Keep(Records.size(), 7);
  // The return value is the number of records kept, here the one other actor.
  EXPECT_EQ(FBodyQueryFilter(Querier, Records.data(), INT(Records.size()), Keep.data(), 0), 1);
  for (size_t i = 0; i < Records.size(); ++i) EXPECT_EQ(Keep[i], Table[i].Keep) << Table[i].What;
  // Takes the chain apart before the level and its actors go.
  Rider->Base = nullptr;
  RiderOfRider->Base = nullptr;
}

TEST(BodyQueryFilterTest, AnInterpolatingQuerierPassesThroughWorldGeometry) {
  FTestLevelBuilder Level;
  AStaticMeshActor* Querier = Level.SpawnStaticMeshBox(FBox(FVector(-10, -10, 0), FVector(10, 10, 20)));
  AStaticMeshActor* Geometry = Level.SpawnStaticMeshBox(FBox(FVector(100, -10, 0), FVector(120, 10, 20)));
  AStaticMeshActor* Other = Level.SpawnStaticMeshBox(FBox(FVector(200, -10, 0), FVector(220, 10, 20)));
  for (AStaticMeshActor* Actor : {Querier, Geometry, Other}) {
    ASSERT_TRUE(Actor);
    Actor->SetCollision(TRUE, TRUE, FALSE);
  }
  Geometry->bWorldGeometry = 1;
  Other->bWorldGeometry = 0;
  const FPhysicsObject* Records[2] = {Geometry->StaticMeshComponent->GetPhysicsObject(),
                                      Other->StaticMeshComponent->GetPhysicsObject()};
  // Only the physics mode of the querier changes between the rows. World geometry drops out for an
  // interpolating one, while the ordinary actor in the second record is kept in all three.
  const struct {
    EPhysics Physics;
    BYTE KeepGeometry;
  } Table[] = {{PHYS_None, 1}, {PHYS_Walking, 1}, {PHYS_Interpolating, 0}};
  for (const auto& Row : Table) {
    Querier->Physics = Row.Physics;
    BYTE Keep[2] = {7, 7};
    FBodyQueryFilter(Querier, Records, 2, Keep, 0);
    EXPECT_EQ(Keep[0], Row.KeepGeometry) << INT(Row.Physics);
    EXPECT_EQ(Keep[1], 1) << INT(Row.Physics);
  }
}

}  // namespace
