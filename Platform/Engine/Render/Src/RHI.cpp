/*
 * Holds the parts of the rendering interface that do not depend on a back end: its global state,
 * the pixel format table with the size calculations built on it, draw helpers and resource
 * reference routing. RHIInit picks a back end through GDynamicRHIFactory or falls back to the null
 * one, publishes it in GDynamicRHI and then has the rendering thread initialise the resources;
 * RHIExit undoes this in reverse. The helpers for drawing from memory are written once on top of
 * the Begin and End calls that a context provides.
 */
#include "RHI.h"

#include "GlobalShader.h"
#include "NullRHI.h"
#include "RenderResource.h"
#include "RenderingThread.h"
#include "UnCoreGlobals.h"
#include "UnCrc.h"
#include "UnNames.h"
#include "UnOutputDevice.h"
#include "UnShaderPlatform.h"

#include <cstring>

FDynamicRHI* GDynamicRHI = nullptr;
// Written by commands on the rendering thread, unlike GDynamicRHI, which is set by the thread
// calling RHIInit.
UBOOL GIsRHIInitialized = FALSE;
UBOOL GUsingNullRHI = FALSE;
INT GRendererFeatureLevel = 0;
INT GMaxTextureMipCount = 14;
UBOOL GSupportsDepthTextures = FALSE;
INT GWholeSceneShadowCellResolution = 512;
// Being constant-initialised, the hook is ready before dynamic initialisation starts, so a static
// constructor in another source file can register a factory in it.
constinit TMulticastHook<bool(FDynamicRHI*& OutRHI)> GDynamicRHIFactory;

// Name, block size X, Y, Z, bytes per block, components; the back end fills its own format.
FPixelFormatInfo GPixelFormats[PF_MAX] = {
    {TEXT("unknown"), 0, 0, 0, 0, 0, 0, 0, FALSE, PF_Unknown},
    {TEXT("A32B32G32R32F"), 1, 1, 1, 16, 4, 0, 0, TRUE, PF_A32B32G32R32F},
    {TEXT("A8R8G8B8"), 1, 1, 1, 4, 4, 0, 0, TRUE, PF_A8R8G8B8},
    {TEXT("G8"), 1, 1, 1, 1, 1, 0, 0, TRUE, PF_G8},
    {TEXT("G16"), 1, 1, 1, 2, 1, 0, 0, TRUE, PF_G16},
    {TEXT("DXT1"), 4, 4, 1, 8, 3, 0, 0, TRUE, PF_DXT1},
    {TEXT("DXT3"), 4, 4, 1, 16, 4, 0, 0, TRUE, PF_DXT3},
    {TEXT("DXT5"), 4, 4, 1, 16, 4, 0, 0, TRUE, PF_DXT5},
    {TEXT("UYVY"), 2, 1, 1, 4, 4, 0, 0, FALSE, PF_UYVY},
    {TEXT("FloatRGB"), 1, 1, 1, 8, 3, 0, 0, TRUE, PF_FloatRGB},
    {TEXT("FloatRGBA"), 1, 1, 1, 8, 4, 0, 0, TRUE, PF_FloatRGBA},
    {TEXT("DepthStencil"), 1, 1, 1, 4, 1, 0, 0, TRUE, PF_DepthStencil},
    {TEXT("ShadowDepth"), 1, 1, 1, 4, 1, 0, 0, TRUE, PF_ShadowDepth},
    {TEXT("FilteredShadowDepth"), 1, 1, 1, 4, 1, 0, 0, TRUE, PF_FilteredShadowDepth},
    {TEXT("R32F"), 1, 1, 1, 4, 1, 0, 0, TRUE, PF_R32F},
    {TEXT("G16R16"), 1, 1, 1, 4, 2, 0, 0, TRUE, PF_G16R16},
    {TEXT("G16R16F"), 1, 1, 1, 4, 2, 0, 0, TRUE, PF_G16R16F},
    {TEXT("G16R16F_FILTER"), 1, 1, 1, 4, 2, 0, 0, TRUE, PF_G16R16F_FILTER},
    {TEXT("G32R32F"), 1, 1, 1, 8, 2, 0, 0, TRUE, PF_G32R32F},
    {TEXT("A2B10G10R10"), 1, 1, 1, 4, 4, 0, 0, TRUE, PF_A2B10G10R10},
    {TEXT("A16B16G16R16"), 1, 1, 1, 8, 4, 0, 0, TRUE, PF_A16B16G16R16},
    {TEXT("D24"), 1, 1, 1, 4, 1, 0, 0, TRUE, PF_D24},
    {TEXT("PF_R16F"), 1, 1, 1, 2, 1, 0, 0, TRUE, PF_R16F},
    {TEXT("PF_R16F_FILTER"), 1, 1, 1, 2, 1, 0, 0, TRUE, PF_R16F_FILTER},
    {TEXT("BC5"), 4, 4, 1, 16, 2, 0, 0, TRUE, PF_BC5},
    {TEXT("V8U8"), 1, 1, 1, 2, 2, 0, 0, TRUE, PF_V8U8},
    // One bit per texel on a device; a byte here, which over- rather than under-allocates.
    {TEXT("A1"), 1, 1, 1, 1, 1, 0, 0, TRUE, PF_A1},
    {TEXT("BC6"), 4, 4, 1, 16, 3, 0, 0, TRUE, PF_BC6},
    {TEXT("BC7"), 4, 4, 1, 16, 4, 0, 0, TRUE, PF_BC7},
};

