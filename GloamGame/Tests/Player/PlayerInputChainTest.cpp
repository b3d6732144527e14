// The whole way of a pressed key to the hero's 3C machine: the input manager, the player's action
// map, the player input's arbitration over the action table, and the 3C manager's handlers.
#include "InputChainTestSupport.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CRootState.h"
#include "3C/GloamActionRequest.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerInput.h"
#include "Moves/Gloam3CRush.h"
#include "UnClassBuilder.h"

#include <vector>

// The actions the 3C manager was asked to run; takes every one.
class UTestChainActionTaker : public UObject, public IGloam3CEventHandler {
  // Feeds key presses, a forced rush and mouse motion through the input code and checks what
  // reaches the hero. The fixture possesses a spawned hero and adds a recording handler to its 3C
  // manager. The two action tests register an action, list it in the controller's
  // RequestedActions, then call Frame() before InternalPlayerInput() for each simulated frame and
  // read the recorder's list. The mouse test leaves the recorder aside and calls the directional
  // input, action map and move steps itself, in that order.
  DECLARE_CLASS(UTestChainActionTaker, UObject, 0, PlayerInputChainTest)

public:
  std::vector<FName> Taken;
  UBOOL Handle3CEvent(Gloam3CEvent&) override { return FALSE; }
  // Returns TRUE just for input action events, which claims the action; other state events are
  // declined and leave no trace in Taken.
  UBOOL Handle3CStateEvent(const FGameStateEvent& _Event) override {
    const FGloam3CInputActionEvent* Action = GameStateEventCast<FGloam3CInputActionEvent>(_Event);
    if (Action) Taken.push_back(Action->mAction);
    return Action != nullptr;
  }
};
IMPLEMENT_CLASS(UTestChainActionTaker) { IMPLEMENTS(IGloam3CEventHandler); }

namespace {

// Availability callback that admits each action, so only the input decides whether a registered
// action runs.
UBOOL ChainAvailable(UObject*, FName) { return TRUE; }

class PlayerInputChainTest : public FInputChainTest {
protected:
  void SetUp() override {
    // SetUp runs again for each test while the package registration persists, so it is made only
    // when absent.
    if (!UObject::IsNativePackageRegistered(TEXT("PlayerInputChainTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("PlayerInputChainTest"),
                                           [](FNativePackageContents& P) { P.Class<UTestChainActionTaker>(); });
    }
    FInputChainTest::SetUp();
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None,
                                                  AGloamPawn_Hero::StaticClass()));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level->GetPackage());
    Hero->Health = 100;
    Controller->UnPossess();
    Controller->Possess(Hero);
    ASSERT_EQ(Controller->GetHero(), Hero);
    ASSERT_TRUE(Hero->m3CComponentManager);
    Maps = MakeActionMaps(MakeSchemeList({{{"Jump", "XboxTypeS_A[JustPressed]"}}}));
    Input = ConstructObject<UGloamPlayerInput>(Controller);
    Taker = ConstructObject<UTestChainActionTaker>();
    Hero->m3CComponentManager->AddEventHandler(Taker);
  }
  void TearDown() override {
    // The registry is reached through a static accessor and outlives the test. Its entries for
    // Controller must go before the base TearDown, while the pointer still means something.
    FActionRequestRegistry::Get().ReleaseOwner(Controller);
    FActionRequestRegistry::Get().ClearFrameLists(FALSE);
    FInputChainTest::TearDown();
  }

  AGloamPawn_Hero* Hero = nullptr;
  UGloamActionMapManager* Maps = nullptr;
  UGloamPlayerInput* Input = nullptr;
  UTestChainActionTaker* Taker = nullptr;
};

