// The gap jump: its long-jump threshold and turn arithmetic, its checkpoint record, and on a small
// level the jump the guidance offers, its end on the landing or at stick input once interruptible,
// a chained jump, and the fall a bump turns it into.
#include "3C/Gloam3CDefaultState.h"
#include "GloamActionMapManager.h"
#include "HeroScenarioFixture.h"
#include "MoveRouteTestSupport.h"
#include "Moves/Gloam3CGapJump.h"
#include "Pawn/GloamHero3CEvents.h"
#include "UnArchiveMemory.h"
#include "UnClassBuilder.h"
#include "UnWorldInfo.h"

#include <cmath>
#include <limits>
#include <set>

namespace {

// Answers every held-action query from the Held set, bypassing real input. A name that was not
// inserted reads as not held, so a test opts in action by action.
class UTestGapJumpActionMap : public UGloamActionMapManager {
  DECLARE_CLASS(UTestGapJumpActionMap, UGloamActionMapManager, CLASS_Transient, GapJumpTest)

public:
  std::set<FName> Held;
  UBOOL IsActionRequested(FName _Action) override { return Held.count(_Action) != 0; }
};
IMPLEMENT_CLASS(UTestGapJumpActionMap) {}

// Where a bump sends the jump.
class FTestFallState : public FGloam3CState {
  DECLARE_3C_STATE(FTestFallState)

public:
  using FGloam3CState::FGloam3CState;
};

// The comparison is strict: a distance equal to mLongJumpDistance still counts as short, and
// 300.01 against 300 is the first long case in the table. Changing it to an inclusive test would
// flip the 300 row.
TEST(GapJumpArithmeticTest, ALandingExactlyAtTheLongJumpDistanceIsAShortJump) {
  UGloam3CSettings_GapJump* Settings = ConstructObject<UGloam3CSettings_GapJump>();
  Settings->mLongJumpDistance = 300.f;
  const struct {
    FLOAT Distance;
    UBOOL bLong;
  } Cases[] = {{0.f, FALSE}, {299.9f, FALSE}, {300.f, FALSE}, {300.01f, TRUE}, {1000.f, TRUE}};
  for (const auto& Case : Cases) EXPECT_EQ(IsLongGapJump(Case.Distance, *Settings), Case.bLong) << Case.Distance;
}

TEST(GapJumpArithmeticTest, TheTurnStepsAtTheTurnRateAndEndsExactlyOnTheTarget) {
  // 90 degrees a second over a tenth of a second: 9 degrees, 1638 units.
  const struct {
    const char* Name;
    INT PawnYaw;
    INT TargetYaw;
    // The signed yaw change for this one frame. From 32000 to -32000 the raw difference is -64000;
    // wrapped by a full turn of 65536 it becomes +1536. That is below the 1638 the rate allows, so
    // the step covers the whole way and the turn ends.
    INT Step;
    UBOOL bEnded;
  } Cases[] = {
      {"left, far", 0, 10000, 1638, FALSE},
      {"right, far", 0, -10000, -1638, FALSE},
      {"within a step: the rest of the way", 0, 1000, 1000, TRUE},
      {"already there", 500, 500, 0, TRUE},
      {"across the half turn: the short way", 32000, -32000, 1536, TRUE},
      {"a full turn apart is no turn", 0, 65536, 0, TRUE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Starts as the opposite of the expected answer, so a call that leaves the output flag
    // unwritten fails in both directions.
    UBOOL bEnded = !Case.bEnded;
    EXPECT_EQ(GetGapJumpTurnStep(Case.PawnYaw, Case.TargetYaw, 0.1f, 90.f, bEnded), Case.Step);
    EXPECT_EQ(bEnded, Case.bEnded);
  }
}

// Gives each test a hero in the default state with a jump target 250 units ahead. Tests change
// Target or bHasTarget, call Jump() and then drive the state with animation notifies and frames.
class GapJumpTest : public FHeroScenarioFixture {
 protected:
  // The base SetUp has to run first, since it creates the level, the manager and the controller
  // that the request lookup and the settings object need.
  void SetUp() override {
    FHeroScenarioFixture::SetUp();
    // SetUp runs again for each test while the package registration outlives the fixture, so a
    // second registration in the same process is skipped.
    if (!UObject::IsNativePackageRegistered(TEXT("GapJumpTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GapJumpTest"), [](FNativePackageContents& P) { P.Class<UTestGapJumpActionMap>(); });
    }
    Request = GetGapJumpRequest(Manager->Controller);
    ASSERT_TRUE(Request);
    JumpSettings = ConstructObject<UGloam3CSettings_GapJump>(Level.GetPackage());
    // With the landing point 250 units away, a threshold of 300 puts the fixture's default jump on
    // the short side.
    JumpSettings->mLongJumpDistance = 300.f;
    JumpSettings->mViewPitchMin = -30.f;
    JumpSettings->mViewPitchMax = 40.f;
    Settings->mGapJumpSettings = JumpSettings;
    Target.LandingPoint = FVector(250.f, 0.f, 90.f);
    Target.SecondPoint = FVector(260.f, 0.f, 90.f);
    Target.GuidanceFlags = FGloamGapJumpRequest::GUIDANCE_BeamLanding;
    // The lambda reads bHasTarget and Target at each call, so a test can alter the guidance after
    // SetUp. When there is no target it returns false and leaves _Out untouched.
    Guidance = FGloamGapJumpTargetProvider::Hook().Add([this](const AGloamPawn_Hero*, FGloamGapJumpRecord& _Out) {
      if (!bHasTarget) return false;
      _Out = Target;
      return true;
    });
    // The machine needs a frame to enter its default state, and the tests request their jumps from
    // there.
    Step();
    ASSERT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  }

  // Requests the action and runs one frame, because the request is acted on in the machine's
  // update. The result tells whether the jump state is on the stack afterwards, not whether the
  // request was accepted.
  UBOOL Jump() {
    Manager->RequestAction(FName(TEXT("GapJump")));
    Step();
    return In(FGloam3CGapJumpState::StaticStateTypeId());
  }
  FLOAT AnimFloat(const TCHAR* _Name) const {
    // A value that none of the expectations uses, so a lookup that writes nothing cannot pass for
    // a real 0, 1 or -1.
    FLOAT Value = -999.f;
    Mesh->GetAnimVariable(FName(_Name), Value);
    return Value;
  }

  FGloamGapJumpRequest* Request = nullptr;
  UGloam3CSettings_GapJump* JumpSettings = nullptr;
  FGloamGapJumpRecord Target;
  UBOOL bHasTarget = TRUE;
  // Declared last, so it is destroyed before Target and bHasTarget, which its lambda reads through
  // this.
  FHookRegistration Guidance;
};

TEST_F(GapJumpTest, TheJumpTakesTheRecordAndEndsOnlyAfterTheInterruptionAtStickInput) {
  ASSERT_TRUE(Jump());
  EXPECT_TRUE(IsHeroInGapJumpState(Hero));
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 4);
  EXPECT_EQ(Request->LandingPoint, Target.LandingPoint);
  EXPECT_EQ(Request->EntryType, FGloamGapJumpRequest::ENTRY_Standing);
  EXPECT_EQ(Hero->Physics, PHYS_Flying);
  EXPECT_EQ(Mesh->RootMotionMode, RMM_Accel);
  EXPECT_EQ(Hero->mMoveMode, 14) << "250 units is a short jump";
  EXPECT_FLOAT_EQ(AnimFloat(TEXT("GapJump_fDistance")), 250.f);
  EXPECT_FLOAT_EQ(AnimFloat(TEXT("BeamNavigation_bLanding")), 1.f);
  // The settings hold degrees while the controller keeps rotator units, 65536 to a full turn: -30
  // degrees is about -5461 units. Index 0 is the lower pitch limit and index 1 the upper.
  EXPECT_EQ(Manager->Controller->ViewLimits[0], Gloam3CDegreesToRotatorUnits(-30.f));
  EXPECT_EQ(Manager->Controller->ViewLimits[1], Gloam3CDegreesToRotatorUnits(40.f));

  // The stick as the machine sees it in its tick (a world frame's input pass would clear it).
  auto TickWithStick = [this] {
    // The axis is set for exactly one machine tick and cleared again, so later ticks see a
    // released stick unless they go through this lambda too.
    Player->PlayerInput->aForward = 1.f;
    Manager->Tick3C(Frame);
    Player->PlayerInput->aForward = 0.f;
  };
  TickWithStick();
  TickWithStick();
  EXPECT_TRUE(In(FGloam3CGapJumpState::StaticStateTypeId())) << "stick input before the interruption does not end the jump";
  // Opens the window in which stick input may end the jump. The notify alone changes no state: the
  // tick without stick that follows must leave the hero jumping, and the next one with stick ends
  // it.
  Notify(TEXT("3CInterruption"));
  Manager->Tick3C(Frame);
  EXPECT_TRUE(In(FGloam3CGapJumpState::StaticStateTypeId())) << "no stick, no end";
  TickWithStick();
  EXPECT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_FALSE(IsHeroInGapJumpState(Hero));
  // Leaving the state has to undo what entry set up: walking replaces flying, root motion is
  // ignored instead of driving acceleration, and the move kind goes from 4 back to 0. A missing
  // reset would leak into the next move.
  EXPECT_EQ(Hero->Physics, PHYS_Walking);
  EXPECT_EQ(Mesh->RootMotionMode, RMM_Ignore);
  EXPECT_FLOAT_EQ(AnimFloat(TEXT("GapJump_fInitialSpeed")), -1.f);
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 0);
}

