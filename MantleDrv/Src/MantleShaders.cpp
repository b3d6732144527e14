/*
 * Wraps engine shader bytecode in Mantle shader objects and translates it into Mantle shaders on
 * demand. Creating a shader object stores its code and announces it to the pipeline cache manager.
 * TranslateShader later looks the code up by device and checksum and, when it is new, translates
 * it, collects the descriptor slots it uses and creates the shader. For vertex shaders it first
 * matches the declaration with the shader's inputs. Results stay in one cache for the life of the
 * process, and callers receive pointers into it.
 */
#include "MantleShaders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>

#include "D3DCompiler.h"
#include "MantleStates.h"
#include "MantleVertexDeclaration.h"
#include "PipelineCacheManager.h"
#include "ShaderTranslation.h"
#include "UnSync.h"
#include "WinError.h"

namespace {

struct FTranslatedShader {
  std::vector<DescriptorSlotRecord> Slots;
  // Zero means that the creation failed.
  GR_SHADER Shader = 0;
};

// Entries are never removed: the shader objects' slot lists point into them. A process has one
// device; the device is part of the key all the same, so that a shader made on a device that is
// gone (a driver started again, as tests do) is never handed out on the next.
typedef std::map<std::pair<GR_DEVICE, uint32_t>, FTranslatedShader> ShaderTranslationCache;
ShaderTranslationCache& GetShaderTranslationCache() {
  // Allocated once and never deleted, so it can still be used while static objects are being
  // destroyed at exit.
  static ShaderTranslationCache* Cache = new ShaderTranslationCache();
  return *Cache;
}

// Returns the head of the string data in the shader's debug information, or an empty list when
// there is none or it is too short for its header.
std::vector<char> ReadDiagnostic(const TArray<BYTE>& _Code) {
  std::vector<char> Text;
  ID3DBlob* Debug = nullptr;
  if (D3DGetDebugInfo(_Code.GetData(), (size_t)_Code.Num(), &Debug) != S_OK || !Debug) return Text;
  D3D11_SHADER_DEBUG_INFO Head;
  const size_t Size = Debug->GetBufferSize();
  if (Size >= sizeof(Head)) {
    memcpy(&Head, Debug->GetBufferPointer(), sizeof(Head));
    // The strings before the creator's, kept only as far as the information holds them.
    const size_t Start = std::min<size_t>(Head.StringOffset, Size);
    // Both values come from the blob and are cut to it: with 100 bytes, a string offset of 90 and
    // a creator offset of 40, the text starts at 90 and is 10 long.
    const size_t Length = std::min<size_t>(Head.Creator, Size - Start);
    const char* Strings = static_cast<const char*>(Debug->GetBufferPointer()) + Start;
    Text.assign(Strings, Strings + Length);
    // The added zero lets the text be read as a C string.
    Text.push_back(0);
  }
  Debug->Release();
  return Text;
}

// The translator gets its output memory here, so TranslateShader has to give it back with free.
void* AllocateTranslation(uint64_t _Size, uint64_t /*_Reserved*/) { return malloc((size_t)_Size); }

}  // namespace

