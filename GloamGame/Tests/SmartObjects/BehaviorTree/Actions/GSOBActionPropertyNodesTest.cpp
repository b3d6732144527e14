// The data actions: set and update a property on the object, its slaves and what it contains,
// the interactivity switch, and the typed blackboard writes.
#include "BehaviorTree/Actions/GSOBActionPropertyNodes.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnAnimBlackboard.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

#include <vector>

// Adds nothing to the smart object; it exists so that the tests spawn a class of their own
// package. The package must be registered before the first spawn, which is why SetUp does that
// before anything else.
class ATestPropActionObject : public AGloamSmartObject {
  DECLARE_CLASS(ATestPropActionObject, AGloamSmartObject, 0, PropertyNodesTest)
};
IMPLEMENT_CLASS(ATestPropActionObject) {}

// Stands in for whoever triggers the event. It owns its blackboard by value and hands out its
// address, so a test can read back directly what a node wrote through the interface.
class UTestPropActionInteractant : public UObject, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(UTestPropActionInteractant, UObject, 0, PropertyNodesTest)

public:
  NOT_REFLECTED FAnimBlackboard Inputs;
  BYTE GetInteractantType() override { return IT_Player; }
  FAnimBlackboard* GetAnimationInputBlackboard() override { return &Inputs; }
};
IMPLEMENT_CLASS(UTestPropActionInteractant) { IMPLEMENTS(IGloamSmartObjectInteractant); }

namespace {

FName N(const TCHAR* _Name) { return FName(_Name); }

class GSOBActionPropertyNodesTest : public testing::Test {
protected:
  GSOBActionPropertyNodesTest() : Level(TEXT("PropertyNodesMap")) {}

  void SetUp() override {
    // SetUp runs once for each test, but the package registration outlives a test, so only the
    // first run registers the classes.
    if (!UObject::IsNativePackageRegistered(TEXT("PropertyNodesTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("PropertyNodesTest"), [](FNativePackageContents& P) {
        P.Class<ATestPropActionObject>();
        P.Class<UTestPropActionInteractant>();
      });
    }
    Object = SpawnObject();
    Component = Object->mSystemComponent;
    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    // The instance gets its tree and its owning component before the stack is initialized with it,
    // and the stack is then listed as a main stack of that same instance.
    Instance->Tree = Tree;
    Instance->Owner = Component;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(Stack);
  }
  void TearDown() override {
    // The check covers a SetUp that stopped before it had an object.
    if (Component) Component->ClearPendingEvents();
  }

