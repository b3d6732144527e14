// The attachment, hands-target and animation set-up nodes on a small smart object used by the hero
// (or a recording interactant): which hand the object goes into and where it is placed, what is
// queued for the command manager and what it does once run, a mesh's way to the hand and back,
// meshes hung on the object's own meshes, and the interactant's animation set-up with its
// sub-tree filter and its wait for the sub-trees.
#include "GSOBActionAttachmentNodes.h"

#include "3C/Gloam3CController.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataHandTargets.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOLogicImplementor.h"
#include "GloamCommandManager.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectCommands.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HeroScenarioFixture.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnAnimBlackboard.h"
#include "UnAnimNode.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

// An interactant that keeps its own blackboards and records what the animation set-up asks.
class ATestAnimSetupInteractant : public AActor, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(ATestAnimSetupInteractant, AActor, 0, AttachmentNodesTest)

public:
  BYTE Type = IT_NPC;
  NOT_REFLECTED FAnimBlackboard Inputs;
  NOT_REFLECTED FAnimBlackboard Outputs;
  NOT_REFLECTED std::vector<std::string> Calls;
  BYTE GetInteractantType() override { return Type; }
  void AddSubAnimTreeAnimSet(UAnimSet* _Set) override { Calls.push_back("AddSet " + std::string(*_Set->GetName())); }
  void RemoveSubAnimTreeAnimSet(UAnimSet* _Set) override { Calls.push_back("RemoveSet " + std::string(*_Set->GetName())); }
  // The slot's tree goes on its input blackboard, where the set-up looks for the slots it waits on.
  void SetSubAnimTree(UAnimTree* _Tree, INT _Slot, UBOOL /*_bFlag*/) override {
    Calls.push_back("Tree " + std::to_string(_Slot) + " " + (_Tree ? std::string(*_Tree->GetName()) : std::string("None")));
    Inputs.Write(GetAnimInputKey(GetSOSubtreeBlackboardKey(_Slot)), &_Tree, sizeof(_Tree));
  }
  void SetAnimationControlMode(BYTE _Mode) override { Calls.push_back("Mode " + std::to_string(_Mode)); }
  FName GetSOSubtreeBlackboardKey(INT _Index) override { return FName(*FString::Printf(TEXT("TestSlot%d"), _Index)); }
  FAnimBlackboard* GetAnimationInputBlackboard() override { return &Inputs; }
  FAnimBlackboard* GetAnimationOutputBlackboard() override { return &Outputs; }
};
IMPLEMENT_CLASS(ATestAnimSetupInteractant) { IMPLEMENTS(IGloamSmartObjectInteractant); }

namespace {

FName AttachName(const TCHAR* _Text) { return FName(_Text); }
FName AttachGroup() { return FName(TEXT("Default")); }

constexpr DWORD Used = FGloamSmartObjectHandUse::HANDUSE_Used;
constexpr DWORD Blend = FGloamSmartObjectHandUse::HANDUSE_BlendOut;

class GSOBActionAttachmentNodesTest : public FHeroScenarioFixture {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("AttachmentNodesTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("AttachmentNodesTest"), [](FNativePackageContents& P) { P.Class<ATestAnimSetupInteractant>(); });
    }
    FHeroScenarioFixture::SetUp();
    SavedGameInfo = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Hands = Hero->mHandsComponent;
    ASSERT_TRUE(Hands);
    Hands->HeroPawn = Hero;
    // The hero's hands: a bone 100 up and 20 to the right, each hand's socket on it, the left one
    // turned up and aside.
    Skeleton->AddBone(AttachName(TEXT("Hand")), AttachName(TEXT("Root")), FVector(0, 20, 100));
    Mesh->SetSkeletalMesh(Skeleton);
    ASSERT_TRUE(Skeleton->AddSocket(Hero->GetRightHandSocketName(), AttachName(TEXT("Hand"))));
    ASSERT_TRUE(Skeleton->AddSocket(Hero->GetLeftHandSocketName(), AttachName(TEXT("Hand")), FVector(), FRotator(4000, 6000, 0)));
    Mesh->RefreshBoneTransforms();

