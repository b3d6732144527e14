// Materials.
#include "UnMaterial.h"

#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"

IMPLEMENT_ENUM(EBlendMode, Engine, "BLEND_Opaque", "BLEND_Masked", "BLEND_Translucent", "BLEND_Additive",
               "BLEND_Modulate", "BLEND_MAX")
IMPLEMENT_CLASS(UMaterialInterface) {}
IMPLEMENT_STRUCT(FVectorParameterValue, Engine) {
  PROPERTY(ParameterName, CPF_Edit);
  PROPERTY(ParameterValue, CPF_Edit);
}
IMPLEMENT_STRUCT(FScalarParameterValue, Engine) {
  PROPERTY(ParameterName, CPF_Edit);
  PROPERTY(ParameterValue, CPF_Edit);
}
IMPLEMENT_CLASS(UMaterialInstanceConstant) {
  PROPERTY(Parent, CPF_Edit);
  PROPERTY(VectorParameterValues, CPF_Edit);
  PROPERTY(ScalarParameterValues, CPF_Edit);
}
IMPLEMENT_CLASS(UMaterial) {
  PROPERTY(BlendMode, CPF_Edit);
  PROPERTY_BOOL(bUnlit, CPF_Edit);
  PROPERTY(UsageFlags);
  PROPERTY(Expressions, CPF_Edit);
  PROPERTY(EmissiveColor, CPF_Edit);
}

// Emissive code is rebuilt from the expressions after each load, once the base class has finished
// its own loading.
void UMaterial::PostLoad() {
  Super::PostLoad();
  CompileExpressions();
}

// Rebuilds EmissiveCode, CompileErrors and GameFlags from the graph linked to EmissiveColor. An
// unlinked input counts as success with empty code; a failure returns FALSE and also leaves the
// code empty, since the old result is cleared first.
UBOOL UMaterial::CompileExpressions() {
  // This flag is an input to the compile rather than a result, so it is carried across the reset
  // of GameFlags.
  const UBOOL bAllows14 = GameFlags.bAllowsGameplayParameter14;
  GameFlags = FGloamMaterialCompileFlags();
  GameFlags.bAllowsGameplayParameter14 = bAllows14;
  EmissiveCode.Empty();
  CompileErrors.Empty();
  if (!EmissiveColor.IsLinked()) return TRUE;
  FHLSLMaterialTranslator Translator(SF_Pixel, GameFlags);
  const INT Code = EmissiveColor.Compile(&Translator);
  CompileErrors = Translator.GetErrors();
  for (const FString& Message : CompileErrors) warnf(TEXT("Material %s failed to compile: %s"), *GetPathName(), *Message);
  // Both tests are needed: a node can record an error while a usable index still comes back, and
  // an unlinked input further down can yield INDEX_NONE without any message.
  if (CompileErrors.Num() > 0 || Code == INDEX_NONE) return FALSE;
  // Code is an index into this translator's chunks, so the text has to be copied out before the
  // translator goes out of scope.
  EmissiveCode = Translator.GetCode(Code);
  debugf(TEXT("Material %s: emissive %s (%s)"), *GetPathName(), *EmissiveCode,
         DescribeMaterialValueType(Translator.GetType(Code)));
  return TRUE;
}

// Each usage is one bit of UsageFlags, so usage 3 tests mask 8. A missing usage is added on demand
// in the editor, while outside it the call fails and leaves the flags alone.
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
  // Relies on the enum's order: additive and modulate come after translucent and count as
  // translucent too.
  Relevance.bTranslucent = BlendMode >= BLEND_Translucent;
  Relevance.bLit = !bUnlit;
  return Relevance;
}

UMaterialInstanceConstant::UMaterialInstanceConstant() : RenderProxy(this) {}

// Walks up through the instances until a parent of another class answers for itself. Returns null
// when the chain ends without one or 64 links have been followed.
UMaterial* UMaterialInstanceConstant::GetMaterial(INT MaterialPlatform) {
  // A chain of parents that loops ends nowhere.
  UMaterialInterface* Link = Parent;
  for (INT Depth = 0; Link && Depth < 64; ++Depth) {
    if (UMaterialInstanceConstant* Instance = Cast<UMaterialInstanceConstant>(Link)) {
      Link = Instance->Parent;
      continue;
    }
    return Link->GetMaterial(MaterialPlatform);
  }
  return nullptr;
}

// Overwrites the first entry of that name or appends a new one, so repeated sets do not grow the
// array. Only this instance changes, and its value hides any inherited one.
void UMaterialInstanceConstant::SetVectorParameterValue(FName ParameterName, const FLinearColor& Value) {
  for (FVectorParameterValue& Parameter : VectorParameterValues) {
    if (Parameter.ParameterName == ParameterName) {
      Parameter.ParameterValue = Value;
      return;
    }
  }
  FVectorParameterValue& Parameter = VectorParameterValues(VectorParameterValues.Add());
  Parameter.ParameterName = ParameterName;
  Parameter.ParameterValue = Value;
}

