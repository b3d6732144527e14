/*
 * Animates a float parameter on one of two particle systems reached through the hero: the emitter
 * on his camera lens, or his own effect component. Each track type creates its own instance type;
 * the instance saves the parameter's value and later restores it, and UpdateTrack writes the
 * track's value in between. The target is not stored but looked up on each call, so a lens emitter
 * that appears late is picked up by the next update.
 */
#include "GloamInterpTrackParticleParams.h"

#include "GloamCamera.h"
#include "GloamEmitCameraLens.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnEmitter.h"
#include "UnParticleSystemComponent.h"

IMPLEMENT_CLASS(UGloamInterpTrackInstFloatCameraLensParticleParam) {}
IMPLEMENT_CLASS(UGloamInterpTrackFloatCameraLensParticleParam) {}
IMPLEMENT_CLASS(UGloamInterpTrackInstFloatSurroundingParticleParam) {}
IMPLEMENT_CLASS(UGloamInterpTrackFloatSurroundingParticleParam) {}

namespace {

// The track's value written to the target's parameter.
void SetTargetParameter(UParticleSystemComponent* _Target, const UInterpTrackFloatParticleParam* _Track,
                        FLOAT _Position) {
  if (_Target && _Track) _Target->SetFloatParameter(_Track->ParamName, _Track->EvalFloat(_Position));
}

// What the parameter holds now; 0 when the target has no such parameter.
FLOAT ReadTargetParameter(UParticleSystemComponent* _Target, const UInterpTrack* _Track) {
  // The instances hand over the track as its base class, so the cast is needed to reach ParamName.
  const auto* Track = Cast<UInterpTrackFloatParticleParam>(_Track);
  FLOAT Value = 0.f;
  if (!_Target || !Track || !_Target->GetFloatParameter(Track->ParamName, Value)) return 0.f;
  return Value;
}

// A parameter that was missing when saved was recorded as 0, so it is set to 0 here and not
// removed.
void RestoreTargetParameter(UParticleSystemComponent* _Target, const UInterpTrack* _Track, FLOAT _Value) {
  const auto* Track = Cast<UInterpTrackFloatParticleParam>(_Track);
  if (_Target && Track) _Target->SetFloatParameter(Track->ParamName, _Value);
}

}  // namespace

// Any break in the chain from group actor to hero, controller, camera and emitter gives null,
// which the callers treat as nothing to do.
UParticleSystemComponent* UGloamInterpTrackFloatCameraLensParticleParam::FindTarget(const UInterpTrackInst* _TrInst) {
  const auto* Hero = _TrInst ? Cast<AGloamPawn_Hero>(_TrInst->GetGroupActor()) : nullptr;
  const auto* Controller = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  const auto* Camera = Controller ? Cast<AGloamCamera>(Controller->PlayerCamera) : nullptr;
  AEmitter* Emitter = Camera ? Camera->GetCameraLensEmitter() : nullptr;
  return Emitter ? Emitter->ParticleSystemComponent : nullptr;
}

// The instance type must match the track, since the saving and restoring for this target live in
// that class.
UInterpTrackInst* UGloamInterpTrackFloatCameraLensParticleParam::CreateTrackInst(UInterpGroupInst* _GroupInst) {
  return ConstructObject<UGloamInterpTrackInstFloatCameraLensParticleParam>(_GroupInst);
}

void UGloamInterpTrackFloatCameraLensParticleParam::UpdateTrack(FLOAT _NewPosition, UInterpTrackInst* _TrInst,
                                                                 UBOOL /*_bJump*/) {
  // A jump needs no special case, because the value depends on the position alone.
  SetTargetParameter(FindTarget(_TrInst), this, _NewPosition);
}

void UGloamInterpTrackInstFloatCameraLensParticleParam::SaveActorState(UInterpTrack* _Track) {
  UParticleSystemComponent* Target = UGloamInterpTrackFloatCameraLensParticleParam::FindTarget(this);
  // With no target, ResetFloat keeps what it held instead of being overwritten with 0.
  if (Target) ResetFloat = ReadTargetParameter(Target, _Track);
}

void UGloamInterpTrackInstFloatCameraLensParticleParam::RestoreActorState(UInterpTrack* _Track) {
  // The value goes to the emitter that is on the lens now, which need not be the one it was read
  // from.
  RestoreTargetParameter(UGloamInterpTrackFloatCameraLensParticleParam::FindTarget(this), _Track, ResetFloat);
}

// Only the hero is needed here, so this target is found even when no player controls him.
UParticleSystemComponent* UGloamInterpTrackFloatSurroundingParticleParam::FindTarget(const UInterpTrackInst* _TrInst) {
  const auto* Hero = _TrInst ? Cast<AGloamPawn_Hero>(_TrInst->GetGroupActor()) : nullptr;
  return Hero ? Hero->mFXComponent : nullptr;
}

UInterpTrackInst* UGloamInterpTrackFloatSurroundingParticleParam::CreateTrackInst(UInterpGroupInst* _GroupInst) {
  return ConstructObject<UGloamInterpTrackInstFloatSurroundingParticleParam>(_GroupInst);
}

void UGloamInterpTrackFloatSurroundingParticleParam::UpdateTrack(FLOAT _NewPosition, UInterpTrackInst* _TrInst,
                                                                  UBOOL /*_bJump*/) {
  SetTargetParameter(FindTarget(_TrInst), this, _NewPosition);
}

void UGloamInterpTrackInstFloatSurroundingParticleParam::SaveActorState(UInterpTrack* _Track) {
  UParticleSystemComponent* Target = UGloamInterpTrackFloatSurroundingParticleParam::FindTarget(this);
  // The same rule as for the lens: without a target the stored value is left alone.
  if (Target) ResetFloat = ReadTargetParameter(Target, _Track);
}

void UGloamInterpTrackInstFloatSurroundingParticleParam::RestoreActorState(UInterpTrack* _Track) {
  // Nothing is written if the group's actor is no longer a hero or has no effect component.
  RestoreTargetParameter(UGloamInterpTrackFloatSurroundingParticleParam::FindTarget(this), _Track, ResetFloat);
}
