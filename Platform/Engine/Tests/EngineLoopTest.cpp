// The game engine's start-up, tick, map loading and seamless map changes.
#include "EngineTestSupport.h"
#include "PawnTestSupport.h"

#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnViewport.h"

// The class is declared in EngineTestSupport.h and registered by RegisterEngineTestNatives in the
// EngineTest package. That is what lets the configuration test below name it as
// "EngineTest.TestGameEngine".
IMPLEMENT_CLASS(UTestGameEngine) {}

namespace {

class EngineLoopTest : public FEngineTest {};

// Init alone has to create the world, load the default map and begin play; no LoadMap call is made
// here. The line checks then probe the map's geometry, and the ticks show that the world's clock
// follows the engine's.
TEST_F(EngineLoopTest, InitBringsUpTheBuiltInMapAndTicksIt) {
  ASSERT_TRUE(Engine->Init()) << *Engine->LastLoadMapError;
  EXPECT_EQ(GEngine, Engine);
  EXPECT_TRUE(GIsGame);
  ASSERT_NE(GWorld, nullptr);
  EXPECT_EQ(CurrentMapName(), "GloamTestMap");
  EXPECT_EQ(Engine->LastURL.Map, "GloamTestMap");
  EXPECT_TRUE(GWorld->HasBegunPlay());

  // What the map is made of: its floor stops a line, its actors are in play.
  FCheckResult Hit;
  // SingleLineCheck returns FALSE when something blocks the line, so EXPECT_FALSE means a hit. The
  // end point is passed before the start: this line runs from z = 200 down to z = -100 and stops
  // on the floor at 0.
  EXPECT_FALSE(GWorld->SingleLineCheck(Hit, nullptr, FVector(0, 0, -100), FVector(0, 0, 200), TRACE_Level));
  EXPECT_NEAR(Hit.Location.Z, 0.f, 0.5f);
  EXPECT_FALSE(GWorld->SingleLineCheck(Hit, nullptr, FVector(2000, 0, 100), FVector(0, 0, 100), TRACE_Level))
      << "a wall stands at x = 1000";
  EXPECT_NEAR(Hit.Location.X, 1000.f, 0.5f);
  EXPECT_NE(Cast<APawn>(FindActorNamed(GWorld, TEXT("TestPawn"))), nullptr);
  EXPECT_NE(Cast<AStaticMeshActor>(FindActorNamed(GWorld, TEXT("Pillar"))), nullptr);
  APhysicsVolume* Volume = Cast<APhysicsVolume>(FindActorNamed(GWorld, TEXT("CornerVolume")));
  ASSERT_NE(Volume, nullptr);
  // The content's components came along: the pillar's mesh stops a line, the volume has its box.
  EXPECT_FALSE(GWorld->SingleLineCheck(Hit, nullptr, FVector(400, 0, 100), FVector(400, 800, 100), TRACE_World));
  // The line starts at y = 800 and runs towards y = 0, so the hit at 450 is on the pillar's side
  // facing the start. Checking the actor as well rules out that some other piece of the map
  // stopped it.
  EXPECT_EQ(Hit.Actor, FindActorNamed(GWorld, TEXT("Pillar")));
  EXPECT_NEAR(Hit.Location.Y, 450.f, 0.5f);
  // One point inside the volume and one outside it: a volume without its box could not tell them
  // apart.
  EXPECT_TRUE(Volume->Encompasses(FVector(-550, -850, 150)));
  EXPECT_FALSE(Volume->Encompasses(FVector(-450, -700, 100)));

  // The frame count is compared with its value before the ticks, so frames counted during Init
  // would not matter. The time is checked as an absolute value: 3 frames of 0.1 s give 0.3 s, so
  // no world time may have passed before them.
  const INT FramesBefore = GWorld->FrameCounter;
  TickFrames(3, 0.1f);
  EXPECT_EQ(GWorld->FrameCounter, FramesBefore + 3);
  EXPECT_NEAR(GWorld->GetWorldInfo()->TimeSeconds, 0.3f, 1e-4f);
}

TEST_F(EngineLoopTest, TheBuiltInMapsPawnIsAnAnimatedFigure) {
  ASSERT_TRUE(Engine->Init());
  APawn* Pawn = Cast<APawn>(FindActorNamed(GWorld, TEXT("TestPawn")));
  ASSERT_NE(Pawn, nullptr);
  USkeletalMeshComponent* Mesh = nullptr;
  // The pawn may have several components, and the last skeletal mesh component in the list is the
  // one tested.
  for (UActorComponent* Component : Pawn->Components) {
    if (USkeletalMeshComponent* Found = Cast<USkeletalMeshComponent>(Component)) Mesh = Found;
  }
  ASSERT_NE(Mesh, nullptr);
  EXPECT_TRUE(Mesh->IsAttached());
  ASSERT_NE(Mesh->GetIKRig(), nullptr);
  EXPECT_EQ(Mesh->GetIKRig()->NumLimbs(), 2);
  // Each frame places the figure's jobs; the next frame takes the pose.
  TickFrames(1, 0.5f);
  EXPECT_TRUE(Mesh->AnimTree.IsInitialized());
  // Jobs still in flight after a tick are expected: the pose is worked out beside the frame and
  // not within it, so a reader of the pose has to finish the jobs first.
  EXPECT_TRUE(Mesh->AnimTree.HasJobsInFlight());
  TickFrames(3, 0.5f);
  // The last of the three ticks may have left jobs running. They are finished here before
  // LocalAtoms and SpaceBases are read below.
  Mesh->FinishAnimation();
  const INT Head = Mesh->MatchRefBone(FName(TEXT("Head")));
  ASSERT_NE(Head, INDEX_NONE);
  // The head's rotation is compared with its reference pose; if the idle animation did not reach
  // the atoms, the two would be equal within the tolerance.
  EXPECT_FALSE(Mesh->LocalAtoms[Head].Rotation.Equals(Mesh->SkeletalMesh->RefSkeleton[Head].BonePos.Rotation, 1e-3f))
      << "the idle turns the head";
  // The feet stay on the ground under the body's sway.
  const INT Foot = Mesh->MatchRefBone(FName(TEXT("L_Foot")));
  EXPECT_NEAR(Mesh->SpaceBases[Foot].GetOrigin().Z, 0.f, 0.5f);
}

// The same two ticks are run first without a client and then with one. The frame count has to stay
// at 0 and then reach 2, so a frame counted without a client would show up as a total above 2.
TEST_F(EngineLoopTest, TheTickDrawsTheGameViewportOnlyWhenItHasAClient) {
  ASSERT_TRUE(Engine->Init());
  TickFrames(1);  // no viewport: nothing to draw, nothing to crash on
  struct FCountingClient : FViewportClient {
    INT Draws = 0;
    void Draw(FViewport*, FCanvas*) override { ++Draws; }
  } Client;
  FViewport Viewport(nullptr);
  Viewport.Resize(640, 480, FALSE);
  // The engine is handed the address of a local viewport, which is why the pointer is cleared at
  // the end of the test.
  Engine->GameViewportFrame = &Viewport;
  TickFrames(2);
  EXPECT_EQ(Viewport.GetNumFramesDrawn(), 0);
  Viewport.SetClient(&Client);
  TickFrames(2);
  EXPECT_EQ(Client.Draws, 2);
  EXPECT_EQ(Viewport.GetNumFramesDrawn(), 2);
  // TearDown calls PreExit after the locals of this test are gone, so the engine must not still
  // point at the viewport.
  Engine->GameViewportFrame = nullptr;
}

// The player and its viewport client belong to the engine and outlive each map, while the player's
// controller and pawn belong to one world. The test follows one ULocalPlayer through a map with a
// start, one without, and back.
TEST_F(EngineLoopTest, TheLocalPlayerJoinsEachMapsGameAndTheViewportIsDrawn) {
  ASSERT_TRUE(Engine->Init());
  UGameViewportClient* Client = Engine->GameViewport;
  ASSERT_NE(Client, nullptr);
  ASSERT_EQ(Client->GamePlayers.Num(), 1);
  ULocalPlayer* Player = Client->GamePlayers[0];
  ASSERT_NE(Player->Actor, nullptr);
  ASSERT_NE(Player->Actor->Pawn, nullptr) << "the test map has a player start";
  // The pawn stands at the map's player start, which puts it at x = -700.
  EXPECT_NEAR(Player->Actor->Pawn->Location.X, -700.f, 1.f);
  ASSERT_NE(GWorld->GetWorldInfo()->Game, nullptr);

  ASSERT_NE(Engine->GameViewportFrame, nullptr);
  EXPECT_EQ(Engine->GameViewportFrame->GetClient(), Client);
  EXPECT_EQ(Engine->GameViewportFrame->GetSizeX(), 1280u);
  TickFrames(2);
  EXPECT_EQ(Engine->GameViewportFrame->GetNumFramesDrawn(), 2);

  // A map without a player start: the player waits without a controller, nothing dangles.
  FString Error;
  {
    // The capture is limited to this block, so the message has to come from this LoadMap. The load
    // itself still succeeds: a player who cannot join is logged and is not an error of the map.
    FScopedLogCapture Log;
    ASSERT_TRUE(Engine->LoadMap(FURL(TEXT("EngineTestMapB")), nullptr, Error)) << *Error;
    EXPECT_TRUE(Log.Contains(TEXT("could not join")));
  }
  // The controller went with the old world, so the player's pointer must be null and not the
  // address of a collected actor. The tick that follows runs the engine in that state.
  EXPECT_EQ(Player->Actor, nullptr);
  TickFrames(1);
  ASSERT_TRUE(Engine->LoadMap(FURL(TEXT("GloamTestMap")), nullptr, Error)) << *Error;
  ASSERT_NE(Player->Actor, nullptr);
  // The new controller has to live in the world that is now current, not in one that was left
  // behind.
  EXPECT_EQ(Player->Actor->GetWorld(), GWorld);
  EXPECT_NE(Player->Actor->Pawn, nullptr);
}

// Init reads the command line once, so each of the three cases needs a new engine. The last engine
// stays in the fixture's Engine member and is shut down by TearDown.
TEST_F(EngineLoopTest, TheCommandLineNamesTheStartMapAndABadOneFallsBackToTheDefault) {
  // The map ends at the question mark and the option at the space: "EngineTestMapB?Name=Tester
  // -unattended" gives the map EngineTestMapB and the name Tester, without the switch.
  appSetCmdLine(TEXT("EngineTestMapB?Name=Tester -unattended"));
  ASSERT_TRUE(Engine->Init());
  EXPECT_EQ(CurrentMapName(), "EngineTestMapB");
  EXPECT_STREQ(Engine->LastURL.GetOption(TEXT("Name="), TEXT("")), "Tester");
  // CreateEngine returns null while another engine object exists, as the configuration test below
  // shows. The old engine is therefore shut down and then collected before the next one is made.
  Engine->PreExit();
  UObject::CollectGarbage();

  Engine = Cast<UGameEngine>(UEngine::CreateEngine());
  ASSERT_NE(Engine, nullptr);
  appSetCmdLine(TEXT("NoSuchMap"));
  // Init still succeeds with an unknown map, because it goes on to load the default one.
  ASSERT_TRUE(Engine->Init());
  EXPECT_EQ(CurrentMapName(), "GloamTestMap");
  Engine->PreExit();
  UObject::CollectGarbage();

  Engine = Cast<UGameEngine>(UEngine::CreateEngine());
  ASSERT_NE(Engine, nullptr);
  appSetCmdLine(TEXT("-benchmark"));
  ASSERT_TRUE(Engine->Init());
  EXPECT_EQ(CurrentMapName(), "GloamTestMap") << "a switch is not a map";
}

TEST_F(EngineLoopTest, LoadMapReplacesTheWorldAndTheOldOneIsCollected) {
  ASSERT_TRUE(Engine->Init());
  // The path is copied as text because the world object itself will be freed by the load.
  const FString OldWorldPath = GWorld->GetPathName();

  FString Error;
  ASSERT_TRUE(Engine->LoadMap(FURL(TEXT("EngineTestMapB")), nullptr, Error)) << *Error;
  EXPECT_TRUE(Error.IsEmpty());
  EXPECT_EQ(CurrentMapName(), "EngineTestMapB");
  EXPECT_NE(FindActorNamed(GWorld, TEXT("Marker")), nullptr);
  EXPECT_EQ(FindActorNamed(GWorld, TEXT("TestPawn")), nullptr);
  // Exactly one world may remain, and it must be the current one; a leaked old world would make
  // the count 2.
  ASSERT_EQ(UWorld::GetWorlds().Num(), 1);
  EXPECT_EQ(UWorld::GetWorlds()[0], GWorld);
  // By path: the new world may take the old one's slot and memory.
  EXPECT_EQ(UObject::StaticFindObject(UWorld::StaticClass(), nullptr, *OldWorldPath), nullptr) << "the old world was freed";
  TickFrames(2);
  // The counter belongs to the world, so two ticks after the load give 2 whatever the first world
  // had reached.
  EXPECT_EQ(GWorld->FrameCounter, 2);

  // The same map again is a fresh world with the same contents.
  ASSERT_TRUE(Engine->LoadMap(FURL(TEXT("EngineTestMapB")), nullptr, Error)) << *Error;
  // The count was 2 before this load. Going back to 0 shows that the map was built again and the
  // running world was not reused.
  EXPECT_EQ(GWorld->FrameCounter, 0);
  EXPECT_NE(FindActorNamed(GWorld, TEXT("Marker")), nullptr);
  EXPECT_EQ(UWorld::GetWorlds().Num(), 1);
}

// Each bad URL is refused before the current world is touched, so the same world pointer must be
// in place after every case.
TEST_F(EngineLoopTest, AMapThatCannotBeLoadedLeavesTheWorldInPlay) {
  ASSERT_TRUE(Engine->Init());
  UWorld* World = GWorld;
  struct FCase {
    const TCHAR* URL;
    const TCHAR* Error;
  };
  // The cases are a name that no map has, a name with a space, a path that climbs out of the map
  // names, and a URL with a host. The second and third fail as URLs, before any map is looked up.
  const FCase Cases[] = {
      {TEXT("NoSuchMap"), TEXT("Map not found: NoSuchMap")},
      {TEXT("Bad Map"), TEXT("Invalid URL")},
      {TEXT("../../GloamGame/Config/DefaultEngine.ini"), TEXT("Invalid URL")},
      {TEXT("gloam://10.0.0.2/GloamTestMap"), TEXT("Network play is not available")},
  };
  for (const FCase& Case : Cases) {
    FString Error;
    // Without a base URL and with absolute travel, each case is parsed on its own and takes
    // nothing over from the map in play.
    const FURL URL(nullptr, Case.URL, TRAVEL_Absolute);
    EXPECT_FALSE(Engine->Browse(URL, Error)) << Case.URL;
    // Only the start of the message is compared, so the text may go on with details.
    EXPECT_TRUE(Error.StartsWith(Case.Error)) << Case.URL << ": " << *Error;
    EXPECT_EQ(GWorld, World) << Case.URL;
  }
}

TEST_F(EngineLoopTest, AMapDescribedAsContentSpawnsItsActors) {
  // The definition is made before Init and only describes the map: property values are given as
  // text and become real ones, such as the vector in Location, when the map is loaded.
  FContentPackage& Map = FContentRegistry::Get().DefinePackage(TEXT("EngineTestContentMap"));
  Map.AddObject(ATestActor::StaticClass(), TEXT("Crate")).Set(TEXT("Location"), TEXT("(X=120,Y=-40,Z=30)"));
  Map.AddObject(AWorldInfo::StaticClass(), TEXT("MapSettings"))
      .Set(TEXT("Title"), TEXT("Test Room"))
      .Set(TEXT("KillZ"), TEXT("-5000"));
  ASSERT_TRUE(Engine->Init());

  // Two visits with another map between them show that loading does not use up the definition and
  // that the actors are not doubled.
  for (INT Visit = 0; Visit < 2; ++Visit) {
    FString Error;
    ASSERT_TRUE(Engine->LoadMap(FURL(TEXT("EngineTestContentMap")), nullptr, Error)) << *Error;
    INT Crates = 0;
    for (TActorIterator<ATestActor> It(GWorld); It; ++It) {
      ++Crates;
      // The actor must belong to the persistent level, as one placed in the map would.
      EXPECT_EQ(It->GetLevel(), GWorld->PersistentLevel);
      EXPECT_NEAR(It->Location.X, 120.f, 1e-3f);
      EXPECT_NEAR(It->Location.Y, -40.f, 1e-3f);
    }
    EXPECT_EQ(Crates, 1) << "visit " << Visit;
    // The described MapSettings object gives its values to the world's own AWorldInfo. If it were
    // spawned as an actor too, this count would be 2.
    INT Infos = 0;
    for (TActorIterator<AWorldInfo> It(GWorld); It; ++It) ++Infos;
    EXPECT_EQ(Infos, 1) << "the content's world information is settings, not a second one";
    EXPECT_EQ(GWorld->GetWorldInfo()->Title, "Test Room");
    EXPECT_EQ(GWorld->GetWorldInfo()->KillZ, -5000.f);
    // Away and back: the second visit must find the content again.
    ASSERT_TRUE(Engine->LoadMap(FURL(TEXT("EngineTestMapB")), nullptr, Error)) << *Error;
  }
  // The definition would otherwise stay in the process-wide registry after the test.
  FContentRegistry::Get().RemovePackageDefinition(TEXT("EngineTestContentMap"));
}

// The open command only stores the travel, and the next Tick carries it out. Its TRUE means that
// the command was understood: "open NoSuchMap" returns TRUE too, and the failure appears in
// LastLoadMapError after the tick.
TEST_F(EngineLoopTest, OpenTravelsAtTheNextTickWithItsOptions) {
  ASSERT_TRUE(Engine->Init());
  FOutputDeviceMemory Ar;
  ASSERT_TRUE(Engine->Exec(TEXT("open EngineTestMapB?QUIET?Game=GloamGame.GloamGameInfo"), Ar));
  EXPECT_EQ(CurrentMapName(), "GloamTestMap") << "not before the tick";
  TickFrames(1);
  EXPECT_EQ(CurrentMapName(), "EngineTestMapB");
  EXPECT_TRUE(Engine->LastURL.HasOption(TEXT("QUIET")));
  EXPECT_STREQ(Engine->LastURL.GetOption(TEXT("Game="), TEXT("")), "GloamGame.GloamGameInfo");

  // A travel that fails keeps the world and says why.
  ASSERT_TRUE(Engine->Exec(TEXT("open NoSuchMap"), Ar));
  TickFrames(1);
  EXPECT_EQ(CurrentMapName(), "EngineTestMapB");
  EXPECT_EQ(Engine->LastLoadMapError, "Map not found: NoSuchMap");
  // Without a URL the command is still taken, but it only writes a message. The lower-case and
  // upper-case forms both work.
  EXPECT_TRUE(Engine->Exec(TEXT("OPEN"), Ar));
  EXPECT_TRUE(Ar.Contains(TEXT("Travel needs a URL")));
}

// A seamless change goes through three steps: PrepareMapChange starts the loading, ticks bring the
// level in until IsReadyForMapChange, and a commit puts it in play. The first part checks that
// each call made out of order is refused with its own description.
TEST_F(EngineLoopTest, ASeamlessMapChangeLoadsInTheBackgroundAndCommits) {
  ASSERT_TRUE(Engine->Init());
  UWorld* World = GWorld;
  TArray<FName> Levels;
  Levels.AddItem(FName(TEXT("EngineTestMapB")));

  EXPECT_FALSE(Engine->CommitMapChange());
  EXPECT_EQ(Engine->PendingMapChangeFailureDescription, "No map change is being prepared");

  ASSERT_TRUE(Engine->PrepareMapChange(Levels)) << *Engine->PendingMapChangeFailureDescription;
  EXPECT_TRUE(Engine->IsPreparingMapChange());
  // The refused second request must leave the first one running, which the loop below then
  // completes.
  EXPECT_FALSE(Engine->PrepareMapChange(Levels));
  EXPECT_EQ(Engine->PendingMapChangeFailureDescription, "Current map change still in progress");
  EXPECT_FALSE(Engine->CommitMapChange());
  EXPECT_EQ(Engine->PendingMapChangeFailureDescription, "Map change is not ready yet");

  INT Frames = 0;
  // The limit of 20 frames keeps a load that never finishes from hanging the test; the assertion
  // after the loop reports it instead.
  while (!Engine->IsReadyForMapChange() && Frames < 20) {
    TickFrames(1);
    ++Frames;
  }
  ASSERT_TRUE(Engine->IsReadyForMapChange());
  EXPECT_GT(Frames, 1) << "the level came in over several frames";

  // This call only marks the change for commit. The next tick commits it, and the world stays
  // paused in between.
  Engine->ConditionalCommitMapChange();
  EXPECT_TRUE(World->IsPaused()) << "a change about to be committed pauses the world";
  TickFrames(1);
  EXPECT_FALSE(Engine->IsPreparingMapChange());
  EXPECT_FALSE(World->IsPaused());
  EXPECT_EQ(GWorld, World) << "the world survives a seamless change";

  AWorldInfo* Info = World->GetWorldInfo();
  // The new map is in the world as a streaming entry of the persistent kind, so the original
  // persistent level stays and the change is seen in the streaming list.
  ASSERT_EQ(Info->StreamingLevels.Num(), 1);
  ULevelStreaming* Entry = Info->StreamingLevels[0];
  ASSERT_NE(Cast<ULevelStreamingPersistent>(Entry), nullptr);
  EXPECT_EQ(Entry->PackageName, FName(TEXT("EngineTestMapB")));
  ASSERT_NE(Entry->LoadedLevel, nullptr);
  EXPECT_TRUE(World->ContainsLevel(Entry->LoadedLevel));
  AActor* Marker = FindActorNamed(World, TEXT("Marker"));
  ASSERT_NE(Marker, nullptr);
  // The marker must be in the streamed level, not in the persistent one.
  EXPECT_EQ(Marker->GetLevel(), Entry->LoadedLevel);
  TickFrames(2);
  // The collection frees whatever is no longer referenced, so the marker's survival shows that the
  // world holds on to the committed level.
  UObject::CollectGarbage();
  EXPECT_EQ(FindActorNamed(World, TEXT("Marker")), Marker) << "the committed level is kept";

  // A second change swaps the level out for the next one.
  Levels[0] = FName(TEXT("EngineTestStreamed"));
  ASSERT_TRUE(Engine->PrepareMapChange(Levels));
  // This finishes all background loading at once, so the commit can follow without any ticks.
  FlushAsyncLoading();
  ASSERT_TRUE(Engine->CommitMapChange());
  UObject::CollectGarbage();
  EXPECT_EQ(FindActorNamed(World, TEXT("Marker")), nullptr);
  EXPECT_NE(FindActorNamed(World, TEXT("Streamed")), nullptr);
  // The two levels are the persistent one and EngineTestStreamed. If EngineTestMapB had stayed,
  // there would be three.
  EXPECT_EQ(World->Levels.Num(), 2);
}

TEST_F(EngineLoopTest, TheWorldsGameHearsOfEachCommittedChangeWithTheMapsThatGoAndCome) {
  ASSERT_TRUE(Engine->Init());
  FString Error;
  // The game class is chosen by the URL's Game option, so the world runs a game that records its
  // notices.
  ASSERT_TRUE(Engine->LoadMap(FURL(nullptr, TEXT("GloamTestMap?Game=EngineTest.GameTestGameInfo"), TRAVEL_Absolute),
                              nullptr, Error))
      << *Error;
  AGameTestGameInfo* Game = Cast<AGameTestGameInfo>(GWorld->GetWorldInfo()->Game);
  ASSERT_NE(Game, nullptr);
  // The filter keeps both the Pre and the Post notices, since both contain "CommitMapChange", and
  // drops whatever else the game recorded. The list is read anew at each call.
  const auto MapChanges = [Game] {
    TArray<FString> Notices;
    for (const FString& Notice : Game->WorldNotices) {
      if (Notice.InStr(TEXT("CommitMapChange")) != INDEX_NONE) Notices.AddItem(Notice);
    }
    return Notices;
  };
  const TCHAR* Maps[] = {TEXT("EngineTestMapB"), TEXT("EngineTestStreamed")};
  for (const TCHAR* Map : Maps) {
    TArray<FName> Levels;
    Levels.AddItem(FName(Map));
    ASSERT_TRUE(Engine->PrepareMapChange(Levels)) << *Engine->PendingMapChangeFailureDescription;
    FlushAsyncLoading();
    ASSERT_TRUE(Engine->CommitMapChange());
  }
  // The notice before a commit names the map that goes and then the one that comes. The second
  // change therefore names EngineTestMapB as leaving, although GloamTestMap is still the
  // persistent level.
  EXPECT_EQ(MapChanges(), TArray<FString>({TEXT("PreCommitMapChange GloamTestMap EngineTestMapB"),
                                           TEXT("PostCommitMapChange"),
                                           TEXT("PreCommitMapChange EngineTestMapB EngineTestStreamed"),
                                           TEXT("PostCommitMapChange")}));

  // A change that is not committed tells nothing.
  Game->WorldNotices.Empty();
  // Nothing is being prepared here, so the commit is refused before the game is told.
  EXPECT_FALSE(Engine->CommitMapChange());
  EXPECT_EQ(MapChanges().Num(), 0);
}

TEST_F(EngineLoopTest, AMapChangeToAMissingLevelKeepsNothing) {
  ASSERT_TRUE(Engine->Init());
  TArray<FName> Levels;
  Levels.AddItem(FName(TEXT("EngineTestMapB")));
  // One existing level and one missing: the request must fail as a whole.
  Levels.AddItem(FName(TEXT("Nope")));
  EXPECT_FALSE(Engine->PrepareMapChange(Levels));
  EXPECT_EQ(Engine->PendingMapChangeFailureDescription, "Couldn't find package for level 'Nope'");
  EXPECT_FALSE(Engine->IsPreparingMapChange());
  // The level that does exist must not go on loading after the refusal.
  EXPECT_FALSE(IsAsyncLoading());
  EXPECT_FALSE(Engine->PrepareMapChange(TArray<FName>()));

  // A LoadMap drops a change being prepared.
  Levels.Remove(1);
  // With the missing name removed the request is accepted, so there is a change in progress for
  // LoadMap to drop.
  ASSERT_TRUE(Engine->PrepareMapChange(Levels));
  FString Error;
  ASSERT_TRUE(Engine->LoadMap(FURL(TEXT("GloamTestMap")), nullptr, Error));
  EXPECT_FALSE(Engine->IsPreparingMapChange());
  EXPECT_FALSE(IsAsyncLoading());
}

TEST_F(EngineLoopTest, TheConfigurationChoosesTheEngineClass) {
  // The fixture's engine has to go first, because only one engine object may exist. The pointer is
  // cleared after the collection so that nothing uses the freed object.
  Engine->PreExit();
  UObject::CollectGarbage();
  Engine = nullptr;

  FConfigCacheIni Config;
  FConfigCacheIni* SavedConfig = GConfig;
  // A local, empty configuration stands in for the real one, so the outcome depends only on the
  // values set below. The file name is swapped too, since the key is looked up under GEngineIni.
  GConfig = &Config;
  TCHAR SavedIni[MAX_INI_FILENAME];
  appStrcpy(SavedIni, GEngineIni);
  appStrcpy(GEngineIni, TEXT("EngineLoopTest.ini"));
  struct FCase {
    const TCHAR* Configured;
    UClass* Expected;
  };
  // Engine.World is an existing class but not an engine, and Engine.NoSuchEngine does not exist;
  // both fall back to UGameEngine.
  const FCase Cases[] = {
      {TEXT("Engine.GameEngine"), UGameEngine::StaticClass()},
      {TEXT("EngineTest.TestGameEngine"), UTestGameEngine::StaticClass()},
      {TEXT("Engine.World"), UGameEngine::StaticClass()},
      {TEXT("Engine.NoSuchEngine"), UGameEngine::StaticClass()},
  };
  for (const FCase& Case : Cases) {
    Config.SetString(TEXT("Engine.Engine"), TEXT("GameEngine"), Case.Configured, GEngineIni);
    EXPECT_EQ(UEngine::FindEngineClass(), Case.Expected) << Case.Configured;
  }

  Config.SetString(TEXT("Engine.Engine"), TEXT("GameEngine"), TEXT("EngineTest.TestGameEngine"), GEngineIni);
  Engine = Cast<UGameEngine>(UEngine::CreateEngine());
  ASSERT_NE(Engine, nullptr);
  EXPECT_EQ(Engine->GetClass(), UTestGameEngine::StaticClass());
  EXPECT_EQ(UEngine::CreateEngine(), nullptr) << "one engine object per process";
  // GEngineIni must still hold the test's file name here, so it is restored after this call.
  // GConfig is put back last, before the local configuration it points at goes out of scope.
  Config.Detach(GEngineIni);
  appStrcpy(GEngineIni, SavedIni);
  GConfig = SavedConfig;
}

}  // namespace
