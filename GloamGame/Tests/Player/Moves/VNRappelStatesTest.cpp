// The rappel branch of the climbing sub-machine: onto the rope from a claw surface, down it with
// the feet on the wall or hanging free, back up to the start and off the rope into climbing, the
// resume of a descent from a checkpoint, and the rope's root motion.
#include "3C/GloamRope.h"
#include "Gloam3CSettingsCornerLock.h"
#include "GloamActionMapManager.h"
#include "HeroAimTestSupport.h"
#include "Moves/Gloam3CRootMotionWarp.h"
#include "Moves/Gloam3CVNClimbStates.h"
#include "Moves/Gloam3CVNRappelStates.h"
#include "Moves/Gloam3CVNStates.h"
#include "TestFrames.h"
#include "UnAnimSequence.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

namespace {

class VNRappelStatesTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    VN = GetHeroVerticalNavigation(Hero);
    ASSERT_TRUE(VN && Hero->mRope);
    Rappel = VN->GetRappelHandler();
    Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    UAnimSet* Set = ConstructObject<UAnimSet>(Level.GetPackage());
    Set->AddSequence(FName(TEXT("GA_VN_Claw_Closed_Idle")))->SequenceLength = 1.f;
    Mesh->AnimSets.AddItem(Set);
    Arms = ConstructObject<USkeletalMeshComponent>(Hero);
    VN->ArmsMesh = Arms;
    Wall = Level.Spawn(AInterpActor::StaticClass(), FVector(200, 0, 0));
    ASSERT_TRUE(Wall);
    // A claw surface in front of the hero.
    static const BYTE Element = 0;
    FGloamTraversalEdge Edge = FGloamTraversalEdge::Make(FVector(150, -100, 200), FVector(150, 100, 200), FVector(0, 0, 1),
                                                         TEF_Claw);
    Edge.Kind = TEK_Segment;
    Edge.Owner = Wall;
    Edge.Element = &Element;
    Edge.Normal = FVector(-1, 0, 0);
    VN->EntryTarget = FGloam3CVerticalNavigation::MakeTarget(Edge, FVector(150, 0, 200));
    Settings = const_cast<UGloam3CSettings_VN*>(VN->GetSettings());
    ASSERT_TRUE(Settings);
    // The wall the claw bit into, under the feet of a hero on the edge: its face at x = 185.
    Level.AddWall(FVector(193, -300, 0), FVector(193, 300, 0), 600.f);
    Level.Build();
    WallDepth = GetHeroSettingsCache().mWallDepth;
    GetHeroSettingsCache().mWallDepth = 60.f;
  }
  void TearDown() override {
    Machine.Stop(FALSE);
    GetHeroSettingsCache().mWallDepth = WallDepth;
  }

  void Tick() { Machine.Tick(Frame30Hz); }
  void Notify(const TCHAR* _Name) { Machine.DispatchEvent(FGloam3CAnimNotifyEvent(nullptr, FName(_Name))); }
  void Action(const TCHAR* _Name) { Machine.DispatchEvent(FGloam3CInputActionEvent(FName(_Name))); }
  UBOOL In(INT _TypeId) const { return Machine.IsInState(_TypeId); }
  INT Variable(const TCHAR* _Name) const {
    INT Value = -1;
    Mesh->GetAnimVariableInt(FName(_Name), Value);
    return Value;
  }
  UBOOL RopeInUse() const { return (Hero->mRope->RopeFlags & UGloamRope::ROPEFLAG_InUse) != 0; }
  // Onto the claw surface by a teleport entry, the feet on the wall.
  void Cling() {
    VN->SetFeetOnWall(1);
    VN->bFeetOnWallLast = 1;
    VN->EntryKind = VNE_Teleport;
    StartVNSubMachine(Machine, VN);
    Tick();
    ASSERT_TRUE(In(FGloam3CState_VNOnClaw::StaticStateTypeId()));
  }
  // Onto the rope: the start animation plays to its end.
  void StartRappel() {
    Cling();
    Action(TEXT("VN_Rappel"));
    Tick();
    ASSERT_TRUE(In(FGloam3CState_VNRappelStart::StaticStateTypeId()));
    Notify(TEXT("VNRappelAnimEnd"));
  }

  FGloam3CVerticalNavigation* VN = nullptr;
  FGloam3CVNNodeHandler* Rappel = nullptr;
  UGloam3CSettings_VN* Settings = nullptr;
  USkeletalMeshComponent* Mesh = nullptr;
  USkeletalMeshComponent* Arms = nullptr;
  AActor* Wall = nullptr;
  FGameStateMachine Machine;
  FLOAT WallDepth = 0.f;
};

