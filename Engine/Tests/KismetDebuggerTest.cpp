// The Kismet debugger in the op loop: breakpoints hold an op and pause the game, the held op runs
// first once the game goes on, activations are timed, the call stack follows the activations; and
// the search of a sequence's objects by name text.
#include "KismetAdditionsTestClasses.h"
#include "KismetDebugger.h"

#include "UnControllerPlayer.h"
#include "UnLocalPlayer.h"
#include "UnOutputDevice.h"
#include "UnProp.h"
#include "UnWorldInfo.h"

namespace {

// The debugger behind Get() is one object that outlives a test, so it is reset both before and
// after. This destructor runs before the base fixture's members go, so the debugger drops its
// pointer to the current op while the level still exists.
class KismetDebuggerTest : public FKismetAdditionsTest {
protected:
  KismetDebuggerTest() { Reset(); }
  ~KismetDebuggerTest() override { Reset(); }
  static void Reset() {
    FKismetDebugger& D = FKismetDebugger::Get();
    D.State = 0;
    D.bBreakOnEveryOp = 0;
    D.Breakpoints.Empty();
    D.ActivationRecords.Empty();
    D.ClearCallStack();
    D.bPaused = 0;
    D.CurrentBreakpointOp = nullptr;
  }
  static FKismetDebugger& Debugger() { return FKismetDebugger::Get(); }
  USeqAct_TestIncrement* AddOp(const TCHAR* Name) {
    USeqAct_TestIncrement* Op = Add<USeqAct_TestIncrement>(Name);
    Op->ObjName = Name;
    return Op;
  }
  // A player with a controller in play, through whose console the debugger pauses the game.
  APlayerController* AddPlayer() {
    APlayerController* Player = Level.Spawn<APlayerController>(FVector(0, 0, 100));
    Player->Player = ConstructObject<UPlayer>(UObject::GetTransientPackage());
    return Player;
  }
};

TEST_F(KismetDebuggerTest, OffOrOutsideTheEditorTheOpLoopRunsAsTheEngines) {
  // Start -> A -> B, Start -> C; the same frames with the hooks muted are the engine's own.
  auto Run = [this](const TCHAR* Prefix, UBOOL bDebuggerOff) {
    // The prefix gives each run its own four ops under their own names, so the runs can share one
    // level. The result is the order in which A, B and C were activated.
    const FString P = Prefix;
    USeqEvent_TestStart* Start = Add<USeqEvent_TestStart>(*(P + TEXT("Start")));
    USeqAct_TestIncrement* A = AddOp(*(P + TEXT("A")));
    USeqAct_TestIncrement* B = AddOp(*(P + TEXT("B")));
    USeqAct_TestIncrement* C = AddOp(*(P + TEXT("C")));
    Start->LinkOutput(0, A, 0);
    Start->LinkOutput(0, C, 0);
    A->LinkOutput(0, B, 0);
    if (!Main->HasBegunPlay()) Level.BeginPlay();
    for (USequenceOp* Op : {static_cast<USequenceOp*>(A), static_cast<USequenceOp*>(B), static_cast<USequenceOp*>(C)})
      Debugger().SetBreakpoint(Op, 1);
    // Setting a breakpoint also switches the debugger on, as the test without a player relies on,
    // so switching it off has to follow the loop.
    if (bDebuggerOff) Debugger().SetEnabled(FALSE);
    KismetAdditionsLog().clear();
    Start->CheckActivate(nullptr, nullptr);
    Tick(2);
    std::vector<std::string> Order;
    // Cuts the prefix away so that the runs can be compared: in "EA:Activated" the colon is at 2,
    // and the text from 1 on is "A:Activated". This needs op names that end in their one
    // distinguishing letter.
    for (const std::string& Entry : KismetAdditionsLog()) Order.push_back(Entry.substr(Entry.find(':') - 1));
    return Order;
  };
  std::vector<std::string> Engine;
  {
    // The mutes last until the closing brace, so this run gives the reference order and the later
    // ones meet the live hooks.
    FScopedHookMute Hold(FSequenceExecutionHooks::OnHoldOp);
    FScopedHookMute Activated(FSequenceExecutionHooks::OnOpActivated);
    FScopedHookMute Deactivated(FSequenceExecutionHooks::OnOpDeactivated);
    Engine = Run(TEXT("E"), FALSE);
  }
  // Without this check, runs in which nothing was activated would also compare equal.
  ASSERT_EQ(Engine.size(), 3u);
  // With a player in play a break could really pause the game, so finding no Pauser at the end
  // means something.
  AddPlayer();
  // In the game, with breakpoints and the debugger on.
  EXPECT_EQ(Run(TEXT("G"), FALSE), Engine);
  // In the editor, with breakpoints, the debugger off.
  GIsEditor = TRUE;
  EXPECT_EQ(Run(TEXT("O"), TRUE), Engine);
  EXPECT_FALSE(Debugger().bPaused);
  EXPECT_FALSE(Level.GetWorldInfo()->Pauser);
}

TEST_F(KismetDebuggerTest, ABreakpointPausesTheGameAndTheHeldOpRunsFirstOnceItGoesOn) {
  GIsEditor = TRUE;
  USeqEvent_TestStart* Start = Add<USeqEvent_TestStart>(TEXT("Start"));
  USeqAct_TestIncrement* Held = AddOp(TEXT("Held"));
  USeqAct_TestIncrement* Other = AddOp(TEXT("Other"));
  Held->AddInputLink(TEXT("Second"));
  // The impulse goes to input 1 rather than 0, so that losing the input during the hold would
  // show.
  Start->LinkOutput(0, Held, 1);
  Level.BeginPlay();
  APlayerController* Player = AddPlayer();
  // As the editor does when the designer ticks the box.
  Held->bBreakOnActivate = 1;
  FPropertyChangedEvent Edit;
  Edit.Property = USequenceOp::StaticClass()->FindPropertyByName(FName(TEXT("bBreakOnActivate")));
  Held->PostEditChangeProperty(Edit);
  ASSERT_TRUE(Debugger().HasBreakpoint(Held));
  ASSERT_TRUE(Debugger().IsEnabled());

  FScopedLogCapture Log;
  Start->CheckActivate(nullptr, nullptr);
  Tick();
  EXPECT_EQ(Held->ActivateCount, 0);
  EXPECT_TRUE(Held->bHeldByDebugger);
  EXPECT_TRUE(Held->bBreakpointPassed);
  EXPECT_TRUE(Held->InputLinks[1].bHasImpulse) << "its impulse is kept";
  EXPECT_EQ(Debugger().CurrentBreakpointOp, Held);
  EXPECT_TRUE(Debugger().bPaused);
  EXPECT_TRUE(Player->IsPaused()) << "through the console's Pause";
  EXPECT_TRUE(Log.Contains(TEXT("Kismet Debugger point reach: Held(Hit pause to resume)")));
  EXPECT_EQ(Main->ActiveSequenceOps.Last(), Held) << "queued again at the top";

  // Paused: the level's script waits.
  Other->ForceActivateInput(0);
  // Other was queued during the pause, so it shows both that nothing runs now and that the held op
  // still goes first later.
  Tick(2);
  EXPECT_EQ(Held->ActivateCount, 0);
  EXPECT_EQ(Other->ActivateCount, 0);

  // The designer presses pause: the held op runs first, through the input it had, without a second stop.
  KismetAdditionsLog().clear();
  // The debugger's flag and the game's pause are separate states. The flag is cleared directly,
  // while the Pause command toggles off the pause begun at the breakpoint.
  Debugger().bPaused = 0;
  Player->ConsoleCommand(TEXT("Pause"));
  ASSERT_FALSE(Player->IsPaused());
  Tick();
  EXPECT_EQ(KismetAdditionsLog(), (std::vector<std::string>{"Held:Activated", "Other:Activated"}));
  EXPECT_EQ(Held->ActivatedInput, 1);
  EXPECT_FALSE(Held->bHeldByDebugger);
  // The pass is good for one run: it was set when the op was held and is gone after the
  // activation, which is why the next activation stops again.
  EXPECT_FALSE(Held->bBreakpointPassed);
  EXPECT_FALSE(Debugger().bPaused);

  // Its next activation stops again; unticking the box clears the breakpoint.
  Start->CheckActivate(nullptr, nullptr);
  Tick();
  EXPECT_TRUE(Held->bHeldByDebugger);
  Held->bBreakOnActivate = 0;
  Held->PostEditChangeProperty(Edit);
  EXPECT_FALSE(Debugger().HasBreakpoint(Held));
}

TEST_F(KismetDebuggerTest, WithoutAPlayerTheCallStackIsBuiltButTheOpRuns) {
  GIsEditor = TRUE;
  USeqAct_TestIncrement* Op = AddOp(TEXT("Op"));
  Level.BeginPlay();
  Debugger().SetBreakpoint(Op, 1);
  Op->ForceActivateInput(0);
  Tick();
  EXPECT_EQ(Op->ActivateCount, 1);
  // bPaused alone does not say that the game stands still: with no player to send Pause the flag
  // is set, yet the op runs and the world has no Pauser.
  EXPECT_TRUE(Debugger().bPaused);
  EXPECT_FALSE(Op->bHeldByDebugger);
  EXPECT_FALSE(Level.GetWorldInfo()->Pauser);
}

TEST_F(KismetDebuggerTest, BreakOnEveryOpStopsEachActivationButNeverAnActiveOp) {
  GIsEditor = TRUE;
  USeqAct_TestFrames* Wait = Add<USeqAct_TestFrames>(TEXT("Wait"));
  // The first tick already spends one update, so a count of 3 leaves Wait active after it, and the
  // two ticks further down finish it and pass the impulse to After.
  Wait->Frames = 3;
  USeqAct_TestIncrement* After = AddOp(TEXT("After"));
  Wait->LinkOutput(0, After, 0);
  Level.BeginPlay();
  APlayerController* Player = AddPlayer();
  Wait->ForceActivateInput(0);
  Tick();
  ASSERT_TRUE(Wait->bActive);
  // Switched on only once Wait is running, since breaking on every op would have stopped Wait's
  // own activation.
  Debugger().SetEnabled(TRUE);
  Debugger().SetBreakOnEveryOp(TRUE);
  Tick(2);
  EXPECT_FALSE(Wait->bActive) << "an active op is updated, never held";
  EXPECT_FALSE(Wait->bHeldByDebugger);
  EXPECT_TRUE(After->bHeldByDebugger) << "the next activation stops";
  EXPECT_TRUE(Player->IsPaused());
  // Breaking on every op is still on here, and After runs all the same, because a held op is let
  // through once.
  Player->ConsoleCommand(TEXT("Pause"));
  Tick();
  EXPECT_EQ(After->ActivateCount, 1);
}

TEST_F(KismetDebuggerTest, ActivationsAreTimedForTheEditorsColours) {
  GIsEditor = TRUE;
  USeqAct_TestFrames* Wait = Add<USeqAct_TestFrames>(TEXT("Wait"));
  Wait->Frames = 2;
  USeqAct_TestIncrement* Never = AddOp(TEXT("Never"));
  Level.BeginPlay();
  Debugger().SetEnabled(TRUE);
  FColor Colour;
  Wait->ForceActivateInput(0);
  Tick();
  ASSERT_TRUE(Debugger().GetActivationColour(Wait, Colour));
  EXPECT_EQ(Colour, FColor(0, 0, 255, 255)) << "running";
  EXPECT_EQ(Debugger().LastActivatedGuid, Wait->OpGuid);
  Tick();
  ASSERT_TRUE(Debugger().GetActivationColour(Wait, Colour));
  EXPECT_EQ(Colour, FColor(0, 255, 0, 255)) << "finished";
  ASSERT_EQ(Debugger().ActivationRecords.Num(), 1);
  EXPECT_GE(Debugger().ActivationRecords[0].EndTime, Debugger().ActivationRecords[0].StartTime);
  // Activated again: its record restarts.
  Wait->ForceActivateInput(0);
  Tick();
  ASSERT_TRUE(Debugger().GetActivationColour(Wait, Colour));
  EXPECT_EQ(Colour, FColor(0, 0, 255, 255));
  EXPECT_EQ(Debugger().ActivationRecords.Num(), 1);
  EXPECT_FALSE(Debugger().GetActivationColour(Never, Colour)) << "never activated";
  GIsEditor = FALSE;
  EXPECT_FALSE(Debugger().GetActivationColour(Wait, Colour)) << "in the game";
}

TEST_F(KismetDebuggerTest, TheCallStackOfALoopKeepsItsFirstHundredStepsAndItsLastTwenty) {
  GIsEditor = TRUE;
  // A loop A -> B -> A, started through B: 151 steps leave A with 76 activations by B and B with
  // 75 by A, and A next in the queue.
  USeqAct_TestIncrement* A = AddOp(TEXT("A"));
  USeqAct_TestIncrement* B = AddOp(TEXT("B"));
  A->LinkOutput(0, B, 0);
  B->LinkOutput(0, A, 0);
  Level.BeginPlay();
  B->ForceActivateInput(0);
  // The step limit is what ends this endless loop. Odd steps run B and even ones A, which makes 76
  // runs of B and 75 of A; step 151 is a B, which leaves A queued.
  Main->ExecuteActiveOps(0.f, 151);
  ASSERT_EQ(A->ActivationHistory.Num(), 1);
  EXPECT_EQ(A->ActivationHistory[0].Activators.Num(), 76);
  EXPECT_EQ(A->ActivationHistory[0].Links.Num(), 1) << "one link, recorded once";
  EXPECT_EQ(A->ActivationHistory[0].ContextGuid, Main->OpGuid);

  Debugger().SetBreakpoint(A, 1);
  Main->ExecuteActiveOps(0.f, 1);
  const TArray<FKismetCallStackEntry>& Stack = Debugger().CallStack;
  // The walk back has 76 + 75 = 151 steps. The first 101 are listed, one line tells of the gap,
  // and the last 20 follow, so 151 - 101 - 20 = 30 are skipped.
  ASSERT_EQ(Stack.Num(), 101 + 1 + 20);
  for (INT i = 0; i < 101; ++i) {
    SCOPED_TRACE(i);
    // Entry 0 is A, where the break happened, and the walk alternates from there: even indexes are
    // A, odd ones B.
    EXPECT_EQ(Stack[i].OpGuid, (i % 2 == 0 ? A : B)->OpGuid);
    EXPECT_EQ(Stack[i].Text, i % 2 == 0 ? "Node [A] from link [Out]" : "Node [B] from link [Out]");
  }
  // The line about the gap belongs to no op, so its guid is left invalid.
  EXPECT_FALSE(Stack[101].OpGuid.IsValid());
  EXPECT_EQ(Stack[101].Text, "100 nodes depth limite for the call stack. skip 30 nodes");
  // Steps 132 to 151 of the walk, oldest first: B, A, ..., A.
  EXPECT_EQ(Stack[102].OpGuid, B->OpGuid);
  EXPECT_EQ(Stack[121].OpGuid, A->OpGuid);
  EXPECT_TRUE(Debugger().bCallStackChanged);
}

TEST_F(KismetDebuggerTest, ObjectsAreFoundByTheirNameText) {
  USequence* Nested = Add<USequence>(TEXT("Sub_Sequence"));
  USequenceObject* Checkpoint = Add<USeqAct_TestIncrement>(TEXT("SeqAct_Checkpoint_15"));
  USequenceObject* Var = Add<USeqVar_Int>(TEXT("SeqVar_Object_34"));
  USequenceObject* Lower = Add<USeqVar_Int>(TEXT("seqvar_lower"));
  USequenceObject* Inner = Add<USeqAct_TestIncrement>(TEXT("SeqAct_Checkpoint_15_Inner"), Nested);
  USequenceObject* NestedCheckpoint = Add<USeqAct_TestIncrement>(TEXT("SeqAct_Checkpoint_15"), Nested);
  struct FCase {
    const char* What;
    const TCHAR* Text;
    UBOOL bRecursive, bKeepCase;
    // Mode 0 looks for a part of the name and mode 1 for the whole name. With bKeepCase off the
    // names are lower-cased, but the searched text is not.
    INT Mode;
    std::vector<USequenceObject*> Found;
  };
  // Order matters in the expected lists. Nested was added first, so in the recursive row its two
  // matches come before Checkpoint; the empty text is searched without recursion and so leaves
  // those two out.
  const FCase Cases[] = {
      {"as the level fixes search", TEXT("SeqAct_Checkpoint_15"), FALSE, TRUE, 1, {Checkpoint}},
      {"exact ignores case", TEXT("seqact_checkpoint_15"), FALSE, TRUE, 1, {Checkpoint}},
      {"part of the lower-cased name", TEXT("seqvar"), FALSE, FALSE, 0, {Var, Lower}},
      {"part of the name as written", TEXT("seqvar"), FALSE, TRUE, 0, {Lower}},
      {"a mixed-case part never meets a lower-cased name", TEXT("SeqVar"), FALSE, FALSE, 0, {}},
      {"into nested sequences, depth first", TEXT("checkpoint_15"), TRUE, FALSE, 0, {Inner, NestedCheckpoint, Checkpoint}},
      {"an empty text finds everything", TEXT(""), FALSE, TRUE, 0, {Nested, Checkpoint, Var, Lower}},
      {"another mode finds nothing", TEXT("SeqVar_Object_34"), TRUE, TRUE, 2, {}},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TArray<USequenceObject*> Found;
    Main->FindSequenceObjectsByNameText(Case.Text, Found, Case.bRecursive, Case.bKeepCase, Case.Mode);
    EXPECT_EQ(std::vector<USequenceObject*>(Found.begin(), Found.end()), Case.Found);
  }
  // An object already listed is not added twice.
  TArray<USequenceObject*> Found = {Checkpoint};
  Main->FindSequenceObjectsByNameText(TEXT("SeqAct_Checkpoint_15"), Found, FALSE, TRUE, 1);
  EXPECT_EQ(Found.Num(), 1);
}

}  // namespace
