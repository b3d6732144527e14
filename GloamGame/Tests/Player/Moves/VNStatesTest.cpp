// The climbing sub-machine: the entries onto an edge and the states they lead to, the abort that
// ends a climb from anywhere, the exits and the detach that falls, with the animation variables
// the states write on the way.
#include "GloamSeqEvt_VNTrigger.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamActionRequest.h"
#include "GloamGameInfo.h"
#include "GloamPlayerInput.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UI/ContextualActionsTestSupport.h"
#include "HeroAimTestSupport.h"
#include "Moves/Gloam3CRootMotionWarp.h"
#include "Moves/Gloam3CVNClimbStates.h"
#include "Moves/Gloam3CVNStates.h"
#include "Pawn/GloamHero3CEvents.h"
#include "TestFrames.h"
#include "UnAnimSequence.h"
#include "UnSequence.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"
#include "GuidanceTestSupport.h"

namespace {

// Most tests here drive Machine, a state machine of the fixture's own, so the climb runs without
// the hero's other states. The tests that need the whole hero go through Hero->m3CComponentManager
// instead and leave Machine idle. Either way the climb begins from VN->EntryTarget and
// VN->EntryKind, which must be set before it starts.
class VNStatesTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    VN = GetHeroVerticalNavigation(Hero);
    Placement = GetHeroPlacementTarget(Hero);
    ASSERT_TRUE(VN && Placement);
    Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    UAnimSet* Set = ConstructObject<UAnimSet>(Level.GetPackage());
    // The climb needs this sequence to begin at all. With the sets emptied it ends in its first
    // frame, as WithoutTheClawAnimationTheClimbAbortsAtOnce shows.
    Set->AddSequence(FName(TEXT("GA_VN_Claw_Closed_Idle")))->SequenceLength = 1.f;
    Mesh->AnimSets.AddItem(Set);
    Wall = Level.Spawn(AInterpActor::StaticClass(), FVector(200, 0, 0));
    ASSERT_TRUE(Wall);
    // A ledge across the hero's way, facing it.
    static const BYTE Element = 0;
    FGloamTraversalEdge Edge = FGloamTraversalEdge::Make(FVector(150, -100, 200), FVector(150, 100, 200), FVector(0, 0, 1),
                                                         TEF_LedgeOrPipe);
    Edge.Kind = TEK_Segment;
    Edge.Owner = Wall;
    // The edge keeps only the address, which serves as the element's identity. It is static so
    // that the address outlives SetUp, and a second edge needs another address to be told apart.
    Edge.Element = &Element;
    // The normal points from the wall back at the hero, so a hero on this edge faces the other
    // way, along +X, which is yaw 0.
    Edge.Normal = FVector(-1, 0, 0);
    // The point is the middle of the edge, and the tests expect the body's location to end up
    // exactly on it.
    VN->EntryTarget = FGloam3CVerticalNavigation::MakeTarget(Edge, FVector(150, 0, 200));
  }
  // A test that checks what leaving a state puts back must stop the machine itself with TRUE,
  // while the fixture is still whole.
  void TearDown() override { Machine.Stop(FALSE); }

  void Start(INT _EntryKind) {
    // The kind picks the branch for the same target: a teleport hangs at once, while a ground or
    // roof entry goes through its own animation state first.
    VN->EntryKind = _EntryKind;
    StartVNSubMachine(Machine, VN);
  }
  // One frame; the "VN_eStateCurrent" it ends with is recorded when it changed.
  void Tick() {
    Machine.Tick(Frame30Hz);
    INT State = -1;
    // Only the value standing at the end of a frame is seen, so a state entered and left within
    // one frame leaves no trace. The lookup's result is tested first, which keeps the initial -1
    // out of the list before the climb has written the variable. Frames reading Ledge, Ledge, Exit
    // are recorded as {Ledge, Exit}.
    if (Mesh->GetAnimVariableInt(FName(TEXT("VN_eStateCurrent")), State) && (Seen.Num() == 0 || Seen.Last() != State)) {
      Seen.AddItem(State);
    }
  }
  // The event goes to Machine alone and carries just a name. The tests run a frame after it before
  // they look at the state.
  void Notify(const TCHAR* _Name) { Machine.DispatchEvent(FGloam3CAnimNotifyEvent(nullptr, FName(_Name))); }
  void Action(const TCHAR* _Name) { Machine.DispatchEvent(FGloam3CInputActionEvent(FName(_Name))); }
  UBOOL In(INT _TypeId) const { return Machine.IsInState(_TypeId); }
  INT Variable(const TCHAR* _Name) const {
    // Starting from -1 keeps a variable that was not written apart from a flag that is 0.
    INT Value = -1;
    Mesh->GetAnimVariableInt(FName(_Name), Value);
    return Value;
  }
  // Onto the ledge by a teleport entry: the hero hangs and climbs at once.
  void Hang() {
    // The ledge stands in the open: the feet find no wall and let go after two frames of it.
    VN->SetFeetOnWall(1);
    // Both the current and the previous flag are set, because it takes two misses in a row to let
    // go. The frame below uses up one of them, so a test that goes on climbing for longer has to
    // raise this flag again before each frame.
    VN->bFeetOnWallLast = 1;
    Start(VNE_Teleport);
    Tick();
    ASSERT_TRUE(In(FGloam3CState_VNClimb::StaticStateTypeId()));
  }

  FGloam3CVerticalNavigation* VN = nullptr;
  FGloam3CPlacementTarget* Placement = nullptr;
  USkeletalMeshComponent* Mesh = nullptr;
  AActor* Wall = nullptr;
  FGameStateMachine Machine;
  // Start does not clear this. A test that runs several climbs and wants the history of one must
  // empty it in between.
  TArray<INT> Seen;
};

