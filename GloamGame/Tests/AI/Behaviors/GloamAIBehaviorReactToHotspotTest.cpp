// The hotspot reaction: staggered waits, the look (with and without a bark) and the stage before
// it, the animation reaction, where the knowledge is filed, the stimuli it answers itself, and the
// "React" step's builder choice; and the reaction of an NPC busy in a smart object.
#include "Behaviors/GloamAIBehaviorReactFromSO.h"
#include "Behaviors/GloamAIBehaviorReactToHotspot.h"
#include "Data/GSOInteractionSlot.h"
#include "GloamAIEventOverride.h"
#include "GloamPawnARInteract.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "Behaviors/GloamAIBehaviorReactToStimulus.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "GameStateMachineBase.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "Planning/GloamGOAPAction.h"
#include "TestLevelBuilder.h"
#include "UnTargetPoint.h"

#include <gtest/gtest.h>

namespace {

// Also the index of this subtype's wait in the settings' RangeTable.
constexpr BYTE TestSubtype = 2;

// One NPC with a filled reaction knowledge, driven by hand: tests start a behaviour directly and
// call its Update, so time passes only as far as they say.
class GloamAIBehaviorReactToHotspotTest : public testing::Test {
protected:
  // The pawn comes before the disturbance because it is the disturbance's outer and holds the
  // knowledge it is written into. The marker is the actor the reaction looks at.
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 3000.f, 3000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    // The settings are written on the next line, so a missing manager has to stop the test here.
    ASSERT_TRUE(Game->AIManager && Game->AIManager->Settings);
    // No wait unless a test gives the subtype a step.
    Game->AIManager->Settings->RangeTable.Empty();
    Pawn = MakeNPC(FVector(0, 0, 100));
    ASSERT_TRUE(Pawn);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    Disturbance = ConstructObject<UGloamAIDisturbance>(Pawn);
    Disturbance->Type = 4;
    Disturbance->Subtype = TestSubtype;
    Reaction = Entry(Pawn, NAME_ReactionDisturbance);
    Reaction->SetDisturbance(Disturbance);
    Marker = Level.Spawn<ATargetPoint>(FVector(600, 0, 100));
    Reaction->SetMarker(Marker);
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  // Makes an NPC that can run the reaction by itself, with its own manager, knowledge and
  // awareness, so a test can have several side by side. Returns null when the spawn fails, which
  // the callers assert on.
  AGloamPawn_NPC* MakeNPC(const FVector& _Where) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(_Where, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                     AGloamAIPuppetController::StaticClass()));
    if (!NPC) return nullptr;
    auto* NPCController = Cast<AGloamAIController>(NPC->Controller);
    auto* Behaviors = ConstructObject<UGloamAIBehaviorManager>(NPC);
    Behaviors->Init(NPCController);
    NPCController->mBehaviorManager = Behaviors;
    NPC->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(NPC);
    NPC->mKnowledgeHolder->Init(NPC);
    // Added only when the pawn has none, because SetAwareness below writes into it.
    if (!NPC->mContainerManager) NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
    SetAwareness(NPC, 2, 2);
    // The entry reacted to and the three it may be filed under. They all start empty, and Entry
    // finds them by these same names.
    for (EName Key : {NAME_ReactionDisturbance, NAME_SuspiciousDisturbance, NAME_AlertDisturbance, NAME_ChaseDisturbance}) {
      NPC->mKnowledgeHolder->AddKnowledge(FName(Key), ConstructObject<UGAIK_Disturbance>(NPC));
    }
    return NPC;
  }
  // Writes the current and the pending level directly, without a transition, so a test can hold
  // the NPC between two levels.
  static void SetAwareness(AGloamPawn_NPC* _NPC, BYTE _Current, BYTE _Requested) {
    _NPC->mContainerManager->mCurrentContainer = _Current;
    _NPC->mContainerManager->mRequestedContainer = _Requested;
  }
  static UGAIK_Disturbance* Entry(AGloamPawn_NPC* _NPC, EName _Key) {
    return _NPC->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(_Key));
  }
  // No bark: the disturbance is flagged for the pawn and the handling mode is low.
  void SilenceBark() { Disturbance->EntryByNPC.Set(Pawn, UGloamAIDisturbance::ENTRY_Flagged); }

  // Starts the reaction outside the behaviour manager. The flags must be set before Init, which
  // passes them on to the machine's context.
  UGloamAIBehaviorReactToHotspot* Start(AGloamPawn_NPC* _NPC, DWORD _Flags = 0) {
    auto* Behavior = Cast<UGloamAIBehaviorReactToHotspot>(
        ConstructPooledObject(_NPC, UGloamAIBehaviorReactToHotspot::StaticClass()));
    Behavior->mFlags = _Flags;
    Behavior->Init(Cast<AGloamAIController>(_NPC->Controller));
    Behavior->Start();
    return Behavior;
  }
  // False when there is no machine, so it can be asked of a behaviour that never got one.
  static UBOOL In(UGloamAIBehaviorReactToHotspot* _Behavior, INT _StateId) {
    return _Behavior->mMachine && _Behavior->mMachine->IsInState(_StateId);
  }
  // A step of 0 seconds lets the machine change state without using up any waiting time.
  static void Tick(UGloamAIBehaviorReactToHotspot* _Behavior, FLOAT _Seconds, INT _Steps = 1) {
    for (INT Step = 0; Step < _Steps; ++Step) _Behavior->Update(_Seconds);
  }
  // Builds an event with just the two values the reactions are tested on.
  UGloamAIEventStimulus* Stimulus(BYTE _Kind, BYTE _Severity) {
    auto* Event = ConstructObject<UGloamAIEventStimulus>(Pawn);
    Event->mType = _Kind;
    Event->mSeverity = _Severity;
    return Event;
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("ReactToHotspotMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIDisturbance* Disturbance = nullptr;
  UGAIK_Disturbance* Reaction = nullptr;
  ATargetPoint* Marker = nullptr;
};

// Both NPCs react to the same disturbance. The first waits one step of 2 seconds and the second
// two steps, so a group does not react in the same instant.
TEST_F(GloamAIBehaviorReactToHotspotTest, ASecondNPCReactingToTheSameSubtypeWaitsLongerThanTheFirst) {
  UGloamAISettings* Settings = Game->AIManager->Settings;
  // The table is looked up by subtype, so the entries below TestSubtype have to exist too. They
  // stay at zero.
  for (INT Index = 0; Index <= TestSubtype; ++Index) Settings->RangeTable.AddItem(FGloamAIRange{0.f, 0.f});
  // Equal ends leave a single possible wait, which makes the expected 2 and 4 seconds exact.
  Settings->RangeTable(TestSubtype) = FGloamAIRange{2.f, 2.f};
  AGloamPawn_NPC* Second = MakeNPC(FVector(0, 300, 100));
  ASSERT_TRUE(Second);
  Entry(Second, NAME_ReactionDisturbance)->SetDisturbance(Disturbance);

  UGloamAIBehaviorReactToHotspot* First = Start(Pawn);
  UGloamAIBehaviorReactToHotspot* Later = Start(Second);
  ASSERT_TRUE(First->mContext && Later->mContext);
  // Enters the wait and sets its length, but takes no time off it.
  Tick(First, 0.f);
  Tick(Later, 0.f);
  EXPECT_FLOAT_EQ(First->mContext->ReactionDelay, 2.f);
  EXPECT_FLOAT_EQ(Later->mContext->ReactionDelay, 4.f);
  EXPECT_TRUE(In(Later, ReactWaitState::StaticStateTypeId()));

  // Only the wait counts down; the first reacts once its 2 seconds are over.
  Tick(First, 1.f);
  EXPECT_TRUE(In(First, ReactWaitState::StaticStateTypeId()));
  // The second of two one-second steps uses up the wait, and the empty step after it leaves time
  // for the state change. The other NPC got no time at all, so it still waits.
  Tick(First, 1.f);
  Tick(First, 0.f);
  EXPECT_FALSE(In(First, ReactWaitState::StaticStateTypeId()));
  EXPECT_TRUE(In(Later, ReactWaitState::StaticStateTypeId()));
}

// A pending awareness of 2 puts a stance stage before the look, and the other levels go straight
// to the look. Both end up in the same state after one update, so WantedStance is what tells them
// apart.
TEST_F(GloamAIBehaviorReactToHotspotTest, LookKindWithPendingAwarenessTwoTakesTheStageFirstThenLooks) {
  Reaction->mReactionKind = 1;
  struct FCase {
    // Current awareness, pending awareness and the stance the context should want: {1, 2, 2} takes
    // the stage, and the two rows with pending 4 keep 1.
    BYTE Awareness;
    BYTE Pending;
    INT StageId;
  } const Cases[] = {{1, 2, 2}, {2, 4, 1}, {4, 4, 1}};
  // The pawn already stands in the stance its controller wants for the stage.
  FGloamAIStance Wanted;
  // Copying the wanted stance and hands onto the pawn leaves the stage nothing to change, so it
  // finishes within the same update.
  Controller->GetDesiredStance(Wanted, 2);
  Pawn->mStance = Wanted.mStance;
  Pawn->mPropInHand[0] = Wanted.mFirstHandOut;
  Pawn->mPropInHand[1] = Wanted.mSecondHandOut;
  for (const FCase& Case : Cases) {
    SetAwareness(Pawn, Case.Awareness, Case.Pending);
    UGloamAIBehaviorReactToHotspot* Behavior = Start(Pawn);
    ASSERT_TRUE(Behavior->mContext);
    Tick(Behavior, 0.f);
    // The stage child is done at once and the look takes its place; the look barks, so it lasts.
    EXPECT_TRUE(In(Behavior, ReactLookState::StaticStateTypeId())) << (int)Case.Pending;
    EXPECT_FALSE(In(Behavior, ReactStageState::StaticStateTypeId())) << (int)Case.Pending;
    EXPECT_EQ(Behavior->mContext->WantedStance, Case.StageId) << "only pending awareness 2 takes the stage";
    // Ended by hand so that the next case starts without a running reaction.
    Behavior->End();
  }

  // Without a bark the look is over at once and the reaction is filed as suspicious.
  SilenceBark();
  SetAwareness(Pawn, 1, 2);
  UGloamAIBehaviorReactToHotspot* Behavior = Start(Pawn);
  Tick(Behavior, 0.1f, 2);
  EXPECT_TRUE(Behavior->IsSucceeded());
  EXPECT_EQ(Entry(Pawn, NAME_SuspiciousDisturbance)->mDisturbance, Disturbance);
}

// The look has two ways out, its own timer and the end of its bark. Each is tested on a separate
// NPC, so time spent on the first cannot end the second.
TEST_F(GloamAIBehaviorReactToHotspotTest, TheLookEndsAfterFiveSecondsOrWhenAFeedbackOneBarkFinishes) {
  Reaction->mReactionKind = 1;
  SetAwareness(Pawn, 4, 4);
  // Unflagged: the look barks, so it waits.
  UGloamAIBehaviorReactToHotspot* Timed = Start(Pawn);
  Tick(Timed, 0.f);
  ASSERT_TRUE(In(Timed, ReactLookState::StaticStateTypeId()));
  EXPECT_EQ(Timed->mContext->FocusActor, Marker);
  // Four steps of one second stay below the limit of five. The two steps of 1.1 that follow bring
  // the total to 6.2.
  Tick(Timed, 1.f, 4);
  EXPECT_TRUE(In(Timed, ReactLookState::StaticStateTypeId())) << "4 of its 5 seconds";
  Tick(Timed, 1.1f, 2);
  EXPECT_TRUE(Timed->IsSucceeded());
  EXPECT_EQ(Entry(Pawn, NAME_AlertDisturbance)->mDisturbance, Disturbance) << "awareness 4 files it as alert";

  AGloamPawn_NPC* Other = MakeNPC(FVector(0, -300, 100));
  ASSERT_TRUE(Other);
  SetAwareness(Other, 4, 4);
  UGAIK_Disturbance* OtherReaction = Entry(Other, NAME_ReactionDisturbance);
  OtherReaction->SetDisturbance(Disturbance);
  OtherReaction->mReactionKind = 1;
  UGloamAIBehaviorReactToHotspot* Barked = Start(Other);
  Tick(Barked, 0.f);
  ASSERT_TRUE(In(Barked, ReactLookState::StaticStateTypeId()));
  // The type of feedback decides and not how the bark ended: a completed bark of type 2 is
  // ignored, while a cancelled one of type 1 ends the look. The ignored case has to come first,
  // because both use the same behaviour.
  struct FCase {
    BYTE Feedback;
    BYTE State;
    UBOOL bEnds;
  } const Cases[] = {
      {2, UGloamBarkRequestBase::BARKSTATE_Completed, FALSE},
      {1, UGloamBarkRequestBase::BARKSTATE_Cancelled, TRUE},
  };
  for (const FCase& Case : Cases) {
    auto* Bark = ConstructObject<UGloamAIBarkRequest>(Other);
    Bark->Params.FeedbackType = Case.Feedback;
    Bark->mState = Case.State;
    Barked->OnBarkRequestCompleted(Bark);
    // Adds 0.2 seconds per case, far too little for the five-second timer to be the reason it
    // ends.
    Tick(Barked, 0.1f, 2);
    EXPECT_EQ(Barked->IsSucceeded(), Case.bEnds) << "feedback " << (int)Case.Feedback;
  }
}

// A kind other than the look plays an animation and waits for that one request to end. No timer
// stops it within the 1.5 seconds tried here.
TEST_F(GloamAIBehaviorReactToHotspotTest, AnotherKindPlaysTheReactionTowardTheDisturbanceUntilItsRequestEnds) {
  Reaction->mReactionKind = 3;
  SilenceBark();
  // Added by hand before the start, so that the reaction request has somewhere to go and can be
  // read back.
  Pawn->mAnimComponent = ConstructObject<UGloamNPCAnimComponent>(Pawn);
  Pawn->mAnimComponent->mOwnerPawn = Pawn;
  // Moved to the pawn's side, so that the expected angle is clearly not zero.
  Marker->SetLocation(FVector(0, 600, 100));
  UGloamAIBehaviorReactToHotspot* Behavior = Start(Pawn);
  Tick(Behavior, 0.f);
  ASSERT_TRUE(In(Behavior, ReactAnimationState::StaticStateTypeId()));
  const FGloamNPCReactionRequest* Played = NPCAnimGetReactionRequest(Pawn->mAnimComponent);
  ASSERT_TRUE(Played);
  EXPECT_EQ(Played->mKind, 3);
  // Only the direction matters for a yaw, so a vector of 500 along +Y does for a marker 600 units
  // away.
  EXPECT_NEAR(Played->mAngle, SignedYawTo(FVector(0, 500, 0), Pawn->Rotation), 1e-4f);
  Tick(Behavior, 0.5f, 3);
  EXPECT_FALSE(Behavior->IsSucceeded()) << "the reaction is still playing";

  // The behaviour goes by which request ended: a different one must leave it playing.
  Behavior->OnRequestedActionEnded(ConstructObject<UGloamPawnARAnimActionRequest>(Pawn));
  Tick(Behavior, 0.1f);
  EXPECT_FALSE(Behavior->IsSucceeded()) << "another request's end";
  Behavior->OnRequestedActionEnded(Behavior->mActionRequest);
  Tick(Behavior, 0.1f, 2);
  EXPECT_TRUE(Behavior->IsSucceeded());
}

// A chase that is already known must not be replaced by a later reaction. The second half empties
// the entry and shows that the same reaction is then filed there.
TEST_F(GloamAIBehaviorReactToHotspotTest, AtAwarenessFiveAnExistingChaseDisturbanceIsKept) {
  Reaction->mReactionKind = 1;
  SilenceBark();
  SetAwareness(Pawn, 5, 5);
  UGAIK_Disturbance* Chase = Entry(Pawn, NAME_ChaseDisturbance);
  UGloamAIDisturbance* Chased = ConstructObject<UGloamAIDisturbance>(Pawn);
  Chase->SetDisturbance(Chased);
  UGloamAIBehaviorReactToHotspot* Behavior = Start(Pawn);
  Tick(Behavior, 0.1f, 4);
  ASSERT_TRUE(Behavior->IsSucceeded());
  EXPECT_EQ(Chase->mDisturbance, Chased);

  // With an empty chase knowledge the reaction is filed there.
  Chase->SetDisturbance(nullptr);
  Behavior = Start(Pawn);
  Tick(Behavior, 0.1f, 4);
  ASSERT_TRUE(Behavior->IsSucceeded());
  EXPECT_EQ(Chase->mDisturbance, Disturbance);
}

// A new holder has none of the entries MakeNPC adds, so there is nothing to react to: no context
// is made and Start does not leave the behaviour started.
TEST_F(GloamAIBehaviorReactToHotspotTest, WithoutAReactionKnowledgeNoMachineRunsAndTheBehaviorIsAborted) {
  Pawn->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(Pawn);
  Pawn->mKnowledgeHolder->Init(Pawn);
  UGloamAIBehaviorReactToHotspot* Behavior = Start(Pawn);
  EXPECT_EQ(Behavior->mContext, nullptr);
  EXPECT_FALSE(Behavior->IsMachineStarted());
  EXPECT_FALSE(Behavior->IsStarted());
}

// One running behaviour answers a series of stimuli. The disturbance is changed between calls, so
// the answers show that its type and subtype are read at the time of each event and not copied at
// the start.
TEST_F(GloamAIBehaviorReactToHotspotTest, NewStimuliAreAnsweredByTheBehaviorItself) {
  UGloamAIGlobalDisturbancesManager* Global = Game->AIManager->mGlobalDisturbancesManager;
  ASSERT_TRUE(Global);
  auto* Hero = ConstructObject<UGloamAIDisturbance>(Global);
  // A separate object in the global list. It is tied to the pawn's own disturbance only by the
  // shared type 1, and its repeat timer is the one that counts.
  Hero->Type = 1;
  Global->mDisturbances.AddItem(Hero);
  Disturbance->Type = 1;
  Reaction->mReactionKind = 1;
  Reaction->mLevel = 1;
  UGloamAIBehaviorReactToHotspot* Behavior = Start(Pawn);
  ASSERT_TRUE(Behavior->mContext);

  Hero->RepeatTimer = 2.f;
  EXPECT_EQ(Behavior->HandleStimulusEvent(Stimulus(8, 2)), 1) << "the hero disturbance repeats";
  EXPECT_EQ(Behavior->HandleStimulusEvent(Stimulus(8, 3)), 0) << "severity 3 below awareness 4";
  Hero->RepeatTimer = 0.f;
  EXPECT_EQ(Behavior->HandleStimulusEvent(Stimulus(8, 2)), 0) << "the repeat has run out";

  // Severity can turn the answer around: for subtype 2 and kind 7, severity 1 gives 1 and severity
  // 2 gives 0. Subtype 26 with kind 5 gives 2.
  struct FCase {
    BYTE Type;
    BYTE Subtype;
    BYTE Kind;
    BYTE Severity;
    INT Expected;
  } const Cases[] = {
      {4, 33, 12, 1, 1}, {4, 38, 12, 2, 0}, {4, 2, 7, 1, 1}, {4, 2, 7, 2, 0}, {4, 26, 5, 3, 2}, {4, 27, 6, 1, 0},
  };
  for (const FCase& Case : Cases) {
    Disturbance->Type = Case.Type;
    Disturbance->Subtype = Case.Subtype;
    EXPECT_EQ(Behavior->HandleStimulusEvent(Stimulus(Case.Kind, Case.Severity)), Case.Expected)
        << "subtype " << (int)Case.Subtype << " kind " << (int)Case.Kind << " severity " << (int)Case.Severity;
  }
}

// The same builder and step give different behaviours depending on whether the step carries a
// stimulus.
TEST_F(GloamAIBehaviorReactToHotspotTest, TheReactStepBuildsTheHotspotReactionUnlessAStimulusIsHanded) {
  auto* Builder = ConstructObject<UGloamAIBehaviorBuilderReactToHotspot>(Pawn);
  Builder->SetController(Controller);
  auto* Step = ConstructObject<UGGA_ReactToStimulus>(Pawn);
  Step->mReactFlags = 1;
  // The behaviour is built but not started. Its context is already there, since Init makes it.
  auto* Built = Cast<UGloamAIBehaviorReactToHotspot>(Builder->Build(Step));
  ASSERT_TRUE(Built);
  ASSERT_TRUE(Built->mContext);
  EXPECT_EQ(Built->mContext->bForceNpcBark, 1) << "the flag reaches the machine through Init";
  EXPECT_EQ(Built->mContext->Knowledge, Reaction);

  // Adding a stimulus to the step is the only change, so it alone explains the other class.
  Step->mStimulusEvent = Stimulus(UGloamAIBehaviorReactToStimulus::HandedStimulusType, 1);
  auto* Handed = Cast<UGloamAIBehaviorReactToStimulus>(Builder->Build(Step));
  ASSERT_TRUE(Handed);
  EXPECT_EQ(Handed->mStimulus, Step->mStimulusEvent);
}


// A post the NPC occupies: it answers the reaction sub-action as the test sets it and notes it.
class AReactTestPost : public AGloamSmartObject {
  DECLARE_CLASS(AReactTestPost, AGloamSmartObject, 0, ReactFromSOTests)

public:
  // The status given back for a request: 0 accepts it, and the refusal test uses 4.
  BYTE Status = 0;
  INT Requests = 0;
  BYTE ReactionType = 0;
  FName ActionId;
  INT Releases = 0;

  // Notes what was asked and answers with the status the test chose. The cast is not checked, so
  // this post may only be sent the reaction kind of sub-action event.
  FGloamSORequestResult RequestSubActionEvent(FGloamSmartObjectSubActionEvent& _Event) override {
    ++Requests;
    ActionId = _Event.mActionId;
    ReactionType = static_cast<FGloamSmartObjectAIReactionSubActionEvent&>(_Event).mReactionType;
    FGloamSORequestResult Result;
    Result.mResultCode = 0;
    Result.mStatus = Status;
    return Result;
  }
  // Counts the call and leaves the ticket alone, so the pawn's cleared ticket is the behaviour's
  // own doing.
  void ReleaseInteractionSlot(UObject* /*_Interactant*/, UGSOInteractionSlotTicket* /*_Ticket*/) override { ++Releases; }
  UObject* GetImplementor() override { return this; }
};
IMPLEMENT_CLASS(AReactTestPost) {}

// Reuses the hotspot scene, with its NPC, disturbance and marker, and puts the NPC into a smart
// object.
class GloamAIBehaviorReactFromSOTest : public GloamAIBehaviorReactToHotspotTest {
protected:
  // The package has to be registered before the post is spawned, and the base SetUp has to run
  // before that because it makes the level and the pawn.
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("ReactFromSOTests"), [](FNativePackageContents& P) { P.Class<AReactTestPost>(); });
    GloamAIBehaviorReactToHotspotTest::SetUp();
    Post = Level.Spawn<AReactTestPost>(FVector(40, 0, 100));
    ASSERT_TRUE(Post);
    // These fields describe an NPC in the middle of an interaction. Request, ticket and physics
    // are also what a releasing reaction has to undo, and the tests check each of them.
    Pawn->mInteractingSmartObject = Post;
    Pawn->mCurrentInteractionName = FName(TEXT("Occupy"));
    Pawn->mCurrentInteractionRequest = ConstructObject<UGloamPawnARInteract>(Pawn);
    Pawn->mInteractionSlotTicket = ConstructObject<UGSOInteractionSlotTicket>(Post);
    Pawn->SetPhysics(PHYS_Interpolating);
  }
  // The "React" step's builder picks the smart-object reaction for the busy NPC.
  UGloamAIBehaviorReactFromSO* Build() {
    auto* Builder = ConstructObject<UGloamAIBehaviorBuilderReactToHotspot>(Pawn);
    Builder->SetController(Controller);
    // The cast gives null if the builder picks any other behaviour, and the tests assert on that.
    // The start is direct, without the behaviour manager.
    auto* Behavior = Cast<UGloamAIBehaviorReactFromSO>(Builder->Build(ConstructObject<UGGA_ReactToStimulus>(Pawn)));
    if (Behavior) Behavior->Start();
    return Behavior;
  }

  AReactTestPost* Post = nullptr;
};

