// A person drives the test map's guard with an AI player controller: possessing him drops what his
// AI asked of him and binds the controller's move request; the stick's deflection picks the speed
// mode, the direction the destination; the request's course is logged, and only its own.
#include "GloamAIPlayerController.h"
#include "GloamActionMapManager.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawnARMove.h"
#include "GloamPawn_NPC.h"
#include "TestMapSupport.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// The actions a test holds down; every other one is 0.
class UAIPlayerControllerTestActions : public UGloamActionMapManager {
  DECLARE_CLASS(UAIPlayerControllerTestActions, UGloamActionMapManager, CLASS_Transient, TestMapAIPlayerControllerTest)

public:
  // Keyed by action name. An entry stays held until a test overwrites it, so the run action set by
  // the speed cases is still 1 for the later moves.
  NOT_REFLECTED std::map<FName, FLOAT> Analog;
  NOT_REFLECTED INT Updates = 0;
  // Looks the name up with find, so reading an unheld action adds no entry. Locked groups are not
  // consulted here.
  FLOAT GetAnalogAction(FName _Action) override {
    const auto Found = Analog.find(_Action);
    return Found == Analog.end() ? 0.f : Found->second;
  }
  // Stands in for the base class's update, so a tick leaves the values in Analog alone and only
  // leaves a count behind.
  void UpdateActionMap(FLOAT /*_DeltaTime*/) override { ++Updates; }
};
IMPLEMENT_CLASS(UAIPlayerControllerTestActions) {}

// Counts what an NPC tells its action-request listeners.
class UAIPlayerControllerTestHearer : public UObject, public IGloamPawnActionRequestListenerInterface {
  DECLARE_CLASS(UAIPlayerControllerTestHearer, UObject, 0, TestMapAIPlayerControllerTest)

public:
  // Queued and cancelled requests share one count, so a zero shows that neither happened.
  INT Heard = 0;
  void OnRequestedActionQueued(UObject* /*_Request*/) override { ++Heard; }
  void OnRequestedActionCancelled(UObject* /*_Request*/) override { ++Heard; }
};
IMPLEMENT_CLASS(UAIPlayerControllerTestHearer) { IMPLEMENTS(IGloamPawnActionRequestListenerInterface); }

namespace {

constexpr FLOAT DriveFrameTime = 1.f / 30.f;
// CountLogLines compares whole lines, so this has to match the logged text exactly.
const TCHAR* const MoveQueuedLine = TEXT("GloamAIPlayerController: MoveActionRequest has been queued");

// Counts how often the exact line was logged, which tells a request queued once from one queued
// again.
INT CountLogLines(const FOutputDeviceMemory& _Log, const TCHAR* _Text) {
  INT Count = 0;
  for (const FOutputDeviceMemory::FLine& Line : _Log.GetLines()) Count += Line.Text == _Text ? 1 : 0;
  return Count;
}

class TestMapAIPlayerControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The registration outlasts a single test, so it is made only once for the fixture. The
    // package name is the one both DECLARE_CLASS lines give.
    if (!UObject::IsNativePackageRegistered(TEXT("TestMapAIPlayerControllerTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("TestMapAIPlayerControllerTest"),
                                           [](FNativePackageContents& P) {
                                             P.Class<UAIPlayerControllerTestActions>();
                                             P.Class<UAIPlayerControllerTestHearer>();
                                           });
    }
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  }

  // The spawner's guard once his AI runs (at most a second of play).
  static AGloamPawn_NPC* TickUntilGuard(FTestMapWithHero& _Map) {
    // If the map has no such spawner, the check in the loop never passes and the result is null
    // after 30 frames.
    auto* Spawner = _Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    for (INT Frame = 0; Frame < 30; ++Frame) {
      _Map.Level.Tick(DriveFrameTime);
      for (AActor* Actor : _Map.Level.GetLevel()->Actors) {
        auto* NPC = Cast<AGloamPawn_NPC>(Actor);
        // The owner tells this guard from the map's other NPCs. He can be in the actor list before
        // his controller runs, so the search goes on ticking until it does.
        if (NPC && !NPC->IsPendingKillActor() && Spawner && NPC->Owner == Spawner && NPC->IsControllerRunning()) return NPC;
      }
    }
    return nullptr;
  }
};

