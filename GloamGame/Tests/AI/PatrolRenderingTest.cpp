// What designers see of patrol points: links in the point's colour, the custom-action text, the
// editor's direction line, bounds, and which points are drawn as dynamic elements.
#include <gtest/gtest.h>

#include "GloamPatrolPoints.h"
#include "GloamPatrolRenderingComponent.h"
#include "TestLevelBuilder.h"
#include "UnClass.h"
#include "UnCoreGlobals.h"

namespace {

// Builds scene proxies from the rendering components of patrol points and reads back the lines,
// texts and view relevance they would draw with. A proxy fills its lines and texts while it is
// constructed, so each test sets up the point first and makes another proxy after changing it.
// Bounds take a separate path: they are read from the component after an explicit UpdateBounds.
class PatrolRenderingTest : public testing::Test {
protected:
  FTestLevelBuilder Level{TEXT("PatrolMap")};
};

TEST_F(PatrolRenderingTest, APointWithoutLinksIsAPointAndDrawsNothing) {
  AGloamPatrolPoint* Point = Level.Spawn<AGloamPatrolPoint>(FVector(10, 20, 30));
  Point->mRenderingComponent->UpdateBounds();
  const FBoxSphereBounds& Bounds = Point->mRenderingComponent->Bounds;
  EXPECT_EQ(Bounds.Origin, FVector(10, 20, 30));
  EXPECT_EQ(Bounds.BoxExtent, FVector());
  EXPECT_EQ(Bounds.SphereRadius, 0.f);
  FGloamPatrolRenderingSceneProxy Proxy(Point->mRenderingComponent);
  EXPECT_EQ(Proxy.Lines.Num(), 0);
  EXPECT_EQ(Proxy.Texts.Num(), 0);
}

TEST_F(PatrolRenderingTest, LinksAreDrawnInThePointsColourAndACustomActionIsNamed) {
  AGloamPatrolPoint* Point = Level.Spawn<AGloamPatrolPoint>(FVector(0, 0, 0));
  AGloamBasePatrolPoint* Near = Level.Spawn<AGloamBasePatrolPoint>(FVector(100, -50, 0));
  AGloamBasePatrolPoint* Far = Level.Spawn<AGloamBasePatrolPoint>(FVector(-300, 200, 40));
  // The null link in the middle must be skipped: three entries give two lines, and the second line
  // ends at the third entry.
  Point->mNextPoints = {Near, nullptr, Far};
  Point->mLinkColor = 0x00332211;  // blue 0x33, green 0x22, red 0x11
  Point->mCustomActions.AddItem(Point);
  Point->mRenderingComponent->UpdateBounds();
  const FBoxSphereBounds& Bounds = Point->mRenderingComponent->Bounds;
  // The box encloses the point itself and both linked points: x runs from -300 to 100, y from -50
  // to 200 and z from 0 to 40. Half of each span gives the extent (200, 125, 20), whose length of
  // about 236.7 is the sphere radius.
  EXPECT_EQ(Bounds.GetBox().Min, FVector(-300, -50, 0));
  EXPECT_EQ(Bounds.GetBox().Max, FVector(100, 200, 40));
  EXPECT_FLOAT_EQ(Bounds.SphereRadius, FVector(200, 125, 20).Size());

  FGloamPatrolRenderingSceneProxy Proxy(Point->mRenderingComponent);
  ASSERT_EQ(Proxy.Lines.Num(), 2);
  EXPECT_EQ(Proxy.Lines[0].End, Near->Location);
  EXPECT_EQ(Proxy.Lines[1].End, Far->Location);
  for (const FDebugRenderSceneProxy::FDebugLine& Line : Proxy.Lines) {
    EXPECT_EQ(Line.Start, Point->Location);
    // The lowest byte of the link colour is red. The top byte is 00, yet the line is opaque, so
    // alpha does not come from the link colour.
    EXPECT_EQ(Line.Color, FColor(0x11, 0x22, 0x33, 255));
    EXPECT_EQ(Line.Thickness, 2.f);
    EXPECT_EQ(Line.ArrowSize, 8.f);
  }
  EXPECT_EQ(Point->mColor, FColor(0x11, 0x22, 0x33, 255));
  ASSERT_EQ(Proxy.Texts.Num(), 1);
  EXPECT_EQ(Proxy.Texts[0].Text, TEXT("CustomAction"));
  // The label sits 20 units above the point, which is at the origin.
  EXPECT_EQ(Proxy.Texts[0].Location, FVector(0, 0, 20));
  EXPECT_EQ(Proxy.Texts[0].Color, FColor(255, 255, 255, 255));
  EXPECT_EQ(Proxy.Texts[0].XScale, 0.4f);
  EXPECT_EQ(Proxy.Texts[0].YScale, 0.4f);
  // Only patrol points carry custom actions.
  FGloamPatrolRenderingSceneProxy NearProxy(Near->mRenderingComponent);
  EXPECT_EQ(NearProxy.Texts.Num(), 0);
}

TEST_F(PatrolRenderingTest, TheEditorDrawsTheDirectionOfAnUnlinkedPointAtHalfItsColour) {
  AGloamBasePatrolPoint* Point = Level.Spawn<AGloamBasePatrolPoint>(FVector(0, 0, 0));
  Point->mbHasDirection = 1;
  Point->mLinkColor = 0x00FF80FE;
  // GIsEditor is a global shared with every other test in the process, so its value is kept here
  // and put back on the last line.
  const UBOOL bWasEditor = GIsEditor;
  for (const UBOOL bEditor : {FALSE, TRUE}) {
    GIsEditor = bEditor;
    FGloamPatrolRenderingSceneProxy Proxy(Point->mRenderingComponent);
    ASSERT_EQ(Proxy.Lines.Num(), bEditor ? 1 : 0);
    if (!bEditor) continue;
    EXPECT_EQ(Proxy.Lines[0].End, Point->GetDirectionEnd());
    // Each channel is halved and rounded down: red 0xFE becomes 0x7F, green 0x80 becomes 0x40 and
    // blue 0xFF becomes 0x7F. Alpha stays at 255.
    EXPECT_EQ(Proxy.Lines[0].Color, FColor(0x7F, 0x40, 0x7F, 255));
  }
  // A linked point draws its links instead.
  Point->mNextPoints.AddItem(Level.Spawn<AGloamBasePatrolPoint>(FVector(50, 0, 0)));
  // GIsEditor is still TRUE from the loop's last pass and the point still has its direction, so a
  // single line in the full colour shows that the link replaces the direction line instead of
  // joining it.
  FGloamPatrolRenderingSceneProxy Linked(Point->mRenderingComponent);
  EXPECT_EQ(Linked.Lines.Num(), 1);
  EXPECT_EQ(Linked.Lines[0].Color, FColor(0xFE, 0x80, 0xFF, 255));
  GIsEditor = bWasEditor;
}

TEST_F(PatrolRenderingTest, OnlyPlainPointsAreDrawnAsDynamicElements) {
  struct FCase {
    UClass* Class;
    UBOOL bDynamic;
  };
  const FCase Cases[] = {
      {AGloamBasePatrolPoint::StaticClass(), TRUE},
      {AGloamPatrolPoint::StaticClass(), FALSE},
      {AGloamMiniMapEditorPoint::StaticClass(), FALSE},
      {AGloamSentinelPoint::StaticClass(), FALSE},
  };
  // The cast succeeds for each class, so all of them are base patrol points. Being one is
  // therefore not enough to be dynamic: the derived classes listed here have to be told apart from
  // the plain one.
  for (const FCase& Case : Cases) {
    AGloamBasePatrolPoint* Point = Cast<AGloamBasePatrolPoint>(Level.Spawn(Case.Class, FVector()));
    ASSERT_NE(Point, nullptr);
    FGloamPatrolRenderingSceneProxy Proxy(Point->mRenderingComponent);
    // Passing no view means the answer has to come from the proxy alone.
    EXPECT_EQ(Proxy.GetViewRelevance(nullptr).bDynamicRelevance, Case.bDynamic) << *Case.Class->GetName();
  }
}

}  // namespace
