// The hero's eye height: the highest active override source wins, the blend keeps its time, events
// add curve offsets, the checkpoint sets the height at once.
#include "3C/GloamHeadHeightComponent.h"
#include "HeroAimTestSupport.h"
#include "UnArchiveMemory.h"
#include "UnCurve.h"

namespace {

// Drives the eye height component in steps of 0.05 s and compares the height it reports. The
// fixture fixes the standing height at 64 and the crouched one at 40 before BeginPlay, which takes
// its starting height from them. Tests then push and pop override sources, start curve events,
// save and load the height or crouch the hero, and tick until the blend has settled or is caught
// midway.
class HeadHeightTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Head = Hero->mHeadHeightComponent;
    ASSERT_TRUE(Head) << "the hero makes its head height";
    Settings->mHeightValueA = 64.f;
    Settings->mCrouchedEyeHeight = 40.f;
    Settings->mCrouchBlendTime = 0.2f;
    Head->BeginPlay();
  }
  void TickFor(FLOAT _Seconds) {
    for (FLOAT Time = 0.f; Time < _Seconds; Time += 0.05f) Head->Tick(0.05f);
  }

  UGloamHeadHeightComponent* Head = nullptr;
};

TEST_F(HeadHeightTest, TheHighestActiveSourceHoldsTheHeightAndPoppingItBlendsToTheNextOne) {
  EXPECT_FLOAT_EQ(Head->GetCurrentHeight(), 64.f) << "begin play takes the default eye height";
  Head->PushHeightOverride(HEIGHTSOURCE_LevelScript, 90.f, 0.f);
  TickFor(0.5f);
  EXPECT_FLOAT_EQ(Head->GetCurrentHeight(), 90.f);

  Head->PushHeightOverride(HEIGHTSOURCE_Crouch, 40.f, 0.f);
  TickFor(0.5f);
  EXPECT_TRUE(Head->IsHeightOverrideActive(HEIGHTSOURCE_Crouch));
  EXPECT_FLOAT_EQ(Head->GetCurrentHeight(), 90.f) << "a lower source changes only its slot";

  Head->PopHeightOverride(HEIGHTSOURCE_LevelScript, 0.3f);
  Head->Tick(0.05f);
  const FLOAT Midway = Head->GetCurrentHeight();
  // One step of 0.05 s into a 0.3 s blend must lie strictly between the old height of 90 and the
  // next source's 40.
  EXPECT_LT(Midway, 90.f);
  EXPECT_GT(Midway, 40.f) << "it blends rather than jumps";
  TickFor(0.5f);
  EXPECT_FLOAT_EQ(Head->GetCurrentHeight(), 40.f);
  // Normalized height runs from 0 at the crouched 40 to 1 at the standing 64.
  EXPECT_FLOAT_EQ(Head->GetNormalizedHeight(), 0.f);

  Head->PopHeightOverride(HEIGHTSOURCE_Crouch, 0.f);
  TickFor(0.5f);
  EXPECT_FLOAT_EQ(Head->GetCurrentHeight(), 64.f) << "no source: back to the default eye height";
  EXPECT_FLOAT_EQ(Head->GetNormalizedHeight(), 1.f);
}

TEST_F(HeadHeightTest, SourcesOutsideTheTableAreRefused) {
  // The first value past the table, one well beyond it and the largest a byte can hold must all be
  // ignored by every call.
  for (const BYTE Source : {(BYTE)HEIGHTSOURCE_MAX, (BYTE)200, (BYTE)255}) {
    Head->PushHeightOverride(Source, 10.f, 0.f);
    Head->PopHeightOverride(Source, 0.f);
    Head->StartHeightEvent(Source, 1.f);
    EXPECT_FALSE(Head->IsHeightOverrideActive(Source));
  }
  TickFor(0.2f);
  EXPECT_FLOAT_EQ(Head->GetCurrentHeight(), 64.f);
}

