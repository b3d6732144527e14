/*
 * Draws a line from the component's owner to a chosen target actor. UpdateBounds makes the bounds
 * span both actors, and CreateSceneProxy builds a proxy that copies the two positions, so a later
 * move shows only once a new proxy is made.
 */
#include "GloamTargetArrowComponent.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamTargetArrowComponent) {
  CONFIG(Engine);
  PROPERTY(TargetActor, CPF_Edit);
  PROPERTY(LineColor, CPF_Edit);
  PROPERTY_BOOL(bDrawOnlyWhenSelected, CPF_Edit);
}

namespace {
constexpr FLOAT ArrowLineThickness = 8.f;
}

UGloamTargetArrowComponent::UGloamTargetArrowComponent() {
  // The component is only a drawing, so every kind of collision is turned off.
  CollideActors = 0;
  BlockActors = 0;
  BlockZeroExtent = 0;
  BlockNonZeroExtent = 0;
}

void UGloamTargetArrowComponent::UpdateBounds() {
  // With neither actor, the bounds are a point at the origin.
  FBox Box{FVector(), FVector()};
  if (Owner && TargetActor) {
    Box = FBox(Owner->Location, Owner->Location);
    Box += TargetActor->Location;
  } else if (Owner) {
    Box = FBox(Owner->Location, Owner->Location);
  } else if (TargetActor) {
    Box = FBox(TargetActor->Location, TargetActor->Location);
  }
  // Half the box size: from X 0 to 200 the extent is 100 and the centre lies at 100. The sphere
  // radius is the half diagonal.
  const FVector Extent = (Box.Max - Box.Min) * 0.5f;
  Bounds = FBoxSphereBounds(Box.Min + Extent, Extent, Extent.Size());
}

FPrimitiveSceneProxy* UGloamTargetArrowComponent::CreateSceneProxy() { return new FGloamTargetArrowSceneProxy(this); }

FGloamTargetArrowSceneProxy::FGloamTargetArrowSceneProxy(const UGloamTargetArrowComponent* _Component)
    : FDebugRenderSceneProxy(_Component) {
  // The line is drawn in depth-priority group 0, under the world's.
  DepthPriorityGroup = SDPG_UnrealEdBackground;
  const AActor* Owner = _Component ? _Component->Owner : nullptr;
  const AActor* Target = _Component ? _Component->TargetActor : nullptr;
  // Without both ends the proxy stays valid but holds no line.
  if (!Owner || !Target) return;
  if (_Component->bDrawOnlyWhenSelected && !Owner->HasAnyFlags(RF_EdSelected)) return;
  Lines.AddItem(FDebugLine{Owner->Location, Target->Location, _Component->LineColor, ArrowLineThickness, 0.f});
}
