// The interaction animation nodes on a smart object under a behaviour-tree logic with the hero as
// the flow's interactant: when each kind completes (at once, a tick later, on the notifies it
// waits for), what it asks of the object's properties and the hero, what it puts back at its end,
// and the audio portal the sound-occluding kinds drive.
#include "Interactions/GSOBActionInteractionAnimNodes.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "AnimNotifyEvents.h"
#include "Audio/GloamAudioPortal.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOLogicImplementor.h"
#include "GSOPickLockGameplayActor.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HitsTestSupport.h"
#include "UnAnimBlackboard.h"
#include "UnAnimNode.h"
#include "UnAnimNodeHandlers.h"
#include "UnAnimSequence.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

namespace {

// Runs the interaction animation nodes on a spawned smart object, with the test standing in for
// the executor and for the animation system. Start pushes the node's frame and gives it its first
// update, Tick updates it again, and Notify feeds the component the animation ends a waiting node
// listens for. Results are read from the object's and the interactant's state properties, the
// listener lists, and the root frame, where a completed node is left pending. A second fixture
// adds a door with a playing sequence and an audio portal, to check how occlusion follows the
// animation.
FName AnimName(const TCHAR* _Text) { return FName(_Text); }

// The group name "Door" joins the event, the property list, the mesh group and the occlusion data;
// the nodes find their object's parts through it.
class InteractionAnimNodesTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    // The hero's mesh reports his animations and holds his animation inputs.
    if (!Hero->Mesh) Hero->Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    ASSERT_TRUE(Hero->m3CComponentManager);
    ASSERT_TRUE(Hero->m3CComponentManager->Controller);
    Object = Level->Spawn<AGloamSmartObject>(FVector(100.f, 0.f, 90.f));
    ASSERT_TRUE(Object);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent = Component;
    Component->mLogicImplementor = ConstructObject<UGSOLogicBTImplementor>(Component);
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
    // These are the properties InteractantState reads. They come from the data system, so a test
    // that replaces that system has to set them again.
    Component->mInteractionSlot->mSlotProperties = Component->mDataSystem->SetUpSlotProperties();
    AddObjectStateProperties();

    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = Component;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(Stack);
    Event.mSource = Hero;
    Event.mGroupName = AnimName(TEXT("Door"));
    Event.mExecutionMode = SOEVENTMODE_OwnedByFlow;
  }
  // The stack is unwound before the base class tears down its own part. It is null when an ASSERT
  // in SetUp returned before creating it.
  void TearDown() override {
    if (Stack) Stack->ResetToRoot();
    FHitsTest::TearDown();
  }

  // Kept apart from SetUp so that a test can build a fresh data system with or without these
  // properties. Both start neutral: no state, and no forced last frame.
  void AddObjectStateProperties() {
    auto* List = new FGSOPropertyList(AnimName(TEXT("Door")));
    List->AddValue(new FGSOPropertyName(FName(NAME_mObjectAnimStateId), NAME_None));
    List->AddValue(new FGSOPropertyBool(FName(NAME_mObjectForceLastAnimFrame), FALSE));
    Component->mDataSystem->AddProperty(List);
  }
  // The door's skeletal mesh with an animation tree, as the group's mesh.
  USkeletalMeshComponent* AddDoorMesh() {
    auto* Mesh = ConstructObject<USkeletalMeshComponent>(Object);
    Mesh->AnimTreeTemplate = ConstructObject<UAnimTree>(Mesh);
    FGloamSOMeshGroup Group;
    Group.mGroupName = AnimName(TEXT("Door"));
    Group.mMeshComponent = Mesh;
    Object->mGroups.AddItem(Group);
    return Mesh;
  }
  // Places a portal and links it to the door in two steps: the template data names the group and
  // the instance class, and the instance made from it points to the portal. An amount of 1 is
  // fully occluding, 0 is open.
  AGloamAudioPortal* AddPortal(FLOAT _Occlusion) {
    auto* Portal = Level->Spawn<AGloamAudioPortal>(FVector(100.f, 0.f, 0.f));
    Portal->mClosedAmount = _Occlusion;
    auto* Data = ConstructObject<UGSOConfigDataSoundOcclusion>(Component);
    Data->mGroupName = AnimName(TEXT("Door"));
    Data->mInstanceClass = UGSOConfigDataSoundOcclusionInstance::StaticClass();
    auto* Placement = ConstructObject<UGSOConfigDataSoundOcclusionInstance>(Component);
    Placement->SetTemplate(Data);
    Placement->mPortal = Portal;
    Component->mConfigDataList.AddItem(Data);
    Component->mConfigDataInstances.AddItem(Placement);
    return Portal;
  }

  // Creates the node and makes it the tree's logic node in place of the previous one, so a test
  // that loops over cases gets a fresh node per case.
  template <class T> T* MakeNode() {
    T* Node = ConstructObject<T>(UObject::GetTransientPackage());
    Tree->mLogicNode = Node;
    return Node;
  }
  // As the executor starts the action: its frame, then its first update (start and first tick).
  void Start(UGSOBActionNode* _Node) {
    // Drops the frames of an earlier run, so Start can be called again without an End in between.
    Stack->ResetToRoot();
    // The frame points to the fixture's Event, so a test sets the action id or the execution mode
    // on Event before it calls Start.
    Stack->GetRootFrame()->Event = &Event;
    Stack->GetRootFrame()->ActiveNode = _Node;
    Stack->PushFrame(_Node->GetFrameType(), _Node);
    _Node->Update(Instance, Stack, 0.f);
  }
  void Tick(UGSOBActionNode* _Node, FLOAT _DeltaTime = 0.1f) { _Node->Update(Instance, Stack, _DeltaTime); }
  // Goes through the node's own update in the ending state, so the node does its clean-up as part
  // of that update. The frame stays on the stack until the next reset.
  void End(UGSOBActionNode* _Node) {
    _Node->SetActionState(Stack, GSOBSTATE_Ending);
    _Node->Update(Instance, Stack, 0.f);
  }
  // Both halves are needed: the node has to be handed over as pending, and it must no longer be
  // the active one.
  UBOOL Completed(const UGSOBActionNode* _Node) const {
    const FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    return Root->ActiveNode == nullptr && Root->PendingCompletedNode == _Node;
  }

  // A missing property gives a text of its own, so that it cannot be mistaken for a property that
  // holds None.
  FName ObjectState() const {
    FGSOPropertyHandle Handle;
    return Component->FindProperty(Handle, FName(NAME_mObjectAnimStateId), AnimName(TEXT("Door")))
               ? static_cast<const FGSOPropertyName*>(Handle.GetValue())->Value
               : FName(TEXT("(no property)"));
  }
  // Reads the slot's property without a null check, so the slot properties have to be set up
  // first.
  FName InteractantState() const {
    return static_cast<const FGSOPropertyName*>(Component->FindDefinitionProperty(FName(NAME_mInteractantAnimStateId)).GetValue())->Value;
  }
  void SetObjectState(FName _State) { Component->SetObjectAnimState(AnimName(TEXT("Door")), _State, FALSE); }

  // An animation notify of the class as a mesh reports it: the object's own mesh reaches the object
  // listeners, the hero's mesh the interactant listeners.
  void Notify(UObject* _Mesh, UClass* _Class, const TCHAR* _State) {
    // The class must derive from the animation event notify, since the cast result is used
    // unchecked.
    auto* Param = Cast<UAnimNotify_AnimationEvent>(UObject::StaticConstructObject(_Class, UObject::GetTransientPackage()));
    Param->mAnimEventName = AnimName(_State);
    FAnimNotifyEventRecord Record;
    // The mesh in the record decides which listeners hear the notify, so the same state name can
    // be sent from either side.
    Record.MeshComponent = _Mesh;
    Record.EventName = Param->mAnimEventName;
    Component->DispatchAnimNotify(Record, Param);
  }
  void ObjectEnd(const TCHAR* _State) { Notify(ObjectMesh(), UAnimNotify_OnAnimEndEvent::StaticClass(), _State); }
  void HeroEnd(const TCHAR* _State) { Notify(Hero->Mesh, UAnimNotify_OnAnimEndEvent::StaticClass(), _State); }
  // Made on first use and kept for the whole test. It is not put in the object's mesh groups, so
  // it serves purely as the sender of notifies.
  UObject* ObjectMesh() {
    if (!OwnMesh) OwnMesh = ConstructObject<USkeletalMeshComponent>(Object);
    return OwnMesh;
  }

  // The hero and the door play differently named states, so an end reported by the wrong side can
  // be told apart from the right one.
  UGSOBActionInteractantPlayAnim* MakeOpenDoor(UBOOL _bWait) {
    auto* Node = MakeNode<UGSOBActionInteractantPlayAnim>();
    Node->mInteractantAnimId = AnimName(TEXT("HeroOpen"));
    Node->mObjAnimId = AnimName(TEXT("DoorOpen"));
    Node->mWaitAnimEnd = _bWait;
    return Node;
  }

  AGloamPawn_Hero* Hero = nullptr;
  AGloamSmartObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGloamSmartObjectActionRequestEvent Event;
  UObject* OwnMesh = nullptr;
};

