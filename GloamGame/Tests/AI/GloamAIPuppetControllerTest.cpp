// The planning controllers on the built-in map: the puppet controller's planning, stance choice,
// interruptions, disturbance grading, news of other NPCs and reboot; the Kismet controller that
// plans nothing; the STAGE-actor controller's availability and the alert it spreads through a
// room; and the reaction manager's one-step reaction plans.
#include "GloamAIActionSelector.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIControllerKismet.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventManager.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAINPCObjects.h"
#include "GloamAIPuppetController.h"
#include "GloamAIReactionManager.h"
#include "GloamAISTAGE.h"
#include "GloamAITypedKnowledge.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamPoolableObject.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "Planning/GloamGOAPState.h"
#include "TestMapSupport.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Answers every run with a one-step plan and counts the runs.
class UPuppetTestPlanner : public UGloamAIPlanner {
  DECLARE_CLASS(UPuppetTestPlanner, UGloamAIPlanner, 0, GloamAIPuppetControllerTests)

public:
  NOT_REFLECTED INT mRuns = 0;
  NOT_REFLECTED DWORD mLastFlags = 0;
  NOT_REFLECTED INT mLastMaxLength = 0;
  UGloamAIPlan* Plan(AGloamAIController* /*_Controller*/, FGloamPlanningBlackboard& _Blackboard,
                     const TArray<UGloamGOAPAction*>* /*_Actions*/, const TArray<UGloamGOAPGoal*>* /*_Goals*/) override {
    ++mRuns;
    mLastFlags = _Blackboard.mFlags;
    mLastMaxLength = _Blackboard.mMaxPlanLength;
    auto* Plan = Cast<UGloamAIPlan>(GetPlan());
    if (Plan) Plan->mSteps.AddItem(Cast<UGGA_Idle>(GetAction(UGGA_Idle::StaticClass())));
    return Plan;
  }
};

// Runs until the test ends it; counts its updates.
class UPuppetTestBehavior : public UGloamAIBehavior {
  DECLARE_CLASS(UPuppetTestBehavior, UGloamAIBehavior, 0, GloamAIPuppetControllerTests)

public:
  NOT_REFLECTED INT mUpdates = 0;
  UBOOL Update(FLOAT _DeltaTime) override {
    ++mUpdates;
    return Super::Update(_DeltaTime);
  }
};

IMPLEMENT_CLASS(UPuppetTestPlanner) {}
IMPLEMENT_CLASS(UPuppetTestBehavior) {}

namespace {

void RegisterPuppetTestClasses() {
  if (UObject::IsNativePackageRegistered(TEXT("GloamAIPuppetControllerTests"))) return;
  UObject::StaticRegisterNativePackage(TEXT("GloamAIPuppetControllerTests"), [](FNativePackageContents& P) {
    P.Class<UPuppetTestPlanner>();
    P.Class<UPuppetTestBehavior>();
  });
}

constexpr FLOAT GFrame = 1.f / 30.f;

FName Key(const TCHAR* _Name) { return FName(_Name); }

class GloamAIPuppetControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterPuppetTestClasses();
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    Map = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(Map->IsReady());
    Map->Level.BeginPlay();
    AIManager = Map->Game->AIManager;
    ASSERT_TRUE(AIManager);
  }

  // A defined NPC possessed by a controller of the class, built and set up by the engine's
  // readiness test.
  template <class T = AGloamAIPuppetController> T* SpawnNPC(const FVector& _At = FVector(400, 400, 100)) {
    auto* NPC = Cast<AGloamPawn_NPC>(
        Map->Level.SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), T::StaticClass()));
    if (!NPC) return nullptr;
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    T* AI = Cast<T>(NPC->Controller);
    if (!AI) return nullptr;
    AI->Build();
    for (INT Frame = 0; Frame < 10 && !AI->bInitialized; ++Frame) Map->Level.Tick(GFrame);
    return AI->bInitialized ? AI : nullptr;
  }

  // The selector runs a behaviour of a plan (what the container and role news may interrupt).
  UPuppetTestBehavior* RunBehavior(AGloamAIPuppetController* _AI) {
    auto* Behavior = ConstructObject<UPuppetTestBehavior>(_AI->GetGloamPawn_NPC());
    Behavior->Init(_AI);
    _AI->mBehaviorManager->StartBehavior(Behavior);
    _AI->mActionSelector->mState = UGloamAIActionSelector::STATE_Running;
    _AI->mActionSelector->mCurrentBehavior = Behavior;
    return Behavior;
  }

  UPuppetTestPlanner* GivePlanner(AGloamPawn_NPC* _NPC, BYTE _Container) {
    auto* Planner = ConstructObject<UPuppetTestPlanner>(_NPC);
    _NPC->mContainerManager->mPlanners.Set(_Container, Planner);
    _NPC->mContainerManager->mCurrentContainer = _Container;
    _NPC->mContainerManager->mRequestedContainer = _Container;
    return Planner;
  }

  std::unique_ptr<FTestMapWithHero> Map;
  UGloamAIManager* AIManager = nullptr;
};

