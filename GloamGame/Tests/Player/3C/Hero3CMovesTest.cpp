// The hero's "3C" machine with its move framework: the default state's nested locomotion, the
// routers, the dash composite, the input filter, death and the move saved at checkpoints.
#include "3C/Gloam3CComponentManager.h"
#include "MoveRouteTestSupport.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/Gloam3CRootState.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CMelee.h"
#include "TestLevelBuilder.h"
#include "UnArchiveMemory.h"
#include "UnPlayerInput.h"

#include <gtest/gtest.h>

namespace {

// Stands in for a move that lands in its own files.
class FTestRoutedState : public FGloam3CState {
  DECLARE_3C_STATE(FTestRoutedState)

public:
  using FGloam3CState::FGloam3CState;
};

// Puts a route for the test's length and restores the one before.
const FGloam3CRoute TestRoute{Gloam3CFactory<FTestRoutedState>(), FTestRoutedState::StaticStateTypeId()};

}  // namespace

class Hero3CMovesTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->StateMachine && Manager->Controller);
    PC = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(PC);
    if (!PC->PlayerInput) PC->PlayerInput = ConstructObject<UPlayerInput>(PC);
  }

  FGloam3CController& Controller() const { return *Manager->Controller; }
  void Tick() { Manager->Tick3C(1.f / 30.f); }
  // The forward stick as the player input leaves it: the controller's move input and the engine's axis.
  void Stick(FLOAT _Forward) {
    PC->mMoveInput = FVector2D(0.f, _Forward);
    PC->PlayerInput->aForward = _Forward;
  }
  UBOOL InState(INT _Id) const { return Manager->StateMachine->IsInState(_Id); }
  TArray<FName> Filter() const {
    TArray<FName> Names;
    FGloam3CInputFilterRequest Request(Names);
    Request.mFlags |= FGameStateEvent::FLAG_InnermostFirst;
    Manager->StateMachine->DispatchEvent(Request);
    return Names;
  }
  TArray<FString> Listing() const {
    TArray<FString> Lines;
    DescribeGameStateMachines(GLOAM_3CMachineName, Lines);
    return Lines;
  }

  FTestLevelBuilder Level{TEXT("Hero3CMovesMap")};
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
};

TEST_F(Hero3CMovesTest, OneTickStacksRootDefaultLocomotionAndStandingUnderTheRegisteredName) {
  const TArray<FGameStateMachine*> Found = FindGameStateMachines(TEXT("3C HSM"));
  ASSERT_EQ(Found.Num(), 1);
  EXPECT_EQ(Found(0), Manager->StateMachine);

  Tick();
  const TArray<FString> Lines = Listing();
  ASSERT_EQ(Lines.Num(), 5);
  EXPECT_EQ(Lines(1), FString(TEXT("  FGloam3CRootState")));
  EXPECT_EQ(Lines(2), FString(TEXT("  FGloam3CDefaultState")));
  EXPECT_EQ(Lines(3), FString(TEXT("    FGloam3CLocomotionState")));
  EXPECT_EQ(Lines(4), FString(TEXT("    FGloam3CStandingState")));
  EXPECT_TRUE(InState(FGloam3CStandingState::StaticStateTypeId())) << "found inside the composite's nested machine";
  EXPECT_EQ(Controller().DefaultStateActive, 1);
  EXPECT_EQ(Controller().RestoreFlag, 1);
  EXPECT_EQ(Controller().ViewFlags & 1u, 1u) << "the view limits are written on entry";
  EXPECT_EQ(Controller().ViewLimits[1], Gloam3CDegreesToRotatorUnits(Hero->mHeroSettings->m3CViewPitchMax));
}

