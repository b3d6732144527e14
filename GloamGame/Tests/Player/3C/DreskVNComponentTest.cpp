// The climbing hero's limbs: the feet spread over a corner transfer by its animation's progress,
// the clearance they keep where two edges cross, the per-limb blend curves of a move along an
// edge, the placement on an edge, a point and a plane, and a component without its hero or node.
#include "3C/GloamDreskVNComponent.h"

#include "GloamAnimNodeHIKReach.h"
#include "Moves/Gloam3CVNClimbStates.h"
#include "Moves/Gloam3CVNStates.h"
#include "HeroScenarioFixture.h"
#include "HumanIKTestSupport.h"
#include "Pawn/GloamHero3CEvents.h"
#include "UnAnimNode.h"
#include "UnAnimNodeHandlers.h"
#include "UnAnimSequence.h"
#include "UnCurve.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

namespace {

class DreskVNComponentTest : public FHeroScenarioFixture {
 protected:
  void SetUp() override {
    Level.AddBox(FBox(FVector(181, -200, 0), FVector(281, 200, 200)));
    FHeroScenarioFixture::SetUp();
    VN = GetHeroVerticalNavigation(Hero);
    ASSERT_TRUE(VN);
    // The move's animation: its node is the one the climbing move names for a ledge.
    UAnimSet* Set = ConstructObject<UAnimSet>(Level.GetPackage());
    Transfer = Set->AddSequence(FName(TEXT("GA_VN_Transfer")));
    Transfer->SequenceLength = 1.f;
    Mesh->AnimSets.AddItem(Set);
    Mesh->SetSkeletalMesh(Skeleton);
    Set->AddSequence(FName(TEXT("GA_VN_Entry")))->SequenceLength = 1.f;
    // Without the claw's idle the climb lets go at once.
    Set->AddSequence(FName(TEXT("GA_VN_Claw_Closed_Idle")))->SequenceLength = 1.f;
    UAnimTree* Tree = ConstructObject<UAnimTree>(Level.GetPackage());
    UAnimNodeBlend* Blend = ConstructObject<UAnimNodeBlend>(Tree);
    UAnimNodeSequence* Entry = ConstructObject<UAnimNodeSequence>(Tree);
    Entry->NodeName = FName(TEXT("//VNEntryNodeMostRelevant"));
    Entry->AnimSeqName = FName(TEXT("GA_VN_Entry"));
    Entry->bPlaying = 1;
    UAnimNodeSequence* Move = ConstructObject<UAnimNodeSequence>(Tree);
    Move->NodeName = GetVNContextMostRelevantName(VNC_Ledge);
    Move->AnimSeqName = FName(TEXT("GA_VN_Transfer"));
    Blend->Children[0].Anim = Entry;
    Blend->Children[1].Anim = Move;
    Tree->Children[0].Anim = Blend;
    Mesh->SetAnimTreeTemplate(Tree);

    Limbs = Hero->mVNComponent;
    ASSERT_TRUE(Limbs) << "the hero makes his limb component";
    Node = ConstructObject<UGloamAnimNodeHIKReachVNav>(Hero);
    Node->NodeName = FName(TEXT("VNav Reach"));
    Node->InitHumanIK(Mesh);
    Limbs->FindReachNode({Node});
    ASSERT_EQ(Limbs->mReachNode, Node);
    ASSERT_EQ(Limbs->mHero, Hero);
    // The tests hand the component its effectors themselves.
    Limbs->bTickComponent = 0;

    Wall = Level.Spawn(AInterpActor::StaticClass(), FVector(150, 0, 100));
    ASSERT_TRUE(Wall);
    Ledge = MakeEdge(FVector(150, -200, 200), FVector(150, 200, 200), FVector(-1, 0, 0), 0);
  }

  FGloamTraversalEdge MakeEdge(const FVector& _Start, const FVector& _End, const FVector& _Normal, INT _Index) const {
    FGloamTraversalEdge Edge = FGloamTraversalEdge::Make(_Start, _End, FVector(0, 0, 1), TEF_LedgeOrPipe);
    Edge.Kind = TEK_Segment;
    Edge.Owner = Wall;
    Edge.Element = &Element;
    Edge.ElementIndex = _Index;
    Edge.Normal = _Normal;
    return Edge;
  }