TEST_F(InteractionAnimNodesTest, AWaitingNodeCompletesOnlyOnceBothAnimationsEndedInEitherOrder) {
  // Both orders are run, because the node has to remember the first end, whichever side it comes
  // from.
  for (const UBOOL bObjectFirst : {TRUE, FALSE}) {
    auto* Node = MakeOpenDoor(TRUE);
    Start(Node);
    EXPECT_EQ(ObjectState(), AnimName(TEXT("DoorOpen")));
    EXPECT_EQ(InteractantState(), AnimName(TEXT("HeroOpen")));
    // One listener per side: a waiting node listens to the object and to the hero separately.
    ASSERT_EQ(Component->mObjectAnimListeners.Num(), 1);
    ASSERT_EQ(Component->mInteractantAnimListeners.Num(), 1);
    for (INT i = 0; i < 3; ++i) Tick(Node);
    EXPECT_FALSE(Completed(Node)) << "ticks alone never end a waiting node";

    // What does not count: another notify class, another state, the object's state from the hero.
    Notify(Hero->Mesh, UAnimNotify_OnAnimPlayEvent::StaticClass(), TEXT("HeroOpen"));
    HeroEnd(TEXT("HeroClose"));
    // The state name is the door's, but the hero's mesh sends it; the next line swaps the two the
    // other way round.
    HeroEnd(TEXT("DoorOpen"));
    ObjectEnd(TEXT("HeroOpen"));
    // Reading the frame's flags shows that none of the four notifies was recorded, which the
    // missing completion alone would not prove.
    const FGSOInteractantAnimFrame* Frame = Node->GetAnimFrame(Stack);
    ASSERT_TRUE(Frame);
    EXPECT_EQ(Frame->mAnimFlags & (GSOANIMFRAME_ObjAnimEnded | GSOANIMFRAME_InteractantAnimEnded), 0u) << (bObjectFirst ? 1 : 0);

    if (bObjectFirst) ObjectEnd(TEXT("DoorOpen"));
    else HeroEnd(TEXT("HeroOpen"));
    EXPECT_FALSE(Completed(Node)) << "one end of two, object first: " << (bObjectFirst ? 1 : 0);
    if (bObjectFirst) HeroEnd(TEXT("HeroOpen"));
    else ObjectEnd(TEXT("DoorOpen"));
    EXPECT_TRUE(Completed(Node)) << "object first: " << (bObjectFirst ? 1 : 0);

    End(Node);
    EXPECT_EQ(Component->mObjectAnimListeners.Num(), 0);
    EXPECT_EQ(Component->mInteractantAnimListeners.Num(), 0);
    // The object is still in "DoorOpen" after the first pass. Without another state here the
    // second pass would find it already there and would not wait for it.
    SetObjectState(AnimName(TEXT("DoorClosed")));
  }
}

