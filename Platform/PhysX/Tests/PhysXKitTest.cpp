/*
 * Checks the physics kit by building tiny worlds, stepping them at 60 steps a second and comparing
 * the outcome with values that can be worked out by hand. Each test gets its own foundation,
 * physics object and scene from the fixture, adds actors, then alternates simulate and
 * fetchResults. Contact data flows from the filter function, which chooses the pairs to report,
 * through the event callback into a list of copies that the tests read. The last test brings its
 * own scene, filter and callback to change contacts before they are solved.
 */
#include "PhysXKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Touch-lost events are not requested, so a pair that separates simply stops appearing in the
// reports.
PxFilterFlags ReportEverything(PxU32, PxFilterData, PxU32, PxFilterData, PxPairFlags& Flags, const void*, PxU32) {
  Flags = PxPairFlag_eRESOLVE_CONTACTS | PxPairFlag_eNOTIFY_TOUCH_FOUND | PxPairFlag_eNOTIFY_TOUCH_PERSISTS |
          PxPairFlag_eNOTIFY_CONTACT_POINTS;
  return PxFilterFlag_eDEFAULT;
}

// Keeps copies of the contact reports, because the header and pair data handed to onContact are
// only valid during the call. Reports pile up until a test clears them.
struct FRecorder : PxSimulationEventCallback {
  struct FReport {
    PxRigidActor* Actors[2];
    PxPairFlags Events;
    std::vector<PxContactPairPoint> Points;
  };
  std::vector<FReport> Reports;
  void onContact(const PxContactPairHeader& Header, const PxContactPair* Pairs, PxU32 NbPairs) override {
    for (PxU32 i = 0; i < NbPairs; ++i) {
      FReport Report{{Header.actors[0], Header.actors[1]}, Pairs[i].events, {}};
      // extractContacts writes no more entries than the size it is given, so the vector must have
      // its full length beforehand.
      Report.Points.resize(Pairs[i].contactCount);
      Pairs[i].extractContacts(Report.Points.data(), PxU32(Report.Points.size()));
      Reports.push_back(Report);
    }
  }
};

struct FPlainAllocator : PxAllocatorCallback {
  void* allocate(size_t Size, const char*, const char*, int) override { return ::operator new(Size); }
  void deallocate(void* Ptr) override { ::operator delete(Ptr); }
};
// Swallows messages, since several tests provoke failures on purpose; they judge those by the
// returned null.
struct FQuietErrors : PxErrorCallback {
  void reportError(int, const char*, const char*, int) override {}
};

// A task runs when its reference count drops to zero, so Runs shows both whether that happened and
// whether it happened more than once.
struct FCountingTask : PxLightCpuTask {
  int Runs = 0;
  void run() override { ++Runs; }
  const char* getName() const override { return "Counting"; }
};

