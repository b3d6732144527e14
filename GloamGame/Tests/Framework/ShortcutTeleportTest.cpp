// Teleports of the shortcut manager: the pawn is frozen and moved, the levels level scripting
// streamed in are dropped, a live destination shortcut fires its events, and the pawn walks again
// on the first tick a second has passed with every required level in.
#include "GloamGameInfo.h"
#include "GloamGameplayManagers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnSequence.h"
#include "UnStreaming.h"
#include "UnWorldInfo.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Starts a game and puts a walking pawn into it. The pawn walks from the outset, so that PHYS_None
// later on can be put down to the manager.
class ShortcutTeleportTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game && Game->ShortcutManager);
    Manager = Game->ShortcutManager;
    Pawn = Level->SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f);
    ASSERT_TRUE(Pawn);
    Pawn->SetPhysics(PHYS_Walking);
  }
  AGloamShortcut* AddShortcut(const FVector& _Location, UGloamSeqEvt_Shortcut** _OutEvent) {
    // The yaw of 16384 is a quarter of the 65536 units in a full turn, which makes it easy to tell
    // that the pawn took the shortcut's rotation.
    AGloamShortcut* Shortcut = Level->Spawn<AGloamShortcut>(_Location, FRotator(0, 16384, 0));
    // The level's sequence is made with the first shortcut, and later shortcuts add their events
    // to the same one.
    if (!Sequence) {
      Sequence = ConstructObject<USequence>(Level->GetLevel());
      Level->GetLevel()->GameSequences.AddItem(Sequence);
    }
    UGloamSeqEvt_Shortcut* Event = ConstructObject<UGloamSeqEvt_Shortcut>(Sequence);
    Sequence->AddSequenceObject(Event);
    // The originator is set before the event is registered, because registration ties the event to
    // that actor.
    Event->Originator = Shortcut;
    Event->RegisterEvent();
    *_OutEvent = Event;
    return Shortcut;
  }
  // Adds a level that is wanted loaded and visible. The packages named by the tests don't exist,
  // so such a level stays out and holds up the pawn's release for as long as it is required.
  template <class T> T* AddStreamingLevel(const TCHAR* _Package, UBOOL _bSetting6 = FALSE) {
    T* Streaming = ConstructObject<T>(Level->GetWorldInfo());
    Streaming->PackageName = FName(_Package);
    Streaming->bShouldBeLoaded = 1;
    Streaming->bShouldBeVisible = 1;
    Streaming->bShouldBlockOnLoad = 1;
    Streaming->bGameSetting6 = _bSetting6;
    Level->GetWorldInfo()->StreamingLevels.AddItem(Streaming);
    return Streaming;
  }
  void TickManager(INT _Ticks) {
    // Ticks are a quarter of a second, which floats hold exactly, so four of them make 1.0 without
    // rounding. The loop ends early once the manager has nothing left to do, so asking for too
    // many ticks does no harm.
    for (INT i = 0; i < _Ticks && Manager->IsTickable(); ++i) Manager->Tick(0.25f);
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamShortcutManager* Manager = nullptr;
  APawn* Pawn = nullptr;
  USequence* Sequence = nullptr;
};

TEST_F(ShortcutTeleportTest, WithEveryLevelLoadedThePawnWalksOnTheFirstTickTheWaitReachesOneSecond) {
  UGloamSeqEvt_Shortcut* Event = nullptr;
  AGloamShortcut* Shortcut = AddShortcut(FVector(500, 300, 80.5f), &Event);
  Manager->TeleportToShortcut(Shortcut, Pawn);
  // Freezing, moving, turning and firing the event have all happened when the call returns, before
  // the first tick.
  EXPECT_EQ(Pawn->Physics, PHYS_None);
  EXPECT_LT((Pawn->Location - Shortcut->Location).Size(), 1.f);
  EXPECT_EQ(Pawn->Rotation.Yaw, 16384);
  EXPECT_EQ(Event->TriggerCount, 1);
  EXPECT_TRUE(Manager->IsTickable());

  TickManager(3);
  EXPECT_EQ(Pawn->Physics, PHYS_None) << "0.75 s";
  EXPECT_TRUE(Manager->IsTickable());
  TickManager(1);
  EXPECT_EQ(Pawn->Physics, PHYS_Walking) << "1.0 s";
  EXPECT_FALSE(Manager->IsTickable());
  EXPECT_EQ(Manager->mCurrentShortcut, nullptr);
  EXPECT_EQ(Event->TriggerCount, 1) << "the events fire on arrival only";
}