// The same notify, GapJumpAnimEnd, has two outcomes. With nothing held it clears GapJump_bActive
// and the state stays on until GapJumpLandAnimEnd; with the press held and space to stand, it
// leaves the state at once and marks the request as a chain.
TEST_F(GapJumpTest, TheLandingsEndAndAHeldGapJumpChainsTheNext) {
  ASSERT_TRUE(Jump());
  Notify(TEXT("GapJumpAnimEnd"));
  Step();
  EXPECT_TRUE(In(FGloam3CGapJumpState::StaticStateTypeId())) << "without a held press the landing plays";
  EXPECT_FLOAT_EQ(AnimFloat(TEXT("GapJump_bActive")), 0.f);
  Notify(TEXT("GapJumpLandAnimEnd"));
  Step();
  ASSERT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));

  // The press held at the jump's end, room to stand and a further gap: a chained jump.
  UTestGapJumpActionMap* Maps = ConstructObject<UTestGapJumpActionMap>(Player);
  Player->mActionMapManager = Maps;
  ASSERT_TRUE(Jump());
  // Inserted after the jump has begun, so the held press is seen at the jump's end rather than at
  // its start.
  Maps->Held.insert(FName(TEXT("GapJump")));
  Hero->mHeroFlags |= HEROFLAG_StandingSpaceFree;
  Notify(TEXT("GapJumpAnimEnd"));
  Step();
  ASSERT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  // The mark survives on the request while the hero passes through the default state. The next
  // jump turns it into the Chained entry type and clears it, so a third jump would not inherit it.
  EXPECT_EQ(Request->bChainJump, 1);
  ASSERT_TRUE(Jump());
  EXPECT_EQ(Request->EntryType, FGloamGapJumpRequest::ENTRY_Chained);
  EXPECT_EQ(Request->bChainJump, 0) << "taken by the jump it chains";
}

