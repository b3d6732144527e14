// The Mantle back end's shader objects. A shader cannot become a Mantle shader until it is known how
// it will be bound (a vertex shader fetches its vertices with code built from the declaration, and
// the translation chooses every descriptor slot), so creation only keeps the bytecode and its CRC;
// the translation to AMD IL and grCreateShader run when a pipeline first needs the shader, and
// their results are kept for the process in a cache keyed by the CRC (with the declaration hash for
// vertex shaders).
#pragma once

#include <cstdint>
#include <vector>

#include "Mantle.h"
#include "MantlePipelineCache.h"
#include "RHI.h"
#include "ShaderTranslation.h"

class MantleVertexDeclaration;
class FCriticalSection;

// A shader's descriptor slots (class code 0 constant buffer, 1 resource, 2 sampler, 3 vertex stream,
// 4 UAV, 5 UAV counter; stage 0; the register within the class; the slot), owned by the translation
// cache.
struct DescriptorSlotList {
  const DescriptorSlotRecord* Records = nullptr;
  uint32_t Count = 0;
};

// One variant of a vertex shader per declaration hash; entry i of each array belongs to hash i.
class MantleVertexShader final : public FRHIVertexShader {
public:
  explicit MantleVertexShader(const TArray<BYTE>& _Code);
  std::vector<GR_SHADER> VariantShaders;
  std::vector<uint32_t> VariantHashes;
  TArray<BYTE> Bytecode;
  // The start of the debug information's strings up to its creator string; empty without them.
  std::vector<char> Diagnostic;
  std::vector<DescriptorSlotList> VariantSlots;
};

class MantlePixelShader final : public FRHIPixelShader {
public:
  explicit MantlePixelShader(const TArray<BYTE>& _Code);
  GR_SHADER Shader = 0;
  TArray<BYTE> Bytecode;
  DescriptorSlotList Slots;
  std::vector<char> Diagnostic;
};

class MantleHullShader final : public FRHIHullShader {
public:
  explicit MantleHullShader(const TArray<BYTE>& _Code);
  GR_SHADER Shader = 0;
  TArray<BYTE> Bytecode;
  DescriptorSlotList Slots;
};

class MantleDomainShader final : public FRHIDomainShader {
public:
  explicit MantleDomainShader(const TArray<BYTE>& _Code);
  GR_SHADER Shader = 0;
  TArray<BYTE> Bytecode;
  DescriptorSlotList Slots;
};

// The device operations: keep the code and hand the shader to the pipeline sets waiting for its CRC.
FVertexShaderRHIRef CreateMantleVertexShader(const TArray<BYTE>& _Code);
FPixelShaderRHIRef CreateMantlePixelShader(const TArray<BYTE>& _Code);
FHullShaderRHIRef CreateMantleHullShader(const TArray<BYTE>& _Code);
FDomainShaderRHIRef CreateMantleDomainShader(const TArray<BYTE>& _Code);

// The lock every translation runs under (the cache has none of its own).
FCriticalSection& GetShaderTranslationLock();

// The Mantle shader and slot list for the code, translated on the first request for its key (the
// CRC, XOR the declaration's hash for a vertex shader). The caller holds the translation lock. A
// failed translation or creation is cached as a null shader all the same.
void TranslateShader(GR_DEVICE _Device, const TArray<BYTE>& _Code, uint32_t _Crc, GR_SHADER& _OutShader,
                     DescriptorSlotList& _OutSlots, const MantleVertexDeclaration* _Declaration);

// The vertex fetch's table for a vertex shader's code under a declaration: each element's input
// register is the position of the first input of the shader's signature with the same semantic
// (name without regard to case, index exactly); an element the shader does not read gets a register
// past the signature. Empty when the code cannot be reflected.
std::vector<InputLayoutEntry> BuildMantleInputLayout(const TArray<BYTE>& _Code,
                                                     const MantleVertexDeclaration& _Declaration);

// The translations made so far (cache entries); for tests and statistics.
uint32_t GetShaderTranslationCount();
