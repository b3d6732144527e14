// The kinds of op: actions and latent actions, conditions, events, and the connectors of nested
// sequences.
#include "UnSequence.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnOutputDevice.h"
#include "UnPawn.h"
#include "UnScriptHandlers.h"
#include "UnSequenceVariables.h"
#include "UnStreaming.h"
#include "UnWorldInfo.h"

// ----------------------------------------------------------------------------------------------
// Actions.

IMPLEMENT_CLASS(USequenceAction) {
  PROPERTY(HandlerName);
  PROPERTY(Targets);
  PROPERTY_BOOL(bCallHandler);
}

// Derived actions start from these links: USeqAct_Latent renames output 0, while
// USeqAct_LevelTickability and USeqAct_FinishSequence empty the lists they do not want.
USequenceAction::USequenceAction() {
  AddInputLink(TEXT("In"));
  AddOutputLink(TEXT("Out"));
  VARIABLE_LINK_AS("Target", Targets);
}

// An explicit HandlerName wins. Otherwise the name comes from the class: SeqAct_Foo gives OnFoo,
// and a class without the prefix, Bar, gives OnBar.
FName USequenceAction::GetHandlerName() const {
  if (!HandlerName.IsNone()) return HandlerName;
  FString ClassName = GetClass()->GetName();
  static const TCHAR Prefix[] = TEXT("SeqAct_");
  // ARRAY_COUNT includes the terminating zero, so 8 - 1 = 7 characters are compared and cut.
  if (ClassName.Left(ARRAY_COUNT(Prefix) - 1) == Prefix) ClassName = ClassName.Mid(ARRAY_COUNT(Prefix) - 1);
  return FName(*(FString(TEXT("On")) + ClassName));
}

// Calls the handler on Target with the action as its first parameter; FALSE when it has none.
static UBOOL CallHandlerOn(USequenceAction* Action, UObject* Target) {
  if (!Target || Target->IsPendingKill()) return FALSE;
  UFunction* Function = Target->FindFunction(Action->GetHandlerName());
  if (!Function) return FALSE;
  FScriptParms Parms(Function);
  // Looks no further than the first parameter that is not the return value. A handler without
  // parameters, or with a first one of another type, is still called, only without the action.
  for (UProperty* Parm : Function->GetProperties()) {
    if (!Parm->HasAnyPropertyFlags(CPF_Parm) || Parm->HasAnyPropertyFlags(CPF_ReturnParm)) continue;
    // Only a parameter that can hold the action gets it.
    UObjectProperty* ObjectParm = Cast<UObjectProperty>(Parm);
    if (ObjectParm && Action->IsA(ObjectParm->PropertyClass)) {
      *static_cast<UObject**>(ObjectParm->ContainerPtrToValuePtr(Parms.GetData())) = Action;
    }
    break;
  }
  Target->ProcessEvent(Function, Parms.GetData());
  return TRUE;
}

void USequenceAction::Activated() {
  Super::Activated();
  if (!bCallHandler) return;
  // A handler may change the list.
  const TArray<UObject*> Current = Targets;
  // The result is dropped: a target without the handler is simply passed over.
  for (UObject* Target : Current) CallHandlerOn(this, Target);
}

IMPLEMENT_CLASS(USeqAct_Latent) {
  PROPERTY(LatentActors);
  PROPERTY_BOOL(bAborted);
}

USeqAct_Latent::USeqAct_Latent() {
  bLatentExecution = 1;
  // Relies on the base constructor having added output 0. DeActivated picks by index, so Finished
  // must stay at 0 and Aborted at 1.
  OutputLinks[0].LinkDesc = TEXT("Finished");
  AddOutputLink(TEXT("Aborted"));
}

// Each activation starts afresh: the abort mark and the actors of an earlier run are dropped
// first, or they would decide how this run ends.
void USeqAct_Latent::Activated() {
  bAborted = 0;
  ReleaseLatentActors();
  if (!bCallHandler) return;
  const TArray<UObject*> Current = Targets;
  for (UObject* Target : Current) {
    // Listed before its handler runs, so that a handler that is done at once can say so.
    AActor* Actor = Cast<AActor>(Target);
    // True only when this pass adds the actor, so the undo below never removes an entry it did not
    // make, for instance one added by the handler of an earlier target.
    const UBOOL bListed = Actor && !LatentActors.ContainsItem(Actor);
    if (bListed) AddLatentActor(Actor);
    // Without a handler nobody would report the actor as finished, and the op would go on waiting
    // for it.
    if (!CallHandlerOn(this, Target) && bListed) LatentActorFinished(Actor);
  }
}

