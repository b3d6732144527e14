// The built-in map's bodies: the spawner's guard is dressed from his skinning as he is set up, and
// the body laid out by the east wall is dressed from its own as the map loads.
#include "AkSoundEngine.h"
#include "GloamAIController.h"
#include "GloamAudioDevice.h"
#include "GloamEngine.h"
#include "GameAudioTestSupport.h"
#include "GloamKitDefinition.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamSkeletalMeshActor.h"
#include "TestMapSupport.h"
#include "UnAkAudioDevice.h"
#include "UnAkComponent.h"
#include "UnMaterial.h"
#include "UnSkeletalMeshComponent.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

// Both the wait for the spawn and the later ticks use this step: ten ticks are a third of a
// second, 90 are three seconds.
constexpr FLOAT SkinningFrameTime = 1.f / 30.f;

// FindObject only finds objects already in memory and loads nothing, so the tests call these
// lookups after the map has been built.
USkeletalMesh* SkinContentMesh(const TCHAR* _Path) { return FindObject<USkeletalMesh>(ANY_PACKAGE, _Path); }
UMaterialInterface* SkinContentMaterial(const TCHAR* _Path) { return FindObject<UMaterialInterface>(ANY_PACKAGE, _Path); }

// The actor's skeletal meshes besides its main one.
TArray<USkeletalMeshComponent*> FurtherSkinMeshes(AActor* _Actor, const UPrimitiveComponent* _Main) {
  // Goes by component class and leaves out _Main by pointer, so an actor with nothing but its main
  // mesh gives an empty array. The order is that of the actor's Components.
  TArray<USkeletalMeshComponent*> Found;
  for (UActorComponent* Component : _Actor->Components) {
    auto* Mesh = Cast<USkeletalMeshComponent>(Component);
    if (Mesh && Mesh != _Main) Found.AddItem(Mesh);
  }
  return Found;
}

class TestMapSkinningTest : public ::testing::Test {
protected:
  // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to look for
  // meshes that were never loaded.
  void SetUp() override { ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set"; }
};

TEST_F(TestMapSkinningTest, TheGuardIsDressedInAKitPartWithTheHelmetThatPosesWithHim) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  ASSERT_NE(Spawner, nullptr);
  Map.Level.BeginPlay();
  // Waits for the controller's mIsSetUp, not merely for the pawn, because he is dressed during
  // set-up. A pawn without a controller of this class fails the cast and the wait goes on.
  AGloamPawn_NPC* Guard = Map.WaitForSpawnedNPC(Spawner, SkinningFrameTime, [](AGloamPawn_NPC* _NPC) {
    auto* AI = Cast<AGloamAIController>(_NPC->Controller);
    return AI && AI->mIsSetUp;
  });
  ASSERT_NE(Guard, nullptr) << "the spawner's guard was not set up";

  auto* Body = Cast<USkeletalMeshComponent>(Guard->Mesh);
  ASSERT_NE(Body, nullptr);
  EXPECT_EQ(Body->SkeletalMesh, SkinContentMesh(TEXT("Guard_NPC.GuardBody")));
  EXPECT_EQ(Body->GetMaterial(0), SkinContentMaterial(TEXT("Guard_NPC.GuardTunic")));
  TArray<USkeletalMeshComponent*> Further = FurtherSkinMeshes(Guard, Body);
  // Fatal, since Further(0) is read next.
  ASSERT_EQ(Further.Num(), 1);
  USkeletalMeshComponent* Helmet = Further(0);
  EXPECT_EQ(Helmet->SkeletalMesh, SkinContentMesh(TEXT("Guard_NPC.GuardHelmet")));
  // Steel or brass, by the kit outfit he was given.
  const UMaterialInterface* HelmetMaterial = Helmet->GetMaterial(0);
  EXPECT_TRUE(HelmetMaterial == SkinContentMaterial(TEXT("Guard_NPC.GuardHelmetMetal")) ||
              HelmetMaterial == SkinContentMaterial(TEXT("Guard_NPC.GuardHelmetBrass")));
  // A mesh with a ParentAnimComponent takes its bone pose from that component, so the helmet needs
  // no animation of its own. The bone positions below prove the link works.
  EXPECT_EQ(Helmet->ParentAnimComponent, Body);
  // The helmet sits on his head as he stands and moves.
  Map.Level.Tick(SkinningFrameTime, 10);
  // The same bone is looked up in both meshes after ten ticks, when both have been posed, and may
  // differ by half a unit on each axis.
  const FName Head(TEXT("Bone-Head"));
  const FVector HelmetHead = Helmet->GetBoneLocation(Head), BodyHead = Body->GetBoneLocation(Head);
  EXPECT_NEAR(HelmetHead.X, BodyHead.X, 0.5f);
  EXPECT_NEAR(HelmetHead.Y, BodyHead.Y, 0.5f);
  EXPECT_NEAR(HelmetHead.Z, BodyHead.Z, 0.5f);

  // He keeps what he wears by path, for his record.
  ASSERT_EQ(Guard->mSkinParts.Num(), 2);
  // Order matters: the body comes first and the helmet second, as the kit's sections are matched
  // by index in the route guards' test.
  EXPECT_EQ(Guard->mSkinParts(0).mMeshPath, FString(TEXT("Guard_NPC.GuardBody")));
  EXPECT_EQ(Guard->mSkinParts(1).mMeshPath, FString(TEXT("Guard_NPC.GuardHelmet")));
  FGloamAIControllerRecord Record;
  Cast<AGloamAIController>(Guard->Controller)->CreatePersistentRecord(Record);
  EXPECT_TRUE(Record.bHasSkinState);
  EXPECT_EQ(Record.mSkinParts.Num(), 2);
}

