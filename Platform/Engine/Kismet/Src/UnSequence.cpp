// Sequence objects, ops and their links, sequences and the op loop.
#include "UnSequence.h"

#include "UnClassBuilder.h"
#include "UnCString.h"
#include "UnLentArray.h"
#include "UnLevel.h"
#include "UnOutputDevice.h"
#include "UnProp.h"
#include "UnSequenceVariables.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

// Runs level scripts. A sequence keeps a queue of ops; ExecuteActiveOps takes them one at a time,
// copies linked variables into the op's properties, activates and updates it, copies writable
// properties back and follows the outputs that fired, which queues further ops for the same step.
// BeginPlay has to come first: it swaps named and external variables for the real ones, registers
// events and starts nested sequences. A nested sequence is also an op of its parent, and is ticked
// after the parent's own queue. Adding, removing and copying objects goes through the sequence,
// which keeps links, queue and ParentSequence in step.
constinit TMulticastHook<void()> GRefreshKismetHook;

void appRefreshKismetEditors() { GRefreshKismetHook.Broadcast(); }

// Asked before an idle op is activated. While a handler answers true the op keeps its impulses and
// is queued again, so it is asked anew in the next step.
constinit TMulticastHook<bool(USequenceOp* Op)> FSequenceExecutionHooks::OnHoldOp;
constinit TMulticastHook<void(USequenceOp* Op)> FSequenceExecutionHooks::OnOpActivated;
constinit TMulticastHook<void(USequenceOp* Op)> FSequenceExecutionHooks::OnOpDeactivated;
constinit TMulticastHook<void(USequenceOp* FromOp, INT OutputIdx, USequenceOp* ToOp, INT InputIdx)>
    FSequenceExecutionHooks::OnLinkFollowed;

IMPLEMENT_STRUCT(FSeqOpOutputInputLink, Engine) {
  PROPERTY(LinkedOp);
  PROPERTY(InputLinkIdx);
}

IMPLEMENT_STRUCT(FSeqOpInputLink, Engine) {
  PROPERTY(LinkDesc);
  PROPERTY_BOOL(bHasImpulse);
  PROPERTY_BOOL(bDisabled);
  PROPERTY_BOOL(bDisabledPIE);
  PROPERTY(QueuedActivations);
  PROPERTY(LinkedOp);
}

IMPLEMENT_STRUCT(FSeqOpOutputLink, Engine) {
  PROPERTY(Links);
  PROPERTY(LinkDesc);
  PROPERTY_BOOL(bHasImpulse);
  PROPERTY_BOOL(bDisabled);
  PROPERTY_BOOL(bDisabledPIE);
  PROPERTY(LinkedOp);
  PROPERTY(ActivateDelay);
}

IMPLEMENT_STRUCT(FSeqVarLink, Engine) {
  PROPERTY_CLASS(ExpectedType, USequenceVariable);
  PROPERTY(LinkedVariables);
  PROPERTY(LinkDesc);
  PROPERTY(PropertyName);
  PROPERTY_BOOL(bWritable);
  PROPERTY_BOOL(bHidden);
  PROPERTY(MinVars);
  PROPERTY(MaxVars);
}

IMPLEMENT_STRUCT(FSeqOpActivationLink, Engine) {
  PROPERTY(LinkedOp);
  PROPERTY(LinkDesc);
}

IMPLEMENT_STRUCT(FSeqOpActivationRecord, Engine) {
  PROPERTY(ContextGuid);
  PROPERTY(Activators);
  PROPERTY(Links);
}

IMPLEMENT_STRUCT(FActivateOp, Engine) {
  PROPERTY(ActivatorOp);
  PROPERTY(Op);
  PROPERTY(InputIdx);
  PROPERTY(RemainingDelay);
}

UBOOL FSeqVarLink::SupportsVariable(const USequenceVariable* Variable) const {
  return Variable && (!ExpectedType || Variable->IsA(ExpectedType));
}

// ----------------------------------------------------------------------------------------------
// Sequence objects.

IMPLEMENT_CLASS(USequenceObject) {
  PROPERTY(ParentSequence);
  PROPERTY(ObjName, CPF_Edit);
  PROPERTY(ObjComment, CPF_Edit);
  PROPERTY(ObjPosX);
  PROPERTY(ObjPosY);
  PROPERTY(ObjInstanceVersion);
  PROPERTY_BOOL(bDeletable);
}

void USequenceObject::PostLoad() {
  Super::PostLoad();
  // Listed once: one listed already is left where it is.
  if (USequence* Seq = Cast<USequence>(GetOuter())) Seq->AddSequenceObject(this);
}

// Climbs to the topmost sequence: an object in a sequence nested in the level's script gives the
// level's script, and that one gives itself. Null when the climb ends on something that is no
// sequence.
USequence* USequenceObject::GetRootSequence() const {
  const USequenceObject* Top = this;
  if (ParentSequence) {
    while (Top->ParentSequence) Top = Top->ParentSequence;
  } else {
    // Not listed yet (being set up): the outers tell.
    for (UObject* Outer = GetOuter(); Outer && Outer->IsA(USequence::StaticClass()); Outer = Outer->GetOuter()) {
      Top = static_cast<USequence*>(Outer);
    }
  }
  return Top->IsA(USequence::StaticClass()) ? const_cast<USequence*>(static_cast<const USequence*>(Top)) : nullptr;
}

ULevel* USequenceObject::GetLevel() const {
  for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter()) {
    if (ULevel* Level = Cast<ULevel>(Outer)) return Level;
  }
  return nullptr;
}

UWorld* USequenceObject::GetWorld() const {
  ULevel* Level = GetLevel();
  return Level ? Level->GetOwningWorld() : nullptr;
}

