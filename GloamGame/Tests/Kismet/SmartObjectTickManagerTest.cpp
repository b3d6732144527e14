// The smart-object tick manager: requests queue and apply once a frame, sleepers are visited 25 a
// frame and woken when drawn lately, the tick groups tick actors and catch up with their
// components, the priority list's insertion rule, and the purge of what went.
#include "GameTick.h"
#include "GloamGameInfo.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectTickManager.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

// Drives a smart-object tick manager by hand and checks which actors it ticks, lets sleep or
// forgets. Requests go into a pending list, Update applies them, and RunGroups then plays the tick
// groups of one frame; the test actors and components count what reaches them. Most checks look at
// the manager's tickable, priority and dormant lists directly. The last test uses a running game's
// own manager instead and lets garbage collection trigger the purge.
extern AGloamGameInfo* GCurrentGameInfo;

// Notes its ticks and component updates.
class ATestTickManagedActor : public AActor {
  DECLARE_CLASS(ATestTickManagedActor, AActor, 0, SmartObjectTickManagerTest)

public:
  INT Ticks = 0;
  INT ComponentUpdates = 0;
  UBOOL Tick(FLOAT, ELevelTick) override {
    ++Ticks;
    return TRUE;
  }
  // Counts and does nothing else. Update calls this on the sleepers it visits, which is how the
  // tests see who was visited.
  void UpdateComponents() override { ++ComponentUpdates; }
};
IMPLEMENT_CLASS(ATestTickManagedActor) {}

// A smart object whose need to tick the test decides.
class ATestSleepySmartObject : public AGloamSmartObject {
  DECLARE_CLASS(ATestSleepySmartObject, AGloamSmartObject, 0, SmartObjectTickManagerTest)

public:
  UBOOL bNeeds = FALSE;
  INT Ticks = 0;
  // Decides whether the manager may put the object to sleep: the tests flip bNeeds to have it kept
  // ticking or sent to the dormant list.
  UBOOL NeedsTicking() override { return bNeeds; }
  UBOOL Tick(FLOAT, ELevelTick) override {
    ++Ticks;
    return TRUE;
  }
};
IMPLEMENT_CLASS(ATestSleepySmartObject) {}

// Notes the group call it ticked in.
class UTestGroupComponent : public UActorComponent {
  DECLARE_CLASS(UTestGroupComponent, UActorComponent, 0, SmartObjectTickManagerTest)

public:
  // Shared by all components, because their Tick is not told which group call it runs in.
  // RunGroups sets it before each call; -1 means no call has been made yet.
  static inline INT GCall = -1;
  std::vector<INT> Calls;
  void Tick(FLOAT) override { Calls.push_back(GCall); }
};
IMPLEMENT_CLASS(UTestGroupComponent) {}

namespace {

class SmartObjectTickManagerTest : public testing::Test {
protected:
  SmartObjectTickManagerTest() : Level(TEXT("TickManagerMap")) {
    UObject::StaticRegisterNativePackage(TEXT("SmartObjectTickManagerTest"), [](FNativePackageContents& P) {
      P.Class<ATestTickManagedActor>();
      P.Class<ATestSleepySmartObject>();
      P.Class<UTestGroupComponent>();
    });
    Manager = ConstructObject<UGloamSmartObjectTickManager>(UObject::GetTransientPackage());
    // Fixes the clock at 10 seconds, so the render times in the tests can be read against it: half
    // a second ago is 9.5.
    Level.GetWorldInfo()->TimeSeconds = 10.f;
  }
  // Spawns an actor that counts as live for the manager. Play has not begun for it in this level,
  // so the flag is set by hand.
  template <class T> T* Make() {
    T* Actor = Level.Spawn<T>(FVector(0, 0, 0));
    Actor->bHasBegunPlay = 1;
    // Decided at compile time: the fields below belong to smart objects, and the branch would not
    // compile for a plain actor.
    if constexpr (std::is_base_of_v<AGloamSmartObject, T>) {
      // Built and past its start: an unbuilt one switches its own tick off.
      Actor->mSmartObjectFlags |= SOF_ConstructionValid;
      Actor->mInitStage = SOSTAGE_Complete;
      Actor->bTickIsDisabled = 0;
    }
    return Actor;
  }
  // Counts the pending entries of one actor. Since requests for the same actor merge, the tests
  // expect 0 or 1.
  INT CountQueued(const AActor* _Actor) const {
    INT Count = 0;
    for (const FSmartObjectTickChange& Change : Manager->mPendingChanges) Count += Change.Actor == _Actor ? 1 : 0;
    return Count;
  }
  // Plays one frame's three group calls, with the priority list before the normal list in each.
  // Update is not part of it, so a test must call that first for its requests to take effect.
  void RunGroups() {
    for (INT Group = TG_PreAsyncWork; Group <= TG_PostAsyncWork; ++Group) {
      UTestGroupComponent::GCall = Group;
      Manager->TickPriorityActor((ETickingGroup)Group, LEVELTICK_All, 0.1f);
      Manager->TickActor((ETickingGroup)Group, LEVELTICK_All, 0.1f);
    }
  }

