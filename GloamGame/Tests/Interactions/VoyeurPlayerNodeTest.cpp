// The peek: the object's voyeur level-script event hears the start and the end, only with the
// voyeurism set-up; without it the node ends as it starts. The view is held to 30 degrees about
// the hero's rotation.
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "GSOBActionVoyeurPlayerNode.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "GloamSmartObject.h"
#include "HeroAimTestSupport.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnSequence.h"

#include <gtest/gtest.h>

// A peek object whose voyeurism set-up is the test's.
class ATestPeekObject : public AGloamSmartObject {
  DECLARE_CLASS(ATestPeekObject, AGloamSmartObject, 0, VoyeurNodeTests)

public:
  UGSOConfigDataSetupVoyeurismInstance* Setup = nullptr;
  // Answers only for this one class and the group "Keyhole", and returns null for any other query.
  // The node can therefore reach Setup only while its mActionTag spells the same name.
  UGSOConfigData* FindConfigDataType(UClass* _Class, FName _Group) override {
    return _Class == UGSOConfigDataSetupVoyeurism::StaticClass() && _Group == FName(TEXT("Keyhole")) ? Setup : nullptr;
  }
};
IMPLEMENT_CLASS(ATestPeekObject) {}

namespace {

class VoyeurPlayerNodeTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    // SetUp runs before each test, but a registered native package outlives the fixture, so
    // registration is skipped when the name is already known. It has to happen before the Spawn
    // below, which needs the class.
    if (!UObject::IsNativePackageRegistered(TEXT("VoyeurNodeTests"))) {
      UObject::StaticRegisterNativePackage(TEXT("VoyeurNodeTests"), [](FNativePackageContents& P) { P.Class<ATestPeekObject>(); });
    }
    FHeroAimFixture::SetUp();
    Object = Level.Spawn<ATestPeekObject>(FVector(60, 0, 90));
    ASSERT_TRUE(Object);
    Setup = ConstructObject<UGSOConfigDataSetupVoyeurismInstance>(Object);
    // A non-null mPrefab is what makes the set-up usable. The second test clears this pointer to
    // get a start that fails.
    Setup->mPrefab = UObject::GetTransientPackage();
    Object->Setup = Setup;

    Sequence = ConstructObject<USequence>(Level.GetPackage());
    Voyeur = ConstructObject<UGloamSeqEvt_SOEventReceiverVoyeur>(Sequence);
    // Has to equal the node's mActionTag and the name FindConfigDataType accepts.
    Voyeur->mGroupName = FName(TEXT("Keyhole"));
    Voyeur->Originator = Object;
    Voyeur->ParentSequence = Sequence;
    Voyeur->MaxTriggerCount = 0;
    Sequence->SequenceObjects.AddItem(Voyeur);
    // Two links, because the tests read link 0 as the start of the peek and link 1 as its end.
    // Zeroed memory leaves both impulses clear.
    Voyeur->OutputLinks.AddZeroed(2);
    // Comes after Originator is set, since an event attaches itself to its originator when it
    // registers.
    Voyeur->RegisterEvent();

    Node = ConstructObject<UGSOBActionVoyeurPlayerNode>(UObject::GetTransientPackage());
    Node->mActionTag = FName(TEXT("Keyhole"));
    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Tree->mLogicNode = Node;
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = Object;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Event, 4);
    Instance->MainStacks.AddItem(Stack);
    Event.mSource = Hero;
    // The root frame keeps a pointer to the fixture's own Event, not a copy, so Event has to live
    // as long as the stack is used. Its source is the hero, who does the peeking.
    Stack->GetRootFrame()->Event = &Event;
  }

  // Enters the node by hand instead of running the tree: it becomes the active node, gets a frame
  // of its own type, then one update with zero time. The frame has to be pushed first, as the node
  // looks for it on the stack.
  void Start() {
    Stack->GetRootFrame()->ActiveNode = Node;
    Stack->PushFrame(Node->GetFrameType(), Node);
    Node->Update(Instance, Stack, 0.f);
  }
  // The output the voyeur event fired since the last look (-1: none), cleared for the next.
  INT TakeOutput() {
    INT Fired = -1;
    for (INT i = 0; i < Voyeur->OutputLinks.Num(); ++i) {
      // Keeps the lowest link with an impulse but clears them all, so if both had fired the result
      // would be 0 and the 1 would be lost. That is why the tests look once after the start and
      // again after the end.
      if (Voyeur->OutputLinks[i].bHasImpulse && Fired < 0) Fired = i;
      Voyeur->OutputLinks[i].bHasImpulse = 0;
    }
    Voyeur->TriggerCount = 0;
    return Fired;
  }

  ATestPeekObject* Object = nullptr;
  UGSOConfigDataSetupVoyeurismInstance* Setup = nullptr;
  USequence* Sequence = nullptr;
  UGloamSeqEvt_SOEventReceiverVoyeur* Voyeur = nullptr;
  UGSOBActionVoyeurPlayerNode* Node = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGloamSmartObjectEvent Event;
};

