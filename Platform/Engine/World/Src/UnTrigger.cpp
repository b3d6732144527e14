/*
 * A hidden actor that collides without blocking, by means of a cylinder component that serves as
 * both its collision component and a listed component.
 */
#include "UnTrigger.h"

#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_CLASS(ATrigger) { PROPERTY(CylinderComponent); }

ATrigger::ATrigger() {
  CylinderComponent = CreateComponent<UCylinderComponent>(TEXT("CollisionCylinder"));
  CylinderComponent->CollisionRadius = 40.f;
  CylinderComponent->CollisionHeight = 40.f;
  Components.AddItem(CylinderComponent);
  CollisionComponent = CylinderComponent;
  bCollideActors = 1;
  bBlockActors = 0;
  bHidden = 1;
}