  // Builds by hand what a smart object needs to take part: a system component, a data system
  // inside it, and the flags of a finished construction, a finished initialization and a begun
  // play. A second object made this way can serve as a slave or as a contained object.
  ATestPropActionObject* SpawnObject() {
    auto* Spawned = Level.Spawn<ATestPropActionObject>(FVector(0, 0, 50));
    Spawned->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Spawned);
    Spawned->mSystemComponent->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Spawned->mSystemComponent);
    Spawned->mSmartObjectFlags |= SOF_ConstructionValid;
    Spawned->mInitStage = SOSTAGE_Complete;
    Spawned->bHasBegunPlay = TRUE;
    // The object is marked as complete by hand above, so it is also taken off the list of those
    // still waiting for initialization.
    AController::RemovePendingInitialization(Spawned);
    return Spawned;
  }
  // Makes a new list for each value, even when the group already has one. An object given mOpen
  // and mStage in "Lid" therefore adds two lists named "Lid", and Find has to reach the values of
  // both.
  static void AddValue(ATestPropActionObject* _Object, FName _Group, FGSOPropertyValue* _Value) {
    auto* List = new FGSOPropertyList(_Group);
    List->AddValue(_Value);
    _Object->mSystemComponent->mDataSystem->AddProperty(List);
  }
  // Returns the base type. Callers cast it statically to the kind they added, so the kind in the
  // cast must match the one given to AddValue for that name.
  static FGSOPropertyValue* Find(ATestPropActionObject* _Object, FName _Group, FName _Name) {
    return _Object->mSystemComponent->mDataSystem->FindPropertyInList(_Group, _Name);
  }
  // A targetable group with a byte of interactivity layers.
  static void AddGroup(ATestPropActionObject* _Object, FName _Group, UPrimitiveComponent* _Mesh = nullptr) {
    FGloamSOMeshGroup Group;
    Group.mGroupName = _Group;
    Group.mGroupFlags = SOGROUP_Targetable;
    Group.mMeshComponent = _Mesh;
    _Object->mGroups.AddItem(Group);
    // One byte is added for each group, which keeps this array as long as mGroups. A group added
    // without its byte would have no layers to switch.
    _Object->mInteractivityLayers.AddItem(0);
  }
  // Makes the fixture's object a master. The config and its instance are appended to their two
  // lists in the same call, and null slaves are kept in the list on purpose so that tests can
  // cover them.
  void MakeMasterOf(std::initializer_list<AActor*> _Slaves) {
    auto* Config = ConstructObject<UGSOConfigDataObjectMaster>(Object);
    Config->mInstanceClass = UGSOConfigDataObjectMasterInstance::StaticClass();
    auto* Data = ConstructObject<UGSOConfigDataObjectMasterInstance>(Object);
    Data->mTemplate = Config;
    for (AActor* Slave : _Slaves) Data->mSlaveList.AddItem(Slave);
    Component->mConfigDataList.AddItem(Config);
    Component->mConfigDataInstances.AddItem(Data);
    auto* IsAMaster = new FGSOPropertyBool(FName(NAME_mIsAMaster), 1);
    AddValue(Object, N("Links"), IsAMaster);
    // The handle is bound last, because the value it refers to must already be in the data system.
    Data->mIsAMasterHandle.Init(Object, Component->mDataSystem, IsAMaster);
  }
  // Makes the fixture's object a container for one group. Config and instance carry the same group
  // name, and null entries are kept as they are given.
  void Contain(FName _Group, std::initializer_list<AActor*> _Objects) {
    auto* Config = ConstructObject<UGSOConfigDataContainer>(Object);
    Config->mGroupName = _Group;
    Config->mInstanceClass = UGSOConfigDataContainerInstance::StaticClass();
    auto* Data = ConstructObject<UGSOConfigDataContainerInstance>(Object);
    Data->mGroupName = _Group;
    Data->mTemplate = Config;
    for (AActor* Contained : _Objects) {
      FGSOContainedObject Entry;
      Entry.mObject = Contained;
      Data->mObjectList.AddItem(Entry);
    }
    Component->mConfigDataList.AddItem(Config);
    Component->mConfigDataInstances.AddItem(Data);
  }
  // Starts the node for the event; TRUE when it completed at once.
  UBOOL Run(UGSOBActionNode* _Node, FGloamSmartObjectEvent* _Event = nullptr) {
    FGloamSmartObjectEvent Plain;
    // Drops what an earlier Run left on the stack, so one test can run many nodes, or the same
    // node twice, on the fixture's single stack.
    Stack->ResetToRoot();
    FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    Root->Event = _Event ? _Event : &Plain;
    Root->ActiveNode = _Node;
    // Without a frame the node has nowhere to keep its state, so a failed push ends the run as not
    // completed and Update is not called.
    if (!Stack->PushFrame(_Node->GetFrameType(), _Node)) return FALSE;
    _Node->Update(Instance, Stack, 0.1f);
    Root = Stack->GetRootFrame();
    // Both halves are needed: the node must have stopped being the active one and must also have
    // been handed over as the one just completed. A node that is still running fails the first
    // half.
    const UBOOL bDone = Root->ActiveNode == nullptr && Root->PendingCompletedNode == _Node;
    // The event may be the local Plain, which dies on return, so the root frame must not keep
    // pointing at it.
    Root->Event = nullptr;
    return bDone;
  }
  template <class T> T* MakeNode(const TCHAR* _Tag = TEXT("Lid")) {
    T* Node = ConstructObject<T>(UObject::GetTransientPackage());
    // A null tag gives the None name, which the description test uses to build nodes without a
    // group.
    Node->mActionTag = _Tag ? N(_Tag) : FName();
    return Node;
  }
  // A missing value reads as -1, which matches none of the expected counts, so the test reports a
  // mismatch instead of following a null pointer. The cast is unchecked: pass only int properties.
  static INT IntOf(FGSOPropertyValue* _Value) { return _Value ? static_cast<FGSOPropertyInt*>(_Value)->Value : -1; }

  FTestLevelBuilder Level;
  ATestPropActionObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
};