TEST_F(GloamAIPuppetControllerTest, ThePawnsKindVariantAndContainerChooseTheDesiredStance) {
  // Without a pawn: the default.
  auto* Lone = Map->Level.Spawn<AGloamAIPuppetController>(FVector(0, 0, 100));
  ASSERT_TRUE(Lone);
  FGloamAIStance Stance;
  Lone->GetDesiredStance(Stance, 4);
  EXPECT_EQ((INT)Stance.mStance, 1);
  EXPECT_FALSE(Stance.mFirstHandOut);
  EXPECT_FALSE(Stance.mSecondHandOut);

  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  auto* Unflagged = Map->Level.Spawn<AWaypoint>(FVector(500, 0, 100));
  auto* Flagged = Map->Level.Spawn<AWaypoint>(FVector(600, 0, 100));
  Flagged->mFlags = 1;

  enum EWaypoint { None, Clear, Set };
  struct FCase {
    BYTE Variant, Kind, Container;
    EWaypoint Waypoint;
    UBOOL bFollowUp;
    INT Stance, First, Second;
  };
  const FCase Cases[] = {
      {1, 1, 4, None, 0, 3, 0, 0},  {1, 1, 1, None, 0, 1, 0, 0},  {0, 8, 1, None, 0, 3, 1, 1},
      {0, 8, 5, None, 0, 3, 1, 1},  {3, 0, 1, None, 0, 1, 1, 0},  {0, 7, 1, None, 0, 1, 1, 0},
      {0, 0, 1, None, 0, 1, 0, 0},  {3, 0, 2, Clear, 0, 3, 1, 0}, {3, 0, 2, Set, 0, 1, 1, 0},
      {0, 7, 2, Clear, 0, 2, 1, 0}, {0, 0, 2, Clear, 0, 3, 1, 0}, {0, 0, 2, Set, 0, 2, 0, 0},
      {0, 0, 2, None, 0, 2, 0, 0},  {2, 0, 4, None, 1, 5, 1, 0},  {2, 0, 4, None, 0, 3, 1, 0},
      {0, 0, 4, None, 1, 3, 1, 0},  {0, 0, 5, None, 0, 3, 1, 0},  {0, 0, 3, None, 0, 1, 0, 0},
  };
  for (const FCase& Case : Cases) {
    NPC->mNPCVariant = Case.Variant;
    NPC->mNPCKind = Case.Kind;
    NPC->mCurrentDutyAnchor = Case.Waypoint == None ? nullptr : Case.Waypoint == Clear ? Unflagged : Flagged;
    AIManager->mbFollowUp = Case.bFollowUp;
    FGloamAIStance Out;
    const FGloamAIStance Returned = AI->GetDesiredStance(Out, Case.Container);
    const std::string What = "variant " + std::to_string(Case.Variant) + " kind " + std::to_string(Case.Kind) +
                             " container " + std::to_string(Case.Container) + " waypoint " + std::to_string(Case.Waypoint);
    EXPECT_EQ((INT)Out.mStance, Case.Stance) << What;
    EXPECT_EQ((INT)Out.mFirstHandOut, Case.First) << What;
    EXPECT_EQ((INT)Out.mSecondHandOut, Case.Second) << What;
    EXPECT_EQ(Returned.mStance, Out.mStance) << What;
  }
  NPC->mCurrentDutyAnchor = nullptr;
}

