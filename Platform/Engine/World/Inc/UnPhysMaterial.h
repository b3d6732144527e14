// Physical materials: what a surface is made of, as collision results report it (FCheckResult's
// PhysMaterial), with an optional parent that supplies what a material leaves unset and a property
// object of the game's own class (the game's surface type lives there).
#pragma once

#include "CoreTypes.h"
#include "UnObjBase.h"
#include "UnObject.h"

// The base of the game's data attached to physical materials.
class UPhysicalMaterialPropertyBase : public UObject {
  DECLARE_ABSTRACT_CLASS(UPhysicalMaterialPropertyBase, UObject, 0, Engine)
};

class UPhysicalMaterial : public UObject {
  DECLARE_CLASS(UPhysicalMaterial, UObject, 0, Engine)

public:
  FLOAT Friction = 0.7f;
  FLOAT Restitution = 0.3f;
  FLOAT Density = 1.f;
  FLOAT AngularDamping = 0.f;
  FLOAT LinearDamping = 0.01f;
  FLOAT MagneticResponse = 0.f;
  FLOAT WindResponse = 0.f;
  // Impacts and slides faster than these raise effects, at most once per re-fire delay.
  FLOAT ImpactThreshold = 1.f;
  FLOAT ImpactReFireDelay = 0.1f;
  FLOAT SlideThreshold = 1.f;
  FLOAT SlideReFireDelay = 0.1f;
  UObject* ImpactEffect = nullptr;
  UObject* ImpactSound = nullptr;
  UObject* SlideEffect = nullptr;
  UObject* SlideSound = nullptr;
  UPhysicalMaterial* Parent = nullptr;
  UPhysicalMaterialPropertyBase* PhysicalMaterialProperty = nullptr;

  // The property of this material or, when it has none of that class, of the nearest parent that
  // has one; null when none has. DesiredClass null accepts any property.
  UPhysicalMaterialPropertyBase* GetPhysicalMaterialProperty(UClass* DesiredClass = nullptr) const;
  template <class T> T* GetPhysicalMaterialProperty() const {
    return static_cast<T*>(GetPhysicalMaterialProperty(T::StaticClass()));
  }
  // The physics kit's material made for it goes with it (the engine's rigid-body code).
  void BeginDestroy() override;
};