class PhysXKitTest : public ::testing::Test {
protected:
  void SetUp() override {
    // With zero workers, tasks run on the thread that submits them. The plain counter and vectors
    // here therefore need no locking.
    Dispatcher = PxDefaultCpuDispatcherCreate(0);
    PxTolerancesScale Scale;
    Foundation = PxCreateFoundation(PX_PHYSICS_VERSION, Allocator, Errors);
    ASSERT_TRUE(Foundation);
    // One foundation per process, and only of this kit's version.
    EXPECT_FALSE(PxCreateFoundation(PX_PHYSICS_VERSION, Allocator, Errors));
    EXPECT_FALSE(PxCreatePhysics(PX_PHYSICS_VERSION + 1, *Foundation, Scale));
    Physics = PxCreatePhysics(PX_PHYSICS_VERSION, *Foundation, Scale);
    PxSceneDesc Desc;
    Desc.gravity = PxVec3(0, 0, -500.f);
    Desc.filterShader = ReportEverything;
    // The scene keeps this pointer, so Events has to outlive it; as a fixture member it does.
    Desc.simulationEventCallback = &Events;
    Desc.cpuDispatcher = Dispatcher;
    Scene = Physics->createScene(Desc);
    // Restitution 0 keeps bodies from bouncing, which the resting-height checks rely on.
    Material = Physics->createMaterial(0.5f, 0.5f, 0.f);
  }
  // Releases in reverse of dependency: actors, scene and material before the physics object, and
  // the foundation last. The foundation must go, or the next test's SetUp could not create its
  // own.
  void TearDown() override {
    for (PxRigidActor* Actor : Actors) Actor->release();
    Scene->release();
    Material->release();
    Physics->release();
    PxDefaultCpuDispatcherRelease(Dispatcher);
    Foundation->release();
  }
  // Gives the actor one shape, puts it in the scene and hands it to the fixture for release. A
  // test that releases such an actor itself must first erase it from Actors, or TearDown would
  // release it a second time.
  template <class T> T* Add(T* Actor, const PxGeometry& Geometry) {
    Actor->createShape(Geometry, *Material);
    Scene->addActor(*Actor);
    Actors.push_back(Actor);
    return Actor;
  }
  FPlainAllocator Allocator;
  FQuietErrors Errors;
  PxFoundation* Foundation = nullptr;
  PxCpuDispatcher* Dispatcher = nullptr;
  PxPhysics* Physics = nullptr;
  PxScene* Scene = nullptr;
  PxMaterial* Material = nullptr;
  FRecorder Events;
  std::vector<PxRigidActor*> Actors;
};

TEST_F(PhysXKitTest, ContactsAreFoundThenPersistAndReportedAtFetch) {
  // The box has half height 10 around z = -10, so its top lies at z = 0. A ball of radius 10
  // centred at z = 10 touches it from the first step.
  PxRigidStatic* Floor = Add(Physics->createRigidStatic(PxTransform(PxVec3(0, 0, -10.f))),
                             PxGeometry::Box(PxVec3(100.f, 100.f, 10.f)));
  PxRigidDynamic* Ball = Add(Physics->createRigidDynamic(PxTransform(PxVec3(0, 0, 10.f))), PxGeometry::Sphere(10.f));
  std::vector<PxPairFlags> Seen;
  for (int Step = 0; Step < 60; ++Step) {
    Scene->simulate(1.f / 60.f);
    // Nothing is reported before the results are fetched.
    EXPECT_TRUE(Events.Reports.empty());
    Scene->fetchResults(true);
    for (const FRecorder::FReport& Report : Events.Reports) {
      EXPECT_TRUE((Report.Actors[0] == Floor && Report.Actors[1] == Ball) ||
                  (Report.Actors[0] == Ball && Report.Actors[1] == Floor));
      ASSERT_FALSE(Report.Points.empty());
      // The normal points from the second actor towards the first.
      EXPECT_NEAR(Report.Points[0].normal.z, Report.Actors[0] == Ball ? 1.f : -1.f, 1e-3f);
      Seen.push_back(Report.Events);
    }
    // Emptied each step so that the check before the next fetch sees only reports that came too
    // early.
    Events.Reports.clear();
  }
  ASSERT_GE(Seen.size(), 2u);
  // Equality with a single flag also proves that found and persists are not reported together.
  EXPECT_EQ(Seen.front(), PxPairFlag_eNOTIFY_TOUCH_FOUND);
  EXPECT_EQ(Seen.back(), PxPairFlag_eNOTIFY_TOUCH_PERSISTS);
  EXPECT_NEAR(Ball->getGlobalPose().p.z, 10.f, 0.5f);
}

