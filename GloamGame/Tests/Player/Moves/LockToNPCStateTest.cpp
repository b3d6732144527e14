// The hero's lock to an NPC as a movement state: what entering and leaving it does to the view's
// limits, the hero's animation variable and the lock's data; the events it answers (a new target,
// a broken lock, a finished check) and the input filter it leaves alone; and the lock's check of
// the hero's surroundings.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamLockToNPCComponent.h"
#include "GloamLockCheck.h"
#include "GloamPawn_NPC.h"
#include "HeroAimTestSupport.h"
#include "Moves/Gloam3CLockToNPC.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

#include <vector>

// Records the input actions the hero's 3C is asked for and the lock's check-done events it hears.
class UTestLockStateListener : public UObject, public IGloam3CEventHandler {
  // The package named here is the one SetUp registers, and the two names have to agree.
  DECLARE_CLASS(UTestLockStateListener, UObject, 0, LockToNPCStateTest)

public:
  // In order of arrival, repeats included, so a test can count the requests as well as read the
  // last one.
  std::vector<FName> Actions;
  std::vector<DWORD> CheckDoneFlags;
  // Keeps the flags rather than the event, which belongs to the sender. Returning FALSE leaves the
  // event unclaimed, so listening does not change who answers it.
  UBOOL Handle3CEvent(Gloam3CEvent& _Event) override {
    if (_Event.As<FGloamLockToNPCCheckDoneEvent>()) CheckDoneFlags.push_back(_Event.mFlags);
    return FALSE;
  }
  // Picks input actions out of the state events by a checked cast; other kinds are passed over,
  // and none is claimed.
  UBOOL Handle3CStateEvent(const FGameStateEvent& _Event) override {
    if (const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event)) {
      Actions.push_back(Action->mAction);
    }
    return FALSE;
  }
};
IMPLEMENT_CLASS(UTestLockStateListener) { IMPLEMENTS(IGloam3CEventHandler); }

