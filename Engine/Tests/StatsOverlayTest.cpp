// The stats overlay's additions, the level-streaming page and the viewport's aspect bars.
#include "EngineConsoleCommands.h"
#include "GameViewportDraw.h"
#include "GloamAudioDevice.h"
#include "PdRenderSwitches.h"
#include "PortServices.h"
#include "RenderingThread.h"
#include "StatsOverlay.h"
#include "TestLevelBuilder.h"
#include "UnCanvas.h"
#include "UnCommandLine.h"
#include "UnPawn.h"
#include "UnStreaming.h"
#include "UnViewport.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A copy of what a test needs from a canvas text item, so it can still be read after the canvas is
// gone.
struct FDrawn {
  std::string Text;
  FLOAT X, Y;
  FLinearColor Color;
};

// Keeps the drawing order and leaves out items that are not text, so an index into the result
// counts text lines only.
std::vector<FDrawn> TextsOf(const FCanvas& _Canvas) {
  std::vector<FDrawn> Out;
  for (const FCanvasItem& Item : _Canvas.GetItems()) {
    if (Item.Type == CIT_Text) Out.push_back({Item.Text.GetStdString(), Item.Position.X, Item.Position.Y, Item.Color});
  }
  return Out;
}

// Returns the first exact match, or null. The pointer leads into the given vector, so a caller
// that reads through it must keep that vector in a variable; a temporary will do only for a
// comparison with null.
const FDrawn* Find(const std::vector<FDrawn>& _Drawn, const std::string& _Text) {
  for (const FDrawn& Item : _Drawn) {
    if (Item.Text == _Text) return &Item;
  }
  return nullptr;
}

class FStatsOverlayTest : public testing::Test {
protected:
  // Both built flags are set so that the overlay starts without warnings. A test then clears or
  // sets just the flag whose line it wants to see.
  void SetUp() override {
    Viewport.Resize(1280, 720, FALSE);
    Level.GetWorldInfo()->bGuidancesBuilt = 1;
    Level.GetWorldInfo()->bDialogBuilt = 1;
  }
  void TearDown() override {
    // The overlay reads these globals, and a test may stop early, so they are reset here and not
    // at the end of each test.
    appSetCmdLine(TEXT(""));
    GShowUnitStats = FALSE;
    GShowLevelGroupSummary = FALSE;
    GParallelSceneRenderDisabled = 0;
  }
  // Uses a new canvas and an empty watch list on each call, so nothing drawn earlier is counted
  // again.
  std::vector<FDrawn> Draw() {
    FCanvas Canvas(nullptr);
    TArray<FWatchedProperty> Watched;
    DrawEngineStatsOverlay(&Viewport, &Canvas, nullptr, Watched, FVector(), FRotator());
    return TextsOf(Canvas);
  }
  FTestLevelBuilder Level;
  FViewport Viewport{nullptr};
};

TEST_F(FStatsOverlayTest, WarningLinesFollowTheMapsFlagsAndMoveBelowTheMultithreadingWarning) {
  EXPECT_TRUE(Draw().empty()) << "a built map shows no added line";
  AWorldInfo* Info = Level.GetWorldInfo();
  // The two flags work in opposite senses: the dialog line appears when its built flag is 0, the
  // spatialization line when its rebuild flag is 1.
  Info->bDialogBuilt = 0;
  Info->bSpatializationNeedsRebuild = 1;
  std::vector<FDrawn> Drawn = Draw();
  ASSERT_EQ(Drawn.size(), 2u);
  EXPECT_EQ(Drawn[0].Text, "BARK VOICE DATA NEED TO BE REBUILT ()");
  EXPECT_EQ(Drawn[0].Y, 100.f);
  EXPECT_EQ(Drawn[0].Color, FLinearColor(FColor(255, 138, 138)));
  EXPECT_EQ(Drawn[1].Text, "SPATIALIZATION DATA NEED TO BE REBUILT");
  // Lines are 20 apart, starting at 100.
  EXPECT_EQ(Drawn[1].Y, 120.f);

  // The flag is changed only around the Draw and put back before the assertions, since an ASSERT
  // that fails would leave the rest of the program with the wrong value.
  const UBOOL bThreaded = GIsThreadedRendering;
  GIsThreadedRendering = TRUE;
  GParallelSceneRenderDisabled = 1;
  Drawn = Draw();
  GIsThreadedRendering = bThreaded;
  ASSERT_EQ(Drawn.size(), 3u);
  EXPECT_EQ(Drawn[0].Text, "!!! Debug detected: MULTITHREADING IS DISABLED !!!");
  EXPECT_EQ(Drawn[0].X, 40.f);
  EXPECT_EQ(Drawn[0].Y, 100.f);
  // The multithreading warning takes the place at 100, so both map warnings move down by one line
  // of 20.
  EXPECT_EQ(Drawn[1].Y, 120.f);
  EXPECT_EQ(Drawn[2].Y, 140.f);

  // "goldtooth" hides everything.
  appSetCmdLine(TEXT("-goldtooth"));
  // Turned on so that there is something to hide: without the switch the unit stats would be
  // drawn.
  GShowUnitStats = TRUE;
  EXPECT_TRUE(Draw().empty());
}

