// The game info: which game a URL starts, logging a player in at a player start, the pawn it
// gets, and pausing.
#include "PawnTestSupport.h"

#include "ScopedEngineConfig.h"
#include "UnObjPackage.h"
#include "UnScriptHandlers.h"

#include <string>

namespace {

// Takes the game info from its static URL functions up to a full login. The first tests pass
// option strings straight to AGameInfo. The others build an FGameTestRoom, and most of them start
// a game in it and open an FGameTestSession, whose first player joins through the viewport client.
// The order counts: player starts and the game must be there before the session, because the join
// happens while the session is constructed. A refused join leaves the session's Player null and
// the reason in its Error.
class GameInfoTest : public FWorldTest {};

TEST_F(GameInfoTest, ParsesURLOptionsByKey) {
  // Listen stands here without a value, so ParseOption gives the same empty string for it as for
  // the absent Map, and only HasOption tells the two apart. Gam checks that a key is matched whole
  // and not as a prefix of Game.
  const FString Options(TEXT("?Game=Pkg.MyGame?Name=Hero?Listen?MaxPlayers=2"));
  struct FCase {
    const TCHAR* Key;
    const char* Value;
    bool bHas;
  };
  const FCase Cases[] = {
      {TEXT("Game"), "Pkg.MyGame", true}, {TEXT("game"), "Pkg.MyGame", true}, {TEXT("Name"), "Hero", true},
      {TEXT("Listen"), "", true},         {TEXT("MaxPlayers"), "2", true},    {TEXT("Map"), "", false},
      {TEXT("Gam"), "", false},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Key);
    EXPECT_STREQ(*AGameInfo::ParseOption(Options, Case.Key), Case.Value);
    EXPECT_EQ(!!AGameInfo::HasOption(Options, Case.Key), Case.bHas);
  }
}

TEST_F(GameInfoTest, TakesTheGameClassFromTheURLOnlyWhenItIsAGameInfo) {
  struct FCase {
    const TCHAR* Options;
    UClass* Expected;
  };
  const FCase Cases[] = {
      {TEXT("?Game=EngineTest.GameTestGameInfo"), AGameTestGameInfo::StaticClass()},
      // Not a game info, or nothing at all: the default game.
      {TEXT("?Game=Engine.Pawn"), AGameInfo::StaticClass()},
      {TEXT("?Game=EngineTest.NoSuchGame"), AGameInfo::StaticClass()},
      {TEXT(""), AGameInfo::StaticClass()},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Options);
    EXPECT_EQ(AGameInfo::GetGameClass(FString(Case.Options)), Case.Expected);
  }
}