namespace {

// Done after a given number of updates (never for -1); counts its copies' updates in the original.
class FTestLockCheck : public FGloamLockCheck {
public:
  explicit FTestLockCheck(INT _DoneAfter) : DoneAfter(_DoneAfter) {}
  // The copy takes over the limit and the count reached so far, which is 0 for the prototypes in
  // these tests as they are never updated themselves.
  FGloamLockCheck* Clone() const override { return new FTestLockCheck(*this); }
  void Update(FLOAT) override { ++Updates; }
  // With a limit of 3 the check is open after updates 1 and 2 and done from the third on. A
  // negative limit fails the first test, so such a check stays open, and a limit of 0 would be
  // done at once.
  UBOOL IsDone() const override { return DoneAfter >= 0 && Updates >= DoneAfter; }
  INT DoneAfter;
  // Counted separately in each object. A test that wants the count of a running check has to read
  // it from the lock's own copy, through Data->mCheck.
  INT Updates = 0;
};

// Runs the lock state on a separate state machine but on the hero's real controller, so the
// effects on view limits, animation variable and lock component can be read from the hero. A test
// fills the lock's data first, then enters the state, as entering is what reads the target and
// settings.
class LockToNPCStateTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    // Registration outlives a single test while SetUp runs before each one, so it is done only the
    // first time.
    if (!UObject::IsNativePackageRegistered(TEXT("LockToNPCStateTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("LockToNPCStateTest"),
                                           [](FNativePackageContents& P) { P.Class<UTestLockStateListener>(); });
    }
    FHeroAimFixture::SetUp();
    NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
    ASSERT_TRUE(NPC);
    // The NPC stands at the origin and the hero 200 units away along -x, so the NPC lies in the +x
    // direction, at yaw 0.
    Hero->SetLocation(FVector(-200, 0, 90));
    if (!Hero->Mesh) Hero->Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    // Four limits of different size, so that a swapped pair or a wrong sign shows in the results.
    Settings->m3CViewPitchMin = -70.f;
    Settings->m3CViewPitchMax = 75.f;
    Settings->m3CViewYawMin = -170.f;
    Settings->m3CViewYawMax = 160.f;
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->Controller);
    Controller3C = Manager->Controller;
    // Brings the values just written into the controller; without it the defaults read by the
    // tests would not match these settings.
    Controller3C->ResetViewLimits();
    Lock = Hero->mLockToNPCComponent;
    ASSERT_TRUE(Lock);
    Lock->OnChangeController(Player);
    Lock->BeginPlay();
    Data = GetLockToNPCMoveData(Controller3C);
    ASSERT_TRUE(Data);
    ASSERT_EQ(Data->mComponent, Lock) << "the record holds the hero's component from its making";
    LockSettings = ConstructObject<UGloamLockToNPCSettings>(Level.GetPackage());
    // Fractions are chosen so that the conversion to whole rotation units has something to cut
    // off.
    LockSettings->ViewYawRange = 45.5f;
    LockSettings->ViewPitchMax = 20.25f;
    LockSettings->ViewPitchMin = -10.75f;
    Listener = ConstructObject<UTestLockStateListener>();
    // The listener hears what the state sends through the hero's manager, even though the state
    // itself runs on another machine.
    Manager->AddEventHandler(Listener);
  }
  void TearDown() override {
    // Leaves the state while the hero and controller it works on still exist. The check is needed
    // because a test may have stopped the machine, or never started it.
    if (Machine.IsStarted()) Machine.Stop(TRUE);
  }

  // The lock's data as a pickpocket node fills it, with or without settings.
  void FillLock(UBOOL _bSettings) {
    Data->mTarget.mTargetActor = NPC;
    Data->mTarget.mTargetMesh = NPC->Mesh;
    Data->mYawOffset = 0;
    // Null is a valid choice here: the lock then works without limiting the view.
    Data->mSettings = _bSettings ? LockSettings : nullptr;
  }
  // The state on a machine of its own, entered on the hero's controller.
  FGloamLockToNPCState* Enter() {
    // The controller travels to the state as an integer in the machine's description, so it must
    // outlive the machine's run.
    Machine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloamLockToNPCState>(), reinterpret_cast<QWORD>(Controller3C)},
                  Hero, 1024);
    // The cast holds because the root was made by the factory for this very type.
    return static_cast<FGloamLockToNPCState*>(Machine.GetRootState());
  }
  // Wraps the 3C event for the state machine, as the machine dispatches state events only. The
  // answer is 1 when the state takes the event and 0 when it does not.
  INT Offer(Gloam3CEvent& _Event) { return Machine.DispatchEvent(FGloam3CPawnEvent(_Event)); }
  INT ActiveVariable() const {
    INT Value = -1;
    // -1 stands for a missing variable, which keeps it apart from 0, the value after leaving the
    // state.
    return Hero->Mesh->GetAnimVariableInt(FName(GLOAM_LockToNPCActiveVariable), Value) ? Value : -1;
  }
  // Order is pitch minimum, pitch maximum, yaw minimum, yaw maximum, then the flags, so one
  // comparison covers the whole view limit.
  std::vector<INT> Limits() const {
    return {Controller3C->ViewLimits[0], Controller3C->ViewLimits[1], Controller3C->ViewLimits[2],
            Controller3C->ViewLimits[3], (INT)Controller3C->ViewFlags};
  }

  AGloamPawn_NPC* NPC = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  FGloam3CController* Controller3C = nullptr;
  UGloamLockToNPCComponent* Lock = nullptr;
  FGloamLockToNPCMoveData* Data = nullptr;
  UGloamLockToNPCSettings* LockSettings = nullptr;
  UTestLockStateListener* Listener = nullptr;
  FGameStateMachine Machine;
};

TEST_F(LockToNPCStateTest, EnteringLimitsTheViewBySettingsAndLeavingRestoresTheHerosDefaults) {
  const std::vector<INT> Defaults = Limits();
  // The settings in degrees times 182.04445, cut toward zero: -70 gives -12743.1 and becomes
  // -12743, and 160 gives 29127.1 and becomes 29127.
  EXPECT_EQ(Defaults, (std::vector<INT>{-12743, 13653, -30947, 29127, 1}));
  FillLock(TRUE);
  // Bits that differ from the default 1, to show that entering replaces the flags instead of
  // adding to them.
  Controller3C->ViewFlags = 0x6;
  FTestLockCheck Prototype(-1);
  ASSERT_TRUE(Data->SetLockCheck(&Prototype));
  ASSERT_NE(Data->mCheck, &Prototype) << "the lock keeps a copy of its own";

  Enter();
  // 20.25 * 182.04445 = 3686.4, -10.75 * ... = -1956.98, 45.5 * ... = 8283.02: truncated, the
  // other flag bits dropped.
  EXPECT_EQ(Limits(), (std::vector<INT>{-1956, 3686, -8283, 8283, 1}));
  EXPECT_EQ(ActiveVariable(), 1);
  EXPECT_EQ(Lock->mNPC, NPC) << "the component locks onto the target";

  // Leaving must undo everything entering did and also empty the lock's data, so that the next
  // lock does not start with an old target, settings or check.
  Machine.Stop(TRUE);
  EXPECT_EQ(Limits(), Defaults);
  EXPECT_EQ(ActiveVariable(), 0);
  EXPECT_EQ(Lock->mNPC, nullptr) << "the component lets go";
  EXPECT_EQ(Data->mSettings, nullptr);
  EXPECT_EQ(Data->mCheck, nullptr);
  EXPECT_EQ(Data->mTarget.mTargetActor, nullptr);
  EXPECT_EQ(Data->mTarget.mHotspotIndex, -1);
}