TEST_F(VNStatesTest, ATeleportEntrySnapsOntoTheEdgeAndHangsInTheFirstFrame) {
  Start(VNE_Teleport);
  Tick();
  EXPECT_EQ(Hero->Location, FVector(150, 0, 200));
  EXPECT_EQ(Hero->Rotation.Yaw, 0) << "facing the wall";
  EXPECT_TRUE(In(FGloam3CState_VNHang::StaticStateTypeId()));
  EXPECT_TRUE(In(FGloam3CState_VNOnLedge::StaticStateTypeId()));
  EXPECT_FALSE(In(FGloam3CState_VNEntryAnim::StaticStateTypeId()));
  EXPECT_FALSE(In(FGloam3CState_VNAttach::StaticStateTypeId()));
  // A single entry shows that no frame ended with the attach value: the whole entry was passed
  // through within the first one.
  EXPECT_EQ(Seen, TArray<INT>({EGloamVNState::VNS_Ledge}));
  EXPECT_EQ(Variable(TEXT("VN_eEntryCurrent")), VNE_Teleport);
  EXPECT_EQ(Variable(TEXT("VN_bActive")), 1);
  EXPECT_EQ(Hero->Physics, PHYS_Interpolating);
  EXPECT_EQ(Hero->Base, Wall);
  EXPECT_EQ(VN->Controller->CurrentMoveKind, 14) << "hanging";
  EXPECT_FALSE(Machine.IsDone());
}

TEST_F(VNStatesTest, AGroundEntryPlaysItsAnimationThenGrabsAndHangs) {
  Start(VNE_Ground);
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNEntryGround::StaticStateTypeId()));
  EXPECT_TRUE(In(FGloam3CState_VNEntryAnim::StaticStateTypeId()));
  EXPECT_TRUE(In(FGloam3CPlacementState::StaticStateTypeId()));
  EXPECT_EQ(Variable(TEXT("VN_eEntryCurrent")), VNE_Ground);
  EXPECT_EQ(Variable(TEXT("VN_eStateCurrent")), EGloamVNState::VNS_Attach);
  EXPECT_EQ(VN->Controller->CurrentMoveKind, 15) << "attaching";
  // The placement has a location to reach while the animation plays. That is what brings the hero
  // onto the target here, as the mesh has no entry animation to move him.
  EXPECT_EQ(Placement->bLocationTarget, 1);

  Notify(TEXT("VNClawAnimEnd"));
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNEntryAnim::StaticStateTypeId())) << "a notify no state waits for changes nothing";

  Notify(TEXT("VNEntryAnimEnd"));
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNEntryGrab::StaticStateTypeId()));
  EXPECT_EQ(Hero->Location.Z, VN->EntryLocation.Z) << "the entry animation's placement put the hero on its target";

  // The grab is a second step with a notify of its own, so the entry needs VNEntryAnimEnd and then
  // VNLedgeAnimEnd, in that order, before the hero hangs.
  Notify(TEXT("VNLedgeAnimEnd"));
  Tick();
  // The ledge stands in the open: the entry's wall test found nothing for the feet.
  EXPECT_TRUE(In(FGloam3CState_VNFreeHang::StaticStateTypeId()));
  EXPECT_EQ(VN->bFeetOnWall, 0);
  EXPECT_EQ(Hero->Location, FVector(150, 0, 200)) << "the grab ends on the edge";
  // The entry animation and the grab both write the attach value and so leave one entry between
  // them. The ledge value never shows, because the hero goes from the grab directly into the free
  // hang.
  EXPECT_EQ(Seen, TArray<INT>({EGloamVNState::VNS_Attach, EGloamVNState::VNS_FreeHang}));
}

TEST_F(VNStatesTest, ARoofEntryMirrorsTowardTheSideTheEdgeFacesFromTheCamera) {
  const struct {
    FVector Normal;
    INT bLeft;
    FLOAT Side;
    INT Turn;
  } Cases[] = {
      {FVector(0, 1, 0), 1, -1.f, PLACEMENTTURN_Negative},   // faces -Y: left of a camera looking along +X
      {FVector(0, -1, 0), 0, 1.f, PLACEMENTTURN_Positive},
  };
  for (const auto& Case : Cases) {
    Player->SetRotation(FRotator(0, 0, 0));
    // The hero faces against the normal, so (0, 1, 0) turns him toward -Y, which is the left of a
    // view along +X. That gives the mirror flag 1, side -1 and a negative turn; the opposite
    // normal flips all three.
    VN->EntryTarget.Edge.Normal = Case.Normal;
    Start(VNE_Roof);
    Tick();
    ASSERT_TRUE(In(FGloam3CState_VNEntryRoof::StaticStateTypeId()));
    EXPECT_EQ(Variable(TEXT("VN_bIsLeftEntry")), Case.bLeft) << Case.Normal.Y;
    EXPECT_EQ(Placement->Side, Case.Side);
    EXPECT_EQ(Placement->TurnDirection, Case.Turn);
    // The turn direction is put back when the state is left, so the machine has to be stopped
    // before the check. A direction that stayed forced would still be there when the next
    // placement starts.
    Machine.Stop(TRUE);
    EXPECT_EQ(Placement->TurnDirection, PLACEMENTTURN_Shortest) << "put back on leaving";
  }
}

