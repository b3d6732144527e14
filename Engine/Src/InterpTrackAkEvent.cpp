/*
 * Plays sound events from a timeline track while a sequence is scrubbed or played. Each update
 * compares the new position with the one stored on the track instance, posts the events whose time
 * span now covers it, and stops them when time runs backwards. The Fired flag on a key keeps later
 * updates from posting the same event again.
 */
#include "InterpTrackAkEvent.h"

#include "AkSoundAssets.h"
#include "UnAkAudioDevice.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"

IMPLEMENT_CLASS(UInterpTrackInstAkEvent) { PROPERTY(LastUpdatePosition); }
IMPLEMENT_CLASS(UInterpTrackAkEvent) {}

namespace {
UAkAudioDevice* AudioDevice() { return GEngine ? GEngine->GetAudioDevice() : nullptr; }
}  // namespace

TMulticastHook<void(const FAkVoiceOverNotification&)>& UInterpTrackAkEvent::OnVoiceOverNotification() {
  static TMulticastHook<void(const FAkVoiceOverNotification&)> Hook;
  return Hook;
}

UInterpTrackInst* UInterpTrackAkEvent::CreateTrackInst(UInterpGroupInst* GroupInst) {
  return ConstructObject<UInterpTrackInstAkEvent>(GroupInst);
}

void UInterpTrackAkEvent::UpdateTrack(FLOAT NewPosition, UInterpTrackInst* TrInst, UBOOL bJump) {
  UInterpTrackInstAkEvent* Inst = Cast<UInterpTrackInstAkEvent>(TrInst);
  if (!Inst) return;
  // A jump silences everything and posts nothing itself, but the position is still stored below,
  // so the next forward update starts a sound that spans it, part way in.
  if (bJump) StopTrackEvents(Inst);
  AActor* Actor = Inst->GetGroupActor();
  UAkAudioDevice* Device = AudioDevice();
  const FLOAT Last = Inst->LastUpdatePosition;
  for (FAkEventTrackKey& Key : AkEvents) {
    UAkEvent* Event = Key.AkEvent;
    const FLOAT Duration = Event ? Event->mDuration : 0.f;
    UBOOL bBackwards = FALSE;
    if (NewPosition < Last) {
      bBackwards = TRUE;
      if (Device && Event) Device->StopEventOnActor(Actor, Event->GetEventID());
      Key.Flags &= ~FAkEventTrackKey::KEYFLAG_Fired;
    }
    if (Duration > 0.f && NewPosition > Key.Time + Duration) Key.Flags &= ~FAkEventTrackKey::KEYFLAG_Fired;
    // The test for zero lets a key at time 0 fire on an update where the stored position is also
    // 0.
    const UBOOL bMoved = NewPosition > Last || NewPosition == 0.f || bBackwards;
    const UBOOL bInside = NewPosition >= Key.Time && (Duration <= 0.f || NewPosition < Key.Time + Duration);
    if (!bMoved || bJump || !bInside || (Key.Flags & FAkEventTrackKey::KEYFLAG_Fired)) continue;
    if (Device && Event && Actor) {
      const AkUniqueID EventId = Event->GetEventID();
      Device->PostEvent(Actor, EventId, NAME_None);
      // The sound joins at the right place: a key at 2.0 reached at 2.5 seeks to 500 ms.
      Device->SeekEventOnActor(Actor, EventId, (AkTimeMs)((NewPosition - Key.Time) * 1000.f));
      if (Event->GetEventName().Equals(NotifiedVoiceOver)) OnVoiceOverNotification().Broadcast(FAkVoiceOverNotification());
    }
    Key.Flags |= FAkEventTrackKey::KEYFLAG_Fired;
  }
  Inst->LastUpdatePosition = NewPosition;
}

void UInterpTrackAkEvent::StopTrackEvents(UInterpTrackInst* TrInst) {
  AActor* Actor = TrInst ? TrInst->GetGroupActor() : nullptr;
  UAkAudioDevice* Device = AudioDevice();
  if (!Actor || !Device) return;
  for (FAkEventTrackKey& Key : AkEvents) {
    if (Key.AkEvent) Device->StopEventOnActor(Actor, Key.AkEvent->GetEventID());
    Key.Flags &= ~FAkEventTrackKey::KEYFLAG_Fired;
  }
}
