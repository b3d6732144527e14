// Kismet functions: a call copies the template into the caller's root, binds the externals to the
// caller's variables, and ends through the exit; calls run side by side; failures end the call.
#include "KismetAdditionsTestClasses.h"

#include "UnOutputDevice.h"
#include "UnProp.h"

namespace {

// Runs a small function template through UFunctionInstance calls and checks the copy each call
// makes, the variables it works on and the way it ends. MakeAddOne builds the template and has to
// run before AddCaller, whose instance takes its variable links from it. A test then begins play,
// starts the call with an event or ForceActivateInput, and ticks until the copy has run, reading
// mRunningSequence and bActive on the way. The members point at the template's ops, so an op of a
// running copy is looked up by name inside that copy.
class FunctionSequenceTest : public FKismetAdditionsTest {
protected:
  // "AddOne": Entry -> Wait (its Frames from the external "Frames") -> Increment (of the external
  // "Counter") -> Exit.
  void MakeAddOne() {
    AddOne = MakeFunction(TEXT("AddOne"));
    Counter = AddExternal(TEXT("Counter"), TEXT("Counter"), AddOne);
    Frames = AddExternal(TEXT("Frames"), TEXT("Frames"), AddOne);
    Wait = Add<USeqAct_TestFrames>(TEXT("Wait"), AddOne);
    Increment = Add<USeqAct_TestIncrement>(TEXT("Increment"), AddOne);
    Exit = Add<USeqAct_ExitFunction>(TEXT("Exit"), AddOne);
    // The sequence's first object is its entry op; the objects added above come after it, so index
    // 0 still finds it.
    USequenceOp* Entry = static_cast<USequenceOp*>(AddOne->SequenceObjects[0]);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(Entry->LinkOutput(0, Wait, 0));
    ASSERT_TRUE(Wait->LinkOutput(0, Increment, 0));
    ASSERT_TRUE(Increment->LinkOutput(0, Exit, 0));
    LinkExternal(Wait, TEXT("Frames"), Frames);
    LinkExternal(Increment, TEXT("Value"), Counter);
    Finish(AddOne);
  }
  // Start -> Instance (Counter, Frames) -> Done (counts the exits in DoneCount).
  UFunctionInstance* AddCaller(const TCHAR* Name, USeqVar_Int* _Counter, INT _Frames,
                               USeqEvent_TestStart** OutStart = nullptr, USeqVar_Int** OutDone = nullptr) {
    // Every object carries the caller's name, so two callers in one level get names such as
    // CallA_Start and CallB_Start and do not clash.
    const FString Prefix = Name;
    USeqEvent_TestStart* Start = Add<USeqEvent_TestStart>(*(Prefix + TEXT("_Start")));
    UFunctionInstance* Instance = AddInstance(Name, TEXT("AddOne"));
    USeqAct_TestIncrement* Done = Add<USeqAct_TestIncrement>(*(Prefix + TEXT("_Done")));
    USeqVar_Int* DoneCount = AddInt(*(Prefix + TEXT("_DoneCount")), 0);
    USeqVar_Int* FrameCount = AddInt(*(Prefix + TEXT("_Frames")), _Frames);
    // EXPECT and not ASSERT, as a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(Start->LinkOutput(0, Instance, 0));
    EXPECT_TRUE(Instance->LinkOutput(0, Done, 0));
    EXPECT_TRUE(Instance->LinkVariable(TEXT("Counter"), _Counter));
    EXPECT_TRUE(Instance->LinkVariable(TEXT("Frames"), FrameCount));
    EXPECT_TRUE(Done->LinkVariable(TEXT("Value"), DoneCount));
    // Both out parameters are optional; tests that activate the instance themselves leave OutStart
    // null.
    if (OutStart) *OutStart = Start;
    if (OutDone) *OutDone = DoneCount;
    return Instance;
  }
  // Externals stand for variables of their expected kind; an editor links them as such.
  static void LinkExternal(USequenceOp* Op, const TCHAR* Desc, USeqVar_External* External) {
    // Adds the external straight to the link's array, without LinkVariable. The link must already
    // exist on the op: an unknown description stops here instead of indexing with INDEX_NONE.
    const INT Index = Op->FindVariableLinkIndex(Desc);
    ASSERT_NE(Index, INDEX_NONE);
    Op->VariableLinks[Index].LinkedVariables.AddItem(External);
  }
  INT CopiesInMain() const {
    // Counts the function sequences directly in Main's list and skips null entries. Templates are
    // not in that list, so 0 means that every call's copy has been taken out again.
    INT Count = 0;
    for (USequenceObject* Object : Main->SequenceObjects) Count += Object && Object->IsA(UFunctionSequence::StaticClass());
    return Count;
  }