TEST_F(VNStatesTest, AnAbortRaisedMidClimbEndsTheBranchThroughTheExitParent) {
  Hang();
  // The abort is a flag that the climb looks at in its next frame, not an event. It is used up by
  // that frame, which the check for 0 below relies on.
  VN->Handlers[FGloam3CVNNodeHandler::Exit]->bAbort = 1;
  Tick();
  EXPECT_FALSE(In(FGloam3CState_VNHang::StaticStateTypeId()));
  EXPECT_FALSE(In(FGloam3CState_VNExit::StaticStateTypeId())) << "the exit parent ends the branch at once";
  EXPECT_TRUE(Machine.IsDone());
  EXPECT_EQ(VN->Handlers[FGloam3CVNNodeHandler::Exit]->bAbort, 0);
  EXPECT_EQ(Hero->Physics, PHYS_Walking);
  // The exit value is written even though no exit state is active at the end of the frame, so the
  // animation side still learns that the climb is over.
  EXPECT_EQ(Seen, TArray<INT>({EGloamVNState::VNS_Ledge, EGloamVNState::VNS_Exit}));
}

TEST_F(VNStatesTest, AnAbortWithoutAnExitEdgeTakesNoEmptyEdge) {
  // A level event of no edge in particular: taking an empty edge would fire it.
  USequence* Sequence = ConstructObject<USequence>(Level.GetLevel());
  Level.GetLevel()->GameSequences.AddItem(Sequence);
  UGloamSeqEvt_VNTrigger* Event = ConstructObject<UGloamSeqEvt_VNTrigger>(Sequence);
  Sequence->AddSequenceObject(Event);
  Event->Originator = Hero;
  Event->RegisterEvent();
  Hang();
  // The count is taken after the hang, so whatever getting onto the ledge did to the event is left
  // out and only the abort is measured.
  const INT Before = Event->TriggerCount;
  VN->Handlers[FGloam3CVNNodeHandler::Exit]->bAbort = 1;
  Tick();
  ASSERT_TRUE(Machine.IsDone());
  EXPECT_EQ(Event->TriggerCount, Before);
}

TEST_F(VNStatesTest, WithoutTheClawAnimationTheClimbAbortsAtOnce) {
  Mesh->AnimSets.Empty();
  Start(VNE_Teleport);
  Tick();
  EXPECT_TRUE(Machine.IsDone());
  EXPECT_FALSE(In(FGloam3CState_VNAttach::StaticStateTypeId()));
  EXPECT_EQ(VN->ClawBoneIndex, INDEX_NONE);
}

TEST_F(VNStatesTest, ADropExitEndsOnItsAnimationAndRestoresWalkingCrouchedWhenForced) {
  Hang();
  FGloam3CVNNodeHandler* Exit = VN->Handlers[FGloam3CVNNodeHandler::Exit];
  // The action below carries nothing but its name. The kind of exit, the crouch and the target are
  // therefore left on the exit handler beforehand, and the exit picks them up from there.
  Exit->ExitKind = VNX_Drop;
  Exit->bForceCrouch = 1;
  Exit->Target = VN->EntryTarget;
  Action(TEXT("VN_Exit"));
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNExitDrop::StaticStateTypeId()));
  EXPECT_EQ(Variable(TEXT("VN_eExitCurrent")), VNX_Drop);
  EXPECT_EQ(Variable(TEXT("VN_eStateCurrent")), EGloamVNState::VNS_Exit);
  EXPECT_FALSE(Machine.IsDone());

  Notify(TEXT("VNExitAnimEnd"));
  Tick();
  EXPECT_TRUE(Machine.IsDone());
  // What the climb gives back is checked after the stop: walking, the crouch and the cleared
  // active flag. The forced crouch holds for one exit only, so its flag must be 0 again or a later
  // exit would inherit it.
  Machine.Stop(TRUE);
  EXPECT_EQ(Hero->Physics, PHYS_Walking);
  EXPECT_TRUE(Hero->IsHeroCrouched());
  EXPECT_EQ(Exit->bForceCrouch, 0);
  EXPECT_EQ(Variable(TEXT("VN_bActive")), 0);
}

TEST_F(VNStatesTest, DetachingWithNoReattachEdgeInReachFalls) {
  Hang();
  Action(TEXT("VN_Detach"));
  Tick();
  EXPECT_TRUE(In(FGloam3CState_VNFall::StaticStateTypeId()));
  EXPECT_EQ(Variable(TEXT("VN_eExitCurrent")), VNX_Fall);
  // The fall has two stages. While the detach animation plays the body has no physics and gravity
  // does not pull it; the notify below then switches it to falling and ends the branch.
  EXPECT_EQ(Hero->Physics, PHYS_None);
  EXPECT_EQ(Seen, TArray<INT>({EGloamVNState::VNS_Ledge, EGloamVNState::VNS_Detach}));

  Notify(TEXT("VNDetachAnimEnd"));
  Tick();
  EXPECT_EQ(Hero->Physics, PHYS_Falling);
  EXPECT_TRUE(Machine.IsDone());
}

