// The hero's look-at controller: the blend in to the socket, the blend out, and a stop that holds
// until its end time.
#include "3C/GloamPlayerLookAtController.h"
#include "UnObject.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

// Steps one look-at controller by hand and reads its state and weight after each Tick. Look starts
// a look and then sets its blend time, and both tests begin their active phases through it. The
// first test follows the weight up, through a hold and back down to idle; the second covers stops,
// including those given while nothing is active.
class GloamPlayerLookAtControllerTest : public testing::Test {
protected:
  GloamPlayerLookAtControllerTest() : LookAt(ConstructObject<UGloamPlayerLookAtController>(UObject::GetTransientPackage())) {}
  void Look(FLOAT _BlendTime) {
    LookAt->StartLookAt(nullptr, FName(TEXT("Keyhole")), 1.f, 2.f, FVector(10.f, 0.f, 0.f), TRUE);
    LookAt->SetModeAndBlendTime(1, _BlendTime);
  }
  UGloamPlayerLookAtController* LookAt;
};

TEST_F(GloamPlayerLookAtControllerTest, ItBlendsInHoldsAndBlendsOutToIdle) {
  Look(0.5f);
  EXPECT_TRUE(LookAt->IsActive());
  EXPECT_EQ(LookAt->mState, UGloamPlayerLookAtController::LOOKAT_BlendIn);
  LookAt->Tick(0.25f);
  EXPECT_NEAR(LookAt->mWeight, 0.5f, 1e-5f);
  // The two ticks add up to 0.55 s, past the 0.5 s blend, so the weight must end at exactly 1 and
  // not overshoot.
  LookAt->Tick(0.3f);
  EXPECT_EQ(LookAt->mState, UGloamPlayerLookAtController::LOOKAT_Looking);
  EXPECT_EQ(LookAt->mWeight, 1.f);
  LookAt->Tick(5.f);
  EXPECT_EQ(LookAt->mState, UGloamPlayerLookAtController::LOOKAT_Looking) << "it holds while nothing stops it";
  EXPECT_FALSE(LookAt->IsBlending());
  LookAt->BlendOut(0.5f, FALSE);
  EXPECT_TRUE(LookAt->IsBlending());
  LookAt->Tick(0.25f);
  EXPECT_NEAR(LookAt->mWeight, 0.5f, 1e-5f);
  LookAt->Tick(0.25f);
  EXPECT_FALSE(LookAt->IsActive());
  EXPECT_EQ(LookAt->mState, UGloamPlayerLookAtController::LOOKAT_Idle);
  EXPECT_TRUE(LookAt->mTargetSocket.IsNone());
}

TEST_F(GloamPlayerLookAtControllerTest, AStopHoldsUntilItsEndTimeAndAnInactiveControllerIgnoresStops) {
  LookAt->Stop(1.f);
  LookAt->BlendOut(1.f, TRUE);
  EXPECT_FALSE(LookAt->IsActive());
  EXPECT_EQ(LookAt->mState, UGloamPlayerLookAtController::LOOKAT_Idle);
  Look(0.f);
  LookAt->Stop(1.f);
  EXPECT_EQ(LookAt->mState, UGloamPlayerLookAtController::LOOKAT_Stopped);
  EXPECT_TRUE(LookAt->IsBlending());
  // Stop came before any Tick, so the weight is still 0 even though the blend time was 0.
  EXPECT_EQ(LookAt->mWeight, 0.f);
  LookAt->Tick(0.6f);
  EXPECT_TRUE(LookAt->IsActive());
  // 0.6 s left the stop short of its 1 s end; this tick brings it to 1.2 s.
  LookAt->Tick(0.6f);
  EXPECT_FALSE(LookAt->IsActive());
  Look(0.f);
  LookAt->Stop(0.f);
  EXPECT_FALSE(LookAt->IsActive()) << "no end time: idle at once";
}

}  // namespace