// Each of the three objects holds mCount in both "Lid" and "Slot", so a write to the right object
// but the wrong group would show as well.
TEST_F(GSOBActionPropertyNodesTest, ASetReachesTheReceiversOfItsMode) {
  ATestPropActionObject* Slave = SpawnObject();
  ATestPropActionObject* Held = SpawnObject();
  for (ATestPropActionObject* Each : {Object, Slave, Held}) {
    AddValue(Each, N("Lid"), new FGSOPropertyInt(N("mCount"), 0));
    AddValue(Each, N("Slot"), new FGSOPropertyInt(N("mCount"), 0));
  }
  // The null comes before the real slave here and after the held object in the container below, so
  // a walk that stopped or failed at a null entry would be noticed.
  MakeMasterOf({nullptr, Slave});
  Contain(N("Lid"), {Held, nullptr});
  // The last three columns are the counts expected after setting 5. For SOPM_SelfAndSlaves with
  // "Slot", object and slave read 5 and the held one 0. Without a target group only the object
  // itself is written. Mode 7 is none of the named modes and writes nothing.
  const struct {
    BYTE Mode;
    const TCHAR* Target;
    INT Self, Slave, Held;
  } Cases[] = {
      {SOPM_Self, TEXT("Slot"), 5, 0, 0},
      {SOPM_Slaves, TEXT("Slot"), 0, 5, 0},
      {SOPM_SelfAndSlaves, TEXT("Slot"), 5, 5, 0},
      {SOPM_SelfAndSlaves, nullptr, 5, 0, 0},
      {SOPM_Contained, TEXT("Slot"), 0, 0, 5},
      {SOPM_SelfAndContained, TEXT("Slot"), 5, 0, 5},
      {SOPM_SelfAndContained, nullptr, 5, 0, 0},
      {7, TEXT("Slot"), 0, 0, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << (INT)Case.Mode << " " << (Case.Target ? Case.Target : TEXT("None")));
    // The objects live through all the cases, so both groups are zeroed each time. Otherwise the 5
    // that the first case leaves in the object would break the second, which expects 0 there.
    for (ATestPropActionObject* Each : {Object, Slave, Held}) static_cast<FGSOPropertyInt*>(Find(Each, N("Slot"), N("mCount")))->Value = 0;
    for (ATestPropActionObject* Each : {Object, Slave, Held}) static_cast<FGSOPropertyInt*>(Find(Each, N("Lid"), N("mCount")))->Value = 0;
    auto* Node = MakeNode<UGSOBActionSetProperty>();
    Node->mPropertyName = N("mCount");
    Node->mPropertyMode = Case.Mode;
    Node->mTargetGroup = Case.Target ? N(Case.Target) : FName();
    Node->mIntValue = 5;
    // Completion does not depend on whether anything was written: mode 7 and the cases without a
    // target group complete too.
    EXPECT_TRUE(Run(Node));
    // The object's own value in the action's group, the others' in the target group.
    EXPECT_EQ(IntOf(Find(Object, N("Lid"), N("mCount"))), Case.Self);
    EXPECT_EQ(IntOf(Find(Slave, N("Slot"), N("mCount"))), Case.Slave);
    EXPECT_EQ(IntOf(Find(Held, N("Slot"), N("mCount"))), Case.Held);
    // The slave's value in the action's own group must stay 0, which shows that the target group
    // replaces the action's group for other objects and is not used in addition to it.
    EXPECT_EQ(IntOf(Find(Slave, N("Lid"), N("mCount"))), 0);
  }
}

