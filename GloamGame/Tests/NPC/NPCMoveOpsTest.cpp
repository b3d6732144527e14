// The NPC operations kept with the movement code: waypoint-route geometry and lookups, the physics
// switch of waypoint actions, the awareness timers, the turn-to-target request and the routine
// helpers.
#include "GloamNPCActionTasks.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCMoveOps.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

// A waypoint with what the tests give it.
class UTestWaypoint : public UObject, public IWaypointInterface {
  // The package named here must be the one SetUp registers, or the class would not belong to a
  // known package.
  DECLARE_CLASS(UTestWaypoint, UObject, 0, NPCMoveOpsTest)

public:
  FVector Place;
  UBOOL bFacing = FALSE;
  INT Facing = 0;
  TArray<UWaypointAttribute*> Attributes;
  UTestWaypoint* Parent = nullptr;
  UTestWaypoint* Next = nullptr;
  INT Threshold = 0;
  // Ids and Values run in parallel: the value at an index belongs to the id at the same index, so
  // a test has to fill both to the same length.
  TArray<FName> Ids;
  TArray<INT> Values;

  UObject* GetWaypointObject() override { return this; }
  FVector GetLocation() const override { return Place; }
  // The yaw is written even when the waypoint has no facing, so the return value, not the yaw,
  // says whether it counts.
  UBOOL GetWaypointFacing(INT& _OutYaw) const override {
    _OutYaw = Facing;
    return bFacing;
  }
  INT GetWaypointAttributeCount() const override { return Attributes.Num(); }
  UWaypointAttribute* GetWaypointAttribute(INT _Index) const override {
    return Attributes.IsValidIndex(_Index) ? Attributes(_Index) : nullptr;
  }
  IWaypointInterface* GetParentWaypoint() const override { return Parent; }
  // Ignores the route and follows Next, which lets a test build a closed loop.
  UObject* GetChainNextWaypoint(const FGloamWaypointRoute*) const override { return Next; }
  // Returns a pointer into Values so that a missing id, null, differs from a stored 0. The pointer
  // is good only while the array is not resized.
  const INT* FindWaypointValue(FName _Id) const override {
    const INT Index = Ids.FindItemIndex(_Id);
    return Index == INDEX_NONE ? nullptr : &Values(Index);
  }
  INT GetWaypointThreshold() const override { return Threshold; }
};
// Declaring the interface here is what lets the engine find it from a plain object. The NPC, used
// as a target in the routine tests, stands for an object without it.
IMPLEMENT_CLASS(UTestWaypoint) { IMPLEMENTS(IWaypointInterface); }

