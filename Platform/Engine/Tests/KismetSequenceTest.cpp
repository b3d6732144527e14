// The op loop of a level's sequence: impulses along links, activation steps, latent actions over
// several frames, conditions, events and their checks, variables read and written through links.
#include "KismetTestClasses.h"
#include "UnWorldInfo.h"

#include "UnControllerPlayer.h"
#include "UnOutputDevice.h"
#include "UnPawn.h"
#include "UnScriptHandlers.h"

#include <algorithm>

namespace {

using KismetSequenceTest = FKismetTest;

// Counts the entries equal to the whole string since the log was last cleared.
INT CountOf(const std::string& Entry) { return (INT)std::count(KismetLog().begin(), KismetLog().end(), Entry); }

// Event, Wait, Compare and Sum form one chain, with variables linked to each op. The first run
// takes three frames and ends in Sum. The second changes Count so that the condition takes its
// other output, which leads nowhere.
TEST_F(KismetSequenceTest, AnEventALatentActionAndAConditionRunOverSeveralFrames) {
  ATestKismetActor* Actor = Level.Spawn<ATestKismetActor>(FVector(0, 0, 100), FRotator(), FName(TEXT("Door")));
  ASSERT_TRUE(Actor);
  USeqEvent_Test* Event = Add<USeqEvent_Test>(TEXT("Opened"));
  Event->Originator = Actor;
  USeqAct_TestWait* Wait = Add<USeqAct_TestWait>(TEXT("Wait"));
  USeqCond_TestCompare* Compare = Add<USeqCond_TestCompare>(TEXT("Compare"));
  USeqAct_TestAdd* Sum = Add<USeqAct_TestAdd>(TEXT("Sum"));
  USeqVar_Float* Duration = Add<USeqVar_Float>(TEXT("Duration"));
  Duration->FloatValue = 0.1f;
  USeqVar_Float* Elapsed = Add<USeqVar_Float>(TEXT("Elapsed"));
  USeqVar_Int* Count = AddInt(TEXT("Count"), 5);
  USeqVar_Int* Ten = AddInt(TEXT("Ten"), 10);
  USeqVar_Int* Result = AddInt(TEXT("Result"), 0);
  USeqVar_Object* Who = Add<USeqVar_Object>(TEXT("Who"));
  // Count starts at 5, above 3, so the first run leaves Compare by output 0 towards Sum. With
  // Count at 2 the second run does not.
  Compare->Threshold = 3;

  ASSERT_TRUE(Event->LinkOutput(0, Wait, 0));
  ASSERT_TRUE(Wait->LinkOutput(0, Compare, 0));
  ASSERT_TRUE(Compare->LinkOutput(0, Sum, 0));
  ASSERT_TRUE(Event->LinkVariable(TEXT("Instigator"), Who));
  ASSERT_TRUE(Wait->LinkVariable(TEXT("Duration"), Duration));
  ASSERT_TRUE(Wait->LinkVariable(TEXT("Elapsed"), Elapsed));
  ASSERT_TRUE(Compare->LinkVariable(TEXT("Value"), Count));
  ASSERT_TRUE(Sum->LinkVariable(TEXT("A"), Count));
  ASSERT_TRUE(Sum->LinkVariable(TEXT("B"), Ten));
  ASSERT_TRUE(Sum->LinkVariable(TEXT("Sum"), Result));
  // A refused link must change nothing. Had Duration been added to A, the sum of 15 expected below
  // could come out differently.
  EXPECT_FALSE(Sum->LinkVariable(TEXT("A"), Duration)) << "a float is not an int";
  EXPECT_FALSE(Sum->LinkVariable(TEXT("Nothing"), Ten));

  Level.BeginPlay();
  EXPECT_TRUE(Actor->GeneratedEvents.ContainsItem(Event)) << "events join their actor's list with play";
  KismetLog().clear();
  ASSERT_TRUE(Event->CheckActivate(Actor, Actor));
  // The instigator is written during CheckActivate, before the frame in which the event's op runs.
  EXPECT_EQ(Who->ObjValue, Actor) << "the event writes its instigator";

  Tick();
  // The impulse goes from the event to the wait within one frame. The wait also gets its first
  // update there, which is why three frames make three updates.
  EXPECT_EQ(KismetLog(), (std::vector<std::string>{"Opened:Activated", "Wait:Activated"}));
  EXPECT_TRUE(Wait->bActive);
  Tick();
  EXPECT_TRUE(Wait->bActive);
  EXPECT_EQ(Result->IntValue, 0);
  Tick();
  EXPECT_FALSE(Wait->bActive);
  EXPECT_EQ(Wait->Updates, 3);
  // Three frames add up to the 0.1 seconds asked for, a thirtieth of a second each. The tolerance
  // allows for rounding in that sum.
  EXPECT_NEAR(Elapsed->FloatValue, 0.1f, 1e-4f) << "written back when done";
  EXPECT_EQ(KismetLog(), (std::vector<std::string>{"Opened:Activated", "Wait:Activated", "Compare:Above",
                                                   "Sum:Activated", "Sum:PostActivated", "Sum:DeActivated"}));
  // 5 + 10. Compare and Sum are instant, so they run in the same frame in which the wait finishes.
  EXPECT_EQ(Result->IntValue, 15);

  Count->IntValue = 2;
  ASSERT_TRUE(Event->CheckActivate(Actor, nullptr));
  // One frame more than the first run needed, so the condition has been reached. The log was not
  // cleared in between, hence the count of a single entry rather than a comparison of the whole
  // log.
  Tick(4);
  EXPECT_EQ(CountOf("Compare:NotAbove"), 1);
  EXPECT_EQ(Sum->ActivateCount, 1) << "the other branch";
  // An event without an instigator overwrites the variable with null; the actor from the first run
  // does not linger.
  EXPECT_EQ(Who->ObjValue, nullptr);
}

// Each case links a new event to a new op, sets the flags on both ends of the link and fires once.
// A plain disabled flag on either end stops the impulse; the flags for play in the editor count
// only while GIsPlayInEditorWorld is set.
TEST_F(KismetSequenceTest, DisabledLinksStopTheImpulse) {
  struct FCase {
    const char* What;
    BITFIELD bOutputDisabled, bInputDisabled, bOutputPIE, bInputPIE;
    UBOOL bPlayInEditor;
    INT Activations;
  };
  const FCase Cases[] = {
      {"enabled", 0, 0, 0, 0, FALSE, 1},
      {"output disabled", 1, 0, 0, 0, FALSE, 0},
      {"input disabled", 0, 1, 0, 0, FALSE, 0},
      {"output disabled for the editor's play, in the game", 0, 0, 1, 0, FALSE, 1},
      {"output disabled for the editor's play, in it", 0, 0, 1, 0, TRUE, 0},
      {"input disabled for the editor's play, in it", 0, 0, 0, 1, TRUE, 0},
  };
  Level.BeginPlay();
  INT Index = 0;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // The objects of earlier cases stay in Main, so each case needs names of its own. The index is
    // advanced on the next line, after both names have used the same number.
    USeqEvent_Test* Event = Add<USeqEvent_Test>(*FString::Printf(TEXT("Event_%d"), Index));
    USeqAct_TestAdd* Op = Add<USeqAct_TestAdd>(*FString::Printf(TEXT("Op_%d"), Index++));
    Event->LinkOutput(0, Op, 0);
    Event->OutputLinks[0].bDisabled = Case.bOutputDisabled;
    Event->OutputLinks[0].bDisabledPIE = Case.bOutputPIE;
    Op->InputLinks[0].bDisabled = Case.bInputDisabled;
    Op->InputLinks[0].bDisabledPIE = Case.bInputPIE;
    GIsPlayInEditorWorld = Case.bPlayInEditor;
    // The event itself fires in each case. It is the link that holds the impulse back, so the
    // result is TRUE even when the op is not reached.
    EXPECT_TRUE(Event->CheckActivate(nullptr, nullptr));
    Tick();
    EXPECT_EQ(Op->ActivateCount, Case.Activations);
  }
}

