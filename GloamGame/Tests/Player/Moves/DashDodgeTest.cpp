// The dash and the dodge under the hero's 3C machine on a small map with a wall ahead: where a
// dash goes, what ends it, its camera effect, the checkpoint's start location, the start test,
// and the dodge's facing, invulnerability window and recovery.
#include "3C/Gloam3CComponentManager.h"
#include "MoveRouteTestSupport.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "GloamCustomAction.h"
#include "GloamFocusModeComponent.h"
#include "GloamGameInfo.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessManagerWrapper.h"
#include "Moves/Gloam3CDash.h"
#include "Moves/Gloam3CDodge.h"
#include "Moves/Gloam3CMelee.h"
#include "Moves/Gloam3CVNGameWorld.h"
#include "Pawn/GloamHero3CEvents.h"
#include "Targeting/GloamTargetingComponent.h"
#include "TestFrames.h"
#include "TestLevelBuilder.h"
#include "UnArchiveMemory.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

#include "FocusTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Stands in for the melee combat idle the dodge pushes in the combat stance.
class FTestCombatIdleState : public FGloam3CState {
  // Supplies the state id that the combat stance test puts in its route and then queries.
  DECLARE_3C_STATE(FTestCombatIdleState)

public:
  using FGloam3CState::FGloam3CState;
};

}  // namespace