TEST_F(InteractionAnimNodesTest, AnEndThatArrivesWhileTheNodeIsNotTheActiveOneIsIgnored) {
  auto* Node = MakeOpenDoor(TRUE);
  Start(Node);
  ObjectEnd(TEXT("DoorOpen"));
  // Mimics a flow that has moved on. The object's end has already counted, so if the hero's end
  // were accepted too, the node would complete.
  Stack->GetRootFrame()->ActiveNode = nullptr;
  HeroEnd(TEXT("HeroOpen"));
  EXPECT_EQ(Node->GetAnimFrame(Stack)->mAnimFlags & GSOANIMFRAME_InteractantAnimEnded, 0u);
  EXPECT_EQ(Stack->GetRootFrame()->PendingCompletedNode, nullptr);
}

TEST_F(InteractionAnimNodesTest, AnObjectAlreadyInTheStateOrWithoutTheStatePropertyIsWaitedForOnlyOnTheInteractant) {
  struct FCase {
    const TCHAR* Label;
    UBOOL bWithProperty;
  };
  for (const FCase& Case : {FCase{TEXT("already open"), TRUE}, FCase{TEXT("no object state property"), FALSE}}) {
    // The fixture's data system is replaced, so no state is left over from SetUp or from the
    // previous case. The slot's properties are then rebuilt from the new one.
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    Component->mInteractionSlot->mSlotProperties = Component->mDataSystem->SetUpSlotProperties();
    if (Case.bWithProperty) {
      AddObjectStateProperties();
      SetObjectState(AnimName(TEXT("DoorOpen")));
    }
    auto* Node = MakeOpenDoor(TRUE);
    Start(Node);
    EXPECT_EQ(Component->mObjectAnimListeners.Num(), 0) << Case.Label << ": no object animation is waited for";
    EXPECT_EQ(Node->GetAnimFrame(Stack)->mAnimFlags & GSOANIMFRAME_ObjectAnimRequested, 0u) << Case.Label;
    EXPECT_EQ(InteractantState(), AnimName(TEXT("HeroOpen"))) << Case.Label << ": the hero's animation is still asked for";
    // With nothing to wait for on the object, the hero's end alone is enough, although the node is
    // set to wait.
    HeroEnd(TEXT("HeroOpen"));
    EXPECT_TRUE(Completed(Node)) << Case.Label;
    End(Node);
  }
}

