// The cloth kit's asset class as the engine holds it: the kit's cloth data (Platform/Cloth) and
// whether it blends to an alternate configuration.
#pragma once

#include "ShroudCloth.h"
#include "UnObject.h"

class UShroudAsset : public UObject {
  DECLARE_CLASS(UShroudAsset, UObject, 0, Engine)

public:
  NOT_REFLECTED Shroud::FClothAsset Cloth;
  // The kit's capability bits of the cloth (Shroud::ClothCap_...), as content gives them.
  INT CapabilityFlags = 0;
  // The cloth has an alternate configuration to blend to, as content gives it.
  UBOOL bAltConfiguration = FALSE;
  UBOOL HasAltConfiguration() const { return Cloth.bHasAltConfiguration; }
  void PostLoad() override;
};

// Whether a mesh's cloth instance blends to an alternate configuration: its entry's asset tells,
// or, on a mesh whose entries were not built yet, the asset the instance wears.
inline bool ClothInstanceBlends(const Shroud::FClothInstance* Instance, const UShroudAsset* EntryAsset, bool bMeshHasEntries) {
  if (!Instance) return false;
  if (bMeshHasEntries) return EntryAsset && EntryAsset->HasAltConfiguration();
  return Instance->Asset && Instance->Asset->bHasAltConfiguration;
}