TEST_F(GameInfoTest, WithoutAGameOptionTheDefaultGamePicksTheGameTypeForTheMap) {
  // The game configuration is the test's own engine ini, held in memory.
  FScopedEngineConfig Config;
  // The ini name is a global buffer that outlives the test, so it is saved here and put back at
  // the end. The checks in between are EXPECTs, which do not return; an ASSERT among them could
  // skip the restore and leave later tests with the wrong ini.
  TCHAR PreviousGameIni[MAX_INI_FILENAME];
  appStrncpy(PreviousGameIni, GGameIni, MAX_INI_FILENAME);
  appStrncpy(GGameIni, GEngineIni, MAX_INI_FILENAME);
  // The default game is the base class itself, so a case that expects AGameInfo is one where
  // neither the URL nor SetGameType gave a usable class.
  Config.Set(TEXT("Engine.GameInfo"), TEXT("DefaultGame"), TEXT("Engine.GameInfo"));
  std::string Seen;
  // Answers the script function SetGameType while in scope. For a map other than Arena or Odd the
  // return value is left as it was, which is the "no pick" case.
  FScopedScriptHandler Handler(AGameInfo::StaticClass(), FName(TEXT("SetGameType")), [&](FScriptCallContext& Call) {
    const FString Map = Call.Parm<FString>(TEXT("MapName"));
    // The bars keep empty arguments visible: no options on Plain gives "Plain||North".
    Seen = std::string(*Map) + "|" + *Call.Parm<FString>(TEXT("Options")) + "|" + *Call.Parm<FString>(TEXT("Portal"));
    if (Map == TEXT("Arena")) Call.ReturnValue<FString>() = TEXT("EngineTest.GameTestGameInfo");
    if (Map == TEXT("Odd")) Call.ReturnValue<FString>() = TEXT("Engine.Pawn");
  });
  struct FCase {
    const TCHAR* Options;
    const TCHAR* Map;
    UClass* Expected;
    const char* Seen;
  };
  const FCase Cases[] = {
      {TEXT("?Name=Hero"), TEXT("Arena"), AGameTestGameInfo::StaticClass(), "Arena|?Name=Hero|North"},
      // No pick, or a pick that is no game info: the default game itself.
      {TEXT(""), TEXT("Plain"), AGameInfo::StaticClass(), "Plain||North"},
      {TEXT(""), TEXT("Odd"), AGameInfo::StaticClass(), "Odd||North"},
      // The URL's own choice is not put to the default game.
      {TEXT("?Game=EngineTest.GameTestGameInfo"), TEXT("Plain"), AGameTestGameInfo::StaticClass(), ""},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Map);
    // The last case must not reach the handler at all. Without this reset it would still see
    // "Odd||North" from the case before.
    Seen.clear();
    EXPECT_EQ(AGameInfo::GetGameClass(FString(Case.Options), FString(Case.Map), FString(TEXT("North"))), Case.Expected);
    EXPECT_EQ(Seen, Case.Seen);
  }
  appStrncpy(GGameIni, PreviousGameIni, MAX_INI_FILENAME);
}

TEST_F(GameInfoTest, APlayerJoinsWithAControllerAndAPawnAtThePlayerStart) {
  FGameTestRoom Room;
  // A yaw of 16384 is a quarter of the 65536 units in a full turn. Being non-zero, it shows that
  // pawn and controller really take the start's facing.
  Room.AddStart(FVector(300, 200, 100), 16384);
  AGameInfo* Game = Room.StartGame();
  ASSERT_TRUE(Game);
  EXPECT_EQ(Game->GetClass(), AGameTestGameInfo::StaticClass());
  EXPECT_EQ(Room.Level.GetWorldInfo()->Game, Game);
  // Its rules started once, as the world's game.
  EXPECT_EQ(static_cast<AGameTestGameInfo*>(Game)->Inits, 1);
  EXPECT_TRUE(static_cast<AGameTestGameInfo*>(Game)->bWasWorldsGameAtInit);

  FGameTestSession Session(Room);
  ASSERT_TRUE(Session.PC) << *Session.Error;
  EXPECT_EQ(Session.PC->GetClass(), AGameTestPlayerController::StaticClass());
  EXPECT_EQ(Session.PC->Player, Session.Player);
  EXPECT_EQ(Game->NumPlayers, 1);
  APawn* Pawn = Session.PC->Pawn;
  ASSERT_TRUE(Pawn);
  EXPECT_EQ(Pawn->Controller, Session.PC);
  EXPECT_NEAR(Pawn->Location.X, 300.f, 1e-3f);
  EXPECT_NEAR(Pawn->Location.Y, 200.f, 1e-3f);
  EXPECT_EQ(Pawn->Rotation.Yaw, 16384);
  EXPECT_EQ(Session.PC->Rotation.Yaw, 16384);
  // The player's set: input, camera looking through the pawn, the game's HUD.
  EXPECT_TRUE(Session.PC->PlayerInput);
  ASSERT_TRUE(Session.PC->PlayerCamera);
  EXPECT_EQ(Session.PC->PlayerCamera->PCOwner, Session.PC);
  EXPECT_EQ(Session.PC->GetViewTarget(), Pawn);
  ASSERT_TRUE(Session.PC->myHUD);
  EXPECT_EQ(Session.PC->myHUD->GetClass(), AGameTestHUD::StaticClass());
  EXPECT_EQ(Session.PC->myHUD->PlayerOwner, Session.PC);

  // The pawn drops onto the floor and stands there.
  Room.Level.Tick(1.f / 30.f, 30);
  // Thirty ticks of 1/30 s give the pawn one second to fall from the start. Its Location is the
  // middle of its cylinder, so at rest on a floor at height 0 its Z equals the cylinder's half
  // height.
  EXPECT_EQ(Pawn->Physics, PHYS_Walking);
  EXPECT_NEAR(Pawn->Location.Z, Pawn->GetCylinderExtent().Z, 1.f);
}