TEST_F(InteractionAnimNodesTest, ANodeThatDoesNotWaitCompletesOneTickAfterItsRequests) {
  auto* Node = MakeOpenDoor(FALSE);
  Start(Node);
  // Start already includes an update, so the completion is held back to the next one.
  EXPECT_FALSE(Completed(Node)) << "the requests reach the animation first";
  EXPECT_EQ(ObjectState(), AnimName(TEXT("DoorOpen")));
  EXPECT_EQ(InteractantState(), AnimName(TEXT("HeroOpen")));
  EXPECT_EQ(Component->mInteractantAnimListeners.Num(), 0);
  Tick(Node);
  EXPECT_TRUE(Completed(Node));
}

TEST_F(InteractionAnimNodesTest, WithoutAnInteractantAnimationTheNodeCompletesAtOnceAndAsksNothing) {
  auto* Node = MakeOpenDoor(TRUE);
  // The missing hero animation outweighs the wait flag and the object's animation: "DoorOpen" is
  // not asked for either, and the node completes within Start.
  Node->mInteractantAnimId = NAME_None;
  Start(Node);
  EXPECT_TRUE(Completed(Node));
  EXPECT_EQ(ObjectState(), NAME_None);
  EXPECT_EQ(InteractantState(), NAME_None);
}

