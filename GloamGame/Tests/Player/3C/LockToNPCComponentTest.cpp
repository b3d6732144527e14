// The hero locked on an NPC: the ring goal, the break of the lock when the hero strays, the entry
// dash, and the turn toward the anchor.
#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamDashComponent.h"
#include "3C/GloamLockToNPCComponent.h"
#include "GloamPawn_NPC.h"
#include "HeroAimTestSupport.h"
#include "Moves/Gloam3CLockToNPC.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"

// Counts the broken-lock events that reach the manager it is added to. It tells them by type
// through As and returns FALSE for other events, so Count rises for this one event and nothing
// else.
class UTestLockBrokenCounter : public UObject, public IGloam3CEventHandler {
  DECLARE_CLASS(UTestLockBrokenCounter, UObject, 0, LockToNPCComponentTest)

public:
  INT Count = 0;
  UBOOL Handle3CEvent(Gloam3CEvent& _Event) override {
    if (!_Event.As<FGloamLockToNPCBrokenEvent>()) return FALSE;
    ++Count;
    return TRUE;
  }
};
IMPLEMENT_CLASS(UTestLockBrokenCounter) { IMPLEMENTS(IGloam3CEventHandler); }

namespace {

class LockToNPCTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    // SetUp runs before each test, but the native package stays registered for the whole process,
    // so it is registered on the first run only. This comes before the counter is constructed,
    // because the package holds its class.
    if (!UObject::IsNativePackageRegistered(TEXT("LockToNPCComponentTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("LockToNPCComponentTest"),
                                           [](FNativePackageContents& P) { P.Class<UTestLockBrokenCounter>(); });
    }
    FHeroAimFixture::SetUp();
    // The NPC faces +X: directly behind it is -X.
    NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
    ASSERT_TRUE(NPC);
    Hero->SetLocation(FVector(-200, 0, 90));
    Lock = Hero->mLockToNPCComponent;
    ASSERT_TRUE(Lock && Hero->m3CComponentManager);
    Lock->OnChangeController(Player);
    Lock->BeginPlay();
    // The record belongs to the lock component and is read after BeginPlay. The tests steer the
    // lock by writing to it through this pointer.
    Record = Lock->mLockRecord;
    ASSERT_TRUE(Record);
    Settings = ConstructObject<UGloamLockToNPCSettings>(Level.GetPackage());
    Settings->MinClearance = 20.f;
    Settings->MaxClearance = 60.f;
    // Both angles are in degrees. The move window is narrower than the break angle, so a bearing
    // can lie outside the window without breaking the lock.
    Settings->MoveAngle = 30.f;
    Settings->BreakAngle = 45.f;
    Record->mSettings = Settings;
    Record->mTarget.mTargetActor = NPC;
    Counter = ConstructObject<UTestLockBrokenCounter>();
    Hero->m3CComponentManager->AddEventHandler(Counter);
  }

  AGloamPawn_NPC* NPC = nullptr;
  UGloamLockToNPCComponent* Lock = nullptr;
  FGloamLockToNPCMoveData* Record = nullptr;
  UGloamLockToNPCSettings* Settings = nullptr;
  UTestLockBrokenCounter* Counter = nullptr;
};

TEST_F(LockToNPCTest, TheGoalKeepsTheBearingInItsWindowAndTheClearanceBetweenItsLimits) {
  Lock->LockOn(Record->mTarget, FVector());
  EXPECT_TRUE(Lock->mLockFlags & LOCKFLAG_Approaching);
  EXPECT_TRUE(Hero->mDashComponent->mbActive) << "a new target starts the entry dash";
  // 200 from the NPC's centre: 200 - 30 - 30 = 140 of clearance, brought down to the 60 allowed.
  EXPECT_NEAR(Lock->mClearance, 140.f, 0.01f);
  // The goal lies at 30 + 30 + 60 = 120 from the NPC's centre, on the hero's side. mClearance
  // keeps the measured 140; the limit of 60 shows in the goal alone.
  EXPECT_NEAR(Lock->mGoal.X, -120.f, 0.1f);
  EXPECT_NEAR(Lock->mGoal.Y, 0.f, 0.1f);
  EXPECT_EQ(Lock->mBearing, 0) << "directly behind";

  // Asked 90 degrees to the side, the goal stays at the window's edge nearest the hero.
  Record->mYawOffset = 16384;
  Lock->ComputeGoal(0.f);
  // 182.04445 is the number of rotation units in a degree (65536 / 360). 30 degrees give 5461
  // units, less a margin of 5 is 5456, so the goal's bearing is 16384 - 5456 = 10928.
  const INT Window = (INT)(30.f * 182.04445f) - 5;
  EXPECT_EQ(Lock->GetBearing(Lock->mGoal), 16384 - Window);

  // Too narrow a window pins the hero to the asked bearing.
  Settings->MoveAngle = 4.f / 182.04445f;
  Lock->ComputeGoal(0.f);
  EXPECT_EQ(Lock->GetBearing(Lock->mGoal), 16384);
}

