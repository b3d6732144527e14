// The interact behaviour on the built-in map: the guard uses the bench north of his spawner
// ("Occupy"). A plan step has him reserve the bench's slot, walk to its seat, sit through the
// bench's interaction and give the slot back; started by hand beside his idle, the behaviour shows
// when he skips the walk, what a reservation the bench refuses does, how a second interaction
// becomes a sub-action and how a leave waits for the bench.
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorInteract.h"
#include "Data/GSOInteractionSlot.h"
#include "GloamAIActionSelector.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "GloamFocusControlHips.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawnARGoto.h"
#include "GloamPawnARInteract.h"
#include "GloamPawnActionRequestListenerInterface.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamPoolableObject.h"
#include "GloamSmartObject.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapSupport.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnObjPackage.h"
#include "UnPrimitiveComponent.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Hears the stimuli the guard is sent.
class UInteractTestStimulusHearer : public UObject {
  DECLARE_CLASS(UInteractTestStimulusHearer, UObject, 0, GloamAIBehaviorInteractTest)

public:
  TArray<UGloamAIEventStimulus*> mHeard;
  SCRIPT_NATIVE(void, HeardStimulus, (UObject * _Event, AGloamPawn_NPC* _NPC))
};
IMPLEMENT_CLASS(UInteractTestStimulusHearer) { NATIVE(HeardStimulus); }
void UInteractTestStimulusHearer::HeardStimulus(UObject* _Event, AGloamPawn_NPC* /*_NPC*/) {
  if (auto* Stimulus = Cast<UGloamAIEventStimulus>(_Event)) mHeard.AddItem(Stimulus);
}

// Hears the guard's action requests' course.
class UInteractTestRequestHearer : public UObject, public IGloamPawnActionRequestListenerInterface {
  DECLARE_CLASS(UInteractTestRequestHearer, UObject, 0, GloamAIBehaviorInteractTest)

public:
  UObject* mWatched = nullptr;
  std::vector<std::string> mLog;
  void Hear(UObject* _Request, const char* _What) {
    if (_Request == mWatched) mLog.push_back(_What);
  }
  void OnRequestedActionStarted(UObject* _Request) override { Hear(_Request, "started"); }
  void OnRequestedActionQueued(UObject* _Request) override { Hear(_Request, "queued"); }
  void OnRequestedActionEnded(UObject* _Request) override { Hear(_Request, "completed"); }
  void OnRequestedActionCancelled(UObject* _Request) override { Hear(_Request, "cancelled"); }
  void OnRequestedActionWillNotPlay(UObject* _Request) override { Hear(_Request, "not played"); }
};
IMPLEMENT_CLASS(UInteractTestRequestHearer) { IMPLEMENTS(IGloamPawnActionRequestListenerInterface); }