TEST_F(InteractionAnimNodesTest, TheHerosMeshModesAndInteractionFlagHoldForTheAnimationOnly) {
  FGloam3CController* Controller = Hero->m3CComponentManager->Controller;
  // Both modes differ from the ones the node sets, so the checks after the end show a real
  // restore.
  Hero->Mesh->RootMotionMode = RMM_Velocity;
  Hero->Mesh->RootMotionRotationMode = RMRM_Ignore;
  auto* Node = MakeOpenDoor(FALSE);
  Node->mSetMeshRootMotionModes = 1;
  Node->mSetHeroInteractionFlag = 1;
  Start(Node);
  EXPECT_EQ(Hero->Mesh->RootMotionMode, RMM_Accel);
  EXPECT_EQ(Hero->Mesh->RootMotionRotationMode, RMRM_RotateActor);
  EXPECT_TRUE(Controller->bInteractionFlag);
  // The node does not wait, so this second update completes it before the end.
  Tick(Node);
  End(Node);
  EXPECT_EQ(Hero->Mesh->RootMotionMode, RMM_Velocity);
  EXPECT_EQ(Hero->Mesh->RootMotionRotationMode, RMRM_Ignore);
  EXPECT_FALSE(Controller->bInteractionFlag);

  // A run that ended at once saved no modes: its end leaves the mesh as it is.
  Node->mInteractantAnimId = NAME_None;
  // A third mode, neither the one saved by the first run nor the one the node sets. If the end put
  // back stale values, the mesh would return to the velocity mode.
  Hero->Mesh->RootMotionMode = RMM_Relative;
  Start(Node);
  End(Node);
  EXPECT_EQ(Hero->Mesh->RootMotionMode, RMM_Relative);
}

TEST_F(InteractionAnimNodesTest, TheAttachedTreeRecordIsWrittenOnTheDoorAndMarkedOnTheHero) {
  USkeletalMeshComponent* Door = AddDoorMesh();
  FAnimBlackboard* HeroInputs = Hero->GetAnimationInputBlackboard();
  ASSERT_TRUE(HeroInputs);
  // Both blackboards use the same key, made from the name, so one key reads the door's record and
  // the hero's.
  const DWORD Key = GetAnimInputKey(FName(NAME_SmartObject_AttachedAnimTreeData));
  FGSOAttachedAnimTreeData Seeded;
  // The count of 2 differs from the 1 the node writes on the door. It shows that the hero's record
  // is changed in place and not overwritten with the door's.
  Seeded.mAttachedTreeCount = 2;
  HeroInputs->Write(Key, &Seeded, sizeof(Seeded));
  Start(MakeOpenDoor(TRUE));

  FGSOAttachedAnimTreeData Read;
  ASSERT_TRUE(Door->AnimTree.GetInputs().Read(Key, &Read, sizeof(Read)));
  EXPECT_EQ(Read.mFlags, GSOATTACHEDTREE_Active);
  EXPECT_EQ(Read.mAttachedTreeCount, 1);
  ASSERT_TRUE(HeroInputs->Read(Key, &Read, sizeof(Read)));
  EXPECT_EQ(Read.mFlags, GSOATTACHEDTREE_Active) << "the hero's record only gains its active bit";
  EXPECT_EQ(Read.mAttachedTreeCount, 2);
}