    Object = Level.Spawn<AGloamSmartObject>(FVector(200, 0, 50));
    ASSERT_TRUE(Object);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent = Component;
    Object->mSmartObjectFlags |= SOF_ConstructionValid;
    Object->mInitStage = SOSTAGE_Complete;
    Object->bHasBegunPlay = TRUE;
    AController::RemovePendingInitialization(Object);
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    Component->mSharedData = ConstructObject<UGSOComponentSystemDescriptor>(Component);
    Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
    Component->mInteractionSlot->mSlotProperties = Component->mDataSystem->SetUpSlotProperties();
    Properties = new FGSOPropertyList(AttachGroup());
    Component->mDataSystem->AddProperty(Properties);
    CurrentAction() = AttachName(TEXT("Grab"));

    Global = ConstructObject<UGSOConfigDataGlobal>(Object);
    Global->mGroupName = AttachGroup();
    Global->mInstanceClass = UGSOConfigDataGlobalInstance::StaticClass();
    Component->mConfigDataList.AddItem(Global);
    GlobalInstance = ConstructObject<UGSOConfigDataGlobalInstance>(Object);
    GlobalInstance->mTemplate = Global;
    GlobalInstance->mGroupName = AttachGroup();
    Component->mConfigDataInstances.AddItem(GlobalInstance);
    Component->mLogicImplementor = ConstructObject<UGSOLogicBTImplementor>(Component);

    // The object's main mesh with its "Grip" socket 10 in front of its origin.
    ObjectMesh = ConstructObject<UStaticMeshComponent>(Object);
    ObjectMesh->StaticMesh = ConstructObject<UStaticMesh>(Object);
    auto* Grip = ConstructObject<UStaticMeshSocket>(ObjectMesh->StaticMesh);
    Grip->SocketName = AttachName(TEXT("Grip"));
    Grip->RelativeLocation = FVector(10, 0, 0);
    ObjectMesh->StaticMesh->Sockets.AddItem(Grip);
    Object->AttachComponent(ObjectMesh);
    FGloamSOMeshGroup MeshGroup;
    MeshGroup.mGroupName = AttachGroup();
    MeshGroup.mMeshComponent = ObjectMesh;
    MeshGroup.mGroupFlags = SOGROUP_MainMesh;
    Object->mGroups.AddItem(MeshGroup);

    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Instance->Owner = Component;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(Stack);
    Event.mSource = Hero;
    Event.mGroupName = AttachGroup();
  }
  void TearDown() override {
    Stack->ResetToRoot();
    if (Game->CommandManager) Game->CommandManager->ClearCommands();
    GCurrentGameInfo = SavedGameInfo;
    FHeroScenarioFixture::TearDown();
  }

  FName& CurrentAction() {
    return static_cast<FGSOPropertyName*>(Component->FindDefinitionProperty(FName(NAME_mCurrentActionId)).Value)->Value;
  }
  // The object's hand targets for "Grab".
  UGSOConfigDataHandTargets* GiveHandTargets(DWORD _LeftFlags, DWORD _RightFlags) {
    auto* Data = ConstructObject<UGSOConfigDataHandTargets>(Object);
    Data->mGroupName = AttachGroup();
    FGSOHandTargetEntry Entry;
    Entry.mActionId = AttachName(TEXT("Grab"));
    Entry.mLeftHand.mFlags = _LeftFlags;
    Entry.mRightHand.mFlags = _RightFlags;
    Entry.mLeftHand.mSocketName = Entry.mRightHand.mSocketName = AttachName(TEXT("Grip"));
    Data->mEntries.AddItem(Entry);
    Component->mConfigDataList.AddItem(Data);
    return Data;
  }
  // The hero's pending interaction, whose hand bit is his hand preference.
  void SetHandPreference(UBOOL _bRight) {
    Manager->Controller->InteractionName = AttachName(TEXT("Interact"));
    FGloamInteractionTarget Target;
    Target.mActionName = AttachName(TEXT("Interact"));
    Target.mData.mHandFlags = _bRight ? ACTIONDATA_RightHand : 0;
    Hero->mTargetingComponent->mInteractionTargets.Empty();
    Hero->mTargetingComponent->mInteractionTargets.AddItem(Target);
  }

