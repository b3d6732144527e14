// The level-script actions that play effect events and emitters and call a function by name:
// where the event is spawned and when the action lets go of it, which input starts or stops an
// emitter, and which functions a name reaches.
#include "GloamFXEvent.h"
#include "GloamFXEvent.h"
#include "GloamSeqAct_FX.h"
#include "GloamSeqAct_Function.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnSkeletalMeshActor.h"
#include "UnParticleSystemComponent.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

// Counts the impulses that reach it.
class USeqAct_EffectTestCounter : public USequenceAction {
  DECLARE_CLASS(USeqAct_EffectTestCounter, USequenceAction, 0, EffectAndFunctionActionsTest)

public:
  INT Count = 0;
  // With the handler call off, the engine looks for no handler function on targets, so Activated
  // is all this action does.
  USeqAct_EffectTestCounter() { bCallHandler = 0; }
  void Activated() override { ++Count; }
};
IMPLEMENT_CLASS(USeqAct_EffectTestCounter) {}

// What a function action may call: plain functions with and without parameters, and a delegate.
class UEffectTestCallee : public UObject {
  DECLARE_CLASS(UEffectTestCallee, UObject, 0, EffectAndFunctionActionsTest)

public:
  INT Pings = 0;
  // Expected to stay 0 in every case: a function that takes a parameter must not be called, since
  // the action has no value to pass.
  INT PingsWith = 0;
  INT Heard = 0;
  SCRIPT_NATIVE(void, Ping, ())
  SCRIPT_NATIVE(void, PingWith, (INT _Value))
  SCRIPT_NATIVE(void, Hear, ())
  SCRIPT_DELEGATE(void, OnPing, ())
};
IMPLEMENT_CLASS(UEffectTestCallee) {
  NATIVE(Ping);
  NATIVE(PingWith);
  NATIVE(Hear);
  DELEGATE(OnPing);
}
void UEffectTestCallee::Ping() { ++Pings; }
void UEffectTestCallee::PingWith(INT) { ++PingsWith; }
void UEffectTestCallee::Hear() { ++Heard; }

namespace {

class EffectAndFunctionActionsTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs before each test, but a registered package outlasts the fixture, so the two
    // classes are registered only the first time. The name must match the one in their
    // DECLARE_CLASS lines.
    if (!UObject::IsNativePackageRegistered(TEXT("EffectAndFunctionActionsTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("EffectAndFunctionActionsTest"), [](FNativePackageContents& P) {
        P.Class<USeqAct_EffectTestCounter>();
        P.Class<UEffectTestCallee>();
      });
    }
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    // The sequence lives in the built level and is listed in its GameSequences, so that ticking
    // the level also runs the actions Add puts in it.
    Main = ConstructObject<USequence>(Level.GetLevel(), FName(TEXT("Main_Sequence")));
    Level.GetLevel()->GameSequences.AddItem(Main);
  }
  template <class T> T* Add() {
    T* Object = ConstructObject<T>(Main);
    // EXPECT rather than ASSERT: a fatal gtest check returns without a value and cannot be used in
    // a function that returns one. The same holds in Count.
    EXPECT_TRUE(Main->AddSequenceObject(Object));
    return Object;
  }
  // Gives one output a counter of its own, linked to the counter's input 0, so its Count is the
  // number of times that output fired.
  USeqAct_EffectTestCounter* Count(USequenceOp* _Op, INT _Output) {
    USeqAct_EffectTestCounter* Counter = Add<USeqAct_EffectTestCounter>();
    EXPECT_TRUE(_Op->LinkOutput(_Output, Counter, 0));
    return Counter;
  }
  void Tick(INT _Frames = 1) { Level.Tick(1.f / 30.f, _Frames); }

  FTestLevelBuilder Level;
  USequence* Main = nullptr;
};

// A figure whose mesh has a "Hand" socket 10 units ahead and 50 up, turned a quarter in yaw.
ASkeletalMeshActor* SpawnFigure(FTestLevelBuilder& _Level, const FVector& _Location, const FRotator& _Rotation) {
  auto* Figure = _Level.Spawn<ASkeletalMeshActor>(_Location, _Rotation);
  if (!Figure) return nullptr;
  USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>(_Level.GetPackage());
  Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  // A full turn is 65536 rotator units, so 16384 is 90 degrees.
  Mesh->AddSocket(FName(TEXT("Hand")), FName(TEXT("Root")), FVector(10, 0, 50), FRotator(0, 16384, 0));
  Figure->SkeletalMeshComponent->SetSkeletalMesh(Mesh);
  return Figure;
}

