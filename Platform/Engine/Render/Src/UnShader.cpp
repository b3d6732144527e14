/*
 * Holds the registry of shader types and the life of a compiled shader, from its code to the RHI
 * object. Types register themselves on construction and are found by name or by walking the list.
 * A shader gets its code from a compile or from an archive, and InitRHI then creates the RHI
 * object, offering the work to a hook first. The typed getters return null until that has
 * happened.
 */
#include "UnShader.h"

#include "UnArchive.h"
#include "UnCString.h"
#include "UnOutputDevice.h"

// A handler that returns true has taken over creation and must have filled OutShader, because
// InitRHI then skips the normal path.
TThreadSafeMulticastHook<bool(EShaderFrequency Frequency, DWORD& CodeCrc, TArray<BYTE>& Code, UBOOL bCreationFlag,
                              TRefCountPtr<FRHIShader>& OutShader)>
    GShaderRHICreationHook;

namespace {

// Never destroyed: types in other files may leave it during exit in any order.
TArray<FShaderType*>& GetMutableTypeList() {
  // Created on first use, so a type built as a static object in another file can register before
  // this file's own statics are ready.
  static TArray<FShaderType*>* List = new TArray<FShaderType*>();
  return *List;
}

// Numbers follow the order of construction, which C++ does not fix across files, so they are not a
// lasting identity for a type.
DWORD GNextShaderTypeHashIndex = 0;

}  // namespace

// Setting a name again replaces its value. A missing name is ignored, and a null value becomes an
// empty definition.
void FShaderCompilerEnvironment::SetDefine(const TCHAR* Name, const TCHAR* Value) {
  if (!Name || !*Name) return;
  Definitions[Name] = Value ? Value : TEXT("");
}

void FShaderCompilerEnvironment::SetDefine(const TCHAR* Name, INT Value) { SetDefine(Name, *appItoa(Value)); }

// Null means not defined, which differs from a name defined with an empty value. The pointer
// belongs to the stored string and lasts until that definition is changed or removed.
const TCHAR* FShaderCompilerEnvironment::FindDefine(const TCHAR* Name) const {
  if (!Name) return nullptr;
  const auto It = Definitions.find(Name);
  return It == Definitions.end() ? nullptr : It->second.c_str();
}

FShader::FShader(const CompiledShaderInitializerType& Initializer)
    : Type(Initializer.Type),
      Target(Initializer.Target),
      PermutationIndex(Initializer.PermutationIndex),
      Code(Initializer.Code) {}

UBOOL FShader::Serialize(FArchive& Ar) {
  // The target travels as a single key and is rebuilt from it on loading. The type is not written;
  // ConstructForDeserialization sets it before the data is read.
  DWORD CompileKey = Target.GetCompileKey();
  Ar << CompileKey << PermutationIndex << Code;
  if (Ar.IsLoading()) {
    Target = FShaderTarget::FromCompileKey(CompileKey);
    // The old checksum belonged to the code that loading has just replaced.
    CodeCrc = 0;
  }
  return !Ar.IsError();
}

TRefCountPtr<FRHIShader> CreateShaderThroughRHI(EShaderFrequency Frequency, const TArray<BYTE>& Code) {
  switch (Frequency) {
    case SF_Vertex:
      // The raw pointer moves the typed reference into the base type's one, which takes its own
      // count before the temporary lets go.
      return RHICreateVertexShader(Code).GetReference();
    case SF_Pixel:
      return RHICreatePixelShader(Code).GetReference();
    case SF_Hull:
      return RHICreateHullShader(Code).GetReference();
    case SF_Domain:
      return RHICreateDomainShader(Code).GetReference();
    default:
      return nullptr;
  }
}

void FShader::InitRHI() {
  if (GShaderRHICreationHook.IsBound()) {
    // The creator may take the code's memory; ours stays for caches that store this shader.
    TArray<BYTE> CreationCode = Code;
    // CodeCrc is passed by reference, so a value the handler computes stays with the shader. If no
    // handler takes the job, the untouched Code is used below.
    if (GShaderRHICreationHook.BroadcastUntilHandled(Target.Frequency, CodeCrc, CreationCode, FALSE, Resource)) return;
  }
  Resource = CreateShaderThroughRHI(Target.Frequency, Code);
}

void FShader::ReleaseRHI() { Resource.SafeRelease(); }

FString FShader::GetFriendlyName() const { return FString(Type ? Type->GetName() : TEXT("FShader")); }