TEST_F(Hero3CMovesTest, TheStickMovesTheHeroFromAMagnitudeOfOneTenThousandth) {
  const struct {
    FLOAT Forward;
    UBOOL bMoving;
  } Cases[] = {{0.f, FALSE}, {0.00009f, FALSE}, {1e-4f, TRUE}, {-1e-4f, TRUE}, {0.5f, TRUE}, {0.f, FALSE}};
  Tick();
  for (const auto& Case : Cases) {
    Stick(Case.Forward);
    Tick();
    EXPECT_EQ(InState(FGloam3CMovingState::StaticStateTypeId()), Case.bMoving) << Case.Forward;
    EXPECT_EQ(InState(FGloam3CStandingState::StaticStateTypeId()), !Case.bMoving) << Case.Forward;
  }
  Stick(1.f);
  Tick();
  EXPECT_GT(Controller().DesiredVelocity.Size(), 0.f) << "the moving state asks for a velocity";
  Stick(0.f);
  Tick();
  Tick();
  EXPECT_TRUE(Controller().DesiredVelocity.IsZero()) << "standing asks for none";
}

TEST_F(Hero3CMovesTest, DashEntersTheDashCompositeAndReturnsToTheDefaultStateWhenTheDashEnds) {
  Tick();
  Stick(1.f);
  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Dash"))));
  Tick();
  EXPECT_TRUE(InState(FGloam3CDashCompositeState::StaticStateTypeId()));
  EXPECT_TRUE(IsHeroInDashState(Hero));
  EXPECT_FALSE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_EQ(Controller().CurrentMoveKind, 2);
  EXPECT_EQ(Controller().RestoreFlag, 0);
  EXPECT_EQ(Controller().DefaultStateActive, 0);

  const TArray<FName> Names = Filter();
  EXPECT_EQ(Names.Num(), 22) << "the dash composite's list";
  EXPECT_TRUE(Names.ContainsItem(FName(TEXT("VN_JumpEntry"))));
  EXPECT_FALSE(Names.ContainsItem(FName(TEXT("Dash"))));
  EXPECT_TRUE(Manager->RequestAction(FName(TEXT("GapJump")))) << "no gap-jump target: spent, the dash goes on";
  Tick();
  EXPECT_TRUE(IsHeroInDashState(Hero));
  // The stick turned back ends the dash.
  Stick(-1.f);
  Tick();
  Tick();
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_EQ(Controller().CurrentMoveKind, 0);
  EXPECT_EQ(Controller().RestoreFlag, 1);
}

TEST_F(Hero3CMovesTest, TheInputFilterListsEachAcceptedActionOnce) {
  Tick();
  TArray<FName> Names = Filter();
  EXPECT_EQ(Names.Num(), 33);
  for (const FName& Name : Names) {
    INT Count = 0;
    for (const FName& Other : Names) Count += Other == Name;
    EXPECT_EQ(Count, 1) << *Name.ToString();
  }

  // Two states accepting the same names, and names already asked for by the input side.
  TArray<FName> Collected;
  Collected.AddItem(FName(TEXT("Dash")));
  FGloam3CInputFilterRequest Request(Collected);
  TArray<FName> Accepted;
  Accepted.AddItem(FName(TEXT("Dash")));
  Accepted.AddItem(FName(TEXT("Interact")));
  AppendInputFilterNames(Request, Accepted);
  AppendInputFilterNames(Request, Accepted);
  ASSERT_EQ(Collected.Num(), 2);
  EXPECT_EQ(Collected(1), FName(TEXT("Interact")));
}

TEST_F(Hero3CMovesTest, TheDefaultRouterStartsTheRoutedMovesAndKeepsTheBowHoldWhileLocked) {
  FScopedRoute Marksman(ROUTE_Marksman, TestRoute);
  FScopedRoute Ladder(ROUTE_Ladder, TestRoute);
  const struct {
    const TCHAR* Action;
    UBOOL bBowHoldLock;
    UBOOL bConsumed;
    UBOOL bRouted;
  } Cases[] = {
      {TEXT("Bow_Hold"), TRUE, FALSE, FALSE},     {TEXT("Bow_Hold"), FALSE, TRUE, TRUE},
      {TEXT("Bow_Enter"), TRUE, TRUE, TRUE},      {TEXT("LadderTopEntry"), FALSE, TRUE, TRUE},
      {TEXT("Crouch_Hold"), FALSE, TRUE, FALSE},  {TEXT("CornerLock_Enter"), FALSE, TRUE, FALSE},
      {TEXT("Unknown_Action"), FALSE, FALSE, FALSE},
  };
  for (const auto& Case : Cases) {
    Manager->Restart3CMachine(TRUE);
    Tick();
    Controller().bBowHold = Case.bBowHoldLock;
    EXPECT_EQ(Manager->RequestAction(FName(Case.Action)), Case.bConsumed) << Case.Action;
    Tick();
    EXPECT_EQ(InState(FTestRoutedState::StaticStateTypeId()), Case.bRouted) << Case.Action;
    EXPECT_EQ(InState(FGloam3CDefaultState::StaticStateTypeId()), !Case.bRouted) << Case.Action << ": replaced when routed";
  }
}

