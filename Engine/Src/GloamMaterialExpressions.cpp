/*
 * Turns material graph nodes into shader source text. A node's Compile first compiles its linked
 * inputs and then calls one translator operation, which checks the shader stage and the arguments,
 * adds a piece of code and returns its index. INDEX_NONE stands for a missing input or a refused
 * operation. Along the way the operations record in the shared Flags what the material uses, so a
 * branch that emits code needing some input also has to set the matching flag.
 */
#include "GloamMaterialExpressions.h"

// == The translator's game operations =================================================================

INT FHLSLMaterialTranslator::ProxyLight() {
  INT Result;
  if (FailsInVertexShader(Result)) return Result;
  return AddCodeChunk(MCT_Float4, TEXT("PROXY_LIGHT_COLOR_AND_ATT"));
}

// Scalars 0 to 17 are packed four to a register: index 14 is register 3, component 2. The shader
// subtracts GAMEPLAY_PARAM_BASE, so the emitted code holds absolute register numbers.
INT FHLSLMaterialTranslator::GameplayParameter(INT Index) {
  if (Frequency != SF_Pixel || Index < 0 || Index > 17) return INDEX_NONE;
  // Where parameter 14 is not allowed it becomes a constant zero and leaves the recorded range
  // alone, since nothing is read.
  if (Index == 14 && !Flags.bAllowsGameplayParameter14) return AddCodeChunk(MCT_Float, TEXT("0.0f"));
  // A negative minimum means that no parameter has been used yet. After indices 6 and 2 the range
  // is 2 to 6.
  Flags.GameplayParameterMin = Flags.GameplayParameterMin < 0 ? Index : Min(Flags.GameplayParameterMin, Index);
  Flags.GameplayParameterMax = Max(Flags.GameplayParameterMax, Index);
  return AddCodeChunk(MCT_Float, TEXT("GetGameplayParameter(%i - GAMEPLAY_PARAM_BASE, %i)"), Index / 4, Index % 4);
}

// Only the first index is required. Later ones above 17 are left out, which makes the vector
// shorter: 2, 3, 4, 18 gives three components. Each part goes through GameplayParameter, so the
// range and the stage check apply to it as well.
INT FHLSLMaterialTranslator::GameplayParameterVector(INT A, INT B, INT C, INT D) {
  if (A > 17) return INDEX_NONE;
  INT Result = GameplayParameter(A);
  for (const INT Next : {B, C, D}) {
    if (Next <= 17) Result = AppendVector(Result, GameplayParameter(Next));
  }
  return Result;
}

// Works like GameplayParameter, but with indices 0 to 26 and a range of its own: index 26 is
// register 6, component 2.
INT FHLSLMaterialTranslator::PrimitiveParameter(INT Index) {
  if (Frequency != SF_Pixel || Index < 0 || Index > 26) return INDEX_NONE;
  Flags.PrimitiveParameterMin = Flags.PrimitiveParameterMin < 0 ? Index : Min(Flags.PrimitiveParameterMin, Index);
  Flags.PrimitiveParameterMax = Max(Flags.PrimitiveParameterMax, Index);
  // These two, components 0 and 1 of register 4, are also reported separately from the range.
  if (Index == 16 || Index == 17) Flags.bUsesPrimitiveParameters16Or17 = TRUE;
  return AddCodeChunk(MCT_Float, TEXT("GetPrimitiveParameter(%i - PRIMITIVE_PARAM_BASE, %i)"), Index / 4, Index % 4);
}

namespace {

const TCHAR* const GScreenAlignedCoordinates = TEXT("float2(ScreenAlignedPosition(Parameters.ScreenPosition).xy)");

}  // namespace

