// The world tick: time, dilation and pause, hooks, tickable objects, and actors that come, go or
// change group during a tick.
#include "ActorEventRecorder.h"
#include "TestLevelBuilder.h"
#include "WorldTestClasses.h"

#include "UnErrors.h"

#include <functional>

namespace {

class TickWorldTest : public FWorldTest {};

// Records every stage of the world tick while it lives, and pauses the world while bPause.
class FRecordingHook {
public:
  std::vector<std::string> Calls;
  UBOOL bPause = FALSE;
  // Above zero it is written to the world's time dilation on every tick; zero leaves the dilation
  // alone.
  FLOAT SetDilation = 0.f;

  FRecordingHook() {
    Listening[0] = UWorld::OnPreDilateTime.Add([this](UWorld* World, FLOAT) {
      Calls.push_back("PreDilate");
      // Set in the pre-dilate stage, so the new factor already applies to the tick that is just
      // starting.
      if (SetDilation > 0.f) World->GetWorldInfo()->TimeDilation = SetDilation;
    });
    Listening[1] = UWorld::OnBeginTick.Add(
        [this](UWorld*, ELevelTick, FLOAT, UBOOL bTickActors) { Calls.push_back(bTickActors ? "Begin" : "Begin paused"); });
    Listening[2] = UWorld::OnTickGroupPass.Add([this](UWorld*, ETickingGroup Group, UBOOL bPriorityPass, ELevelTick, FLOAT) {
      Calls.push_back("Pass " + std::to_string((INT)Group) + (bPriorityPass ? " priority" : " normal"));
    });
    Listening[3] = UWorld::OnComponentsUpdated.Add([this](UWorld*, FLOAT) { Calls.push_back("Components"); });
    Listening[4] = UWorld::OnEndTick.Add(
        [this](UWorld*, ELevelTick, FLOAT, UBOOL bPaused) { Calls.push_back(bPaused ? "End paused" : "End"); });
    // Adds its own wish to the answer with an or, so it cannot cancel a pause that has another
    // cause.
    Listening[5] = UWorld::OnIsPaused.Add([this](const UWorld*, UBOOL& bPaused) { bPaused = bPaused || bPause; });
  }

private:
  // Declared last and so destroyed first: the listeners go before the members that their lambdas
  // use through this.
  FHookRegistration Listening[6];
};

// A tickable object with switches for its two answers. It holds the log by reference, so the log
// has to outlive it.
class FTestTickable : public FTickableObject {
public:
  FTestTickable(std::vector<std::string>& InLog, const char* InName) : Log(InLog), Name(InName) {}
  void Tick(FLOAT) override {
    Log.push_back(Name);
    // Runs after the name is logged. The callback may create or destroy other tickable objects
    // while the world is still walking them.
    if (OnTick) OnTick();
  }
  UBOOL IsTickable() const override { return bTickable; }
  UBOOL IsTickableWhenPaused() const override { return bWhenPaused; }