// With kind 2 and level 2 the post is asked for reaction 4, a kind that takes the NPC out of the
// post. Finishing then depends on the NPC having left.
TEST_F(GloamAIBehaviorReactFromSOTest, HandlingModeTwoPlaysKindFourAndReleasesTheNPCOnceItLeavesThePost) {
  Reaction->mReactionKind = 2;
  Reaction->mLevel = 2;
  UGloamAIBehaviorReactFromSO* Behavior = Build();
  ASSERT_TRUE(Behavior);
  EXPECT_EQ(Post->Requests, 1);
  EXPECT_EQ(Post->ActionId, FName(TEXT("React")));
  EXPECT_EQ(Post->ReactionType, 4);
  EXPECT_EQ(Behavior->mbInteractionStarted, 1);

  // The sub-action's end does not finish a releasing kind: the NPC's leaving the post does.
  Behavior->OnSOSubActionDone(Pawn, TRUE);
  Behavior->Update(0.1f);
  EXPECT_FALSE(Behavior->IsSucceeded());
  // Sets by hand the flag that reports the NPC as out of the post. The next update sees it,
  // finishes and gives the slot back exactly once.
  Pawn->mAIFlags |= 1u << 21;
  Behavior->Update(0.1f);
  EXPECT_TRUE(Behavior->IsSucceeded());
  EXPECT_FALSE(Pawn->mAIFlags & AGloamPawn_NPC::NPCAI_ReactionInSmartObject);
  EXPECT_EQ(Pawn->mCurrentInteractionRequest, nullptr);
  EXPECT_EQ(Pawn->Physics, PHYS_Walking);
  EXPECT_EQ(Post->Releases, 1);
  EXPECT_EQ(Pawn->mInteractionSlotTicket, nullptr);
  EXPECT_EQ(Entry(Pawn, NAME_SuspiciousDisturbance)->mDisturbance, Disturbance) << "filed at mindset level 2";
}