TEST_F(Hero3CMovesTest, MeleeActionsWriteBothQueuedFlagsAndStartTheAttackAsAChild) {
  FScopedRoute Attack(ROUTE_MeleeAttack, TestRoute);
  const struct {
    const TCHAR* Action;
    DWORD Before;
    DWORD After;
  } Cases[] = {
      {TEXT("MeleeAttackCharge"), 0x8, 0x10},
      {TEXT("MeleeAttackCombo"), 0x10, 0x8},
      {TEXT("MeleeAttackCombo"), 0x40 | 0x18, 0x40 | 0x8},
  };
  for (const auto& Case : Cases) {
    Manager->Restart3CMachine(TRUE);
    Tick();
    FGloamMeleeMoveRequest* Melee = Controller().GetMeleeMoveRequest();
    ASSERT_TRUE(Melee);
    Melee->MeleeFlags = Case.Before;
    EXPECT_TRUE(Manager->RequestAction(FName(Case.Action)));
    EXPECT_EQ(Melee->MeleeFlags, Case.After) << Case.Action;
    Melee->MeleeFlags &= ~(DWORD)FGloamMeleeMoveRequest::MF_CombatStance;
    Tick();
    EXPECT_TRUE(InState(FTestRoutedState::StaticStateTypeId())) << Case.Action;
    EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId())) << "the default state stays below";
  }
}

TEST_F(Hero3CMovesTest, DeathSetsTheEndKindFromTheCrouch) {
  for (const UBOOL bCrouched : {TRUE, FALSE}) {
    Controller().DeathKind = -1;
    if (bCrouched) {
      Hero->mHeroFlags |= HEROFLAG_Crouched;
    } else {
      Hero->mHeroFlags &= ~HEROFLAG_Crouched;
    }
    EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Death"))));
    EXPECT_EQ(Controller().DeathKind, bCrouched ? 6 : 0);
  }
}

TEST_F(Hero3CMovesTest, TheSavedMoveKindIsZeroInCinematicModeAndAKindNoMoveOwnsLoadsThroughTheDefaultMove) {
  const struct {
    INT Kind;
    UBOOL bCinematic;
    BYTE Saved;
  } Saves[] = {{2, FALSE, 2}, {2, TRUE, 0}, {16, FALSE, 16}};
  for (const auto& Case : Saves) {
    Controller().CurrentMoveKind = Case.Kind;
    PC->bCinematicMode = Case.bCinematic;
    TArray<BYTE> Bytes;
    FMemoryWriter Writer(Bytes);
    Manager->SaveControllerCheckpoint(Writer);
    ASSERT_GE(Bytes.Num(), 1);
    EXPECT_EQ(Bytes(0), Case.Saved);
  }
  PC->bCinematicMode = FALSE;

  // A dash's record: the kind, then where the dash started (a kind without it is damaged).
  TArray<BYTE> DashRecord;
  {
    FMemoryWriter Writer(DashRecord);
    BYTE Kind = 2;
    FVector Start = Hero->Location;
    Writer << Kind << Start.X << Start.Y << Start.Z;
  }
  const struct {
    TArray<BYTE> Bytes;
    UBOOL bLoaded;
    INT Kind;
  } Loads[] = {{DashRecord, TRUE, 2}, {{2}, FALSE, 0}, {{17}, TRUE, 17}, {{200}, TRUE, 200}, {{}, FALSE, 0}};
  for (const auto& Case : Loads) {
    Controller().CurrentMoveKind = 5;
    FMemoryReader Reader(Case.Bytes);
    EXPECT_EQ(Manager->LoadControllerCheckpoint(Reader), Case.bLoaded) << Case.Kind;
    EXPECT_EQ(Controller().CurrentMoveKind, Case.Kind);
    EXPECT_EQ(Controller().bResumingFromCheckpoint, Case.bLoaded);
    EXPECT_EQ(Controller().RestoreFlag, 1);
  }
}