namespace {

// The table is indexed by the enum value, so its rows must stay in the enum's order. Entries with
// a zero block size are refused because the callers divide by it.
const FPixelFormatInfo* FindFormat(EPixelFormat Format) {
  if ((INT)Format <= PF_Unknown || (INT)Format >= PF_MAX) return nullptr;
  const FPixelFormatInfo& Info = GPixelFormats[Format];
  return Info.BlockSizeX > 0 && Info.BlockSizeY > 0 && Info.BlockBytes > 0 ? &Info : nullptr;
}

UINT MipExtent(UINT Size, UINT MipIndex) {
  // Shifting a 32-bit value by 32 or more is undefined, hence the test. A size of 256 gives 1 at
  // mip 8 and 0 at mip 9, which the next line raises to 1.
  const UINT Extent = MipIndex < 32 ? Size >> MipIndex : 0;
  return Extent > 0 ? Extent : 1;
}

}  // namespace

UINT CalcTextureMipPitch(UINT SizeX, EPixelFormat Format, UINT MipIndex) {
  const FPixelFormatInfo* Info = FindFormat(Format);
  if (!Info) return 0;
  // Rounds up to whole blocks. A DXT1 mip 10 texels wide needs (10 + 3) / 4 = 3 blocks, so its
  // pitch is 3 * 8 = 24 bytes.
  const UINT BlocksX = (MipExtent(SizeX, MipIndex) + Info->BlockSizeX - 1) / Info->BlockSizeX;
  return BlocksX * (UINT)Info->BlockBytes;
}

SIZE_T CalcTextureMipSize(UINT SizeX, UINT SizeY, EPixelFormat Format, UINT MipIndex) {
  const FPixelFormatInfo* Info = FindFormat(Format);
  if (!Info) return 0;
  // Rows are counted in blocks as well: a 10 by 10 DXT1 mip has 3 block rows of 24 bytes, 72 in
  // total.
  const SIZE_T BlocksY = (MipExtent(SizeY, MipIndex) + Info->BlockSizeY - 1) / Info->BlockSizeY;
  return (SIZE_T)CalcTextureMipPitch(SizeX, Format, MipIndex) * BlocksY;
}

// Covers one face or slice. A 4 by 4 A8R8G8B8 texture with 3 mips takes 64 + 16 + 4 = 84 bytes.
SIZE_T CalcTextureSize(UINT SizeX, UINT SizeY, EPixelFormat Format, UINT NumMips) {
  SIZE_T Total = 0;
  for (UINT Mip = 0; Mip < NumMips; ++Mip) Total += CalcTextureMipSize(SizeX, SizeY, Format, Mip);
  return Total;
}

UINT GetVertexCountForPrimitiveCount(UINT NumPrimitives, EPrimitiveType PrimitiveType) {
  switch (PrimitiveType) {
    case PT_TriangleList: return NumPrimitives * 3;
    // After the first triangle each one adds a single vertex, so 4 triangles take 6. Zero is
    // handled apart, as the formula would otherwise ask for 2 vertices.
    case PT_TriangleStrip: return NumPrimitives > 0 ? NumPrimitives + 2 : 0;
    case PT_LineList: return NumPrimitives * 2;
    case PT_QuadList: return NumPrimitives * 4;
    case PT_PointList: return NumPrimitives;
  }
  return 0;
}

