// The standard level-script actions.
#include "UnSequenceActions.h"

#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnOutputDevice.h"
#include "UnPawn.h"
#include "UnSequenceVariables.h"

// Implements level-script actions that wait, log text, run console commands, attach events to
// actors and change actor collision. The one-shot actions call the parent Activated first and then
// finish their work in that same call. The delay is spread over time: Activated starts it,
// OnReceivedImpulse alters it while it runs, UpdateOp counts it down and DeActivated decides
// whether the parent's deactivation runs. The constructors set up the named input and variable
// links that these methods later look up by index or by name.
IMPLEMENT_STRUCT(FSeqOpEventLink, Engine) {
  PROPERTY_CLASS(ExpectedType, USequenceEvent);
  PROPERTY(LinkedEvents);
  PROPERTY(LinkDesc);
}

// ----------------------------------------------------------------------------------------------
// Delay.

enum { DELAY_Start = 0, DELAY_Stop = 1, DELAY_Pause = 2 };

IMPLEMENT_CLASS(USeqAct_Delay) {
  PROPERTY(Duration, CPF_Edit);
  PROPERTY_BOOL(bStartWillRestart, CPF_Edit);
  PROPERTY(RemainingTime);
  PROPERTY_BOOL(bPaused);
  PROPERTY_BOOL(bWaiting);
}

USeqAct_Delay::USeqAct_Delay() {
  bCallHandler = 0;
  InputLinks.Empty();
  // The order of these inputs must match the DELAY_ enum, whose values index InputLinks and are
  // compared with InputIdx.
  AddInputLink(TEXT("Start"));
  AddInputLink(TEXT("Stop"));
  AddInputLink(TEXT("Pause"));
  VariableLinks.Empty();
  VARIABLE_LINK(Duration, FALSE, 0, 1);
}

void USeqAct_Delay::Activated() {
  bAborted = 0;
  bPaused = 0;
  ReleaseLatentActors();
  // Stopping or pausing a wait that is not running does nothing.
  bWaiting = InputLinks[DELAY_Start].bHasImpulse ? 1 : 0;
  // Only Start's impulse is tested, so Start and Stop arriving together still begin a wait.
  RemainingTime = bWaiting ? Duration : 0.f;
}

void USeqAct_Delay::OnReceivedImpulse(USequenceOp* /*ActivatorOp*/, INT InputIdx) {
  // Impulses that start a wait are Activated's.
  if (!bActive || !bWaiting) return;
  switch (InputIdx) {
    case DELAY_Start:
      // With a Duration of 5 and 2 seconds left, the flag puts the wait back to 5; without it the
      // 2 seconds stay. Either way Start resumes a paused wait.
      if (bStartWillRestart) RemainingTime = Duration;
      bPaused = 0;
      break;
    case DELAY_Stop:
      // Stop only marks the wait. The next UpdateOp sees the mark and reports completion, whatever
      // time remains.
      bAborted = 1;
      break;
    case DELAY_Pause:
      bPaused = !bPaused;
      break;
    default:
      break;
  }
}

// Returns TRUE once the op is finished. A Duration of 0.5 with steps of 0.2 leaves 0.3, 0.1, then
// -0.1, so it ends on the third update. A Duration of zero ends on the first.
UBOOL USeqAct_Delay::UpdateOp(FLOAT DeltaTime) {
  if (!bWaiting || bAborted) return TRUE;
  if (!bPaused) RemainingTime -= DeltaTime;
  return RemainingTime <= 0.f;
}

void USeqAct_Delay::DeActivated() {
  // Saved before the clear, so the parent runs with bWaiting already 0. An activation that never
  // started a wait skips the parent.
  const UBOOL bFire = bWaiting;
  bWaiting = 0;
  if (bFire) Super::DeActivated();
}

// ----------------------------------------------------------------------------------------------
// Log.

IMPLEMENT_CLASS(USeqAct_Log) { PROPERTY(LogMessage, CPF_Edit); }

USeqAct_Log::USeqAct_Log() {
  bCallHandler = 0;
  VariableLinks.Empty();
  AddVariableLink(TEXT("String"), USeqVar_String::StaticClass());
  AddVariableLink(TEXT("Float"), USeqVar_Float::StaticClass());
  AddVariableLink(TEXT("Bool"), USeqVar_Bool::StaticClass());
  AddVariableLink(TEXT("Object"), USeqVar_Object::StaticClass());
  AddVariableLink(TEXT("Int"), USeqVar_Int::StaticClass());
}

// Appends values in link order, not the order they were wired. "HP" with a string "low" and an int
// 10 gives "HP low 10"; with an empty LogMessage there is no leading space.
FString USeqAct_Log::GetLogText() const {
  FString Text = LogMessage;
  for (const FSeqVarLink& Link : VariableLinks) {
    if (Link.bHidden) continue;
    for (USequenceVariable* Variable : Link.LinkedVariables) {
      if (!Variable) continue;
      if (!Text.IsEmpty()) Text += TEXT(" ");
      Text += Variable->GetValueStr();
    }
  }
  return Text;
}

void USeqAct_Log::Activated() {
  Super::Activated();
  // The text goes through "%s" so that percent signs in it are not read as format codes.
  debugf(NAME_ScriptLog, TEXT("%s"), *GetLogText());
}

// ----------------------------------------------------------------------------------------------
// Console Command.

IMPLEMENT_CLASS(USeqAct_ConsoleCommand) { PROPERTY(Commands, CPF_Edit); }

