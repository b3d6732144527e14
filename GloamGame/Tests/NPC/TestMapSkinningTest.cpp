// The built-in map's bodies: the spawner's guard is dressed from his skinning as he is set up, and
// the body laid out by the east wall is dressed from its own as the map loads.
#include "GloamAIController.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamSkeletalMeshActor.h"
#include "TestMapSupport.h"
#include "UnMaterial.h"
#include "UnSkeletalMeshComponent.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT SkinningFrameTime = 1.f / 30.f;

USkeletalMesh* SkinContentMesh(const TCHAR* _Path) { return FindObject<USkeletalMesh>(ANY_PACKAGE, _Path); }
UMaterialInterface* SkinContentMaterial(const TCHAR* _Path) { return FindObject<UMaterialInterface>(ANY_PACKAGE, _Path); }

// The actor's skeletal meshes besides its main one.
TArray<USkeletalMeshComponent*> FurtherSkinMeshes(AActor* _Actor, const UPrimitiveComponent* _Main) {
  TArray<USkeletalMeshComponent*> Found;
  for (UActorComponent* Component : _Actor->Components) {
    auto* Mesh = Cast<USkeletalMeshComponent>(Component);
    if (Mesh && Mesh != _Main) Found.AddItem(Mesh);
  }
  return Found;
}

class TestMapSkinningTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set"; }
};

TEST_F(TestMapSkinningTest, TheGuardIsDressedInHisVariantWithTheHelmetThatPosesWithHim) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  ASSERT_NE(Spawner, nullptr);
  Map.Level.BeginPlay();
  AGloamPawn_NPC* Guard = Map.WaitForSpawnedNPC(Spawner, SkinningFrameTime, [](AGloamPawn_NPC* _NPC) {
    auto* AI = Cast<AGloamAIController>(_NPC->Controller);
    return AI && AI->mIsSetUp;
  });
  ASSERT_NE(Guard, nullptr) << "the spawner's guard was not set up";

  auto* Body = Cast<USkeletalMeshComponent>(Guard->Mesh);
  ASSERT_NE(Body, nullptr);
  EXPECT_EQ(Body->SkeletalMesh, SkinContentMesh(TEXT("Guard_NPC.GuardBody")));
  EXPECT_EQ(Body->GetMaterial(0), SkinContentMaterial(TEXT("Guard_NPC.GuardTunic")));
  EXPECT_EQ(Guard->mSkinningDefinition->mChosenVariant, 0);
  TArray<USkeletalMeshComponent*> Further = FurtherSkinMeshes(Guard, Body);
  ASSERT_EQ(Further.Num(), 1);
  USkeletalMeshComponent* Helmet = Further(0);
  EXPECT_EQ(Helmet->SkeletalMesh, SkinContentMesh(TEXT("Guard_NPC.GuardHelmet")));
  EXPECT_EQ(Helmet->GetMaterial(0), SkinContentMaterial(TEXT("Guard_NPC.GuardHelmetMetal")));
  EXPECT_EQ(Helmet->ParentAnimComponent, Body);
  // The helmet sits on his head as he stands and moves.
  Map.Level.Tick(SkinningFrameTime, 10);
  const FName Head(TEXT("Bone-Head"));
  const FVector HelmetHead = Helmet->GetBoneLocation(Head), BodyHead = Body->GetBoneLocation(Head);
  EXPECT_NEAR(HelmetHead.X, BodyHead.X, 0.5f);
  EXPECT_NEAR(HelmetHead.Y, BodyHead.Y, 0.5f);
  EXPECT_NEAR(HelmetHead.Z, BodyHead.Z, 0.5f);

  // He keeps what he wears by path, for his record.
  ASSERT_EQ(Guard->mSkinParts.Num(), 2);
  EXPECT_EQ(Guard->mSkinParts(0).mMeshPath, FString(TEXT("Guard_NPC.GuardBody")));
  EXPECT_EQ(Guard->mSkinParts(1).mMeshPath, FString(TEXT("Guard_NPC.GuardHelmet")));
  FGloamAIControllerRecord Record;
  Cast<AGloamAIController>(Guard->Controller)->CreatePersistentRecord(Record);
  EXPECT_TRUE(Record.bHasSkinState);
  EXPECT_EQ(Record.mSkinParts.Num(), 2);
}

TEST_F(TestMapSkinningTest, TheLaidOutBodyShowsItsDressedBodyAndHelmet) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Laid = Map.Level.FindActor<AGloamSkeletalMeshNPC>(TEXT("LaidOutGuard"));
  ASSERT_NE(Laid, nullptr);
  USkeletalMeshComponent* Body = Laid->SkeletalMeshComponent;
  ASSERT_NE(Body, nullptr);
  EXPECT_EQ(Body->SkeletalMesh, SkinContentMesh(TEXT("Guard_NPC.GuardBody")));
  EXPECT_EQ(Body->GetMaterial(0), SkinContentMaterial(TEXT("Guard_NPC.GuardTunic")));
  EXPECT_FALSE(Body->HiddenGame);
  EXPECT_FALSE(Laid->mSecondaryComponent->HiddenGame);
  TArray<USkeletalMeshComponent*> Further = FurtherSkinMeshes(Laid, Body);
  ASSERT_EQ(Further.Num(), 1);
  EXPECT_EQ(Further(0)->SkeletalMesh, SkinContentMesh(TEXT("Guard_NPC.GuardHelmet")));
  EXPECT_TRUE(Further(0)->IsAttached()) << "the helmet is in the world with the body";
  EXPECT_TRUE(Body->IsAttached());
}

}  // namespace