// The first half runs one node for each kind of value, the second half follows a change into
// another object's component.
TEST_F(GSOBActionPropertyNodesTest, ASetWritesTheFieldOfTheValuesKindAndTellsAnotherObjectAtOnce) {
  AddValue(Object, N("Lid"), new FGSOPropertyBool(N("mOpen"), 0));
  AddValue(Object, N("Lid"), new FGSOPropertyByte(N("mStage"), 0));
  AddValue(Object, N("Lid"), new FGSOPropertyFloat(N("mAngle"), 0.f));
  AddValue(Object, N("Lid"), new FGSOPropertyName(N("mOwner"), FName()));
  AddValue(Object, N("Lid"), new FGSOPropertyVector(N("mSpot"), FVector(1, 2, 3)));
  for (const TCHAR* Name : {TEXT("mOpen"), TEXT("mStage"), TEXT("mAngle"), TEXT("mOwner"), TEXT("mSpot")}) {
    auto* Node = MakeNode<UGSOBActionSetProperty>();
    Node->mPropertyName = N(Name);
    // Each node has all five fields filled with different values, so a value that took the wrong
    // field would show: mStage must become 9 and not 77. The vector has no field here; its node
    // completes and leaves (1, 2, 3) alone.
    Node->mBoolValue = 1;
    Node->mByteValue = 9;
    Node->mFloatValue = 2.5f;
    Node->mIntValue = 77;
    Node->mNameValue = N("Guard");
    EXPECT_TRUE(Run(Node)) << Name;
  }
  EXPECT_EQ(static_cast<FGSOPropertyBool*>(Find(Object, N("Lid"), N("mOpen")))->Value, 1);
  EXPECT_EQ(static_cast<FGSOPropertyByte*>(Find(Object, N("Lid"), N("mStage")))->Value, 9);
  EXPECT_EQ(static_cast<FGSOPropertyFloat*>(Find(Object, N("Lid"), N("mAngle")))->Value, 2.5f);
  EXPECT_EQ(static_cast<FGSOPropertyName*>(Find(Object, N("Lid"), N("mOwner")))->Value, N("Guard"));
  EXPECT_EQ(static_cast<FGSOPropertyVector*>(Find(Object, N("Lid"), N("mSpot")))->Value, FVector(1, 2, 3));
  // The tree tells its own object's changes after its step.
  EXPECT_EQ(Component->mDataSystem->ChangedValues.Num(), 4);

  ATestPropActionObject* Slave = SpawnObject();
  AddValue(Slave, N("Slot"), new FGSOPropertyInt(N("mCount"), 0));
  MakeMasterOf({Slave});
  // Declared before the registration whose callback refers to it, so that it is destroyed after
  // it.
  std::vector<FName> Heard;
  FHookRegistration Hearing =
      Slave->mSystemComponent->OnPropertyChanged.Add([&](FName, FGSOPropertyValue& _Value) { Heard.push_back(_Value.Name); });
  auto* Node = MakeNode<UGSOBActionSetProperty>();
  Node->mPropertyName = N("mCount");
  Node->mPropertyMode = SOPM_Slaves;
  Node->mTargetGroup = N("Slot");
  Node->mIntValue = 3;
  EXPECT_TRUE(Run(Node));
  // Nothing steps the slave's own tree here, so the one call heard must have come from within the
  // node's run.
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0], N("mCount"));
  // The change was told already, so it must not also wait in the slave's list, where it could be
  // told a second time.
  EXPECT_EQ(Slave->mSystemComponent->mDataSystem->ChangedValues.Num(), 0);
}

