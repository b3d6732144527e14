/*
 * Runs a timed script action that reports the start, skipping and end of a benchmark fly-through
 * to the benchmark control. Activation resets the clock, updates advance it, and deactivation
 * reports the outcome.
 */
#include "GloamSeqAct_BenchmarkFlyThrough.h"

#include "GloamBenchmarkSequence.h"
#include "UnClassBuilder.h"
#include "UnObjBase.h"

IMPLEMENT_CLASS(UGloamSeqAct_BenchmarkFlyThrough) {
  PROPERTY(mDuration, CPF_Edit);
  PROPERTY(mElapsed);
}

UGloamSeqAct_BenchmarkFlyThrough::UGloamSeqAct_BenchmarkFlyThrough() { bCallHandler = 0; }

void UGloamSeqAct_BenchmarkFlyThrough::Activated() {
  Super::Activated();
  mElapsed = 0.0f;
  FGloamBenchmarkSequenceControl::OnFlyThroughStarted();
}

// TRUE finishes the action: at once when aborted, otherwise when the time reaches mDuration. A
// duration of 0 ends at the first update.
UBOOL UGloamSeqAct_BenchmarkFlyThrough::UpdateOp(FLOAT _DeltaTime) {
  if (bAborted) return TRUE;
  mElapsed += _DeltaTime;
  return mElapsed >= mDuration;
}

void UGloamSeqAct_BenchmarkFlyThrough::DeActivated() {
  // A skipped run reports both events, the skip first; a completed one reports only the end.
  if (bAborted) FGloamBenchmarkSequenceControl::OnFlyThroughSkipped();
  FGloamBenchmarkSequenceControl::OnFlyThroughEnded();
  Super::DeActivated();
}

// Aborts the active fly-throughs among all loaded objects and returns how many there were.
INT UGloamSeqAct_BenchmarkFlyThrough::SkipPlaying() {
  INT Playing = 0;
  for (TObjectIterator<UGloamSeqAct_BenchmarkFlyThrough> It; It; ++It) {
    if (!It->bActive || It->IsPendingKill()) continue;
    It->Abort();
    ++Playing;
  }
  return Playing;
}