TEST_F(VNStatesTest, ADetachCatchesAnEdgeBelowInReachUnlessToldNotTo) {
  static const BYTE Lower = 1;
  // High on the wall, so that the body hangs clear of the floor below the lower ledge too.
  VN->EntryTarget.Edge.Start.Z = VN->EntryTarget.Edge.End.Z = VN->EntryTarget.Point.Z = 500.f;
  // The hero hangs at height 500 and the lower ledge is at 420, so the first case lies 80 units
  // straight below him. The second has the same drop but is 300 units away across, and the third
  // differs from the first by the flag alone.
  const struct {
    const char* Name;
    FLOAT X;
    INT bNoReattach;
    UBOOL bReattach;
  } Cases[] = {
      {"a ledge below on the same wall", 150.f, 0, TRUE},
      {"a ledge below out of reach", 450.f, 0, FALSE},
      {"a hit forbade the catch", 150.f, 1, FALSE},
  };
  for (const auto& Case : Cases) {
    // Without this the near ledge of the first case would still be on offer in the second, and the
    // hero would catch it where he should fall.
    ClearHeldGuidancePoints(*Hero);
    FGloamTraversalEdge Edge = FGloamTraversalEdge::Make(FVector(Case.X, -100, 420), FVector(Case.X, 100, 420),
                                                         FVector(0, 0, 1), TEF_LedgeOrPipe);
    Edge.Kind = TEK_Segment;
    Edge.Owner = Wall;
    Edge.Element = &Lower;
    Edge.ElementIndex = 1;
    Edge.Normal = FVector(-1, 0, 0);
    HoldGuidancePoint(*Hero, Edge);
    Hang();
    FGloam3CVNNodeHandler* Detach = VN->Handlers[FGloam3CVNNodeHandler::Detach];
    Detach->bNoReattach = Case.bNoReattach;
    Action(TEXT("VN_Detach"));
    Tick();
    EXPECT_EQ(In(FGloam3CState_VNReattach::StaticStateTypeId()), Case.bReattach) << Case.Name;
    EXPECT_EQ(In(FGloam3CState_VNFall::StaticStateTypeId()), !Case.bReattach) << Case.Name;
    EXPECT_EQ(Detach->bNoReattach, 0) << Case.Name << ": the next detach may catch again";
    if (Case.bReattach) {
      // The address tells the lower ledge from the one the hero left, since both belong to the
      // same wall.
      EXPECT_EQ(VN->CurrentEdge.Element, &Lower) << Case.Name;
      EXPECT_EQ(Detach->Target.Point.Z, 420.f) << Case.Name;
      EXPECT_EQ(Variable(TEXT("VN_bReattaching")), 1) << Case.Name;
    }
    Machine.Stop(TRUE);
    Seen.Empty();
  }
}

TEST_F(VNStatesTest, AFallRoundACornerKeepsHalfTheWallGap) {
  const UGloam3CSettings_VN* Tuning = VN->GetSettings();
  const FLOAT Clearance = Hero->GetTraversalClearance();
  const FVector Extent = Hero->GetCylinderExtent();
  // Extent.Z is half the body's height, so Push grows with the body. For a half height of 90 it
  // would be 0.364 * 90 * 0.5, about 16.4 units.
  const FLOAT Push = 0.36397022f * Extent.Z * 0.5f;
  // The cases below differ only in whether Push or half the gap enters the step. If Push were the
  // larger, kinds 3 and 4 could no longer show that the gap counts.
  ASSERT_LT(Push, 0.5f * Tuning->WallGap) << "the gap must matter for this check";
  const struct {
    INT TransitionKind;
    FLOAT Step;
  } Cases[] = {
      {0, Push + Extent.X + Clearance},
      {3, 0.5f * Tuning->WallGap + Extent.X + Clearance},
      {4, 0.5f * Tuning->WallGap + Extent.X + Clearance},
  };
  for (const auto& Case : Cases) {
    Hang();
    VN->TransitionKind = Case.TransitionKind;
    const FVector Before = Hero->Location;
    const FVector Facing = Hero->Rotation.Vector();
    Action(TEXT("VN_Detach"));
    Tick();
    ASSERT_TRUE(In(FGloam3CState_VNFall::StaticStateTypeId())) << Case.TransitionKind;
    // The dot product with the facing is positive when the body moved backward, away from the
    // wall. Both values are taken after the hang and before the detach, so the snap onto the edge
    // is not part of the step.
    EXPECT_NEAR((Before - Hero->Location) | Facing, Case.Step, 1e-3f) << Case.TransitionKind << ": the body steps back";
    // The mesh is offset forward by as much as the body went back. The two cancel out, so the
    // visible hero does not jump when the detach begins.
    EXPECT_NEAR(Mesh->Translation.X, Case.Step, 1e-3f) << Case.TransitionKind << ": the mesh stays";
    Machine.Stop(TRUE);
    Seen.Empty();
  }
}

