// The object-state actions: the light, access, fuel and NPC-switch toggles with what a light put out
// raises, the hit and element areas, the streaming volume, the physic-reaction settings and the
// dynamic-avoidance obstacle.
#include "BehaviorTree/Actions/GSOBActionObjectStateNodes.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLevelStreamingVolume.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GSOLogicImplementor.h"
#include "GloamElementInteractionVolume.h"
#include "GloamGameInfo.h"
#include "GloamHitAreaVolume.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "KynapseObstacleComponent.h"
#include "PhysicReactionBehavior.h"
#include "SoundTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnStaticMeshComponent.h"
#include "UnVolume.h"

#include "ActionNodeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Hears what the toggles tell the tree's listeners.
class UTestStateListener : public UObject, public IGSOBActionNodeListener {
  DECLARE_CLASS(UTestStateListener, UObject, 0, ObjectStateTest)

public:
  // One call heard: which toggle spoke, as its GSONOTIFY_ kind, and the value it passed on.
  struct FHeard {
    BYTE Kind;
    INT Value;
  };
  // All four toggles write to this one list, so a test can check the order between different kinds
  // as well as the number of calls.
  NOT_REFLECTED std::vector<FHeard> Heard;
  void OnToggleAccess(const FGSOBActionNodeEvent&, INT _Value) override { Heard.push_back({GSONOTIFY_ToggleAccess, _Value}); }
  void OnToggleFueling(const FGSOBActionNodeEvent&, INT _Value) override { Heard.push_back({GSONOTIFY_ToggleFueling, _Value}); }
  void OnToggleLight(const FGSOBActionNodeEvent&, INT _Value) override { Heard.push_back({GSONOTIFY_ToggleLight, _Value}); }
  void OnToggleSwitch(const FGSOBActionNodeEvent&, INT _Value) override { Heard.push_back({GSONOTIFY_ToggleSwitch, _Value}); }
};
IMPLEMENT_CLASS(UTestStateListener) { IMPLEMENTS(IGSOBActionNodeListener); }

class UTestStatisticsReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UTestStatisticsReceiver, UObject, 0, ObjectStateTest)

public:
  // The object whose light went out and the message's boolean as 0 or 1, one pair for each message
  // accepted below.
  NOT_REFLECTED std::vector<std::pair<UObject*, INT>> Extinguished;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    // Other channels and other value counts are skipped before the values are read, so GetValue(0)
    // and GetValue(1) are asked for only when there are two.
    if (_Message.Channel != BROADCAST_LightExtinguished || _Message.ValueCount != 2) return;
    EXPECT_EQ(_Message.GetValue(0)->Kind, (DWORD)BVK_Object);
    EXPECT_EQ(_Message.GetValue(1)->Kind, (DWORD)BVK_Boolean);
    Extinguished.push_back({_Message.GetValue(0)->GetObject(), _Message.GetValue(1)->GetBoolean() ? 1 : 0});
  }
};
IMPLEMENT_CLASS(UTestStatisticsReceiver) { IMPLEMENTS(BroadcastReceiver); }

// An NPC interactant (the switch toggle's start test).
class UTestStateNPC : public UObject, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(UTestStateNPC, UObject, 0, ObjectStateTest)

public:
  // Open to change, so one object can be tried first as an NPC and then as a player.
  BYTE Type = IT_NPC;
  BYTE GetInteractantType() override { return Type; }
};
IMPLEMENT_CLASS(UTestStateNPC) { IMPLEMENTS(IGloamSmartObjectInteractant); }

namespace {

// The one group name that the world, the nodes' action tags, the configuration data and the mesh
// entry share. The nodes find what they act on by this match.
FName Lid() { return FName(TEXT("Lid")); }

// Runs single nodes in the shared action-node world, with UTestStateListener as the tree's
// listener. Each test adds just the properties or configuration its node needs, so leaving one out
// tests the node without it.
class GSOBActionObjectStateNodesTest : public testing::Test, protected FActionNodeTestWorld<UTestStateListener> {
protected:
  GSOBActionObjectStateNodesTest() : FActionNodeTestWorld(TEXT("ObjectStateMap")) {}

  void SetUp() override {
    // Registered once, as the package outlives a single test, and before Build(), because the
    // world is made for the UTestStateListener class.
    if (!UObject::IsNativePackageRegistered(TEXT("ObjectStateTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("ObjectStateTest"), [](FNativePackageContents& P) {
        P.Class<UTestStateListener>();
        P.Class<UTestStatisticsReceiver>();
        P.Class<UTestStateNPC>();
      });
    }
    ASSERT_TRUE(Build(Lid()));
  }