namespace {

// Fixture with a floor and one NPC at the origin, facing +X, that has just the parts these
// operations touch: a mesh, which holds the animation variables, and an animation component. The
// operations are called directly and their effect is read back from the NPC or from the small
// structs passed to them.
class NPCMoveOpsTest : public testing::Test {
protected:
  void SetUp() override {
    // Registration lasts for the whole process while SetUp runs before each test, so the package
    // is registered only the first time.
    if (!UObject::IsNativePackageRegistered(TEXT("NPCMoveOpsTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("NPCMoveOpsTest"), [](FNativePackageContents& P) { P.Class<UTestWaypoint>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
    ASSERT_TRUE(NPC);
    NPC->Mesh = ConstructObject<USkeletalMeshComponent>(NPC);
    NPC->mAnimComponent = ConstructObject<UGloamNPCAnimComponent>(NPC);
    // The component is made by hand, so it has to be told its pawn by hand as well.
    NPC->mAnimComponent->mOwnerPawn = NPC;
  }
  UTestWaypoint* Waypoint(FLOAT _X, FLOAT _Y, FLOAT _Z = 0.f) {
    UTestWaypoint* Point = ConstructObject<UTestWaypoint>(Level.GetPackage());
    Point->Place = FVector(_X, _Y, _Z);
    return Point;
  }
  // The kind that GetDutyKind works from is stored in mRouteStartMode.
  UWaypointAttribute_Duty* Duty(BYTE _Kind) {
    UWaypointAttribute_Duty* Attribute = ConstructObject<UWaypointAttribute_Duty>(Level.GetPackage());
    Attribute->mRouteStartMode = _Kind;
    return Attribute;
  }
  // Starts from -1, which no test expects, so a lookup that writes nothing shows up as a failure
  // instead of passing for a scale.
  FLOAT NavigationScale() const {
    FLOAT Value = -1.f;
    NPC->Mesh->GetAnimVariable(FName(TEXT("//Navigation_fScale")), Value);
    return Value;
  }

  FTestLevelBuilder Level{TEXT("NPCMoveOpsMap")};
  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(NPCMoveOpsTest, TheProjectionLiesOnTheSegmentFromEndToEndOnly) {
  const FVector A(0, 0, 0), B(100, 0, 0);
  // How far along the segment a point falls decides, not how far off it lies: (50, 80, 30)
  // projects to the middle and counts. Both ends belong to the segment, but a hundredth of a unit
  // beyond either does not.
  const struct {
    FVector P;
    bool bOn;
  } Cases[] = {
      {A, true}, {B, true}, {FVector(50, 80, 30), true}, {FVector(-0.01f, 0, 0), false}, {FVector(100.01f, 5, 0), false},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(!!IsProjectionOnSegment(A, B, Case.P), Case.bOn) << Case.P.X << " " << Case.P.Y;
  }
  // A segment of no length has nothing to divide by.
  EXPECT_TRUE(IsProjectionOnSegment(A, A, A));
  EXPECT_FALSE(IsProjectionOnSegment(A, A, B));
}

TEST_F(NPCMoveOpsTest, TheChainsNearestIsFoundOnceRoundAndTheFartherOfEqualsIsTheFirst) {
  UTestWaypoint* First = Waypoint(500, 0, 0);
  UTestWaypoint* Second = Waypoint(100, 0, 900);  // nearest in the plane whatever its height
  UTestWaypoint* Third = Waypoint(-100, 0, 0);    // as near: the first of equals stays
  First->Next = Second;
  Second->Next = Third;
  Third->Next = First;  // a loop: the walk ends where it began
  FGloamWaypointRoute Route;
  // The walk meets distances of 500, 100 and 100. Second replaces First, and Third does not
  // replace Second because it is no nearer.
  EXPECT_EQ(FindNearestInChain(Route, First, FVector(0, 0, 0)), Second);
  EXPECT_EQ(FindNearestInChain(Route, nullptr, FVector()), nullptr);

  // On a tie the first argument is returned. The two calls after it swap the order and still get
  // First, 500 units away, so otherwise distance decides.
  EXPECT_EQ(PickFarther(Second, Third, FVector()), Second) << "equal distances";
  EXPECT_EQ(PickFarther(Second, First, FVector()), First);
  EXPECT_EQ(PickFarther(First, Second, FVector()), First);
}

TEST_F(NPCMoveOpsTest, TheDutyKindComesFromTheWaypointOrItsParentAndItsCounters) {
  UTestWaypoint* Parent = Waypoint(0, 0);
  Parent->Attributes.AddItem(Duty(2));
  UTestWaypoint* Point = Waypoint(0, 0);
  FGloamWaypoint Waypoint;
  SetWaypointObject(Waypoint, Point);
  EXPECT_EQ(Waypoint.mObject, Point);
  // The waypoint keeps the object and its interface as separate members. The test fills the
  // interface itself before the lookups that go through it.
  Waypoint.mInterface = Point;
  EXPECT_EQ(GetDutyAttribute(Waypoint), nullptr);
  EXPECT_EQ(GetDutyKind(Waypoint), 1) << "no attribute, both counters 0";
  // The point has no attributes of its own yet, so the search goes on to its parent.
  Point->Parent = Parent;
  EXPECT_EQ(GetDutyAttribute(Waypoint), Parent->Attributes(0));

  // The kind counts only together with the counters. With both at 0 the kinds 2, 3 and 4 all give
  // 1; kind 4 with a first counter of 2 gives 4 and kind 2 with -1 gives 2, but kind 2 with 1
  // falls back to 1.
  const struct {
    BYTE Kind;
    INT Counters[2];
    INT Expected;
  } Cases[] = {
      {2, {0, 0}, 1}, {3, {0, 0}, 1}, {4, {0, 0}, 1}, {4, {2, 0}, 4}, {2, {-1, 0}, 2}, {2, {1, 0}, 1}, {0, {0, 3}, 1},
  };
  for (const auto& Case : Cases) {
    // The parent still carries a duty of kind 2, so the case that expects 4 also shows that a
    // waypoint's own attribute comes first.
    Point->Attributes = {Duty(Case.Kind)};
    Waypoint.mDutyCounters[0] = Case.Counters[0];
    Waypoint.mDutyCounters[1] = Case.Counters[1];
    EXPECT_EQ(GetDutyKind(Waypoint), Case.Expected) << INT(Case.Kind) << " " << Case.Counters[0] << " " << Case.Counters[1];
  }
}

TEST_F(NPCMoveOpsTest, AWaypointActionHoldsThePhysicsModeWhileItsStepSaysSo) {
  // Stands in for a real action; Answer is what its step returns, and a value other than 0 means
  // it wants to hold the physics mode.
  struct FAction : IGloamWaypointAction {
    INT Answer = 0;
    INT Step(AGloamPawn_NPC*, INT) override { return Answer; }
  } Action;
  FGloamWaypointActionHolder Holder;
  Holder.mAction = &Action;
  // Falling is used because it differs from the Walking that a release sets, so an NPC left alone
  // can be told from one that was reset.
  NPC->Physics = PHYS_Falling;
  EXPECT_EQ(UpdateWaypointActionPhysics(Holder, NPC, 0), 0);
  EXPECT_EQ(NPC->Physics, PHYS_Falling) << "never marked: left alone";
  Action.Answer = 7;
  // The step's answer is passed through to the caller unchanged, besides switching the mode.
  EXPECT_EQ(UpdateWaypointActionPhysics(Holder, NPC, 0), 7);
  EXPECT_EQ(INT(NPC->Physics), 15);
  // This flag remembers that the action took over the physics. A later answer of 0 resets the NPC
  // only if it is set.
  EXPECT_EQ(Holder.mFlags, 0x20u);
  Action.Answer = 0;
  UpdateWaypointActionPhysics(Holder, NPC, 0);
  // The release goes to Walking, not back to the Falling it had before.
  EXPECT_EQ(NPC->Physics, PHYS_Walking);
  EXPECT_EQ(Holder.mFlags, 0u);

  Action.Answer = 1;
  UpdateWaypointActionPhysics(Holder, NPC, 0);
  // Ends the hold while the action still answers 1, so the release does not depend on another step
  // returning 0.
  EndWaypointActionPhysics(Holder, NPC);
  EXPECT_EQ(NPC->Physics, PHYS_Walking);
  EXPECT_EQ(Holder.mFlags, 0u);
}

TEST_F(NPCMoveOpsTest, StoppedAwarenessTimersStayPut) {
  // In the second row the last timer is at 3 and not stopped itself, yet it stays at 3, because
  // the stopped one before it ends the advance. The timers before the stopped one still gain 0.5.
  const struct {
    FLOAT In[4];
    FLOAT Out[4];
  } Cases[] = {
      {{0, 1, 2, 3}, {0.5f, 1.5f, 2.5f, 3.5f}},
      {{0, 0, -1, 3}, {0.5f, 0.5f, -1, 3}},
      {{0, 0, 0, -1}, {0.5f, 0.5f, 0.5f, -1}},
  };
  for (const auto& Case : Cases) {
    FGloamAwarenessTimers Timers;
    for (INT Index = 0; Index < 4; ++Index) Timers.mTimers[Index] = Case.In[Index];
    AdvanceTimers(Timers, 0.5f);
    for (INT Index = 0; Index < 4; ++Index) EXPECT_EQ(Timers.mTimers[Index], Case.Out[Index]) << Index;
  }
}

// -- The turn-to-target request ---------------------------------------------------------------------

TEST_F(NPCMoveOpsTest, TheYawErrorIsTheShortWayRound) {
  FGloamNPCTurnToTargetTask Turn;
  EXPECT_EQ(Turn.mAngleTolerance, 90.f);
  EXPECT_EQ(Turn.mHandlerFlags, FGloamNPCTurnToTargetTask::TURN_PointTarget);
  Turn.Bind(NPC);
  EXPECT_EQ(Turn.mBaseValues[0], 10.f);
  // Yaw has 65536 units to a turn, so 16384 is 90 degrees and 182 about 1. In the third row the
  // NPC faces about 359 degrees and the target lies at 1: the error is 2 degrees, not 358.
  const struct {
    INT NPCYaw;
    FVector Target;
    FLOAT Degrees;
  } Cases[] = {
      {0, FVector(100, 0, 90), 0.f},
      {16384, FVector(100, 0, 90), 90.f},
      {65536 - 182, FVector(100, 1.7455f, 90), 2.f},  // 359 degrees facing 1 degree
      {182, FVector(100, -1.7455f, 90), 2.f},
      {-16384, FVector(-100, 0, 90), 90.f},
      {0, FVector(-100, 0, 90), 180.f},
  };
  for (const auto& Case : Cases) {
    NPC->SetRotation(FRotator(0, Case.NPCYaw, 0));
    Turn.SetTargetPoint(Case.Target);
    // The allowance covers the rounding of 182 units, which are slightly less than one degree.
    EXPECT_NEAR(Turn.GetYawError(), Case.Degrees, 0.05f) << Case.NPCYaw;
  }
  Turn.SetTargetPoint(FVector(0, 0, 500));
  EXPECT_EQ(Turn.GetYawError(), 0.f) << "the target on the NPC's own spot";
  Turn.SetAngleTolerance(0.f);
  // A tolerance of 0 is raised to a small minimum, so a turn is never asked to match the direction
  // exactly.
  EXPECT_EQ(Turn.mAngleTolerance, 2.746582f);
}

TEST_F(NPCMoveOpsTest, TurningFocusesUntilAlignedSpeedsUpNearAnActorAndStoppingReleasesIt) {
  FGloamNPCTurnToTargetTask Turn;
  Turn.Bind(NPC);
  // 250 units away at the NPC's own height and 90 degrees from its facing, which gives both the
  // speed factor and the turn something to work on.
  AActor* Target = Level.Spawn<AGloamPawn_NPC>(FVector(0, 250, 90));
  ASSERT_TRUE(Target);
  Turn.SetTargetActor(Target);
  // The focus manager gets the target at once, before the request is started.
  EXPECT_EQ(NPC->GetFocusManager()->mTargetActor, Target);
  Turn.mHandlerFlags |= FGloamNPCTurnToTargetTask::TURN_WhileRunning | FGloamNPCTurnToTargetTask::TURN_CompleteWhenAligned |
                        FGloamNPCTurnToTargetTask::TURN_RotatePawn;
  Turn.Start();
  EXPECT_EQ(NPC->GetFocusManager()->mTurnRate, 500);
  EXPECT_TRUE(NPC->GetFocusManager()->HasActiveFocus(0));
  // Starting leaves the navigation scale at 1; the factor for a near target is worked out in the
  // tick.
  EXPECT_EQ(NavigationScale(), 1.f);

  Turn.Tick(0.1f);
  // 250 squared over 500 squared is 0.25, which leaves 1.75. The formula reaches 1 at 500 units,
  // the value used beyond that, so the speed does not jump there.
  EXPECT_FLOAT_EQ(Turn.mTurnSpeedFactor, 1.75f) << "2 - 250^2 / 500^2";
  EXPECT_FLOAT_EQ(NavigationScale(), 1.75f);
  EXPECT_TRUE(NPC->GetFocusManager()->HasActiveFocus(1)) << "90 degrees off: the turn focus";
  EXPECT_NE(NPC->DesiredRotation.Yaw, 0);
  EXPECT_EQ(Turn.mStatus, NPCTASK_Running);

  // Facing it, with the turn focus let go, the request is done.
  NPC->SetRotation(FRotator(0, 16384, 0));
  NPC->GetFocusManager()->ClearFocus(1);
  Turn.Tick(0.1f);
  EXPECT_EQ(Turn.mStatus, NPCTASK_Succeeded);

  Turn.Start();
  // Fills slot 2 by hand under the look-at name, so that Stop has such a focus to release.
  NPC->SetFocusOnLocation(FVector(), 2, FName(TEXT("ActionRequestLookAt")));
  Turn.Stop();
  EXPECT_FALSE(NPC->GetFocusManager()->HasActiveFocus(2));
  EXPECT_EQ(NPC->GetFocusManager()->mTargetActor, nullptr);
  EXPECT_EQ(NavigationScale(), 1.f);
  Target->SetLocation(FVector(0, 600, 90));
  // Stop cleared the target, so it has to be given again before the factor can be worked out from
  // the new distance.
  Turn.SetTargetActor(Target);
  Turn.UpdateTurnSpeedFactor();
  EXPECT_EQ(Turn.mTurnSpeedFactor, 1.f) << "beyond 500 units";
}

TEST_F(NPCMoveOpsTest, FeedbackEndsCountDownAndAnimationActionsHandTheirValuesOver) {
  FGloamNPCFeedbackTask Feedback;
  Feedback.Bind(NPC);
  Feedback.Start();
  // Two ends are needed: the first leaves 1 and the task running, the second finishes it. Had the
  // unrelated notify counted, the task would already be done after the first.
  Feedback.mCounter = 2;
  EXPECT_FALSE(Feedback.OnAnimNotify(FName(TEXT("Other"))));
  EXPECT_TRUE(Feedback.OnAnimNotify(FName(TEXT("FeedbackEnd"))));
  EXPECT_EQ(Feedback.mStatus, NPCTASK_Running);
  Feedback.OnAnimNotify(FName(TEXT("FeedbackEnd")));
  EXPECT_EQ(Feedback.mStatus, NPCTASK_Succeeded);

  FGloamNPCAnimActionTask Action(NPCTASKKIND_Plain);
  Action.Bind(NPC);
  Action.mFlag = 1;
  Action.mMode = 9;
  Action.mWeight = 0.6f;
  Action.mDuration = 0.25f;
  StartAnimActionWithValues(Action);
  UGloamNPCAnimComponent* Holder = NPC->mAnimComponent;
  EXPECT_EQ(Holder->mActionNPC, NPC);
  EXPECT_EQ(Holder->mActionBytes[0], 1);
  EXPECT_EQ(Holder->mActionBytes[1], 9);
  EXPECT_EQ(Holder->mActionWeight.Target, 0.6f);
  EXPECT_EQ(Holder->mActionWeight.Rate, 1.25f);
  // The duration of 0.25 set above has been replaced: handing the values over also puts the task's
  // own duration back to 1.
  EXPECT_EQ(Action.mDuration, 1.f);
  EXPECT_EQ(NPC->Mesh->GetAnimNodeFlags(FName(TEXT("//ActionRequests"))) & 1u, 1u);
  // 0.2 seconds at 1.25 per second gives 0.25, still below the target of 0.6, so the result shows
  // the rate and not the limit.
  Holder->Tick(0.2f);
  EXPECT_FLOAT_EQ(Holder->mActionWeight.Current, 0.25f) << "1.25 per second";
}

// -- Routine helpers --------------------------------------------------------------------------------

struct FListProvider : IGloamRoutineTargetProvider {
  TArray<UObject*> Targets;
  UObject* GetNextTarget(UObject* _Current, UBOOL _bBackwards) override {
    // A target that is not in the list has index -1, so a forward step gives the first target and
    // a backward step gives null.
    const INT Index = Targets.FindItemIndex(_Current) + (_bBackwards ? -1 : 1);
    return Targets.IsValidIndex(Index) ? Targets(Index) : nullptr;
  }
  UObject* GetFirstTarget() override { return Targets.Num() ? Targets(0) : nullptr; }
};

TEST_F(NPCMoveOpsTest, AtTheEndOfItsTargetsARoutineTurnsStopsOrStartsOver) {
  FListProvider Provider;
  Provider.Targets = {Waypoint(0, 0), Waypoint(100, 0), NPC};
  // Each case starts at the last target, where the provider has no next one. PingPong turns round
  // and goes to index 1, Once gives nothing and Loop starts again at index 0.
  const struct {
    BYTE Mode;
    INT Expected;  // index in Targets, -1: nothing
    UBOOL bBackwards;
  } Cases[] = {
      {ROUTINEMODE_PingPong, 1, TRUE},
      {ROUTINEMODE_Once, -1, FALSE},
      {ROUTINEMODE_Loop, 0, FALSE},
  };
  for (const auto& Case : Cases) {
    // A fresh routine for each case, so a direction turned by PingPong does not carry over.
    FGloamNPCRoutine Routine;
    Routine.mProvider = &Provider;
    Routine.mCurrentTarget = Provider.Targets(2);
    Routine.mMode = Case.Mode;
    // The last target is an actor without the interface: past it the routine moves on.
    const FGloamWaypointRef Next = ChooseNextRoutineWaypoint(Routine);
    if (Case.Expected < 0) EXPECT_TRUE(Next.IsEmpty());
    else EXPECT_EQ(Next.mObject, Provider.Targets(Case.Expected)) << INT(Case.Mode);
    EXPECT_EQ(Routine.mbBackwards, Case.bBackwards);
  }
  FGloamNPCRoutine Routine;
  Routine.mProvider = &Provider;
  // From index 1 the provider does return a next target, the NPC, but without the waypoint
  // interface it yields an empty reference.
  Routine.mCurrentTarget = Provider.Targets(1);
  EXPECT_TRUE(ChooseNextRoutineWaypoint(Routine).IsEmpty()) << "the next is no waypoint";
}

TEST_F(NPCMoveOpsTest, ReachingARoutineTargetTakesTheRadiusAndTheFacing) {
  FListProvider Provider;
  // 40 units away on the ground but 500 up; being within reach below shows that height is left
  // out.
  UTestWaypoint* Target = Waypoint(40, 0, 500);
  FGloamNPCRoutine Routine;
  Routine.mProvider = &Provider;
  Routine.mCurrentTarget = Target;
  EXPECT_FALSE(IsWithinReachOfRoutineTarget(Routine)) << "no NPC";
  Routine.mNPC = NPC;
  EXPECT_TRUE(IsWithinReachOfRoutineTarget(Routine));
  // 80 units lies between the two radii: out of reach when walking, within reach when running.
  Target->Place = FVector(80, 0, 0);
  EXPECT_FALSE(IsWithinReachOfRoutineTarget(Routine));
  Routine.mbRunning = TRUE;
  EXPECT_TRUE(IsWithinReachOfRoutineTarget(Routine)) << "the run radius";
  Target->bFacing = TRUE;
  // The NPC faces yaw 0, so these are all 727 units off, the last one across the wrap of a full
  // turn. 728 units, just under 4 degrees, is the first to fail.
  for (const INT Facing : {727, -727, 65536 - 727}) {
    Target->Facing = Facing;
    EXPECT_TRUE(IsWithinReachOfRoutineTarget(Routine)) << Facing;
  }
  Target->Facing = 728;
  EXPECT_FALSE(IsWithinReachOfRoutineTarget(Routine));
}

TEST_F(NPCMoveOpsTest, RoutineValuesAreFoundByReferenceThenByObjectAndIdAndMeetTheThreshold) {
  UTestWaypoint* Point = Waypoint(0, 0);
  UTestWaypoint* Other = Waypoint(0, 0);
  Point->Ids = {FName(TEXT("Own"))};
  Point->Values = {5};
  FGloamRoutineValues Owner;
  FGloamRoutineValueEntry Entry;
  // The reference pairs the object with its interface, so the same pointer is given for both.
  Entry.mRef = {Point, Point};
  Entry.mValue = 3;
  Owner.mValues.AddItem(Entry);
  FGloamRoutineMapEntry Map;
  Map.mRef = Entry.mRef;
  Map.mIds = {FName(TEXT("Kept"))};
  Map.mValues = {8};
  Owner.mMaps.AddItem(Map);

  // Asserted first because the next line reads through the pointer.
  ASSERT_NE(FindValueByInterface(Owner, {Point, Point}), nullptr);
  EXPECT_EQ(*FindValueByInterface(Owner, {Point, Point}), 3);
  EXPECT_EQ(FindValueByInterface(Owner, {Other, Other}), nullptr);
  // This id exists only in the owner's map entry, while Own below exists only on the waypoint, so
  // the two calls check one source each.
  EXPECT_EQ(*FindValueByObjectAndId(Owner, Point, FName(TEXT("Kept"))), 8);
  EXPECT_EQ(*FindValueByObjectAndId(Owner, Point, FName(TEXT("Own"))), 5) << "the object's own table";
  EXPECT_EQ(FindValueByObjectAndId(Owner, Point, FName(TEXT("None"))), nullptr);
  EXPECT_EQ(FindValueByObjectAndId(Owner, NPC, FName(TEXT("Kept"))), nullptr) << "no waypoint";

  EXPECT_TRUE(IsBelowThreshold(Owner, nullptr));
  // A threshold of 0 means none is set. Compared as a number, the stored 3 would not be below it.
  EXPECT_TRUE(IsBelowThreshold(Owner, Point)) << "no threshold";
  Point->Threshold = 3;
  // The comparison is strict: a value of 3 has met a threshold of 3, while with 4 it is still
  // below.
  EXPECT_FALSE(IsBelowThreshold(Owner, Point));
  Point->Threshold = 4;
  EXPECT_TRUE(IsBelowThreshold(Owner, Point));
  Other->Threshold = 1;
  // A waypoint without a stored value counts as below even when it has a threshold.
  EXPECT_TRUE(IsBelowThreshold(Owner, Other)) << "no entry";
}

TEST_F(NPCMoveOpsTest, APendingSettingIsAppliedOnceToTheNPC) {
  // Counts the calls, so that applying the setting twice would show.
  struct FRecord : IGloamNPCSettingRecord {
    INT Applied = 0;
    void ApplyTo(AGloamPawn_NPC*) override { ++Applied; }
  } Record;
  FGloamPendingNPCSetting Owner;
  Owner.mRecord = &Record;
  // The extra bit has nothing to do with the pending setting; it is there to show that applying
  // clears the pending flag and leaves the others as they were.
  Owner.mFlags = FGloamPendingNPCSetting::PENDING_Setting | 1u;
  ApplyPendingNPCSetting(Owner);
  EXPECT_EQ(Record.Applied, 0) << "no NPC yet: it waits";
  Owner.mNPC = NPC;
  ApplyPendingNPCSetting(Owner);
  // The call before cleared the pending flag, so this one must do nothing.
  ApplyPendingNPCSetting(Owner);
  EXPECT_EQ(Record.Applied, 1);
  EXPECT_EQ(Owner.mFlags, 1u);

  // The NPC serves as its own fill-in here; the reset just has to find an entry to remove.
  NPC->mFillIns.AddItem(NPC);
  FGloamWaypointRoute Route;
  ResetRouteFillIns(Route, NPC);
  EXPECT_EQ(NPC->mFillIns.Num(), 0);
}

}  // namespace
