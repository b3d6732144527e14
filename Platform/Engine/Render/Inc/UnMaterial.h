// Materials as the renderer sees them: an object that gives a render proxy (what the rendering
// thread draws with) and its view relevance (whether it is opaque, masked, translucent, ...).
// Headless: the proxy stands for its material and nothing is shaded.
#pragma once

#include "UnColor.h"
#include "UnMaterialCompiler.h"
#include "UnObject.h"

class UMaterialInterface;
class UMaterial;
class UPhysicalMaterial;

// How a material blends. Values are the engine's.
enum EBlendMode : BYTE {
  BLEND_Opaque = 0,
  BLEND_Masked = 1,
  BLEND_Translucent = 2,
  BLEND_Additive = 3,
  BLEND_Modulate = 4,
  BLEND_MAX = 5,
};
DECLARE_ENUM(EBlendMode)

// Which passes of a view a material takes part in.
struct FMaterialViewRelevance {
  UBOOL bOpaque = FALSE;
  UBOOL bMasked = FALSE;
  UBOOL bTranslucent = FALSE;
  UBOOL bLit = TRUE;
};

// The rendering thread's side of a material.
class FMaterialRenderProxy {
public:
  explicit FMaterialRenderProxy(const UMaterialInterface* InMaterial) : Material(InMaterial) {}
  virtual ~FMaterialRenderProxy() = default;
  const UMaterialInterface* GetMaterialInterface() const { return Material; }
  // The value a vector parameter of that name has for this draw; FALSE when it has none (a base
  // material's parameters keep their authored defaults, which this layer does not hold).
  virtual UBOOL GetVectorValue(FName /*ParameterName*/, FLinearColor* /*OutValue*/) const { return FALSE; }

private:
  const UMaterialInterface* Material;
};

// A material drawn in one colour: its "Color" vector parameter.
class FColoredMaterialRenderProxy : public FMaterialRenderProxy {
public:
  FColoredMaterialRenderProxy(const UMaterialInterface* InMaterial, const FLinearColor& InColor)
      : FMaterialRenderProxy(InMaterial), Color(InColor) {}
  UBOOL GetVectorValue(FName ParameterName, FLinearColor* OutValue) const override;

  FLinearColor Color;
};

class UMaterialInterface : public UObject {
  DECLARE_ABSTRACT_CLASS(UMaterialInterface, UObject, 0, Engine)

public:
  // What surfaces drawn with it are made of (the world's collision reports it); null: unknown.
  NOT_REFLECTED UPhysicalMaterial* PhysMaterial = nullptr;

  virtual FMaterialRenderProxy* GetRenderProxy() const = 0;
  virtual UPhysicalMaterial* GetPhysicalMaterial() const { return PhysMaterial; }
  virtual FMaterialViewRelevance GetViewRelevance() const = 0;
  // The base material it is drawn as on the platform (an instance's, through its parents); null
  // for an instance without one.
  virtual UMaterial* GetMaterial(INT MaterialPlatform = 0) = 0;
};

class UMaterial : public UMaterialInterface {
  DECLARE_CLASS(UMaterial, UMaterialInterface, 0, Engine)

public:
  EBlendMode BlendMode = BLEND_Opaque;
  BITFIELD bUnlit : 1 = 0;
  // The usages (by number, one bit each) it has been compiled for.
  INT UsageFlags = 0;

  // What it is drawn with: the nodes and the emissive input that links them. Loading translates
  // them (pixel stage) into the HLSL text kept here; the messages of a failed translation are kept
  // and logged.
  TArray<UMaterialExpression*> Expressions;
  FExpressionInput EmissiveColor;
  // Game additions: the flags and parameter ranges its translation recorded.
  FGloamMaterialCompileFlags GameFlags;
  NOT_REFLECTED FString EmissiveCode;
  NOT_REFLECTED TArray<FString> CompileErrors;

  UMaterial();
  void PostLoad() override;
  // Translates the emissive input; FALSE (with CompileErrors) when a node failed.
  UBOOL CompileExpressions();
  // Whether it may be used for the usage: so once marked; in the editor an unmarked usage is
  // marked for the next compile and allowed.
  virtual UBOOL CheckMaterialUsage(INT Usage);
  FMaterialRenderProxy* GetRenderProxy() const override { return const_cast<FMaterialRenderProxy*>(&RenderProxy); }
  FMaterialViewRelevance GetViewRelevance() const override;
  UMaterial* GetMaterial(INT /*MaterialPlatform*/ = 0) override { return this; }

private:
  NOT_REFLECTED FMaterialRenderProxy RenderProxy;
};

struct FVectorParameterValue {
  FName ParameterName;
  FLinearColor ParameterValue;
};
DECLARE_STRUCT(FVectorParameterValue)

struct FScalarParameterValue {
  FName ParameterName;
  FLOAT ParameterValue = 0.f;
};
DECLARE_STRUCT(FScalarParameterValue)

// A material drawn as its parent with some parameters given values of its own.
class UMaterialInstanceConstant : public UMaterialInterface {
  DECLARE_CLASS(UMaterialInstanceConstant, UMaterialInterface, 0, Engine)

public:
  UMaterialInterface* Parent = nullptr;
  TArray<FVectorParameterValue> VectorParameterValues;
  TArray<FScalarParameterValue> ScalarParameterValues;

  UMaterialInstanceConstant();
  void SetParent(UMaterialInterface* NewParent) { Parent = NewParent != this ? NewParent : nullptr; }
  // Adds the parameter or changes its value.
  void SetVectorParameterValue(FName ParameterName, const FLinearColor& Value);
  // Its own value, else its parent's; FALSE when neither has one.
  UBOOL GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const;
  void SetScalarParameterValue(FName ParameterName, FLOAT Value);
  // Its own value, else its parent's; FALSE when neither has one.
  UBOOL GetScalarParameterValue(FName ParameterName, FLOAT& OutValue) const;

  FMaterialRenderProxy* GetRenderProxy() const override {
    return const_cast<FInstanceRenderProxy*>(&RenderProxy);
  }
  UMaterial* GetMaterial(INT MaterialPlatform = 0) override;
  // The parent's (an instance without a parent draws as an opaque lit material).
  FMaterialViewRelevance GetViewRelevance() const override;
  UPhysicalMaterial* GetPhysicalMaterial() const override;

private:
  class FInstanceRenderProxy : public FMaterialRenderProxy {
  public:
    explicit FInstanceRenderProxy(const UMaterialInstanceConstant* InInstance)
        : FMaterialRenderProxy(InInstance), Instance(InInstance) {}
    UBOOL GetVectorValue(FName ParameterName, FLinearColor* OutValue) const override;

  private:
    const UMaterialInstanceConstant* Instance;
  };
  NOT_REFLECTED FInstanceRenderProxy RenderProxy;
};
