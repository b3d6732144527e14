/*
 * Checks how debug lines and texts recorded on a component age, how its named groups nest and
 * merge, and what of them reaches the renderer and the canvas. Records go into the current pending
 * group; UpdateRenderGroups then moves the pending groups into the live list, where
 * FindRenderGroup finds them. The tests on a bare component call Tick and UpdateRenderGroups
 * themselves, and the order of the two matters. The world tests leave both to the level's tick and
 * need one more tick before a scene proxy holds the merged groups.
 */
#include <gtest/gtest.h>

#include "GloamDebugGameComponent.h"
#include "TestLevelBuilder.h"
#include "UnCanvas.h"
#include "UnObjPackage.h"
#include "UnWorldInfo.h"

namespace {

class DebugGameComponentTest : public testing::Test {
protected:
  void SetUp() override {
    Component = ConstructObject<UGloamDebugGameComponent>(UObject::GetTransientPackage());
    // Leaves the component with its Default group to record into, for tests that draw without
    // opening a group.
    Component->ResetRenderGroups();
  }
  // One frame as the world runs it: records age, then the groups merge.
  void Frame(FLOAT _Delta) {
    // Records must age first: a group that loses its last record in this call starts using up its
    // own life time in the next one, within the same frame.
    Component->Tick(_Delta);
    Component->UpdateRenderGroups(_Delta);
  }
  void Line(FLOAT _LifeTime) {
    Component->DrawLine(FVector(0, 0, 0), FVector(1, 0, 0), FLinearColor::White, SDPG_World, 0.f, _LifeTime);
  }
  FTestLevelBuilder Level;  // a world for the object table's sake
  UGloamDebugGameComponent* Component = nullptr;
};

TEST_F(DebugGameComponentTest, AGroupLivesWhileItsRecordsDoThenItsLifeTime) {
  const FName N(TEXT("N"));
  Component->BeginRenderGroup(N, 2.f);
  Line(1.f);
  Component->EndRenderGroup(N);
  // A zero step merges the pending group without using up any time.
  Component->UpdateRenderGroups(0.f);
  ASSERT_NE(Component->FindRenderGroup(N), nullptr);
  EXPECT_EQ(Component->FindRenderGroup(N)->Lines.Num(), 1);
  // The line's second runs out, then the group's two.
  Frame(0.5f);
  Frame(0.6f);
  ASSERT_NE(Component->FindRenderGroup(N), nullptr);
  // 1.1 seconds have passed, so the one-second line is gone, but the group stays on, empty.
  EXPECT_EQ(Component->FindRenderGroup(N)->Lines.Num(), 0);
  Frame(1.f);
  // The frame that emptied the group counts against its two seconds: 0.6 + 1.0 is 1.6, so it is
  // still there. The next 0.5 makes 2.1 and removes it.
  EXPECT_NE(Component->FindRenderGroup(N), nullptr);
  Frame(0.5f);
  EXPECT_EQ(Component->FindRenderGroup(N), nullptr);
  // The default group is pending again and current.
  ASSERT_EQ(Component->mPendingRenderGroups.Num(), 1);
  EXPECT_EQ(Component->mPendingRenderGroups[0].Name, FName(TEXT("Default")));
  EXPECT_EQ(Component->mCurrentRenderGroup, 0);
}

TEST_F(DebugGameComponentTest, GroupsRecordedTwiceInAFrameMergeAndEmptyOnesAreNotAdded) {
  const FName N(TEXT("N")), Empty(TEXT("Empty"));
  Component->BeginRenderGroup(N, -1.f);
  Line(-1.f);
  Component->EndRenderGroup(N);
  Component->BeginRenderGroup(Empty, 5.f);
  Component->EndRenderGroup(Empty);
  Component->BeginRenderGroup(N, 3.f);
  Line(-1.f);
  Component->EndRenderGroup(N);
  Component->UpdateRenderGroups(0.f);
  // Only N is here. Empty had five seconds to live but no records, and the Default group, also
  // without records, is missing for the same reason.
  ASSERT_EQ(Component->mRenderGroups.Num(), 1);
  EXPECT_EQ(Component->mRenderGroups[0].Lines.Num(), 2);
  // The second Begin kept the first life time.
  EXPECT_EQ(Component->mRenderGroups[0].LifeTime, -1.f);
  // Negative life times stay.
  Frame(100.f);
  EXPECT_EQ(Component->mRenderGroups[0].Lines.Num(), 2);
}

TEST_F(DebugGameComponentTest, KeyedTextsReplaceTheirKeyAndUnkeyedOnesAccumulate) {
  for (INT FrameIndex = 0; FrameIndex < 3; ++FrameIndex) {
    // Ten seconds outlast the three short frames, so a text can only disappear by being replaced.
    // Key -1 means no key, and such texts pile up.
    Component->AddText(7, FString::Printf(TEXT("Seven %d"), FrameIndex), FVector(), FLinearColor::White, 10.f);
    Component->AddText(-1, TEXT("Loose"), FVector(), FLinearColor::White, 10.f);
    // Merging on each pass makes the replacement work against a text already in the live group,
    // not only among pending ones.
    Frame(0.1f);
  }
  const FDebugRenderGroup* Default = Component->FindRenderGroup(FName(TEXT("Default")));
  ASSERT_NE(Default, nullptr);
  INT Keyed = 0, Loose = 0;
  for (const FDebugRenderText& Text : Default->Texts) {
    if (Text.Key == 7) {
      ++Keyed;
      EXPECT_EQ(Text.Text, TEXT("Seven 2"));
    } else {
      ++Loose;
    }
  }
  EXPECT_EQ(Keyed, 1);
  EXPECT_EQ(Loose, 3);
}

TEST_F(DebugGameComponentTest, EndingAGroupMakesTheOneCurrentBeforeItCurrentAgain) {
  const FName A(TEXT("A")), B(TEXT("B")), C(TEXT("C"));
  // The numbers beside these calls are indexes in the pending list, where Default is 0.
  Component->BeginRenderGroup(A, 1.f);  // 1
  Component->BeginRenderGroup(B, 1.f);  // 2
  Component->EndRenderGroup(B);
  EXPECT_EQ(Component->mCurrentRenderGroup, 1);
  // Reopening B nests it in A again; ending A while B is open hands B A's parent, and B stays
  // current until it ends.
  Component->BeginRenderGroup(B, 1.f);
  Component->BeginRenderGroup(C, 1.f);  // 3, in B
  Component->EndRenderGroup(C);
  Component->EndRenderGroup(A);
  // Index 2 is still B, since ended groups keep their place until the merge. A was opened inside
  // Default, so B now returns to 0 and not to the closed A.
  EXPECT_EQ(Component->mPendingRenderGroups[2].Parent, 0);
  EXPECT_EQ(Component->mCurrentRenderGroup, 2);
  Component->EndRenderGroup(B);
  EXPECT_EQ(Component->mCurrentRenderGroup, 0);
  // A name that is not pending changes nothing.
  Component->EndRenderGroup(FName(TEXT("Nobody")));
  EXPECT_EQ(Component->mCurrentRenderGroup, 0);
}

// Which lines the proxy draws, by group.
struct FLineCounter : FPrimitiveDrawInterface {
  void DrawMesh(const FMeshElement&) override {}
  void DrawLine(const FVector& _Start, const FVector&, const FLinearColor&, BYTE, FLOAT) override {
    // The start point is enough to tell the groups apart, because the test uses the group's index
    // as its X.
    Starts.AddItem(_Start);
  }
  TArray<FVector> Starts;
};

TEST_F(DebugGameComponentTest, OnlyTheSoloGroupIsDrawnUntilItExpires) {
  const FName A(TEXT("A")), B(TEXT("B")), C(TEXT("C"));
  const FName Names[] = {A, B, C};
  // A and its line get no life time, so A is the first to go and the later groups move down.
  const FLOAT LifeTimes[] = {0.f, 5.f, 5.f};
  for (INT Index = 0; Index < 3; ++Index) {
    Component->BeginRenderGroup(Names[Index], LifeTimes[Index]);
    Component->DrawLine(FVector((FLOAT)Index, 0, 0), FVector(), FLinearColor::White, SDPG_Foreground, 0.f,
                        Index == 0 ? 0.f : 10.f);
    Component->EndRenderGroup(Names[Index]);
  }
  Component->UpdateRenderGroups(0.f);
  // The live list holds A, B and C at 0, 1 and 2, so this picks C.
  Component->mSoloRenderGroup = 2;
  auto Drawn = [&] {
    // A new proxy is built on each call, so it draws the component's groups as they are now.
    FGloamDebugGameSceneProxy Proxy(Component);
    FLineCounter Counter;
    Proxy.DrawDynamicElements(&Counter, nullptr, SDPG_Foreground);
    EXPECT_TRUE(Proxy.GetViewRelevance(nullptr).GetDPG(SDPG_Foreground));
    return Counter.Starts;
  };
  EXPECT_EQ(Drawn(), TArray<FVector>({FVector(2, 0, 0)}));
  // A goes (its line lasted one frame): the solo index still names C.
  Frame(0.1f);
  Frame(0.1f);
  ASSERT_EQ(Component->FindRenderGroup(A), nullptr);
  // Removing A moved C from 2 to 1, and the index has to follow or B would be drawn instead.
  EXPECT_EQ(Component->mSoloRenderGroup, 1);
  EXPECT_EQ(Drawn(), TArray<FVector>({FVector(2, 0, 0)}));
  // C's line and then C go: every group is drawn again.
  Frame(10.f);
  Component->BeginRenderGroup(B, 5.f);
  // B's earlier line has run out too, so a lasting one gives the final check something to draw.
  Component->DrawLine(FVector(9, 0, 0), FVector(), FLinearColor::White, SDPG_Foreground, 0.f, -1.f);
  Component->EndRenderGroup(B);
  Frame(5.f);
  EXPECT_EQ(Component->FindRenderGroup(C), nullptr);
  EXPECT_EQ(Component->mSoloRenderGroup, -1);
  EXPECT_EQ(Drawn(), TArray<FVector>({FVector(9, 0, 0)}));
}

TEST(DebugGameComponentWorldTest, TheWorldMakesItAndMergesItsGroupsUnlessPaused) {
  FTestLevelBuilder Level;
  Level.Build();
  UWorld* World = Level.GetWorld();
  // The component does not exist until the world has ticked once.
  EXPECT_EQ(GetDebugGameComponent(World), nullptr);
  Level.Tick();
  UGloamDebugGameComponent* Component = GetDebugGameComponent(World);
  ASSERT_NE(Component, nullptr);
  const FName N(TEXT("N"));
  Component->BeginRenderGroup(N, 1.f);
  Component->DrawLine(FVector(), FVector(1, 0, 0), FLinearColor::White, SDPG_World, 0.f, -1.f);
  Component->EndRenderGroup(N);

  World->GetWorldInfo()->Pauser = World->GetWorldInfo();
  Level.Tick();
  // While paused, the group waits in the pending list. It is not lost, as the merge after
  // unpausing shows.
  EXPECT_EQ(Component->FindRenderGroup(N), nullptr);
  World->GetWorldInfo()->Pauser = nullptr;
  Level.Tick();
  ASSERT_NE(Component->FindRenderGroup(N), nullptr);
  // The next component update hands the records to a new proxy.
  Level.Tick();
  auto* Proxy = static_cast<FGloamDebugGameSceneProxy*>(Component->GetSceneProxy());
  ASSERT_NE(Proxy, nullptr);
  ASSERT_EQ(Proxy->mRenderGroups.Num(), 1);
  EXPECT_EQ(Proxy->mRenderGroups[0].Name, N);
}

}  // namespace

