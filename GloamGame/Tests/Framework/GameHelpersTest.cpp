// The game-wide helpers: the local player controller, the hero, the player's world context and
// the level-script globals it reads, and the small text, geometry and level helpers.
#include "GloamCheatManager.h"
#include "GloamCustomAction.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamTraversalEdge.h"
#include "LevelScriptGlobals.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnMatrix.h"
#include "UnSkeletalMeshActor.h"
#include "UnStaticMeshComponent.h"
#include "UnStreaming.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

// Builds a small level for each group of checks, spawns actors or constructs objects in it, and
// compares what the free helper functions return with known answers. Many helpers take no world
// argument, so the level builder has to exist before they are called. Two small native classes
// serve as inputs: a game info that reports challenge mode, and an object whose name and integer
// properties are looked up by name. The fixture registers both before each test body runs, ahead
// of the spawns and constructions that need them.
class ATestChallengeGameInfo : public AGloamGameInfo {
  DECLARE_CLASS(ATestChallengeGameInfo, AGloamGameInfo, 0, GloamHelpersTest)

public:
  UBOOL IsChallengeModeGame() const override { return TRUE; }
};
IMPLEMENT_CLASS(ATestChallengeGameInfo) {}

class UTestNameHolder : public UObject {
  DECLARE_CLASS(UTestNameHolder, UObject, 0, GloamHelpersTest)

public:
  FName mTag;
  INT mCount = 0;
};
IMPLEMENT_CLASS(UTestNameHolder) {
  // Both members are registered so a lookup by name can reach them. The integer gives the case of
  // a property that exists but has the wrong type, which differs from one that is missing.
  PROPERTY(mTag);
  PROPERTY(mCount);
}

namespace {

class GameHelpersTest : public testing::Test {
protected:
  // Runs before each test, so the same package is registered repeatedly. Its name has to match the
  // one in the DECLARE_CLASS lines above.
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("GloamHelpersTest"),
                                         [](FNativePackageContents& P) {
                                           P.Class<ATestChallengeGameInfo>();
                                           P.Class<UTestNameHolder>();
                                         });
  }
};

TEST_F(GameHelpersTest, TheLocalControllerIsTheFirstGamePlayerInTheControllerList) {
  // This has to run before the builder is constructed, since the builder brings the world that the
  // next check finds empty of game controllers.
  EXPECT_EQ(GetLocalGloamPlayerController(), nullptr) << "no world";
  FTestLevelBuilder Level(TEXT("HelpersMap"));
  EXPECT_EQ(GetLocalGloamPlayerController(), nullptr);
  // A controller of another class that plays, a game controller that does not, then two that do.
  APlayerController* Engines = Level.Spawn<APlayerController>(FVector());
  AGloamPlayerController* NotPlaying = Level.Spawn<AGloamPlayerController>(FVector());
  AGloamPlayerController* First = Level.Spawn<AGloamPlayerController>(FVector());
  AGloamPlayerController* Second = Level.Spawn<AGloamPlayerController>(FVector());
  ASSERT_TRUE(Engines && NotPlaying && First && Second);
  // Only this controller has the flag cleared. The others are found without setting it, so a
  // spawned controller counts as a player from the start.
  NotPlaying->bIsPlayer = 0;
  EXPECT_EQ(GetLocalGloamPlayerController(), First);
  // Changing the flag after a successful lookup shows that the earlier answer is not simply handed
  // out again: the condition is tested anew.
  First->bIsPlayer = 0;
  EXPECT_EQ(GetLocalGloamPlayerController(), Second);

  EXPECT_EQ(GetHeroPawn(), nullptr);
  // A pawn of the base class comes first, so the hero can only be found by its class and not by
  // being the first pawn.
  Level.SpawnPawn(FVector(0, 0, 100), 20.f, 40.f, NAME_None, AGloamPawn::StaticClass());
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(100, 0, 100), 20.f, 40.f, NAME_None,
                                                                AGloamPawn_Hero::StaticClass()));
  ASSERT_TRUE(Hero);
  EXPECT_EQ(GetHeroPawn(), Hero);
}