USeqAct_ConsoleCommand::USeqAct_ConsoleCommand() { bCallHandler = 0; }

void USeqAct_ConsoleCommand::Activated() {
  Super::Activated();
  // A controller and its pawn both linked run the commands once.
  TArray<APlayerController*> Players;
  for (UObject* Target : Targets) {
    APlayerController* Player = Cast<APlayerController>(Target);
    // A pawn stands for its controller. One without a player controller gives null and is skipped.
    if (APawn* Pawn = Cast<APawn>(Target)) Player = Cast<APlayerController>(Pawn->Controller);
    if (Player && !Player->IsPendingKillActor()) Players.AddUniqueItem(Player);
  }
  // Each player runs the whole command list before the next player starts.
  for (APlayerController* Player : Players) {
    for (const FString& Command : Commands) {
      // A command may end the player's game (a map change).
      if (Player->IsPendingKillActor()) break;
      if (!Command.IsEmpty()) Player->ConsoleCommand(Command);
    }
  }
}

// ----------------------------------------------------------------------------------------------
// Attach To Event.

IMPLEMENT_CLASS(USeqAct_AttachToEvent) {
  PROPERTY(EventLinks);
  PROPERTY_BOOL(bPreferController, CPF_Edit);
}

USeqAct_AttachToEvent::USeqAct_AttachToEvent() {
  bCallHandler = 0;
  VariableLinks.Empty();
  AddVariableLink(TEXT("Attachee"), USeqVar_Object::StaticClass());
  FSeqOpEventLink Link;
  Link.ExpectedType = USequenceEvent::StaticClass();
  Link.LinkDesc = TEXT("Event");
  EventLinks.AddItem(Link);
}

void USeqAct_AttachToEvent::Activated() {
  Super::Activated();
  TArray<UObject*> Objects;
  // The name must match the link description given in the constructor.
  GetObjectVars(Objects, TEXT("Attachee"));
  TArray<AActor*> Attachees;
  for (UObject* Object : Objects) {
    AActor* Actor = Cast<AActor>(Object);
    if (!Actor || Actor->IsPendingKillActor()) continue;
    // The swap comes before AddUniqueItem, so a pawn and its controller both linked count as one
    // attachee.
    if (APawn* Pawn = Cast<APawn>(Actor); bPreferController && Pawn && Pawn->Controller) Actor = Pawn->Controller;
    Attachees.AddUniqueItem(Actor);
  }
  TArray<USequenceEvent*> Events;
  for (const FSeqOpEventLink& Link : EventLinks) {
    for (USequenceEvent* Event : Link.LinkedEvents) {
      // A link with no ExpectedType accepts any event class.
      if (Event && !Event->IsPendingKill() && (!Link.ExpectedType || Event->IsA(Link.ExpectedType)))
        Events.AddUniqueItem(Event);
    }
  }
  for (AActor* Actor : Attachees) {
    for (USequenceEvent* Event : Events) {
      USequenceEvent* Attached = Event;
      // An event without an originator is used directly by the first actor, and line order matters
      // because Originator is set before the next pass. With three attachees, the first takes the
      // event itself and the other two get duplicates.
      if (Event->Originator && Event->Originator != Actor) {
        // Its links lead where the original's do; it counts its own firings.
        USequence* Seq = Event->ParentSequence;
        // An event outside any sequence cannot be duplicated, so that pairing is logged and
        // skipped while the others go on.
        Attached = Seq ? Cast<USequenceEvent>(Seq->DuplicateSequenceObject(Event)) : nullptr;
        if (!Attached) {
          debugf(NAME_Warning, TEXT("%s: %s could not be attached to %s"), *GetPathName(), *Event->GetName(),
                 *Actor->GetName());
          continue;
        }
        Attached->Reset();
      }
      Attached->Originator = Actor;
      Attached->RegisterEvent();
    }
  }
}

// ----------------------------------------------------------------------------------------------
// Toggle.

IMPLEMENT_CLASS(USeqAct_ChangeCollision) {
  PROPERTY_BOOL(bCollideActors, CPF_Edit);
  PROPERTY_BOOL(bBlockActors, CPF_Edit);
  PROPERTY_BOOL(bIgnoreEncroachers, CPF_Edit);
  PROPERTY(CollisionType, CPF_Edit);
}

USeqAct_ChangeCollision::USeqAct_ChangeCollision() { bCallHandler = 0; }

void USeqAct_ChangeCollision::Activated() {
  Super::Activated();
  for (UObject* Target : Targets) {
    AActor* Actor = Cast<AActor>(Target);
    if (!Actor) continue;
    // Any type other than COLLIDE_CustomDefault takes precedence, and the three flags are then
    // ignored.
    if (CollisionType != COLLIDE_CustomDefault) Actor->SetCollisionType((ECollisionType)CollisionType);
    else Actor->SetCollision(bCollideActors, bBlockActors, bIgnoreEncroachers);
  }
}

IMPLEMENT_CLASS(USeqAct_Toggle) {}

USeqAct_Toggle::USeqAct_Toggle() {
  // Clearing the inherited inputs first makes Turn On index 0, Turn Off 1 and Toggle 2. Unlike the
  // other constructors here, this one leaves bCallHandler as the parent set it.
  InputLinks.Empty();
  AddInputLink(TEXT("Turn On"));
  AddInputLink(TEXT("Turn Off"));
  AddInputLink(TEXT("Toggle"));
}
