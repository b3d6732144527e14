// The pawn mesh's vertical offset (at once without a smoother, blended with one, moved by the tick
// only while walking), the step offset of a climbed step, and extra mesh-set lists by handle.
#include "Averagers.h"
#include "GloamPawn.h"
#include "TestFrames.h"
#include "TestLevelBuilder.h"
#include "UnController.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// The pawn hovers half a unit above the floor (50.5 with a half-height of 50) and its mesh has no
// asset, since the tests read only the mesh component's vertical translation. That value is the
// sum of a base, an extra and a step offset; tests add a smoother only when they need the sum
// reached over time.
class PawnMeshOffsetsTest : public testing::Test {
protected:
  FTestLevelBuilder Level;
  AGloamPawn* Pawn = nullptr;
  USkeletalMeshComponent* Mesh = nullptr;

  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    // A step 20 high east of x = 100.
    Level.AddBox(FBox(FVector(100, -500, 0), FVector(600, 500, 20)));
    Level.Build();
    Pawn = Cast<AGloamPawn>(Level.SpawnPawn(FVector(0, 0, 50.5f), 30.f, 50.f, NAME_None, AGloamPawn::StaticClass(),
                                            AController::StaticClass()));
    ASSERT_TRUE(Pawn);
    Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
    Pawn->AttachComponent(Mesh);
    Pawn->Mesh = Mesh;
  }
  FLOAT MeshZ() const { return Mesh->Translation.Z; }
  // Starts the smoother at rest at the mesh's present height, so the first blend begins where the
  // mesh is. Without a call to this the pawn has no smoother and offsets apply at once.
  void AddSmoother() {
    Pawn->mTranslationSmoother = ConstructObject<UFloatAverager>(Pawn);
    Pawn->mTranslationSmoother->Reset();
    AveragerResetFloat(Pawn->mTranslationSmoother, MeshZ(), MeshZ());
  }
};

TEST_F(PawnMeshOffsetsTest, WithoutASmootherEveryOffsetMovesTheMeshAtOnce) {
  Pawn->SetBaseTranslationOffset(-50.f);
  EXPECT_EQ(MeshZ(), -50.f);
  Pawn->SetExtraTranslationOffset(4.f);
  EXPECT_EQ(MeshZ(), -46.f);
  Pawn->SmoothStep(-10.f);
  // All three offsets add up: -50 + 4 - 10 = -56.
  EXPECT_EQ(MeshZ(), -56.f);
  EXPECT_EQ(Pawn->GetTotalTranslationZ(), -56.f);
  Pawn->Mesh = nullptr;
  Pawn->SetExtraTranslationOffset(0.f);
  EXPECT_EQ(Pawn->mExtraTranslationOffset, 0.f) << "kept without a mesh to move";
}

TEST_F(PawnMeshOffsetsTest, ABaseOffsetSetDuringAStepBlendChangesTheTargetAndLeavesTheMeshToTheBlend) {
  Pawn->SetPhysics(PHYS_Walking);
  AddSmoother();
  Pawn->SmoothStep(-10.f);
  EXPECT_EQ(MeshZ(), 0.f) << "the blend takes it there";
  // The step's -10 stays in the sum, so the target moves from -10 to -60. The blend spans two
  // ticks at 20 Hz, which puts the mesh at -30 and then at -60.
  Pawn->SetBaseTranslationOffset(-50.f);
  EXPECT_EQ(MeshZ(), 0.f) << "not at once while the blend runs";
  Pawn->TickMeshTranslation(Frame20Hz);
  EXPECT_NEAR(MeshZ(), -30.f, 1e-3f) << "half way to the new total of -60";
  Pawn->TickMeshTranslation(Frame20Hz);
  EXPECT_NEAR(MeshZ(), -60.f, 1e-3f);
  // With no blend running a change applies at once.
  Pawn->SetExtraTranslationOffset(5.f);
  EXPECT_NEAR(MeshZ(), -55.f, 1e-3f);
}

TEST_F(PawnMeshOffsetsTest, TheSmootherAdvancesWhileNotWalkingButOnlyAWalkerIsMoved) {
  Pawn->SetPhysics(PHYS_Falling);
  AddSmoother();
  Pawn->SmoothStep(-10.f);
  Pawn->TickMeshTranslation(Frame20Hz);
  EXPECT_EQ(MeshZ(), 0.f);
  // The smoother is half way to -10 although the mesh has not moved. The next tick, now walking,
  // finishes the blend and takes the mesh from 0 to -10 in one go.
  EXPECT_NEAR(Pawn->mTranslationSmoother->mCurrent, -5.f, 1e-3f);
  Pawn->SetPhysics(PHYS_Walking);
  Pawn->TickMeshTranslation(Frame20Hz);
  EXPECT_NEAR(MeshZ(), -10.f, 1e-3f);
}

TEST_F(PawnMeshOffsetsTest, ClimbingAStepLowersTheMeshByTheStepAndGlidesItBack) {
  Pawn->SetPhysics(PHYS_Walking);
  AddSmoother();
  Pawn->mDesiredVelocity = FVector(300.f, 0.f, 0.f);
  // Tracks the lowest value because the offset is back at 0 when the loop ends. Twenty ticks at
  // 300 units a second cover about 300 units, which leaves the pawn on top of the box, short of
  // its far edge at 600.
  FLOAT Lowest = 0.f;
  for (INT Tick = 0; Tick < 20; ++Tick) {
    Level.Tick(Frame20Hz, 1);
    Lowest = Min(Lowest, Pawn->mStepTranslationOffset);
  }
  EXPECT_NEAR(Pawn->Location.Z, 70.5f, 1.f) << "on the step";
  EXPECT_NEAR(Lowest, -20.f, 1.f) << "the climb's height";
  EXPECT_EQ(Pawn->mStepTranslationOffset, 0.f) << "past the step";
  EXPECT_NEAR(MeshZ(), 0.f, 1e-3f);
}

TEST_F(PawnMeshOffsetsTest, ExtraMeshSetListsHaveHandlesNeverReused) {
  UObject* A = Level.GetPackage();
  UObject* B = Pawn;
  TArray<UObject*> Base;
  Base.AddItem(A);
  Pawn->SetBaseMeshSets(Base);
  TArray<UObject*> Extra;
  Extra.AddItem(B);
  const INT First = Pawn->AddExtraMeshSets(Extra);
  const INT Second = Pawn->AddExtraMeshSets(Extra);
  EXPECT_EQ(First, 1);
  EXPECT_EQ(Second, 2);
  Pawn->RemoveExtraMeshSets(First);
  Pawn->RemoveExtraMeshSets(99);  // unknown: only the rebuild
  ASSERT_EQ(Pawn->mExtraMeshSets.Num(), 1);
  EXPECT_EQ(Pawn->mExtraMeshSets[0].Handle, Second);
  // The freed handle 1 is not given out again, so an old handle cannot remove a newer list.
  EXPECT_EQ(Pawn->AddExtraMeshSets(Extra), 3);
  // The argument is the very array being assigned; emptying the member before copying would lose
  // the entry.
  Pawn->SetBaseMeshSets(Pawn->mBaseMeshSets);
  EXPECT_EQ(Pawn->mBaseMeshSets.Num(), 1) << "its own list passed back";
}

}  // namespace