namespace {

constexpr FLOAT FrameTime = 1.f / 30.f;
#define NameOccupy FName(TEXT("Occupy"))

class GloamAIBehaviorInteractTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("GloamAIBehaviorInteractTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorInteractTest"),
                                           [](FNativePackageContents& P) {
                                             P.Class<UInteractTestStimulusHearer>();
                                             P.Class<UInteractTestRequestHearer>();
                                           });
    }
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    // The selector's builder pairs as the game ships them.
    BuilderPairs.Load();
    if (HasFatalFailure()) return;

    Map = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(Map->IsReady());
    Map->Level.BeginPlay();
    for (INT Frame = 0; Frame < 30 && !Guard; ++Frame) {
      Map->Level.Tick(FrameTime);
      AWaypointNPCSpawner* Spawner = Map->Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
      for (AActor* Actor : Map->Level.GetLevel()->Actors) {
        auto* NPC = Cast<AGloamPawn_NPC>(Actor);
        auto* AI = NPC ? Cast<AGloamAIController>(NPC->Controller) : nullptr;
        if (NPC && Spawner && NPC->Owner == Spawner && AI && AI->mActionSelector && AI->mBehaviorManager) Guard = NPC;
      }
    }
    ASSERT_NE(Guard, nullptr) << "the spawner spawned no guard";
    Map->Level.Tick(FrameTime, 10);
    AI = Cast<AGloamAIController>(Guard->Controller);
    Manager = AI->mBehaviorManager;
    // Nothing he senses takes him off what the test has him do.
    Guard->EnableAllSensors(FALSE);
    // His stance changes go through his animation component, which the pawn makes as it ticks.
    if (!Guard->mAnimComponent) {
      Guard->mAnimComponent = ConstructObject<UGloamNPCAnimComponent>(Guard);
    }
    Bench = Map->Level.FindActor<AGloamSmartObject>(TEXT("TestBench"));
    ASSERT_NE(Bench, nullptr);
    Slot = Bench->GetInteractionSlot();
    ASSERT_NE(Slot, nullptr);
    FRotator SeatRotation;
    ASSERT_TRUE(Bench->GetInteractionSlotTransform(Guard->GetInteractantType(), NameOccupy, Seat, SeatRotation));
  }
  void TearDown() override {
    Map.reset();
  }

  // An interact behaviour of the guard's pool on the bench, started as a sub-behaviour of his
  // idle (so that his plan keeps running) by one update of his behaviours.
  UGloamAIBehaviorInteract* StartBesideIdle(FName _Interaction, BYTE _Flags = 0) {
    auto* Interact = Cast<UGloamAIBehaviorInteract>(ConstructPooledObject(Guard, UGloamAIBehaviorInteract::StaticClass()));
    EXPECT_NE(Interact, nullptr);
    if (!Interact) return nullptr;
    Interact->Init(AI);
    Interact->mSmartObject = TScriptInterface<IGloamSmartObjectInterface>(Bench);
    Interact->mInteractionName = _Interaction;
    Interact->mInteractFlags = _Flags;
    EXPECT_TRUE(Manager->StartChildBehavior(Manager->mLeafBehavior, Interact));
    Manager->Update(0.f);
    EXPECT_TRUE(Interact->IsStarted());
    return Interact;
  }
  // Completes it and updates the behaviours until the manager has let it go.
  void EndByHand(UGloamAIBehaviorInteract* _Interact) {
    _Interact->Complete(0);
    for (INT i = 0; i < 8; ++i) Manager->Update(0.f);
    EXPECT_EQ(Manager->mStartedBehaviors.FindItemIndex(_Interact), INDEX_NONE);
  }
  // The guard's tickets on the bench's slot.
  INT GuardTickets() const {
    INT Count = 0;
    for (const UGSOInteractionSlotTicket* Ticket : Slot->mTickets) Count += Ticket && Ticket->mInteractant == Guard;
    return Count;
  }
  UGloamAIBehaviorInteract* RunningInteract() const {
    for (UGloamAIBehavior* Link = Manager->mRootBehavior; Link; Link = Link->mSubBehavior) {
      if (auto* Interact = Cast<UGloamAIBehaviorInteract>(Link)) return Interact;
    }
    return nullptr;
  }

  FShippedBuilderPairs BuilderPairs;
  std::unique_ptr<FTestMapWithHero> Map;
  AGloamPawn_NPC* Guard = nullptr;
  AGloamAIController* AI = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  AGloamSmartObject* Bench = nullptr;
  UGSOInteractionSlot* Slot = nullptr;
  FVector Seat;
};

