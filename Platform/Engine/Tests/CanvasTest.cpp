/*
 * Checks what a canvas records and what a flush makes of it. The draw functions turn each call
 * into items, with the transform and clip rectangle of that moment already applied, so recording
 * can be tested without a target or a device. A flush then groups neighbouring items into batches
 * and issues them as draw calls, which the tests read back from a null RHI that has to be in scope
 * by then. Font metrics are state shared by all canvases, so the fixture sets them up for each
 * test and resets them afterwards.
 */
#include "RenderResource.h"
#include "RenderTestSupport.h"
#include "UnCanvas.h"
#include "UnErrors.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// Fonts and materials are only handles to the canvas: any distinct addresses will do.
const UFont* const SmallFont = reinterpret_cast<const UFont*>(0x1000);
const UFont* const LargeFont = reinterpret_cast<const UFont*>(0x2000);

// The metrics are reset before as well as after each test, so neither a leftover from elsewhere
// nor one from here can change a measured size.
class FCanvasTest : public testing::Test {
protected:
  void SetUp() override {
    ResetFontMetrics();
    SetFontMetrics(SmallFont, {6.f, 10.f});
    // The half pixel in the width makes rounding visible: three characters are 37.5 wide.
    SetFontMetrics(LargeFont, {12.5f, 24.f});
  }
  void TearDown() override { ResetFontMetrics(); }
};

// A render target of a given size, without a surface.
class FTestTarget : public FRenderTarget {
public:
  // The flush test finds this width again as the right edge of the viewport.
  UINT GetSizeX() const override { return 640; }
  UINT GetSizeY() const override { return 480; }
};

class FTestTexture : public FTexture {};

}  // namespace

TEST_F(FCanvasTest, MeasuresTextWithTheFontsMetric) {
  struct FCase {
    const UFont* Font;
    const TCHAR* Text;
    FLOAT Scale;
    INT ExpectedX, ExpectedY;
  };
  // Width is the character count of the longest line times the font's width and the scale, height
  // the number of lines times its height and the scale. For "ab\ncdef\ng" that is 4 * 6 = 24 by 3
  // * 10 = 30. An empty string has no line at all, while "a\n" has two.
  const FCase Cases[] = {
      {SmallFont, "", 1.f, 0, 0},
      {SmallFont, "abc", 1.f, 18, 10},
      {SmallFont, "ab\ncdef\ng", 1.f, 24, 30},        // the longest line sets the width
      {SmallFont, "ab\r\ncd", 1.f, 12, 20},           // '\r' takes no room
      {SmallFont, "a\n", 1.f, 6, 20},                 // a trailing line break starts an empty line
      {SmallFont, "\xC3\xA9t\xC3\xA9", 1.f, 18, 10},  // three characters, five bytes
      {SmallFont, "a b", 2.f, 36, 20},
      {LargeFont, "abc", 1.f, 38, 24},  // 37.5 rounds up
      {nullptr, "abcd", 1.f, 32, 16},   // a font without metrics gets the default
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    // Starting at -1 makes a call that leaves its outputs alone fail, even for the empty string,
    // which expects zeros.
    INT XL = -1;
    INT YL = -1;
    StringSize(Case.Font, XL, YL, Case.Text, Case.Scale, Case.Scale);
    EXPECT_EQ(XL, Case.ExpectedX);
    EXPECT_EQ(YL, Case.ExpectedY);
    // Recording needs no target. DrawString returns the height of what it drew, which must agree
    // with StringSize.
    FCanvas Canvas(nullptr);
    EXPECT_EQ(DrawString(&Canvas, 0, 0, Case.Text, Case.Font, FLinearColor::White, Case.Scale, Case.Scale),
              Case.ExpectedY);
  }
  EXPECT_EQ(GetFontMaxCharHeight(LargeFont), 24.f);
}

