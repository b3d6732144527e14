// Shaders and shader types.
//
// A shader type (FShaderType) describes one shader class: its source file, entry point and stage,
// and the callbacks through which the engine makes its shaders (empty ones to load from a cache,
// compiled ones from the compiler's output), adds its definitions to a compile, and decides for which
// platforms (and materials) it is compiled. Each type is one static object made by
// IMPLEMENT_SHADER_TYPE; it joins the global type list as it is constructed and leaves it when it is
// destroyed, so nothing else makes a type known. A type may be compiled in several permutations,
// selected by an index the compile environment carries; a filter says which indices are kept.
//
// A shader (FShader) is one compiled result: its type, target, code and permutation index. It is a
// render resource: its RHI object is made when it is initialised on the rendering thread.
#pragma once

#include "CoreTypes.h"
#include "RHI.h"
#include "RenderResource.h"
#include "UnArray.h"
#include "UnHook.h"
#include "UnShaderPlatform.h"
#include "UnString.h"

#include <map>
#include <string>

class FArchive;
class FShaderType;
class FGlobalShaderType;
class FMaterialShaderType;
class FMeshMaterialShaderType;
// Materials and vertex factories come with their own headers; shader types only pass them on.
class FMaterial;
class FVertexFactoryType;
class FShaderParameterMap;

// What a compile is given besides the source: definitions, the back end's compiler flags and the
// permutation index. Definition names are case-sensitive, as the shader languages take them.
class FShaderCompilerEnvironment {
public:
  void SetDefine(const TCHAR* Name, const TCHAR* Value);
  void SetDefine(const TCHAR* Name, INT Value);
  // Null when not defined.
  const TCHAR* FindDefine(const TCHAR* Name) const;
  // In name order.
  const std::map<std::string, std::string>& GetDefinitions() const { return Definitions; }

  // Compiler-flag numbers of the back end's list; each is kept once.
  void AddCompilerFlag(DWORD Flag) { CompilerFlags.AddUniqueItem(Flag); }
  const TArray<DWORD>& GetCompilerFlags() const { return CompilerFlags; }

private:
  std::map<std::string, std::string> Definitions;
  TArray<DWORD> CompilerFlags;

public:
  // Game additions.
  // The permutation being compiled, set before the type's callback runs.
  DWORD PermutationIndex = 0;
  // The compile's tessellation flag and its attenuation flag.
  UBOOL bUseTessellation = FALSE;
  UBOOL bUseTessellationAttenuation = FALSE;
};

// A compiled shader.
class FShader : public FRenderResource {
public:
  // What a compiled shader is made from.
  struct CompiledShaderInitializerType {
    FShaderType* Type = nullptr;
    FShaderTarget Target;
    const TArray<BYTE>& Code;
    DWORD PermutationIndex = 0;
    // For mesh-material shaders.
    const FVertexFactoryType* VertexFactoryType = nullptr;
    // The compiled code's parameters, which the shader binds by name; null binds none.
    const FShaderParameterMap* ParameterMap = nullptr;

    CompiledShaderInitializerType(FShaderType* InType, const FShaderTarget& InTarget, const TArray<BYTE>& InCode,
                                  DWORD InPermutationIndex, const FVertexFactoryType* InVertexFactoryType = nullptr)
        : Type(InType),
          Target(InTarget),
          Code(InCode),
          PermutationIndex(InPermutationIndex),
          VertexFactoryType(InVertexFactoryType) {}
  };

  // An empty shader, filled by Serialize when loaded from a cache.
  FShader() = default;
  explicit FShader(const CompiledShaderInitializerType& Initializer);
  // The resource must be released first (FGlobalShaderMap does).
  ~FShader() override = default;

  // Stores or loads the target, the permutation index and the code; the type is stored by whoever
  // stores the shader. A class with parameters serialises them after calling this. FALSE when the
  // archive failed.
  virtual UBOOL Serialize(FArchive& Ar);
  // Set for a shader made by ConstructSerialized, before Serialize.
  void SetType(FShaderType* InType) { Type = InType; }

  // Makes the stage's RHI shader from the code: through a registered creator
  // (GShaderRHICreationHook), else through the RHI.
  void InitRHI() override;
  void ReleaseRHI() override;
  FString GetFriendlyName() const override;

  FShaderType* GetType() const { return Type; }
  const FShaderTarget& GetTarget() const { return Target; }
  const TArray<BYTE>& GetCode() const { return Code; }
  DWORD GetPermutationIndex() const { return PermutationIndex; }
  // The code's CRC, 0 until the creator has computed it.
  DWORD GetCodeCrc() const { return CodeCrc; }

  // The RHI object of the shader's stage; null before InitRHI or for another stage.
  FVertexShaderRHIParamRef GetVertexShader() const;
  FPixelShaderRHIParamRef GetPixelShader() const;
  FHullShaderRHIParamRef GetHullShader() const;
  FDomainShaderRHIParamRef GetDomainShader() const;
  FRHIShader* GetRHIShader() const { return Resource.GetReference(); }

private:
  FShaderType* Type = nullptr;
  FShaderTarget Target;
  DWORD PermutationIndex = 0;
  TArray<BYTE> Code;
  DWORD CodeCrc = 0;
  TRefCountPtr<FRHIShader> Resource;
};