TEST_F(GameInfoTest, TheWorldTellsItsGameOfLevelsAndOfItsCleanUp) {
  FGameTestRoom Room;
  auto* Game = static_cast<AGameTestGameInfo*>(Room.StartGame());
  ASSERT_TRUE(Game);
  UWorld* World = Room.Level.GetWorld();
  // The level object has the usual name PersistentLevel. The notices below name its package,
  // GameTestPart, instead.
  ULevel* Part = ConstructObject<ULevel>(UPackage::CreatePackage(TEXT("GameTestPart")), FName(TEXT("PersistentLevel")));
  ASSERT_TRUE(World->AddLevel(Part));
  ASSERT_TRUE(World->RemoveLevel(Part));
  EXPECT_FALSE(World->RemoveLevel(Part)) << "told once";
  // The second clean-up must not notify the game again: the list below holds a single "Cleanup".
  // The whole array is compared, so an extra notice or another order fails as well.
  World->CleanupWorld();
  World->CleanupWorld();
  EXPECT_EQ(Game->WorldNotices,
            (TArray<FString>{FString(TEXT("Added GameTestPart")), FString(TEXT("Removed GameTestPart")), FString(TEXT("Cleanup"))}));
}

TEST_F(GameInfoTest, FindsTheStartOfThePortalThenAPrimaryOneAndSkipsDisabledOnes) {
  FGameTestRoom Room;
  APlayerStart* Disabled = Room.AddStart(FVector(-500, 0, 100), 0, FName(TEXT("Door")));
  Disabled->bEnabled = 0;
  // The final FALSE makes this start not primary. It is added before the primary one, so picking
  // simply the first enabled start would fail the check without a portal.
  APlayerStart* Secondary = Room.AddStart(FVector(0, 0, 100), 0, FName(TEXT("Window")), FALSE);
  APlayerStart* Primary = Room.AddStart(FVector(500, 0, 100));
  AGameInfo* Game = Room.StartGame();
  ASSERT_TRUE(Game);
  EXPECT_EQ(Game->FindPlayerStart(nullptr), Primary);
  // A matching portal name wins over the primary flag. Door matches only the disabled start, so
  // the search goes on to the primary one as if no portal had been named.
  EXPECT_EQ(Game->FindPlayerStart(nullptr, 255, FString(TEXT("Window"))), Secondary);
  EXPECT_EQ(Game->FindPlayerStart(nullptr, 255, FString(TEXT("Door"))), Primary);
  Primary->bEnabled = 0;
  Secondary->bEnabled = 0;
  EXPECT_EQ(Game->FindPlayerStart(nullptr), nullptr);
}

TEST_F(GameInfoTest, APlayerWhoCannotJoinIsNotKept) {
  FGameTestRoom Room;
  ASSERT_TRUE(Room.StartGame());
  // No player start.
  FGameTestSession Session(Room);
  EXPECT_FALSE(Session.Player);
  EXPECT_STREQ(*Session.Error, "Could not find a player start");
  // The failed login has to be undone on both sides: no local player stays with the client, and no
  // controller stays in the world.
  EXPECT_EQ(Session.Client->GamePlayers.Num(), 0);
  EXPECT_EQ(TActorIterator<APlayerController>(Room.Level.GetWorld()) ? 1 : 0, 0);
  // Nor without a game at all.
  Room.Level.GetWorldInfo()->Game->Destroy();
  FString Error;
  // The room still has no player start, yet the error is now about the missing game.
  EXPECT_FALSE(Session.Client->CreatePlayer(1, Error, TRUE));
  EXPECT_STREQ(*Error, "The world has no game to join");
}