TEST_F(GloamAIBehaviorInteractTest, APlanStepHasTheGuardReserveTheSeatWalkThereSitAndGiveTheSlotBack) {
  auto* Plan = Cast<UGloamAIPlan>(GetPoolManager()->GetPlan());
  ASSERT_NE(Plan, nullptr);
  auto* Step = Cast<UGGA_Interact>(GetPoolManager()->GetAction(UGGA_Interact::StaticClass()));
  ASSERT_NE(Step, nullptr);
  Step->mTarget = Bench;
  const FName Occupy = NameOccupy;
  std::memcpy(&Step->mInteractionParam, &Occupy, sizeof(FName));
  Plan->mSteps.AddItem(Step);
  ASSERT_GE(AI->mActionSelector->SubmitPlan(Plan), 0);

  UGloamAIBehaviorInteract* Interact = nullptr;
  for (INT Frame = 0; Frame < 10 && !(Interact && Interact->mGotoBehavior); ++Frame) {
    Map->Level.Tick(FrameTime);
    Interact = RunningInteract();
  }
  ASSERT_NE(Interact, nullptr) << "the step built no interact behaviour";
  EXPECT_EQ(Interact->mInteractionName, NameOccupy);
  EXPECT_TRUE(Interact->IsWalkingOrResting());
  // Reserved: one ticket of his, nobody on the slot yet, and a walk to 50 units above the seat.
  ASSERT_NE(Guard->mInteractionSlotTicket, nullptr);
  EXPECT_EQ(GuardTickets(), 1);
  EXPECT_EQ(Slot->mCurrentTicket, nullptr);
  EXPECT_EQ(Interact->mInteractState, UGloamAIBehaviorInteract::INTERACT_Walking);
  auto* Goto = Cast<UGloamAIBehaviorGoto>(Interact->mGotoBehavior);
  ASSERT_NE(Goto, nullptr);
  EXPECT_EQ(Goto->GetDestination(), Seat + FVector(0.f, 0.f, 50.f));

  // His walk: where the guard's navigation does not bring him to the seat in a few seconds, the
  // test stands in for it (the request ended at the seat).
  for (INT Frame = 0; Frame < 120 && Interact->mInteractState == UGloamAIBehaviorInteract::INTERACT_Walking; ++Frame) {
    Map->Level.Tick(FrameTime);
  }
  if (Interact->mInteractState == UGloamAIBehaviorInteract::INTERACT_Walking) {
    ASSERT_NE(Guard->mGotoRequest, nullptr);
    Guard->SetLocation(Goto->GetDestination());
    Guard->NotifyActionRequestListeners(3, Guard->mGotoRequest);
  }

  // Used: the bench takes the interaction on his ticket, with his hips turned to it, and he sits
  // through it.
  UBOOL bUsed = FALSE;
  UBOOL bHipsOnBench = FALSE;
  UGloamFocusControlHips* Hips = nullptr;
  INT Frame = 0;
  for (; Frame < 200 && Manager->mStartedBehaviors.FindItemIndex(Interact) != INDEX_NONE; ++Frame) {
    Map->Level.Tick(FrameTime);
    if (Slot->mCurrentTicket && Slot->mCurrentTicket->mInteractant == Guard && Guard->IsInteracting() &&
        Guard->mInteractingSmartObject == Bench) {
      bUsed = TRUE;
      EXPECT_EQ(Interact->mInteractState, UGloamAIBehaviorInteract::INTERACT_Interacting);
      EXPECT_TRUE(Interact->IsWalkingOrResting());
      if ((Hips = Interact->mHipsFocus) != nullptr) bHipsOnBench = Guard->IsActiveFocus(Hips) && Hips->mFocusActor == Bench;
    }
  }
  EXPECT_TRUE(bUsed) << "the bench never took his interaction";
  EXPECT_TRUE(bHipsOnBench);
  // About three seconds on the bench, then done: the slot is his no more and he sits no longer.
  EXPECT_GE(Frame, 85);
  EXPECT_EQ(Manager->mStartedBehaviors.FindItemIndex(Interact), INDEX_NONE);
  EXPECT_EQ(GuardTickets(), 0);
  EXPECT_EQ(Slot->mCurrentTicket, nullptr);
  EXPECT_EQ(Guard->mInteractionSlotTicket, nullptr);
  EXPECT_FALSE(Guard->IsInteracting());
  EXPECT_EQ(Guard->mCurrentInteractionRequest, nullptr);
  ASSERT_NE(Hips, nullptr);
  EXPECT_FALSE(Guard->IsActiveFocus(Hips));
}

TEST_F(GloamAIBehaviorInteractTest, AllowedToSkipTheWalkTheGuardWalksOnlyFromAHundredUnitsOn) {
  struct FCase {
    FLOAT Distance;
    UBOOL bWalks;
  };
  for (const FCase Case : {FCase{99.f, FALSE}, FCase{100.f, TRUE}}) {
    SCOPED_TRACE(Case.Distance);
    // Straight east of the seat, at its height: the distance is exact.
    Guard->Location = Seat + FVector(Case.Distance, 0.f, 0.f);
    ASSERT_FLOAT_EQ((Guard->Location - Seat).Size(), Case.Distance);
    UGloamAIBehaviorInteract* Interact = StartBesideIdle(NameOccupy, UGloamAIBehaviorInteract::INTERACTFLAG_SkipWalkNearSlot);
    ASSERT_NE(Interact, nullptr);
    EXPECT_EQ(GuardTickets(), 1);
    UBOOL bGotoQueued = FALSE;
    for (UGloamAIBehavior* Pending : Manager->mPendingBehaviors) bGotoQueued |= Cast<UGloamAIBehaviorGoto>(Pending) != nullptr;
    EXPECT_EQ(bGotoQueued, Case.bWalks);
    EXPECT_EQ(Interact->mGotoBehavior != nullptr, Case.bWalks);
    EXPECT_EQ(Interact->mInteractState, Case.bWalks ? UGloamAIBehaviorInteract::INTERACT_Walking
                                                    : UGloamAIBehaviorInteract::INTERACT_StartRequest);
    EndByHand(Interact);
    EXPECT_EQ(GuardTickets(), 0);
  }
}