// The link is kept on both sides, the op's list and the actor's LatentActions. Whatever removes
// one side must remove the other, as LatentActorFinished, Abort and ReleaseLatentActors do.
void USeqAct_Latent::AddLatentActor(AActor* Actor) {
  if (!Actor) return;
  LatentActors.AddUniqueItem(Actor);
  Actor->LatentActions.AddUniqueItem(this);
}

// The actors are told before the list is emptied, since the list is the only way from here to
// their LatentActions.
void USeqAct_Latent::ReleaseLatentActors() {
  for (AActor* Actor : LatentActors) {
    if (Actor) Actor->LatentActions.RemoveItem(this);
  }
  LatentActors.Empty();
}

UBOOL USeqAct_Latent::UpdateOp(FLOAT /*DeltaTime*/) {
  // Goes from the end because LatentActorFinished takes entries out of the list while the loop
  // runs.
  for (INT i = LatentActors.Num() - 1; i >= 0; --i) {
    if (!LatentActors[i] || LatentActors[i]->IsPendingKillActor()) LatentActorFinished(LatentActors[i]);
  }
  // An abort ends the op even while actors remain, and those are released too. With no actor
  // listed at all, the first update is already the last.
  const UBOOL bDone = bAborted || LatentActors.Num() == 0;
  if (bDone) ReleaseLatentActors();
  return bDone;
}

void USeqAct_Latent::DeActivated() {
  if (!bAutoActivateOutputLinks) return;
  // An op left with a single output sends an abort through output 0 as well.
  ActivateOutputLink(bAborted && OutputLinks.Num() > 1 ? 1 : 0);
}

// Only unlinks the actor. The op itself ends at its next UpdateOp, once the list is empty.
void USeqAct_Latent::LatentActorFinished(AActor* Actor) {
  LatentActors.RemoveItem(Actor);
  if (Actor) Actor->LatentActions.RemoveItem(this);
}

// Null aborts for everyone; an actor counts only if it was listed. One actor is enough to end the
// whole op: if one of three aborts, the next UpdateOp releases the other two and DeActivated takes
// the Aborted output.
void USeqAct_Latent::Abort(AActor* Actor) {
  if (!Actor) {
    ReleaseLatentActors();
    bAborted = 1;
  } else if (LatentActors.RemoveItem(Actor) > 0) {
    Actor->LatentActions.RemoveItem(this);
    bAborted = 1;
  }
}

// ----------------------------------------------------------------------------------------------
// Conditions.

IMPLEMENT_CLASS(USequenceCondition) {}

// No output is added and none fires by itself: a derived condition adds its own and activates the
// one that applies.
USequenceCondition::USequenceCondition() {
  bAutoActivateOutputLinks = 0;
  AddInputLink(TEXT("In"));
}

// ----------------------------------------------------------------------------------------------
// Events.

IMPLEMENT_CLASS(USequenceEvent) {
  PROPERTY(Originator);
  PROPERTY(Instigator);
  PROPERTY(ActivationTime);
  PROPERTY(TriggerCount);
  PROPERTY(MaxTriggerCount, CPF_Edit);
  PROPERTY(ReTriggerDelay, CPF_Edit);
  PROPERTY(Priority, CPF_Edit);
  PROPERTY_BOOL(bEnabled, CPF_Edit);
  PROPERTY_BOOL(bPlayerOnly, CPF_Edit);
  PROPERTY_BOOL(bClientSideOnly, CPF_Edit);
  PROPERTY_BOOL(bRegistered, CPF_Transient);
}

USequenceEvent::USequenceEvent() {
  // Its outputs are chosen when it fires.
  bAutoActivateOutputLinks = 0;
  AddOutputLink(TEXT("Out"));
  // Written when it fires rather than through a property, so that activation does not read it back.
  AddVariableLink(TEXT("Instigator"), USeqVar_Object::StaticClass(), NAME_None, TRUE);
}

static FLOAT CurrentGameTime(const USequenceObject* Object) {
  const AWorldInfo* Info = Object->GetWorldInfo();
  return Info ? Info->TimeSeconds : 0.f;
}