const TCHAR* GetRHIResourceTypeName(ERHIResourceType Type) {
  // Indexed by the enum value, so a new resource type needs its name at the matching position.
  // Leaving one out at the end would still compile and give a null name.
  static const TCHAR* const Names[RRT_Num] = {
      TEXT("None"),
      TEXT("SamplerState"),
      TEXT("RasterizerState"),
      TEXT("DepthState"),
      TEXT("StencilState"),
      TEXT("BlendState"),
      TEXT("VertexDeclaration"),
      TEXT("VertexShader"),
      TEXT("HullShader"),
      TEXT("DomainShader"),
      TEXT("PixelShader"),
      TEXT("ComputeShader"),
      TEXT("BoundShaderState"),
      TEXT("IndexBuffer"),
      TEXT("VertexBuffer"),
      TEXT("Surface"),
      TEXT("Texture2D"),
      TEXT("TextureCube"),
      TEXT("Texture2DArray"),
      TEXT("Viewport"),
      TEXT("OcclusionQuery"),
      TEXT("Texture3D"),
      TEXT("ConstantBuffer"),
  };
  return (INT)Type >= 0 && (INT)Type < RRT_Num ? Names[Type] : TEXT("Unknown");
}

FRHIShader::FRHIShader(ERHIResourceType InType, const TArray<BYTE>& Code)
    : FRHIResource(InType), CodeSize(Code.Num()), CodeCrc(appMemCrc(Code.GetData(), Code.Num())) {}

FRHIBoundShaderState::FRHIBoundShaderState(FRHIVertexDeclaration* InDeclaration, const DWORD* InStreamStrides,
                                           FRHIVertexShader* InVertexShader, FRHIPixelShader* InPixelShader,
                                           FRHIHullShader* InHullShader, FRHIDomainShader* InDomainShader)
    : FRHIResource(RRT_BoundShaderState), VertexDeclaration(InDeclaration), VertexShader(InVertexShader),
      PixelShader(InPixelShader), HullShader(InHullShader), DomainShader(InDomainShader) {
  // Copies the whole member array, so the caller's array must have at least as many entries,
  // including those for streams not in use.
  if (InStreamStrides) memcpy(StreamStrides, InStreamStrides, sizeof(StreamStrides));
}

FRHISurface::FRHISurface(UINT InSizeX, UINT InSizeY, EPixelFormat InFormat, DWORD InFlags,
                         FRHITexture* InResolveTargetTexture, UBOOL bInBackBuffer, const TCHAR* InUsage)
    : FRHIResource(RRT_Surface), SizeX(InSizeX), SizeY(InSizeY), Format(InFormat), Flags(InFlags),
      ResolveTargetTexture(InResolveTargetTexture), bBackBuffer(bInBackBuffer), Usage(InUsage) {}

// Copies the caller's vertices into the memory given by the Begin call. When either pointer is
// null the copy is skipped, but End is still called so that the pair stays balanced.
void FRHICommandContext::DrawPrimitiveUP(EPrimitiveType PrimitiveType, UINT NumPrimitives, const void* VertexData,
                                         UINT VertexDataStride) {
  const UINT NumVertices = GetVertexCountForPrimitiveCount(NumPrimitives, PrimitiveType);
  void* Buffer = nullptr;
  BeginDrawPrimitiveUp(PrimitiveType, NumPrimitives, NumVertices, VertexDataStride, Buffer);
  if (Buffer && VertexData) memcpy(Buffer, VertexData, (SIZE_T)NumVertices * VertexDataStride);
  EndDrawPrimitiveUp();
}

