/*
 * Answers questions about compiled shader bytes by reading the DXBC container they come in. Both
 * entry points split the container into chunks, look up the one they need by tag and hand back a
 * new object owning a copy of what was read, so the caller's bytes may go once the call returns.
 * Each sets its output pointer to null before it parses, so a call that fails later leaves null
 * there.
 */
#include "D3DCompiler.h"

#include <cstring>
#include <string>
#include <vector>

#include "DxbcAssembler.h"
#include "WinError.h"

namespace {

// Copies instead of casting the pointer, since record offsets come from the data and need not be
// multiples of 4.
uint32_t ReadChunkWord(const uint8_t* _At) {
  uint32_t Value;
  memcpy(&Value, _At, 4);
  return Value;
}

struct FInput {
  std::string Name;
  D3D11_SIGNATURE_PARAMETER_DESC Desc;
};

class FReflection final : public ID3D11ShaderReflection {
 public:
  FReflection(std::vector<FInput> InInputs, uint32_t InVersion) : Inputs(std::move(InInputs)), Version(InVersion) {
    // The name pointers are set here, after the vector has reached its final place, because moving
    // a short string can change the address of its letters. Inputs must not grow or be replaced
    // afterwards.
    for (FInput& Input : Inputs) Input.Desc.SemanticName = Input.Name.c_str();
  }
  HRESULT GetDesc(D3D11_SHADER_DESC* Desc) override {
    if (!Desc) return E_INVALIDARG;
    *Desc = D3D11_SHADER_DESC();
    Desc->Version = Version;
    Desc->InputParameters = (uint32_t)Inputs.size();
    return S_OK;
  }
  // The copied description still points at this object's name string, so SemanticName is valid
  // only while the reflection lives.
  HRESULT GetInputParameterDesc(uint32_t Index, D3D11_SIGNATURE_PARAMETER_DESC* Desc) override {
    if (!Desc || Index >= Inputs.size()) return E_INVALIDARG;
    *Desc = Inputs[Index].Desc;
    return S_OK;
  }

 private:
  std::vector<FInput> Inputs;
  uint32_t Version;
};

// A signature chunk: count, 8, then 24-byte records whose names are offsets into the chunk.
bool ReadSignature(const std::vector<uint8_t>& _Data, std::vector<FInput>& _Out) {
  if (_Data.size() < 8) return false;
  const uint32_t Count = ReadChunkWord(_Data.data());
  const uint32_t First = ReadChunkWord(_Data.data() + 4);
  // Dividing the room left avoids a product that could wrap: 56 bytes with First at 8 leave (56 -
  // 8) / 24 = 2 records.
  if (First > _Data.size() || Count > (_Data.size() - First) / 24) return false;
  for (uint32_t Index = 0; Index < Count; ++Index) {
    const uint8_t* Record = _Data.data() + First + 24 * Index;
    const uint32_t NameAt = ReadChunkWord(Record);
    if (NameAt >= _Data.size()) return false;
    // The terminator has to lie inside the chunk, otherwise the name would run past its end.
    const void* End = memchr(_Data.data() + NameAt, 0, _Data.size() - NameAt);
    if (!End) return false;
    FInput Input;
    Input.Name.assign((const char*)_Data.data() + NameAt, (const char*)End);
    Input.Desc.SemanticIndex = ReadChunkWord(Record + 4);
    Input.Desc.SystemValueType = ReadChunkWord(Record + 8);
    Input.Desc.ComponentType = ReadChunkWord(Record + 12);
    Input.Desc.Register = ReadChunkWord(Record + 16);
    // The lowest byte is the mask, the next the read-write mask: 0x0103 gives 3 and 1.
    const uint32_t Masks = ReadChunkWord(Record + 20);
    Input.Desc.Mask = (uint8_t)Masks;
    Input.Desc.ReadWriteMask = (uint8_t)(Masks >> 8);
    _Out.push_back(std::move(Input));
  }
  return true;
}

class FDebugBlob final : public ID3D10Blob {
 public:
  explicit FDebugBlob(std::vector<uint8_t> InBytes) : Bytes(std::move(InBytes)) {}
  const void* GetBufferPointer() override { return Bytes.data(); }
  size_t GetBufferSize() override { return Bytes.size(); }

 private:
  std::vector<uint8_t> Bytes;
};

}  // namespace

HRESULT D3DReflect(const void* SrcData, size_t SrcDataSize, const IID& Interface, void** Reflector) {
  if (!Reflector) return E_INVALIDARG;
  *Reflector = nullptr;
  if (memcmp(&Interface, &IID_ID3D11ShaderReflection, sizeof(IID)) != 0) return E_NOINTERFACE;
  std::vector<FDxbcChunk> Chunks;
  if (!ReadDxbcContainer(SrcData, SrcDataSize, Chunks)) return E_INVALIDARG;
  std::vector<FInput> Inputs;
  // A container without an input signature is valid and reports zero inputs; one that is present
  // but malformed fails the call.
  if (const FDxbcChunk* Signature = FindDxbcChunk(Chunks, "ISGN")) {
    if (!ReadSignature(Signature->Data, Inputs)) return E_INVALIDARG;
  }
  uint32_t Version = 0;
  const FDxbcChunk* Program = FindDxbcChunk(Chunks, "SHEX");
  if (!Program) Program = FindDxbcChunk(Chunks, "SHDR");
  if (Program && Program->Data.size() >= 4) {
    const uint32_t Token = ReadChunkWord(Program->Data.data());
    // Bits 8 to 15 are dropped, the rest stays: 0x00010040, stage 1 at version 4.0, passes
    // unchanged.
    Version = (Token >> 16) << 16 | (Token & 0xFF);
  }
  *Reflector = static_cast<ID3D11ShaderReflection*>(new FReflection(std::move(Inputs), Version));
  return S_OK;
}

HRESULT D3DGetDebugInfo(const void* SrcData, size_t SrcDataSize, ID3DBlob** DebugInfo) {
  if (!DebugInfo) return E_INVALIDARG;
  *DebugInfo = nullptr;
  std::vector<FDxbcChunk> Chunks;
  if (!ReadDxbcContainer(SrcData, SrcDataSize, Chunks)) return E_INVALIDARG;
  const FDxbcChunk* Debug = FindDxbcChunk(Chunks, "SDBG");
  // The chunk must at least hold the debug header; the blob then carries the whole chunk, header
  // included.
  if (!Debug || Debug->Data.size() < sizeof(D3D11_SHADER_DEBUG_INFO)) return E_FAIL;
  *DebugInfo = new FDebugBlob(Debug->Data);
  return S_OK;
}
