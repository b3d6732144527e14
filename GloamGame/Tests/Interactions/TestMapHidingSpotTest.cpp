// The test map's hiding spot as the player uses it: the hero stands before the cupboard, his
// targeting offers its "Hide", and the player presses "Interact"; the cupboard's tree walks him up
// and holds him inside. Leaving (his interaction cancelled) or rushing out ("HidingSpotRushOut")
// ends it: one hide message as he enters, one unhide message with the time hidden and the way out.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSOBActionHidingSpotPlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GloamCamera.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "LockPickTestSupport.h"
#include "Moves/Gloam3CInteraction.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnGameInfo.h"
#include "UnPackage.h"
#include "UnPrimitiveComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr FLOAT HidingTick = 1.f / 30.f;

// One unhide or hide message as heard: its channel, the object, the seconds and the rush.
struct FHeardHiding {
  INT Channel;
  UObject* Spot;
  INT ValueCount;
  FLOAT TimeHidden;
  INT RushedOut;
};

class TestMapHidingSpotTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    Spot = Level->FindActor<AGloamSmartObject>(TEXT("TestHidingSpot"));
    ASSERT_TRUE(Spot);
    EXPECT_EQ(Spot->Location, FVector(800, -900, 0));
    // 150 units before the cupboard's face, facing it (south).
    ASSERT_NO_FATAL_FAILURE(StandHeroBeforeObject(*Level, Hero, Player, 800.f, -700.f, FRotator(0, -16384, 0)));
    if (!Hero->mBroadcastPublisher) {
      Hero->mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(Hero);
      Hero->mBroadcastPublisher->SetChannel(BROADCAST_HeroEvents);
    }
    Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
    Receiver = ConstructObject<UBroadcastFunctorReceiver>(UObject::GetTransientPackage());
    Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Context) {
      auto* Out = static_cast<std::vector<FHeardHiding>*>(_Context);
      const FBroadcastValue* Time = _Message->GetValue(1);
      const FBroadcastValue* Rush = _Message->GetValue(2);
      Out->push_back({_Message->Channel, _Message->GetValue(0) ? _Message->GetValue(0)->GetObject() : nullptr, _Message->ValueCount,
                      Time ? Time->GetFloat() : -1.f, Rush ? Rush->GetInteger() : -1});
    }, &Heard, FALSE);
    Subscriber->Subscribe(BROADCAST_HeroHidden);
    Subscriber->Subscribe(BROADCAST_HeroUnhidden);
    Level->BeginPlay();
    ASSERT_TRUE(Map.Game->PostProcessManagerWrapper);
  }
  void TearDown() override {
    if (Receiver) Receiver->Unbind();
    if (Subscriber) Subscriber->UnsubscribeAll();
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  void Tick(INT _Frames = 1) { TickViewedLevel(*Level, Player, HidingTick, _Frames); }
  UGSOBActionHidingSpotPlayerNode* Node() const {
    return Cast<UGSOBActionHidingSpotPlayerNode>(
        UObject::StaticFindObject(UGSOBActionHidingSpotPlayerNode::StaticClass(), nullptr, TEXT("GloamSmartObjects.HidingSpotTree.Hidden")));
  }
  FGSOHidingSpotFrame* Hiding() const {
    auto* Trees = Cast<UGSOLogicBTImplementor>(Spot->mSystemComponent->mLogicImplementor);
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    if (!Trees || !Trees->FindFlowBySource(Hero, Instance, Stack) || !Node()) return nullptr;
    return static_cast<FGSOHidingSpotFrame*>(Node()->FindPlayerFrame(Stack));
  }
  INT MoveKind() const { return Hero->m3CComponentManager->Controller ? Hero->m3CComponentManager->Controller->CurrentMoveKind : -1; }
  UBOOL RushedOut() const {
    FGSOPropertyHandle Handle;
    return Spot->FindProperty(Handle, FName(TEXT("mRushedOut")), FName(TEXT("Closet"))) && Handle.Value->GetType() == GSOPROP_Bool &&
           static_cast<FGSOPropertyBool*>(Handle.Value)->Value;
  }

  // The player walks up: the targeting offers "Hide", he presses "Interact", the tree walks him in.
  void Enter() {
    Ticket = TakeOfferedInteraction(Hero, Actions, Spot, TEXT("Hide"), [this] { Tick(); }, [this] { return !!Hiding(); });
    ASSERT_TRUE(Ticket) << "the cupboard's hiding leads into the hiding spot, the interaction holding its slot";
  }
  // The flow after the hiding: out, back to his locomotion.
  void WaitUntilOut() {
    for (INT Frames = 0; Frames < 90 && MoveKind() != 0; ++Frames) Tick();
    EXPECT_EQ(MoveKind(), 0) << "he left the interaction";
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AGloamSmartObject* Spot = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
  UGSOInteractionSlotTicket* Ticket = nullptr;
  std::vector<FHeardHiding> Heard;
};

TEST_F(TestMapHidingSpotTest, EnteringAndLeavingReportsOneHideAndOneUnhideWithTheTimeHidden) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].Channel, 0x02020008);
  EXPECT_EQ(Heard[0].Spot, Spot);
  EXPECT_EQ(Heard[0].ValueCount, 1);
  const FGloam3CController* Controller3C = Hero->m3CComponentManager->Controller;
  EXPECT_EQ(Controller3C->HidingSpotFlag, 1);
  // Inside he looks round 45 degrees each way at most.
  EXPECT_EQ(std::vector<INT>(Controller3C->ViewLimits, Controller3C->ViewLimits + 4), (std::vector<INT>{-8192, 8192, -8192, 8192}));
  Tick(30);
  const FLOAT Hidden = Hiding()->GetTimeHidden();
  EXPECT_NEAR(Hidden, 1.f, 2.f * HidingTick) << "a second inside";
  // He leaves: his interaction asks the cupboard to cancel it and gives its slot back.
  Spot->RequestInteractionCancellation(Ticket, 1, 2);
  Tick(3);
  Spot->ReleaseInteractionSlot(Hero, Ticket);
  Ticket = nullptr;
  EXPECT_FALSE(Hiding());
  WaitUntilOut();
  ASSERT_EQ(Heard.size(), 2u) << "one hide, one unhide";
  EXPECT_EQ(Heard[1].Channel, 0x02020009);
  EXPECT_EQ(Heard[1].Spot, Spot);
  EXPECT_EQ(Heard[1].ValueCount, 3);
  EXPECT_NEAR(Heard[1].TimeHidden, Hidden, 2.f * HidingTick);
  EXPECT_EQ(Heard[1].RushedOut, 0);
  EXPECT_EQ(Hero->m3CComponentManager->Controller->HidingSpotFlag, 0);
  EXPECT_FALSE(RushedOut());
}

TEST_F(TestMapHidingSpotTest, RushingOutEndsTheHidingAndReportsTheRush) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  Tick(15);
  const FName RushOut(TEXT("HidingSpotRushOut"));
  Actions->Analog[RushOut] = 1.f;
  Tick();
  Actions->Analog.erase(RushOut);
  for (INT Frames = 0; Frames < 5 && Hiding(); ++Frames) Tick();
  EXPECT_FALSE(Hiding()) << "the rush completes the node";
  EXPECT_TRUE(RushedOut());
  WaitUntilOut();
  if (Ticket) Spot->ReleaseInteractionSlot(Hero, Ticket);
  ASSERT_EQ(Heard.size(), 2u);
  EXPECT_EQ(Heard[1].Channel, 0x02020009);
  EXPECT_EQ(Heard[1].RushedOut, 1);
  EXPECT_NEAR(Heard[1].TimeHidden, 16.f * HidingTick, 2.f * HidingTick);
}

}  // namespace
