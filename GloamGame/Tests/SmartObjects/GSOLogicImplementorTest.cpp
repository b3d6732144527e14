// The logic implementor's neutral answers, its owner and its debug line, and what the
// behaviour-tree implementor answers by default.
#include "GSOLogicImplementor.h"

#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamGameInfo.h"
#include "GloamHUD.h"
#include "GloamSmartObjectEvent.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

// The base's answers, unchanged.
class UTestPlainImplementor : public UGSOLogicImplementor {
  DECLARE_CLASS(UTestPlainImplementor, UGSOLogicImplementor, 0, SOImplementorTests)
};
IMPLEMENT_CLASS(UTestPlainImplementor) {}

// Notes the group of each instance that an event reaches, in a list the trees share.
class UTestRoutingTree : public UGSOBehaviorSystemNode {
  DECLARE_CLASS(UTestRoutingTree, UGSOBehaviorSystemNode, 0, SOImplementorTests)

public:
  // The test owns this list and must set the pointer before an event arrives, since both overrides
  // use it unchecked.
  TArray<FName>* Reached = nullptr;
  // Neither override writes the result or the execution stack, so a status seen afterwards comes
  // from the implementor, and no flow is left running.
  void StartEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack*, FGloamSmartObjectEvent*,
                  FGloamSORequestResult&) override {
    Reached->AddItem(_Instance->GroupName);
  }
  void HandleEventOnFlow(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack*, FGloamSmartObjectEvent*,
                         FGloamSORequestResult&) override {
    Reached->AddItem(_Instance->GroupName);
  }
};
IMPLEMENT_CLASS(UTestRoutingTree) {}

