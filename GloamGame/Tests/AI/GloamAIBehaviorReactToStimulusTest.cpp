// The reaction behaviour: which stimuli it claims, the handed stimulus that plays nothing, and a
// reaction played through the pawn's requests that ends with the request.
#include "Behaviors/GloamAIBehaviorReactToStimulus.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIPuppetController.h"
#include "GloamAITypedKnowledge.h"
#include "GloamNames.h"
#include "GloamFocusControlHead.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "Planning/GloamGOAPAction.h"
#include "TestLevelBuilder.h"
#include "UnTargetPoint.h"

#include <gtest/gtest.h>

namespace {

// Gives the tests an NPC with the parts the behaviour reads: a puppet controller, a behaviour
// manager, a knowledge holder and a container manager. No AI manager or game loop is set up, so
// time passes only when a test calls Manager->Update or Pawn->UpdateActionRequests.
class GloamAIBehaviorReactToStimulusTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                AGloamAIPuppetController::StaticClass()));
    // A fatal failure here ends SetUp, and gtest then skips the test body, so the pointers below
    // are not used on a missing pawn.
    ASSERT_NE(Pawn, nullptr);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    Controller->mBehaviorManager = Manager;
    Pawn->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(Pawn);
    Pawn->mKnowledgeHolder->Init(Pawn);
    Pawn->mContainerManager = ConstructObject<UGloamAIContainerManager>(Pawn);
    Reaction = AddEntry(NAME_ReactionDisturbance);
    Suspicious = AddEntry(NAME_SuspiciousDisturbance);
    Heard = ConstructObject<UGloamAIDisturbance>(Pawn);
    // Only Reaction starts with Heard. Suspicious stays empty, so finding Heard there later proves
    // that the behaviour carried it over.
    Reaction->SetDisturbance(Heard);
  }
  // Makes a knowledge entry and files it in the pawn's holder under the given name, which is where
  // the behaviour can find it without being handed a pointer.
  UGAIK_Disturbance* AddEntry(EName _Key) {
    UGAIK_Disturbance* Entry = ConstructObject<UGAIK_Disturbance>(Pawn);
    Pawn->mKnowledgeHolder->AddKnowledge(FName(_Key), Entry);
    return Entry;
  }
  UGloamAIBehaviorReactToStimulus* Make() {
    auto* Behavior = Cast<UGloamAIBehaviorReactToStimulus>(
        ConstructPooledObject(Pawn, UGloamAIBehaviorReactToStimulus::StaticClass()));
    Behavior->Init(Controller);
    return Behavior;
  }
  // Sets only the two fields that the claim is decided on here; whatever else the event has keeps
  // its defaults.
  UGloamAIEventStimulus* Stimulus(BYTE _Type, BYTE _Severity) {
    auto* Event = ConstructObject<UGloamAIEventStimulus>(Pawn);
    Event->mType = _Type;
    Event->mSeverity = _Severity;
    return Event;
  }

  FTestLevelBuilder Level;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  UGAIK_Disturbance* Reaction = nullptr;
  UGAIK_Disturbance* Suspicious = nullptr;
  UGloamAIDisturbance* Heard = nullptr;
};