// Goes through the render proxy so that this query and rendering resolve a parameter by the same
// rules.
UBOOL UMaterialInstanceConstant::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const {
  return RenderProxy.GetVectorValue(ParameterName, &OutValue);
}

void UMaterialInstanceConstant::SetScalarParameterValue(FName ParameterName, FLOAT Value) {
  for (FScalarParameterValue& Parameter : ScalarParameterValues) {
    if (Parameter.ParameterName == ParameterName) {
      Parameter.ParameterValue = Value;
      return;
    }
  }
  FScalarParameterValue& Parameter = ScalarParameterValues(ScalarParameterValues.Add());
  Parameter.ParameterName = ParameterName;
  Parameter.ParameterValue = Value;
}

// The nearest value wins: if this instance lacks the name, its parent has 0.5 and its grandparent
// 2, the result is 0.5. OutValue is untouched when FALSE is returned.
UBOOL UMaterialInstanceConstant::GetScalarParameterValue(FName ParameterName, FLOAT& OutValue) const {
  for (const FScalarParameterValue& Parameter : ScalarParameterValues) {
    if (Parameter.ParameterName == ParameterName) {
      OutValue = Parameter.ParameterValue;
      return TRUE;
    }
  }
  // Depth-limited so that a loop of parents cannot recurse without end.
  const UMaterialInterface* Ancestor = Parent;
  for (INT Depth = 0; Ancestor && Depth < 64; ++Depth) {
    const UMaterialInstanceConstant* Instance = Cast<UMaterialInstanceConstant>(const_cast<UMaterialInterface*>(Ancestor));
    // Scalars are looked up on instances only, so reaching a base material ends the search.
    if (!Instance) break;
    for (const FScalarParameterValue& Parameter : Instance->ScalarParameterValues) {
      if (Parameter.ParameterName == ParameterName) {
        OutValue = Parameter.ParameterValue;
        return TRUE;
      }
    }
    Ancestor = Instance->Parent;
  }
  return FALSE;
}

FMaterialViewRelevance UMaterialInstanceConstant::GetViewRelevance() const {
  // The fallback for a missing parent is filled by position, so it depends on the field order of
  // FMaterialViewRelevance.
  return Parent ? Parent->GetViewRelevance() : FMaterialViewRelevance{TRUE, FALSE, FALSE, TRUE};
}

// An instance's own physical material overrides whatever its parents provide.
UPhysicalMaterial* UMaterialInstanceConstant::GetPhysicalMaterial() const {
  if (PhysMaterial) return PhysMaterial;
  return Parent ? Parent->GetPhysicalMaterial() : nullptr;
}

// Searches this instance, then its ancestors from nearest to farthest. OutValue may be null when
// the caller only wants to know whether the parameter exists.
UBOOL UMaterialInstanceConstant::FInstanceRenderProxy::GetVectorValue(FName ParameterName,
                                                                      FLinearColor* OutValue) const {
  for (const FVectorParameterValue& Parameter : Instance->VectorParameterValues) {
    if (Parameter.ParameterName == ParameterName) {
      if (OutValue) *OutValue = Parameter.ParameterValue;
      return TRUE;
    }
  }
  // A chain of instances ends at a base material (a parent that is its own descendant is cut off
  // by the depth bound).
  const UMaterialInterface* Parent = Instance->Parent;
  for (INT Depth = 0; Parent && Depth < 64; ++Depth) {
    const UMaterialInstanceConstant* ParentInstance = Cast<UMaterialInstanceConstant>(Parent);
    // Unlike the scalar lookup, the base material's proxy gets the last word, so it can supply a
    // value that no instance sets.
    if (!ParentInstance) return Parent->GetRenderProxy()->GetVectorValue(ParameterName, OutValue);
    for (const FVectorParameterValue& Parameter : ParentInstance->VectorParameterValues) {
      if (Parameter.ParameterName == ParameterName) {
        if (OutValue) *OutValue = Parameter.ParameterValue;
        return TRUE;
      }
    }
    Parent = ParentInstance->Parent;
  }
  return FALSE;
}

// Answers only to the name "Color" and reports every other parameter as not found. The name is
// static so that it is built once rather than on each query.
UBOOL FColoredMaterialRenderProxy::GetVectorValue(FName ParameterName, FLinearColor* OutValue) const {
  static const FName ColorName(TEXT("Color"));
  if (ParameterName != ColorName) return FALSE;
  if (OutValue) *OutValue = Color;
  return TRUE;
}
