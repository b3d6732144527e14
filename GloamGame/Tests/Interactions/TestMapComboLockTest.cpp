// The test map's combination lock as the player works it: the hero stands 150 units before the
// box, his targeting offers its "UseComboLock" and the player presses "Interact"; the lock's node
// tells the level script it started (output 0) and which wheel is under the player's hand
// (direction 0). The player's presses move between the wheels and step them, each step told to the
// level script, and once every wheel shows its digit of the code "mSucceeded" is set. Leaving ends
// the node (output 1), the wheels keeping their states.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOPropertyValue.h"
#include "GSOBActionUseComboLockPlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GameContent.h"
#include "GloamCamera.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "LockPickTestSupport.h"
#include "Moves/Gloam3CInteraction.h"
#include "Targeting/GloamTargetingComponent.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnGameInfo.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The lock's level-script events as the test hears them: what each firing carried.
class UComboLockTestLockEvent : public UGloamSeqEvt_SOEventReceiverComboLock {
  DECLARE_CLASS(UComboLockTestLockEvent, UGloamSeqEvt_SOEventReceiverComboLock, 0, ComboLockMapTests)

public:
  NOT_REFLECTED std::vector<INT> Outputs;
  UBOOL CheckActivate(AActor*, AActor*, UBOOL, const TArray<INT>* _Indices, UBOOL) override {
    for (INT Index = 0; _Indices && Index < _Indices->Num(); ++Index) Outputs.push_back((*_Indices)(Index));
    return TRUE;
  }
};
IMPLEMENT_CLASS(UComboLockTestLockEvent) {}

class UComboLockTestSlotEvent : public UGloamSeqEvt_SOEventReceiverComboLockSlotChange {
  DECLARE_CLASS(UComboLockTestSlotEvent, UGloamSeqEvt_SOEventReceiverComboLockSlotChange, 0, ComboLockMapTests)

public:
  // (slot, direction)
  NOT_REFLECTED std::vector<std::pair<INT, INT>> Changes;
  UBOOL CheckActivate(AActor*, AActor*, UBOOL, const TArray<INT>*, UBOOL) override {
    Changes.emplace_back(mSlotIndex, mDirection);
    return TRUE;
  }
};
IMPLEMENT_CLASS(UComboLockTestSlotEvent) {}

class UComboLockTestStateEvent : public UGloamSeqEvt_SOEventReceiverComboLockStateChange {
  DECLARE_CLASS(UComboLockTestStateEvent, UGloamSeqEvt_SOEventReceiverComboLockStateChange, 0, ComboLockMapTests)

public:
  struct FChange {
    INT State, Direction, ByPlayer;
  };
  NOT_REFLECTED std::vector<FChange> Changes;
  UBOOL CheckActivate(AActor*, AActor*, UBOOL, const TArray<INT>*, UBOOL) override {
    Changes.push_back({mNewState, mDirection, mChangedByPlayer});
    return TRUE;
  }
};
IMPLEMENT_CLASS(UComboLockTestStateEvent) {}

