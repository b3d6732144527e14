// The built-in map's townspeople: let spawn by the level script as the level loads,
// TownsfolkSpawner places two of them as one group; they idle on list A, notice the hero back at
// the start (or, once the guard's alert reaches the room, are alerted), and at 5.5 s the level
// script dismisses the second with its list-E animation and a bark heard 500 units round. A
// checkpoint saved after it brings both back, the second dismissed again.
#include "GloamEngine.h"
#include "GloamMathHelpers.h"
#include "GloamNPCLite.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamSaveSlots.h"
#include "SaveTestSupport.h"
#include "SoundTestSupport.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"
#include "UnRandom.h"
#include "UnSequence.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT TownsfolkFrame = 1.f / 30.f;

// The spawner's live townspeople, the first member first.
TArray<AGloamNPCLite*> TownspeopleOf(FTestMapWithHero& _Map, AActor* _Spawner) {
  TArray<AGloamNPCLite*> Found;
  for (AActor* Actor : _Map.Level.GetLevel()->Actors) {
    auto* Lite = Cast<AGloamNPCLite>(Actor);
    if (Lite && !Lite->IsPendingKillActor() && Lite->Owner == _Spawner) Found.AddItem(Lite);
  }
  if (Found.Num() == 2 && Found(1)->GroupLink == Found(1)) Found.SwapItems(0, 1);
  return Found;
}

// Watching, reacting to the hero, or alerted with the room.
UBOOL IsAware(INT _State) {
  return _State == AGloamNPCLite::LITESTATE_Watching || _State == AGloamNPCLite::LITESTATE_Reaction ||
         _State == AGloamNPCLite::LITESTATE_Alerted || _State == AGloamNPCLite::LITESTATE_Reacting;
}

TEST(TestMapTownsfolkTest, TwoTownspeopleIdleNoticeTheHeroAsAGroupAndOneIsDismissedWithABark) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  appSrand(7);
  SeedAmbientRand(7);
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, TownsfolkFrame);
  FScopedLogCapture Log;
  FSoundEventRecording Sounds(Map.Game->SoundManager);
  ASSERT_TRUE(Run.Begin());
  AActor* Spawner = Map.Level.FindActor<AWaypointNPCSpawnerLite>(TEXT("TownsfolkSpawner"));
  ASSERT_NE(Spawner, nullptr);

  INT Frame = 0;
  for (; Frame < appTrunc(3.f / TownsfolkFrame); ++Frame) Run.Tick();
  TArray<AGloamNPCLite*> Folk = TownspeopleOf(Map, Spawner);
  ASSERT_EQ(Folk.Num(), 2);
  AGloamNPCLite* First = Folk(0);
  AGloamNPCLite* Second = Folk(1);
  EXPECT_EQ(First->GroupLink, First);
  EXPECT_EQ(Second->GroupLink, First) << "the group follows its first member";
  EXPECT_EQ((Second->Location - First->Location).Size2D(), 90.f);
  const FGloamNPCLitePoseEntry& Pose = First->AnimationDefinition->mPoseEntries(First->PoseIndex);
  for (AGloamNPCLite* Lite : Folk) {
    // The hero is away on the other scenarios: they idle on list A.
    EXPECT_FALSE(Lite->NoticesHero());
    EXPECT_TRUE(Lite->GetLiteState() == AGloamNPCLite::LITESTATE_Idle || Lite->GetLiteState() == AGloamNPCLite::LITESTATE_Variation)
        << Lite->GetLiteState();
    EXPECT_TRUE(Pose.mIdleAnims.ContainsItem(Lite->ActionNode.Anim)) << *Lite->ActionNode.Anim.ToString();
  }

  // Back at the start from 3.5, the hero is within both one's radius and angle.
  for (; Frame < appTrunc(5.3f / TownsfolkFrame); ++Frame) Run.Tick();
  EXPECT_LT((Map.Hero->Location - FVector(-700, 0, 0)).Size2D(), 50.f);
  for (AGloamNPCLite* Lite : Folk) {
    EXPECT_TRUE(Lite->IsHeroWithinRadius() && Lite->IsHeroWithinAngle());
    EXPECT_TRUE(IsAware(Lite->GetLiteState())) << Lite->GetLiteState();
  }
  EXPECT_TRUE(Log.Contains(TEXT("Townsperson watches the hero")) || Log.Contains(TEXT("Townsperson reacts to the hero")));
  EXPECT_FALSE(Log.Contains(TEXT("Townsperson dismissed")));
  Sounds.Clear();

  for (; Frame < appTrunc(5.8f / TownsfolkFrame); ++Frame) Run.Tick();
  EXPECT_TRUE(Second->IsDismissed()) << "the member the spawner's event named";
  EXPECT_EQ(Second->GetLiteState(), AGloamNPCLite::LITESTATE_Dismissed);
  EXPECT_TRUE(Pose.mDismissAnims.ContainsItem(Second->ActionNode.Anim)) << *Second->ActionNode.Anim.ToString();
  EXPECT_FALSE(First->IsDismissed()) << "the level script dismisses one";
  EXPECT_TRUE(Map.Game->AIManager->mDismissedNPCLites.ContainsItem(Second));
  EXPECT_TRUE(Log.Contains(TEXT("Townsperson dismissed")));
  INT Barks = 0;
  for (const SoundEventRecord& Heard : Sounds.Heard()) {
    if (Heard.mInstigator != Second) continue;
    ++Barks;
    EXPECT_EQ(Heard.mRadius, 500.f);
    EXPECT_EQ(Heard.mLocation, Second->Location);
  }
  EXPECT_EQ(Barks, 1);
}