// A miss remembered by the number of actor slots alone would still look current here, and the hero
// would stay unfound.
TEST_F(GameHelpersTest, AHeroSpawnedAfterAMissIsFoundWhenTheSlotCountCameBack) {
  FTestLevelBuilder Level(TEXT("HelpersHeroMissMap"));
  AActor* Gone = Level.Spawn<AGloamPawn>(FVector(0, 0, 100));
  ASSERT_TRUE(Gone);
  ASSERT_EQ(GetHeroPawn(), nullptr);
  // Its slot compacted away, the hero takes the place: the world has as many slots as at the miss.
  const INT SlotsAtMiss = CountWorldActorSlots(Level.GetWorld());
  // Destroying and compacting are both needed: with N slots at the miss, compaction leaves N - 1
  // and the hero's spawn makes N again. Without compaction the count could differ, and the case
  // would not be reached.
  ASSERT_TRUE(Level.GetWorld()->DestroyActor(Gone));
  Level.GetLevel()->CompactActors();
  AGloamPawn_Hero* Hero = Level.Spawn<AGloamPawn_Hero>(FVector(200, 0, 100));
  ASSERT_TRUE(Hero);
  ASSERT_EQ(CountWorldActorSlots(Level.GetWorld()), SlotsAtMiss);
  EXPECT_EQ(GetHeroPawn(), Hero);
}

// The globals are tried in the order mission, side quest, hub. The kind of game only decides when
// all three are zero.
TEST_F(GameHelpersTest, TheWorldContextIsTheFirstGlobalThatHoldsThenTheGameKind) {
  FTestLevelBuilder Level(TEXT("HelpersMap"));
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector());
  AGloamGameInfo* Challenge = Level.Spawn<ATestChallengeGameInfo>(FVector());
  ASSERT_TRUE(Game && Challenge);
  // The first three numbers are the values written to the globals. The last two are the contexts
  // expected from the plain game and from the challenge game.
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
    // All three globals are written on every pass, zeros included, so nothing carries over from
    // the row before. In the second row mission is 0 and is passed over, and side quest then wins
    // over hub although both are 1.
    for (AGloamGameInfo* Info : {Game, Challenge}) {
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
  // The stored number comes back as it is and is not reduced to 0 or 1, which is why the boss
  // fight below reads 2.
  EXPECT_EQ(Game->IsPlayerOnTutorial(), 1);
  EXPECT_EQ(Game->IsPlayerInBossFight(), 2);
}

// FNV-1 multiplies by the prime and then xors the character in, while FNV-1a does it the other way
// round, so one letter tells them apart. For "a" the low byte goes 0x25 * 0xB3 = 0x19DF, keeps
// 0xDF, and xor 0x61 gives 0xBE.
TEST_F(GameHelpersTest, LevelScriptGlobalsAreKeyedByTheFnv1HashOfTheirEightBitName) {
  EXPECT_EQ(FLevelScriptGlobalStore::HashName(TEXT("")), 0xCBF29CE484222325ull);
  // The published FNV-1 (not FNV-1a) value of "a".
  EXPECT_EQ(FLevelScriptGlobalStore::HashName(TEXT("a")), 0xAF63BD4C8601B7BEull);
  FLevelScriptGlobalStore Store;
  // Starts at a value the store never holds, so the check after the failed Find shows that a miss
  // leaves the output alone.
  INT Value = 5;
  EXPECT_FALSE(Store.Find(GLOBALVAR_PlayerInHub, Value));
  EXPECT_EQ(Value, 5);
  Store.SetValue(GLOBALVAR_PlayerInHub, 1);
  EXPECT_TRUE(Store.Find(GLOBALVAR_PlayerInHub, Value));
  EXPECT_EQ(Value, 1);
  EXPECT_EQ(Store.GetValue(TEXT("LD_000_Core_GlobalVar.b_player_inhub")), 0) << "names differ by case";
}

