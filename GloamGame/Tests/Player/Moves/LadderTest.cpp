// The ladder on a running game: mount, idle, climb and exit in order, the stick's dead zone, the
// slide with the way down blocked, a mount without a ladder, and the checkpoint records.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "GloamActionMapManager.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CLadder.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "TestFrames.h"
#include "UnObjArchive.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"
#include "MoveTestHero.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Drives a real hero through the ladder move on a running game and checks the result after each
// frame. SetUp puts one ladder in the hero's probe. The input side then finds a ladder through the
// shared request, the 3C machine takes the "Ladder" action, and hand-sent animation notifies move
// it from one state to the next. The helpers keep that order: find, request, tick, then a notify
// and a tick for each stage. Tests steer by writing the stick, the slide action, the hero's place
// or the request's fields between ticks.
class LadderTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    const FMoveTestHero Spawned = SpawnMoveTestHero(*Level, FVector(0, 0, 80.5f));
    ASSERT_TRUE(Spawned.IsComplete());
    Hero = Spawned.Hero;
    Manager = Spawned.Manager;
    PC = Spawned.PC;
    Settings = ConstructObject<UGloam3CSettings_Ladder>(Level->GetPackage());
    Hero->mHeroSettings->mLadder3CSettings = Settings;
    // HoldSlide writes through this manager, so one has to exist before a test holds the slide.
    if (!PC->mActionMapManager) PC->mActionMapManager = ConstructObject<UGloamActionMapManager>(PC);
    Request = GetLadderRequest(Manager->Controller);
    ASSERT_TRUE(Request) << "the move container builds the ladder request";
    // A ladder 100 units ahead, climbed facing +x, from the floor up to 400.
    // Any object stands for the ladder's actor.
    LadderObject = ConstructObject<UGloam3CSettings_Ladder>(Level->GetPackage());
    ASSERT_TRUE(LadderObject);
    Ladder.Ladder = LadderObject;
    Ladder.Element = LadderObject;
    Ladder.Id = 7;
    Ladder.Bottom = FVector(100, 0, 0);
    Ladder.Top = FVector(100, 0, 400);
    Ladder.Normal = FVector(-1, 0, 0);
    // Emptied first, so the ladder added next is the only one the request can find.
    Hero->mEnvironmentProbe->mLadders.Empty();
    Hero->mEnvironmentProbe->mLadders.AddItem(Ladder);
    // Restarted only once the settings, the ladder and the request are in place; the tick then
    // lets the machine run a frame before the test begins.
    Manager->Restart3CMachine(TRUE);
    Tick();
  }

  // Runs whole frames and samples the ladder's animation variable after each one. A value is
  // stored only when it differs from the last stored, so a state held for many frames counts once.
  // While the mesh has no such variable, nothing is stored.
  void Tick(INT _Frames = 1) {
    for (INT i = 0; i < _Frames; ++i) {
      Manager->Tick3C(Frame30Hz);
      INT Value = -1;
      if (Hero->Mesh->GetAnimVariableInt(FName(TEXT("Ladder_iState")), Value) && (States.empty() || States.back() != Value)) {
        States.push_back(Value);
      }
    }
  }
  UBOOL InState(INT _Id) const { return Manager->StateMachine->IsInState(_Id); }
  // Stands in for the end of a ladder animation. The ladder states wait for this event, so a tick
  // without it leaves a mount where it is.
  void Notify() { Manager->HandleEvent(FGloam3CAnimNotifyEvent(nullptr, FName(TEXT("LadderAnimEnd")))); }
  void Stick(FLOAT _Forward) { PC->PlayerInput->aForward = _Forward; }
  void HoldSlide(UBOOL _bHeld) { PC->mActionMapManager->SetActionValue(FName(TEXT("Rope_Slide")), _bHeld ? 1.f : 0.f); }
  // The input side finds the ladder, then hands "Ladder" to the machine, as a frame does.
  void Mount() {
    ASSERT_TRUE(Request->FindLadder());
    ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Ladder"))));
    Tick();
  }
  // Mounted and holding still with the feet at the height.
  void IdleAt(FLOAT _FeetZ) {
    // The first notify ends the mount and brings the mount's end state, the second brings idle.
    // Each needs its own tick for the change to take place before the next notify is sent.
    Mount();
    Notify();
    Tick();
    Notify();
    Tick();
    ASSERT_TRUE(InState(FGloam3CLadderIdleState::StaticStateTypeId()));
    Hero->SetLocation(FVector(65, 0, _FeetZ + 80.f));
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  UGloam3CSettings_Ladder* Settings = nullptr;
  FGloam3CLadderRequest* Request = nullptr;
  UObject* LadderObject = nullptr;
  FGloamLadderRecord Ladder;
  // The distinct values of the state variable in the order they were seen, gathered by Tick.
  std::vector<INT> States;
};

}  // namespace

