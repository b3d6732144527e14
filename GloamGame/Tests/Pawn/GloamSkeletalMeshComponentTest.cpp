// The game's skeletal mesh: its extra animation sets come before the engine's, and its variation
// picks the game mesh's materials and sockets.
#include "Pawn/GloamSkeletalMeshComponent.h"
#include "UnAnimSequence.h"
#include "UnMaterial.h"

#include <gtest/gtest.h>

namespace {

// The same name is placed in several sets, so the sequence returned tells which set was searched
// first. Idle exists in the engine's set alone and shows that a miss in the extra sets goes on to
// the next set instead of ending the search.
TEST(GloamSkeletalMeshComponentTest, ExtraSetsAreSearchedFirstTheLastOneFirst) {
  UGloamSkeletalMeshComponent* Mesh = ConstructObject<UGloamSkeletalMeshComponent>();
  UAnimSet* Engine = ConstructObject<UAnimSet>();
  UAnimSet* FirstExtra = ConstructObject<UAnimSet>();
  UAnimSet* LastExtra = ConstructObject<UAnimSet>();
  UAnimSequence* EngineWalk = Engine->AddSequence(FName(TEXT("Walk")));
  UAnimSequence* EngineIdle = Engine->AddSequence(FName(TEXT("Idle")));
  UAnimSequence* ExtraWalk = FirstExtra->AddSequence(FName(TEXT("Walk")));
  UAnimSequence* LastWalk = LastExtra->AddSequence(FName(TEXT("Walk")));
  Mesh->AnimSets.AddItem(Engine);

  EXPECT_EQ(Mesh->FindAnimSequence(FName(TEXT("Walk"))), EngineWalk) << "no extra sets: the engine's";
  Mesh->SetExtraAnimSets({FirstExtra});
  EXPECT_EQ(Mesh->FindAnimSequence(FName(TEXT("Walk"))), ExtraWalk);
  EXPECT_EQ(Mesh->FindAnimSequence(FName(TEXT("Idle"))), EngineIdle) << "a miss falls through to the engine's sets";
  // The call replaces the extra sets and does not add to them: FirstExtra was set before, yet it
  // appears only once in the searched list below.
  Mesh->SetExtraAnimSets({FirstExtra, LastExtra});
  EXPECT_EQ(Mesh->FindAnimSequence(FName(TEXT("Walk"))), LastWalk);
  // The empty name matches nothing, whatever the sets hold.
  EXPECT_EQ(Mesh->FindAnimSequence(NAME_None), nullptr);

  // The tree searches from the end of its list: the same order.
  TArray<UAnimSet*> Searched;
  // Read from the end, LastExtra at index 2 comes first and Engine at index 0 last, which agrees
  // with the lookups above.
  Mesh->GetSearchedAnimSets(Searched);
  EXPECT_EQ(Searched, TArray<UAnimSet*>({Engine, FirstExtra, LastExtra}));
}

TEST(GloamSkeletalMeshComponentTest, AVariationPicksItsMaterialsAndSocketsAndNoneKeepsTheMeshsOwn) {
  UGloamSkeletalMesh* Asset = ConstructObject<UGloamSkeletalMesh>();
  ASSERT_GE(Asset->AddBone(FName(TEXT("Root")), NAME_None, FVector()), 0);
  USkeletalMeshSocket* Hand = Asset->AddSocket(FName(TEXT("Hand")), FName(TEXT("Root")));
  ASSERT_TRUE(Hand);
  UMaterialInterface* Plain = ConstructObject<UMaterial>();
  UMaterialInterface* Cloak = ConstructObject<UMaterial>();
  Asset->mMaterials = {Plain};
  Asset->mVariantMaterials = {Cloak};
  // Two zeroed entries are added and only the one at index 1 is filled, so the variation index is
  // a plain position in the list.
  Asset->mVariationMaterials.AddZeroed(2);
  Asset->mVariationMaterials(1).Materials = {Cloak};
  USkeletalMeshSocket* MovedHand = ConstructObject<USkeletalMeshSocket>();
  MovedHand->SocketName = FName(TEXT("Hand"));
  MovedHand->BoneName = FName(TEXT("Root"));
  Asset->mVariantSockets.AddZeroed(2);
  Asset->mVariantSockets(1).Sockets = {MovedHand};

  UGloamSkeletalMeshComponent* Mesh = ConstructObject<UGloamSkeletalMeshComponent>();
  Mesh->SkeletalMesh = Asset;
  EXPECT_EQ(*Mesh->GetVariationMaterials(), TArray<UMaterialInterface*>({Plain})) << "variation -1: the mesh's own";
  // Addresses are compared here: without a variation the mesh's own list is handed out, not a
  // copy.
  EXPECT_EQ(Mesh->GetVariationSockets(), &Asset->Sockets);
  Mesh->VariationIndex = 1;
  EXPECT_EQ(*Mesh->GetVariationMaterials(), TArray<UMaterialInterface*>({Cloak}));
  EXPECT_EQ(*Mesh->GetVariationSockets(), TArray<USkeletalMeshSocket*>({MovedHand}));
  // The list has two entries, so 5 is out of range and has to be caught before indexing.
  Mesh->VariationIndex = 5;
  EXPECT_EQ(*Mesh->GetVariationMaterials(), TArray<UMaterialInterface*>({Plain})) << "beyond the list: the mesh's own";

  EXPECT_EQ(Mesh->GetSocketByName(FName(TEXT("Hand"))), Hand);
  // Lookup by name follows SocketVariation, not VariationIndex, which is still 5 here; the two can
  // be set apart from each other.
  Mesh->SocketVariation = 1;
  EXPECT_EQ(Mesh->GetSocketByName(FName(TEXT("Hand"))), MovedHand);
  EXPECT_EQ(Mesh->GetSocketByName(NAME_None), nullptr);
  // VariationIndex is still out of range, so Cloak can only come from mVariantMaterials, which
  // this switch selects for drawing.
  Mesh->bUseVariantMaterials = 1;
  EXPECT_EQ(*Mesh->GetDrawnMaterials(), TArray<UMaterialInterface*>({Cloak}));
}

TEST(GloamSkeletalMeshComponentTest, EachVariantGetsTheInversesOfItsOwnPoseBeforeTheDefaultPose) {
  UGloamSkeletalMesh* Asset = ConstructObject<UGloamSkeletalMesh>();
  // Each offset is relative to the parent, so the bones stand at heights 10, 60 and 90.
  Asset->AddBone(FName(TEXT("Root")), NAME_None, FVector(0, 0, 10));
  Asset->AddBone(FName(TEXT("Spine")), FName(TEXT("Root")), FVector(0, 0, 50));
  Asset->AddBone(FName(TEXT("Head")), FName(TEXT("Spine")), FVector(0, 0, 30));

  // Without variants only the default pose's inverses are made.
  Asset->CalculateInvRefMatrices();
  EXPECT_EQ(Asset->mVariantRefBasesInv.Num(), 0);
  ASSERT_EQ(Asset->RefBasesInvMatrix.Num(), 3);
  // An inverse takes its bone's reference place back to the origin, so the head's place at height
  // 90 must come out as zero.
  EXPECT_TRUE(Asset->RefBasesInvMatrix(2).TransformFVector(FVector(0, 0, 90)).Equals(FVector(), 1e-4f));

  // A taller variant, its spine turned a quarter about Z: each bone's parent's transform applies.
  FGloamMeshVariantPose Tall;
  Tall.Bones.AddItem(FBoneAtom(FQuat::Identity, FVector(0, 0, 10)));
  Tall.Bones.AddItem(FBoneAtom(FQuat(FVector(0, 0, 1), PI * 0.5f), FVector(0, 0, 60)));
  // The spine is at 10 + 60 = 70. Its quarter turn carries the offset (20, 0, 40) to (0, 20, 40),
  // which gives (0, 20, 110). With the parent's turn left out, the head would wrongly be at (20,
  // 0, 110).
  Tall.Bones.AddItem(FBoneAtom(FQuat::Identity, FVector(20, 0, 40)));
  // An empty pose still takes up its place, so the inverses at index 1 belong to the pose at index
  // 1.
  Asset->mVariantRefPoses.AddItem(FGloamMeshVariantPose());
  Asset->mVariantRefPoses.AddItem(Tall);
  // The inverses do not follow the poses by themselves; they are made anew by this call after the
  // poses were added.
  Asset->CalculateInvRefMatrices();
  ASSERT_EQ(Asset->mVariantRefBasesInv.Num(), 2);
  EXPECT_EQ(Asset->mVariantRefBasesInv(0).Bones.Num(), 0) << "an empty pose, an empty list";
  const TArray<FMatrix>& Inverses = Asset->mVariantRefBasesInv(1).Bones;
  ASSERT_EQ(Inverses.Num(), 3);
  // The head sits at the spine's place plus its offset turned by the spine: (0, 20, 110).
  EXPECT_TRUE(Inverses(2).TransformFVector(FVector(0, 20, 110)).Equals(FVector(), 1e-3f));
  EXPECT_TRUE(Inverses(1).TransformFVector(FVector(0, 0, 70)).Equals(FVector(), 1e-3f));
  EXPECT_TRUE(Asset->RefBasesInvMatrix(2).TransformFVector(FVector(0, 0, 90)).Equals(FVector(), 1e-4f))
      << "the default pose's own stay";
}

TEST(GloamSkeletalMeshComponentTest, AVariantsSocketsComeFirstAndEveryMissFallsBackToTheMeshs) {
  UGloamSkeletalMesh* Asset = ConstructObject<UGloamSkeletalMesh>();
  Asset->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  USkeletalMeshSocket* Own = Asset->AddSocket(FName(TEXT("Hand")), FName(TEXT("Root")));
  USkeletalMeshSocket* Moved = ConstructObject<USkeletalMeshSocket>(Asset);
  Moved->SocketName = FName(TEXT("Hand"));
  FGloamMeshVariationSockets Variant;
  // The list starts with a null entry, which the search has to step over to reach Moved.
  Variant.Sockets = {nullptr, Moved};
  Asset->mVariantSockets.AddItem(Variant);
  const FName Hand(TEXT("Hand")), Foot(TEXT("Foot"));
  EXPECT_EQ(Asset->FindSocketInVariant(Hand, 0), Moved);
  EXPECT_EQ(Asset->FindSocketInVariant(Hand, -1), Own);
  // The list holds one variant, so 3 lies beyond it and is treated like -1: the mesh's own socket
  // answers.
  EXPECT_EQ(Asset->FindSocketInVariant(Hand, 3), Own);
  // Variant 0 is valid but has no Foot, so the search goes on to the mesh's sockets and ends in
  // null only after both miss.
  EXPECT_EQ(Asset->FindSocketInVariant(Foot, 0), nullptr) << "the mesh has none either";
}

}  // namespace
