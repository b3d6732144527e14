/*
 * Runs a blink as a timer: Blink starts it and raises a pending flag, and Tick adds up time until
 * the length is reached, then clears the running flag.
 */
#include "GloamEyeComponent.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamEyeComponent) {
  PROPERTY(mBlinkAnimLength, CPF_Edit);
  PROPERTY(mBlinkElapsed, CPF_Transient);
  PROPERTY_BOOL(mbBlinking, CPF_Transient);
  PROPERTY_BOOL(mbEffectUpdatePending, CPF_Transient);
  PROPERTY_BOOL(mbEyesClosed, CPF_Transient);
}

void UGloamEyeComponent::Blink() {
  if (IsBlinkRunning()) return;
  mbBlinking = 1;
  mBlinkElapsed = 0.f;
  mbEffectUpdatePending = 1;
}

void UGloamEyeComponent::Tick(FLOAT DeltaSeconds) {
  if (!mbBlinking) return;
  mBlinkElapsed += DeltaSeconds;
  if (mBlinkElapsed >= mBlinkAnimLength) mbBlinking = 0;
}
