// The proximity trigger, run through a level's sequence: it fires when a subject comes within the
// radius of a watcher (in his view cone and sight when asked), once per touch, and with untouch
// support keeps running until the last touched watcher is left alone.
#include "GloamSeqAct_ProximityTrigger.h"

#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnLevel.h"
#include "UnPawn.h"
#include "UnProp.h"
#include "UnSequenceVariables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Counts the impulses that reach it.
class USeqAct_ProximityTestCounter : public USequenceAction {
  DECLARE_CLASS(USeqAct_ProximityTestCounter, USequenceAction, 0, GloamSeqActProximityTriggerTest)

public:
  INT Count = 0;
  USeqAct_ProximityTestCounter() { bCallHandler = 0; }
  void Activated() override { ++Count; }
};
IMPLEMENT_CLASS(USeqAct_ProximityTestCounter) {}

namespace {

using Trigger = UGloamSeqAct_ProximityTrigger;

class GloamSeqActProximityTriggerTest : public testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("GloamSeqActProximityTriggerTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamSeqActProximityTriggerTest"),
                                           [](FNativePackageContents& P) { P.Class<USeqAct_ProximityTestCounter>(); });
    }
    // A wall across the +Y side, between a watcher there and what stands beyond it.
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f).AddWall(FVector(-500, 300, 0), FVector(500, 300, 0), 300.f);
    Level.Build();
    Main = ConstructObject<USequence>(Level.GetLevel(), FName(TEXT("Main_Sequence")));
    Level.GetLevel()->GameSequences.AddItem(Main);
    Proximity = Add<Trigger>();
    Proximity->mRadius = 300.f;
    Proximity->CheckInterval = 0.f;
  }
  template <class T> T* Add() {
    T* Object = ConstructObject<T>(Main);
    EXPECT_TRUE(Main->AddSequenceObject(Object));
    return Object;
  }
  // A pawn far from everything, facing +X.
  APawn* Pawn(UClass* _ControllerClass = nullptr) {
    APawn* Spawned = Level.SpawnPawn(FVector(-1500.f + 100.f * Pawns.size(), -1500.f, 100.f), 30.f, 80.f, NAME_None,
                                     nullptr, _ControllerClass);
    EXPECT_NE(Spawned, nullptr);
    Pawns.push_back(Spawned);
    return Spawned;
  }
  void Place(AActor* _Actor, FLOAT _X, FLOAT _Y) { EXPECT_TRUE(_Actor->SetLocation(FVector(_X, _Y, 100.f))) << _X << ", " << _Y; }
  void Link(const TCHAR* _Link, std::initializer_list<AActor*> _Actors) {
    for (AActor* Actor : _Actors) {
      auto* Var = Add<USeqVar_Object>();
      Var->ObjValue = Actor;
      EXPECT_TRUE(Proximity->LinkVariable(_Link, Var));
    }
  }
  // A counter on each of its outputs, as they are now.
  void CountOutputs() {
    for (INT Output = 0; Output < Proximity->OutputLinks.Num(); ++Output) {
      Counters.push_back(Add<USeqAct_ProximityTestCounter>());
      EXPECT_TRUE(Proximity->LinkOutput(Output, Counters.back(), 0));
    }
  }
  std::vector<INT> Fired() const {
    std::vector<INT> Counts;
    for (const auto* Counter : Counters) Counts.push_back(Counter->Count);
    return Counts;
  }
  void Send(INT _Input) { ASSERT_TRUE(Proximity->ActivateInput(nullptr, _Input)); }
  void Step(INT _Frames = 1, FLOAT _DeltaTime = 0.1f) {
    for (INT Frame = 0; Frame < _Frames; ++Frame) Main->ExecuteActiveOps(_DeltaTime);
  }
  void SupportUntouch(UBOOL _bOn) {
    Proximity->mSupportUntouch = _bOn;
    FPropertyChangedEvent Edit;
    Edit.Property = FindField<UProperty>(Proximity->GetClass(), FName(TEXT("mSupportUntouch")));
    ASSERT_NE(Edit.Property, nullptr);
    Proximity->PostEditChangeProperty(Edit);
  }

  FTestLevelBuilder Level;
  USequence* Main = nullptr;
  Trigger* Proximity = nullptr;
  std::vector<APawn*> Pawns;
  std::vector<USeqAct_ProximityTestCounter*> Counters;
};

TEST_F(GloamSeqActProximityTriggerTest, TheConeThresholdIsOneLessTheSineOfHalfTheAngle) {
  const struct {
    FLOAT Angle, Threshold;
  } Cases[] = {{180.f, 0.f}, {0.f, 1.f}, {90.f, 1.f - std::sin(0.25f * 3.14159265f)}, {360.f, 1.f}};
  for (const auto& Each : Cases) EXPECT_NEAR(Trigger::ComputeConeThreshold(Each.Angle), Each.Threshold, 1e-5f) << Each.Angle;
}

TEST_F(GloamSeqActProximityTriggerTest, TheEditorAddsAndRemovesTheUntouchOutput) {
  SupportUntouch(TRUE);
  ASSERT_EQ(Proximity->OutputLinks.Num(), 3);
  EXPECT_EQ(Proximity->UntouchOutput, 2);
  EXPECT_EQ(Proximity->OutputLinks(2).LinkDesc, FString(TEXT("Untouch")));
  SupportUntouch(TRUE);
  EXPECT_EQ(Proximity->OutputLinks.Num(), 3) << "once";
  SupportUntouch(FALSE);
  EXPECT_EQ(Proximity->OutputLinks.Num(), 2);
  EXPECT_EQ(Proximity->UntouchOutput, INDEX_NONE);
}

