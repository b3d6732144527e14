// The quest-giver interaction on a giver smart object: it runs the conversation of the giver's
// kind in its frame, hears the giver's own animation ends and a closed dialog, holds back NPC
// reactions while it runs, and undoes it all, stamping the interaction's time, at every end.
#include "GloamHUD.h"
#include "AnimNotifyEvents.h"
#include "Broadcast/BroadcastBroker.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataGivers.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GloamUILoadingScreen.h"
#include "GSOBActionQuestGiverNode.h"
#include "GSOLogicImplementor.h"
#include "GSOQuestGiver.h"
#include "GiverConversation.h"
#include "GloamGameInfo.h"
#include "GloamNPCReactionGate.h"
#include "GloamNames.h"
#include "GloamObjective.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSubscriberManager.h"
#include "GloamUIAnimation.h"
#include "Broadcast/BroadcastMessage.h"
#include "GloamUIComponentManager.h"
#include "GloamUIObjectiveMenu.h"
#include "GloamMissionData.h"
#include "InGameMenus/GloamUIStationMenu.h"
#include "HeroAimTestSupport.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

FGiverLine GiverLine(const char* _Animation) {
  FGiverLine Result;
  Result.mAnimation = FName(_Animation);
  return Result;
}

class QuestGiverNodeTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    SavedGame = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    Level.GetWorldInfo()->Game = Game;
    Game->Init();
    ASSERT_EQ(GCurrentGameInfo, Game);
    ASSERT_TRUE(Game->SubscriberManager && Game->NPCReactionGate && Game->UIComponentManager);
    if (!Hero->Mesh) Hero->Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    // The menus the conversations open.
    UGloamUIComponentManager* UI = Game->UIComponentManager;
    if (!UI->HUD) UI->HUD = ConstructObject<AGloamHUD>(Game);
    UI->RegisterComponent(UGloamUIObjectiveMenuComponent::StaticClass(), GLOAMUI_ObjectiveMenu);
    UI->RegisterComponent(UGloamUIStationMenuComponent::StaticClass(), GLOAMUI_StationMenu)->Init();
    UI->RegisterComponent(UGloamUITransitionScreen::StaticClass(), GLOAMUI_TransitionScreen);

    Giver = Level.Spawn<AGSOQuestGiver>(FVector(100.f, 0.f, 90.f));
    ASSERT_TRUE(Giver);
    GiverMesh = ConstructObject<USkeletalMeshComponent>(Giver);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(Giver);
    Giver->mSystemComponent = Component;
    Component->mLogicImplementor = ConstructObject<UGSOLogicBTImplementor>(Component);
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
    Component->mInteractionSlot->mSlotProperties = Component->mDataSystem->SetUpSlotProperties();
    // The giver's list with the switches its configuration's run-time properties bring.
    auto* Properties = new FGSOPropertyList(GiverGroup());
    Properties->AddValue(new FGSOPropertyFloat(NAME_mLastInteractionTime, 0.f));
    Properties->AddValue(new FGSOPropertyBool(NAME_mIsExiting, 0));
    Properties->AddValue(new FGSOPropertyBool(NAME_mShowMenu, 0));
    // And the object animation its definition declares.
    Properties->AddValue(new FGSOPropertyName(NAME_mObjectAnimStateId, FName()));
    Properties->AddValue(new FGSOPropertyBool(NAME_mObjectForceLastAnimFrame, 0));
    Component->mDataSystem->AddProperty(Properties);

    Node = ConstructObject<UGSOBActionQuestGiverNode>(UObject::GetTransientPackage());
    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Tree->mLogicNode = Node;
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = Component;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(Stack);
    Event.mSource = Hero;
    Event.mGroupName = GiverGroup();
    Stack->GetRootFrame()->Event = &Event;
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  static FName GiverGroup() { return FName(TEXT("Giver")); }

  // A giver configuration of the kind (template and instance) on the smart object; its greeting and
  // goodbye lines have animations, the others none.
  template <class TTemplate, class TInstance> TInstance* Configure() {
    auto* Template = ConstructObject<TTemplate>(Component);
    Template->mGroupName = GiverGroup();
    Template->mInstanceClass = TInstance::StaticClass();
    auto* Config = ConstructObject<TInstance>(Component);
    Config->mGroupName = GiverGroup();
    Config->mTemplate = Template;
    Config->mGreet = GiverLine("Greet");
    Config->mGoodbyeGiven = Config->mGoodbyeNothingGiven = GiverLine("Goodbye");
    Component->mConfigDataList.AddItem(Template);
    Component->mConfigDataInstances.AddItem(Config);
    return Config;
  }

  FGSOPropertyList* Properties() const { return Component->FindPropertyList(GiverGroup()); }
  UBOOL ReadBool(EName _Name) const {
    const FGSOPropertyBool* Value = Properties()->Find<FGSOPropertyBool>(FName(_Name));
    return Value && Value->Value;
  }
  const FGSOPropertyFloat* LastInteractionTime() const { return Properties()->Find<FGSOPropertyFloat>(NAME_mLastInteractionTime); }
  INT HeroVariable(const TCHAR* _Name) const {
    INT Value = -1;
    Hero->Mesh->GetAnimVariableInt(FName(_Name), Value);
    return Value;
  }
  UBOOL GateHeld() const { return (Game->NPCReactionGate->mFlags & NPCREACTIONGATE_GiverConversation) != 0; }

  // As the executor starts the action on the flow: its frame, then its first update.
  void Start() {
    Stack->GetRootFrame()->ActiveNode = Node;
    Stack->PushFrame(Node->GetFrameType(), Node);
    Tick();
  }
  void Tick() { Node->Update(Instance, Stack, 0.1f); }
  UBOOL IsRunning() const { return Stack->GetRootFrame()->ActiveNode == Node && Node->FindQuestGiverFrame(Stack) != nullptr; }
  // The executor's end of the node: of an interrupted run (the player left) at once, of a completed
  // one on the flow's next tick.
  void End() {
    if (IsRunning()) {
      Node->OnActionEnd(Instance, Stack);
    } else {
      Tree->TickFlow(Instance, Stack, 0.f);
    }
  }
  // A fresh flow for the next run.
  void Restart() {
    Instance->MainStacks.Empty();
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(Stack);
    Stack->GetRootFrame()->Event = &Event;
  }
  // The giver's mesh tells its listeners that the animation it was asked for ended.
  void EndGiverAnimation(FName _Animation) {
    auto* Notify = ConstructObject<UAnimNotify_OnAnimEndEvent>(UObject::GetTransientPackage());
    Notify->mAnimEventName = _Animation;
    FAnimNotifyEventRecord Record;
    Record.MeshComponent = GiverMesh;
    Record.Notify = Notify;
    Record.EventName = _Animation;
    Component->DispatchAnimNotify(Record, Notify);
  }
  // Ticks until the node completes or the frames run out; each animation the giver is asked for
  // ends on the frame after, and a menu the conversation opens is closed. TRUE when it completed.
  UBOOL PlayToTheEnd(INT _MaxFrames = 100) {
    for (INT Frame = 0; Frame < _MaxFrames; ++Frame) {
      const FGSOPropertyName* Animation = Properties()->Find<FGSOPropertyName>(NAME_mObjectAnimStateId);
      const FName Asked = Animation ? Animation->Value : FName();
      Tick();
      if (!IsRunning() || Stack->GetRootFrame()->ActiveNode != Node) return TRUE;
      if (!Asked.IsNone()) EndGiverAnimation(Asked);
      for (INT Kind : {GLOAMUI_ObjectiveMenu, GLOAMUI_StationMenu}) {
        UGloamUIComponent* Menu = Game->UIComponentManager->GetComponent(Kind);
        if (Menu && Menu->mbOpen) Menu->Close();
      }
    }
    return FALSE;
  }

  AGloamGameInfo* SavedGame = nullptr;
  AGloamGameInfo* Game = nullptr;
  AGSOQuestGiver* Giver = nullptr;
  USkeletalMeshComponent* GiverMesh = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOBActionQuestGiverNode* Node = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGloamSmartObjectEvent Event;
};

