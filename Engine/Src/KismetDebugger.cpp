// The Kismet debugger and its place in the op loop.
#include "KismetDebugger.h"

#include "UnClock.h"
#include "UnControllerPlayer.h"
#include "UnMap.h"
#include "UnOutputDevice.h"
#include "UnSequence.h"
#include "UnWorld.h"

namespace {

// A loop in a level script activates its ops without end; the call stack follows the first
// activations, so later ones are not kept.
constexpr INT MaxRecordedActivators = 1024;

APlayerController* FindFirstPlayerController(UWorld* _World) {
  if (!_World) return nullptr;
  for (AController* Controller : AController::GetControllerList(_World)) {
    APlayerController* Player = Cast<APlayerController>(Controller);
    if (Player && Player->Player && !Player->IsPendingKillActor()) return Player;
  }
  return nullptr;
}

// The engine's link-activation record: who activated the op, and through which link.
void RecordLinkFollowed(USequenceOp* _FromOp, INT _OutputIdx, USequenceOp* _ToOp) {
  // Keeps one record per root sequence, found by the root's guid. Activators grows with each
  // activation up to the cap, while Links holds a given source op and link text once, however
  // often it is followed.
  if (!GIsEditor || !_FromOp || !_ToOp) return;
  USequence* Root = _ToOp->GetRootSequence();
  const FGuid Context = Root ? FKismetDebugger::GetOpGuid(Root) : FGuid();
  FSeqOpActivationRecord* Record = nullptr;
  for (FSeqOpActivationRecord& Existing : _ToOp->ActivationHistory) {
    if (Existing.ContextGuid == Context) Record = &Existing;
  }
  if (!Record) {
    Record = &_ToOp->ActivationHistory(_ToOp->ActivationHistory.Add());
    Record->ContextGuid = Context;
  }
  if (Record->Activators.Num() < MaxRecordedActivators) Record->Activators.AddItem(FKismetDebugger::GetOpGuid(_FromOp));
  const FString LinkDesc =
      _FromOp->OutputLinks.IsValidIndex(_OutputIdx) ? _FromOp->OutputLinks[_OutputIdx].LinkDesc : FString();
  for (const FSeqOpActivationLink& Link : Record->Links) {
    if (Link.LinkedOp == _FromOp && Link.LinkDesc == LinkDesc) return;
  }
  FSeqOpActivationLink Link;
  Link.LinkedOp = _FromOp;
  Link.LinkDesc = LinkDesc;
  Record->Links.AddItem(Link);
}

}  // namespace

FKismetDebugger& FKismetDebugger::Get() {
  // Lives as long as the process: ops reach it from every level script until exit.
  static FKismetDebugger* Debugger = new FKismetDebugger();
  return *Debugger;
}

const FGuid& FKismetDebugger::GetOpGuid(USequenceOp* Op) {
  // The guid is made on first request, so asking for it changes the op. Code that must only look
  // tests OpGuid.IsValid() first. Op must not be null.
  if (!Op->OpGuid.IsValid()) Op->OpGuid = appCreateGuid();
  return Op->OpGuid;
}

const FSeqOpActivationRecord* FKismetDebugger::FindActivationRecord(const USequenceOp* Op, const FGuid& Context) {
  if (!Op) return nullptr;
  for (const FSeqOpActivationRecord& Record : Op->ActivationHistory) {
    if (Record.ContextGuid == Context) return &Record;
  }
  return nullptr;
}

FKismetActivationRecord* FKismetDebugger::FindRecord(const FGuid& Guid) {
  for (FKismetActivationRecord& Record : ActivationRecords) {
    if (Record.OpGuid == Guid) return &Record;
  }
  return nullptr;
}

const FKismetActivationRecord* FKismetDebugger::FindRecord(const FGuid& Guid) const {
  return const_cast<FKismetDebugger*>(this)->FindRecord(Guid);
}