  // The template and its objects, null until MakeAddOne has run. Changing them changes what later
  // calls copy.
  UFunctionSequence* AddOne = nullptr;
  USeqVar_External* Counter = nullptr;
  USeqVar_External* Frames = nullptr;
  USeqAct_TestFrames* Wait = nullptr;
  USeqAct_TestIncrement* Increment = nullptr;
  USeqAct_ExitFunction* Exit = nullptr;
};

TEST_F(FunctionSequenceTest, ACallRunsACopyOnTheCallersVariablesAndEndsThroughTheExit) {
  MakeAddOne();
  USeqVar_Int* Total = AddInt(TEXT("Total"), 10);
  USeqEvent_TestStart* Start = nullptr;
  USeqVar_Int* DoneCount = nullptr;
  // Total starts at 10 and the wait is two frames: the call is still active after the first tick
  // and over within four more, with Total at 10 + 1 = 11.
  UFunctionInstance* Call = AddCaller(TEXT("Call"), Total, 2, &Start, &DoneCount);
  // One link for each external of the template.
  ASSERT_EQ(Call->VariableLinks.Num(), 2);
  Level.BeginPlay();

  ASSERT_TRUE(Start->CheckActivate(nullptr, nullptr));
  Tick();
  ASSERT_TRUE(Call->mRunningSequence);
  // Kept because the instance drops its pointer when the call ends. After that the old address is
  // only compared, not followed.
  UFunctionSequence* Copy = Call->mRunningSequence;
  EXPECT_EQ(Call->mFunctionSequenceTemplate, AddOne);
  EXPECT_EQ(Copy->GetOuter(), Main);
  EXPECT_EQ(Copy->GetName(), "AddOne");
  EXPECT_EQ(Copy->ObjName, "AddOne");
  EXPECT_EQ(Copy->mCallingInstance, Call);
  EXPECT_TRUE(Main->NestedSequences.ContainsItem(Copy));
  EXPECT_TRUE(Copy->HasAnyFlags(RF_Transactional) == AddOne->HasAnyFlags(RF_Transactional));
  // The copy's ops use the caller's variables themselves.
  USequenceOp* CopyIncrement = Cast<USequenceOp>(UObject::StaticFindObjectFast(nullptr, Copy, FName(TEXT("Increment"))));
  ASSERT_TRUE(CopyIncrement);
  ASSERT_EQ(CopyIncrement->VariableLinks[0].LinkedVariables.Num(), 1);
  EXPECT_EQ(CopyIncrement->VariableLinks[0].LinkedVariables[0], Total);
  EXPECT_EQ(Increment->VariableLinks[0].LinkedVariables[0], Counter) << "the template is not changed";
  EXPECT_TRUE(Call->bActive);

  Tick(4);
  EXPECT_EQ(Total->IntValue, 11);
  EXPECT_EQ(DoneCount->IntValue, 1) << "output 0 fired once";
  EXPECT_FALSE(Call->bActive);
  EXPECT_FALSE(Call->mRunningSequence);
  EXPECT_EQ(CopiesInMain(), 0);
  EXPECT_FALSE(Main->NestedSequences.ContainsItem(Copy));

  // Again: a new copy, the template resolved once.
  ASSERT_TRUE(Start->CheckActivate(nullptr, nullptr));
  // Total belongs to the caller and outlives the first copy, so the second call goes on from 11 to
  // 12.
  Tick(6);
  EXPECT_EQ(Total->IntValue, 12);
  EXPECT_EQ(DoneCount->IntValue, 2);
}

TEST_F(FunctionSequenceTest, TwoCallsOfOneFunctionRunSideBySideAndExitOnTheirOwn) {
  MakeAddOne();
  USeqVar_Int* First = AddInt(TEXT("First"), 0);
  USeqVar_Int* Second = AddInt(TEXT("Second"), 100);
  USeqEvent_TestStart* StartA = nullptr;
  USeqEvent_TestStart* StartB = nullptr;
  USeqVar_Int* DoneA = nullptr;
  USeqVar_Int* DoneB = nullptr;
  // Waits of 2 and 6 frames keep the calls apart: there is a stretch in which the first has ended
  // and the second has not.
  UFunctionInstance* CallA = AddCaller(TEXT("CallA"), First, 2, &StartA, &DoneA);
  UFunctionInstance* CallB = AddCaller(TEXT("CallB"), Second, 6, &StartB, &DoneB);
  Level.BeginPlay();

  // The order matters for the names checked below: CallA starts first, so its copy is the earlier
  // one.
  StartA->CheckActivate(nullptr, nullptr);
  StartB->CheckActivate(nullptr, nullptr);
  Tick();
  ASSERT_TRUE(CallA->mRunningSequence && CallB->mRunningSequence);
  EXPECT_NE(CallA->mRunningSequence, CallB->mRunningSequence);
  // The later copy takes the template's name; the earlier one moves to the stem with "_0".
  EXPECT_EQ(CallA->mRunningSequence->GetName(), "AddOne_0");
  EXPECT_EQ(CallA->mRunningSequence->ObjName, "AddOne_0");
  EXPECT_EQ(CallB->mRunningSequence->GetName(), "AddOne");
  EXPECT_EQ(CallA->mRunningSequence->mCallingInstance, CallA);
  EXPECT_EQ(CallB->mRunningSequence->mCallingInstance, CallB);

  // Five ticks in all are enough for CallA's 2 frames but not for CallB's 6; the six further ticks
  // below let CallB finish too.
  Tick(4);
  EXPECT_EQ(First->IntValue, 1);
  EXPECT_EQ(DoneA->IntValue, 1);
  EXPECT_EQ(Second->IntValue, 100) << "still waiting";
  EXPECT_EQ(DoneB->IntValue, 0);
  EXPECT_TRUE(CallB->bActive);
  // CallA's exit removed its own copy and left CallB's in place.
  EXPECT_EQ(CopiesInMain(), 1);
  Tick(6);
  EXPECT_EQ(First->IntValue, 1);
  EXPECT_EQ(Second->IntValue, 101);
  EXPECT_EQ(DoneB->IntValue, 1);
  EXPECT_EQ(CopiesInMain(), 0);
}

TEST_F(FunctionSequenceTest, AFunctionCalledFromAFunctionWorksOnTheOutermostCallersVariables) {
  MakeAddOne();
  // "Twice": calls AddOne on its own external "Counter", then exits.
  UFunctionSequence* Twice = MakeFunction(TEXT("Twice"));
  USeqVar_External* OuterCounter = AddExternal(TEXT("Counter"), TEXT("Counter"), Twice);
  // The waiting time is an ordinary variable inside Twice, not an external, so a caller of Twice
  // has only Counter to link.
  USeqVar_Int* OneFrame = AddInt(TEXT("OneFrame"), 1, Twice);
  UFunctionInstance* Inner = AddInstance(TEXT("Inner"), TEXT("AddOne"), Twice);
  USeqAct_ExitFunction* TwiceExit = Add<USeqAct_ExitFunction>(TEXT("Exit"), Twice);
  static_cast<USequenceOp*>(Twice->SequenceObjects[0])->LinkOutput(0, Inner, 0);
  Inner->LinkOutput(0, TwiceExit, 0);
  // Twice's external stands where a caller's variable would normally be. Total therefore has to
  // pass through two bindings: from Call into the copy of Twice, and from there into the copy of
  // AddOne.
  LinkExternal(Inner, TEXT("Counter"), OuterCounter);
  ASSERT_TRUE(Inner->LinkVariable(TEXT("Frames"), OneFrame));
  Finish(Twice);

  USeqVar_Int* Total = AddInt(TEXT("Total"), 5);
  USeqEvent_TestStart* Start = Add<USeqEvent_TestStart>(TEXT("Start"));
  UFunctionInstance* Call = AddInstance(TEXT("Call"), TEXT("Twice"));
  Start->LinkOutput(0, Call, 0);
  ASSERT_TRUE(Call->LinkVariable(TEXT("Counter"), Total));
  Level.BeginPlay();

  Start->CheckActivate(nullptr, nullptr);
  // Two ticks let the outer copy reach its inner call, while the inner copy is still there to be
  // examined.
  Tick(2);
  ASSERT_TRUE(Call->mRunningSequence);
  // The Inner made above belongs to the template and does not run; the running one is found inside
  // the outer copy.
  UFunctionInstance* InnerCopy =
      Cast<UFunctionInstance>(UObject::StaticFindObjectFast(nullptr, Call->mRunningSequence, FName(TEXT("Inner"))));
  ASSERT_TRUE(InnerCopy && InnerCopy->mRunningSequence);
  // The inner call's copy sits in the level's root, beside the outer one.
  EXPECT_EQ(InnerCopy->mRunningSequence->GetOuter(), Main);
  USequenceOp* InnerIncrement = Cast<USequenceOp>(
      UObject::StaticFindObjectFast(nullptr, InnerCopy->mRunningSequence, FName(TEXT("Increment"))));
  ASSERT_TRUE(InnerIncrement);
  ASSERT_EQ(InnerIncrement->VariableLinks[0].LinkedVariables.Num(), 1);
  // The innermost op holds Total itself, neither OuterCounter nor a copy of it.
  EXPECT_EQ(InnerIncrement->VariableLinks[0].LinkedVariables[0], Total);

  // The ends follow each other: the inner exit ends Inner's call, whose output 0 leads to
  // TwiceExit, which ends Call. Total has gone from 5 to 6 once, and both copies are gone.
  Tick(8);
  EXPECT_EQ(Total->IntValue, 6);
  EXPECT_FALSE(Call->bActive);
  EXPECT_EQ(CopiesInMain(), 0);
}

TEST_F(FunctionSequenceTest, AVariableReachedTwiceThroughLinksOfOneNameIsBoundOnce) {
  MakeAddOne();
  USeqVar_Int* Total = AddInt(TEXT("Total"), 0);
  UFunctionInstance* Call = AddCaller(TEXT("Call"), Total, 1);
  // A second link of the same property name holding the same variable.
  Call->AddVariableLink(TEXT("Counter again"), USeqVar_Int::StaticClass(), FName(TEXT("Counter")), FALSE, 0, 255);
  ASSERT_TRUE(Call->LinkVariable(TEXT("Counter again"), Total));
  Level.BeginPlay();
  Call->ForceActivateInput(0);
  Tick();
  ASSERT_TRUE(Call->mRunningSequence);
  USequenceOp* CopyIncrement =
      Cast<USequenceOp>(UObject::StaticFindObjectFast(nullptr, Call->mRunningSequence, FName(TEXT("Increment"))));
  ASSERT_TRUE(CopyIncrement);
  // A second entry here would mean that Total was bound once per link instead of once per
  // variable.
  EXPECT_EQ(CopyIncrement->VariableLinks[0].LinkedVariables.Num(), 1);
}

TEST_F(FunctionSequenceTest, AnExitOnlyEndsItsCallThroughItsFirstInputAndAnEnabledOutput) {
  // Each case breaks just one of the two conditions for ending a call, so a failure shows which of
  // them was ignored.
  struct FCase {
    const char* What;
    UBOOL bThroughSecondInput;
    UBOOL bOutputDisabled;
  };
  const FCase Cases[] = {
      {"through another input", TRUE, FALSE},
      {"with the instance's output 0 disabled", FALSE, TRUE},
  };
  MakeAddOne();
  // Added to the template before a copy is made, so that each copy's exit has an input 1 to be
  // reached through.
  Exit->AddInputLink(TEXT("Other"));
  INT Index = 0;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Rewire the template's last link to the input the case wants.
    Increment->OutputLinks[0].Links.Empty();
    Increment->LinkOutput(0, Exit, Case.bThroughSecondInput ? 1 : 0);
    USeqVar_Int* Total = AddInt(*FString::Printf(TEXT("Total_%d"), Index), 0);
    USeqVar_Int* DoneCount = nullptr;
    // Index goes up only here, after Total's name has used it, so the objects of one case share a
    // number: Total_0 with Call_0, then Total_1 with Call_1.
    UFunctionInstance* Call = AddCaller(*FString::Printf(TEXT("Call_%d"), Index++), Total, 1, nullptr, &DoneCount);
    Call->OutputLinks[0].bDisabled = Case.bOutputDisabled;
    // Play begins in the first case only. The second adds its objects to a level already in play,
    // where the first case's call is still open.
    if (!Main->HasBegunPlay()) Level.BeginPlay();
    Call->ForceActivateInput(0);
    Tick(6);
    // The increment comes just before the exit, so a Total of 1 shows that the copy got that far
    // and that only the ending was refused.
    EXPECT_EQ(Total->IntValue, 1) << "the function ran";
    EXPECT_TRUE(Call->bActive) << "but the call did not end";
    EXPECT_TRUE(Call->mRunningSequence);
    EXPECT_EQ(DoneCount->IntValue, 0);
  }
}