// Three of the four cases complete within Start, whether the last frame is forced or not and
// whichever execution mode the event has. Waiting is what holds the node back.
TEST_F(InteractionAnimNodesTest, AnObjectNodeCompletesAtOnceOnTheNotifyOrOnItsFirstTickAsItsFlagsSay) {
  struct FCase {
    const TCHAR* Label;
    UBOOL bWait;
    UBOOL bForce;
    BYTE Mode;
    UBOOL bAfterStart;  // completed by the start's update (start and first tick)
  };
  const FCase Cases[] = {
      {TEXT("neither"), FALSE, FALSE, SOEVENTMODE_OwnedByFlow, TRUE},
      {TEXT("forced, queued"), FALSE, TRUE, SOEVENTMODE_OwnedByFlow, TRUE},
      {TEXT("forced, immediate"), FALSE, TRUE, SOEVENTMODE_KeptOnMainFlow, TRUE},
      {TEXT("waiting, queued"), TRUE, FALSE, SOEVENTMODE_OwnedByFlow, FALSE},
  };
  for (const FCase& Case : Cases) {
    auto* Node = MakeNode<UGSOBActionObjectPlayAnim>();
    Node->mAnimStateId = AnimName(TEXT("DoorOpen"));
    Node->mWaitForAnimEnd = Case.bWait;
    Node->mForceLastAnimFrame = Case.bForce;
    Event.mExecutionMode = Case.Mode;
    // Without this the object would still be in "DoorOpen" from the previous case, and the state
    // check after Start would prove nothing.
    SetObjectState(NAME_None);
    Start(Node);
    EXPECT_EQ(ObjectState(), AnimName(TEXT("DoorOpen"))) << Case.Label;
    EXPECT_EQ(Completed(Node), Case.bAfterStart) << Case.Label;
    // The cases that do not wait have completed by now and skip the explicit End; the next Start
    // resets the stack.
    if (!Case.bWait) continue;
    Tick(Node);
    // The right state from the wrong mesh, then the wrong state from the right mesh: neither may
    // complete the node.
    HeroEnd(TEXT("DoorOpen"));
    ObjectEnd(TEXT("DoorClose"));
    EXPECT_FALSE(Completed(Node)) << Case.Label << ": only the object's own end of its state";
    ObjectEnd(TEXT("DoorOpen"));
    EXPECT_TRUE(Completed(Node)) << Case.Label;
    End(Node);
    EXPECT_EQ(Component->mObjectAnimListeners.Num(), 0) << Case.Label;
  }
}

TEST_F(InteractionAnimNodesTest, AnInitRunLeavesTheObjectNodeForcedWithoutWaitingForLaterRuns) {
  auto* Node = MakeNode<UGSOBActionObjectPlayAnim>();
  Node->mAnimStateId = AnimName(TEXT("DoorOpen"));
  Node->mWaitForAnimEnd = 1;
  // The action id and the execution mode are set before Start, since the node looks at the event
  // while it starts.
  Event.mActionId = AnimName(TEXT("Init"));
  Event.mExecutionMode = SOEVENTMODE_KeptOnMainFlow;
  Start(Node);
  EXPECT_TRUE(Completed(Node));
  FGSOPropertyHandle Force;
  ASSERT_TRUE(Component->FindProperty(Force, FName(NAME_mObjectForceLastAnimFrame), AnimName(TEXT("Door"))));
  EXPECT_TRUE(static_cast<const FGSOPropertyBool*>(Force.GetValue())->Value);

  // The second run uses the same node object with an ordinary action. The initial run changed the
  // node's own flags and not just its frame, so the change carries over.
  Event.mActionId = AnimName(TEXT("Open"));
  Event.mExecutionMode = SOEVENTMODE_OwnedByFlow;
  Start(Node);
  EXPECT_FALSE(Node->mWaitForAnimEnd);
  EXPECT_TRUE(Node->mForceLastAnimFrame);
  EXPECT_TRUE(Completed(Node)) << "a later run does not wait for the animation end";
  EXPECT_EQ(Component->mObjectAnimListeners.Num(), 0);
}

