/*
 * Defines a few small shader types with the engine's macros and checks how the shader type
 * registry describes them. The macros register plain, templated, permuted and mesh-material types
 * under their class names, and the tests look them up, ask for their kind and list the
 * permutations they would compile. Two further types are built on the stack to show that
 * registration follows an object's lifetime. The last test is separate and covers the defines and
 * flags of the compiler environment.
 */
#include "GlobalShader.h"
#include "UnOutputDevice.h"
#include "UnShader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The simplest global type: cached on every platform and without permutations. It is the baseline
// the permuted types are compared with.
class FTypeTestPlainPS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FTypeTestPlainPS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FTypeTestPlainPS() = default;
  explicit FTypeTestPlainPS(const CompiledShaderInitializerType& Initializer) : FGlobalShader(Initializer) {}
};
// The empty first argument is the place of the template prefix, which the templated types below
// fill with template <>. The last two numbers come back as the minimum package version and the
// minimum licensee package version.
IMPLEMENT_SHADER_TYPE(, FTypeTestPlainPS, TEXT("TypeTest"), TEXT("PlainPS"), SF_Pixel, 699, 148);

enum ETypeTestLights { TTL_One, TTL_Two };
// Each value of the argument gives a class with its own StaticType, so every instance needs its
// own IMPLEMENT line below.
template <ETypeTestLights Lights> class TTypeTestLightsVS : public FGlobalShader {
  DECLARE_SHADER_TYPE(TTypeTestLightsVS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform Platform) { return Platform == SP_PCD3D_SM5; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment& Environment) {
    // The template argument reaches the shader source as a define: 1 for TTL_One and 2 for
    // TTL_Two.
    Environment.SetDefine(TEXT("NUM_LIGHTS"), Lights == TTL_One ? 1 : 2);
  }
  TTypeTestLightsVS() = default;
  explicit TTypeTestLightsVS(const CompiledShaderInitializerType& Initializer) : FGlobalShader(Initializer) {}
};
IMPLEMENT_SHADER_TYPE(template <>, TTypeTestLightsVS<TTL_One>, TEXT("TypeTestLights"), TEXT("Main"), SF_Vertex, 699,
                      148);
IMPLEMENT_SHADER_TYPE(template <>, TTypeTestLightsVS<TTL_Two>, TEXT("TypeTestLights"), TEXT("Main"), SF_Vertex, 699,
                      148);

// The filter sees only the index here and ignores the material, so the tests can pass a null one.
// Indices 0, 2 and 4 pass, 1 and 3 do not.
UBOOL KeepEvenPermutations(const FMaterial*, DWORD PermutationIndex) { return PermutationIndex % 2 == 0; }

class FTypeTestPermutedPS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FTypeTestPermutedPS, Global);

public:
  // Refuses one platform by its raw number, so that a refusal by the type can be told apart from
  // one by the filter.
  static UBOOL ShouldCache(EShaderPlatform Platform) { return Platform != 3; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FTypeTestPermutedPS() = default;
  explicit FTypeTestPermutedPS(const CompiledShaderInitializerType& Initializer) : FGlobalShader(Initializer) {}
};
// Seven permutations, indices 0 to 6, of which the filter keeps 0, 2, 4 and 6.
IMPLEMENT_PERMUTED_SHADER_TYPE(, FTypeTestPermutedPS, TEXT("TypeTest"), TEXT("PermutedPS"), SF_Pixel, 699, 148,
                               KeepEvenPermutations, 7);

// Derives from FShader directly and is declared as MeshMaterial, so its cache test takes a
// material and a vertex factory type as well as the platform.
class FTypeTestMeshVS : public FShader {
  DECLARE_SHADER_TYPE(FTypeTestMeshVS, MeshMaterial);

public:
  static UBOOL ShouldCache(EShaderPlatform Platform, const FMaterial*, const FVertexFactoryType*) {
    return Platform == SP_PCD3D_SM5;
  }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FTypeTestMeshVS() = default;
  explicit FTypeTestMeshVS(const CompiledShaderInitializerType& Initializer) : FShader(Initializer) {}
};
IMPLEMENT_PERMUTED_SHADER_TYPE(, FTypeTestMeshVS, TEXT("TypeTestMesh"), TEXT("Main"), SF_Vertex, 699, 148,
                               KeepEvenPermutations, 4);

// Stand in for the two construction functions a type needs. The types built with them are only
// looked up and counted, so no shader is ever wanted from them.
FShader* ConstructNothing() { return nullptr; }
FShader* ConstructNothingCompiled(const FShader::CompiledShaderInitializerType&) { return nullptr; }