TEST_F(FStatsOverlayTest, FreeMemoryIsColouredByItsMegabytes) {
  struct FCase {
    QWORD Bytes;
    const char* Text;
    FColor Color;
  };
  const FCase Cases[] = {{(QWORD)(9.9 * 1048576), "9.9 MB", FColor(255, 0, 0)},
                         {10ull << 20, "10.0 MB", FColor(255, 255, 0)},
                         {(QWORD)(39.9 * 1048576), "39.9 MB", FColor(255, 255, 0)},
                         {40ull << 20, "40.0 MB", FColor(0, 255, 0)}};
  // The memory row belongs to the unit stats and is drawn only while they are shown. The cases sit
  // on either side of the limits: 9.9 MB is red, 10.0 already yellow, 39.9 still yellow, 40.0
  // already green.
  GShowUnitStats = TRUE;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    // The registration lasts for one pass of the loop, so each case has a single hook, and none is
    // left when the row's absence is checked afterwards.
    FHookRegistration Allocator = GAllocatorReportHook.Add([&](QWORD& _Used, QWORD& _Reserved, QWORD& _Free) {
      _Used = 1;
      _Reserved = 2;
      _Free = Case.Bytes;
      return true;
    });
    const std::vector<FDrawn> Drawn = Draw();
    const FDrawn* Label = Find(Drawn, "Free MEM:");
    const FDrawn* Value = Find(Drawn, Case.Text);
    // Both are checked before use, because Find returns null for a row that was not drawn.
    ASSERT_TRUE(Label && Value);
    EXPECT_EQ(Value->Color, FLinearColor(Case.Color));
    EXPECT_EQ(Label->Y, Value->Y);
    EXPECT_LT(Label->X, Value->X);
  }
  // No allocator, or one that reports nothing free: no row.
  EXPECT_EQ(Find(Draw(), "Free MEM:"), nullptr);
  // This hook does answer, but with nothing free, and must have the same result as no hook at all.
  FHookRegistration Empty = GAllocatorReportHook.Add([](QWORD&, QWORD&, QWORD& _Free) {
    _Free = 0;
    return true;
  });
  EXPECT_EQ(Find(Draw(), "Free MEM:"), nullptr);
}

TEST_F(FStatsOverlayTest, AWatchedClassEntryMayNameAPropertyPath) {
  // The X of 5 is what the watched path should print, as 5.0 with one decimal.
  APawn* Pawn = Level.SpawnPawn(FVector(5, 0, 0), 10.f, 10.f, FName(TEXT("WatchedPawn")));
  ASSERT_NE(Pawn, nullptr);
  TArray<FWatchedProperty> Watched;
  FWatchedProperty Path;
  Path.Class = APawn::StaticClass();
  Path.PropertyName = FName(TEXT("Location.X"));
  Watched.AddItem(Path);
  // Same class and a valid first part, but Location has no member Q, so the path fails only at its
  // last step.
  FWatchedProperty Nowhere = Path;
  Nowhere.PropertyName = FName(TEXT("Location.Q"));
  Watched.AddItem(Nowhere);
  FCanvas Canvas(nullptr);
  // Called directly and not through Draw, because the test needs the watch list afterwards: the
  // overlay removes entries from it.
  DrawEngineStatsOverlay(&Viewport, &Canvas, nullptr, Watched, FVector(), FRotator());
  // The line is made of the package, the object and the path, joined by dots, and then the value.
  const std::string Expected = Pawn->GetOutermost()->GetName().GetStdString() + ".WatchedPawn.Location.X = 5.0";
  const std::vector<FDrawn> Drawn = TextsOf(Canvas);
  const FDrawn* Line = Find(Drawn, Expected);
  ASSERT_NE(Line, nullptr);
  EXPECT_EQ(Line->X, 4.f);
  EXPECT_EQ(Line->Y, 20.f);
  // A path that resolves on no object leaves the list.
  ASSERT_EQ(Watched.Num(), 1);
  EXPECT_EQ(Watched(0).PropertyName, FName(TEXT("Location.X")));
}