// Sets up a hero facing a wall with known dash, dodge and stamina numbers. Tests set the stick,
// call Start() to get into the nested dash state, and step frames with Tick(). Both moves share
// that nested state, so the enclosing composite or the request tells a dash from a dodge.
class DashDodgeTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    // Ahead of the hero (it faces +X), 200 units off.
    Level.AddWall(FVector(200, -500, 0), FVector(200, 500, 0), 300.f);
    Level.Build();
    // A half height of 80 at Z 80.5 leaves the feet half a unit above the floor.
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    UGloamHeroSettings* Settings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Hero->mHeroSettings = Settings;
    Dash = ConstructObject<UGloam3CSettings_Dash>(Level.GetPackage());
    // Longer than the 200 to the wall on purpose or not, the dash's target is expected at the full
    // 300, so the wall does not shorten it. The fresh and exhausted lengths differ while the
    // duration of half a second is shared.
    Dash->mDashLength = 300.f;
    Dash->mExhaustedDashLength = 120.f;
    Dash->mDashDuration = 0.5f;
    Dash->mCooldown = 1.f;
    Dash->mMinimumStick = 0.3f;
    // Less than the 200 to the wall, so a dash straight ahead has its way clear until a test
    // raises this.
    Dash->mClearanceLength = 100.f;
    Settings->mDashSettings = Dash;
    DodgeSettings = ConstructObject<UGloam3CSettings_Dodge>(Level.GetPackage());
    DodgeSettings->mDashLength = 200.f;
    DodgeSettings->mDashDuration = 0.5f;
    Settings->mDodgeSettings = DodgeSettings;
    Stamina = ConstructObject<UGloam3CSettings_Stamina>(Level.GetPackage());
    Stamina->mDashCost = 0.3f;
    Settings->mStaminaSettings = Stamina;
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->StateMachine && Manager->Controller);
    PC = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(PC);
    if (!PC->PlayerInput) PC->PlayerInput = ConstructObject<UPlayerInput>(PC);
    // The cast from the general request type is unchecked; the type tags asserted just below
    // confirm that each slot holds the kind it was cast to.
    DashRequest = static_cast<FGloamDashRequest*>(Manager->Controller->GetMoveRequest(MOVEREQ_Dash));
    DodgeRequest = static_cast<FGloamDodgeRequest*>(Manager->Controller->GetMoveRequest(MOVEREQ_Dodge));
    ASSERT_TRUE(DashRequest && DashRequest->IsType(FGloamDashRequest::StaticDashTag()));
    ASSERT_TRUE(DodgeRequest && DodgeRequest->IsType(FGloamDodgeRequest::StaticDodgeTag()));
    Restart();
  }
  // Puts back the global game that StartGameWithEffects may have replaced, so later tests do not
  // see a game from this level.
  void TearDown() override { GCurrentGameInfo = SavedGameInfo; }

  // Ends whatever move is running and gives the machine one frame. The stick is released first, so
  // that frame does not read a direction left by the previous case.
  void Restart() {
    Stick(0.f, 0.f);
    Manager->Restart3CMachine(TRUE);
    Tick();
  }
  // Steps the 3C manager only, with no world physics. A test can pass a longer time, such as 1
  // second, to run past the half-second dash in one step.
  void Tick(FLOAT _DeltaTime = Frame30Hz) { Manager->Tick3C(_DeltaTime); }
  UBOOL InState(INT _Id) const { return Manager->StateMachine->IsInState(_Id); }
  // The values stay on the player input until they are changed, so one call holds the stick over
  // several ticks.
  void Stick(FLOAT _Right, FLOAT _Forward) {
    PC->PlayerInput->aStrafe = _Right;
    PC->PlayerInput->aForward = _Forward;
  }
  // Into the move's nested dash state.
  void Start(const TCHAR* _Action) {
    // A failed assertion leaves this helper but not the test that called it.
    ASSERT_TRUE(Manager->RequestAction(FName(_Action))) << _Action;
    Tick();
    ASSERT_TRUE(InState(FGloam3CDashState::StaticStateTypeId())) << _Action;
  }
  // Stands in for the event that follows physics, since Tick() does not run the world. The hero's
  // velocity has to be set before the call, as the dash judges from it whether he is blocked.
  void PostPhysics() {
    FGloamPostPhysicsEvent Event(Hero);
    Manager->HandleEvent(Event);
  }
  void Notify(const TCHAR* _Name) { Manager->HandleEvent(FGloam3CAnimNotifyEvent(nullptr, FName(_Name))); }
  // Value starts at 0, so a variable the mesh leaves unwritten reads as FALSE.
  UBOOL AnimBool(const TCHAR* _Name) const {
    FLOAT Value = 0.f;
    Hero->Mesh->GetAnimVariable(FName(_Name), Value);
    return Value != 0.f;
  }
  // Spawns a game with its own effect manager and makes it the current one, so that the dash finds
  // somewhere to put its effect. Returns null when the spawn fails, leaving the global as it was.
  FGloamPostProcessEffectManager* StartGameWithEffects() {
    AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    if (!Game) return nullptr;
    Game->PostProcessManagerWrapper = ConstructObject<UGloamPostProcessManagerWrapper>(Game);
    FGloamPostProcessEffectManager* Effects = Game->PostProcessManagerWrapper->mEffectManager;
    GCurrentGameInfo = Game;
    return Effects;
  }
  // Packs the numbers through the same kind of writer a checkpoint uses, 4 bytes each. The count
  // is free, so a test can build a record that is too short.
  TArray<BYTE> Floats(std::initializer_list<FLOAT> _Values) {
    TArray<BYTE> Bytes;
    FMemoryWriter Writer(Bytes);
    for (FLOAT Value : _Values) Writer << Value;
    return Bytes;
  }

  FTestLevelBuilder Level{TEXT("DashDodgeMap")};
  // Taken when the fixture is constructed, before a test can replace the global.
  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  UGloam3CSettings_Dash* Dash = nullptr;
  UGloam3CSettings_Dodge* DodgeSettings = nullptr;
  UGloam3CSettings_Stamina* Stamina = nullptr;
  FGloamDashRequest* DashRequest = nullptr;
  FGloamDodgeRequest* DodgeRequest = nullptr;
};

// With no stick there is no direction, so start and target are the same place and the length is 0.
// The dash still counts as having run: it stamps its end time, which the cooldown is measured
// from.
TEST_F(DashDodgeTest, TheFirstDashWithTheStickAtRestTargetsTheHerosOwnPlaceAndEndsWithNoStaminaSpent) {
  const FVector Place = Hero->Location;
  Level.GetWorldInfo()->TimeSeconds = 3.f;
  // Requested directly and not through Start(), which insists on the nested dash state still being
  // active one frame later.
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Dash"))));
  Tick();
  EXPECT_EQ(DashRequest->DashTarget, Place);
  EXPECT_EQ(DashRequest->DashStart, Place);
  EXPECT_TRUE(DashRequest->DashDirection.IsZero());
  EXPECT_EQ(DashRequest->LastDashEndTime, 3.f) << "it ran, and its blend had nothing to do";
  Tick();
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId())) << "nothing to cover: the dash is over";
  EXPECT_EQ(Hero->mStaminaComponent->mPendingCost, 0.f) << "a dash of no length spends nothing (and no 0/0)";
  EXPECT_FALSE(AnimBool(TEXT("Dash_bSwooping")));
  EXPECT_EQ(Manager->Controller->MaxSpeed, Hero->mHeroSettings->GetScaledMoveSpeed()) << "the walking speed is back";
}