// A ball hanging 50 units under a kinematic anchor by a joint at the anchor's origin.
TEST_F(PhysXKitTest, JointsHoldWhatTheirAxesLock) {
  // Each row gives the motion for all three linear axes and the band in which the ball must end
  // after one second. Limited: it starts at 50 and may sink 20, so about 30. Free: it falls about
  // 500 / 2 = 250 units, to roughly -200, well under -100.
  const struct {
    const char* What;
    PxD6Motion Linear;
    float Extent;
    float LowestZ, HighestZ;
  } Table[] = {
      {"locked", PxD6Motion::eLOCKED, 0.f, 49.f, 51.f},
      {"limited to 20", PxD6Motion::eLIMITED, 20.f, 28.f, 32.f},
      {"free", PxD6Motion::eFREE, 0.f, -1e9f, -100.f},
  };
  for (const auto& Row : Table) {
    PxRigidDynamic* Anchor = Physics->createRigidDynamic(PxTransform(PxVec3(0, 0, 100.f)));
    // A kinematic body ignores gravity and the joint's pull, so the anchor stays at z = 100 and
    // the ball's height depends on the joint alone.
    Anchor->setRigidDynamicFlag(PxRigidDynamicFlag_eKINEMATIC, true);
    Add(Anchor, PxGeometry::Sphere(1.f));
    PxRigidDynamic* Ball = Add(Physics->createRigidDynamic(PxTransform(PxVec3(0, 0, 50.f))), PxGeometry::Sphere(1.f));
    // Both frames start at the same world point: the anchor's origin at 100, and 50 above the
    // ball's centre at 50. The joint thus begins without error to correct.
    PxD6Joint* Joint = PxD6JointCreate(*Physics, Anchor, PxTransform(), Ball, PxTransform(PxVec3(0, 0, 50.f)));
    ASSERT_TRUE(Joint) << Row.What;
    EXPECT_EQ(Joint->getActor(1), Ball);
    for (PxD6Axis Axis : {PxD6Axis::eX, PxD6Axis::eY, PxD6Axis::eZ}) Joint->setMotion(Axis, Row.Linear);
    Joint->setLinearLimit(Row.Extent);
    for (int Step = 0; Step < 60; ++Step) {
      Scene->simulate(1.f / 60.f);
      Scene->fetchResults(true);
    }
    EXPECT_GE(Ball->getGlobalPose().p.z, Row.LowestZ) << Row.What;
    EXPECT_LE(Ball->getGlobalPose().p.z, Row.HighestZ) << Row.What;
    // An actor that leaves the scene takes the joint out; releasing it afterwards is safe.
    Scene->removeActor(*Ball);
    EXPECT_EQ(Joint->getActor(1), nullptr);
    // One more step with the joint still alive but its ball gone from the scene.
    Scene->simulate(1.f / 60.f);
    Scene->fetchResults(true);
    Joint->release();
    for (PxRigidActor* Actor : {static_cast<PxRigidActor*>(Anchor), static_cast<PxRigidActor*>(Ball)}) {
      // Add put both actors in the list, so find succeeds; erasing comes before release to keep
      // TearDown from touching a dead pointer.
      Actors.erase(std::find(Actors.begin(), Actors.end(), Actor));
      Actor->release();
    }
  }
  // Only actors of one scene can be jointed.
  PxRigidDynamic* Loose = Physics->createRigidDynamic(PxTransform());
  PxRigidDynamic* Placed = Add(Physics->createRigidDynamic(PxTransform()), PxGeometry::Sphere(1.f));
  EXPECT_EQ(PxD6JointCreate(*Physics, Placed, PxTransform(), Loose, PxTransform()), nullptr);
  // Loose never went through Add, so nothing else would release it.
  Loose->release();
}