FVertexShaderRHIParamRef FShader::GetVertexShader() const {
  // The frequency test is what makes the downcast valid, since Resource is held as the base type.
  // The three getters below follow the same rule.
  return Target.Frequency == SF_Vertex ? static_cast<FRHIVertexShader*>(Resource.GetReference()) : nullptr;
}
FPixelShaderRHIParamRef FShader::GetPixelShader() const {
  return Target.Frequency == SF_Pixel ? static_cast<FRHIPixelShader*>(Resource.GetReference()) : nullptr;
}
FHullShaderRHIParamRef FShader::GetHullShader() const {
  return Target.Frequency == SF_Hull ? static_cast<FRHIHullShader*>(Resource.GetReference()) : nullptr;
}
FDomainShaderRHIParamRef FShader::GetDomainShader() const {
  return Target.Frequency == SF_Domain ? static_cast<FRHIDomainShader*>(Resource.GetReference()) : nullptr;
}

FShaderType::FShaderType(const TCHAR* InName, const TCHAR* InSourceFilename, const TCHAR* InFunctionName,
                         EShaderFrequency InFrequency, INT InMinPackageVersion, INT InMinLicenseePackageVersion,
                         ConstructSerializedType InConstructSerializedRef, ConstructCompiledType InConstructCompiledRef,
                         ModifyCompilationEnvironmentType InModifyCompilationEnvironmentRef,
                         FShaderPermutationFilter InPermutationFilter, INT InPermutationCount)
    : Name(InName),
      SourceFilename(InSourceFilename),
      FunctionName(InFunctionName),
      Frequency(InFrequency),
      MinPackageVersion(InMinPackageVersion),
      MinLicenseePackageVersion(InMinLicenseePackageVersion),
      ConstructSerializedRef(InConstructSerializedRef),
      ConstructCompiledRef(InConstructCompiledRef),
      ModifyCompilationEnvironmentRef(InModifyCompilationEnvironmentRef),
      PermutationFilter(InPermutationFilter),
      PermutationCount(InPermutationCount),
      HashIndex(GNextShaderTypeHashIndex++) {
  // Shader maps find types by name: a second type of the same name would make one unreachable.
  if (FindShaderTypeByName(Name)) warnf(TEXT("Shader type %s is registered twice"), Name);
  GetMutableTypeList().AddItem(this);
}

FShaderType::~FShaderType() { GetMutableTypeList().RemoveSingleItem(this); }

// A type without permutations yields the single index 0, and its filter is not asked. With a count
// of 3 and a filter that refuses 1, the result is 0 and 2. If the filter refuses all of them the
// result is empty and nothing is compiled.
TArray<DWORD> FShaderType::GetPermutationsToCompile(const FMaterial* Material) const {
  TArray<DWORD> Result;
  const INT Count = GetPermutationCount();
  if (Count <= 0) {
    Result.AddItem(0);
    return Result;
  }
  for (INT Index = 0; Index < Count; ++Index) {
    if (!PermutationFilter || PermutationFilter(Material, (DWORD)Index)) Result.AddItem((DWORD)Index);
  }
  return Result;
}

// Makes an empty shader for Serialize to fill. The type has to be set here because the archive
// does not carry it.
FShader* FShaderType::ConstructForDeserialization() const {
  FShader* Shader = (*ConstructSerializedRef)();
  if (Shader) Shader->SetType(const_cast<FShaderType*>(this));
  return Shader;
}

const TArray<FShaderType*>& FShaderType::GetTypeList() { return GetMutableTypeList(); }

FShaderType* FShaderType::FindShaderTypeByName(const TCHAR* TypeName) {
  if (!TypeName) return nullptr;
  for (FShaderType* Type : GetMutableTypeList()) {
    if (appStrcmp(Type->GetName(), TypeName) == 0) return Type;
  }
  return nullptr;
}

// Stricter than ShouldCache, which judges the type as a whole: the permutation must pass the
// filter as well. Without a filter, passing ShouldCache is enough.
UBOOL FMeshMaterialShaderType::ShouldCachePermutation(EShaderPlatform Platform, const FMaterial* Material,
                                                      const FVertexFactoryType* VertexFactoryType,
                                                      DWORD PermutationIndex) const {
  if (!ShouldCache(Platform, Material, VertexFactoryType)) return FALSE;
  const FShaderPermutationFilter Filter = GetPermutationFilter();
  return !Filter || Filter(Material, PermutationIndex);
}
