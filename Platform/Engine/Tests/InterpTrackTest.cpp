// Matinee move tracks as the actors they drive read them, and action tracks as they run their keys.
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnInterp.h"
#include "UnPawn.h"
#include "WorldTestClasses.h"

#include <gtest/gtest.h>

// Counts what its track asked of it.
class UInterpTrackTestAction : public UInterpAction {
  DECLARE_CLASS(UInterpTrackTestAction, UInterpAction, 0, InterpTrackTest)

public:
  INT Executed = 0;
  INT Skipped = 0;
  void Execute(UInterpTrack* /*Track*/, UInterpTrackInst* /*TrackInst*/) override { ++Executed; }
  void ExecuteSkipped(UInterpTrack* /*Track*/, UInterpTrackInst* /*TrackInst*/) override { ++Skipped; }
};
IMPLEMENT_CLASS(UInterpTrackTestAction) {}

namespace {

TEST(InterpTrackMove, KeysPlaceTheActorInTheWorldOrRelativeToWhereItStarted) {
  UInterpTrackMove* Track = ConstructObject<UInterpTrackMove>();
  FVector Location;
  FRotator Rotation;
  EXPECT_FALSE(Track->GetLocationAtTime(nullptr, 0.f, Location, Rotation)) << "no keys";
  Track->Keys.AddItem({1.f, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0)});
  Track->Keys.AddItem({3.f, FVector(100.f, 0.f, 0.f), FRotator(0, 16384, 0)});
  struct FCase {
    FLOAT Time;
    FVector Location;
    INT Yaw;
  } const Cases[] = {{0.f, FVector(0, 0, 0), 0}, {2.f, FVector(50, 0, 0), 8192}, {5.f, FVector(100, 0, 0), 16384}};
  for (const FCase& Case : Cases) {
    ASSERT_TRUE(Track->GetLocationAtTime(nullptr, Case.Time, Location, Rotation));
    EXPECT_EQ(Location, Case.Location) << Case.Time;
    EXPECT_EQ(Rotation.Yaw, Case.Yaw) << Case.Time;
  }
  // Relative to an actor that started at (10, 20, 30) facing +y: the track's +x is its +y.
  UInterpTrackInstMove* Inst = ConstructObject<UInterpTrackInstMove>();
  Inst->InitialTM = FRotationTranslationMatrix(FRotator(0, 16384, 0), FVector(10.f, 20.f, 30.f));
  Inst->InitialQuat = FRotator(0, 16384, 0).Quaternion();
  Track->MoveFrame = IMF_RelativeToInitial;
  ASSERT_TRUE(Track->GetLocationAtTime(Inst, 5.f, Location, Rotation));
  EXPECT_NEAR(FDist(Location, FVector(10.f, 120.f, 30.f)), 0.f, 1e-3f);
  EXPECT_NEAR(Rotation.GetNormalized().Yaw, -32768, 2) << "a quarter turn after a quarter turn";
  // A disabled track is read at its start.
  Track->bDisableTrack = 1;
  EXPECT_EQ(Track->GetEvalTime(2.5f), 0.f);
}


class InterpTrackMoveWorldTest : public FWorldTest {};

TEST_F(InterpTrackMoveWorldTest, ThePlayingMatineeMovesItsGroupActorButLeavesAPawnToItsPhysics) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 3000.f, 3000.f);
  Level.Build();
  ATestActor* Crate = Level.Spawn<ATestActor>(FVector(0, 0, 100), FRotator(), FName(TEXT("Crate")));
  APawn* Guard = Level.SpawnPawn(FVector(500, 0, 51), 30.f, 50.f, FName(TEXT("Guard")));
  ASSERT_TRUE(Crate && Guard);
  USeqAct_Interp* Matinee = ConstructObject<USeqAct_Interp>();
  Matinee->InterpData = ConstructObject<UInterpData>(Matinee);
  Matinee->InterpData->InterpLength = 2.f;
  UInterpGroup* Group = ConstructObject<UInterpGroup>(Matinee->InterpData);
  UInterpTrackMove* Track = ConstructObject<UInterpTrackMove>(Group);
  Track->MoveFrame = IMF_RelativeToInitial;
  Track->Keys.AddItem({0.f, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0)});
  Track->Keys.AddItem({2.f, FVector(200.f, 0.f, 0.f), FRotator(0, 16384, 0)});
  Group->InterpTracks.AddItem(Track);
  Matinee->InterpData->InterpGroups.AddItem(Group);
  ASSERT_TRUE(Matinee->AddGroupActor(Group, Crate));
  ASSERT_TRUE(Matinee->AddGroupActor(Group, Guard));
  Matinee->SetPosition(1.f, FALSE);
  EXPECT_NEAR(FDist(Crate->Location, FVector(100.f, 0.f, 100.f)), 0.f, 0.01f);
  EXPECT_EQ(Crate->Rotation.Yaw, 8192);
  EXPECT_EQ(Guard->Location, FVector(500, 0, 51)) << "a pawn's physics reads the track itself";
  // A jump puts it at the end at once.
  Matinee->SetPosition(2.f, TRUE);
  EXPECT_NEAR(FDist(Crate->Location, FVector(200.f, 0.f, 100.f)), 0.f, 0.01f);
  EXPECT_EQ(Crate->Rotation.Yaw, 16384);
}

TEST(InterpTrackAction, EachKeyRunsOnceAsPlaybackPassesItAndAJumpOnlyTellsWhatItSkipped) {
  if (!UObject::IsNativePackageRegistered(TEXT("InterpTrackTest"))) {
    UObject::StaticRegisterNativePackage(TEXT("InterpTrackTest"), [](FNativePackageContents& P) { P.Class<UInterpTrackTestAction>(); });
  }
  UInterpTrackAction* Track = ConstructObject<UInterpTrackAction>();
  UInterpTrackTestAction* AtStart = ConstructObject<UInterpTrackTestAction>();
  UInterpTrackTestAction* AtOne = ConstructObject<UInterpTrackTestAction>();
  Track->ActionKeys.AddItem({0.f, AtStart});
  Track->ActionKeys.AddItem({1.f, AtOne});
  Track->ActionKeys.AddItem({1.5f, nullptr});
  UInterpTrackInstAction* Inst = Cast<UInterpTrackInstAction>(Track->CreateTrackInst(nullptr));
  ASSERT_TRUE(Inst);
  struct FStep {
    FLOAT Position;
    UBOOL bJump;
    INT StartRuns, OneRuns, OneSkips;
  } const Steps[] = {
      {0.5f, FALSE, 1, 0, 0},  // the first update takes in the key at 0
      {0.5f, FALSE, 1, 0, 0},  // standing still runs nothing
      {1.f, FALSE, 1, 1, 0},   // a key exactly where playback arrives runs
      {0.2f, FALSE, 1, 1, 0},  // going back runs nothing...
      {1.2f, FALSE, 1, 2, 0},  // ...and lets the keys passed again run again
      {0.f, TRUE, 1, 2, 0},
      {2.f, TRUE, 1, 2, 1},    // a jump over a key runs it not
  };
  for (const FStep& Step : Steps) {
    Track->UpdateTrack(Step.Position, Inst, Step.bJump);
    EXPECT_EQ(AtStart->Executed, Step.StartRuns) << Step.Position;
    EXPECT_EQ(AtOne->Executed, Step.OneRuns) << Step.Position;
    EXPECT_EQ(AtOne->Skipped, Step.OneSkips) << Step.Position;
  }
  EXPECT_EQ(AtStart->Skipped, 0) << "the jump back to the start skips nothing";
}

}  // namespace