  // A mesh of the object's own, found by the name of its entry.
  template <class T> T* AddMesh(const TCHAR* _Name) {
    T* Component = ConstructObject<T>(Object);
    FGloamSOComponentEntry Entry;
    Entry.mName = AttachName(_Name);
    Entry.mComponent = Component;
    Object->mComponentList.AddItem(Entry);
    Object->AttachComponent(Component);
    return Component;
  }
  template <class T> T* MakeNode() { return ConstructObject<T>(UObject::GetTransientPackage()); }
  // Starts the node as the flow's awaited action; TRUE once it has completed.
  UBOOL Start(UGSOBActionNode* _Node) {
    Stack->ResetToRoot();
    FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    Root->Event = &Event;
    Root->ActiveNode = _Node;
    Stack->PushFrame(_Node->GetFrameType(), _Node);
    return Update(_Node);
  }
  UBOOL Update(UGSOBActionNode* _Node) {
    _Node->Update(Instance, Stack, 0.f);
    const FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    return Root->ActiveNode == nullptr && Root->PendingCompletedNode == _Node;
  }
  std::vector<const std::type_info*> QueuedCommands() const {
    std::vector<const std::type_info*> Kinds;
    if (Game->CommandManager) {
      for (const FGloamCommandEntry& Entry : Game->CommandManager->mCommands) Kinds.push_back(&typeid(*Entry.mCommand));
    }
    return Kinds;
  }
  template <class T> const T* QueuedCommand() const {
    for (const FGloamCommandEntry& Entry : Game->CommandManager->mCommands) {
      if (typeid(*Entry.mCommand) == typeid(T)) return static_cast<const T*>(Entry.mCommand);
    }
    return nullptr;
  }
  UGSOBActionAttachToPlayerHandSocketNode* HandAttachNode(DWORD _Flags, BYTE _Mode = SOAT1PHM_Attach) {
    auto* Node = MakeNode<UGSOBActionAttachToPlayerHandSocketNode>();
    Node->mHandAttachFlags = _Flags;
    Node->mAttachMode = _Mode;
    return Node;
  }

  AGloamGameInfo* SavedGameInfo = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGloamDreskHandsComponent* Hands = nullptr;
  AGloamSmartObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  FGSOPropertyList* Properties = nullptr;
  UGSOConfigDataGlobal* Global = nullptr;
  UGSOConfigDataGlobalInstance* GlobalInstance = nullptr;
  UStaticMeshComponent* ObjectMesh = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGloamSmartObjectActionRequestEvent Event;
};

TEST_F(GSOBActionAttachmentNodesTest, HandTargetsAreFoundForTheCurrentActionOfTheHero) {
  GiveHandTargets(Used, 0);
  Stack->GetRootFrame()->Event = &Event;
  FGloamSmartObjectHandUse Left, Right;
  EXPECT_TRUE(FindHandTargets(Instance, Stack, AttachGroup(), Left, Right));
  EXPECT_EQ(Left.mFlags, Used);
  EXPECT_EQ(Left.mSocketName, AttachName(TEXT("Grip")));

  struct {
    const char* What;
    FName Action;
    FName Group;
    UObject* Source;
  } const Misses[] = {
      {"another action", AttachName(TEXT("Open")), AttachGroup(), Hero},
      {"no global data for the group", AttachName(TEXT("Grab")), AttachName(TEXT("Lid")), Hero},
      {"not the hero", AttachName(TEXT("Grab")), AttachGroup(), Object},
  };
  for (const auto& Case : Misses) {
    CurrentAction() = Case.Action;
    Event.mSource = Case.Source;
    Stack->GetRootFrame()->Event = &Event;
    EXPECT_FALSE(FindHandTargets(Instance, Stack, Case.Group, Left, Right)) << Case.What;
  }
}

TEST_F(GSOBActionAttachmentNodesTest, TheHandsTakeTheTargetsAndKeepTheirBlendFlagsOnlyWhenAsked) {
  GiveHandTargets(Used | Blend, Blend);
  for (const UBOOL bKeep : {FALSE, TRUE}) {
    Hands->SetSmartObjectHandUse(FGloamSmartObjectHandUse(), FGloamSmartObjectHandUse());
    auto* Node = MakeNode<UGSOBActionInteractantPlayer1stPersonSetHandsTargetNode>();
    Node->mKeepHandsBlend = bKeep;
    ASSERT_TRUE(Start(Node));
    const DWORD Kept = bKeep ? Blend : 0;
    EXPECT_EQ(Hands->Hands[UGloamDreskHandsComponent::HAND_Left].SmartObjectHandUse.mFlags, Used | Kept) << bKeep;
    EXPECT_EQ(Hands->Hands[UGloamDreskHandsComponent::HAND_Right].SmartObjectHandUse.mFlags, Kept) << bKeep;
  }
  // Only the hero starts it.
  Event.mSource = Object;
  EXPECT_FALSE(MakeNode<UGSOBActionInteractantPlayer1stPersonSetHandsTargetNode>()->CanStart(Instance, &Event));
}