// A second impulse arrives while the op is still running. It may neither cause a second update in
// the same frame nor activate the op again; it waits on the input until the next update takes it.
TEST_F(KismetSequenceTest, AnActiveOpIsUpdatedOnceAFrameWhateverReachesIt) {
  USeqEvent_Test* Start = Add<USeqEvent_Test>(TEXT("Start"));
  USeqEvent_Test* Poke = Add<USeqEvent_Test>(TEXT("Poke"));
  USeqAct_TestWait* Wait = Add<USeqAct_TestWait>(TEXT("Wait"));
  // Long enough that the wait never finishes during the test.
  Wait->Duration = 10.f;
  Start->LinkOutput(0, Wait, 0);
  Poke->LinkOutput(0, Wait, 0);
  Level.BeginPlay();
  Start->CheckActivate(nullptr, nullptr);
  Tick();
  ASSERT_EQ(Wait->Updates, 1);
  // Queued below the waiting op: it reaches the op after its update.
  Poke->CheckActivate(nullptr, nullptr);
  Tick();
  // The wait was updated before Poke ran, so this frame adds one update, from 1 to 2, and the late
  // impulse stays on the input.
  EXPECT_EQ(Wait->Updates, 2);
  EXPECT_TRUE(Wait->InputLinks[0].bHasImpulse) << "kept for the next update";
  Tick();
  EXPECT_EQ(Wait->Updates, 3);
  EXPECT_FALSE(Wait->InputLinks[0].bHasImpulse);
  EXPECT_EQ(Wait->ActivateCount, 1) << "an active op is not activated again";
}

// The delay runs from the frame in which the event fires. At a thirtieth of a second a frame,
// about 0.033 seconds have passed by the second frame and 0.067 by the third, which is the first
// past 0.05. Until then the impulse waits in DelayedActivatedOps.
TEST_F(KismetSequenceTest, ADelayedOutputReachesItsInputLater) {
  USeqEvent_Test* Event = Add<USeqEvent_Test>(TEXT("Event"));
  USeqAct_TestAdd* Op = Add<USeqAct_TestAdd>(TEXT("Op"));
  Event->LinkOutput(0, Op, 0);
  Event->OutputLinks[0].ActivateDelay = 0.05f;
  Level.BeginPlay();
  Event->CheckActivate(nullptr, nullptr);
  Tick(2);
  EXPECT_EQ(Op->ActivateCount, 0);
  EXPECT_EQ(Main->DelayedActivatedOps.Num(), 1);
  Tick();
  EXPECT_EQ(Op->ActivateCount, 1);
  EXPECT_EQ(Main->DelayedActivatedOps.Num(), 0);
}

