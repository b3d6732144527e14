// The built-in map's skeletal-mesh actors: the sack of a two-body mesh in the ember pit,
// which the pit's rounds push, and the fallen sack and the corpse, whose checkpoint records are
// the spawnable and the plain skeletal-mesh actor's.
#include "GloamFXEvent.h"
#include "GloamHitAreaVolume.h"
#include "GloamSkeletalMeshActor.h"
#include "Pawn/GloamSkeletalMeshComponent.h"
#include "TestMapSupport.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

class TestMapSkeletalMeshActorsTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set"; }
};

TEST_F(TestMapSkeletalMeshActorsTest, TheSackInThePitIsOfATwoBodyMeshAndThePitsRoundsPushIt) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Sack = Map.Level.FindActor<AGloamSkeletalMeshActor>(TEXT("PitSack"));
  ASSERT_NE(Sack, nullptr);
  USkeletalMeshComponent* Component = Sack->SkeletalMeshComponent;
  ASSERT_NE(Component, nullptr);
  auto* Mesh = Cast<UGloamSkeletalMesh>(Component->SkeletalMesh);
  ASSERT_NE(Mesh, nullptr);

  // Both bodies' inverse reference transforms, made as the mesh loaded: the fuller one's sack
  // bone 10 units higher.
  ASSERT_EQ(Mesh->mVariantRefBasesInv.Num(), 2);
  ASSERT_EQ(Mesh->mVariantRefBasesInv(1).Bones.Num(), 2);
  EXPECT_NEAR(Mesh->mVariantRefBasesInv(0).Bones(1).GetOrigin().Z, -30.f, 1e-3f);
  EXPECT_NEAR(Mesh->mVariantRefBasesInv(1).Bones(1).GetOrigin().Z, -40.f, 1e-3f);
  EXPECT_EQ(Mesh->RefBasesInvMatrix.Num(), 2) << "and the default pose's";
  // The fuller body's "Top" is its own; the plain one's and the mesh's are the mesh's.
  const FName Top(TEXT("Top"));
  ASSERT_TRUE(Mesh->FindSocketInVariant(Top, 1) && Mesh->FindSocketInVariant(Top, 0) && Mesh->FindSocketInVariant(Top, -1));
  EXPECT_EQ(Mesh->FindSocketInVariant(Top, 1)->RelativeLocation.Z, 30.f);
  EXPECT_EQ(Mesh->FindSocketInVariant(Top, 0)->RelativeLocation.Z, 20.f);
  EXPECT_EQ(Mesh->FindSocketInVariant(Top, -1)->RelativeLocation.Z, 20.f);

  // A plain run: the level script switches the pit on again at 0.2 s, which takes it in with the
  // props, and each of the pit's rounds reaches it as an impulse at its place.
  Map.Level.BeginPlay();
  auto* Pit = Map.Level.FindActor<AGloamHitAreaVolume>(TEXT("EmberPit"));
  ASSERT_NE(Pit, nullptr);
  const AWorldInfo* Info = Map.Level.GetWorld()->GetWorldInfo();
  auto IsTouched = [&] {
    for (const FGloamHitAreaTouch& Touch : Pit->Touching) {
      if (Touch.Actor == Sack) return TRUE;
    }
    return FALSE;
  };
  while (!IsTouched() && Info->TimeSeconds < 1.f) Map.Level.Tick(1.f / 30.f);
  // After another map in the same process the pit misses the touches of its first frames (as the
  // hit areas' own map test knows): the touch the engine gives alone is given here.
  if (!IsTouched()) Pit->OnAreaTouched(Sack, Component, Sack->Location, FVector(0, 0, 1));
  Component->LastImpulsePosition = FVector(0, 0, 0);
  Map.Level.Tick(1.f / 30.f, 31);
  EXPECT_TRUE(Component->LastImpulsePosition.Equals(Sack->Location, 1.f)) << "a round reached it";
}