TEST_F(EffectAndFunctionActionsTest, AnEffectEventSpawnsAtTheSocketFiresOutAndFinishesOnceItIsGone) {
  ASkeletalMeshActor* Figure = SpawnFigure(Level, FVector(100, 200, 0), FRotator(0, 1000, 0));
  ASSERT_TRUE(Figure);
  auto* Template = ConstructObject<AGloamFXEvent>(Level.GetPackage(), FName(TEXT("SparkTemplate")), RF_ArchetypeObject);
  UObject* Effect = ConstructObject<UObject>(Level.GetPackage());
  // A plain object serves as a marker: finding the same pointer on the spawned event shows that
  // its values came from this archetype and not from the class defaults.
  Template->mTemplate = Effect;
  // Its particles have no time limit: it lives until destroyed.
  auto* Particles = ConstructObject<UGloamFXParticleSystem>(Template, FName(TEXT("Particles")));
  Particles->mDefaultTemplate = ConstructObject<UParticleSystem>(Level.GetPackage());
  // The component goes into both the event's own effect list and the actor's Components, the list
  // from which the engine attaches components.
  Template->mFXComponents.AddItem(Particles);
  Template->Components.AddItem(Particles);
  auto* Action = Add<UGloamSeqAct_FXEvent>();
  Action->Template = Template;
  Action->SpawnAt = Figure;
  Action->SocketName = FName(TEXT("Hand"));
  USeqAct_EffectTestCounter* Out = Count(Action, 0);
  USeqAct_EffectTestCounter* Finished = Count(Action, 1);
  Level.BeginPlay();

  ASSERT_TRUE(Action->ForceActivateInput(0));
  Tick();
  AGloamFXEvent* Spawned = Cast<AGloamFXEvent>(Action->SpawnedEvent);
  ASSERT_TRUE(Spawned);
  EXPECT_TRUE(Spawned->mbStarted);
  EXPECT_EQ(Spawned->mTemplate, Effect) << "made from the archetype";
  EXPECT_EQ(Spawned->Owner, Figure);
  // The offset is added in world axes, not turned with the figure: (100, 200, 0) becomes (110,
  // 200, 50). Turned by the figure's yaw of 1000, about 5.5 degrees, it would give roughly
  // (109.95, 200.96, 50), which is why the figure is not spawned facing straight ahead.
  EXPECT_EQ(Spawned->Location, Figure->Location + FVector(10, 0, 50)) << "the socket's offset added";
  // The yaws add up: 1000 + 16384 = 17384.
  EXPECT_EQ(Spawned->Rotation, Figure->Rotation + FRotator(0, 16384, 0));
  EXPECT_EQ(Out->Count, 1);
  EXPECT_EQ(Finished->Count, 0);
  // Further frames show that the waiting action does not fire its first output again.
  Tick(3);
  EXPECT_TRUE(Action->bActive) << "waits while the event lives";
  EXPECT_EQ(Out->Count, 1);

  Level.GetWorld()->DestroyActor(Spawned);
  // The action notices the loss in its own update, so one frame must pass before Finished can
  // fire.
  Tick();
  EXPECT_FALSE(Action->bActive);
  EXPECT_EQ(Finished->Count, 1);
  EXPECT_EQ(Out->Count, 1);
}

TEST_F(EffectAndFunctionActionsTest, AnEffectEventThatCannotSpawnFinishesAtItsFirstUpdate) {
  AActor* Spot = Level.Spawn<ASkeletalMeshActor>(FVector(0, 0, 0));
  ASSERT_TRUE(Spot);
  // Placed actors only: the world refuses to spawn it.
  auto* Placed = ConstructObject<AGloamFXEvent>(Level.GetPackage(), FName(TEXT("PlacedTemplate")), RF_ArchetypeObject);
  Placed->bNoDelete = 1;
  // Each case spoils one thing and keeps the other valid; the last has a usable template, the
  // class default, but nowhere to put it.
  struct FCase {
    const TCHAR* What;
    AGloamFXEvent* Template;
    AActor* SpawnAt;
  } const Cases[] = {{TEXT("refused spawn"), Placed, Spot},
                     {TEXT("no template"), nullptr, Spot},
                     {TEXT("no place"), GetDefault<AGloamFXEvent>(), nullptr}};
  Level.BeginPlay();
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // A new action with new counters for each case, so the counts start from 0. They join a
    // sequence that is already in play.
    auto* Action = Add<UGloamSeqAct_FXEvent>();
    Action->Template = Case.Template;
    Action->SpawnAt = Case.SpawnAt;
    USeqAct_EffectTestCounter* Out = Count(Action, 0);
    USeqAct_EffectTestCounter* Finished = Count(Action, 1);
    ASSERT_TRUE(Action->ForceActivateInput(0));
    Tick();
    EXPECT_EQ(Action->SpawnedEvent, nullptr);
    EXPECT_FALSE(Action->bActive);
    // A failed spawn still fires both outputs within the single frame, so a script linked to
    // either one goes on.
    EXPECT_EQ(Out->Count, 1);
    EXPECT_EQ(Finished->Count, 1);
  }
}