// Both dashes take half a second, so the exhausted one is slower: 120 instead of 300 over the same
// time, or 240 a second against 600.
TEST_F(DashDodgeTest, ADashGoesItsLengthAlongTheStickAndIsShorterButAsLongWhenExhausted) {
  for (const UBOOL bExhausted : {FALSE, TRUE}) {
    SCOPED_TRACE(bExhausted ? "exhausted" : "fresh");
    Hero->mStaminaComponent->bEnabled = 1;
    Hero->mStaminaComponent->bExhausted = bExhausted ? 1 : 0;
    // Cleared so that the cost checked at the end belongs to this round's dash.
    Hero->mStaminaComponent->mPendingCost = 0.f;
    Restart();
    Stick(0.f, 1.f);
    Start(TEXT("Dash"));
    const FLOAT Length = bExhausted ? 120.f : 300.f;
    EXPECT_NEAR(DashRequest->DashTarget.X - Hero->Location.X, Length, 1e-3f);
    EXPECT_NEAR(DashRequest->DashTarget.Y - Hero->Location.Y, 0.f, 1e-3f);
    // One frame of the half second has already gone by in Start().
    EXPECT_NEAR(BlendedVectorGetRemainingTime(DashRequest->DashBlend), 0.5f - Frame30Hz, 1e-4f) << "the same duration";
    EXPECT_EQ(AnimBool(TEXT("Dash_bExhausted")), bExhausted);
    EXPECT_EQ(Manager->Controller->MaxSpeed, Dash->mDashSpeed);
    EXPECT_TRUE(FGloamVNGameWorld(Hero).IsInRushOrDashState()) << "the climbing entries see the dash";
    Tick();
    EXPECT_GT(Manager->Controller->DesiredVelocity.X, 0.f) << "the blend's rate drives the hero";
    EXPECT_GT(Hero->mStaminaComponent->mPendingCost, 0.f);
    // The cost builds up as the dash goes and must stay within the 0.3 set for a whole one.
    EXPECT_LE(Hero->mStaminaComponent->mPendingCost, Stamina->mDashCost);
  }
}

