// What the planning controllers' tests share: a counting planner, a behaviour that runs until it is
// ended, a builder of moves, and the built-in map with a defined NPC set up under a controller of a
// given class.
#pragma once

#include "GloamAIActionSelector.h"
#include "GloamAIBehavior.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Builders/GloamAIBehaviorBuilder.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamPoolableObject.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "Planning/GloamGOAPState.h"
#include "TestMapSupport.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <memory>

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
    auto* Plan = Cast<UGloamAIPlan>(GetPoolManager()->GetPlan());
    if (Plan) Plan->mSteps.AddItem(Cast<UGGA_Idle>(GetPoolManager()->GetAction(UGGA_Idle::StaticClass())));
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

// Builds a move to its destination for each MoveTo step.
class UPuppetTestGotoBuilder : public UGloamAIBehaviorBuilder {
  DECLARE_CLASS(UPuppetTestGotoBuilder, UGloamAIBehaviorBuilder, 0, GloamAIPuppetControllerTests)

public:
  NOT_REFLECTED FVector mDestination;
  UGloamAIBehavior* Build(UGloamGOAPAction* /*_Action*/) override {
    auto* Goto = ConstructObject<UGloamAIBehaviorGoto>(mController->GetGloamPawn_NPC());
    Goto->Init(mController);
    Goto->SetDestination(mDestination, FALSE);
    return Goto;
  }
};

// Registers the classes above (once).
void RegisterPlanningControllerTestClasses();

class FPlanningControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterPlanningControllerTestClasses();
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    Map = std::make_unique<FTestMapWithHero>(MapName());
    ASSERT_TRUE(Map->IsReady());
    Map->Level.BeginPlay();
    AIManager = Map->Game->AIManager;
    ASSERT_TRUE(AIManager);
  }
  // The room; a test of what the built-in map places plays that map.
  virtual const TCHAR* MapName() const { return TestRoomMap; }

  // A defined NPC possessed by a controller of the class, built and set up by the engine's
  // readiness test.
  template <class T = AGloamAIPuppetController> T* SpawnNPC(const FVector& _At = FVector(400, 400, 100)) {
    auto* NPC = Cast<AGloamPawn_NPC>(
        Map->Level.SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), T::StaticClass()));
    if (!NPC) return nullptr;
    NPC->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(NPC);
    T* AI = Cast<T>(NPC->Controller);
    if (!AI) return nullptr;
    // The set-up reads its spawn point.
    AI->SetSpawnPoint(ConstructObject<UWaypointAttribute_SpawnPointNPC>(NPC));
    AI->Build();
    for (INT Frame = 0; Frame < 10 && !AI->bInitialized; ++Frame) Map->Level.Tick(1.f / 30.f);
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