// A joint without a first actor holds the body to the world: locked on Z it hangs where its world
// frame is; free along X it still slides there.
TEST_F(PhysXKitTest, AJointToTheWorldHoldsTheBodyAtItsWorldFrame) {
  PxRigidDynamic* Ball = Add(Physics->createRigidDynamic(PxTransform(PxVec3(0, 0, 200.f))), PxGeometry::Sphere(5.f));
  // With no first actor its frame is given in world space; here it coincides with the ball's
  // centre.
  PxD6Joint* Joint = PxD6JointCreate(*Physics, nullptr, PxTransform(PxVec3(0, 0, 200.f)), Ball, PxTransform());
  ASSERT_TRUE(Joint);
  EXPECT_EQ(Joint->getActor(0), nullptr);
  EXPECT_EQ(Joint->getActor(1), Ball);
  Joint->setMotion(PxD6Axis::eX, PxD6Motion::eFREE);
  Ball->setLinearVelocity(PxVec3(100.f, 0, 0));
  // Half a second: at 100 units a second the ball slides about 50 along X, while without the joint
  // gravity would drop it about 62.
  for (int Step = 0; Step < 30; ++Step) {
    Scene->simulate(1.f / 60.f);
    Scene->fetchResults(true);
  }
  const PxVec3 Where = Ball->getGlobalPose().p;
  EXPECT_NEAR(Where.z, 200.f, 1.f);
  EXPECT_NEAR(Where.y, 0.f, 1.f);
  EXPECT_GT(Where.x, 20.f);
  Joint->release();
  // Neither actor may be missing but the first, and a body is not jointed to itself.
  EXPECT_EQ(PxD6JointCreate(*Physics, Ball, PxTransform(), nullptr, PxTransform()), nullptr);
  EXPECT_EQ(PxD6JointCreate(*Physics, Ball, PxTransform(), Ball, PxTransform()), nullptr);
}

// A force at a point off the centre pushes for one step and turns the body; kinematic bodies take none.
TEST_F(PhysXKitTest, AForceAtAPointPushesAndTurnsAMovingBodyOnly) {
  // Swaps the still empty scene for one whose description leaves gravity at its default of zero,
  // so velocities come from the forces alone. TearDown releases the replacement through the same
  // member.
  Scene->release();
  PxSceneDesc Desc;
  Desc.filterShader = ReportEverything;
  Desc.cpuDispatcher = Dispatcher;
  Scene = Physics->createScene(Desc);
  PxRigidDynamic* Box = Add(Physics->createRigidDynamic(PxTransform(PxVec3(0, 0, 0))), PxGeometry::Box(PxVec3(10, 10, 10)));
  Box->setMass(2.f);
  PxRigidDynamic* Held = Add(Physics->createRigidDynamic(PxTransform(PxVec3(100, 0, 0))), PxGeometry::Sphere(5.f));
  Held->setRigidDynamicFlag(PxRigidDynamicFlag_eKINEMATIC, true);
  // The expected speed is 120 / 2 / 60 = 1. The torque is (0, 10, 0) x (120, 0, 0) = (0, 0,
  // -1200), hence the negative spin about Z.
  PxRigidBodyExt::addForceAtPos(*Box, PxVec3(120.f, 0, 0), PxVec3(0, 10.f, 0));
  PxRigidBodyExt::addForceAtPos(*Held, PxVec3(120.f, 0, 0), PxVec3(100, 10.f, 0));
  Scene->simulate(1.f / 60.f);
  Scene->fetchResults(true);
  // F / m over one step, about -Z for a push along +X above the centre.
  EXPECT_NEAR(Box->getLinearVelocity().x, 1.f, 1e-3f);
  EXPECT_LT(Box->getAngularVelocity().z, 0.f);
  Scene->simulate(1.f / 60.f);
  Scene->fetchResults(true);
  EXPECT_NEAR(Box->getLinearVelocity().x, 1.f, 1e-3f) << "the force lasts one step";
  EXPECT_EQ(Held->getLinearVelocity().x, 0.f);
}