TEST_F(GloamAIBehaviorInteractTest, ASecureTheBenchDoesNotOfferStaysSecureAndFinishesAtOnceWithoutWalking) {
  const FVector Before = Guard->Location;
  UGloamAIBehaviorInteract* Interact = StartBesideIdle(FName(TEXT("Secure")));
  ASSERT_NE(Interact, nullptr);
  // The bench supports neither side of a door; it has no such interaction to reserve.
  EXPECT_EQ(Interact->mInteractionName, FName(TEXT("Secure")));
  EXPECT_EQ(GuardTickets(), 0);
  EXPECT_EQ(Guard->mInteractionSlotTicket, nullptr);
  EXPECT_EQ(Interact->mGotoBehavior, nullptr);
  // Its first update finished it: the manager ends it at the next.
  EXPECT_TRUE(Interact->IsSucceeded());
  Manager->Update(0.f);
  EXPECT_EQ(Manager->mStartedBehaviors.FindItemIndex(Interact), INDEX_NONE);
  EXPECT_EQ(Guard->Location, Before);
}

TEST_F(GloamAIBehaviorInteractTest, InsideAnInteractionTheNewOneIsASubActionOfTheCurrentObjectWithoutReservation) {
  Guard->mInteractingSmartObject = Bench;
  UGloamAIBehaviorInteract* Interact = StartBesideIdle(NameOccupy);
  ASSERT_NE(Interact, nullptr);
  EXPECT_EQ(Interact->mSmartObject.GetObject(), Bench);
  EXPECT_EQ(GuardTickets(), 0);
  EXPECT_EQ(Interact->mGotoBehavior, nullptr);
  EXPECT_EQ(Interact->mInteractState, UGloamAIBehaviorInteract::INTERACT_Interacting);
  Guard->mInteractingSmartObject = nullptr;
  EndByHand(Interact);
}

TEST_F(GloamAIBehaviorInteractTest, CompletedWhileSittingTheGuardLeavesAndFinishesOnlyOnceTheBenchLetsHimGo) {
  Guard->mInteractionPlacement = 1;
  UGloamAIBehaviorInteract* Interact = StartBesideIdle(NameOccupy);
  ASSERT_NE(Interact, nullptr);
  // Snapped onto the seat: no walk.
  EXPECT_EQ(Interact->mGotoBehavior, nullptr);
  for (INT Frame = 0; Frame < 30 && !Slot->mCurrentTicket; ++Frame) Map->Level.Tick(FrameTime);
  ASSERT_NE(Slot->mCurrentTicket, nullptr) << "the bench never took his interaction";
  UGloamPawnARInteract* Request = Guard->mCurrentInteractionRequest;
  ASSERT_NE(Request, nullptr);

  // A stimulus of the hero using the bench under him is refused.
  Map->Hero->mInteractingSmartObject = Bench;
  auto* Stimulus = ConstructObject<UGloamAIEventStimulus>();
  Stimulus->mSeverity = 3;
  EXPECT_EQ(Interact->HandleStimulusEvent(Stimulus), 2);
  EXPECT_TRUE(Interact->mInteractFlags & UGloamAIBehaviorInteract::INTERACTFLAG_StimulusRefused);
  Map->Hero->mInteractingSmartObject = nullptr;
  auto* Hearer = ConstructObject<UInteractTestStimulusHearer>(Guard);
  auto* Listener = ConstructObject<UGloamPawn_NPCAIEventListener>(Guard);
  Listener->__OnNewStimulus__Delegate.Bind(Hearer, FName(TEXT("HeardStimulus")));
  Guard->AddAIEventListener(Listener);

  Interact->Complete(0);
  EXPECT_EQ(Interact->mInteractState, UGloamAIBehaviorInteract::INTERACT_Leaving);
  EXPECT_TRUE(Request->IsLeaveRequested());
  // Still his until the bench has let him go.
  EXPECT_EQ(GuardTickets(), 1);
  Manager->Update(0.f);
  EXPECT_NE(Manager->mStartedBehaviors.FindItemIndex(Interact), INDEX_NONE);
  INT Frame = 0;
  for (; Frame < 30 && Manager->mStartedBehaviors.FindItemIndex(Interact) != INDEX_NONE; ++Frame) Map->Level.Tick(FrameTime);
  EXPECT_LT(Frame, 30) << "the leave never finished the behaviour";
  EXPECT_TRUE(Request->IsEnded());
  EXPECT_EQ(GuardTickets(), 0);
  EXPECT_EQ(Slot->mCurrentTicket, nullptr);
  EXPECT_FALSE(Guard->IsInteracting());
  EXPECT_EQ(Guard->mInteractionPlacement, 2);
  // As it ended, the severe stimulus it refused sent him one of his own at the hero.
  ASSERT_EQ(Hearer->mHeard.Num(), 1);
  EXPECT_EQ(Hearer->mHeard(0)->mType, 54);
  EXPECT_EQ(Hearer->mHeard(0)->mSource, Map->Hero);
  EXPECT_EQ(Hearer->mHeard(0)->mLocation, Map->Hero->Location);
  Guard->RemoveAIEventListener(Listener);
}