TEST_F(FunctionSequenceTest, ACopyMadeBeforePlayIsListedButNeitherStartedNorBound) {
  MakeAddOne();
  USeqVar_Int* Total = AddInt(TEXT("Total"), 0);
  UFunctionInstance* Call = AddCaller(TEXT("Call"), Total, 1);
  // Activated is called by hand, with no BeginPlay and no tick, so what is checked below is the
  // work of this one call.
  Call->Activated();
  ASSERT_TRUE(Call->mRunningSequence);
  UFunctionSequence* Copy = Call->mRunningSequence;
  EXPECT_TRUE(Main->SequenceObjects.ContainsItem(Copy));
  EXPECT_FALSE(Main->NestedSequences.ContainsItem(Copy));
  EXPECT_FALSE(Copy->HasBegunPlay());
  USequenceOp* CopyIncrement = Cast<USequenceOp>(UObject::StaticFindObjectFast(nullptr, Copy, FName(TEXT("Increment"))));
  ASSERT_TRUE(CopyIncrement);
  ASSERT_EQ(CopyIncrement->VariableLinks[0].LinkedVariables.Num(), 1);
  // The link still holds an external although the caller has linked Total.
  EXPECT_TRUE(CopyIncrement->VariableLinks[0].LinkedVariables[0]->IsA(USeqVar_External::StaticClass()));
  EXPECT_TRUE(Copy->InputLinks[0].bHasImpulse) << "started through its first input";
}

