#include "UnCanvas.h"
#include "UnSceneProxy.h"

#include <gtest/gtest.h>

namespace {

void ExpectNear(const FVector& A, const FVector& B, const char* What) {
  EXPECT_NEAR(A.X, B.X, 1e-3f) << What;
  EXPECT_NEAR(A.Y, B.Y, 1e-3f) << What;
  EXPECT_NEAR(A.Z, B.Z, 1e-3f) << What;
}

// The matrix, its axes and the screen projection all describe the eye the view point was set from.
TEST(SceneViewTest, ViewPointFillsOneConsistentView) {
  const struct {
    const char* Name;
    FRotator Rotation;
  } Cases[] = {
      {"level", FRotator(0, 0, 0)},
      {"turned a quarter left", FRotator(0, 16384, 0)},
      {"looking down an eighth", FRotator(-8192, 0, 0)},
      {"rolled a quarter", FRotator(0, 0, 16384)},
      {"turned, pitched and rolled", FRotator(3000, -12000, 5000)},
  };
  const FVector Origin(100.f, -200.f, 50.f);
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FSceneView View;
    View.SetViewPoint(Origin, Case.Rotation);
    View.FOV = 90.f;
    View.ViewRect = FIntRect(0, 0, 200, 100);
    FVector Forward, Right, Up;
    FRotationMatrix(Case.Rotation).GetAxes(Forward, Right, Up);
    ExpectNear(View.ViewOrigin, Origin, "origin");
    ExpectNear(View.GetViewDirection(), Forward, "direction");
    ExpectNear(View.GetViewRight(), Right, "right");
    ExpectNear(View.GetViewUp(), Up, "up");
    // World to view: x right, y up, z along the view.
    ExpectNear(View.ViewMatrix.TransformFVector(Origin), FVector(0, 0, 0), "eye in view space");
    ExpectNear(View.ViewMatrix.TransformFVector(Origin + Forward * 100.f + Right * 20.f + Up * 30.f),
               FVector(20.f, 30.f, 100.f), "point in view space");
    // At 90 degrees a point as far right as it is ahead lands on the right edge; up is up the screen.
    FVector2D Screen;
    ASSERT_TRUE(View.WorldToScreen(Origin + Forward * 100.f + Right * 100.f + Up * 50.f, Screen));
    EXPECT_NEAR(Screen.X, 200.f, 1e-2f);
    EXPECT_NEAR(Screen.Y, 0.f, 1e-2f);
    EXPECT_FALSE(View.WorldToScreen(Origin - Forward * 100.f, Screen)) << "behind the eye";
  }
}

TEST(SceneViewTest, AViewAsConstructedLooksAlongXFromTheOrigin) {
  const FSceneView View;
  ExpectNear(View.GetViewDirection(), FVector(1, 0, 0), "direction");
  ExpectNear(View.GetViewRight(), FVector(0, 1, 0), "right");
  ExpectNear(View.GetViewUp(), FVector(0, 0, 1), "up");
}

// Proxies and the screen read the one matrix: a view given only its matrix projects through it.
TEST(SceneViewTest, ProjectionFollowsTheViewMatrix) {
  FSceneView View;
  View.ViewRect = FIntRect(0, 0, 200, 100);
  // Looking along +Y: right is -X.
  View.ViewMatrix = FSceneView::MakeViewMatrix(FVector(), FRotator(0, 16384, 0));
  FVector2D Screen;
  EXPECT_FALSE(View.WorldToScreen(FVector(100.f, 0, 0), Screen));
  ASSERT_TRUE(View.WorldToScreen(FVector(-50.f, 100.f, 0), Screen));
  EXPECT_NEAR(Screen.X, 150.f, 1e-2f);
  EXPECT_NEAR(Screen.Y, 50.f, 1e-2f);
}

// One near plane: points nearer than it are not projected, and canvas lines are cut at it.
TEST(SceneViewTest, NearClippingDistanceBoundsProjectionAndCutsCanvasLines) {
  FSceneView View;
  View.SetViewPoint(FVector(0, 0, 0), FRotator(0, 0, 0));
  View.ViewRect = FIntRect(0, 0, 200, 100);
  View.NearClippingDistance = 10.f;
  FVector2D Screen;
  EXPECT_FALSE(View.WorldToScreen(FVector(9.f, 0, 0), Screen));
  EXPECT_TRUE(View.WorldToScreen(FVector(10.f, 0, 0), Screen));

  FCanvas Canvas(nullptr);
  FCanvasPrimitiveDrawInterface PDI(&Canvas, View);
  // From behind the eye to 100 ahead, 10 to the right all along: cut where it is 10 ahead.
  PDI.DrawLine(FVector(-50.f, 10.f, 0), FVector(100.f, 10.f, 0), FLinearColor::White, SDPG_World);
  PDI.DrawLine(FVector(5.f, -1.f, 0), FVector(5.f, 1.f, 0), FLinearColor::White, SDPG_World);
  ASSERT_EQ(Canvas.GetItems().Num(), 1) << "the line wholly nearer than the plane is not drawn";
  const FCanvasItem& Line = Canvas.GetItems()[0];
  EXPECT_NEAR(Line.Position.X, 200.f, 1e-2f) << "10 right at 10 ahead: the right edge";
  EXPECT_NEAR(Line.Position2.X, 110.f, 1e-2f);
}

}  // namespace
