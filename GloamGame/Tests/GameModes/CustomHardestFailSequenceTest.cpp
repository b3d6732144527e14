// The custom hardest mode's fail sequence: a second start while it runs changes nothing, a start
// without a place never turns the camera, the tint comes in only on a positive start time, one
// stop undoes the lock, the game-state bit, the slow motion and the tint, and at its end the death
// menu opens with its flag.
#include "GloamCustomHardestModeManager.h"
#include "GloamInputManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamUIComponentManager.h"
#include "InGameMenus/GloamUIDeathMenu.h"
#include "TimeDilationManager.h"
#include "UnWorldInfo.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The tests go through the manager instead of calling the sequence's steps themselves: FailMission
// starts the failure, Tick moves its clock and PreLoadCheckpoint cuts it short. The outcome is
// then read where a player would meet it: on the input manager, the engine's state words, the
// effect template and the UI state.
class CustomHardestFailSequenceTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Controller = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(Controller);
    if (!Controller->mInputManager) Controller->mInputManager = ConstructObject<UGloamInputManager>(Controller);
    // The test puts its own manager into the game, so the durations and lock names set below touch
    // nothing that StartGame made.
    Manager = ConstructObject<UGloamCustomHardestModeManager>(Game);
    Game->CustomHardestModeManager = Manager;
    Sequence = Manager->mFailSequence;
    ASSERT_TRUE(Sequence) << "the manager makes its sequence";
    // DashBlocked asks for this same name, which makes the lock visible from outside the sequence.
    Sequence->mInputLockNames.AddItem(FName(TEXT("Dash")));
    Sequence->mEffectTemplate = Template = ConstructObject<UGloamPostProcessEffectDesc>(Game);
    // The three times share one clock that starts at 0: the tint is due at 0.25, the slow motion
    // at 0.5 and the end at 2.
    Sequence->mDuration = 2.f;
    Sequence->mSlowMotionStart = 0.5f;
    Sequence->mEffectStart = 0.25f;
    // The end of the sequence opens this menu through the game's UI component manager, so it has
    // to be registered before a failure runs out.
    Menu = Cast<UGloamUIDeathMenuComponent>(Game->UIComponentManager->RegisterComponent(UGloamUIDeathMenuComponent::StaticClass(), GLOAMUI_DeathMenu));
    ASSERT_TRUE(Menu);
  }
  void TearDown() override {
    Game->CustomHardestModeManager = nullptr;
    FWorldLifeTest::TearDown();
  }
  UBOOL StateBitSet() const { return Engine->TestGameStateFlag(CUSTOMHARDEST_StateWord, CUSTOMHARDEST_StateBit); }
  UBOOL DashBlocked() const { return Controller->mInputManager->IsActionBlocked(FName(TEXT("Dash"))); }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Controller = nullptr;
  UGloamCustomHardestModeManager* Manager = nullptr;
  UGloamCustomHardestModeFailSequence* Sequence = nullptr;
  UGloamPostProcessEffectDesc* Template = nullptr;
  UGloamUIDeathMenuComponent* Menu = nullptr;
};

TEST_F(CustomHardestFailSequenceTest, ASecondStartChangesNothingAndAStopUndoesEverythingAtOnce) {
  Manager->FailMission(FVector(500, 0, 0), TRUE);
  ASSERT_TRUE(Sequence->IsRunning());
  EXPECT_TRUE(DashBlocked());
  EXPECT_TRUE(StateBitSet());
  // The place differs from the first one, so a restart would show in mFailLocation.
  Sequence->Start(FVector(1, 2, 3), FALSE);
  EXPECT_EQ(Sequence->mFailLocation, FVector(500, 0, 0)) << "not even the place";

  // The clock goes from 0 to 0.3 and passes 0.25 but not 0.5; the next tick takes it to 0.6 and
  // passes 0.5.
  Manager->Tick(0.3f);  // the tint comes in
  ASSERT_NE(Sequence->mEffectHandle, -1);
  EXPECT_TRUE(Template->EffectFlags & UGloamPostProcessEffectDesc::EFFECTDESC_InUse);
  Manager->Tick(0.3f);  // the slow motion starts
  UTimeDilationManager* Dilation = Game->TimeDilationManager;
  ASSERT_TRUE(Dilation);
  // The stop sets mEffectHandle back to -1, so the old handle is kept to ask the effect manager
  // about it afterwards.
  const INT Handle = Sequence->mEffectHandle;

  Manager->PreLoadCheckpoint();
  EXPECT_FALSE(Sequence->IsRunning());
  EXPECT_FALSE(DashBlocked());
  EXPECT_FALSE(StateBitSet());
  EXPECT_TRUE(GetPostProcessEffectManager()->IsEffectInactive(Handle));
  EXPECT_FALSE(Template->EffectFlags & UGloamPostProcessEffectDesc::EFFECTDESC_InUse);
  EXPECT_EQ(Sequence->mEffectHandle, -1);
  EXPECT_NE(Game->UIComponentManager->UIState, UIState_Menu) << "a failure undone by a checkpoint load shows no menu";
  EXPECT_FALSE(Manager->mbNoLoadFromDeathMenu) << "the failure it undid forbids no load";
}

TEST_F(CustomHardestFailSequenceTest, AnEffectStartOfZeroNeverTintsAndTheEndOpensTheDeathMenuWithItsFlag) {
  // The clock itself begins at 0, so no tick can carry it from before this start time to after it.
  Sequence->mEffectStart = 0.f;
  Manager->FailMission(FVector(), TRUE);
  // These two ticks reach 1 of the 2 seconds; the later tick of 1 second brings the clock exactly
  // to mDuration, which already counts as the end.
  Manager->Tick(0.5f);
  Manager->Tick(0.5f);
  EXPECT_EQ(Sequence->mEffectHandle, -1) << "its crossing frame never comes";
  EXPECT_EQ(Sequence->mFailLocation, FVector());
  Manager->Tick(1.f);
  EXPECT_FALSE(Sequence->IsRunning());
  EXPECT_FALSE(StateBitSet());
  EXPECT_EQ(Game->UIComponentManager->UIState, UIState_Menu) << "the menu opened";
  EXPECT_TRUE(Manager->mbNoLoadFromDeathMenu) << "the failed chapter loads nothing";
  // Only the lowest bit is compared, so other menu flags may be set without failing the test.
  EXPECT_EQ(Menu->mDeathMenuFlags & 1u, 1u);
}

TEST_F(CustomHardestFailSequenceTest, WithoutASequenceTheFailureOpensTheMenuAtOnce) {
  // There is no clock to wait for here: the menu must be open when FailMission returns, with no
  // Tick in between.
  Manager->mFailSequence = nullptr;
  Manager->FailMission(FVector(1, 0, 0), TRUE);
  EXPECT_EQ(Game->UIComponentManager->UIState, UIState_Menu) << "the menu opened";
  EXPECT_TRUE(Manager->mbNoLoadFromDeathMenu) << "the failed chapter loads nothing";
  EXPECT_EQ(Menu->mDeathMenuFlags & 1u, 1u);
}

}  // namespace