// The door's animation node "DoorSwing", a two-second sequence playing at the given rate.
class InteractionAnimOcclusionTest : public InteractionAnimNodesTest {
protected:
  void SetUp() override {
    InteractionAnimNodesTest::SetUp();
    Set = ConstructObject<UAnimSet>(UObject::GetTransientPackage());
    // "IAN_DoorSwing" names the sequence in the set, while "DoorSwing" names the tree node that
    // plays it. The occlusion nodes are given the latter.
    Set->AddSequence(AnimName(TEXT("IAN_DoorSwing")))->SequenceLength = 2.f;
    // One bone is enough: the tests read the playing position, not a pose.
    Skeleton.BoneNames.AddItem(AnimName(TEXT("Root")));
    Skeleton.RefPose.AddItem(FBoneTransform());
    Skeleton.Parents.AddItem(0);
    Skeleton.MirrorTable.AddItem(FMirrorTableEntry());
    Door = AddDoorMesh();
    Swing = ConstructObject<UAnimNodeSequence>(Door->AnimTreeTemplate);
    Swing->NodeName = AnimName(TEXT("DoorSwing"));
    Swing->AnimSeqName = AnimName(TEXT("IAN_DoorSwing"));
    Swing->bPlaying = 1;
    Door->AnimTreeTemplate->Children[0].Anim = Swing;
    // The child was put in by hand, so the compiled tree is dropped before Init asks for it;
    // otherwise one compiled earlier could lack the swing.
    Door->AnimTreeTemplate->InvalidateCompiledTree();
    TArray<UAnimSet*> Sets;
    Sets.AddItem(Set);
    Door->AnimTree.Init(Door->AnimTreeTemplate->GetCompiledTree(), &Skeleton, Door, Sets);
    Portal = AddPortal(1.f);
  }
  // Looks the instance up by node in the running tree. Position and rate belong to this instance
  // and not to the Swing node itself.
  FAnimSequenceInstance& SwingState() {
    return static_cast<FAnimSequenceInstance&>(Door->AnimTree.GetInstance(Door->AnimTree.FindNode(Swing)));
  }
  void SetSwing(FLOAT _Time, FLOAT _Rate = 1.f) {
    SwingState().CurrentTime = _Time;
    SwingState().Rate = _Rate;
  }
  // The occlusion-change parameters set on the door since the last call.
  std::vector<float> TakeChanges() {
    std::vector<float> Values;
    for (const auto& Call : CallsOf(AK::Headless::ECallKind::SetRTPCValue)) {
      if (Call.Id == GSOANIM_OcclusionChangeRtpc) Values.push_back(Call.Value);
    }
    AK::Headless::ClearCalls();
    return Values;
  }

  UAnimSet* Set = nullptr;
  FAnimSkeleton Skeleton;
  USkeletalMeshComponent* Door = nullptr;
  UAnimNodeSequence* Swing = nullptr;
  AGloamAudioPortal* Portal = nullptr;
};

TEST_F(InteractionAnimOcclusionTest, OpeningTheDoorClearsTheOcclusionWithItsProgressAndReportsFastChangesInFull) {
  auto* Node = MakeNode<UGSOBActionObjectPlaySoundOccludingAnim>();
  Node->mAnimStateId = AnimName(TEXT("DoorOpen"));
  Node->mWaitForAnimEnd = 1;
  Node->mIsOpening = 1;
  Node->mAnimNodeName = AnimName(TEXT("DoorSwing"));
  SetSwing(0.f);
  Start(Node);
  EXPECT_FLOAT_EQ(Portal->mClosedAmount, 1.f);
  // Throws away what the start reported, so the loop sees the changes of its own steps.
  TakeChanges();
  // Progress 0.05 then 0.4 then 0.45: changes of 0.05, 0.35 (at least a fifth: full) and 0.05.
  const struct {
    FLOAT Time;
    FLOAT Occlusion;
    FLOAT Change;
  } Steps[] = {{0.1f, 0.95f, 0.25f}, {0.8f, 0.6f, 1.f}, {0.9f, 0.55f, 0.25f}};
  // The occlusion is 1 minus the progress: 0.8 s of 2 s is 0.4 and leaves 0.6. The reported change
  // is the difference divided by 0.2 and capped at 1: 0.05 gives 0.25, while 0.35 would give 1.75
  // and is reported as 1.
  for (const auto& Step : Steps) {
    SetSwing(Step.Time);
    // A zero step is enough, because the node takes the progress from the sequence and not from
    // elapsed time.
    Tick(Node, 0.f);
    EXPECT_NEAR(Portal->mClosedAmount, Step.Occlusion, 1e-4f) << Step.Time;
    const std::vector<float> Changes = TakeChanges();
    ASSERT_EQ(Changes.size(), 1u) << Step.Time;
    EXPECT_NEAR(Changes[0], Step.Change, 1e-4f) << Step.Time;
  }
  // Closing it backwards (a negative rate) follows the occlusion back the other way.
  Node->mIsOpening = 0;
  // Played backwards, 1.5 s of 2 s means a quarter of the swing is done. Closing raises the
  // occlusion with the progress, hence 0.25.
  SetSwing(1.5f, -1.f);
  Tick(Node, 0.f);
  EXPECT_NEAR(Portal->mClosedAmount, 0.25f, 1e-4f);
}