// Goes through the conditions of CheckActivate on one event, so the order of the steps matters.
// TriggerCount carries over from one to the next, and each limit is lifted before the next is
// tried, so that a refusal has a single cause.
TEST_F(KismetSequenceTest, CheckActivateTestsIndicesAndLimits) {
  USeqEvent_Test* Event = Add<USeqEvent_Test>(TEXT("Event"));
  USeqAct_TestAdd* OnOut = Add<USeqAct_TestAdd>(TEXT("OnOut"));
  USeqAct_TestAdd* OnAlt = Add<USeqAct_TestAdd>(TEXT("OnAlt"));
  Event->LinkOutput(0, OnOut, 0);
  Event->LinkOutput(1, OnAlt, 0);
  Level.BeginPlay();

  // A test answers without firing or counting.
  EXPECT_TRUE(Event->CheckActivate(nullptr, nullptr, TRUE));
  Tick();
  EXPECT_EQ(Event->TriggerCount, 0);
  EXPECT_EQ(OnOut->ActivateCount + OnAlt->ActivateCount, 0);

  // Indices choose the outputs.
  const TArray<INT> Alt = {1};
  // The last argument lists output indices. With {1} only OnAlt is reached, and this is the first
  // firing that counts.
  EXPECT_TRUE(Event->CheckActivate(nullptr, nullptr, FALSE, &Alt));
  Tick();
  EXPECT_EQ(OnOut->ActivateCount, 0);
  EXPECT_EQ(OnAlt->ActivateCount, 1);
  // None at all: every output.
  EXPECT_TRUE(Event->CheckActivate(nullptr, nullptr));
  Tick();
  EXPECT_EQ(OnOut->ActivateCount, 1);
  // One firing through the list and one through every output make two for OnAlt, while OnOut has
  // had only the second.
  EXPECT_EQ(OnAlt->ActivateCount, 2);
  // Indices that reach no output do not use up a firing.
  const TArray<INT> Missing = {7, -1};
  {
    FScopedLogCapture Log;
    // Neither 7 nor -1 is an output of the event, so nothing fires, the call answers FALSE and a
    // warning is logged.
    EXPECT_FALSE(Event->CheckActivate(nullptr, nullptr, FALSE, &Missing));
    EXPECT_TRUE(Log.Contains(TEXT("no output")));
  }
  // Two real firings so far; the test call and the one with missing outputs are not among them.
  EXPECT_EQ(Event->TriggerCount, 2);

  // The trigger count, the re-trigger delay (game time), disabled events and sequences.
  Event->MaxTriggerCount = 3;
  // Two of three firings are used, so a test still answers TRUE. It uses none up, which leaves the
  // third for the real call after it.
  EXPECT_TRUE(Event->CheckActivate(nullptr, nullptr, TRUE));
  EXPECT_TRUE(Event->CheckActivate(nullptr, nullptr));
  EXPECT_FALSE(Event->CheckActivate(nullptr, nullptr)) << "three firings used";
  // Zero means no limit: the event fires again below although its count has already reached 3.
  Event->MaxTriggerCount = 0;
  Event->ReTriggerDelay = 0.5f;
  // No frame has passed since the third firing, so none of the half second has gone by.
  EXPECT_FALSE(Event->CheckActivate(nullptr, nullptr)) << "fired this frame";
  // Sixteen frames are about 0.533 seconds. Fifteen would come to exactly 0.5, where rounding
  // would decide.
  Tick(16);
  EXPECT_TRUE(Event->CheckActivate(nullptr, nullptr));
  // Without this the firing just made would refuse the next calls by itself and hide what the
  // enabled flags do.
  Event->ReTriggerDelay = 0.f;
  Event->bEnabled = 0;
  // A test goes through the same conditions as a real activation, so a disabled event refuses it
  // as well.
  EXPECT_FALSE(Event->CheckActivate(nullptr, nullptr, TRUE));
  Event->bEnabled = 1;
  Main->SetEnabled(FALSE);
  // The event is enabled again, so the refusal comes from the sequence it belongs to.
  EXPECT_FALSE(Event->CheckActivate(nullptr, nullptr, TRUE));
}

