// The test map's peek hole as the player uses it: the hero stands before the door in the east
// wall, his targeting offers its "Peek", and the player presses "Interact"; the hole's tree walks
// him up and he peeks. While he peeks the view keeps his way and turns 30 degrees at most up,
// down, left or right (5461 rotator units); the level script hears the peek start and, when he
// leaves, end.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "GSOBActionVoyeurPlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "LockPickTestSupport.h"
#include "Moves/Gloam3CInteraction.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnCamera.h"
#include "UnGameInfo.h"
#include "UnOutputDevice.h"
#include "UnPrimitiveComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Hears the peek as the map's level script does: output 0 at the start, 1 at the end.
class UPeekMapTestVoyeurEvent : public UGloamSeqEvt_SOEventReceiverVoyeur {
  DECLARE_CLASS(UPeekMapTestVoyeurEvent, UGloamSeqEvt_SOEventReceiverVoyeur, 0, PeekMapTests)

public:
  NOT_REFLECTED std::vector<INT> Outputs;
  UBOOL CheckActivate(AActor*, AActor*, UBOOL, const TArray<INT>* _Indices, UBOOL) override {
    for (INT Index = 0; _Indices && Index < _Indices->Num(); ++Index) Outputs.push_back((*_Indices)(Index));
    return TRUE;
  }
};
IMPLEMENT_CLASS(UPeekMapTestVoyeurEvent) {}

namespace {

constexpr FLOAT PeekMapFrame = 1.f / 30.f;

class TestMapPeekTest : public testing::Test {
protected:
  TestMapPeekTest() {
    if (!UObject::IsNativePackageRegistered(TEXT("PeekMapTests"))) {
      UObject::StaticRegisterNativePackage(TEXT("PeekMapTests"), [](FNativePackageContents& P) { P.Class<UPeekMapTestVoyeurEvent>(); });
    }
  }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    Hole = Level->FindActor<AGloamSmartObject>(TEXT("TestPeekHole"));
    ASSERT_TRUE(Hole);
    EXPECT_EQ(Hole->Location, FVector(970, -400, 0));
    // 150 units before the door's face, facing it (east).
    ASSERT_NO_FATAL_FAILURE(StandHeroBeforeObject(*Level, Hero, Player, 790.f, -400.f, FRotator(0, 0, 0)));
    Level->BeginPlay();
    ASSERT_TRUE(Hero->m3CComponentManager);
    Heard = ConstructObject<UPeekMapTestVoyeurEvent>(UObject::GetTransientPackage());
    Heard->mGroupName = FName(TEXT("Hole"));
    Hole->GeneratedEvents.AddItem(Heard);
  }
  void TearDown() override {
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  void Tick(INT _Frames = 1) { TickViewedLevel(*Level, Player, PeekMapFrame, _Frames); }
  UGSOBActionVoyeurPlayerNode* Node() const {
    return Cast<UGSOBActionVoyeurPlayerNode>(
        UObject::StaticFindObject(UGSOBActionVoyeurPlayerNode::StaticClass(), nullptr, TEXT("GloamSmartObjects.PeekHoleTree.Peeking")));
  }
  UBOOL Peeking() const {
    auto* Trees = Cast<UGSOLogicBTImplementor>(Hole->mSystemComponent->mLogicImplementor);
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    return Trees && Trees->FindFlowBySource(Hero, Instance, Stack) && Node() && Node()->FindPlayerFrame(Stack);
  }
  INT MoveKind() const { return Hero->m3CComponentManager->Controller ? Hero->m3CComponentManager->Controller->CurrentMoveKind : -1; }

  // The targeting offers "Peek"; the player presses "Interact"; the tree walks him up.
  void Peek() {
    Ticket = TakeOfferedInteraction(Hero, Actions, Hole, TEXT("Peek"), [this] { Tick(); }, [this] { return !!Peeking(); });
    ASSERT_TRUE(Ticket) << "the hole's peek leads into the peek, the interaction holding the hole's slot";
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AGloamSmartObject* Hole = nullptr;
  UPeekMapTestVoyeurEvent* Heard = nullptr;
  UGSOInteractionSlotTicket* Ticket = nullptr;
};

TEST_F(TestMapPeekTest, PeekingHoldsTheViewWithinThirtyDegreesAndTheScriptHearsItStartAndEnd) {
  const FGloam3CController* Controller3C = Hero->m3CComponentManager->Controller;
  ASSERT_TRUE(Controller3C);
  FScopedLogCapture Log;
  ASSERT_NO_FATAL_FAILURE(Peek());
  EXPECT_EQ(Heard->Outputs, std::vector<INT>{0}) << "the peek starts";
  EXPECT_EQ(MoveKind(), GLOAM_PlayerInteractionMoveKind);
  EXPECT_EQ(std::vector<INT>(Controller3C->ViewLimits, Controller3C->ViewLimits + 4), (std::vector<INT>{-5461, 5461, -5461, 5461}));
  EXPECT_TRUE(Controller3C->ViewFlags & 1u);
  // The view keeps the hero's way, and his place, while he peeks.
  Tick(30);
  ASSERT_TRUE(Peeking()) << "he peeks until he leaves";
  const FGloam3CInteractionRequest* Request = GetInteractionRequest(Hero->m3CComponentManager->Controller);
  ASSERT_TRUE(Request);
  EXPECT_TRUE(Request->ComplexViewFlags & COMPLEXVIEW_Rotation);
  EXPECT_EQ(Request->ComplexViewRotation, Hero->Rotation);
  EXPECT_TRUE(Request->ComplexViewFlags & COMPLEXVIEW_Location);
  EXPECT_EQ(Request->ComplexViewLocation, FVector());
  EXPECT_EQ(Heard->Outputs, std::vector<INT>{0});
  EXPECT_TRUE(Log.Contains(TEXT("TestPeekHole peek started"))) << "the map's level script hears it";
  EXPECT_FALSE(Log.Contains(TEXT("TestPeekHole peek ended")));

  // He leaves: the peek ends, the script hears it, the view gets its own limits back.
  Hole->RequestInteractionCancellation(Ticket, 1, 2);
  Tick(3);
  Hole->ReleaseInteractionSlot(Hero, Ticket);
  Ticket = nullptr;
  EXPECT_FALSE(Peeking());
  for (INT Frames = 0; Frames < 90 && MoveKind() != 0; ++Frames) Tick();
  EXPECT_EQ(MoveKind(), 0) << "he left the interaction";
  EXPECT_EQ(Heard->Outputs, (std::vector<INT>{0, 1}));
  EXPECT_TRUE(Log.Contains(TEXT("TestPeekHole peek ended")));
  EXPECT_NE(std::vector<INT>(Controller3C->ViewLimits, Controller3C->ViewLimits + 4), (std::vector<INT>{-5461, 5461, -5461, 5461}));
}

}  // namespace
