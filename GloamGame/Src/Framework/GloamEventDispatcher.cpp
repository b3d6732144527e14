/*
 * Passes audio cues to the dispatcher's listeners and, while its debug flag is set, keeps a timed
 * copy of each, which DrawDebug shows as a sphere until it expires.
 */
#include "GloamEventDispatcher.h"

#include "GloamDebugDraw.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamEventDispatcher) { PROPERTY_INT(mFlags); }
IMPLEMENT_CLASS(UGloamAudioCueDispatcher) {}

void Broadcast(UGloamAudioCueDispatcher* _Dispatcher, const FGloamAudioCue& _Cue) {
  if (!_Dispatcher) return;
  _Dispatcher->OnAudioCue.Broadcast(_Cue);
  if (!(_Dispatcher->mFlags & GLOAMDISPATCH_Debug)) return;
  UGloamAudioCueDispatcher::FSentCue Sent;
  Sent.Cue = _Cue;
  Sent.Time = GWorld && GWorld->GetWorldInfo() ? GWorld->GetWorldInfo()->TimeSeconds : 0.f;
  _Dispatcher->mDebugCues.AddItem(Sent);
}

void UGloamAudioCueDispatcher::DrawDebug(FLOAT _WorldTime) {
  // Backwards, so that a removal does not shift cues still to be visited.
  for (INT Index = mDebugCues.Num() - 1; Index >= 0; --Index) {
    const FSentCue& Sent = mDebugCues(Index);
    const FGloamAudioCue& Cue = Sent.Cue;
    const UBOOL bShown = (Cue.mFlags & GLOAMCUE_Enabled) && Cue.mRadius > 0.f && Cue.mDuration >= 0.f;
    // A cue sent at 10 s with a duration of 2 s is drawn up to 12 s. One that cannot be shown goes
    // at the first draw.
    if (!bShown || _WorldTime > Sent.Time + Cue.mDuration) {
      mDebugCues.Remove(Index);
      continue;
    }
    DrawDebugSphere(Cue.mFirstPosition, Cue.mRadius, 16, FColor::Yellow, FALSE, 0.f);
  }
}