void FRHICommandContext::DrawIndexedPrimitiveUP(EPrimitiveType PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                                UINT NumPrimitives, const void* IndexData, UINT IndexDataStride,
                                                const void* VertexData, UINT VertexDataStride) {
  // The index count follows from the primitive count, so IndexData must hold that many indices; 2
  // triangles of a list need 6.
  const UINT NumIndices = GetVertexCountForPrimitiveCount(NumPrimitives, PrimitiveType);
  void* VertexBuffer = nullptr;
  void* IndexBuffer = nullptr;
  BeginDrawIndexedPrimitiveUp(PrimitiveType, NumPrimitives, NumVertices, VertexDataStride, VertexBuffer, MinVertexIndex,
                              NumIndices, IndexDataStride, IndexBuffer);
  if (VertexBuffer && VertexData) memcpy(VertexBuffer, VertexData, (SIZE_T)NumVertices * VertexDataStride);
  if (IndexBuffer && IndexData) memcpy(IndexBuffer, IndexData, (SIZE_T)NumIndices * IndexDataStride);
  EndDrawIndexedPrimitiveUp();
}

FTexture2DRHIRef FDynamicRHI::GetSurfaceResolveTexture(FSurfaceRHIParamRef Surface) {
  FRHITexture* Texture = Surface ? Surface->ResolveTargetTexture.GetReference() : nullptr;
  // The type tag is tested before the cast, so a surface that resolves to another kind of texture
  // gives null, as does a null surface or one without a resolve texture.
  return Texture && Texture->GetResourceType() == RRT_Texture2D ? static_cast<FRHITexture2D*>(Texture) : nullptr;
}

FTextureCubeRHIRef FDynamicRHI::GetSurfaceCubeTexture(FSurfaceRHIParamRef Surface) {
  FRHITexture* Texture = Surface ? Surface->ResolveTargetTexture.GetReference() : nullptr;
  return Texture && Texture->GetResourceType() == RRT_TextureCube ? static_cast<FRHITextureCube*>(Texture) : nullptr;
}

void FDynamicRHI::CopyBytes(const void*, const void* Source, void* Destination, SIZE_T NumBytes) {
  // Uses memmove because the two ranges may overlap.
  if (Source && Destination && NumBytes) memmove(Destination, Source, NumBytes);
}

QWORD FDynamicRHI::GetFrameStatCounter() { return GFrameCounter; }

void FRHICommandContext::DrawQuadListUp(const FQuadListSource& Source, const void* Arg0, const void* Arg1) {
  UINT NumQuads = Source.GetNumQuads(Arg0, Arg1);
  const INT Limit = Source.GetQuadLimit(Arg0, Arg1);
  // A negative limit means no limit, while 0 draws nothing.
  if (Limit >= 0 && (UINT)Limit < NumQuads) NumQuads = (UINT)Limit;
  // Beyond this many the 16-bit indices could no longer reach the last vertices.
  constexpr UINT MaxQuads = 65536 / 4;
  // At the cap of 16384 quads there are 65536 vertices, the last of which has index 65535, the
  // highest a WORD can hold.
  NumQuads = Min(NumQuads, MaxQuads);
  if (NumQuads == 0) return;
  void* Vertices = nullptr;
  void* Indices = nullptr;
  // Each quad becomes two triangles with 4 vertices and 6 indices, so 10 quads ask for 20
  // triangles, 40 vertices and 60 indices.
  BeginDrawIndexedPrimitiveUp(PT_TriangleList, NumQuads * 2, NumQuads * 4, Source.GetVertexStride(), Vertices, 0,
                              NumQuads * 6, sizeof(WORD), Indices);
  if (!Vertices || !Indices) return;
  Source.FillQuads(Vertices, static_cast<WORD*>(Indices), NumQuads, Arg0, Arg1);
  EndDrawIndexedPrimitiveUp();
}

FPerThreadRenderState& GetPerThreadRenderState() {
  // Each thread gets its own state, created on its first call and destroyed when the thread ends,
  // so the returned reference should not be handed to another thread.
  thread_local FPerThreadRenderState State;
  return State;
}