// With its rotations free, the slerp drive turns the ball to the drive position's orientation.
TEST_F(PhysXKitTest, TheSlerpDriveTurnsTheSecondFrameTowardsTheDrivePosition) {
  PxRigidDynamic* Anchor = Physics->createRigidDynamic(PxTransform(PxVec3(0, 0, 100.f)));
  Anchor->setRigidDynamicFlag(PxRigidDynamicFlag_eKINEMATIC, true);
  Add(Anchor, PxGeometry::Sphere(1.f));
  PxRigidDynamic* Ball = Add(Physics->createRigidDynamic(PxTransform(PxVec3(0, 0, 100.f))), PxGeometry::Sphere(1.f));
  PxD6Joint* Joint = PxD6JointCreate(*Physics, Anchor, PxTransform(), Ball, PxTransform());
  ASSERT_TRUE(Joint);
  // Only the rotations are freed; the linear axes stay locked, so the ball turns in place instead
  // of falling.
  for (PxD6Axis Axis : {PxD6Axis::eTWIST, PxD6Axis::eSWING1, PxD6Axis::eSWING2}) Joint->setMotion(Axis, PxD6Motion::eFREE);
  PxD6JointDrive Drive;
  Drive.stiffness = 1000.f;
  Drive.damping = 60.f;
  Joint->setDrive(PxD6Drive::eSLERP, Drive);
  // Half a radian about Z, roughly (0, 0, 0.247, 0.969). The anchor is unrotated, so this relative
  // target is also the ball's expected world orientation.
  const PxQuat Turn(0.5f, PxVec3(0, 0, 1));
  Joint->setDrivePosition(PxTransform(PxVec3(), Turn));
  for (int Step = 0; Step < 120; ++Step) {
    Scene->simulate(1.f / 60.f);
    Scene->fetchResults(true);
  }
  const PxQuat Q = Ball->getGlobalPose().q;
  // A quaternion and its negative describe the same rotation, so the absolute dot product is
  // compared: 1 means equal orientations.
  EXPECT_NEAR(std::fabs(Q.x * Turn.x + Q.y * Turn.y + Q.z * Turn.z + Q.w * Turn.w), 1.f, 1e-3f);
  Joint->release();
}

TEST_F(PhysXKitTest, CompletionTaskRunsOnceAfterTheStepAndItsLastReference) {
  PxRigidDynamic* Ball = Add(Physics->createRigidDynamic(PxTransform(PxVec3(0, 0, 100.f))), PxGeometry::Sphere(1.f));
  FCountingTask Task;
  // Gives the task its first reference, held by this test, with no task to follow it. The step
  // adds a second one and drops it when done.
  Task.setContinuation(*Scene->getTaskManager(), nullptr);
  Scene->simulate(1.f / 60.f, &Task);
  EXPECT_EQ(Task.Runs, 0);  // the caller still holds its reference
  // A second start before the results were fetched is ignored.
  Scene->simulate(1.f / 60.f);
  // Drops the last reference, which runs the task within this call; the count can be checked at
  // once.
  Task.removeReference();
  EXPECT_EQ(Task.Runs, 1);
  EXPECT_TRUE(Scene->fetchResults(true));
  // The only step has been fetched already, so there is nothing left to collect.
  EXPECT_FALSE(Scene->fetchResults(false));
  // One step of gravity gives -8.33; had the second start counted, it would be -16.67.
  EXPECT_NEAR(Ball->getLinearVelocity().z, -500.f / 60.f, 1e-3f);
}

