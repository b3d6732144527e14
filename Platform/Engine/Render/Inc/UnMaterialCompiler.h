// The material compiler: a material's expression nodes compile themselves, input first, into code
// chunks of a typed value; the HLSL translator keeps each chunk's text and type, so that the
// material's shader source can be written from them. Headless: the text is kept, no shader is
// compiled from it.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnShaderPlatform.h"
#include "UnString.h"

class FMaterialCompiler;
class UMaterialExpression;

// The value types of code chunks (a mask: any-float matches each float width).
enum EMaterialValueType : DWORD {
  MCT_Float1 = 1,
  MCT_Float2 = 2,
  MCT_Float3 = 4,
  MCT_Float4 = 8,
  MCT_Float = 15,
  MCT_Texture2D = 16,
  MCT_TextureCube = 32,
  MCT_Unknown = 0,
};
// "float", "float2", ...: the name of a type in messages and code.
const TCHAR* DescribeMaterialValueType(EMaterialValueType Type);

// A link to another node's output.
struct FExpressionInput {
  UMaterialExpression* Expression = nullptr;
  INT OutputIndex = 0;
  // INDEX_NONE when nothing is linked.
  INT Compile(FMaterialCompiler* Compiler);
  UBOOL IsLinked() const { return Expression != nullptr; }
};
DECLARE_STRUCT(FExpressionInput)

class UMaterialExpression : public UObject {
  DECLARE_CLASS(UMaterialExpression, UObject, CLASS_Abstract, Engine)

public:
  // The code chunk of its output (INDEX_NONE: no result; errors go through the compiler).
  virtual INT Compile(FMaterialCompiler* Compiler);
  // Its caption in the material editor.
  virtual FString GetCaption() const;
};

// -- Game additions: what the game's nodes record on the material they compile into (Engine/Src/
// GloamMaterialExpressions.cpp). Index ranges start at -1 (none read).
struct FGloamMaterialCompileFlags {
  UBOOL bUsesReflectionTexture = FALSE;
  UBOOL bUsesReflectionCubeMap = FALSE;
  UBOOL bUsesWorldReflectionVector = FALSE;
  UBOOL bUsesWorldNormal = FALSE;
  UBOOL bUsesTextureCoordinates = FALSE;
  UBOOL bUsesSceneDepth = FALSE;
  UBOOL bUsesPOMOffsets = FALSE;
  UBOOL bUsesRopeOffsets = FALSE;
  UBOOL bUsesPrimitiveParameters16Or17 = FALSE;
  INT GameplayParameterMin = -1, GameplayParameterMax = -1;
  INT PrimitiveParameterMin = -1, PrimitiveParameterMax = -1;
  // The material's own test for gameplay parameter 14 (its usage flag).
  UBOOL bAllowsGameplayParameter14 = FALSE;
};

class FMaterialCompiler {
public:
  virtual ~FMaterialCompiler() = default;
  // Records the message against the node being compiled; INDEX_NONE.
  virtual INT Error(const TCHAR* Text) = 0;
  INT Errorf(const TCHAR* Format, ...) GLOAM_PRINTF(2, 3);
  virtual EShaderFrequency GetShaderFrequency() const = 0;
  virtual EMaterialValueType GetType(INT Code) = 0;
  virtual INT Constant(FLOAT X) = 0;
  // The chunk as a value of the type (components dropped or the last one repeated).
  virtual INT ForceCast(INT Code, EMaterialValueType DestType) = 0;
  // A's components followed by B's.
  virtual INT AppendVector(INT A, INT B) = 0;

  // Game additions (Engine/Src/GloamMaterialExpressions.cpp).
  virtual INT ProxyLight() = 0;
  virtual INT GameplayParameter(INT Index) = 0;
  virtual INT GameplayParameterVector(INT A, INT B, INT C, INT D) = 0;
  virtual INT PrimitiveParameter(INT Index) = 0;
  virtual INT ReflectionSample(EMaterialValueType TextureType, INT Coordinates) = 0;
  virtual INT SceneDepthBiased(UBOOL bNormalize, INT Coordinates) = 0;
  virtual INT VectorTransform(BYTE SourceSpace, BYTE DestinationSpace, INT Input) = 0;
  virtual INT TransformPosition(BYTE CoordType, INT Input) = 0;
  virtual INT MaterialFuncLightVector() = 0;
  virtual INT MaterialFuncLightVector2D() = 0;
  virtual INT POMUVDepthOffsets() = 0;
  virtual INT RopeUVDepthOffsets() = 0;
};

// The HLSL translator: chunks of text and type, compile errors, and the material's flags it sets.
class FHLSLMaterialTranslator : public FMaterialCompiler {
public:
  struct FShaderCodeChunk {
    FString Code;
    EMaterialValueType Type = MCT_Unknown;
  };

  FHLSLMaterialTranslator(EShaderFrequency InFrequency, FGloamMaterialCompileFlags& InFlags)
      : Frequency(InFrequency), Flags(InFlags) {}

  INT Error(const TCHAR* Text) override;
  EShaderFrequency GetShaderFrequency() const override { return Frequency; }
  EMaterialValueType GetType(INT Code) override;
  INT Constant(FLOAT X) override;
  INT ForceCast(INT Code, EMaterialValueType DestType) override;
  INT AppendVector(INT A, INT B) override;

  INT ProxyLight() override;
  INT GameplayParameter(INT Index) override;
  INT GameplayParameterVector(INT A, INT B, INT C, INT D) override;
  INT PrimitiveParameter(INT Index) override;
  INT ReflectionSample(EMaterialValueType TextureType, INT Coordinates) override;
  INT SceneDepthBiased(UBOOL bNormalize, INT Coordinates) override;
  INT VectorTransform(BYTE SourceSpace, BYTE DestinationSpace, INT Input) override;
  INT TransformPosition(BYTE CoordType, INT Input) override;
  INT MaterialFuncLightVector() override;
  INT MaterialFuncLightVector2D() override;
  INT POMUVDepthOffsets() override;
  INT RopeUVDepthOffsets() override;

  // The chunk's text; empty for INDEX_NONE.
  FString GetCode(INT Code) const;
  const TArray<FString>& GetErrors() const { return Errors; }
  const FGloamMaterialCompileFlags& GetFlags() const { return Flags; }

protected:
  // A new chunk of the formatted text and its type.
  INT AddCodeChunk(EMaterialValueType Type, const TCHAR* Format, ...) GLOAM_PRINTF(3, 4);
  // The invalid result of a vertex-shader compile, with its message; FALSE otherwise.
  UBOOL FailsInVertexShader(INT& OutResult);

  EShaderFrequency Frequency;
  FGloamMaterialCompileFlags& Flags;
  TArray<FShaderCodeChunk> Chunks;
  TArray<FString> Errors;
};