  // Onto the ledge from the ground, then a transfer along it: the move's states as a climb runs
  // them, the animations' ends told as the mesh would tell them.
  void EnterTransfer() {
    Step();
    VN->EntryTarget = FGloam3CVerticalNavigation::MakeTarget(Ledge, FVector(150, 0, 200));
    VN->EntryKind = VNE_Ground;
    ASSERT_TRUE(Manager->RequestAction(FName(TEXT("VN_GroundEntry"))));
    Step();
    ASSERT_TRUE(In(FGloam3CVNLaunchState::StaticStateTypeId()));
    ASSERT_TRUE(In(FGloam3CState_VNEntryAnim::StaticStateTypeId()));
    Step(10);
    ASSERT_TRUE(In(FGloam3CState_VNEntryAnim::StaticStateTypeId()));
    Notify(TEXT("VNEntryAnimEnd"));
    Step();
    ASSERT_TRUE(In(FGloam3CState_VNEntryGrab::StaticStateTypeId()));
    VN->SetFeetOnWall(1);
    VN->bFeetOnWallLast = 1;
    Notify(TEXT("VNLedgeAnimEnd"));
    Step();
    ASSERT_TRUE(In(FGloam3CState_VNHang::StaticStateTypeId()));
    VN->QueuedTransferTarget = FGloam3CVerticalNavigation::MakeTarget(Ledge, FVector(150, 80, 200));
    VN->bQueuedTransferRequested = 1;
    Step();
    ASSERT_TRUE(In(FGloam3CState_VNTransfer::StaticStateTypeId()));
    ASSERT_TRUE(VN->IsLimbTransferState());
  }

  // The move's animation at a position, its sequence of a length.
  void PlayMoveAt(FLOAT _Position, FLOAT _Length) {
    const INT MoveNode = Mesh->AnimTree.FindNodeByName(GetVNContextMostRelevantName(VNC_Ledge));
    ASSERT_NE(MoveNode, INDEX_NONE);
    static_cast<FAnimSequenceInstance&>(Mesh->AnimTree.GetInstance(MoveNode)).CurrentTime = _Position;
    Transfer->SequenceLength = _Length;
  }

  UBOOL Update(FBoneAtom (&_Effectors)[4]) {
    return Limbs->UpdateLimbs(_Effectors[0], _Effectors[1], _Effectors[2], _Effectors[3]);
  }

