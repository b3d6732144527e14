/*
 * Checks how a cloth banner turns hits and wind into input for its simulated cloth. Each test
 * builds a banner through MakeBanner, choosing the capability bits of its cloth and the bone for
 * its wind probe. Hits go in through OnHitReceived and are read back from the impulse list of the
 * first cloth instance. Wind needs PostBeginPlay first, which ties the banner to probe 0; a change
 * of that probe's vector is then passed to the mesh component and on to the cloth.
 */
#include "GloamClothActor.h"
#include "GloamElements.h"
#include "TestLevelBuilder.h"
#include "UnMapCheck.h"
#include "UnShroudAsset.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// A banner on a level: a two-bone mesh whose cloth asset has the given capability bits.
class ClothActorTest : public ::testing::Test {
protected:
  AGloamClothActor* MakeBanner(std::uint32_t Capabilities, const TCHAR* ProbeBone) {
    AGloamClothActor* Banner = Level.Spawn<AGloamClothActor>(FVector(0, 0, 100));
    USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>(Level.GetPackage());
    Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    Mesh->AddBone(FName(TEXT("Bone-Flag")), FName(TEXT("Root")), FVector(0, 0, -50));
    UShroudAsset* Cloth = ConstructObject<UShroudAsset>(Mesh);
    Cloth->CapabilityFlags = INT(Capabilities);
    // The flags go in before PostLoad, and the asset goes on the mesh before SetSkeletalMesh, so
    // the component is attached with a finished cloth.
    Cloth->PostLoad();
    Mesh->mShroudAsset = Cloth;
    USkeletalMeshComponent* Component = Banner->SkeletalMeshComponent;
    // Taken off the level while its mesh is swapped and attached again afterwards; the tests then
    // find the cloth in ClothInstances[0].
    Component->ConditionalDetach();
    Component->SetSkeletalMesh(Mesh);
    Component->ConditionalAttach(Level.GetWorld(), Banner, Banner->LocalToWorld());
    // A null ProbeBone means no bone is named, which suits tests that do not need wind.
    Banner->ProbeBoneName = ProbeBone ? FName(ProbeBone) : NAME_None;
    return Banner;
  }
  // Reads instance 0 directly, so the banner must already have its cloth instance.
  static const std::vector<Shroud::FClothImpulse>& Impulses(AGloamClothActor* Banner) {
    return Banner->SkeletalMeshComponent->ClothInstances[0]->Impulses;
  }

  FTestLevelBuilder Level;
};

TEST_F(ClothActorTest, BlastsBillowItFromWhereTheyWentOffAndArrowsAlongTheirFlight) {
  constexpr std::uint32_t Both = Shroud::ClothCap_DirectionalImpulse | Shroud::ClothCap_RadialImpulse;
  struct FCase {
    const TCHAR* What;
    DWORD Types;
    FLOAT Impulse;
    std::vector<std::pair<bool, float>> Expected;  // radial?, strength
  };
  // The two kinds scale differently. With both bits and an impulse of 1.5, the radial entry is 100
  // * 1.5 = 150 and the directional one 200 * 1.5 = 300. At zero strength the arrow still adds an
  // entry, the blast none.
  const FCase Cases[] = {
      {TEXT("an arrow without strength still pushes"), 1u << 0, 0.f, {{false, 0.f}}},
      {TEXT("a blast without strength does not"), 1u << 17, 0.f, {}},
      {TEXT("a blast: 100 times its strength"), 1u << 17, 2.f, {{true, 200.f}}},
      {TEXT("both: radial first"), (1u << 17) | (1u << 0), 1.5f, {{true, 150.f}, {false, 300.f}}},
      {TEXT("another type: nothing"), 1u << 5, 3.f, {}},
  };
  AGloamClothActor* Banner = MakeBanner(Both, nullptr);
  ASSERT_EQ(Banner->SkeletalMeshComponent->ClothInstances.Num(), 1);
  for (const FCase& Case : Cases) {
    // One banner serves all cases, so impulses from the case before would otherwise be counted
    // again.
    Banner->SkeletalMeshComponent->ClothInstances[0]->Impulses.clear();
    FGloamHitDescription Hit;
    Hit.SetHitTypes(Case.Types);
    Hit.Impulse = Case.Impulse;
    Hit.Radius = 100.f;
    Hit.HitLocation = FVector(10, 0, 80);
    Hit.HitDirection = FVector(1, 0, 0);
    Banner->OnHitReceived(Hit);
    const auto& Got = Impulses(Banner);
    // Fatal on purpose: the loop below indexes Expected by the size of Got.
    ASSERT_EQ(Got.size(), Case.Expected.size()) << Case.What;
    for (size_t i = 0; i < Got.size(); ++i) {
      EXPECT_EQ(Got[i].bRadial, Case.Expected[i].first) << Case.What;
      EXPECT_FLOAT_EQ(Got[i].Strength, Case.Expected[i].second) << Case.What;
      // The radial impulse takes the hit's radius of 100; the directional one has 10 although the
      // hit says 100.
      EXPECT_FLOAT_EQ(Got[i].Radius, Got[i].bRadial ? 100.f : 10.f) << Case.What;
      if (Got[i].bRadial) { EXPECT_FLOAT_EQ(Got[i].Falloff, 10.f / 10000.f) << Case.What; }
    }
  }
  // EHitType holds a bit's index and FGloamHitTypeSet a mask, so 17 here and 1u << 17 below name
  // the same type.
  EXPECT_TRUE(Banner->IsReactingToHitType(EHitType(17)));
  EXPECT_TRUE(Banner->IsReactingToHitType(HT_Directional));
  EXPECT_FALSE(Banner->IsReactingToHitType(HT_Explosion));
  EXPECT_TRUE(Banner->IsReactingToHitType(FGloamHitTypeSet(1u << 0)));
  EXPECT_TRUE(Banner->IsReactingToHitType(FGloamHitTypeSource{0.f, 0.f, FGloamHitTypeSet(1u << 17)}));
  EXPECT_FALSE(Banner->IsReactingToHitType(FGloamHitTypeSet(1u << 5)));
}

