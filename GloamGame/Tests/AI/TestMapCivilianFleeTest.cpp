// The built-in map's civilian: spawned calm (in the north-east corner for this scene), a civilian
// by his definition (type 1, sub-type 1); an alarm raised by the guard reaches him through the
// alert manager, he goes alert and his planner's hide step has him flee: nobody near enough to
// call, no place of the alarm in the room he could tell; he cowers until he learns that the area
// is cleared.
#include "Behaviors/GloamAIBehaviorFlee.h"
#include "GloamAIActionSelector.h"
#include "GloamAIAlertManager.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamNPCDefinition.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapSupport.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Hears the civilian's behaviours start and, once his flee behaviour does, every state its machine
// enters (several may pass within one frame).
class UTestMapCivilianWatcher : public UObject, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UTestMapCivilianWatcher, UObject, 0, TestMapCivilianFleeTest)

public:
  std::vector<INT> States;
  UGloamAIBehaviorFlee* Flee = nullptr;
  SCRIPT_NATIVE(void, HeardState, (INT _NewState))
  void OnBehaviorStarted(UGloamAIBehavior* _Behavior) override {
    auto* Started = Cast<UGloamAIBehaviorFlee>(_Behavior);
    if (!Started || !Started->mStateMachine) return;
    Flee = Started;
    Started->mStateMachine->__OnStateChanged__Delegate.Bind(this, FName(TEXT("HeardState")));
  }
  INT EndCode = -1;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override {
    if (_Behavior && _Behavior == Flee) EndCode = _EndCode;
  }
};
IMPLEMENT_CLASS(UTestMapCivilianWatcher) {
  IMPLEMENTS(IGloamAIBehaviorListener);
  NATIVE(HeardState);
}
void UTestMapCivilianWatcher::HeardState(INT _NewState) {
  // The wait for a child to end is not a state of its own.
  if (_NewState >= 0) States.push_back(_NewState);
}

namespace {

constexpr FLOAT FrameTime = 1.f / 30.f;

class TestMapCivilianFleeTest : public ShippedBuilderPairsTest {
protected:
  void SetUp() override {
    ShippedBuilderPairsTest::SetUp();
    if (!UObject::IsNativePackageRegistered(TEXT("TestMapCivilianFleeTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("TestMapCivilianFleeTest"),
                                           [](FNativePackageContents& P) { P.Class<UTestMapCivilianWatcher>(); });
    }
  }
  static AGloamPawn_NPC* SpawnedBy(FTestMapWithHero& _Map, const TCHAR* _Spawner) {
    AActor* Spawner = _Map.Level.FindActor<AWaypointNPCSpawner>(_Spawner);
    return _Map.WaitForSpawnedNPC(Spawner, FrameTime, [](AGloamPawn_NPC* _NPC) {
      auto* AI = Cast<AGloamAIController>(_NPC->Controller);
      return AI && AI->mActionSelector && AI->mBehaviorManager && _NPC->GetContainerId() == 1;
    });
  }
  static UGloamAIBehaviorFlee* FleeOf(AGloamPawn_NPC* _NPC) {
    auto* AI = Cast<AGloamAIController>(_NPC->Controller);
    for (UGloamAIBehavior* Behavior = AI && AI->mBehaviorManager ? AI->mBehaviorManager->mRootBehavior : nullptr; Behavior;
         Behavior = Behavior->mSubBehavior) {
      if (auto* Flee = Cast<UGloamAIBehaviorFlee>(Behavior)) return Flee;
    }
    return nullptr;
  }
};

TEST_F(TestMapCivilianFleeTest, AnAlarmFromTheGuardSetsTheCivilianFleeingAndHeCowersUntilTheAreaIsCleared) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  // The route guards walk within his call; this scene is the one where no guard is near, so their
  // spawners spawn nobody.
  for (const TCHAR* Name : {TEXT("RouteGuardSpawner"), TEXT("NPCSpawner12")}) {
    auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(Name);
    ASSERT_NE(Spawner, nullptr) << Name;
    Spawner->mAttributes.Empty();
  }
  // Nor the guard: the civilian stands in the north-east corner for it, beyond the guard's call
  // (1,600 units), not before the hero's start where the map has him.
  auto* CivilianSpawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("CivilianSpawner"));
  ASSERT_NE(CivilianSpawner, nullptr);
  CivilianSpawner->Location = FVector(700, 900, 86);
  Map.Level.BeginPlay();
  AGloamPawn_NPC* Civilian = SpawnedBy(Map, TEXT("CivilianSpawner"));
  ASSERT_NE(Civilian, nullptr) << "no civilian, or he is not calm";
  AGloamPawn_NPC* Guard = SpawnedBy(Map, TEXT("GuardSpawner"));
  ASSERT_NE(Guard, nullptr);
  EXPECT_EQ(Civilian->mNPCKind, 1);
  EXPECT_EQ(Civilian->mNPCVariant, 1);
  EXPECT_EQ(FleeOf(Civilian), nullptr) << "calm, he does not flee";

