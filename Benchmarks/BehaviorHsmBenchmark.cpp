// One frame of 100 guards' behaviour machines on a level the test builder makes: 50 investigate a
// hero disturbance (root, notice and its look child) and 50 react to a hotspot by looking (root,
// perform and its look child); beside it, as the anchor, the bare machine tick of 100 empty
// three-deep machines. Then the six events a behaviour posts to its machine, with the heap
// allocations the posts make counted (the events are the behaviour's own records, refilled, so
// none is expected).
#include "Behaviors/GloamAIBehaviorReactToHotspot.h"
#include "Behaviors/GloamInvestigationHsm.h"
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "GameStateMachineBase.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"
#include "UnConfig.h"
#include "UnTargetPoint.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int GuardsPerMachine = 50;
constexpr FLOAT Frame = 1.f / 30.f;
constexpr INT GuardRoomId = 0x00020304;

struct FHsmScene {
  FTestLevelBuilder* Level = nullptr;
  std::vector<UGloamAIBehaviorInvestigateDisturbance*> Investigations;
  std::vector<UGloamAIBehaviorReactToHotspot*> Reactions;
  const char* Error = nullptr;

  FHsmScene() {
    StartGameObjectSystem();
    // "StopOnVisualContact" is read from the settings on every ask.
    if (!GConfig) GConfig = new FConfigCacheIni();
    // Lives as long as the program: the objects below belong to its world.
    Level = new FTestLevelBuilder(TEXT("BehaviorHsmBenchmarkMap"));
    Level->AddFloor(FVector(0, 0, 0), 8000.f, 8000.f);
    Level->Build();
    auto* Game = Level->Spawn<AGloamGameInfo>(FVector());
    if (!Game) { Error = "no game info"; return; }
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    if (!Game->AIManager || !Game->AIManager->Settings) { Error = "no AI settings"; return; }
    UGloamAISettings* Settings = Game->AIManager->Settings;
    // The notice looks for as long as the benchmark runs; the reactions never wait.
    Settings->FirstNoticeLookTimes.Empty();
    Settings->FirstNoticeLookTime = 1.e9f;
    Settings->RangeTable.Empty();
    auto* Marker = Level->Spawn<ATargetPoint>(FVector(0, 4000, 100));
    // As in a played map: the hero is the player's pawn (far behind the guards) and the guards
    // stand in a room the knowledge names, so neither is looked for by walking the world.
    if (!Level->SpawnPawn(FVector(0, -3800, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                          AGloamPlayerController::StaticClass())) {
      Error = "no hero";
      return;
    }
    auto* Room = Level->Spawn<AGloamKynapseRoom>(FVector(0, 0, 100));
    if (!Room) { Error = "no room"; return; }
    Room->mRoomId = GuardRoomId;
    for (int Guard = 0; Guard < 2 * GuardsPerMachine; ++Guard) {
      const FVector At((FLOAT)(Guard % 10) * 300.f - 1500.f, (FLOAT)(Guard / 10) * 300.f - 1500.f, 100.f);
      AGloamPawn_NPC* NPC = MakeNPC(At);
      if (!NPC) { Error = "a guard did not spawn"; return; }
      // As the pawn's room tracking leaves a guard standing in a room: listed there, and its id.
      Room->mActors.AddItem(NPC);
      NPC->mCurrentRoomId = GuardRoomId;
      GetSpatializationRegistry().Rebuild(GWorld);
      auto* Controller = Cast<AGloamAIController>(NPC->Controller);
      auto* Disturbance = ConstructObject<UGloamAIDisturbance>(NPC);
      Disturbance->Location = Disturbance->InvestigateLocation = Disturbance->SourceLocation = FVector(0, 4000, 100);
      if (Guard < GuardsPerMachine) {
        Disturbance->Type = 1;  // the hero: the notice looks first
        auto* Knowledge = NPC->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_SuspiciousDisturbance));
        Knowledge->mDisturbance = Disturbance;
        Knowledge->mRoomID = GuardRoomId;
        auto* Behavior = Cast<UGloamAIBehaviorInvestigateDisturbance>(
            ConstructPooledObject(NPC, UGloamAIBehaviorInvestigateDisturbance::StaticClass()));
        Behavior->mKnowledge = Knowledge;
        Behavior->Init(Controller);
        Controller->mBehaviorManager->StartBehavior(Behavior);
        Behavior->Update(0.f);
        if (!Behavior->mMachine || !Behavior->mMachine->IsInState(InvestigationNoticeState::StaticStateTypeId()) ||
            !Behavior->mMachine->IsInState(LookAtTargetState::StaticStateTypeId())) {
          { Error = "an investigation is not in its notice look"; return; }
        }
        Investigations.push_back(Behavior);
      } else {
        Disturbance->Type = 4;
        Disturbance->Subtype = 2;
        // Not flagged for the guard: the look barks and lasts until its timer or the bark ends it.
        auto* Reaction = NPC->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_ReactionDisturbance));
        Reaction->SetDisturbance(Disturbance);
        Reaction->SetMarker(Marker);
        Reaction->mReactionKind = 1;
        NPC->mContainerManager->mCurrentContainer = NPC->mContainerManager->mRequestedContainer = 4;
        auto* Behavior =
            Cast<UGloamAIBehaviorReactToHotspot>(ConstructPooledObject(NPC, UGloamAIBehaviorReactToHotspot::StaticClass()));
        Behavior->Init(Controller);
        Behavior->Start();
        Behavior->Update(0.f);
        if (!Behavior->mMachine || !Behavior->mMachine->IsInState(ReactPerformState::StaticStateTypeId()) ||
            !Behavior->mMachine->IsInState(ReactLookState::StaticStateTypeId())) {
          { Error = "a reaction is not in its look"; return; }
        }
        Reactions.push_back(Behavior);
      }
    }
  }

  AGloamPawn_NPC* MakeNPC(const FVector& _At) {
    auto* NPC = Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    if (!NPC) return nullptr;
    auto* Controller = Cast<AGloamAIController>(NPC->Controller);
    auto* Behaviors = ConstructObject<UGloamAIBehaviorManager>(NPC);
    Behaviors->Init(Controller);
    Controller->mBehaviorManager = Behaviors;
    NPC->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(NPC);
    NPC->mKnowledgeHolder->Init(NPC);
    if (!NPC->mContainerManager) NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
    NPC->mContainerManager->mCurrentContainer = NPC->mContainerManager->mRequestedContainer = 3;
    for (EName Key : {NAME_ReactionDisturbance, NAME_SuspiciousDisturbance, NAME_AlertDisturbance, NAME_ChaseDisturbance}) {
      NPC->mKnowledgeHolder->AddKnowledge(FName(Key), ConstructObject<UGAIK_Disturbance>(NPC));
    }
    for (const TCHAR* Key : {TEXT("AreaCleared"), TEXT("MustEndDisturbanceInvestigation")}) {
      NPC->mKnowledgeHolder->AddKnowledge(FName(Key), ConstructObject<UGAIK_Bool>(NPC));
    }
    return NPC;
  }
};