TEST_F(GameHelpersTest, TextHelpers) {
  // The prefix is UED plus a known platform tag, matched without regard to case. With an unknown
  // tag or none the whole text stays, UED included.
  struct FStrip {
    const TCHAR* In;
    const TCHAR* Out;
  } const Strips[] = {
      {TEXT("UEDPIEMap01"), TEXT("Map01")}, {TEXT("ued360Map01"), TEXT("Map01")}, {TEXT("UEDPS3Map01"), TEXT("Map01")},
      {TEXT("UEDPCMap01"), TEXT("Map01")},  {TEXT("UEDXXMap01"), TEXT("UEDXXMap01")}, {TEXT("Map01"), TEXT("Map01")},
      {TEXT("UED"), TEXT("UED")},
  };
  for (const FStrip& Case : Strips) EXPECT_STREQ(*StripEditorMapPrefix(Case.In), Case.Out) << Case.In;

  // N delimiters give N + 1 parts and empty parts are kept: "a,,b," has three commas and yields
  // "a", "", "b", "". A longer delimiter is matched as a whole, so "a::b" has two parts, not
  // three.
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
    // The split has to empty the array first. If it only appended, "a,b,c" would end with four
    // parts.
    Parts.AddItem(TEXT("stale"));
    SplitTextByDelimiter(Case.Text, Case.Delimiter, Parts);
    // Must be an assert: the loop below indexes the expected parts by the actual count and would
    // run past their end if there were more.
    ASSERT_EQ(Parts.Num(), (INT)Case.Parts.size());
    for (INT Index = 0; Index < Parts.Num(); ++Index) EXPECT_STREQ(*Parts[Index], Case.Parts[Index]);
  }

  // Pitch is worked out in rotator units, 65536 to a full turn, and scaled to radians: straight up
  // is 16384, about 1.5708, and 45 degrees down is -8192, about -0.7854.
  EXPECT_FLOAT_EQ(GetDirectionPitch(FVector(0, 0, 0), FVector(0, 0, 10), 1.f), 16384 * 9.58738e-5f);
  EXPECT_FLOAT_EQ(GetDirectionPitch(FVector(0, 0, 0), FVector(10, 0, -10), 1.f), -8192 * 9.58738e-5f);
  // The points are exactly 10 apart and the minimum is 10, so the distance test is strict and the
  // result is 0.
  EXPECT_EQ(GetDirectionPitch(FVector(0, 0, 0), FVector(0, 0, 10), 10.f), 0.f) << "not farther than the minimum";
}

TEST_F(GameHelpersTest, ActorsAreNamedByTheirLevelAndPlaceAndStreamingLevelsFoundByName) {
  FTestLevelBuilder Level(TEXT("HelpersMap"));
  AActor* Actor = Level.Spawn<AGloamPlayerController>(FVector());
  ASSERT_TRUE(Actor);
  FString Text;
  const INT Index = Level.GetLevel()->Actors.FindItemIndex(Actor);
  EXPECT_STREQ(*GetActorIdentityText(Text, Actor), *FString::Printf(TEXT("0-%d"), Index));
  // With no actor the level part is 0 and the index is -1 printed as an unsigned 32-bit number.
  EXPECT_STREQ(*GetActorIdentityText(Text, nullptr), "0-4294967295");

  ULevelStreaming* A = ConstructObject<ULevelStreamingKismet>(Level.GetWorldInfo());
  ULevelStreaming* B = ConstructObject<ULevelStreamingKismet>(Level.GetWorldInfo());
  // Only the package name is set and no level is loaded, so the lookup works for streaming levels
  // that are not in memory.
  A->PackageName = FName(TEXT("Streamed_A"));
  B->PackageName = FName(TEXT("Streamed_B"));
  Level.GetWorldInfo()->StreamingLevels.AddItem(A);
  Level.GetWorldInfo()->StreamingLevels.AddItem(B);
  TArray<ULevelStreaming*> Found;
  // A name without a match adds nothing, not even a null entry, so the result can be shorter than
  // the list of names.
  FindStreamingLevelsByName(Found, TArray<FName>({FName(TEXT("Streamed_B")), FName(TEXT("Missing"))}));
  EXPECT_EQ(Found, TArray<ULevelStreaming*>({B}));
  EXPECT_EQ(FindStreamingLevelByName(FName(TEXT("Streamed_A"))), A);
  EXPECT_EQ(FindStreamingLevelByName(FName(TEXT("Missing"))), nullptr);
}