TEST_F(GSOBActionAttachmentNodesTest, TheObjectGoesIntoTheUsedHandOrTheOneTheHeroPrefers) {
  struct {
    const char* What;
    DWORD Left, Right;
    UBOOL bPrefersRight;
    FName Expected;
  } const Cases[] = {
      {"the right record used", Used, Used, FALSE, Hero->GetRightHandSocketName()},
      {"the left record used", Used, 0, TRUE, Hero->GetLeftHandSocketName()},
      {"none used, the hero prefers the right", 0, 0, TRUE, Hero->GetRightHandSocketName()},
      {"none used, the hero prefers the left", 0, 0, FALSE, Hero->GetLeftHandSocketName()},
  };
  for (const auto& Case : Cases) {
    Component->mConfigDataList.Empty();
    Component->mConfigDataList.AddItem(Global);
    GiveHandTargets(Case.Left, Case.Right);
    SetHandPreference(Case.bPrefersRight);
    if (Game->CommandManager) Game->CommandManager->ClearCommands();
    ASSERT_TRUE(Start(HandAttachNode(0))) << Case.What;
    const auto* Attach = QueuedCommand<FGloamAttachToSocketCommand>();
    ASSERT_TRUE(Attach) << Case.What;
    EXPECT_EQ(Attach->mSocketName, Case.Expected) << Case.What;
    EXPECT_EQ(Attach->mParentMesh, Mesh) << Case.What;
    EXPECT_EQ(Attach->mObject, Object) << Case.What;
  }
}

TEST_F(GSOBActionAttachmentNodesTest, TheObjectIsPlacedWithItsSocketOnTheHand) {
  GiveHandTargets(Used, 0);
  FVector Hand;
  FRotator HandRotation;
  ASSERT_TRUE(Mesh->GetSocketWorldLocationAndRotation(Hero->GetLeftHandSocketName(), Hand, &HandRotation));
  struct {
    const char* What;
    DWORD Flags;
    UBOOL bPlaced;
    FRotator Rotation;
  } const Cases[] = {
      {"placed and aligned", UGSOBActionAttachToPlayerHandSocketNode::HANDATTACH_Place | UGSOBActionAttachToPlayerHandSocketNode::HANDATTACH_AlignRotation,
       TRUE, HandRotation},
      {"placed, the yaw kept only", UGSOBActionAttachToPlayerHandSocketNode::HANDATTACH_Place, TRUE, FRotator(0, HandRotation.Yaw, 0)},
      {"not placed", 0, FALSE, FRotator(0, HandRotation.Yaw, 0)},
  };
  for (const auto& Case : Cases) {
    if (Game->CommandManager) Game->CommandManager->ClearCommands();
    ASSERT_TRUE(Start(HandAttachNode(Case.Flags))) << Case.What;
    std::vector<const std::type_info*> Expected = {&typeid(FGloamDisablePhysicsCommand), &typeid(FGloamSetLocationCommand),
                                                   &typeid(FGloamSetRotationCommand), &typeid(FGloamAttachToSocketCommand)};
    if (!Case.bPlaced) Expected.erase(Expected.begin() + 1);
    const auto Queued = QueuedCommands();
    ASSERT_EQ(Queued.size(), Expected.size()) << Case.What;
    for (size_t i = 0; i < Expected.size(); ++i) EXPECT_EQ(*Queued[i], *Expected[i]) << Case.What << " " << i;
    const auto* Turn = QueuedCommand<FGloamSetRotationCommand>();
    EXPECT_TRUE(Turn->mRotation.Equals(Case.Rotation, 2)) << Case.What;
    if (const auto* Place = QueuedCommand<FGloamSetLocationCommand>()) {
      // The grip, 10 in front of the origin in the object's turn, lies on the hand.
      const FVector Grip = Place->mLocation + FRotationMatrix(Turn->mRotation).TransformNormal(FVector(10, 0, 0));
      EXPECT_LT((Grip - Hand).Size(), 0.05f) << Case.What;
    }
  }
  EXPECT_FALSE(Object->mSmartObjectFlags & SOF_HitReactionsOn);
}

