// Nested sequences (impulses and variables in and out), named variables, and adding, copying,
// removing and renaming the objects of a sequence.
#include "KismetTestClasses.h"

#include "UnOutputDevice.h"

namespace {

// A sequence inside Main: "In" starts Inner (A from the "A" connector, B = 100, Sum to the "Sum"
// connector), whose output finishes the sequence through "Out".
struct FAdder {
  // The sequence that the other objects are added to. They are found in it by the names MakeAdder
  // gives them, which is how the copy test finds their counterparts.
  USequence* Seq;
  USeqEvent_SequenceActivated* In;
  USeqAct_TestAdd* Inner;
  USeqAct_FinishSequence* Out;
  // The externals become the sequence's variable connectors in the order they are added: ExtA is
  // connector 0, ExtSum connector 1.
  USeqVar_External* ExtA;
  USeqVar_External* ExtSum;
};

class KismetNestedSequenceTest : public FKismetTest {
protected:
  // Fills the sequence first and derives its connectors last. The checks in here are EXPECTs
  // because googletest's fatal ASSERTs work only in functions that return void, and this one
  // returns the handles.
  FAdder MakeAdder(const TCHAR* Name) {
    FAdder R;
    R.Seq = Add<USequence>(Name);
    R.In = Add<USeqEvent_SequenceActivated>(TEXT("In"), R.Seq);
    R.Inner = Add<USeqAct_TestAdd>(TEXT("Inner"), R.Seq);
    R.Out = Add<USeqAct_FinishSequence>(TEXT("Out"), R.Seq);
    R.ExtA = Add<USeqVar_External>(TEXT("ExtA"), R.Seq);
    R.ExtA->ExpectedType = USeqVar_Int::StaticClass();
    // The label becomes the connector's description, the name by which callers link a variable to
    // "A" from outside.
    R.ExtA->VariableLabel = TEXT("A");
    R.ExtSum = Add<USeqVar_External>(TEXT("ExtSum"), R.Seq);
    R.ExtSum->ExpectedType = USeqVar_Int::StaticClass();
    R.ExtSum->VariableLabel = TEXT("Sum");
    // The constant lives inside the sequence, so the adder needs only A and Sum from its
    // surroundings.
    USeqVar_Int* Hundred = AddInt(TEXT("Hundred"), 100, R.Seq);
    EXPECT_TRUE(R.In->LinkOutput(0, R.Inner, 0));
    EXPECT_TRUE(R.Inner->LinkOutput(0, R.Out, 0));
    // Externals are linked by kind when the link expects one of their kind or none.
    R.Inner->VariableLinks[R.Inner->FindVariableLinkIndex(TEXT("A"))].LinkedVariables.AddItem(R.ExtA);
    R.Inner->VariableLinks[R.Inner->FindVariableLinkIndex(TEXT("Sum"))].LinkedVariables.AddItem(R.ExtSum);
    EXPECT_TRUE(R.Inner->LinkVariable(TEXT("B"), Hundred));
    // Has to follow the additions above: before it the sequence has no inputs, outputs or variable
    // links that reflect its In, Out and externals.
    R.Seq->UpdateConnectors();
    return R;
  }
};

// Runs 7 + 100 through the nested adder. Seven enters by connector A, the impulse by the input
// that stands for In; the sum leaves into Result and the impulse through the output that stands
// for Out.
TEST_F(KismetNestedSequenceTest, ASubSequencePassesImpulsesAndVariablesInAndOut) {
  FAdder Adder = MakeAdder(TEXT("Adder"));
  // One activation event gives one input, one finish action one output, and two externals two
  // variable links. These are ASSERTs because the lines below index into the arrays.
  ASSERT_EQ(Adder.Seq->InputLinks.Num(), 1);
  ASSERT_EQ(Adder.Seq->OutputLinks.Num(), 1);
  ASSERT_EQ(Adder.Seq->VariableLinks.Num(), 2);
  EXPECT_EQ(Adder.Seq->InputLinks[0].LinkedOp, Adder.In);
  EXPECT_EQ(Adder.Seq->OutputLinks[0].LinkDesc, TEXT("Out"));
  EXPECT_EQ(Adder.Seq->VariableLinks[1].LinkDesc, TEXT("Sum"));

  USeqEvent_Test* Start = Add<USeqEvent_Test>(TEXT("Start"));
  USeqAct_TestAdd* After = Add<USeqAct_TestAdd>(TEXT("After"));
  USeqVar_Int* Seven = AddInt(TEXT("Seven"), 7);
  USeqVar_Int* Result = AddInt(TEXT("Result"), 0);
  // From outside, the nested sequence is linked like any other op, by output and input index and
  // by variable description.
  ASSERT_TRUE(Start->LinkOutput(0, Adder.Seq, 0));
  ASSERT_TRUE(Adder.Seq->LinkOutput(0, After, 0));
  ASSERT_TRUE(Adder.Seq->LinkVariable(TEXT("A"), Seven));
  ASSERT_TRUE(Adder.Seq->LinkVariable(TEXT("Sum"), Result));

  // Connections survive a rebuild of the connectors.
  Adder.Seq->UpdateConnectors();
  EXPECT_EQ(Adder.Seq->OutputLinks[0].Links.Num(), 1);
  EXPECT_EQ(Adder.Seq->VariableLinks[0].LinkedVariables.Num(), 1);

  Level.BeginPlay();
  // Beginning play replaces the external in Inner's link with the variable linked to the
  // connector, so Inner reads Seven directly. The links from outside therefore have to be made
  // before BeginPlay.
  EXPECT_EQ(Adder.Inner->VariableLinks[Adder.Inner->FindVariableLinkIndex(TEXT("A"))].LinkedVariables,
            (TArray<USequenceVariable*>{Seven}))
      << "the external stands for what its connector has";
  EXPECT_EQ(Main->NestedSequences, (TArray<USequence*>{Adder.Seq}));

  Start->CheckActivate(nullptr, nullptr);
  {
    FScopedLogCapture Log;
    Level.Tick();
    EXPECT_FALSE(Log.Contains(TEXT("names no property"))) << "a sequence's connectors name no properties of it";
  }
  EXPECT_EQ(Adder.Inner->ActivateCount, 1) << "in the frame it was started";
  // 7 from outside plus the inner constant 100. The sum is in Result by the end of the frame,
  // though Inner reached it through an external.
  EXPECT_EQ(Result->IntValue, 107);
  Level.Tick();
  EXPECT_EQ(After->ActivateCount, 1) << "the finish fires the sequence's output";

  // Forced through the sequence's input.
  Adder.Seq->ForceActivateInput(0);
  // Two frames, as above: Inner runs in the first, and After is sure to have run by the end of the
  // second.
  Level.Tick(1.f / 30.f, 2);
  EXPECT_EQ(Adder.Inner->ActivateCount, 2);
  EXPECT_EQ(After->ActivateCount, 2);

  // A disabled sequence runs nothing.
  Adder.Seq->SetEnabled(FALSE);
  // Forcing an input does not get past a disabled sequence: Inner's count stays at 2 over two more
  // frames.
  Adder.Seq->ForceActivateInput(0);
  Level.Tick(1.f / 30.f, 2);
  EXPECT_EQ(Adder.Inner->ActivateCount, 2);
}

// An op in Middle gets A from an external and B from a named variable, and both values live in
// Main. Expected are 5, by way of Middle's connector, and 40, by way of the name.
TEST_F(KismetNestedSequenceTest, ExternalsAndNamedVariablesReachThroughSeveralLevels) {
  // Outer sequence -> Middle (its own external) -> the adder inside Middle.
  USequence* Middle = Add<USequence>(TEXT("Middle"));
  USeqVar_External* MiddleExt = Add<USeqVar_External>(TEXT("MiddleExt"), Middle);
  MiddleExt->ExpectedType = USeqVar_Int::StaticClass();
  // Creates the connector for MiddleExt. Without it there would be no variable link 0 for Outer to
  // be linked to below.
  Middle->UpdateConnectors();
  USeqVar_Int* Outer = AddInt(TEXT("Outer"), 5);
  ASSERT_TRUE(Middle->LinkVariable(0, Outer));

  USeqAct_TestAdd* Deep = Add<USeqAct_TestAdd>(TEXT("Deep"), Middle);
  Deep->VariableLinks[Deep->FindVariableLinkIndex(TEXT("A"))].LinkedVariables.AddItem(MiddleExt);
  // A named variable in Middle stands for "Shared", declared in Main.
  USeqVar_Int* Shared = AddInt(TEXT("SharedVar"), 40);
  // The object's own name is SharedVar, so a match on "Shared" can come only from VarName.
  Shared->VarName = FName(TEXT("Shared"));
  USeqVar_Named* Named = Add<USeqVar_Named>(TEXT("Named"), Middle);
  Named->FindVarName = FName(TEXT("Shared"));
  Named->ExpectedType = USeqVar_Int::StaticClass();
  Deep->VariableLinks[Deep->FindVariableLinkIndex(TEXT("B"))].LinkedVariables.AddItem(Named);

  Level.BeginPlay();
  // Forces the op itself rather than an input of Middle, which has no activation event. Main's
  // tick still reaches it, since Middle is nested in Main.
  Deep->ForceActivateInput(0);
  Level.Tick();
  EXPECT_EQ(Deep->A, 5);
  EXPECT_EQ(Deep->B, 40);
}

// One script goes through copying, removal and renaming in turn. The later stages build on the
// earlier ones: removal has to clean up the copy's links too, and the renaming uses both adders.
TEST_F(KismetNestedSequenceTest, OpsAreCopiedRemovedAndRenamed) {
  USeqAct_TestAdd* Op = Add<USeqAct_TestAdd>(TEXT("Op"));
  USeqAct_TestAdd* Next = Add<USeqAct_TestAdd>(TEXT("Next"));
  USeqVar_Int* Var = AddInt(TEXT("Var"), 3);
  Op->LinkOutput(0, Next, 0);
  Op->LinkVariable(TEXT("A"), Var);

  // A copied op keeps its links to the others.
  USeqAct_TestAdd* Copy = Cast<USeqAct_TestAdd>(Main->DuplicateSequenceObject(Op));
  ASSERT_TRUE(Copy);
  // The copy shares its outer with the original, so it needs a name of its own.
  EXPECT_NE(Copy->GetFName(), Op->GetFName());
  EXPECT_EQ(Copy->ParentSequence, Main);
  EXPECT_EQ(Copy->OutputLinks[0].Links[0].LinkedOp, Next);
  EXPECT_TRUE(Main->SequenceObjects.ContainsItem(Copy));

  // A copied sequence's links lead to the copies inside it.
  FAdder Adder = MakeAdder(TEXT("Adder"));
  USequence* AdderCopy = Cast<USequence>(Main->DuplicateSequenceObject(Adder.Seq, FName(TEXT("AdderCopy"))));
  ASSERT_TRUE(AdderCopy);
  USeqEvent_SequenceActivated* CopyIn = FindObject<USeqEvent_SequenceActivated>(AdderCopy, TEXT("In"));
  USeqAct_TestAdd* CopyInner = FindObject<USeqAct_TestAdd>(AdderCopy, TEXT("Inner"));
  ASSERT_TRUE(CopyIn && CopyInner);
  // The parent, the inner links and the connector must all point into the copy. A link left on the
  // original In or Inner would make the copy run the original's ops.
  EXPECT_EQ(CopyIn->ParentSequence, AdderCopy);
  EXPECT_EQ(CopyIn->OutputLinks[0].Links[0].LinkedOp, CopyInner);
  EXPECT_EQ(AdderCopy->InputLinks[0].LinkedOp, CopyIn);

  // Removed, nothing leads to it, it leaves the queue and is collected.
  Level.BeginPlay();
  // Puts Next in Main's queue, so that the removal has something to take out of it.
  Next->ForceActivateInput(0);
  Main->RemoveObject(Next);
  // Both Op and its copy led to Next, and the removal has to clear the two links alike.
  EXPECT_EQ(Op->OutputLinks[0].Links.Num(), 0);
  EXPECT_EQ(Copy->OutputLinks[0].Links.Num(), 0);
  EXPECT_FALSE(Main->ActiveSequenceOps.ContainsItem(Next));
  EXPECT_EQ(Next->ParentSequence, nullptr);
  Main->RemoveObject(Var);
  EXPECT_EQ(Op->VariableLinks[Op->FindVariableLinkIndex(TEXT("A"))].LinkedVariables.Num(), 0);
  // A collected object shows that no reference to it was left behind. From here on Next must not
  // be dereferenced, so it is looked up by name instead.
  UObject::CollectGarbage();
  EXPECT_FALSE(FindObject<USeqAct_TestAdd>(Main, TEXT("Next")));

  // Freeing a name: a sequence takes its stem and the first free number, anything else a new name.
  ASSERT_TRUE(AdderCopy->Rename(TEXT("Func")));
  Main->ClearNameUsage(FName(TEXT("Func")), REN_Test);
  // "Func" has no number to drop, so the stem is the whole name and the first free number is 0.
  // ObjName has to follow the object's name.
  EXPECT_EQ(AdderCopy->GetName(), TEXT("Func_0"));
  EXPECT_EQ(AdderCopy->ObjName, TEXT("Func_0"));
  ASSERT_TRUE(Adder.Seq->Rename(TEXT("Func2")));
  Main->ClearNameUsage(FName(TEXT("Func2")));
  // The stem of "Func2" is "Func" without its digit. Func_0 already belongs to the copied adder,
  // so the next free name is Func_1.
  EXPECT_EQ(Adder.Seq->GetName(), TEXT("Func_1"));
  Main->ClearNameUsage(FName(TEXT("Op")));
  EXPECT_NE(Op->GetName(), TEXT("Op"));
  // Whatever new name Op received, the old one must be free for another object in Main.
  EXPECT_FALSE(FindObject<UObject>(Main, TEXT("Op")));
  // There is no name to free here; the call just has to return.
  Main->ClearNameUsage(NAME_None);
}

// Copying a sequence into a playing script takes more than DuplicateSequenceObject: the caller
// also enters the copy in NestedSequences and calls BeginPlay on it. The test walks through these
// steps, then removes the copy while its wait is still running.
TEST_F(KismetNestedSequenceTest, ASequenceCopiedInDuringPlayRunsOnceItBeginsPlay) {
  Level.BeginPlay();
  // A template outside any level's script.
  USequence* Template = ConstructObject<USequence>(Level.GetPackage(), FName(TEXT("Timer")));
  USeqEvent_SequenceActivated* In = ConstructObject<USeqEvent_SequenceActivated>(Template, FName(TEXT("In")));
  USeqAct_TestWait* Wait = ConstructObject<USeqAct_TestWait>(Template, FName(TEXT("Wait")));
  // The objects are constructed inside the template, but being inside is not the same as being
  // listed, so each is added explicitly before the connectors are derived.
  Template->AddSequenceObject(In);
  Template->AddSequenceObject(Wait);
  Wait->Duration = 10.f;
  In->LinkOutput(0, Wait, 0);
  Template->UpdateConnectors();

  USequence* Copy = Cast<USequence>(Main->DuplicateSequenceObject(Template));
  ASSERT_TRUE(Copy);
  EXPECT_FALSE(Copy->HasBegunPlay()) << "adding only lists it";
  // The copy is in SequenceObjects, but it is not in the list of sequences that get ticked.
  EXPECT_EQ(Main->NestedSequences.Num(), 0);
  USeqAct_TestWait* CopyWait = FindObject<USeqAct_TestWait>(Copy, TEXT("Wait"));
  ASSERT_TRUE(CopyWait);
  // Listed twice by mistake, it is still ticked once a frame.
  Main->NestedSequences.AddItem(Copy);
  Main->NestedSequences.AddItem(Copy);
  // Comes before the forced input, so the copy is in play when the impulse arrives.
  Copy->BeginPlay();
  Copy->ForceActivateInput(0);
  Tick(2);
  // Two frames give two updates. Ticking the copy once per list entry would have given four.
  EXPECT_EQ(CopyWait->Updates, 2);
  EXPECT_EQ(Wait->Updates, 0) << "the template is untouched";

  Main->RemoveObject(Copy);
  // Both entries go, the duplicate included. One left behind would keep a removed sequence in the
  // tick.
  EXPECT_EQ(Main->NestedSequences.Num(), 0);
  EXPECT_FALSE(CopyWait->bActive) << "cleaned up with its sequence";
  Tick();
  EXPECT_EQ(CopyWait->Updates, 2);
}

TEST_F(KismetNestedSequenceTest, ObjectsAreFoundByClassAndName) {
  FAdder Adder = MakeAdder(TEXT("Adder"));
  // Has the same name as the adder's inner op. The two can coexist because their outers differ:
  // Main here, the nested sequence there.
  USeqAct_TestAdd* Top = Add<USeqAct_TestAdd>(TEXT("Inner"));
  TArray<USequenceObject*> Found;
  Main->FindSeqObjectsByClass(USeqAct_TestAdd::StaticClass(), Found);
  // The adder was added before Top, and a search goes into a nested sequence when it comes to it,
  // so the inner op is found first.
  EXPECT_EQ(Found, (TArray<USequenceObject*>{Adder.Inner, Top})) << "depth first, in object order";
  Found.Empty();
  // FALSE keeps the search to Main's own objects, which leaves out the adder's op.
  Main->FindSeqObjectsByClass(USeqAct_TestAdd::StaticClass(), Found, FALSE);
  EXPECT_EQ(Found, (TArray<USequenceObject*>{Top}));
  Found.Empty();
  // Written in lower case to show that the case of a name does not matter. Both ops named "Inner"
  // are found, the nested one too.
  Main->FindSeqObjectsByName(TEXT("inner"), Found);
  EXPECT_EQ(Found.Num(), 2);
  EXPECT_EQ(Adder.Inner->GetRootSequence(), Main);
  // A sequence without a parent is its own root.
  EXPECT_EQ(Main->GetRootSequence(), Main);
}

}  // namespace