// One long sequence in which each stage starts from the state the last one left: possess, move,
// possess again, change speed, let go, take another NPC, destroy the driver. The order of the
// stages matters, as do the ticks between them, since a queued request only becomes active in a
// tick.
TEST_F(TestMapAIPlayerControllerTest, DrivingTheGuardQueuesTheMoveRequestAtTheStickSpeedAndLogsOnlyItsCourse) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  AGloamPawn_NPC* Guard = TickUntilGuard(Map);
  ASSERT_NE(Guard, nullptr) << "the spawner spawned no guard";
  // What his AI asked of him: one request running, one waiting.
  auto* Running = ConstructObject<UGloamPawnARMove>(Guard);
  auto* Waiting = ConstructObject<UGloamPawnARMove>(Guard);
  Guard->QueueActionRequest(Running);
  Map.Level.Tick(DriveFrameTime);
  ASSERT_TRUE(Guard->IsActiveActionRequest(Running));
  // No tick follows before the driver takes over, so this one is still queued while the first is
  // active. Possess thus has both lists to clear.
  Guard->QueueActionRequest(Waiting);

  // Stays open to the end of the test, so the counts taken from it are running totals: one queued
  // line after the first move, still one after the speed cases, two once the second NPC is moved.
  FScopedLogCapture Log;
  auto* Driver = Map.Level.Spawn<AGloamAIPlayerController>(Guard->Location + FVector(0, 0, 200));
  ASSERT_NE(Driver, nullptr);
  ASSERT_NE(Driver->mMoveRequest, nullptr) << "made as it begins play";
  auto* Actions = ConstructObject<UAIPlayerControllerTestActions>(Driver);
  Driver->mActionMapManager = Actions;
  // Set by hand so that the sticks below lie on known sides of it, whatever the settings say.
  Driver->mRunStickThreshold = 0.5f;

  Driver->Possess(Guard);
  ASSERT_EQ(Guard->Controller, Driver);
  EXPECT_EQ(Guard->mActiveActionRequests.Num(), 0) << "his AI's requests are dropped";
  EXPECT_EQ(Guard->mQueuedActionRequests.Num(), 0);
  // The waiting request is told of its end too, not merely taken off the list.
  EXPECT_TRUE(Waiting->IsEnded());
  EXPECT_EQ(Driver->mMoveRequest->mPawn, Guard);
  EXPECT_EQ(Driver->mMoveSpeedMode, AGloamAIPlayerController::MOVESPEED_Walk);
  // Possession alone has nothing to move yet.
  EXPECT_EQ(CountLogLines(Log, MoveQueuedLine), 0);

  // A zero direction still heads along its vector: +X.
  const FVector Start = Guard->Location;
  // The stick's length is 0.5, equal to the threshold; only a longer one counts as past it.
  Driver->ProcessNpcMove(0.f, FVector2D(0.5f, 0.f), FRotator(0, 0, 0));
  EXPECT_EQ(Driver->mMoveSpeedMode, AGloamAIPlayerController::MOVESPEED_Walk) << "exactly at the threshold walks";
  EXPECT_EQ(CountLogLines(Log, MoveQueuedLine), 1);
  EXPECT_TRUE(Guard->IsQueuedActionRequest(Driver->mMoveRequest));
  EXPECT_EQ(Driver->mMoveRequest->mRequestedMoveState, AGloamAIPlayerController::MOVESPEED_Walk);
  ASSERT_NE(Guard->mAnimComponent, nullptr);
  // Readable before any tick: ProcessNpcMove hands the destination on at once, although the
  // request is still queued.
  FVector Destination = Guard->mAnimComponent->mMoveTarget;
  // The distance does not follow the stick: half a stick gives 500 units here, and the full stick
  // of the last speed case gives 500 as well.
  EXPECT_NEAR(Destination.X, Start.X + 500.f, 0.01f);
  EXPECT_NEAR(Destination.Y, Start.Y, 0.01f);
  EXPECT_NEAR(Destination.Z, Start.Z, 0.01f);

  Map.Level.Tick(DriveFrameTime);
  EXPECT_TRUE(Log.Contains(TEXT("GloamAIPlayerController: MoveActionRequest has been started")));
  EXPECT_TRUE(Guard->IsActiveActionRequest(Driver->mMoveRequest));
  EXPECT_GT(Actions->Updates, 0) << "its tick updates its action map";
  // Taking him again changes nothing: the move goes on, heard once.
  Driver->Possess(Guard);
  EXPECT_TRUE(Guard->IsActiveActionRequest(Driver->mMoveRequest));
  // A second entry for the same driver would have it told of each event twice.
  INT Entries = 0;
  for (const FScriptInterface& Pair : Guard->mActionRequestListeners) Entries += Pair.GetObject() == Driver ? 1 : 0;
  EXPECT_EQ(Entries, 1);

  // Past the threshold: fast, or the guard's run speed while the run action is held. The request
  // already runs: it is not queued again.
  struct FCase {
    // Its length is what counts. (0.4, -0.4) is about 0.57 long and so past 0.5, though neither
    // axis is.
    FVector2D Stick;
    // Held at 1 with a stick of only 0.3 the guard still walks: the run action matters only past
    // the threshold.
    FLOAT Run;
    BYTE Mode;
  } const Cases[] = {
      {FVector2D(0.f, 0.51f), 0.f, AGloamAIPlayerController::MOVESPEED_Fast},
      {FVector2D(0.4f, -0.4f), 0.f, AGloamAIPlayerController::MOVESPEED_Fast},
      {FVector2D(0.3f, 0.f), 1.f, AGloamAIPlayerController::MOVESPEED_Walk},
      {FVector2D(-1.f, 0.f), 1.f, Guard->mRunSpeedMode},
  };
  for (const FCase& Case : Cases) {
    Actions->Analog[FName(TEXT("AIDebug_Run"))] = Case.Run;
    // 16384 is a quarter of the 65536 units in a full turn. The heading comes from this rotation
    // and not from the stick, which points along -X in the last case while the destination lies
    // along +Y.
    Driver->ProcessNpcMove(0.f, Case.Stick, FRotator(0, 16384, 0));
    EXPECT_EQ(Driver->mMoveSpeedMode, Case.Mode) << Case.Stick.X << "," << Case.Stick.Y << " run " << Case.Run;
    EXPECT_EQ(Driver->mMoveRequest->mRequestedMoveState, Case.Mode);
  }
  EXPECT_EQ(CountLogLines(Log, MoveQueuedLine), 1);
  Destination = Guard->mAnimComponent->mMoveTarget;
  // No tick has run since the last move, so the guard's location is still the one the destination
  // was reckoned from.
  EXPECT_NEAR(Destination.Y, Guard->Location.Y + 500.f, 0.01f) << "a quarter turn heads along +Y";

  // Another request's course is none of its business, whoever reports it.
  const INT LinesBefore = Log.Num();
  auto* Other = ConstructObject<UGloamPawnARMove>(Guard);
  // The driver listens to the guard, so it can hear of this request by the ordinary way before the
  // direct calls below.
  Guard->QueueActionRequest(Other);
  Driver->OnRequestedActionQueued(Other);
  Driver->OnRequestedActionStarted(Other);
  Driver->OnRequestedActionEnded(Other);
  Driver->OnRequestedActionCancelled(Other);
  Driver->OnRequestedActionWillNotPlay(Other);
  Driver->OnRequestedActionError(Other);
  Driver->OnRequestedActionError(nullptr);
  // On failure the message shows the last line logged, which is the unwanted one.
  EXPECT_EQ(Log.Num(), LinesBefore) << *Log.GetLines().back().Text;
  Guard->CancelActionRequest(Other, 0);
  // Its own request's every event, as script forwards them.
  FScopedLogCapture Own;
  UGloamPawnARMove* Mine = Driver->mMoveRequest;
  // Calling the handlers directly only reports the events; the request itself goes on running and
  // is still there for UnPossess to cancel.
  Driver->OnRequestedActionEnded(Mine);
  Driver->OnRequestedActionWillNotPlay(Mine);
  Driver->OnRequestedActionError(Mine);
  Driver->OnRequestedActionUnnamed1(Mine);
  Driver->OnRequestedActionUnnamed2(Mine);
  std::vector<std::string> OwnLines;
  for (const FOutputDeviceMemory::FLine& Line : Own.GetLines()) OwnLines.push_back(*Line.Text);
  // Five events give three lines, in the order of the calls: the two unnamed ones log nothing.
  EXPECT_EQ(OwnLines, (std::vector<std::string>{"GloamAIPlayerController: MoveActionRequest has been ended",
                                                 "GloamAIPlayerController: MoveActionRequest will not play",
                                                 "GloamAIPlayerController: MoveActionRequest got an error"}));

  // Letting go stops the move and the listening.
  Driver->UnPossess();
  // Checked without a tick in between, so UnPossess has to cancel and stop listening at once.
  EXPECT_TRUE(Log.Contains(TEXT("GloamAIPlayerController: MoveActionRequest has been cancelled")));
  EXPECT_FALSE(Guard->IsActiveActionRequest(Driver->mMoveRequest));
  for (const FScriptInterface& Pair : Guard->mActionRequestListeners) EXPECT_NE(Pair.GetObject(), Driver);
  Map.Level.Tick(DriveFrameTime);

  // Taken to another NPC, the request leaves the guard alone and waits for the new one's move.
  auto* Second = Map.Level.Spawn<AGloamPawn_NPC>(Guard->Location + FVector(300, 0, 0));
  ASSERT_NE(Second, nullptr);
  // Earlier cancels are in the log already, so the later checks count on from here.
  const INT CancelledBefore = CountLogLines(Log, TEXT("GloamAIPlayerController: MoveActionRequest has been cancelled"));
  auto* GuardHears = ConstructObject<UAIPlayerControllerTestHearer>(Guard);
  Guard->AddActionRequestListenerPair(GuardHears, GuardHears);
  Driver->Possess(Second);
  EXPECT_EQ(Driver->mMoveRequest->mPawn, Second);
  // Moving the request to another pawn must neither queue nor cancel anything on the old one.
  EXPECT_EQ(GuardHears->Heard, 0) << "the guard was asked to move";
  Guard->RemoveActionRequestListenerPair(GuardHears);
  EXPECT_FALSE(Guard->IsQueuedActionRequest(Driver->mMoveRequest));
  EXPECT_FALSE(Second->IsQueuedActionRequest(Driver->mMoveRequest));
  Driver->ProcessNpcMove(0.f, FVector2D(0.2f, 0.f), FRotator(0, 0, 0));
  EXPECT_TRUE(Second->IsQueuedActionRequest(Driver->mMoveRequest));
  EXPECT_EQ(CountLogLines(Log, MoveQueuedLine), 2);
  Driver->UnPossess();
  // This request was queued but never ticked into running, so letting go has to cancel a waiting
  // request as well as an active one.
  EXPECT_EQ(CountLogLines(Log, TEXT("GloamAIPlayerController: MoveActionRequest has been cancelled")), CancelledBefore + 1);

  // A driver that goes away while it holds him leaves no listener behind.
  Driver->Possess(Guard);
  Driver->ProcessNpcMove(0.f, FVector2D(0.2f, 0.f), FRotator(0, 0, 0));
  EXPECT_TRUE(Guard->IsQueuedActionRequest(Driver->mMoveRequest));
  // Destroyed without UnPossess, the driver has to do the same clearing up itself; otherwise the
  // guard would keep a listener entry for a destroyed actor.
  Driver->Destroy();
  EXPECT_EQ(CountLogLines(Log, TEXT("GloamAIPlayerController: MoveActionRequest has been cancelled")), CancelledBefore + 2);
  for (const FScriptInterface& Pair : Guard->mActionRequestListeners) EXPECT_NE(Pair.GetObject(), Driver);
  EXPECT_FALSE(Guard->IsQueuedActionRequest(Driver->mMoveRequest));
  // Lets the guard run on for two frames with the driver gone.
  Map.Level.Tick(DriveFrameTime, 2);
}