TEST_F(GloamAIPuppetControllerTest, ItPlansOnlyOnceEveryRoomOfItsGroupIsActiveAndPassesItsFlagToTheBlackboard) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  // It stands in the main room.
  NPC->mCurrentRoomId = 1;
  // A second room of the main room's group, not yet in play.
  auto* Pending = Map->Level.Spawn<AGloamKynapseRoom>(FVector(5000, 5000, 200));
  ASSERT_TRUE(Pending);
  Pending->mRoomId = 2;
  Pending->bHasBegunPlay = 0;
  UPuppetTestPlanner* Planner = GivePlanner(NPC, 1);
  AI->mPuppetFlags = AGloamAIPuppetController::PUPPET_BlackboardFlag;
  AI->mRoomsChecked = 0;

  for (INT Frame = 0; Frame < 5; ++Frame) AI->UpdateAI(GFrame);
  EXPECT_EQ(Planner->mRuns, 0);
  EXPECT_TRUE(AI->mRoomsChecked);
  EXPECT_TRUE(AI->mRoomsIncomplete) << "tested again every frame";

  Pending->bHasBegunPlay = 1;
  AI->UpdateAI(GFrame);
  EXPECT_FALSE(AI->mRoomsIncomplete);
  EXPECT_GE(Planner->mRuns, 1);
  EXPECT_EQ(Planner->mLastMaxLength, 8);
  EXPECT_TRUE(Planner->mLastFlags & FGloamPlanningBlackboard::PBF_ControllerFlag);

  // A pending container change holds planning back too.
  const INT Runs = Planner->mRuns;
  AI->mActionSelector->Reset();
  NPC->mContainerManager->mRequestedContainer = 2;
  AI->UpdateAI(GFrame);
  EXPECT_EQ(Planner->mRuns, Runs);
  NPC->mContainerManager->mRequestedContainer = 1;
}

TEST_F(GloamAIPuppetControllerTest, AContainerChangeInterruptsThePlanOnlyWhenTheWantedDutyOrStanceChanges) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  NPC->mNPCKind = 0;
  NPC->mNPCVariant = 0;
  auto* SuspiciousDuty = ConstructObject<UWaypointAttribute_Duty>(NPC);

  struct FCase {
    const char* What;
    BYTE Stance;
    UBOOL bDutyForContainer2;
    UBOOL bReactionPlan;
    UBOOL bInterrupted;
  };
  // Container 2 wants stance 2 with both hands stowed.
  const FCase Cases[] = {
      {"same stance and duty", 2, FALSE, FALSE, FALSE},
      {"another stance", 1, FALSE, FALSE, TRUE},
      {"another duty", 2, TRUE, FALSE, TRUE},
      {"a reaction plan runs", 1, TRUE, TRUE, FALSE},
  };
  for (const FCase& Case : Cases) {
    NPC->mDutyContainer->mDuties.Empty();
    if (Case.bDutyForContainer2) {
      NPC->mDutyContainer->mDuties.AddItem(nullptr);
      NPC->mDutyContainer->mDuties.AddItem(SuspiciousDuty);
    }
    NPC->SetCurrentDuty(nullptr, nullptr);
    NPC->mStance = Case.Stance;
    UPuppetTestBehavior* Behavior = RunBehavior(AI);
    AI->mActionSelector->mIsRunningReactionPlan = Case.bReactionPlan;
    AI->OnContainerChanged(1, 2, NPC);
    EXPECT_EQ(AI->mActionSelector->mState == UGloamAIActionSelector::STATE_Interrupted, Case.bInterrupted) << Case.What;
    EXPECT_EQ(Behavior->IsEnded() || Behavior->IsSucceeded() || Behavior->mIsSucceeded, Case.bInterrupted) << Case.What;
    AI->mActionSelector->mIsRunningReactionPlan = 0;
    AI->mActionSelector->mState = UGloamAIActionSelector::STATE_Idle;
    AI->mActionSelector->mCurrentBehavior = nullptr;
    AI->mBehaviorManager->DestroyAllBehaviors();
  }
  // The news of another pawn changes nothing; the disturbance values follow the new container.
  NPC->mContainerManager->mCurrentContainer = 2;
  NPC->mContainerManager->mDisturbanceFactors.Set(2, 0.5f);
  AI->OnContainerChanged(1, 2, NPC);
  EXPECT_FLOAT_EQ(AI->mLocalDisturbanceManager->mDisturbanceFactor, 0.5f);
  EXPECT_FLOAT_EQ(AI->mLocalDisturbanceManager->mDisturbanceBias, -0.1f);
}

