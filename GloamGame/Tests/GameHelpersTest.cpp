// The game-wide helpers: the local player controller, the hero, the player's world context and
// the level-script globals it reads, and the small text, geometry and level helpers.
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn.h"
#include "GloamPlayerController.h"
#include "LevelScriptGlobals.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnStreaming.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

// Checks free helper functions against levels built inside the tests and against plain tables of
// input and expected output. The helpers find controllers, pawns and streaming levels through the
// running world, so a level builder has to stay in scope while they are called; the hash, strip,
// split and pitch checks need no world. The game info declared here differs from its base in one
// answer, that it is a challenge game, and the world-context test fills both kinds with the same
// globals to show when that answer counts.
class ATestChallengeGameInfo : public AGloamGameInfo {
  DECLARE_CLASS(ATestChallengeGameInfo, AGloamGameInfo, 0, GloamHelpersTest)

public:
  // Reached as the last resort of the world context: with mission, side quest and hub at 0 this
  // class gives PWC_ChallengeMode where the base gives PWC_None.
  UBOOL IsChallengeModeGame() const override { return TRUE; }
};
IMPLEMENT_CLASS(ATestChallengeGameInfo) {}

namespace {

class GameHelpersTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs before each test of the fixture, so the same package name is registered
    // repeatedly within one process.
    UObject::StaticRegisterNativePackage(TEXT("GloamHelpersTest"),
                                         [](FNativePackageContents& P) { P.Class<ATestChallengeGameInfo>(); });
  }
};

TEST_F(GameHelpersTest, TheLocalControllerIsTheFirstGamePlayerInTheControllerList) {
  // Has to come before the level builder, which brings the world into being.
  EXPECT_EQ(GetLocalGloamPlayerController(), nullptr) << "no world";
  FTestLevelBuilder Level(TEXT("HelpersMap"));
  EXPECT_EQ(GetLocalGloamPlayerController(), nullptr);
  // A controller of another class that plays, a game controller that does not, then two that do.
  APlayerController* Engines = Level.Spawn<APlayerController>(FVector());
  // Spawned ahead of First on purpose: a search that ignored bIsPlayer would stop here and return
  // the wrong controller.
  AGloamPlayerController* NotPlaying = Level.Spawn<AGloamPlayerController>(FVector());
  AGloamPlayerController* First = Level.Spawn<AGloamPlayerController>(FVector());
  AGloamPlayerController* Second = Level.Spawn<AGloamPlayerController>(FVector());
  ASSERT_TRUE(Engines && NotPlaying && First && Second);
  NotPlaying->bIsPlayer = 0;
  EXPECT_EQ(GetLocalGloamPlayerController(), First);
  // Clearing the flag moves the answer on to Second at once, so the lookup must read the list
  // afresh and keep no earlier result.
  First->bIsPlayer = 0;
  EXPECT_EQ(GetLocalGloamPlayerController(), Second);

  EXPECT_EQ(GetHeroPawn(), nullptr);
  // A pawn of the base class is spawned before the hero, so taking the first game pawn found would
  // fail the check below.
  Level.SpawnPawn(FVector(0, 0, 100), 20.f, 40.f, NAME_None, AGloamPawn::StaticClass());
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(100, 0, 100), 20.f, 40.f, NAME_None,
                                                                AGloamPawn_Hero::StaticClass()));
  ASSERT_TRUE(Hero);
  EXPECT_EQ(GetHeroPawn(), Hero);
}