FHsmScene& GetScene() {
  static FHsmScene Scene;
  return Scene;
}

// The reaction's look lasts five seconds; it is held at its start so that every frame is a look.
void HoldReactLook(UGloamAIBehaviorReactToHotspot* _Behavior) {
  if (auto* Look = static_cast<ReactLookState*>(_Behavior->mMachine->GetTopState())) Look->LookTimer = ReactLookState::LookSeconds;
}

void BM_BehaviorHsmFrame(benchmark::State& _State) {
  FHsmScene& Scene = GetScene();
  if (Scene.Error) {
    _State.SkipWithError(Scene.Error);
    return;
  }
  for (auto _ : _State) {
    for (UGloamAIBehaviorInvestigateDisturbance* Behavior : Scene.Investigations) Behavior->Update(Frame);
    for (UGloamAIBehaviorReactToHotspot* Behavior : Scene.Reactions) {
      HoldReactLook(Behavior);
      Behavior->Update(Frame);
    }
  }
  int Steady = 0;
  for (UGloamAIBehaviorInvestigateDisturbance* Behavior : Scene.Investigations) {
    Steady += Behavior->mMachine && Behavior->mMachine->IsInState(LookAtTargetState::StaticStateTypeId()) ? 1 : 0;
  }
  for (UGloamAIBehaviorReactToHotspot* Behavior : Scene.Reactions) {
    Steady += Behavior->mMachine && Behavior->mMachine->IsInState(ReactLookState::StaticStateTypeId()) ? 1 : 0;
  }
  // Every guard must still be in its look, or the frame measured something else.
  _State.counters["guards_in_look"] = Steady;
}
BENCHMARK(BM_BehaviorHsmFrame)->Unit(benchmark::kMicrosecond);

// -- The anchor: empty states, the root opening the middle and the middle the leaf once.

class FEmptyLeaf : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGameState::FGameState;
};
class FEmptyMiddle : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGameState::FGameState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = GetChild() ? FGameStateTransition() : FGameStateTransition::OpenChild(&ConstructGameState<FEmptyLeaf>);
  }
};
class FEmptyRoot : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGameState::FGameState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = GetChild() ? FGameStateTransition() : FGameStateTransition::OpenChild(&ConstructGameState<FEmptyMiddle>);
  }
};