TEST_F(GameInfoTest, ControllerIdsAreOnePlayerEach) {
  FGameTestRoom Room;
  Room.AddStart(FVector(0, 0, 100));
  ASSERT_TRUE(Room.StartGame());
  FGameTestSession Session(Room);
  ASSERT_TRUE(Session.Player);
  FString Error;
  // The session's own player already holds id 0.
  EXPECT_FALSE(Session.Client->CreatePlayer(0, Error, FALSE));
  EXPECT_STREQ(*Error, "A player with controller id 0 already exists");
  // An id of -1 leaves the choice to the client, which gives 1 because 0 is taken.
  ULocalPlayer* Next = Session.Client->CreatePlayer(-1, Error, FALSE);
  ASSERT_TRUE(Next);
  EXPECT_EQ(Next->ControllerId, 1);
  EXPECT_EQ(Session.Client->FindPlayerByControllerId(1), Next);
}

TEST_F(GameInfoTest, AFullGameTakesAPlayerAgainOnceOneLeft) {
  FGameTestRoom Room;
  Room.AddStart(FVector(0, 0, 100));
  AGameInfo* Game = Room.StartGame(TEXT("?Game=EngineTest.GameTestGameInfo?MaxPlayers=1"));
  ASSERT_TRUE(Game);
  EXPECT_EQ(Game->MaxPlayers, 1);
  // One game per world.
  FString Error;
  // The refused second game must also leave the world info pointing at the first.
  EXPECT_FALSE(AGameInfo::SpawnGameInfo(Room.Level.GetWorld(), FString(), Error));
  EXPECT_STREQ(*Error, "The world has a game already");
  EXPECT_EQ(Room.Level.GetWorldInfo()->Game, Game);

  FGameTestSession Session(Room);
  ASSERT_TRUE(Session.Player);
  // Id 1 is unused, so the refusal can only come from the limit of one player, whose place the
  // session has taken.
  EXPECT_FALSE(Session.Client->CreatePlayer(1, Error, TRUE));
  EXPECT_STREQ(*Error, "The game is full");
  // Removing the local player also logs its controller out of the game. NumPlayers falls from 1 to
  // 0, and the same request that was refused above now succeeds.
  ASSERT_TRUE(Session.Client->RemovePlayer(Session.Player));
  EXPECT_EQ(Game->NumPlayers, 0);
  ULocalPlayer* Next = Session.Client->CreatePlayer(1, Error, TRUE);
  ASSERT_TRUE(Next);
  EXPECT_TRUE(Next->Actor && Next->Actor->Pawn);
}

TEST_F(GameInfoTest, PausesOnlyWhenTheGameAllowsIt) {
  FGameTestRoom Room;
  Room.AddStart(FVector(0, 0, 100));
  AGameInfo* Game = Room.StartGame();
  FGameTestSession Session(Room);
  ASSERT_TRUE(Session.PC);
  EXPECT_TRUE(Session.PC->SetPause(TRUE));
  EXPECT_EQ(Room.Level.GetWorldInfo()->Pauser, Session.PC);
  EXPECT_TRUE(Room.Level.GetWorld()->IsPaused());
  // SetPause returns whether the request was granted, so ending the pause gives TRUE too. The game
  // must be running again here, or the refusal below could not be told from the earlier pause.
  EXPECT_TRUE(Session.PC->SetPause(FALSE));
  EXPECT_FALSE(Session.PC->IsPaused());

  Game->bPauseable = 0;
  EXPECT_FALSE(Session.PC->SetPause(TRUE));
  EXPECT_FALSE(Session.PC->IsPaused());
}

TEST_F(GameInfoTest, ADelayedMatchGivesPawnsWhenItStarts) {
  FGameTestRoom Room;
  Room.AddStart(FVector(0, 0, 100));
  AGameInfo* Game = Room.StartGame();
  // Must be set before the session is opened, because the login would otherwise hand out the pawn
  // at once. StartMatch later gives one to the player already waiting.
  Game->bWaitingToStartMatch = 1;
  FGameTestSession Session(Room);
  ASSERT_TRUE(Session.PC);
  EXPECT_FALSE(Session.PC->Pawn);
  Game->StartMatch();
  EXPECT_TRUE(Session.PC->Pawn);
}

}  // namespace