void RHIInit(UBOOL bNullRHI) {
  if (GDynamicRHI) {
    debugf(NAME_Warning, "RHIInit: an RHI (%s) exists already", GDynamicRHI->GetName());
    return;
  }
  FDynamicRHI* RHI = nullptr;
  // Clears whatever a factory left behind without claiming the request. The test below then covers
  // three cases: the null RHI was asked for, no factory handled the request, or one did but
  // supplied no object.
  if (!bNullRHI && !GDynamicRHIFactory.BroadcastUntilHandled(RHI)) RHI = nullptr;
  if (!RHI) {
    if (!bNullRHI) debugf(NAME_Warning, "No rendering back end could be created; using the null RHI");
    RHI = new FNullDynamicRHI();
  }
  GUsingNullRHI = dynamic_cast<FNullDynamicRHI*>(RHI) != nullptr;
  // Set before the command below is queued, so the back end is in place when the rendering thread
  // initialises resources.
  GDynamicRHI = RHI;
  GRendererFeatureLevel = RHI->GetFeatureLevel();
  debugf(NAME_Init, "RHI: %s", RHI->GetName());
  // Resources belong to the rendering thread, so they are created there.
  ENQUEUE_UNIQUE_RENDER_COMMAND(InitRHIResourcesCommand, {
    GIsRHIInitialized = TRUE;
    FRenderResource::InitResourcesForRHI();
  });
  // Waits for the command, so the resources have been initialised and GIsRHIInitialized is set by
  // the time RHIInit returns.
  FlushRenderingCommands();
}

void RHIExit() {
  if (!GDynamicRHI) return;
  ENQUEUE_UNIQUE_RENDER_COMMAND(ReleaseRHIResourcesCommand, {
    FRenderResource::ReleaseResourcesForRHI();
    GIsRHIInitialized = FALSE;
  });
  // The back end must outlive the release of its resources, so the queue is emptied before it is
  // destroyed.
  FlushRenderingCommands();
  GDynamicRHI->DestroyRhi(1);
  GDynamicRHI = nullptr;
  GRendererFeatureLevel = 0;
  GUsingNullRHI = FALSE;
}

FGlobalShaderMap* FRHICommandContext::LoadGlobalShaderMap() {
  // The first request loads the map; the second gives it as loaded.
  GetGlobalShaderMap(GetRHIShaderPlatform());
  return GetGlobalShaderMap(GetRHIShaderPlatform());
}

namespace {
enum ERHIReferenceRoute { RR_None, RR_Interface, RR_Handle, RR_Engine };
// Chooses which family of reference calls serves a resource type; sharing it keeps adding,
// releasing and counting consistent. Positions 1, 2 and 21, which are SamplerState,
// RasterizerState and Texture3D in the name table, use the interface calls, and 4, StencilState,
// the handle calls. Position 0 and values out of range get no route, and the callers return 0.
ERHIReferenceRoute GetReferenceRoute(INT _KindPosition) {
  if (_KindPosition < 1 || _KindPosition >= RRT_Num) return RR_None;
  if (_KindPosition == 1 || _KindPosition == 2 || _KindPosition == 21) return RR_Interface;
  return _KindPosition == 4 ? RR_Handle : RR_Engine;
}
}  // namespace

DWORD FDynamicRHI::AddRefResourceOfKind(INT _KindPosition, FRHIResourceParamRef _Handle) {
  switch (GetReferenceRoute(_KindPosition)) {
    case RR_Interface: return AddRefInterfaceResource(_Handle);
    case RR_Handle: return AddRefResourceHandle(_Handle);
    // AddRefResource reports only whether it succeeded, so the new count is read from the resource
    // afterwards; a failure gives 0.
    case RR_Engine: return AddRefResource(_Handle) ? _Handle->GetRefCount() : 0;
    default: return 0;
  }
}

DWORD FDynamicRHI::ReleaseResourceOfKind(INT _KindPosition, FRHIResourceParamRef _Handle) {
  switch (GetReferenceRoute(_KindPosition)) {
    case RR_Interface: return ReleaseInterfaceResource(_Handle);
    // Handle and engine resources differ when a reference is added or counted, but are released
    // through the same call.
    case RR_Handle:
    case RR_Engine: return ReleaseResourceHandle(_Handle);
    default: return 0;
  }
}

DWORD FDynamicRHI::GetResourceRefCountOfKind(INT _KindPosition, FRHIResourceParamRef _Handle) {
  switch (GetReferenceRoute(_KindPosition)) {
    case RR_Interface: return GetInterfaceResourceRefCount(_Handle);
    case RR_Handle: return GetResourceRefCount(_Handle);
    case RR_Engine: return GetResourceHandleRefCount(_Handle);
    default: return 0;
  }
}