// A box resting on a box reports the same pair and points every step, with the step's buffers
// used again each time; a pair that comes, goes and comes back is found anew each time.
TEST_F(PhysXKitTest, ARestingBoxReportsTheSameContactsStepAfterStep) {
  PxRigidStatic* Floor = Add(Physics->createRigidStatic(PxTransform(PxVec3(0, 0, -10.f))),
                             PxGeometry::Box(PxVec3(200.f, 200.f, 10.f)));
  PxRigidDynamic* Box = Add(Physics->createRigidDynamic(PxTransform(PxVec3(0, 0, 10.f))),
                            PxGeometry::Box(PxVec3(10.f, 10.f, 10.f)));
  // Clears first, so the result holds this step's reports only, and returns a copy that later
  // steps leave untouched.
  auto Step = [&] {
    Events.Reports.clear();
    Scene->simulate(1.f / 60.f);
    Scene->fetchResults(true);
    return Events.Reports;
  };
  // Returns the events of the first report naming the actor, or no flags when there is none. One
  // match is enough, as each box touches only the floor.
  auto EventsOf = [&](const std::vector<FRecorder::FReport>& Reports, const PxRigidActor* Actor) {
    for (const FRecorder::FReport& Report : Reports) {
      if (Report.Actors[0] == Actor || Report.Actors[1] == Actor) return Report.Events;
    }
    return PxPairFlags(0);
  };
  const std::vector<FRecorder::FReport> First = Step();
  ASSERT_EQ(First.size(), 1u);
  EXPECT_EQ(First[0].Events, PxPairFlag_eNOTIFY_TOUCH_FOUND);
  ASSERT_EQ(First[0].Points.size(), 4u) << "a face on a face";
  for (int Index = 1; Index < 90; ++Index) {
    const std::vector<FRecorder::FReport> Now = Step();
    ASSERT_EQ(Now.size(), 1u) << Index;
    EXPECT_EQ(Now[0].Events, PxPairFlag_eNOTIFY_TOUCH_PERSISTS) << Index;
    EXPECT_EQ(Now[0].Actors[0], First[0].Actors[0]);
    ASSERT_EQ(Now[0].Points.size(), First[0].Points.size()) << Index;
    // Points are compared index by index, so their order must stay the same as well as their
    // positions.
    for (size_t Point = 0; Point < Now[0].Points.size(); ++Point) {
      const PxContactPairPoint& A = Now[0].Points[Point];
      const PxContactPairPoint& B = First[0].Points[Point];
      EXPECT_NEAR(A.position.x, B.position.x, 1e-2f) << Index;
      EXPECT_NEAR(A.position.y, B.position.y, 1e-2f) << Index;
      EXPECT_NEAR(A.position.z, B.position.z, 1e-2f) << Index;
      EXPECT_NEAR(A.normal.z, B.normal.z, 1e-4f) << Index;
      EXPECT_NEAR(A.separation, B.separation, 1e-2f) << Index;
    }
  }
  EXPECT_NEAR(Box->getGlobalPose().p.z, 10.f, 0.1f);

  // A second box joins the pile, leaves it and a third one lands where it was.
  PxRigidDynamic* Second = Add(Physics->createRigidDynamic(PxTransform(PxVec3(50.f, 0, 10.f))),
                               PxGeometry::Box(PxVec3(10.f, 10.f, 10.f)));
  std::vector<FRecorder::FReport> Now = Step();
  EXPECT_EQ(EventsOf(Now, Second), PxPairFlag_eNOTIFY_TOUCH_FOUND);
  EXPECT_EQ(EventsOf(Now, Box), PxPairFlag_eNOTIFY_TOUCH_PERSISTS);
  EXPECT_EQ(EventsOf(Step(), Second), PxPairFlag_eNOTIFY_TOUCH_PERSISTS);
  Actors.erase(std::find(Actors.begin(), Actors.end(), Second));
  // Releasing takes the box out of the scene, so the next step must report the first box's pair
  // alone.
  Second->release();
  Now = Step();
  EXPECT_EQ(Now.size(), 1u);
  EXPECT_EQ(EventsOf(Now, Box), PxPairFlag_eNOTIFY_TOUCH_PERSISTS);
  // The new box has the same place and shape as the released one, and may even get its address,
  // yet its touch must count as new.
  PxRigidDynamic* Third = Add(Physics->createRigidDynamic(PxTransform(PxVec3(50.f, 0, 10.f))),
                              PxGeometry::Box(PxVec3(10.f, 10.f, 10.f)));
  EXPECT_EQ(EventsOf(Step(), Third), PxPairFlag_eNOTIFY_TOUCH_FOUND);
  (void)Floor;
}

