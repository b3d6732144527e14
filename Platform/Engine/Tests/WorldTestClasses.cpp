// The world tests' classes.
#include "WorldTestClasses.h"

#include "UnClassBuilder.h"

// Registers the test actors with their reflected properties and builds their default components in
// the constructors.
IMPLEMENT_CLASS(ATestActor) { PROPERTY(Counter); }

IMPLEMENT_CLASS(ATestBlocker) { PROPERTY(Cylinder); }

ATestBlocker::ATestBlocker() {
  Cylinder = CreateComponent<UCylinderComponent>(TEXT("Cylinder"));
  Cylinder->CollisionRadius = 20.f;
  Cylinder->CollisionHeight = 40.f;
  Components.AddItem(Cylinder);
  CollisionComponent = Cylinder;
  bCollideActors = 1;
  bBlockActors = 1;
  bCollideWorld = 1;
}

IMPLEMENT_CLASS(ATestBigBlocker) {}

// The base constructor has already made Cylinder, so only its radius changes, from 20 to 50; the
// height stays 40.
ATestBigBlocker::ATestBigBlocker() { Cylinder->CollisionRadius = 50.f; }

IMPLEMENT_CLASS(ATestSkeletalActor) { PROPERTY(Mesh); }

ATestSkeletalActor::ATestSkeletalActor() {
  Mesh = CreateComponent<USkeletalMeshComponent>(TEXT("Mesh"));
  Components.AddItem(Mesh);
}
