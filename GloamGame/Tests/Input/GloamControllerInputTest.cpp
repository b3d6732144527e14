// The controller inputs' timed states: taps, double taps in pairs, the holds and the repeat.
#include "GloamControllerInput.h"
#include "UnGC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GloamControllerInputTest : public testing::Test {
protected:
  void SetUp() override {
    Input = ConstructObject<UGloamPressableInput>();
    Input->AddToRoot();
    // 0.25 and 0.55 lie between the 0.1 s steps of the hold test, so rounding in the summed time
    // cannot shift the frame in which a hold starts.
    Input->mShortHoldTime = 0.25f;
    Input->mLongHoldTime = 0.55f;
    Input->mRepeatInterval = 0.2f;
    Input->mDoubleTapTime = 0.3f;
  }
  void TearDown() override {
    // The root has to go first, or the collection would keep the input alive.
    Input->RemoveFromRoot();
    UObject::CollectGarbage();
  }
  // Press() and Release() change the state at once, while time passes only in Tick(); a test sets
  // how long a button is held by the ticks between them.
  void Press() { Input->UpdateState(CONTROLLEREVENT_Press, 1.f); }
  void Release() { Input->UpdateState(CONTROLLEREVENT_Release, 0.f); }
  UGloamControllerInput* Input = nullptr;
};

TEST_F(GloamControllerInputTest, AReleaseWithinTheShortHoldTimeIsATapForOneTick) {
  // The limit is inclusive, so exactly 0.25 s is still a tap. A time of 0 skips the tick and puts
  // press and release in one frame.
  struct FCase {
    FLOAT Held;
    bool bTap;
  } const Cases[] = {{0.1f, true}, {0.25f, true}, {0.3f, false}, {0.f, true}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Held);
    Press();
    if (Case.Held > 0.f) Input->Tick(Case.Held);
    Release();
    EXPECT_TRUE(Input->IsJustReleased());
    EXPECT_EQ(Input->IsTap(), Case.bTap);
    Input->Tick(1.f);
    EXPECT_FALSE(Input->IsTap());
    EXPECT_FALSE(Input->IsJustReleased());
    EXPECT_TRUE(Input->IsInState(CONTROLLERSTATE_Released));
  }
  // A press and release inside one frame after a long hold is still a tap.
  Press();
  // Leaves a held time of 2 s behind. If the next press did not start from zero, its release would
  // be judged by this hold and refused as a tap.
  Input->Tick(2.f);
  Release();
  Input->Tick(1.f);
  Press();
  Release();
  EXPECT_TRUE(Input->IsTap());
}

TEST_F(GloamControllerInputTest, DoubleTapsComeInPairsAgainstTheLastRelease) {
  Press();
  Input->Tick(0.05f);
  Release();
  Input->Tick(0.2f);
  Press();
  EXPECT_TRUE(Input->IsDoubleTap()) << "second press 0.2 s after the release";
  Input->Tick(0.05f);
  EXPECT_FALSE(Input->IsDoubleTap());
  Release();
  Input->Tick(0.05f);
  Press();
  EXPECT_FALSE(Input->IsDoubleTap()) << "the third press starts a new pair";
  Input->Tick(0.05f);
  Release();
  // The third press opened a new pair, so the fourth could complete it; only the 0.4 s gap, longer
  // than the 0.3 s allowed, prevents that.
  Input->Tick(0.4f);
  Press();
  EXPECT_FALSE(Input->IsDoubleTap()) << "too late";
}