TEST_F(GloamAIPuppetControllerTest, AKind38DisturbanceIsGradedByItsSubKindsThreshold) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AI->mCloseDisturbanceThreshold = 10.f;
  AI->mFarDisturbanceThreshold = 20.f;
  struct FCase {
    BYTE SubKind;
    FLOAT Value;
    INT Kind, Severity, Reaction0, Reaction1;
  };
  const FCase Cases[] = {
      {2, 0.f, 38, 3, 4, 1},  {2, 5.f, 38, 3, 4, 1},    {0, 10.f, 30, 2, 1, 0},
      {0, 10.5f, 38, 3, 4, 1}, {1, 20.f, 30, 2, 1, 0}, {1, 20.5f, 38, 3, 4, 1}, {3, 15.f, 30, 2, 1, 0},
  };
  for (const FCase& Case : Cases) {
    FGloamAIDisturbanceData Disturbance;
    Disturbance.mKind = 38;
    Disturbance.mSubKind = Case.SubKind;
    Disturbance.mValue = Case.Value;
    AI->HandleDisturbance(1, &Disturbance);
    const std::string What = "sub-kind " + std::to_string(Case.SubKind) + " value " + std::to_string(Case.Value);
    EXPECT_EQ((INT)Disturbance.mKind, Case.Kind) << What;
    EXPECT_EQ((INT)Disturbance.mSeverity, Case.Severity) << What;
    EXPECT_EQ((INT)Disturbance.mReaction[0], Case.Reaction0) << What;
    EXPECT_EQ((INT)Disturbance.mReaction[1], Case.Reaction1) << What;
  }
  // Other kinds go to the container's rules when they grade the kind, else to the definition's.
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  auto* ContainerRules = ConstructObject<UGloamAIReactionRuleSet>(NPC);
  ContainerRules->mDisturbanceKinds.AddItem(12);
  auto* DefaultRules = ConstructObject<UGloamAIReactionRuleSet>(NPC);
  NPC->mContainerManager->mReactionRules.Set(NPC->GetContainerId(), ContainerRules);
  NPC->mNPCDefinition->mReactionRules = DefaultRules;
  for (BYTE Kind : {(BYTE)12, (BYTE)13}) {
    FGloamAIDisturbanceData Disturbance;
    Disturbance.mKind = Kind;
    AI->HandleDisturbance(2, &Disturbance);
  }
  EXPECT_EQ(ContainerRules->mGradedCount, 1);
  EXPECT_EQ(DefaultRules->mGradedCount, 1);
  EXPECT_EQ((INT)DefaultRules->mLastGradedContainer, 2);
}

