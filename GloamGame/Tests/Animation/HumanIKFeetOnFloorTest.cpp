// The feet-on-floor node on a small level: the ankles go onto the traced floor, the hips never
// rise too far above the feet, and the node blends out when the pawn cannot stand.
#include "GloamAnimNodeHIKFeetOnFloor.h"
#include "GloamPawn_NPC.h"
#include "GloamSkeletalMeshComponent.h"
#include "HumanIKTestSupport.h"

#include <gtest/gtest.h>
#include "TestLevelBuilder.h"

#include <memory>

namespace {

class HumanIKFeetOnFloorTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Flat ground at 0, and a 10-unit step under the left foot (negative Y).
    Level.AddFloor(FVector(0.f, 0.f, 0.f), 500.f, 500.f);
    Level.AddBox(FBox(FVector(-50.f, -40.f, 0.f), FVector(50.f, -5.f, 10.f)));
    Level.Build();
    Pawn = Cast<AGloamPawn>(Level.SpawnPawn(FVector(0.f, 0.f, 90.f), 30.f, 90.f, NAME_None,
                                            AGloamPawn_NPC::StaticClass()));
    ASSERT_NE(Pawn, nullptr);
    Pawn->SetPhysics(PHYS_Walking);
    Mesh = ConstructObject<UGloamSkeletalMeshComponent>(Pawn);
    Mesh->Owner = Pawn;
    PlaceMesh(FVector(0.f, 0.f, 0.f));
    Node = ConstructObject<UGloamAnimNodeHIKFeetOnFloor>(UObject::GetTransientPackage());
    Node->InitHumanIK(Mesh);
    Node->RelevanceFlags = HIKRELEVANCE_Relevant;
  }
  void PlaceMesh(const FVector& _Origin) { Mesh->LocalToWorld = FTranslationMatrix(_Origin); }
  FHumanIKRecord& Evaluate(FLOAT _Step = 1.f / 30.f) {
    Node->TickHumanIK(_Step);
    Body = std::make_unique<FHumanIKTestBody>();
    Record = std::make_unique<FHumanIKRecord>(Body->Character, Body->State, Body->Effectors);
    Node->EvaluateHumanIK(*Record);
    // What the mesh's driver does once a node has carried weight.
    if (Node->NodeWeight > 0.f) Node->HumanIKFlags &= ~HIKNODEF_FirstEvaluation;
    return *Record;
  }

  FTestLevelBuilder Level;
  AGloamPawn* Pawn = nullptr;
  UGloamSkeletalMeshComponent* Mesh = nullptr;
  UGloamAnimNodeHIKFeetOnFloor* Node = nullptr;
  std::unique_ptr<FHumanIKTestBody> Body;
  std::unique_ptr<FHumanIKRecord> Record;
};

TEST_F(HumanIKFeetOnFloorTest, AnklesLandOnTheTracedFloorAndTheHipsStayNearTheFeet) {
  for (INT Frame = 0; Frame < 12; ++Frame) Evaluate();
  ASSERT_EQ(Node->NodeWeight, 1.f);
  FHumanIKRecord& Result = *Record;
  const FBoneAtom Left = Result.GetEffector(HIKEffector_LeftAnkle);
  const FBoneAtom Right = Result.GetEffector(HIKEffector_RightAnkle);
  EXPECT_NEAR(Left.Translation.Z, 10.f, 1e-2f);
  EXPECT_NEAR(Right.Translation.Z, 0.f, 1e-2f);
  // Only the height moves.
  EXPECT_NEAR(Left.Translation.Y, -10.f, 1e-3f);
  EXPECT_NEAR(Right.Translation.X, 0.f, 1e-3f);
  EXPECT_EQ(Result.GetEffectorParameter(HIKEffector_LeftAnkle, HIKParameter_TranslationReach), 1.f);
  EXPECT_EQ(Result.GetEffectorParameter(HIKEffector_RightAnkle, HIKParameter_RotationReach), 1.f);
  // Animated at 90, the hips would come to 87: more than 83 above the lower foot.
  const FBoneAtom Hips = Result.GetEffector(HIKEffector_Hips);
  EXPECT_NEAR(Hips.Translation.Z, 83.f, 1e-2f);
  EXPECT_EQ(Result.GetEffectorParameter(HIKEffector_Hips, HIKParameter_TranslationReach), 1.f);
}

