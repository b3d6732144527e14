// The world's pause test with the game's rules, and the game's tick additions.
#include "WorldLifeTestSupport.h"

#include "GameTick.h"
#include "GloamGamePause.h"
#include "GloamTimedGameplayEvents.h"
#include "KynapseEngine.h"
#include "SteamOverlayWatcher.h"
#include "UnStreaming.h"
#include "UnWorldInfo.h"

namespace {

// Gives the tests the pause question for the level's world and a way to switch the overlay.
class GamePauseTest : public FWorldLifeTest {
protected:
  UBOOL Paused() const { return IsGamePaused(Level->GetWorld()); }
  // Goes through the watcher's own notification handler, so the state is set the way a message
  // from Steam would set it.
  void SetOverlay(UBOOL _bShown) {
    FSteamOverlayActivated Notification;
    Notification.bActive = _bShown ? 1 : 0;
    GetSteamOverlayWatcher().OnOverlayActivated(&Notification);
  }
};

TEST_F(GamePauseTest, APauserPausesOnceItsDelayHasCome) {
  AWorldInfo* Info = Level->GetWorldInfo();
  EXPECT_FALSE(Paused());
  // Setting a pauser is not enough by itself: at 2 seconds the delay of 5 is still ahead, at
  // exactly 5 it has been reached.
  Info->Pauser = Info;
  Info->PauseDelay = 5.f;
  Info->TimeSeconds = 2.f;
  EXPECT_FALSE(Paused()) << "the delay is still ahead";
  Info->TimeSeconds = 5.f;
  EXPECT_TRUE(Paused());
  Info->PauseDelay = 0.f;
  Info->TimeSeconds = 0.f;
  EXPECT_TRUE(Paused()) << "no delay pauses at once";
  Info->Pauser = nullptr;
  // A client blocking on loading.
  Info->bRequestedBlockOnAsyncLoading = 1;
  EXPECT_FALSE(Paused()) << "standalone";
  // The same request to block on loading counts only for a client; the net mode is the one thing
  // changed between the two checks.
  Info->NetMode = NM_Client;
  EXPECT_TRUE(Paused());
}

TEST_F(GamePauseTest, TheGamesOwnRules) {
  struct FCase {
    const char* What;
    UBOOL bOverlay, bWindowActive;
    INT Movie;  // -1 none, else its mode
    UBOOL bUserActive, bUserAllowed, bGloamEngine;
    UBOOL bPaused;
  };
  // Overlay and background pause only with an active user whom the platform accepts, under the
  // game's engine class and without a load-map movie. Each of the later rows takes away one of
  // these conditions. The start-up movie pauses even with the plain engine.
  const FCase Cases[] = {
      {"nothing", FALSE, TRUE, -1, TRUE, TRUE, TRUE, FALSE},
      {"the overlay", TRUE, TRUE, -1, TRUE, TRUE, TRUE, TRUE},
      {"a window in the background", FALSE, FALSE, -1, TRUE, TRUE, TRUE, TRUE},
      {"the overlay under a load-map movie", TRUE, TRUE, MM_LoadMap, TRUE, TRUE, TRUE, FALSE},
      {"the background under a load-map movie", FALSE, FALSE, MM_LoadMap, TRUE, TRUE, TRUE, FALSE},
      {"a start-up movie, whoever's engine", FALSE, TRUE, MM_Startup, TRUE, TRUE, FALSE, TRUE},
      {"the overlay without an active user", TRUE, TRUE, -1, FALSE, TRUE, TRUE, FALSE},
      {"the background without an active user", FALSE, FALSE, -1, FALSE, TRUE, TRUE, FALSE},
      {"the overlay when the storage refuses the user", TRUE, TRUE, -1, TRUE, FALSE, TRUE, FALSE},
      {"the overlay under the engine's own class", TRUE, TRUE, -1, TRUE, TRUE, FALSE, FALSE},
  };
  UGameEngine* PlainEngine = ConstructObject<UGameEngine>(UObject::GetTransientPackage());
  // The plain engine gets the same platform manager, so its class is the only difference in the
  // rows that use it.
  PlainEngine->PlatformManager = Platform;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    SetOverlay(Case.bOverlay);
    Port.bWindowActive = Case.bWindowActive;
    // Ends the movie of the previous row, which would otherwise still be playing in this one.
    GFullScreenMovie->Reset();
    if (Case.Movie == MM_Startup) {
      GFullScreenMovie->StartupMovies = {TEXT("Logo")};
      GFullScreenMovie->PlayStartupSequence();
    } else if (Case.Movie == MM_LoadMap) {
      ASSERT_TRUE(GFullScreenMovie->PlayMovie(MM_LoadMap, TEXT("Loading")));
    }
    // Index 0 is a signed-in user, -1 none.
    Platform->mActiveUserIndex = Case.bUserActive ? 0 : -1;
    // Without its storage the platform accepts no user.
    UPlatformSave* Save = Platform->mSave;
    if (!Case.bUserAllowed) Platform->mSave = nullptr;
    GEngine = Case.bGloamEngine ? static_cast<UEngine*>(Engine) : PlainEngine;
    EXPECT_EQ(Paused(), Case.bPaused);
    // The storage and the global engine are shared with the following rows and tests, so both are
    // put back before the next row starts.
    Platform->mSave = Save;
    GEngine = Engine;
  }
}