TEST_F(GloamControllerInputTest, HoldsRaiseOnceAndTheRepeatFiresOnThePressThenEachInterval) {
  Press();
  EXPECT_TRUE(Input->IsJustPressed());
  EXPECT_TRUE(Input->IsRepeatHold());
  std::vector<std::string> Seen;
  for (INT Frame = 0; Frame < 8; ++Frame) {
    Input->Tick(0.1f);
    std::string States;
    // S first shows at 0.3 s, the first step past 0.25, and L at 0.6 s, the first past 0.55; both
    // then stay until the release. R shows for one tick each at 0.2, 0.4, 0.6 and 0.8 s.
    if (Input->IsShortHold()) States += "S";
    if (Input->IsLongHold()) States += "L";
    if (Input->IsRepeatHold()) States += "R";
    Seen.push_back(States);
  }
  // Held 0.1 (reset by the press's tick), 0.2, 0.3, ...; the repeat timer restarts at each repeat.
  EXPECT_EQ(Seen, (std::vector<std::string>{"", "R", "S", "SR", "S", "SLR", "SL", "SLR"}));
  Release();
  // The release clears the holds at once, with no tick in between.
  EXPECT_FALSE(Input->IsShortHold());
  EXPECT_FALSE(Input->IsLongHold());
  EXPECT_FALSE(Input->IsPressed());
}

}  // namespace

namespace {

TEST(GloamThreeAxisInputTest, AValueReadAfterItsFramesTickIsZero) {
  auto* Input = ConstructObject<UGloam3DInput>();
  Input->mValue = FVector(1.f, 2.f, 3.f);
  Input->UpdateFromDevice();
  EXPECT_EQ(Input->GetVector(), FVector(1.f, 2.f, 3.f));
  // The tick clears the vector, so readers must come after UpdateFromDevice() and before Tick().
  Input->Tick(0.016f);
  EXPECT_EQ(Input->GetVector(), FVector(0.f, 0.f, 0.f));
}

TEST(GloamHeadMatrixInputTest, SmoothingTimeRunsFromTheMaximumAtLowSpeedToTheMinimumAtHighSpeed) {
  // Linear between the two speeds and held flat outside them: 55 is halfway from 10 to 100, so the
  // time is halfway from 0.5 to 0.05, which is 0.275.
  const struct {
    FLOAT Speed;
    FLOAT Expected;
  } Cases[] = {{0.f, 0.5f}, {10.f, 0.5f}, {55.f, 0.275f}, {100.f, 0.05f}, {1000.f, 0.05f}};
  for (const auto& Case : Cases) {
    EXPECT_NEAR(GetHeadSmoothingTime(Case.Speed, 10.f, 100.f, 0.05f, 0.5f), Case.Expected, 1e-5f) << Case.Speed;
  }
  EXPECT_FLOAT_EQ(GetHeadSmoothingTime(50.f, 20.f, 20.f, 0.05f, 0.5f), 0.05f) << "equal speeds: the minimum";
}

TEST(GloamHeadMatrixInputTest, AnIdleTrackerResetsTheHeadAndAPoseMovesItTowardTheGamesAxes) {
  auto* Head = ConstructObject<UGloamHeadMatrixInput>();
  // Starts away from zero so that the reset can be seen.
  Head->mPosition = FVector(5.f, 5.f, 5.f);
  Head->mRotation = FRotator(100, 100, 100);
  Head->FilterPose(0.016f);  // a zero quaternion
  EXPECT_EQ(Head->mPosition, FVector(0.f, 0.f, 0.f));
  EXPECT_EQ(Head->mRotation, FRotator(0, 0, 0));

  // Level, 0.1 m along the tracker's x: the game's y, 10 units; never past the target.
  Head->mRawRotation[3] = 1.f;
  Head->mRawPosition = FVector(0.1f, 0.f, 0.f);
  // 200 frames of 0.016 s make 3.2 s, enough for the smoothing to settle within 0.01 of the 10
  // units.
  for (INT Frame = 0; Frame < 200; ++Frame) Head->FilterPose(0.016f);
  EXPECT_NEAR(Head->mPosition.Y, 10.f, 0.01f);
  EXPECT_NEAR(Head->mPosition.X, 0.f, 0.01f);
  EXPECT_EQ(Head->mRotation, FRotator(0, 0, 0)) << "the identity pose is the basis' own rotation";

  const FVector Before = Head->mPosition;
  // A target far from the current position, so any movement in the zero-length frame would show.
  Head->mRawPosition = FVector(0.f, 0.f, 1.f);
  Head->FilterPose(0.f);
  EXPECT_EQ(Head->mPosition, Before) << "a paused frame moves nothing";
}

}  // namespace