TEST_F(QuestGiverNodeTest, EveryGiverKindStartsItsConversationAndEveryEndUndoesIt) {
  const struct {
    const char* Kind;
    std::function<void()> Configure;
    INT Sitting;
  } Cases[] = {
      {"job giver", [this] { Configure<UGSOConfigDataJobGiver, UGSOConfigDataJobGiverInstance>(); }, 0},
      // With a side quest to offer: one with nothing to offer says goodbye and ends at once.
      {"side-quest giver",
       [this] {
         auto* Config = Configure<UGSOConfigDataSideQuestGiver, UGSOConfigDataSideQuestGiverInstance>();
         auto* Content = ConstructObject<UGloamSideContentData>(Component, FName(TEXT("SideContent")));
         auto* Quest = ConstructObject<UGloamObjective>(Content, FName(TEXT("SideQuest")));
         Quest->mChildren.AddItem(ConstructObject<UGloamObjective>(Quest, FName(TEXT("SideQuestGoal"))));
         Config->mObjectives.AddItem(FGloamGiverObjective{Quest, -1});
       },
       0},
      {"station", [this] { Configure<UGSOConfigDataStation, UGSOConfigDataStationInstance>(); }, 0},
      // With a focus point for sale.
      {"Hollowdames",
       [this] {
         Configure<UGSOConfigDataHollowdames, UGSOConfigDataHollowdamesInstance>()->mFocusPointPrices.AddItem(FGloamFocusPointOffer{100, 0});
       },
       1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Kind);
    Component->mConfigDataList.Empty();
    Component->mConfigDataInstances.Empty();
    Case.Configure();
    Restart();
    Level.GetWorldInfo()->TimeSeconds = 42.f;
    Start();
    ASSERT_TRUE(IsRunning());
    const FQuestGiverFrame* Frame = Node->FindQuestGiverFrame(Stack);
    ASSERT_TRUE(Frame->mGiverData && Frame->mMachine);
    EXPECT_EQ(Giver->mActiveInteraction, Frame->mMachine);
    EXPECT_EQ(HeroVariable(TEXT("Giver_bSitting")), Case.Sitting);
    EXPECT_EQ(HeroVariable(TEXT("Giver_bScreenPosCenter")), 1);
    EXPECT_TRUE(GateHeld());
    Tick();
    End();
    EXPECT_FALSE(GateHeld());
    EXPECT_EQ(Giver->mActiveInteraction, nullptr);
    ASSERT_TRUE(LastInteractionTime());
    EXPECT_FLOAT_EQ(LastInteractionTime()->Value, 42.f);
  }
}