TEST_F(VNStatesTest, TheHangLetsGoOnGroundCloseBehindOrAnEdgeNoLongerClimbed) {
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  ASSERT_TRUE(Manager && Manager->StateMachine);
  const FGloamTraversalTarget Ledge = VN->EntryTarget;
  // A hanging body sits at the edge's height, and this test stands the hero on the floor at 90. An
  // edge at 100 thus leaves him 10 units above standing, while 200 leaves 110. The last normal has
  // unit length and points 60 degrees above the horizontal.
  const struct {
    const char* Name;
    FLOAT Height;
    FVector Normal;
    UBOOL bLetsGo;
  } Cases[] = {
      {"high over the floor", 200.f, FVector(-1, 0, 0), FALSE},
      {"the floor just below the feet", 100.f, FVector(-1, 0, 0), TRUE},
      {"a normal too steep to climb", 200.f, FVector(-0.5f, 0, 0.8660254f), TRUE},
  };
  for (const auto& Case : Cases) {
    Manager->Tick3C(Frame30Hz);
    // Each case starts again from the saved ledge, so the height and normal of the case before do
    // not carry over.
    VN->EntryTarget = Ledge;
    VN->EntryTarget.Edge.Start.Z = VN->EntryTarget.Edge.End.Z = VN->EntryTarget.Point.Z = Case.Height;
    VN->EntryTarget.Edge.Normal = Case.Normal;
    VN->EntryKind = VNE_Teleport;
    ASSERT_TRUE(Manager->RequestAction(FName(TEXT("VN_GroundEntry")))) << Case.Name;
    for (INT Frame = 0; Frame < 3; ++Frame) Manager->Tick3C(Frame30Hz);
    const FGameStateMachine& Hsm = *Manager->StateMachine;
    EXPECT_EQ(Hsm.IsInState(FGloam3CState_VNFall::StaticStateTypeId()), Case.bLetsGo) << Case.Name;
    EXPECT_EQ(Hsm.IsInState(FGloam3CState_VNHang::StaticStateTypeId()), !Case.bLetsGo) << Case.Name;
    // Back to walking for the next case: the fall ends on its animation, the hang on an abort.
    VN->Handlers[FGloam3CVNNodeHandler::Exit]->bAbort = 1;
    Manager->HandleEvent(FGloam3CAnimNotifyEvent(nullptr, FName(TEXT("VNDetachAnimEnd"))));
    for (INT Frame = 0; Frame < 3; ++Frame) Manager->Tick3C(Frame30Hz);
    ASSERT_FALSE(IsHeroInVNLaunchState(Hero)) << Case.Name;
    VN->Handlers[FGloam3CVNNodeHandler::Exit]->bAbort = 0;
    Hero->SetLocation(FVector(0, 0, 90.f));
    Hero->SetPhysics(PHYS_Walking);
  }
}

TEST_F(VNStatesTest, APipeTellsHowNearTheHandsAndFeetAreToACrossing) {
  Hero->SetLocation(FVector(150, 0, 200));
  Mesh->Translation = FVector(0, 0, -120);
  FGloamVNTransferPoint Crossing;
  Crossing.Point = FVector(150, 0, 190);
  Crossing.bLeftAllowed = 1;
  VN->TransferPoints.AddItem(Crossing);
  FGameStateMachine Pipe;
  // The pipe state runs alone, without the climb around it. Its parameter is the navigation's
  // address cast to an integer, so the compiler cannot check the type: the pointer must be the one
  // the state expects, and the object must outlive the machine.
  Pipe.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CState_VNOnPipe>(), reinterpret_cast<QWORD>(VN)}, nullptr, 1024);
  Pipe.Tick(Frame30Hz);
  const auto Near = [&](const TCHAR* _Name) {
    FLOAT Value = -1.f;
    Mesh->GetAnimVariable(FName(_Name), Value);
    return Value;
  };
  const FLOAT D = VN->GetSettings()->PipeProbeDistance;
  // The value rises from 0 at the probe distance to 1 at the crossing itself. The hero is at 200
  // and the crossing at 190, so they are 10 apart; a probe distance of 40 would give (40 - 10) /
  // 40 = 0.75.
  EXPECT_NEAR(Near(TEXT("VN_fLeftHandNearIntersection")), (D - 10.f) / D, 1e-4f);
  EXPECT_EQ(Near(TEXT("VN_fRightHandNearIntersection")), 0.f) << "that side is not free";
  EXPECT_EQ(Near(TEXT("VN_fLeftFootNearIntersection")), 0.f) << "the feet are far below it";
  Pipe.Stop(TRUE);
  EXPECT_EQ(Near(TEXT("VN_fLeftHandNearIntersection")), 0.f) << "leaving the pipe clears them";
}