TEST_F(GSOBActionPropertyNodesTest, SettingIsInteractibleGoesThroughTheInteractivityLayer) {
  // The group has to exist before a layer can be set for it. The mirrored property starts at 0, so
  // a direct write of 1 by the node would be visible.
  AddGroup(Object, N("Lid"));
  AddValue(Object, N("Lid"), new FGSOPropertyBool(FName(NAME_mIsInteractible), 0));
  // Layer 1 says no: layer 0's yes leaves the object, and so its property, not interactible.
  Object->SetInteractivityLayer(1, TRUE, FALSE, N("Lid"));
  auto* Node = MakeNode<UGSOBActionSetProperty>();
  Node->mPropertyName = FName(NAME_mIsInteractible);
  Node->mBoolValue = 1;
  EXPECT_TRUE(Run(Node));
  // The node asked for 1, yet the property holds the combined answer of the layers, which is still
  // 0 while layer 1 objects.
  EXPECT_EQ(static_cast<FGSOPropertyBool*>(Find(Object, N("Lid"), FName(NAME_mIsInteractible)))->Value, 0);
  EXPECT_FALSE(Object->IsInteractible(N("Lid")));
  // Once layer 1 no longer objects, the yes that the node stored in layer 0 decides. This proves
  // that the request was kept and not dropped.
  Object->SetInteractivityLayer(1, FALSE, FALSE, N("Lid"));
  EXPECT_TRUE(Object->IsInteractible(N("Lid"))) << "layer 0 was set";

  // The switch action on the object and its slave, each in its own group.
  ATestPropActionObject* Slave = SpawnObject();
  // The slave gets a group with its layer byte but no mIsInteractible property, so the switch must
  // work through the layers alone.
  AddGroup(Slave, N("Slot"));
  MakeMasterOf({Slave, nullptr});
  auto* Switch = MakeNode<UGSOBActionSetIsInteractible>();
  Switch->mPropertyMode = SOPM_SelfAndSlaves;
  Switch->mTargetGroup = N("Slot");
  EXPECT_TRUE(Run(Switch));
  EXPECT_FALSE(Object->IsInteractible(N("Lid")));
  EXPECT_FALSE(Slave->IsInteractible(N("Slot")));
  // Now only the slave is addressed. It turns interactible, while the object keeps the no from the
  // first run, so this mode leaves the master itself alone.
  Switch->mInteractible = 1;
  Switch->mPropertyMode = SOPM_Slaves;
  EXPECT_TRUE(Run(Switch));
  EXPECT_FALSE(Object->IsInteractible(N("Lid")));
  EXPECT_TRUE(Slave->IsInteractible(N("Slot")));
}