TEST(ShaderType, RegistrationMakesEachTypeKnownByItsClassName) {
  FShaderType* Plain = FShaderType::FindShaderTypeByName(TEXT("FTypeTestPlainPS"));
  ASSERT_EQ(Plain, &FTypeTestPlainPS::StaticType);
  EXPECT_STREQ(Plain->GetShaderFilename(), "TypeTest");
  EXPECT_STREQ(Plain->GetFunctionName(), "PlainPS");
  EXPECT_EQ(Plain->GetFrequency(), SF_Pixel);
  EXPECT_EQ(Plain->GetMinPackageVersion(), 699);
  EXPECT_EQ(Plain->GetMinLicenseePackageVersion(), 148);
  // A type without permutations reports -1, not 0 or 1, and has no filter. It still compiles index
  // 0, as the permutation test shows.
  EXPECT_EQ(Plain->GetPermutationCount(), -1);
  EXPECT_EQ(Plain->GetPermutationFilter(), nullptr);

  // Instances of a class template are types of their own, named with their argument.
  FShaderType* One = FShaderType::FindShaderTypeByName(TEXT("TTypeTestLightsVS<TTL_One>"));
  FShaderType* Two = FShaderType::FindShaderTypeByName(TEXT("TTypeTestLightsVS<TTL_Two>"));
  EXPECT_EQ(One, &TTypeTestLightsVS<TTL_One>::StaticType);
  EXPECT_EQ(Two, &TTypeTestLightsVS<TTL_Two>::StaticType);
  // Lookup by name is case sensitive, and a null name finds nothing instead of failing.
  EXPECT_EQ(FShaderType::FindShaderTypeByName(TEXT("ftypetestplainps")), nullptr);
  EXPECT_EQ(FShaderType::FindShaderTypeByName(nullptr), nullptr);

  // Every type has a running number of its own.
  std::vector<DWORD> Indices;
  // Sorting puts equal numbers side by side, so adjacent_find reaching the end proves that no two
  // types share one. The whole list is walked, including the engine's own types.
  for (FShaderType* Type : FShaderType::GetTypeList()) Indices.push_back(Type->GetHashIndex());
  std::sort(Indices.begin(), Indices.end());
  EXPECT_EQ(std::adjacent_find(Indices.begin(), Indices.end()), Indices.end());
}

// Each query returns the type itself when the kind matches and null otherwise, so callers can use
// it as a checked cast.
TEST(ShaderType, KindQueriesAnswerOnlyForTheirOwnKind) {
  FShaderType& Global = FTypeTestPlainPS::StaticType;
  FShaderType& Mesh = FTypeTestMeshVS::StaticType;
  EXPECT_EQ(Global.GetGlobalShaderType(), &FTypeTestPlainPS::StaticType);
  EXPECT_EQ(Global.GetMeshMaterialShaderType(), nullptr);
  EXPECT_EQ(Global.GetMaterialShaderType(), nullptr);
  EXPECT_EQ(Mesh.GetMeshMaterialShaderType(), &FTypeTestMeshVS::StaticType);
  EXPECT_EQ(Mesh.GetGlobalShaderType(), nullptr);
  EXPECT_EQ(Mesh.GetMaterialShaderType(), nullptr);
}