TEST_F(VNStatesTest, TheEntryInputRunsTheClimbUnderTheLaunchStateAndItsEndGivesWalkingBack) {
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  ASSERT_TRUE(Manager && Manager->StateMachine);
  const FGloamTraversalTarget Ledge = VN->EntryTarget;
  Manager->Tick3C(Frame30Hz);
  // What the entry checks leave for the climb (a frame outside the climb forgets it).
  VN->EntryTarget = Ledge;
  VN->EntryKind = VNE_Teleport;
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("VN_GroundEntry"))));
  Manager->Tick3C(Frame30Hz);
  Manager->Tick3C(Frame30Hz);
  const FGameStateMachine& Hsm = *Manager->StateMachine;
  // These states are nested and active together, from the launch state down to the ledge, so
  // IsInState holds for the outer ones as well as the innermost.
  EXPECT_TRUE(Hsm.IsInState(FGloam3CVNLaunchState::StaticStateTypeId()));
  EXPECT_TRUE(Hsm.IsInState(FGloam3CVNRunState::StaticStateTypeId()));
  EXPECT_TRUE(Hsm.IsInState(FGloam3CState_VNActive::StaticStateTypeId()));
  EXPECT_TRUE(Hsm.IsInState(FGloam3CState_VNOnLedge::StaticStateTypeId()));
  EXPECT_EQ(Variable(TEXT("VN_eStateCurrent")), EGloamVNState::VNS_Ledge);
  EXPECT_FALSE(Placement->IsInPlacementState()) << "a teleport entry places nothing";

  VN->Handlers[FGloam3CVNNodeHandler::Exit]->bAbort = 1;
  Manager->Tick3C(Frame30Hz);
  EXPECT_FALSE(IsHeroInVNLaunchState(Hero));
  EXPECT_FALSE(Hsm.IsInState(FGloam3CState_VNActive::StaticStateTypeId()));
  EXPECT_TRUE(Hero->IsInMoveStateA());
  EXPECT_EQ(Hero->Physics, PHYS_Walking);
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 0);

  // A ground entry warps onto the edge under the placement state, deep in the hero's machine.
  VN->EntryTarget = Ledge;
  VN->EntryKind = VNE_Ground;
  // The climb is entered a second time on the same machine, which also shows that the abort left
  // nothing behind to stop a new entry.
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("VN_GroundEntry"))));
  Manager->Tick3C(Frame30Hz);
  EXPECT_TRUE(Hsm.IsInState(FGloam3CState_VNEntryAnim::StaticStateTypeId()));
  EXPECT_TRUE(Placement->IsInPlacementState());
}

TEST_F(VNStatesTest, TheLaunchStateGivesWayToTheDefaultStateWithTheMeshBackUnderTheBody) {
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  ASSERT_TRUE(Manager && Manager->StateMachine);
  const FGameStateMachine& Hsm = *Manager->StateMachine;
  const FGloamTraversalTarget Ledge = VN->EntryTarget;
  Manager->Tick3C(Frame30Hz);
  VN->EntryTarget = Ledge;
  VN->EntryKind = VNE_Teleport;
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("VN_GroundEntry"))));
  Manager->Tick3C(Frame30Hz);
  Manager->Tick3C(Frame30Hz);
  ASSERT_TRUE(IsHeroInVNLaunchState(Hero));
  // The climb can leave the mesh shifted against the body, as a detach does. The offset is put in
  // by hand here, so that the check for 0 below cannot pass merely because nothing had moved.
  Mesh->Translation.X = 25.f;
  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Default"))));
  Manager->Tick3C(Frame30Hz);
  EXPECT_FALSE(IsHeroInVNLaunchState(Hero));
  EXPECT_TRUE(Hsm.IsInState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_EQ(Mesh->Translation.X, 0.f);
  // The base offset is minus half the body's height, which puts the mesh's origin at the bottom of
  // the cylinder.
  EXPECT_EQ(Hero->mBaseTranslationOffset, -Hero->GetCylinderExtent().Z);
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 0);
}

TEST_F(VNStatesTest, ClimbingHandsOverToWhatTheMoveRequests) {
  FGloamTraversalTarget Next = VN->EntryTarget;
  Next.Point = FVector(150, 80, 200);
  // The first case raises all the requests at once, to show that a transfer wins over a claw jump.
  // The second leaves only the claw request, and the third has no request and no wall under the
  // feet.
  const struct {
    INT bQueued;
    INT bTransfer;
    INT bClaw;
    INT bFeetOnWall;
    INT TypeId;
    INT State;
  } Cases[] = {
      {1, 1, 1, 1, FGloam3CState_VNTransfer::StaticStateTypeId(), EGloamVNState::VNS_Transfer},
      {0, 0, 1, 1, FGloam3CState_VNClawJump::StaticStateTypeId(), EGloamVNState::VNS_ClawJump},
      {0, 0, 0, 0, FGloam3CState_VNFreeHang::StaticStateTypeId(), EGloamVNState::VNS_FreeHang},
  };
  for (const auto& Case : Cases) {
    Hang();
    // The transfer and the claw jump read their targets from different places. Both get the same
    // point, 80 units along the ledge, so one check fits either outcome.
    VN->QueuedTransferTarget = Next;
    VN->Handlers[FGloam3CVNNodeHandler::Claw]->Target = Next;
    VN->bQueuedTransferRequested = Case.bQueued;
    VN->bTransferRequested = Case.bTransfer;
    VN->bClawRequested = Case.bClaw;
    VN->SetFeetOnWall(Case.bFeetOnWall);
    Tick();
    EXPECT_TRUE(In(Case.TypeId)) << Case.State;
    EXPECT_EQ(Variable(TEXT("VN_eStateCurrent")), Case.State);
    // A free hang goes to no new edge, so there is no placement to check.
    if (Case.TypeId != FGloam3CState_VNFreeHang::StaticStateTypeId()) {
      EXPECT_TRUE(In(FGloam3CPlacementState::StaticStateTypeId()));
      EXPECT_EQ(Placement->GetTargetLocation(), Next.Point) << "warped onto the next edge";
    }
    Machine.Stop(TRUE);
    Seen.Empty();
  }
}