// Makes one entry for each declaration element, in declaration order, by finding the shader input
// with the same semantic. If the code cannot be reflected, the list is empty.
std::vector<InputLayoutEntry> BuildMantleInputLayout(const TArray<BYTE>& _Code,
                                                     const MantleVertexDeclaration& _Declaration) {
  std::vector<InputLayoutEntry> Entries;
  std::vector<D3D11_SIGNATURE_PARAMETER_DESC> Inputs;
  void* Reflection = nullptr;
  if (D3DReflect(_Code.GetData(), (size_t)_Code.Num(), IID_ID3D11ShaderReflection, &Reflection) == S_OK) {
    ID3D11ShaderReflection* Reflector = static_cast<ID3D11ShaderReflection*>(Reflection);
    D3D11_SHADER_DESC Desc;
    Reflector->GetDesc(&Desc);
    Inputs.resize(Desc.InputParameters);
    for (uint32_t Index = 0; Index < Desc.InputParameters; ++Index) Reflector->GetInputParameterDesc(Index, &Inputs[Index]);
    uint32_t Unmatched = 0;
    for (uint32_t Element = 0; Element < _Declaration.Count; ++Element) {
      const D3D11_INPUT_ELEMENT_DESC& E = _Declaration.Elements[Element];
      // An element the shader does not read gets a number past the real inputs: with three inputs
      // the first such element gets 3 and the second 4, so none collides with a used one.
      uint32_t Register = (uint32_t)Inputs.size() + Unmatched;
      bool bMatched = false;
      for (uint32_t Index = 0; Index < Inputs.size(); ++Index) {
        if (Inputs[Index].SemanticIndex == E.SemanticIndex && Inputs[Index].SemanticName &&
            strcasecmp(Inputs[Index].SemanticName, E.SemanticName) == 0) {
          // The register is the input's position in the signature, and the first match wins.
          Register = Index;
          bMatched = true;
          break;
        }
      }
      if (!bMatched) ++Unmatched;
      InputLayoutEntry Entry;
      Entry.RegisterIndex = Register;
      Entry.Stream = E.InputSlot;
      Entry.ByteOffset = E.AlignedByteOffset;
      Entry.FormatCode = ToTypedFetchIndex((uint32_t)E.Format);
      // The class value 1 is Direct3D 11's per-instance data.
      Entry.PerInstance = E.InputSlotClass == 1 ? 1 : 0;
      Entry.StepRate = E.InstanceDataStepRate;
      Entries.push_back(Entry);
    }
    Reflector->Release();
  }
  return Entries;
}

namespace {

// The used entries of the binding table, class by class in the table's walking order.
std::vector<DescriptorSlotRecord> CollectSlots(const ShaderBindingTable& _Table) {
  std::vector<DescriptorSlotRecord> Slots;
  for (uint32_t I = 0; I < 16; ++I) {
    // The first number of a record is the binding class, the third the index in the table and the
    // last the slot given by the translation. Unused entries leave no record.
    if (_Table.StreamBufferSlots[I].Used) Slots.push_back({3, 0, I, _Table.StreamBufferSlots[I].Slot});
  }
  for (uint32_t I = 0; I < 16; ++I) {
    if (_Table.ConstantBufferSlots[I].Used) Slots.push_back({0, 0, I, _Table.ConstantBufferSlots[I].Slot});
  }
  for (uint32_t I = 0; I < 128; ++I) {
    if (_Table.ResourceSlots[I].Used) Slots.push_back({1, 0, I, _Table.ResourceSlots[I].Slot});
  }
  for (uint32_t I = 0; I < 16; ++I) {
    if (_Table.SamplerSlots[I].Used) Slots.push_back({2, 0, I, _Table.SamplerSlots[I].Slot});
  }
  for (uint32_t I = 0; I < 64; ++I) {
    if (_Table.UavSlots[I].Used) Slots.push_back({4, 0, I, _Table.UavSlots[I].Slot});
  }
  for (uint32_t I = 0; I < 64; ++I) {
    if (_Table.UavCounterSlots[I].Used) Slots.push_back({5, 0, I, _Table.UavCounterSlots[I].Slot});
  }
  return Slots;
}

}  // namespace

MantleVertexShader::MantleVertexShader(const TArray<BYTE>& _Code)
    : FRHIVertexShader(_Code), Bytecode(_Code), Diagnostic(ReadDiagnostic(_Code)) {}
MantlePixelShader::MantlePixelShader(const TArray<BYTE>& _Code)
    : FRHIPixelShader(_Code), Bytecode(_Code), Diagnostic(ReadDiagnostic(_Code)) {}
// Hull and domain shaders keep their bytecode but read no diagnostic text.
MantleHullShader::MantleHullShader(const TArray<BYTE>& _Code) : FRHIHullShader(_Code), Bytecode(_Code) {}
MantleDomainShader::MantleDomainShader(const TArray<BYTE>& _Code) : FRHIDomainShader(_Code), Bytecode(_Code) {}