TEST_F(GameHelpersTest, TheBestAlignedEdgeIsTheLastOfTheBestUpVectorsWithinTheBounds) {
  const FVector Up(0, 0, 1);
  const FGloamTraversalEdge Reference = FGloamTraversalEdge::Make(FVector(0, 0, 0), FVector(100, 0, 0), Up, 0x1);
  // Unit length, since 0.36 + 0.64 = 1. Its dot product with the level up vector is 0.8, which the
  // tests below place inside or outside the bounds.
  const FVector Tilted = FVector(0, 0.6f, 0.8f);
  TArray<FGloamTraversalEdge> Candidates;
  // The array holds a copy, so the reference cannot be recognised by its address. It also takes
  // index 0, which makes the edges added later 1 to 4.
  Candidates.AddItem(Reference);
  // An unlikely value that shows the output direction is left untouched when no edge qualifies.
  FVector Direction(9, 9, 9);
  DWORD NoFilter = 0;
  EXPECT_EQ(FindBestAlignedTraversalEdge(Candidates, Reference, NoFilter, 1.f, 0.5f, FVector(1, 0, 0), Direction, FALSE),
            nullptr)
      << "only the reference itself";
  EXPECT_EQ(Direction, FVector(9, 9, 9));

  Candidates.AddItem(FGloamTraversalEdge::Make(FVector(0, 50, 0), FVector(0, 150, 0), Up, 0x2));       // across
  Candidates.AddItem(FGloamTraversalEdge::Make(FVector(0, 0, 50), FVector(100, 0, 50), Tilted, 0x2));  // tilted
  Candidates.AddItem(FGloamTraversalEdge::Make(FVector(0, 0, 90), FVector(100, 0, 90), Up, 0x4));      // level
  Candidates.AddItem(FGloamTraversalEdge::Make(FVector(0, 9, 90), FVector(100, 9, 90), Up, 0x2));      // level too
  // The result points into the array, so it is only good while Candidates does not grow or change.
  // Edges 3 and 4 both score 1 and the later one wins; edge 1 has the same up vector but drops out
  // because its direction has a dot product of 0 with X.
  const FGloamTraversalEdge* Best =
      FindBestAlignedTraversalEdge(Candidates, Reference, NoFilter, 1.f, 0.5f, FVector(1, 0, 0), Direction, FALSE);
  EXPECT_EQ(Best, &Candidates[4]) << "an equal score goes to the later edge";
  EXPECT_EQ(Direction, FVector(1, 0, 0));
  // A filter of 0 admitted edges with any flags. With 0x4 only edge 3 qualifies, although edge 4
  // scores as high.
  DWORD Filter = 0x4;
  EXPECT_EQ(FindBestAlignedTraversalEdge(Candidates, Reference, Filter, 1.f, 0.5f, FVector(1, 0, 0), Direction, FALSE),
            &Candidates[3]);
  // The upper bound of 0.9 shuts out the level edges at 1 and leaves the tilted one at 0.8, above
  // the lower bound of 0.5. The final TRUE leaves the direction out of the test.
  EXPECT_EQ(FindBestAlignedTraversalEdge(Candidates, Reference, NoFilter, 0.9f, 0.5f, FVector(1, 0, 0), Direction, TRUE),
            &Candidates[2])
      << "a level up vector scores 1, above the bound";
  EXPECT_EQ(FindBestAlignedTraversalEdge(Candidates, Reference, NoFilter, 0.9f, 0.5f, FVector(1, 0, 0), Direction, FALSE),
            nullptr)
      << "the bounds hold for the direction too";
  EXPECT_EQ(FindBestAlignedTraversalEdge(Candidates, Reference, NoFilter, 1.f, 0.5f, FVector(0, 1, 0), Direction, FALSE),
            &Candidates[1])
      << "only the edge across runs along the direction";
  // With the direction ignored, edges 1, 3 and 4 all score 1 again and the last of them is taken.
  EXPECT_EQ(FindBestAlignedTraversalEdge(Candidates, Reference, NoFilter, 1.f, 0.5f, FVector(0, 1, 0), Direction, TRUE),
            &Candidates[4]);

  FMatrix Frame;
  MakeTraversalEdgeFrame(Frame, Candidates[1], FVector(5, 6, 7));
  // The rows are up, edge direction, side axis and origin, with W at 0 for the axes and 1 for the
  // origin. The side axis is direction cross up: (0,1,0) x (0,0,1) = (1,0,0).
  const FMatrix Expected(FPlane(Up, 0.f), FPlane(FVector(0, 1, 0), 0.f), FPlane(Candidates[1].SideAxis, 0.f),
                         FPlane(FVector(5, 6, 7), 1.f));
  EXPECT_EQ(Frame, Expected);
  EXPECT_EQ(Candidates[1].SideAxis, FVector(1, 0, 0));
}