TEST_F(VNStatesTest, ATransferEndsOnItsAnimationHangingFreeWithoutAWall) {
  for (const INT bFeetOnWall : {0}) {
    Hang();
    VN->QueuedTransferTarget = VN->EntryTarget;
    VN->QueuedTransferTarget.Point = FVector(150, 80, 200);
    VN->bQueuedTransferRequested = 1;
    // The flag is flipped on entering the transfer, so its old value has to be read before the
    // frame runs.
    const INT Mirror = VN->bMirrorTransfer;
    Tick();
    ASSERT_TRUE(In(FGloam3CState_VNTransfer::StaticStateTypeId()));
    EXPECT_NE(VN->bMirrorTransfer, Mirror) << "every transfer mirrors the last";
    // This is set while the transfer is under way, because the choice between climbing and hanging
    // free is made when its animation ends.
    VN->SetFeetOnWall(bFeetOnWall);
    Notify(TEXT("VNTransferAnimEnd"));
    Tick();
    EXPECT_TRUE(In(bFeetOnWall ? FGloam3CState_VNClimb::StaticStateTypeId() : FGloam3CState_VNFreeHang::StaticStateTypeId()))
        << bFeetOnWall;
    EXPECT_EQ(Hero->Location, FVector(150, 80, 200)) << "the placement put the hero on the next edge";
    EXPECT_EQ(VN->bNoPlacementTarget, 1);
    Machine.Stop(TRUE);
    Seen.Empty();
  }
}

TEST_F(VNStatesTest, AReattachHangsAgainUnlessAHitBreaksIt) {
  for (const UBOOL bHit : {FALSE, TRUE}) {
    Hang();
    FGloam3CVNNodeHandler* Detach = VN->Handlers[FGloam3CVNNodeHandler::Detach];
    Detach->Target = VN->EntryTarget;
    Detach->Target.Point = FVector(150, 0, 150);
    FGameStateMachine Reattach;
    // The reattach state takes the detach handler as its parameter, not the navigation as the pipe
    // state does. It runs in a machine of its own, while Machine only supplies the hang it starts
    // from.
    Reattach.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CState_VNReattach>(), reinterpret_cast<QWORD>(Detach)},
                   nullptr, 1024);
    Reattach.Tick(Frame30Hz);
    INT Step1 = -1;
    Mesh->GetAnimVariableInt(FName(TEXT("VN_eReattachState")), Step1);
    EXPECT_EQ(Step1, 1);
    EXPECT_EQ(Variable(TEXT("VN_bReattaching")), 1);
    // The hit arrives in step 1, before any notify. The animation steps are then played out the
    // same way in both cases, so the hit alone decides between the fall and the hang.
    if (bHit) {
      FGloam3CEvent_HitApplied Hit(Hero);
      Reattach.DispatchEvent(FGloam3CPawnEvent(Hit));
    }
    // The reattach goes through numbered steps that wait for the same notify, hence one notify and
    // one frame per round. The counter hides the fixture's Notify, which would send to Machine and
    // not to Reattach.
    for (INT Notify = 0; Notify < 3; ++Notify) {
      Reattach.DispatchEvent(FGloam3CAnimNotifyEvent(nullptr, FName(TEXT("VNReattachAnimEnd"))));
      Reattach.Tick(Frame30Hz);
    }
    const INT Expected = bHit ? FGloam3CState_VNFall::StaticStateTypeId() : FGloam3CState_VNHang::StaticStateTypeId();
    EXPECT_TRUE(Reattach.IsInState(Expected)) << bHit;
    Reattach.Stop(TRUE);
    Machine.Stop(TRUE);
    Seen.Empty();
  }
}

TEST_F(VNStatesTest, ClimbingTransfersTooSteepForTheClawAreRefused) {
  const auto Up = [](FLOAT _Degrees) {
    const FLOAT Radians = _Degrees * 3.14159265f / 180.f;
    return FVector(std::cos(Radians), 0.f, std::sin(Radians));
  };
  // The rule applies on a claw surface or when a claw target was found; from ledge to ledge 45
  // degrees is fine. It refuses a band of slanted directions, not everything steep: 10 degrees
  // passes, 45 and 67 are refused, and 70 passes again as nearly vertical. Up and down count
  // alike, as -45 and -70 show.
  const struct {
    INT Context;
    UBOOL bFoundClaw;
    FLOAT Degrees;
    UBOOL bAllowed;
  } Cases[] = {
      {VNC_Claw, FALSE, 10.f, TRUE},   {VNC_Claw, FALSE, 45.f, FALSE}, {VNC_Claw, FALSE, 67.f, FALSE},
      {VNC_Claw, FALSE, 70.f, TRUE},   {VNC_Ledge, TRUE, 45.f, FALSE}, {VNC_Ledge, TRUE, -70.f, TRUE},
      {VNC_Ledge, FALSE, 45.f, TRUE},  {VNC_Claw, FALSE, -45.f, FALSE},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(FGloam3CState_VNClimb::IsTransferDirectionAllowed(Case.Context, Case.bFoundClaw, Up(Case.Degrees)),
              Case.bAllowed)
        << Case.Context << " " << Case.bFoundClaw << " " << Case.Degrees;
  }
}

