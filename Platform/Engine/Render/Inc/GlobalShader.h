// Global shaders: types compiled once per platform, with no material, into that platform's global
// shader map.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnShader.h"
#include "UnShaderPlatform.h"

#include <map>
#include <utility>

class FGlobalShaderType : public TShaderTypeWithCacheTest<UBOOL (*)(EShaderPlatform Platform)> {
public:
  using TShaderTypeWithCacheTest::TShaderTypeWithCacheTest;

  FGlobalShaderType* GetGlobalShaderType() override { return this; }

  UBOOL ShouldCache(EShaderPlatform Platform) const { return !ShouldCacheRef || (*ShouldCacheRef)(Platform); }
  // The type's test and its filter (asked without a material) for that index.
  UBOOL ShouldCachePermutation(EShaderPlatform Platform, DWORD PermutationIndex) const;

  // Compiles one permutation; null when the compile failed.
  FShader* CompileShader(EShaderPlatform Platform, DWORD PermutationIndex);
};

class FGlobalShader : public FShader {
public:
  FGlobalShader() = default;
  explicit FGlobalShader(const CompiledShaderInitializerType& Initializer) : FShader(Initializer) {}
};

// The global shaders of one platform, by type and permutation index (0 for types without
// permutations). The map owns its shaders: it initialises each as a render resource when it is
// added, and releases and deletes them when it goes.
class FGlobalShaderMap {
public:
  explicit FGlobalShaderMap(EShaderPlatform InPlatform) : Platform(InPlatform) {}
  ~FGlobalShaderMap();
  FGlobalShaderMap(const FGlobalShaderMap&) = delete;
  FGlobalShaderMap& operator=(const FGlobalShaderMap&) = delete;

  EShaderPlatform GetPlatform() const { return Platform; }

  // Null when the map holds no such shader.
  FShader* GetShader(const FShaderType* Type, DWORD PermutationIndex = 0) const;
  template <class ShaderClass> ShaderClass* GetShader(DWORD PermutationIndex = 0) const {
    return static_cast<ShaderClass*>(GetShader(&ShaderClass::StaticType, PermutationIndex));
  }
  UBOOL HasShader(const FShaderType* Type, DWORD PermutationIndex = 0) const {
    return GetShader(Type, PermutationIndex) != nullptr;
  }
  // Takes the shader. Refused (FALSE, the shader deleted) when it has no type, was compiled for
  // another platform, or the map holds that type and index already.
  UBOOL AddShader(FShader* Shader);

  INT GetNumShaders() const { return (INT)Shaders.size(); }
  INT GetNumShaders(const FShaderType* Type) const;
  // Ordered by type name, then permutation index.
  TArray<FShader*> GetShaderList() const;

  // Compiles what the registered global types keep for this platform and the map lacks. Failed
  // compiles are logged and left out. Returns how many shaders were added.
  INT CompileMissing();

private:
  EShaderPlatform Platform;
  std::map<std::pair<const FShaderType*, DWORD>, FShader*> Shaders;
};

// The platform's global shader map, made and compiled on first use (on the game thread).
FGlobalShaderMap* GetGlobalShaderMap(EShaderPlatform Platform);
// Frees every global shader map (exit; tests that need a fresh compile).
void ResetGlobalShaderMaps();