TEST_F(GloamAIBehaviorReactToStimulusTest, ClaimsStimuliByTheDisturbanceKindAndLevel) {
  UGloamAIBehaviorReactToStimulus* Behavior = Make();
  EXPECT_EQ(Behavior->HandleStimulusEvent(Stimulus(5, 0)), 0) << "without knowledge";
  auto* Knowledge = ConstructObject<UGAIK_Disturbance>(Pawn);
  Behavior->mDisturbanceKnowledge = Knowledge;
  EXPECT_EQ(Behavior->HandleStimulusEvent(Stimulus(5, 0)), 0) << "knowledge without a disturbance";
  auto* Disturbance = ConstructObject<UGloamAIDisturbance>(Pawn);
  Knowledge->SetDisturbance(Disturbance);
  Knowledge->mLevel = 2;

  struct FCase {
    BYTE Kind, Type, Severity;
    INT Answer;
  };
  // Kinds 26 and 27 answer 2 to type 5, with severity 3 no bar to kind 27. Kinds 29 and 38 answer
  // 1 to their own type up to severity 2 and 0 at severity 3. The remaining rows pair a kind with
  // a type it does not claim, and expect 0.
  const FCase Cases[] = {
      {26, 5, 0, 2},  {27, 5, 3, 2},  {26, 4, 0, 0},  {29, 29, 2, 1}, {29, 29, 3, 0},
      {29, 5, 0, 0},  {38, 7, 0, 1},  {38, 7, 2, 1},  {38, 7, 3, 0},  {12, 5, 0, 0},
  };
  for (const FCase& Case : Cases) {
    // The knowledge keeps pointing at this one object at level 2, so from row to row only the kind
    // and the stimulus differ.
    Disturbance->Type = Case.Kind;
    EXPECT_EQ(Behavior->HandleStimulusEvent(Stimulus(Case.Type, Case.Severity)), Case.Answer)
        << "kind " << (INT)Case.Kind << " type " << (INT)Case.Type << " severity " << (INT)Case.Severity;
  }
}

TEST_F(GloamAIBehaviorReactToStimulusTest, AHandedStimulusPlaysNothingAndCompletesAfterCarryingTheReactionOver) {
  auto* Builder = ConstructObject<UGloamAIBehaviorBuilderReactToStimulus>(Pawn);
  Builder->SetController(Controller);
  auto* Step = ConstructObject<UGGA_ReactToStimulus>(Pawn);
  // Type 49 stands for a stimulus that is not the handed one: the builder must answer null and
  // make no behaviour for it.
  Step->mStimulusEvent = Stimulus(49, 0);
  EXPECT_EQ(Builder->Build(Step), nullptr) << "only a handed stimulus";
  Step->mStimulusEvent = Stimulus(UGloamAIBehaviorReactToStimulus::HandedStimulusType, 0);
  auto* Behavior = Cast<UGloamAIBehaviorReactToStimulus>(Builder->Build(Step));
  ASSERT_NE(Behavior, nullptr);
  EXPECT_EQ(Behavior->mStimulus, Step->mStimulusEvent);

  Pawn->mContainerManager->mCurrentContainer = 2;
  Manager->StartBehavior(Behavior);
  // A single update has to be enough, since this path waits for no request.
  Manager->Update(0.1f);
  EXPECT_TRUE(Behavior->IsSucceeded()) << "done at its first update";
  EXPECT_EQ(Suspicious->mDisturbance, Heard);
  EXPECT_EQ(Behavior->mReactRequest, nullptr);
  EXPECT_EQ(Behavior->mAnimRequest, nullptr);
  EXPECT_EQ(Pawn->mQueuedActionRequests.Num(), 0);
}

