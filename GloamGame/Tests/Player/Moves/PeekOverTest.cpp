// The peek-over on a running game: a railing at the floor's edge starts a peek on its first tick, a
// low wall only after its delay of pushing, the stick's 45-degree limit, and a peek that rises,
// holds and sinks back to walking when the stick lets go.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "GloamActionMapManager.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CPeekOver.h"
#include "TestFrames.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"
#include "MoveTestHero.h"
#include "WorldLifeTestSupport.h"
#include "GuidanceTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Most tests call CheckPeekOver directly and read its findings from Request; the others go on to
// request the peek and tick the machine through its states. The stick and the railing are the
// inputs.
class PeekOverTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    // At the floor's edge (x = 1000), facing over it.
    const FMoveTestHero Spawned = SpawnMoveTestHero(*Level, FVector(960, 0, 80.5f));
    ASSERT_TRUE(Spawned.IsComplete());
    Hero = Spawned.Hero;
    Manager = Spawned.Manager;
    PC = Spawned.PC;
    // Hung on the hero before the machine restarts. Tests change its fields afterwards and the
    // checks see the new values, since both hold the same object.
    Settings = ConstructObject<UGloam3CSettings_PeekOver>(Level->GetPackage());
    Hero->mHeroSettings->mPeekOver3CSettings = Settings;
    Request = GetPeekOverRequest(Manager->Controller);
    ASSERT_TRUE(Request) << "the move container builds the peek-over request";
    // A railing a metre high along the edge; its normal faces the hero.
    Railing = FGloamTraversalEdge::Make(FVector(1000, -200, 100), FVector(1000, 200, 100), FVector(0, 0, 1));
    Railing.Kind = TEK_Segment;
    Railing.Normal = FVector(-1, 0, 0);
    // The edge points at the fixture's own member, which lives as long as the test. A copy, such
    // as the low wall made from it, still points here.
    Railing.Element = &Railing;
    Manager->Restart3CMachine(TRUE);
    Tick();
  }
  void Tick(INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) Manager->Tick3C(Frame30Hz);
  }
  // Writes the axes straight into the player's input, where they stay until the next call.
  void Stick(FLOAT _Strafe, FLOAT _Forward) {
    PC->PlayerInput->aStrafe = _Strafe;
    PC->PlayerInput->aForward = _Forward;
  }
  // Hands the railing over as it stands, so a test changes its height or place before calling
  // this.
  void AddRailing() { HoldGuidancePoint(*Hero, Railing); }
  UBOOL InState(INT _Id) const { return Manager->StateMachine->IsInState(_Id); }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  UGloam3CSettings_PeekOver* Settings = nullptr;
  FGloamPeekOverRequest* Request = nullptr;
  FGloamTraversalEdge Railing;
};

}  // namespace

TEST_F(PeekOverTest, ARailingPeekStartsOnItsFirstTickUnlessCrouched) {
  AddRailing();
  Stick(0.f, 1.f);
  EXPECT_TRUE(Manager->CheckPeekOver(Frame30Hz)) << "the first tick";
  EXPECT_EQ(Request->bRailing, 1);
  // The spot lies on the hero's side of the edge at x = 1000, set back by the railing distance.
  // Yaw 0 looks along X, against the railing's normal and out over the edge.
  EXPECT_NEAR(Request->PeekLocation.X, 1000.f - Settings->RailingDistance, 1e-3f) << "behind the edge";
  EXPECT_EQ(Request->PeekRotation.Yaw, 0);
  FLOAT Railed = 0.f;
  EXPECT_TRUE(Hero->Mesh->GetAnimVariable(FName(TEXT("PeekOver_bRailing")), Railed));
  EXPECT_EQ(Railed, 1.f);
  Hero->mHeroFlags |= HEROFLAG_Crouched;
  EXPECT_FALSE(Manager->CheckPeekOver(Frame30Hz)) << "not while crouched";
  // Cleared again, so that the last check can only fail because of bDisabled.
  Hero->mHeroFlags &= ~HEROFLAG_Crouched;
  Settings->bDisabled = TRUE;
  EXPECT_FALSE(Manager->CheckPeekOver(Frame30Hz));
}

TEST_F(PeekOverTest, TheStickMustPointForwardWithinFortyFiveDegrees) {
  AddRailing();
  // The limit itself counts as forward: strafe 1 with forward 1 is exactly 45 degrees, while
  // forward 0.99 makes it about 45.3. A released stick has no direction and finds nothing.
  const struct {
    const char* Name;
    FLOAT Strafe, Forward;
    UBOOL bFound;
  } Cases[] = {
      {"straight ahead", 0.f, 1.f, TRUE},
      {"exactly 45 degrees off", 1.f, 1.f, TRUE},
      {"a touch past 45 degrees", 1.f, 0.99f, FALSE},
      {"released", 0.f, 0.f, FALSE},
      {"backwards", 0.f, -1.f, FALSE},
  };
  for (const auto& Case : Cases) {
    Stick(Case.Strafe, Case.Forward);
    EXPECT_EQ(Manager->CheckPeekOver(Frame30Hz), Case.bFound) << Case.Name;
  }
}

TEST_F(PeekOverTest, ARailingOutsideTheHeightBandOrWithoutADropIsNotUsed) {
  // Both ends are raised together, so the edge stays level and only its height is out of bounds.
  Railing.Start.Z = Railing.End.Z = Settings->RailingMaxHeight + 30.f;
  AddRailing();
  Stick(0.f, 1.f);
  EXPECT_FALSE(Manager->CheckPeekOver(Frame30Hz)) << "too high";
  // The raised railing is dropped and the height set back to 100, so the missing drop is the only
  // reason left to refuse. The hero moves along and stays 40 units from the railing, but the floor
  // now runs on for 100 units behind it.
  ClearHeldGuidancePoints(*Hero);
  Railing.Start.Z = Railing.End.Z = 100.f;
  Railing.Start.X = Railing.End.X = 900.f;
  Hero->SetLocation(FVector(860, 0, 80.5f));
  AddRailing();
  EXPECT_FALSE(Manager->CheckPeekOver(Frame30Hz)) << "the floor goes on beyond it";
}