AWorldInfo* USequenceObject::GetWorldInfo() const {
  if (UWorld* World = GetWorld()) return World->GetWorldInfo();
  ULevel* Level = GetLevel();
  return Level ? Level->GetWorldInfo() : nullptr;
}

// ----------------------------------------------------------------------------------------------
// Ops.

IMPLEMENT_CLASS(USequenceOp) {
  PROPERTY(InputLinks);
  PROPERTY(OutputLinks);
  PROPERTY(VariableLinks);
  PROPERTY(ActivateCount);
  PROPERTY_BOOL(bActive);
  PROPERTY_BOOL(bLatentExecution);
  PROPERTY_BOOL(bAutoActivateOutputLinks);
  PROPERTY(OpGuid);
  PROPERTY_BOOL(bBreakOnActivate, CPF_Edit);
  PROPERTY_BOOL(bHeldByDebugger, CPF_Transient);
  PROPERTY_BOOL(bBreakpointPassed, CPF_Transient);
  PROPERTY(ActivationHistory, CPF_Transient);
}

// An op that does not override this is done at once and deactivates in the step it was activated
// in.
UBOOL USequenceOp::UpdateOp(FLOAT /*DeltaTime*/) { return TRUE; }

// With bAutoActivateOutputLinks set, finishing fires every enabled output; an op that picks its
// outputs clears it and calls ActivateOutputLink itself.
void USequenceOp::DeActivated() {
  if (!bAutoActivateOutputLinks) return;
  for (INT i = 0; i < OutputLinks.Num(); ++i) ActivateOutputLink(i);
}

// Only marks the output; the impulse travels when the op's turn in the queue reaches
// ProcessOutputLinks.
UBOOL USequenceOp::ActivateOutputLink(INT OutputIdx) {
  if (!OutputLinks.IsValidIndex(OutputIdx) || !OutputLinks[OutputIdx].IsEnabled()) return FALSE;
  OutputLinks[OutputIdx].bHasImpulse = 1;
  return TRUE;
}

UBOOL USequenceOp::ActivateNamedOutputLink(const FString& LinkDesc) {
  return ActivateOutputLink(FindOutputLinkIndex(LinkDesc));
}

// Takes an impulse from another op, or refuses it when the input is disabled. Three impulses in
// one step leave bHasImpulse set and QueuedActivations at 2; an op that finishes at once then runs
// three times.
UBOOL USequenceOp::ActivateInput(USequenceOp* ActivatorOp, INT InputIdx) {
  if (!InputLinks.IsValidIndex(InputIdx) || !InputLinks[InputIdx].IsEnabled()) return FALSE;
  FSeqOpInputLink& Input = InputLinks[InputIdx];
  // A second impulse in the same step is not lost: it is handled once the first was.
  if (Input.bHasImpulse) ++Input.QueuedActivations;
  else Input.bHasImpulse = 1;
  // Called for an op that is already active as well: this is how a running op hears of a new
  // impulse, since the op loop does not activate it again. The impulse is marked first, so the
  // handler can read it.
  OnReceivedImpulse(ActivatorOp, InputIdx);
  if (ParentSequence) ParentSequence->QueueSequenceOp(this);
  return TRUE;
}

// Unlike ActivateInput this ignores a disabled input, and an impulse already there is not counted
// a second time.
UBOOL USequenceOp::ForceActivateInput(INT InputIdx) {
  if (!InputLinks.IsValidIndex(InputIdx)) {
    debugf(NAME_Warning, TEXT("%s has no input %d to activate"), *GetPathName(), InputIdx);
    return FALSE;
  }
  InputLinks[InputIdx].bHasImpulse = 1;
  OnReceivedImpulse(nullptr, InputIdx);
  if (ParentSequence) ParentSequence->QueueSequenceOp(this);
  return TRUE;
}

// Queues the op only so that the loop reaches ProcessOutputLinks: an idle op with no input impulse
// and no pending activation is passed through and not activated. A disabled output is still
// dropped there.
UBOOL USequenceOp::ForceActivateOutput(INT OutputIdx) {
  if (!OutputLinks.IsValidIndex(OutputIdx)) {
    debugf(NAME_Warning, TEXT("%s has no output %d to activate"), *GetPathName(), OutputIdx);
    return FALSE;
  }
  OutputLinks[OutputIdx].bHasImpulse = 1;
  if (ParentSequence) ParentSequence->QueueSequenceOp(this);
  return TRUE;
}

UBOOL USequenceOp::HasInputImpulse() const {
  for (const FSeqOpInputLink& Input : InputLinks) {
    if (Input.bHasImpulse) return TRUE;
  }
  return FALSE;
}

// Ends one round of impulses and brings up the next queued one of each input. TRUE means another
// round waits; with QueuedActivations at 2 it returns TRUE twice, then FALSE.
UBOOL USequenceOp::ClearInputImpulses() {
  UBOOL bMore = FALSE;
  for (FSeqOpInputLink& Input : InputLinks) {
    Input.bHasImpulse = 0;
    if (Input.QueuedActivations > 0) {
      --Input.QueuedActivations;
      Input.bHasImpulse = 1;
      bMore = TRUE;
    }
  }
  return bMore;
}

INT USequenceOp::AddInputLink(const FString& LinkDesc) {
  FSeqOpInputLink Link;
  Link.LinkDesc = LinkDesc;
  return InputLinks.AddItem(Link);
}

INT USequenceOp::AddOutputLink(const FString& LinkDesc) {
  FSeqOpOutputLink Link;
  Link.LinkDesc = LinkDesc;
  return OutputLinks.AddItem(Link);
}

INT USequenceOp::AddVariableLink(const FString& LinkDesc, UClass* ExpectedType, FName PropertyName, UBOOL bWritable,
                                 INT MinVars, INT MaxVars) {
  FSeqVarLink Link;
  Link.LinkDesc = LinkDesc;
  Link.ExpectedType = ExpectedType;
  Link.PropertyName = PropertyName;
  Link.bWritable = bWritable ? 1 : 0;
  Link.MinVars = MinVars;
  Link.MaxVars = MaxVars;
  return VariableLinks.AddItem(Link);
}