  std::vector<std::string>& Log;
  std::string Name;
  UBOOL bTickable = TRUE;
  UBOOL bWhenPaused = FALSE;
  std::function<void()> OnTick;
};

// The names of the test actors that ticked, in order.
std::vector<std::string> TickedTestActors(const FActorEventRecorder& Events) {
  std::vector<std::string> Names;
  for (const std::string& Line : Events.Of(TEXT("Tick"))) {
    // Cuts off the five characters of "Tick ", so "Tick T_Menu" becomes "T_Menu".
    const std::string Name = Line.substr(5);
    // rfind with position 0 tests for a prefix. Actors with other names are left out, so they do
    // not disturb the expected lists.
    if (Name.rfind("TestActor", 0) == 0 || Name.rfind("T_", 0) == 0) Names.push_back(Name);
  }
  return Names;
}

TEST_F(TickWorldTest, HooksRunInTheStagesOfTheTick) {
  FTestLevelBuilder Level;
  FRecordingHook Hook;
  Level.Tick();
  // Groups 0 to 2 run before the components are updated and groups 3 and 4 after. Inside each
  // group the priority pass comes first.
  EXPECT_EQ(Hook.Calls,
            (std::vector<std::string>{"PreDilate", "Begin", "Pass 0 priority", "Pass 0 normal", "Pass 1 priority",
                                      "Pass 1 normal", "Pass 2 priority", "Pass 2 normal", "Components",
                                      "Pass 3 priority", "Pass 3 normal", "Pass 4 priority", "Pass 4 normal", "End"}));
  // Paused: time and components go on, the groups do not.
  Hook.Calls.clear();
  Hook.bPause = TRUE;
  // The hook is asked by IsPaused itself, so the answer changes without a tick.
  EXPECT_TRUE(Level.GetWorld()->IsPaused());
  Level.Tick();
  EXPECT_EQ(Hook.Calls, (std::vector<std::string>{"PreDilate", "Begin paused", "Components", "End paused"}));
}

TEST_F(TickWorldTest, GameTimeIsDilatedClampedAndFrozenWhilePaused) {
  FTestLevelBuilder Level;
  AWorldInfo* Info = Level.GetWorldInfo();
  FRecordingHook Hook;
  struct FCase {
    FLOAT Dilation;
    FLOAT Delta;
    FLOAT Expected;
  };
  // The time step is multiplied by the dilation first and then held between 0.0005 and 0.4. In the
  // last row 0.25 * 0.001 gives 0.00025, which is raised to 0.0005; clamping first would have
  // given a quarter of 0.001.
  const FCase Cases[] = {
      {1.f, 0.1f, 0.1f},         // as it is
      {0.5f, 0.1f, 0.05f},       // dilated by the game's hook before the tick
      {1.f, 2.f, 0.4f},          // a long frame is clamped
      {1.f, 0.f, 0.0005f},       // and so is an empty one
      {0.25f, 0.001f, 0.0005f},  // after dilation
  };
  for (const FCase& Case : Cases) {
    Hook.SetDilation = Case.Dilation;
    // Both clocks are compared by difference, because they keep running from one case to the next.
    const FLOAT GameBefore = Info->TimeSeconds, RealBefore = Info->RealTimeSeconds;
    Level.Tick(Case.Delta);
    EXPECT_FLOAT_EQ(Info->DeltaSeconds, Case.Expected) << Case.Dilation << " " << Case.Delta;
    EXPECT_NEAR(Info->TimeSeconds - GameBefore, Case.Expected, 1e-6f);
    EXPECT_NEAR(Info->RealTimeSeconds - RealBefore, Case.Delta, 1e-6f) << "real time is not dilated";
  }

  // A pause from a pauser counts once its delay is reached; the game clock stops, the real one not.
  Hook.SetDilation = 1.f;
  ATestActor* Pauser = Level.Spawn<ATestActor>(FVector());
  Info->Pauser = Pauser;
  // The delay is a point on the game clock, not a duration. After one tick of 0.1 the clock is
  // still 0.05 short of it; the second tick passes it.
  Info->PauseDelay = Info->TimeSeconds + 0.15f;
  EXPECT_FALSE(Level.GetWorld()->IsPaused());
  Level.Tick(0.1f);
  EXPECT_FALSE(Level.GetWorld()->IsPaused());
  Level.Tick(0.1f);
  EXPECT_TRUE(Level.GetWorld()->IsPaused());
  const FLOAT Frozen = Info->TimeSeconds;
  const FLOAT Real = Info->RealTimeSeconds;
  // Three ticks of 0.1 move the real clock by 0.3 while the game clock stands still.
  Level.Tick(0.1f, 3);
  EXPECT_FLOAT_EQ(Info->TimeSeconds, Frozen);
  EXPECT_NEAR(Info->RealTimeSeconds, Real + 0.3f, 1e-5f);
  // A delay of 0 pauses at once; a client blocking on loading pauses; a standalone game does not.
  Info->PauseDelay = 0.f;
  EXPECT_TRUE(Level.GetWorld()->IsPaused());
  Info->Pauser = nullptr;
  EXPECT_FALSE(Level.GetWorld()->IsPaused());
  Info->bRequestedBlockOnAsyncLoading = 1;
  // The request alone does not pause. It takes effect once the net mode below is that of a client.
  EXPECT_FALSE(Level.GetWorld()->IsPaused());
  Info->NetMode = NM_Client;
  EXPECT_TRUE(Level.GetWorld()->IsPaused());
}

TEST_F(TickWorldTest, WhilePausedOnlyActorsThatTickWhenPausedTick) {
  FTestLevelBuilder Level;
  ATestActor* Menu = Level.Spawn<ATestActor>(FVector(), FRotator(), FName(TEXT("T_Menu")));
  ATestActor* Guard = Level.Spawn<ATestActor>(FVector(), FRotator(), FName(TEXT("T_Guard")));
  Menu->bTickWhenPaused = 1;
  Guard->Velocity = FVector(100, 0, 0);
  // Both actors get the same speed and physics, so they differ only in bTickWhenPaused.
  Guard->SetPhysics(PHYS_Projectile);
  Menu->Velocity = FVector(100, 0, 0);
  Menu->SetPhysics(PHYS_Projectile);
  Level.GetWorldInfo()->Pauser = Menu;
  FActorEventRecorder Events({TEXT("Tick")});
  Level.Tick(0.1f, 2);
  // One entry for each of the two ticks, and none for the guard.
  EXPECT_EQ(TickedTestActors(Events), (std::vector<std::string>{"T_Menu", "T_Menu"}));
  EXPECT_EQ(Menu->Location, FVector()) << "a pause tick runs no physics";
  EXPECT_EQ(Guard->Location, FVector());

  Level.GetWorldInfo()->Pauser = nullptr;
  Events.Clear();
  Level.Tick(0.1f);
  // With the pause lifted both tick again, in the order in which they were spawned.
  EXPECT_EQ(TickedTestActors(Events), (std::vector<std::string>{"T_Menu", "T_Guard"}));
  // A speed of 100 over 0.1 seconds moves the guard 10 units. The time-only tick below must leave
  // it there.
  EXPECT_NEAR(Guard->Location.X, 10.f, 1e-4f);
  // A time-only tick moves the clock and nothing else.
  Events.Clear();
  Level.Tick(0.1f, 1, LEVELTICK_TimeOnly);
  EXPECT_TRUE(TickedTestActors(Events).empty());
  EXPECT_NEAR(Guard->Location.X, 10.f, 1e-4f);
}

TEST_F(TickWorldTest, ActorsSpawnedDestroyedOrMovedDuringATickAreHandledOnce) {
  FTestLevelBuilder Level;
  ATestActor* Spawner = Level.Spawn<ATestActor>(FVector(), FRotator(), FName(TEXT("T_Spawner")));
  ATestActor* Victim = Level.Spawn<ATestActor>(FVector(), FRotator(), FName(TEXT("T_Victim")));
  ATestActor* Mover = Level.Spawn<ATestActor>(FVector(), FRotator(), FName(TEXT("T_Mover")));
  UWorld* World = Level.GetWorld();
  FActorEventRecorder Events({TEXT("Tick")});
  // Limits the changes to the first frame. The callback runs on each tick event, so without this
  // the spawner would spawn its actors again in the second tick.
  INT Frame = 0;
  // Called from inside the world tick, so the spawning, destroying and regrouping below happen
  // while the actors are being walked.
  Events.OnEvent = [&](FScriptCallContext& Call) {
    if (Call.GetSelf() != Spawner || Frame != 0) return;
    // Spawned into this group: ticks before the group ends. Into an earlier group: next frame.
    AActor* Same = World->SpawnActor(ATestActor::StaticClass(), FName(TEXT("T_SameGroup")));
    Same->SetTickGroup(TG_PreAsyncWork);
    AActor* Early = World->SpawnActor(ATestActor::StaticClass(), FName(TEXT("T_Later")));
    Early->SetTickGroup(TG_PreAsyncWork);
    // Disabled at once, so it sits in the group without ticking until the test enables it before
    // the second frame.
    Early->SetTickIsDisabled(TRUE);
    // The victim was spawned after the spawner, so its turn has not come yet. It must neither tick
    // nor stay in the level's actor list.
    Victim->Destroy();
    // Moved to a later group after it ticked: not ticked twice.
    Mover->SetTickGroup(TG_PostAsyncWork);
  };
  // The mover ticks before the spawner, which moves it to a later group.
  Mover->SetTickPriority(TRUE);
  Level.Tick();
  // The mover appears once although its new group comes later in the same frame. The victim and
  // the disabled actor do not appear.
  EXPECT_EQ(TickedTestActors(Events), (std::vector<std::string>{"T_Mover", "T_Spawner", "T_SameGroup"}));
  EXPECT_FALSE(Level.GetLevel()->Actors.ContainsItem(Victim));

  Frame = 1;
  Events.Clear();
  Cast<ATestActor>(FindObject<ATestActor>(Level.GetLevel(), TEXT("T_Later")))->SetTickIsDisabled(FALSE);
  Level.Tick();
  // The mover still has priority but now comes last: priority orders actors within a group, not
  // across groups.
  EXPECT_EQ(TickedTestActors(Events), (std::vector<std::string>{"T_Spawner", "T_SameGroup", "T_Later", "T_Mover"}));
}

TEST_F(TickWorldTest, TickableObjectsTickAfterTheAsyncGroupsAndMayLeaveDuringIt) {
  FTestLevelBuilder Level;
  std::vector<std::string> Log;
  ATestActor* Early = Level.Spawn<ATestActor>(FVector(), FRotator(), FName(TEXT("T_Early")));
  ATestActor* Late = Level.Spawn<ATestActor>(FVector(), FRotator(), FName(TEXT("T_Late")));
  Early->SetTickGroup(TG_PostAsyncWork);
  Late->SetTickGroup(TG_PostUpdateWork);
  FActorEventRecorder Events({TEXT("Tick")});
  // Actors and tickable objects write to the same log, so their order relative to each other can
  // be compared.
  Events.OnEvent = [&](FScriptCallContext& Call) { Log.push_back(*Call.GetSelf()->GetName()); };

  auto First = std::make_unique<FTestTickable>(Log, "First");
  auto Second = std::make_unique<FTestTickable>(Log, "Second");
  auto Idle = std::make_unique<FTestTickable>(Log, "Idle");
  Idle->bTickable = FALSE;
  std::unique_ptr<FTestTickable> Joiner;
  First->OnTick = [&] {
    Second.reset();  // leaves during the walk: not ticked, nothing breaks
    // Made only once; the callback runs again in the second tick and must not replace the object.
    if (!Joiner) Joiner = std::make_unique<FTestTickable>(Log, "Joiner");
  };
  Level.Tick();
  // Gives the position of the first entry with that name, or the size of the log if there is none.
  // Equality with the size therefore means that it did not tick.
  auto Ticked = [&](const std::string& Name) { return std::find(Log.begin(), Log.end(), Name) - Log.begin(); };
  // Checked first, because a missing "First" would give the size of the log and make the
  // comparison with T_Early meaningless.
  ASSERT_LT(Ticked("First"), (INT)Log.size());
  EXPECT_LT(Ticked("T_Early"), Ticked("First"));
  EXPECT_LT(Ticked("First"), Ticked("T_Late"));
  EXPECT_EQ(Ticked("Second"), (INT)Log.size());
  EXPECT_EQ(Ticked("Idle"), (INT)Log.size());
  EXPECT_EQ(Ticked("Joiner"), (INT)Log.size()) << "made during the walk: ticks from the next frame";

  Log.clear();
  Level.Tick();
  EXPECT_NE(Ticked("Joiner"), (INT)Log.size());
  // Paused, only those that tick while paused.
  Log.clear();
  Joiner->bWhenPaused = TRUE;
  Level.GetWorldInfo()->Pauser = Early;
  Level.Tick();
  // Early is the pauser but does not tick while paused, so the log holds the one tickable object
  // that allows it.
  EXPECT_EQ(Log, std::vector<std::string>{"Joiner"});
}

TEST_F(TickWorldTest, UntickableLevelsLifeSpansAndBadFrameTimes) {
  FTestLevelBuilder Level;
  ATestActor* Actor = Level.Spawn<ATestActor>(FVector(), FRotator(), FName(TEXT("T_Short")));
  Actor->LifeSpan = 0.25f;
  FActorEventRecorder Events({TEXT("Tick"), TEXT("Destroyed")});

  Level.GetLevel()->bIsTickable = FALSE;
  // Five ticks of 0.1 add up to 0.5, twice the life span, so the actor would be gone if its time
  // ran in an untickable level.
  Level.Tick(0.1f, 5);
  EXPECT_TRUE(TickedTestActors(Events).empty());
  EXPECT_FALSE(Actor->bDeleteMe) << "its life span only runs while it ticks";
  INT Seen = 0;
  for (FActorIterator It(Level.GetWorld()); It; ++It) ++Seen;
  EXPECT_EQ(Seen, 0) << "actor iterators skip untickable levels";
  // The second argument makes the iterator include untickable levels. Only a match with the actor
  // is counted, so other actors in the level do not matter.
  for (FActorIterator It(Level.GetWorld(), TRUE); It; ++It) Seen += *It == Actor;
  EXPECT_EQ(Seen, 1);

  Level.GetLevel()->bIsTickable = TRUE;
  // The span of 0.25 is down to about 0.05 after two ticks and runs out in the third, which still
  // counts as a tick.
  Level.Tick(0.1f, 3);
  EXPECT_TRUE(Actor->bDeleteMe);
  EXPECT_EQ(Events.Of(TEXT("Destroyed")), std::vector<std::string>{"Destroyed T_Short"});
  EXPECT_EQ(TickedTestActors(Events).size(), 3u);

  FScopedErrorCapture Capture;
  // A negative frame time is a fatal error, not a value to clamp as the empty frame is. It reaches
  // the test as an exception.
  EXPECT_THROW(Level.GetWorld()->Tick(LEVELTICK_All, -0.01f), FFatalErrorException);
}

}  // namespace
