// The game's SHOW table on the viewport client, and the touching-volume overlay.
#include "DebugConsoleCommands.h"
#include "TestLevelBuilder.h"
#include "UnCanvas.h"
#include "UnCoreGlobals.h"
#include "UnGameViewportClient.h"
#include "UnOutputDevice.h"
#include "UnPawn.h"
#include "UnVolume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs commands on a viewport client made by hand, without starting an engine. The watch list and
// the list of previously shown volumes are shared between clients, so they are emptied before and
// after each test.
class FDebugCommandsTest : public testing::Test {
protected:
  void SetUp() override {
    Client = ConstructObject<UGameViewportClient>();
    // Only a plain C++ pointer refers to the client, so it is rooted to keep garbage collection
    // from taking it. TearDown must undo this.
    Client->AddToRoot();
    GetTouchingVolumeWatchList().Empty();
    GetPreviouslyListedVolumes().Empty();
  }
  void TearDown() override {
    // One test turns the editor flag on and can stop early at a failed assertion, so the flag is
    // cleared here and not in the test.
    GIsEditor = FALSE;
    GetTouchingVolumeWatchList().Empty();
    GetPreviouslyListedVolumes().Empty();
    Client->RemoveFromRoot();
  }
  UBOOL Flag(INT _Flag) const { return IsShowFlagSet(Client, _Flag); }
  UGameViewportClient* Client = nullptr;
};

TEST_F(FDebugCommandsTest, TheDefaultSetIsLockedOutsideTheEditor) {
  // The table's own default column, for a sample of entries.
  struct FCase {
    const TCHAR* Keyword;
    INT Flag;
    bool bDefault;
  };
  const FCase Cases[] = {{TEXT("FOG"), 41, true},        {TEXT("BOUNDS"), 35, false},
                         {TEXT("MISSINGCOLLISION"), 0, false}, {TEXT("SKYBOXCULLING"), 100, true},
                         {TEXT("POM"), 97, true},        {TEXT("CHS"), 94, true},
                         {TEXT("COVER"), 64, false},     {TEXT("SKELMESH"), 39, true}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Keyword);
    EXPECT_EQ(IsDefaultShowFlag(Case.Flag) != FALSE, Case.bDefault);
    EXPECT_EQ(Flag(Case.Flag) != FALSE, Case.bDefault) << "a client starts with the default set";
  }

  FOutputDeviceMemory Ar;
  // Fog is in the default set, so outside the editor the command leaves it on and prints the whole
  // table instead, one line for each entry.
  EXPECT_TRUE(Client->Exec(TEXT("SHOW FOG"), Ar));
  EXPECT_TRUE(Flag(41));
  const std::vector<FOutputDeviceMemory::FLine> Lines = Ar.GetLines();
  ASSERT_EQ(Lines.size(), (size_t)GetShowFlagTable().Num());
  EXPECT_STREQ(*Lines.front().Text, "BOUNDS : FALSE");
  EXPECT_STREQ(*Lines[10].Text, "FOG : TRUE");
  EXPECT_STREQ(*Lines.back().Text, "ROPE : TRUE");

  GIsEditor = TRUE;
  FOutputDeviceMemory EditorAr;
  EXPECT_TRUE(Client->Exec(TEXT("SHOW FOG"), EditorAr));
  // In the editor the same command clears the flag and prints nothing.
  EXPECT_FALSE(Flag(41));
  EXPECT_EQ(EditorAr.Num(), 0);
}

TEST_F(FDebugCommandsTest, AFlagIsSetClearedOrToggled) {
  struct FCase {
    const TCHAR* Command;
    bool bSet;
  };
  // BOUNDS is flag 35 and starts clear. The rows build on each other: a repeated 1 keeps the flag
  // set, where a toggle would clear it, and only the forms without a number flip it.
  const FCase Cases[] = {{TEXT("SHOW BOUNDS 1"), true}, {TEXT("SHOW BOUNDS 1"), true}, {TEXT("show bounds 0"), false},
                         {TEXT("SHOW BOUNDS"), true},   {TEXT("SHOW BOUNDS"), false}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Command);
    EXPECT_TRUE(Client->Exec(Case.Command, *GNull));
    EXPECT_EQ(Flag(35) != FALSE, Case.bSet);
  }
  // "ELEMENTS" is passed on after toggling, so that the game's handler runs too.
  EXPECT_FALSE(Client->Exec(TEXT("SHOW ELEMENTS"), *GNull));
  EXPECT_TRUE(Flag(67));
  // The keyword must match as a whole word, so SHOWX is not taken for SHOW.
  EXPECT_FALSE(Client->Exec(TEXT("SHOWX BOUNDS"), *GNull));
}

TEST_F(FDebugCommandsTest, ABoneNameTooLongForANameIsDropped) {
  // A typed bone list is outside text: a part no name can hold matches no bone and ends nothing.
  const std::string Long(2000, 'B');
  Client->Exec(*FString(("SHOW BONES Pawn=Hero Bones=" + Long + ",Spine").c_str()), *GNull);
  const TArray<FName>& Bones = GetShowDebugState().BoneNames;
  // The overlong part is dropped and reading goes on after the comma, which leaves Spine alone in
  // the list.
  ASSERT_EQ(Bones.Num(), 1);
  EXPECT_EQ(Bones(0), FName(TEXT("Spine")));
  Client->Exec(TEXT("SHOW BONES"), *GNull);
}