  static inline const BYTE Element = 0;
  FGloam3CVerticalNavigation* VN = nullptr;
  UAnimSequence* Transfer = nullptr;
  UGloamDreskVNComponent* Limbs = nullptr;
  UGloamAnimNodeHIKReachVNav* Node = nullptr;
  AActor* Wall = nullptr;
  FGloamTraversalEdge Ledge;
};

TEST_F(DreskVNComponentTest, RoundACornerTheFeetCrossToTheNextEdgeAtAThirdAndTwoThirdsOfTheMove) {
  EnterTransfer();
  // Round the block's corner: from its front top edge to its side's, high in the air so that
  // the feet's traces find nothing.
  const FGloamTraversalEdge From = MakeEdge(FVector(150, -200, 600), FVector(150, 200, 600), FVector(-1, 0, 0), 1);
  const FGloamTraversalEdge To = MakeEdge(FVector(150, 200, 600), FVector(300, 200, 600), FVector(0, 1, 0), 2);
  const struct {
    FLOAT Position;
    FLOAT Length;
    INT Kind;
    UBOOL bLeftOnTo;
    UBOOL bRightOnTo;
  } Cases[] = {
      {0.f, 1.f, 3, FALSE, FALSE},  {0.3299f, 1.f, 3, FALSE, FALSE}, {0.33f, 1.f, 3, FALSE, TRUE},
      {0.33f, 1.f, 4, TRUE, FALSE}, {0.6699f, 1.f, 4, TRUE, FALSE},  {0.67f, 1.f, 3, TRUE, TRUE},
      {0.67f, 1.f, 4, TRUE, TRUE},  {0.9f, 0.f, 3, FALSE, FALSE},    {0.9f, 0.f, 4, FALSE, FALSE},
  };
  for (const auto& Case : Cases) {
    VN->PreviousEdge = From;
    VN->CurrentEdge = To;
    VN->TransitionKind = Case.Kind;
    PlayMoveAt(Case.Position, Case.Length);
    FBoneAtom Effectors[4];
    for (INT i = 0; i < 4; ++i) Effectors[i].Translation = FVector(100.f, -100.f + 20.f * i, 560.f);
    ASSERT_TRUE(Update(Effectors));
    const FString Label = FString::Printf(TEXT("at %g of %g, kind %d"), Case.Position, Case.Length, Case.Kind);
    EXPECT_EQ(Limbs->GetTransferRatio(), Case.Length > 0.f ? Case.Position : 0.f) << *Label;
    EXPECT_TRUE(Limbs->mLimbs[VNLIMB_LeftFoot].Contact.IsSameEdge(Case.bLeftOnTo ? To : From)) << *Label;
    EXPECT_TRUE(Limbs->mLimbs[VNLIMB_RightFoot].Contact.IsSameEdge(Case.bRightOnTo ? To : From)) << *Label;
  }
}

TEST_F(DreskVNComponentTest, AFootNearWhereTheEdgesCrossStepsAsideUnlessTheEdgesAreAsGoodAsParallel) {
  EnterTransfer();
  const FLOAT Clearance = VN->GetFeetClearanceDistance();
  ASSERT_GT(Clearance, 10.f);
  // Both feet still on the edge the hero leaves (kind 3: they step to its wall's other side).
  PlayMoveAt(0.f, 1.f);
  const FGloamTraversalEdge From = MakeEdge(FVector(0, -500, 500), FVector(0, -499, 500), FVector(-1, 0, 0), 1);
  const struct {
    FLOAT EndX;
    UBOOL bCrosses;
  } Cases[] = {{0.0001f, FALSE}, {-0.0001f, FALSE}, {0.0002f, TRUE}};
  for (const auto& Case : Cases) {
    VN->PreviousEdge = From;
    VN->CurrentEdge = MakeEdge(FVector(0, -500, 500), FVector(Case.EndX, -400, 500), FVector(1, 0, 0), 2);
    VN->TransitionKind = 3;
    FBoneAtom Effectors[4];
    Effectors[VNLIMB_LeftFoot].Translation = FVector(3, -497, 480);
    Effectors[VNLIMB_RightFoot].Translation = FVector(100, -300, 480);
    ASSERT_TRUE(Update(Effectors));
    const FVector Expected = Case.bCrosses ? FVector(0, -500 + Clearance, 480) : FVector(3, -497, 480);
    EXPECT_TRUE(Effectors[VNLIMB_LeftFoot].Translation.Equals(Expected, 0.01f))
        << Case.EndX << ": " << Effectors[VNLIMB_LeftFoot].Translation.X << " " << Effectors[VNLIMB_LeftFoot].Translation.Y;
    EXPECT_TRUE(Effectors[VNLIMB_RightFoot].Translation.Equals(FVector(100, -300, 480), 0.01f)) << "far from the crossing";
  }
}

TEST_F(DreskVNComponentTest, AlongAnEdgeEachLimbFollowsItsCurveAndALimbTheTableLacksStaysPut) {
  EnterTransfer();
  VN->TransitionKind = 0;
  PlayMoveAt(0.5f, 1.f);
  UCurve* Full = ConstructObject<UCurve>(Level.GetPackage());
  Full->AddKey(0.f, 1.f);
  // One curve where the table wants one per limb.
  Limbs->mHorizontalCurves = {Full};
  Limbs->mUpCurves.Empty();
  const struct {
    FVector2D Direction;
    INT MovedLimb;
  } Cases[] = {{FVector2D(1.f, 0.f), 0}, {FVector2D(-1.f, 0.f), 1}, {FVector2D(0.f, 1.f), -1}};
  for (const auto& Case : Cases) {
    Mesh->SetAnimVariable2D(FName(TEXT("VN_vAnimDirection_Transfer")), Case.Direction);
    FBoneAtom Effectors[4];
    FBoneAtom* Pointers[4];
    for (INT i = 0; i < 4; ++i) {
      Limbs->mLimbs[i].StartLocation = FVector(0, 0, 0);
      Limbs->mLimbs[i].EndLocation = FVector(100, 0, 0);
      Pointers[i] = &Effectors[i];
    }
    Limbs->ResolveTransferAnimation(*VN);
    ASSERT_TRUE(Limbs->mTransferRecord);
    Limbs->UpdateTransferBlend(*VN, Pointers);
    for (INT i = 0; i < 4; ++i) {
      EXPECT_EQ(Effectors[i].Translation.X, i == Case.MovedLimb ? 100.f : 0.f)
          << "limb " << i << " going " << Case.Direction.X << " " << Case.Direction.Y;
      EXPECT_TRUE(Effectors[i].Rotation.Equals(FQuat::Identity));
    }
  }
}

TEST_F(DreskVNComponentTest, OnABaseThatMovesTheLimbsWaysMoveWithIt) {
  EnterTransfer();
  ASSERT_EQ(Hero->Base, Wall);
  ASSERT_TRUE(VN->IsOnMovingBase());
  FBoneAtom Effectors[4];
  // The first sight of the base moves nothing.
  for (INT i = 0; i < VNLIMB_Count; ++i) Limbs->mLimbs[i].StartLocation = FVector(1, 2, 3);
  ASSERT_TRUE(Update(Effectors));
  EXPECT_EQ(Limbs->mLimbs[4].StartLocation, FVector(1, 2, 3));
  const struct {
    FVector Move;
    INT Yaw;
    FVector Start;
  } Cases[] = {{FVector(0, 50, 0), 0, FVector(10, 0, 0)}, {FVector(), 16384, FVector(0, 10, 0)}};
  for (const auto& Case : Cases) {
    for (INT i = 0; i < VNLIMB_Count; ++i) {
      Limbs->mLimbs[i].StartLocation = Wall->Location + FVector(10, 0, 0);
      Limbs->mLimbs[i].EndLocation = Wall->Location + FVector(0, 0, 20);
    }
    Wall->SetLocation(Wall->Location + Case.Move);
    Wall->SetRotation(Wall->Rotation + FRotator(0, Case.Yaw, 0));
    ASSERT_TRUE(Update(Effectors));
    // The spare limbs keep both ends on the base; a hand's start (the transfer's) too.
    for (const INT i : {(INT)VNLIMB_LeftHand, 4, 5}) {
      EXPECT_TRUE(Limbs->mLimbs[i].StartLocation.Equals(Wall->Location + Case.Start, 0.01f)) << i << " yaw " << Case.Yaw;
    }
    EXPECT_TRUE(Limbs->mLimbs[5].EndLocation.Equals(Wall->Location + FVector(0, 0, 20), 0.01f)) << Case.Yaw;
  }
}

TEST_F(DreskVNComponentTest, UnderTheSolverTheNodeHandsItsFourEffectorsToTheComponentAndKeepsItsTargets) {
  EnterTransfer();
  // Round a corner: the hands stay on their edge (no blend along it).
  VN->TransitionKind = 3;
  Limbs->mStoredContactCode = 99;
  for (INT i = 0; i < 4; ++i) Node->mEntries[i].mReachTarget = FBoneAtom(FQuat::Identity, FVector(120, 20, 170));
  Node->TickHumanIK(Frame);
  FHumanIKTestBody Body;
  FHumanIKRecord Record(Body.Character, Body.State, Body.Effectors);
  Node->EvaluateHumanIK(Record);
  EXPECT_EQ(Limbs->mStoredContactCode, 5) << "the component ran, in the transfer";
  // The left hand's effector is where the component put it on the ledge, not the guidance's.
  const FHumanIKEffectorValue& Hand = Node->Values[Node->mEntries[VNLIMB_LeftHand].mEffectorIndex];
  EXPECT_TRUE(Hand.Translation.Equals(Node->mEntries[VNLIMB_LeftHand].mReachTarget.Translation, 0.01f));
  EXPECT_NEAR(Hand.Translation.Z, 200.f, 0.01f);
}

TEST_F(DreskVNComponentTest, ALimbGoesOntoItsEdgeItsPointOrItsPlane) {
  Hero->SetRotation(FRotator(0, 16384, 0));
  const FQuat HeroFacing = FQuat(Hero->Rotation).GetNormalized();
  const FQuat FacingWall = FQuat(FVector(1, 0, 0).Rotation()).GetNormalized();
  const FQuat Held(FVector(0, 0, 1), 1.f);
  FGloamTraversalEdge Point = Ledge;
  Point.Kind = TEK_Point;
  FGloamTraversalEdge Plane = Ledge;
  Plane.Kind = TEK_Triangle;
  FGloamTraversalEdge Raised = Ledge;
  Raised.SubKind = 4;
  const struct {
    const FGloamTraversalEdge* Contact;
    UBOOL bLeft;
    FLOAT Y;
    FVector Expected;
    const FQuat* Rotation;
  } Cases[] = {
      // The ledge, its ends 10 in, shifted 15 into the wall and 15 along it toward the hand's
      // side: within it the hand goes straight to the wall's edge, past an end it stops short.
      {&Ledge, TRUE, 20.f, FVector(165, 20, 200), &FacingWall},
      {&Ledge, TRUE, 500.f, FVector(165, 175, 200), &FacingWall},
      {&Ledge, FALSE, 500.f, FVector(165, 205, 200), &FacingWall},
      {&Ledge, FALSE, -500.f, FVector(165, -175, 200), &FacingWall},
      {&Raised, FALSE, 20.f, FVector(155, 20, 200), &FacingWall},
      {&Point, TRUE, 20.f, FVector(150, -200, 200), &HeroFacing},
      {&Plane, TRUE, 20.f, FVector(150, 20, 170), &Held},
  };
  for (const auto& Case : Cases) {
    FBoneAtom Effector(Held, FVector(120, Case.Y, 170));
    Limbs->PlaceOnContact(Effector, Case.bLeft, *Case.Contact);
    EXPECT_TRUE(Effector.Translation.Equals(Case.Expected, 0.01f))
        << Effector.Translation.X << " " << Effector.Translation.Y << " " << Effector.Translation.Z;
    EXPECT_TRUE(Effector.Rotation.Equals(*Case.Rotation, 1e-4f) || Effector.Rotation.Equals(-*Case.Rotation, 1e-4f));
  }
}

TEST_F(DreskVNComponentTest, WithoutItsHeroOrItsNodeItDoesNothingAndStopsTicking) {
  FBoneAtom Effectors[4];
  for (INT i = 0; i < 4; ++i) Effectors[i].Translation = FVector(1, 2, 3);

  // A tree whose climbing node has another name.
  Node->NodeName = FName(TEXT("VNavReach"));
  Limbs->FindReachNode({Node});
  EXPECT_EQ(Limbs->mReachNode, nullptr);
  EXPECT_FALSE(Update(Effectors));
  Limbs->BeginPlay();
  EXPECT_FALSE(Limbs->bTickComponent);

  // Owned by a pawn that is no hero.
  APawn* Other = Level.SpawnPawn(FVector(500, 500, 90), 30.f, 86.f);
  ASSERT_TRUE(Other);
  UGloamDreskVNComponent* Foreign = ConstructObject<UGloamDreskVNComponent>(Other);
  Foreign->ConditionalAttach(Level.GetWorld(), Other, FMatrix::Identity);
  Node->NodeName = FName(TEXT("VNav Reach"));
  Foreign->FindReachNode({Node});
  EXPECT_EQ(Foreign->mHero, nullptr);
  EXPECT_FALSE(Foreign->UpdateLimbs(Effectors[0], Effectors[1], Effectors[2], Effectors[3]));
  Foreign->BeginPlay();
  EXPECT_FALSE(Foreign->bTickComponent);
  for (INT i = 0; i < 4; ++i) EXPECT_EQ(Effectors[i].Translation, FVector(1, 2, 3));

  // Reset: six records, the hands and feet due a trace.
  Foreign->mLimbs.Empty();
  EXPECT_TRUE(Foreign->ResetLimbs());
  ASSERT_EQ(Foreign->mLimbs.Num(), VNLIMB_Count);
  for (INT i = 0; i < VNLIMB_Count; ++i) {
    const DWORD Dirty = i <= VNLIMB_RightFoot ? FGloamVNLimbRecord::LIMB_Dirty : 0u;
    EXPECT_EQ(Foreign->mLimbs[i].Flags, Dirty) << i;
    EXPECT_EQ(Foreign->mLimbs[i].LastReachBlend, i <= VNLIMB_RightFoot ? -1.f : 0.f) << i;
  }
}

}  // namespace
