/*
 * Hands sound events to the registered listeners, one after another within the caller's call, and
 * can draw the event's radius for debugging. A record can be started from editable properties with
 * MakeRecord, then goes through BroadcastSoundEvent on the manager that GetGloamSoundManager finds
 * in the current game info.
 */
#include "GloamSoundManager.h"

#include "GloamDebugDraw.h"
#include "GloamGameInfo.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FSoundEventRecord, GloamGame) {
  PROPERTY_INT(mFlags);
  PROPERTY(mRadius);
  PROPERTY(mExtraValue);
  PROPERTY(mDrawDuration);
  PROPERTY(mLocation);
  PROPERTY(mSecondLocation);
  PROPERTY(mNormal);
  PROPERTY(mInstigator);
  PROPERTY(mIndex);
  PROPERTY(mObject);
  PROPERTY(mSource);
  PROPERTY(mRoomSearchHint);
}

IMPLEMENT_CLASS(UGloamSoundProperties) {
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mRadius, CPF_Edit);
  PROPERTY(mExtraValue, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSoundListenerInterface) {}

IMPLEMENT_CLASS(UGloamSoundManager) {
  CONFIG(Game);
  PROPERTY(mListeners, CPF_Transient);
  PROPERTY_BOOL(mbDebugDraw, CPF_Config);
  NATIVE(RegisterSoundListener);
  NATIVE(UnregisterSoundListener);
}

namespace {
// Opaque green, and half-transparent green.
constexpr DWORD SphereColor = 0xFF00FF00;
constexpr DWORD CircleColor = 0x8000FF00;
constexpr INT DebugSegments = 16;
}  // namespace

// Fills in just the three editable values; location, instigator and the rest stay at the record's
// defaults.
SoundEventRecord UGloamSoundProperties::MakeRecord() const {
  SoundEventRecord Record;
  Record.mFlags = mFlags;
  Record.mRadius = mRadius;
  Record.mExtraValue = mExtraValue;
  return Record;
}

// Duplicates are not filtered: a listener added twice is called twice for one event, and a single
// unregister removes both entries.
void UGloamSoundManager::RegisterSoundListener(TScriptInterface<IGloamSoundListener> _Listener) {
  mListeners.AddItem(_Listener);
}

void UGloamSoundManager::UnregisterSoundListener(TScriptInterface<IGloamSoundListener> _Listener) {
  // Runs backwards, so a removal shifts only entries that were already looked at.
  for (INT i = mListeners.Num() - 1; i >= 0; --i) {
    if (mListeners[i].GetObject() == _Listener.GetObject() && mListeners[i].GetInterface() == _Listener.GetInterface())
      mListeners.Remove(i);
  }
}

void UGloamSoundManager::BroadcastSoundEvent(const SoundEventRecord& _Record) {
  // By index, with each entry copied: a handler that changes the list anyway cannot run off it.
  for (INT i = 0; i < mListeners.Num(); ++i) {
    const TScriptInterface<IGloamSoundListener> Listener = mListeners[i];
    // An entry without object or interface is skipped but stays in the list.
    if (Listener.GetObject() && Listener.GetInterface()) Listener->OnSoundEvent(_Record);
  }
  // The negated comparisons also turn away a duration or radius that is not a number.
  if (!mbDebugDraw || !(_Record.mFlags & SoundEventRecord::FLAG_DebugDraw) || !(_Record.mDrawDuration >= 0.f) ||
      !(_Record.mRadius > 0.f))
    return;
  // A duration of 0 draws a shape that does not persist; 2 keeps it for two seconds.
  const UBOOL bPersistent = _Record.mDrawDuration > 0.f;
  DrawDebugSphere(_Record.mLocation, _Record.mRadius, DebugSegments, FColor(SphereColor), bPersistent, _Record.mDrawDuration);
  DrawDebugHorizontalCircle(_Record.mLocation, _Record.mRadius, DebugSegments, FColor(CircleColor), bPersistent,
                            _Record.mDrawDuration);
}

// Null when no game is current, so callers must check the result.
UGloamSoundManager* GetGloamSoundManager() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->SoundManager : nullptr;
}