TEST_F(FStatsOverlayTest, TheLevelPageGroupsLevelsByTheirPrefix) {
  AWorldInfo* Info = Level.GetWorldInfo();
  // The prefix is the part before the dash, compared without regard to case, so AREA1-LD joins
  // Area1. A name without a dash and one with nothing before it both go to the group without a
  // name.
  const TCHAR* const Names[] = {TEXT("Area1-Art"), TEXT("Intro"), TEXT("AREA1-LD"), TEXT("Area2-Art"), TEXT("-Extra")};
  for (const TCHAR* Name : Names) {
    ULevelStreamingKismet* Streaming = ConstructObject<ULevelStreamingKismet>(Info);
    Streaming->PackageName = FName(Name);
    Info->StreamingLevels.AddItem(Streaming);
  }
  // Index 3 is Area2-Art, the only level with a load pending.
  Info->StreamingLevels(3)->bHasLoadRequestPending = 1;
  // While the page is switched off, the call draws nothing and gives back the Y it was given, so
  // what follows keeps its place.
  FCanvas Off(nullptr);
  EXPECT_EQ(DrawLevelStreamingStatus(&Viewport, &Off, 4, 20), 20);
  EXPECT_EQ(Off.GetItems().Num(), 0);

  GShowLevelGroupSummary = TRUE;
  FCanvas Canvas(nullptr);
  const INT Bottom = DrawLevelStreamingStatus(&Viewport, &Canvas, 4, 20);
  std::vector<std::string> Lines;
  for (const FDrawn& Drawn : TextsOf(Canvas)) Lines.push_back(Drawn.Text);
  ASSERT_GE(Lines.size(), 2u);
  EXPECT_EQ(Lines[0], "Level streaming");
  // Groups come in the order in which they are first met, not by name. Only the loading level gets
  // a line of its own; the unloaded ones are covered by their group's line. The second text line
  // is left out of the comparison.
  EXPECT_EQ(std::vector<std::string>(Lines.begin() + 2, Lines.end()),
            (std::vector<std::string>{"Area1 -  0.0 sec", "ZZZZZNoGroup -  0.0 sec", "Area2 -  0.0 sec",
                                      "    Area2-Art[Loading]"}));
  // Five lines of 12 below the page's top.
  EXPECT_EQ(Bottom, 20 + 6 * 12);
  const std::vector<FDrawn> Drawn = TextsOf(Canvas);
  EXPECT_EQ(Drawn[2].Color, FLinearColor(FColor(0, 255, 0))) << "all unloaded: green";
  // Index 4 is the line of the group Area2, which takes on the colour of its loading level.
  EXPECT_EQ(Drawn[4].Color, FLinearColor(FColor(255, 0, 255))) << "the loading level's colour";
}

TEST_F(FStatsOverlayTest, ALongPageWrapsIntoColumnsAndReturnsTheLowestLine) {
  AWorldInfo* Info = Level.GetWorldInfo();
  // Lines end past 100 - 30.
  Viewport.Resize(1280, 100, FALSE);
  // All seven levels have a load pending, so each gets a line. With the two top lines and the
  // group's line that makes 10 texts.
  for (INT Index = 0; Index < 7; ++Index) {
    ULevelStreamingKismet* Streaming = ConstructObject<ULevelStreamingKismet>(Info);
    Streaming->PackageName = FName(*FString::Printf(TEXT("Wrap-L%d"), Index));
    Streaming->bHasLoadRequestPending = 1;
    Info->StreamingLevels.AddItem(Streaming);
  }
  GShowLevelGroupSummary = TRUE;
  FCanvas Canvas(nullptr);
  const INT Bottom = DrawLevelStreamingStatus(&Viewport, &Canvas, 4, 20);
  const std::vector<FDrawn> Drawn = TextsOf(Canvas);
  ASSERT_EQ(Drawn.size(), 10u);
  struct FPlace {
    FLOAT X, Y;
  };
  // The header and two levels, then columns of three from the column top (44), 325 apart.
  const FPlace Places[] = {{8, 44}, {8, 56}, {8, 68}, {333, 44}, {333, 56}, {333, 68}, {658, 44}, {658, 56}};
  // The first two texts stand above the columns, so place 0 belongs to text 2. A column has room
  // for 44, 56 and 68; the next line would be at 80, past the limit of 70, and starts the next
  // column.
  for (INT Index = 0; Index < 8; ++Index) {
    SCOPED_TRACE(Index);
    EXPECT_EQ(Drawn[Index + 2].X, Places[Index].X);
    EXPECT_EQ(Drawn[Index + 2].Y, Places[Index].Y);
  }
  EXPECT_EQ(Drawn[3].Text, "    Wrap-L0[Loading]");
  // The lowest line is at 68 in the full columns and ends at 68 + 12 = 80. The last column stops
  // at 56, so the end of the last line drawn would be too high.
  EXPECT_EQ(Bottom, 80);
}