// Each case starts a move with the stick forward, changes one thing and looks whether the nested
// dash state is still running. A stick at (1, 0.18) is 80 degrees off and steers; (1, -0.18) is
// 100 degrees off and ends the dash. Letting go ends a dash only with a based move state of 2, and
// does not end a dodge.
TEST_F(DashDodgeTest, ADashEndsWhenTheStickTurnsBackTheHeroIsBlockedOrTheStickIsLetGo) {
  const struct {
    const char* Name;
    const TCHAR* Action;
    FLOAT Right, Forward;          // the stick after the start
    FVector Velocity;              // the hero's velocity after physics (a post-physics event when set)
    UBOOL bPostPhysics;
    BYTE BasedState;
    UBOOL bEnds;
  } Cases[] = {
      {"steered 80 degrees off", TEXT("Dash"), 1.f, 0.18f, FVector(), FALSE, 2, FALSE},
      {"turned 100 degrees off", TEXT("Dash"), 1.f, -0.18f, FVector(), FALSE, 2, TRUE},
      {"turned right back", TEXT("Dash"), 0.f, -1.f, FVector(), FALSE, 2, TRUE},
      {"still after physics: blocked", TEXT("Dash"), 0.f, 1.f, FVector(), TRUE, 2, TRUE},
      {"moving after physics", TEXT("Dash"), 0.f, 1.f, FVector(300, 0, 0), TRUE, 2, FALSE},
      {"stick let go", TEXT("Dash"), 0.f, 0.f, FVector(), FALSE, 2, TRUE},
      {"stick let go while a base holds the hero", TEXT("Dash"), 0.f, 0.f, FVector(), FALSE, 0, FALSE},
      {"a dodge goes on when the stick is let go", TEXT("Dodge"), 0.f, 0.f, FVector(), FALSE, 2, FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Restart();
    // The case with a velocity of 300 would otherwise pass it on to the next one.
    Hero->Velocity = FVector();
    Hero->mBasedMovementComponent->mBasedMoveState = Case.BasedState;
    Stick(0.f, 1.f);
    Start(Case.Action);
    Stick(Case.Right, Case.Forward);
    // Only these cases send the event. The others also have a velocity of 0, but without the event
    // that does not count as blocked.
    if (Case.bPostPhysics) {
      Hero->Velocity = Case.Velocity;
      PostPhysics();
    }
    // Two frames, so that an end noticed on the first has left the state by the second.
    Tick();
    Tick();
    EXPECT_EQ(InState(FGloam3CDashState::StaticStateTypeId()), !Case.bEnds);
  }
}

// The effect is added without a duration when the dash starts, and stays until the dash removes
// it. Removal does not delete the entry: it gets the blend-out time and fades from there.
TEST_F(DashDodgeTest, TheDashEffectRunsAtPriority640AndBlendsOutOverItsEndTimeWhenTheDashEnds) {
  FGloamPostProcessEffectManager* Effects = StartGameWithEffects();
  ASSERT_TRUE(Effects);
  UGloamDashPostProcessEffect* Effect = ConstructObject<UGloamDashPostProcessEffect>(Level.GetPackage());
  Effect->mStartTime = 0.2f;
  Effect->mEndTime = 0.4f;
  // Only the bloom block is switched on, so one bloom layer and no fog layer are expected.
  Effect->mEffectSettings.Bloom.Flags = 1;
  Effect->mEffectSettings.Bloom.Value1 = 7.f;
  // Must be in the settings before the dash starts, as that is when the effect is added.
  Dash->mPostProcessEffect = Effect;

  Stick(0.f, 1.f);
  Start(TEXT("Dash"));
  ASSERT_EQ(Effects->mEffects.Num(), 1);
  // The manager chose the handle, so it is read from the single entry in the map. It is needed
  // again to find the effect after the dash.
  const INT Handle = Effects->mEffects.begin()->Key;
  const FGloamPostProcessEffectEntry& Entry = *Effects->FindEffect(Handle);
  EXPECT_EQ(Entry.mPriority, 640);
  EXPECT_EQ(Entry.mContext, Hero);
  EXPECT_FLOAT_EQ(Entry.mBlendInTime, 0.2f);
  EXPECT_FALSE(Entry.mHasDuration) << "until the dash removes it";
  ASSERT_EQ(Effects->mBloomLayers.Num(), 1) << "only the enabled blocks";
  EXPECT_FLOAT_EQ(Effects->mBloomLayers(0).mParams.Value1, 7.f);
  EXPECT_EQ(Effects->mFogLayers.Num(), 0);

  // Straight back is 180 degrees off the dash, which ends it.
  Stick(0.f, -1.f);
  Tick();
  Tick();
  ASSERT_FALSE(InState(FGloam3CDashState::StaticStateTypeId()));
  const FGloamPostProcessEffectEntry* Left = Effects->FindEffect(Handle);
  ASSERT_TRUE(Left);
  EXPECT_FLOAT_EQ(Left->mBlendOutTime, 0.4f);
  FPostProcessSettings View;
  // No time passes in this update; it only lets the entry move to its blending-out state. The
  // effect already counts as inactive although its entry can still be found.
  Effects->Update(0.f, Hero, View);
  EXPECT_EQ(Left->mState, EGloamPostProcessEffectState::BlendingOut);
  EXPECT_TRUE(Effects->IsEffectInactive(Handle));
}

// What is saved is the start of the dash, not the hero's place part way through. Loading puts him
// there and lets the dash go, so it is neither resumed nor run again.
TEST_F(DashDodgeTest, ACheckpointDuringADashPutsTheHeroBackAtItsStartInTheDefaultState) {
  Stick(0.f, 1.f);
  const FVector StartPlace = Hero->Location;
  Start(TEXT("Dash"));
  // Confirms that the dash is the current move, since SaveCurrentMove takes no argument to say
  // which one to write.
  ASSERT_EQ(Manager->Controller->CurrentMoveKind, 2);
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  Manager->Controller->SaveCurrentMove(Writer);
  Stick(0.f, 0.f);
  // Drops the dash before loading, and the hero is then moved away, so his final place can only
  // come from the record.
  Manager->Restart3CMachine(TRUE);
  Hero->SetLocation(FVector(-300, 100, 80.5f));
  FMemoryReader Reader(Bytes);
  ASSERT_TRUE(Manager->Controller->LoadCurrentMove(Reader));
  Tick();
  Tick();
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_EQ(Hero->Location, StartPlace);
}

// A record is accepted only if it is complete, finite, inside the world and above the kill height.
// With KillZ at -1000, a Z of -5000 is refused. A refusal leaves the hero where he stood.
TEST_F(DashDodgeTest, ALoadedStartPlacesTheHeroOnlyWhenItIsANumberInsideTheWorld) {
  Level.GetWorldInfo()->KillZ = -1000.f;
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  const FLOAT Inf = std::numeric_limits<FLOAT>::infinity();
  const struct {
    const char* Name;
    TArray<BYTE> Record;
    UBOOL bLoads;
  } Cases[] = {
      {"a place on the map", Floats({-150.f, 40.f, 80.5f}), TRUE},
      {"not a number", Floats({NaN, 40.f, 80.5f}), FALSE},
      {"infinite", Floats({0.f, Inf, 80.5f}), FALSE},
      {"beyond the world's edge", Floats({1.0e7f, 0.f, 80.5f}), FALSE},
      {"below the kill height", Floats({0.f, 0.f, -5000.f}), FALSE},
      {"cut short", Floats({10.f, 20.f}), FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Hero->SetLocation(FVector(0, 0, 80.5f));
    FMemoryReader Reader(Case.Record);
    EXPECT_EQ(DashRequest->LoadCheckpoint(Reader), Case.bLoads);
    EXPECT_EQ(Hero->Location, Case.bLoads ? FVector(-150.f, 40.f, 80.5f) : FVector(0, 0, 80.5f));
  }
}

// Each refusal changes one thing from a case that passes. The clearance is checked along the
// stick: at 250 the wall 200 ahead blocks a dash forward, but not one backwards or sideways. The
// cooldown of 1 second is over at exactly 1, and a stick of 0.2 is under the minimum of 0.3.
TEST_F(DashDodgeTest, ADashMayStartOffCooldownWithTheStickPushedAndTheWayClear) {
  const struct {
    const char* Name;
    FLOAT Right, Forward;
    FLOAT Clearance;
    FLOAT SinceLastDash;
    UBOOL bCustomAction;
    UBOOL bCan;
  } Cases[] = {
      {"clear ahead", 0.f, 1.f, 100.f, 5.f, FALSE, TRUE},
      {"the stick barely pushed", 0.f, 0.2f, 100.f, 5.f, FALSE, FALSE},
      {"the wall within the clearance", 0.f, 1.f, 250.f, 5.f, FALSE, FALSE},
      {"away from the wall", 0.f, -1.f, 250.f, 5.f, FALSE, TRUE},
      {"sideways along it", 1.f, 0.f, 250.f, 5.f, FALSE, TRUE},
      {"still cooling down", 0.f, 1.f, 100.f, 0.5f, FALSE, FALSE},
      {"just off cooldown", 0.f, 1.f, 100.f, 1.f, FALSE, TRUE},
      {"a scripted action runs", 0.f, 1.f, 100.f, 5.f, TRUE, FALSE},
  };
  Level.GetWorldInfo()->TimeSeconds = 10.f;
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Stick(Case.Right, Case.Forward);
    Dash->mClearanceLength = Case.Clearance;
    // With the clock at 10, a last dash 0.5 ago ended at 9.5 and is still cooling down; one that
    // ended at 9 is just ready.
    DashRequest->LastDashEndTime = 10.f - Case.SinceLastDash;
    Hero->mCurrentCustomAction = Case.bCustomAction ? ConstructObject<UGloamCustomAction>(Level.GetPackage()) : nullptr;
    EXPECT_EQ(DashRequest->CanDash(), Case.bCan);
    EXPECT_EQ(PC->IsActionRuleMet(ACTIONRULE_Dash, FName(TEXT("Dash"))), Case.bCan) << "the 3C offers it by that test";
  }
  // Cleared so that a running action cannot be the reason for the refusals below.
  Hero->mCurrentCustomAction = nullptr;

  // The focus's second state holds both off, whatever the move says.
  ASSERT_TRUE(Hero->mFocusComponent);
  Stick(0.f, 1.f);
  Dash->mClearanceLength = 100.f;
  // An end time of 0 is 10 seconds back, well past both cooldowns.
  DashRequest->LastDashEndTime = DodgeRequest->LastDashEndTime = 0.f;
  SetFocusCombat(Hero->mFocusComponent, TRUE);
  // The dash's own test still says yes, so the focus is checked in the action rule and not in
  // CanDash(). Code that calls CanDash() alone does not get the focus check.
  EXPECT_TRUE(DashRequest->CanDash());
  EXPECT_FALSE(PC->IsActionRuleMet(ACTIONRULE_Dash, FName(TEXT("Dash"))));
  EXPECT_FALSE(PC->IsActionRuleMet(ACTIONRULE_Dodge, FName(TEXT("Dodge"))));
  SetFocusCombat(Hero->mFocusComponent, FALSE);
  EXPECT_TRUE(PC->IsActionRuleMet(ACTIONRULE_Dodge, FName(TEXT("Dodge")))) << "the dodge's own request, off cooldown";
}

// The NPC stands at +Y while the hero faces +X, a quarter turn, or 16384 units of yaw. At 360
// degrees a second this takes 0.25 seconds, so it is done before the half-second dodge is over.
TEST_F(DashDodgeTest, ADodgeTurnsTheHeroToItsTargetAndIsInvulnerableOnlyInsideItsWindow) {
  AActor* NPC = Level.SpawnPawn(FVector(0, 300, 80.5f), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr);
  ASSERT_TRUE(NPC);
  Hero->GetTargetingComponent()->mNPCTargetActor = NPC;
  // Written straight to the controller after the fixture's restart, so the rate is in place when
  // the dodge works out its turning time.
  Manager->Controller->Tunables[2] = 360.f;
  Stick(0.f, 1.f);
  Start(TEXT("Dodge"));
  EXPECT_TRUE(InState(FGloam3CDodgeCompositeState::StaticStateTypeId()));
  EXPECT_TRUE(IsHeroInDodgeState(Hero));
  EXPECT_FALSE(IsHeroInDashState(Hero)) << "the dash query is the dash composite's";
  // The climbing query answers yes for a dash but not for a dodge, though both run the same nested
  // dash state.
  EXPECT_FALSE(FGloamVNGameWorld(Hero).IsInRushOrDashState());
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 16);
  EXPECT_EQ(DodgeRequest->DodgeTarget, NPC);
  EXPECT_NEAR(BlendedRotatorGetRemainingTime(DodgeRequest->DodgeFacing), 0.25f - Frame30Hz, 1e-3f)
      << "a quarter turn at 360 per second, one tick in";
  EXPECT_TRUE(AnimBool(TEXT("Dodge_bActive")));

  EXPECT_FALSE(Hero->IsInvulnerable());
  Notify(TEXT("InvulnerableWindowStart"));
  EXPECT_TRUE(Hero->IsInvulnerable());
  Notify(TEXT("InvulnerableWindowEnd"));
  EXPECT_FALSE(Hero->IsInvulnerable());

  // Ten more frames make about 0.37 seconds with the one in Start(): past the 0.25 of the turn,
  // still inside the 0.5 of the dodge.
  for (INT Frame = 0; Frame < 10; ++Frame) Tick();
  EXPECT_NEAR(Manager->Controller->DesiredRotation.Yaw, 16384, 2) << "facing the NPC";
  // Opened again with no end notify to follow, so the last check shows that leaving the dodge
  // closes the window by itself.
  Notify(TEXT("InvulnerableWindowStart"));
  // One long step carries the dodge past its end; the next frame brings in the recovery.
  Tick(1.f);
  Tick();
  EXPECT_TRUE(InState(FGloam3CDodgeRecoveryState::StaticStateTypeId()));
  EXPECT_EQ(DodgeRequest->DodgeTarget, nullptr) << "leaving the dodge resets every request";
  EXPECT_FALSE(Hero->IsInvulnerable()) << "the window is the dodge's";
}