// What counts is the instigator, the second argument; the originator is the same NPC throughout.
// The calls are tests, so no firing affects the next.
TEST_F(KismetSequenceTest, APlayerOnlyEventFiresForAPlayersPawnOrController) {
  USeqEvent_Test* Event = Add<USeqEvent_Test>(TEXT("Event"));
  Event->bPlayerOnly = 1;
  APawn* Npc = Level.Spawn<APawn>(FVector(0, 0, 100));
  APawn* Hero = Level.Spawn<APawn>(FVector(200, 0, 100));
  AController* Brain = Level.Spawn<AController>(FVector(0, 0, 100));
  APlayerController* Player = Level.Spawn<APlayerController>(FVector(200, 0, 100));
  ASSERT_TRUE(Npc && Hero && Brain && Player);
  // Both pawns have a controller, so the difference the event sees lies in its kind: a plain
  // controller for Npc, a player's for Hero.
  Brain->Possess(Npc);
  Player->Possess(Hero);
  Level.BeginPlay();

  // With no instigator there is no player to find, so the event refuses.
  EXPECT_FALSE(Event->CheckActivate(Npc, nullptr, TRUE));
  EXPECT_FALSE(Event->CheckActivate(Npc, Npc, TRUE)) << "a pawn no player controls";
  EXPECT_TRUE(Event->CheckActivate(Npc, Hero, TRUE));
  // The player's controller is accepted directly, not just the pawn it possesses.
  EXPECT_TRUE(Event->CheckActivate(Npc, Player, TRUE));
  Event->bPlayerOnly = 0;
  EXPECT_TRUE(Event->CheckActivate(Npc, Npc, TRUE));
}

// Fires two events before one tick and compares the order in which they run, first queued normally
// and then with the second pushed on top. Both passes share one level.
TEST_F(KismetSequenceTest, PushTopRunsAnEventBeforeThoseQueuedEarlier) {
  for (const UBOOL bPushTop : {FALSE, TRUE}) {
    SCOPED_TRACE(bPushTop ? "pushed on top" : "queued");
    KismetLog().clear();
    // The first pass leaves its events in Main, so the suffix keeps the names of the second pass
    // distinct.
    const FString Suffix = bPushTop ? TEXT("Top") : TEXT("Queued");
    USeqEvent_Test* First = Add<USeqEvent_Test>(*(TEXT("First") + Suffix));
    USeqEvent_Test* Second = Add<USeqEvent_Test>(*(TEXT("Second") + Suffix));
    // Play begins once, in the first pass; the events of the second are added to a script already
    // in play.
    if (!Main->HasBegunPlay()) Level.BeginPlay();
    EXPECT_TRUE(First->CheckActivate(nullptr, nullptr));
    EXPECT_TRUE(Second->CheckActivate(nullptr, nullptr, FALSE, nullptr, bPushTop));
    Tick();
    const std::vector<std::string> Queued = {*(FString(TEXT("First")) + Suffix + TEXT(":Activated")),
                                             *(FString(TEXT("Second")) + Suffix + TEXT(":Activated"))};
    // The same two entries, reversed: the event pushed on top runs first.
    const std::vector<std::string> Top = {Queued[1], Queued[0]};
    EXPECT_EQ(KismetLog(), bPushTop ? Top : Queued);
  }
}

// Compares three ways to set an op going: ActivateInput respects a disabled input,
// ForceActivateInput overrides it, and ForceActivateOutput leaves the op itself alone.
TEST_F(KismetSequenceTest, ForceActivateInputActivatesThroughThatInput) {
  USeqAct_TestAdd* Op = Add<USeqAct_TestAdd>(TEXT("Op"));
  Op->InputLinks[1].bDisabled = 1;
  Level.BeginPlay();
  EXPECT_FALSE(Op->ActivateInput(nullptr, 1)) << "a link cannot pass a disabled input";
  {
    FScopedLogCapture Log;
    // Forcing overrides a disabled flag, not a missing input: an index out of range is refused and
    // logged.
    EXPECT_FALSE(Op->ForceActivateInput(5));
    EXPECT_TRUE(Log.Contains(TEXT("no input 5")));
  }
  EXPECT_TRUE(Op->ForceActivateInput(1)) << "forcing passes it";
  // The impulse is on the input at once, but the op runs with the next tick, which takes it off
  // again.
  EXPECT_TRUE(Op->InputLinks[1].bHasImpulse);
  Tick();
  EXPECT_EQ(Op->ActivateCount, 1);
  // The op learns which input it was activated through, even when that input was forced.
  EXPECT_EQ(Op->LastInput, 1);
  EXPECT_FALSE(Op->InputLinks[1].bHasImpulse) << "handled";

  // Forcing an output passes its impulse on without activating the op.
  USeqAct_TestAdd* Next = Add<USeqAct_TestAdd>(TEXT("Next"));
  Op->LinkOutput(0, Next, 0);
  // There is no output 3, so nothing is passed on.
  EXPECT_FALSE(Op->ForceActivateOutput(3));
  EXPECT_TRUE(Op->ForceActivateOutput(0));
  Tick();
  // Next runs while the count of Op stays at the 1 from the forced input above.
  EXPECT_EQ(Op->ActivateCount, 1);
  EXPECT_EQ(Next->ActivateCount, 1);
}

