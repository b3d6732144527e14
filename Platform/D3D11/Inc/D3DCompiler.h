// The Direct3D shader compiler library's reflection, headless: what compiled code says of its
// inputs (the container's input signature, "ISGN") and its debug information ("SDBG").
#pragma once

#include <cstddef>
#include <cstdint>

#include "D3DX11.h"
#include "WinSystem.h"

typedef FWinGuid IID;

// {0A233719-3960-4578-9D7C-203B8B1D9CC1}
inline constexpr IID IID_ID3D11ShaderReflection = {0x0A233719, 0x3960, 0x4578,
                                                   {0x9D, 0x7C, 0x20, 0x3B, 0x8B, 0x1D, 0x9C, 0xC1}};

struct D3D11_SHADER_DESC {
  uint32_t Version = 0;  // program type << 16 | major << 4 | minor
  const char* Creator = nullptr;
  uint32_t Flags = 0;
  uint32_t ConstantBuffers = 0;
  uint32_t BoundResources = 0;
  uint32_t InputParameters = 0;
  uint32_t OutputParameters = 0;
  uint32_t InstructionCount = 0;
};

struct D3D11_SIGNATURE_PARAMETER_DESC {
  const char* SemanticName = nullptr;  // valid while the reflection lives
  uint32_t SemanticIndex = 0;
  uint32_t Register = 0;
  uint32_t SystemValueType = 0;
  uint32_t ComponentType = 0;
  uint8_t Mask = 0;
  uint8_t ReadWriteMask = 0;
  uint32_t Stream = 0;
};

class ID3D11ShaderReflection : public IDXGIObject {
 public:
  virtual HRESULT GetDesc(D3D11_SHADER_DESC* Desc) = 0;
  // E_INVALIDARG for an index past the input signature.
  virtual HRESULT GetInputParameterDesc(uint32_t Index, D3D11_SIGNATURE_PARAMETER_DESC* Desc) = 0;
};

// S_OK with a reflection of the code (its input signature is empty when the container has none);
// E_NOINTERFACE for another interface; E_INVALIDARG for bytes that are no container, or a
// signature that runs past its chunk.
HRESULT D3DReflect(const void* SrcData, size_t SrcDataSize, const IID& Interface, void** Reflector);

// The head of a shader's debug information. Offsets are from the start of the information; the
// creator string's is within the string store, which starts at StringOffset.
struct D3D11_SHADER_DEBUG_INFO {
  uint32_t Size = 0;  // of this head
  uint32_t Creator = 0;
  uint32_t EntrypointName = 0;
  uint32_t ShaderTarget = 0;
  uint32_t CompileFlags = 0;
  uint32_t StringOffset = 0;
};

// S_OK with the code's debug information (the "SDBG" chunk's bytes, beginning with a
// D3D11_SHADER_DEBUG_INFO); E_FAIL when the code carries none; E_INVALIDARG for bytes that are no
// container or without a place for the blob.
HRESULT D3DGetDebugInfo(const void* SrcData, size_t SrcDataSize, ID3DBlob** DebugInfo);