class TestMapTownsfolkCheckpointTest : public FSaveTest {};

TEST_F(TestMapTownsfolkCheckpointTest, ADismissalSavedInACheckpointIsPlayedAgainWhenItLoads) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  AActor* Spawner = Map.Level.FindActor<AWaypointNPCSpawnerLite>(TEXT("TownsfolkSpawner"));
  ASSERT_NE(Spawner, nullptr);
  for (INT Frame = 0; Frame < appTrunc(6.f / TownsfolkFrame); ++Frame) Map.Level.Tick(TownsfolkFrame);
  TArray<AGloamNPCLite*> Folk = TownspeopleOf(Map, Spawner);
  ASSERT_EQ(Folk.Num(), 2);
  ASSERT_TRUE(Folk(1)->IsDismissed()) << "by the level script at 5.5";
  ASSERT_FALSE(Folk(0)->IsDismissed());
  const FString DismissedName = Folk(1)->GetName();

  Engine->SaveCheckpoint(Map.Hero->Location, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  ASSERT_TRUE(Engine->GetSaveSlotEntry(0, SaveKind_Checkpoint)->bPresent);
  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
  Engine->ServiceCheckpointRequest();
  Map.Level.Tick(TownsfolkFrame);

  TArray<AGloamNPCLite*> Back = TownspeopleOf(Map, Spawner);
  ASSERT_EQ(Back.Num(), 2) << "both made again from their records, none spawned anew";
  EXPECT_FALSE(Back.ContainsItem(Folk(0)) || Back.ContainsItem(Folk(1)));
  AGloamNPCLite* Dismissed = Back(0)->GetName() == DismissedName ? Back(0) : Back(1);
  AGloamNPCLite* Other = Dismissed == Back(0) ? Back(1) : Back(0);
  EXPECT_EQ(Dismissed->GetName(), DismissedName);
  EXPECT_TRUE(Dismissed->IsDismissed()) << "its dismissal came back with it";
  EXPECT_TRUE(Dismissed->LiteFlags & AGloamNPCLite::LITEFLAG_WasDismissed);
  EXPECT_TRUE(Dismissed->AnimationDefinition->mPoseEntries(Dismissed->PoseIndex).mDismissAnims.ContainsItem(Dismissed->ActionNode.Anim));
  EXPECT_FALSE(Other->IsDismissed());
  EXPECT_NE(Other->SkinningDefinition, nullptr) << "set up again from its spawner";
}

}  // namespace
