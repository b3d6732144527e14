// The Mantle back end's vertex declarations. Mantle has no input layout: a translated vertex shader
// fetches its attributes itself, with code built from the declaration's elements matched against
// its input signature. So a declaration keeps the engine's elements as Direct3D 11 input elements,
// sorted by stream and offset, and a hash of them that keys vertex shader variants and pipelines.
#pragma once

#include <cstdint>

#include "D3D11.h"
#include "RHI.h"

class MantleVertexDeclaration final : public FRHIVertexDeclaration {
public:
  explicit MantleVertexDeclaration(const FVertexDeclarationElementList& _Elements);

  // The semantic names point at constant strings, never at copies.
  D3D11_INPUT_ELEMENT_DESC Elements[MaxVertexElementCount];
  uint32_t Count = 0;
  uint32_t Hash = 0;
};

// The engine's element type as a DXGI format, and its usage as a semantic name.
DXGI_FORMAT GetMantleVertexElementFormat(uint32_t _Type);
const char* GetMantleVertexElementSemantic(uint32_t _Usage);
// CRC chain over each element's name bytes and six 32-bit fields, from 0.
uint32_t HashMantleVertexElements(const D3D11_INPUT_ELEMENT_DESC* _Elements, uint32_t _Count);

// Builds a new declaration (never shared) and hands it to the pipeline sets waiting for its hash.
FVertexDeclarationRHIRef CreateMantleVertexDeclaration(const FVertexDeclarationElementList& _Elements);
