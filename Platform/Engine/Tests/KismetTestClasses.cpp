// Ops of the level-script tests.
#include "KismetTestClasses.h"

#include "UnClassBuilder.h"
#include "UnMapCheck.h"

// Ops for the tests, several of which append "Name:Step" to one process-wide log as they run, so a
// test can compare what ran and in which order. FKismetTest registers the classes, empties the log
// and puts an empty sequence into the level; ops added there run as the world ticks. Constructors
// lay out the links, while the activation code works on the plain members that those links name.
std::vector<std::string>& KismetLog() {
  static std::vector<std::string> Log;
  return Log;
}

static void LogStep(const UObject* Op, const char* Step) {
  KismetLog().push_back(*Op->GetName() + std::string(":") + Step);
}

IMPLEMENT_CLASS(USeqAct_TestAdd) {
  PROPERTY(A);
  PROPERTY(B);
  PROPERTY(Sum);
}

USeqAct_TestAdd::USeqAct_TestAdd() {
  bCallHandler = 0;
  AddInputLink(TEXT("Second"));
  VARIABLE_LINK(A);
  VARIABLE_LINK(B);
  VARIABLE_LINK(Sum, TRUE);
}

void USeqAct_TestAdd::Activated() {
  Super::Activated();
  Sum = A + B;
  LogStep(this, "Activated");
}
void USeqAct_TestAdd::PostActivated() { LogStep(this, "PostActivated"); }
void USeqAct_TestAdd::DeActivated() {
  LogStep(this, "DeActivated");
  Super::DeActivated();
}
void USeqAct_TestAdd::OnReceivedImpulse(USequenceOp* /*ActivatorOp*/, INT InputIdx) { LastInput = InputIdx; }
void USeqAct_TestAdd::Initialize() { LogStep(this, "Initialize"); }
void USeqAct_TestAdd::CleanUp() { LogStep(this, "CleanUp"); }
void USeqAct_TestAdd::CheckForErrors() {
  LogStep(this, FMapCheck::IsActive() ? "CheckForErrors" : "CheckForErrors (no map check)");
}

IMPLEMENT_CLASS(USeqAct_TestWait) {
  PROPERTY(Duration);
  PROPERTY(Elapsed);
  PROPERTY(Updates);
}

USeqAct_TestWait::USeqAct_TestWait() {
  bCallHandler = 0;
  VariableLinks.Empty();
  VARIABLE_LINK(Duration);
  VARIABLE_LINK(Elapsed, TRUE);
}

void USeqAct_TestWait::Activated() {
  Super::Activated();
  // A second activation has to start from zero, or the Elapsed of a finished wait would end the
  // new one on its first update.
  Elapsed = 0.f;
  Updates = 0;
  LogStep(this, "Activated");
}

UBOOL USeqAct_TestWait::UpdateOp(FLOAT DeltaTime) {
  ++Updates;
  Elapsed += DeltaTime;
  if (bAborted) return TRUE;
  // The tolerance absorbs rounding in the summed frame times: a wait of 0.1 seconds ticked at 1/30
  // ends on update 3 even if the sum falls a hair short.
  return Elapsed >= Duration - 1e-4f;
}

IMPLEMENT_CLASS(USeqAct_TestWaitForActors) {}

void USeqAct_TestWaitForActors::Activated() {
  Super::Activated();
  for (UObject* Target : Targets) {
    // The cast drops targets that are not actors, and a target listed twice is entered once.
    if (AActor* Actor = Cast<AActor>(Target)) LatentActors.AddUniqueItem(Actor);
  }
}

IMPLEMENT_CLASS(USeqCond_TestCompare) {
  PROPERTY(Value);
  PROPERTY(Threshold);
}

USeqCond_TestCompare::USeqCond_TestCompare() {
  AddOutputLink(TEXT("Above"));
  AddOutputLink(TEXT("NotAbove"));
  VARIABLE_LINK(Value);
}

void USeqCond_TestCompare::Activated() {
  LogStep(this, Value > Threshold ? "Above" : "NotAbove");
  // Equal values go to output 1. The indices rely on the order in which the constructor adds the
  // links.
  ActivateOutputLink(Value > Threshold ? 0 : 1);
}

IMPLEMENT_CLASS(USeqEvent_Test) {}

USeqEvent_Test::USeqEvent_Test() {
  MaxTriggerCount = 0;
  AddOutputLink(TEXT("Alt"));
}

void USeqEvent_Test::Activated() { LogStep(this, "Activated"); }

IMPLEMENT_CLASS(USeqAct_TestValues) {
  PROPERTY_BOOL(bFlag);
  // Has no variable link. It sits beside bFlag in the bitfield, so a write through the "Flag" link
  // that spilled over would show here.
  PROPERTY_BOOL(bOther);
  PROPERTY(Count);
  PROPERTY(Ratio);
  PROPERTY(Label);
  PROPERTY(Place);
  PROPERTY(Hero);
  PROPERTY(Counts);
}

USeqAct_TestValues::USeqAct_TestValues() {
  bCallHandler = 0;
  VariableLinks.Empty();
  VARIABLE_LINK_AS("Flag", bFlag, TRUE);
  VARIABLE_LINK(Count, TRUE);
  VARIABLE_LINK(Ratio, TRUE);
  VARIABLE_LINK(Label, TRUE);
  VARIABLE_LINK(Place, TRUE);
  VARIABLE_LINK(Hero, TRUE);
  VARIABLE_LINK(Counts, TRUE);
}

IMPLEMENT_CLASS(ATestKismetActor) {}

IMPLEMENT_CLASS(USeqAct_TestHandled) {}

FKismetTest::FKismetTest() {
  RegisterKismetTestNatives();
  KismetLog().clear();
  Main = ConstructObject<USequence>(Level.GetLevel(), FName(TEXT("Main_Sequence")));
  Level.GetLevel()->GameSequences.AddItem(Main);
}

// The flag is global and would otherwise carry over into the next test.
FKismetTest::~FKismetTest() {
  GIsPlayInEditorWorld = FALSE;
}