TEST_F(FunctionSequenceTest, ACallThatCannotStartIsReportedAndEnds) {
  struct FCase {
    const char* What;
    const TCHAR* FunctionName;
    const char* Message;
  };
  const FCase Cases[] = {
      {"no template of that name", TEXT("Missing"), "no function sequence named 'Missing'"},
      {"no name", TEXT("None"), "no function sequence named 'None'"},
  };
  MakeAddOne();
  Level.BeginPlay();
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    USeqVar_Int* DoneCount = AddInt(nullptr, 0);
    // Built without AddCaller, which links Counter and Frames: with no template found there are no
    // such links. The names are left null because both cases add the same kinds of objects to one
    // level.
    UFunctionInstance* Call = Add<UFunctionInstance>(nullptr);
    Call->mFunctionSequenceName = FName(Case.FunctionName);
    USeqAct_TestIncrement* Done = Add<USeqAct_TestIncrement>(nullptr);
    Call->LinkOutput(0, Done, 0);
    Done->LinkVariable(TEXT("Value"), DoneCount);
    // The capture opens just before the activation and closes with the loop body, so each case
    // sees only its own message.
    FScopedLogCapture Log;
    Call->ForceActivateInput(0);
    Tick();
    EXPECT_TRUE(Log.Contains(Case.Message));
    EXPECT_FALSE(Call->bActive);
    EXPECT_FALSE(Call->mRunningSequence);
    EXPECT_EQ(DoneCount->IntValue, 0) << "a call that never ran does not report its end";
    EXPECT_EQ(CopiesInMain(), 0);
  }
}