TEST_F(HeadHeightTest, ABlendLongerThanTheLeastTimeKeepsItsEndWhenRetargetedEachTick) {
  Head->PushHeightOverride(HEIGHTSOURCE_Interaction, 100.f, 1.f);
  TickFor(0.5f);
  EXPECT_LT(Head->GetCurrentHeight(), 100.f) << "half-way through a one-second blend";
  // Together with the first half second this makes 1.05 s, just past the one-second blend.
  TickFor(0.55f);
  EXPECT_FLOAT_EQ(Head->GetCurrentHeight(), 100.f);
}

TEST_F(HeadHeightTest, AnEventAddsItsCurveAndACurveEndingAtZeroCountsOnce) {
  UCurve* Dip = ConstructObject<UCurve>(Level.GetPackage());
  // A single key at time 0 makes the curve end where it starts. Its -5 is scaled by 2, so one
  // frame shows 64 - 10 = 54.
  Dip->AddKey(0.f, -5.f);
  Head->mEvents[HEIGHTEVENT_Landing].Curve = Dip;
  Head->StartHeightEvent(HEIGHTEVENT_Landing, 2.f);
  Head->Tick(0.05f);
  EXPECT_FLOAT_EQ(Head->GetCurrentHeight(), 54.f);
  Head->Tick(0.05f);
  EXPECT_FLOAT_EQ(Head->GetCurrentHeight(), 64.f) << "the event ended after its one frame";
}

TEST_F(HeadHeightTest, TheCheckpointHoldsOneFloatAndLoadingSetsTheHeightAtOnce) {
  Head->PushHeightOverride(HEIGHTSOURCE_MoveState, 80.f, 0.f);
  TickFor(0.3f);
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  Head->SaveHeight(Writer);
  // Four bytes are exactly one float, so no source or blend state is saved.
  ASSERT_EQ(Bytes.Num(), 4);

  Head->PopHeightOverride(HEIGHTSOURCE_MoveState, 0.f);
  // Starts a 5 s blend towards 20, which loading has to cancel as well as restore 80.
  Head->PushHeightOverride(HEIGHTSOURCE_MoveState, 20.f, 5.f);
  FMemoryReader Reader(Bytes);
  Head->LoadHeight(Reader);
  EXPECT_FLOAT_EQ(Head->mHeight.Value, 80.f);
  EXPECT_FLOAT_EQ(BlendedFloatGetRemainingTime(Head->mHeight), 0.f) << "no blend left running";

  TArray<BYTE> Short;
  // One byte is too short for a float, so this read fails.
  Short.AddItem(1);
  FMemoryReader Truncated(Short);
  Head->LoadHeight(Truncated);
  EXPECT_FLOAT_EQ(Head->mHeight.Value, 80.f) << "a damaged record changes nothing";
}

TEST_F(HeadHeightTest, CrouchingPushesTheCrouchSourceAndAppliesTheCrouchedSizeOnceSettled) {
  ASSERT_TRUE(Hero->SetCrouched(TRUE, FALSE));
  EXPECT_TRUE(Head->IsHeightOverrideActive(HEIGHTSOURCE_Crouch));
  Head->Tick(0.05f);
  // Only 0.05 s of the 0.2 s crouch blend has passed, so the smaller size must wait.
  EXPECT_FALSE(Head->mFlags & UGloamHeadHeightComponent::FLAG_CrouchCollisionApplied);
  TickFor(0.3f);
  EXPECT_TRUE(Head->mFlags & UGloamHeadHeightComponent::FLAG_CrouchCollisionApplied);
  EXPECT_FLOAT_EQ(Head->GetCurrentHeight(), 40.f);
  ASSERT_TRUE(Hero->SetCrouched(FALSE, FALSE));
  EXPECT_FALSE(Head->IsHeightOverrideActive(HEIGHTSOURCE_Crouch));
}

}  // namespace