  UGloamAIAlertManager* Alerts = Map.Game->AIManager ? Map.Game->AIManager->AlertManager : nullptr;
  ASSERT_TRUE(Alerts && Alerts->mStrategy);
  auto* Alarm = ConstructObject<UGloamAIEventStimulus>(Map.Game);
  Alarm->mType = 26;
  Alarm->mInstigator = Guard;
  Alarm->mLocation = Guard->Location;

  auto* AI = Cast<AGloamAIController>(Civilian->Controller);
  auto* Watcher = ConstructObject<UTestMapCivilianWatcher>(Civilian);
  AI->mBehaviorManager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(Watcher));
  ASSERT_TRUE(Alerts->mStrategy->AlertNPC(Civilian, Alarm));
  for (INT Frame = 0; Frame < 150; ++Frame) {
    Map.Level.Tick(FrameTime);
    if (!Watcher->States.empty() && Watcher->States.back() == UGloamAIBehaviorFlee::FLEE_Cower) break;
  }
  UGloamAIBehaviorFlee* Flee = Watcher->Flee;
  const std::vector<INT>& States = Watcher->States;
  ASSERT_NE(Flee, nullptr) << "container " << INT(Civilian->GetContainerId());
  EXPECT_EQ(Civilian->GetContainerId(), 4);
  EXPECT_EQ(Flee->Ally, nullptr) << "the guard stands beyond his call";
  // The alarm leaves his alert knowledge without a place of its own (no room of his, no position
  // yet), which counts as elsewhere and ahead of him: he cowers where he stands.
  ASSERT_NE(Flee->Knowledge, nullptr);
  const std::vector<INT> Expected = {UGloamAIBehaviorFlee::FLEE_Start, UGloamAIBehaviorFlee::FLEE_Decide,
                                     UGloamAIBehaviorFlee::FLEE_Cower};
  std::string Seen;
  for (INT State : States) Seen += std::to_string(State) + " ";
  EXPECT_EQ(States, Expected) << Seen;

  // He cowers until he learns that the area is cleared; then the behaviour ends, succeeded.
  for (INT Frame = 0; Frame < 30; ++Frame) Map.Level.Tick(FrameTime);
  EXPECT_EQ(Flee->GetState(), UGloamAIBehaviorFlee::FLEE_Cower);
  auto* Cleared = Cast<UGAIK_Bool>(Civilian->mKnowledgeHolder->FindKnowledge(FName(TEXT("AreaCleared"))));
  if (!Cleared) {
    Cleared = ConstructObject<UGAIK_Bool>(Civilian);
    Civilian->mKnowledgeHolder->AddKnowledge(FName(TEXT("AreaCleared")), Cleared);
  }
  Cleared->SetValue(TRUE);
  for (INT Frame = 0; Frame < 5 && Watcher->States.back() != UGloamAIBehaviorFlee::FLEE_Finish; ++Frame)
    Map.Level.Tick(FrameTime);
  EXPECT_EQ(Watcher->States.back(), UGloamAIBehaviorFlee::FLEE_Finish);
  EXPECT_NE(Watcher->EndCode, -1) << "the flee behaviour was ended";
}

}  // namespace
