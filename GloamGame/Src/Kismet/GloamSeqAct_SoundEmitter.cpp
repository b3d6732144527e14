/*
 * A pair of actions that start and stop sound emitters, taken both from the linked targets and
 * from an edited property. The start action is latent: it plays the sounds on activation, then
 * polls from UpdateOp before firing its output.
 */
#include "GloamSeqAct_SoundEmitter.h"

#include "GloamSoundEmitter.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_SoundEmitterStart) {
  PROPERTY(mSoundEmitter, CPF_Edit);
  PROPERTY_BOOL(bStarted, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamSeqAct_SoundEmitterStop) {
  PROPERTY(mSoundEmitter, CPF_Edit);
  PROPERTY_BOOL(bStopAll, CPF_Edit);
}

namespace {

// Gives null for objects of another class and for emitters being destroyed, so callers need only
// one null test.
AGloamSoundEmitter* LiveEmitter(UObject* _Object) {
  AGloamSoundEmitter* Emitter = Cast<AGloamSoundEmitter>(_Object);
  if (!Emitter || Emitter->IsPendingKill() || Emitter->HasAnyFlags(RF_Unreachable)) return nullptr;
  return Emitter;
}

}  // namespace

UGloamSeqAct_SoundEmitterStart::UGloamSeqAct_SoundEmitterStart() {
  bLatentExecution = 1;
  // "Out" fires once, when the sound is over.
  bAutoActivateOutputLinks = 0;
}

void UGloamSeqAct_SoundEmitterStart::Activated() {
  for (UObject* Target : Targets) {
    if (AGloamSoundEmitter* Emitter = LiveEmitter(Target)) Emitter->PlaySound();
  }
  if (AGloamSoundEmitter* Emitter = LiveEmitter(mSoundEmitter)) Emitter->PlaySound();
  bStarted = 1;
}

UBOOL UGloamSeqAct_SoundEmitterStart::UpdateOp(FLOAT /*_DeltaTime*/) {
  for (UObject* Target : Targets) {
    AGloamSoundEmitter* Emitter = LiveEmitter(Target);
    // One target still playing is enough to keep the action waiting.
    if (Emitter && Emitter->IsSoundPlaying()) return FALSE;
  }
  if (!bStarted) return FALSE;
  ActivateOutputLink(0);
  // Cleared together with the output, so one activation gives one "Out".
  bStarted = 0;
  return TRUE;
}

void UGloamSeqAct_SoundEmitterStop::Activated() {
  auto Stop = [this](AGloamSoundEmitter* _Emitter) {
    // LiveEmitter results are passed in unchecked, so null has to be accepted here.
    if (!_Emitter) return;
    if (bStopAll)
      _Emitter->StopAllSounds();
    else
      _Emitter->StopSound();
  };
  for (UObject* Target : Targets) Stop(LiveEmitter(Target));
  Stop(LiveEmitter(mSoundEmitter));
}