namespace {

constexpr FLOAT ComboLockFrameTime = 1.f / 30.f;

class TestMapComboLockTest : public testing::Test {
protected:
  TestMapComboLockTest() {
    if (!UObject::IsNativePackageRegistered(TEXT("ComboLockMapTests"))) {
      UObject::StaticRegisterNativePackage(TEXT("ComboLockMapTests"), [](FNativePackageContents& P) {
        P.Class<UComboLockTestLockEvent>();
        P.Class<UComboLockTestSlotEvent>();
        P.Class<UComboLockTestStateEvent>();
      });
    }
  }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    Lock = Level->FindActor<AGloamSmartObject>(TEXT("TestComboLock"));
    ASSERT_TRUE(Lock);
    EXPECT_EQ(Lock->Location, FVector(300, -850, 0));
    ASSERT_TRUE(Map.Game->PostProcessManagerWrapper);
    // 150 units before the box, facing it (south).
    ASSERT_NO_FATAL_FAILURE(
        StandHeroBeforeObject(*Level, Hero, Player, Lock->Location.X, Lock->Location.Y + 150.f, FRotator(0, -16384, 0)));
    Level->BeginPlay();
    LockEvent = PlaceEvent<UComboLockTestLockEvent>(TEXT("ComboLock"));
    SlotEvent = PlaceEvent<UComboLockTestSlotEvent>(TEXT("ComboLock"));
    for (INT Slot = 0; Slot < 3; ++Slot) {
      StateEvents[Slot] = PlaceEvent<UComboLockTestStateEvent>(TEXT("ComboLock"));
      StateEvents[Slot]->mSlotIndex = Slot;
    }
  }
  void TearDown() override {
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  template <class T> T* PlaceEvent(const TCHAR* _Group) {
    T* Event = ConstructObject<T>(UObject::GetTransientPackage());
    Event->mGroupName = FName(_Group);
    Lock->GeneratedEvents.AddItem(Event);
    return Event;
  }
  void Tick(INT _Frames = 1) {
    for (INT Index = 0; Index < _Frames; ++Index) Level->Tick(ComboLockFrameTime);
  }
  FGSOComboLockFrame* Running() const {
    auto* Trees = Cast<UGSOLogicBTImplementor>(Lock->mSystemComponent->mLogicImplementor);
    auto* Node = Cast<UGSOBActionUseComboLockPlayerNode>(
        UObject::StaticFindObject(UGSOBActionUseComboLockPlayerNode::StaticClass(), nullptr, TEXT("GloamSmartObjects.ComboLockTree.UseLock")));
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    return Node && Trees && Trees->FindFlowBySource(Hero, Instance, Stack) ? Node->FindComboLockFrame(Stack) : nullptr;
  }
  INT IntProperty(const TCHAR* _Name, const TCHAR* _Group) const {
    FGSOPropertyHandle Handle;
    if (!Lock->mSystemComponent->FindProperty(Handle, FName(_Name), FName(_Group)) || !Handle.IsValid()) return -999;
    const FGSOPropertyValue* Value = Handle.GetValue();
    if (Value->GetType() == GSOPROP_Int) return static_cast<const FGSOPropertyInt*>(Value)->Value;
    if (Value->GetType() == GSOPROP_Bool) return static_cast<const FGSOPropertyBool*>(Value)->Value;
    return -999;
  }
  INT Wheel(INT _Slot) const { return IntProperty(TEXT("mComboSlotState"), *FString::Printf(TEXT("Wheel%d"), _Slot + 1)); }
  // One press: held for a frame, let go for a frame.
  void Press(const TCHAR* _Action, INT _Times = 1) {
    for (INT Index = 0; Index < _Times; ++Index) {
      Actions->Analog[FName(_Action)] = 1.f;
      Tick();
      Actions->Analog.erase(FName(_Action));
      Tick();
    }
  }

  // The player walks up, the targeting offers the lock, and he presses "Interact".
  void ApproachAndUse() {
    UBOOL bOffered = FALSE;
    for (INT Frames = 0; Frames < 15 && !bOffered; ++Frames) {
      Tick();
      bOffered = IsOfferedToHero(Hero, Lock, TEXT("UseComboLock"));
    }
    ASSERT_TRUE(bOffered) << "the lock is offered to the hero";
    const FName Interact(TEXT("Interact"));
    Actions->Analog[Interact] = 1.f;
    Tick();
    Actions->Analog.erase(Interact);
    for (INT Frames = 0; Frames < 15 && !Running(); ++Frames) Tick();
    ASSERT_TRUE(Running()) << "Interact started the lock's node";
    FGloam3CInteractionRequest* Request = GetInteractionRequest(Hero->m3CComponentManager->Controller);
    ASSERT_TRUE(Request && Request->Ticket) << "the interaction state holds the lock's slot";
    Ticket = Request->Ticket;
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AGloamSmartObject* Lock = nullptr;
  UComboLockTestLockEvent* LockEvent = nullptr;
  UComboLockTestSlotEvent* SlotEvent = nullptr;
  UComboLockTestStateEvent* StateEvents[3] = {};
  UGSOInteractionSlotTicket* Ticket = nullptr;
};

TEST_F(TestMapComboLockTest, ThePlayerDialsTheCodeAndTheLockIsSolved) {
  ASSERT_NO_FATAL_FAILURE(ApproachAndUse());
  EXPECT_EQ(LockEvent->Outputs, std::vector<INT>{0}) << "the start";
  EXPECT_EQ(SlotEvent->Changes, (std::vector<std::pair<INT, INT>>{{0, 0}})) << "the start slot, direction 0";
  EXPECT_EQ(IntProperty(TEXT("mComboCurrentSlot"), TEXT("ComboLock")), 0);
  for (INT Slot = 0; Slot < 3; ++Slot) EXPECT_EQ(Wheel(Slot), 0) << Slot;

  // The code is 3 1 4: the first wheel up three times.
  Press(TEXT("ComboLockStateUp"), 3);
  EXPECT_EQ(Wheel(0), 3);
  ASSERT_EQ(StateEvents[0]->Changes.size(), 3u);
  EXPECT_EQ(StateEvents[0]->Changes.back().State, 3);
  EXPECT_EQ(StateEvents[0]->Changes.back().Direction, 1);
  EXPECT_EQ(StateEvents[0]->Changes.back().ByPlayer, 1);
  EXPECT_TRUE(StateEvents[1]->Changes.empty()) << "only the changed slot's events";
  // Previous slot at slot 0 changes nothing and tells nothing.
  Press(TEXT("ComboLockPreviousSlot"));
  EXPECT_EQ(SlotEvent->Changes.size(), 1u);
  Press(TEXT("ComboLockNextSlot"));
  EXPECT_EQ(SlotEvent->Changes.back(), std::make_pair(1, 1));
  Press(TEXT("ComboLockStateUp"));
  Press(TEXT("ComboLockNextSlot"));
  EXPECT_EQ(IntProperty(TEXT("mComboCurrentSlot"), TEXT("ComboLock")), 2);
  // The third wheel goes down from 0 round through 9 to 4.
  Press(TEXT("ComboLockStateDown"));
  EXPECT_EQ(Wheel(2), 9) << "down from the minimum wraps to the maximum";
  Press(TEXT("ComboLockStateDown"), 4);
  EXPECT_EQ(IntProperty(TEXT("mSucceeded"), TEXT("ComboLock")), 0) << "one wheel still off";
  Press(TEXT("ComboLockStateDown"));
  EXPECT_EQ(Wheel(2), 4);
  Tick();
  EXPECT_EQ(IntProperty(TEXT("mSucceeded"), TEXT("ComboLock")), 1) << "every wheel shows its digit";
  EXPECT_EQ(StateEvents[2]->Changes.back().Direction, -1);
  EXPECT_EQ(LockEvent->Outputs, std::vector<INT>{0}) << "the node keeps running until the tree ends it";
  EXPECT_TRUE(Running());

  // A level script put the current slot outside the lock: no slot is stepped, and a slot move
  // brings it back within the lock.
  FGSOPropertyHandle Current;
  ASSERT_TRUE(Lock->mSystemComponent->FindProperty(Current, FName(TEXT("mComboCurrentSlot")), FName(TEXT("ComboLock"))));
  static_cast<FGSOPropertyInt*>(Current.Value)->Value = 7;
  const size_t StateChanges = StateEvents[0]->Changes.size() + StateEvents[1]->Changes.size() + StateEvents[2]->Changes.size();
  Press(TEXT("ComboLockStateUp"));
  EXPECT_EQ(StateEvents[0]->Changes.size() + StateEvents[1]->Changes.size() + StateEvents[2]->Changes.size(), StateChanges);
  Press(TEXT("ComboLockPreviousSlot"));
  EXPECT_EQ(IntProperty(TEXT("mComboCurrentSlot"), TEXT("ComboLock")), 2);

  // He leaves: the node ends, telling the level script (output 1); the wheels keep their states.
  Lock->RequestInteractionCancellation(Ticket, 1, 2);
  Tick(60);
  EXPECT_FALSE(Running());
  EXPECT_EQ(LockEvent->Outputs, (std::vector<INT>{0, 1}));
  EXPECT_EQ(Wheel(0), 3);
  EXPECT_EQ(Wheel(2), 4);
}

}  // namespace