// A rate of 0 would give 90 / 0 as the turning time. The facing is set to the goal directly
// instead, and the negative blend id shows that no blend was started.
TEST_F(DashDodgeTest, WithNoTurnRateTheDodgeFacesItsTargetAtOnceInsteadOfDividingByZero) {
  AActor* NPC = Level.SpawnPawn(FVector(0, 300, 80.5f), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr);
  ASSERT_TRUE(NPC);
  Hero->GetTargetingComponent()->mNPCTargetActor = NPC;
  Hero->mHeroSettings->m3CTurnRate = 0.f;
  // The rate was changed on the hero's settings and not on the controller, so the machine is
  // restarted before the dodge uses it.
  Restart();
  Stick(0.f, 1.f);
  Start(TEXT("Dodge"));
  EXPECT_LT(DodgeRequest->DodgeFacing.BlendId, 0);
  EXPECT_EQ(DodgeRequest->DodgeFacing.Value.Yaw, 16384);
  Tick();
  EXPECT_EQ(Manager->Controller->DesiredRotation.Yaw, 16384);
}

// The targeting component is given no NPC, so the request holds no target and the facing blend
// keeps a negative id.
TEST_F(DashDodgeTest, ADodgeWithNobodyToFaceRunsNoFacingBlend) {
  Stick(0.f, 1.f);
  Start(TEXT("Dodge"));
  EXPECT_EQ(DodgeRequest->DodgeTarget, nullptr);
  EXPECT_LT(DodgeRequest->DodgeFacing.BlendId, 0);
}