TEST_F(GloamAIPuppetControllerTest, AnotherNPCsStateBecomesAStimulusByItsKindAndStates15And20SendNone) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  auto* Other = Cast<AGloamPawn_NPC>(Map->Level.SpawnPawn(FVector(-400, 400, 100), 30.f, 80.f, NAME_None,
                                                          AGloamPawn_NPC::StaticClass(), nullptr));
  ASSERT_TRUE(Other);
  // The critter radius is measured from the hero the AI manager knows.
  AIManager->mHero = Map->Hero;
  struct FCase {
    BYTE State;
    BYTE Role;
    INT CritterRadius;
    INT Type;  // -1: none sent
    INT Severity;
  };
  const FCase Cases[] = {
      {15, 0, 0, -1, 0},      {20, 2, 0, -1, 0},     {0, 2, 0, -1, 0},      {17, 0, 0, 29, 1},
      {6, 0, 1000000, -1, 0}, {6, 2, 0, 27, 2},      {6, 1, 0, -1, 0},      {6, 1, 1000000, 27, 2},
      {1, 0, 0, 26, 2},
  };
  for (const FCase& Case : Cases) {
    NPC->mPendingStimuli.Empty();
    NPC->mGroupRole = Case.Role;
    AIManager->mCritterRadius = Case.CritterRadius;
    AI->OnNPCStateChanged(Other, 0, Case.State);
    const std::string What = "state " + std::to_string(Case.State) + " role " + std::to_string(Case.Role);
    if (Case.Type < 0) {
      EXPECT_EQ(NPC->mPendingStimuli.Num(), 0) << What;
      continue;
    }
    ASSERT_EQ(NPC->mPendingStimuli.Num(), 1) << What;
    UGloamAIEventStimulus* Stimulus = NPC->mPendingStimuli(0);
    EXPECT_EQ((INT)Stimulus->mType, Case.Type) << What;
    EXPECT_EQ((INT)Stimulus->mSeverity, Case.Severity) << What;
    EXPECT_EQ(Stimulus->mInstigator, Other) << What;
    EXPECT_EQ(Stimulus->mLocation, Other->Location) << What;
    EXPECT_EQ(Stimulus->GetOuter(), AI) << What;
  }
  // Its own pawn's state is no news.
  NPC->mPendingStimuli.Empty();
  AI->OnNPCStateChanged(NPC, 0, 1);
  EXPECT_EQ(NPC->mPendingStimuli.Num(), 0);

  // The news comes through the knowledge of the other NPC, once it is perceived.
  NPC->mGroupRole = 0;
  auto* Knowledge = ConstructObject<UGAIK_NPC>(NPC);
  Knowledge->SetActor(Other, TRUE);
  NPC->mKnowledgeHolder->AddKnowledge(Knowledge->mKey, Knowledge);
  ASSERT_TRUE(Knowledge->mNPCListeners.ContainsItem(AI->mNPCStateListener));
  Other->SetOverrideState(1);
  Knowledge->mIsPerceived = 1;
  Knowledge->Update();
  ASSERT_EQ(NPC->mPendingStimuli.Num(), 1);
  EXPECT_EQ((INT)NPC->mPendingStimuli(0)->mType, 26);
  NPC->mKnowledgeHolder->RemoveKnowledge(Knowledge);
  EXPECT_FALSE(Knowledge->mNPCListeners.ContainsItem(AI->mNPCStateListener));
}