TEST_F(InteractionAnimOcclusionTest, AForcedRunPutsThePortalInItsFinalStateAtOnce) {
  for (const UBOOL bOpening : {TRUE, FALSE}) {
    auto* Node = MakeNode<UGSOBActionObjectPlaySoundOccludingAnim>();
    Node->mAnimStateId = AnimName(TEXT("DoorOpen"));
    Node->mForceLastAnimFrame = 1;
    Node->mIsOpening = bOpening;
    Node->mAnimNodeName = AnimName(TEXT("DoorSwing"));
    // Neither final value, so the portal has to be moved in both passes. Following the swing at
    // 0.5 s would give 0.75 when opening and 0.25 when closing, not the 0 or 1 expected.
    Portal->mClosedAmount = 0.5f;
    SetSwing(0.5f);
    Start(Node);
    EXPECT_FLOAT_EQ(Portal->mClosedAmount, bOpening ? 0.f : 1.f) << "progress is not followed when forced";
    const std::vector<float> Changes = TakeChanges();
    ASSERT_EQ(Changes.size(), 1u);
    // The jump is reported once, with a change of 0, although the portal moved by a half.
    EXPECT_EQ(Changes[0], 0.f);
  }
}

TEST_F(InteractionAnimOcclusionTest, TheInteractantsOccludingNodeFollowsTheDoorAndEndsInTheFinalState) {
  auto* Node = MakeNode<UGSOBActionInteractantPlaySoundOccludingAnim>();
  Node->mInteractantAnimId = AnimName(TEXT("HeroOpen"));
  Node->mObjAnimId = AnimName(TEXT("DoorOpen"));
  Node->mWaitAnimEnd = 1;
  Node->mIsOpening = 1;
  Node->mAnimNodeName = AnimName(TEXT("DoorSwing"));
  SetSwing(0.5f);
  Start(Node);
  Tick(Node);
  // 0.5 s of 2 s is a quarter of the way, so an opening door still occludes 0.75.
  EXPECT_NEAR(Portal->mClosedAmount, 0.75f, 1e-4f);
  EXPECT_TRUE(TakeChanges().empty()) << "only the object's kind reports the change";
  // No animation end was sent and the swing is still at a quarter, so the final state comes from
  // the node's end and not from the progress.
  End(Node);
  EXPECT_FLOAT_EQ(Portal->mClosedAmount, 0.f);
}

TEST_F(InteractionAnimNodesTest, ParameterTextsFollowTheirSupersText) {
  // This local hides the fixture's Object member inside the test; here the name means the node.
  auto* Object = MakeNode<UGSOBActionObjectPlaySoundOccludingAnim>();
  Object->mActionTag = AnimName(TEXT("Door"));
  Object->mAnimStateId = AnimName(TEXT("DoorOpen"));
  Object->mForceLastAnimFrame = 1;
  Object->mIsOpening = 1;
  Object->mAnimNodeName = AnimName(TEXT("DoorSwing"));
  auto* NPC = MakeNode<UGSOBActionInteractantNPCPlayAnim>();
  NPC->mInteractantAnimId = AnimName(TEXT("Knock"));
  NPC->mWaitAnimEnd = 1;
  NPC->mBarkId = AnimName(TEXT("Grumble"));
  FString Text;
  Object->GetDescription(Text);
  EXPECT_STREQ(*Text, TEXT("\"Door\", \"DoorOpen\", 0, 1, 1, DoorSwing"));
  // The second call reuses Text, so the description has to replace the old content and not append
  // to it. The tag and the object's animation were left unset and show as "None".
  NPC->GetDescription(Text);
  EXPECT_STREQ(*Text, TEXT("\"None\", \"Knock\", \"None\", 1, 0, \"Grumble\""));
}

}  // namespace
