// Vertex factories: how a mesh's vertex buffers feed the vertex shader, as a vertex declaration of
// stream components. The local vertex factory takes vertices in the mesh's own space (position,
// one texture coordinate, a colour and two tangents).
#pragma once

#include "RHI.h"
#include "RenderResource.h"
#include "UnVector.h"

// A unit vector in four bytes: each component mapped from -1..1 to 0..255.
struct FPackedNormal {
  BYTE X = 127;
  BYTE Y = 127;
  BYTE Z = 127;
  BYTE W = 127;

  FPackedNormal() = default;
  explicit FPackedNormal(const FVector& V);
  FVector ToVector() const;
};
static_assert(sizeof(FPackedNormal) == 4, "packed normals are four bytes in vertex buffers");

// One attribute of a vertex: where it is in which buffer, and its type.
struct FVertexStreamComponent {
  const FVertexBuffer* VertexBuffer = nullptr;
  UINT Offset = 0;
  UINT Stride = 0;
  EVertexElementType Type = VET_None;

  FVertexStreamComponent() = default;
  FVertexStreamComponent(const FVertexBuffer* InBuffer, UINT InOffset, UINT InStride, EVertexElementType InType)
      : VertexBuffer(InBuffer), Offset(InOffset), Stride(InStride), Type(InType) {}
};

class FVertexFactory : public FRenderResource {
public:
  const FVertexDeclarationRHIRef& GetDeclaration() const { return Declaration; }
  // The streams the declaration reads, by stream index.
  const TArray<FVertexStreamComponent>& GetStreams() const { return Streams; }
  void ReleaseRHI() override;

protected:
  // Adds the component's stream (one per distinct buffer) and its element to Elements.
  void AccessStreamComponent(const FVertexStreamComponent& Component, EVertexElementUsage Usage, BYTE UsageIndex,
                             FVertexDeclarationElementList& Elements);
  void InitDeclaration(const FVertexDeclarationElementList& Elements);

  TArray<FVertexStreamComponent> Streams;
  FVertexDeclarationRHIRef Declaration;
};

class FLocalVertexFactory : public FVertexFactory {
public:
  struct FDataType {
    FVertexStreamComponent PositionComponent;
    FVertexStreamComponent TextureCoordinates;
    FVertexStreamComponent ColorComponent;
    // The tangent (X) and the normal (Z).
    FVertexStreamComponent TangentBasisComponents[2];
  };

  // Takes effect at the next InitResource (or UpdateRHI).
  void SetData(const FDataType& InData) { Data = InData; }
  const FDataType& GetData() const { return Data; }
  void InitRHI() override;
  FString GetFriendlyName() const override { return FString(TEXT("FLocalVertexFactory")); }

private:
  FDataType Data;
};