TEST_F(FDebugCommandsTest, WatchedActorsDrawTheirTouchingVolumesOneBlockBelowTheOther) {
  // Watching twice unwatches; the flag stays set and an empty list draws nothing.
  EXPECT_TRUE(Client->Exec(TEXT("SHOWTOUCHINGVOLUMES"), *GNull));
  EXPECT_TRUE(Client->Exec(TEXT("SHOWTOUCHINGVOLUMES"), *GNull));
  EXPECT_TRUE(Client->bShowTouchingVolumes);
  EXPECT_EQ(GetTouchingVolumeWatchList().Num(), 0);
  // A canvas without a render target still records what is drawn, so the items can be counted and
  // compared.
  FCanvas Empty(nullptr);
  DrawTouchingVolumeOverlay(Client, nullptr, &Empty);
  EXPECT_EQ(Empty.GetItems().Num(), 0);
  Client->Exec(TEXT("SHOWTOUCHINGVOLUMES -HIDE"), *GNull);
  EXPECT_FALSE(Client->bShowTouchingVolumes);

  FTestLevelBuilder Level;
  AVolume* Shared = Level.SpawnVolume(FBox(FVector(-100, -100, -100), FVector(100, 100, 100)), FName(TEXT("SharedVol")));
  AVolume* Own = Level.SpawnVolume(FBox(FVector(-50, -50, -50), FVector(50, 50, 50)), FName(TEXT("OwnVol")));
  AActor* First = Level.SpawnPawn(FVector(0, 0, 0), 10.f, 10.f, FName(TEXT("WatchedA")));
  AActor* Second = Level.SpawnPawn(FVector(0, 0, 0), 10.f, 10.f, FName(TEXT("WatchedB")));
  ASSERT_TRUE(Shared && Own && First && Second);
  // The touching lists are filled by hand, so the overlay's input does not depend on collision.
  // Shared is in both lists to show that it is printed under each actor.
  First->Touching = {Shared, Own};
  Second->Touching = {Shared};
  Client->Exec(TEXT("SHOWTOUCHINGVOLUMES ACTOR=WatchedA"), *GNull);
  // An unknown name adds no entry: the expected items below hold just two actors.
  Client->Exec(TEXT("SHOWTOUCHINGVOLUMES ACTOR=NoSuchActor"), *GNull);
  Client->Exec(TEXT("SHOWTOUCHINGVOLUMES ACTOR=WatchedB"), *GNull);
  ASSERT_TRUE(Client->bShowTouchingVolumes);

  FScopedLogCapture Log;
  FCanvas Canvas(nullptr);
  DrawTouchingVolumeOverlay(Client, nullptr, &Canvas);
  const std::string Rule(85, '-');
  struct FExpected {
    FLOAT X, Y;
    std::string Text;
    FColor Color;
  };
  // Each line is 20 units below the last, and Y runs on from one actor to the next. Rules and
  // actors start at X 10, volumes at 30. The first block takes 0 to 60, the rule at 80 opens the
  // second, and the one at 140 closes the list.
  const std::vector<FExpected> Expected = {
      {10, 0, Rule, FColor(255, 255, 0)},
      {10, 20, First->GetFullName().GetStdString(), FColor(255, 255, 0)},
      {30, 40, Shared->GetFullName().GetStdString(), FColor(255, 255, 255)},
      {30, 60, Own->GetFullName().GetStdString(), FColor(255, 255, 255)},
      {10, 80, Rule, FColor(255, 255, 0)},
      {10, 100, Second->GetFullName().GetStdString(), FColor(255, 255, 0)},
      {30, 120, Shared->GetFullName().GetStdString(), FColor(255, 255, 255)},
      {10, 140, Rule, FColor(255, 255, 0)},
  };
  const TArray<FCanvasItem>& Items = Canvas.GetItems();
  ASSERT_EQ(Items.Num(), (INT)Expected.size());
  for (INT Index = 0; Index < Items.Num(); ++Index) {
    SCOPED_TRACE(Index);
    EXPECT_EQ(Items(Index).Position.X, Expected[Index].X);
    EXPECT_EQ(Items(Index).Position.Y, Expected[Index].Y);
    EXPECT_EQ(Items(Index).Text.GetStdString(), Expected[Index].Text);
    // Items keep a linear colour, so the expected byte colour is converted before comparing.
    EXPECT_EQ(Items(Index).Color, FLinearColor(Expected[Index].Color));
  }
  // The previous list is the last entry's: the next frame logs the first entry's own volume again.
  Log.Clear();
  FCanvas Next(nullptr);
  DrawTouchingVolumeOverlay(Client, nullptr, &Next);
  // The second actor's pass left only Shared in the previous list. On this frame Own is therefore
  // new for WatchedA and logged, while Shared is already known and is not.
  EXPECT_TRUE(Log.Contains(*(FString(TEXT("SHOWTOUCHINGVOLUME: WatchedA: ")) + Own->GetFullName())));
  EXPECT_FALSE(Log.Contains(*(FString(TEXT("SHOWTOUCHINGVOLUME: WatchedA: ")) + Shared->GetFullName())));
  // Takes out the hand-made entries before the level builder goes out of scope.
  First->Touching.Empty();
  Second->Touching.Empty();
}

}  // namespace