// Two impulses on one input in the same frame must not merge into one. An instant op is activated
// once for each, and its count of queued activations is back at zero afterwards.
TEST_F(KismetSequenceTest, ImpulsesArrivingTogetherAreEachHandled) {
  USeqEvent_Test* Event = Add<USeqEvent_Test>(TEXT("Event"));
  USeqAct_TestAdd* Op = Add<USeqAct_TestAdd>(TEXT("Op"));
  // Both outputs lead to the same input.
  Event->LinkOutput(0, Op, 0);
  Event->LinkOutput(1, Op, 0);
  Level.BeginPlay();
  Event->CheckActivate(nullptr, nullptr);
  Tick();
  EXPECT_EQ(Op->ActivateCount, 2);
  EXPECT_EQ(Op->InputLinks[0].QueuedActivations, 0);
}

// The wait holds on to two actors and ends in three ways: one actor reports that it is done, the
// other is destroyed, and a second run is aborted. The two outputs lead to separate ops, so the
// counts tell a normal finish from an abort.
TEST_F(KismetSequenceTest, ALatentActionFinishesWhenItsActorsAreDoneOrAbortsEarly) {
  ATestKismetActor* Guard = Level.Spawn<ATestKismetActor>(FVector(0, 0, 100));
  ATestKismetActor* Dog = Level.Spawn<ATestKismetActor>(FVector(100, 0, 100));
  USeqEvent_Test* Event = Add<USeqEvent_Test>(TEXT("Event"));
  USeqAct_TestWaitForActors* Wait = Add<USeqAct_TestWaitForActors>(TEXT("Wait"));
  USeqAct_TestAdd* Finished = Add<USeqAct_TestAdd>(TEXT("Finished"));
  USeqAct_TestAdd* Aborted = Add<USeqAct_TestAdd>(TEXT("Aborted"));
  USeqVar_Object* GuardVar = Add<USeqVar_Object>(TEXT("GuardVar"));
  USeqVar_Object* DogVar = Add<USeqVar_Object>(TEXT("DogVar"));
  GuardVar->ObjValue = Guard;
  DogVar->ObjValue = Dog;
  Event->LinkOutput(0, Wait, 0);
  Wait->LinkOutput(0, Finished, 0);
  Wait->LinkOutput(1, Aborted, 0);
  Wait->LinkVariable(TEXT("Target"), GuardVar);
  // Two variables on the same link: the action collects the actors of both.
  Wait->LinkVariable(TEXT("Target"), DogVar);
  Level.BeginPlay();

  Event->CheckActivate(nullptr, nullptr);
  Tick();
  ASSERT_EQ(Wait->LatentActors.Num(), 2);
  Wait->LatentActorFinished(Guard);
  Tick(3);
  EXPECT_TRUE(Wait->bActive) << "the dog is still at it";
  EXPECT_EQ(Finished->ActivateCount, 0);
  // The dog never reports that it is done. Its destruction alone has to release the action, or the
  // wait would go on for good.
  ASSERT_TRUE(Dog->Destroy());
  Tick();
  EXPECT_FALSE(Wait->bActive) << "an actor that is gone does not hold it";
  EXPECT_EQ(Finished->ActivateCount, 1);
  EXPECT_EQ(Aborted->ActivateCount, 0);

  Event->CheckActivate(nullptr, nullptr);
  Tick();
  // The dog is gone, so the guard is what holds this second run.
  ASSERT_TRUE(Wait->bActive);
  // The abort shows with the next tick: the impulse leaves by output 1, and the count of Finished
  // stays at 1.
  Wait->Abort();
  Tick();
  EXPECT_FALSE(Wait->bActive);
  EXPECT_EQ(Finished->ActivateCount, 1);
  EXPECT_EQ(Aborted->ActivateCount, 1);
}

TEST_F(KismetSequenceTest, TargetsThatHandleALatentActionKeepItRunning) {
  // Declared before the handler, which writes to it by reference, and therefore destroyed after
  // it.
  std::vector<std::pair<UObject*, UObject*>> Calls;
  FScopedScriptHandler Handler(ATestKismetActor::StaticClass(), FName(TEXT("OnTestHandled")),
                               [&](FScriptCallContext& Call) {
                                 Calls.emplace_back(Call.GetSelf(), Call.Parm<USeqAct_Latent*>(TEXT("Action")));
                               });
  ASSERT_TRUE(Handler.IsRegistered());
  ATestKismetActor* Guard = Level.Spawn<ATestKismetActor>(FVector(0, 0, 100));
  ATestKismetActor* Dog = Level.Spawn<ATestKismetActor>(FVector(100, 0, 100));
  USeqAct_TestHandled* Action = Add<USeqAct_TestHandled>(TEXT("Action"));
  USeqAct_TestAdd* Finished = Add<USeqAct_TestAdd>(TEXT("Finished"));
  Action->LinkOutput(0, Finished, 0);
  // The third target is not a test actor, so the handler registered for that class does not apply
  // to it.
  for (UObject* Target : std::initializer_list<UObject*>{Guard, Dog, Level.GetWorldInfo()}) {
    // No name is given, so one line can serve for several variables.
    USeqVar_Object* Var = Add<USeqVar_Object>(nullptr);
    Var->ObjValue = Target;
    ASSERT_TRUE(Action->LinkVariable(TEXT("Target"), Var));
  }
  // The action derives the name of the script function it calls on its targets. It has to match
  // the one registered above, or no handler would run.
  EXPECT_EQ(Action->GetHandlerName(), FName(TEXT("OnTestHandled")));
  Level.BeginPlay();

  Action->ForceActivateInput(0);
  Tick();
  EXPECT_EQ(Calls, (std::vector<std::pair<UObject*, UObject*>>{{Guard, Action}, {Dog, Action}}))
      << "the world information has no handler";
  // Only targets that handled the call are waited for. The world information would otherwise hold
  // the action, since nothing here reports it as done.
  EXPECT_EQ(Action->LatentActors, (TArray<AActor*>{Guard, Dog}));
  Action->LatentActorFinished(Dog);
  Tick();
  // One of the two has reported, which is not enough; the action ends after the other has as well.
  EXPECT_TRUE(Action->bActive);
  Action->LatentActorFinished(Guard);
  Tick();
  EXPECT_FALSE(Action->bActive);
  EXPECT_EQ(Finished->ActivateCount, 1);
}

