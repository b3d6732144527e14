// Materials.
#include "UnMaterial.h"

#include "UnClassBuilder.h"

IMPLEMENT_ENUM(EBlendMode, Engine, "BLEND_Opaque", "BLEND_Masked", "BLEND_Translucent", "BLEND_Additive",
               "BLEND_Modulate", "BLEND_MAX")
IMPLEMENT_CLASS(UMaterialInterface) {}
IMPLEMENT_CLASS(UMaterial) {
  PROPERTY(BlendMode, CPF_Edit);
  PROPERTY_BOOL(bUnlit, CPF_Edit);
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