TEST_F(GloamAIBehaviorInteractTest, TheBuilderTakesTheStepsObjectOrTheOneItsKeyNamesAndItsInteractionOnlyWithAnObject) {
  ASSERT_NE(Guard->mKnowledgeHolder, nullptr);
  auto* Known = ConstructObject<UGAIK_Actor>(Guard);
  Known->mActor = Bench;
  Guard->mKnowledgeHolder->AddKnowledge(FName(TEXT("InteractTestBench")), Known);
  auto* Builder = ConstructObject<UGloamAIBehaviorBuilderInteract>(Guard);
  Builder->SetController(AI);
  const FName Occupy = NameOccupy;
  struct FCase {
    AGloamSmartObject* Target;
    const TCHAR* Key;
    AGloamSmartObject* Expected;
  };
  for (const FCase Case : {FCase{Bench, TEXT("None"), Bench}, FCase{nullptr, TEXT("InteractTestBench"), Bench},
                           FCase{nullptr, TEXT("NothingKnown"), nullptr}}) {
    SCOPED_TRACE(Case.Key);
    auto* Step = Cast<UGGA_Interact>(GetPoolManager()->GetAction(UGGA_Interact::StaticClass()));
    ASSERT_NE(Step, nullptr);
    Step->mTarget = Case.Target;
    Step->mTargetKey = FName(Case.Key);
    std::memcpy(&Step->mInteractionParam, &Occupy, sizeof(FName));
    auto* Interact = Cast<UGloamAIBehaviorInteract>(Builder->Build(Step));
    ASSERT_NE(Interact, nullptr);
    EXPECT_EQ(Interact->mSmartObject.GetObject(), Case.Expected);
    EXPECT_EQ(Interact->mInteractionName, Case.Expected ? Occupy : FName());
    Interact->SetInUse(FALSE);
    GetPoolManager()->ReleaseAction(Step);
  }
  EXPECT_EQ(Builder->Build(Cast<UGGA_Idle>(GetPoolManager()->GetAction(UGGA_Idle::StaticClass()))), nullptr) << "a step of another class";
}

}  // namespace

// -- The interaction request itself, on the guard and the bench ---------------------------------------

class InteractionRequestTest : public GloamAIBehaviorInteractTest {
protected:
  // A request on the bench on a ticket of the guard's, queued on him and heard.
  UGloamPawnARInteract* QueueOnTheBench(FName _Action) {
    EXPECT_TRUE(Bench->CanReserveInteractionSlot(Guard, GSOTICKET_Shared, 2, NameOccupy, NAME_None));
    Ticket = Bench->ReserveInteractionSlot(Guard, GSOTICKET_Shared, 2, NameOccupy, NAME_None);
    EXPECT_NE(Ticket, nullptr);
    if (!Ticket) return nullptr;
    Ticket->mActionId = _Action;
    auto* Request = ConstructObject<UGloamPawnARInteract>(Guard);
    Request->mSmartObject = Bench;
    Request->mTicketId = Ticket->mTicketId;
    Request->mInteractionName = _Action;
    Hearer = ConstructObject<UInteractTestRequestHearer>(Guard);
    Hearer->mWatched = Request;
    Guard->AddActionRequestListenerPair(Hearer, Hearer);
    EXPECT_TRUE(Request->QueueOn(Guard));
    return Request;
  }
  UGSOInteractionSlotTicket* Ticket = nullptr;
  UInteractTestRequestHearer* Hearer = nullptr;
};

