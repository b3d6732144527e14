/*
 * Gives a room actor a debug drawing. The component creates a scene proxy that keeps a pointer
 * back to it, and the proxy looks up the component's owner anew for each relevance and draw call.
 * The drawing itself comes from FDebugRenderSceneProxy; the code here decides whether it appears.
 */
#include "GloamKynapseRoomRenderingComponent.h"

#include "GloamKynapseRoom.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamKynapseRoomRenderingComponent) { CONFIG(Engine); }

UGloamKynapseRoomRenderingComponent::UGloamKynapseRoomRenderingComponent() {
  // The drawing must not get in the way of play, so it takes no part in actor collision or in line
  // and box checks.
  CollideActors = 0;
  BlockActors = 0;
  BlockZeroExtent = 0;
  BlockNonZeroExtent = 0;
}

void UGloamKynapseRoomRenderingComponent::UpdateBounds() {
  const AGloamKynapseRoom* Room = Cast<AGloamKynapseRoom>(Owner);
  Bounds = FBoxSphereBounds(Room ? Room->Location : FVector(), FVector(), 0.f);
}

FPrimitiveSceneProxy* UGloamKynapseRoomRenderingComponent::CreateSceneProxy() {
  return new FGloamKynapseRoomRenderingSceneProxy(this);
}

FGloamKynapseRoomRenderingSceneProxy::FGloamKynapseRoomRenderingSceneProxy(
    const UGloamKynapseRoomRenderingComponent* _Component)
    : FDebugRenderSceneProxy(_Component), mComponent(_Component) {}

namespace {
// Null for a missing component as well as for an owner of another class, so callers need one test.
const AGloamKynapseRoom* OwnerRoom(const UGloamKynapseRoomRenderingComponent* _Component) {
  return _Component ? Cast<AGloamKynapseRoom>(_Component->Owner) : nullptr;
}
}  // namespace

FPrimitiveViewRelevance FGloamKynapseRoomRenderingSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  const AGloamKynapseRoom* Room = OwnerRoom(mComponent);
  // The hidden flag is read from the room at each call, so hiding the room also drops its drawing.
  Relevance.bDynamicRelevance = Room && !Room->bHidden && IsShown(_View);
  Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  return Relevance;
}

void FGloamKynapseRoomRenderingSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View,
                                                               UINT _DPGIndex, DWORD _Flags) {
  if (OwnerRoom(mComponent)) FDebugRenderSceneProxy::DrawDynamicElements(_PDI, _View, _DPGIndex, _Flags);
}
