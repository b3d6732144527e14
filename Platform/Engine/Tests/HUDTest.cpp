// The HUD draws on the canvas every frame, its text placed by the measured height.
#include "PawnTestSupport.h"
#include "RenderTestSupport.h"

namespace {

class HUDTest : public FWorldTest {
protected:
  void SetUp() override {
    FWorldTest::SetUp();
    FFontMetrics Metrics;
    Metrics.CharAdvance = 8.f;
    Metrics.LineHeight = 16.f;
    SetDefaultFontMetrics(Metrics);
  }
  void TearDown() override { ResetFontMetrics(); }
};

std::vector<std::string> TextsOf(const TArray<FCanvasItem>& Items) {
  std::vector<std::string> Out;
  for (const FCanvasItem& Item : Items) {
    if (Item.Type == CIT_Text) Out.push_back(*Item.Text);
  }
  return Out;
}

TEST_F(HUDTest, DrawsItsTextEachFrameOneMeasuredLineBelowTheOther) {
  FScopedNullRHI RHI;
  FGameTestRoom Room;
  Room.AddStart(FVector(0, 0, 100));
  Room.StartGame();
  FGameTestSession Session(Room);
  ASSERT_TRUE(Session.PC);
  auto* HUD = Cast<AGameTestHUD>(Session.PC->myHUD);
  ASSERT_TRUE(HUD);
  Session.PC->PlayerCamera->bConstrainAspectRatio = 0;
  // A map whose data is built: the stats overlay adds no warning line to the HUD's.
  Room.Level.GetWorldInfo()->bGuidancesBuilt = 1;
  Room.Level.GetWorldInfo()->bDialogBuilt = 1;
  FViewport Viewport(Session.Client);
  Viewport.Resize(640, 480, FALSE);
  Session.Client->SetViewport(&Viewport);

  for (INT Frame = 1; Frame <= 3; ++Frame) {
    SCOPED_TRACE(Frame);
    Room.Level.Tick(1.f / 30.f);
    Viewport.Draw();
    FlushRenderingCommands();
    EXPECT_EQ(HUD->FramesDrawn, Frame);
    // One line of 16, then two lines of 16 below it.
    EXPECT_EQ(HUD->PenY, (std::vector<FLOAT>{36.f, 68.f, 32.f}));
    const TArray<FCanvasItem>& Items = Viewport.GetLastFrameCanvasItems();
    EXPECT_EQ(TextsOf(Items), (std::vector<std::string>{"Health 100", "Ammo\nClip"}));
    for (const FCanvasItem& Item : Items) {
      if (Item.Type != CIT_Text) continue;
      // A new line starts at the left of the drawing area.
      const bool bFirst = Item.Text == "Health 100";
      EXPECT_EQ(Item.Position, FVector2D(bFirst ? 10.f : 0.f, bFirst ? 20.f : 36.f));
    }
  }
  // The canvas is the HUD's only while it draws.
  EXPECT_EQ(HUD->Canvas, nullptr);

  // A hidden HUD counts the frame and draws nothing.
  HUD->bShowHUD = 0;
  Viewport.Draw();
  FlushRenderingCommands();
  EXPECT_EQ(HUD->FramesDrawn, 4);
  EXPECT_TRUE(TextsOf(Viewport.GetLastFrameCanvasItems()).empty());
  Session.Client->SetViewport(nullptr);
}

TEST_F(HUDTest, TheCanvasMeasuresOutsideAFrameButDrawsOnlyInOne) {
  auto* Canvas = ConstructObject<UCanvas>();
  Canvas->SetPos(4.f, 8.f);
  Canvas->DrawText(TEXT("abc"), FALSE);
  EXPECT_EQ(Canvas->CurX, 28.f);
  EXPECT_EQ(Canvas->CurY, 8.f);
  EXPECT_EQ(Canvas->CurYL, 16.f);
  FLOAT XL = 0.f, YL = 0.f;
  Canvas->TextSize(TEXT("one\nthree"), XL, YL);
  EXPECT_EQ(XL, 40.f);
  EXPECT_EQ(YL, 32.f);
  Canvas->TextSize(TEXT(""), XL, YL);
  EXPECT_EQ(XL, 0.f);
  EXPECT_EQ(YL, 0.f);

  FCanvas Frame(nullptr);
  Canvas->Init(&Frame, 320, 200);
  EXPECT_EQ(Canvas->ClipX, 320.f);
  EXPECT_EQ(Canvas->CurX, 0.f);
  Canvas->SetOrigin(100.f, 50.f);
  Canvas->SetPos(2.f, 3.f);
  Canvas->SetDrawColor(255, 0, 0);
  Canvas->DrawText(TEXT("x"));
  Canvas->DrawRect(10.f, 5.f);
  ASSERT_EQ(Frame.GetItems().Num(), 2);
  EXPECT_EQ(Frame.GetItems()[0].Position, FVector2D(102.f, 53.f));
  EXPECT_EQ(Frame.GetItems()[1].Type, CIT_Tile);
  EXPECT_EQ(Frame.GetItems()[1].Position, FVector2D(100.f, 69.f));
  EXPECT_EQ(Frame.GetItems()[1].Color, FLinearColor(FColor(255, 0, 0, 255)));
  Canvas->Detach();
  Canvas->DrawText(TEXT("gone"));
  EXPECT_EQ(Frame.GetItems().Num(), 2);
}

}  // namespace
