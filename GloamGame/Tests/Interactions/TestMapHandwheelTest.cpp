// The test map's handwheel as the player turns it: the hero stands 150 units before it, his
// targeting offers its "Turn", and the player presses "Interact": the wheel's tree walks him up and
// starts the turning (move kind 13 while he turns). One clockwise circle of the interaction stick
// over a second adds one turn to "mTurnCounter"; leaving cancels the turning, the wheel keeping
// where it stands, and a later turning goes on from there. Turned fast, the wheel is heard: its
// noise reaches the AI's queue of sounds.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "AnimNotifyEvents.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "GSOBActionApproachExitNodes.h"
#include "GSOBActionHandwheelPlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GloamAIManager.h"
#include "GloamAISoundManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "LockPickTestSupport.h"
#include "Moves/Gloam3CInteraction.h"
#include "Targeting/GloamTargetingComponent.h"
#include "TestLevelBuilder.h"
#include "UnCamera.h"
#include "UnGameInfo.h"
#include "UnPrimitiveComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr FLOAT WheelFrame = 1.f / 30.f;
constexpr FLOAT WheelTwoPi = 6.2831853f;

class TestMapHandwheelTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Game = Map.Game;
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    Wheel = Level->FindActor<AGloamSmartObject>(TEXT("TestHandwheel"));
    ASSERT_TRUE(Wheel);
    EXPECT_EQ(Wheel->Location, FVector(-300, -900, 0));
    // 150 units before the wheel's post, facing it (south).
    ASSERT_NO_FATAL_FAILURE(StandHeroBeforeObject(*Level, Hero, Player, -300.f, -740.f, FRotator(0, -16384, 0)));
    Level->BeginPlay();
    ASSERT_TRUE(Hero->m3CComponentManager);
  }
  void TearDown() override {
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  void Tick(INT _Frames = 1) { TickViewedLevel(*Level, Player, WheelFrame, _Frames); }
  UGSOBActionHandwheelPlayerNode* Node() const {
    return Cast<UGSOBActionHandwheelPlayerNode>(UObject::StaticFindObject(UGSOBActionHandwheelPlayerNode::StaticClass(), nullptr,
                                                                          TEXT("GloamSmartObjects.HandwheelTree.TurnWheel")));
  }
  UBOOL FindFlow(UGSOBehaviorTreeInstance*& _Instance, UGSOBehaviorExecutionStack*& _Stack) const {
    auto* Trees = Cast<UGSOLogicBTImplementor>(Wheel->mSystemComponent->mLogicImplementor);
    return Trees && Trees->FindFlowBySource(Hero, _Instance, _Stack);
  }
  FHandwheelFrame* Turning() const {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    return FindFlow(Instance, Stack) && Node() ? Node()->FindHandwheelFrame(Stack) : nullptr;
  }
  FGSOPlayerApproachFrame* Approaching() const {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    auto* Approach = Cast<UGSOBActionInteractantPlayerApproachPlayAnim>(UObject::StaticFindObject(
        UGSOBActionInteractantPlayerApproachPlayAnim::StaticClass(), nullptr, TEXT("GloamSmartObjects.HandwheelTree.Approach")));
    return FindFlow(Instance, Stack) && Approach ? Approach->FindApproachFrame(Stack) : nullptr;
  }
  INT MoveKind() const { return Hero->m3CComponentManager->Controller ? Hero->m3CComponentManager->Controller->CurrentMoveKind : -1; }
  FLOAT Counter() const {
    FGSOPropertyHandle Handle;
    const FGSOPropertyValue* Value = Wheel->FindProperty(Handle, FName(TEXT("mTurnCounter")), FName(TEXT("Wheel"))) ? Handle.Value : nullptr;
    return Value && Value->GetType() == GSOPROP_Float ? static_cast<const FGSOPropertyFloat*>(Value)->Value : -999.f;
  }
  void Stick(FLOAT _Turns) {
    Actions->Analog[FName(TEXT("InteractLeftStickX"))] = std::sin(WheelTwoPi * _Turns);
    Actions->Analog[FName(TEXT("InteractLeftStickY"))] = std::cos(WheelTwoPi * _Turns);
  }

  // The targeting offers the wheel's "Turn"; the player presses "Interact"; the tree walks him up.
  void UseWheel() {
    UBOOL bOffered = FALSE;
    for (INT Frames = 0; Frames < 15 && !bOffered; ++Frames) {
      Tick();
      bOffered = IsOfferedToHero(Hero, Wheel, TEXT("Turn"));
    }
    ASSERT_TRUE(bOffered) << "the wheel's turning is offered to the hero";
    const FName Interact(TEXT("Interact"));
    Actions->Analog[Interact] = 1.f;
    Tick();
    Actions->Analog.erase(Interact);
    for (INT Frames = 0; Frames < 15 && !Approaching() && !Turning(); ++Frames) Tick();
    FGloam3CInteractionRequest* Request = GetInteractionRequest(Hero->m3CComponentManager->Controller);
    ASSERT_TRUE(Request);
    Ticket = Request->Ticket;
    ASSERT_TRUE(Ticket) << "the interaction state holds the wheel's slot";
    ASSERT_TRUE(Approaching()) << "Interact started the approach";
    for (INT Frames = 0; Frames < 90 && Approaching() && Approaching()->mElapsed < Approaching()->mCompletion + WheelFrame; ++Frames) Tick();
    EndHeroAnimation(Wheel, Hero, TEXT("Handwheel_Approach"));
    for (INT Frames = 0; Frames < 10 && !Turning(); ++Frames) Tick();
    ASSERT_TRUE(Turning()) << "the turning follows the approach";
  }
  // The stick up until its smoothing caught up, one circle over a second, up again.
  void TurnOneCircle() {
    Stick(0.f);
    Tick(45);
    for (INT Index = 1; Index <= 30; ++Index) {
      Stick(Index / 30.f);
      Tick();
    }
    Tick(45);
  }
  void Leave() {
    Wheel->RequestInteractionCancellation(Ticket, 1, 2);
    Tick(3);
    Wheel->ReleaseInteractionSlot(Hero, Ticket);
    Ticket = nullptr;
    for (INT Frames = 0; Frames < 60 && (Turning() || MoveKind() != 0); ++Frames) Tick();
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AGloamSmartObject* Wheel = nullptr;
  UGSOInteractionSlotTicket* Ticket = nullptr;
};

TEST_F(TestMapHandwheelTest, OneClockwiseCircleOverASecondAddsOneTurn) {
  // Smart objects start on the world's first tick.
  Tick();
  ASSERT_TRUE(Wheel->mSystemComponent);
  const auto* Config = Cast<UGSOConfigDataHandwheelInstance>(
      Wheel->mSystemComponent->FindConfigData(UGSOConfigDataHandwheel::StaticClass(), FName(TEXT("Wheel")), TRUE));
  ASSERT_TRUE(Config);
  const auto* Template = Cast<UGSOConfigDataHandwheel>(Config->mTemplate);
  ASSERT_TRUE(Template);
  EXPECT_FLOAT_EQ(Template->mMaxTurnRate, 2.f);
  EXPECT_FLOAT_EQ(Template->mTurnRateThreshold, 0.f);
  EXPECT_FLOAT_EQ(Counter(), 0.f);
  ASSERT_NO_FATAL_FAILURE(UseWheel());
  EXPECT_EQ(MoveKind(), GLOAM_PlayerInteractionMoveKind) << "while he turns";
  TurnOneCircle();
  EXPECT_NEAR(Counter(), 1.f, 2e-3f);
  ASSERT_TRUE(Turning()) << "the wheel is not at its end: he keeps turning";
  // He leaves: the wheel keeps its turn.
  ASSERT_NO_FATAL_FAILURE(Leave());
  EXPECT_FALSE(Turning());
  EXPECT_EQ(MoveKind(), 0) << "he left the interaction";
  EXPECT_NEAR(Counter(), 1.f, 2e-3f);
  // The next turning goes on from it.
  Tick(10);
  ASSERT_NO_FATAL_FAILURE(UseWheel());
  TurnOneCircle();
  EXPECT_NEAR(Counter(), 2.f, 4e-3f);
}

TEST_F(TestMapHandwheelTest, TurnedFastTheWheelIsHeardByTheAI) {
  UGloamAISoundManager* Queue = Game->AIManager ? Game->AIManager->mAISoundManager : nullptr;
  ASSERT_TRUE(Queue);
  auto WheelNoises = [&] {
    INT Count = 0;
    for (const SoundEventRecord& Sound : Queue->mSoundEvents) Count += Sound.mInstigator == Wheel;
    return Count;
  };
  Tick();
  ASSERT_NO_FATAL_FAILURE(UseWheel());
  TurnOneCircle();
  EXPECT_EQ(WheelNoises(), 0) << "a turn a second is below the noise threshold";
  // Three circles a second: as fast as the wheel goes.
  for (INT Index = 1; Index <= 30; ++Index) {
    Stick(Index / 10.f);
    Tick();
  }
  ASSERT_GT(WheelNoises(), 0);
  const SoundEventRecord* Noise = nullptr;
  for (const SoundEventRecord& Sound : Queue->mSoundEvents)
    if (Sound.mInstigator == Wheel && !Noise) Noise = &Sound;
  // As the content describes the wheel's noise.
  EXPECT_EQ(Noise->mFlags, 1u);
  EXPECT_FLOAT_EQ(Noise->mRadius, 600.f);
  EXPECT_EQ(Noise->mExtraValue, 2);
  EXPECT_EQ(Noise->mLocation, Wheel->Location);
}

}  // namespace