TEST_F(FunctionSequenceTest, ATemplateWithoutATitleIsCopiedUnderAUniqueName) {
  MakeAddOne();
  // Emptied before the caller is made, so the template has to be found without its title.
  AddOne->ObjName = FString();
  USeqVar_Int* Total = AddInt(TEXT("Total"), 0);
  UFunctionInstance* Call = AddCaller(TEXT("Call"), Total, 1);
  Level.BeginPlay();
  Call->ForceActivateInput(0);
  Tick();
  ASSERT_TRUE(Call->mRunningSequence);
  EXPECT_NE(Call->mRunningSequence->GetName(), "AddOne");
  // With no title to take over, the copy gets a generated name, and its title is set to match.
  EXPECT_EQ(Call->mRunningSequence->ObjName, Call->mRunningSequence->GetName());
  Tick(4);
  EXPECT_EQ(Total->IntValue, 1);
  EXPECT_FALSE(Call->bActive);
}

TEST_F(FunctionSequenceTest, EditingTheNameRebuildsTheLinksFromTheTemplate) {
  MakeAddOne();
  UFunctionInstance* Call = AddInstance(TEXT("Call"), TEXT("AddOne"));
  ASSERT_EQ(Call->VariableLinks.Num(), 2);
  // A reference into VariableLinks. The edits below rebuild that array, so First must not be used
  // after them.
  const FSeqVarLink& First = Call->VariableLinks[0];
  EXPECT_EQ(First.LinkDesc, "Counter");
  EXPECT_EQ(First.PropertyName, FName(TEXT("Counter")));
  EXPECT_EQ(First.ExpectedType, USeqVar_Int::StaticClass());
  EXPECT_EQ(First.MinVars, 0);
  EXPECT_EQ(First.MaxVars, 255);
  EXPECT_EQ(Call->VariableLinks[1].PropertyName, FName(TEXT("Frames")));
  USeqVar_Int* Total = AddInt(TEXT("Total"), 0);
  ASSERT_TRUE(Call->LinkVariable(0, Total));

  // Renamed to the same function: connections are forgotten.
  FPropertyChangedEvent Event;
  // The name keeps its value; an event that carries this property is enough to rebuild the links.
  Event.Property = UFunctionInstance::StaticClass()->FindPropertyByName(FName(TEXT("mFunctionSequenceName")));
  Call->PostEditChangeProperty(Event);
  ASSERT_EQ(Call->VariableLinks.Num(), 2);
  EXPECT_EQ(Call->VariableLinks[0].LinkedVariables.Num(), 0);
  // To a name that matches nothing: no links.
  Call->mFunctionSequenceName = FName(TEXT("Nothing"));
  Call->PostEditChangeProperty(Event);
  EXPECT_EQ(Call->VariableLinks.Num(), 0);
  EXPECT_FALSE(Call->mFunctionSequenceTemplate);

  // The editor's choices: "None", then every live template.
  MakeFunction(TEXT("Other"));
  UFunctionSequence* Dead = MakeFunction(TEXT("Dead"));
  Dead->MarkPendingKill();
  TArray<FString> Choices;
  Call->GetPropertyValueChoices(Event.Property, Choices);
  // "None", "AddOne" and "Other". Dead is marked for destruction and is left out, and only the
  // place of "None" is fixed.
  ASSERT_EQ(Choices.Num(), 3);
  EXPECT_EQ(Choices[0], "None");
  EXPECT_TRUE(Choices.ContainsItem(TEXT("AddOne")));
  EXPECT_TRUE(Choices.ContainsItem(TEXT("Other")));
}

}  // namespace