TEST_F(LockToNPCTest, ABearingExactlyTheBreakAngleAwayHoldsAndOneUnitMoreBreaks) {
  Lock->LockOn(Record->mTarget, FVector());
  const INT Here = Lock->GetBearing(Hero->Location);
  // 45 degrees are 8192 units. The cases ask for bearings 8192 and 8193 units to either side of
  // the hero's own, which pins the comparison to the exact unit.
  const INT Limit = (INT)(45.f * 182.04445f);
  struct {
    INT Asked;
    INT Breaks;
  } const Cases[] = {{Here + Limit, 0}, {Here - Limit, 0}, {Here + Limit + 1, 1}, {Here - Limit - 1, 1}};
  for (const auto& Case : Cases) {
    Counter->Count = 0;
    Record->mYawOffset = Case.Asked;
    Lock->ComputeGoal(0.f);
    EXPECT_EQ(Counter->Count, Case.Breaks) << Case.Asked - Here;
  }
  // In front of the NPC the bearings meet across the seam: 2 units apart is no break.
  Hero->SetLocation(FVector(200, 1, 90));
  Counter->Count = 0;
  // The asked bearing gets the opposite sign to the hero's. A plain subtraction would give nearly
  // a full turn of 65536 and break the lock; the difference has to be wrapped first.
  Record->mYawOffset = Lock->GetBearing(Hero->Location) > 0 ? -32767 : 32767;
  Lock->ComputeGoal(0.f);
  EXPECT_EQ(Counter->Count, 0);
}

TEST_F(LockToNPCTest, TheSameTargetTakesTheNewOffsetWithoutANewDash) {
  Lock->LockOn(Record->mTarget, FVector());
  // The first LockOn started a dash. It is stopped here so that an active dash after the second
  // call could only be a new one.
  Hero->mDashComponent->StopDash();
  Lock->LockOn(Record->mTarget, FVector(0, 50, 0));
  EXPECT_EQ(Lock->mAnchorOffset, FVector(0, 50, 0));
  EXPECT_FALSE(Hero->mDashComponent->mbActive);
}

TEST_F(LockToNPCTest, TheHeroTurnsTowardTheAnchorAtMostItsStepAndOnlyWhileTheTargetLives) {
  Lock->LockOn(Record->mTarget, FVector());
  Record->mApproachTurnRate = 90.f;
  // The hero stands at -X and faces away from the NPC, so the wanted yaw is 0. Pitch and roll
  // start non-zero to show that the result clears them.
  Hero->SetRotation(FRotator(1000, 32768, 500));
  FRotator Turned;
  Lock->GetLockRotation(Turned, 0.5f);
  // 90 degrees a second are 16384 units; half a second allows 8192, or 45 degrees. The inner cast
  // drops the fraction before the time is applied.
  const INT Step = (INT)((FLOAT)(INT)(90.f * 182.04445f) * 0.5f);
  EXPECT_EQ(Turned.Pitch, 0);
  EXPECT_EQ(Turned.Roll, 0);
  EXPECT_EQ(FRotator::NormalizeAxis(Turned.Yaw - 32768), -Step) << "a half turn away, limited to the step";

  EXPECT_TRUE(Lock->IsBusy());
  NPC->Health = 0;
  EXPECT_FALSE(Lock->IsBusy()) << "a dead NPC ends what the lock does";
  // Stop3C is called with the target already dead, and still has to clear the target and end the
  // dash.
  Lock->Stop3C();
  EXPECT_FALSE(Lock->mTarget.mTargetActor);
  EXPECT_EQ(Lock->mTarget.mHotspotIndex, -1);
  EXPECT_FALSE(Hero->mDashComponent->mbActive);
}

}  // namespace