TEST(ShaderType, PermutationsFollowTheCountTheFilterAndTheCacheTest) {
  // Without a count there is still one permutation to compile, index 0.
  EXPECT_EQ(FTypeTestPlainPS::StaticType.GetPermutationsToCompile(nullptr), TArray<DWORD>({0}));
  EXPECT_EQ(FTypeTestPermutedPS::StaticType.GetPermutationsToCompile(nullptr), TArray<DWORD>({0, 2, 4, 6}));

  struct FCase {
    EShaderPlatform Platform;
    DWORD Index;
    UBOOL bExpected;
  };
  // Each refusal has a row where only one rule can be the cause. Index 8 is even and would pass
  // the filter, so only the count of 7 stops it; index 2 on platform 3 passes both count and
  // filter, so only the type's own test stops it.
  const FCase Cases[] = {
      {SP_PCD3D_SM5, 2, TRUE},        {SP_PCD3D_SM5, 3, FALSE},  // refused by the filter
      {SP_PCD3D_SM5, 8, FALSE},                                  // past the count
      {(EShaderPlatform)3, 2, FALSE},                            // refused by the type's test
      {SP_PCD3D_SM3, 0, TRUE},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(FTypeTestPermutedPS::StaticType.ShouldCachePermutation(Case.Platform, Case.Index), Case.bExpected)
        << Case.Platform << " " << Case.Index;
  }
  EXPECT_TRUE(FTypeTestPlainPS::StaticType.ShouldCachePermutation(SP_PCD3D_SM4, 0));
  // A type without permutations accepts index 0 alone, even though its cache test says yes to
  // every platform.
  EXPECT_FALSE(FTypeTestPlainPS::StaticType.ShouldCachePermutation(SP_PCD3D_SM4, 1));

  // A mesh-material type asks its own test and the filter.
  const FMeshMaterialShaderType& Mesh = FTypeTestMeshVS::StaticType;
  EXPECT_TRUE(Mesh.ShouldCachePermutation(SP_PCD3D_SM5, nullptr, nullptr, 2));
  EXPECT_FALSE(Mesh.ShouldCachePermutation(SP_PCD3D_SM5, nullptr, nullptr, 1));
  // Index 2 was accepted on SM5 just above, so here the type's platform test is what refuses it.
  EXPECT_FALSE(Mesh.ShouldCachePermutation(SP_PCD3D_SM4, nullptr, nullptr, 2));
}

TEST(ShaderType, ATypeLeavesTheListWhenDestroyedAndASecondOfOneNameIsReported) {
  // Taken before the block, so the comparison after it does not depend on how many types the
  // program registers.
  const INT Before = FShaderType::GetTypeList().Num();
  {
    FGlobalShaderType Local(TEXT("FTypeTestLocalPS"), TEXT("TypeTest"), TEXT("LocalPS"), SF_Pixel, 0, 0,
                            ConstructNothing, ConstructNothingCompiled, nullptr, nullptr);
    EXPECT_EQ(FShaderType::FindShaderTypeByName(TEXT("FTypeTestLocalPS")), &Local);
    EXPECT_EQ(FShaderType::GetTypeList().Num(), Before + 1);
    // A new type is added at the end of the list.
    EXPECT_EQ(FShaderType::GetTypeList().Last(), &Local);

    // The capture has to be in place before the twin is constructed, because the report comes from
    // the constructor.
    FScopedLogCapture Log;
    // Same name as the first but another function name. The clash is only reported: construction
    // goes on, and the twin is destroyed at the end of the block before the first one.
    FGlobalShaderType Twin(TEXT("FTypeTestLocalPS"), TEXT("TypeTest"), TEXT("TwinPS"), SF_Pixel, 0, 0, ConstructNothing,
                           ConstructNothingCompiled, nullptr, nullptr);
    EXPECT_TRUE(Log.Contains(TEXT("Shader type FTypeTestLocalPS is registered twice")));
  }
  // Both objects are gone by now, so neither the name nor the count may show a trace of them. A
  // type left in the list would be a dangling pointer.
  EXPECT_EQ(FShaderType::FindShaderTypeByName(TEXT("FTypeTestLocalPS")), nullptr);
  EXPECT_EQ(FShaderType::GetTypeList().Num(), Before);
}

TEST(ShaderCompilerEnvironment, DefinitionsAreCaseSensitiveAndFlagsKeptOnce) {
  FShaderCompilerEnvironment Environment;
  Environment.SetDefine(TEXT("NextGen"), TEXT("1"));
  // Same letters in another case, so this is a second define. The integer form is stored as text,
  // and setting it again replaces the value: 0 becomes "-2".
  Environment.SetDefine(TEXT("NEXTGEN"), 0);
  Environment.SetDefine(TEXT("NEXTGEN"), -2);
  Environment.SetDefine(TEXT(""), TEXT("ignored"));
  EXPECT_STREQ(Environment.FindDefine(TEXT("NextGen")), "1");
  EXPECT_STREQ(Environment.FindDefine(TEXT("NEXTGEN")), "-2");
  EXPECT_EQ(Environment.FindDefine(TEXT("nextgen")), nullptr);
  // Two entries remain from four calls: one call replaced a value and the one with an empty name
  // was dropped.
  EXPECT_EQ(Environment.GetDefinitions().size(), 2u);

  Environment.AddCompilerFlag(2);
  Environment.AddCompilerFlag(5);
  // Repeating a flag changes neither the count nor the order, so the result is 2, 5 in order of
  // first use.
  Environment.AddCompilerFlag(2);
  EXPECT_EQ(Environment.GetCompilerFlags(), TArray<DWORD>({2, 5}));
}

}  // namespace
