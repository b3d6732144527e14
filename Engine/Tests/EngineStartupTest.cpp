// The makers' changes to the engine object's start-up and to map loading.
#include "EngineChangesTestClasses.h"

#include "LevelStreamingPriority.h"
#include "Persistency.h"
#include "UnMoviePlayer.h"

#include <cstdio>

namespace {

class EngineStartupTest : public FEngineChangesTest {
protected:
  // These lines come without their tag, whereas FindLine takes the tag in front of the text and
  // gives a position in the port's whole log.
  TArray<FString> GameEngineLines() const { return Port.LinesTagged(TEXT("GameEngine")); }
};

TEST_F(EngineStartupTest, StartUpLogsItsStepsInOrderAndMakesItsServices) {
  ASSERT_TRUE(Engine->Init()) << *Engine->LastLoadMapError;

  // The engine object's first and last lines bracket its own steps, before the game engine's.
  const TArray<FString> EngineLines = Port.LinesTagged(TEXT("Engine"));
  ASSERT_EQ(EngineLines.Num(), 2);
  EXPECT_EQ(EngineLines[0], "Initializing");
  EXPECT_EQ(EngineLines[1], "Initialized");
  // Position 0 means that nothing at all was logged ahead of the engine object's first line.
  EXPECT_EQ(Port.FindLine(TEXT("[Engine] Initializing")), 0);
  EXPECT_LT(Port.FindLine(TEXT("[Engine] Initialized")), Port.FindLine(TEXT("[GameEngine] Initializing viewport")));

  const TArray<FString> Expected = {TEXT("Initializing viewport"), TEXT("Creating Viewport Frame"),
                                    TEXT("Viewport Frame Created"), TEXT("Loading Map"),
                                    TEXT("Map Loaded"),            TEXT("Initialized")};
  // Whole lists are compared, so an extra, missing or misplaced line fails the test too.
  EXPECT_EQ(GameEngineLines(), Expected) << "no platform manager is configured: none is made or logged";
  EXPECT_EQ(Engine->GetPlatformManager(), nullptr);

  ASSERT_NE(Engine->LevelStreamingPriority, nullptr);
  EXPECT_TRUE(Engine->LevelStreamingPriority->IsIn(UObject::GetTransientPackage()));
  // The frame is the port's size, whatever the configuration says.
  ASSERT_NE(Engine->GameViewportFrame, nullptr);
  EXPECT_EQ(Engine->GameViewportFrame->GetSizeX(), 1600u);
  EXPECT_EQ(Engine->GameViewportFrame->GetSizeY(), 900u);
}

TEST_F(EngineStartupTest, AFailedStartStillEndsWithItsLastLine) {
  // Neither the map on the command line nor the default map exists, so Init runs out of maps to
  // start and returns FALSE.
  appSetCmdLine(TEXT("NoSuchMap"));
  Engine->PlatformManagerClass = nullptr;
  const FString DefaultMap = FURL::UrlConfig.DefaultLocalMap;
  FURL::UrlConfig.DefaultLocalMap = TEXT("NoSuchDefaultMap");
  // Init reads the default map again: the configuration must name none.
  EXPECT_FALSE(Engine->Init());
  // UrlConfig is shared by the whole process, so the default map is put back before any check can
  // leave the test.
  FURL::UrlConfig.DefaultLocalMap = DefaultMap;
  const TArray<FString> Lines = GameEngineLines();
  ASSERT_GE(Lines.Num(), 1);
  EXPECT_EQ(Lines.Last(), "Initialized");
  // Each start map tried is bracketed.
  INT Loading = 0, Loaded = 0;
  for (const FString& Line : Lines) {
    // Each comparison adds 0 or 1. "Map Loaded" closes an attempt whether or not it succeeded:
    // NoSuchMap and then NoSuchDefaultMap give two of each line, although no map was loaded.
    Loading += Line == "Loading Map";
    Loaded += Line == "Map Loaded";
  }
  EXPECT_EQ(Loading, 2);
  EXPECT_EQ(Loaded, 2);
}

TEST_F(EngineStartupTest, TheConfiguredPlatformManagerIsMadeBeforeTheViewportFrame) {
  Engine->PlatformManagerClass = UTestPlatformManager::StaticClass();
  ASSERT_TRUE(Engine->Init());
  UPlatformManager* Manager = Engine->GetPlatformManager();
  ASSERT_NE(Manager, nullptr);
  // The free function and the engine's method must hand out the same object.
  EXPECT_EQ(GetPlatformManager(), Manager);
  EXPECT_TRUE(Manager->IsIn(UObject::GetTransientPackage()));
  const INT Created = Port.FindLine(TEXT("[GameEngine] Creating PlatformManager: Class EngineChangesTest.TestPlatformManager"));
  // A line that was not found has no position to compare, so its presence is settled first.
  ASSERT_NE(Created, INDEX_NONE);
  EXPECT_LT(Port.FindLine(TEXT("[GameEngine] Initializing viewport")), Created);
  EXPECT_LT(Created, Port.FindLine(TEXT("[GameEngine] Creating Viewport Frame")));
}

// In the dying process the port's lines go to standard error, where the test reads them.
class FStderrPort : public FTestPortServices {
public:
  FStderrPort() {
    // The hook captures this object's address, so the port must stay where it was constructed for
    // as long as it is registered.
    Providing = GPortServicesProviders.Add(
        [this](IPortServices*& _OutServices) {
          _OutServices = this;
          return true;
        },
        -2000);
  }
  void DebugLog(const TCHAR* _Tag, const TCHAR* _Text) override {
    fprintf(stderr, "[%s] %s\n", _Tag, _Text);
    // Flushed line by line, because the process may end right after a message and the parent
    // matches what has arrived.
    fflush(stderr);
  }

private:
  FHookRegistration Providing;
};

TEST_F(EngineStartupTest, APlatformManagerThatCannotStartEndsTheProgramSayingWhy) {
  // In this style the child process runs the test again from the start, fixture included, instead
  // of continuing from a fork of the running one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Runs in the child process. A refusal ends it inside InitializePlatformManager with code 1; if
  // that call returns, the code 0 below tells survival apart. _Exit skips destructors and the
  // fixture's TearDown.
  const auto Start = [this](UClass* _Class, UBOOL _bInitializes) {
    // Must exist before the manager is made, or the messages would not reach standard error.
    FStderrPort StderrPort;
    UTestPlatformManager::bNextInitializes = _bInitializes;
    Engine->PlatformManagerClass = _Class;
    Engine->InitializePlatformManager();
    fprintf(stderr, "still running\n");
    std::_Exit(0);
  };
  EXPECT_EXIT(Start(UTestPlatformManager::StaticClass(), FALSE), testing::ExitedWithCode(1),
              "Creating PlatformManager: Class EngineChangesTest.TestPlatformManager\n.*"
              "TestPlatformManager failed to initialise: the game cannot run without it");
  // A class that is no platform manager is refused the same way.
  EXPECT_EXIT(Start(APlayerStart::StaticClass(), TRUE), testing::ExitedWithCode(1),
              "PlayerStart is not a platform manager: the game cannot run without it");
  // The counterpart of the refusals: the same steps with a manager that does initialise carry on,
  // so the exits above are due to the refusal and not to the set-up.
  EXPECT_EXIT(Start(UTestPlatformManager::StaticClass(), TRUE), testing::ExitedWithCode(0), "still running");
}

// Each row sets the manager's switches, starts the engine and compares the recorded calls. In the
// second row the sign-in makes user 0 active, the save object then refuses that user, and a
// storage device is asked for with controller -1. In the third the same refusal is set, but nobody
// signed in, so the sign-in is the sole call.
TEST_F(EngineStartupTest, AMapNamedOnTheCommandLineReadiesThePlatformsUserFirst) {
  struct FCase {
    const TCHAR* CmdLine;
    UBOOL bSignsIn;
    UBOOL bAllowsUser;
    const TCHAR* Map;
    std::initializer_list<const TCHAR*> Calls;
    UBOOL bDirectStart;
  };
  const FCase Cases[] = {
      {TEXT("ChangesTestMap -nosound"), TRUE, TRUE, TEXT("ChangesTestMap"), {TEXT("SignIn 0")}, TRUE},
      {TEXT("ChangesTestMap"), TRUE, FALSE, TEXT("ChangesTestMap"), {TEXT("SignIn 0"), TEXT("SelectStorageDevice -1")}, TRUE},
      // Nobody signed in: the user is not checked.
      {TEXT("ChangesTestMap"), FALSE, FALSE, TEXT("ChangesTestMap"), {TEXT("SignIn 0")}, TRUE},
      // A switch first: the default map, nobody asked.
      {TEXT("-nosound ChangesTestMap"), TRUE, TRUE, GLOAM_TEST_MAP_NAME, {}, FALSE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.CmdLine);
    appSetCmdLine(Case.CmdLine);
    UTestPlatformManager::bNextSignsIn = Case.bSignsIn;
    UTestPlatformManager::bNextAllowsUser = Case.bAllowsUser;
    // Set again in every round because SetUp makes a new engine, and before Init because that is
    // where the manager is created.
    Engine->PlatformManagerClass = UTestPlatformManager::StaticClass();
    ASSERT_TRUE(Engine->Init());
    EXPECT_EQ(CurrentMapName(), Case.Map);
    UTestPlatformManager* Manager = Cast<UTestPlatformManager>(Engine->GetPlatformManager());
    ASSERT_NE(Manager, nullptr);
    TArray<FString> Calls;
    for (const TCHAR* Call : Case.Calls) Calls.AddItem(FString(Call));
    // Order and number count as well as content; the last row expects an empty list.
    EXPECT_EQ(Manager->Calls, Calls);
    EXPECT_EQ(Manager->IsDirectStart(), Case.bDirectStart);
    // The controller follows the direct start, not the sign-in: the third row signs nobody in and
    // still expects 0.
    EXPECT_EQ(Manager->GetActiveController(), Case.bDirectStart ? 0 : -1);
    // A started engine is not initialised twice. It is shut down and replaced for the next row,
    // which also resets the switches and the command line, so a row's settings have to come after
    // this. The last round leaves a new engine for the fixture's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(EngineStartupTest, AMapNamedOnTheCommandLineStartsWithoutAPlatformManager) {
  appSetCmdLine(TEXT("ChangesTestMap"));
  // Opened before Init, since the message is logged during start-up.
  FScopedLogCapture Log;
  ASSERT_TRUE(Engine->Init());
  EXPECT_EQ(CurrentMapName(), "ChangesTestMap");
  EXPECT_TRUE(Log.Contains(TEXT("ChangesTestMap starts without a platform manager: no user is signed in")));
}

class MapLoadChangesTest : public FEngineChangesTest {
protected:
  void SetUp() override {
    FEngineChangesTest::SetUp();
    ASSERT_TRUE(Engine->Init()) << *Engine->LastLoadMapError;
    // Start-up has already loaded a map, and its movie requests must not be counted among those of
    // the test.
    GFullScreenMovie->ClearRequests();
  }
  // A failed load is reported with the engine's own error text but does not stop the test; the
  // result is returned to the caller.
  UBOOL Load(const TCHAR* _URL) {
    FString Error;
    const UBOOL bLoaded = Engine->LoadMap(FURL(nullptr, _URL, TRAVEL_Absolute), nullptr, Error);
    EXPECT_TRUE(bLoaded) << *Error;
    return bLoaded;
  }
  // The movies the loads asked to play, with their flags.
  TArray<FString> MoviesPlayed() const {
    TArray<FString> Played;
    for (const FFullScreenMovie::FRequest& Request : GFullScreenMovie->GetRequests()) {
      // Requests other than "Play" are left out. An entry reads name, mode, flags, for example
      // "OnlyOne 0 129".
      if (Request.Call == "Play") Played.AddItem(FString::Printf("%s %d %u", *Request.Movie, Request.Mode, Request.Flags));
    }
    return Played;
  }
};

TEST_F(MapLoadChangesTest, EveryMapLoadActivatesThePersistency) {
  UPersistency* Persistency = ConstructObject<UPersistency>(UObject::GetTransientPackage());
  Engine->Persistency = Persistency;
  // Switched off first, so that the active state seen afterwards can come from nothing but the
  // load.
  Persistency->Deactivate();
  Load(TEXT("ChangesTestMap"));
  EXPECT_TRUE(Persistency->IsActive());
  // A map that does not exist still activates it: the step comes first.
  Persistency->Deactivate();
  FString Error;
  EXPECT_FALSE(Engine->LoadMap(FURL(nullptr, TEXT("NoSuchMap"), TRAVEL_Absolute), nullptr, Error));
  EXPECT_TRUE(Persistency->IsActive());
  // The engine lets go of the test's object before the fixture shuts it down.
  Engine->Persistency = nullptr;
}

TEST(PersistencyInterfaceTest, TheInterfacesOwnBodiesReportAndAnswerTheirDefaults) {
  UPersistency* Persistency = ConstructObject<UPersistency>(UObject::GetTransientPackage());
  Persistency->Activate();
  // Activating twice leaves the same single flag, and deactivating twice leaves 0: the state is a
  // flag, not a count of calls.
  Persistency->Activate();
  EXPECT_EQ(Persistency->mFlags, UPersistency::PERSISTENCY_Active);
  Persistency->Deactivate();
  Persistency->Deactivate();
  EXPECT_EQ(Persistency->mFlags, 0u);

  FScopedLogCapture Log;
  EXPECT_FALSE(Persistency->LevelHasRecord(nullptr));
  // The default body answers with its last argument, 77, and not with the 10 before it. Unlike the
  // tick manager interface's fatal reports, these are written to the log and the call returns.
  EXPECT_EQ(Persistency->DebugDisplay(nullptr, nullptr, 10, 77), 77);
  Persistency->Reset(TRUE);
  EXPECT_TRUE(Log.Contains(TEXT("Pure virtual not implemented (UPersistency::LevelHasRecord)")));
  EXPECT_TRUE(Log.Contains(TEXT("Pure virtual not implemented (UPersistency::DebugDisplay)")));
  EXPECT_TRUE(Log.Contains(TEXT("Pure virtual not implemented (UPersistency::Reset)")));

  // Without an engine object there is no service to hand out.
  UEngine* Previous = GEngine;
  GEngine = nullptr;
  EXPECT_EQ(UGameEngine::GetPersistency(), nullptr);
  GEngine = Previous;
}

TEST_F(MapLoadChangesTest, TheURLNamesTheLoadingScreensMovie) {
  const DWORD Flags = MF_Skippable | MF_LoadMapMovie;
  // Ties the two named flags to the literal 129 in the strings compared below; a changed flag
  // value fails here first.
  ASSERT_EQ(Flags, 129u);
  struct FCase {
    const TCHAR* URL;
    std::initializer_list<const TCHAR*> Configured;
    const TCHAR* Played;  // null: none
  };
  const FCase Cases[] = {
      {TEXT("ChangesTestMap?loadingScreenName=Named"), {TEXT("OnlyOne")}, TEXT("Named")},
      {TEXT("ChangesTestMap?loadingScreenName="), {TEXT("OnlyOne")}, TEXT("OnlyOne")},
      {TEXT("ChangesTestMap"), {TEXT("OnlyOne")}, TEXT("OnlyOne")},
      // A named movie that cannot start gives way to one of the list.
      {TEXT("ChangesTestMap?loadingScreenName=Missing"), {TEXT("OnlyOne")}, TEXT("OnlyOne")},
      // No configured movie: none, even a named one.
      {TEXT("ChangesTestMap?loadingScreenName=Named"), {}, nullptr},
  };
  GFullScreenMovie->SetMovieMissing(TEXT("Missing"));
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.URL);
    // The list never holds more than one movie, so the choice from it is predictable.
    Engine->LoadMapMovies.Empty();
    for (const TCHAR* Movie : Case.Configured) Engine->LoadMapMovies.AddItem(FString(Movie));
    // Cleared for each row, so that Last() below cannot pick up a request of the row before.
    GFullScreenMovie->ClearRequests();
    Load(Case.URL);
    const TArray<FString> Played = MoviesPlayed();
    // Stops here when a movie was expected and none was asked for, because Last() needs at least
    // one entry.
    ASSERT_FALSE(Played.Num() == 0 && Case.Played);
    if (!Case.Played) {
      EXPECT_EQ(Played.Num(), 0);
      continue;
    }
    // The last request is compared and not their number, which leaves room for an earlier request
    // whose movie could not start.
    EXPECT_EQ(Played.Last(), FString::Printf("%s 0 129", Case.Played));
    EXPECT_FALSE(GFullScreenMovie->IsMoviePlaying()) << "the load stops its movie";
  }
  // One plays already: none starts.
  Engine->LoadMapMovies = {TEXT("OnlyOne")};
  // Started by hand, outside any load. The second movie must be turned down with FALSE and the
  // first must remain the current one.
  ASSERT_TRUE(GFullScreenMovie->PlayMovie(MM_LoadMap, TEXT("Playing")));
  EXPECT_FALSE(Engine->PlayLoadMapMovie(TEXT("Named")));
  EXPECT_EQ(GFullScreenMovie->GetCurrentMovie(), "Playing");
}

TEST_F(MapLoadChangesTest, EachLoadTitlesTheWindowAndStartsTheLevelVisibilityCheatMenu) {
  // Drops the titles set during start-up, so the count of one belongs to the load that follows.
  Port.Titles.Empty();
  Load(TEXT("ChangesTestMap?Game=EngineChangesTest.ChangesTestGameInfo"));
  ASSERT_EQ(Port.Titles.Num(), 1);
  EXPECT_EQ(Port.Titles[0], "Gloam");
  // The game class comes from the URL's Game option, written as package and class name without the
  // A prefix. The cast gives null if the world runs another game.
  AChangesTestGameInfo* Game = Cast<AChangesTestGameInfo>(GWorld->GetWorldInfo()->Game);
  ASSERT_NE(Game, nullptr);
  EXPECT_EQ(Game->CheatMenuInits, 1);

  // From here the port reports a render context, which lengthens the title; the trailing space is
  // part of the expected text.
  Port.bRenderContext = TRUE;
  Load(TEXT("ChangesTestMap"));
  EXPECT_EQ(Port.Titles.Last(), "Gloam (Mantle) ");
}

}  // namespace