TEST_F(FCanvasTest, RecordsItemsInDrawOrderThroughTransformAndClip) {
  FCanvas Canvas(nullptr);
  FTestTexture Texture;
  DrawString(&Canvas, 10, 20, TEXT("Frame:\n16 ms"), SmallFont, FLinearColor(1.f, 0.f, 0.f), 1.f, 1.f);
  Canvas.PushRelativeTransform(FTranslationMatrix(FVector(100.f, 50.f, 0.f)));
  Canvas.PushRelativeTransform(FScaleMatrix(FVector(2.f, 2.f, 1.f)));
  DrawTile(&Canvas, 1, 2, 3, 4, 0.25f, 0.5f, 0.5f, 0.25f, FLinearColor::White, &Texture, FALSE);
  // This pops only the scale, so the line below is still moved by (100, 50).
  Canvas.PopTransform();
  // Each item keeps the clip rectangle in force when it was drawn. The rectangle itself is not
  // transformed: item 2 holds it unchanged although a translation is active.
  Canvas.SetClipRect(FIntRect(0, 0, 64, 32));
  DrawLine2D(&Canvas, FVector2D(0, 0), FVector2D(5, 6), FLinearColor::Black);
  Canvas.PopTransform();
  Canvas.ClearClipRect();
  DrawBox2D(&Canvas, FVector2D(1, 1), FVector2D(9, 9), FLinearColor::White);
  DrawShadowedString(&Canvas, 0, 0, TEXT("x"), SmallFont, FLinearColor::White);

  const TArray<FCanvasItem>& Items = Canvas.GetItems();
  // Five draw calls give six items, because the shadowed string records two. This must be an
  // assert, since the checks below index up to item 5.
  ASSERT_EQ(Items.Num(), 6);
  EXPECT_EQ(Items[0].Type, CIT_Text);
  EXPECT_EQ(Items[0].Text, "Frame:\n16 ms");
  EXPECT_EQ(Items[0].Font, SmallFont);
  EXPECT_EQ(Items[0].Color, FLinearColor(1.f, 0.f, 0.f));
  EXPECT_EQ(Items[0].Position, FVector2D(10, 20));
  // The width comes from the longer line, "Frame:", with six characters of 6; the height is two
  // lines of 10.
  EXPECT_EQ(Items[0].Position2, FVector2D(10 + 36, 20 + 20));  // "16 ms" by two lines

  // The scale applies first, then the translation.
  EXPECT_EQ(Items[1].Type, CIT_Tile);
  // The corner (1, 2) doubles to (2, 4) and moves to (102, 54). The far corner (1 + 3, 2 + 4)
  // doubles to (8, 12) and moves to (108, 62).
  EXPECT_EQ(Items[1].Position, FVector2D(102, 54));
  EXPECT_EQ(Items[1].Position2, FVector2D(108, 62));
  EXPECT_EQ(Items[1].UV, FVector2D(0.25f, 0.5f));
  EXPECT_EQ(Items[1].Texture, &Texture);
  EXPECT_FALSE(Items[1].bAlphaBlend);
  EXPECT_FALSE(Items[1].bClipped);

  EXPECT_EQ(Items[2].Type, CIT_Line);
  EXPECT_EQ(Items[2].Position2, FVector2D(105, 56));
  EXPECT_TRUE(Items[2].bClipped);
  EXPECT_EQ(Items[2].ClipRect, FIntRect(0, 0, 64, 32));

  EXPECT_EQ(Items[3].Type, CIT_Box);
  // Untransformed coordinates show that both pushes have been undone by now.
  EXPECT_EQ(Items[3].Position, FVector2D(1, 1));
  EXPECT_FALSE(Items[3].bClipped);
  // The shadow first, one pixel down and right, in black.
  EXPECT_EQ(Items[4].Position, FVector2D(1, 1));
  EXPECT_EQ(Items[4].Color, FLinearColor::Black);
  EXPECT_EQ(Items[5].Position, FVector2D(0, 0));

  EXPECT_EQ(Canvas.GetTransform(), FMatrix::Identity);
  // Both pushes are already popped, so one more pop is a fatal error, which arrives here as an
  // exception.
  FScopedErrorCapture Capture;
  EXPECT_THROW(Canvas.PopTransform(), FFatalErrorException);
}