// Both kinds of reflection are read through the same shader name, ReflectionTexture, once as a 2D
// texture and once as a cube map, so one material can't use both.
INT FHLSLMaterialTranslator::ReflectionSample(EMaterialValueType TextureType, INT Coordinates) {
  INT Result;
  if (FailsInVertexShader(Result)) return Result;
  if (TextureType != MCT_Texture2D && TextureType != MCT_TextureCube) {
    return Errorf(TEXT("Sampling unknown texture type: %s"), DescribeMaterialValueType(TextureType));
  }
  (TextureType == MCT_Texture2D ? Flags.bUsesReflectionTexture : Flags.bUsesReflectionCubeMap) = TRUE;
  if (Flags.bUsesReflectionTexture && Flags.bUsesReflectionCubeMap) {
    return Error(TEXT("Material must use either ReflectionTexture or ReflectionCubeMap expression, not both."));
  }
  if (TextureType == MCT_Texture2D) {
    // Without coordinates the pixel's own screen position is used, so the texture lies over the
    // screen.
    const FString Uv = Coordinates != INDEX_NONE ? GetCode(ForceCast(Coordinates, MCT_Float2)) : FString(GScreenAlignedCoordinates);
    return AddCodeChunk(MCT_Float4, TEXT("tex2D(ReflectionTexture,%s)"), *Uv);
  }
  FString Direction;
  if (Coordinates != INDEX_NONE) {
    Direction = GetCode(ForceCast(Coordinates, MCT_Float3));
  } else {
    // The default direction needs the world reflection vector, so only this branch asks for it; a
    // linked direction doesn't.
    Direction = TEXT("float3(Parameters.WorldReflectionVector.xyz)");
    Flags.bUsesWorldReflectionVector = TRUE;
  }
  return AddCodeChunk(MCT_Float4, TEXT("texCUBE(ReflectionTexture,%s)"), *Direction);
}

// Emits a helper call that takes the object's depth bias besides the coordinates. Unlinked
// coordinates fall back to the pixel's screen position.
INT FHLSLMaterialTranslator::SceneDepthBiased(UBOOL /*bNormalize*/, INT Coordinates) {
  INT Result;
  if (FailsInVertexShader(Result)) return Result;
  Flags.bUsesSceneDepth = TRUE;
  const FString Uv = Coordinates != INDEX_NONE ? GetCode(ForceCast(Coordinates, MCT_Float2)) : FString(GScreenAlignedCoordinates);
  return AddCodeChunk(MCT_Float1, TEXT("CalcSmallDepthBias(%s, ObjectDepthBias)"), *Uv);
}

// Accepts float3 or float4 and uses only the first three components, as a direction has no use for
// w.
INT FHLSLMaterialTranslator::VectorTransform(BYTE SourceSpace, BYTE DestinationSpace, INT Input) {
  INT Result;
  if (FailsInVertexShader(Result)) return Result;
  const EMaterialValueType Type = GetType(Input);
  if (Type != MCT_Float3 && Type != MCT_Float4) {
    return Errorf(TEXT("input must be a vector (%s: %s)"), *GetCode(Input), DescribeMaterialValueType(Type));
  }
  // Destination 0 world, 1 view, 2 local, 3 tangent, by source 0 world, 1 local, 2 tangent.
  static const BYTE SourceAsDestination[] = {0, 2, 3};
  if (SourceSpace < 3 && DestinationSpace < 4 && SourceAsDestination[SourceSpace] == DestinationSpace) {
    return Error(TEXT("Source and Destination coordinate spaces must be different"));
  }
  // Rows are sources and columns destinations. The null entries are exactly the same-space pairs
  // rejected above, so a new space needs changes in both tables. Conversions that involve tangent
  // space also pass Parameters.
  static const TCHAR* const Templates[3][4] = {
      {nullptr, TEXT("TransformWorldVectorToView(%s)"), TEXT("TransformWorldVectorToLocal(%s)"),
       TEXT("TransformWorldVectorToTangent(Parameters,%s)")},
      {TEXT("TransformLocalVectorToWorld(%s)"), TEXT("TransformLocalVectorToView(%s)"), nullptr,
       TEXT("TransformLocalVectorToTangent(Parameters,%s)")},
      {TEXT("TransformTangentVectorToWorld(Parameters,%s)"), TEXT("TransformTangentVectorToView(Parameters,%s)"),
       TEXT("TransformTangentVectorToLocal(Parameters,%s)"), nullptr},
  };
  const TCHAR* Template = TEXT("");
  if (SourceSpace >= 3) {
    warnf(TEXT("Invalid SourceCoordType. See EMaterialVectorCoordTransformSource"));
  } else if (DestinationSpace >= 4) {
    warnf(TEXT("Invalid DestCoordType. See EMaterialVectorCoordTransform"));
  } else {
    Template = Templates[SourceSpace][DestinationSpace];
  }
  Flags.bUsesWorldNormal = TRUE;
  const FString Vector = GetCode(ForceCast(Input, MCT_Float3));
  // The input's code is put in by text replacement and the result passed as an argument to a plain
  // %s, so a percent sign in it is not taken for a format.
  return AddCodeChunk(MCT_Float3, TEXT("%s"), *FString(Template).Replace(TEXT("%s"), *Vector));
}