TEST(FGameViewportDrawTest, TheAspectMarginFramesTheHudRegion) {
  FPortDisplayRegion Region;
  Region.X = 0;
  Region.Y = 0;
  Region.Width = 1920;
  Region.Height = 1080;
  Region.Aspect = 16.f / 9.f;
  struct FCase {
    FLOAT Reported;
    INT Top, Bottom;
  };
  // Equal aspects leave a pixel; a wider one gives taller bars: (1 - (16/9)/(21/9)) x 540 + 1.
  const FCase Cases[] = {{16.f / 9.f, 1, 1079}, {21.f / 9.f, 129, 950}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Reported);
    const FIntRect Rect = ComputeAspectConstrainedRect(Region, Case.Reported);
    EXPECT_EQ(Rect.Min.X, 0);
    EXPECT_EQ(Rect.Max.X, 1920);
    // For 21:9 the margin is (1 - 0.762) x 540 + 1 = 129.57. The top is cut to 129 and the bottom,
    // 1080 - 129.57 = 950.43, to 950, so each edge is rounded down by itself and 1080 - 129 would
    // be wrong.
    EXPECT_EQ(Rect.Min.Y, Case.Top);
    EXPECT_EQ(Rect.Max.Y, Case.Bottom);
  }

  // The interface spans 240 to 1680 across and starts at 60. It keeps the height of 1080 and so
  // reaches below the region, which leaves no gap at the bottom and only three bars to draw.
  FPortDisplayRegion Ui = Region;
  Ui.X = 240;
  Ui.Y = 60;
  Ui.Width = 1440;
  FCanvas Canvas(nullptr);
  DrawUserInterfaceFrame(&Canvas, Region, Ui);
  ASSERT_EQ(Canvas.GetItems().Num(), 3);
  // The side bars take the full height and the top bar only the width between them, so no two
  // overlap. Each pair holds opposite corners, not a corner and a size.
  const FVector2D Expected[3][2] = {{FVector2D(0, 0), FVector2D(240, 1080)},
                                    {FVector2D(1680, 0), FVector2D(1920, 1080)},
                                    {FVector2D(240, 0), FVector2D(1680, 60)}};
  for (INT Index = 0; Index < 3; ++Index) {
    EXPECT_EQ(Canvas.GetItems()(Index).Position, Expected[Index][0]);
    EXPECT_EQ(Canvas.GetItems()(Index).Position2, Expected[Index][1]);
  }
}

TEST(FGameViewportDrawTest, TwoListenersFollowTheViewAndThePawn) {
  const FVector View(10, 20, 30);
  // Without a pawn there is only the view to go by, so both listeners get its position. With no
  // rotation the front is +X and up is +Z.
  PlaceSoundListeners(View, FRotator(0, 0, 0), nullptr);
  for (INT Index = 0; Index < 2; ++Index) {
    SCOPED_TRACE(Index);
    const UGloamAudioDevice::FListener Listener = UGloamAudioDevice::GetListener(Index);
    EXPECT_TRUE(Listener.bSet);
    EXPECT_EQ(Listener.Location, View) << "without a pawn both are at the view";
    EXPECT_TRUE(Listener.Up.Equals(FVector(0, 0, 1)));
    EXPECT_TRUE(Listener.Front.Equals(FVector(1, 0, 0)));
  }
  // Upside down, the up vector still points up.
  PlaceSoundListeners(View, FRotator(0, 0, 32768), nullptr);
  // A roll of 32768 is half of the 65536 units in a full turn, which would point the up vector
  // straight down if it were taken as it is.
  EXPECT_GE(UGloamAudioDevice::GetListener(0).Up.Z, 0.f);
}

}  // namespace