  FTestLevelBuilder Level;
  UGloamSmartObjectTickManager* Manager = nullptr;
};

TEST_F(SmartObjectTickManagerTest, TheDormantListIsVisitedTwentyFiveAFrameInTurnAndFromTheStartAgain) {
  std::vector<ATestTickManagedActor*> Sleepers;
  for (INT i = 0; i < 30; ++i) {
    Sleepers.push_back(Make<ATestTickManagedActor>());
    Manager->mDormantActors.AddItem(Sleepers.back());
  }
  // Answers which sleepers were updated since the last call and sets their counters back to 0, so
  // each Update is judged alone.
  const auto Visited = [&] {
    std::vector<INT> Which;
    for (INT i = 0; i < 30; ++i) {
      if (Sleepers[i]->ComponentUpdates > 0) Which.push_back(i);
      Sleepers[i]->ComponentUpdates = 0;
    }
    return Which;
  };
  // Throws away the component updates that spawning itself may have caused.
  Visited();
  std::vector<INT> First, Second;
  for (INT i = 0; i < 25; ++i) First.push_back(i);
  for (INT i = 25; i < 30; ++i) Second.push_back(i);
  // With 30 sleepers the first update visits 0 to 24, the second 25 to 29, and the third 0 to 24
  // again. The second does not wrap around to fill its 25.
  Manager->Update();
  EXPECT_EQ(Visited(), First);
  Manager->Update();
  EXPECT_EQ(Visited(), Second) << "the rest, not past the end";
  Manager->Update();
  EXPECT_EQ(Visited(), First) << "from the start again";
  for (const ATestTickManagedActor* Sleeper : Sleepers) EXPECT_EQ(Sleeper->Ticks, 0);
  EXPECT_EQ(Manager->mDormantActors.Num(), 30) << "none was drawn: all sleep on";
}

TEST_F(SmartObjectTickManagerTest, ASleeperWakesOnlyWhenDrawnInsideTheLastHalfSecondAndOnlyWhenLive) {
  // At time 10 a render time of 9.5 is exactly 0.5 seconds old and does not wake, while 9.75 is
  // 0.25 old and does. SwitchedOff was drawn just now, but its disabled tick keeps it asleep.
  auto* AtTheEdge = Make<ATestTickManagedActor>();
  AtTheEdge->LastRenderTime = 9.5f;
  auto* Seen = Make<ATestTickManagedActor>();
  Seen->LastRenderTime = 9.75f;
  auto* SwitchedOff = Make<ATestTickManagedActor>();
  SwitchedOff->LastRenderTime = 10.f;
  SwitchedOff->bTickIsDisabled = 1;
  auto* SeenButIdle = Make<ATestSleepySmartObject>();
  SeenButIdle->LastRenderTime = 10.f;
  for (AActor* Actor : {(AActor*)AtTheEdge, (AActor*)Seen, (AActor*)SwitchedOff, (AActor*)SeenButIdle}) {
    Manager->mDormantActors.AddItem(Actor);
  }
  // Clears the counts left from spawning, as the check on SwitchedOff needs to start from 0.
  for (auto* Actor : {AtTheEdge, Seen, SwitchedOff}) Actor->ComponentUpdates = 0;
  Manager->Update();
  EXPECT_TRUE(Manager->mTickableActors.ContainsItem(Seen));
  EXPECT_FALSE(Manager->mDormantActors.ContainsItem(Seen));
  EXPECT_TRUE(Manager->mDormantActors.ContainsItem(AtTheEdge)) << "exactly half a second ago is too long";
  EXPECT_TRUE(Manager->mDormantActors.ContainsItem(SwitchedOff));
  EXPECT_EQ(SwitchedOff->ComponentUpdates, 0) << "what is not live is skipped";
  EXPECT_TRUE(Manager->mDormantActors.ContainsItem(SeenButIdle)) << "woken, then sent back by the prune";
  EXPECT_FALSE(Manager->mTickableActors.ContainsItem(SeenButIdle));
  // The states run parallel to the actors, entry for entry, so waking and pruning must change both
  // lists together.
  EXPECT_EQ(Manager->mTickableStates.Num(), Manager->mTickableActors.Num());
  EXPECT_EQ(Manager->mPendingChanges.Num(), 0);
}

TEST_F(SmartObjectTickManagerTest, RequestsOfOneFrameMergeIntoOneAndApplyAtTheUpdate) {
  auto* Object = Make<ATestSleepySmartObject>();
  Manager->SetIsTickable(Object, TRUE);
  Manager->SetIsTickable(Object, FALSE);
  ASSERT_EQ(Manager->mPendingChanges.Num(), 1);
  EXPECT_FALSE(Manager->mPendingChanges[0].bTickable) << "the last word counts";
  // The object wants to tick here, so the 0 ticks below come from the handover and not from a lack
  // of need.
  Object->bNeeds = TRUE;
  Level.Tick(1.f / 30.f, 2);
  EXPECT_EQ(Object->Ticks, 0) << "handed over, the world's own passes leave it to the manager";
  // No longer needs ticking, so the pending sleep request can be carried out; while the need lasts
  // such a request is dropped, as shown further down.
  Object->bNeeds = FALSE;
  Manager->Update();
  EXPECT_TRUE(Manager->mDormantActors.ContainsItem(Object));
  EXPECT_EQ(Manager->mDormantActors.Num(), 1);
  EXPECT_EQ(Manager->mPendingChanges.Num(), 0);

  // Asked to tick, it ticks as long as it needs to; a sleep request while it still needs to is
  // dropped.
  Object->bNeeds = TRUE;
  Manager->SetIsTickable(Object, TRUE);
  Manager->Update();
  EXPECT_TRUE(Manager->mTickableActors.ContainsItem(Object));
  EXPECT_FALSE(Manager->mDormantActors.ContainsItem(Object));
  Manager->SetIsTickable(Object, TRUE);
  EXPECT_EQ(CountQueued(Object), 0) << "already ticking";
  // Queued while bNeeds is still TRUE: the update discards it and the object stays on the tickable
  // list.
  Manager->SetIsTickable(Object, FALSE);
  Manager->Update();
  EXPECT_TRUE(Manager->mTickableActors.ContainsItem(Object));
  RunGroups();
  EXPECT_EQ(Object->Ticks, 1) << "once a frame, in its own group";
  // No request is made this time. Update itself notices that the need is gone and moves the
  // object.
  Object->bNeeds = FALSE;
  Manager->Update();
  EXPECT_TRUE(Manager->mDormantActors.ContainsItem(Object)) << "the prune puts what may sleep to sleep";
  RunGroups();
  EXPECT_EQ(Object->Ticks, 1);
}

TEST_F(SmartObjectTickManagerTest, ThePriorityListAppendsOrPutsInFrontAndKeepsWhatIsThere) {
  auto* A = Make<ATestSleepySmartObject>();
  auto* B = Make<ATestSleepySmartObject>();
  auto* C = Make<ATestSleepySmartObject>();
  for (auto* Object : {A, B, C}) Object->bNeeds = TRUE;
  Manager->SetTickPriority(A, 1);
  Manager->Update();
  ASSERT_EQ(Manager->mPriorityActors.Num(), 1) << "an empty list appends";
  // A's engine priority is 1: a priority that is not greater goes in front, a greater one behind.
  A->bTickPriority = 1;
  // B's 1 is not greater than A's 1, so B goes in front; C's 2 is greater and goes behind. The
  // list reads B, A, C.
  Manager->SetTickPriority(B, 1);
  Manager->Update();
  Manager->SetTickPriority(C, 2);
  Manager->Update();
  ASSERT_EQ(Manager->mPriorityActors.Num(), 3);
  EXPECT_EQ(Manager->mPriorityActors[0], B);
  EXPECT_EQ(Manager->mPriorityActors[1], A);
  EXPECT_EQ(Manager->mPriorityActors[2], C);
  // The new value 7 would put A behind the others if it were inserted afresh, but an actor already
  // on the list is not moved, and no second entry appears.
  Manager->SetTickPriority(A, 7);
  Manager->Update();
  EXPECT_EQ(Manager->mPriorityActors[1], A) << "asked again, it keeps its place";
  EXPECT_EQ(Manager->mPriorityStates.Num(), 3);

  // Back to the normal list with priority 0; and a priority actor that may sleep goes to sleep
  // with one request.
  Manager->SetTickPriority(C, 0);
  Manager->Update();
  EXPECT_TRUE(Manager->mTickableActors.ContainsItem(C));
  EXPECT_FALSE(Manager->mPriorityActors.ContainsItem(C));
  B->bNeeds = FALSE;
  // Two requests for B share one pending entry, and the later one wins: B leaves the priority list
  // and goes to sleep instead of being ranked again.
  Manager->SetTickPriority(B, 5);
  Manager->SetIsTickable(B, FALSE);
  EXPECT_EQ(CountQueued(B), 1);
  // Compared with the count before, so that B is shown to be added once and not twice.
  const INT Before = Manager->mDormantActors.Num();
  Manager->Update();
  EXPECT_FALSE(Manager->mPriorityActors.ContainsItem(B));
  EXPECT_TRUE(Manager->mDormantActors.ContainsItem(B));
  EXPECT_EQ(Manager->mDormantActors.Num(), Before + 1);
}

TEST_F(SmartObjectTickManagerTest, APostAsyncActorTicksInTheThirdCallWithItsComponentsOfAllThreeGroups) {
  auto* Late = Make<ATestTickManagedActor>();
  Late->TickGroup = TG_PostAsyncWork;
  auto* Early = Make<ATestTickManagedActor>();
  Early->TickGroup = TG_PreAsyncWork;
  std::vector<UTestGroupComponent*> LateComponents, EarlyComponents;
  // Gives both actors one component per group, four in all. RunGroups stops at the third group, so
  // the component in TG_PostUpdateWork should hear nothing.
  for (auto [Owner, Into] : {std::pair{Late, &LateComponents}, std::pair{Early, &EarlyComponents}}) {
    for (INT Group = TG_PreAsyncWork; Group <= TG_PostUpdateWork; ++Group) {
      auto* Component = ConstructObject<UTestGroupComponent>(Owner);
      Component->TickGroup = (ETickingGroup)Group;
      Owner->AttachComponent(Component);
      ASSERT_TRUE(Component->IsAttached());
      Into->push_back(Component);
    }
  }
  // Late takes the normal list and Early the priority list, so the component rule is tested on
  // both paths.
  Manager->SetIsTickable(Late, TRUE);
  Manager->SetTickPriority(Early, 3);
  Manager->Update();
  RunGroups();
  EXPECT_EQ(Late->Ticks, 1);
  // Late ticks in call 2, so its components of groups 0 and 1 wait for it and all three record
  // {2}. Early ticks in call 0, and its components then follow their own groups: {0}, {1} and {2}.
  for (INT Group = 0; Group < 3; ++Group) {
    EXPECT_EQ(LateComponents[Group]->Calls, std::vector<INT>{2}) << "group " << Group << ": caught up in the third call";
    EXPECT_EQ(EarlyComponents[Group]->Calls, std::vector<INT>{Group}) << "group " << Group << ": in its own call";
  }
  EXPECT_TRUE(LateComponents[3]->Calls.empty()) << "a later group is never ticked here";
  EXPECT_TRUE(EarlyComponents[3]->Calls.empty());
  EXPECT_EQ(Early->Ticks, 1);
}

TEST_F(SmartObjectTickManagerTest, ThePurgeDropsWhatWentAndTheNormalListKeepsItsOrder) {
  std::vector<ATestTickManagedActor*> Actors;
  for (INT i = 0; i < 7; ++i) Actors.push_back(Make<ATestTickManagedActor>());
  for (INT i = 0; i < 4; ++i) Manager->SetIsTickable(Actors[i], TRUE);
  Manager->Update();
  // Sets up all three places an actor can be forgotten in: 0 to 3 are tickable, 4 to 6 dormant,
  // and 5 also has a priority request waiting.
  Manager->mDormantActors.AddItem(Actors[4]);
  Manager->mDormantActors.AddItem(Actors[5]);
  Manager->mDormantActors.AddItem(Actors[6]);
  Manager->SetTickPriority(Actors[5], 2);
  ASSERT_EQ(Manager->mTickableActors.Num(), 4);
  // A copy taken before the purge. The expected list is built from it, so the test asks that the
  // survivors keep their relative order without assuming how the requests were applied.
  const TArray<AActor*> Order = Manager->mTickableActors;
  // One from the tickable list and two from the dormant list, the second with its request still
  // pending. That leaves three tickable, one dormant and no request.
  for (INT i : {1, 4, 5}) ASSERT_TRUE(Actors[i]->Destroy());
  Manager->PurgeGoneActors();
  ASSERT_EQ(Manager->mTickableActors.Num(), 3);
  std::vector<AActor*> Expected, Left;
  for (AActor* Actor : Order) {
    if (Actor != Actors[1]) Expected.push_back(Actor);
  }
  for (AActor* Actor : Manager->mTickableActors) Left.push_back(Actor);
  EXPECT_EQ(Left, Expected);
  EXPECT_EQ(Manager->mTickableStates.Num(), 3);
  ASSERT_EQ(Manager->mDormantActors.Num(), 1);
  EXPECT_EQ(Manager->mDormantActors[0], Actors[6]);
  EXPECT_EQ(Manager->mPendingChanges.Num(), 0) << "the request of one that went goes too";
}

TEST(SmartObjectTickManagerGameTest, TheRunningGamesManagerIsPurgedBeforeEachCollection) {
  UObject::StaticRegisterNativePackage(TEXT("SmartObjectTickManagerTest"), [](FNativePackageContents& P) {
    P.Class<ATestTickManagedActor>();
    P.Class<ATestSleepySmartObject>();
    P.Class<UTestGroupComponent>();
  });
  // Put back after the inner block has ended and its level is gone, so that later tests do not
  // find this test's game in the global.
  AGloamGameInfo* const Saved = GCurrentGameInfo;
  {
    FTestLevelBuilder Level(TEXT("TickManagerPurgeMap"));
    auto* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Level.GetWorldInfo()->Game = Game;
    Game->Init();
    ASSERT_TRUE(GetSmartObjectTickManager(Level.GetWorld()));
    auto* Manager = Cast<UGloamSmartObjectTickManager>(Game->SmartObjectTickManager);
    ASSERT_TRUE(Manager);
    auto* Gone = Level.Spawn<ATestTickManagedActor>(FVector(0, 0, 0));
    auto* Stays = Level.Spawn<ATestTickManagedActor>(FVector(0, 0, 0));
    // These actors are not spawned through Make, so they need the flag set here to count as live.
    Gone->bHasBegunPlay = Stays->bHasBegunPlay = 1;
    Manager->SetIsTickable(Gone, TRUE);
    Manager->SetIsTickable(Stays, TRUE);
    Manager->Update();
    ASSERT_EQ(Manager->mTickableActors.Num(), 2);
    ASSERT_TRUE(Gone->Destroy());
    // The test does not purge by itself. The collection has to do so before it frees Gone, or the
    // list would keep a pointer to a deleted actor.
    UObject::CollectGarbage();
    ASSERT_EQ(Manager->mTickableActors.Num(), 1) << "the collector's hook purged the list first";
    EXPECT_EQ(Manager->mTickableActors[0], Stays);
  }
  GCurrentGameInfo = Saved;
}

}  // namespace