TEST_F(GameHelpersTest, PawnIdsGoToTheLevelsTheirTokensName) {
  FTestLevelBuilder Level(TEXT("HelpersMap"));
  ULevel* Streamed = ConstructObject<ULevel>(Level.GetWorld());
  ULevelStreaming* Loaded = ConstructObject<ULevelStreamingKismet>(Level.GetWorldInfo());
  Loaded->LoadedLevel = Streamed;
  ULevelStreaming* Unloaded = ConstructObject<ULevelStreamingKismet>(Level.GetWorldInfo());
  Level.GetWorldInfo()->StreamingLevels.AddItem(Loaded);
  Level.GetWorldInfo()->StreamingLevels.AddItem(Unloaded);
  UGloamCheatManager* Cheats = ConstructObject<UGloamCheatManager>();
  TMap<ULevel*, TArray<INT>> Ids;
  // A bare number goes to every loaded level, and "id-n" to level n, where 0 is the persistent
  // level and n counts the streaming list from 1. So 5-1 reaches Streamed, 6-2 names a level that
  // is not loaded and 3-9 is out of range. The repeated 7-0 counts once, 8.5 is read as 8, and
  // 1-2-3, x and 9a add nothing.
  Cheats->ParsePawnIDsString(TEXT("12  7-0 7-0 3-9 5-1 6-2 1-2-3 x 8.5 9a"), Ids);
  ASSERT_EQ(Ids.Num(), 2);
  EXPECT_EQ(*Ids.Find(Level.GetLevel()), TArray<INT>({12, 7, 8}));
  EXPECT_EQ(*Ids.Find(Streamed), TArray<INT>({12, 5, 8}));
}

TEST_F(GameHelpersTest, TheMeshOfAnActorACustomActionFromItsTemplateAndATrimmedName) {
  FTestLevelBuilder Level(TEXT("HelpersMap"));
  ASkeletalMeshActor* Body = Level.Spawn<ASkeletalMeshActor>(FVector());
  APawn* Pawn = Level.SpawnPawn(FVector(200, 0, 50), 30.f, 50.f);
  AActor* Other = Level.SpawnStaticMeshBox(FBox(FVector(-500, -10, 0), FVector(-400, 10, 10)));
  ASSERT_TRUE(Body && Pawn && Other);
  EXPECT_EQ(FindMeshComponentOfActor(Body), Body->SkeletalMeshComponent);
  EXPECT_EQ(FindMeshComponentOfActor(Pawn), Pawn->Mesh);
  // A static mesh does not count here: the helper answers null for this actor just as it does for
  // no actor.
  EXPECT_EQ(FindMeshComponentOfActor(Other), nullptr);
  EXPECT_EQ(FindMeshComponentOfActor(nullptr), nullptr);

  UGloamCustomAction* Template = ConstructObject<UGloamCustomAction>(Level.GetPackage());
  Template->Duration = 2.5f;
  UGloamCustomAction* Made = CreateCustomActionInstance(Template);
  ASSERT_NE(Made, nullptr);
  // The instance lives in the transient package and not beside its template, so it is not saved
  // along with the level's package.
  EXPECT_EQ(Made->GetOuter(), UObject::GetTransientPackage());
  EXPECT_EQ(Made->Template, Template);
  EXPECT_EQ(Made->GetArchetype(), Template);
  EXPECT_EQ(Made->Duration, 2.5f) << "its values come from the template";

  UTestNameHolder* Holder = ConstructObject<UTestNameHolder>(Level.GetPackage());
  // Blanks and tabs are cut from both ends. A name made only of blanks has nothing left and
  // becomes None.
  const struct {
    const TCHAR* Stored;
    const TCHAR* Trimmed;
  } Cases[] = {{TEXT(" \tGuard_Left\t "), TEXT("Guard_Left")}, {TEXT("Plain"), TEXT("Plain")}, {TEXT("  "), TEXT("None")}};
  for (const auto& Case : Cases) {
    Holder->mTag = FName(Case.Stored);
    FName Out(TEXT("Before"));
    EXPECT_EQ(ReadTrimmedNameParameter(Out, FName(TEXT("mTag")), Holder), FName(Case.Trimmed)) << Case.Stored;
    // Reading changes the object: the trimmed name replaces the stored one, so callers must expect
    // the source property to be modified.
    EXPECT_EQ(Holder->mTag, FName(Case.Trimmed)) << "written back";
  }
  FName Out(TEXT("Before"));
  // Out still holds "Before" on entry, so a None result shows that a failed read does not pass the
  // old name on.
  EXPECT_TRUE(ReadTrimmedNameParameter(Out, FName(TEXT("mCount")), Holder).IsNone()) << "not a name";
  EXPECT_TRUE(ReadTrimmedNameParameter(Out, FName(TEXT("mMissing")), Holder).IsNone());
  EXPECT_TRUE(ReadTrimmedNameParameter(Out, FName(TEXT("mTag")), nullptr).IsNone());
}

}  // namespace