// A position needs its w for the matrix product, hence float4 only. A float3 gets a message of its
// own that tells the artist to append 1.
INT FHLSLMaterialTranslator::TransformPosition(BYTE CoordType, INT Input) {
  INT Result;
  if (FailsInVertexShader(Result)) return Result;
  const EMaterialValueType Type = GetType(Input);
  if (Type == MCT_Float3) {
    return Errorf(TEXT("Input must be a float4, append 1 to the vector (%s: %s)"), *GetCode(Input),
                  DescribeMaterialValueType(Type));
  }
  if (Type != MCT_Float4) return Errorf(TEXT("Input must be a float4 (%s: %s)"), *GetCode(Input), DescribeMaterialValueType(Type));
  if (CoordType != 0) {
    warnf(TEXT("Invalid CoordType. See EMaterialExpressionTransformPosition"));
    return AddCodeChunk(MCT_Float4, TEXT("%s"), TEXT(""));
  }
  // Takes a position through the inverse view-projection matrix. No divide by w is emitted here,
  // so the result stays a float4.
  return AddCodeChunk(MCT_Float4, TEXT("MulMatrix(InvViewProjectionMatrix, %s)"), *GetCode(Input));
}

// The value emitted is the world normal, so that is the input flagged as used.
INT FHLSLMaterialTranslator::MaterialFuncLightVector() {
  INT Result;
  if (FailsInVertexShader(Result)) return Result;
  Flags.bUsesWorldNormal = TRUE;
  return AddCodeChunk(MCT_Float3, TEXT("(Parameters.WorldNormal)"));
}

// Reads the first texture coordinate set. Unlike its 3D counterpart it has no stage check.
INT FHLSLMaterialTranslator::MaterialFuncLightVector2D() {
  Flags.bUsesTextureCoordinates = TRUE;
  return AddCodeChunk(MCT_Float2, TEXT("Parameters.TexCoords[0].xy"));
}

// Outside the pixel shader this returns INDEX_NONE without adding an error text of its own.
INT FHLSLMaterialTranslator::POMUVDepthOffsets() {
  if (Frequency != SF_Pixel) return INDEX_NONE;
  Flags.bUsesPOMOffsets = TRUE;
  return AddCodeChunk(MCT_Float3, TEXT("Parameters.POMUVDepthOffsets"));
}

// Emits the same text as POMUVDepthOffsets; only the flag differs, and that flag is what sets the
// two apart for later steps.
INT FHLSLMaterialTranslator::RopeUVDepthOffsets() {
  if (Frequency != SF_Pixel) return INDEX_NONE;
  Flags.bUsesRopeOffsets = TRUE;
  return AddCodeChunk(MCT_Float3, TEXT("Parameters.POMUVDepthOffsets"));
}

// == The nodes ==========================================================================================

IMPLEMENT_CLASS(UMaterialExpressionProxyLight) {}
INT UMaterialExpressionProxyLight::Compile(FMaterialCompiler* Compiler) { return Compiler->ProxyLight(); }
FString UMaterialExpressionProxyLight::GetCaption() const { return FString(TEXT("QV7: Proxy Light")); }