TEST_F(VNRappelStatesTest, FromAClawSurfaceDownTheRopeBackUpAndOffIntoClimbing) {
  Cling();
  Action(TEXT("VN_Rappel"));
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNRappel::StaticStateTypeId()));
  EXPECT_TRUE(In(FGloam3CPlacementState::StaticStateTypeId()));
  EXPECT_FALSE(In(FGloam3CState_VNClimb::StaticStateTypeId()));
  EXPECT_EQ(Variable(TEXT("VN_eStateCurrent")), EGloamVNState::VNS_Rappel);
  EXPECT_EQ(Variable(TEXT("VN_eRappelStateCurrent")), VNR_Start);
  EXPECT_EQ(VN->Context, VNC_Rappel);
  EXPECT_EQ(Rappel->RappelPoint, Hero->Location) << "the rope hangs from where the hero clung";
  EXPECT_FALSE(RopeInUse());

  // The start animation's end hangs the rope; nothing held, the hero stays at the top.
  Notify(TEXT("VNRappelAnimEnd"));
  Tick();
  EXPECT_TRUE(RopeInUse());
  EXPECT_TRUE(Arms->HiddenGame) << "the arms give way to the rope";
  EXPECT_TRUE(In(FGloam3CState_VNRappelStart::StaticStateTypeId()));

  VN->FacingDirection = FVector(0, 0, -1);
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNRappelDescend::StaticStateTypeId()));
  EXPECT_TRUE(In(FGloam3CState_VNRappelGuided::StaticStateTypeId()));
  EXPECT_EQ(Variable(TEXT("VN_eRappelStateCurrent")), VNR_Descend);
  EXPECT_EQ(Rappel->PreviousRappelState, VNR_Start);

  // The wall lost under the feet (two frames in a row) and found again.
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNRappelDescend::StaticStateTypeId()));
  Hero->SetLocation(FVector(100, 0, 160));
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNRappelDescend::StaticStateTypeId()));
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNRappelFreeHang::StaticStateTypeId()));
  EXPECT_EQ(Variable(TEXT("VN_eRappelStateCurrent")), VNR_Descend);
  Hero->SetLocation(FVector(150, 0, 160));
  Tick();
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNRappelDescend::StaticStateTypeId()));

  // Pushing up just under the top climbs back to the start, onto the rope's top.
  Hero->SetLocation(Rappel->RappelPoint - FVector(0, 0, 50));
  VN->FacingDirection = FVector(0, 0, 1);
  Tick();
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNRappelStart::StaticStateTypeId()));
  EXPECT_EQ(Rappel->PreviousRappelState, VNR_Descend);
  EXPECT_TRUE(RopeInUse()) << "coming back up keeps the rope";
  FGloam3CPlacementTarget* Placement = GetHeroPlacementTarget(Hero);
  ASSERT_TRUE(Placement);
  EXPECT_EQ(Placement->GetTargetLocation(), Rappel->RappelPoint);

  // Off the rope: the stop animation ends the branch and the hero climbs the claw surface again.
  Notify(TEXT("VNRappelAnimEnd"));
  VN->FacingDirection = FVector();
  FGloamActionMapEntry Stop;
  Stop.Value = 1.f;
  if (!Player->mActionMapManager) Player->mActionMapManager = ConstructObject<UGloamActionMapManager>(Player);
  Player->mActionMapManager->mActionMap.Set(FName(TEXT("VN_Rappel_Stop")), std::move(Stop));
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNRappelStop::StaticStateTypeId()));
  EXPECT_EQ(Variable(TEXT("VN_eRappelStateCurrent")), VNR_Stop);
  EXPECT_FALSE(RopeInUse());
  EXPECT_FALSE(Arms->HiddenGame);
  Player->mActionMapManager->mActionMap.Remove(FName(TEXT("VN_Rappel_Stop")));
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNRappelStop::StaticStateTypeId())) << "until its animation ends";
  Notify(TEXT("VNRappelAnimEnd"));
  Tick();
  Tick();
  EXPECT_FALSE(In(FGloam3CState_VNRappel::StaticStateTypeId()));
  EXPECT_TRUE(In(FGloam3CState_VNOnClaw::StaticStateTypeId()));
  EXPECT_EQ(VN->Context, VNC_Claw);
  EXPECT_EQ(Variable(TEXT("VN_eStateCurrent")), EGloamVNState::VNS_Claw);
}