void BM_EmptyMachineTick(benchmark::State& _State) {
  std::vector<std::unique_ptr<FGameStateMachine>> Machines;
  for (int Index = 0; Index < 2 * GuardsPerMachine; ++Index) {
    Machines.push_back(std::make_unique<FGameStateMachine>());
    Machines.back()->Start(FGameStateMachineDesc{&ConstructGameState<FEmptyRoot>}, nullptr, 1024);
    Machines.back()->Tick(0.f);
    if (!Machines.back()->IsInState(FEmptyLeaf::StaticStateTypeId())) {
      _State.SkipWithError("an empty machine is not three deep");
      return;
    }
  }
  for (auto _ : _State) {
    for (auto& Machine : Machines) Machine->Tick(Frame);
  }
}
BENCHMARK(BM_EmptyMachineTick)->Unit(benchmark::kMicrosecond);

// -- Posting: each iteration posts one event to every investigating guard. The payloads are ones
// the notice and look states let pass, so the machines stay where they are.

enum EPost { POST_ActionRequest, POST_BarkRequest, POST_BarkState, POST_Stimulus, POST_Override, POST_Notify };

void BM_BehaviorHsmPost(benchmark::State& _State) {
  FHsmScene& Scene = GetScene();
  if (Scene.Error) {
    _State.SkipWithError(Scene.Error);
    return;
  }
  const EPost Kind = (EPost)_State.range(0);
  std::vector<UObject*> Payloads;
  // Making the payloads allocates: a non-zero count here shows the counter sees the heaps.
  const long long SetupBefore = GAllocations.load();
  for (UGloamAIBehaviorInvestigateDisturbance* Behavior : Scene.Investigations) {
    AGloamPawn_NPC* NPC = Behavior->GetLivePawn();
    switch (Kind) {
      case POST_BarkState: {
        auto* Bark = ConstructObject<UGloamAIBarkRequest>(NPC);
        Bark->mState = UGloamBarkRequestBase::BARKSTATE_Completed;
        Payloads.push_back(Bark);
        break;
      }
      case POST_Stimulus: {
        auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(NPC);
        Stimulus->mType = 3;
        Stimulus->mSeverity = 0;
        Payloads.push_back(Stimulus);
        break;
      }
      case POST_Override: Payloads.push_back(ConstructObject<UGloamAIEventOverride>(NPC)); break;
      default: Payloads.push_back(ConstructObject<UGloamAIBarkRequest>(NPC)); break;
    }
  }
  const long long SetupAllocations = GAllocations.load() - SetupBefore;
  // Bark parameters no state of the notice answers.
  FGloamBarkParams Params;
  const auto PostAll = [&] {
    for (size_t Index = 0; Index < Scene.Investigations.size(); ++Index) {
      UGloamAIBehaviorInvestigateDisturbance* Behavior = Scene.Investigations[Index];
      UObject* Payload = Payloads[Index];
      switch (Kind) {
        case POST_ActionRequest: Behavior->OnRequestedActionEnded(Payload); break;
        case POST_BarkRequest: benchmark::DoNotOptimize(Behavior->TryHandleBark(Params)); break;
        case POST_BarkState: Behavior->OnBarkRequestCompleted(static_cast<UGloamBarkRequestBase*>(Payload)); break;
        case POST_Stimulus: benchmark::DoNotOptimize(Behavior->HandleStimulusEvent(static_cast<UGloamAIEventStimulus*>(Payload))); break;
        case POST_Override: benchmark::DoNotOptimize(Behavior->HandleOverrideEvent(static_cast<UGloamAIEventOverride*>(Payload))); break;
        case POST_Notify: Behavior->PostHSMEvent(Payload, 1); break;
      }
    }
  };
  PostAll();  // warm up
  long long Posts = 0;
  const long long AllocationsBefore = GAllocations.load();
  for (auto _ : _State) {
    PostAll();
    Posts += (long long)Scene.Investigations.size();
  }
  const long long Allocations = GAllocations.load() - AllocationsBefore;
  int Steady = 0;
  for (UGloamAIBehaviorInvestigateDisturbance* Behavior : Scene.Investigations) {
    Steady += Behavior->mMachine && Behavior->mMachine->IsInState(LookAtTargetState::StaticStateTypeId()) ? 1 : 0;
  }
  _State.counters["allocations"] = (double)Allocations;
  _State.counters["allocs_per_post"] = Posts ? (double)Allocations / (double)Posts : 0.0;
  _State.counters["guards_in_look"] = Steady;
  _State.counters["setup_allocations"] = (double)SetupAllocations;
}
BENCHMARK(BM_BehaviorHsmPost)
    ->ArgName("event")
    ->DenseRange(POST_ActionRequest, POST_Notify)
    ->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