// FindLadder and CanMountFromTop both fill in the entry placement, so the checks on it must follow
// the call they belong to. The hero starts at x 0 with the ladder at x 100, and the entry point
// lies on the hero's side, PlacementOffset short of the ladder.
TEST_F(LadderTest, TheMountPlacementFacesTheLadderAtTheBottomOrTheTop) {
  ASSERT_TRUE(Request->FindLadder());
  EXPECT_FALSE(Request->bEntryFromTop) << "standing in front of the ladder's foot";
  EXPECT_FLOAT_EQ(Request->EntryLocation.X, 100.f - Settings->PlacementOffset);
  EXPECT_FLOAT_EQ(Request->EntryLocation.Z, 0.f);
  EXPECT_EQ(Request->EntryRotation.Yaw, 0) << "facing +x, against the normal";
  EXPECT_FALSE(Request->CanMountFromTop());
  // The hero's centre is 80 above the feet, so 480.5 puts the feet at 400.5, just over the top at
  // 400, and x 130 is 30 units past the ladder.
  Hero->SetLocation(FVector(130, 0, 480.5f));
  EXPECT_TRUE(Request->CanMountFromTop()) << "behind the ladder's top";
  EXPECT_FLOAT_EQ(Request->EntryLocation.Z, 400.f);
  Hero->SetLocation(FVector(400, 0, 80.5f));
  EXPECT_FALSE(Request->FindLadder()) << "out of reach";
}

// Walks the whole chain once. Each notify is followed by a tick, because the state is checked only
// after the machine has had a frame to act on the event.
TEST_F(LadderTest, TheLadderGoesThroughMountIdleClimbAndExitBackToWalking) {
  Mount();
  EXPECT_TRUE(IsHeroInLadderState(Hero));
  EXPECT_EQ(Hero->Physics, PHYS_Flying);
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, GLOAM_LadderMoveKindEntering);
  Notify();
  Tick();
  EXPECT_TRUE(InState(FGloam3CLadderMountEndState::StaticStateTypeId()));
  Notify();
  Tick();
  EXPECT_TRUE(InState(FGloam3CLadderIdleState::StaticStateTypeId()));
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, GLOAM_LadderMoveKindOn);
  Stick(1.f);
  Tick();
  ASSERT_TRUE(InState(FGloam3CLadderClimbState::StaticStateTypeId()));
  EXPECT_EQ(Request->MoveState, LADDERMOVE_Up);
  // The step's animation has carried the hero up to the top.
  Hero->SetLocation(FVector(65, 0, 400.f - 40.f + 80.f));
  // Read before the notify, since the end of the step is what changes the hand.
  const INT Hand = Request->HandState;
  Notify();
  Tick();
  EXPECT_NE(Request->HandState, Hand) << "each step changes hands";
  ASSERT_TRUE(InState(FGloam3CLadderExitState::StaticStateTypeId()));
  Notify();
  Tick(2);
  EXPECT_FALSE(IsHeroInLadderState(Hero));
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  // Holds only because Tick drops repeats: each value appears once however many frames it lasted,
  // and a state entered twice or out of order would break the list.
  EXPECT_EQ(States, (std::vector<INT>{0, 1, 2, 3}));
  INT Active = -1;
  EXPECT_TRUE(Hero->Mesh->GetAnimVariableInt(FName(TEXT("Ladder_bActive")), Active));
  EXPECT_EQ(Active, 0);
  EXPECT_FALSE(Request->CurrentLadder.IsValid()) << "the ladder is let go";
}

