/*
 * Registers a cloth asset's editable properties and copies them into its Cloth data after loading.
 */
#include "UnShroudAsset.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UShroudAsset) {
  PROPERTY_INT(CapabilityFlags, CPF_Edit);
  PROPERTY_BOOL(bAltConfiguration, CPF_Edit);
}

void UShroudAsset::PostLoad() {
  Super::PostLoad();
  Cloth.Capabilities = static_cast<std::uint32_t>(CapabilityFlags);
  if (bAltConfiguration) Cloth.bHasAltConfiguration = true;
}