TEST_F(QuestGiverNodeTest, AStationOpensItsMenuAtOnce) {
  Configure<UGSOConfigDataStation, UGSOConfigDataStationInstance>();
  Start();
  ASSERT_TRUE(IsRunning());
  EXPECT_TRUE(ReadBool(NAME_mShowMenu));
  EXPECT_FALSE(ReadBool(NAME_mIsExiting));
  End();
}

TEST_F(QuestGiverNodeTest, ItCompletesWhenTheConversationIsOverAndItsEndUndoesIt) {
  // A job giver with nothing to offer greets, says goodbye (two animations the giver plays) and is done.
  Configure<UGSOConfigDataJobGiver, UGSOConfigDataJobGiverInstance>();
  Level.GetWorldInfo()->TimeSeconds = 7.f;
  Start();
  ASSERT_TRUE(IsRunning());
  ASSERT_TRUE(GateHeld());
  EXPECT_TRUE(ReadBool(NAME_mIsExiting));
  EXPECT_TRUE(PlayToTheEnd());
  EXPECT_TRUE(GateHeld());
  End();
  EXPECT_FALSE(GateHeld());
  EXPECT_EQ(Giver->mActiveInteraction, nullptr);
  EXPECT_EQ(Component->mObjectAnimListeners.Num(), 0);
  ASSERT_TRUE(LastInteractionTime());
  EXPECT_FLOAT_EQ(LastInteractionTime()->Value, 7.f);
}

TEST_F(QuestGiverNodeTest, WithoutAGiverKindOrConfigurationItCompletesAtOnce) {
  // A giver entry of no kind: the machine is made, then let go at the end.
  auto* Template = ConstructObject<UGSOConfigDataJobGiver>(Component);
  Template->mGroupName = GiverGroup();
  Template->mInstanceClass = UGSOConfigDataGiverBaseInstance::StaticClass();
  auto* Config = ConstructObject<UGSOConfigDataGiverBaseInstance>(Component);
  Config->mGroupName = GiverGroup();
  Component->mConfigDataList.AddItem(Template);
  Component->mConfigDataInstances.AddItem(Config);
  Start();
  EXPECT_NE(Stack->GetRootFrame()->ActiveNode, Node);
  EXPECT_EQ(Giver->mActiveInteraction, nullptr);
  End();
  EXPECT_FALSE(GateHeld());

  // No configuration at all: the gate is never touched, and the end still stamps the time.
  Component->mConfigDataList.Empty();
  Component->mConfigDataInstances.Empty();
  Restart();
  Start();
  EXPECT_NE(Stack->GetRootFrame()->ActiveNode, Node);
  EXPECT_FALSE(GateHeld());
  End();
  EXPECT_TRUE(LastInteractionTime());
}

TEST_F(QuestGiverNodeTest, OnlyAClosedDialogReachesTheGiverData) {
  Configure<UGSOConfigDataJobGiver, UGSOConfigDataJobGiverInstance>();
  Start();
  ASSERT_TRUE(IsRunning());
  FBroadcastMessage Other;
  Other.Channel = BROADCAST_UIMenuClosed;
  Node->OnMessage(Other);
  EXPECT_EQ(Node->mMessageFlags, 0u);
  // Through the named subscriber, as the dialog manager's publication reaches it.
  UBroadcastSubscriber* Subscriber = Game->SubscriberManager->FindSubscriber(FName(NAME_GSOBActionQuestGiverNodeSubscriber));
  ASSERT_TRUE(Subscriber);
  Subscriber->Subscribe(BROADCAST_UIDialogClosed);
  auto* Publisher = ConstructObject<UBroadcastPublisher>(Game);
  Publisher->SetChannel(BROADCAST_UIDialogClosed & (INT)0xFFFF0000);
  Publisher->PublishEmpty(BROADCAST_UIDialogClosed);
  EXPECT_EQ(Node->mMessageFlags, (DWORD)QUESTGIVER_DialogClosed);
  Tick();
  EXPECT_EQ(Node->mMessageFlags, 0u);
  EXPECT_EQ(Node->FindQuestGiverFrame(Stack)->mGiverData->mDialogClosed, 1);
  End();
  // The ended node hears nothing more.
  Publisher->PublishEmpty(BROADCAST_UIDialogClosed);
  EXPECT_EQ(Node->mMessageFlags, 0u);
}

}  // namespace