TEST_F(PeekOverTest, ALowWallWaitsForItsDelayOfContinuousPushing) {
  Settings->WallPeekDelay = 0.1f;
  FGloamTraversalEdge Wall = Railing;
  // The wall's normal points away from the hero, unlike the railing's, and the wall is offered as
  // the hero's current traversal edge instead of a guidance point.
  Wall.Normal = FVector(1, 0, 0);
  Hero->mCurrentTraversalEdge = Wall;
  Stick(0.f, 1.f);
  // Two checks of 0.06 s add up to 0.12, past the delay of 0.1, and still answer FALSE; the third
  // in a row succeeds. That fits a timer compared before the check adds its own time. Letting go
  // sets it back, so three fresh checks are needed.
  EXPECT_FALSE(Manager->CheckPeekOver(0.06f));
  EXPECT_FALSE(Manager->CheckPeekOver(0.06f));
  Stick(0.f, 0.f);
  EXPECT_FALSE(Manager->CheckPeekOver(0.06f)) << "letting go restarts the wait";
  Stick(0.f, 1.f);
  EXPECT_FALSE(Manager->CheckPeekOver(0.06f));
  EXPECT_FALSE(Manager->CheckPeekOver(0.06f));
  EXPECT_TRUE(Manager->CheckPeekOver(0.06f));
  EXPECT_EQ(Request->bRailing, 0);
  // The timer is back at zero after a success, so the next wall has to wait its full delay.
  EXPECT_FLOAT_EQ(Request->DetectTimer, 0.f);
}

TEST_F(PeekOverTest, APeekRisesHoldsAndSinksBackWhenTheStickLetsGo) {
  Settings->RiseTime = 0.2f;
  Settings->LowerTime = 0.2f;
  AddRailing();
  Stick(0.f, 1.f);
  // The check comes before the request because it fills in the spot and the rotation that the peek
  // moves the hero to.
  ASSERT_TRUE(Manager->CheckPeekOver(Frame30Hz));
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("PeekOver_Enter"))));
  Tick();
  EXPECT_TRUE(IsHeroInPeekOverState(Hero));
  EXPECT_TRUE(InState(FGloam3CPeekOverRiseState::StaticStateTypeId()));
  // The rise of 0.2 s takes six ticks at 30 Hz, so ten more lead well into the hold; the same
  // count covers the lowering below.
  Tick(10);
  EXPECT_TRUE(InState(FGloam3CPeekOverHoldState::StaticStateTypeId()));
  EXPECT_FLOAT_EQ(Request->PeekValue, 1.f);
  EXPECT_NEAR(Hero->Location.X, 1000.f - Settings->RailingDistance, 1e-2f) << "moved to the spot";
  EXPECT_EQ(Manager->Controller->ViewLimits[0], Gloam3CDegreesToRotatorUnits(Settings->HoldPitchMin));
  Stick(0.f, 0.f);
  Tick();
  EXPECT_TRUE(InState(FGloam3CPeekOverLowerState::StaticStateTypeId()));
  Tick(10);
  EXPECT_FALSE(IsHeroInPeekOverState(Hero));
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  // Starts at -1, so the 0 below must have been read from the mesh.
  INT Active = -1;
  EXPECT_TRUE(Hero->Mesh->GetAnimVariableInt(FName(TEXT("PeekOver_bActive")), Active));
  EXPECT_EQ(Active, 0);
}

TEST_F(PeekOverTest, CrouchAtARailingEndsThePeekAndAtALowWallIsLeftToOthers) {
  AddRailing();
  Stick(0.f, 1.f);
  ASSERT_TRUE(Manager->CheckPeekOver(Frame30Hz));
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("PeekOver_Enter"))));
  Tick(3);
  ASSERT_TRUE(InState(FGloam3CPeekOverRiseState::StaticStateTypeId()));
  // The peek tells a railing from a low wall by this variable when the input comes, so changing it
  // is enough to switch cases in the middle of a peek.
  Hero->Mesh->SetAnimVariableBool(FName(TEXT("PeekOver_bRailing")), FALSE);
  FGloam3CPeekOverState* Peek = nullptr;
  for (INT Index = 0; Index < Manager->StateMachine->GetNumStates(); ++Index) {
    FGameState* State = Manager->StateMachine->GetState(Index);
    // The type id is compared first because static_cast does not check the state's real type.
    if (State->GetStateTypeId() == FGloam3CPeekOverState::StaticStateTypeId()) Peek = static_cast<FGloam3CPeekOverState*>(State);
  }
  ASSERT_TRUE(Peek);
  // The state is asked directly to see its answer: 0 leaves the action to others, 1 takes it. Only
  // the second call makes the peek sink, straight from the rise without passing through the hold.
  EXPECT_EQ(Peek->OnInputAction(FGloam3CInputActionEvent(FName(TEXT("Crouch_Enter")))), 0) << "a low wall";
  Hero->Mesh->SetAnimVariableBool(FName(TEXT("PeekOver_bRailing")), TRUE);
  EXPECT_EQ(Peek->OnInputAction(FGloam3CInputActionEvent(FName(TEXT("Crouch_Enter")))), 1);
  Tick();
  EXPECT_TRUE(InState(FGloam3CPeekOverLowerState::StaticStateTypeId())) << "the peek sinks back at once";
}