TEST_F(KismetSequenceTest, ATargetWhoseHandlerIsDoneAtOnceDoesNotHoldTheLatentAction) {
  // The guard is done with the action while its handler runs; the dog keeps it.
  ATestKismetActor* Guard = nullptr;
  // The handler captures Guard by reference while it is still null and compares it when called, so
  // the actor can be spawned afterwards.
  FScopedScriptHandler Handler(ATestKismetActor::StaticClass(), FName(TEXT("OnTestHandled")),
                               [&](FScriptCallContext& Call) {
                                 if (Call.GetSelf() == Guard) {
                                   // Reports back from inside the call, while the action is still
                                   // going through its targets.
                                   Call.Parm<USeqAct_Latent*>(TEXT("Action"))->LatentActorFinished(Guard);
                                 }
                               });
  Guard = Level.Spawn<ATestKismetActor>(FVector(0, 0, 100));
  ATestKismetActor* Dog = Level.Spawn<ATestKismetActor>(FVector(100, 0, 100));
  USeqAct_TestHandled* Action = Add<USeqAct_TestHandled>(TEXT("Action"));
  for (UObject* Target : std::initializer_list<UObject*>{Guard, Dog}) {
    USeqVar_Object* Var = Add<USeqVar_Object>(nullptr);
    Var->ObjValue = Target;
    ASSERT_TRUE(Action->LinkVariable(TEXT("Target"), Var));
  }
  Level.BeginPlay();
  Action->ForceActivateInput(0);
  Tick();
  // The guard's early report must not be undone when the call returns. If it were added
  // afterwards, nothing would release it and the action would not end below.
  EXPECT_EQ(Action->LatentActors, (TArray<AActor*>{Dog}));
  Action->LatentActorFinished(Dog);
  Tick();
  EXPECT_FALSE(Action->bActive);
}

// Puts native steps, script handlers and hooks into one log to fix their order. A hook first holds
// the op back for one pass, which must cost it neither its impulse nor its place in the queue.
TEST_F(KismetSequenceTest, ActivationStepsRunInOrderAndAHookCanHoldAnOp) {
  FScopedScriptHandler OnActivated(USeqAct_TestAdd::StaticClass(), FName(TEXT("Activated")),
                                   [](FScriptCallContext&) { KismetLog().push_back("script:Activated"); });
  FScopedScriptHandler OnDeactivated(USeqAct_TestAdd::StaticClass(), FName(TEXT("Deactivated")),
                                     [](FScriptCallContext& Call) {
                                       // The value is written back after this.
                                       KismetLog().push_back("script:Deactivated");
                                       // Result ends up as 42 only if values are published after
                                       // this handler, so the assignment checks the order of the
                                       // two.
                                       static_cast<USeqAct_TestAdd*>(Call.GetSelf())->Sum = 42;
                                     });
  ASSERT_TRUE(OnActivated.IsRegistered());
  ASSERT_TRUE(OnDeactivated.IsRegistered());

  // Holds the first op it is asked about, once.
  struct FHoldOnce {
    // Counts how often the hook was asked. The comparison in Listen uses the value before the
    // increment, so the first question is answered TRUE and later ones FALSE.
    INT Held = 0;
    std::vector<std::string> Seen;
    FHookRegistration Hold, Activated, Deactivated;
    void Listen() {
      // The lambda captures this, so the struct has to stay where it is once it listens.
      Hold = FSequenceExecutionHooks::OnHoldOp.Add([this](USequenceOp* Op) {
        Seen.push_back("hold? " + std::string(*Op->GetName()));
        return Held++ == 0;
      });
      Activated = FSequenceExecutionHooks::OnOpActivated.Add(
          [](USequenceOp* Op) { KismetLog().push_back("hook:activated " + std::string(*Op->GetName())); });
      Deactivated = FSequenceExecutionHooks::OnOpDeactivated.Add(
          [](USequenceOp* Op) { KismetLog().push_back("hook:deactivated " + std::string(*Op->GetName())); });
    }
  } Hook;

  USeqAct_TestAdd* Op = Add<USeqAct_TestAdd>(TEXT("Op"));
  USeqVar_Int* Result = AddInt(TEXT("Result"), 0);
  Op->LinkVariable(TEXT("Sum"), Result);
  Level.BeginPlay();
  // The hooks start after BeginPlay, and the log is cleared to drop the op's initialization.
  Hook.Listen();
  KismetLog().clear();
  // Input 1 rather than 0, so that LastInput can show below that the held impulse came back on the
  // same input.
  Op->ForceActivateInput(1);
  // Runs the op loop directly, one pass at a time, so the state between being held and being
  // activated can be examined.
  Main->ExecuteActiveOps(0.f);
  EXPECT_TRUE(KismetLog().empty()) << "held, not activated";
  EXPECT_TRUE(Op->InputLinks[1].bHasImpulse) << "its impulse is kept";
  ASSERT_EQ(Main->ActiveSequenceOps.Num(), 1) << "queued again";

  Main->ExecuteActiveOps(0.f);
  EXPECT_EQ(KismetLog(),
            (std::vector<std::string>{"hook:activated Op", "Op:Activated", "script:Activated", "Op:PostActivated",
                                      "Op:DeActivated", "hook:deactivated Op", "script:Deactivated"}));
  EXPECT_EQ(Op->LastInput, 1);
  EXPECT_EQ(Result->IntValue, 42);
  // Asked once in each pass: held in the first, let through in the second.
  EXPECT_EQ(Hook.Seen.size(), 2u);
}