TEST_F(ClothActorTest, ACapabilityTheClothLacksTakesNoImpulse) {
  AGloamClothActor* Banner = MakeBanner(Shroud::ClothCap_DirectionalImpulse, nullptr);
  FGloamHitDescription Hit;
  Hit.SetHitTypes(1u << 17);
  // A strength that would give a radial impulse of 500 on a capable cloth, so the empty list comes
  // from the missing bit.
  Hit.Impulse = 5.f;
  Banner->OnHitReceived(Hit);
  EXPECT_TRUE(Impulses(Banner).empty());
  EXPECT_FALSE(Banner->SkeletalMeshComponent->ClothTakesRadialImpulse());
  EXPECT_TRUE(Banner->SkeletalMeshComponent->ClothTakesDirectionalImpulse());
}

TEST_F(ClothActorTest, TheWindAtItsProbeBoneReachesTheCloth) {
  AGloamClothActor* Banner = MakeBanner(Shroud::ClothCap_Wind, TEXT("Bone-Flag"));
  // Its play begins with its mesh in place.
  Banner->PostBeginPlay();
  UGloamElementProbeComponent* Probe = Banner->ElementProbeComponent;
  ASSERT_TRUE(Probe);
  ASSERT_TRUE(Probe->IsProbeValid(0));
  EXPECT_TRUE(Probe->mProbes[0].mVectorListeners.ContainsItem(Banner)) << "probe 0's wind is told to it";
  EXPECT_TRUE(Probe->GetProbeLocation(0).Equals(Banner->SkeletalMeshComponent->GetBoneLocation(FName(TEXT("Bone-Flag"))), 1.f))
      << "at its bone";
  // Called by hand in place of real wind; the Y part, 4, is then looked for at index 1 of the
  // cloth's own velocity.
  Banner->OnProbeVectorChange(0, FVector(), FVector(3, 4, 0));
  EXPECT_EQ(Banner->SkeletalMeshComponent->ClothWindVelocity, FVector(3, 4, 0));
  EXPECT_FLOAT_EQ(Banner->SkeletalMeshComponent->ClothInstances[0]->WindVelocity[1], 4.f);
}

TEST_F(ClothActorTest, NoWindWithoutItsBoneOrAWindCapableCloth) {
  // Two separate reasons for no wind: this cloth could take it but its mesh lacks the bone, while
  // the next one lacks the wind bit and names no bone.
  AGloamClothActor* Missing = MakeBanner(Shroud::ClothCap_Wind, TEXT("Bone-Gone"));
  AGloamClothActor* Still = MakeBanner(Shroud::ClothCap_RadialImpulse, nullptr);
  Missing->PostBeginPlay();
  Still->PostBeginPlay();
  for (AGloamClothActor* Banner : {Missing, Still}) {
    EXPECT_FALSE(Banner->ElementProbeComponent->IsProbeValid(0));
    for (const FGloamElementProbe& Record : Banner->ElementProbeComponent->mProbes)
      EXPECT_FALSE(Record.mVectorListeners.ContainsItem(Banner));
  }
  CheckMapForErrors(Level.GetWorld());
  INT Warnings = 0;
  for (const FMapCheckEntry& Entry : FMapCheck::GetEntries()) {
    // Entries about other objects are skipped, so the count covers the banner with the missing
    // bone alone.
    if (Entry.Object != Missing) continue;
    ++Warnings;
    EXPECT_EQ(Entry.Severity, MCTYPE_WARNING);
    EXPECT_EQ(Entry.Message, FString::Printf(TEXT("%s : Can't find bone \"Bone-Gone\" on skeleton"), *Missing->GetName()));
  }
  EXPECT_EQ(Warnings, 1);
  // The entries are held statically, so they are cleared to keep them out of later tests.
  FMapCheck::Clear();
}

}  // namespace