TEST_F(TestMapSkeletalMeshActorsTest, TheLevelScriptsDustRisesFromTheTopSocketOfTheSacksFullerBody) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Sack = Map.Level.FindActor<AGloamSkeletalMeshActor>(TEXT("PitSack"));
  ASSERT_NE(Sack, nullptr);
  auto* Component = Cast<UGloamSkeletalMeshComponent>(Sack->SkeletalMeshComponent);
  ASSERT_NE(Component, nullptr) << "the game's component, as the content sets it";
  EXPECT_EQ(Sack->CollisionComponent, Component);
  EXPECT_EQ(Component->SocketVariation, 1);
  const USkeletalMeshSocket* Top = Component->GetSocketByName(FName(TEXT("Top")));
  ASSERT_NE(Top, nullptr);
  EXPECT_EQ(Top->RelativeLocation.Z, 30.f) << "the fuller body's own, not the mesh's";

  // The puff the level script spawns at 1.5 s, owned by the sack.
  auto FindDust = [&]() -> AGloamFXEvent* {
    for (AActor* Actor : Map.Level.GetLevel()->Actors) {
      auto* Event = Cast<AGloamFXEvent>(Actor);
      if (Event && !Event->IsPendingKillActor() && Event->Owner == Sack) return Event;
    }
    return nullptr;
  };
  FScopedLogCapture Log;
  Map.Level.BeginPlay();
  const AWorldInfo* Info = Map.Level.GetWorld()->GetWorldInfo();
  while (Info->TimeSeconds < 1.4f) Map.Level.Tick(1.f / 30.f);
  EXPECT_EQ(FindDust(), nullptr);
  AGloamFXEvent* Dust = nullptr;
  while (!Dust && Info->TimeSeconds < 1.7f) {
    Map.Level.Tick(1.f / 30.f);
    Dust = FindDust();
  }
  ASSERT_NE(Dust, nullptr);
  EXPECT_TRUE(Dust->Location.Equals(Sack->Location + FVector(0, 0, 30), 0.01f));
  EXPECT_TRUE(Dust->mbStarted);
  EXPECT_TRUE(Log.Contains(TEXT("Pit sack dust")));
  EXPECT_FALSE(Log.Contains(TEXT("Pit sack dust settled")));
  Map.Level.Tick(1.f / 30.f, 36);
  EXPECT_EQ(FindDust(), nullptr);
  EXPECT_TRUE(Log.Contains(TEXT("Pit sack dust settled")));
}

TEST_F(TestMapSkeletalMeshActorsTest, TheFallenSacksRecordNamesItsMeshAndKeepsItsPoseTheCorpsesNeither) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Fallen = Map.Level.FindActor<AGloamSkeletalMeshActorSpawnable>(TEXT("FallenSack"));
  auto* Corpse = Map.Level.FindActor<AGloamCorpseSpawnable>(TEXT("TestCorpse"));
  ASSERT_TRUE(Fallen && Corpse);
  Map.Level.Tick(0.1f);
  USkeletalMeshComponent* Component = Fallen->SkeletalMeshComponent;
  ASSERT_TRUE(Component && Component->SkeletalMesh);
  ASSERT_EQ(Component->LocalAtoms.Num(), 2);

  // What a checkpoint writes of each.
  FSkeletalMeshActorPersistentRecord Record;
  Fallen->CreateCheckpointRecord(Record);
  using FRecord = FSkeletalMeshActorPersistentRecord;
  EXPECT_EQ(Record.SpawnFlags & (FRecord::Spawn_MeshPath | FRecord::Spawn_BoneTransforms),
            FRecord::Spawn_MeshPath | FRecord::Spawn_BoneTransforms);
  EXPECT_EQ(Record.SkeletalMeshPath, FString(TEXT("GloamTestMap.PitSackBody")));
  EXPECT_EQ(Record.SpawnedBoneTransforms.Num(), 2);
  FSkeletalMeshActorPersistentRecord CorpseRecord;
  Corpse->CreateCheckpointRecord(CorpseRecord);
  EXPECT_EQ(CorpseRecord.SpawnFlags, 0u);
  EXPECT_TRUE(CorpseRecord.SkeletalMeshPath.IsEmpty());
  EXPECT_EQ(CorpseRecord.SpawnedBoneTransforms.Num(), 0);

  // Applied to a sack that lost its mesh, the record sets the mesh again and then poses it as
  // saved; atoms of another skeleton pose nothing.
  USkeletalMesh* Mesh = Component->SkeletalMesh;
  Record.SpawnedBoneTransforms(1).Translation = FVector(0, 0, 55);
  Component->SetSkeletalMesh(nullptr);
  Fallen->ApplyCheckpointRecord(Record);
  EXPECT_EQ(Component->SkeletalMesh, Mesh);
  ASSERT_EQ(Component->LocalAtoms.Num(), 2);
  EXPECT_EQ(Component->LocalAtoms(1).Translation, FVector(0, 0, 55));
  Record.SpawnedBoneTransforms(1).Translation = FVector(0, 0, 77);
  Record.SpawnedBoneTransforms.AddItem(Record.SpawnedBoneTransforms(0));
  Fallen->ApplyCheckpointRecord(Record);
  ASSERT_EQ(Component->LocalAtoms.Num(), 2);
  EXPECT_NE(Component->LocalAtoms(1).Translation, FVector(0, 0, 77));
}

}  // namespace