// Runs through the conditions from the cheapest on and fires only when all hold. With bTest set
// the answer is the same but nothing is changed or queued.
UBOOL USequenceEvent::CheckActivate(AActor* InOriginator, AActor* InInstigator, UBOOL bTest,
                                    const TArray<INT>* ActivateIndices, UBOOL bPushTop) {
  if (!bEnabled || !ParentSequence || !ParentSequence->IsEnabled()) return FALSE;
  // Zero means no limit; with 1 the event fires once, until Reset clears the count.
  if (MaxTriggerCount > 0 && TriggerCount >= MaxTriggerCount) return FALSE;
  // With a delay of 2 and a last firing at 10, time 11.5 is refused (1.5 < 2) and 12 is accepted.
  // TriggerCount is tested because ActivationTime means nothing before the first firing.
  if (ReTriggerDelay > 0.f && TriggerCount > 0 && CurrentGameTime(this) - ActivationTime < ReTriggerDelay) return FALSE;
  if (bPlayerOnly && !IsPlayerInstigator(InInstigator)) return FALSE;
  if (ActivateIndices && ActivateIndices->Num() > 0) {
    // A firing that reaches no output would use up a trigger for nothing.
    UBOOL bAny = FALSE;
    // One valid index is enough. A null or empty list skips this check, as it stands for all
    // outputs.
    for (INT Index : *ActivateIndices) bAny |= OutputLinks.IsValidIndex(Index);
    if (!bAny) {
      debugf(NAME_Warning, TEXT("%s: no output among the indices to activate"), *GetPathName());
      return FALSE;
    }
  }
  if (!bTest) ActivateEvent(InOriginator, InInstigator, ActivateIndices, bPushTop);
  return TRUE;
}

void USequenceEvent::ActivateEvent(AActor* InOriginator, AActor* InInstigator, const TArray<INT>* ActivateIndices,
                                   UBOOL bPushTop) {
  // Queued first: when the sequence does not take the event, no trigger is counted and the
  // originator, instigator and outputs stay as they were.
  if (!ParentSequence || !ParentSequence->QueueSequenceOp(this, bPushTop)) return;
  Originator = InOriginator;
  Instigator = InInstigator;
  ActivationTime = CurrentGameTime(this);
  ++TriggerCount;
  if (ActivateIndices && ActivateIndices->Num() > 0) {
    for (INT Index : *ActivateIndices) ActivateOutputLink(Index);
  } else {
    for (INT i = 0; i < OutputLinks.Num(); ++i) ActivateOutputLink(i);
  }
  InitializeLinkedVariableValues();
  bPendingActivation = TRUE;
}

// The link is found by its description, which must match the text given in the constructor. Only
// value 0 is written, and variables that hold no object are skipped because they give no
// reference.
void USequenceEvent::InitializeLinkedVariableValues() {
  for (const FSeqVarLink& Link : VariableLinks) {
    if (Link.LinkDesc != TEXT("Instigator")) continue;
    for (USequenceVariable* Variable : Link.LinkedVariables) {
      UObject** Ref = Variable ? Variable->GetObjectRef(0) : nullptr;
      if (!Ref) continue;
      *Ref = Instigator;
      Variable->NotifyValueChanged();
    }
  }
}

// GeneratedEvents is where FindActorEvents looks, so an event missing there is not reached through
// its actor. Without a live originator the event still counts as registered.
void USequenceEvent::RegisterEvent() {
  if (Originator && !Originator->IsPendingKillActor()) Originator->GeneratedEvents.AddUniqueItem(this);
  bRegistered = 1;
}

// A player's pawn or a player's controller.
UBOOL USequenceEvent::IsPlayerInstigator(AActor* InInstigator) const {
  if (!InInstigator) return FALSE;
  if (InInstigator->IsA(APlayerController::StaticClass())) return TRUE;
  APawn* Pawn = Cast<APawn>(InInstigator);
  return Pawn && Pawn->IsHumanControlled();
}

// With the count at zero both the trigger limit and the retrigger delay stop holding the event
// back.
void USequenceEvent::Reset() {
  TriggerCount = 0;
  ActivationTime = 0.f;
}

// Appends to OutEvents without emptying it. A null EventClass accepts every kind of event.
void USequenceEvent::FindActorEvents(AActor* Actor, UClass* EventClass, TArray<USequenceEvent*>& OutEvents) {
  if (!Actor) return;
  for (UObject* Object : Actor->GeneratedEvents) {
    USequenceEvent* Event = Cast<USequenceEvent>(Object);
    if (Event && !Event->IsPendingKill() && (!EventClass || Event->IsA(EventClass))) OutEvents.AddItem(Event);
  }
}