TEST_F(LockToNPCStateTest, WithoutSettingsTheViewKeepsItsLimitsAndTheVariableIsStillAdded) {
  // Makes sure the variable is absent beforehand; otherwise the value 1 below would not prove that
  // entering adds it.
  ASSERT_FALSE(Hero->Mesh->HasAnimVariable(FName(GLOAM_LockToNPCActiveVariable)));
  const std::vector<INT> Before = Limits();
  FillLock(FALSE);
  Enter();
  EXPECT_EQ(Limits(), Before);
  EXPECT_EQ(ActiveVariable(), 1) << "a hero without the variable is given it";
  EXPECT_EQ(Lock->mNPC, NPC);
}

// The event goes straight to the state, without the machine, so the 0 is the state's own answer.
// One name is put in the list first to show that it is neither removed nor joined by others.
TEST_F(LockToNPCStateTest, AnInputFilterRequestCollectsNoNamesAndIsLeftUnanswered) {
  FillLock(TRUE);
  FGloamLockToNPCState* State = Enter();
  ASSERT_TRUE(State);
  TArray<FName> Names;
  Names.AddItem(FName(TEXT("Interact")));
  EXPECT_EQ(State->HandleEvent(FGloam3CInputFilterRequest(Names)), 0);
  ASSERT_EQ(Names.Num(), 1) << "what was there stays, nothing is added";
  EXPECT_EQ(Names(0), FName(TEXT("Interact")));
}

