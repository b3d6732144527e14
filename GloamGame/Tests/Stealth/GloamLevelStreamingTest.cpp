// The game's level-streaming kinds: an on-demand level is loaded while requested, and only the
// current level's requests can be taken back; each kind has its colour.
#include "GloamLevelStreaming.h"
#include "TestLevelBuilder.h"
#include "UnLevel.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(GloamLevelStreamingTest, AnOnDemandLevelIsLoadedWhileRequested) {
  FTestLevelBuilder Level(TEXT("StreamingKindsMap"));
  auto* OnDemand = ConstructObject<UGloamLevelStreamingOnDemand>();
  const FVector View(0, 0, 0);
  EXPECT_FALSE(OnDemand->ShouldBeLoaded(View));
  OnDemand->AddRequest();
  EXPECT_TRUE(OnDemand->ShouldBeLoaded(View));
  EXPECT_TRUE(OnDemand->ShouldBeVisible(View));
  EXPECT_TRUE(OnDemand->ShouldBlockOnLoad());
  OnDemand->AddRequest();
  OnDemand->RemoveRequest();
  EXPECT_TRUE(OnDemand->ShouldBeLoaded(View)) << "two requests need two removals";
  OnDemand->SetShouldBeLoaded(FALSE);
  EXPECT_FALSE(OnDemand->ShouldBeLoaded(View)) << "an unload asked for wins";
  OnDemand->SetShouldBeLoaded(TRUE);

  // After a map change the old level's request stays.
  Level.GetWorld()->CurrentLevel = ConstructObject<ULevel>(Level.GetWorld());
  OnDemand->RemoveRequest();
  EXPECT_EQ(OnDemand->mRequestCount, 1);
  EXPECT_TRUE(OnDemand->IsReferencedByStreamingTrigger());

  auto* Copy = ConstructObject<UGloamLevelStreamingOnDemand>();
  Copy->CopyStreamingState(OnDemand);
  EXPECT_EQ(Copy->mRequestCount, 1);
  EXPECT_EQ(Copy->mRequestingLevel, OnDemand->mRequestingLevel);
}

TEST(GloamLevelStreamingTest, TheKindsDrawWhiteBlackAndGrey) {
  auto* Always = ConstructObject<UGloamLevelStreamingAlwaysLoaded>();
  auto* OnDemand = ConstructObject<UGloamLevelStreamingOnDemand>();
  EXPECT_EQ(Always->GetDrawColor(), FColor(0, 0, 0, 255));
  EXPECT_EQ(OnDemand->GetDrawColor(), FColor(128, 128, 128, 255));
  EXPECT_EQ(Always->UGloamLevelStreaming::GetDrawColor(), FColor(255, 255, 255, 255));
  EXPECT_TRUE(Always->IsAlwaysLoaded());
  EXPECT_FALSE(OnDemand->IsAlwaysLoaded());
  // Without a game: loaded unless an unload is asked for.
  EXPECT_TRUE(Always->ShouldBeLoaded(FVector()));
  Always->SetShouldBeLoaded(FALSE);
  EXPECT_FALSE(Always->ShouldBeLoaded(FVector()));
}

}  // namespace
