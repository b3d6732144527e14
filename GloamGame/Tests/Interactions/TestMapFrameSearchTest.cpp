// The test map's bookcase as the player searches it: the hero stands before its face, his targeting
// offers its "Search", and the player presses "Interact"; the bookcase's tree walks him up and
// starts the frame search on the face its guidance marks. Its one switch sits in the middle of
// five slots along the frame's top: the stick moves the hand up onto it, "InteractPullSwitch"
// pulls it, the search reports the find once, and it ends on the tick after the second end of
// the pull's "FrameActivation".
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/GloamDreskHandsComponent.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Camera/GloamShakeSystem.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSOBActionFrameSearchPlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamInventorySystem.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUILockpick.h"
#include "LockPickTestSupport.h"
#include "Moves/Gloam3CInteraction.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnCamera.h"
#include "UnGameInfo.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr FLOAT SearchTick = 1.f / 30.f;

// One search-completed message as heard: the object and the slot flag.
struct FHeardSearch {
  UObject* Object;
  INT ValueCount;
  INT Slot;
};

class TestMapFrameSearchTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    BookCase = Level->FindActor<AGloamSmartObject>(TEXT("TestBookCase"));
    ASSERT_TRUE(BookCase);
    EXPECT_EQ(BookCase->Location, FVector(-400, 960, 0));
    // 150 units before the bookcase's face, facing it (north).
    ASSERT_NO_FATAL_FAILURE(StandHeroBeforeObject(*Level, Hero, Player, -400.f, 790.f, FRotator(0, 16384, 0)));
    if (!Hero->mBroadcastPublisher) {
      Hero->mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(Hero);
      Hero->mBroadcastPublisher->SetChannel(BROADCAST_HeroEvents);
    }
    Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
    Receiver = ConstructObject<UBroadcastFunctorReceiver>(UObject::GetTransientPackage());
    Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Context) {
      if (_Message->Channel != BROADCAST_SearchCompleted) return;
      const FBroadcastValue* Object = _Message->GetValue(0);
      const FBroadcastValue* Slot = _Message->GetValue(1);
      static_cast<std::vector<FHeardSearch>*>(_Context)->push_back(
          {Object ? Object->GetObject() : nullptr, _Message->ValueCount, Slot ? Slot->GetInteger() : -1});
    }, &Heard, FALSE);
    Subscriber->Subscribe(BROADCAST_SearchCompleted);
    Level->BeginPlay();
    ASSERT_TRUE(Hero->m3CComponentManager);
  }
  void TearDown() override {
    if (Receiver) Receiver->Unbind();
    if (Subscriber) Subscriber->UnsubscribeAll();
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  void Tick(INT _Frames = 1) { TickViewedLevel(*Level, Player, SearchTick, _Frames); }
  UGSOBActionFrameSearchPlayerNode* Node() const {
    return Cast<UGSOBActionFrameSearchPlayerNode>(UObject::StaticFindObject(UGSOBActionFrameSearchPlayerNode::StaticClass(), nullptr,
                                                                            TEXT("GloamSmartObjects.BookCaseTree.Search")));
  }
  FFrameSearchFrame* Searching() const {
    auto* Trees = Cast<UGSOLogicBTImplementor>(BookCase->mSystemComponent->mLogicImplementor);
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    if (!Trees || !Trees->FindFlowBySource(Hero, Instance, Stack) || !Node()) return nullptr;
    return Node()->FindSearchFrame(Stack);
  }
  const FGSOPropertyValue* Property(const TCHAR* _Name) const {
    FGSOPropertyHandle Handle;
    return BookCase->FindProperty(Handle, FName(_Name), FName(TEXT("BookCase"))) ? Handle.Value : nullptr;
  }
  INT IntProperty(const TCHAR* _Name) const {
    const FGSOPropertyValue* Value = Property(_Name);
    if (Value && Value->GetType() == GSOPROP_Int) return static_cast<const FGSOPropertyInt*>(Value)->Value;
    if (Value && Value->GetType() == GSOPROP_Bool) return static_cast<const FGSOPropertyBool*>(Value)->Value ? 1 : 0;
    return -999;
  }
  INT MoveKind() const { return Hero->m3CComponentManager->Controller ? Hero->m3CComponentManager->Controller->CurrentMoveKind : -1; }
  UBOOL IsSearchOffered() {
    return IsOfferedToHero(Hero, BookCase, TEXT("Search"));
  }
  void Stick(FLOAT _X, FLOAT _Y) {
    Actions->Analog[FName(TEXT("InteractLeftStickX"))] = _X;
    Actions->Analog[FName(TEXT("InteractLeftStickY"))] = _Y;
  }

  // The targeting offers "Search"; the player presses "Interact"; the tree walks him up.
  void StartSearch() {
    Ticket = TakeOfferedInteraction(Hero, Actions, BookCase, TEXT("Search"), [this] { Tick(); }, [this] { return !!Searching(); });
    ASSERT_TRUE(Ticket) << "the bookcase's search leads into the search, the interaction holding its slot";
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AGloamSmartObject* BookCase = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
  UGSOInteractionSlotTicket* Ticket = nullptr;
  std::vector<FHeardSearch> Heard;
};

TEST_F(TestMapFrameSearchTest, TheMiddleSlotsSwitchIsFoundPulledReportedOnceAndTheSearchEndsAfterItsActivation) {
  // Smart objects start on the world's first tick.
  Tick();
  ASSERT_TRUE(BookCase->mSystemComponent);
  const auto* Config = Cast<UGSOConfigDataFrameSearchInstance>(
      BookCase->mSystemComponent->FindConfigData(UGSOConfigDataFrameSearch::StaticClass(), FName(TEXT("BookCase")), TRUE));
  ASSERT_TRUE(Config);
  EXPECT_EQ(Config->mTargetMode, 3);
  EXPECT_EQ(Config->mSlotCount, 5);
  EXPECT_EQ(Config->mFixedSlot, 2);
  EXPECT_EQ(IntProperty(TEXT("mIsTriggered")), 0);
  ASSERT_NO_FATAL_FAILURE(StartSearch());
  EXPECT_EQ(MoveKind(), GLOAM_PlayerInteractionMoveKind) << "while he searches";

  // The frame on the bookcase's face, 100 x 100, its y running down from the top.
  FFrameSearchFrame* Frame = Searching();
  EXPECT_NEAR(Frame->mCorners[3].X, 100.f, 1e-2f);
  EXPECT_NEAR(Frame->mCorners[3].Y, 100.f, 1e-2f);
  EXPECT_NEAR(Frame->mAxisY.Z, -1.f, 1e-4f);
  EXPECT_NEAR(Frame->mOrigin.Z, 160.f, 1e-2f);
  EXPECT_NEAR(Frame->mOrigin.Y, 940.f, 1e-2f);
  // Slot 2 of 5: ratio (0.5, 0), inset by the corner margin along the top only.
  ASSERT_EQ(Frame->mTargetCount, 1);
  EXPECT_NEAR(Frame->mTargets[0].X, 10.f + (100.f - 20.f) * 0.5f, 1e-2f);
  EXPECT_NEAR(Frame->mTargets[0].Y, 0.f, 1e-2f);
  auto* Shelves = Cast<USkeletalMeshComponent>(BookCase->GetMesh(FName(TEXT("BookCase"))));
  ASSERT_TRUE(Shelves);
  INT Slot = 0;
  EXPECT_TRUE(Shelves->GetAnimVariableInt(FName(TEXT("BookCase_iIndex")), Slot));
  EXPECT_EQ(Slot, 3);

  // The HUD shows one pin, the switch to find.
  UGloamUIComponentManager* UI = GetUIComponentManager();
  UGloamUILockpick* HUD = UI ? UI->GetComponent<UGloamUILockpick>(GLOAMUI_Lockpick) : nullptr;
  ASSERT_TRUE(HUD);
  EXPECT_EQ(HUD->GetTumblerCount(), 1);
  EXPECT_EQ(HUD->mCurrentTumbler, 0);

  // Both of his hands are the search's and go where the hand is on the face.
  Tick();
  Frame = Searching();
  ASSERT_TRUE(Frame);
  const FVector HandInWorld = Frame->mOrigin + Frame->mAxisX * Frame->mHand.X + Frame->mAxisY * Frame->mHand.Y;
  for (const FGloamHandRecord& Hand : Hero->mHandsComponent->Hands) {
    EXPECT_EQ(Hand.SmartObjectHandUse.mFlags, 0x2bu);
    EXPECT_NEAR((Hand.SmartObjectHandUse.mTargetLocation - HandInWorld).Size(), 0.f, 1e-2f);
  }

  // Up to the switch; on it, nothing happens until he pulls.
  Stick(0.f, 1.f);
  for (INT Frames = 0; Frames < 120 && !UGSOBActionFrameSearchPlayerNode::IsHandOnTarget(*Searching()); ++Frames) Tick();
  ASSERT_TRUE(UGSOBActionFrameSearchPlayerNode::IsHandOnTarget(*Searching())) << "the hand reaches the top of the frame";
  // Moving near it he feels it: his shake of kind 8 plays.
  UGloamShakeEvent* Feel = Hero->mShakeSystem->GetShakeOfKind(FRAMESEARCH_FeedbackShakeKind);
  ASSERT_TRUE(Feel);
  EXPECT_NE(Hero->mShakeSystem->FindEntry(Feel), INDEX_NONE);
  Stick(0.f, 0.f);
  Tick(2);
  EXPECT_EQ(IntProperty(TEXT("mCurrentTargetIndex")), 0);
  EXPECT_TRUE(Heard.empty());
  ASSERT_TRUE(Hero->mInventory);
  ASSERT_TRUE(Hero->mXPSettings);
  const INT XPBefore = Hero->mInventory->GetItemCount(NAME_Core_XP);
  const FName Pull(TEXT("InteractPullSwitch"));
  Actions->Analog[Pull] = 1.f;
  Tick();
  Actions->Analog.erase(Pull);
  EXPECT_EQ(IntProperty(TEXT("mCurrentTargetIndex")), 1);
  EXPECT_TRUE(HUD->IsTumblerCompleted(0));

  // Every switch pulled: the find is reported once, however long the activation plays.
  Tick(5);
  EXPECT_EQ(IntProperty(TEXT("mIsTriggered")), 1);
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].Object, BookCase);
  EXPECT_EQ(Heard[0].ValueCount, 2);
  EXPECT_EQ(Heard[0].Slot, 1) << "a slot search";
  // The hero hears it too: a found book switch's reward, once.
  EXPECT_EQ(Hero->mInventory->GetItemCount(NAME_Core_XP), XPBefore + Hero->mXPSettings->BookSearchSuccess);
  EXPECT_GT(Hero->mXPSettings->BookSearchSuccess, 0);
  EndHeroAnimation(BookCase, Hero, TEXT("FrameActivation"));
  Tick();
  EXPECT_TRUE(Searching()) << "one end of the activation is not enough";
  EndHeroAnimation(BookCase, Hero, TEXT("FrameActivation"));
  EXPECT_TRUE(Searching());
  Tick();
  EXPECT_FALSE(Searching()) << "the search ends on the tick after the second end";
  EXPECT_EQ(Hero->mShakeSystem->FindEntry(Feel), INDEX_NONE) << "the feel stops with the search";
  EXPECT_TRUE(HUD->mbClosedOpen) << "the HUD closes on a found switch";
  EXPECT_EQ(Heard.size(), 1u);

  // He steps back out; a bookcase whose switch is pulled is not offered again.
  for (INT Frames = 0; Frames < 90 && MoveKind() != 0; ++Frames) Tick();
  EXPECT_EQ(MoveKind(), 0) << "he left the interaction";
  if (Ticket) BookCase->ReleaseInteractionSlot(Hero, Ticket);
  Tick(5);
  EXPECT_FALSE(IsSearchOffered());
  EXPECT_EQ(IntProperty(TEXT("mIsTriggered")), 1);
}

}  // namespace