namespace {

class GSOLogicImplementorTest : public testing::Test {
protected:
  // The package is registered before the first ConstructObject of a class in it. The game is hung
  // on the world info before its Init runs, and the debug test later uses the game's
  // SmartObjectManager unchecked.
  GSOLogicImplementorTest() : Level(TEXT("ImplementorMap")) {
    UObject::StaticRegisterNativePackage(TEXT("SOImplementorTests"), [](FNativePackageContents& P) {
      P.Class<UTestPlainImplementor>();
      P.Class<UTestRoutingTree>();
    });
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    Implementor = ConstructObject<UTestPlainImplementor>(Game, FName(TEXT("ChestLogic")));
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  UTestPlainImplementor* Implementor = nullptr;
};

TEST_F(GSOLogicImplementorTest, TheBaseAcceptsTargetingAndLeavesEveryResultEmpty) {
  FGloamSmartObjectTargetingEvent Targeting;
  EXPECT_TRUE(Implementor->ShouldHighlight(&Targeting, FName(TEXT("Lid"))));
  EXPECT_TRUE(Implementor->CanBeTargeted(&Targeting, FName(TEXT("Lid"))));
  EXPECT_TRUE(Implementor->AcceptsPendingEvent(&Targeting));
  EXPECT_FALSE(Implementor->IsBusy());

  // A new result already holds code 3 and status 6, the empty answer. The five calls below share
  // it, so a code or status written by one shows at the end unless a later call puts it back.
  FGloamSmartObjectEvent Event;
  FGloamSmartObjectCancelEvent Cancel;
  FGSOGroupEntry Entry;
  FGloamSORequestResult Result;
  Implementor->ProcessActionEvent(&Event, FName(TEXT("Lid")), Result);
  Implementor->ProcessEvent(&Event, FName(TEXT("Lid")), 0, Result);
  Implementor->ProcessCancelEvent(&Cancel, &Entry, Result);
  Implementor->UpdateCancelledFlows(Result);
  Implementor->WriteDefaultResult(&Event, Result);
  EXPECT_EQ(Result.mResultCode, 3);
  EXPECT_EQ(Result.mStatus, 6);
  EXPECT_FALSE(Result.IsResultUsable());
}

TEST_F(GSOLogicImplementorTest, ANullOwnerKeepsTheOwnerAndDestructionClearsIt) {
  Implementor->Initialize(Game);
  // This comes after a real owner is set: on a fresh implementor, ignoring the null and storing it
  // would look the same.
  Implementor->Initialize(nullptr);
  EXPECT_EQ(Implementor->mOwner, Game);
  Implementor->BeginDestroy();
  EXPECT_EQ(Implementor->mOwner, nullptr);
}

TEST_F(GSOLogicImplementorTest, TheDebugLineNamesTheImplementorWhileIdentifiersAreShown) {
  auto* Draw = ConstructObject<UGloamDebugDrawComponent>(Game);
  Implementor->DrawDebug(Draw);
  // The first draw runs with the identifier bit clear, so it has to add nothing.
  EXPECT_EQ(Draw->mDebugStrings.Num(), 0);
  Game->SmartObjectManager->DebugFlags = 0x1;
  Implementor->DrawDebug(Draw);
  // Drawn twice on purpose: the second call has to replace the line under its key, not append
  // another.
  Implementor->DrawDebug(Draw);
  ASSERT_EQ(Draw->mDebugStrings.Num(), 1) << "one keyed line";
  EXPECT_STREQ(*Draw->mDebugStrings(0).mText, "UnrealID: \"ChestLogic\"");
  EXPECT_EQ(Draw->mDebugStrings(0).mColor, FColor(0xFF00FF00));

  // The tree implementor draws it too, first.
  auto* Trees = ConstructObject<UGSOLogicBTImplementor>(Game, FName(TEXT("TreeLogic")));
  Trees->DrawDebug(Draw);
  // The other implementor draws under a different key, so the first line stays at index 0 and the
  // new one follows at index 1.
  ASSERT_EQ(Draw->mDebugStrings.Num(), 2);
  EXPECT_STREQ(*Draw->mDebugStrings(1).mText, "UnrealID: \"TreeLogic\"");
}

TEST_F(GSOLogicImplementorTest, TheTreeImplementorsDefaultIsCodeZeroStatusSeven) {
  auto* Trees = ConstructObject<UGSOLogicBTImplementor>(Game);
  Trees->Initialize(Game);
  FGloamSmartObjectEvent Event;
  FGloamSORequestResult Result;
  Trees->WriteDefaultResult(&Event, Result);
  EXPECT_EQ(Result.mResultCode, 0);
  EXPECT_EQ(Result.mStatus, 7);
  // Without trees it is idle, and what reaches it gets the default answer.
  EXPECT_FALSE(Trees->IsBusy());
  // The reset puts back code 3 and status 6, so the 7 checked next has to come from ProcessEvent
  // and cannot be left over from WriteDefaultResult.
  Result.ResetRequestResult();
  Trees->ProcessEvent(&Event, FName(), 1, Result);
  EXPECT_EQ(Result.mStatus, 7);
  Result.ResetRequestResult();
  Event.bIsEventType = 1;
  // Two things differ from the call above: the event is now of the event family and the third
  // argument is 0 instead of 1. With no tree to take it, the answer is status 2, not the default
  // 7.
  Trees->ProcessEvent(&Event, FName(), 0, Result);
  EXPECT_EQ(Result.mStatus, 2) << "a probe nobody took";
}

TEST_F(GSOLogicImplementorTest, TheTreeImplementorRoutesToTheGroupNamedElseTheEventsElseEveryGroup) {
  TArray<FName> Reached;
  auto* Trees = ConstructObject<UGSOLogicBTImplementor>(Game);
  const FName Lid(TEXT("Lid")), Body(TEXT("Body"));
  // The order matters: Lid is associated before Body, and the check for every instance expects
  // them in that order.
  for (FName Group : {Lid, Body}) {
    auto* Tree = ConstructObject<UTestRoutingTree>(Game);
    Tree->Reached = &Reached;
    FGSOBehaviorSystemAssociation Association;
    Association.mSlotName = Group;
    Association.mBehaviorSystem = Tree;
    Trees->mBehaviorSystemAssociationList.AddItem(Association);
  }
  // The associations are complete before Initialize, which makes one instance for each of them.
  Trees->Initialize(Game);
  ASSERT_EQ(Trees->mTreeInstances.Num(), 2);

  FGloamSmartObjectEvent Request;
  Request.InitSmartObjectEvent(SOAET_Request, 0, nullptr, FName(TEXT("Open")), 0, 0, 0, Lid, 0);
  FGloamSORequestResult Result;
  // The empty name passed here leaves the choice to the event, which carries Lid, so Body's tree
  // stays untouched.
  Trees->ProcessActionEvent(&Request, FName(), Result);
  EXPECT_EQ(Reached, (TArray<FName>{Lid})) << "the event's group";

  FGloamSmartObjectEvent Event;
  Event.InitSmartObjectEvent(SOET_CustomBTEvent, 1, nullptr, FName(), 4, 3, 0, FName(), 0);
  // Both trees add to the same list, so it is emptied before each step; otherwise Lid from the
  // request would still be in it.
  Reached.Empty();
  Trees->ProcessEvent(&Event, Body, 1, Result);
  EXPECT_EQ(Reached, (TArray<FName>{Body})) << "the group named";
  Reached.Empty();
  Trees->ProcessEvent(&Event, FName(), 1, Result);
  EXPECT_EQ(Reached, (TArray<FName>{Lid, Body})) << "no group anywhere: every instance";
  Reached.Empty();
  Trees->ProcessActionEvent(&Event, Lid, Result);
  EXPECT_EQ(Reached.Num(), 0) << "an event of the event family is no action event";
  EXPECT_EQ(Result.mStatus, 7);

  FGloamSmartObjectCancelEvent Cancel;
  // The cancel event and the entry name different groups, yet neither tree is reached: the earlier
  // events only noted their group and put nothing on an execution stack.
  Cancel.mGroupName = Lid;
  FGSOGroupEntry Entry;
  Entry.mGroupName = Body;
  Reached.Empty();
  Trees->ProcessCancelEvent(&Cancel, &Entry, Result);
  EXPECT_EQ(Reached.Num(), 0) << "no running flow to offer it to";
}

}  // namespace