// A change of font, texture, kind of primitive or clip starts a new batch. The twelve items...
TEST_F(FCanvasTest, FlushBatchesConsecutiveItemsIntoDrawCalls) {
  FScopedNullRHI RHI;
  FTestTarget Target;
  FTestTexture TextureA;
  FTestTexture TextureB;
  FCanvas Canvas(&Target);
  DrawString(&Canvas, 0, 0, TEXT("ab"), SmallFont, FLinearColor::White);
  DrawString(&Canvas, 0, 10, TEXT("c d"), SmallFont, FLinearColor::White);  // same font: same batch
  DrawString(&Canvas, 0, 20, TEXT("e"), LargeFont, FLinearColor::White);    // another font
  DrawTile(&Canvas, 0, 0, 4, 4, 0, 0, 1, 1, FLinearColor::White, &TextureA);
  DrawTile(&Canvas, 4, 0, 4, 4, 0, 0, 1, 1, FLinearColor::White, &TextureA);  // same texture
  DrawTile(&Canvas, 8, 0, 4, 4, 0, 0, 1, 1, FLinearColor::White, &TextureB);
  DrawLine2D(&Canvas, FVector2D(0, 0), FVector2D(1, 1), FLinearColor::White);
  DrawBox2D(&Canvas, FVector2D(0, 0), FVector2D(2, 2), FLinearColor::White);  // lines and boxes share
  Canvas.SetClipRect(FIntRect(0, 0, 16, 16));
  DrawLine2D(&Canvas, FVector2D(0, 0), FVector2D(1, 1), FLinearColor::White);  // another clip
  Canvas.ClearClipRect();
  // The previous item is a line, so these blanks could not hide in its batch: if they drew
  // anything, a seventh batch would show up.
  DrawString(&Canvas, 0, 0, TEXT("   "), SmallFont, FLinearColor::White);  // blanks draw nothing

  FScopedRenderCommandRecorder Recorder;
  Canvas.Flush();
  EXPECT_EQ(Canvas.GetNumPendingItems(), 0);
  // One render command carries the whole flush, however many batches it holds.
  EXPECT_EQ(Recorder.Count(TEXT("CanvasRenderCommand")), 1);
  EXPECT_EQ(Canvas.GetNumBatchesFlushed(), 6);

  struct FExpected {
    EPrimitiveType Type;
    UINT NumPrimitives;
    UBOOL bScissor;
  };
  // The rows follow the order of drawing. The fifth is one line plus the four edges of the box.
  const FExpected Expected[] = {
      {PT_TriangleList, 2 * 4, FALSE},  // "ab" and "cd": four glyphs of two triangles
      {PT_TriangleList, 2, FALSE},     {PT_TriangleList, 4, FALSE}, {PT_TriangleList, 2, FALSE},
      {PT_LineList, 5, FALSE},         {PT_LineList, 1, TRUE},
  };
  const TArray<FNullRHIDrawCall> Draws = RHI->GetCurrentFrameDrawCalls();
  // The loop runs over the actual draws, so a differing count must stop the test before it reads
  // past the table.
  ASSERT_EQ(Draws.Num(), (INT)ARRAY_COUNT(Expected));
  for (INT i = 0; i < Draws.Num(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Draws[i].Kind, NRDK_DrawUP);
    EXPECT_EQ(Draws[i].PrimitiveType, Expected[i].Type);
    EXPECT_EQ(Draws[i].NumPrimitives, Expected[i].NumPrimitives);
    EXPECT_EQ(Draws[i].bScissorEnabled, Expected[i].bScissor);
  }
  // The clipped line is the last batch drawn, so no later unclipped batch can have switched the
  // scissor off.
  EXPECT_FALSE(RHI->GetContext().bScissorEnabled);  // put back after the batch
  EXPECT_EQ(RHI->GetContext().ViewportMaxX, 640u);

  // Nothing new: a second flush enqueues nothing.
  Canvas.Flush();
  EXPECT_EQ(Recorder.Count(TEXT("CanvasRenderCommand")), 1);
}

TEST_F(FCanvasTest, AFlushDrawsOnlyItsOwnItemsWhateverTheFlushBeforeItDrew) {
  FScopedNullRHI RHI;
  FTestTexture Texture;
  // Each flush after the first reuses the lists of one before it: fewer, smaller or unclipped
  // batches must not keep what the bigger or clipped ones held.
  const struct {
    INT NumTiles;
    UBOOL bClipped;
    INT NumLines;
  } Flushes[] = {{6, TRUE, 3}, {1, FALSE, 0}, {0, FALSE, 1}, {3, TRUE, 0}, {2, FALSE, 2}};
  for (const auto& Flush : Flushes) {
    // Every round has a canvas of its own, so whatever carries over from one flush to the next
    // lies outside the canvas.
    FCanvas Canvas(nullptr);
    if (Flush.bClipped) Canvas.SetClipRect(FIntRect(0, 0, 16, 16));
    for (INT Tile = 0; Tile < Flush.NumTiles; ++Tile) {
      DrawTile(&Canvas, (FLOAT)Tile, 0, 1, 1, 0, 0, 1, 1, FLinearColor::White, &Texture);
    }
    // Only the tiles are clipped. The lines must come out without a scissor even right after a
    // clipped batch.
    Canvas.ClearClipRect();
    for (INT Line = 0; Line < Flush.NumLines; ++Line) {
      DrawLine2D(&Canvas, FVector2D(0, 0), FVector2D(1, (FLOAT)Line), FLinearColor::White);
    }
    // The null RHI goes on collecting calls over all rounds, so only those from this index on
    // belong to this flush.
    const INT DrawsBefore = RHI->GetCurrentFrameDrawCalls().Num();
    Canvas.Flush();
    const TArray<FNullRHIDrawCall> Draws = RHI->GetCurrentFrameDrawCalls();
    std::vector<std::tuple<EPrimitiveType, UINT, UBOOL>> Got, Expected;
    for (INT Index = DrawsBefore; Index < Draws.Num(); ++Index) {
      Got.emplace_back(Draws[Index].PrimitiveType, Draws[Index].NumPrimitives, Draws[Index].bScissorEnabled);
    }
    // A count of zero expects no draw call at all, not one with zero primitives. The first round
    // expects 12 clipped triangles and then 3 unclipped lines.
    if (Flush.NumTiles) Expected.emplace_back(PT_TriangleList, 2 * Flush.NumTiles, Flush.bClipped);
    if (Flush.NumLines) Expected.emplace_back(PT_LineList, Flush.NumLines, FALSE);
    EXPECT_EQ(Got, Expected) << Flush.NumTiles << " tiles, " << Flush.NumLines << " lines";
  }
}

