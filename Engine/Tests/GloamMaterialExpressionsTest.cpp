// The game's material nodes through the HLSL translator: the text and type each emits, the flags and
// parameter ranges it records, and its compile errors.
#include "GloamMaterialExpressions.h"
#include "UnMaterial.h"

#include <gtest/gtest.h>

namespace {

// Holds a pixel and a vertex translator, each with a flags record of its own. The test framework
// builds a new fixture for each test, so errors, flags and parameter ranges start empty but pile
// up within a test. That is why many checks look at the last error, or compare against a count
// taken earlier.
class GloamMaterialExpressionsTest : public testing::Test {
protected:
  template <class T> T* Node() { return ConstructObject<T>(T::StaticClass()); }
  FHLSLMaterialTranslator& Pixel() { return PixelTranslator; }

  // Must stand before the translator that takes it, since members are built in declaration order.
  // The translator keeps using this record after construction: tests read it after a Compile, and
  // one sets a permission in it midway.
  FGloamMaterialCompileFlags Flags;
  FHLSLMaterialTranslator PixelTranslator{SF_Pixel, Flags};
  FGloamMaterialCompileFlags VertexFlags;
  FHLSLMaterialTranslator Vertex{SF_Vertex, VertexFlags};
};

TEST_F(GloamMaterialExpressionsTest, BothReflectionSamplersFailWhicheverComesFirst) {
  const TCHAR* const Message = TEXT("Material must use either ReflectionTexture or ReflectionCubeMap expression, not both.");
  // Each order gets a new translator, because the choice of sampler and the error belong to the
  // translator and would spill into the second round.
  for (const UBOOL bTextureFirst : {TRUE, FALSE}) {
    FGloamMaterialCompileFlags Own;
    FHLSLMaterialTranslator Translator(SF_Pixel, Own);
    UMaterialExpression* Texture = Node<UMaterialExpressionReflectionTexture>();
    UMaterialExpression* Cube = Node<UMaterialExpressionReflectionCubeMap>();
    const INT First = (bTextureFirst ? Texture : Cube)->Compile(&Translator);
    EXPECT_NE(First, INDEX_NONE);
    EXPECT_EQ(Translator.GetType(First), MCT_Float4);
    EXPECT_EQ((bTextureFirst ? Cube : Texture)->Compile(&Translator), INDEX_NONE);
    // Stops the test here if the list is empty, since the next line reads its first element.
    ASSERT_EQ(Translator.GetErrors().Num(), 1) << bTextureFirst;
    EXPECT_EQ(Translator.GetErrors()(0), Message);
  }
  // Alone, each takes its default coordinates.
  EXPECT_EQ(Pixel().GetCode(Node<UMaterialExpressionReflectionTexture>()->Compile(&Pixel())),
            TEXT("tex2D(ReflectionTexture,float2(ScreenAlignedPosition(Parameters.ScreenPosition).xy))"));
  // This translator has already sampled the 2D reflection, yet the message is about the type:
  // float3 is no texture type.
  EXPECT_EQ(Pixel().ReflectionSample(MCT_Float3, INDEX_NONE), INDEX_NONE);
  EXPECT_EQ(Pixel().GetErrors().Last(), TEXT("Sampling unknown texture type: float3"));
  // The cube needs a translator of its own, as the fixture's pixel translator has sampled the 2D
  // reflection by now and would refuse it.
  FGloamMaterialCompileFlags CubeFlags;
  FHLSLMaterialTranslator CubeOnly(SF_Pixel, CubeFlags);
  EXPECT_EQ(CubeOnly.GetCode(Node<UMaterialExpressionReflectionCubeMap>()->Compile(&CubeOnly)),
            TEXT("texCUBE(ReflectionTexture,float3(Parameters.WorldReflectionVector.xyz))"));
  // The default coordinates read the reflection vector, so compiling the node has to record that
  // use too.
  EXPECT_TRUE(CubeFlags.bUsesWorldReflectionVector);
}

TEST_F(GloamMaterialExpressionsTest, GameplayAndPrimitiveParametersNameTheirRegisterAndComponent) {
  auto* Gameplay = Node<UMaterialExpressionGameplayParam>();
  // An index packs a register and a component, four to a register: 9 = 2 * 4 + 1 gives register 2,
  // component 1.
  Gameplay->Index = 9;
  EXPECT_EQ(Pixel().GetCode(Gameplay->Compile(&Pixel())), TEXT("GetGameplayParameter(2 - GAMEPLAY_PARAM_BASE, 1)"));
  EXPECT_EQ(Pixel().GetType(Gameplay->Compile(&Pixel())), MCT_Float);
  auto* Primitive = Node<UMaterialExpressionPrimitiveParam>();
  // 26 = 6 * 4 + 2, so register 6, component 2. It is also the highest primitive index accepted
  // here, as 27 is refused below.
  Primitive->Index = 26;
  EXPECT_EQ(Pixel().GetCode(Primitive->Compile(&Pixel())), TEXT("GetPrimitiveParameter(6 - PRIMITIVE_PARAM_BASE, 2)"));
  // The first use sets the minimum outright; the later use of 17 lowers it.
  EXPECT_EQ(Flags.PrimitiveParameterMin, 26);
  EXPECT_FALSE(Flags.bUsesPrimitiveParameters16Or17);
  Primitive->Index = 17;
  Primitive->Compile(&Pixel());
  EXPECT_TRUE(Flags.bUsesPrimitiveParameters16Or17);
  EXPECT_EQ(Flags.PrimitiveParameterMin, 17);
  Primitive->Index = 27;
  EXPECT_EQ(Primitive->Compile(&Pixel()), INDEX_NONE);

  // Index 18 and above, or a vertex shader: no code and no message.
  Gameplay->Index = 18;
  EXPECT_EQ(Gameplay->Compile(&Pixel()), INDEX_NONE);
  Gameplay->Index = 3;
  EXPECT_EQ(Gameplay->Compile(&Vertex), INDEX_NONE);
  // Also covers the primitive index 27 above: it was refused without a message as well.
  EXPECT_EQ(Pixel().GetErrors().Num() + Vertex.GetErrors().Num(), 0);
  // -1 marks a range in which nothing was recorded. The vertex translator refused the node before
  // noting its index.
  EXPECT_EQ(VertexFlags.GameplayParameterMin, -1);

  // Index 14 only where the material allows it.
  Gameplay->Index = 14;
  // Without the permission the result is a constant and not INDEX_NONE, so an expression that uses
  // the node still compiles.
  EXPECT_EQ(Pixel().GetCode(Gameplay->Compile(&Pixel())), TEXT("0.0f"));
  // Read at the time of the Compile, so setting it now changes the next result: 14 = 3 * 4 + 2.
  Flags.bAllowsGameplayParameter14 = TRUE;
  EXPECT_EQ(Pixel().GetCode(Gameplay->Compile(&Pixel())), TEXT("GetGameplayParameter(3 - GAMEPLAY_PARAM_BASE, 2)"));
}

TEST_F(GloamMaterialExpressionsTest, TheEyeFadeDistanceAppendsFourParameters) {
  auto* Fade = Node<UMaterialExpressionQV7EyeFadeDistance>();
  EXPECT_EQ(Fade->GetCaption(), TEXT("QV7: Eye Fade Distance"));
  const INT Code = Fade->Compile(&Pixel());
  EXPECT_EQ(Pixel().GetType(Code), MCT_Float4);
  // The node reads indices 2 to 5, and the recorded range has to span all four. Index 5 = 1 * 4 +
  // 1 is the text looked for below.
  EXPECT_EQ(Flags.GameplayParameterMin, 2);
  EXPECT_EQ(Flags.GameplayParameterMax, 5);
  const FString Text = Pixel().GetCode(Code);
  EXPECT_EQ(Text.Left(7), TEXT("float4("));
  EXPECT_NE(Text.InStr(TEXT("GetGameplayParameter(1 - GAMEPLAY_PARAM_BASE, 1)")), INDEX_NONE) << "index 5";
  // A first index above 17 gives nothing; later ones above 17 are left out.
  EXPECT_EQ(Pixel().GameplayParameterVector(18, 2, 3, 4), INDEX_NONE);
  // 2 and 3 are kept while 20 and 21 are dropped, so the type shrinks to the two components left.
  EXPECT_EQ(Pixel().GetType(Pixel().GameplayParameterVector(2, 3, 20, 21)), MCT_Float2);
}

TEST_F(GloamMaterialExpressionsTest, TransformsCheckTheirInputAndSpaces) {
  auto* Transform = Node<UMaterialExpressionTransform>();
  EXPECT_EQ(Transform->Compile(&Pixel()), INDEX_NONE);
  EXPECT_EQ(Pixel().GetErrors().Last(), TEXT("Missing Transform input vector"));
  Transform->Input.Expression = Node<UMaterialExpressionMaterialFuncLightVector>();
  // The two fields number the spaces differently, so they can't be compared as plain numbers:
  // source 2 and destination 3 are the same space, while 1 and 1 below mean local and view.
  Transform->TransformSourceType = 2;
  Transform->TransformType = 3;
  EXPECT_EQ(Transform->Compile(&Pixel()), INDEX_NONE);
  EXPECT_EQ(Pixel().GetErrors().Last(), TEXT("Source and Destination coordinate spaces must be different"));
  Transform->TransformSourceType = 1;
  Transform->TransformType = 1;
  const INT Code = Transform->Compile(&Pixel());
  // The inner parentheses belong to the input's own code, which the transform wraps unchanged.
  EXPECT_EQ(Pixel().GetCode(Code), TEXT("TransformLocalVectorToView((Parameters.WorldNormal))"));
  EXPECT_EQ(Pixel().GetType(Code), MCT_Float3);
  EXPECT_TRUE(Flags.bUsesWorldNormal);
  // This input yields a float2, which the vector transform refuses. The message quotes the input's
  // code and type.
  Transform->Input.Expression = Node<UMaterialExpressionMaterialFuncLightVector2D>();
  EXPECT_EQ(Transform->Compile(&Pixel()), INDEX_NONE);
  EXPECT_EQ(Pixel().GetErrors().Last(), TEXT("input must be a vector (Parameters.TexCoords[0].xy: float2)"));

  auto* Position = Node<UMaterialExpressionTransformPosition>();
  EXPECT_EQ(Position->Compile(&Pixel()), INDEX_NONE);
  EXPECT_EQ(Pixel().GetErrors().Last(), TEXT("Missing Transform Position input vector"));
  Position->Input.Expression = Node<UMaterialExpressionMaterialFuncLightVector>();
  EXPECT_EQ(Position->Compile(&Pixel()), INDEX_NONE);
  EXPECT_EQ(Pixel().GetErrors().Last(), TEXT("Input must be a float4, append 1 to the vector ((Parameters.WorldNormal): float3)"));
  // A float4 input passes the check that the float3 normal failed.
  Position->Input.Expression = Node<UMaterialExpressionProxyLight>();
  EXPECT_EQ(Pixel().GetCode(Position->Compile(&Pixel())), TEXT("MulMatrix(InvViewProjectionMatrix, PROXY_LIGHT_COLOR_AND_ATT)"));
}

TEST_F(GloamMaterialExpressionsTest, PixelOnlyAndVertexCheckedNodes) {
  EXPECT_EQ(Node<UMaterialExpressionProxyLight>()->Compile(&Vertex), INDEX_NONE);
  EXPECT_EQ(Vertex.GetErrors().Last(), TEXT("Invalid node used in vertex shader input!"));
  // Taken after the first refusal, so the next check shows that the second node adds no error of
  // its own.
  const INT Errors = Vertex.GetErrors().Num();
  EXPECT_EQ(Node<UMaterialExpressionPOMUVDepthOffsets>()->Compile(&Vertex), INDEX_NONE);
  EXPECT_EQ(Vertex.GetErrors().Num(), Errors) << "pixel only: no message";
  EXPECT_EQ(Vertex.GetCode(Node<UMaterialExpressionMaterialFuncLightVector2D>()->Compile(&Vertex)),
            TEXT("Parameters.TexCoords[0].xy"));
  EXPECT_EQ(Pixel().GetCode(Node<UMaterialExpressionRopeUVDepthOffsets>()->Compile(&Pixel())),
            TEXT("Parameters.POMUVDepthOffsets"));
  // The emitted text names the POM offsets, so this flag is what records that the rope node was
  // used.
  EXPECT_TRUE(Flags.bUsesRopeOffsets);
  const INT Depth = Node<UMaterialExpressionSceneDepth>()->Compile(&Pixel());
  EXPECT_EQ(Pixel().GetCode(Depth),
            TEXT("CalcSmallDepthBias(float2(ScreenAlignedPosition(Parameters.ScreenPosition).xy), ObjectDepthBias)"));
  EXPECT_EQ(Pixel().GetType(Depth), MCT_Float1);
}

TEST_F(GloamMaterialExpressionsTest, AMaterialTranslatesItsEmissiveInputAndKeepsItsErrors) {
  auto* Material = ConstructObject<UMaterial>(UMaterial::StaticClass());
  // An unlinked input counts as success, not as a missing expression.
  EXPECT_TRUE(Material->CompileExpressions()) << "nothing linked";
  Material->EmissiveColor.Expression = Node<UMaterialExpressionQV7EyeIntensity>();
  ASSERT_TRUE(Material->CompileExpressions());
  // This node reads index 6 = 1 * 4 + 2, which is also the maximum recorded below.
  EXPECT_EQ(Material->EmissiveCode, TEXT("GetGameplayParameter(1 - GAMEPLAY_PARAM_BASE, 2)"));
  EXPECT_EQ(Material->GameFlags.GameplayParameterMax, 6);
  // A transform without an input fails with one error. The code and the range of the earlier
  // success must not survive it.
  Material->EmissiveColor.Expression = Node<UMaterialExpressionTransform>();
  EXPECT_FALSE(Material->CompileExpressions());
  ASSERT_EQ(Material->CompileErrors.Num(), 1);
  EXPECT_EQ(Material->EmissiveCode, TEXT(""));
  EXPECT_EQ(Material->GameFlags.GameplayParameterMax, -1) << "a fresh translation";
}

}  // namespace