TEST_F(HumanIKFeetOnFloorTest, WithoutFloorTheFeetKeepTheirAnimatedHeights) {
  // High above the ground, out of the probes' reach.
  PlaceMesh(FVector(0.f, 0.f, 400.f));
  for (INT Frame = 0; Frame < 12; ++Frame) Evaluate();
  EXPECT_NEAR(Record->GetEffector(HIKEffector_LeftAnkle).Translation.Z, 8.f, 1e-2f);
  EXPECT_NEAR(Record->GetEffector(HIKEffector_RightAnkle).Translation.Z, 8.f, 1e-2f);
  EXPECT_NEAR(Record->GetEffector(HIKEffector_Hips).Translation.Z, 90.f, 1e-2f);
}

TEST_F(HumanIKFeetOnFloorTest, TheNodeBlendsOutWhenThePawnCannotStand) {
  Evaluate();
  ASSERT_TRUE(Node->IsBlendingIn());
  for (INT Frame = 0; Frame < 12; ++Frame) Evaluate();
  ASSERT_EQ(Node->NodeWeight, 1.f);

  Pawn->SetPhysics(PHYS_Falling);
  Evaluate(0.15f);
  EXPECT_NEAR(Node->NodeWeight, 0.5f, 1e-4f);
  Evaluate(0.15f);
  EXPECT_EQ(Node->NodeWeight, 0.f);

  Pawn->SetPhysics(PHYS_Walking);
  Evaluate(0.3f);
  EXPECT_EQ(Node->NodeWeight, 1.f);
  Mesh->SetAnimVariable(FName(TEXT("FootIKActivation")), 0.f);
  Evaluate(0.3f);
  EXPECT_EQ(Node->NodeWeight, 0.f);
}

TEST_F(HumanIKFeetOnFloorTest, ThePawnsMeshSinksToTheLowestGroundUnderIt) {
  EXPECT_EQ(Pawn->mFeetOnFloorNode, Node);
  // Standing on the step's edge: both side points are off it, 10 units lower.
  Pawn->Location = FVector(0.f, -20.f, 100.f);
  EXPECT_NEAR(Node->ComputePawnFloorOffset(), -10.f, 1e-3f);
  for (INT Frame = 0; Frame < 60; ++Frame) {
    Evaluate();
    Pawn->TickMeshTranslation(1.f / 30.f);
  }
  EXPECT_NEAR(Pawn->mMeshFloorOffset, -10.f, 0.05f);
  EXPECT_NEAR(Pawn->GetTotalTranslationZ(), Pawn->mMeshFloorOffset, 1e-4f);

  // Not standing: the node blends out and the offset goes back to 0.
  Pawn->SetPhysics(PHYS_Falling);
  for (INT Frame = 0; Frame < 12; ++Frame) {
    Evaluate();
    Pawn->TickMeshTranslation(1.f / 30.f);
  }
  EXPECT_EQ(Pawn->mMeshFloorOffset, 0.f);
}

TEST_F(HumanIKFeetOnFloorTest, TheReachCurveSetsHowFarTheFootGoesToTheFloor) {
  // The curve bones carry each foot's weight along its own axis (X left, Y right).
  USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Pawn);
  Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  Skeleton->AddBone(FName(TEXT("Bone-L-ReachCurve")), FName(TEXT("Root")), FVector());
  Skeleton->AddBone(FName(TEXT("Bone-R-ReachCurve")), FName(TEXT("Root")), FVector());
  Mesh->SetSkeletalMesh(Skeleton);
  Node->InitHumanIK(Mesh);
  const struct {
    FLOAT Curve;
    FLOAT LeftHeight;
  } Cases[] = {{0.997f, 10.f}, {-0.997f, 10.f}, {0.003f, 8.f}, {0.5f, 9.f}};
  for (const auto& Case : Cases) {
    Node->ResetHumanIK();
    Mesh->LocalAtoms[1].Translation = FVector(Case.Curve, 0.f, 0.f);
    Mesh->LocalAtoms[2].Translation = FVector(0.f, 1.f, 0.f);
    for (INT Frame = 0; Frame < 12; ++Frame) Evaluate();
    EXPECT_NEAR(Record->GetEffector(HIKEffector_LeftAnkle).Translation.Z, Case.LeftHeight, 1e-2f) << Case.Curve;
    EXPECT_NEAR(Record->GetEffector(HIKEffector_RightAnkle).Translation.Z, 0.f, 1e-2f) << Case.Curve;
  }
}

}  // namespace