TEST_F(Hero3CMovesTest, ARestoredMoveWhoseRequestCannotRebuildItFallsBackToWalking) {
  // Kind 2 has a request of its own; kind 200 no move at all.
  for (const INT Kind : {2, 200}) {
    Tick();
    Controller().CurrentMoveKind = Kind;
    TArray<BYTE> Bytes;
    FMemoryWriter Writer(Bytes);
    Manager->SaveControllerCheckpoint(Writer);
    FMemoryReader Reader(Bytes);
    ASSERT_TRUE(Manager->LoadControllerCheckpoint(Reader)) << Kind;
    Manager->StateMachine->PopStates(1, TRUE);
    Tick();
    EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId())) << Kind;
    EXPECT_FALSE(InState(FGloam3CResumeState::StaticStateTypeId())) << Kind;
    EXPECT_FALSE(Controller().bResumingFromCheckpoint);
    EXPECT_EQ(Controller().GetRestoreRequest()->Target, nullptr);
  }
}

TEST_F(Hero3CMovesTest, GetMoveStateForKindMapsTheKindTable) {
  const struct {
    INT Kind;
    INT Entry;
  } Cases[] = {{0, 0},  {1, 13}, {2, 7},  {3, 12},  {4, 11},  {5, 2},  {6, 19},  {8, 19}, {9, 10},
               {10, 10}, {11, 6}, {12, 3}, {13, 3}, {14, 15}, {15, 15}, {16, 8}, {17, 0}, {-1, 0}};
  ASSERT_GE(Controller().MoveRequests.Num(), MOVEREQ_Count) << "the request entries, then the other moves";
  for (const auto& Case : Cases) {
    EXPECT_EQ(Controller().GetMoveStateForKind(Case.Kind), Controller().MoveRequests(Case.Entry)) << Case.Kind;
  }
}

namespace {

// A nested chain that moves on once without finishing: A becomes B.
class FTestNestedB : public FGloam3CState {
  DECLARE_3C_STATE(FTestNestedB)
public:
  using FGloam3CState::FGloam3CState;
};
class FTestNestedA : public FGloam3CState {
  DECLARE_3C_STATE(FTestNestedA)
public:
  using FGloam3CState::FGloam3CState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FTestNestedB>());
  }
};
class FTestDashComposite : public FGloam3CDashCompositeState {
public:
  using FGloam3CDashCompositeState::FGloam3CDashCompositeState;
  void SetupSubMachine(FGameStateMachine& _SubMachine) override {
    _SubMachine.Start(FGameStateMachineDesc{Gloam3CFactory<FTestNestedA>()}, nullptr, GLOAM_SubMachinePoolBlock);
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override {
    ++Evaluations;
    FGloam3CDashCompositeState::CheckTransition(_Out, _DeltaTime);
  }
  static INT Evaluations;
};
INT FTestDashComposite::Evaluations = 0;

}  // namespace

TEST(Hero3CCompositeTest, ANestedChangeMarksTheOuterMachineOnceAndTheNestedStatesStayFindable) {
  FGameStateMachine Machine;
  Machine.Start(FGameStateMachineDesc{&ConstructGameState<FTestDashComposite>}, nullptr, 1024);
  FTestDashComposite::Evaluations = 0;
  Machine.Tick(1.f / 30.f);
  EXPECT_LT(FTestDashComposite::Evaluations, 5) << "the walk settles instead of running to the cap";
  EXPECT_EQ(Machine.GetNumStates(), 2);
  EXPECT_EQ(Machine.GetTopState()->GetStateTypeId(), FGameTerminalState::StaticStateTypeId());
  EXPECT_TRUE(Machine.IsInState(FTestNestedB::StaticStateTypeId()));
  EXPECT_FALSE(Machine.IsInState(FTestNestedA::StaticStateTypeId()));
  Machine.Stop(TRUE);
  EXPECT_FALSE(Machine.IsInState(FTestNestedB::StaticStateTypeId())) << "unlinked on exit";
}