// Without an attack the recovery holds until "DodgeAnimEnd". With one requested during the dodge,
// the same frames lead back to the default state with no notify sent, so the recovery's wait is
// skipped.
TEST_F(DashDodgeTest, TheRecoveryWaitsForItsAnimationUnlessAnAttackWasAskedFor) {
  for (const UBOOL bAttack : {FALSE, TRUE}) {
    SCOPED_TRACE(bAttack ? "attack asked during the dodge" : "no attack");
    Restart();
    Stick(0.f, 1.f);
    Start(TEXT("Dodge"));
    // Has to be asked before the long tick below ends the dodge, as the request is looked at when
    // the recovery would begin.
    if (bAttack) {
      EXPECT_TRUE(Manager->RequestAction(FName(TEXT("MeleeAttackCombo"))));
    }
    // Longer than the dodge's half second, so it ends within this one step.
    Tick(1.f);
    Tick();
    if (!bAttack) {
      ASSERT_TRUE(InState(FGloam3CDodgeRecoveryState::StaticStateTypeId()));
      EXPECT_TRUE(AnimBool(TEXT("Dodge_bRecovery")));
      EXPECT_EQ(Hero->Mesh->RootMotionMode, RMM_Accel);
      Tick();
      EXPECT_TRUE(InState(FGloam3CDodgeRecoveryState::StaticStateTypeId())) << "until its animation ends";
      Notify(TEXT("DodgeAnimEnd"));
    }
    Tick();
    EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
    // The recovery's root motion has to be switched off again on both paths, including the one
    // that did not wait for the animation.
    EXPECT_EQ(Hero->Mesh->RootMotionMode, RMM_Ignore);
    EXPECT_FALSE(AnimBool(TEXT("Dodge_bActive")));
  }
}

