// The built-in map's custom action: CustomActionPawn bows at 3 s; the level action logs once the bow
// has ended and its full-body slot has blended out to 0, not before.
#include "GloamCustomAction.h"
#include "GloamPawn.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace TestMapCustomAction {

TEST(TestMapCustomActionTest, TheFiguresBowLogsOnceItHasEndedAndBlendedOut) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  AGloamPawn* Figure = Map.Level.FindActor<AGloamPawn>(TEXT("CustomActionPawn"));
  ASSERT_TRUE(Figure);
  ASSERT_TRUE(Figure->Mesh);
  EXPECT_EQ(Figure->Mesh->GetOuter(), Figure) << "its own mesh, not its archetype's";
  ASSERT_TRUE(Figure->FindCustomAnimSequence(FName(TEXT("Bow"))));

  FScopedLogCapture Log;
  FTestMapScriptRun Run(Map, 1.f / 30.f);
  ASSERT_TRUE(Run.Begin());
  Run.RunUntil(3.5f);
  EXPECT_TRUE(Figure->mCurrentCustomAction) << "bowing";
  FLOAT Weight = -1.f;
  EXPECT_TRUE(Figure->GetPublishedNodeWeight(FName(TEXT("CustomFullBody")), Weight));
  EXPECT_EQ(Weight, 1.f);
  Run.RunUntil(4.1f);
  EXPECT_FALSE(Figure->mCurrentCustomAction) << "the bow has ended";
  EXPECT_FALSE(Log.Contains(TEXT("Custom action done"))) << "still blending out";
  Run.RunUntil(4.5f);
  EXPECT_TRUE(Log.Contains(TEXT("Custom action done")));
}

}  // namespace TestMapCustomAction