TEST_F(FCanvasTest, AllowedModesGateFlushingAndKeepingDrawnItems) {
  FScopedNullRHI RHI;
  FCanvas Canvas(nullptr);
  FScopedRenderCommandRecorder Recorder;
  DrawTile(&Canvas, 0, 0, 1, 1, 0, 0, 1, 1, FLinearColor::White);

  // Only the flush bit is cleared, so drawn items are still dropped once a flush does happen.
  Canvas.SetAllowedModes(Canvas.GetAllowedModes() & ~FCanvas::Allow_Flush);
  Canvas.Flush();
  EXPECT_EQ(Recorder.Count(TEXT("CanvasRenderCommand")), 0);
  EXPECT_EQ(Canvas.GetNumPendingItems(), 1);
  // Passing TRUE flushes even though the mode forbids it.
  Canvas.Flush(TRUE);
  EXPECT_EQ(Recorder.Count(TEXT("CanvasRenderCommand")), 1);
  EXPECT_EQ(Canvas.GetNumPendingItems(), 0);

  // Without delete-on-render the drawn items are drawn again by the next flush.
  Canvas.SetAllowedModes(FCanvas::Allow_Flush);
  DrawTile(&Canvas, 0, 0, 1, 1, 0, 0, 1, 1, FLinearColor::White);
  Canvas.Flush();
  Canvas.Flush();
  EXPECT_EQ(Canvas.GetNumPendingItems(), 1);
  // One draw comes from the forced flush and two from the tile that stayed pending.
  EXPECT_EQ(RHI->GetCurrentFrameDrawCalls().Num(), 3);
}

TEST_F(FCanvasTest, ClearKeepsItsPlaceAmongTheDraws) {
  FScopedNullRHI RHI;
  FCanvas Canvas(nullptr);
  DrawTile(&Canvas, 0, 0, 1, 1, 0, 0, 1, 1, FLinearColor::White);
  Canvas.Clear(FLinearColor(0.f, 0.f, 1.f));
  DrawTile(&Canvas, 0, 0, 1, 1, 0, 0, 1, 1, FLinearColor::White);
  Canvas.Flush();
  EXPECT_EQ(Canvas.GetItems()[1].Type, CIT_Clear);
  // The two tiles are alike and would share a batch if they were neighbours; two draw calls show
  // that the clear stays between them.
  EXPECT_EQ(RHI->GetCurrentFrameDrawCalls().Num(), 2);
  ASSERT_EQ(RHI->GetCurrentFrameClears().Num(), 1);
  EXPECT_EQ(RHI->GetCurrentFrameClears()[0].Color, FLinearColor(0.f, 0.f, 1.f));
}

TEST_F(FCanvasTest, FlushWithoutAnRHIDrawsNothing) {
  FCanvas Canvas(nullptr);
  DrawString(&Canvas, 0, 0, TEXT("text"), SmallFont, FLinearColor::White);
  Canvas.Flush();
  EXPECT_EQ(Canvas.GetNumPendingItems(), 0);
  // Flushed items no longer count as pending but can still be read through GetItems.
  EXPECT_EQ(Canvas.GetItems().Num(), 1);
}