  // Hands back the value it added to the group, so a test can reset it between runs and read what
  // a node wrote without a lookup.
  FGSOPropertyBool* AddBool(EName _Name, UBOOL _bValue) {
    auto* Value = new FGSOPropertyBool(FName(_Name), _bValue ? 1 : 0);
    Group->AddValue(Value);
    return Value;
  }
  // Runs the node's start for the event; TRUE when it completed.
  UBOOL Run(UGSOBActionNode* _Node, FGloamSmartObjectEvent* _Event) {
    // Calls OnActionStart alone and never Update, so TRUE means that the action finished within
    // its start. A frame that cannot be pushed gives FALSE.
    Stack->ResetToRoot();
    FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    Root->Event = _Event;
    Root->ActiveNode = _Node;
    if (!Stack->PushFrame(_Node->GetFrameType(), _Node)) return FALSE;
    _Node->OnActionStart(Instance, Stack);
    return Root->ActiveNode == nullptr && Root->PendingCompletedNode == _Node;
  }
  template <class T> T* MakeNode() {
    T* Node = ConstructObject<T>(UObject::GetTransientPackage());
    // The tag ties the node to the group whose properties and configuration it is to change.
    Node->mActionTag = Lid();
    return Node;
  }
  // The group's configuration instance naming a world actor.
  template <class TData, class TInstance> TInstance* AddInstance() {
    // Builds the pair a node looks for: the configuration, which names its instance class, and the
    // instance, which points back to it through mTemplate. Both carry the group name and go into
    // their lists together. The caller sets the world actor on the returned instance.
    auto* Config = ConstructObject<TData>(Object);
    Config->mGroupName = Lid();
    Config->mInstanceClass = TInstance::StaticClass();
    auto* Data = ConstructObject<TInstance>(Object);
    Data->mGroupName = Lid();
    Data->mTemplate = Config;
    Component->mConfigDataList.AddItem(Config);
    Component->mConfigDataInstances.AddItem(Data);
    return Data;
  }
  static FGloamSmartObjectEvent HitEvent() {
    FGloamSmartObjectEvent Event;
    // bIsEventType goes with the SOET_ values of mType. The Init and Request events further down
    // leave it unset and use SOAET_ values.
    Event.bIsEventType = 1;
    Event.mType = SOET_Hit;
    return Event;
  }

};

TEST_F(GSOBActionObjectStateNodesTest, EachModeSetsTheLightAndTheListenersHearItsValueEvenWhenUnchanged) {
  FGSOPropertyBool* Lit = AddBool(NAME_mIsLit, FALSE);
  auto* Node = MakeNode<UGSOBActionToggleLightNode>();
  struct FCase {
    BYTE Mode;
    UBOOL bBefore, bAfter;
  };
  // On with the light already lit changes nothing and is still heard as 1. Mode 3 is none of the
  // three named modes: it leaves the light as it was, and the listener hears that value too.
  for (const FCase& Case : {FCase{GSOTOGGLE_Toggle, FALSE, TRUE}, FCase{GSOTOGGLE_Toggle, TRUE, FALSE}, FCase{GSOTOGGLE_On, TRUE, TRUE},
                            FCase{GSOTOGGLE_Off, TRUE, FALSE}, FCase{3, TRUE, TRUE}}) {
    // The property and the list are reset for each case, so each one starts from its own bBefore
    // and must produce exactly one call.
    Lit->Value = Case.bBefore;
    Listener->Heard.clear();
    Node->mLightAction = Case.Mode;
    FGloamSmartObjectEvent Event;
    EXPECT_TRUE(Run(Node, &Event));
    EXPECT_EQ(Lit->Value != 0, Case.bAfter) << (INT)Case.Mode << " " << Case.bBefore;
    ASSERT_EQ(Listener->Heard.size(), 1u) << (INT)Case.Mode;
    EXPECT_EQ(Listener->Heard[0].Kind, GSONOTIFY_ToggleLight);
    EXPECT_EQ(Listener->Heard[0].Value, Case.bAfter ? 1 : 0);
  }
}

TEST_F(GSOBActionObjectStateNodesTest, ALightPutOutByAHitCountsOnceButIsHeardEveryTime) {
  FGSOPropertyBool* Lit = AddBool(NAME_mIsLit, TRUE);
  FGSOPropertyBool* Once = AddBool(NAME_mWasExtinguishedOnce, FALSE);
  auto* Receiver = ConstructObject<UTestStatisticsReceiver>(Level.GetPackage());
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Level.GetPackage());
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  Subscriber->Subscribe(BROADCAST_LightExtinguished);
  ASSERT_TRUE(Game->mGameStatisticsPublisher && Game->mGameStatisticsPublisher->IsSubscribed());
  ASSERT_TRUE(Game->SoundManager);
  // Recording starts before a node runs. Cues refers to the recording's own list, so its size
  // grows with each later cue and needs no second fetch.
  FSoundEventRecording Sounds(Game->SoundManager);
  const std::vector<SoundEventRecord>& Cues = Sounds.Heard();