TEST_F(VNRappelStatesTest, TheRopeHoldsTheStickBackAtItsLimits) {
  StartRappel();
  VN->FacingDirection = FVector(0, 0, -1);
  Tick();
  ASSERT_TRUE(In(FGloam3CState_VNRappelDescend::StaticStateTypeId()));
  // Far enough below the top that pushing up does not climb back.
  Hero->SetLocation(Rappel->RappelPoint - FVector(0, 0, 105));
  const FGloam3CState_VNRappelDescend* Descend = nullptr;
  for (INT Index = 0; Index < Machine.GetNumStates(); ++Index) {
    if (Machine.GetState(Index)->GetStateTypeId() == FGloam3CState_VNRappelDescend::StaticStateTypeId()) {
      Descend = static_cast<const FGloam3CState_VNRappelDescend*>(Machine.GetState(Index));
    }
  }
  ASSERT_TRUE(Descend);
  const struct {
    FVector Stick;
    FLOAT MaxLength;
    FVector Allowed;
  } Cases[] = {
      {FVector(0, 0, -1), 1e6f, FVector(0, 0, -1)},
      {FVector(0, 0, -1), 0.f, FVector()},        // the rope is as long as it goes
      {FVector(0, 0, 1), 0.f, FVector(0, 0, 1)},  // going up is not the rope's end
  };
  const FLOAT MaxLength = Settings->MaxRappelLength;
  for (const auto& Case : Cases) {
    Settings->MaxRappelLength = Case.MaxLength;
    VN->FacingDirection = Case.Stick;
    Tick();
    ASSERT_TRUE(In(FGloam3CState_VNRappelDescend::StaticStateTypeId())) << Case.Stick.Z << " " << Case.MaxLength;
    EXPECT_EQ(Descend->AllowedInput, Case.Allowed) << Case.Stick.Z << " " << Case.MaxLength;
    EXPECT_EQ(Descend->bClimbBack, 0);
  }
  Settings->MaxRappelLength = MaxLength;
}

TEST_F(VNRappelStatesTest, ADescentResumedFromACheckpointGoesStraightOntoTheRopeBelowItsTop) {
  Rappel->bResume = 1;
  Rappel->ResumeHeightOffset = -60.f;
  VN->SetFeetOnWall(1);
  VN->bFeetOnWallLast = 1;
  VN->EntryKind = VNE_Teleport;
  StartVNSubMachine(Machine, VN);
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNRappel::StaticStateTypeId()));
  EXPECT_TRUE(In(FGloam3CState_VNRappelDescend::StaticStateTypeId()));
  EXPECT_FALSE(In(FGloam3CState_VNRappelStart::StaticStateTypeId()));
  EXPECT_FALSE(In(FGloam3CState_VNClimb::StaticStateTypeId()));
  EXPECT_EQ(Hero->Location, FVector(150, 0, 140)) << "lowered by the saved drop under the edge";
  EXPECT_EQ(Rappel->RappelPoint, FVector(150, 0, 200));
  EXPECT_TRUE(RopeInUse());
  EXPECT_EQ(Hero->mRope->Anchors(UGloamRope::ANCHOR_Start).Location, FVector(150, 0, 200));
  EXPECT_EQ(Rappel->bResume, 0);
  EXPECT_EQ(Rappel->ResumeHeightOffset, 0.f);
}

TEST_F(VNRappelStatesTest, DetachingFromTheRopeLetsGoOfIt) {
  StartRappel();
  Tick();
  ASSERT_TRUE(RopeInUse());
  Action(TEXT("VN_Detach"));
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNFall::StaticStateTypeId()));
  EXPECT_FALSE(RopeInUse());
  EXPECT_FALSE(In(FGloam3CState_VNRappel::StaticStateTypeId()));
}