TEST_F(GSOBActionPropertyNodesTest, AnUpdateAddsOrSubtractsNumbersAndBytesWrapAtEightBits) {
  AddValue(Object, N("Lid"), new FGSOPropertyByte(N("mStage"), 1));
  AddValue(Object, N("Lid"), new FGSOPropertyByte(N("mHigh"), 250));
  AddValue(Object, N("Lid"), new FGSOPropertyFloat(N("mAngle"), 1.f));
  AddValue(Object, N("Lid"), new FGSOPropertyInt(N("mCount"), 10));
  AddValue(Object, N("Lid"), new FGSOPropertyBool(N("mOpen"), 0));
  AddValue(Object, N("Lid"), new FGSOPropertyName(N("mOwner"), N("Guard")));
  // Runs one update with the same set of operands for each kind: 3 for bytes, 0.5 for floats, 4
  // for ints, plus a bool and a name that must have no effect.
  auto Update = [&](const TCHAR* _Name, BYTE _Operation) {
    auto* Node = MakeNode<UGSOBActionUpdatePropertyValue>();
    Node->mPropertyName = N(_Name);
    Node->mOperation = _Operation;
    Node->mByteValue = 3;
    Node->mFloatValue = 0.5f;
    Node->mIntValue = 4;
    Node->mBoolValue = 1;
    Node->mNameValue = N("Thief");
    EXPECT_TRUE(Run(Node)) << _Name;
  };
  // 1 - 3 is -2, which an eight-bit value stores as 254.
  Update(TEXT("mStage"), SOOP_Subtract);
  // Two additions cross the upper end: 250 + 3 is 253, and 253 + 3 is 256, which wraps to 0.
  Update(TEXT("mHigh"), SOOP_Add);
  Update(TEXT("mHigh"), SOOP_Add);
  Update(TEXT("mAngle"), SOOP_Subtract);
  Update(TEXT("mCount"), SOOP_Add);
  // Operation 2 is neither adding nor subtracting. The count stays at the 14 that 10 + 4 gave, and
  // the node still completes.
  Update(TEXT("mCount"), 2);
  // Bools and names have no arithmetic: both nodes complete and the values keep what they had.
  Update(TEXT("mOpen"), SOOP_Add);
  Update(TEXT("mOwner"), SOOP_Add);
  EXPECT_EQ(static_cast<FGSOPropertyByte*>(Find(Object, N("Lid"), N("mStage")))->Value, 254);
  EXPECT_EQ(static_cast<FGSOPropertyByte*>(Find(Object, N("Lid"), N("mHigh")))->Value, 0);
  EXPECT_EQ(static_cast<FGSOPropertyFloat*>(Find(Object, N("Lid"), N("mAngle")))->Value, 0.5f);
  EXPECT_EQ(IntOf(Find(Object, N("Lid"), N("mCount"))), 14);
  EXPECT_EQ(static_cast<FGSOPropertyBool*>(Find(Object, N("Lid"), N("mOpen")))->Value, 0);
  EXPECT_EQ(static_cast<FGSOPropertyName*>(Find(Object, N("Lid"), N("mOwner")))->Value, N("Guard"));
}

