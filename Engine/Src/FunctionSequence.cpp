// Kismet functions: the template, its copies, the calling instance and the exit.
#include "FunctionSequence.h"

#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"
#include "UnProp.h"
#include "UnSequenceVariables.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UFunctionSequence) {
  CONFIG(Engine);
  PROPERTY(mCallingInstance, CPF_Transient);
}

IMPLEMENT_CLASS(UFunctionInstance) {
  CONFIG(Engine);
  PROPERTY(mFunctionSequenceName, CPF_Edit);
  PROPERTY(mFunctionSequenceTemplate, CPF_Transient);
  PROPERTY(mRunningSequence, CPF_Transient);
}

IMPLEMENT_CLASS(USeqAct_ExitFunction) { CONFIG(Engine); }

namespace {

// Copies of a template keep every object flag but these: a copy is neither a class default object
// nor an archetype, and it is not public.
constexpr EObjectFlags FunctionCopyFlagMask = RF_AllFlags & ~(RF_ClassDefaultObject | RF_ArchetypeObject | RF_Public);

// Externals bound through externals further up: content cannot make a cycle, but a broken graph
// must not take the stack with it.
constexpr INT MaxExternalDepth = 64;

// Whether it and every sequence above it are still alive.
UBOOL IsLiveSequence(const USequence* _Sequence) {
  for (const USequence* Seq = _Sequence; Seq; Seq = Seq->ParentSequence) {
    if (Seq->IsPendingKill()) return FALSE;
  }
  return TRUE;
}

// A template a designer wrote: not a class's default object, no calling instance.
UBOOL IsAuthoredTemplate(const UFunctionSequence* _Sequence) {
  return _Sequence->IsFunctionTemplate() && !_Sequence->HasAnyFlags(RF_ClassDefaultObject);
}

void BindExternalInto(FSeqVarLink& _Link, USeqVar_External* _External, INT _Depth) {
  if (!_External || _Depth > MaxExternalDepth) return;
  UFunctionSequence* Function = Cast<UFunctionSequence>(_External->ParentSequence);
  if (!Function || !Function->mCallingInstance) return;
  const FName Name = _External->GetFName();
  for (const FSeqVarLink& CallerLink : Function->mCallingInstance->VariableLinks) {
    if (CallerLink.PropertyName != Name) continue;
    for (USequenceVariable* Variable : CallerLink.LinkedVariables) {
      if (!Variable) continue;
      if (USeqVar_External* Further = Cast<USeqVar_External>(Variable)) {
        BindExternalInto(_Link, Further, _Depth + 1);
      } else {
        _Link.LinkedVariables.AddUniqueItem(Variable);
      }
    }
  }
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The function sequence.

void UFunctionSequence::PostRename() {
  Super::PostRename();
  ObjName = GetName();
}

void UFunctionSequence::PostDuplicate() {
  Super::PostDuplicate();
  ObjName = GetName();
}

void UFunctionSequence::OnCreated() {
  Super::OnCreated();
  ObjName = GetName();
}

void UFunctionSequence::LinkSequenceVariables(const TArray<USequenceVariable*>& Variables) {
  if (IsFunctionTemplate() || SequenceObjects.Num() == 0) return;
  for (USequenceObject* Object : SequenceObjects) {
    USequenceOp* Op = Cast<USequenceOp>(Object);
    if (!Op) continue;
    for (USequenceVariable* Variable : Variables) {
      for (FSeqVarLink& Link : Op->VariableLinks) {
        const INT Index = Link.LinkedVariables.FindItemIndex(Variable);
        if (Index == INDEX_NONE) continue;
        Link.LinkedVariables.Remove(Index);
        if (USeqVar_External* External = Cast<USeqVar_External>(Variable)) {
          BindExternalVariable(Link, External);
        } else if (USeqVar_Named* Named = Cast<USeqVar_Named>(Variable)) {
          Named->BindInto(Link);
        }
      }
    }
  }
}

void UFunctionSequence::BindExternalVariable(FSeqVarLink& _Link, USeqVar_External* _External) {
  BindExternalInto(_Link, _External, 0);
}

// ----------------------------------------------------------------------------------------------
// The calling instance.

UFunctionInstance::UFunctionInstance() {
  // No targets: the links stand for the function's external variables.
  bCallHandler = 0;
  VariableLinks.Empty();
  // Output 0 fires when the function exits, and only then.
  bAutoActivateOutputLinks = 0;
}

UFunctionSequence* UFunctionInstance::FindFunctionSequenceTemplate(FName _Name) {
  for (TObjectIterator<UFunctionSequence> It; It; ++It) {
    if (IsAuthoredTemplate(*It) && It->GetFName() == _Name) return *It;
  }
  return nullptr;
}

void UFunctionInstance::Activated() {
  Super::Activated();
  StartFunctionSequence();
  if (mRunningSequence) {
    mRunningSequence->ForceActivateInput(0);
    return;
  }
  // Waiting for an exit that cannot come would keep the instance active for good.
  if (!mFunctionSequenceTemplate) {
    debugf(NAME_Warning, TEXT("%s: no function sequence named '%s' to call; the call ends"), *GetPathName(),
           *mFunctionSequenceName.ToString());
  } else {
    debugf(NAME_Warning, TEXT("%s: not in a sequence, so '%s' cannot be called; the call ends"), *GetPathName(),
           *mFunctionSequenceName.ToString());
  }
}

void UFunctionInstance::StartFunctionSequence() {
  if (!mFunctionSequenceName.IsNone() && !mFunctionSequenceTemplate) {
    mFunctionSequenceTemplate = FindFunctionSequenceTemplate(mFunctionSequenceName);
  }
  if (!mFunctionSequenceTemplate) return;
  USequence* Root = GetRootSequence();
  if (!Root) return;
  Root->Modify(TRUE);

  // The copy takes the template's title as its name, which an older copy in the root gives up.
  const FString Title = mFunctionSequenceTemplate->ObjName;
  // A title that is no object name (an edited one with blanks, say) would fail the copy.
  const UBOOL bUseTitle = !Title.IsEmpty() && UObject::IsValidObjectName(*Title);
  if (bUseTitle) Root->ClearNameUsage(FName(*Title), REN_ForceNoResetLoaders);
  UObject* Copy = UObject::StaticDuplicateObject(mFunctionSequenceTemplate, Root, bUseTitle ? *Title : nullptr,
                                                 FunctionCopyFlagMask, UFunctionSequence::StaticClass());
  mRunningSequence = CastChecked<UFunctionSequence>(Copy);
  mRunningSequence->ObjName = mRunningSequence->GetName();

  // Its events show their class's title, after the actor they belong to.
  TArray<USequenceObject*> Events;
  mRunningSequence->FindSeqObjectsByClass(USequenceEvent::StaticClass(), Events, TRUE);
  for (USequenceObject* Object : Events) {
    USequenceEvent* Event = static_cast<USequenceEvent*>(Object);
    const FString ClassTitle = Event->GetClass()->GetDefaultObject<USequenceObject>()->ObjName;
    Event->ObjName = Event->Originator ? Event->Originator->GetName() + TEXT(" ") + ClassTitle : ClassTitle;
  }

  mRunningSequence->mCallingInstance = this;
  Root->AddSequenceObject(mRunningSequence);
  UWorld* World = GetWorld();
  if (World && World->HasBegunPlay()) {
    Root->NestedSequences.AddItem(mRunningSequence);
    // Binds its variables (LinkSequenceVariables) and registers its events.
    mRunningSequence->BeginPlay();
  }
  appRefreshKismetEditors();
}

UBOOL UFunctionInstance::UpdateOp(FLOAT DeltaTime) {
  Super::UpdateOp(DeltaTime);
  if (!mRunningSequence) return TRUE;
  if (OutputLinks.Num() == 0 || !OutputLinks[0].bHasImpulse) return FALSE;
  if (USequence* Root = GetRootSequence()) Root->RemoveObject(mRunningSequence);
  mRunningSequence = nullptr;
  return TRUE;
}

void UFunctionInstance::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  if (!PropertyChangedEvent.Property || PropertyChangedEvent.Property->GetFName() != FName(TEXT("mFunctionSequenceName")))
    return;
  mFunctionSequenceTemplate = Cast<UFunctionSequence>(
      UObject::StaticFindObject(UFunctionSequence::StaticClass(), ANY_PACKAGE, *mFunctionSequenceName.ToString()));
  VariableLinks.Empty();
  if (mFunctionSequenceTemplate) RebuildVariableLinks();
}

void UFunctionInstance::RebuildVariableLinks() {
  if (!mFunctionSequenceTemplate) return;
  for (USequenceObject* Object : mFunctionSequenceTemplate->SequenceObjects) {
    if (USeqVar_External* External = Cast<USeqVar_External>(Object)) {
      AddVariableLink(External->VariableLabel, External->ExpectedType, External->GetFName(), FALSE, 0, 255);
    }
  }
}

void UFunctionInstance::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  if (!Property || Property->GetFName() != FName(TEXT("mFunctionSequenceName"))) return;
  for (TObjectIterator<UFunctionSequence> It; It; ++It) {
    if (IsAuthoredTemplate(*It) && IsLiveSequence(*It)) OutChoices.AddItem(It->GetName());
  }
}

// ----------------------------------------------------------------------------------------------
// The exit.

USeqAct_ExitFunction::USeqAct_ExitFunction() {
  bCallHandler = 0;
  VariableLinks.Empty();
}

void USeqAct_ExitFunction::Activated() {
  Super::Activated();
  if (InputLinks.Num() == 0 || !InputLinks[0].bHasImpulse) return;
  UFunctionSequence* Function = Cast<UFunctionSequence>(ParentSequence);
  if (!Function || !Function->mCallingInstance) return;
  // A disabled exit link never ends the call.
  Function->mCallingInstance->ActivateOutputLink(0);
}