// There is no BeginPlay and no Tick here, so all that is checked must have been done by the time
// the map is ready.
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

TEST_F(TestMapSkinningTest, TheRouteGuardsWearTheKitsPartsInTurnAndTheirSkinningsSoundSwitch) {
  // Declared before the map, so the audio device exists when the guards are dressed and outlives
  // the map, as locals are destroyed in reverse order.
  FGameTestAudio Audio;
  ASSERT_TRUE(Audio.bReady);
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Skinning = FindObject<UGloamNPCSkinningDefinition>(ANY_PACKAGE, TEXT("Guard_NPC.GuardSkinning"));
  auto* RouteDefinition = FindObject<UGloamNPCDefinition>(ANY_PACKAGE, TEXT("Guard_NPC.RouteGuardDefinition"));
  ASSERT_TRUE(Skinning && Skinning->mKitDefinition && RouteDefinition);
  const UGloamKitDefinition* Kit = Skinning->mKitDefinition;
  // The alternation check below counts modulo 2 and holds only for a kit of two parts.
  ASSERT_EQ(Kit->mParts.Num(), 2);

  // Every guard dressed from the skinning, in the order they appear, with the outfit he wears.
  struct FDressed {
    AGloamPawn_NPC* NPC;
    INT Part;
  };
  TArray<FDressed> Dressed;
  // Gives the index of the first kit part whose sections all match what the pawn wears, by mesh
  // path and a single material path, or INDEX_NONE if no part matches entirely.
  auto PartWorn = [Kit](AGloamPawn_NPC* _NPC) {
    for (INT Part = 0; Part < Kit->mParts.Num(); ++Part) {
      const TArray<FGloamKitSectionRef>& Sections = Kit->mParts(Part).mSections;
      // Comparing the counts first keeps the index into mSkinParts in range and stops a partly
      // dressed guard from matching.
      if (_NPC->mSkinParts.Num() != Sections.Num()) continue;
      UBOOL bAll = TRUE;
      for (INT Index = 0; Index < Sections.Num() && bAll; ++Index) {
        const FGloamKitSection& Section = Kit->mSectionList(Sections(Index).mSectionIndex);
        const FGloamAISkinPartRecord& Worn = _NPC->mSkinParts(Index);
        bAll = Worn.mMeshPath == Section.mMesh->GetPathName() && Worn.mMaterialPaths.Num() == 1 &&
               Worn.mMaterialPaths(0) == Section.mMaterials(0)->GetPathName();
      }
      if (bAll) return Part;
    }
    // The cast gives both returns the type INT, which the lambda's deduced return type requires.
    return (INT)INDEX_NONE;
  };
  Map.Level.BeginPlay();
  for (INT Frame = 0; Frame < 90; ++Frame) {
    Map.Level.Tick(SkinningFrameTime);
    for (AActor* Actor : Map.Level.GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      auto* AI = NPC ? Cast<AGloamAIController>(NPC->Controller) : nullptr;
      if (!AI || !AI->mIsSetUp || NPC->mSkinningDefinition != Skinning) continue;
      UBOOL bKnown = FALSE;
      for (const FDressed& Each : Dressed) bKnown |= Each.NPC == NPC;
      // Each guard is entered once, on the first frame he is seen set up. Guards found on the same
      // frame are entered in the order of the level's actor list.
      if (!bKnown) Dressed.AddItem(FDressed{NPC, PartWorn(NPC)});
    }
  }

  // Every guard the skinning dresses (the route guards, and the spawner's guard who shares it)
  // wears a whole outfit, each the one after the outfit of the guard dressed before him.
  INT RouteGuards = 0;
  const DWORD Switch = UAkAudioDevice::GetIDFromString(Skinning->mSoundName);
  for (INT Index = 0; Index < Dressed.Num(); ++Index) {
    const FDressed& Each = Dressed(Index);
    ASSERT_NE(Each.Part, INDEX_NONE) << *Each.NPC->GetName() << " wears a whole kit outfit";
    if (Index > 0) {
      // The first guard may wear either outfit, as he has nobody to follow. From then on part 0
      // must be followed by 1 and part 1 by 0.
      EXPECT_EQ(Each.Part, (Dressed(Index - 1).Part + 1) % 2) << *Each.NPC->GetName();
    }
    // The spawner's guard takes his turn in the alternation but has another definition, so he is
    // left out of the switch check and the count.
    if (Each.NPC->mNPCDefinition != RouteDefinition) continue;
    ++RouteGuards;
    UAkComponent* Emitter = Audio.Device->FindOrCreateEmitter(Each.NPC, NAME_None);
    ASSERT_NE(Emitter, nullptr);
    // Switch states are kept per game object, so the value is read from this guard's own emitter.
    EXPECT_EQ(AK::Headless::GetSwitchState(3208336861u, Emitter->GetGameObjectID()), Switch) << *Each.NPC->GetName();
  }
  // Without this count the loop would also pass if no route guard had been dressed.
  EXPECT_EQ(RouteGuards, 2) << "the route guard and the post's guard";
}

}  // namespace