TEST_F(GSOBActionPropertyNodesTest, BlackboardWritesGoToTheInteractantOrTheObjectsSkeletalMesh) {
  auto* Interactant = ConstructObject<UTestPropActionInteractant>(UObject::GetTransientPackage());
  FGloamSmartObjectEvent Event;
  Event.mSource = Interactant;
  FAnimBlackboard& Inputs = Interactant->Inputs;
  // Keys made in an order unlike the order their bool entries are added in.
  const DWORD Late = GetAnimInputKey(N("PropNodeLate"));
  const DWORD Early = GetAnimInputKey(N("PropNodeEarly"));
  // The sorting check below means something only if the key asked for first is the smaller one, so
  // the test stops here if that does not hold.
  ASSERT_LT(Late, Early);
  // Written as Early, Late, Early. The later entry must be placed in front of the first, and the
  // repeated name must reuse its entry, which leaves two entries in key order.
  for (const TCHAR* Name : {TEXT("PropNodeEarly"), TEXT("PropNodeLate"), TEXT("PropNodeEarly")}) {
    auto* Node = MakeNode<UGSOBActionSetBlackBoardParameterValue_Bool>();
    Node->mParameterName = N(Name);
    Node->mValue = 1;
    EXPECT_TRUE(Run(Node, &Event));
  }
  // The parameter name is left unset, so this node has no key to write under; it must complete
  // without adding an entry.
  auto* NoKey = MakeNode<UGSOBActionSetBlackBoardParameterValue_Bool>();
  NoKey->mValue = 1;
  EXPECT_TRUE(Run(NoKey, &Event));
  ASSERT_EQ(Inputs.Num(), 2) << "one entry a key; none for the None key";
  EXPECT_EQ(Inputs.GetEntry(0).Key, Late);
  EXPECT_EQ(Inputs.GetEntry(1).Key, Early);
  // The bool is read back as a whole INT, so the node has to store it in that width and not as a
  // single byte.
  INT Word = 0;
  EXPECT_TRUE(Inputs.Read(Early, &Word, sizeof(Word)));
  EXPECT_EQ(Word, 1);

  auto* Speed = MakeNode<UGSOBActionSetBlackBoardParameterValue_Float>();
  Speed->mParameterName = N("PropNodeSpeed");
  Speed->mValue = 0.75f;
  auto* Aim = MakeNode<UGSOBActionSetBlackBoardParameterValue_Vector2D>();
  Aim->mParameterName = N("PropNodeAim");
  Aim->mValue = FVector2D(1.f, -2.f);
  EXPECT_TRUE(Run(Speed, &Event));
  EXPECT_TRUE(Run(Aim, &Event));
  FLOAT Read = 0.f;
  // A 2D vector is one entry holding two floats, read back in one go.
  FLOAT Pair[2] = {0.f, 0.f};
  EXPECT_TRUE(Inputs.Read(GetAnimInputKey(N("PropNodeSpeed")), &Read, sizeof(Read)));
  EXPECT_EQ(Read, 0.75f);
  EXPECT_TRUE(Inputs.Read(GetAnimInputKey(N("PropNodeAim")), Pair, sizeof(Pair)));
  EXPECT_EQ(Pair[1], -2.f);

  // On the object's mesh: a static mesh has no blackboard; a skeletal one's inputs take it.
  auto* Static = ConstructObject<UStaticMeshComponent>(Object);
  auto* Skeletal = ConstructObject<USkeletalMeshComponent>(Object);
  // "Lid", the default tag of MakeNode, leads to the static mesh and "Arm" to the skeletal one, so
  // changing the node's tag is enough to switch between the two cases.
  AddGroup(Object, N("Lid"), Static);
  AddGroup(Object, N("Arm"), Skeletal);
  auto* Steps = MakeNode<UGSOBActionSetBlackBoardParameterValue_Int>();
  Steps->mParameterName = N("PropNodeSteps");
  Steps->mValue = 3;
  Steps->mUseObjectMesh = 1;
  EXPECT_TRUE(Run(Steps, &Event));
  // The four entries are the two bools, the speed and the aim. The int was meant for the object's
  // mesh, so it must not fall back to the interactant even though the event names one.
  EXPECT_EQ(Inputs.Num(), 4) << "the interactant's blackboard is not the object's";
  Steps->mActionTag = N("Arm");
  EXPECT_TRUE(Run(Steps, &Event));
  INT Count = 0;
  EXPECT_TRUE(Skeletal->AnimTree.GetInputs().Read(GetAnimInputKey(N("PropNodeSteps")), &Count, sizeof(Count)));
  EXPECT_EQ(Count, 3);
}

TEST_F(GSOBActionPropertyNodesTest, DescriptionsAndCategories) {
  auto* Set = MakeNode<UGSOBActionSetProperty>(nullptr);
  Set->mPropertyName = N("mCount");
  Set->mPropertyMode = SOPM_Contained;
  Set->mIntValue = 2;
  FString Base;
  // The qualified call skips the override and yields only the base part, so the expected text can
  // be built without repeating what the base writes.
  Set->UGSOBActionNode::GetDescription(Base);
  FString Text;
  Set->GetDescription(Text);
  // The mode is written by its enum name and the unset target group as "None"; the int appears as
  // the 2 set above.
  EXPECT_EQ(Text, Base + TEXT(", \"mCount\", 0, 0.000000, 2, 0, \"SOPM_Contained\", \"None\""));
  auto* Update = MakeNode<UGSOBActionUpdatePropertyValue>(nullptr);
  Update->mOperation = SOOP_Subtract;
  Update->GetDescription(Text);
  EXPECT_TRUE(Text.EndsWith(TEXT(", \"SOOP_Subtract\""))) << *Text;
  EXPECT_EQ(Set->BTI_GetCategory(), FString(TEXT("Object")));
  EXPECT_EQ(MakeNode<UGSOBActionSetBlackBoardParameterValue_Name>()->BTI_GetCategory(), FString(TEXT("Anim Blackboard")));
}

}  // namespace