// Decides whether an op about to run is held: TRUE stops it. With no breakpoint on it, the
// debugger is just marked changed. Otherwise the call stack is rebuilt from the op's recorded
// activations and the game is paused through the first usable player controller.
UBOOL FKismetDebugger::OnOpActivating(USequenceOp* Op) {
  if (!GIsEditor || State != 1 || !Op) return FALSE;
  if (!HasBreakpoint(Op)) {
    MarkChanged();
    return FALSE;
  }
  ClearCallStack();
  // The walk follows the context of the op's first record. An op with no history, such as one no
  // recorded link led to, leaves the stack empty.
  if (Op->ActivationHistory.Num() > 0) {
    TMap<const FSeqOpActivationRecord*, INT> Cursors;
    BuildCallStack(Op, Op->ActivationHistory[0].ContextGuid, Cursors);
  }
  UBOOL bStop = FALSE;
  UWorld* World = Op->GetWorld();
  // The pause goes through a player's console command, so the op is held only when there is a
  // player to issue it.
  if (APlayerController* Player = FindFirstPlayerController(World ? World : GWorld)) {
    Player->ConsoleCommand(TEXT("Pause"));
    // The engine has no on-screen debug messages: the log tells the designer why the game stopped.
    debugf(TEXT("Kismet Debugger point reach: %s(Hit pause to resume)"), *Op->GetDisplayTitle());
    Op->bHeldByDebugger = 1;
    // Lets the op through when the loop asks about it again; without this it would stop on the
    // same breakpoint forever. The flag is cleared once the op has activated.
    Op->bBreakpointPassed = 1;
    CurrentBreakpointOp = Op;
    bStop = TRUE;
  }
  bPaused = 1;
  MarkChanged();
  return bStop;
}

void FKismetDebugger::RecordActivation(USequenceOp* Op) {
  if (!GIsEditor || State != 1 || !Op) return;
  LastActivatedGuid = GetOpGuid(Op);
  const DOUBLE Now = appSeconds();
  // One record per op: a repeated activation restarts its times, and the negative EndTime means it
  // is running again.
  if (FKismetActivationRecord* Record = FindRecord(LastActivatedGuid)) {
    Record->StartTime = Now;
    Record->EndTime = -1.0;
  } else {
    FKismetActivationRecord NewRecord;
    NewRecord.OpGuid = LastActivatedGuid;
    NewRecord.StartTime = Now;
    ActivationRecords.AddItem(NewRecord);
  }
  MarkChanged();
}

void FKismetDebugger::RecordFinish(USequenceOp* Op) {
  if (!GIsEditor) return;
  // An op without a guid was never recorded, so none is created for it here.
  if (Op && Op->OpGuid.IsValid()) {
    if (FKismetActivationRecord* Record = FindRecord(Op->OpGuid)) Record->EndTime = appSeconds();
  }
  MarkChanged();
}

UBOOL FKismetDebugger::GetActivationColour(USequenceOp* Op, FColor& OutColour) const {
  if (!GIsEditor || !Op || !Op->OpGuid.IsValid()) return FALSE;
  const FKismetActivationRecord* Record = FindRecord(Op->OpGuid);
  if (!Record) return FALSE;
  // Blue while the op is still active, green once it has finished.
  OutColour = Record->EndTime < 0.0 ? FColor(0, 0, 255, 255) : FColor(0, 255, 0, 255);
  return TRUE;
}

void FKismetDebugger::SetBreakpoint(USequenceOp* Op, INT Enable) {
  if (!Op) return;
  // Any value other than 1 removes the breakpoint, and removing the last one leaves State as it
  // is.
  if (Enable == 1) {
    Breakpoints.Add(GetOpGuid(Op));
    // A breakpoint is no use while the debugger is off.
    State = 1;
  } else if (Op->OpGuid.IsValid()) {
    Breakpoints.Remove(Op->OpGuid);
  }
}

UBOOL FKismetDebugger::HasBreakpoint(USequenceOp* Op) const {
  return bBreakOnEveryOp || (Op && Op->OpGuid.IsValid() && Breakpoints.Contains(Op->OpGuid));
}

// Takes one step back from an op to the op that activated it. Each record has a cursor in Cursors,
// so an op met again in a loop yields its next activator rather than the same one. With activators
// B then C, the first visit goes to B and the second to C; a third finds none left, and then a
// strict walk ends while a loose one falls back to the first link.
UBOOL FKismetDebugger::WalkStep(USequenceOp* Op, const FGuid& Context, TMap<const FSeqOpActivationRecord*, INT>& Cursors,
                                UBOOL bStrict, FKismetCallStackEntry& OutEntry, USequenceOp*& OutNext) {
  const FSeqOpActivationRecord* Record = FindActivationRecord(Op, Context);
  if (!Record) return FALSE;
  INT* Cursor = Cursors.Find(Record);
  if (!Cursor) Cursor = &Cursors.Set(Record, 0);
  const FGuid* Activator = nullptr;
  // The cursor moves on even when no link matches the activator, so a strict walk uses up one
  // activator per step and must end, even in a loop.
  if (*Cursor < Record->Activators.Num()) Activator = &Record->Activators[(*Cursor)++];
  const FSeqOpActivationLink* Chosen = nullptr;
  if (Activator) {
    // Searched from the newest link, so when one op is linked through several outputs the latest
    // recorded one is named.
    for (INT i = Record->Links.Num() - 1; i >= 0 && !Chosen; --i) {
      const USequenceOp* Linked = Record->Links[i].LinkedOp;
      if (Linked && Linked->OpGuid == *Activator) Chosen = &Record->Links[i];
    }
  }
  if (!Chosen) {
    if (bStrict || Record->Links.Num() == 0) return FALSE;
    Chosen = &Record->Links[0];
  }
  OutEntry.OpGuid = GetOpGuid(Op);
  OutEntry.Text = FString::Printf(TEXT("Node [%s] from link [%s]"), *Op->GetDisplayTitle(), *Chosen->LinkDesc);
  OutNext = Chosen->LinkedOp;
  return TRUE;
}