IMPLEMENT_CLASS(UMaterialExpressionQV7EyeFadeDistance) {}
// Parameters 2 to 5 form a float4 that spans two registers: 2 and 3 end register 0, 4 and 5 begin
// register 1.
INT UMaterialExpressionQV7EyeFadeDistance::Compile(FMaterialCompiler* Compiler) { return Compiler->GameplayParameterVector(2, 3, 4, 5); }
FString UMaterialExpressionQV7EyeFadeDistance::GetCaption() const { return FString(TEXT("QV7: Eye Fade Distance")); }

IMPLEMENT_CLASS(UMaterialExpressionQV7EyeIntensity) {}
INT UMaterialExpressionQV7EyeIntensity::Compile(FMaterialCompiler* Compiler) { return Compiler->GameplayParameter(6); }
FString UMaterialExpressionQV7EyeIntensity::GetCaption() const { return FString(TEXT("QV7: Eye Intensity")); }

IMPLEMENT_CLASS(UMaterialExpressionQV7RainIntensity) {}
// The named nodes have fixed parameter numbers, so whatever fills the gameplay parameters has to
// use the same ones: 0 here, 1 and 6 in its neighbors.
INT UMaterialExpressionQV7RainIntensity::Compile(FMaterialCompiler* Compiler) { return Compiler->GameplayParameter(0); }
FString UMaterialExpressionQV7RainIntensity::GetCaption() const { return FString(TEXT("QV7: Rain Intensity")); }

IMPLEMENT_CLASS(UMaterialExpressionQV7ShadowModeIntensity) {}
INT UMaterialExpressionQV7ShadowModeIntensity::Compile(FMaterialCompiler* Compiler) { return Compiler->GameplayParameter(1); }
FString UMaterialExpressionQV7ShadowModeIntensity::GetCaption() const { return FString(TEXT("QV7: ShadowMode Intensity")); }

IMPLEMENT_CLASS(UMaterialExpressionMaterialFuncLightVector) {}
INT UMaterialExpressionMaterialFuncLightVector::Compile(FMaterialCompiler* Compiler) { return Compiler->MaterialFuncLightVector(); }
FString UMaterialExpressionMaterialFuncLightVector::GetCaption() const { return FString(TEXT("MaterialFunc Light Vector")); }

IMPLEMENT_CLASS(UMaterialExpressionMaterialFuncLightVector2D) {}
INT UMaterialExpressionMaterialFuncLightVector2D::Compile(FMaterialCompiler* Compiler) { return Compiler->MaterialFuncLightVector2D(); }
FString UMaterialExpressionMaterialFuncLightVector2D::GetCaption() const { return FString(TEXT("MaterialFunc Light Vector 2D")); }

IMPLEMENT_CLASS(UMaterialExpressionPOMUVDepthOffsets) {}
INT UMaterialExpressionPOMUVDepthOffsets::Compile(FMaterialCompiler* Compiler) { return Compiler->POMUVDepthOffsets(); }
FString UMaterialExpressionPOMUVDepthOffsets::GetCaption() const { return FString(TEXT("POM Coord and Depth offets")); }

IMPLEMENT_CLASS(UMaterialExpressionRopeUVDepthOffsets) {}
INT UMaterialExpressionRopeUVDepthOffsets::Compile(FMaterialCompiler* Compiler) { return Compiler->RopeUVDepthOffsets(); }
FString UMaterialExpressionRopeUVDepthOffsets::GetCaption() const { return FString(TEXT("Rope Coord offets and clip")); }

IMPLEMENT_CLASS(UMaterialExpressionGameplayParam) { PROPERTY(Index, CPF_Edit); }
// The index is free to edit and is not checked here; the translator answers one outside 0 to 17
// with INDEX_NONE.
INT UMaterialExpressionGameplayParam::Compile(FMaterialCompiler* Compiler) { return Compiler->GameplayParameter(Index); }
FString UMaterialExpressionGameplayParam::GetCaption() const { return FString(TEXT("GameplayParameter")); }