TEST_F(GloamAIPuppetControllerTest, RebootRestoresTheBooleanKnowledgesInterruptsThePlanAndLeavesNoStaleEntries) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  UGloamAIKnowledgeHolder* Holder = NPC->mKnowledgeHolder;
  struct FBool {
    const TCHAR* Name;
    UBOOL bInitial;
  };
  const FBool Bools[] = {{TEXT("AreaSecured"), TRUE},
                         {TEXT("AreaCleared"), TRUE},
                         {TEXT("MustEndDisturbanceInvestigation"), FALSE},
                         {TEXT("MustEndInvestigation"), FALSE}};
  for (const FBool& Entry : Bools) {
    auto* Knowledge = Holder->FindKnowledge<UGAIK_Bool>(Key(Entry.Name));
    ASSERT_TRUE(Knowledge) << Entry.Name;
    EXPECT_EQ(Knowledge->GetValue(), Entry.bInitial) << Entry.Name;
    Knowledge->SetValue(!Entry.bInitial);
  }
  auto* Suspicious = Holder->FindKnowledge<UGAIK_Disturbance>(Key(TEXT("SuspiciousDisturbance")));
  ASSERT_TRUE(Suspicious);
  EXPECT_TRUE(Suspicious->mDisturbanceListeners.ContainsItem(AI->mDisturbanceListener));
  auto* Disturbance = ConstructObject<UGloamAIDisturbance>(Map->Game);
  Suspicious->SetDisturbance(Disturbance);
  ASSERT_TRUE(Disturbance->KnowledgeByNPC.Find(NPC));
  std::vector<AActor*> OldMarkers;
  for (const TCHAR* Name : {TEXT("SuspiciousDisturbance"), TEXT("AlertDisturbance"), TEXT("ChaseDisturbance"),
                            TEXT("ReactionDisturbance")}) {
    OldMarkers.push_back(Holder->FindKnowledge<UGAIK_Disturbance>(Key(Name))->GetMarker());
  }
  UPuppetTestBehavior* Behavior = RunBehavior(AI);

  AI->Reboot();
  for (const FBool& Entry : Bools) {
    auto* Knowledge = Holder->FindKnowledge<UGAIK_Bool>(Key(Entry.Name));
    ASSERT_TRUE(Knowledge) << Entry.Name;
    EXPECT_EQ(Knowledge->GetValue(), Entry.bInitial) << Entry.Name;
  }
  EXPECT_EQ(AI->mActionSelector->mState, UGloamAIActionSelector::STATE_Interrupted);
  EXPECT_TRUE(Behavior->mIsSucceeded || Behavior->IsEnded());
  // The old entries let go of their hotspots and their disturbance; the new ones are heard.
  EXPECT_FALSE(Disturbance->KnowledgeByNPC.Find(NPC));
  for (AActor* Marker : OldMarkers) EXPECT_TRUE(Marker->bDeleteMe || Marker->IsPendingKillActor());
  INT LiveHotspots = 0;
  for (FActorIterator It(NPC->GetWorld()); It; ++It) {
    if (Cast<AGloamHotspot>(*It) && !Cast<AGloamHotspotVisible>(*It) && It->Owner == NPC && !It->IsPendingKillActor()) ++LiveHotspots;
  }
  EXPECT_EQ(LiveHotspots, 4);
  auto* NewSuspicious = Holder->FindKnowledge<UGAIK_Disturbance>(Key(TEXT("SuspiciousDisturbance")));
  ASSERT_TRUE(NewSuspicious);
  EXPECT_NE(NewSuspicious, Suspicious);
  EXPECT_TRUE(NewSuspicious->mDisturbanceListeners.ContainsItem(AI->mDisturbanceListener));
  EXPECT_TRUE(Holder->FindKnowledge<UGAIK_Bool>(Key(TEXT("AreaCleared")))->mListeners.ContainsItem(AI->mTransitionKnowledgeListener));
}

TEST_F(GloamAIPuppetControllerTest, TheKismetControllerAppliesContainerChangesAndRunsBehavioursButNeverPlans) {
  auto* AI = SpawnNPC<AGloamAIControllerKismet>();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  auto* Planner = ConstructObject<UPuppetTestPlanner>(NPC);
  NPC->mContainerManager->mPlanners.Set(2, Planner);
  NPC->mContainerManager->mRequestedContainer = 2;
  auto* Behavior = ConstructObject<UPuppetTestBehavior>(NPC);
  Behavior->Init(AI);
  AI->mBehaviorManager->StartBehavior(Behavior);
  for (INT Frame = 0; Frame < 5; ++Frame) Map->Level.Tick(GFrame);
  EXPECT_EQ(NPC->GetContainerId(), 2);
  EXPECT_GE(Behavior->mUpdates, 5);
  EXPECT_EQ(Planner->mRuns, 0);
  EXPECT_FALSE(AI->mActionSelector->IsBusy());
}