TEST_F(VoyeurPlayerNodeTest, TheLevelScriptHearsThePeekStartAndEnd) {
  Start();
  ASSERT_TRUE(Node->FindPlayerFrame(Stack));
  EXPECT_EQ(TakeOutput(), 0) << "peeking starts";
  EXPECT_EQ(Stack->GetRootFrame()->PendingCompletedNode, nullptr) << "it stays while the tree keeps it";
  Node->OnActionEnd(Instance, Stack);
  EXPECT_EQ(TakeOutput(), 1) << "peeking ends";
}

TEST_F(VoyeurPlayerNodeTest, WithoutTheSetUpItEndsAtOnceAndNothingIsHeard) {
  struct FCase {
    const char* Name;
    UBOOL bSetup;
    UBOOL bPrefab;
  } const Cases[] = {{"no set-up", FALSE, TRUE}, {"set-up naming nothing", TRUE, FALSE}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Object->Setup = Case.bSetup ? Setup : nullptr;
    Setup->mPrefab = Case.bPrefab ? UObject::GetTransientPackage() : nullptr;
    // The first case leaves Node here. Without the reset, the second case would pass on that old
    // value even if its own start never ended.
    Stack->GetRootFrame()->PendingCompletedNode = nullptr;
    Start();
    EXPECT_EQ(TakeOutput(), -1);
    EXPECT_EQ(Stack->GetRootFrame()->PendingCompletedNode, Node) << "ends on the frame it starts";
    Node->OnActionEnd(Instance, Stack);
    EXPECT_EQ(TakeOutput(), -1) << "no end event after a start that failed";
    while (Stack->GetTopFrame() && Stack->GetTopFrame() != Stack->GetRootFrame()) Stack->PopFrame();
  }
}

TEST_F(VoyeurPlayerNodeTest, TheViewTurnsThirtyDegreesEachWayAboutTheHero) {
  EXPECT_TRUE(Node->ProvidesViewLocation());
  EXPECT_TRUE(Node->ProvidesViewRotation());
  EXPECT_TRUE(Node->ProvidesViewLimits());
  EXPECT_FALSE(Node->AllowsFreeLook());
  FViewLimits Limits;
  Node->GetViewLimits(Limits);
  // A full turn is 65536 rotation units, so 30 degrees is 30 * 65536 / 360 = 5461.33, cut to 5461.
  EXPECT_EQ(Limits.PitchMin, -5461);
  EXPECT_EQ(Limits.PitchMax, 5461);
  EXPECT_EQ(Limits.YawMin, -5461);
  EXPECT_EQ(Limits.YawMax, 5461);
  EXPECT_TRUE(Limits.Flags & VIEWLIMITS_Set);

  Hero->SetRotation(FRotator(0, 12000, 0));
  FRotator Out, HeroRotation;
  // The rotation comes back both as the result and through Out, and each has to carry the hero's
  // yaw of 12000, about 66 degrees.
  EXPECT_EQ(Node->GetViewRotation(Out, 0.1f, HeroRotation, Hero), FRotator(0, 12000, 0));
  EXPECT_EQ(Out, FRotator(0, 12000, 0));
  // Starts away from zero so that a zero result cannot be the input handed back.
  FVector Location(5, 5, 5);
  FLOAT LookX = 0.f, LookY = 0.f;
  EXPECT_EQ(Node->GetViewLocation(Location, 0.1f, LookX, LookY, Hero), FVector()) << "the zero vector";
}

}  // namespace