IMPLEMENT_CLASS(UMaterialExpressionPrimitiveParam) { PROPERTY(Index, CPF_Edit); }
INT UMaterialExpressionPrimitiveParam::Compile(FMaterialCompiler* Compiler) { return Compiler->PrimitiveParameter(Index); }
FString UMaterialExpressionPrimitiveParam::GetCaption() const { return FString(TEXT("PrimitiveParameter")); }

IMPLEMENT_CLASS(UMaterialExpressionReflectionTexture) { PROPERTY(Coordinates, CPF_Edit); }
INT UMaterialExpressionReflectionTexture::Compile(FMaterialCompiler* Compiler) {
  // The input is compiled first so that its code exists before the sample refers to it. INDEX_NONE
  // tells the translator to use the screen position.
  const INT Uv = Coordinates.IsLinked() ? Coordinates.Compile(Compiler) : INDEX_NONE;
  return Compiler->ReflectionSample(MCT_Texture2D, Uv);
}
FString UMaterialExpressionReflectionTexture::GetCaption() const { return FString(TEXT("Reflection Texture")); }

IMPLEMENT_CLASS(UMaterialExpressionReflectionCubeMap) { PROPERTY(Direction, CPF_Edit); }
INT UMaterialExpressionReflectionCubeMap::Compile(FMaterialCompiler* Compiler) {
  // Left unlinked, the direction becomes the world reflection vector.
  const INT Vector = Direction.IsLinked() ? Direction.Compile(Compiler) : INDEX_NONE;
  return Compiler->ReflectionSample(MCT_TextureCube, Vector);
}
FString UMaterialExpressionReflectionCubeMap::GetCaption() const { return FString(TEXT("Reflection CubeMap")); }

IMPLEMENT_CLASS(UMaterialExpressionSceneDepth) {
  PROPERTY(Coordinates, CPF_Edit);
  PROPERTY_INT(Flags, CPF_Edit);
}
INT UMaterialExpressionSceneDepth::Compile(FMaterialCompiler* Compiler) {
  const INT Uv = Coordinates.IsLinked() ? Coordinates.Compile(Compiler) : INDEX_NONE;
  // Only the lowest bit of Flags is passed on.
  return Compiler->SceneDepthBiased((Flags & 1) != 0, Uv);
}
FString UMaterialExpressionSceneDepth::GetCaption() const { return FString(TEXT("Scene Depth")); }

IMPLEMENT_CLASS(UMaterialExpressionTransform) {
  PROPERTY(Input, CPF_Edit);
  PROPERTY(TransformSourceType, CPF_Edit);
  PROPERTY(TransformType, CPF_Edit);
}
INT UMaterialExpressionTransform::Compile(FMaterialCompiler* Compiler) {
  // There is no sensible default for the vector, so unlike the reflection nodes an unlinked input
  // is an error.
  if (!Input.IsLinked()) return Compiler->Error(TEXT("Missing Transform input vector"));
  return Compiler->VectorTransform(TransformSourceType, TransformType, Input.Compile(Compiler));
}
FString UMaterialExpressionTransform::GetCaption() const { return FString(TEXT("Vector Transform")); }

IMPLEMENT_CLASS(UMaterialExpressionTransformPosition) {
  PROPERTY(Input, CPF_Edit);
  PROPERTY(TransformType, CPF_Edit);
}
INT UMaterialExpressionTransformPosition::Compile(FMaterialCompiler* Compiler) {
  // Checked before Input.Compile, so a missing link gets this message and not the translator's
  // complaint about the type.
  if (!Input.IsLinked()) return Compiler->Error(TEXT("Missing Transform Position input vector"));
  return Compiler->TransformPosition(TransformType, Input.Compile(Compiler));
}
FString UMaterialExpressionTransformPosition::GetCaption() const { return FString(TEXT("Position Transform")); }