// Fills CallStack from the stopped op backwards, one entry per call, until the walk ends or the
// stack holds more than KISMET_CALLSTACK_DEPTH entries. The rest of the path is then walked in a
// loop. Cursors must be the same map throughout, or that loop would begin again at activators
// already used.
void FKismetDebugger::BuildCallStack(USequenceOp* Op, const FGuid& Context,
                                     TMap<const FSeqOpActivationRecord*, INT>& Cursors) {
  if (!Op) return;
  // This limit also ends the loose walk, which could otherwise circle through fallback links
  // without end.
  if (CallStack.Num() <= KISMET_CALLSTACK_DEPTH) {
    FKismetCallStackEntry Entry;
    USequenceOp* Next = nullptr;
    if (!WalkStep(Op, Context, Cursors, FALSE, Entry, Next)) return;
    CallStack.AddItem(Entry);
    bCallStackChanged = 1;
    BuildCallStack(Next, Context, Cursors);
    return;
  }
  // Past the depth limit: only the last steps are kept, the others counted.
  TArray<FKismetCallStackEntry> Kept;
  INT Steps = 0;
  for (USequenceOp* Current = Op; Current;) {
    FKismetCallStackEntry Entry;
    USequenceOp* Next = nullptr;
    // Strict here because nothing bounds this loop except the activators running out.
    if (!WalkStep(Current, Context, Cursors, TRUE, Entry, Next)) break;
    ++Steps;
    Kept.AddItem(Entry);
    // Drops the oldest kept entry, leaving the steps furthest from the stopped op. With a tail of
    // 3, seven steps keep the last 3 and report 4 skipped.
    if (Kept.Num() > KISMET_CALLSTACK_TAIL) Kept.Remove(0);
    Current = Next;
  }
  FKismetCallStackEntry Skip;
  Skip.Text = FString::Printf(TEXT("100 nodes depth limite for the call stack. skip %d nodes"), Steps - Kept.Num());
  CallStack.AddItem(Skip);
  CallStack.Append(Kept);
  bCallStackChanged = 1;
}

void FKismetDebugger::ClearCallStack() { CallStack.Empty(); }

// ----------------------------------------------------------------------------------------------
// The op loop.

void ListenToKismetExecution() {
  // Ties the debugger to the op loop. The hold hook may stop an op, the activated hook starts its
  // timing, the deactivated hook ends it, and the link hook builds the history from which call
  // stacks are made.
  FSequenceExecutionHooks::OnHoldOp.AddPermanent([](USequenceOp* _Op) {
    // Past its breakpoint, the op runs without being asked about again.
    if (_Op->bBreakpointPassed) return false;
    return FKismetDebugger::Get().OnOpActivating(_Op) != FALSE;
  });
  FSequenceExecutionHooks::OnOpActivated.AddPermanent([](USequenceOp* _Op) {
    FKismetDebugger::Get().RecordActivation(_Op);
    // Both flags are reset once the op has run, so its breakpoint can stop it again on the next
    // activation.
    _Op->bHeldByDebugger = 0;
    _Op->bBreakpointPassed = 0;
  });
  FSequenceExecutionHooks::OnOpDeactivated.AddPermanent(
      [](USequenceOp* _Op) { FKismetDebugger::Get().RecordFinish(_Op); });
  FSequenceExecutionHooks::OnLinkFollowed.AddPermanent(
      [](USequenceOp* _FromOp, INT _OutputIdx, USequenceOp* _ToOp, INT /*_InputIdx*/) {
        RecordLinkFollowed(_FromOp, _OutputIdx, _ToOp);
      });
}