template <class TLink>
static INT FindLinkByDesc(const TArray<TLink>& Links, const FString& LinkDesc) {
  for (INT i = 0; i < Links.Num(); ++i) {
    if (Links[i].LinkDesc == LinkDesc) return i;
  }
  return INDEX_NONE;
}

INT USequenceOp::FindInputLinkIndex(const FString& LinkDesc) const { return FindLinkByDesc(InputLinks, LinkDesc); }
INT USequenceOp::FindOutputLinkIndex(const FString& LinkDesc) const { return FindLinkByDesc(OutputLinks, LinkDesc); }
INT USequenceOp::FindVariableLinkIndex(const FString& LinkDesc) const {
  return FindLinkByDesc(VariableLinks, LinkDesc);
}

UBOOL USequenceOp::LinkOutput(INT OutputIdx, USequenceOp* Target, INT InputIdx) {
  if (!OutputLinks.IsValidIndex(OutputIdx) || !Target || !Target->InputLinks.IsValidIndex(InputIdx)) return FALSE;
  for (const FSeqOpOutputInputLink& Link : OutputLinks[OutputIdx].Links) {
    if (Link.LinkedOp == Target && Link.InputLinkIdx == InputIdx) return TRUE;
  }
  FSeqOpOutputInputLink Link;
  Link.LinkedOp = Target;
  Link.InputLinkIdx = InputIdx;
  OutputLinks[OutputIdx].Links.AddItem(Link);
  return TRUE;
}

