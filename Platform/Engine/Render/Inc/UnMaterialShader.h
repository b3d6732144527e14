// Vertex-factory types and a material's shaders. A vertex-factory type names a kind of vertex
// factory and says which materials and shader types it is compiled with; it joins the global list
// when its static record is constructed. A material resource (FMaterial) compiles the mesh-material
// shader types, per vertex-factory type and permutation, into its shader map, and looks them up
// there when it is drawn; a missing one is fatal.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnMaterial.h"
#include "UnShader.h"
#include "UnShaderPlatform.h"
#include "UnString.h"

#include <map>
#include <tuple>

class FShaderCompilerEnvironment;

class FVertexFactoryType {
public:
  typedef UBOOL (*ShouldCacheType)(EShaderPlatform Platform, const FMaterial* Material, const FShaderType* ShaderType);
  typedef void (*ModifyCompilationEnvironmentType)(EShaderPlatform Platform, FShaderCompilerEnvironment& Environment);

  // Joins the list of vertex-factory types.
  FVertexFactoryType(const TCHAR* InName, const TCHAR* InShaderFilename, UBOOL bInUsedWithMaterials,
                     UBOOL bInSupportsStaticLighting, UBOOL bInSupportsDynamicLighting,
                     UBOOL bInSupportsPrecisePrevWorldPos, UBOOL bInUsesLocalToWorld,
                     UBOOL bInSupportsTessellationShaders, ShouldCacheType InShouldCache,
                     ModifyCompilationEnvironmentType InModifyCompilationEnvironment, INT InMinPackageVersion,
                     INT InMinLicenseePackageVersion);
  ~FVertexFactoryType();
  FVertexFactoryType(const FVertexFactoryType&) = delete;
  FVertexFactoryType& operator=(const FVertexFactoryType&) = delete;

  const TCHAR* GetName() const { return Name; }
  const TCHAR* GetShaderFilename() const { return ShaderFilename; }
  UBOOL IsUsedWithMaterials() const { return bUsedWithMaterials; }
  UBOOL SupportsStaticLighting() const { return bSupportsStaticLighting; }
  UBOOL SupportsDynamicLighting() const { return bSupportsDynamicLighting; }
  UBOOL SupportsPrecisePrevWorldPos() const { return bSupportsPrecisePrevWorldPos; }
  UBOOL UsesLocalToWorld() const { return bUsesLocalToWorld; }
  UBOOL SupportsTessellationShaders() const { return bSupportsTessellationShaders; }
  INT GetMinPackageVersion() const { return MinPackageVersion; }
  INT GetMinLicenseePackageVersion() const { return MinLicenseePackageVersion; }
  // The type's own test (TRUE without one).
  UBOOL ShouldCache(EShaderPlatform Platform, const FMaterial* Material, const FShaderType* ShaderType) const {
    return !ShouldCacheRef || (*ShouldCacheRef)(Platform, Material, ShaderType);
  }
  void ModifyCompilationEnvironment(EShaderPlatform Platform, FShaderCompilerEnvironment& Environment) const {
    if (ModifyCompilationEnvironmentRef) (*ModifyCompilationEnvironmentRef)(Platform, Environment);
  }

  static const TArray<FVertexFactoryType*>& GetTypeList();
  static FVertexFactoryType* FindVertexFactoryType(const TCHAR* TypeName);

private:
  const TCHAR* Name;
  const TCHAR* ShaderFilename;
  UBOOL bUsedWithMaterials;
  UBOOL bSupportsStaticLighting;
  UBOOL bSupportsDynamicLighting;
  UBOOL bSupportsPrecisePrevWorldPos;
  UBOOL bUsesLocalToWorld;
  UBOOL bSupportsTessellationShaders;
  ShouldCacheType ShouldCacheRef;
  ModifyCompilationEnvironmentType ModifyCompilationEnvironmentRef;
  INT MinPackageVersion;
  INT MinLicenseePackageVersion;
};

// The local vertex factory's type ("FLocalVertexFactory").
extern FVertexFactoryType GLocalVertexFactoryType;

// A material as the shaders see it: its blend mode, lighting and usage flags, and the mesh shaders
// compiled for it.
class FMaterial {
public:
  FMaterial(const TCHAR* InName, EBlendMode InBlendMode, UBOOL bInLit, DWORD InUsageFlags)
      : Name(InName), BlendMode(InBlendMode), bLit(bInLit), UsageFlags(InUsageFlags) {}
  virtual ~FMaterial();
  FMaterial(const FMaterial&) = delete;
  FMaterial& operator=(const FMaterial&) = delete;

  const FString& GetFriendlyName() const { return Name; }
  EBlendMode GetBlendMode() const { return BlendMode; }
  UBOOL IsLit() const { return bLit; }
  UBOOL IsTranslucent() const { return BlendMode != BLEND_Opaque && BlendMode != BLEND_Masked; }
  // The usage of that number (a bit of the flags) is set.
  UBOOL HasUsage(INT Usage) const { return Usage >= 0 && Usage < 32 && (UsageFlags & (1u << Usage)) != 0; }
  DWORD GetUsageFlags() const { return UsageFlags; }
  // "0x%08X" of the flags, for messages.
  FString GetUsageText() const;
  // The material's own say (the engine's materials accept every type).
  virtual UBOOL ShouldCache(EShaderPlatform /*Platform*/, const FShaderType* /*ShaderType*/,
                            const FVertexFactoryType* /*VertexFactoryType*/) const {
    return TRUE;
  }

  // Compiles every mesh-material type for every vertex-factory type used with materials, where
  // the material, the vertex factory and the type (with its permutation filter) agree. Returns how
  // many shaders were added; the earlier platform's shaders go.
  INT CacheShaders(EShaderPlatform Platform);
  // The compiled shader of the type, vertex factory and permutation; a missing one is fatal.
  FShader* GetShader(const FMeshMaterialShaderType* Type, const FVertexFactoryType* VertexFactoryType,
                     DWORD PermutationIndex = 0) const;
  // The same, null when missing.
  FShader* FindShader(const FShaderType* Type, const FVertexFactoryType* VertexFactoryType,
                      DWORD PermutationIndex = 0) const;
  INT GetNumShaders(const FShaderType* Type, const FVertexFactoryType* VertexFactoryType) const;
  INT GetNumShaders() const { return (INT)Shaders.size(); }
  EShaderPlatform GetCachedPlatform() const { return CachedPlatform; }

private:
  void ReleaseShaders();
  FString Name;
  EBlendMode BlendMode;
  UBOOL bLit;
  DWORD UsageFlags;
  EShaderPlatform CachedPlatform = SP_PCD3D_SM3;
  std::map<std::tuple<const FVertexFactoryType*, const FShaderType*, DWORD>, FShader*> Shaders;
};
