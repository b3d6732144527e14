/*
 * Compiles and owns the shaders of global shader types, with one map per platform.
 * GetGlobalShaderMap creates a platform's map on the first request and has CompileMissing walk the
 * registered types, compile the permutations still absent and pass them to AddShader, which takes
 * ownership and starts resource initialisation. The map then answers lookups by type and
 * permutation until ResetGlobalShaderMaps deletes it; its destructor releases each shader's
 * resource before freeing the shader.
 */
#include "GlobalShader.h"

#include "UnCString.h"
#include "UnShaderCompiler.h"

UBOOL FGlobalShaderType::ShouldCachePermutation(EShaderPlatform Platform, DWORD PermutationIndex) const {
  if (!ShouldCache(Platform)) return FALSE;
  const INT Count = GetPermutationCount();
  // A type that declares no permutations still has one shader, index 0. Returning here also keeps
  // a negative count out of the unsigned cast below.
  if (Count <= 0) return PermutationIndex == 0;
  if (PermutationIndex >= (DWORD)Count) return FALSE;
  const FShaderPermutationFilter Filter = GetPermutationFilter();
  return !Filter || Filter(nullptr, PermutationIndex);
}

FShader* FGlobalShaderType::CompileShader(EShaderPlatform Platform, DWORD PermutationIndex) {
  FShaderCompilerOutput Output;
  if (!CompileShaderType(*this, Platform, PermutationIndex, FShaderCompilerEnvironment(), Output)) return nullptr;
  FShader::CompiledShaderInitializerType Initializer(this, Output.Target, Output.Code, PermutationIndex);
  Initializer.ParameterMap = &Output.ParameterMap;
  return ConstructCompiled(Initializer);
}

FGlobalShaderMap::~FGlobalShaderMap() {
  for (auto& Entry : Shaders) {
    ReleaseResourceAndFlush(Entry.second);
    delete Entry.second;
  }
}

FShader* FGlobalShaderMap::GetShader(const FShaderType* Type, DWORD PermutationIndex) const {
  const auto It = Shaders.find({Type, PermutationIndex});
  return It == Shaders.end() ? nullptr : It->second;
}

// Takes ownership whatever the result: a shader without a type, for another platform or already
// present is deleted here, so the caller must not use its pointer after FALSE.
UBOOL FGlobalShaderMap::AddShader(FShader* Shader) {
  if (!Shader) return FALSE;
  const FShaderType* Type = Shader->GetType();
  if (!Type || Shader->GetTarget().Platform != Platform || HasShader(Type, Shader->GetPermutationIndex())) {
    delete Shader;
    return FALSE;
  }
  Shaders[{Type, Shader->GetPermutationIndex()}] = Shader;
  BeginInitResource(Shader);
  return TRUE;
}

INT FGlobalShaderMap::GetNumShaders(const FShaderType* Type) const {
  INT Count = 0;
  for (const auto& Entry : Shaders) Count += Entry.first.first == Type ? 1 : 0;
  return Count;
}

TArray<FShader*> FGlobalShaderMap::GetShaderList() const {
  TArray<FShader*> List;
  List.Reserve((INT)Shaders.size());
  for (const auto& Entry : Shaders) List.AddItem(Entry.second);
  // The map's key holds a type pointer, so the list is sorted by type name and then by permutation
  // to get an order that does not depend on addresses.
  List.Sort([](const FShader* A, const FShader* B) {
    const INT Order = appStrcmp(A->GetType()->GetName(), B->GetType()->GetName());
    return Order != 0 ? Order < 0 : A->GetPermutationIndex() < B->GetPermutationIndex();
  });
  return List;
}

INT FGlobalShaderMap::CompileMissing() {
  INT Added = 0;
  // A copy: a constructor that registers a type must not move the list under us.
  const TArray<FShaderType*> Types = FShaderType::GetTypeList();
  for (FShaderType* Type : Types) {
    FGlobalShaderType* GlobalType = Type->GetGlobalShaderType();
    if (!GlobalType || !GlobalType->ShouldCache(Platform)) continue;
    for (DWORD PermutationIndex : GlobalType->GetPermutationsToCompile(nullptr)) {
      if (HasShader(GlobalType, PermutationIndex)) continue;
      FShader* Shader = GlobalType->CompileShader(Platform, PermutationIndex);
      if (Shader && AddShader(Shader)) ++Added;
    }
  }
  return Added;
}

namespace {
// Not destroyed by exit: the rendering thread and the resource list may be gone by then.
FGlobalShaderMap* GGlobalShaderMaps[SP_MaxPlatformCode + 1] = {};
}  // namespace

FGlobalShaderMap* GetGlobalShaderMap(EShaderPlatform Platform) {
  const INT Code = (INT)Platform;
  checkf(Code >= 0 && Code <= SP_MaxPlatformCode, "No global shader map for platform %d", Code);
  if (!GGlobalShaderMaps[Code]) {
    // Stored before compiling, so a request for the same platform made during CompileMissing gets
    // this map instead of starting another.
    GGlobalShaderMaps[Code] = new FGlobalShaderMap(Platform);
    GGlobalShaderMaps[Code]->CompileMissing();
  }
  return GGlobalShaderMaps[Code];
}

void ResetGlobalShaderMaps() {
  for (FGlobalShaderMap*& Map : GGlobalShaderMaps) {
    delete Map;
    Map = nullptr;
  }
}
