// The Kismet debugger: while the editor plays, an op with a breakpoint pauses the game before it
// is activated, the chain of ops that led to it is written out as a call stack, and every op's
// activation is timed so that the Kismet editor can colour running (blue) and finished (green)
// ops. One per process, made on first use and never destroyed. Outside the editor it does
// nothing: the op loop's hooks (FSequenceExecutionHooks) then leave the engine's order as it is.
//
// It acts while its state is 1: setting a breakpoint in the editor (bBreakOnActivate) turns it on,
// an editor control may turn it on or off (SetEnabled) and make every op a breakpoint
// (SetBreakOnEveryOp).
#pragma once

#include "UnArray.h"
#include "UnColor.h"
#include "UnGuid.h"
#include "UnSet.h"
#include "UnString.h"

class USequenceOp;
struct FSeqOpActivationRecord;
template <class KeyType, class ValueType> class TMap;

// When an op last ran: start and end on the engine's seconds clock; the end is -1 while it runs.
struct FKismetActivationRecord {
  FGuid OpGuid;
  DOUBLE StartTime = 0.0;
  DOUBLE EndTime = -1.0;
};

// One line of the call stack: the op and how it was reached; a zero GUID for the line that says
// how many steps were skipped.
struct FKismetCallStackEntry {
  FGuid OpGuid;
  FString Text;
};

// The recursive part of the call stack stops after this many entries; the rest keeps only the
// last ones.
inline constexpr INT KISMET_CALLSTACK_DEPTH = 100;
inline constexpr INT KISMET_CALLSTACK_TAIL = 20;

class FKismetDebugger {
public:
  static FKismetDebugger& Get();

  // Before the op loop activates an op: TRUE when it stopped at a breakpoint (the game is paused
  // through the first player's controller and the op is held until it runs on).
  UBOOL OnOpActivating(USequenceOp* Op);
  // The op was activated, and finished.
  void RecordActivation(USequenceOp* Op);
  void RecordFinish(USequenceOp* Op);
  // The title-bar colour of an op that has a record: blue while it runs, green once finished.
  UBOOL GetActivationColour(USequenceOp* Op, FColor& OutColour) const;
  // Enable 1 sets the op's breakpoint (and turns the debugger on); any other value clears it.
  void SetBreakpoint(USequenceOp* Op, INT Enable);
  UBOOL HasBreakpoint(USequenceOp* Op) const;
  // The chain of ops that led to Op in that context, from Op back; Cursors counts, per record,
  // the activators already followed.
  void BuildCallStack(USequenceOp* Op, const FGuid& Context, TMap<const FSeqOpActivationRecord*, INT>& Cursors);
  void ClearCallStack();

  void SetEnabled(UBOOL bEnabled) { State = bEnabled ? 1 : 0; }
  UBOOL IsEnabled() const { return State == 1; }
  void SetBreakOnEveryOp(UBOOL bBreak) { bBreakOnEveryOp = bBreak ? 1 : 0; }

  // The op's identity, made when it has none yet.
  static const FGuid& GetOpGuid(USequenceOp* Op);
  // The op's record for a context; null when none.
  static const FSeqOpActivationRecord* FindActivationRecord(const USequenceOp* Op, const FGuid& Context);

  TArray<FKismetCallStackEntry> CallStack;
  // 1: on.
  DWORD State = 0;
  DWORD bBreakOnEveryOp = 0;
  // The op at which the game was last paused (compared, never followed: it may be gone).
  USequenceOp* CurrentBreakpointOp = nullptr;
  TArray<FKismetActivationRecord> ActivationRecords;
  TSet<FGuid> Breakpoints;
  // Set whenever the records or the call stack change; the editor clears them as it refreshes.
  DWORD bRecordsChanged = 0;
  DWORD bCallStackChanged = 0;
  // Set when a breakpoint was reached.
  DWORD bPaused = 0;
  FGuid LastActivatedGuid;

private:
  FKismetDebugger() = default;
  void MarkChanged() { bRecordsChanged = bCallStackChanged = 1; }
  FKismetActivationRecord* FindRecord(const FGuid& Guid);
  const FKismetActivationRecord* FindRecord(const FGuid& Guid) const;
  // One step of the walk: the op's entry and the op it came from, or FALSE when the walk ends
  // (bStrict: also when no link leads from the activator).
  UBOOL WalkStep(USequenceOp* Op, const FGuid& Context, TMap<const FSeqOpActivationRecord*, INT>& Cursors,
                 UBOOL bStrict, FKismetCallStackEntry& OutEntry, USequenceOp*& OutNext);
};

// Listens to the op loop: breakpoints, timing, and the activation history the call stack reads
// (kept in the editor only). Once, from the engine's extensions at start-up.
void ListenToKismetExecution();