TEST_F(LockToNPCStateTest, ASecondTargetEventMovesTheLockWithoutLeavingTheState) {
  FillLock(TRUE);
  FGloamLockToNPCState* State = Enter();
  AGloamPawn_NPC* Other = Cast<AGloamPawn_NPC>(
      Level.SpawnPawn(FVector(0, 400, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  ASSERT_TRUE(Other);
  // First the same NPC with a new lock point, then another NPC, so both a moved point and a
  // changed target are covered.
  struct FCase {
    AGloamPawn_NPC* Target;
    FVector Point;
  } const Cases[] = {{NPC, FVector(0, 20, 10)}, {Other, FVector(-5, 0, 0)}};
  for (const FCase& Case : Cases) {
    FGloamLockToNPCTargetEvent Event(Hero);
    Event.mData.mTargetActor = Case.Target;
    Event.mData.mHotspotName = FName(TEXT("Pocket"));
    Event.mLockPoint = Case.Point;
    EXPECT_EQ(Offer(Event), 1);
    EXPECT_EQ(Data->mTarget.mTargetActor, Case.Target);
    EXPECT_EQ(Data->mTarget.mHotspotName, FName(TEXT("Pocket")));
    EXPECT_EQ(Data->mLockPoint, Case.Point);
    EXPECT_EQ(Lock->mNPC, Case.Target) << "locked on again";
    EXPECT_EQ(Lock->mAnchorOffset, Case.Point);
    // The same object is still the root, so the lock was moved in place and not by leaving and
    // entering again, which would also have cleared the settings checked below.
    EXPECT_EQ(Machine.GetRootState(), State);
    EXPECT_EQ(ActiveVariable(), 1) << "the state was not left";
    EXPECT_EQ(Data->mSettings, LockSettings);
  }
  EXPECT_TRUE(Listener->Actions.empty());
}

TEST_F(LockToNPCStateTest, ABrokenLockOrADoneCheckSendsCancelAndOtherEventsAreNotTaken) {
  FillLock(TRUE);
  Enter();
  FGloamLockToNPCBrokenEvent Broken(Hero);
  FGloamLockToNPCCheckDoneEvent Done(Hero);
  FGloam3CMapChangeEvent Other(Hero);
  struct FCase {
    Gloam3CEvent* Event;
    INT Answer;
    // A running total, as the listener is not emptied between cases: the third event adds nothing,
    // so the count stays at 2 and the last action is still the earlier Cancel.
    size_t Cancels;
  } const Cases[] = {{&Broken, 1, 1}, {&Done, 1, 2}, {&Other, 0, 2}};
  for (const FCase& Case : Cases) {
    EXPECT_EQ(Offer(*Case.Event), Case.Answer);
    ASSERT_EQ(Listener->Actions.size(), Case.Cancels);
    EXPECT_EQ(Listener->Actions.back(), FName(TEXT("Cancel")));
  }
}

TEST_F(LockToNPCStateTest, OnlyACheckThatReportsDoneRaisesItsEventAtTheInnermostState) {
  FillLock(TRUE);
  FTestLockCheck Never(-1);
  Data->SetLockCheck(&Never);
  Enter();
  for (INT Frame = 0; Frame < 100; ++Frame) Machine.Tick(1.f / 30.f);
  EXPECT_TRUE(Listener->CheckDoneFlags.empty()) << "a check never done never ends the lock";
  EXPECT_EQ(static_cast<FTestLockCheck*>(Data->mCheck)->Updates, 100);

  // Replaces the check while the state is running. The new copy starts from 0, so the hundred
  // updates before do not count toward its three.
  FTestLockCheck AfterThree(3);
  Data->SetLockCheck(&AfterThree);
  for (INT Frame = 0; Frame < 3; ++Frame) Machine.Tick(1.f / 30.f);
  // The check becomes done on the third tick and its event is raised in that same tick, once.
  ASSERT_EQ(Listener->CheckDoneFlags.size(), 1u);
  EXPECT_EQ(Listener->CheckDoneFlags[0] & GLOAM3CEVENT_InnermostFirst, GLOAM3CEVENT_InnermostFirst);
}

TEST_F(LockToNPCStateTest, EachFrameTheComponentGivesTheDesiredRotationAndVelocity) {
  FillLock(TRUE);
  // A quarter turn, 16384 of 65536 units, away from the NPC at yaw 0, so there is something to
  // turn.
  Hero->SetRotation(FRotator(0, 16384, 0));
  Enter();
  FRotator Expected = Hero->Rotation;
  // Asked of the component before the tick, with the same 0.1 second step, from the same starting
  // rotation; a different step could give another result.
  Lock->GetLockRotation(Expected, 0.1f);
  FVector Velocity(1.f, 2.f, 3.f);
  Lock->GetLockVelocity(Velocity);
  // Differs from the values Velocity started with, so the two can only agree at the end if the
  // tick has written the controller's velocity.
  Controller3C->DesiredVelocity = FVector(50.f, 0.f, 0.f);
  Machine.Tick(0.1f);
  EXPECT_EQ(Controller3C->DesiredRotation, Expected);
  EXPECT_NE(Expected.Yaw, 16384) << "the hero turns toward the NPC";
  EXPECT_EQ(Controller3C->DesiredVelocity, Velocity);
}

TEST_F(LockToNPCStateTest, TheOverlapCheckIsDoneOnceSomeoneStaysCloseLongerThanItsTime) {
  // Someone 70 units from the hero's centre: inside 30 + 50, outside 30 + 5.
  AGloamPawn_NPC* Passer = Cast<AGloamPawn_NPC>(
      Level.SpawnPawn(FVector(-200, 70, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  ASSERT_TRUE(Passer);
  struct FCase {
    FLOAT Radius;
    INT Frames;
    UBOOL bDone;
  } const Cases[] = {{50.f, 5, FALSE}, {50.f, 6, TRUE}, {5.f, 30, FALSE}};
  for (const FCase& Case : Cases) {
    // Each case gets a fresh copy with no time run up. At 0.1 seconds a frame, five frames make
    // 0.5 and six make 0.6, and only the latter is over the limit. The lock's own NPC, 200 units
    // away, is outside both radii.
    const FGloamOverlapTracker Prototype(Hero, Case.Radius, 0.5f);
    FGloamLockCheck* Check = Data->SetLockCheck(&Prototype);
    ASSERT_TRUE(Check);
    // Half a second exactly is not longer than the time.
    for (INT Frame = 0; Frame < Case.Frames; ++Frame) Check->Update(0.1f);
    EXPECT_EQ(Check->IsDone(), Case.bDone) << Case.Radius << " " << Case.Frames;
  }
  // This is the tracker of the last case, with radius 5: after 30 frames it has run for three
  // seconds without a hit, and its time is still 0.
  const FGloamOverlapTracker& Tracker = static_cast<const FGloamOverlapTracker&>(*Data->mCheck);
  EXPECT_TRUE(Tracker.mHits.Num() == 0 && Tracker.mRunningTime == 0.f) << "no one near: the time starts again";
}

}  // namespace