FVertexShaderRHIRef CreateMantleVertexShader(const TArray<BYTE>& _Code) {
  // The reference is taken before the announcement, so the object has an owner while the manager
  // works with it. The other three creators do the same.
  TRefCountPtr<MantleVertexShader> Shader(new MantleVertexShader(_Code));
  AnnounceVertexShader(GetPipelineCacheManager(), Shader.GetReference());
  return Shader;
}

FPixelShaderRHIRef CreateMantlePixelShader(const TArray<BYTE>& _Code) {
  TRefCountPtr<MantlePixelShader> Shader(new MantlePixelShader(_Code));
  AnnouncePixelShader(GetPipelineCacheManager(), Shader.GetReference());
  return Shader;
}

FHullShaderRHIRef CreateMantleHullShader(const TArray<BYTE>& _Code) {
  TRefCountPtr<MantleHullShader> Shader(new MantleHullShader(_Code));
  AnnounceHullShader(GetPipelineCacheManager(), Shader.GetReference());
  return Shader;
}

FDomainShaderRHIRef CreateMantleDomainShader(const TArray<BYTE>& _Code) {
  TRefCountPtr<MantleDomainShader> Shader(new MantleDomainShader(_Code));
  AnnounceDomainShader(GetPipelineCacheManager(), Shader.GetReference());
  return Shader;
}

// TranslateShader does not take this lock itself, so callers that may run at the same time have to
// hold it around the call.
FCriticalSection& GetShaderTranslationLock() {
  static FCriticalSection* Lock = new FCriticalSection();
  return *Lock;
}

void TranslateShader(GR_DEVICE _Device, const TArray<BYTE>& _Code, uint32_t _Crc, GR_SHADER& _OutShader,
                     DescriptorSlotList& _OutSlots, const MantleVertexDeclaration* _Declaration) {
  // The declaration is part of the key because it changes the translated code: one vertex shader
  // used with two declarations of different hash gets two entries.
  const std::pair<GR_DEVICE, uint32_t> Key(_Device, _Declaration ? _Crc ^ _Declaration->Hash : _Crc);
  ShaderTranslationCache& Cache = GetShaderTranslationCache();
  auto Found = Cache.find(Key);
  if (Found == Cache.end()) {
    std::vector<InputLayoutEntry> Layout;
    if (_Declaration) Layout = BuildMantleInputLayout(_Code, *_Declaration);
    const InputLayoutTable LayoutTable = {(uint32_t)Layout.size(), Layout.empty() ? nullptr : Layout.data()};
    ShaderBindingTable Bindings;
    // The table starts zeroed, so what the translator does not touch reads as unused in
    // CollectSlots.
    memset(&Bindings, 0, sizeof(Bindings));
    const CodeBlob Input = {(uint64_t)_Code.Num(), _Code.GetData()};
    const TranslateOptions Options = 0;
    CodeBlob Output = {0, nullptr};
    TranslateDxbcShader(&Input, &Options, &LayoutTable, &Bindings, &Output, nullptr, AllocateTranslation);
    FTranslatedShader Entry;
    Entry.Slots = CollectSlots(Bindings);
    GR_SHADER_CREATE_INFO Info;
    Info.codeSize = (size_t)Output.Size;
    Info.pCode = Output.Code;
    Info.flags = 0;
    // A failed creation is cached as zero like any other result, so the same key is not tried
    // again.
    if (grCreateShader(_Device, &Info, &Entry.Shader) != GR_SUCCESS) Entry.Shader = 0;
    // The translated code may go only after grCreateShader has read it.
    free(const_cast<void*>(Output.Code));
    Found = Cache.emplace(Key, std::move(Entry)).first;
  }
  _OutShader = Found->second.Shader;
  // The pointer is taken from the cached entry, not from the local one that was moved away. Map
  // entries do not move when others are added, so it stays valid.
  _OutSlots.Records = Found->second.Slots.empty() ? nullptr : Found->second.Slots.data();
  _OutSlots.Count = (uint32_t)Found->second.Slots.size();
}

// Counts cached translations, including those whose shader could not be created.
uint32_t GetShaderTranslationCount() { return (uint32_t)GetShaderTranslationCache().size(); }
