/*
 * Checks the global shader maps: which types and permutations each platform gets, what a map
 * refuses to take, and when its shaders get their RHI objects. Three shader types are registered
 * with different rules: one for every platform, one for a range of platforms, and one with several
 * permutations of which one is refused. GetGlobalShaderMap makes a map on the first request and
 * returns the same one afterwards, so the fixture resets the maps around each test.
 */
#include "GlobalShader.h"
#include "NullRHI.h"
#include "RenderTestSupport.h"
#include "UnShaderCompiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Two types of one source with different entry points, one for every platform and one for SM5 only.
class FMapTestBloomVS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FMapTestBloomVS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FMapTestBloomVS() = default;
  explicit FMapTestBloomVS(const CompiledShaderInitializerType& Initializer) : FGlobalShader(Initializer) {}
};
IMPLEMENT_SHADER_TYPE(, FMapTestBloomVS, TEXT("MapTestBloom"), TEXT("BloomVS"), SF_Vertex, 699, 148);

class FMapTestBloomHS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FMapTestBloomHS, Global);

public:
  // A range over the enum values with both ends included, so SM4 falls outside it and SM5 is its
  // first member.
  static UBOOL ShouldCache(EShaderPlatform Platform) { return Platform >= SP_PCD3D_SM5 && Platform <= SP_Duriro; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FMapTestBloomHS() = default;
  explicit FMapTestBloomHS(const CompiledShaderInitializerType& Initializer) : FGlobalShader(Initializer) {}
};
IMPLEMENT_SHADER_TYPE(, FMapTestBloomHS, TEXT("MapTestBloom"), TEXT("BloomHS"), SF_Hull, 699, 148);

// Global shaders are asked about with no material, hence the null test. With five indices,
// refusing 3 leaves 0, 1, 2 and 4.
UBOOL RefuseThree(const FMaterial* Material, DWORD PermutationIndex) {
  return Material == nullptr && PermutationIndex != 3;
}

class FMapTestLightsPS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FMapTestLightsPS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform Platform) { return Platform != 3; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment& Environment) {
    // The headless compiler writes the defines into the code, so the index a shader was compiled
    // with can be read back from its bytes.
    Environment.SetDefine(TEXT("LIGHT_COMBINATION"), (INT)Environment.PermutationIndex);
  }
  FMapTestLightsPS() = default;
  explicit FMapTestLightsPS(const CompiledShaderInitializerType& Initializer) : FGlobalShader(Initializer) {}
};
// The last argument is the number of permutations, so the indices run from 0 to 4.
IMPLEMENT_PERMUTED_SHADER_TYPE(, FMapTestLightsPS, TEXT("MapTestLights"), TEXT("Main"), SF_Pixel, 699, 148, RefuseThree,
                               5);

class ShaderGlobalMapTest : public testing::Test {
protected:
  void SetUp() override { ResetGlobalShaderMaps(); }
  void TearDown() override { ResetGlobalShaderMaps(); }
};

TEST_F(ShaderGlobalMapTest, EachPlatformGetsTheTypesThatCacheForItAndEveryKeptPermutation) {
  FGlobalShaderMap* SM4 = GetGlobalShaderMap(SP_PCD3D_SM4);
  FGlobalShaderMap* SM5 = GetGlobalShaderMap(SP_PCD3D_SM5);
  ASSERT_NE(SM4, nullptr);
  EXPECT_EQ(GetGlobalShaderMap(SP_PCD3D_SM4), SM4);  // made once
  EXPECT_EQ(SM4->GetPlatform(), SP_PCD3D_SM4);

  EXPECT_NE(SM4->GetShader<FMapTestBloomVS>(), nullptr);
  // The type does not cache for SM4. The lookup gives null and does not compile the shader on
  // demand.
  EXPECT_EQ(SM4->GetShader<FMapTestBloomHS>(), nullptr);
  EXPECT_NE(SM5->GetShader<FMapTestBloomHS>(), nullptr);

  // Indices 0 to 4 less the refused 3, each compiled with its own index.
  EXPECT_EQ(SM5->GetNumShaders(&FMapTestLightsPS::StaticType), 4);
  EXPECT_EQ(SM5->GetShader<FMapTestLightsPS>(3), nullptr);
  for (DWORD Index : {0u, 1u, 2u, 4u}) {
    FMapTestLightsPS* Shader = SM5->GetShader<FMapTestLightsPS>(Index);
    ASSERT_NE(Shader, nullptr) << Index;
    EXPECT_EQ(Shader->GetPermutationIndex(), Index);
    EXPECT_EQ(Shader->GetType(), &FMapTestLightsPS::StaticType);
    EXPECT_EQ(Shader->GetTarget(), FShaderTarget(SF_Pixel, SP_PCD3D_SM5));
    const std::string Code((const char*)Shader->GetCode().GetData(), Shader->GetCode().Num());
    // The newline closes the number, so index 1 can't be matched by a longer one such as 10.
    EXPECT_NE(Code.find("LIGHT_COMBINATION=" + std::to_string(Index) + "\n"), std::string::npos) << Code;
  }

  // One source, two entry points: compiled independently.
  EXPECT_NE(SM5->GetShader<FMapTestBloomVS>()->GetCode(), SM5->GetShader<FMapTestBloomHS>()->GetCode());

  // The list is ordered by type name, then index.
  const TArray<FShader*> List = SM5->GetShaderList();
  EXPECT_EQ(List.Num(), SM5->GetNumShaders());
  // Equal names need a strictly rising index, so the loop also fails on a shader listed twice.
  for (INT Index = 1; Index < List.Num(); ++Index) {
    const INT Order = strcmp(List[Index - 1]->GetType()->GetName(), List[Index]->GetType()->GetName());
    EXPECT_TRUE(Order < 0 ||
                (Order == 0 && List[Index - 1]->GetPermutationIndex() < List[Index]->GetPermutationIndex()));
  }
}

