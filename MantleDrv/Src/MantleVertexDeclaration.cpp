/*
 * Translates the engine's vertex element lists into D3D11 input element descriptions and hands
 * each finished declaration to the pipeline cache. The constructor converts the elements, sorts
 * them by stream and offset, then hashes the sorted array. That hash identifies the declaration in
 * pipeline sets, so anything that changes the order or the hashed fields also changes which stored
 * sets a declaration matches.
 */
#include "MantleVertexDeclaration.h"

#include <algorithm>
#include <cstring>

#include "PipelineCacheManager.h"
#include "UnCrc.h"
#include "UnOutputDevice.h"

DXGI_FORMAT GetMantleVertexElementFormat(uint32_t _Type) {
  switch (_Type) {
    case VET_Float1: return DXGI_FORMAT_R32_FLOAT;
    case VET_Float2: return DXGI_FORMAT_R32G32_FLOAT;
    case VET_Float3: return DXGI_FORMAT_R32G32B32_FLOAT;
    case VET_Float4: return DXGI_FORMAT_R32G32B32A32_FLOAT;
    case VET_PackedNormal: case VET_UByte4N: return DXGI_FORMAT_R8G8B8A8_UNORM;
    case VET_UByte4: return DXGI_FORMAT_R8G8B8A8_UINT;
    case VET_Color: return DXGI_FORMAT_B8G8R8A8_UNORM;
    case VET_Short2: return DXGI_FORMAT_R16G16_SINT;
    case VET_Short2N: return DXGI_FORMAT_R16G16_SNORM;
    case VET_Half2: return DXGI_FORMAT_R16G16_FLOAT;
    // What the vertex fetch reads for a format it does not know.
    default: return DXGI_FORMAT_R32G32B32A32_FLOAT;
  }
}

// Usages 0 to 7 index the table, so 7 gives COLOR; any larger value falls back to TEXCOORD instead
// of reading past its end.
const char* GetMantleVertexElementSemantic(uint32_t _Usage) {
  static const char* const Names[] = {"POSITION", "TEXCOORD", "BLENDWEIGHT", "BLENDINDICES",
                                      "NORMAL",   "TANGENT",  "BINORMAL",    "COLOR"};
  return _Usage < 8 ? Names[_Usage] : "TEXCOORD";
}

// Chains one CRC through all elements, each step seeded with the last. The semantic's characters
// are hashed rather than its pointer, so the result does not depend on where the string lives.
uint32_t HashMantleVertexElements(const D3D11_INPUT_ELEMENT_DESC* _Elements, uint32_t _Count) {
  DWORD Hash = 0;
  for (uint32_t Index = 0; Index < _Count; ++Index) {
    const D3D11_INPUT_ELEMENT_DESC& E = _Elements[Index];
    Hash = appMemCrc(E.SemanticName, (INT)strlen(E.SemanticName), Hash);
    const uint32_t Fields[] = {E.SemanticIndex, (uint32_t)E.Format, E.InputSlot, E.AlignedByteOffset, E.InputSlotClass,
                               E.InstanceDataStepRate};
    for (uint32_t Field : Fields) Hash = appMemCrc(&Field, 4, Hash);
  }
  return Hash;
}

MantleVertexDeclaration::MantleVertexDeclaration(const FVertexDeclarationElementList& _Elements)
    : FRHIVertexDeclaration(_Elements) {
  // Elements beyond MaxVertexElementCount are dropped, which keeps the writes inside the fixed
  // Elements array.
  const INT Num = std::min<INT>(_Elements.Num(), MaxVertexElementCount);
  for (INT Index = 0; Index < Num; ++Index) {
    const FVertexElement& Element = _Elements(Index);
    if (Element.Type < VET_Float1 || Element.Type > VET_Half2) {
      GError->Logf(TEXT("Unknown RHI vertex element type %u"), (UINT)Element.Type);
    }
    D3D11_INPUT_ELEMENT_DESC& Out = Elements[Count++];
    Out.SemanticName = GetMantleVertexElementSemantic(Element.Usage);
    Out.SemanticIndex = Element.UsageIndex;
    Out.Format = GetMantleVertexElementFormat(Element.Type);
    Out.InputSlot = Element.StreamIndex;
    Out.AlignedByteOffset = Element.Offset;
    Out.InputSlotClass = Element.bPerInstance ? 1 : 0;
    Out.InstanceDataStepRate = Element.bPerInstance ? 1 : 0;
  }
  if (Count > 1) {
    // The slot weighs 65535 and the offset is added: slot 0 offset 12 gives 12, slot 1 offset 0
    // gives 65535. Sorting before hashing lets the same elements listed in another order share a
    // hash.
    std::sort(Elements, Elements + Count, [](const D3D11_INPUT_ELEMENT_DESC& _A, const D3D11_INPUT_ELEMENT_DESC& _B) {
      return _A.InputSlot * 65535u + _A.AlignedByteOffset < _B.InputSlot * 65535u + _B.AlignedByteOffset;
    });
  }
  Hash = HashMantleVertexElements(Elements, Count);
}

FVertexDeclarationRHIRef CreateMantleVertexDeclaration(const FVertexDeclarationElementList& _Elements) {
  FVertexDeclarationRHIRef Handle = new MantleVertexDeclaration(_Elements);
  // The handle already holds a reference here, and the constructor has set the hash by which
  // waiting sets are found.
  AnnounceDeclaration(GetPipelineCacheManager(), static_cast<MantleVertexDeclaration*>(Handle.GetReference()));
  return Handle;
}