TEST_F(GSOBActionAttachmentNodesTest, TheQueuedCommandsBaseTheObjectOnTheHandAndTheDetachGivesItBack) {
  GiveHandTargets(0, Used);
  Object->SetSmartObjectFlag40();
  ASSERT_TRUE(Start(HandAttachNode(UGSOBActionAttachToPlayerHandSocketNode::HANDATTACH_Place)));
  EXPECT_EQ(Object->Base, nullptr) << "nothing happens before the commands run";
  Game->CommandManager->Tick(0.f);
  EXPECT_TRUE(Game->CommandManager->mCommands.Num() == 0);
  EXPECT_EQ(Object->Base, Hero);
  EXPECT_EQ(Object->BaseSkelComponent, Mesh);
  EXPECT_EQ(Object->BaseBoneName, AttachName(TEXT("Hand"))) << "the hand socket's bone";

  ASSERT_TRUE(Start(HandAttachNode(0, SOAT1PHM_Detach)));
  EXPECT_EQ(Object->Base, nullptr);
  EXPECT_TRUE(Object->mSmartObjectFlags & SOF_HitReactionsOn);
  const auto Queued = QueuedCommands();
  ASSERT_EQ(Queued.size(), 1u);
  EXPECT_EQ(*Queued[0], typeid(FGloamEnablePhysicsCommand));

  // Detaching an object without a base does nothing but complete.
  Game->CommandManager->ClearCommands();
  ASSERT_TRUE(Start(HandAttachNode(0, SOAT1PHM_Detach)));
  EXPECT_TRUE(QueuedCommands().empty());
}

TEST_F(GSOBActionAttachmentNodesTest, WithoutHandTargetsHeroOrHandSocketNothingIsAttachedAndTheNodeCompletes) {
  auto* Lantern = AddMesh<UStaticMeshComponent>(TEXT("AttachTestLantern"));
  Lantern->Translation = FVector(1, 2, 3);
  auto* MeshNode = MakeNode<UGSOBActionAttachMeshToPlayerHandSocketNode>();
  MeshNode->mMeshName = AttachName(TEXT("AttachTestLantern"));
  struct {
    const char* What;
    UBOOL bTargets, bHero, bHandSocket;
  } const Cases[] = {
      {"no hand targets", FALSE, TRUE, TRUE},
      {"no hero", TRUE, FALSE, TRUE},
      {"no socket for the hand", TRUE, TRUE, FALSE},
  };
  for (const auto& Case : Cases) {
    Component->mConfigDataList.Empty();
    Component->mConfigDataList.AddItem(Global);
    if (Case.bTargets) GiveHandTargets(0, Used);
    Event.mSource = Case.bHero ? static_cast<UObject*>(Hero) : Object;
    if (!Case.bHandSocket) Skeleton->Sockets.Empty();
    ASSERT_TRUE(Start(HandAttachNode(UGSOBActionAttachToPlayerHandSocketNode::HANDATTACH_Place))) << Case.What;
    EXPECT_TRUE(QueuedCommands().empty()) << Case.What;
    ASSERT_TRUE(Start(MeshNode)) << Case.What;
    EXPECT_FALSE(Mesh->IsComponentAttached(Lantern)) << Case.What;
    EXPECT_EQ(Lantern->Translation, FVector(1, 2, 3)) << Case.What;
  }
}

TEST_F(GSOBActionAttachmentNodesTest, AMeshGoesToTheHandAndComesBackToItsExactPlace) {
  GiveHandTargets(0, Used);
  auto* Lantern = AddMesh<UStaticMeshComponent>(TEXT("AttachTestLantern"));
  Lantern->Translation = FVector(12.5f, -3.25f, 40.f);
  Lantern->Rotation = FRotator(100, -2000, 30001);
  auto* Node = MakeNode<UGSOBActionAttachMeshToPlayerHandSocketNode>();
  Node->mMeshName = AttachName(TEXT("AttachTestLantern"));

  ASSERT_TRUE(Start(Node));
  EXPECT_TRUE(Mesh->IsComponentAttached(Lantern));
  EXPECT_EQ(Lantern->Translation, FVector(0, 0, 0));
  EXPECT_EQ(Lantern->Rotation, FRotator(0, 0, 0));

  Node->mAttachMode = SOAMTPHM_Detach;
  ASSERT_TRUE(Start(Node));
  EXPECT_FALSE(Mesh->IsComponentAttached(Lantern));
  EXPECT_EQ(Lantern->Translation, FVector(12.5f, -3.25f, 40.f));
  EXPECT_EQ(Lantern->Rotation, FRotator(100, -2000, 30001));
  EXPECT_TRUE(Object->Components.ContainsItem(Lantern));
  EXPECT_EQ(Hero->mHandHeldMeshLocation, FVector(0, 0, 0)) << "the saved place is cleared";

  // A second detach has nothing in the hand: the mesh keeps its place.
  ASSERT_TRUE(Start(Node));
  EXPECT_EQ(Lantern->Translation, FVector(12.5f, -3.25f, 40.f));
}