// Makes the RHI shader of a stage from code: the first listener that makes it sets OutShader and
// returns true; without one the RHI makes it. CodeCrc is the code's CRC or 0 (the creator may
// compute and store it); the creator may empty Code. bCreationFlag is handed on to the vertex and
// pixel creators that take one. Broadcast on the rendering thread.
extern TThreadSafeMulticastHook<bool(EShaderFrequency Frequency, DWORD& CodeCrc, TArray<BYTE>& Code,
                                     UBOOL bCreationFlag, TRefCountPtr<FRHIShader>& OutShader)>
    GShaderRHICreationHook;
// The engine's own creation through the RHI, for creators that add to it.
TRefCountPtr<FRHIShader> CreateShaderThroughRHI(EShaderFrequency Frequency, const TArray<BYTE>& Code);

// A type's say on a permutation: TRUE to compile and keep it. The material is null for global types.
typedef UBOOL (*FShaderPermutationFilter)(const FMaterial* Material, DWORD PermutationIndex);

class FShaderType {
public:
  typedef FShader* (*ConstructSerializedType)();
  typedef FShader* (*ConstructCompiledType)(const FShader::CompiledShaderInitializerType& Initializer);
  typedef void (*ModifyCompilationEnvironmentType)(EShaderPlatform Platform, FShaderCompilerEnvironment& Environment);

  // Registers the type. PermutationCount is -1 for a type without permutations; with N > 0 the
  // indices 0 to N-1 that the filter accepts (all, without a filter) are compiled.
  FShaderType(const TCHAR* InName, const TCHAR* InSourceFilename, const TCHAR* InFunctionName,
              EShaderFrequency InFrequency, INT InMinPackageVersion, INT InMinLicenseePackageVersion,
              ConstructSerializedType InConstructSerializedRef, ConstructCompiledType InConstructCompiledRef,
              ModifyCompilationEnvironmentType InModifyCompilationEnvironmentRef,
              FShaderPermutationFilter InPermutationFilter = nullptr, INT InPermutationCount = -1);
  // Leaves the type list.
  virtual ~FShaderType();
  FShaderType(const FShaderType&) = delete;
  FShaderType& operator=(const FShaderType&) = delete;

  virtual FGlobalShaderType* GetGlobalShaderType() { return nullptr; }
  virtual FMaterialShaderType* GetMaterialShaderType() { return nullptr; }
  virtual FMeshMaterialShaderType* GetMeshMaterialShaderType() { return nullptr; }
  virtual INT GetPermutationCount() const { return PermutationCount; }

  const TCHAR* GetName() const { return Name; }
  const TCHAR* GetShaderFilename() const { return SourceFilename; }
  const TCHAR* GetFunctionName() const { return FunctionName; }
  EShaderFrequency GetFrequency() const { return Frequency; }
  INT GetMinPackageVersion() const { return MinPackageVersion; }
  INT GetMinLicenseePackageVersion() const { return MinLicenseePackageVersion; }
  // Running number given at registration.
  DWORD GetHashIndex() const { return HashIndex; }
  FShaderPermutationFilter GetPermutationFilter() const { return PermutationFilter; }

  // The indices this type compiles for a material (null for global types): {0} without
  // permutations, else those the filter accepts.
  TArray<DWORD> GetPermutationsToCompile(const FMaterial* Material) const;
  // Whether a cache saved with these package versions may hold shaders of this type.
  UBOOL AcceptsCacheVersion(INT PackageVersion, INT LicenseePackageVersion) const {
    return PackageVersion >= MinPackageVersion && LicenseePackageVersion >= MinLicenseePackageVersion;
  }

  FShader* ConstructForDeserialization() const;
  FShader* ConstructCompiled(const FShader::CompiledShaderInitializerType& Initializer) const {
    return (*ConstructCompiledRef)(Initializer);
  }
  void ModifyCompilationEnvironment(EShaderPlatform Platform, FShaderCompilerEnvironment& Environment) const {
    if (ModifyCompilationEnvironmentRef) (*ModifyCompilationEnvironmentRef)(Platform, Environment);
  }

  // Every registered type, in registration order (which means nothing: static start-up's).
  static const TArray<FShaderType*>& GetTypeList();
  // The type of that class name (exact), or null.
  static FShaderType* FindShaderTypeByName(const TCHAR* TypeName);

private:
  const TCHAR* Name;
  const TCHAR* SourceFilename;
  const TCHAR* FunctionName;
  EShaderFrequency Frequency;
  INT MinPackageVersion;
  INT MinLicenseePackageVersion;
  ConstructSerializedType ConstructSerializedRef;
  ConstructCompiledType ConstructCompiledRef;
  ModifyCompilationEnvironmentType ModifyCompilationEnvironmentRef;
  FShaderPermutationFilter PermutationFilter;
  INT PermutationCount;
  DWORD HashIndex;
};

