/*
 * Tests how named time dilation requests on actors turn into the one dilation an actor runs at.
 * Setting or resetting a request only records it; ApplyCustomTimeDilations, run by the fixture's
 * Update or by the world tick, then writes the smallest remaining request to the actor.
 * PreLoadCheckpoint drops the requests at once and puts the actors back to 1. The tests watch the
 * actors' values, the number of writes and the manager's own containers.
 */
#include "TimeDilationManager.h"

#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnGameInfo.h"
#include "UnPawn.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <vector>

// Counts what the manager writes into it.
class ATestDilatedActor : public AActor {
  DECLARE_CLASS(ATestDilatedActor, AActor, 0, TimeDilationTest)

public:
  // Goes up on each call of the override, even when the value stays the same, so a test can tell
  // an untouched actor from one rewritten with an equal value.
  INT Writes = 0;
  void SetCustomTimeDilation(FLOAT _NewTimeDilation) override {
    ++Writes;
    Super::SetCustomTimeDilation(_NewTimeDilation);
  }
};
IMPLEMENT_CLASS(ATestDilatedActor) {}

namespace {


class TimeDilationManagerTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("TimeDilationTest"), [](FNativePackageContents& P) {
      P.Class<ATestDilatedActor>();
    });
    Manager = ConstructObject<UTimeDilationManager>();
    // The fixture holds the manager by a plain pointer, so the root set is what keeps it alive
    // when a test collects garbage; TearDown takes it out again.
    Manager->AddToRoot();
    Hero = Level.Spawn<ATestDilatedActor>(FVector(0, 0, 0));
    Guard = Level.Spawn<ATestDilatedActor>(FVector(200, 0, 0));
  }
  void TearDown() override { Manager->RemoveFromRoot(); }

  void Update() { Manager->ApplyCustomTimeDilations(1.f / 30.f); }

  const FName NameA{TEXT("Focus")};
  const FName NameB{TEXT("Takedown")};

  FTestLevelBuilder Level;
  UTimeDilationManager* Manager = nullptr;
  ATestDilatedActor* Hero = nullptr;
  ATestDilatedActor* Guard = nullptr;
};