// Two instant ops feed each other, so the queue never runs dry. The loop must stop at its step
// limit and report FALSE, keeping the rest for later.
TEST_F(KismetSequenceTest, ALoopOfInstantOpsCannotHangTheFrame) {
  USeqAct_TestAdd* Ping = Add<USeqAct_TestAdd>(TEXT("Ping"));
  USeqAct_TestAdd* Pong = Add<USeqAct_TestAdd>(TEXT("Pong"));
  Ping->LinkOutput(0, Pong, 0);
  Pong->LinkOutput(0, Ping, 0);
  Level.BeginPlay();
  Ping->ForceActivateInput(0);
  EXPECT_FALSE(Main->ExecuteActiveOps(0.f, 3)) << "three steps, the loop goes on";
  // One step activates one op, so three steps are Ping, Pong, Ping.
  EXPECT_EQ(Ping->ActivateCount + Pong->ActivateCount, 3);
  FScopedLogCapture Log;
  EXPECT_FALSE(Main->ExecuteActiveOps(0.f));
  // The second call goes on from where the first stopped. Without a limit given it uses
  // MAX_SEQUENCE_STEPS, so that many activations are added to the first three.
  EXPECT_EQ(Ping->ActivateCount + Pong->ActivateCount, 3 + MAX_SEQUENCE_STEPS);
  EXPECT_TRUE(Log.Contains(TEXT("a loop?")));
  // With Pong gone, Ping's output leads nowhere, so one more frame empties the queue.
  Main->RemoveObject(Pong);
  Tick();
  EXPECT_TRUE(Main->ActiveSequenceOps.Num() == 0) << "the loop is broken";
}