// The upper segment starts at 400, exactly where the first one ends. The feet are put at 360, the
// same 40 below the top at which the climb on a lone ladder goes to the exit, so only the second
// record can explain the climb going on.
TEST_F(LadderTest, TheNextSegmentCarriesTheClimbOnInsteadOfEndingIt) {
  FGloamLadderRecord Upper = Ladder;
  Upper.Id = 8;
  Upper.Bottom = FVector(100, 0, 400);
  Upper.Top = FVector(100, 0, 800);
  Hero->mEnvironmentProbe->mLadders.AddItem(Upper);
  IdleAt(100.f);
  Stick(1.f);
  Tick();
  // X is set to 0, well off the climbing line, so that the return to 65 can be seen.
  Hero->SetLocation(FVector(0, 0, 360.f + 80.f));
  Notify();
  Tick();
  EXPECT_TRUE(InState(FGloam3CLadderClimbState::StaticStateTypeId())) << "not at an end";
  EXPECT_EQ(Request->CurrentLadder.Id, 8);
  EXPECT_FLOAT_EQ(Hero->Location.X, 65.f) << "put back on the new segment's line";
}

// Pins the edge of the dead zone: a stick equal to it counts as a move in both directions, while
// the next smaller float, taken with nextafter, does not.
TEST_F(LadderTest, AStickExactlyAtTheDeadZoneClimbs) {
  const FLOAT DeadZone = Settings->StickDeadZone;
  const struct {
    const char* Name;
    FLOAT Forward;
    INT Move;
  } Cases[] = {
      {"exactly at the dead zone, up", DeadZone, LADDERMOVE_Up},
      {"exactly at the dead zone, down", -DeadZone, LADDERMOVE_Down},
      {"just inside the dead zone", std::nextafter(DeadZone, 0.f), LADDERMOVE_None},
      {"full down", -1.f, LADDERMOVE_Down},
  };
  for (const auto& Case : Cases) {
    // Each case starts afresh, as the one before may have left the hero climbing. The stick is
    // zeroed before the mount, or its old value would start a climb before IdleAt sees the idle
    // state.
    Manager->Restart3CMachine(TRUE);
    Stick(0.f);
    Tick();
    IdleAt(150.f);
    Stick(Case.Forward);
    Tick();
    EXPECT_EQ(Request->MoveState, Case.Move) << Case.Name;
    EXPECT_EQ(InState(FGloam3CLadderClimbState::StaticStateTypeId()), Case.Move != LADDERMOVE_None) << Case.Name;
  }
}

// DownDistance is how far the way down must be free. With the feet at 150 over a floor at 0, a
// distance of 1000 reaches the floor and blocks the slide, while 50 ends at 100 and lets it begin.
TEST_F(LadderTest, SlidingWithTheWayDownBlockedKeepsTheHeroStill) {
  IdleAt(150.f);
  HoldSlide(TRUE);
  Request->DownDistance = 1000.f;
  Tick();
  EXPECT_TRUE(InState(FGloam3CLadderIdleState::StaticStateTypeId())) << "the floor lies within the way down";
  EXPECT_EQ(Request->MoveState, LADDERMOVE_None);
  Request->DownDistance = 50.f;
  Tick();
  EXPECT_TRUE(InState(FGloam3CLadderClimbState::StaticStateTypeId()));
  EXPECT_EQ(Request->MoveState, LADDERMOVE_Slide);
  // A step later the floor has come up within the way down: the slide stops.
  Request->DownDistance = 1000.f;
  // Ends the running step, which makes the machine choose the next move with the new distance.
  Notify();
  Tick();
  EXPECT_TRUE(InState(FGloam3CLadderIdleState::StaticStateTypeId()));
  EXPECT_EQ(Request->MoveState, LADDERMOVE_None);
}