TEST_F(VNRappelStatesTest, TheRopesRootMotionSwingsTowardItsAnchor) {
  Hero->SetLocation(FVector(150, 0, 200));
  Rappel->AttachRappelHands(FVector(100, 0, 300));
  const struct {
    FVector Delta;
    FVector Expected;
  } Cases[] = {
      {FVector(0, 0, -10), FVector(140, 0, 190)},  // a step shorter than the way across
      {FVector(0, 0, -80), FVector(100, 0, 120)},  // onto the anchor's vertical
      {FVector(20, 0, 0), FVector(150, 0, 200)},  // a step away is swung back
  };
  for (const auto& Case : Cases) {
    const FVector D = FGloam3CState_VNRappelGuided::GuideRappelStep(Hero, VN, Case.Delta);
    EXPECT_NEAR(D.X, Case.Expected.X, 1e-3f) << Case.Delta.Z;
    EXPECT_NEAR(D.Y, Case.Expected.Y, 1e-3f) << Case.Delta.Z;
    EXPECT_NEAR(D.Z, Case.Expected.Z, 1e-3f) << Case.Delta.Z;
  }
  Rappel->ReleaseRappelHands();
  EXPECT_EQ(FGloam3CState_VNRappelGuided::GuideRappelStep(Hero, VN, FVector(0, 0, -10)), FVector(150, 0, 190))
      << "without the rope the step is the animation's own";
}

}  // namespace

namespace {

// The hands hold the rope by how far their reach curves (the bones' pitch) have gone.
TEST_F(VNRappelStatesTest, EachHandHoldsTheRopeByItsReachCurve) {
  USkeletalMesh* Skeleton = ConstructObject<USkeletalMesh>(Level.GetPackage());
  Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  Skeleton->AddBone(FName(TEXT("Bone-L-ReachCurve")), FName(TEXT("Root")), FVector());
  Skeleton->AddBone(FName(TEXT("Bone-R-ReachCurve")), FName(TEXT("Root")), FVector());
  const struct {
    const TCHAR* Name;
    FVector Location;
  } Sockets[] = {{TEXT("Socket_Rappel"), FVector(0, 0, 10)},
                 {TEXT("Socket_Rappel_Hand_Left"), FVector(0, -20, 50)},
                 {TEXT("Socket_Rappel_Hand_Right"), FVector(0, 20, 50)}};
  for (const auto& Entry : Sockets) ASSERT_TRUE(Skeleton->AddSocket(FName(Entry.Name), FName(TEXT("Root")), Entry.Location));
  Mesh->SkeletalMesh = Skeleton;
  Mesh->LocalToWorld = FMatrix::Identity;
  Rappel->BoneIndices[0] = 1;
  Rappel->BoneIndices[1] = 2;
  Settings->RappelHandFullRatio = 0.8f;
  Settings->RappelHandStartRatio = 0.2f;
  const auto Pose = [&](INT _LeftPitch, INT _RightPitch) {
    Mesh->SpaceBases.Empty();
    Mesh->SpaceBases.AddItem(FMatrix::Identity);
    Mesh->SpaceBases.AddItem(FRotationMatrix(FRotator(_LeftPitch, 0, 0)));
    Mesh->SpaceBases.AddItem(FRotationMatrix(FRotator(_RightPitch, 0, 0)));
  };
  UGloamRope* Rope = Hero->mRope;

  Pose(15000, 15000);
  EXPECT_EQ(Rappel->UpdateRappelHands(), 0);
  EXPECT_TRUE(Rope->Anchors(3).Location.IsZero()) << "nothing while the rope is not in use";

  Rappel->AttachRappelHands(FVector(0, 0, 300));
  Rope->SetAnchor(2, FVector(0, 20, 150));
  Pose(15000, 8192);  // the left hand past the full ratio, the right half way: (0.5 - 0.2) / (0.8 - 0.2)
  Rappel->UpdateRappelHands();
  EXPECT_EQ(Rope->Anchors(3).Location, FVector(0, 0, 10)) << "the harness end";
  EXPECT_EQ(Rope->Anchors(1).Location, FVector(0, -20, 50));
  EXPECT_NEAR(Rope->Anchors(2).Location.Z, 100.f, 0.1f) << "half way from where it was to the hand";
  EXPECT_NEAR(Rope->Anchors(2).Location.Y, 20.f, 1e-3f);
  EXPECT_GE(Rope->Points.Num(), 3) << "the rope took its new shape";

  Pose(1000, 0);  // both below the start ratio
  Rappel->UpdateRappelHands();
  EXPECT_TRUE(Rope->Anchors(1).Location.IsZero());
  EXPECT_TRUE(Rope->Anchors(2).Location.IsZero());
}

}  // namespace