TEST_F(GloamSeqActProximityTriggerTest, WithoutUntouchTheFirstTouchFiresOnceAndEndsIt) {
  APawn* Watcher = Pawn(AController::StaticClass());
  APawn* Subject = Pawn();
  Place(Watcher, 0, 0);
  Place(Subject, 400, 0);
  // A controller stands for its pawn.
  ASSERT_NE(Watcher->Controller, nullptr);
  Link(TEXT("Watchers"), {Watcher->Controller});
  Link(TEXT("Subjects"), {Subject});
  CountOutputs();
  Send(Trigger::INPUT_Start);
  Step(3);
  EXPECT_EQ(Fired(), std::vector<INT>({0, 0}));
  EXPECT_TRUE(Proximity->bActive);
  Place(Subject, 250, 0);
  Step();
  EXPECT_EQ(Fired(), std::vector<INT>({1, 0}));
  EXPECT_FALSE(Proximity->bActive);
  Step(3);
  EXPECT_EQ(Fired(), std::vector<INT>({1, 0}));
}

TEST_F(GloamSeqActProximityTriggerTest, WithUntouchItRunsOnAndUntouchFiresWhenNoWatcherIsTouchedAnyMore) {
  SupportUntouch(TRUE);
  APawn* West = Pawn();
  APawn* East = Pawn();
  APawn* First = Pawn();
  APawn* Second = Pawn();
  Place(West, -1000, 0);
  Place(East, 1000, 0);
  Place(First, -1000, 1500);
  Place(Second, -1000, 1600);
  Link(TEXT("Watchers"), {West, East});
  Link(TEXT("Subjects"), {First, Second});
  CountOutputs();
  Send(Trigger::INPUT_Start);
  Step();
  // Both subjects reach the west watcher at once: one touch.
  Place(First, -1000, 100);
  Place(Second, -900, 0);
  Step(2);
  EXPECT_EQ(Fired(), std::vector<INT>({1, 0, 0}));
  EXPECT_TRUE(Proximity->bActive);
  // The east watcher is touched too: still the same touch.
  Place(Second, 1000, 100);
  Step();
  EXPECT_EQ(Fired(), std::vector<INT>({1, 0, 0}));
  EXPECT_EQ(Proximity->Touched.Num(), 2);
  // The west one is left alone while the east one is still touched: no untouch yet.
  Place(First, -1000, 1500);
  Step();
  EXPECT_EQ(Fired(), std::vector<INT>({1, 0, 0}));
  Place(Second, -1000, 1600);
  Step();
  EXPECT_EQ(Fired(), std::vector<INT>({1, 0, 1}));
  // A new touch after the untouch is a first touch again.
  Place(First, 1000, 200);
  Step();
  EXPECT_EQ(Fired(), std::vector<INT>({2, 0, 1}));
  Send(Trigger::INPUT_Stop);
  Step();
  EXPECT_EQ(Fired(), std::vector<INT>({2, 1, 1}));
  EXPECT_FALSE(Proximity->bActive);
}

TEST_F(GloamSeqActProximityTriggerTest, LineOfSightWantsTheSubjectInTheViewConeAndInSight) {
  Proximity->mUseLineOfSight = 1;
  Proximity->mLineOfSightAngle = 90.f;
  Proximity->mRadius = 600.f;
  APawn* Watcher = Pawn();
  APawn* Subject = Pawn();
  Place(Watcher, 0, 0);
  Watcher->Rotation = FRotator(0, 16384, 0);  // facing +Y, the wall 300 ahead
  Link(TEXT("Watchers"), {Watcher});
  Link(TEXT("Subjects"), {Subject});
  CountOutputs();
  const struct {
    FLOAT X, Y;
    INT Touches;
  } Spots[] = {
      {0, -200, 0},    // behind him
      {250, 50, 0},    // beside him: 79 degrees off his facing, out of a 90-degree cone's 73
      {0, 450, 0},     // ahead, beyond the wall
      {100, 200, 1},   // ahead, in sight
  };
  Send(Trigger::INPUT_Start);
  for (const auto& Each : Spots) {
    Place(Subject, Each.X, Each.Y);
    Step();
    EXPECT_EQ(Fired()[0], Each.Touches) << Each.X << ", " << Each.Y;
  }
}

TEST_F(GloamSeqActProximityTriggerTest, ItChecksAtOnceThenEveryInterval) {
  Proximity->CheckInterval = 1.f;
  APawn* Watcher = Pawn();
  APawn* Subject = Pawn();
  Place(Watcher, 0, 0);
  Place(Subject, 1000, 0);
  Link(TEXT("Watchers"), {Watcher});
  Link(TEXT("Subjects"), {Subject});
  CountOutputs();
  Send(Trigger::INPUT_Start);
  Step();
  Place(Subject, 100, 0);
  Step(4, 0.25f);
  EXPECT_EQ(Fired()[0], 0) << "the next check is a second after the first";
  Step(1, 0.25f);
  EXPECT_EQ(Fired()[0], 1);
}

}  // namespace
