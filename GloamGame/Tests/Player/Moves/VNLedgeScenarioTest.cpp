// A climb played out on a small level by the world's own frames: the hero grabs a ledge from the
// ground, moves along it, climbs out on top, and the states it passed through are read back from
// the animation variables the climbing states write.
#include "HeroScenarioFixture.h"
#include "Moves/Gloam3CRootMotionWarp.h"
#include "Moves/Gloam3CVNClimbStates.h"
#include "Moves/Gloam3CVNStates.h"
#include "Pawn/GloamHero3CEvents.h"
#include "UnAnimNode.h"
#include "UnAnimSequence.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

namespace {

class VNLedgeScenarioTest : public FHeroScenarioFixture {
 protected:
  void SetUp() override {
    // A block 200 high and 400 wide in front of the hero. The ledge runs along its front top
    // edge, its points where the hero's body hangs: a body's radius out from the face.
    Level.AddBox(FBox(FVector(181, -200, 0), FVector(281, 200, 200)));
    FHeroScenarioFixture::SetUp();
    VN = GetHeroVerticalNavigation(Hero);
    ASSERT_TRUE(VN);
    Watched = FName(TEXT("VN_eStateCurrent"));
    UAnimSet* Set = ConstructObject<UAnimSet>(Level.GetPackage());
    Set->AddSequence(FName(TEXT("GA_VN_Claw_Closed_Idle")))->SequenceLength = 1.f;
    Set->AddSequence(FName(TEXT("GA_VN_Entry")))->SequenceLength = 1.f;
    Mesh->AnimSets.AddItem(Set);
    // A tree of the one node the entry's warp follows.
    Mesh->SetSkeletalMesh(Skeleton);
    UAnimTree* Tree = ConstructObject<UAnimTree>(Level.GetPackage());
    UAnimNodeSequence* Entry = ConstructObject<UAnimNodeSequence>(Tree);
    Entry->NodeName = FName(TEXT("//VNEntryNodeMostRelevant"));
    Entry->AnimSeqName = FName(TEXT("GA_VN_Entry"));
    Entry->bPlaying = 1;
    Tree->Children[0].Anim = Entry;
    Mesh->SetAnimTreeTemplate(Tree);
    Wall = Level.Spawn(AInterpActor::StaticClass(), FVector(150, 0, 100));
    ASSERT_TRUE(Wall);
    static const BYTE Element = 0;
    Ledge = FGloamTraversalEdge::Make(FVector(150, -200, 200), FVector(150, 200, 200), FVector(0, 0, 1),
                                      TEF_LedgeOrPipe);
    Ledge.Kind = TEK_Segment;
    Ledge.Owner = Wall;
    Ledge.Element = &Element;
    Ledge.Normal = FVector(-1, 0, 0);
  }

  FGloamTraversalTarget At(FLOAT _Y) const { return FGloam3CVerticalNavigation::MakeTarget(Ledge, FVector(150, _Y, 200)); }

  FGloam3CVerticalNavigation* VN = nullptr;
  AActor* Wall = nullptr;
  FGloamTraversalEdge Ledge;
};

TEST_F(VNLedgeScenarioTest, TheHeroGrabsALedgeClimbsAlongItAndClimbsOutOnTop) {
  Step();
  // The ground entry wins with the edge its checks found in front of the hero.
  VN->EntryTarget = At(0.f);
  VN->EntryKind = VNE_Ground;
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("VN_GroundEntry"))));
  Step();
  ASSERT_TRUE(In(FGloam3CVNLaunchState::StaticStateTypeId()));
  ASSERT_TRUE(In(FGloam3CState_VNEntryAnim::StaticStateTypeId()));
  EXPECT_EQ(Hero->Physics, PHYS_Interpolating);
  // The warp, fed by the mesh's root motion, carries the hero toward the edge while the entry
  // animation plays.
  const FLOAT Before = FDist(Hero->Location, FVector(150, 0, 200));
  Step(10);
  ASSERT_TRUE(In(FGloam3CState_VNEntryAnim::StaticStateTypeId()));
  EXPECT_LT(FDist(Hero->Location, FVector(150, 0, 200)), Before * 0.8f) << Hero->Location.X << " " << Hero->Location.Z;

  // The entry animation ends on the edge; the grab hangs the hero there.
  Notify(TEXT("VNEntryAnimEnd"));
  Step();
  ASSERT_TRUE(In(FGloam3CState_VNEntryGrab::StaticStateTypeId()));
  VN->SetFeetOnWall(1);
  VN->bFeetOnWallLast = 1;
  Notify(TEXT("VNLedgeAnimEnd"));
  Step();
  ASSERT_TRUE(In(FGloam3CState_VNHang::StaticStateTypeId()));
  EXPECT_EQ(Hero->Location, FVector(150, 0, 200)) << "hanging on the ledge";
  EXPECT_EQ(Hero->Base, Wall);

  // Along the ledge: a transfer to a point 80 to the side, placed there when its animation ends.
  VN->QueuedTransferTarget = At(80.f);
  VN->bQueuedTransferRequested = 1;
  Step();
  ASSERT_TRUE(In(FGloam3CState_VNTransfer::StaticStateTypeId()));
  Notify(TEXT("VNTransferAnimEnd"));
  Step();
  EXPECT_EQ(Hero->Location, FVector(150, 80, 200)) << "moved along the ledge";
  EXPECT_TRUE(In(FGloam3CState_VNHang::StaticStateTypeId()));

  // Out on top: the exit the queries found, then walking again where it left the hero.
  FGloam3CVNNodeHandler* Exit = VN->Handlers[FGloam3CVNNodeHandler::Exit];
  Exit->ExitKind = VNX_Top;
  Exit->Target = VN->MakeTarget(Ledge, FVector(230, 80, 200));
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("VN_Exit"))));
  Step();
  ASSERT_TRUE(In(FGloam3CState_VNExitTop::StaticStateTypeId()));
  INT ExitKind = -1;
  EXPECT_TRUE(Mesh->GetAnimVariableInt(FName(TEXT("VN_eExitCurrent")), ExitKind));
  EXPECT_EQ(ExitKind, VNX_Top);
  Notify(TEXT("VNExitAnimEnd"));
  Step();
  EXPECT_FALSE(IsHeroInVNLaunchState(Hero));
  // Given back to the ordinary movement above the top, the hero settles on it.
  Step(30);
  EXPECT_EQ((INT)Hero->Physics, (INT)PHYS_Walking);
  EXPECT_NEAR(Hero->Location.X, 230.f, 1.f) << "on top of the block";
  EXPECT_NEAR(Hero->Location.Z - 86.f, 200.f, 3.f);

  // A body's radius out from the face, the feet find no wall after the transfer: it hangs free.
  EXPECT_EQ(Seen, TArray<INT>({EGloamVNState::VNS_Attach, EGloamVNState::VNS_Ledge, EGloamVNState::VNS_Transfer,
                               EGloamVNState::VNS_FreeHang, EGloamVNState::VNS_Exit}));
}

}  // namespace
