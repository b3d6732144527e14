/*
 * Registers the light scattering actor classes and lets the editor's scaling change the effect's
 * radius. The radius is reached through a hook whose handler supplies a pointer to it, and each
 * edit ends in a deferred reattach of the component.
 */
#include "GloamLightScattering.h"

#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"

constinit TMulticastHook<bool(UPrimitiveComponent* _Component, FLOAT*& _OutRadius)> GLightScatteringRadiusHook;

IMPLEMENT_CLASS(AGloamLightScattering) {
  CONFIG(Engine);
  PROPERTY(mLightScatteringComponent, CPF_Edit | CPF_EditInline);
}
IMPLEMENT_CLASS(APointLightLS) {
  CONFIG(Engine);
  PROPERTY(mLightScattering, CPF_Edit);
}
IMPLEMENT_CLASS(APointLightLSMovable) {
  CONFIG(Engine);
  PROPERTY(mLightScattering, CPF_Edit);
}
IMPLEMENT_CLASS(APointLightLSToggleable) {
  CONFIG(Engine);
  PROPERTY(mLightScattering, CPF_Edit);
}

// One positive axis is enough to make the radius grow. The change is ten times the vector's
// length: a delta of (-1, 0, 0) takes 10 off, and a radius of 4 stops at 0.
void AGloamLightScattering::EditorApplyScale(const FVector& _DeltaScale) {
  const FVector Scaled = _DeltaScale * 10.f;
  const UBOOL bGrows = _DeltaScale.X > 0.f || _DeltaScale.Y > 0.f || _DeltaScale.Z > 0.f;
  const FLOAT Change = bGrows ? Scaled.Size() : -Scaled.Size();
  FLOAT* Radius = nullptr;
  if (mLightScatteringComponent && GLightScatteringRadiusHook.BroadcastUntilHandled(mLightScatteringComponent, Radius) &&
      Radius) {
    *Radius = *Radius + Change > 0.f ? *Radius + Change : 0.f;
  }
  FPropertyChangedEvent Event;
  PostEditChangeProperty(Event);
}

void AGloamLightScattering::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  ++mNumRefreshes;
  if (mLightScatteringComponent) mLightScatteringComponent->BeginDeferredReattach();
}