TEST_F(TimeDilationManagerTest, EachActorRunsAtTheSmallestOfItsOwnRequests) {
  struct FRequest {
    INT Actor;  // 0 hero, 1 guard
    FLOAT Dilation;
    FName Name;
  };
  const struct {
    const char* Name;
    std::vector<FRequest> Requests;
    FLOAT Hero, Guard;
    INT GuardWrites;
  } Cases[] = {
      {"one request", {{0, 0.5f, NameA}}, 0.5f, 1.f, 0},
      {"two names on one actor", {{0, 0.5f, NameA}, {0, 0.3f, NameB}}, 0.3f, 1.f, 0},
      {"a raise and a slow-down", {{0, 2.f, NameA}, {0, 0.6f, NameB}}, 0.6f, 1.f, 0},
      {"a replaced request", {{0, 0.5f, NameA}, {0, 0.8f, NameA}}, 0.8f, 1.f, 0},
      // Another actor's request under another name changes nothing of the hero's.
      {"two actors under two names", {{0, 0.5f, NameA}, {1, 0.3f, NameB}}, 0.5f, 0.3f, 1},
      {"two actors under one name", {{0, 0.5f, NameA}, {1, 0.3f, NameA}}, 0.5f, 0.3f, 1},
      {"no dilation below the floor", {{0, 0.f, NameA}, {1, -2.f, NameB}}, 0.1f, 0.1f, 1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The cases share the fixture's manager, so the previous case's requests go first and both
    // actors start from 1. The guard's count is zeroed after this, since restoring it may itself
    // write.
    Manager->PreLoadCheckpoint();
    Guard->Writes = 0;
    for (const FRequest& Request : Case.Requests) {
      Manager->SetCustomTimeDilation(Request.Actor == 0 ? Hero : Guard, Request.Dilation, Request.Name);
    }
    EXPECT_FLOAT_EQ(Hero->GetCustomTimeDilation(), 1.f) << "nothing changes before the update";
    // Requests are combined here: 0.5 and 0.3 under two names give 0.3, while 0.5 then 0.8 under
    // one name gives 0.8, because the later set replaces the earlier. Requests of 0 and -2 both
    // come out at 0.1.
    Update();
    EXPECT_FLOAT_EQ(Hero->GetCustomTimeDilation(), Case.Hero);
    EXPECT_FLOAT_EQ(Guard->GetCustomTimeDilation(), Case.Guard);
    EXPECT_EQ(Guard->Writes, Case.GuardWrites);
    Update();
    EXPECT_FLOAT_EQ(Hero->GetCustomTimeDilation(), Case.Hero) << "and stays while the requests do";
  }
}

TEST_F(TimeDilationManagerTest, AResetTakesEffectAtTheNextUpdateUnlessASetCancelsIt) {
  Manager->SetCustomTimeDilation(Hero, 0.5f, NameA);
  Update();
  Manager->ResetCustomTimeDilation(Hero, NameA);
  Manager->ResetCustomTimeDilation(Hero, NameA);
  Manager->ResetCustomTimeDilation(Hero, NameB);  // no such request: ignored
  Manager->ResetCustomTimeDilation(Guard, NameA);
  // Four resets leave one entry: the second repeats the first, the hero has no request under the
  // other name, and the guard has none at all.
  EXPECT_EQ(Manager->mPendingResets.Num(), 1);
  EXPECT_FLOAT_EQ(Hero->GetCustomTimeDilation(), 0.5f);
  Hero->Writes = 0;
  Update();
  EXPECT_FLOAT_EQ(Hero->GetCustomTimeDilation(), 1.f);
  EXPECT_EQ(Hero->Writes, 1);
  EXPECT_EQ(Manager->mCustomTimeDilations.Num(), 0) << "the emptied request name is gone";
  Update();
  EXPECT_EQ(Hero->Writes, 1) << "an actor without requests is left alone";

  // A set after the reset, before the update, keeps the request.
  Manager->SetCustomTimeDilation(Hero, 0.4f, NameA);
  Manager->ResetCustomTimeDilation(Hero, NameA);
  // Setting again under the same name takes back the waiting reset; otherwise the update would
  // return the hero to 1.
  Manager->SetCustomTimeDilation(Hero, 0.4f, NameA);
  Update();
  EXPECT_FLOAT_EQ(Hero->GetCustomTimeDilation(), 0.4f);

  // With a request left under another name, that one holds from the reset on.
  Manager->SetCustomTimeDilation(Hero, 0.7f, NameB);
  Update();
  // The smaller of 0.4 and 0.7 holds; once the 0.4 is reset, the next update moves up to 0.7.
  EXPECT_FLOAT_EQ(Hero->GetCustomTimeDilation(), 0.4f);
  Manager->ResetCustomTimeDilation(Hero, NameA);
  Update();
  EXPECT_FLOAT_EQ(Hero->GetCustomTimeDilation(), 0.7f);
}

TEST_F(TimeDilationManagerTest, APlayerControllersRequestsAreItsPawnsToo) {
  APawn* Pawn = Level.SpawnPawn(FVector(0, 300, 50), 30.f, 50.f, NAME_None, APawn::StaticClass(),
                                APlayerController::StaticClass());
  ASSERT_TRUE(Pawn && Pawn->Controller);
  AController* Controller = Pawn->Controller;
  Manager->SetCustomTimeDilation(Controller, 0.25f, NameA);
  Update();
  EXPECT_FLOAT_EQ(Controller->GetCustomTimeDilation(), 0.25f);
  EXPECT_FLOAT_EQ(Pawn->GetCustomTimeDilation(), 0.25f);
  // Resetting through the controller alone must also clear what was recorded for the pawn, which
  // the empty map below confirms.
  Manager->ResetCustomTimeDilation(Controller, NameA);
  Update();
  EXPECT_FLOAT_EQ(Controller->GetCustomTimeDilation(), 1.f);
  EXPECT_FLOAT_EQ(Pawn->GetCustomTimeDilation(), 1.f);
  EXPECT_EQ(Manager->mCustomTimeDilations.Num(), 0);
}

TEST_F(TimeDilationManagerTest, PreLoadCheckpointRestoresEveryActorAndKeepsTheDebugFactor) {
  Manager->SetDebugTimeDilation(3.f);
  Manager->SetCustomTimeDilation(Hero, 0.5f, NameA);
  Manager->SetCustomTimeDilation(Guard, 0.2f, NameB);
  Update();
  // Leaves a reset waiting, so that the checkpoint has both requests and a pending reset to clear.
  Manager->ResetCustomTimeDilation(Guard, NameB);
  Manager->PreLoadCheckpoint();
  EXPECT_FLOAT_EQ(Hero->GetCustomTimeDilation(), 1.f);
  EXPECT_FLOAT_EQ(Guard->GetCustomTimeDilation(), 1.f);
  EXPECT_EQ(Manager->mCustomTimeDilations.Num(), 0);
  EXPECT_EQ(Manager->mPendingResets.Num(), 0);
  EXPECT_FLOAT_EQ(Manager->GetDebugTimeDilation(), 3.f);
  EXPECT_FLOAT_EQ(Manager->mPendingDebugTimeDilation, 3.f);
}

TEST_F(TimeDilationManagerTest, ActorsThatGoAreDroppedNeverCalled) {
  Manager->SetCustomTimeDilation(nullptr, 0.5f, NameA);
  Manager->ResetCustomTimeDilation(nullptr, NameA);
  EXPECT_EQ(Manager->mCustomTimeDilations.Num(), 0);

  Manager->SetCustomTimeDilation(Hero, 0.5f, NameA);
  Manager->SetCustomTimeDilation(Guard, 0.5f, NameA);
  // The guard is now in both the request map and the pending resets, so the update has to drop it
  // from each.
  Manager->ResetCustomTimeDilation(Guard, NameA);
  ASSERT_TRUE(Level.GetWorld()->DestroyActor(Guard));
  Level.Tick();
  UObject::CollectGarbage();
  // The guard's memory is gone; an update that touched it would be caught by the sanitizer.
  Update();
  EXPECT_FLOAT_EQ(Hero->GetCustomTimeDilation(), 0.5f);
  ASSERT_NE(Manager->mCustomTimeDilations.Find(NameA), nullptr);
  EXPECT_EQ(Manager->mCustomTimeDilations.Find(NameA)->Num(), 1);
  EXPECT_EQ(Manager->mPendingResets.Num(), 0);
}

TEST_F(TimeDilationManagerTest, TheWorldTickRunsTheGameAtTheWorldInfosRequestTimesTheDebugFactor) {
  AWorldInfo* Info = Level.GetWorldInfo();
  AGameInfo* Game = Level.Spawn<AGameInfo>(FVector());
  ASSERT_TRUE(Game);
  Info->Game = Game;
  // The world tick reaches the manager through the world info's game, so both links are set before
  // the first tick.
  Game->TimeDilationManager = Manager;
  Manager->SetCustomTimeDilation(Hero, 0.5f, NameA);
  Level.Tick(0.1f);
  EXPECT_FLOAT_EQ(Hero->GetCustomTimeDilation(), 0.5f) << "applied before the actors tick";
  EXPECT_FLOAT_EQ(Info->DeltaSeconds, 0.1f);

  Manager->SetCustomTimeDilation(Info, 0.25f, NameB);
  Level.Tick(0.1f);
  EXPECT_FLOAT_EQ(Info->TimeDilation, 0.25f);
  EXPECT_FLOAT_EQ(Info->DeltaSeconds, 0.025f);

  Manager->ResetCustomTimeDilation(Info, NameB);
  Manager->SetDebugTimeDilation(2.f);
  EXPECT_FLOAT_EQ(Manager->GetDebugTimeDilation(), 1.f) << "until the next frame";
  Level.Tick(0.1f);
  EXPECT_FLOAT_EQ(Info->TimeDilation, 2.f);
  // The world info's request of 0.25 is gone, so only the debug factor is left: 0.1 * 2 = 0.2
  // seconds.
  EXPECT_FLOAT_EQ(Info->DeltaSeconds, 0.2f);
  Info->Game = nullptr;
}

}  // namespace