TEST_F(GSOBActionAttachmentNodesTest, AMeshHangsOnASocketOfAnotherMeshOfTheObject) {
  auto* Skeletal = AddMesh<USkeletalMeshComponent>(TEXT("AttachTestFrame"));
  auto* FrameMesh = ConstructObject<USkeletalMesh>(Level.GetPackage());
  FrameMesh->AddBone(AttachName(TEXT("Root")), NAME_None, FVector());
  ASSERT_TRUE(FrameMesh->AddSocket(AttachName(TEXT("Hook")), AttachName(TEXT("Root")), FVector(0, 0, 30)));
  Skeletal->SetSkeletalMesh(FrameMesh);
  auto* Key = AddMesh<UStaticMeshComponent>(TEXT("AttachTestKey"));
  Key->Translation = FVector(5, 5, 5);

  auto* Node = MakeNode<UGSOBActionAttachMeshToObjectNode>();
  Node->mMeshName = AttachName(TEXT("AttachTestKey"));
  Node->mTargetMeshName = AttachName(TEXT("AttachTestFrame"));
  Node->mSocketName = AttachName(TEXT("Hook"));
  ASSERT_TRUE(Start(Node));
  EXPECT_TRUE(Skeletal->IsComponentAttached(Key));
  EXPECT_EQ(Key->Translation, FVector(0, 0, 0));

  Node->mAttachMode = SOAMTOM_Detach;
  ASSERT_TRUE(Start(Node));
  EXPECT_FALSE(Skeletal->IsComponentAttached(Key));
  EXPECT_TRUE(Object->Components.ContainsItem(Key));

  // A target that is not skeletal: nothing moves.
  Node->mAttachMode = SOAMTOM_Attach;
  Node->mTargetMeshName = AttachName(TEXT("AttachTestKey"));
  Node->mMeshName = AttachName(TEXT("AttachTestFrame"));
  ASSERT_TRUE(Start(Node));
  EXPECT_FALSE(Skeletal->GetAttachParent());
}

TEST_F(GSOBActionAttachmentNodesTest, TheObjectRidesOnTheInteractantsSocketNamedByTheProperty) {
  Properties->AddValue(new FGSOPropertyName(AttachName(TEXT("mCarrySocket")), Hero->GetRightHandSocketName()));
  Hero->Floor = FVector(0, 0.6f, 0.8f);
  auto* Node = MakeNode<UGSOBActionAttachToInteractantSocketNode>();
  Node->mSocketPropertyName = AttachName(TEXT("mCarrySocket"));
  ASSERT_TRUE(Start(Node));
  EXPECT_EQ(Object->Base, Hero);
  EXPECT_EQ(Object->BaseSkelComponent, Mesh);
  EXPECT_EQ(Object->BaseBoneName, AttachName(TEXT("Hand"))) << "the hand socket's bone";
  EXPECT_EQ(Object->Floor, FVector(0, 0.6f, 0.8f));

  Node->mAttachMode = SOATIM_Detach;
  ASSERT_TRUE(Start(Node));
  EXPECT_EQ(Object->Base, nullptr);

  // Without the property nothing happens.
  Node->mAttachMode = SOATIM_Attach;
  Node->mSocketPropertyName = AttachName(TEXT("mMissing"));
  ASSERT_TRUE(Start(Node));
  EXPECT_EQ(Object->Base, nullptr);
}