// A meta type whose shaders' classes say whether to cache them (TShouldCache: the test's function
// type, its arguments the meta type's); its constructor is the base's with the test added.
template <class TShouldCache> class TShaderTypeWithCacheTest : public FShaderType {
public:
  typedef TShouldCache ShouldCacheType;

  TShaderTypeWithCacheTest(const TCHAR* InName, const TCHAR* InSourceFilename, const TCHAR* InFunctionName,
                           EShaderFrequency InFrequency, INT InMinPackageVersion, INT InMinLicenseePackageVersion,
                           ConstructSerializedType InConstructSerializedRef, ConstructCompiledType InConstructCompiledRef,
                           ModifyCompilationEnvironmentType InModifyCompilationEnvironmentRef,
                           ShouldCacheType InShouldCacheRef, FShaderPermutationFilter InPermutationFilter = nullptr,
                           INT InPermutationCount = -1)
      : FShaderType(InName, InSourceFilename, InFunctionName, InFrequency, InMinPackageVersion,
                    InMinLicenseePackageVersion, InConstructSerializedRef, InConstructCompiledRef,
                    InModifyCompilationEnvironmentRef, InPermutationFilter, InPermutationCount),
        ShouldCacheRef(InShouldCacheRef) {}

protected:
  ShouldCacheType ShouldCacheRef;
};

// A shader type compiled per material and vertex-factory type into the material's shader map.
class FMeshMaterialShaderType
    : public TShaderTypeWithCacheTest<UBOOL (*)(EShaderPlatform Platform, const FMaterial* Material,
                                                const FVertexFactoryType* VertexFactoryType)> {
public:
  using TShaderTypeWithCacheTest::TShaderTypeWithCacheTest;

  FMeshMaterialShaderType* GetMeshMaterialShaderType() override { return this; }

  UBOOL ShouldCache(EShaderPlatform Platform, const FMaterial* Material,
                    const FVertexFactoryType* VertexFactoryType) const {
    return (*ShouldCacheRef)(Platform, Material, VertexFactoryType);
  }
  // The type's test and its filter for that index, as a material's shader map asks them.
  UBOOL ShouldCachePermutation(EShaderPlatform Platform, const FMaterial* Material,
                               const FVertexFactoryType* VertexFactoryType, DWORD PermutationIndex) const;
};

// In a shader class's declaration: its meta type (Global or MeshMaterial), its static type and the
// constructors the type calls. The class provides ShouldCache, ModifyCompilationEnvironment, a
// default constructor and one taking ShaderMetaType::CompiledShaderInitializerType.
#define DECLARE_SHADER_TYPE(ShaderClass, ShaderMetaTypeShortcut)                                         \
public:                                                                                                  \
  typedef F##ShaderMetaTypeShortcut##ShaderType ShaderMetaType;                                          \
  static ShaderMetaType StaticType;                                                                      \
  static FShader* ConstructSerializedInstance() { return new ShaderClass(); }                            \
  static FShader* ConstructCompiledInstance(const FShader::CompiledShaderInitializerType& Initializer) { \
    return new ShaderClass(Initializer);                                                                 \
  }

// Defines the static type. TemplatePrefix is "template<>" for an instance of a class template (whose
// name is then the template with its argument, as written) and empty otherwise.
#define IMPLEMENT_SHADER_TYPE(TemplatePrefix, ShaderClass, SourceFilename, FunctionName, Frequency, MinPackageVersion, \
                              MinLicenseePackageVersion)                                                               \
  TemplatePrefix ShaderClass::ShaderMetaType ShaderClass::StaticType(                                                  \
      TEXT(#ShaderClass), SourceFilename, FunctionName, Frequency, MinPackageVersion, MinLicenseePackageVersion,       \
      ShaderClass::ConstructSerializedInstance, ShaderClass::ConstructCompiledInstance,                                \
      ShaderClass::ModifyCompilationEnvironment, ShaderClass::ShouldCache)

// The same for a type with PermutationCount permutations, kept where PermutationFilter (null: all)
// accepts them.
#define IMPLEMENT_PERMUTED_SHADER_TYPE(TemplatePrefix, ShaderClass, SourceFilename, FunctionName, Frequency,     \
                                       MinPackageVersion, MinLicenseePackageVersion, PermutationFilter,          \
                                       PermutationCount)                                                         \
  TemplatePrefix ShaderClass::ShaderMetaType ShaderClass::StaticType(                                            \
      TEXT(#ShaderClass), SourceFilename, FunctionName, Frequency, MinPackageVersion, MinLicenseePackageVersion, \
      ShaderClass::ConstructSerializedInstance, ShaderClass::ConstructCompiledInstance,                          \
      ShaderClass::ModifyCompilationEnvironment, ShaderClass::ShouldCache, PermutationFilter, PermutationCount)