TEST_F(EffectAndFunctionActionsTest, TheFirstInputStartsEmittersAndAnyOtherStopsThem) {
  auto* First = Level.Spawn<AGloamFXEmitter>(FVector(0, 0, 50));
  auto* Second = Level.Spawn<AGloamFXEmitter>(FVector(50, 0, 50));
  ASSERT_TRUE(First && Second);
  auto* Emitter = Add<UGloamSeqAct_FXEmitter>();
  auto* Start = Add<UDEPRECATED_GloamSeqAct_FXEmitterStart>();
  auto* Stop = Add<UDEPRECATED_GloamSeqAct_FXEmitterStop>();
  // Other targets are skipped.
  UObject* NotAnEmitter = ConstructObject<UObject>(Level.GetPackage());
  for (USequenceAction* Action : std::initializer_list<USequenceAction*>{Emitter, Start, Stop}) {
    // The object that is no emitter stands between the two, so a loop that stopped at it would
    // leave Second unchanged and fail the checks.
    Action->Targets = {First, NotAnEmitter, Second};
  }
  ASSERT_EQ(Emitter->InputLinks.Num(), 2);
  Level.BeginPlay();

  // The steps share the same two emitters and run in order. From the second on, each asks for the
  // opposite of the state before it, so an action that did nothing would be caught.
  struct FStep {
    USequenceAction* Action;
    INT Input;
    UBOOL bActive;
  } const Steps[] = {{Emitter, 0, TRUE}, {Emitter, 1, FALSE}, {Start, 0, TRUE}, {Stop, 0, FALSE}};
  for (const FStep& Step : Steps) {
    SCOPED_TRACE(*Step.Action->GetClass()->GetName());
    ASSERT_TRUE(Step.Action->ForceActivateInput(Step.Input));
    Tick();
    EXPECT_EQ((UBOOL)First->mbActive, Step.bActive);
    EXPECT_EQ((UBOOL)Second->mbActive, Step.bActive);
  }
}

TEST_F(EffectAndFunctionActionsTest, AFunctionIsCalledByNameOnlyWithoutParametersAndADelegateCallsItsBinding) {
  auto* Callee = ConstructObject<UEffectTestCallee>(Level.GetPackage());
  auto* Listener = ConstructObject<UEffectTestCallee>(Level.GetPackage());
  // Callee's delegate is bound to another object of the same class. Both have a Hear, so the
  // separate counts tell which object was called.
  Callee->__OnPing__Delegate.Bind(Listener, FName(TEXT("Hear")));
  UObject* Other = ConstructObject<UObject>(Level.GetPackage());
  auto* Action = Add<UGloamSeqAct_Function>();
  // Other has none of the named functions and comes first: it must be passed over for Callee to be
  // reached.
  Action->Targets = {Other, Callee};
  Level.BeginPlay();

  // "Ping" raises Pings alone and "OnPing" raises only the listener's Heard. "None" is the empty
  // name, and like an unknown one it calls nothing.
  struct FCase {
    const TCHAR* Function;
    INT Pings, PingsWith, Heard;
  } const Cases[] = {{TEXT("Ping"), 1, 0, 0}, {TEXT("PingWith"), 0, 0, 0}, {TEXT("OnPing"), 0, 0, 1},
                     {TEXT("None"), 0, 0, 0}, {TEXT("NoSuchFunction"), 0, 0, 0}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Function);
    // The same action and objects serve all the cases, so the counts are cleared before each call.
    Callee->Pings = Callee->PingsWith = Listener->Heard = Callee->Heard = 0;
    Action->FunctionName = FName(Case.Function);
    ASSERT_TRUE(Action->ForceActivateInput(0));
    Tick();
    EXPECT_EQ(Callee->Pings, Case.Pings);
    EXPECT_EQ(Callee->PingsWith, Case.PingsWith);
    EXPECT_EQ(Listener->Heard, Case.Heard);
    EXPECT_EQ(Callee->Heard, 0) << "the bound function, not the callee's own";
  }
}

}  // namespace