  auto* Cue = ConstructObject<UGloamAudioCueDescription>(UObject::GetTransientPackage());
  // The radius of 700 and the kind 4 are there to be recognised in the recorded sound event.
  Cue->mEnabled = 1;
  Cue->mRadius = 700.f;
  Cue->mKind = 4;
  auto* Off = MakeNode<UGSOBActionToggleLightNode>();
  Off->mLightAction = GSOTOGGLE_Off;
  Off->mExtinguishAudioCue = Cue;
  auto* On = MakeNode<UGSOBActionToggleLightNode>();
  On->mLightAction = GSOTOGGLE_On;
  // The lighting node gets the cue as well, so its silence below comes from the light going on and
  // not from a missing description.
  On->mExtinguishAudioCue = Cue;

  FGloamSmartObjectEvent Hit = HitEvent();
  EXPECT_TRUE(Run(Off, &Hit));
  // The flag was FALSE when the light went out, so this run sets it and publishes the message.
  // Later runs find it set and publish nothing.
  EXPECT_TRUE(Once->Value);
  ASSERT_EQ(Receiver->Extinguished.size(), 1u);
  EXPECT_EQ(Receiver->Extinguished[0].first, Object);
  EXPECT_EQ(Receiver->Extinguished[0].second, 0);
  ASSERT_EQ(Cues.size(), 1u);
  EXPECT_EQ(Cues[0].mFlags, (DWORD)SoundEventRecord::FLAG_DebugDraw);
  EXPECT_EQ(Cues[0].mRadius, 700.f);
  EXPECT_EQ(Cues[0].mExtraValue, 4) << "the kind is the record's low byte";
  // The cue comes from the smart object itself: its location, with the object as instigator and
  // the second location left unset.
  EXPECT_EQ(Cues[0].mLocation, Object->Location);
  EXPECT_EQ(Cues[0].mSecondLocation.X, SOUNDEVENT_UnsetComponent);
  EXPECT_EQ(Cues[0].mInstigator, Object);
  EXPECT_EQ(Cues[0].mIndex, -1);

  EXPECT_TRUE(Run(On, &Hit));
  EXPECT_TRUE(Lit->Value);
  EXPECT_EQ(Cues.size(), 1u) << "lighting it raises nothing";
  // The light was lit again just before, so it really goes out a second time: the cues rise from 1
  // to 2 while the messages stay at 1.
  EXPECT_TRUE(Run(Off, &Hit));
  EXPECT_EQ(Receiver->Extinguished.size(), 1u) << "the second time is not counted";
  EXPECT_EQ(Cues.size(), 2u) << "but the AI hears it";
  // Now the light is out before the node runs. With no change from lit to out there is no cue,
  // although the event is a hit again.
  EXPECT_TRUE(Run(Off, &Hit));
  EXPECT_EQ(Cues.size(), 2u) << "a light already out does not go out again";
  // The receiver belongs to this test, so it stops listening before the test ends.
  Subscriber->UnsubscribeAll();
}