// Without the level the post gets kind 2 as it is. The NPC keeps its request, its slot and its
// flag afterwards, since this kind does not release it.
TEST_F(GloamAIBehaviorReactFromSOTest, AnotherKindStaysInThePostAndOnlyASuccessfulSubActionEndFinishesIt) {
  Reaction->mReactionKind = 2;
  UGloamAIBehaviorReactFromSO* Behavior = Build();
  ASSERT_TRUE(Behavior);
  EXPECT_EQ(Post->ReactionType, 2);
  // The failure is reported first, on the same behaviour, to show that it neither finishes the
  // reaction nor blocks the success that follows.
  Behavior->OnSOSubActionDone(Pawn, FALSE);
  Behavior->Update(0.1f);
  EXPECT_FALSE(Behavior->IsSucceeded()) << "a failed sub-action changes nothing";
  Behavior->OnSOSubActionDone(Pawn, TRUE);
  Behavior->Update(0.1f);
  EXPECT_TRUE(Behavior->IsSucceeded());
  EXPECT_TRUE(Pawn->mAIFlags & AGloamPawn_NPC::NPCAI_ReactionInSmartObject);
  EXPECT_NE(Pawn->mCurrentInteractionRequest, nullptr);
  EXPECT_EQ(Post->Releases, 0);
}

