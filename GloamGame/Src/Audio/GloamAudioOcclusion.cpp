#include "GloamAudioOcclusion.h"

#include "UnClassBuilder.h"
#include "UnCollision.h"

IMPLEMENT_CLASS(AGloamAudioObstructionVolume) {}

AGloamAudioObstructionVolume::AGloamAudioObstructionVolume() {
  if (BrushComponent) BrushComponent->BlockZeroExtent = 1;
}

void AGloamAudioObstructionVolume::PreBeginPlay() {
  Super::PreBeginPlay();
  if (BrushComponent && !BrushComponent->BlockZeroExtent)
    BrushComponent->SetTraceBlocking(TRUE, BrushComponent->BlockNonZeroExtent);
}

UBOOL AGloamAudioObstructionVolume::ShouldTrace(UPrimitiveComponent* /*_Primitive*/, AActor* /*_SourceActor*/,
                                                DWORD _TraceFlags) {
  return (_TraceFlags & TRACE_SoundObstruction) != 0;
}

IMPLEMENT_CLASS(UGloamAudioOcclusionManager) {
  PROPERTY_INT(mOcclusionFlags, CPF_Transient);
  NATIVE(SetDebugRT);
}

void UGloamAudioOcclusionManager::SetDebugRT(UBOOL _bOn) {
  if (_bOn)
    mOcclusionFlags |= OCCLUSIONFLAG_DebugRender;
  else
    mOcclusionFlags &= ~(DWORD)OCCLUSIONFLAG_DebugRender;
}