TEST_F(GloamAIBehaviorReactToStimulusTest, AReactionRequestEndsTheBehaviorWhenItEnds) {
  Pawn->mAnimComponent = ConstructObject<UGloamNPCAnimComponent>(Pawn);
  Pawn->mAnimComponent->mOwnerPawn = Pawn;
  Pawn->mContainerManager->mCurrentContainer = 2;
  // Says which of the behaviour's two request members the reaction kind should fill: mReactRequest
  // for kind 1, mAnimRequest for kind 4.
  struct FCase {
    BYTE ReactionKind;
    UBOOL bReactRequest;
  };
  for (const FCase Case : {FCase{1, TRUE}, FCase{4, FALSE}}) {
    // The round before leaves Heard in this entry. Without clearing it, the carry-over check at
    // the end of the second round would pass by itself.
    Suspicious->SetDisturbance(nullptr);
    Reaction->mReactionKind = Case.ReactionKind;
    UGloamAIBehaviorReactToStimulus* Behavior = Make();
    // Knowledge to the NPC's left: a negative angle.
    auto* Knowledge = ConstructObject<UGAIK_Disturbance>(Pawn);
    Knowledge->SetDisturbance(Heard);
    Knowledge->SetMarker(Level.Spawn<ATargetPoint>(Pawn->Location + FVector(0, -500, 0)));
    Behavior->mDisturbanceKnowledge = Knowledge;
    // No AI manager runs here: no delay.
    Manager->StartBehavior(Behavior);
    Manager->Update(0.1f);
    Manager->Update(0.1f);
    // The two members have different pointer types, so one is cast to their common base to let the
    // conditional expression convert the other.
    UGloamPawnActionRequest* Request =
        Case.bReactRequest ? static_cast<UGloamPawnActionRequest*>(Behavior->mReactRequest) : Behavior->mAnimRequest;
    ASSERT_NE(Request, nullptr) << (INT)Case.ReactionKind;
    // This holds in the second round too, so the first round's request must have left the queue by
    // then.
    EXPECT_EQ(Pawn->mQueuedActionRequests.Num(), 1);
    if (Case.bReactRequest) {
      EXPECT_FLOAT_EQ(Behavior->mReactRequest->mDuration, 0.8f);
    } else {
      const FGloamNPCReactionRequest& Anim = *NPCAnimGetReactionRequest(Pawn->mAnimComponent);
      // Compares addresses: the request must point at the animation component's own reaction data,
      // not at a copy of it.
      EXPECT_EQ(Behavior->mAnimRequest->mReactionRequest, &Anim);
      EXPECT_EQ(Anim.mKind, 4);
      EXPECT_EQ(Anim.mStart, 1);
      EXPECT_NEAR(Anim.mAngle, -PI / 2.f, 1e-3f);
    }
    EXPECT_FALSE(Behavior->IsSucceeded()) << "while its request runs";
    Pawn->UpdateActionRequests(0.1f);
    if (Case.bReactRequest) {
      // The reaction lasts its time, the head on the disturbance (75 above it) meanwhile.
      UGloamPawnARReact* React = Behavior->mReactRequest;
      // The pointer is held in a local because it is still read after the reaction has ended,
      // whatever the behaviour does with its member by then.
      ASSERT_NE(React, nullptr);
      EXPECT_TRUE(React->IsActive());
      ASSERT_NE(React->mHeadFocus, nullptr);
      EXPECT_TRUE(Pawn->IsActiveFocus(React->mHeadFocus));
      EXPECT_EQ(React->mHeadFocus->mFocusLocation, Reaction->GetLocation() + FVector(0.f, 0.f, 75.f));
      // With the update above this makes seven steps of 0.1 s, or 0.7 s, which is still short of
      // the 0.8 s duration.
      for (INT Frame = 0; Frame < 6; ++Frame) Pawn->UpdateActionRequests(0.1f);
      EXPECT_TRUE(React->IsActive()) << "0.7 s in";
      // Two more steps bring the total to 0.9 s. The eighth lands right at 0.8 s, where float
      // rounding could fall on either side, and the ninth is clearly past it.
      Pawn->UpdateActionRequests(0.1f);
      Pawn->UpdateActionRequests(0.1f);
      EXPECT_FALSE(React->IsActive());
      EXPECT_FALSE(Pawn->IsActiveFocus(React->mHeadFocus));
    } else {
      // Unlike the timed reaction, this request is already over after one pawn update.
      EXPECT_TRUE(Request->IsEnded());
    }
    // The behaviour learns of the request's end through the manager's updates. The bound of three
    // makes a behaviour that never finishes fail the next check instead of hanging the test.
    for (INT i = 0; i < 3 && !Behavior->IsSucceeded(); ++i) Manager->Update(0.1f);
    EXPECT_TRUE(Behavior->IsSucceeded()) << (INT)Case.ReactionKind;
    EXPECT_EQ(Suspicious->mDisturbance, Heard);
    Manager->Update(0.1f);
  }
}

}  // namespace