// Two ways to get no animation: a refused request leaves the behaviour running with nothing
// started, while kind 0 is over within Start, before any update.
TEST_F(GloamAIBehaviorReactFromSOTest, ARefusingPostLeavesTheReactionWaitingAndKindZeroCompletesAtOnce) {
  Reaction->mReactionKind = 2;
  Post->Status = 4;
  UGloamAIBehaviorReactFromSO* Refused = Build();
  ASSERT_TRUE(Refused);
  EXPECT_EQ(Refused->mbInteractionStarted, 0);
  Refused->Update(0.1f);
  EXPECT_FALSE(Refused->IsSucceeded());
  EXPECT_FALSE(Refused->IsEnded());

  Reaction->mReactionKind = 0;
  // The refused request has been counted already, so the check compares with this number and not
  // with zero.
  const INT Asked = Post->Requests;
  UGloamAIBehaviorReactFromSO* Plain = Build();
  ASSERT_TRUE(Plain);
  EXPECT_TRUE(Plain->IsEnded());
  EXPECT_EQ(Post->Requests, Asked) << "kind 0 asks the post nothing";
}

// Each row asks the same running behaviour about one stimulus and one override. Override 3 is
// answered with 1 for kind 9 but with 0 for kind 2, and kind 9 still gives 0 for override 69.
TEST_F(GloamAIBehaviorReactFromSOTest, StimuliAndOverridesWhileTheReactionRuns) {
  Reaction->mReactionKind = 2;
  Reaction->mLevel = 1;
  UGloamAIBehaviorReactFromSO* Behavior = Build();
  ASSERT_TRUE(Behavior);
  auto Override = [this](BYTE _Kind) {
    auto* Event = ConstructObject<UGloamAIEventOverride>(Pawn);
    Event->mType = _Kind;
    return Event;
  };
  struct FCase {
    BYTE ReactionKind;
    BYTE Subtype;
    BYTE StimulusKind;
    BYTE Severity;
    INT Stimulus;
    BYTE OverrideKind;
    INT Override;
  } const Cases[] = {
      {9, 2, 6, 2, 1, 3, 1},  {2, 2, 6, 2, 0, 3, 0},  {9, 2, 6, 1, 1, 69, 0},
      {4, 2, 6, 2, 1, 67, 0}, {2, 26, 5, 2, 2, 69, 0}, {2, 2, 6, 1, 1, 3, 0},
  };
  for (const FCase& Case : Cases) {
    // Written straight into the running behaviour, so one instance serves all rows. With kind 2,
    // stimulus 6 gives 0 at severity 2 and 1 at severity 1, while kinds 4 and 9 give 1 at severity
    // 2 as well.
    Behavior->mReactionKind = Case.ReactionKind;
    Disturbance->Subtype = Case.Subtype;
    EXPECT_EQ(Behavior->HandleStimulusEvent(Stimulus(Case.StimulusKind, Case.Severity)), Case.Stimulus)
        << "kind " << (int)Case.ReactionKind << " stimulus " << (int)Case.StimulusKind << " severity " << (int)Case.Severity;
    EXPECT_EQ(Behavior->HandleOverrideEvent(Override(Case.OverrideKind)), Case.Override)
        << "kind " << (int)Case.ReactionKind << " override " << (int)Case.OverrideKind;
  }
}

}  // namespace
