// Vertex factories.
#include "UnVertexFactory.h"

FPackedNormal::FPackedNormal(const FVector& V) {
  // Maps -1..1 onto 0..255 and clamps what lies outside: -1 gives 0, 0 gives 127 (127.5
  // truncated), 1 gives 255.
  auto Pack = [](FLOAT Value) { return (BYTE)appTrunc(Clamp(Value * 127.5f + 127.5f, 0.f, 255.f)); };
  X = Pack(V.X);
  Y = Pack(V.Y);
  Z = Pack(V.Z);
  W = 127;
}

FVector FPackedNormal::ToVector() const {
  // Undoes the packing up to its truncation: a packed 0 comes back as 127 / 127.5 - 1, about
  // -0.004.
  return FVector(X / 127.5f - 1.f, Y / 127.5f - 1.f, Z / 127.5f - 1.f);
}

void FVertexFactory::ReleaseRHI() {
  Declaration.SafeRelease();
  // A dynamic mesh makes its factory again at each new mesh: the list keeps its memory.
  Streams.Reset();
}

void FVertexFactory::AccessStreamComponent(const FVertexStreamComponent& Component, EVertexElementUsage Usage,
                                           BYTE UsageIndex, FVertexDeclarationElementList& Elements) {
  // An unused component adds neither a stream nor an element.
  if (Component.Type == VET_None) return;
  INT Stream = INDEX_NONE;
  for (INT i = 0; i < Streams.Num(); ++i) {
    // Components in one vertex buffer share a stream. With position and colour in one buffer and
    // texture coordinates in another, InitRHI's calls yield stream indices 0, 1, 0 and two
    // streams.
    if (Streams[i].VertexBuffer == Component.VertexBuffer) Stream = i;
  }
  if (Stream == INDEX_NONE) Stream = Streams.AddItem(Component);
  FVertexElement Element;
  Element.StreamIndex = (BYTE)Stream;
  // Narrowed to a byte, so an offset must lie within 0 to 255.
  Element.Offset = (BYTE)Component.Offset;
  Element.Type = Component.Type;
  Element.Usage = Usage;
  Element.UsageIndex = UsageIndex;
  Elements.AddItem(Element);
}

void FVertexFactory::InitDeclaration(const FVertexDeclarationElementList& Elements) {
  Declaration = RHICreateVertexDeclaration(Elements);
}

void FLocalVertexFactory::InitRHI() {
  // Streams starts empty so that the indices written into Elements belong to this call's streams.
  Streams.Reset();
  // The declaration takes its own copy: the list is the rendering thread's, kept between calls.
  thread_local FVertexDeclarationElementList Elements;
  Elements.Reset();
  AccessStreamComponent(Data.PositionComponent, VEU_Position, 0, Elements);
  AccessStreamComponent(Data.TextureCoordinates, VEU_TextureCoordinate, 0, Elements);
  AccessStreamComponent(Data.ColorComponent, VEU_Color, 0, Elements);
  AccessStreamComponent(Data.TangentBasisComponents[0], VEU_Tangent, 0, Elements);
  AccessStreamComponent(Data.TangentBasisComponents[1], VEU_Normal, 0, Elements);
  InitDeclaration(Elements);
}