TEST_F(GamePauseTest, TheUserIsNotReadyWhileTheDisplayChangesOrThePlatformWorks) {
  EXPECT_TRUE(IsPlatformUserReady());
  Port.bPortStateFlag = TRUE;
  EXPECT_FALSE(IsPlatformUserReady());
  Port.bPortStateFlag = FALSE;
  // Stands for the platform being busy with its storage. The release must follow, as the lock is
  // not tied to this test.
  FPlatformStorageLock::Acquire();
  EXPECT_FALSE(IsPlatformUserReady());
  FPlatformStorageLock::Release();
  Engine->PlatformManager = nullptr;
  EXPECT_FALSE(IsPlatformUserReady()) << "no platform manager";
}

TEST_F(GamePauseTest, TheBackgroundSuspendsOnlyAnActiveWindowlessGameWithoutAMovie) {
  Port.bWindowActive = TRUE;
  EXPECT_FALSE(ShouldSuspendInBackground());
  Port.bWindowActive = FALSE;
  EXPECT_TRUE(ShouldSuspendInBackground());
  // The window is still inactive here, so the movie alone changes the answer.
  ASSERT_TRUE(GFullScreenMovie->PlayMovie(MM_LoadMap, TEXT("Loading")));
  EXPECT_FALSE(ShouldSuspendInBackground()) << "a movie plays";
}

// A paused frame still updates the smart objects' components and the timed events, and skips the
// navigation world, the manager's update and its per-group ticks.
TEST_F(GamePauseTest, APausedFrameUpdatesComponentsAndTimedEventsOnly) {
  AWorldLifeTestGameInfo* Game = StartGame();
  ASSERT_NE(Game, nullptr);
  AWorldInfo* Info = Level->GetWorldInfo();
  UKynapseWorld* Navigation = ConstructObject<UKynapseWorld>(UObject::GetTransientPackage());
  Navigation->CreateKitWorld();
  Info->KynapseWorld = Navigation;
  // Reads the kit's clock, which moves only when the navigation world is updated. It starts at -1,
  // so a call that filled in nothing cannot pass for time 0; the other two values are required by
  // the call but not used.
  auto KitTime = [Navigation] {
    FLOAT Current = -1.f, Last, Async;
    Navigation->GetKitTimings(Current, Last, Async);
    return Current;
  };
  FGloamTimedGameplayEvents& Events = FGloamTimedGameplayEvents::Get();
  // The timed events are one shared object, so they are emptied before and after to keep timers
  // from passing between tests.
  Events.Reset();
  Events.Add(FName(TEXT("WorldLifeTimer")), 10.f);

  Level->Tick(0.1f);
  // Fetched after the first tick, because the manager does not exist until the game needs it.
  UWorldLifeTestTickManager* Manager = TickManagerOf(Game);
  ASSERT_NE(Manager, nullptr) << "made on first use";
  // One update comes first, then for each of the groups 0 to 2 its priority is asked before its
  // tick, and the components come last.
  const TArray<FString> Ticking = {TEXT("Update"), TEXT("Priority 0"), TEXT("Tick 0"), TEXT("Priority 1"),
                                   TEXT("Tick 1"), TEXT("Priority 2"), TEXT("Tick 2"), TEXT("Components")};
  EXPECT_EQ(Manager->Calls, Ticking);
  EXPECT_NEAR(KitTime(), 0.1f, 1e-5f);
  EXPECT_NEAR(Events.GetRemaining(FName(TEXT("WorldLifeTimer"))), 9.9f, 1e-4f);

  Manager->Calls.Empty();
  Info->Pauser = Info;
  Level->Tick(0.1f);
  EXPECT_EQ(Manager->Calls, TArray<FString>({TEXT("Components")}));
  EXPECT_NEAR(KitTime(), 0.1f, 1e-5f) << "the navigation world waits";
  // Two frames of 0.1 have passed, one running and one paused, and both count: 10 - 0.1 - 0.1 =
  // 9.8.
  EXPECT_NEAR(Events.GetRemaining(FName(TEXT("WorldLifeTimer"))), 9.8f, 1e-4f) << "timed events go on";
  Events.Reset();
}

TEST_F(GamePauseTest, EachFrameTheStreamedLevelsTickabilityFollowsItsStreamingLevel) {
  AWorldInfo* Info = Level->GetWorldInfo();
  ULevel* Streamed = ConstructObject<ULevel>(Level->GetPackage(), FName(TEXT("WorldLifeStreamed")));
  ULevelStreamingKismet* Streaming = ConstructObject<ULevelStreamingKismet>(Info);
  // Tied together by hand, so no package has to be loaded to get a streamed level.
  Streaming->LoadedLevel = Streamed;
  Info->StreamingLevels.AddItem(Streaming);
  Streaming->bShouldBeTickable = 0;
  Level->Tick(0.1f);
  EXPECT_FALSE(Streamed->bIsTickable);
  // Also while paused.
  Info->Pauser = Info;
  // Changed the other way while paused, so a value merely left over from the frame before would
  // fail.
  Streaming->bShouldBeTickable = 1;
  Level->Tick(0.1f);
  EXPECT_TRUE(Streamed->bIsTickable);
}

}  // namespace