TEST_F(TestMapAIPlayerControllerTest, ItMayTurnByThePawnsRateOverTheTimeRoundedHalvesUp) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Driver = Map.Level.Spawn<AGloamAIPlayerController>(FVector(0, 0, 200));
  ASSERT_NE(Driver, nullptr);
  EXPECT_EQ(Driver->GetRotationRateFor(1.f), FRotator(0, 0, 0)) << "without a pawn";
  Map.Hero->RotationRate = FRotator(5, 3, -5);
  // Its pawn's rate even while the pawn is held by another controller.
  Driver->Pawn = Map.Hero;
  // Half of 5, 3 and -5 is 2.5, 1.5 and -2.5. Adding a half and rounding down gives 3, 2 and -2,
  // so the negative half goes up towards zero.
  EXPECT_EQ(Driver->GetRotationRateFor(0.5f), FRotator(3, 2, -2));
  // The pawn was set by hand without Possess, so it is taken away by hand before the map is torn
  // down.
  Driver->Pawn = nullptr;
}

TEST(AIPlayerControllerSettingsTest, TheShippedGameSettingsGiveTheRunStickThreshold) {
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  ASSERT_NE(Source, nullptr) << "GLOAM_SOURCE_DIR is not set";
  const FString Ini = FString(Source) + TEXT("/GloamGame/Config/DefaultGame.ini");
  auto* Defaults = AGloamAIPlayerController::StaticClass()->GetDefaultObject<AGloamAIPlayerController>();
  // The default object is shared by the whole process, so its value is kept here and put back at
  // the end.
  const FLOAT Saved = Defaults->mRunStickThreshold;
  FConfigCacheIni* const SavedConfig = GConfig;
  FConfigCacheIni Config;
  // LoadConfig runs with a cache that holds this one file, apart from the settings the test run
  // itself uses.
  GConfig = &Config;
  const UBOOL bRead = Config.LoadFile(*Ini);
  Defaults->LoadConfig(nullptr, *Ini);
  // Put back before the ASSERT, which returns on failure and would otherwise leave GConfig
  // pointing at a local that is gone.
  GConfig = SavedConfig;
  ASSERT_TRUE(bRead) << *Ini;
  // An EXPECT lets the test go on after a mismatch, so the saved threshold is still restored
  // below.
  EXPECT_FLOAT_EQ(Defaults->mRunStickThreshold, 0.7f);
  Defaults->mRunStickThreshold = Saved;
}

}  // namespace