namespace {

TEST(DebugGameComponentWorldTest, ItsRecordsAreDrawnOntoTheCanvasThroughTheView) {
  FTestLevelBuilder Level;
  Level.Build();
  Level.Tick();
  UGloamDebugGameComponent* Component = GetDebugGameComponent(Level.GetWorld());
  ASSERT_NE(Component, nullptr);
  // One line across the view, one wholly behind the eye.
  Component->DrawLine(FVector(100, -50, 0), FVector(100, 50, 0), FLinearColor::White, SDPG_World, 0.f, -1.f);
  Component->DrawLine(FVector(-100, -50, 0), FVector(-100, 50, 0), FLinearColor::White, SDPG_World, 0.f, -1.f);
  Component->AddText(3, TEXT("Here"), FVector(100, 0, 25), FLinearColor::White, -1.f);
  // The first tick merges the records and the second hands them to the proxy.
  Level.Tick();
  Level.Tick();
  FSceneView View;
  // At 90 degrees the half width of 100 pixels spans as far sideways as the point is ahead. At
  // distance 100, Y -50 and 50 land at 100 - 50 = 50 and 100 + 50 = 150. The text is 25 up, so it
  // lands 25 above the middle row of 50.
  View.FOV = 90.f;
  View.ViewRect = FIntRect(0, 0, 200, 100);
  FCanvas Canvas(nullptr);
  DrawDebugGameComponent(Level.GetWorld(), &Canvas, View);
  // One line and the text: the line behind the eye adds no item at all.
  ASSERT_EQ(Canvas.GetItems().Num(), 2);
  const FCanvasItem& Item = Canvas.GetItems()[0];
  EXPECT_EQ(Item.Type, CIT_Line);
  EXPECT_NEAR(Item.Position.X, 50.f, 1e-3f);
  EXPECT_NEAR(Item.Position2.X, 150.f, 1e-3f);
  EXPECT_NEAR(Item.Position.Y, 50.f, 1e-3f);
  const FCanvasItem& Text = Canvas.GetItems()[1];
  EXPECT_EQ(Text.Type, CIT_Text);
  EXPECT_EQ(Text.Text, TEXT("Here"));
  EXPECT_NEAR(Text.Position.X, 100.f, 1e-3f);
  EXPECT_NEAR(Text.Position.Y, 25.f, 1e-3f);
}

}  // namespace