TEST_F(GSOBActionObjectStateNodesTest, OnlyAHitOrARequestPutsALightOutForGoodAndNoCueDescriptionRaisesNoCue) {
  FGSOPropertyBool* Lit = AddBool(NAME_mIsLit, TRUE);
  FGSOPropertyBool* Once = AddBool(NAME_mWasExtinguishedOnce, FALSE);
  ASSERT_TRUE(Game->SoundManager);
  FSoundEventRecording Sounds(Game->SoundManager);
  const std::vector<SoundEventRecord>& Cues = Sounds.Heard();
  auto* Off = MakeNode<UGSOBActionToggleLightNode>();
  Off->mLightAction = GSOTOGGLE_Off;
  // A cue is given here on purpose, so that the silence after Init is due to the event and not to
  // a missing description.
  Off->mExtinguishAudioCue = ConstructObject<UGloamAudioCueDescription>(UObject::GetTransientPackage());

  FGloamSmartObjectEvent Init;
  Init.mType = SOAET_Init;
  EXPECT_TRUE(Run(Off, &Init));
  // The property is still switched off at the start of play; just the once-only flag and the cue
  // are held back.
  EXPECT_FALSE(Lit->Value);
  EXPECT_FALSE(Once->Value) << "its start of play";
  EXPECT_TRUE(Cues.empty());

  // Without a description of its cue the light goes out in silence; it still counts.
  Lit->Value = 1;
  Off->mExtinguishAudioCue = nullptr;
  FGloamSmartObjectEvent Request;
  Request.mType = SOAET_Request;
  EXPECT_TRUE(Run(Off, &Request));
  EXPECT_TRUE(Once->Value);
  EXPECT_TRUE(Cues.empty());
}

TEST_F(GSOBActionObjectStateNodesTest, AccessFuelAndTheNPCSwitchToggleTheirPropertiesAndTellTheirKinds) {
  FGSOPropertyBool* Opened = AddBool(NAME_mIsOpened, FALSE);
  FGSOPropertyBool* Fueled = AddBool(NAME_mIsFueled, TRUE);
  // The access mode is left at its default, which takes mIsOpened from FALSE to TRUE. Fuel is set
  // to Off and goes the other way, so the two listener values differ.
  auto* Access = MakeNode<UGSOBActionToggleAccessNode>();
  auto* Fuel = MakeNode<UGSOBActionToggleFuelingNode>();
  Fuel->mFuelingAction = GSOTOGGLE_Off;
  FGloamSmartObjectEvent Event;
  EXPECT_TRUE(Run(Access, &Event));
  EXPECT_TRUE(Run(Fuel, &Event));
  EXPECT_TRUE(Opened->Value);
  EXPECT_FALSE(Fueled->Value);
  ASSERT_EQ(Listener->Heard.size(), 2u);
  EXPECT_EQ(Listener->Heard[0].Kind, GSONOTIFY_ToggleAccess);
  EXPECT_EQ(Listener->Heard[0].Value, 1);
  EXPECT_EQ(Listener->Heard[1].Kind, GSONOTIFY_ToggleFueling);
  EXPECT_EQ(Listener->Heard[1].Value, 0);

  // The switch: "mToggled" first, even without "mIsEnabled"; without "mToggled" nothing.
  auto* Switch = MakeNode<UGSOBActionToggleSwitchNPCNode>();
  Switch->mSwitchAction = GSOTOGGLE_On;
  Listener->Heard.clear();
  // Even a switch with nothing to toggle completes, so the flow is not held up by a missing
  // property.
  EXPECT_TRUE(Run(Switch, &Event));
  EXPECT_TRUE(Listener->Heard.empty());
  FGSOPropertyBool* Toggled = AddBool(NAME_mToggled, FALSE);
  EXPECT_TRUE(Run(Switch, &Event));
  EXPECT_TRUE(Toggled->Value);
  EXPECT_TRUE(Listener->Heard.empty()) << "no \"mIsEnabled\" to tell of";
  FGSOPropertyBool* Enabled = AddBool(NAME_mIsEnabled, FALSE);
  // Put back to 0 so that the next run has to set mToggled again, this time together with
  // mIsEnabled.
  Toggled->Value = 0;
  EXPECT_TRUE(Run(Switch, &Event));
  EXPECT_TRUE(Toggled->Value && Enabled->Value);
  ASSERT_EQ(Listener->Heard.size(), 1u);
  EXPECT_EQ(Listener->Heard[0].Kind, GSONOTIFY_ToggleSwitch);

  // Only an NPC starts it.
  Stack->ResetToRoot();
  auto* NPC = ConstructObject<UTestStateNPC>(UObject::GetTransientPackage());
  FGloamSmartObjectEvent ByNPC;
  ByNPC.mSource = NPC;
  EXPECT_TRUE(Switch->CanStart(Instance, &ByNPC));
  // The same object and event, with just the interactant type changed, so the refusal rests on the
  // type alone.
  NPC->Type = IT_Player;
  EXPECT_FALSE(Switch->CanStart(Instance, &ByNPC));
}