TEST_F(InteractionRequestTest, AnInteractionTheObjectRefusesEndsCancelledInItsFirstFrame) {
  UGloamPawnARInteract* Request = QueueOnTheBench(FName(TEXT("NoSuchInteraction")));
  ASSERT_NE(Request, nullptr);
  Map->Level.Tick(FrameTime);
  EXPECT_EQ(Hearer->mLog, (std::vector<std::string>{"queued", "started", "cancelled"}));
  EXPECT_FALSE(Request->IsActive());
  EXPECT_TRUE(Request->IsInteractionFinished());
  EXPECT_EQ(Guard->mInteractingSmartObject, nullptr);
  EXPECT_FALSE(Guard->mbSOInteractionDone);
}

TEST_F(InteractionRequestTest, ATakenInteractionRunsUntilThePawnsInteractionIsDoneAndACancelWaitsForIt) {
  UGloamPawnARInteract* Request = QueueOnTheBench(NameOccupy);
  ASSERT_NE(Request, nullptr);
  for (INT Frame = 0; Frame < 30 && !Slot->mCurrentTicket; ++Frame) Map->Level.Tick(FrameTime);
  ASSERT_EQ(Slot->mCurrentTicket, Ticket) << "the bench never took the interaction";
  ASSERT_TRUE(Request->IsActive());
  EXPECT_EQ(Guard->mInteractingSmartObject, Bench);
  EXPECT_FALSE(Guard->mbSOInteractionDone);

  // Asked to cancel, it asks the bench and runs on until the bench lets him go; a second, forced
  // cancel asks the bench once more.
  Request->Cancel(0);
  EXPECT_TRUE(Request->IsActive());
  EXPECT_TRUE(Request->IsStopped());
  EXPECT_EQ(Request->mCancelMode, UGloamPawnARInteract::INTERACTCANCEL_Requested);
  Request->Cancel(2);
  EXPECT_EQ(Request->mCancelMode, UGloamPawnARInteract::INTERACTCANCEL_Forced);
  EXPECT_TRUE(Request->IsActive());
  INT Frame = 0;
  for (; Frame < 150 && Request->IsActive(); ++Frame) Map->Level.Tick(FrameTime);
  EXPECT_FALSE(Request->IsActive());
  EXPECT_EQ(Hearer->mLog, (std::vector<std::string>{"queued", "started", "cancelled"}));
  EXPECT_EQ(Guard->mInteractingSmartObject, nullptr);
  EXPECT_EQ(Request->mSmartObject, nullptr);
}

TEST_F(InteractionRequestTest, CancelledWithItsObjectGoneItEndsOnlyOnceThePawnsInteractionIsDone) {
  UGloamPawnARInteract* Request = QueueOnTheBench(NameOccupy);
  ASSERT_NE(Request, nullptr);
  for (INT Frame = 0; Frame < 30 && !Slot->mCurrentTicket; ++Frame) Map->Level.Tick(FrameTime);
  ASSERT_TRUE(Request->IsActive());
  Request->mSmartObject = nullptr;
  Request->Cancel(0);
  EXPECT_EQ(Request->mCancelMode, UGloamPawnARInteract::INTERACTCANCEL_Nothing);
  EXPECT_TRUE(Request->IsStopped());
  Guard->mbSOInteractionDone = 0;
  Guard->UpdateActionRequests(FrameTime);
  EXPECT_TRUE(Request->IsActive()) << "nothing marked his interaction done";
  Guard->mbSOInteractionDone = 1;
  Guard->UpdateActionRequests(FrameTime);
  EXPECT_FALSE(Request->IsActive());
  EXPECT_EQ(Hearer->mLog, (std::vector<std::string>{"queued", "started", "cancelled"}));
}