TEST_F(GameHelpersTest, TheWorldContextIsTheFirstGlobalThatHoldsThenTheGameKind) {
  FTestLevelBuilder Level(TEXT("HelpersMap"));
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector());
  AGloamGameInfo* Challenge = Level.Spawn<ATestChallengeGameInfo>(FVector());
  ASSERT_TRUE(Game && Challenge);
  // The last two numbers are the expected contexts for the plain and the challenge game info.
  // Mission goes before hub and side quest before hub; the game's kind decides when the three
  // globals are 0.
  struct FCase {
    const char* Name;
    INT Mission, SideQuest, Hub;
    INT Game, Challenge;
  } const Cases[] = {
      {"mission and hub", 1, 0, 1, PWC_Mission, PWC_Mission},
      {"side quest and hub", 0, 1, 1, PWC_SideQuest, PWC_SideQuest},
      {"hub", 0, 0, 1, PWC_Hub, PWC_Hub},
      {"none", 0, 0, 0, PWC_None, PWC_ChallengeMode},
      {"any non-zero value", 7, 0, 0, PWC_Mission, PWC_Mission},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (AGloamGameInfo* Info : {Game, Challenge}) {
      // The store keeps its values from one case to the next, so the three globals are written
      // each time, zeros included.
      Info->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerOnMission, Case.Mission);
      Info->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerOnSideQuest, Case.SideQuest);
      Info->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerInHub, Case.Hub);
    }
    EXPECT_EQ(GetPlayerWorldContext(Game), Case.Game);
    EXPECT_EQ(GetPlayerWorldContext(Challenge), Case.Challenge);
  }
  EXPECT_EQ(GetPlayerWorldContext(nullptr), PWC_None);
  EXPECT_EQ(Game->IsPlayerOnTutorial(), 0) << "absent";
  Game->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerOnTutorial, 1);
  Game->mLevelScriptGlobals.SetValue(GLOBALVAR_PlayerInBossFight, 2);
  EXPECT_EQ(Game->IsPlayerOnTutorial(), 1);
  // The stored number comes back as it is, 2 here, and is not reduced to 1.
  EXPECT_EQ(Game->IsPlayerInBossFight(), 2);
}

TEST_F(GameHelpersTest, LevelScriptGlobalsAreKeyedByTheFnv1HashOfTheirEightBitName) {
  EXPECT_EQ(FLevelScriptGlobalStore::HashName(TEXT("")), 0xCBF29CE484222325ull);
  // The published FNV-1 (not FNV-1a) value of "a".
  EXPECT_EQ(FLevelScriptGlobalStore::HashName(TEXT("a")), 0xAF63BD4C8601B7BEull);
  FLevelScriptGlobalStore Store;
  // The 5 is a marker: a failed Find must leave the caller's variable alone, so a default put
  // there beforehand survives.
  INT Value = 5;
  EXPECT_FALSE(Store.Find(GLOBALVAR_PlayerInHub, Value));
  EXPECT_EQ(Value, 5);
  Store.SetValue(GLOBALVAR_PlayerInHub, 1);
  EXPECT_TRUE(Store.Find(GLOBALVAR_PlayerInHub, Value));
  EXPECT_EQ(Value, 1);
  // The hash takes the characters as written, so this lower-case spelling is another key, and
  // GetValue answers 0 for a key that is not in the store.
  EXPECT_EQ(Store.GetValue(TEXT("LD_000_Core_GlobalVar.b_player_inhub")), 0) << "names differ by case";
}