// Pairs with a shape whose word 0 has bit 1 ask for modification.
PxFilterFlags ModifyMarked(PxU32, PxFilterData Data0, PxU32, PxFilterData Data1, PxPairFlags& Flags, const void*,
                           PxU32) {
  Flags = PxPairFlag_eRESOLVE_CONTACTS;
  // Combining both words lets a mark on either shape suffice: 1 and 0 ask for modification, 0 and
  // 0 do not.
  if ((Data0.word0 | Data1.word0) & 1) Flags |= PxPairFlag_eMODIFY_CONTACTS;
  return PxFilterFlag_eDEFAULT;
}

// Turns every contact around: the solver then pushes the body into what it touches.
struct FReverser : PxContactModifyCallback {
  // Both actors of each modified pair, appended on every step, so repeats are expected.
  std::vector<const PxRigidActor*> Seen;
  void onContactModify(PxContactModifyPair* Pairs, PxU32 Count) override {
    for (PxU32 p = 0; p < Count; ++p) {
      Seen.push_back(Pairs[p].actor[0]);
      Seen.push_back(Pairs[p].actor[1]);
      for (PxU32 c = 0; c < Pairs[p].contacts.size(); ++c) {
        Pairs[p].contacts.setNormal(c, -Pairs[p].contacts.getNormal(c));
        // A negative separation means overlap. It gives the solver one unit to push out, now along
        // the reversed normal and so into the floor.
        Pairs[p].contacts.setSeparation(c, -1.f);
      }
    }
  }
};

TEST_F(PhysXKitTest, OnlyPairsAskingForItAreModifiedAndTheSolverUsesTheChange) {
  // The scene holds a pointer to this object, which must live until Modified is released at the
  // end.
  FReverser Reverser;
  PxSceneDesc Desc;
  Desc.gravity = PxVec3(0, 0, -500.f);
  Desc.filterShader = ModifyMarked;
  Desc.contactModifyCallback = &Reverser;
  Desc.cpuDispatcher = Dispatcher;
  PxScene* Modified = Physics->createScene(Desc);
  ASSERT_TRUE(Modified);
  // Sets the filter data before the actor enters the scene, so the filter sees the mark when it
  // first meets the pair. Unlike Add, it does not record the actor, so the test releases it by
  // hand.
  auto Make = [&](PxRigidActor* Actor, const PxGeometry& Geometry, PxU32 Word0) {
    Actor->createShape(Geometry, *Material)->setSimulationFilterData(PxFilterData{Word0, 0, 0, 0});
    Modified->addActor(*Actor);
    return Actor;
  };
  PxRigidActor* Floor = Make(Physics->createRigidStatic(PxTransform(PxVec3(0, 0, -10.f))),
                             PxGeometry::Box(PxVec3(500.f, 500.f, 10.f)), 0);
  PxRigidActor* Plain = Make(Physics->createRigidDynamic(PxTransform(PxVec3(-100.f, 0, 10.f))), PxGeometry::Sphere(10.f), 0);
  PxRigidActor* Marked = Make(Physics->createRigidDynamic(PxTransform(PxVec3(100.f, 0, 10.f))), PxGeometry::Sphere(10.f), 1);
  for (int Step = 0; Step < 60; ++Step) {
    Modified->simulate(1.f / 60.f);
    Modified->fetchResults(true);
  }
  ASSERT_FALSE(Reverser.Seen.empty());
  // The plain ball must never appear, though it rests on the same floor. The two balls are 200
  // apart and never form a pair.
  for (const PxRigidActor* Actor : Reverser.Seen) EXPECT_TRUE(Actor == Floor || Actor == Marked);
  EXPECT_NEAR(Plain->getGlobalPose().p.z, 10.f, 0.5f);
  // The centre has sunk below the floor's top at 0, which ordinary contacts would prevent, as the
  // plain ball shows.
  EXPECT_LT(Marked->getGlobalPose().p.z, 0.f);
  for (PxRigidActor* Actor : {Floor, Plain, Marked}) Actor->release();
  Modified->release();
}

}  // namespace