UBOOL USequenceEvent::ActivateActorEvents(AActor* Actor, UClass* EventClass, AActor* InInstigator,
                                          const TArray<INT>* ActivateIndices) {
  // Gathered into a local list first, so a firing that changes the actor's GeneratedEvents does
  // not disturb the loop.
  TArray<USequenceEvent*> Events;
  FindActorEvents(Actor, EventClass, Events);
  UBOOL bAny = FALSE;
  // The |= does not short-circuit: every event is tried, even after one has accepted.
  for (USequenceEvent* Event : Events) bAny |= Event->CheckActivate(Actor, InInstigator, FALSE, ActivateIndices);
  return bAny;
}

// ----------------------------------------------------------------------------------------------
// Connectors of nested sequences.

IMPLEMENT_CLASS(USeqEvent_SequenceActivated) { PROPERTY(InputLabel, CPF_Edit); }

USeqEvent_SequenceActivated::USeqEvent_SequenceActivated() {
  // Every time its sequence is started.
  MaxTriggerCount = 0;
}

IMPLEMENT_CLASS(USeqAct_FinishSequence) { PROPERTY(OutputLabel, CPF_Edit); }

IMPLEMENT_CLASS(USeqEvent_LevelLoaded) {}

USeqEvent_LevelLoaded::USeqEvent_LevelLoaded() { OutputLinks[0].LinkDesc = TEXT("Loaded and Visible"); }

// Fires without originator or instigator, so an event set to bPlayerOnly is refused here.
void USeqEvent_LevelLoaded::Initialize() { CheckActivate(nullptr, nullptr); }

IMPLEMENT_CLASS(USeqEvent_RemoteEvent) { PROPERTY(EventName, CPF_Edit); }

// Asked for any number of times.
USeqEvent_RemoteEvent::USeqEvent_RemoteEvent() { MaxTriggerCount = 0; }

IMPLEMENT_CLASS(USeqEvent_Touch) {}

USeqEvent_Touch::USeqEvent_Touch() {
  // The inherited output goes first, so that Touched is index 0 and UnTouched index 1 for callers
  // that pass ActivateIndices.
  OutputLinks.Empty();
  AddOutputLink(TEXT("Touched"));
  AddOutputLink(TEXT("UnTouched"));
}

IMPLEMENT_CLASS(USeqAct_LevelTickability) { PROPERTY(Levels, CPF_Edit); }

USeqAct_LevelTickability::USeqAct_LevelTickability() {
  // Activated reads the inputs by position, so this order must hold: 0 is Tickable, 1 is
  // Untickable.
  InputLinks.Empty();
  AddInputLink(TEXT("Tickable"));
  AddInputLink(TEXT("Untickable"));
}

void USeqAct_LevelTickability::Activated() {
  const UBOOL bTickable = InputLinks.IsValidIndex(0) && InputLinks[0].bHasImpulse;
  const UBOOL bUntickable = InputLinks.IsValidIndex(1) && InputLinks[1].bHasImpulse;
  // When both inputs have an impulse, Tickable wins below.
  if (!bTickable && !bUntickable) return;
  for (const FName& Name : Levels) {
    if (ULevelStreaming* Streaming = ULevelStreaming::FindStreamingLevel(GetWorld(), Name))
      Streaming->bShouldBeTickable = bTickable ? 1 : 0;
  }
}

// Has no links of its own to fire: its effect is on the outputs of the sequence that contains it.
USeqAct_FinishSequence::USeqAct_FinishSequence() {
  bCallHandler = 0;
  OutputLinks.Empty();
  VariableLinks.Empty();
}

// Finds which output of the enclosing sequence this op stands for, then fires it and has the outer
// sequence queue the enclosing one.
void USeqAct_FinishSequence::Activated() {
  USequence* Seq = ParentSequence;
  if (!Seq) return;
  INT OutputIdx = INDEX_NONE;
  for (INT i = 0; i < Seq->OutputLinks.Num() && OutputIdx == INDEX_NONE; ++i) {
    // The direct link comes before the label, so two finish ops with the same label still reach
    // their own outputs. The first match ends the loop.
    if (Seq->OutputLinks[i].LinkedOp == this) OutputIdx = i;
  }
  if (OutputIdx == INDEX_NONE) OutputIdx = Seq->FindOutputLinkIndex(OutputLabel);
  // The sequence's own parent passes the impulse on.
  if (Seq->ActivateOutputLink(OutputIdx) && Seq->ParentSequence) Seq->ParentSequence->QueueSequenceOp(Seq);
}