TEST_F(GameHelpersTest, TextHelpers) {
  // The prefix is matched without case and only with a platform tag it knows: "ued360" goes, while
  // "UEDXX" and a bare "UED" leave the text untouched.
  struct FStrip {
    const TCHAR* In;
    const TCHAR* Out;
  } const Strips[] = {
      {TEXT("UEDPIEMap01"), TEXT("Map01")}, {TEXT("ued360Map01"), TEXT("Map01")}, {TEXT("UEDPS3Map01"), TEXT("Map01")},
      {TEXT("UEDPCMap01"), TEXT("Map01")},  {TEXT("UEDXXMap01"), TEXT("UEDXXMap01")}, {TEXT("Map01"), TEXT("Map01")},
      {TEXT("UED"), TEXT("UED")},
  };
  for (const FStrip& Case : Strips) EXPECT_STREQ(*StripEditorMapPrefix(Case.In), Case.Out) << Case.In;

  // Empty pieces are kept, so n delimiters give n + 1 parts: the three commas of "a,,b," make
  // four. A longer delimiter is matched whole, so "a::b" has two parts and no empty one between
  // the colons.
  struct FSplit {
    const TCHAR* Text;
    const TCHAR* Delimiter;
    std::vector<const char*> Parts;
  } const Splits[] = {
      {TEXT("a,b,c"), TEXT(","), {"a", "b", "c"}},
      {TEXT("a,,b,"), TEXT(","), {"a", "", "b", ""}},
      {TEXT("abc"), TEXT(","), {"abc"}},
      {TEXT(""), TEXT(","), {""}},
      {TEXT("a::b"), TEXT("::"), {"a", "b"}},
  };
  for (const FSplit& Case : Splits) {
    SCOPED_TRACE(Case.Text);
    TArray<FString> Parts;
    // The output array must be emptied by the call; were this item left in, the count would be one
    // too high.
    Parts.AddItem(TEXT("stale"));
    SplitTextByDelimiter(Case.Text, Case.Delimiter, Parts);
    // Fatal on purpose: the loop runs to Parts.Num() and would read past the end of the expected
    // parts if the counts differed.
    ASSERT_EQ(Parts.Num(), (INT)Case.Parts.size());
    for (INT Index = 0; Index < Parts.Num(); ++Index) EXPECT_STREQ(*Parts[Index], Case.Parts[Index]);
  }

  // The factor is 2 pi / 65536, turning rotator units into radians: straight up is a quarter turn,
  // 16384 units or about 1.5708, and 45 degrees down is -8192 units or about -0.7854.
  EXPECT_FLOAT_EQ(GetDirectionPitch(FVector(0, 0, 0), FVector(0, 0, 10), 1.f), 16384 * 9.58738e-5f);
  EXPECT_FLOAT_EQ(GetDirectionPitch(FVector(0, 0, 0), FVector(10, 0, -10), 1.f), -8192 * 9.58738e-5f);
  EXPECT_EQ(GetDirectionPitch(FVector(0, 0, 0), FVector(0, 0, 10), 10.f), 0.f) << "not farther than the minimum";
}

TEST_F(GameHelpersTest, ActorsAreNamedByTheirLevelAndPlaceAndStreamingLevelsFoundByName) {
  FTestLevelBuilder Level(TEXT("HelpersMap"));
  AActor* Actor = Level.Spawn<AGloamPlayerController>(FVector());
  ASSERT_TRUE(Actor);
  FString Text;
  // Looked up rather than written as a number, because the actor's place depends on what the level
  // already holds.
  const INT Index = Level.GetLevel()->Actors.FindItemIndex(Actor);
  EXPECT_STREQ(*GetActorIdentityText(Text, Actor), *FString::Printf(TEXT("0-%d"), Index));
  // Without an actor the index is -1, printed as an unsigned 32-bit number.
  EXPECT_STREQ(*GetActorIdentityText(Text, nullptr), "0-4294967295");

  ULevelStreaming* A = ConstructObject<ULevelStreamingKismet>(Level.GetWorldInfo());
  ULevelStreaming* B = ConstructObject<ULevelStreamingKismet>(Level.GetWorldInfo());
  A->PackageName = FName(TEXT("Streamed_A"));
  B->PackageName = FName(TEXT("Streamed_B"));
  Level.GetWorldInfo()->StreamingLevels.AddItem(A);
  Level.GetWorldInfo()->StreamingLevels.AddItem(B);
  TArray<ULevelStreaming*> Found;
  // A name that matches no streaming level is dropped without leaving a null in the result, so two
  // names give one level.
  FindStreamingLevelsByName(Found, TArray<FName>({FName(TEXT("Streamed_B")), FName(TEXT("Missing"))}));
  EXPECT_EQ(Found, TArray<ULevelStreaming*>({B}));
  EXPECT_EQ(FindStreamingLevelByName(FName(TEXT("Streamed_A"))), A);
  EXPECT_EQ(FindStreamingLevelByName(FName(TEXT("Missing"))), nullptr);
}

}  // namespace
