// Physical materials.
#include "UnPhysMaterial.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UPhysicalMaterialPropertyBase) {}

IMPLEMENT_CLASS(UPhysicalMaterial) {
  PROPERTY(Friction, CPF_Edit);
  PROPERTY(Restitution, CPF_Edit);
  PROPERTY(Density, CPF_Edit);
  PROPERTY(AngularDamping, CPF_Edit);
  PROPERTY(LinearDamping, CPF_Edit);
  PROPERTY(MagneticResponse, CPF_Edit);
  PROPERTY(WindResponse, CPF_Edit);
  PROPERTY(ImpactThreshold, CPF_Edit);
  PROPERTY(ImpactReFireDelay, CPF_Edit);
  PROPERTY(SlideThreshold, CPF_Edit);
  PROPERTY(SlideReFireDelay, CPF_Edit);
  PROPERTY(ImpactEffect, CPF_Edit);
  PROPERTY(ImpactSound, CPF_Edit);
  PROPERTY(SlideEffect, CPF_Edit);
  PROPERTY(SlideSound, CPF_Edit);
  PROPERTY(Parent, CPF_Edit);
  PROPERTY(PhysicalMaterialProperty, CPF_Edit | CPF_EditInline);
}

// Walks from this material up through Parent and returns the first property object that fits, so a
// child's own object hides its parent's. A null DesiredClass accepts the first object found; null
// comes back when nothing in the chain fits.
UPhysicalMaterialPropertyBase* UPhysicalMaterial::GetPhysicalMaterialProperty(UClass* DesiredClass) const {
  // A chain of parents that loops back is bounded by the number of steps it can take.
  INT Steps = 0;
  // The limit counts this material too: with 70 in a chain, the last six are not looked at.
  for (const UPhysicalMaterial* Material = this; Material && Steps < 64; Material = Material->Parent, ++Steps) {
    UPhysicalMaterialPropertyBase* Property = Material->PhysicalMaterialProperty;
    // An object of another class does not end the search; the parent is tried next.
    if (Property && (!DesiredClass || Property->IsA(DesiredClass))) return Property;
  }
  return nullptr;
}