TEST_F(GSOBActionObjectStateNodesTest, TheAreasAndTheStreamingVolumeFollowTheirNodes) {
  auto* HitArea = Level.Spawn<AGloamHitAreaVolume>(FVector(0, 0, 0));
  auto* ElementArea = Level.Spawn<AGloamElementInteractionVolume>(FVector(0, 0, 0));
  auto* Streaming = Level.Spawn<ALevelStreamingVolume>(FVector(0, 0, 0));
  ASSERT_TRUE(HitArea && ElementArea && Streaming);
  // Each node finds its actor through the instance of its own configuration class. All three share
  // one group name, so the class is what tells them apart.
  AddInstance<UGSOConfigDataHitArea, UGSOConfigDataHitAreaInstance>()->mHitAreaVolume = HitArea;
  AddInstance<UGSOConfigDataElementInteractionArea, UGSOConfigDataElementInteractionAreaInstance>()->mElementInteractionVolume = ElementArea;
  AddInstance<UGSOConfigDataLevelStreamingVolume, UGSOConfigDataLevelStreamingVolumeInstance>()->mStreamingVolume = Streaming;
  FGloamSmartObjectEvent Event;

  auto* HitNode = MakeNode<UGSOBActionToggleHitAreaNode>();
  struct FHitCase {
    BYTE Mode;
    UBOOL bBefore, bAfter;
  };
  for (const FHitCase& Case : {FHitCase{GSOTOGGLE_Toggle, TRUE, FALSE}, FHitCase{GSOTOGGLE_Toggle, FALSE, TRUE},
                               FHitCase{GSOTOGGLE_On, FALSE, TRUE}, FHitCase{GSOTOGGLE_Off, TRUE, FALSE}}) {
    // The starting state is set through the volume itself, so each case checks the change the node
    // makes from a known state.
    HitArea->SetHitAreaEnabled(Case.bBefore);
    HitNode->mHitAreaAction = Case.Mode;
    EXPECT_TRUE(Run(HitNode, &Event));
    EXPECT_EQ((UBOOL)HitArea->mbHitAreaEnabled, Case.bAfter) << (INT)Case.Mode;
  }

  auto* AreaNode = MakeNode<UGSOBActionToggleElementInteractionAreaNode>();
  AreaNode->mElementType = 2;
  // Enable without UseType: the area goes on, and the node's mElementType of 2 is passed over for
  // 4.
  AreaNode->mAreaFlags = GSOELEMAREA_Enable;
  EXPECT_TRUE(Run(AreaNode, &Event));
  EXPECT_TRUE(ElementArea->IsEnabled());
  EXPECT_EQ(ElementArea->mElementKind, 4) << "bit 1 clear: type 4";
  // The flags describe the whole state, not a change to it. With UseType alone the Enable bit is
  // missing, so the area is switched off while the type 2 is taken.
  AreaNode->mAreaFlags = GSOELEMAREA_UseType;
  EXPECT_TRUE(Run(AreaNode, &Event));
  EXPECT_FALSE(ElementArea->IsEnabled());
  EXPECT_EQ(ElementArea->mElementKind, 2);

  auto* StreamNode = MakeNode<UGSOBActionToggleStreamingVolumeNode>();
  // The four combinations show that the result depends on mVolumeState alone. The volume's flag
  // has the opposite sense: state TRUE gives bDisabled FALSE, whatever it was before.
  for (const UBOOL bBefore : {FALSE, TRUE}) {
    for (const UBOOL bState : {FALSE, TRUE}) {
      Streaming->bDisabled = bBefore;
      StreamNode->mVolumeState = bState;
      EXPECT_TRUE(Run(StreamNode, &Event));
      EXPECT_EQ((UBOOL)Streaming->bDisabled, !bState) << bBefore << bState;
    }
  }
}