TEST_F(GapJumpTest, WithoutARecordTheGroupEndsAtOnceAndABumpTurnsTheJumpIntoAFall) {
  // Guidance now refuses, so the action rule fails and a request made regardless must leave
  // neither the jump state nor its move kind behind.
  bHasTarget = FALSE;
  EXPECT_FALSE(Player->IsActionRuleMet(ACTIONRULE_GapJump, FName(TEXT("GapJump"))));
  EXPECT_FALSE(Jump());
  Step();
  EXPECT_TRUE(In(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 0);

  bHasTarget = TRUE;
  // Points the fall route at a state of the test's own, so the type id shows that the bump took
  // this route. It is in place before the jump starts.
  FScopedRoute Fall(ROUTE_Fall, FGloam3CRoute{Gloam3CFactory<FTestFallState>(), FTestFallState::StaticStateTypeId()});
  ASSERT_TRUE(Jump());
  FGloamBumpEvent Bump(Hero);
  // The event is reported as handled immediately, but the change of state is checked after the
  // next frame.
  EXPECT_TRUE(Manager->HandleEvent(Bump));
  Step();
  EXPECT_TRUE(In(FTestFallState::StaticStateTypeId()));
  EXPECT_FALSE(IsHeroInGapJumpState(Hero));
}

TEST_F(GapJumpTest, TheCheckpointRecordPlacesTheHeroOnlyAtAPointInsideTheWorld) {
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  const FLOAT Inf = std::numeric_limits<FLOAT>::infinity();
  // Fixes the kill height so that the -1500 case lies clearly below it while the valid point at 90
  // lies above.
  Hero->GetWorldInfo()->KillZ = -1000.f;
  const struct {
    const char* Name;
    FVector Point;
    UBOOL bLoads;
  } Cases[] = {
      {"a point on the level", FVector(100.f, 50.f, 90.f), TRUE},
      {"not a number", FVector(NaN, 0.f, 90.f), FALSE},
      {"infinite", FVector(0.f, Inf, 90.f), FALSE},
      {"beyond the world's edge", FVector(3e5f, 0.f, 90.f), FALSE},
      {"below the kill height", FVector(0.f, 0.f, -1500.f), FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Taken anew for each case, because the first one really moves the hero to (100, 50, 90) and
    // the refused ones must leave him there.
    const FVector Before = Hero->Location;
    TArray<BYTE> Record;
    FMemoryWriter Writer(Record);
    Request->JumpStart = Case.Point;
    Request->SaveCheckpoint(Writer);
    // The record is just the jump's start: three 4-byte floats.
    EXPECT_EQ(Record.Num(), 12);
    // Wiped between save and load, so a matching value afterwards can only have come from the
    // record.
    Request->JumpStart = FVector();
    FMemoryReader Reader(Record);
    EXPECT_EQ(Request->LoadCheckpoint(Reader), Case.bLoads);
    if (Case.bLoads) {
      EXPECT_EQ(Request->JumpStart, Case.Point);
      EXPECT_NEAR((Hero->Location - Case.Point).Size(), 0.f, 1.f);
    } else {
      EXPECT_EQ(Hero->Location, Before) << "nobody moved";
    }
  }
  TArray<BYTE> Short;
  // One byte where twelve are needed, so the reader runs out within the first float and the load
  // has to report failure.
  Short.AddItem(0);
  FMemoryReader Truncated(Short);
  EXPECT_FALSE(Request->LoadCheckpoint(Truncated)) << "a damaged record";
}

}  // namespace