// Copies values from the linked variables into the op's properties and back, calling the two steps
// directly rather than activating the op. Each kind of variable has its own property; Counts is an
// array fed by two variables.
TEST_F(KismetSequenceTest, VariablesOfEveryKindAreReadAndWritten) {
  ATestKismetActor* Actor = Level.Spawn<ATestKismetActor>(FVector(0, 0, 100));
  USeqAct_TestValues* Op = Add<USeqAct_TestValues>(TEXT("Op"));
  USeqVar_Bool* Flag = Add<USeqVar_Bool>(TEXT("Flag"));
  USeqVar_Int* Count = AddInt(TEXT("Count"), 7);
  USeqVar_Float* Ratio = Add<USeqVar_Float>(TEXT("Ratio"));
  USeqVar_String* Label = Add<USeqVar_String>(TEXT("Label"));
  USeqVar_Vector* Place = Add<USeqVar_Vector>(TEXT("Place"));
  USeqVar_Object* Hero = Add<USeqVar_Object>(TEXT("Hero"));
  USeqVar_Int* First = AddInt(TEXT("First"), 1);
  USeqVar_Int* Second = AddInt(TEXT("Second"), 2);
  Flag->bValue = TRUE;
  Ratio->FloatValue = 0.25f;
  Label->StrValue = TEXT("Gate");
  Place->VectValue = FVector(1, 2, 3);
  Hero->ObjValue = Actor;
  for (auto [Desc, Var] :
       std::initializer_list<std::pair<const TCHAR*, USequenceVariable*>>{{TEXT("Flag"), Flag},
                                                                          {TEXT("Count"), Count},
                                                                          {TEXT("Ratio"), Ratio},
                                                                          {TEXT("Label"), Label},
                                                                          {TEXT("Place"), Place},
                                                                          {TEXT("Hero"), Hero},
                                                                          {TEXT("Counts"), First},
                                                                          {TEXT("Counts"), Second}}) {
    ASSERT_TRUE(Op->LinkVariable(Desc, Var)) << Desc;
  }

  Op->PopulateLinkedVariableValues();
  EXPECT_TRUE(Op->bFlag);
  EXPECT_FALSE(Op->bOther) << "only its own bit";
  EXPECT_EQ(Op->Count, 7);
  // An exact comparison works because 0.25, like 0.5 below, has an exact binary representation.
  EXPECT_EQ(Op->Ratio, 0.25f);
  EXPECT_EQ(Op->Label, TEXT("Gate"));
  EXPECT_EQ(Op->Place, FVector(1, 2, 3));
  EXPECT_EQ(Op->Hero, Actor);
  EXPECT_EQ(Op->Counts, (TArray<INT>{1, 2})) << "an array takes every variable";

  Op->bFlag = 0;
  Op->Count = 8;
  Op->Ratio = 0.5f;
  Op->Label = TEXT("Wall");
  Op->Place = FVector(4, 5, 6);
  Op->Hero = nullptr;
  // Three elements for two linked variables: 10 goes to First, 20 to Second, and 30 has nowhere to
  // go.
  Op->Counts = {10, 20, 30};
  Op->PublishLinkedVariableValues();
  EXPECT_FALSE(Flag->bValue);
  EXPECT_EQ(Count->IntValue, 8);
  EXPECT_EQ(Ratio->FloatValue, 0.5f);
  EXPECT_EQ(Label->StrValue, TEXT("Wall"));
  EXPECT_EQ(Place->VectValue, FVector(4, 5, 6));
  EXPECT_EQ(Hero->ObjValue, nullptr);
  EXPECT_EQ(First->IntValue, 10);
  EXPECT_EQ(Second->IntValue, 20) << "elements beyond the variables are not written";

  // An object of another class never lands in a typed pointer.
  Hero->ObjValue = Op;
  // Set beforehand so that the null expected below must come from the call. The property is
  // cleared when the object does not fit, not left at its old value.
  Op->Hero = Actor;
  Op->PopulateLinkedVariableValues();
  EXPECT_EQ(Op->Hero, nullptr);

  // The object values of links, by description.
  TArray<UObject*> Objects;
  Hero->ObjValue = Actor;
  Op->GetObjectVars(Objects, TEXT("Hero"));
  EXPECT_EQ(Objects, (TArray<UObject*>{Actor}));
  TArray<INT*> Ints;
  Op->GetIntVars(Ints, TEXT("Counts"));
  ASSERT_EQ(Ints.Num(), 2);
  // The array holds pointers to the variables' own storage, not copies, so writing through one
  // changes the variable.
  EXPECT_EQ(Ints[0], &First->IntValue);
}

// Links a list variable and a single one to the same target link. The entries of the list take its
// place in order, null included, followed by the single object: Door, null, Gate, Door.
TEST_F(KismetSequenceTest, AnObjectListGivesEveryEntryInOrderEmptyOnesToo) {
  ATestKismetActor* Door = Level.Spawn<ATestKismetActor>(FVector(0, 0, 100));
  ATestKismetActor* Gate = Level.Spawn<ATestKismetActor>(FVector(0, 200, 100));
  USequenceAction* Op = Add<USequenceAction>(TEXT("Op"));
  Op->bCallHandler = 0;
  USeqVar_ObjectList* List = Add<USeqVar_ObjectList>(TEXT("List"));
  USeqVar_Object* One = Add<USeqVar_Object>(TEXT("One"));
  List->ObjList = {Door, nullptr, Gate};
  One->ObjValue = Door;
  ASSERT_TRUE(Op->LinkVariable(TEXT("Target"), List));
  ASSERT_TRUE(Op->LinkVariable(TEXT("Target"), One));
  TArray<UObject*> Objects;
  Op->GetObjectVars(Objects, TEXT("Target"));
  EXPECT_EQ(Objects, (TArray<UObject*>{Door, nullptr, Gate, Door}));
  Op->PopulateLinkedVariableValues();
  EXPECT_EQ(Op->Targets, (TArray<UObject*>{Door, nullptr, Gate, Door}));
  List->ObjList.Empty();
  Op->PopulateLinkedVariableValues();
  // The array is rebuilt with each call: of the four earlier entries only the one from the single
  // variable remains.
  EXPECT_EQ(Op->Targets, (TArray<UObject*>{Door})) << "an empty list gives nothing";
}

TEST_F(KismetSequenceTest, ALinkNamingNoPropertyIsReportedAndSkipped) {
  USeqAct_TestAdd* Op = Add<USeqAct_TestAdd>(TEXT("Op"));
  USeqVar_Int* Var = AddInt(TEXT("Var"), 3);
  const INT LinkA = Op->FindVariableLinkIndex(TEXT("A"));
  // The link keeps its description but now points to a property the class does not have.
  Op->VariableLinks[LinkA].PropertyName = FName(TEXT("Missing"));
  // Linking still succeeds; the missing property comes to light when values are moved.
  ASSERT_TRUE(Op->LinkVariable(LinkA, Var));
  FScopedLogCapture Log;
  Op->PopulateLinkedVariableValues();
  Op->PublishLinkedVariableValues();
  EXPECT_TRUE(Log.Contains(TEXT("names no property 'Missing'")));
  // Var holds 3, but A keeps its 0: with no property found, the value must not land anywhere.
  EXPECT_EQ(Op->A, 0);
}

}  // namespace