TEST_F(GSOBActionAttachmentNodesTest, ParameterTextsNameTheModes) {
  auto* Socket = MakeNode<UGSOBActionAttachToInteractantSocketNode>();
  Socket->mActionTag = AttachName(TEXT("Lid"));
  Socket->mSocketPropertyName = AttachName(TEXT("mCarrySocket"));
  Socket->mAttachMode = SOATIM_Detach;
  auto* MeshNode = MakeNode<UGSOBActionAttachMeshToObjectNode>();
  MeshNode->mMeshName = AttachName(TEXT("AttachTestKey"));
  MeshNode->mTargetMeshName = AttachName(TEXT("AttachTestFrame"));
  MeshNode->mSocketName = AttachName(TEXT("Hook"));
  auto* SetupNode = MakeNode<UGSOBActionInteractantAnimationSetup>();
  SetupNode->mSetupType = SOIAST_TearDown;
  struct {
    UGSOBActionNode* Node;
    const char* Expected;
  } const Cases[] = {
      {Socket, "\"Lid\", \"mCarrySocket\", \"SOATIM_Detach\""},
      {MeshNode, "\"None\", \"SOAMTOM_Attach\", \"AttachTestKey\", \"AttachTestFrame\", \"Hook\""},
      {SetupNode, "\"None\", \"SOIAST_TearDown\""},
  };
  for (const auto& Case : Cases) {
    FString Text;
    Case.Node->GetDescription(Text);
    EXPECT_STREQ(*Text, Case.Expected);
  }
}

// -- The interactant's animation set-up ---------------------------------------------------------

class GSOBActionInteractantAnimationSetupTest : public GSOBActionAttachmentNodesTest {
protected:
  void SetUp() override {
    GSOBActionAttachmentNodesTest::SetUp();
    User = Level.Spawn<ATestAnimSetupInteractant>(FVector(300, 0, 50));
    ASSERT_TRUE(User);
    Event.mSource = User;
    FGSOInteractantAnimSetup Setup;
    Setup.mInteractantType = IT_NPC;
    FGSOInteractantAnimSetEntry Set;
    Set.mAnimSet = ConstructObject<UAnimSet>(Level.GetPackage(), AttachName(TEXT("ChestSet")));
    Setup.mAnimSets.AddItem(Set);
    for (BYTE Kind = 0; Kind < 4; ++Kind) {
      FGSOInteractantSubTreeEntry Tree;
      Tree.mSlotKind = Kind;
      Tree.mSubTree = ConstructObject<UAnimTree>(Level.GetPackage(), FName(*FString::Printf(TEXT("Tree%d"), Kind)));
      Setup.mSubTrees.AddItem(Tree);
    }
    GlobalInstance->mAnimationSetups.AddItem(Setup);
  }
  FGSOInteractantAnimSetup& AnimSetup() { return GlobalInstance->mAnimationSetups(0); }
  UGSOBActionInteractantAnimationSetup* Node(BYTE _Type, BYTE _Filter) {
    auto* Result = MakeNode<UGSOBActionInteractantAnimationSetup>();
    Result->mSetupType = _Type;
    Result->mSubTreeFilter = _Filter;
    return Result;
  }
  INT AttachedCount() {
    BYTE Record[8] = {};
    return User->Inputs.Read(GetAnimInputKey(AttachName(TEXT("SmartObject_AttachedAnimTreeData"))), Record, sizeof(Record)) ? Record[4] : -1;
  }
  // The sub-tree of a slot says on the output blackboard whether it is ready.
  void SetSlotReady(INT _Slot, UBOOL _bReady) {
    FAnimPublishedNodeState State;
    State.Flags = _bReady ? DWORD(ANIMPUBLISH_Relevant) : 0u;
    User->Outputs.Write(GetAnimInputKey(User->GetSOSubtreeBlackboardKey(_Slot)), &State, sizeof(State));
  }

  ATestAnimSetupInteractant* User = nullptr;
};