UBOOL USequenceOp::LinkVariable(INT VarLinkIdx, USequenceVariable* Variable) {
  if (!VariableLinks.IsValidIndex(VarLinkIdx)) return FALSE;
  FSeqVarLink& Link = VariableLinks[VarLinkIdx];
  if (!Link.SupportsVariable(Variable)) return FALSE;
  // Tested before the limit, so a variable already linked to a full link still counts as a
  // success.
  if (Link.LinkedVariables.ContainsItem(Variable)) return TRUE;
  if (Link.LinkedVariables.Num() >= Link.MaxVars) return FALSE;
  Link.LinkedVariables.AddItem(Variable);
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// Variables of the links.

template <class F>
static void ForEachLinkedVariable(const USequenceOp* Op, const TCHAR* Desc, F&& Visit) {
  for (const FSeqVarLink& Link : Op->VariableLinks) {
    if (Desc && Link.LinkDesc != Desc) continue;
    for (USequenceVariable* Variable : Link.LinkedVariables) {
      if (Variable) Visit(Variable);
    }
  }
}

void USequenceOp::GetLinkedVariables(TArray<USequenceVariable*>& OutVariables, const TCHAR* Desc) const {
  ForEachLinkedVariable(this, Desc, [&](USequenceVariable* Variable) { OutVariables.AddItem(Variable); });
}

void USequenceOp::GetObjectVars(TArray<UObject*>& OutObjects, const TCHAR* Desc) const {
  ForEachLinkedVariable(this, Desc, [&](USequenceVariable* Variable) {
    // Ends at the first index without an address. An empty slot does have one, so nulls can be
    // among the objects and callers have to expect them.
    for (INT i = 0; UObject** Ref = Variable->GetObjectRef(i); ++i) OutObjects.AddItem(*Ref);
  });
}

// Hands out addresses inside the variables, so writing through them changes the variable itself.
// The getters for the other kinds below work the same way, and none of them calls
// NotifyValueChanged.
void USequenceOp::GetBoolVars(TArray<UBOOL*>& OutValues, const TCHAR* Desc) const {
  ForEachLinkedVariable(this, Desc, [&](USequenceVariable* Variable) {
    if (USeqVar_Bool* Bool = Cast<USeqVar_Bool>(Variable)) {
      if (UBOOL* Ref = Bool->GetBoolRef()) OutValues.AddItem(Ref);
    }
  });
}

void USequenceOp::GetIntVars(TArray<INT*>& OutValues, const TCHAR* Desc) const {
  ForEachLinkedVariable(this, Desc, [&](USequenceVariable* Variable) {
    if (USeqVar_Int* Int = Cast<USeqVar_Int>(Variable)) {
      if (INT* Ref = Int->GetRef()) OutValues.AddItem(Ref);
    }
  });
}

void USequenceOp::GetFloatVars(TArray<FLOAT*>& OutValues, const TCHAR* Desc) const {
  ForEachLinkedVariable(this, Desc, [&](USequenceVariable* Variable) {
    if (USeqVar_Float* Float = Cast<USeqVar_Float>(Variable)) {
      if (FLOAT* Ref = Float->GetFloatRef()) OutValues.AddItem(Ref);
    }
  });
}

void USequenceOp::GetStringVars(TArray<FString*>& OutValues, const TCHAR* Desc) const {
  ForEachLinkedVariable(this, Desc, [&](USequenceVariable* Variable) {
    if (USeqVar_String* String = Cast<USeqVar_String>(Variable)) {
      if (FString* Ref = String->GetStringRef()) OutValues.AddItem(Ref);
    }
  });
}

void USequenceOp::GetVectorVars(TArray<FVector*>& OutValues, const TCHAR* Desc) const {
  ForEachLinkedVariable(this, Desc, [&](USequenceVariable* Variable) {
    if (USeqVar_Vector* Vector = Cast<USeqVar_Vector>(Variable)) {
      if (FVector* Ref = Vector->GetVectorRef()) OutValues.AddItem(Ref);
    }
  });
}

// The property a link names, or null (with a warning once per op and link) when the op has none.
static UProperty* FindLinkProperty(USequenceOp* Op, const FSeqVarLink& Link) {
  if (Link.PropertyName.IsNone()) return nullptr;
  UProperty* Property = Op->GetClass()->FindPropertyByName(Link.PropertyName);
  if (!Property) {
    debugf(NAME_Warning, TEXT("%s: variable link '%s' names no property '%s'"), *Op->GetPathName(), *Link.LinkDesc,
           *Link.PropertyName.ToString());
  }
  return Property;
}

// Copies the linked values into the op's properties; the op loop calls it just before Activated. A
// property whose link has no variables keeps the value set on the op.
void USequenceOp::PopulateLinkedVariableValues() {
  for (const FSeqVarLink& Link : VariableLinks) {
    if (Link.LinkedVariables.Num() == 0) continue;
    UProperty* Property = FindLinkProperty(this, Link);
    if (!Property) continue;
    void* Value = Property->ContainerPtrToValuePtr(this);
    if (UArrayProperty* Array = Cast<UArrayProperty>(Property)) {
      // Every value of every variable, in order.
      INT Count = 0;
      // Counted first so the array is sized once and element addresses hold while it is filled.
      // One object variable and a list of two give Count 3 and elements 0 to 2. GetNumValues has
      // to answer the same in both passes, or the elements would not match the size.
      for (USequenceVariable* Variable : Link.LinkedVariables) {
        if (Variable && Variable->SupportsProperty(Array->Inner)) Count += Variable->GetNumValues();
      }
      Array->ClearValue(Value);
      Array->Ops->Resize(Value, Count);
      INT Element = 0;
      for (USequenceVariable* Variable : Link.LinkedVariables) {
        if (!Variable || !Variable->SupportsProperty(Array->Inner)) continue;
        const INT Num = Variable->GetNumValues();
        for (INT i = 0; i < Num; ++i) Variable->ReadValue(i, Array->Inner, Array->GetElement(Value, Element++));
      }
      continue;
    }
    // A single value: the first variable that has one.
    for (USequenceVariable* Variable : Link.LinkedVariables) {
      // Variables without a value are skipped, as an empty list is; when none has one the property
      // is left as it was.
      if (Variable && Variable->SupportsProperty(Property) && Variable->GetNumValues() > 0) {
        Variable->ReadValue(0, Property, Value);
        break;
      }
    }
  }
}

// The way back, for writable links only. DeActivateOp calls it before the outputs are followed, so
// an op started by this one reads the new values.
void USequenceOp::PublishLinkedVariableValues() {
  for (const FSeqVarLink& Link : VariableLinks) {
    if (!Link.bWritable || Link.LinkedVariables.Num() == 0) continue;
    UProperty* Property = FindLinkProperty(this, Link);
    if (!Property) continue;
    void* Value = Property->ContainerPtrToValuePtr(this);
    if (UArrayProperty* Array = Cast<UArrayProperty>(Property)) {
      // Elements go to the variables' values in order; values past the end are left alone.
      const INT Num = Array->Num(Value);
      INT Element = 0;
      for (USequenceVariable* Variable : Link.LinkedVariables) {
        if (!Variable || !Variable->SupportsProperty(Array->Inner)) continue;
        const INT Values = Variable->GetNumValues();
        // Two elements for variables with one and two values: the first takes element 0, the
        // second takes element 1 and its other value stays.
        for (INT i = 0; i < Values && Element < Num; ++i) {
          Variable->WriteValue(i, Array->Inner, Array->GetElement(Value, Element++));
        }
        Variable->NotifyValueChanged(Property);
      }
      continue;
    }
    // A single value goes to every linked variable that takes it, whereas
    // PopulateLinkedVariableValues reads just one.
    for (USequenceVariable* Variable : Link.LinkedVariables) {
      if (!Variable || !Variable->SupportsProperty(Property)) continue;
      Variable->WriteValue(0, Property, Value);
      Variable->NotifyValueChanged(Property);
    }
  }
}

// ----------------------------------------------------------------------------------------------
// Sequences.

IMPLEMENT_CLASS(USequence) {
  PROPERTY(SequenceObjects);
  // Records carry the queue, so that a loaded script goes on with what was running.
  PROPERTY(ActiveSequenceOps);
  PROPERTY(NestedSequences, CPF_Transient);
  PROPERTY(DelayedActivatedOps, CPF_Transient);
  PROPERTY_BOOL(bEnabled);
}

USequence::USequence() {
  // Its outputs are fired by the finish actions inside it.
  bAutoActivateOutputLinks = 0;
  // Levels hold no scripts before a sequence exists (the class's default object is the first).
  ListenToWorlds();
}

UBOOL USequence::IsEnabled() const {
  for (const USequence* Seq = this; Seq; Seq = Seq->ParentSequence) {
    if (!Seq->bEnabled) return FALSE;
  }
  return TRUE;
}

// The flag is set at the start, so a call made during the set-up returns at once; CleanUp clears
// it for another play.
void USequence::BeginPlay() {
  if (bBegunPlay) return;
  bBegunPlay = TRUE;

  TArray<USequenceVariable*> Bindable;
  for (USequenceObject* Object : SequenceObjects) {
    if (Object && (Object->IsA(USeqVar_External::StaticClass()) || Object->IsA(USeqVar_Named::StaticClass()))) {
      Bindable.AddItem(static_cast<USequenceVariable*>(Object));
    }
  }
  // Has to come before nested sequences begin: their external variables resolve through the
  // variable links this sequence's ops hold, which by then must lead to real variables and not to
  // named or external ones.
  if (Bindable.Num() > 0) LinkSequenceVariables(Bindable);

  NestedSequences.Empty();
  // Objects may add objects while they initialise; setting those up is their adder's.
  const TArray<USequenceObject*> Objects = SequenceObjects;
  for (USequenceObject* Object : Objects) {
    if (!Object) continue;
    if (Object->ParentSequence != this) Object->ParentSequence = this;
    if (USequenceEvent* Event = Cast<USequenceEvent>(Object)) Event->RegisterEvent();
    if (USequence* Nested = Cast<USequence>(Object)) {
      NestedSequences.AddUniqueItem(Nested);
      Nested->BeginPlay();
    } else {
      Object->Initialize();
    }
  }
}

// The variables an external variable stands for: what its sequence's connector of that name has
// linked, followed through externals further up.
static void ResolveExternal(USeqVar_External* External, TArray<USequenceVariable*>& Out, INT Depth = 0) {
  USequence* Seq = External->ParentSequence ? External->ParentSequence : Cast<USequence>(External->GetOuter());
  // The depth limit ends the climb should externals lead back to each other.
  if (!Seq || Depth > 64) return;
  const FName Name = External->GetFName();
  for (const FSeqVarLink& Link : Seq->VariableLinks) {
    // The connector is matched by the external's own name; the label, which several externals can
    // share, is used only for a link that has no property name.
    const UBOOL bMatch =
        Link.PropertyName.IsNone() ? Link.LinkDesc == External->VariableLabel : Link.PropertyName == Name;
    if (!bMatch) continue;
    for (USequenceVariable* Variable : Link.LinkedVariables) {
      if (!Variable) continue;
      if (USeqVar_External* Outer = Cast<USeqVar_External>(Variable)) ResolveExternal(Outer, Out, Depth + 1);
      else Out.AddUniqueItem(Variable);
    }
  }
}

// Replaces each placeholder in the ops' links by the variables it stands for. One that stands for
// nothing just disappears, and a link left empty lets the op keep its own value.
void USequence::LinkSequenceVariables(const TArray<USequenceVariable*>& Variables) {
  for (USequenceObject* Object : SequenceObjects) {
    USequenceOp* Op = Cast<USequenceOp>(Object);
    if (!Op) continue;
    for (USequenceVariable* Variable : Variables) {
      for (FSeqVarLink& Link : Op->VariableLinks) {
        const INT Index = Link.LinkedVariables.FindItemIndex(Variable);
        if (Index == INDEX_NONE) continue;
        // What an external resolves to goes to the end of the link, so the order can change: a
        // link of an external and then a float, where the external leads to a second float, ends
        // with that second float last. Array properties are filled in the new order.
        Link.LinkedVariables.Remove(Index);
        if (USeqVar_External* External = Cast<USeqVar_External>(Variable)) {
          TArray<USequenceVariable*> Found;
          ResolveExternal(External, Found);
          for (USequenceVariable* Resolved : Found) {
            if (Link.SupportsVariable(Resolved)) Link.LinkedVariables.AddUniqueItem(Resolved);
          }
        } else if (USeqVar_Named* Named = Cast<USeqVar_Named>(Variable)) {
          Named->BindInto(Link);
        }
      }
    }
  }
}

// Takes the script out of play, nested sequences included: its ops go idle, what was queued or
// delayed is dropped, and BeginPlay can run again.
void USequence::CleanUp() {
  for (USequenceObject* Object : SequenceObjects) {
    if (USequenceOp* Op = Cast<USequenceOp>(Object)) {
      Op->CleanUp();
      Op->bActive = 0;
      Op->bPendingActivation = FALSE;
    }
  }
  ActiveSequenceOps.Empty();
  DelayedActivatedOps.Empty();
  // Nested sequences left play above, as ops of this one.
  NestedSequences.Empty();
  bBegunPlay = FALSE;
  // A running ExecuteActiveOps compares this count, and so notices that the queue was emptied
  // under it.
  ++CleanUpCount;
}

// One step of the script: its own queue first, then the nested sequences, so an impulse sent into
// a nested sequence can still act in the same step.
UBOOL USequence::UpdateOp(FLOAT DeltaTime) {
  if (!IsEnabled()) return TRUE;
  ExecuteActiveOps(DeltaTime);
  // Nested sequences may be removed while they run; one listed twice is still ticked once.
  TLentArray<USequence*> LentNested(NestedWalkStore);
  TArray<USequence*>& Nested = *LentNested;
  Nested = NestedSequences;
  for (INT i = 0; i < Nested.Num(); ++i) {
    USequence* Seq = Nested[i];
    // The index test skips repeats, and the second test skips a sequence removed by one that ran
    // before it.
    if (Seq && Nested.FindItemIndex(Seq) == i && NestedSequences.ContainsItem(Seq)) Seq->UpdateOp(DeltaTime);
  }
  return TRUE;
}

// Passes an impulse on an input to the events inside that stand for it, found by the link's op or,
// for a link without one, by its label.
void USequence::Activated() {
  for (INT i = 0; i < InputLinks.Num(); ++i) {
    if (!InputLinks[i].bHasImpulse) continue;
    for (USequenceObject* Object : SequenceObjects) {
      USeqEvent_SequenceActivated* Event = Cast<USeqEvent_SequenceActivated>(Object);
      if (!Event) continue;
      const UBOOL bMatch =
          InputLinks[i].LinkedOp ? InputLinks[i].LinkedOp == Event : Event->InputLabel == InputLinks[i].LinkDesc;
      if (bMatch) Event->CheckActivate(Event->Originator, nullptr);
    }
  }
}

// The end of the array is the top, where ops are taken. Queueing one op and then another puts the
// second at index 0, so they run in the order they came; an op already queued keeps its place.
// bPushTop makes the op the next to run.
UBOOL USequence::QueueSequenceOp(USequenceOp* Op, UBOOL bPushTop) {
  if (!Op || Op->ParentSequence != this || !IsEnabled()) return FALSE;
  if (bPushTop) {
    ActiveSequenceOps.RemoveItem(Op);
    ActiveSequenceOps.AddItem(Op);
  } else if (!ActiveSequenceOps.ContainsItem(Op)) {
    ActiveSequenceOps.InsertItem(Op, 0);
  }
  return TRUE;
}

void USequence::DeliverDelayedActivations(FLOAT DeltaTime) {
  for (INT i = 0; i < DelayedActivatedOps.Num();) {
    FActivateOp& Pending = DelayedActivatedOps[i];
    // An activation joins during a step and first counts down in the next: a delay of 0.5 with
    // steps of 0.2 leaves 0.3, then 0.1, and is delivered on the third step.
    Pending.RemainingDelay -= DeltaTime;
    if (Pending.RemainingDelay > 0.f) {
      ++i;
      continue;
    }
    // Copied and removed before it is delivered, since the reference does not outlast the removal
    // and the delivery may change the list. The index stays, as the next entry has moved into the
    // slot.
    const FActivateOp Due = Pending;
    DelayedActivatedOps.Remove(i);
    if (Due.Op) Due.Op->ActivateInput(Due.ActivatorOp, Due.InputIdx);
  }
}

// Sends the impulses an op's outputs carry. ActivateInput queues the linked op rather than running
// it, so a long chain of ops does not nest calls here.
void USequence::ProcessOutputLinks(USequenceOp* Op) {
  for (INT OutputIdx = 0; OutputIdx < Op->OutputLinks.Num(); ++OutputIdx) {
    if (!Op->OutputLinks[OutputIdx].bHasImpulse) continue;
    Op->OutputLinks[OutputIdx].bHasImpulse = 0;
    // The impulse may have been set before the link was disabled.
    if (!Op->OutputLinks[OutputIdx].IsEnabled()) continue;
    // Activating an input may change the op's links (an op that rebuilds its connectors): walk a
    // copy, lent from a kept store.
    TLentArray<FSeqOpOutputInputLink> Lent(LinkWalkStore);
    TArray<FSeqOpOutputInputLink>& Links = *Lent;
    Links = Op->OutputLinks[OutputIdx].Links;
    const FLOAT Delay = Op->OutputLinks[OutputIdx].ActivateDelay;
    for (const FSeqOpOutputInputLink& Link : Links) {
      if (!Link.LinkedOp || Link.LinkedOp->IsPendingKill()) continue;
      // Told when the link is followed, which for a delayed output is when the wait starts, not
      // when the impulse arrives.
      FSequenceExecutionHooks::OnLinkFollowed.Broadcast(Op, OutputIdx, Link.LinkedOp, Link.InputLinkIdx);
      if (Delay > 0.f) {
        FActivateOp Pending;
        Pending.ActivatorOp = Op;
        Pending.Op = Link.LinkedOp;
        Pending.InputIdx = Link.InputLinkIdx;
        Pending.RemainingDelay = Delay;
        DelayedActivatedOps.AddItem(Pending);
      } else {
        Link.LinkedOp->ActivateInput(Op, Link.InputLinkIdx);
      }
    }
  }
}

// The order matters: the op is idle before DeActivated marks its outputs, and its properties are
// written back last, so what eventDeactivated changed in them is included. The caller follows the
// outputs afterwards.
void USequence::DeActivateOp(USequenceOp* Op) {
  Op->bActive = 0;
  Op->DeActivated();
  FSequenceExecutionHooks::OnOpDeactivated.Broadcast(Op);
  Op->eventDeactivated();
  Op->PublishLinkedVariableValues();
}

// Runs queued ops until none is left or the step limit is reached, and tells whether the queue is
// empty at the end. A positive MaxSteps is a caller's own limit and stops without a warning;
// otherwise MAX_SEQUENCE_STEPS guards against scripts that loop within one step.
UBOOL USequence::ExecuteActiveOps(FLOAT DeltaTime, INT MaxSteps) {
  if (!IsEnabled()) return ActiveSequenceOps.Num() == 0;
  // Before the loop, so that what falls due now runs in this step.
  DeliverDelayedActivations(DeltaTime);

  const INT StepLimit = MaxSteps > 0 ? MaxSteps : MAX_SEQUENCE_STEPS;
  const INT CleanUpsBefore = CleanUpCount;
  // Ops to queue again at the end of the step: still active, or held by the hook.
  TLentArray<USequenceOp*> Lent(StillActiveStore);
  TArray<USequenceOp*>& StillActive = *Lent;
  INT Steps = 0;
  while (ActiveSequenceOps.Num() > 0) {
    if (Steps++ >= StepLimit) {
      if (MaxSteps <= 0) {
        debugf(NAME_Warning, TEXT("%s: more than %d ops in one step (a loop?); the rest waits for the next"),
               *GetPathName(), StepLimit);
      }
      break;
    }
    // The queue refills every frame: its memory stays.
    USequenceOp* Op = ActiveSequenceOps.Pop(FALSE);
    if (!Op || Op->IsPendingKill() || Op->ParentSequence != this) continue;
    // An active op that already ran this step sees what reached it since on the next frame: a
    // second update would count the frame twice.
    if (Op->bActive && StillActive.ContainsItem(Op)) continue;

    // Only an idle op is activated. One already active goes straight to its update, having seen
    // the impulse in OnReceivedImpulse.
    if (!Op->bActive && (Op->bPendingActivation || Op->HasInputImpulse())) {
      if (FSequenceExecutionHooks::OnHoldOp.BroadcastUntilHandled(Op)) {
        StillActive.AddUniqueItem(Op);
        continue;
      }
      Op->bPendingActivation = FALSE;
      Op->bActive = 1;
      ++Op->ActivateCount;
      FSequenceExecutionHooks::OnOpActivated.Broadcast(Op);
      Op->PopulateLinkedVariableValues();
      Op->Activated();
      Op->eventActivated();
      Op->PostActivated();
    }
    // Removed by its own activation.
    if (Op->ParentSequence != this) continue;

    // Reached in the step of activation too, so an op that takes time is given the whole DeltaTime
    // of its first step.
    if (Op->bActive) {
      // A nested sequence is done once started: its parent's UpdateOp ticks it after this loop,
      // and ticking it here too would run its ops twice in the frame.
      if (Op->IsA(USequence::StaticClass()) || Op->UpdateOp(DeltaTime)) DeActivateOp(Op);
    }
    // Cleared only now because Activated and UpdateOp may read which input fired, as a toggle
    // does.
    const UBOOL bMoreImpulses = Op->ClearInputImpulses();
    ProcessOutputLinks(Op);
    // An active op waits for the next step even with impulses left. An idle one with more queued
    // goes to the back of the queue and runs again in this step, within the step limit.
    if (Op->bActive) StillActive.AddUniqueItem(Op);
    else if (bMoreImpulses) QueueSequenceOp(Op);
  }

  // An op took the sequence out of play: nothing of this step stays queued.
  if (CleanUpCount != CleanUpsBefore) return ActiveSequenceOps.Num() == 0;
  // Pushed on top in reverse, so that they run in the same order next time and before anything
  // left over: of a first and a second op, the second is pushed first and the first ends on top.
  for (INT i = StillActive.Num() - 1; i >= 0; --i) {
    USequenceOp* Op = StillActive[i];
    if (Op && !Op->IsPendingKill() && Op->ParentSequence == this) QueueSequenceOp(Op, TRUE);
  }
  return ActiveSequenceOps.Num() == 0;
}

// The object must have been made with this sequence as its outer. FALSE changes nothing, not even
// ParentSequence.
UBOOL USequence::AddSequenceObject(USequenceObject* Object, UBOOL bRecurse) {
  if (!Object || Object->GetOuter() != this || SequenceObjects.ContainsItem(Object)) return FALSE;
  Object->ParentSequence = this;
  SequenceObjects.AddItem(Object);
  if (bRecurse) {
    if (USequence* Nested = Cast<USequence>(Object)) {
      for (USequenceObject* Inner : Nested->SequenceObjects) {
        if (Inner) Inner->ParentSequence = Nested;
      }
    }
  }
  return TRUE;
}

// Takes Object out of the script and cuts what leads to it: links, delayed activations, its place
// in the queue and its event registration. The object itself is not destroyed.
void USequence::RemoveObject(USequenceObject* Object) {
  if (!Object || !SequenceObjects.ContainsItem(Object)) return;
  SequenceObjects.RemoveItem(Object);
  // No link of what stays leads to it.
  for (USequenceObject* Other : SequenceObjects) {
    USequenceOp* Op = Cast<USequenceOp>(Other);
    if (!Op) continue;
    for (FSeqOpOutputLink& Output : Op->OutputLinks) {
      for (INT i = Output.Links.Num() - 1; i >= 0; --i) {
        if (Output.Links[i].LinkedOp == Object) Output.Links.Remove(i);
      }
    }
    for (FSeqVarLink& Link : Op->VariableLinks) {
      for (INT i = Link.LinkedVariables.Num() - 1; i >= 0; --i) {
        if (static_cast<UObject*>(Link.LinkedVariables[i]) == Object) Link.LinkedVariables.Remove(i);
      }
    }
  }
  for (INT i = DelayedActivatedOps.Num() - 1; i >= 0; --i) {
    if (DelayedActivatedOps[i].Op == Object) DelayedActivatedOps.Remove(i);
  }
  if (USequenceOp* Op = Cast<USequenceOp>(Object)) {
    ActiveSequenceOps.RemoveItem(Op);
    Op->CleanUp();
    Op->bActive = 0;
  }
  if (USequence* Nested = Cast<USequence>(Object)) NestedSequences.RemoveItem(Nested);
  if (USequenceEvent* Event = Cast<USequenceEvent>(Object)) {
    if (Event->Originator) Event->Originator->GeneratedEvents.RemoveItem(Event);
    Event->bRegistered = 0;
  }
  // Cleared last; a running op loop checks it to drop an op that was removed by its own
  // activation.
  Object->ParentSequence = nullptr;
}

void USequence::RemoveObjects(const TArray<USequenceObject*>& Objects) {
  for (USequenceObject* Object : Objects) RemoveObject(Object);
}

// Copies Source, which may belong to another sequence, into this one. The copy joins idle, and a
// copied event is marked unregistered and is not registered here.
USequenceObject* USequence::DuplicateSequenceObject(USequenceObject* Source, FName NewName) {
  if (!Source) return nullptr;
  const FString Name = NewName.IsNone() ? FString() : NewName.ToString();
  UObject* Copy = UObject::StaticDuplicateObject(Source, this, NewName.IsNone() ? nullptr : *Name);
  USequenceObject* Object = Cast<USequenceObject>(Copy);
  if (!Object) return nullptr;
  // The copy may still name the parent of its source; AddSequenceObject sets the new one.
  Object->ParentSequence = nullptr;
  if (USequenceOp* Op = Cast<USequenceOp>(Object)) {
    // A copy starts idle.
    Op->bActive = 0;
    Op->bPendingActivation = FALSE;
    for (FSeqOpInputLink& Input : Op->InputLinks) {
      Input.bHasImpulse = 0;
      Input.QueuedActivations = 0;
    }
    for (FSeqOpOutputLink& Output : Op->OutputLinks) Output.bHasImpulse = 0;
  }
  if (USequenceEvent* Event = Cast<USequenceEvent>(Object)) Event->bRegistered = 0;
  AddSequenceObject(Object, TRUE);
  return Object;
}

// Rebuilds the links on the outside of this sequence from the objects inside, in their order. A
// link whose object is gone goes with it; the others keep their connections and get their label
// anew.
void USequence::UpdateConnectors() {
  const TArray<FSeqOpInputLink> OldInputs = InputLinks;
  const TArray<FSeqOpOutputLink> OldOutputs = OutputLinks;
  const TArray<FSeqVarLink> OldVariables = VariableLinks;
  InputLinks.Empty();
  OutputLinks.Empty();
  VariableLinks.Empty();
  for (USequenceObject* Object : SequenceObjects) {
    if (USeqEvent_SequenceActivated* Event = Cast<USeqEvent_SequenceActivated>(Object)) {
      FSeqOpInputLink Input;
      // Matched by the event and not by its label, so renaming the label does not lose the link's
      // state.
      for (const FSeqOpInputLink& Old : OldInputs) {
        if (Old.LinkedOp == Event) Input = Old;
      }
      Input.LinkDesc = Event->InputLabel;
      Input.LinkedOp = Event;
      InputLinks.AddItem(Input);
    } else if (USeqAct_FinishSequence* Finish = Cast<USeqAct_FinishSequence>(Object)) {
      FSeqOpOutputLink Output;
      for (const FSeqOpOutputLink& Old : OldOutputs) {
        if (Old.LinkedOp == Finish) Output = Old;
      }
      Output.LinkDesc = Finish->OutputLabel;
      Output.LinkedOp = Finish;
      OutputLinks.AddItem(Output);
    } else if (USeqVar_External* External = Cast<USeqVar_External>(Object)) {
      FSeqVarLink Link;
      for (const FSeqVarLink& Old : OldVariables) {
        if (Old.PropertyName == External->GetFName()) Link = Old;
      }
      Link.LinkDesc = External->VariableLabel;
      Link.PropertyName = External->GetFName();
      Link.ExpectedType = External->ExpectedType;
      Link.MinVars = 0;
      Link.MaxVars = 255;
      VariableLinks.AddItem(Link);
    }
  }
}

// Frees InName among the objects in this sequence by renaming its holder. A nested sequence keeps
// its stem and has ObjName set to match; anything else gets a unique name from its class.
void USequence::ClearNameUsage(FName InName, DWORD RenameFlags) {
  if (InName.IsNone()) return;
  UObject* Holder = UObject::StaticFindObjectFast(nullptr, this, InName);
  if (!Holder) return;
  // The point is the rename: a test-only flag would leave the name taken.
  RenameFlags &= ~(DWORD)REN_Test;
  if (USequence* Nested = Cast<USequence>(Holder)) {
    FString Stem = InName.GetNameString();
    INT Len = Stem.Len();
    while (Len > 0 && (appIsDigit(Stem[Len - 1]) || Stem[Len - 1] == '_')) --Len;
    Stem = Stem.Left(Len);
    // A stem of Door_12 is cut to Door; Door_0, Door_1 and so on are then tried until one is free.
    // InName itself is still taken by the holder, so it is not picked again.
    for (INT N = 0;; ++N) {
      const FString Candidate = FString::Printf(TEXT("%s_%d"), *Stem, N);
      if (!UObject::StaticFindObjectFast(nullptr, this, FName(*Candidate))) {
        Nested->Rename(*Candidate, nullptr, RenameFlags);
        Nested->ObjName = Candidate;
        return;
      }
    }
  }
  const FName Unique = UObject::MakeUniqueObjectName(this, Holder->GetClass());
  Holder->Rename(*Unique.ToString(), nullptr, RenameFlags);
}

// Adds to OutObjects without clearing it. A null class takes every object, and with bRecursive a
// nested sequence that matches is listed ahead of its contents.
void USequence::FindSeqObjectsByClass(UClass* DesiredClass, TArray<USequenceObject*>& OutObjects,
                                      UBOOL bRecursive) const {
  for (USequenceObject* Object : SequenceObjects) {
    if (!Object) continue;
    if (!DesiredClass || Object->IsA(DesiredClass)) OutObjects.AddUniqueItem(Object);
    if (bRecursive) {
      if (USequence* Nested = Cast<USequence>(Object)) Nested->FindSeqObjectsByClass(DesiredClass, OutObjects, TRUE);
    }
  }
}

void USequence::FindSeqObjectsByName(const FString& Name, TArray<USequenceObject*>& OutObjects,
                                     UBOOL bRecursive) const {
  for (USequenceObject* Object : SequenceObjects) {
    if (!Object) continue;
    if (Object->GetName() == Name) OutObjects.AddUniqueItem(Object);
    if (bRecursive) {
      if (USequence* Nested = Cast<USequence>(Object)) Nested->FindSeqObjectsByName(Name, OutObjects, TRUE);
    }
  }
}

void USequence::FindNamedVariables(FName InVarName, TArray<USequenceVariable*>& OutVariables, UBOOL bRecursive) const {
  // Without this, None would match every variable that was given no name.
  if (InVarName.IsNone()) return;
  for (USequenceObject* Object : SequenceObjects) {
    if (USequenceVariable* Variable = Cast<USequenceVariable>(Object)) {
      if (Variable->VarName == InVarName) OutVariables.AddUniqueItem(Variable);
    } else if (bRecursive) {
      if (USequence* Nested = Cast<USequence>(Object)) Nested->FindNamedVariables(InVarName, OutVariables, TRUE);
    }
  }
}

void USequence::PostDuplicate() {
  Super::PostDuplicate();
  // The copies inside point at their new sequence.
  for (USequenceObject* Object : SequenceObjects) {
    if (Object && Object->GetOuter() == this) Object->ParentSequence = this;
  }
  // The source may have been in play; the copy starts fresh, with its own BeginPlay still to come.
  bBegunPlay = FALSE;
  ActiveSequenceOps.Empty();
  NestedSequences.Empty();
  DelayedActivatedOps.Empty();
}
