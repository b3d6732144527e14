/*
 * Keeps a global registry of vertex factory types and, for each material, a map of compiled
 * shaders keyed by vertex factory, shader type and permutation. CacheShaders fills the map by
 * crossing the two type registries, filtering the pairs and compiling what is missing; FindShader,
 * GetShader and GetNumShaders then read it. The material owns the shaders, and the map holds one
 * platform's shaders at a time. CacheShaders must therefore run before GetShader, which treats a
 * missing entry as a fatal error.
 */
#include "UnMaterialShader.h"

#include "RenderResource.h"
#include "UnCString.h"
#include "UnOutputDevice.h"
#include "UnShaderCompiler.h"

namespace {

TArray<FVertexFactoryType*>& GetMutableVertexFactoryTypes() {
  // Built on the first call, so static factory types can register whatever order files are
  // initialised in. The list is never deleted, because their destructors still remove themselves
  // from it during exit.
  static TArray<FVertexFactoryType*>* List = new TArray<FVertexFactoryType*>();
  return *List;
}

}  // namespace

FVertexFactoryType GLocalVertexFactoryType(TEXT("FLocalVertexFactory"), TEXT("LocalVertexFactory"), TRUE, TRUE, TRUE,
                                           TRUE, TRUE, TRUE, nullptr, nullptr, 0, 0);

FVertexFactoryType::FVertexFactoryType(const TCHAR* InName, const TCHAR* InShaderFilename, UBOOL bInUsedWithMaterials,
                                       UBOOL bInSupportsStaticLighting, UBOOL bInSupportsDynamicLighting,
                                       UBOOL bInSupportsPrecisePrevWorldPos, UBOOL bInUsesLocalToWorld,
                                       UBOOL bInSupportsTessellationShaders, ShouldCacheType InShouldCache,
                                       ModifyCompilationEnvironmentType InModifyCompilationEnvironment,
                                       INT InMinPackageVersion, INT InMinLicenseePackageVersion)
    : Name(InName),
      ShaderFilename(InShaderFilename),
      bUsedWithMaterials(bInUsedWithMaterials),
      bSupportsStaticLighting(bInSupportsStaticLighting),
      bSupportsDynamicLighting(bInSupportsDynamicLighting),
      bSupportsPrecisePrevWorldPos(bInSupportsPrecisePrevWorldPos),
      bUsesLocalToWorld(bInUsesLocalToWorld),
      bSupportsTessellationShaders(bInSupportsTessellationShaders),
      ShouldCacheRef(InShouldCache),
      ModifyCompilationEnvironmentRef(InModifyCompilationEnvironment),
      MinPackageVersion(InMinPackageVersion),
      MinLicenseePackageVersion(InMinLicenseePackageVersion) {
  // The lookup has to come before AddItem, or the type would find itself. A duplicate is still
  // added after the warning, but a search by name keeps returning the earlier one.
  if (FindVertexFactoryType(Name)) warnf(TEXT("Vertex factory type %s is registered twice"), Name);
  GetMutableVertexFactoryTypes().AddItem(this);
}

FVertexFactoryType::~FVertexFactoryType() { GetMutableVertexFactoryTypes().RemoveSingleItem(this); }

const TArray<FVertexFactoryType*>& FVertexFactoryType::GetTypeList() { return GetMutableVertexFactoryTypes(); }

FVertexFactoryType* FVertexFactoryType::FindVertexFactoryType(const TCHAR* TypeName) {
  if (!TypeName) return nullptr;
  for (FVertexFactoryType* Type : GetMutableVertexFactoryTypes()) {
    if (appStrcmp(Type->GetName(), TypeName) == 0) return Type;
  }
  return nullptr;
}

FMaterial::~FMaterial() { ReleaseShaders(); }

// Each shader's rendering resource is released and flushed before the delete, so the rendering
// thread is finished with the object by the time its memory goes. Clearing the map last leaves no
// dangling pointers and makes a second call harmless.
void FMaterial::ReleaseShaders() {
  for (auto& Entry : Shaders) {
    ReleaseResourceAndFlush(Entry.second);
    delete Entry.second;
  }
  Shaders.clear();
}

FString FMaterial::GetUsageText() const { return FString::Printf(TEXT("0x%08X"), UsageFlags); }

