/*
 * Accepts direct usage when the decal mode is direct and leaves every other case to the base
 * class.
 */
#include "DecalMaterial.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UDecalMaterial) { PROPERTY(mDecalMode, CPF_Edit); }

UBOOL UDecalMaterial::CheckMaterialUsage(INT Usage) {
  if (Usage == DECALMATERIAL_DirectUsage && mDecalMode == DECALMATERIAL_DirectMode) return TRUE;
  return Super::CheckMaterialUsage(Usage);
}