TEST_F(GSOBActionInteractantAnimationSetupTest, TheFilterPicksTheSlotKindsThatGetTheirTrees) {
  struct {
    BYTE Filter;
    std::vector<std::string> Trees;
  } const Cases[] = {
      {0, {"Tree 0 Tree0", "Tree 1 Tree1", "Tree 2 Tree2", "Tree 3 Tree3"}},
      {1, {"Tree 0 Tree0", "Tree 3 Tree3"}},
      {2, {"Tree 1 Tree1"}},
      {3, {"Tree 2 Tree2"}},
  };
  for (const auto& Case : Cases) {
    User->Calls.clear();
    for (INT Kind = 0; Kind < 4; ++Kind) Component->ForgetAttachedSubTree(Kind);
    EXPECT_FALSE(Start(Node(SOIAST_Setup, Case.Filter))) << "it waits for its sub-trees, filter " << INT(Case.Filter);
    std::vector<std::string> Expected = {"AddSet ChestSet"};
    Expected.insert(Expected.end(), Case.Trees.begin(), Case.Trees.end());
    EXPECT_EQ(User->Calls, Expected) << INT(Case.Filter);
    EXPECT_EQ(AttachedCount(), INT(Case.Trees.size())) << INT(Case.Filter);
    for (INT Kind = 0; Kind < 4; ++Kind) {
      const std::string Entry = "Tree " + std::to_string(Kind) + " Tree" + std::to_string(Kind);
      const UBOOL bExpected = std::find(Case.Trees.begin(), Case.Trees.end(), Entry) != Case.Trees.end();
      EXPECT_EQ(Component->FindAttachedSubTree(Kind) != nullptr, bExpected) << INT(Case.Filter) << " kind " << Kind;
    }
  }
  FLOAT Ticking = 0.f;
  EXPECT_TRUE(User->Inputs.Read(GetAnimInputKey(AttachName(TEXT("SmartObject_ForceSubtreeTicking"))), &Ticking, sizeof(Ticking)));
  EXPECT_EQ(Ticking, 1.f);
}

TEST_F(GSOBActionInteractantAnimationSetupTest, ASetUpThatAttachesNothingCompletesAtOnce) {
  for (FGSOInteractantSubTreeEntry& Tree : AnimSetup().mSubTrees) Tree.mSlotKind = 1;
  EXPECT_TRUE(Start(Node(SOIAST_Setup, 3))) << "every sub-tree filtered out";
  EXPECT_EQ(AttachedCount(), 0);
  User->Type = IT_Kismet;
  User->Calls.clear();
  EXPECT_TRUE(Start(Node(SOIAST_Setup, 0))) << "no set-up for the interactant's type";
  EXPECT_TRUE(User->Calls.empty());
}

TEST_F(GSOBActionInteractantAnimationSetupTest, TheSetUpRunsUntilEveryInstalledSubTreeIsReady) {
  UGSOBActionInteractantAnimationSetup* Running = Node(SOIAST_Setup, 1);
  ASSERT_FALSE(Start(Running));
  SetSlotReady(0, FALSE);
  EXPECT_FALSE(Update(Running));
  SetSlotReady(3, TRUE);
  EXPECT_FALSE(Update(Running)) << "slot 0 still waits";
  SetSlotReady(0, TRUE);
  EXPECT_TRUE(Update(Running));
}

TEST_F(GSOBActionInteractantAnimationSetupTest, TheTearDownTakesBackOnlyTheTreesItRecorded) {
  ASSERT_FALSE(Start(Node(SOIAST_Setup, 2)));
  User->Calls.clear();
  EXPECT_TRUE(Start(Node(SOIAST_TearDown, 0)));
  const std::vector<std::string> Expected = {"RemoveSet ChestSet", "Mode 1", "Tree 1 None"};
  EXPECT_EQ(User->Calls, Expected);
  EXPECT_EQ(Component->FindAttachedSubTree(1), nullptr);
  EXPECT_EQ(AttachedCount(), 0);
}

TEST_F(GSOBActionInteractantAnimationSetupTest, WithTheKindFilterEntriesApplyOnlyToNPCsOfTheirKinds) {
  AnimSetup().mNPCKindFilter = 1;
  AnimSetup().mAnimSets(0).mNPCKinds.AddItem(2);
  AnimSetup().mSubTrees.Empty();
  EXPECT_TRUE(Start(Node(SOIAST_Setup, 0)));
  EXPECT_TRUE(User->Calls.empty()) << "not an NPC";

  auto* Guard = Level.Spawn<AGloamPawn_NPC>(FVector(300, 200, 90));
  ASSERT_TRUE(Guard);
  Event.mSource = Guard;
  for (const BYTE Kind : {BYTE(1), BYTE(2)}) {
    Guard->mSOSubAnimTreeSets.Empty();
    Guard->mNPCKind = Kind;
    EXPECT_TRUE(Start(Node(SOIAST_Setup, 0)));
    EXPECT_EQ(Guard->mSOSubAnimTreeSets.Num(), Kind == 2 ? 1 : 0) << INT(Kind);
  }
  EXPECT_TRUE(Start(Node(SOIAST_TearDown, 0)));
  EXPECT_EQ(Guard->mSOSubAnimTreeSets.Num(), 0);
}

}  // namespace