TEST_F(GloamAIPuppetControllerTest, TheSTAGEActorIsRegisteredFromBuildToResetAndAnExcludedOneIsNotAvailable) {
  ASSERT_TRUE(AIManager->Stage);
  auto* AI = SpawnNPC<AGloamAIControllerSTAGEActor>();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  EXPECT_TRUE(AIManager->Stage->mNPCs.ContainsItem(NPC));
  EXPECT_TRUE(AI->IsAvailableForStage());
  AI->SetExcludedFromStage(TRUE);
  EXPECT_FALSE(AI->IsAvailableForStage()) << "alive but excluded";
  AI->SetExcludedFromStage(FALSE);
  EXPECT_TRUE(AI->IsAvailableForStage());
  NPC->mOverrideState = AGloamPawn_NPC::NPCOVERRIDE_Dead;
  EXPECT_FALSE(AI->IsAvailableForStage());
  NPC->mOverrideState = 0;
  AI->Reset();
  EXPECT_FALSE(AIManager->Stage->mNPCs.ContainsItem(NPC));
}

TEST_F(GloamAIPuppetControllerTest, AnAlertedNPCEnteringARoomAlertsItsGroupAndSendsEachCalmLivingNPCOneStimulus) {
  auto* AI = SpawnNPC<AGloamAIControllerSTAGEActor>();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  // A group of two rooms of its own, away from the map's.
  const INT RoomID = (5 << 24) | 1;
  auto* Room = Map->Level.Spawn<AGloamKynapseRoom>(FVector(8000, 8000, 200));
  auto* Neighbour = Map->Level.Spawn<AGloamKynapseRoom>(FVector(9000, 9000, 200));
  ASSERT_TRUE(Room && Neighbour);
  Room->mRoomId = RoomID;
  Neighbour->mRoomId = (5 << 24) | 2;
  auto SpawnOther = [&](FLOAT _X) {
    return Cast<AGloamPawn_NPC>(Map->Level.SpawnPawn(FVector(_X, -500, 100), 30.f, 80.f, NAME_None,
                                                     AGloamPawn_NPC::StaticClass(), nullptr));
  };
  AGloamPawn_NPC* CalmA = SpawnOther(-600);
  AGloamPawn_NPC* Dead = SpawnOther(-300);
  AGloamPawn_NPC* CalmB = SpawnOther(0);
  ASSERT_TRUE(CalmA && Dead && CalmB);
  Dead->mOverrideState = AGloamPawn_NPC::NPCOVERRIDE_Dead;
  Room->mActors.Empty();
  for (AActor* Actor : {(AActor*)CalmA, (AActor*)NPC, (AActor*)Dead, (AActor*)CalmB}) Room->mActors.AddItem(Actor);
  AIManager->mOptionFlags |= UGloamAIManager::OPTION_RoomAlert;
  NPC->mRoomEntryStates[0] = 0;
  NPC->mRoomEntryStates[1] = 4;

  // A calm NPC entering brings no alert, and a room without an alerted NPC spreads none.
  NPC->mContainerManager->mCurrentContainer = 1;
  AI->OnRoomEntered(NPC, -1, RoomID);
  EXPECT_FALSE(Room->mIsAlerted);
  Room->mIsAlerted = 1;
  AI->OnRoomEntered(NPC, -1, RoomID);
  for (AGloamPawn_NPC* Other : {CalmA, Dead, CalmB, NPC}) EXPECT_EQ(Other->mPendingStimuli.Num(), 0);
  Room->mIsAlerted = 0;

  // Alerted: the group is alerted and the calm living NPCs hear the alerted one.
  NPC->mContainerManager->mCurrentContainer = 4;
  AI->OnRoomEntered(NPC, -1, RoomID);
  EXPECT_TRUE(Room->mIsAlerted);
  EXPECT_TRUE(Neighbour->mIsAlerted) << "the whole group";
  for (AGloamPawn_NPC* Other : {Dead, NPC}) EXPECT_EQ(Other->mPendingStimuli.Num(), 0);
  ASSERT_EQ(CalmA->mPendingStimuli.Num(), 1);
  ASSERT_EQ(CalmB->mPendingStimuli.Num(), 1);
  UGloamAIEventStimulus* Stimulus = CalmA->mPendingStimuli(0);
  EXPECT_EQ(CalmB->mPendingStimuli(0), Stimulus) << "one stimulus for all";
  EXPECT_EQ((INT)Stimulus->mType, 50);
  EXPECT_EQ((INT)Stimulus->mSeverity, 2);
  EXPECT_EQ(Stimulus->mInstigator, NPC);
  EXPECT_EQ(Stimulus->mLocation, NPC->Location);

  // Without the second entry state 4 nothing is spread.
  CalmA->mPendingStimuli.Empty();
  NPC->mRoomEntryStates[1] = 3;
  AI->OnRoomEntered(NPC, -1, RoomID);
  EXPECT_EQ(CalmA->mPendingStimuli.Num(), 0);
}

