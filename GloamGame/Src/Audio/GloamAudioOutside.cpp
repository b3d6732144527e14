/*
 * Registers the class with its two native touch handlers, which return without any effect,
 * whichever actor is touching.
 */
#include "GloamAudioOutside.h"

#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAudioOutside) {
  NATIVE(ProcessTouch);
  NATIVE(ProcessUnTouch);
}

void AGloamAudioOutside::ProcessTouch(AActor* _Other) {
  if (!Cast<AGloamPawn_Hero>(_Other)) return;
}

void AGloamAudioOutside::ProcessUnTouch(AActor* _Other) {
  if (!Cast<AGloamPawn_Hero>(_Other)) return;
}