TEST_F(ShaderGlobalMapTest, AMapRefusesASecondShaderOfATypeAndIndexAndShadersOfOtherPlatforms) {
  // A map of the test's own, so the shaders added here don't reach the shared ones.
  FGlobalShaderMap Map(SP_PCD3D_SM5);
  const INT Count = Map.CompileMissing();
  EXPECT_EQ(Map.GetNumShaders(), Count);
  // Returns the number added, which is 0 once nothing is missing.
  EXPECT_EQ(Map.CompileMissing(), 0);

  // Index 0 of this type was filled by CompileMissing, so a second shader for it is refused.
  EXPECT_FALSE(Map.AddShader(FMapTestBloomVS::StaticType.CompileShader(SP_PCD3D_SM5, 0)));
  EXPECT_FALSE(Map.AddShader(FMapTestLightsPS::StaticType.CompileShader(SP_PCD3D_SM3, 7)));
  EXPECT_FALSE(Map.AddShader(nullptr));
  // The refusal rule only steers what CompileMissing makes. AddShader does not ask it, so index 3
  // is free and the shader is taken.
  EXPECT_TRUE(Map.AddShader(FMapTestLightsPS::StaticType.CompileShader(SP_PCD3D_SM5, 3)));
  EXPECT_EQ(Map.GetNumShaders(), Count + 1);
}

TEST_F(ShaderGlobalMapTest, ShadersGetTheirRHIObjectsAndKeepTheirCode) {
  FScopedNullRHI RHI;
  FGlobalShaderMap* Map = GetGlobalShaderMap(SP_PCD3D_SM5);
  FMapTestBloomVS* Vertex = Map->GetShader<FMapTestBloomVS>();
  FMapTestBloomHS* Hull = Map->GetShader<FMapTestBloomHS>();
  // Both are used through their pointers below, so the test stops here if either is missing.
  ASSERT_TRUE(Vertex && Hull);
  ASSERT_NE(Vertex->GetVertexShader(), nullptr);
  ASSERT_NE(Hull->GetHullShader(), nullptr);
  // Only the getter of the shader's own stage returns an object.
  EXPECT_EQ(Vertex->GetPixelShader(), nullptr);
  EXPECT_EQ(Vertex->GetVertexShader()->CodeSize, Vertex->GetCode().Num());
  EXPECT_GT(Vertex->GetCode().Num(), 0);  // a cache saved later still has it

  // Without an RHI the shaders wait; the RHI's start creates them.
  ResetGlobalShaderMaps();
  // Ends the RHI that the scoped object started; RHIInit below starts one again before that object
  // goes out of scope. Vertex and Hull came from the map just reset, so the rest asks the new map.
  RHIExit();
  FGlobalShaderMap* Later = GetGlobalShaderMap(SP_PCD3D_SM5);
  EXPECT_EQ(Later->GetShader<FMapTestBloomVS>()->GetVertexShader(), nullptr);
  RHIInit(TRUE);
  // The same map and shader as before: the RHI's start filled in the missing object, with no new
  // map requested.
  EXPECT_NE(Later->GetShader<FMapTestBloomVS>()->GetVertexShader(), nullptr);
}

}  // namespace