// The idle has to run beside the dodge and again beside its recovery. It is checked after one
// further frame each time, and "DodgeAnimEnd" is not sent, so the recovery is still waiting when
// the idle is found.
TEST_F(DashDodgeTest, InTheCombatStanceTheDodgeAndItsRecoveryCarryTheCombatIdle) {
  // A named local, so the replaced route lasts until the end of the test and not just for this
  // statement.
  const FScopedRoute Idle(ROUTE_MeleeCombatIdle, FGloam3CRoute{Gloam3CFactory<FTestCombatIdleState>(),
                                                              FTestCombatIdleState::StaticStateTypeId()});
  // The idle stands in the default state too; the dodge's stance composite takes over from it.
  Manager->Controller->GetMeleeMoveRequest()->MeleeFlags |= FGloamMeleeMoveRequest::MF_CombatStance;
  // The stance flag is already set at this point; the dodge picks its stance composite as it
  // starts.
  Stick(0.f, 1.f);
  Start(TEXT("Dodge"));
  EXPECT_TRUE(InState(FGloam3CDodgeStanceCompositeState::StaticStateTypeId()));
  Tick();
  EXPECT_TRUE(InState(FTestCombatIdleState::StaticStateTypeId()));
  Tick(1.f);
  Tick();
  ASSERT_TRUE(InState(FGloam3CDodgeRecoveryState::StaticStateTypeId()));
  Tick();
  EXPECT_TRUE(InState(FTestCombatIdleState::StaticStateTypeId())) << "before the recovery's animation ends";
}