// FindLadder is left out on purpose, so the request holds no ladder. The action is still accepted,
// but one tick later the hero is back in the default state and has not been left flying.
TEST_F(LadderTest, MountingWithoutALadderEndsInTheSamePass) {
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Ladder"))));
  Tick();
  EXPECT_FALSE(IsHeroInLadderState(Hero));
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_NE(Hero->Physics, PHYS_Flying);
}

TEST_F(LadderTest, CheckpointsRestoreTheClimbOrOnlyTheReferenceWhileDeciding) {
  // Written while the outer state still decides: only the reference location.
  Manager->Controller->CurrentMoveKind = GLOAM_LadderMoveKindEntering;
  // Three different values fill the location that the short form of the record carries.
  Request->ReferenceLocation = FVector(1, 2, 3);
  TArray<BYTE> Deciding;
  {
    FObjectWriter Writer(Deciding);
    Manager->Controller->SaveCurrentMove(Writer);
  }
  // One byte and three floats, 1 + 3 * 4 = 13 bytes, so no ladder data is in the record.
  EXPECT_EQ(Deciding.Num(), 1 + 3 * (INT)sizeof(FLOAT));
  // Cleared before loading, so that what follows comes from the record and not from the kind set
  // above.
  Manager->Controller->CurrentMoveKind = 0;
  {
    FObjectReader Reader(Deciding);
    ASSERT_TRUE(Manager->Controller->LoadCurrentMove(Reader));
  }
  FGameStateTransition Transition;
  INT TypeId = 0;
  Request->GetTransition(Transition, TypeId);
  EXPECT_EQ(TypeId, FGloam3CDefaultState::StaticStateTypeId());

  // On the ladder: the climb resumes on the same ladder without a mount.
  IdleAt(150.f);
  TArray<BYTE> OnLadder;
  {
    FObjectWriter Writer(OnLadder);
    Manager->Controller->SaveCurrentMove(Writer);
  }
  // Takes the hero off the ladder first; the transition asked for below then has to come from the
  // loaded record.
  Manager->Restart3CMachine(TRUE);
  {
    FObjectReader Reader(OnLadder);
    ASSERT_TRUE(Manager->Controller->LoadCurrentMove(Reader));
  }
  Request->GetTransition(Transition, TypeId);
  EXPECT_EQ(TypeId, FGloam3CLadderState::StaticStateTypeId());
  EXPECT_EQ(Request->PendingLadder.Id, 7);

  // A damaged record restores nothing: a place that is not a number, or a record cut short.
  TArray<BYTE> Damaged = OnLadder;
  const FLOAT NaN = std::nanf("");
  // Overwrites the last float of the record. The copy goes by bytes because a float inside a byte
  // array need not be aligned.
  std::memcpy(&Damaged(Damaged.Num() - (INT)sizeof(FLOAT)), &NaN, sizeof(NaN));
  {
    FObjectReader Reader(Damaged);
    EXPECT_FALSE(Manager->Controller->LoadCurrentMove(Reader));
  }
  TArray<BYTE> Short = OnLadder;
  // Six bytes are more than the last float, so the reader runs out of data before the record is
  // complete.
  Short.Remove(Short.Num() - 6, 6);
  {
    FObjectReader Reader(Short);
    EXPECT_FALSE(Manager->Controller->LoadCurrentMove(Reader));
  }
}
