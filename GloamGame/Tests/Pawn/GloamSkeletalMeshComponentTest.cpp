// The game's skeletal mesh: its extra animation sets come before the engine's, and its variation
// picks the game mesh's materials and sockets.
#include "Pawn/GloamSkeletalMeshComponent.h"
#include "UnAnimSequence.h"
#include "UnMaterial.h"

#include <gtest/gtest.h>

namespace {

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
  Mesh->SetExtraAnimSets({FirstExtra, LastExtra});
  EXPECT_EQ(Mesh->FindAnimSequence(FName(TEXT("Walk"))), LastWalk);
  EXPECT_EQ(Mesh->FindAnimSequence(NAME_None), nullptr);

  // The tree searches from the end of its list: the same order.
  TArray<UAnimSet*> Searched;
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
  Asset->mFirstPersonMaterials = {Cloak};
  Asset->mVariationMaterials.AddZeroed(2);
  Asset->mVariationMaterials(1).Materials = {Cloak};
  USkeletalMeshSocket* MovedHand = ConstructObject<USkeletalMeshSocket>();
  MovedHand->SocketName = FName(TEXT("Hand"));
  MovedHand->BoneName = FName(TEXT("Root"));
  Asset->mVariationSockets.AddZeroed(2);
  Asset->mVariationSockets(1).Sockets = {MovedHand};

  UGloamSkeletalMeshComponent* Mesh = ConstructObject<UGloamSkeletalMeshComponent>();
  Mesh->SkeletalMesh = Asset;
  EXPECT_EQ(*Mesh->GetVariationMaterials(), TArray<UMaterialInterface*>({Plain})) << "variation -1: the mesh's own";
  EXPECT_EQ(Mesh->GetVariationSockets(), &Asset->Sockets);
  Mesh->VariationIndex = 1;
  EXPECT_EQ(*Mesh->GetVariationMaterials(), TArray<UMaterialInterface*>({Cloak}));
  EXPECT_EQ(*Mesh->GetVariationSockets(), TArray<USkeletalMeshSocket*>({MovedHand}));
  Mesh->VariationIndex = 5;
  EXPECT_EQ(*Mesh->GetVariationMaterials(), TArray<UMaterialInterface*>({Plain})) << "beyond the list: the mesh's own";

  EXPECT_EQ(Mesh->GetSocketByName(FName(TEXT("Hand"))), Hand);
  Mesh->SocketVariation = 1;
  EXPECT_EQ(Mesh->GetSocketByName(FName(TEXT("Hand"))), MovedHand);
  EXPECT_EQ(Mesh->GetSocketByName(NAME_None), nullptr);
  Mesh->bFirstPersonMaterials = 1;
  EXPECT_EQ(*Mesh->GetDrawnMaterials(), TArray<UMaterialInterface*>({Cloak}));
}

}  // namespace