TEST_F(GSOBActionObjectStateNodesTest, ThePhysicReactionSettingsGoToTheGroupsMesh) {
  auto* Mesh = ConstructObject<UStaticMeshComponent>(Object);
  // AddZeroed returns the new entry's index. The entry needs both the group name and the mesh, as
  // the node goes from the one to the other.
  FGloamSOMeshGroup& Entry = Object->mGroups(Object->mGroups.AddZeroed());
  Entry.mGroupName = Lid();
  Entry.mMeshComponent = Mesh;
  auto* Node = MakeNode<UGSOBActionSetPhysicReactionNode>();
  Node->mPhysicReactionSettings = ConstructObject<UPhysicReactionBehavior>(UObject::GetTransientPackage());
  // Index 0 of the reactions answers to hit type bit 0, the one set in the hit below.
  Node->mPhysicReactionSettings->Reactions[0] = UPhysicReactionBehavior::PHYSICREACTION_Break;
  FGloamSmartObjectEvent Event;
  EXPECT_TRUE(Run(Node, &Event));
  // The mesh takes the node's settings object itself, not a copy, as the pointers are equal.
  EXPECT_EQ(Mesh->PhysicReactionSettings, Node->mPhysicReactionSettings);

  // The group's hits take them: a blow breaks what may break (status 0), unhandled without them (2).
  // A tree that takes no hit leaves them to the object's own handling.
  Component->mLogicImplementor = ConstructObject<UGSOLogicBTImplementor>(Component);
  Object->mSmartObjectFlags |= SOF_HitReactionsOn | SOF_BreakReaction;
  FGloamHitDescription Hit;
  // 1u << 0 sets bit 0, which picks Reactions[0], the entry set to break.
  Hit.SetHitTypes(1u << 0);
  FGloamSORequestResult Result;
  Component->OnInteractantHitReceived(Hit, Lid(), FName(), Result, FALSE);
  EXPECT_EQ(Result.mStatus, 0) << "a blow breaks what may break";
  // Clears what the first hit left pending, so the second one is judged by itself.
  Component->ClearPendingEvents();
  // A node without settings is not skipped: it writes null to the mesh and so takes the earlier
  // settings away.
  Node->mPhysicReactionSettings = nullptr;
  EXPECT_TRUE(Run(Node, &Event));
  EXPECT_EQ(Mesh->PhysicReactionSettings, nullptr);
  // The result record is used for both hits, so the 0 from the first is wiped before the second is
  // checked.
  Result.ResetRequestResult();
  Component->OnInteractantHitReceived(Hit, Lid(), FName(), Result, FALSE);
  EXPECT_EQ(Result.mStatus, 2) << "no settings: not handled";
}

TEST_F(GSOBActionObjectStateNodesTest, AvoidanceTakesTheConfiguredVolumeOnlyWithItsDescriptorInModeTwo) {
  const FName Name(TEXT("DynamicAvoidance"));
  auto* Obstacle = ConstructObject<UKynapseObstacleComponent>(Object, Name);
  // The obstacle is entered under the same name that the descriptor's mNameId carries below; that
  // name joins the two.
  Object->AddComponentEntry(Obstacle, Name);
  AVolume* Volume = Level.SpawnVolume(FBox(FVector(-50, -50, 0), FVector(50, 50, 100)));
  // The volume is configured from the start, so each null obstacle volume below comes from a
  // condition not met and not from missing data.
  AddInstance<UGSOConfigDataDynamicAvoidanceVolume, UGSOConfigDataDynamicAvoidanceVolumeInstance>()->mObstacleVolume = Volume;
  auto* Node = MakeNode<UGSOBActionSetDynamicAvoidanceNode>();
  Node->mEnable = 1;
  FGloamSmartObjectEvent Event;

  // No instance definition, so no descriptor: the obstacle keeps its outline and is switched.
  EXPECT_TRUE(Run(Node, &Event));
  EXPECT_EQ(Obstacle->mObstacleVolume, nullptr);
  EXPECT_TRUE(Obstacle->bObstacleEnabled);

  auto* Definition = ConstructObject<UGloamSmartObjectInstanceDefinition>(Object);
  auto* Descriptor = ConstructObject<UGSOComponentInstanceDynamicAvoidanceDescriptor>(Definition);
  Descriptor->mNameId = Name;
  Definition->mInstanceDescriptorList.AddItem(Descriptor);
  Object->mDefinition = Definition;
  // The descriptor is found now, but its mode is still 0, so the configured volume is not taken.
  EXPECT_TRUE(Run(Node, &Event));
  EXPECT_EQ(Obstacle->mObstacleVolume, nullptr) << "mode 0";
  Descriptor->mMode = 2;
  // Mode 2 with enabling off: the obstacle is switched off as asked, and the volume stays unset.
  Node->mEnable = 0;
  EXPECT_TRUE(Run(Node, &Event));
  EXPECT_EQ(Obstacle->mObstacleVolume, nullptr) << "only while enabling";
  EXPECT_FALSE(Obstacle->bObstacleEnabled);
  // All conditions now hold together: a descriptor of the right name, mode 2 and enabling. This is
  // the one run that hands the volume to the obstacle.
  Node->mEnable = 1;
  EXPECT_TRUE(Run(Node, &Event));
  EXPECT_EQ(Obstacle->mObstacleVolume, Volume);
  EXPECT_TRUE(Obstacle->bObstacleEnabled);
}

}  // namespace
