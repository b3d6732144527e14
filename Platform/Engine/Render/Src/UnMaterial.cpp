// Materials.
#include "UnMaterial.h"

#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"

IMPLEMENT_ENUM(EBlendMode, Engine, "BLEND_Opaque", "BLEND_Masked", "BLEND_Translucent", "BLEND_Additive",
               "BLEND_Modulate", "BLEND_MAX")
IMPLEMENT_CLASS(UMaterialInterface) {}
IMPLEMENT_CLASS(UMaterial) {
  PROPERTY(BlendMode, CPF_Edit);
  PROPERTY_BOOL(bUnlit, CPF_Edit);
  PROPERTY(UsageFlags);
}

UBOOL UMaterial::CheckMaterialUsage(INT Usage) {
  if (Usage < 0 || Usage >= 32) return FALSE;
  const INT Bit = 1 << Usage;
  if (UsageFlags & Bit) return TRUE;
  if (!GIsEditor) return FALSE;
  UsageFlags |= Bit;
  return TRUE;
}

UMaterial::UMaterial() : RenderProxy(this) {}

FMaterialViewRelevance UMaterial::GetViewRelevance() const {
  FMaterialViewRelevance Relevance;
  Relevance.bOpaque = BlendMode == BLEND_Opaque;
  Relevance.bMasked = BlendMode == BLEND_Masked;
  Relevance.bTranslucent = BlendMode >= BLEND_Translucent;
  Relevance.bLit = !bUnlit;
  return Relevance;
}