TEST_F(ShortcutTeleportTest, AToPlainLocationFiresNoEventsAndDropsOnlyTheLevelsLevelScriptingStreamedIn) {
  UGloamSeqEvt_Shortcut* Event = nullptr;
  AGloamShortcut* Shortcut = AddShortcut(FVector(500, 300, 80.5f), &Event);
  Manager->TeleportToShortcut(Shortcut, Pawn);
  ASSERT_EQ(Event->TriggerCount, 1);
  // Four ticks finish the first teleport, so the next one starts with a pawn that walks and a
  // manager at rest.
  TickManager(4);

  ULevelStreamingKismet* Scripted = AddStreamingLevel<ULevelStreamingKismet>(TEXT("Scripted-Missing"));
  ULevelStreamingKismet* Kept = AddStreamingLevel<ULevelStreamingKismet>(TEXT("Kept-Missing"), TRUE);
  ULevelStreamingAlwaysLoaded* Always = AddStreamingLevel<ULevelStreamingAlwaysLoaded>(TEXT("Always-Missing"));
  Manager->TeleportToLocation(FVector(-300, 0, 80.5f), FRotator(), Pawn);
  EXPECT_EQ(Event->TriggerCount, 1);
  EXPECT_EQ(Manager->mCurrentShortcut, nullptr);
  // Dropping a level clears all three wishes. The kismet level with the setting and the level that
  // is always loaded keep theirs.
  EXPECT_FALSE(Scripted->bShouldBeLoaded || Scripted->bShouldBeVisible || Scripted->bShouldBlockOnLoad);
  EXPECT_TRUE(Kept->bShouldBeLoaded && Kept->bShouldBeVisible && Kept->bShouldBlockOnLoad) << "bit 6 set";
  EXPECT_TRUE(Always->bShouldBeLoaded && Always->bShouldBeVisible);

  // Levels that should be in but are not keep the pawn frozen, however long it takes.
  TickManager(20);
  // Twenty ticks are 5 seconds, so the time is long up and the two levels still required are what
  // holds the pawn.
  EXPECT_TRUE(Manager->IsTickable());
  EXPECT_EQ(Pawn->Physics, PHYS_None);
  // Taking back the wish for visibility is enough to make a level no longer required, though
  // bShouldBeLoaded stays set. One tick then frees the pawn, since the second has already passed.
  Kept->bShouldBeVisible = 0;
  Always->bShouldBeVisible = 0;
  TickManager(1);
  EXPECT_EQ(Pawn->Physics, PHYS_Walking);
}

TEST_F(ShortcutTeleportTest, ASecondTeleportRestartsTheWaitAndAGoneShortcutFiresNothing) {
  UGloamSeqEvt_Shortcut* Event = nullptr;
  AGloamShortcut* Shortcut = AddShortcut(FVector(500, 300, 80.5f), &Event);
  Manager->TeleportToLocation(FVector(-300, 0, 80.5f), FRotator(), Pawn);
  TickManager(3);
  // The shortcut is destroyed between the teleports. The pointer is still passed on, and the
  // manager has to notice that the actor is gone and leave its event alone.
  ASSERT_TRUE(Shortcut->Destroy());
  Manager->TeleportToShortcut(Shortcut, Pawn);
  EXPECT_EQ(Event->TriggerCount, 0);
  EXPECT_FLOAT_EQ(Manager->mWaited, 0.f);
  // The first teleport had waited 0.75 s. Had that been carried over, the first of these ticks
  // would have reached 1.0 and freed the pawn.
  TickManager(3);
  EXPECT_EQ(Pawn->Physics, PHYS_None) << "the wait started over";
  TickManager(1);
  EXPECT_EQ(Pawn->Physics, PHYS_Walking);

  // A checkpoint load forgets the teleport and leaves the pawn as it is.
  Manager->TeleportToLocation(FVector(0, 0, 80.5f), FRotator(), Pawn);
  // The manager drops its pointer to the pawn here and so will not set it walking later: its
  // movement stays at PHYS_None.
  Manager->PreLoadCheckpoint();
  EXPECT_FALSE(Manager->IsTickable());
  EXPECT_EQ(Manager->mPawn, nullptr);
  EXPECT_EQ(Pawn->Physics, PHYS_None);
}

}  // namespace
