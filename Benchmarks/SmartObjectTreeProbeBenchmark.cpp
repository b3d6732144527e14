// Targeting probes on a smart object's behaviour tree of 30 logic nodes (sequences, a conditional,
// a selector of four conditions, a parallel flow and a sub-tree behind a hook), through the logic
// implementor's CanBeTargeted; beside a hand-written function that takes the same decisions on the
// same event. The probe's walk reaches the last action of the sub-tree, so every kind is crossed.
// Reports the heap allocations per probe once the stack pool is warm (steady state: none).
#include "GameObjectsStart.h"
#include "BehaviorTree/Conditions/GSOBCondition.h"
#include "BehaviorTree/GSOBLogicNodes.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "GSOLogicImplementor.h"
#include "GloamGameInfo.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnObject.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <new>

namespace {
std::atomic<long long> GProbeBenchAllocations{0};
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t _Size) {
  GProbeBenchAllocations.store(GProbeBenchAllocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  if (void* Memory = std::malloc(_Size ? _Size : 1)) return Memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* _Memory) noexcept { std::free(_Memory); }
[[gnu::noinline]] void operator delete(void* _Memory, std::size_t) noexcept { std::free(_Memory); }

namespace {

// Holds when the event's value is its own.
class UBenchValueCondition : public UGSOBCondition {
  DECLARE_CLASS(UBenchValueCondition, UGSOBCondition, 0, SOTreeProbeBenchmark)

public:
  INT mValue = 0;
  UBOOL Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) override {
    return _Event->mEventValue == mValue;
  }
};
IMPLEMENT_CLASS(UBenchValueCondition) {}

// Starts only for its own action id.
class UBenchAcceptAction : public UGSOBActionNode {
  DECLARE_CLASS(UBenchAcceptAction, UGSOBActionNode, 0, SOTreeProbeBenchmark)

public:
  FName mAccepts;
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override {
    return _Event && _Event->mActionId == mAccepts && Super::CanStart(_Instance, _Event);
  }
};
IMPLEMENT_CLASS(UBenchAcceptAction) {}

// The smart object the conditions are asked about; its implementor is the tree's.
class ABenchSmartObject : public AActor, public IGloamSmartObjectInterface {
  DECLARE_CLASS(ABenchSmartObject, AActor, 0, SOTreeProbeBenchmark)

public:
  UObject* Logic = nullptr;
  UObject* GetImplementor() override { return Logic; }
};
IMPLEMENT_CLASS(ABenchSmartObject) { IMPLEMENTS(IGloamSmartObjectInterface); }

void StartProbeBenchObjects() {
  static const bool bStarted = [] {
    StartGameObjectSystem();
    UObject::StaticRegisterNativePackage(TEXT("SOTreeProbeBenchmark"), [](FNativePackageContents& P) {
      P.Class<UBenchValueCondition>();
      P.Class<UBenchAcceptAction>();
      P.Class<ABenchSmartObject>();
    });
    return true;
  }();
  (void)bStarted;
}

FName ActionId(INT _Index) { return FName(*FString::Printf(TEXT("Act%d"), _Index)); }

// The event value and action id of the probe: the conditional takes its false branch, the
// selector its fourth pair, the sub-tree's conditional its true branch, and action 17, the last
// one, would start.
constexpr INT GProbeValue = 7;
constexpr INT GProbeAction = 17;

struct FProbeTree {
  UGSOBehaviorSystemNode* System = nullptr;
  INT LogicNodes = 0;
  // By action index, and the conditions in the order the tree asks them: the conditional's, the
  // selector's four, the sub-tree conditional's.
  UBenchAcceptAction* Actions[20] = {};
  UBenchValueCondition* Conditions[6] = {};
};

class FProbeTreeBuilder {
public:
  explicit FProbeTreeBuilder(UObject* _Outer) : Outer(_Outer) {}

  FProbeTree Build() {
    FProbeTree Tree;
    Tree.System = ConstructObject<UGSOBehaviorSystemNode>(Outer);
    auto* First = Conditional(1, Sequence({Action(1), Action(2), Action(19)}), Action(3));
    auto* Choice = Node<UGSOBSelectorNode>();
    for (INT Value : {1, 2, 3, GProbeValue}) Choice->mConditionList.AddItem(Condition(Value));
    for (UGSOBehaviorLogicNode* Branch :
         {static_cast<UGSOBehaviorLogicNode*>(Action(4)), static_cast<UGSOBehaviorLogicNode*>(Action(5)),
          static_cast<UGSOBehaviorLogicNode*>(Action(6)), static_cast<UGSOBehaviorLogicNode*>(Sequence({Action(7), Action(8)}))}) {
      Choice->mActionList.AddItem(Branch);
    }
    Choice->mDefaultAction = Action(9);
    auto* Fork = Node<UGSOBParallelFlowNode>();
    Fork->mFlowNode = Sequence({Action(10), Action(11), Action(18)});
    auto* Root = Node<UGSOBSubTreeRootNode>();
    Root->mSubTreeNode =
        Sequence({Action(12), Action(13), Conditional(GProbeValue, Action(14), Action(15)), Action(16), Action(GProbeAction)});
    auto* Caller = Node<UGSOBSubTreeHookNode>();
    Caller->mSubTree = Root;
    Tree.System->mLogicNode = Sequence({First, Choice, Fork, Caller});
    Tree.LogicNodes = Count;
    for (INT i = 0; i < 20; ++i) Tree.Actions[i] = Actions[i];
    for (INT i = 0; i < 6; ++i) Tree.Conditions[i] = Conditions[i];
    return Tree;
  }

private:
  template <class T> T* Node() {
    ++Count;
    return ConstructObject<T>(Outer);
  }
  UBenchAcceptAction* Action(INT _Index) {
    auto* Made = Node<UBenchAcceptAction>();
    Made->mAccepts = ActionId(_Index);
    Actions[_Index] = Made;
    return Made;
  }
  UBenchValueCondition* Condition(INT _Value) {
    auto* Made = ConstructObject<UBenchValueCondition>(Outer);
    Made->mValue = _Value;
    if (ConditionCount < 6) Conditions[ConditionCount++] = Made;
    return Made;
  }
  UGSOBSequenceNode* Sequence(std::initializer_list<UGSOBehaviorLogicNode*> _Children) {
    auto* Made = Node<UGSOBSequenceNode>();
    for (UGSOBehaviorLogicNode* Child : _Children) Made->mChildList.AddItem(Child);
    return Made;
  }
  UGSOBConditionalNode* Conditional(INT _Value, UGSOBehaviorLogicNode* _True, UGSOBehaviorLogicNode* _False) {
    auto* Made = Node<UGSOBConditionalNode>();
    Made->mCondition = Condition(_Value);
    Made->mTrueConditionAction = _True;
    Made->mFalseConditionAction = _False;
    return Made;
  }

  UObject* Outer;
  INT Count = 0;
  UBenchAcceptAction* Actions[20] = {};
  UBenchValueCondition* Conditions[6] = {};
  INT ConditionCount = 0;
};

// The same decisions written out: the conditional, the selector's pairs and default, the parallel
// branch, then the sub-tree; a sequence stops at the first action that would start.
struct FHandTree {
  FName Ids[20];
};

[[gnu::noinline]] bool HandCanBeTargeted(const FGloamSmartObjectEvent& _Event, const FHandTree& _Tree) {
  auto Takes = [&](INT _Index) { return _Event.mActionId == _Tree.Ids[_Index]; };
  const INT Value = _Event.mEventValue;
  if (Value == 1 ? (Takes(1) || Takes(2) || Takes(19)) : Takes(3)) return true;
  bool bChosen = false;
  if (Value == 1) {
    bChosen = Takes(4);
  } else if (Value == 2) {
    bChosen = Takes(5);
  } else if (Value == 3) {
    bChosen = Takes(6);
  } else if (Value == GProbeValue) {
    bChosen = Takes(7) || Takes(8);
  } else {
    bChosen = Takes(9);
  }
  if (bChosen) return true;
  if (Takes(10) || Takes(11) || Takes(18)) return true;
  if (Takes(12) || Takes(13)) return true;
  if (Value == GProbeValue ? Takes(14) : Takes(15)) return true;
  return Takes(16) || Takes(GProbeAction);
}

// The same decisions again by hand, but asked of the tree's own condition and action objects
// (CheckCondition, CanStart): what the tree adds over its nodes' own tests.
[[gnu::noinline]] bool HandCanBeTargetedThroughNodes(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent& _Event,
                                                     IGloamSmartObjectInterface* _SmartObject, const FProbeTree& _Tree) {
  auto Takes = [&](INT _Index) { return _Tree.Actions[_Index]->CanStart(_Instance, &_Event); };
  auto Holds = [&](INT _Index) { return _Tree.Conditions[_Index]->CheckCondition(_Instance, &_Event, _SmartObject); };
  if (Holds(0) ? (Takes(1) || Takes(2) || Takes(19)) : Takes(3)) return true;
  bool bChosen = false;
  if (Holds(1)) {
    bChosen = Takes(4);
  } else if (Holds(2)) {
    bChosen = Takes(5);
  } else if (Holds(3)) {
    bChosen = Takes(6);
  } else if (Holds(4)) {
    bChosen = Takes(7) || Takes(8);
  } else {
    bChosen = Takes(9);
  }
  if (bChosen) return true;
  if (Takes(10) || Takes(11) || Takes(18)) return true;
  if (Takes(12) || Takes(13)) return true;
  if (Holds(5) ? Takes(14) : Takes(15)) return true;
  return Takes(16) || Takes(GProbeAction);
}

FGloamSmartObjectTargetingEvent MakeProbe() {
  FGloamSmartObjectTargetingEvent Probe;
  Probe.mExecutionMode = SOEVENTMODE_OneShot;
  Probe.mActionId = ActionId(GProbeAction);
  Probe.mEventValue = GProbeValue;
  Probe.mInteractantType = 0;
  Probe.mGroupName = FName(TEXT("Default"));
  return Probe;
}

void BM_TreeCanBeTargeted(benchmark::State& State) {
  StartProbeBenchObjects();
  FTestLevelBuilder Level(TEXT("TreeProbeBenchmarkMap"));
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  Level.GetWorld()->GetWorldInfo()->Game = Game;
  Game->Init();
  auto* Object = Level.Spawn<ABenchSmartObject>(FVector(0, 0, 0));
  // The implementor's owner is the object's system component, as in the game.
  auto* Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
  auto* Logic = ConstructObject<UGSOLogicBTImplementor>(Component);
  Object->Logic = Logic;
  const FProbeTree Tree = FProbeTreeBuilder(Level.GetPackage()).Build();
  FGSOBehaviorSystemAssociation& Entry = Logic->mBehaviorSystemAssociationList(Logic->mBehaviorSystemAssociationList.AddZeroed());
  Entry.mSlotName = FName(TEXT("Default"));
  Entry.mBehaviorSystem = Tree.System;
  Logic->Initialize(Component);

  FGloamSmartObjectTargetingEvent Probe = MakeProbe();
  const FName Group(TEXT("Default"));
  // Warm up: the pool's pair for the probe flow exists once.
  if (!Logic->CanBeTargeted(&Probe, Group)) State.SkipWithError("the probe found no action to start");
  FGloamSmartObjectTargetingEvent Refused = MakeProbe();
  Refused.mActionId = FName(TEXT("Open"));
  if (Logic->CanBeTargeted(&Refused, Group)) State.SkipWithError("an action no node takes was taken");

  const long long Before = GProbeBenchAllocations.load();
  for (auto _ : State) benchmark::DoNotOptimize(Logic->CanBeTargeted(&Probe, Group));
  State.counters["allocations/probe"] =
      benchmark::Counter(static_cast<double>(GProbeBenchAllocations.load() - Before) / static_cast<double>(State.iterations()));
  State.counters["logic nodes"] = Tree.LogicNodes;
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_TreeCanBeTargeted);

// The walk alone: the root logic node's run on a probe flow that stays, its working stack reset
// after each probe; what CanBeTargeted adds is the flow's pair from the pool and back, and the
// result.
void BM_TreeWalkOnly(benchmark::State& State) {
  StartProbeBenchObjects();
  FTestLevelBuilder Level(TEXT("TreeWalkBenchmarkMap"));
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  Level.GetWorld()->GetWorldInfo()->Game = Game;
  Game->Init();
  auto* Object = Level.Spawn<ABenchSmartObject>(FVector(0, 0, 0));
  auto* Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
  Object->Logic = Component;
  const FProbeTree Tree = FProbeTreeBuilder(Level.GetPackage()).Build();
  auto* Instance = ConstructObject<UGSOBehaviorTreeInstance>(Level.GetPackage());
  Instance->Tree = Tree.System;
  Instance->Initialize(Component);
  Instance->EnsureFlow(GSOFLOW_Event);
  UGSOBehaviorExecutionStack* Running = Instance->FindMainStack(GSOFLOW_Event);
  UGSOBehaviorExecutionStack* Working = Instance->FindSecondStack(GSOFLOW_Event);
  if (!Running || !Working) {
    State.SkipWithError("no probe flow");
    return;
  }
  FGloamSmartObjectTargetingEvent Probe = MakeProbe();
  UGSOBehaviorLogicNode* Root = Tree.System->mLogicNode;
  for (auto _ : State) {
    benchmark::DoNotOptimize(Root->Run(Instance, Running, &Probe));
    Working->ResetToRoot();
  }
  if (!Root->Run(Instance, Running, &Probe)) State.SkipWithError("the probe found no action to start");
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_TreeWalkOnly);

void BM_HandWrittenDecisions(benchmark::State& State) {
  StartProbeBenchObjects();
  FHandTree Tree;
  for (INT i = 0; i < 20; ++i) Tree.Ids[i] = ActionId(i);
  FGloamSmartObjectTargetingEvent Probe = MakeProbe();
  if (!HandCanBeTargeted(Probe, Tree)) State.SkipWithError("the decisions differ from the tree's");
  for (auto _ : State) {
    benchmark::DoNotOptimize(&Probe);
    benchmark::DoNotOptimize(HandCanBeTargeted(Probe, Tree));
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_HandWrittenDecisions);

void BM_HandWrittenThroughNodes(benchmark::State& State) {
  StartProbeBenchObjects();
  FTestLevelBuilder Level(TEXT("TreeHandBenchmarkMap"));
  auto* Object = Level.Spawn<ABenchSmartObject>(FVector(0, 0, 0));
  auto* Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
  Object->Logic = Component;
  const FProbeTree Tree = FProbeTreeBuilder(Level.GetPackage()).Build();
  auto* Instance = ConstructObject<UGSOBehaviorTreeInstance>(Level.GetPackage());
  Instance->Tree = Tree.System;
  Instance->Owner = Component;
  FGloamSmartObjectTargetingEvent Probe = MakeProbe();
  IGloamSmartObjectInterface* SmartObject = Object;
  if (!HandCanBeTargetedThroughNodes(Instance, Probe, SmartObject, Tree)) State.SkipWithError("the decisions differ from the tree's");
  for (auto _ : State) benchmark::DoNotOptimize(HandCanBeTargetedThroughNodes(Instance, Probe, SmartObject, Tree));
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_HandWrittenThroughNodes);

}  // namespace

BENCHMARK_MAIN();