TEST_F(GloamAIPuppetControllerTest, AnOverrideBecomesAOneStepReactPlanAndTheNextWaitsForItsEnd) {
  AGloamAIPuppetController* AI = SpawnNPC();
  ASSERT_TRUE(AI);
  AGloamPawn_NPC* NPC = AI->GetGloamPawn_NPC();
  UGloamAIReactionManager* Reactions = AI->mReactionManager;
  ASSERT_TRUE(Reactions);
  auto MakeOverride = [&](BYTE _Type) {
    auto* Override = ConstructObject<UGloamAIEventOverride>(NPC);
    Override->InitEvent(NPC, _Type, NPC->Location, NPC->Location, 1);
    return Override;
  };
  UGloamAIEventOverride* First = MakeOverride(10);
  UGloamAIEventOverride* Second = MakeOverride(11);
  NPC->mEventManager->ReceiveOverride(First, NPC);

  Reactions->Update(GFrame);
  EXPECT_EQ(Reactions->mPendingReaction, First);
  UGloamAIPlan* Plan = AI->mActionSelector->mPendingReactionPlan;
  ASSERT_TRUE(Plan);
  ASSERT_TRUE(Plan->mGoal);
  EXPECT_EQ((INT)Plan->mGoal->mGoalID, (INT)UGloamGOAPGoal::GOAL_React);
  EXPECT_EQ(Plan->mGoal->mName, TEXT("React"));
  ASSERT_EQ(Plan->mSteps.Num(), 1);
  auto* Step = Cast<UGGA_ReactToOverride>(Plan->mSteps(0));
  ASSERT_TRUE(Step);
  EXPECT_EQ(Step->mOverrideEvent, First);
  EXPECT_EQ(AI->mAwarenessMindsetManager->mLastPostKind, UGloamAIAwarenessMindsetManager::POST_Handled);
  EXPECT_EQ(AI->mAwarenessMindsetManager->mLastPostObject, First);

  NPC->mEventManager->ReceiveOverride(Second, NPC);
  Reactions->Update(GFrame);
  EXPECT_EQ(Reactions->mPendingReaction, First) << "one reaction at a time";
  EXPECT_TRUE(NPC->mEventManager->HasOverrides());

  // Its plan ends, however its step's behaviour ends: the next override is answered.
  for (INT Frame = 0; Frame < 5 && Reactions->mPendingReaction; ++Frame) {
    AI->mActionSelector->Update(GFrame);
    if (UGloamAIBehavior* Running = AI->mActionSelector->mCurrentBehavior) Running->Complete(0);
    AI->mBehaviorManager->Update(0.f);
  }
  EXPECT_FALSE(Reactions->mPendingReaction);
  Reactions->Update(GFrame);
  EXPECT_EQ(Reactions->mPendingReaction, Second);
}

}  // namespace