TEST_F(VNStatesTest, HoldingTheStickOnAPipePastTheDelayClimbsFast) {
  FGameStateMachine Pipe;
  Pipe.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CState_VNOnPipe>(), reinterpret_cast<QWORD>(VN)}, nullptr, 1024);
  VN->InputAxes[0] = 0.f;
  VN->InputAxes[1] = 1.f;
  INT Fast = 0;
  // Fifteen frames of 0.05 make 0.75 seconds, still short of the delay. The six frames further
  // down bring it to 1.05 seconds, just past it.
  for (INT Frame = 0; Frame < 15; ++Frame) Pipe.Tick(0.05f);
  // The lookup itself must succeed, or the 0 checked next would only be the initial value of Fast.
  ASSERT_TRUE(Mesh->GetAnimVariableInt(FName(TEXT("VN_bFastSpeed")), Fast));
  EXPECT_EQ(Fast, 0) << "one second is the delay";
  for (INT Frame = 0; Frame < 6; ++Frame) Pipe.Tick(0.05f);
  Mesh->GetAnimVariableInt(FName(TEXT("VN_bFastSpeed")), Fast);
  EXPECT_EQ(Fast, 1);
  VN->InputAxes[1] = 0.f;
  Pipe.Tick(0.05f);
  Mesh->GetAnimVariableInt(FName(TEXT("VN_bFastSpeed")), Fast);
  EXPECT_EQ(Fast, 0) << "letting go of the stick resets it";
  Pipe.Stop(TRUE);
}

TEST_F(VNStatesTest, TheLedgeHopPromptShowsWhileTheHopIsAvailableAndIsUsedWhenTaken) {
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(Game);
  Level.GetWorldInfo()->Game = Game;
  Game->Init();
  auto* Prompts = Cast<UGloamUIContextualActionsComponent>(
      Game->UIComponentManager->RegisterComponent(UGloamUIContextualActionsComponent::StaticClass(), GLOAMUI_ContextualActions));
  ASSERT_TRUE(BindContextualActionClips(Prompts, {TEXT("CA_LedgeHop")}));
  Player->PlayerInput = ConstructObject<UGloamPlayerInput>(Player);
  FActionRequestRegistry& Registry = FActionRequestRegistry::Get();
  const FName Hop(TEXT("VN_LedgeHop"));
  FActionRequestDelegate* Entry = Registry.Find(Hop);
  // The registry belongs to the process, so another test may have registered the action already.
  // It is added only when absent, with a check that always allows it.
  if (!Entry) Entry = &Registry.Register(Hop, nullptr, &ActionRequestAlwaysAvailable, nullptr, nullptr, NAME_None);
  // The table is the process's: leave its frame list as it was found.
  struct FRestore {
    FActionRequestRegistry& Registry;
    FActionRequestDelegate* Entry;
    // As a destructor this also runs when a failed ASSERT returns from the test early, so the
    // entry cannot stay in the shared list for the tests that follow.
    ~FRestore() { Registry.AvailableActionRequests.RemoveItem(Entry); }
  } Restore{Registry, Entry};
  const FName Prompt(TEXT("CA_LedgeHop"));
  Hang();
  EXPECT_FALSE(Prompts->IsActionRequested(Prompt)) << "no hop in reach yet";
  // Feet kept on the wall, so the hero stays climbing.
  auto Frame = [this] {
    VN->bFeetOnWallLast = 1;
    Tick();
  };

  // The climb shows the prompt for as long as the action is in this list. Adding and removing the
  // entry by hand stands for the hop coming into reach and going out of it.
  Registry.AvailableActionRequests.AddItem(Entry);
  Frame();
  EXPECT_TRUE(Prompts->IsActionRequested(Prompt));
  Registry.AvailableActionRequests.RemoveItem(Entry);
  Frame();
  EXPECT_FALSE(Prompts->IsActionRequested(Prompt));
  EXPECT_FALSE(FindPromptWidget(Prompts, Prompt)) << "it went out of reach and faded, it was not used";

  Registry.AvailableActionRequests.AddItem(Entry);
  Frame();
  ASSERT_TRUE(Prompts->IsActionRequested(Prompt));
  Action(TEXT("VN_LedgeHop"));
  Frame();
  EXPECT_TRUE(In(FGloam3CState_VNLedgeHop::StaticStateTypeId()));
  EXPECT_FALSE(Prompts->IsActionRequested(Prompt));
  // The prompt disappears in both cases, and only its outro tells them apart: a hop out of reach
  // leaves no widget behind, while a hop that was taken plays the label outro.
  EXPECT_EQ(PromptOutroKind(Prompts, Prompt), CAKIND_Label) << "taking the hop uses the prompt";
}

}  // namespace