TEST_F(PlayerInputChainTest, APressedKeyBecomesTheRequestedActionTheHeros3CRuns) {
  const FName Jump(TEXT("Jump"));
  FActionRequestRegistry::Get().Register(Jump, Controller, &ChainAvailable, &ActionRequestPriorityOne, nullptr,
                                         NAME_None);
  Controller->RequestedActions.AddItem(Jump);
  Frame();
  Input->InternalPlayerInput(1.f / 60.f);
  EXPECT_TRUE(Taker->Taken.empty()) << "nothing pressed";

  // The press goes in before Frame(), so the frame picks it up and the InternalPlayerInput() after
  // it can act on it.
  Manager->InputKey(0, FName(TEXT("XboxTypeS_A")), IE_Pressed);
  Frame();
  Input->InternalPlayerInput(1.f / 60.f);
  ASSERT_EQ(Taker->Taken.size(), 1u);
  EXPECT_EQ(Taker->Taken[0], Jump);
  EXPECT_EQ(Hero->m3CComponentManager->Controller->LastExecutedAction, Jump);

  // A press lasts one frame.
  Frame();
  Input->InternalPlayerInput(1.f / 60.f);
  EXPECT_EQ(Taker->Taken.size(), 1u);
}

TEST_F(PlayerInputChainTest, AForcedRushRunsRushHoldWhileItsWindowLastsWithoutAKey) {
  const FName Hold(TEXT("Rush_Hold"));
  FActionRequestRegistry::Get().Register(Hold, Controller, &ChainAvailable, &ActionRequestPriorityOne, nullptr,
                                         NAME_None);
  Controller->RequestedActions.AddItem(Hold);
  FGloam3CRushMove* Rush = GetRushMove(Hero->m3CComponentManager->Controller);
  ASSERT_TRUE(Rush);
  Rush->bConstantRush = 1;
  // At 1/30 s a frame, 0.033 s have passed after the first frame and 0.067 s after the second, so
  // the 0.05 s window ends within the second.
  Rush->ConstantRushTime = 0.05f;
  std::vector<size_t> Runs;
  for (INT i = 0; i < 3; ++i) {
    Frame();
    Input->InternalPlayerInput(1.f / 30.f);
    // Running totals, not counts per frame: a repeated number means that the frame ran nothing.
    Runs.push_back(Taker->Taken.size());
  }
  EXPECT_EQ(Runs, (std::vector<size_t>{1, 2, 2})) << "frames 1 and 2, then nothing";
  EXPECT_EQ(Rush->bConstantRush, 0);
  for (const FName& Taken : Taker->Taken) EXPECT_EQ(Taken, Hold);
}

}  // namespace

namespace {

// The mouse, through the input manager and the player's action map, turns the hero by the frame's
// yaw step, raw: the step is the axis value in degrees a second over the frame, truncated.
TEST_F(PlayerInputChainTest, TheMouseTurnsTheHeroByTheFramesYawStep) {
  MakeActionMaps(MakeSchemeList({{{"Camera_Yaw", "XboxTypeS_RightX[Analog]"}}}, TEXT("InputChainLookControls")));
  // Both rotations start at zero, so the final yaw values can be compared with the step itself.
  Controller->SetRotation(FRotator(0, 0, 0));
  Hero->SetRotation(FRotator(0, 0, 0));
  const FLOAT DeltaTime = 1.f / 60.f;
  MoveMouse(12.f, 0.f);
  Manager->UpdateDirectionalInput();
  Controller->mActionMapManager->UpdateActionMap(DeltaTime);
  const FLOAT Yaw = Controller->mActionMapManager->GetAnalogAction(FName(TEXT("Camera_Yaw")));
  ASSERT_GT(Yaw, 0.f) << "the mouse reaches the look axis";
  Controller->PlayerMove(DeltaTime);
  // 182.04445 is 65536 / 360, the rotation units in a degree. An axis value of 60 over 1/60 s is
  // one degree, which truncates to 182 units.
  const INT Step = appTrunc(DeltaTime * Yaw * 182.04445f);
  // A step of zero would let the comparisons below pass without any turn.
  ASSERT_GT(Step, 0);
  EXPECT_EQ(Controller->mYawStep, Step);
  EXPECT_EQ(Controller->Rotation.Yaw, Step);
  EXPECT_EQ(Hero->Rotation.Yaw, Step) << "the hero turns with the view";
  Manager->Tick(DeltaTime);
}

}  // namespace
