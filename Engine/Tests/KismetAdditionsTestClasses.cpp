// Ops of the tests of the game's level-script additions.
#include "KismetAdditionsTestClasses.h"

#include "EngineNatives.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnProp.h"

// Supplies the ops and the fixture for level-script tests. The increment op appends its
// activations to one shared log, which the fixture clears when it is constructed, so a test reads
// back just its own steps in order. The fixture registers the classes, then builds a main sequence
// in the level and a library package for functions, and its helpers fill both.
std::vector<std::string>& KismetAdditionsLog() {
  static std::vector<std::string> Log;
  return Log;
}

static void LogStep(const UObject* Op, const char* Step) {
  // An op named Inc logs "Inc:Activated". The std::string in the middle makes both plus signs join
  // text.
  KismetAdditionsLog().push_back(*Op->GetName() + std::string(":") + Step);
}

IMPLEMENT_CLASS(USeqAct_TestIncrement) { PROPERTY(Value); }

USeqAct_TestIncrement::USeqAct_TestIncrement() {
  bCallHandler = 0;
  // Inherited links are dropped first, so Value becomes link 0.
  VariableLinks.Empty();
  VARIABLE_LINK(Value, TRUE);
}

void USeqAct_TestIncrement::Activated() {
  Super::Activated();
  ++Value;
  // Cleared on each activation, then set to the lowest input with an impulse: inputs 1 and 2
  // together give 1, none gives INDEX_NONE.
  ActivatedInput = INDEX_NONE;
  for (INT i = 0; i < InputLinks.Num() && ActivatedInput == INDEX_NONE; ++i) {
    if (InputLinks[i].bHasImpulse) ActivatedInput = i;
  }
  LogStep(this, "Activated");
}

IMPLEMENT_CLASS(USeqAct_TestFrames) {
  PROPERTY(Frames);
  PROPERTY(Updates);
}

USeqAct_TestFrames::USeqAct_TestFrames() {
  bCallHandler = 0;
  VariableLinks.Empty();
  VARIABLE_LINK(Frames);
}

void USeqAct_TestFrames::Activated() {
  Super::Activated();
  // Restarts the count, so an op activated again runs its full length.
  Updates = 0;
}

// With Frames at 3 the calls return FALSE, FALSE, TRUE. At 0 or below the first update already
// finishes.
UBOOL USeqAct_TestFrames::UpdateOp(FLOAT /*DeltaTime*/) { return ++Updates >= Frames; }

IMPLEMENT_CLASS(USeqEvent_TestStart) {}

USeqEvent_TestStart::USeqEvent_TestStart() { MaxTriggerCount = 0; }

void RegisterKismetAdditionsTestNatives() {
  RegisterEngineNatives();
  UObject::StaticRegisterNativePackage(TEXT("KismetAdditionsTest"), [](FNativePackageContents& P) {
    P.Class<USeqAct_TestFrames>();
    P.Class<USeqAct_TestIncrement>();
    P.Class<USeqEvent_TestStart>();
  });
}

FKismetAdditionsTest::FKismetAdditionsTest() {
  // Must precede the ConstructObject calls, which need the classes.
  RegisterKismetAdditionsTestNatives();
  KismetAdditionsLog().clear();
  Main = ConstructObject<USequence>(Level.GetLevel(), FName(TEXT("Main_Sequence")));
  Level.GetLevel()->GameSequences.AddItem(Main);
  Library = UPackage::CreatePackage(TEXT("FunctionLibrary"));
}

FKismetAdditionsTest::~FKismetAdditionsTest() {
  GIsEditor = FALSE;
  GIsPlayInEditorWorld = FALSE;
  Library->MarkPendingKill();
  for (TObjectIterator<UFunctionSequence> It; It; ++It) {
    // Functions left alive could be found by name in a later test; templates are spared because
    // new objects are built from them.
    if (!It->IsTemplate()) It->MarkPendingKill();
  }
}

USeqVar_External* FKismetAdditionsTest::AddExternal(const TCHAR* Name, const TCHAR* Label, USequence* Seq) {
  USeqVar_External* External = Add<USeqVar_External>(Name, Seq);
  External->ExpectedType = USeqVar_Int::StaticClass();
  External->VariableLabel = Label;
  return External;
}

UFunctionSequence* FKismetAdditionsTest::MakeFunction(const TCHAR* Name) {
  UFunctionSequence* Function = ConstructObject<UFunctionSequence>(Library, FName(Name));
  Function->OnCreated();
  Add<USeqEvent_SequenceActivated>(TEXT("Entry"), Function);
  return Function;
}

UFunctionInstance* FKismetAdditionsTest::AddInstance(const TCHAR* Name, const TCHAR* FunctionName, USequence* Seq) {
  UFunctionInstance* Instance = Add<UFunctionInstance>(Name, Seq);
  Instance->mFunctionSequenceName = FName(FunctionName);
  FPropertyChangedEvent Event;
  Event.Property = UFunctionInstance::StaticClass()->FindPropertyByName(FName(TEXT("mFunctionSequenceName")));
  // Assigning the name alone triggers nothing, so the editor's change notification is sent by
  // hand.
  Instance->PostEditChangeProperty(Event);
  return Instance;
}