// Returns the number of shaders added by this call, not the total held. Calling again for the same
// platform compiles just the missing entries, including those whose compile failed earlier.
INT FMaterial::CacheShaders(EShaderPlatform Platform) {
  // The key has no platform in it, so shaders of the previous platform must go first or they would
  // be taken for the new one's.
  if (Platform != CachedPlatform) ReleaseShaders();
  CachedPlatform = Platform;
  INT Added = 0;
  const TArray<FShaderType*> Types = FShaderType::GetTypeList();
  for (FVertexFactoryType* VertexFactoryType : FVertexFactoryType::GetTypeList()) {
    if (!VertexFactoryType->IsUsedWithMaterials()) continue;
    for (FShaderType* Type : Types) {
      FMeshMaterialShaderType* MeshType = Type->GetMeshMaterialShaderType();
      // Material, vertex factory and shader type can each veto the pair. Types that are not mesh
      // material shaders drop out at the first test.
      if (!MeshType || !ShouldCache(Platform, MeshType, VertexFactoryType) ||
          !VertexFactoryType->ShouldCache(Platform, this, MeshType) ||
          !MeshType->ShouldCache(Platform, this, VertexFactoryType)) {
        continue;
      }
      for (DWORD PermutationIndex : MeshType->GetPermutationsToCompile(this)) {
        // The order of the tuple matters: FindShader builds the same key, and GetNumShaders reads
        // elements 0 and 1 as vertex factory and shader type.
        const auto Key = std::make_tuple((const FVertexFactoryType*)VertexFactoryType, (const FShaderType*)MeshType,
                                         PermutationIndex);
        if (Shaders.count(Key)) continue;
        FShaderCompilerEnvironment Environment;
        // The vertex factory edits the environment first. CompileShaderType works on a copy and
        // applies the shader type's edits after it, so on a clash of defines the later value wins.
        VertexFactoryType->ModifyCompilationEnvironment(Platform, Environment);
        FShaderCompilerOutput Output;
        if (!CompileShaderType(*MeshType, Platform, PermutationIndex, Environment, Output)) continue;
        FShader::CompiledShaderInitializerType Initializer(MeshType, Output.Target, Output.Code, PermutationIndex,
                                                           VertexFactoryType);
        // Points into the local Output, so the constructor has to bind its parameters now; the
        // pointer is dead after this iteration.
        Initializer.ParameterMap = &Output.ParameterMap;
        FShader* Shader = MeshType->ConstructCompiled(Initializer);
        if (!Shader) continue;
        Shaders[Key] = Shader;
        BeginInitResource(Shader);
        ++Added;
      }
    }
  }
  return Added;
}

FShader* FMaterial::FindShader(const FShaderType* Type, const FVertexFactoryType* VertexFactoryType,
                               DWORD PermutationIndex) const {
  const auto It = Shaders.find(std::make_tuple(VertexFactoryType, Type, PermutationIndex));
  return It == Shaders.end() ? nullptr : It->second;
}

FShader* FMaterial::GetShader(const FMeshMaterialShaderType* Type, const FVertexFactoryType* VertexFactoryType,
                              DWORD PermutationIndex) const {
  FShader* Shader = FindShader(Type, VertexFactoryType, PermutationIndex);
  if (Shader) return Shader;
  // Runs the filters again so that the message shows which one refused. Three ones mean that the
  // filters agree and the entry is absent for another reason, such as a failed compile or a vertex
  // factory not used with materials.
  const UBOOL bMaterial = ShouldCache(CachedPlatform, Type, VertexFactoryType);
  const UBOOL bVertexFactory = VertexFactoryType && VertexFactoryType->ShouldCache(CachedPlatform, this, Type);
  const UBOOL bShader = Type && Type->ShouldCachePermutation(CachedPlatform, this, VertexFactoryType, PermutationIndex);
  appErrorf(TEXT("Couldn't find Shader %s for Material Resource %s!\n\t\tWith VF=%s, Platform=%s \n\t\tShouldCache: "
                 "Mat=%u, VF=%u, Shader=%u \n\t\tMaterial Usage = %s"),
            Type ? Type->GetName() : TEXT("None"), *Name, VertexFactoryType ? VertexFactoryType->GetName() : TEXT("None"),
            GetShaderPlatformName(CachedPlatform), (UINT)bMaterial, (UINT)bVertexFactory, (UINT)bShader,
            *GetUsageText());
  return nullptr;
}

// Counts the cached permutations of one pair by walking the whole map.
INT FMaterial::GetNumShaders(const FShaderType* Type, const FVertexFactoryType* VertexFactoryType) const {
  INT Count = 0;
  for (const auto& Entry : Shaders) {
    if (std::get<0>(Entry.first) == VertexFactoryType && std::get<1>(Entry.first) == Type) ++Count;
  }
  return Count;
}
