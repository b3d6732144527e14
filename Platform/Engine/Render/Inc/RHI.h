// The render-hardware interface: the one seam every rendering back end implements.
//
// FDynamicRHI is the device: it creates resources, locks them and drives viewports. Drawing and
// state go to a command context (FRHICommandContext): the one the calling thread's render state
// names, else the device's own. The RHI... free functions are what engine code calls; they
// forward to GDynamicRHI and to the calling thread's context. Resources are reference-counted and
// handed out as TRefCountPtr handles (F...RHIRef), with plain pointers (F...RHIParamRef) as
// parameters. The operations of the device and of the context keep the order of the engine's tables.
#pragma once

#include "CoreTypes.h"
#include "RefCounting.h"
#include "UnArray.h"
#include "UnColor.h"
#include "UnHook.h"
#include "UnString.h"

#include <atomic>

// Pixel formats, in the engine's order: stored in packages and the back ends' tables.
enum EPixelFormat {
  PF_Unknown = 0,
  PF_A32B32G32R32F = 1,
  PF_A8R8G8B8 = 2,
  PF_G8 = 3,
  PF_G16 = 4,
  PF_DXT1 = 5,
  PF_DXT3 = 6,
  PF_DXT5 = 7,
  PF_UYVY = 8,
  PF_FloatRGB = 9,
  PF_FloatRGBA = 10,
  PF_DepthStencil = 11,
  PF_ShadowDepth = 12,
  PF_FilteredShadowDepth = 13,
  PF_R32F = 14,
  PF_G16R16 = 15,
  PF_G16R16F = 16,
  PF_G16R16F_FILTER = 17,
  PF_G32R32F = 18,
  PF_A2B10G10R10 = 19,
  PF_A16B16G16R16 = 20,
  PF_D24 = 21,
  PF_R16F = 22,
  PF_R16F_FILTER = 23,
  PF_BC5 = 24,
  PF_V8U8 = 25,
  PF_A1 = 26,
  PF_BC6 = 27,
  PF_BC7 = 28,
  PF_MAX = 29,
};

// One row of the pixel-format table. A back end fills PlatformFormat and Supported for its device
// and may correct BlockBytes where its storage differs.
struct FPixelFormatInfo {
  const TCHAR* Name;
  INT BlockSizeX;
  INT BlockSizeY;
  INT BlockSizeZ;
  INT BlockBytes;
  INT NumComponents;
  DWORD PlatformFormat;
  DWORD Flags;
  UBOOL Supported;
  EPixelFormat UnrealFormat;
};

extern FPixelFormatInfo GPixelFormats[PF_MAX];

// Bytes of one mip level: whole blocks, at least one block per side. 0 for an unknown format.
SIZE_T CalcTextureMipSize(UINT SizeX, UINT SizeY, EPixelFormat Format, UINT MipIndex);
// Bytes of one row of blocks of a mip level.
UINT CalcTextureMipPitch(UINT SizeX, EPixelFormat Format, UINT MipIndex);
// The sum over NumMips levels from mip 0.
SIZE_T CalcTextureSize(UINT SizeX, UINT SizeY, EPixelFormat Format, UINT NumMips);

enum EPrimitiveType {
  PT_TriangleList = 0,
  PT_TriangleStrip = 1,
  PT_LineList = 2,
  PT_QuadList = 3,
  PT_PointList = 4,
};

// Vertices needed to draw NumPrimitives primitives of a type.
UINT GetVertexCountForPrimitiveCount(UINT NumPrimitives, EPrimitiveType PrimitiveType);

// Compare functions 0 to 7: the back ends map them by value.
enum ECompareFunction {
  CF_Less = 0,
  CF_LessEqual = 1,
  CF_Greater = 2,
  CF_GreaterEqual = 3,
  CF_Equal = 4,
  CF_NotEqual = 5,
  CF_Never = 6,
  CF_Always = 7,
};

enum ESamplerFilter { SF_Point, SF_Bilinear, SF_Trilinear, SF_AnisotropicPoint, SF_AnisotropicLinear };
enum ESamplerAddressMode { AM_Wrap, AM_Clamp, AM_Mirror, AM_Border };
enum ESamplerCompareFunction { SCF_Never, SCF_Less, SCF_LessEqual, SCF_Greater };
enum ERasterizerFillMode { FM_Point, FM_Wireframe, FM_Solid };
enum ERasterizerCullMode { CM_None, CM_CW, CM_CCW };
enum EStencilOp {
  SO_Keep,
  SO_Zero,
  SO_Replace,
  SO_SaturatedIncrement,
  SO_SaturatedDecrement,
  SO_Invert,
  SO_Increment,
  SO_Decrement,
};
enum EBlendOperation { BO_Add, BO_Subtract, BO_Min, BO_Max, BO_ReverseSubtract };
enum EBlendFactor {
  BF_Zero,
  BF_One,
  BF_SourceColor,
  BF_InverseSourceColor,
  BF_SourceAlpha,
  BF_InverseSourceAlpha,
  BF_DestAlpha,
  BF_InverseDestAlpha,
  BF_DestColor,
  BF_InverseDestColor,
};

enum EVertexElementType {
  VET_None,
  VET_Float1,
  VET_Float2,
  VET_Float3,
  VET_Float4,
  VET_PackedNormal,
  VET_UByte4,
  VET_UByte4N,
  VET_Color,
  VET_Short2,
  VET_Short2N,
  VET_Half2,
};
enum EVertexElementUsage {
  VEU_Position,
  VEU_TextureCoordinate,
  VEU_BlendWeight,
  VEU_BlendIndices,
  VEU_Normal,
  VEU_Tangent,
  VEU_Binormal,
  VEU_Color,
};

// Buffer usage, combinable.
enum EResourceUsageFlags {
  RUF_Static = 1,
  RUF_Dynamic = 2,
  RUF_Volatile = 4,
  RUF_WriteOnly = 8,
};

// Texture creation flags, combinable.
enum ETextureCreateFlags {
  TexCreate_None = 0,
  TexCreate_SRGB = 1 << 0,
  TexCreate_ResolveTargetable = 1 << 1,
  TexCreate_DepthStencil = 1 << 2,
  TexCreate_Dynamic = 1 << 3,
  TexCreate_NoMipTail = 1 << 4,
  TexCreate_Uncooked = 1 << 5,
};

// Surface creation flags, combinable.
enum ETargetableSurfaceCreateFlags {
  TargetSurfCreate_None = 0,
  TargetSurfCreate_Dedicated = 1 << 0,
  TargetSurfCreate_Readable = 1 << 1,
  TargetSurfCreate_Multisample = 1 << 2,
  // Also written by compute shaders (an unordered-access view).
  TargetSurfCreate_UnorderedAccess = 1 << 7,
};

enum ECubeFace { CubeFace_PosX, CubeFace_NegX, CubeFace_PosY, CubeFace_NegY, CubeFace_PosZ, CubeFace_NegZ };

enum { MaxVertexElementCount = 16, MaxTextureSlots = 16 };

struct FSamplerStateInitializerRHI {
  ESamplerFilter Filter = SF_Point;
  ESamplerAddressMode AddressU = AM_Wrap;
  ESamplerAddressMode AddressV = AM_Wrap;
  ESamplerAddressMode AddressW = AM_Wrap;
  FLOAT MipBias = 0.f;
  ESamplerCompareFunction SamplerComparisonFunction = SCF_Never;
};

struct FRasterizerStateInitializerRHI {
  ERasterizerFillMode FillMode = FM_Solid;
  ERasterizerCullMode CullMode = CM_None;
  FLOAT DepthBias = 0.f;
  FLOAT SlopeScaleDepthBias = 0.f;
  UBOOL bAllowMSAA = TRUE;
};

struct FDepthStateInitializerRHI {
  UBOOL bEnableDepthWrite = TRUE;
  ECompareFunction DepthTest = CF_LessEqual;
};

// Fields in the order the back ends read them.
struct FStencilStateInitializerRHI {
  UBOOL bEnableFrontFaceStencil = FALSE;
  ECompareFunction FrontFaceStencilTest = CF_Always;
  EStencilOp FrontFaceStencilFailStencilOp = SO_Keep;
  EStencilOp FrontFaceDepthFailStencilOp = SO_Keep;
  EStencilOp FrontFacePassStencilOp = SO_Keep;
  UBOOL bEnableBackFaceStencil = FALSE;
  ECompareFunction BackFaceStencilTest = CF_Always;
  EStencilOp BackFaceStencilFailStencilOp = SO_Keep;
  EStencilOp BackFaceDepthFailStencilOp = SO_Keep;
  EStencilOp BackFacePassStencilOp = SO_Keep;
  BYTE StencilReadMask = 0xFF;
  BYTE StencilWriteMask = 0xFF;
  DWORD StencilRef = 0;
};

struct FBlendStateInitializerRHI {
  EBlendOperation ColorBlendOperation = BO_Add;
  EBlendFactor ColorSourceBlendFactor = BF_One;
  EBlendFactor ColorDestBlendFactor = BF_Zero;
  EBlendOperation AlphaBlendOperation = BO_Add;
  EBlendFactor AlphaSourceBlendFactor = BF_One;
  EBlendFactor AlphaDestBlendFactor = BF_Zero;
  ECompareFunction AlphaTest = CF_Always;
  BYTE AlphaRef = 0;
};

struct FVertexElement {
  BYTE StreamIndex = 0;
  BYTE Offset = 0;
  EVertexElementType Type = VET_None;
  EVertexElementUsage Usage = VEU_Position;
  BYTE UsageIndex = 0;
  // Read once per instance rather than per vertex.
  BYTE bPerInstance = 0;

  FVertexElement() = default;
  FVertexElement(BYTE InStreamIndex, BYTE InOffset, EVertexElementType InType, EVertexElementUsage InUsage,
                 BYTE InUsageIndex, BYTE bInPerInstance = 0)
      : StreamIndex(InStreamIndex), Offset(InOffset), Type(InType), Usage(InUsage), UsageIndex(InUsageIndex),
        bPerInstance(bInPerInstance) {}
  bool operator==(const FVertexElement& Other) const {
    return StreamIndex == Other.StreamIndex && Offset == Other.Offset && Type == Other.Type && Usage == Other.Usage &&
           UsageIndex == Other.UsageIndex && bPerInstance == Other.bPerInstance;
  }
};
typedef TArray<FVertexElement> FVertexDeclarationElementList;

// The kinds of RHI resource.
enum ERHIResourceType {
  RRT_None,
  RRT_SamplerState,
  RRT_RasterizerState,
  RRT_DepthState,
  RRT_StencilState,
  RRT_BlendState,
  RRT_VertexDeclaration,
  RRT_VertexShader,
  RRT_HullShader,
  RRT_DomainShader,
  RRT_PixelShader,
  RRT_ComputeShader,
  RRT_BoundShaderState,
  RRT_IndexBuffer,
  RRT_VertexBuffer,
  RRT_Surface,
  RRT_Texture2D,
  RRT_TextureCube,
  RRT_Texture2DArray,
  RRT_Viewport,
  RRT_OcclusionQuery,
  RRT_Texture3D,
  RRT_ConstantBuffer,
  RRT_Num,
};

const TCHAR* GetRHIResourceTypeName(ERHIResourceType Type);

// Base of every RHI resource: a thread-safe reference count. Handles start the count; the object
// is deleted when the last one goes, on whichever thread drops it.
class FRHIResource {
public:
  explicit FRHIResource(ERHIResourceType InResourceType) : ResourceType(InResourceType) {}
  virtual ~FRHIResource() = default;
  FRHIResource(const FRHIResource&) = delete;
  FRHIResource& operator=(const FRHIResource&) = delete;

  // The new count.
  DWORD AddRef() const { return (DWORD)(NumRefs.fetch_add(1) + 1); }
  DWORD Release() const {
    const INT NewCount = NumRefs.fetch_sub(1) - 1;
    if (NewCount == 0) delete this;
    return (DWORD)NewCount;
  }
  DWORD GetRefCount() const { return (DWORD)NumRefs.load(); }
  // A new reference unless the last one is already gone (the object is being destroyed): for
  // caches that keep resources without a reference.
  bool TryAddRef() const {
    INT Count = NumRefs.load();
    while (Count > 0 && !NumRefs.compare_exchange_weak(Count, Count + 1)) {
    }
    return Count > 0;
  }
  ERHIResourceType GetResourceType() const { return ResourceType; }

private:
  mutable std::atomic<INT> NumRefs{0};
  const ERHIResourceType ResourceType;
};

// The resource kinds keep what they were created with, for every back end and for tests.
class FRHISamplerState : public FRHIResource {
public:
  explicit FRHISamplerState(const FSamplerStateInitializerRHI& In) : FRHIResource(RRT_SamplerState), Initializer(In) {}
  const FSamplerStateInitializerRHI Initializer;
};
class FRHIRasterizerState : public FRHIResource {
public:
  explicit FRHIRasterizerState(const FRasterizerStateInitializerRHI& In)
      : FRHIResource(RRT_RasterizerState), Initializer(In) {}
  const FRasterizerStateInitializerRHI Initializer;
};
class FRHIDepthState : public FRHIResource {
public:
  explicit FRHIDepthState(const FDepthStateInitializerRHI& In) : FRHIResource(RRT_DepthState), Initializer(In) {}
  const FDepthStateInitializerRHI Initializer;
};
class FRHIStencilState : public FRHIResource {
public:
  explicit FRHIStencilState(const FStencilStateInitializerRHI& In) : FRHIResource(RRT_StencilState), Initializer(In) {}
  const FStencilStateInitializerRHI Initializer;
};
class FRHIBlendState : public FRHIResource {
public:
  explicit FRHIBlendState(const FBlendStateInitializerRHI& In) : FRHIResource(RRT_BlendState), Initializer(In) {}
  const FBlendStateInitializerRHI Initializer;
};
class FRHIVertexDeclaration : public FRHIResource {
public:
  explicit FRHIVertexDeclaration(const FVertexDeclarationElementList& In)
      : FRHIResource(RRT_VertexDeclaration), Elements(In) {}
  const FVertexDeclarationElementList Elements;
};

// A shader keeps the size and CRC of its bytecode, which identify it.
class FRHIShader : public FRHIResource {
public:
  FRHIShader(ERHIResourceType InType, const TArray<BYTE>& Code);
  const INT CodeSize;
  const DWORD CodeCrc;
};
class FRHIVertexShader : public FRHIShader {
public:
  explicit FRHIVertexShader(const TArray<BYTE>& Code) : FRHIShader(RRT_VertexShader, Code) {}
};
class FRHIHullShader : public FRHIShader {
public:
  explicit FRHIHullShader(const TArray<BYTE>& Code) : FRHIShader(RRT_HullShader, Code) {}
};
class FRHIDomainShader : public FRHIShader {
public:
  explicit FRHIDomainShader(const TArray<BYTE>& Code) : FRHIShader(RRT_DomainShader, Code) {}
};
class FRHIPixelShader : public FRHIShader {
public:
  explicit FRHIPixelShader(const TArray<BYTE>& Code) : FRHIShader(RRT_PixelShader, Code) {}
};
class FRHIComputeShader : public FRHIShader {
public:
  explicit FRHIComputeShader(const TArray<BYTE>& Code) : FRHIShader(RRT_ComputeShader, Code) {}
};

class FRHIBoundShaderState : public FRHIResource {
public:
  FRHIBoundShaderState(FRHIVertexDeclaration* InDeclaration, const DWORD* InStreamStrides,
                       FRHIVertexShader* InVertexShader, FRHIPixelShader* InPixelShader, FRHIHullShader* InHullShader,
                       FRHIDomainShader* InDomainShader);
  const TRefCountPtr<FRHIVertexDeclaration> VertexDeclaration;
  const TRefCountPtr<FRHIVertexShader> VertexShader;
  const TRefCountPtr<FRHIPixelShader> PixelShader;
  const TRefCountPtr<FRHIHullShader> HullShader;
  const TRefCountPtr<FRHIDomainShader> DomainShader;
  DWORD StreamStrides[MaxVertexElementCount] = {};
};

class FRHIIndexBuffer : public FRHIResource {
public:
  FRHIIndexBuffer(UINT InStride, UINT InSize, DWORD InUsage)
      : FRHIResource(RRT_IndexBuffer), Stride(InStride), Size(InSize), Usage(InUsage) {}
  const UINT Stride;
  const UINT Size;
  const DWORD Usage;
};
class FRHIVertexBuffer : public FRHIResource {
public:
  FRHIVertexBuffer(UINT InSize, DWORD InUsage) : FRHIResource(RRT_VertexBuffer), Size(InSize), Usage(InUsage) {}
  const UINT Size;
  const DWORD Usage;
};

class FRHITexture : public FRHIResource {
public:
  FRHITexture(ERHIResourceType InType, UINT InSizeX, UINT InSizeY, UINT InNumMips, EPixelFormat InFormat, DWORD InFlags)
      : FRHIResource(InType), SizeX(InSizeX), SizeY(InSizeY), NumMips(InNumMips), Format(InFormat), Flags(InFlags) {}
  const UINT SizeX;
  const UINT SizeY;
  const UINT NumMips;
  const EPixelFormat Format;
  const DWORD Flags;
};
class FRHITexture2D : public FRHITexture {
public:
  FRHITexture2D(UINT InSizeX, UINT InSizeY, UINT InNumMips, EPixelFormat InFormat, DWORD InFlags)
      : FRHITexture(RRT_Texture2D, InSizeX, InSizeY, InNumMips, InFormat, InFlags) {}
};
class FRHITextureCube : public FRHITexture {
public:
  FRHITextureCube(UINT InSize, UINT InNumMips, EPixelFormat InFormat, DWORD InFlags)
      : FRHITexture(RRT_TextureCube, InSize, InSize, InNumMips, InFormat, InFlags) {}
};

class FRHITexture2DArray : public FRHITexture {
public:
  FRHITexture2DArray(UINT InSizeX, UINT InSizeY, UINT InSizeZ, UINT InNumMips, EPixelFormat InFormat, DWORD InFlags)
      : FRHITexture(RRT_Texture2DArray, InSizeX, InSizeY, InNumMips, InFormat, InFlags), SizeZ(InSizeZ) {}
  // The number of slices.
  const UINT SizeZ;
};

// An engine constant-buffer object: bytes of the caller's that shaders read at an offset (the
// caller keeps them alive while they are in use).
class FRHIConstantBuffer : public FRHIResource {
public:
  explicit FRHIConstantBuffer(UINT InSize) : FRHIResource(RRT_ConstantBuffer), Size(InSize) {}
  const UINT Size;
  // Where the bytes are now (SetConstantBufferSource); null until set.
  std::atomic<const void*> Source{nullptr};
};

// A volume texture, sampled in three dimensions.
class FRHITexture3D : public FRHITexture {
public:
  FRHITexture3D(UINT InSizeX, UINT InSizeY, UINT InSizeZ, UINT InNumMips, EPixelFormat InFormat, DWORD InFlags)
      : FRHITexture(RRT_Texture3D, InSizeX, InSizeY, InNumMips, InFormat, InFlags), SizeZ(InSizeZ) {}
  const UINT SizeZ;
};

// A render target: a viewport's back buffer or a targetable surface that may resolve into a texture.
class FRHISurface : public FRHIResource {
public:
  FRHISurface(UINT InSizeX, UINT InSizeY, EPixelFormat InFormat, DWORD InFlags, FRHITexture* InResolveTargetTexture,
              UBOOL bInBackBuffer, const TCHAR* InUsage);
  const UINT SizeX;
  const UINT SizeY;
  const EPixelFormat Format;
  const DWORD Flags;
  const TRefCountPtr<FRHITexture> ResolveTargetTexture;
  const UBOOL bBackBuffer;
  // What the engine said it is for ("SceneColor"), for statistics and tests.
  const FString Usage;
};

// A window's swap chain. Its size and mode change on resize.
class FRHIViewport : public FRHIResource {
public:
  FRHIViewport(void* InWindowHandle, UINT InSizeX, UINT InSizeY, UBOOL bInIsFullscreen)
      : FRHIResource(RRT_Viewport), WindowHandle(InWindowHandle), SizeX(InSizeX), SizeY(InSizeY),
        bIsFullscreen(bInIsFullscreen) {}
  void* const WindowHandle;
  UINT SizeX;
  UINT SizeY;
  UBOOL bIsFullscreen;
};

// How many samples of what was drawn between its begin and end passed the depth test. Back ends
// derive their own; the null one makes none.
class FRHIOcclusionQuery : public FRHIResource {
public:
  FRHIOcclusionQuery() : FRHIResource(RRT_OcclusionQuery) {}
};

#define DEFINE_RHI_REFERENCE_TYPE(Name)             \
  typedef TRefCountPtr<FRHI##Name> F##Name##RHIRef; \
  typedef FRHI##Name* F##Name##RHIParamRef;
DEFINE_RHI_REFERENCE_TYPE(SamplerState)
DEFINE_RHI_REFERENCE_TYPE(RasterizerState)
DEFINE_RHI_REFERENCE_TYPE(DepthState)
DEFINE_RHI_REFERENCE_TYPE(StencilState)
DEFINE_RHI_REFERENCE_TYPE(BlendState)
DEFINE_RHI_REFERENCE_TYPE(VertexDeclaration)
DEFINE_RHI_REFERENCE_TYPE(VertexShader)
DEFINE_RHI_REFERENCE_TYPE(HullShader)
DEFINE_RHI_REFERENCE_TYPE(DomainShader)
DEFINE_RHI_REFERENCE_TYPE(PixelShader)
DEFINE_RHI_REFERENCE_TYPE(ComputeShader)
DEFINE_RHI_REFERENCE_TYPE(BoundShaderState)
DEFINE_RHI_REFERENCE_TYPE(IndexBuffer)
DEFINE_RHI_REFERENCE_TYPE(VertexBuffer)
DEFINE_RHI_REFERENCE_TYPE(Texture)
DEFINE_RHI_REFERENCE_TYPE(Texture2D)
DEFINE_RHI_REFERENCE_TYPE(TextureCube)
DEFINE_RHI_REFERENCE_TYPE(Texture2DArray)
DEFINE_RHI_REFERENCE_TYPE(Texture3D)
DEFINE_RHI_REFERENCE_TYPE(ConstantBuffer)
DEFINE_RHI_REFERENCE_TYPE(Surface)
DEFINE_RHI_REFERENCE_TYPE(Viewport)
DEFINE_RHI_REFERENCE_TYPE(OcclusionQuery)
#undef DEFINE_RHI_REFERENCE_TYPE
typedef const FRHIResource* FRHIResourceParamRef;

class FDrawRecordScratch;

// A colour of four half floats, as a half-float surface holds it (the channels' bits).
struct FFloat16Color {
  WORD R = 0, G = 0, B = 0, A = 0;
};

// One recorded draw of a parallel piece of a frame, with the state it draws with; the back ends
// keep a pool of them (their recording contexts fill them, their direct contexts replay them).
// Zero is an empty record.
struct DrawRecord {
  enum : DWORD {
    RenderTargetsSet = 0x1,
    BlendSet = 0x2,
    DepthStencilSet = 0x4,
    RasterizerObjectSet = 0x8,
    RasterizerValuesSet = 0x10,
    ViewportSet = 0x20,
    ViewportDepthSet = 0x40,
    ScissorSet = 0x80,
    BoundShaderStateSet = 0x100,
    ConstantsRecorded = 0x200,
    PixelSamplersSet = 0x400,
    PixelTexturesSet = 0x800,
    StreamsSet = 0x1000,
    IndexedDraw = 0x2000,
    MemoryDraw = 0x4000,
    MemoryIndexedDraw = 0x8000,
    BeginsQuery = 0x10000,
    EndsQuery = 0x20000,
    DrawSkipped = 0x100000,
    SingleTargetSet = 0x200000,
    DepthDescChanged = 0x400000,
    StencilDescChanged = 0x800000,
    BlendRecordChanged = 0x1000000,
    WriteMaskChanged = 0x2000000,
  };
  enum { MaxStreams = 8, MaxConstantParameters = 10, MaxBoundTextures = 16 };
  // Where a constant-buffer write of the record lands: stage and buffer, byte offset, size, and
  // the offset of its bytes in the record's scratch.
  struct FConstantParameter {
    WORD Stage = 0;
    WORD Buffer = 0;
    WORD Offset = 0;
    WORD NumBytes = 0;
    DWORD ScratchOffset = 0;
  };
  FSurfaceRHIRef RenderTargets[4];
  FSurfaceRHIRef DepthTarget;
  FBlendStateRHIRef BlendState;
  BYTE ColorWriteMask = 0;
  FRasterizerStateRHIRef RasterizerState;
  FDepthStateRHIRef DepthState;
  FStencilStateRHIRef StencilState;
  FLOAT Viewport[6] = {};  // left, top, right, bottom, minimum and maximum depth
  INT Scissor[4] = {};
  UBOOL bScissorEnabled = FALSE;
  // The values given directly: a new record's one field that does not start at zero is their fill
  // mode, solid (2), so that a record replayed before any were given draws filled.
  FRasterizerStateInitializerRHI RasterizerValues;
  FBoundShaderStateRHIRef BoundShaderState;
  DWORD StreamStrides[MaxStreams] = {};
  DWORD StreamOffsets[MaxStreams] = {};
  FDepthStateInitializerRHI DepthDesc;
  FStencilStateInitializerRHI StencilDesc;
  DWORD StencilRef = 0;
  FConstantParameter ConstantParameters[MaxConstantParameters];
  INT NumConstantParameters = 0;
  FRHIResource* OcclusionQuery = nullptr;
  const void* MemoryVertices = nullptr;
  UINT MemoryVertexBytes = 0;
  const void* MemoryIndices = nullptr;
  UINT MemoryIndexBytes = 0;
  DWORD Flags = 0;
  // The binding block, copied when the record is finished: streams, pixel textures and samplers,
  // the index buffer and the draw's parameters.
  struct FBindings {
    FVertexBufferRHIRef Streams[MaxStreams];
    FTextureRHIRef PixelTextures[MaxBoundTextures];
    FSamplerStateRHIRef PixelSamplers[MaxBoundTextures];
    FIndexBufferRHIRef IndexBuffer;
    INT PrimitiveType = 0;
    INT BaseVertexIndex = 0;
    UINT MinIndex = 0;
    UINT NumVertices = 0;
    UINT StartIndex = 0;
    UINT NumPrimitives = 0;
    UINT NumInstances = 0;
  } Bindings;
};

// Where a resolve copies: from a rectangle of the surface (the whole of it when any of the four is
// negative) to a corner of the destination, on a cube's face; a destination texture given here
// takes the place of the surface's own resolve texture.
struct FResolveParams {
  INT CubeFace = 0;
  INT X1 = -1, Y1 = -1, X2 = -1, Y2 = -1;
  INT DestX = 0, DestY = 0;
  FRHITexture* ResolveTarget = nullptr;
};

// A shader's constant buffer read from an engine constant-buffer object: NumBytes at Offset of its
// bytes, for one stage (0 vertex, 1 pixel, 2 hull, 3 domain) at a slot.
struct FShaderConstantBufferParameter {
  FConstantBufferRHIRef Buffer;
  UINT Offset = 0;
  UINT NumBytes = 0;
  UINT Stage = 0;
  UINT Slot = 0;
};

// A rectangle of CPU memory written into a texture's mip: from (SourceX, SourceY) of the data to
// (DestX, DestY) of the mip, Width by Height texels.
struct FUpdateTextureRegion2D {
  UINT DestX = 0, DestY = 0;
  UINT SourceX = 0, SourceY = 0;
  UINT Width = 0, Height = 0;
};

// A rectangle of another texture copied to the same place of a mip: the source's mip is the
// destination's plus FirstMipOffset; a Width or Height of -1 copies the whole mip.
struct FCopyTextureRegion2D {
  FTexture2DRHIRef Source;
  INT OffsetX = 0, OffsetY = 0;
  INT Width = -1, Height = -1;
  INT FirstMipOffset = 0;
};

// Quads that a source writes straight into a draw's memory (sprites, particles): four vertices and
// six 16-bit indices each, the indices counting from the first quad's first vertex.
class FQuadListSource {
public:
  virtual ~FQuadListSource() = default;
  virtual UINT GetNumQuads(const void* Arg0, const void* Arg1) const = 0;
  // Draws at most this many when it is not negative.
  virtual INT GetQuadLimit(const void* /*Arg0*/, const void* /*Arg1*/) const { return -1; }
  virtual UINT GetVertexStride() const = 0;
  virtual void FillQuads(void* Vertices, WORD* Indices, UINT NumQuads, const void* Arg0, const void* Arg1) const = 0;
};

class FGlobalShaderMap;
class FMatrix;
class FVector;
struct FSceneView;

// Drawing and state: what a back end answers per thread. Calls go to the context of the calling
// thread's render state (see RHIGetCommandContext).
class FRHICommandContext {
public:
  virtual ~FRHICommandContext() = default;
  // The context goes (the table's first entry: its deleting destructor).
  void DestroyContext() { delete this; }

  // Copies a surface into the texture it resolves to.
  virtual void CopyToResolveTarget(FSurfaceRHIParamRef SourceSurface, UBOOL bKeepOriginalSurface,
                                   const FResolveParams& Params = FResolveParams()) = 0;
  // NumInstances: the following draws draw that many instances (1: a plain draw).
  virtual void SetStreamSource(UINT StreamIndex, FVertexBufferRHIParamRef VertexBuffer, UINT Stride, UINT Offset,
                               UINT NumInstances = 1) = 0;
  virtual void SetRasterizerState(FRasterizerStateRHIParamRef NewState) = 0;
  virtual void SetViewport(UINT MinX, UINT MinY, FLOAT MinZ, UINT MaxX, UINT MaxY, FLOAT MaxZ) = 0;
  virtual void SetScissorRect(UBOOL bEnable, UINT MinX, UINT MinY, UINT MaxX, UINT MaxY) = 0;
  virtual void SetBoundShaderState(FBoundShaderStateRHIParamRef BoundShaderState) = 0;
  virtual void SetPixelSamplerState(UINT SamplerIndex, FSamplerStateRHIParamRef NewState) = 0;
  virtual void SetPixelTexture(UINT TextureIndex, FTextureRHIParamRef NewTexture) = 0;
  // Shader constants as raw bytes at a byte offset of a constant buffer.
  virtual void SetVertexShaderParameter(UINT BufferIndex, UINT BaseIndex, UINT NumBytes, const void* NewValue) = 0;
  virtual void SetPixelShaderParameter(UINT BufferIndex, UINT BaseIndex, UINT NumBytes, const void* NewValue) = 0;
  // The tessellation stages' constants, as the vertex stage's.
  virtual void SetHullShaderParameter(UINT /*BufferIndex*/, UINT /*BaseIndex*/, UINT /*NumBytes*/,
                                      const void* /*NewValue*/) {}
  virtual void SetDomainShaderParameter(UINT /*BufferIndex*/, UINT /*BaseIndex*/, UINT /*NumBytes*/,
                                        const void* /*NewValue*/) {}
  // The constants of one view, set by the scene renderer as it begins drawing the view: the
  // vertex stages' block at slot 1 (the view transform, then the eye with the origin offset added,
  // then the offset: 24 floats) and the pixel stage's at slot 2 (the eye, the view's rectangle in
  // the target, the near and far clipping distances with the world time and the mirror sign, the
  // view direction: 16 floats), each written through the parameter setters with their change test.
  virtual void SetViewUniformParameters(const FSceneView& View, const FMatrix& ViewTransform,
                                        const FVector& OriginOffset);
  // Slots the view's blocks take, and their sizes.
  enum { ViewUniformVertexSlot = 1, ViewUniformPixelSlot = 2, ViewUniformVertexBytes = 96, ViewUniformPixelBytes = 64 };
  // One 32-bit constant.
  void SetVertexShaderScalar(UINT BufferIndex, UINT BaseIndex, DWORD Value) {
    SetVertexShaderParameter(BufferIndex, BaseIndex, sizeof(Value), &Value);
  }
  void SetPixelShaderScalar(UINT BufferIndex, UINT BaseIndex, DWORD Value) {
    SetPixelShaderParameter(BufferIndex, BaseIndex, sizeof(Value), &Value);
  }
  // A texture and the sampler it is read with, each to its slot.
  virtual void SetPixelTextureAndSampler(UINT TextureIndex, UINT SamplerIndex, FSamplerStateRHIParamRef Sampler,
                                         FTextureRHIParamRef Texture) {
    SetPixelSamplerState(SamplerIndex, Sampler);
    SetPixelTexture(TextureIndex, Texture);
  }
  // A buffer's bytes from its start replaced from memory.
  virtual void UpdateIndexBuffer(FIndexBufferRHIParamRef /*Buffer*/, const void* /*Data*/, UINT /*NumBytes*/) {}
  virtual void UpdateVertexBuffer(FVertexBufferRHIParamRef /*Buffer*/, const void* /*Data*/, UINT /*NumBytes*/) {}
  // Where an engine constant-buffer object's bytes are now.
  virtual void SetConstantBufferSource(FConstantBufferRHIParamRef Buffer, const void* Data) {
    if (Buffer) Buffer->Source.store(Data);
  }
  // Binds a constant buffer read from an object's bytes; bInvalidate forgets the loose constants
  // of that buffer too.
  virtual void SetShaderConstantBuffer(const FShaderConstantBufferParameter& /*Parameter*/, UBOOL /*bInvalidate*/) {}
  void SetShaderConstantBufferForward(const FShaderConstantBufferParameter& Parameter) {
    SetShaderConstantBuffer(Parameter, TRUE);
  }
  // While the context records a piece of a frame: the bytes copied into the recording's own
  // memory (kept until the piece is recorded again), for commands that point at data. Null when it
  // does not record.
  virtual void* CopyToRecordedData(const void* /*Data*/, UINT /*NumBytes*/) { return nullptr; }
  // The global shaders of the shader platform in use (asked for twice: the first request loads
  // them).
  FGlobalShaderMap* LoadGlobalShaderMap();
  // A back end whose GPU work is fenced between submissions waits for and inserts the fence here.
  virtual void WaitAndInsertGpuFence() {}
  // A back end that hands command slots to threads: TRUE once the calling thread holds one.
  virtual UBOOL JoinCommandSlot() { return FALSE; }
  virtual void LeaveCommandSlot() {}
  virtual void SetDepthState(FDepthStateRHIParamRef NewState) = 0;
  virtual void SetStencilState(FStencilStateRHIParamRef NewState) = 0;
  virtual void SetBlendState(FBlendStateRHIParamRef NewState) = 0;
  // Either may be null.
  virtual void SetRenderTarget(FSurfaceRHIParamRef NewRenderTarget, FSurfaceRHIParamRef NewDepthStencilTarget) = 0;
  virtual void SetColorWriteEnable(UBOOL bEnable) = 0;
  // The channels colour writes reach (ECOLORWRITE bits); a back end without channel masks writes
  // all or nothing.
  virtual void SetColorWriteMask(DWORD Mask) { SetColorWriteEnable(Mask != 0); }
  // Copies one texture's contents into another of its size and format.
  virtual void CopyTexture(FTextureRHIParamRef /*Destination*/, FTextureRHIParamRef /*Source*/) {}
  // A whole mip (of slice 0, or of a slice of an array or cube) from CPU memory: its rows of blocks
  // packed.
  virtual void UpdateTextureMip(FTextureRHIParamRef /*Texture*/, UINT /*MipIndex*/, const void* /*Data*/) {}
  virtual void UpdateTextureSliceMip(FTextureRHIParamRef /*Texture*/, UINT /*SliceIndex*/, UINT /*MipIndex*/,
                                     const void* /*Data*/) {}
  // Rectangles of a mip from CPU memory of SourcePitch bytes a row and BytesPerPixel a texel.
  virtual void UpdateTextureRegions(FTexture2DRHIParamRef /*Texture*/, UINT /*MipIndex*/, UINT /*NumRegions*/,
                                    const FUpdateTextureRegion2D* /*Regions*/, UINT /*SourcePitch*/,
                                    UINT /*BytesPerPixel*/, const BYTE* /*Data*/) {}
  // A surface resolved into one mip of one slice of a texture of NumMips mips.
  virtual void CopyToResolveTargetSlice(FSurfaceRHIParamRef /*Surface*/, UBOOL /*bKeepOriginalSurface*/,
                                        FTextureRHIParamRef /*Destination*/, UINT /*MipIndex*/, UINT /*SliceIndex*/,
                                        UINT /*NumMips*/) {}
  // A further colour target at index 1 to 3 (null unbinds it), and the colour writes to one.
  virtual void SetRenderTargetSlot(FSurfaceRHIParamRef /*NewRenderTarget*/, UINT /*TargetIndex*/) {}
  virtual void SetMRTColorWriteEnable(UBOOL /*bEnable*/, UINT /*TargetIndex*/) {}
  // The rasterizer state from its values instead of an object, and the viewport's depth range
  // alone (a back end without them ignores them).
  virtual void SetRasterizerStateImmediate(const FRasterizerStateInitializerRHI& /*Initializer*/) {}
  virtual void SetViewportDepth(FLOAT /*MinZ*/, FLOAT /*MaxZ*/) {}

  virtual void DrawPrimitive(EPrimitiveType PrimitiveType, UINT BaseVertexIndex, UINT NumPrimitives) = 0;
  virtual void DrawIndexedPrimitive(FIndexBufferRHIParamRef IndexBuffer, EPrimitiveType PrimitiveType,
                                    INT BaseVertexIndex, UINT MinIndex, UINT NumVertices, UINT StartIndex,
                                    UINT NumPrimitives) = 0;
  // Draws from caller memory: Begin hands out room for the vertices (and indices), End draws them.
  virtual void BeginDrawPrimitiveUp(EPrimitiveType PrimitiveType, UINT NumPrimitives, UINT NumVertices,
                                    UINT VertexDataStride, void*& OutVertexData) = 0;
  virtual void EndDrawPrimitiveUp() = 0;
  virtual void BeginDrawIndexedPrimitiveUp(EPrimitiveType PrimitiveType, UINT NumPrimitives, UINT NumVertices,
                                           UINT VertexDataStride, void*& OutVertexData, UINT MinVertexIndex,
                                           UINT NumIndices, UINT IndexDataStride, void*& OutIndexData) = 0;
  virtual void EndDrawIndexedPrimitiveUp() = 0;
  virtual void Clear(UBOOL bClearColor, const FLinearColor& Color, UBOOL bClearDepth, FLOAT Depth, UBOOL bClearStencil,
                     DWORD Stencil) = 0;
  // Brackets the draws an occlusion query counts.
  virtual void BeginOcclusionQuery(FOcclusionQueryRHIParamRef /*Query*/) {}
  virtual void EndOcclusionQuery(FOcclusionQueryRHIParamRef /*Query*/) {}
  // Depth of field's compute blurs of a layer (horizontal, then vertical) from the source into the
  // target surface (made with TargetSurfCreate_UnorderedAccess). FALSE, doing nothing, from a back
  // end without them: the caller then blurs with pixel shaders.
  virtual UBOOL DepthOfFieldBlurBackground(FSurfaceRHIParamRef /*Target*/, FTextureRHIParamRef /*Source*/,
                                           UINT /*Width*/, UINT /*Height*/, FLOAT /*BlurScale*/, UBOOL /*bBokeh*/) {
    return FALSE;
  }
  virtual UBOOL DepthOfFieldBlurForeground(FSurfaceRHIParamRef /*Target*/, FTextureRHIParamRef /*Source*/,
                                           UINT /*Width*/, UINT /*Height*/, FLOAT /*BlurSize*/, UBOOL /*bBokeh*/) {
    return FALSE;
  }

  // One call that copies the caller's vertices: Begin, copy, End.
  void DrawPrimitiveUP(EPrimitiveType PrimitiveType, UINT NumPrimitives, const void* VertexData, UINT VertexDataStride);
  void DrawIndexedPrimitiveUP(EPrimitiveType PrimitiveType, UINT MinVertexIndex, UINT NumVertices, UINT NumPrimitives,
                              const void* IndexData, UINT IndexDataStride, const void* VertexData,
                              UINT VertexDataStride);
  // The table's draws from memory: a back end with rings of its own copies there; by default the
  // Begin, copy, End above.
  virtual void DrawPrimitiveFromMemory(EPrimitiveType PrimitiveType, UINT NumPrimitives, const void* VertexData,
                                       UINT VertexDataStride) {
    DrawPrimitiveUP(PrimitiveType, NumPrimitives, VertexData, VertexDataStride);
  }
  virtual void DrawIndexedPrimitiveFromMemory(EPrimitiveType PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                              UINT NumPrimitives, const void* IndexData, UINT IndexDataStride,
                                              const void* VertexData, UINT VertexDataStride) {
    DrawIndexedPrimitiveUP(PrimitiveType, MinVertexIndex, NumVertices, NumPrimitives, IndexData, IndexDataStride,
                           VertexData, VertexDataStride);
  }
  // The source's quads (up to its limit) as one indexed triangle list from memory; nothing when
  // the context gives no room for them.
  void DrawQuadListUp(const FQuadListSource& Source, const void* Arg0, const void* Arg1);
  // A batch of quads: the same draw.
  void DrawQuadBatchUp(const FQuadListSource& Source, const void* Arg0, const void* Arg1) {
    DrawQuadListUp(Source, Arg0, Arg1);
  }
  void DrawIndexedPrimitiveForward(FIndexBufferRHIParamRef IndexBuffer, EPrimitiveType PrimitiveType,
                                   INT BaseVertexIndex, UINT MinIndex, UINT NumVertices, UINT StartIndex,
                                   UINT NumPrimitives) {
    DrawIndexedPrimitive(IndexBuffer, PrimitiveType, BaseVertexIndex, MinIndex, NumVertices, StartIndex, NumPrimitives);
  }
};

// The scene passes are recorded into this many numbered command lists (the pass lists); lists from
// FirstSingleRecorderPassList on are recorded by one thread each.
enum { NumScenePassLists = 15, FirstSingleRecorderPassList = 12 };
// A back end keeps this many per-thread contexts: 0 to 4 the thread contexts of the rendering
// thread and its four workers, 5 to 9 their recording contexts.
enum { MaxSceneRecordingThreads = 5, NumThreadRenderContexts = 2 * MaxSceneRecordingThreads };

// A back end's per-thread context: drawing as the base's, and the pass lists. Recording a list
// brackets the thread's share of it with Begin and End; Submit, on a thread context, executes the
// list once it is complete (or queues it for in-order submission); Execute replays a recorded list
// at once. A context without lists records nothing and begins every list.
class FThreadRenderContext : public FRHICommandContext {
public:
  virtual void ExecuteCommandList(INT /*List*/) {}
  // FALSE when this thread must not record the list.
  virtual UBOOL BeginCommandList(INT /*List*/) { return TRUE; }
  virtual void EndCommandList() {}
  virtual void SubmitCommandList(INT /*List*/) {}
  // Submits what is still queued once every list of the pass is complete.
  virtual void FlushCommandLists() {}
  // On a worker, once it recorded its shares: builds a list's commands for the GPU ahead of its
  // submission, unless another thread claimed it (a back end without command lists does nothing).
  virtual void FinishCommandList(INT /*List*/) {}

  // Recording indices (RHIDrawRecording.h). On a deferred thread's direct context: builds what was
  // recorded under the index into a command list, unless another thread claimed it. On the
  // rendering thread's: makes it reach the GPU (the finished list, or a replay of an unclaimed
  // index). Applies one record of the back end's pool (the scratch holds its constants).
  virtual void FinishRecordingIndex(INT /*Index*/) {}
  virtual void ExecuteRecordingIndex(INT /*Index*/) {}
  virtual void ExecuteDrawRecord(INT /*Record*/, const FDrawRecordScratch* /*Scratch*/) {}
  // The recording context of this thread context's thread; null from a back end without one.
  virtual class FDrawRecordingContext* GetDrawRecordingContext() { return nullptr; }
};

// A display mode the engine may offer: size and refresh rate in whole hertz.
struct FScreenResolutionRHI {
  DWORD Width = 0;
  DWORD Height = 0;
  DWORD RefreshRate = 0;
};
typedef TArray<FScreenResolutionRHI> FScreenResolutionArray;

// The device. Every back end derives from it; the null one (NullRHI.h) keeps what it was asked.
class FDynamicRHI {
public:
  FDynamicRHI() = default;
  virtual ~FDynamicRHI() = default;
  FDynamicRHI(const FDynamicRHI&) = delete;
  FDynamicRHI& operator=(const FDynamicRHI&) = delete;

  // The back end's own start, run as the last step of its construction (no effect by default).
  virtual void InitBackEnd() {}
  // The RHI goes through its destructor; with bit 0 of Flags its memory is freed too (RHIExit
  // passes 1; without it only an object whose storage is the caller's is ended).
  void DestroyRhi(DWORD Flags) {
    if (Flags & 1) {
      delete this;
    } else {
      this->~FDynamicRHI();
    }
  }

  virtual const TCHAR* GetName() const = 0;
  // The device's feature level as GRendererFeatureLevel reports it: the null device answers as
  // the Direct3D 11 one does.
  virtual INT GetFeatureLevel() const { return 4; }

  virtual FSamplerStateRHIRef CreateSamplerState(const FSamplerStateInitializerRHI& Initializer) = 0;
  virtual FRasterizerStateRHIRef CreateRasterizerState(const FRasterizerStateInitializerRHI& Initializer) = 0;
  virtual FDepthStateRHIRef CreateDepthState(const FDepthStateInitializerRHI& Initializer) = 0;
  virtual FStencilStateRHIRef CreateStencilState(const FStencilStateInitializerRHI& Initializer) = 0;
  virtual FBlendStateRHIRef CreateBlendState(const FBlendStateInitializerRHI& Initializer) = 0;
  virtual FVertexDeclarationRHIRef CreateVertexDeclaration(const FVertexDeclarationElementList& Elements) = 0;

  virtual FPixelShaderRHIRef CreatePixelShader(const TArray<BYTE>& Code) = 0;
  virtual FVertexShaderRHIRef CreateVertexShader(const TArray<BYTE>& Code) = 0;
  virtual FHullShaderRHIRef CreateHullShader(const TArray<BYTE>& Code) = 0;
  virtual FDomainShaderRHIRef CreateDomainShader(const TArray<BYTE>& Code) = 0;
  virtual FComputeShaderRHIRef CreateComputeShader(const TArray<BYTE>& Code) = 0;
  // StreamStrides holds MaxVertexElementCount strides (null: all 0). Hull and domain shaders may be null.
  virtual FBoundShaderStateRHIRef CreateBoundShaderState(FVertexDeclarationRHIParamRef VertexDeclaration,
                                                         const DWORD* StreamStrides,
                                                         FVertexShaderRHIParamRef VertexShader,
                                                         FPixelShaderRHIParamRef PixelShader,
                                                         FHullShaderRHIParamRef HullShader = nullptr,
                                                         FDomainShaderRHIParamRef DomainShader = nullptr) = 0;

  // Buffers. InitialData, when given, holds Size bytes. A lock covers Offset..Offset+Size of the
  // buffer and must be unlocked before the next.
  virtual FIndexBufferRHIRef CreateIndexBuffer(UINT Stride, UINT Size, const void* InitialData, DWORD Usage) = 0;
  virtual void* LockIndexBuffer(FIndexBufferRHIParamRef IndexBuffer, UINT Offset, UINT Size) = 0;
  virtual void UnlockIndexBuffer(FIndexBufferRHIParamRef IndexBuffer) = 0;
  virtual FVertexBufferRHIRef CreateVertexBuffer(UINT Size, const void* InitialData, DWORD Usage) = 0;
  virtual void* LockVertexBuffer(FVertexBufferRHIParamRef VertexBuffer, UINT Offset, UINT Size,
                                 UBOOL bReadOnlyInsteadOfWriteOnly) = 0;
  virtual void UnlockVertexBuffer(FVertexBufferRHIParamRef VertexBuffer) = 0;

  // Textures. A lock hands out one mip level (one face of a cube) and its row pitch.
  virtual FTexture2DRHIRef CreateTexture2D(UINT SizeX, UINT SizeY, EPixelFormat Format, UINT NumMips, DWORD Flags) = 0;
  virtual void* LockTexture2D(FTexture2DRHIParamRef Texture, UINT MipIndex, UBOOL bIsDataBeingWrittenTo,
                              UINT& DestStride) = 0;
  virtual void UnlockTexture2D(FTexture2DRHIParamRef Texture, UINT MipIndex) = 0;
  virtual FTextureCubeRHIRef CreateTextureCube(UINT Size, EPixelFormat Format, UINT NumMips, DWORD Flags) = 0;
  virtual void* LockTextureCubeFace(FTextureCubeRHIParamRef Texture, UINT FaceIndex, UINT MipIndex,
                                    UBOOL bIsDataBeingWrittenTo, UINT& DestStride) = 0;
  virtual void UnlockTextureCubeFace(FTextureCubeRHIParamRef Texture, UINT FaceIndex, UINT MipIndex) = 0;
  // A lock whose bytes may be a CPU shadow of the mip (bShadow), which the unlock uploads only with
  // bUpload; a back end without shadows locks as LockTexture2D does.
  virtual void* LockTexture2DBuffered(FTexture2DRHIParamRef Texture, UINT MipIndex, UBOOL bIsDataBeingWrittenTo,
                                      UINT& DestStride, UBOOL /*bShadow*/) {
    return LockTexture2D(Texture, MipIndex, bIsDataBeingWrittenTo, DestStride);
  }
  virtual void UnlockTexture2DBuffered(FTexture2DRHIParamRef Texture, UINT MipIndex, UBOOL /*bUpload*/) {
    UnlockTexture2D(Texture, MipIndex);
  }
  // One slice's mip of a texture of slices; null from a back end without them.
  virtual void* LockTexture2DArraySlice(FTexture2DArrayRHIParamRef /*Texture*/, UINT /*SliceIndex*/, UINT /*MipIndex*/,
                                        UBOOL /*bIsDataBeingWrittenTo*/, UINT& /*DestStride*/) {
    return nullptr;
  }
  virtual void UnlockTexture2DArraySlice(FTexture2DArrayRHIParamRef /*Texture*/, UINT /*SliceIndex*/,
                                         UINT /*MipIndex*/) {}
  // A rectangle of a surface (inclusive bounds; a cube's face 1 to 5, else face 0) read back, one
  // element a pixel, rows top to bottom: colours with red and blue as the engine orders them, raw
  // texels, or half-float colours. Empty from a back end that cannot read back.
  virtual void ReadSurfaceData(FSurfaceRHIParamRef /*Surface*/, UINT /*MinX*/, UINT /*MinY*/, UINT /*MaxX*/,
                               UINT /*MaxY*/, TArray<FColor>& OutData, INT /*CubeFace*/) {
    OutData.Empty();
  }
  virtual void ReadSurfaceRawData(FSurfaceRHIParamRef /*Surface*/, UINT /*MinX*/, UINT /*MinY*/, UINT /*MaxX*/,
                                  UINT /*MaxY*/, TArray<FColor>& OutData, INT /*CubeFace*/) {
    OutData.Empty();
  }
  virtual void ReadSurfaceFloatData(FSurfaceRHIParamRef /*Surface*/, UINT /*MinX*/, UINT /*MinY*/, UINT /*MaxX*/,
                                    UINT /*MaxY*/, TArray<FFloat16Color>& OutData, INT /*CubeFace*/) {
    OutData.Empty();
  }
  // A texture of SizeZ slices.
  virtual FTexture2DArrayRHIRef CreateTexture2DArray(UINT /*SizeX*/, UINT /*SizeY*/, UINT /*SizeZ*/,
                                                     EPixelFormat /*Format*/, UINT /*NumMips*/, DWORD /*Flags*/) {
    return FTexture2DArrayRHIRef();
  }
  // A volume texture; Data, when given, is its top mip, slices of rows of blocks packed one after
  // the other. Null from a back end without them.
  virtual FTexture3DRHIRef CreateTexture3D(UINT /*SizeX*/, UINT /*SizeY*/, UINT /*SizeZ*/, EPixelFormat /*Format*/,
                                           UINT /*NumMips*/, DWORD /*Flags*/, const void* /*Data*/) {
    return FTexture3DRHIRef();
  }
  // A target of Size x Size over one face of a cube (or slice 0 of a texture): with
  // TargetSurfCreate_Dedicated a texture of its own instead. Null without a texture.
  virtual FSurfaceRHIRef CreateTextureSurface(UINT /*Size*/, EPixelFormat /*Format*/, FTextureRHIParamRef /*Texture*/,
                                              UINT /*CubeFace*/, DWORD /*Flags*/) {
    return FSurfaceRHIRef();
  }
  // A whole subresource (mip + slice x mips) of one texture into one of another, of its size.
  virtual void CopyTextureMip(FTextureRHIParamRef /*Source*/, UINT /*SourceSubresource*/,
                              FTextureRHIParamRef /*Destination*/, UINT /*DestinationSubresource*/) {}
  // Rectangles of other textures into a mip of Destination, SizeX by SizeY at its top mip.
  virtual void CopyTextureRegions(FTexture2DRHIParamRef /*Destination*/, UINT /*MipIndex*/, UINT /*SizeX*/,
                                  UINT /*SizeY*/, EPixelFormat /*Format*/,
                                  const TArray<FCopyTextureRegion2D>& /*Regions*/) {}
  // A render target, resolving into ResolveTargetTexture when one is given.
  virtual FSurfaceRHIRef CreateTargetableSurface(UINT SizeX, UINT SizeY, EPixelFormat Format,
                                                 FTextureRHIParamRef ResolveTargetTexture, DWORD Flags,
                                                 const TCHAR* UsageStr) = 0;

  // An engine constant-buffer object of that many bytes.
  virtual FConstantBufferRHIRef CreateConstantBufferObject(UINT Size) { return new FRHIConstantBuffer(Size); }
  // A back end's object for one command list being built (the caller's); null from one without.
  virtual class CommandListObject* CreateCommandListObject() { return nullptr; }
  // The next draw record of the back end's pool and its number; null once the pool is exhausted,
  // and from a back end without one.
  virtual DrawRecord* AllocateDrawRecord(WORD& /*OutNumber*/) { return nullptr; }
  // Depth of field's compute shaders, made where the device can run them (no effect elsewhere).
  virtual void InitComputeDepthOfField() {}

  // ---- entries both back ends answer alike ----
  FVertexDeclarationRHIRef CreateVertexDeclarationForward(const FVertexDeclarationElementList& Elements) {
    return CreateVertexDeclaration(Elements);
  }
  FBoundShaderStateRHIRef CreateBoundShaderStateForward(FVertexDeclarationRHIParamRef VertexDeclaration,
                                                        const DWORD* StreamStrides, FVertexShaderRHIParamRef VertexShader,
                                                        FPixelShaderRHIParamRef PixelShader) {
    return CreateBoundShaderState(VertexDeclaration, StreamStrides, VertexShader, PixelShader, nullptr, nullptr);
  }
  FSurfaceRHIRef CreateTargetableSurfaceForward(UINT SizeX, UINT SizeY, EPixelFormat Format,
                                                FTextureRHIParamRef ResolveTargetTexture, DWORD Flags,
                                                const TCHAR* UsageStr) {
    return CreateTargetableSurface(SizeX, SizeY, Format, ResolveTargetTexture, Flags, UsageStr);
  }
  FSurfaceRHIRef CreateTextureSurfaceForward(UINT Size, EPixelFormat Format, FTextureRHIParamRef Texture, UINT CubeFace,
                                             DWORD Flags) {
    return CreateTextureSurface(Size, Format, Texture, CubeFace, Flags);
  }
  FTexture2DRHIRef CreateSingleMipTexture2D(UINT SizeX, UINT SizeY, EPixelFormat Format, DWORD Flags) {
    return CreateTexture2D(SizeX, SizeY, Format, 1, Flags);
  }
  FTextureCubeRHIRef CreateSingleMipTextureCube(UINT Size, EPixelFormat Format, DWORD Flags) {
    return CreateTextureCube(Size, Format, 1, Flags);
  }
  // An index buffer without data, which the caller fills by locking it (bOutMustFill is always set).
  FIndexBufferRHIRef CreateIndexBufferToFill(UINT Stride, UINT Size, DWORD Usage, UBOOL& bOutMustFill) {
    bOutMustFill = TRUE;
    return CreateIndexBuffer(Stride, Size, nullptr, Usage);
  }
  // The 2D or cube texture a surface resolves into (null when it is of the other kind or none).
  FTexture2DRHIRef GetSurfaceResolveTexture(FSurfaceRHIParamRef Surface);
  FTextureCubeRHIRef GetSurfaceCubeTexture(FSurfaceRHIParamRef Surface);
  // A viewport's further back buffers: its linear one and the right eye's two; null without them.
  virtual FSurfaceRHIRef GetViewportLinearBackBuffer(FViewportRHIParamRef /*Viewport*/) { return FSurfaceRHIRef(); }
  virtual FSurfaceRHIRef GetViewportRightEyeBackBuffer(FViewportRHIParamRef /*Viewport*/) { return FSurfaceRHIRef(); }
  virtual FSurfaceRHIRef GetViewportRightEyeLinearBackBuffer(FViewportRHIParamRef /*Viewport*/) {
    return FSurfaceRHIRef();
  }
  // Whether the viewport took the display exclusively (a back end that presents full screen alone).
  virtual UBOOL IsViewportActivated(FViewportRHIParamRef /*Viewport*/) { return FALSE; }
  // A texture the CPU can neither map nor sample as multisampled: default usage, no depth, one sample.
  virtual UBOOL IsPlainTexture(FTextureRHIParamRef /*Texture*/) { return FALSE; }
  // The first argument is not used.
  static void CopyBytes(const void* /*Unused*/, const void* Source, void* Destination, SIZE_T NumBytes);
  // The engine's frame counter, which the statistics count frames by.
  static QWORD GetFrameStatCounter();
  // Writes a null reference to the output and returns it: the table's rows that make nothing.
  template <class FReference> static FReference& ReturnNullResource(FReference& Out) {
    Out = FReference();
    return Out;
  }

  // ---- reference operations on handles ----
  // A handle names the object it points into; each returns the count it leaves (0 for a null
  // handle). The release destroys the object at 0; the count query adds one reference and
  // releases it again, answering the count after the release.
  static DWORD AddRefResourceHandle(FRHIResourceParamRef Handle) { return Handle ? Handle->AddRef() : 0; }
  static DWORD ReleaseResourceHandle(FRHIResourceParamRef Handle) { return Handle ? Handle->Release() : 0; }
  static DWORD GetResourceHandleRefCount(FRHIResourceParamRef Handle) {
    if (!Handle) return 0;
    Handle->AddRef();
    return Handle->Release();
  }
  // One more engine reference; the handle is passed on (a null one as null).
  static FRHIResourceParamRef AddRefResource(FRHIResourceParamRef Handle) {
    if (Handle) Handle->AddRef();
    return Handle;
  }
  // The count query of an object whose handle lies deeper inside it: every object of this engine
  // keeps its one count in its base, so it is the handle's.
  static DWORD GetResourceRefCount(FRHIResourceParamRef Handle) { return GetResourceHandleRefCount(Handle); }
  // The kinds whose handle is the device's own object (kind positions 1, 2 and 21) count through
  // that object's interface; a back end whose objects keep the engine's count answers with it.
  virtual DWORD AddRefInterfaceResource(FRHIResourceParamRef Handle) { return AddRefResourceHandle(Handle); }
  virtual DWORD ReleaseInterfaceResource(FRHIResourceParamRef Handle) { return ReleaseResourceHandle(Handle); }
  virtual DWORD GetInterfaceResourceRefCount(FRHIResourceParamRef Handle) { return GetResourceHandleRefCount(Handle); }
  // The three families by kind position (1 to RRT_Num - 1, the resource types in their order):
  // positions 1, 2 and 21 through the interface, 4 through the handle, every other one through the
  // engine's count. 0 for a position out of range.
  DWORD AddRefResourceOfKind(INT KindPosition, FRHIResourceParamRef Handle);
  DWORD ReleaseResourceOfKind(INT KindPosition, FRHIResourceParamRef Handle);
  DWORD GetResourceRefCountOfKind(INT KindPosition, FRHIResourceParamRef Handle);

  // Occlusion queries: null from a back end without them, whose results are never ready. A result
  // is ready once the GPU counted it (with bWait, the back end waits a bounded time for it).
  virtual FOcclusionQueryRHIRef CreateOcclusionQuery() { return FOcclusionQueryRHIRef(); }
  virtual void ResetOcclusionQuery(FOcclusionQueryRHIParamRef /*Query*/) {}
  virtual UBOOL GetOcclusionQueryResult(FOcclusionQueryRHIParamRef /*Query*/, DWORD& /*OutNumPixels*/,
                                        UBOOL /*bWait*/) {
    return FALSE;
  }

  // Viewports. Drawing a viewport is bracketed by Begin and End; End with bPresent shows the frame.
  virtual void BeginDrawingViewport(FViewportRHIParamRef Viewport) = 0;
  virtual void EndDrawingViewport(FViewportRHIParamRef Viewport, UBOOL bPresent, UBOOL bLockToVsync) = 0;
  virtual UBOOL IsDrawingViewport() = 0;
  virtual FSurfaceRHIRef GetViewportBackBuffer(FViewportRHIParamRef Viewport) = 0;
  virtual FViewportRHIRef CreateViewport(void* WindowHandle, UINT SizeX, UINT SizeY, UBOOL bIsFullscreen) = 0;
  virtual void ResizeViewport(FViewportRHIParamRef Viewport, UINT SizeX, UINT SizeY, UBOOL bIsFullscreen) = 0;
  // The display modes of the first output, appended (with bIgnoreRefreshRate one per size); FALSE
  // when the output could not be asked. The nearest mode to a size, written over it.
  virtual UBOOL GetSupportedResolutions(FScreenResolutionArray& /*Resolutions*/, UBOOL /*bIgnoreRefreshRate*/) {
    return TRUE;
  }
  virtual void GetClosestResolution(INT& /*Width*/, INT& /*Height*/) {}
  // Called once a frame on the rendering thread: a back end whose device was lost acts on it here.
  virtual void RecoverLostDevice() {}
  // Called once a frame on the game thread, after the engine object's tick: the back end's own
  // per-frame work.
  virtual void Tick(FLOAT /*DeltaSeconds*/) {}

  // The context of a thread that has none of its own.
  virtual FRHICommandContext* GetDefaultContext() = 0;

  // The per-thread contexts (0 to NumThreadRenderContexts - 1); null from a back end that records
  // no pass lists (the null one), whose scenes are drawn by the rendering thread alone.
  virtual FThreadRenderContext* GetThreadRenderContext(INT /*Index*/) { return nullptr; }
  // At the start of each scene pass: forgets every list's recording marks, completion and data;
  // NumRecordingThreads threads (the rendering thread and its workers) record this pass.
  virtual void ResetPassListBookkeeping(INT /*NumRecordingThreads*/) {}
  // The recording marks of a pass list: two bits per thread (thread t at bits 2t and 2t + 1), 01
  // while recording, 10 once recorded; 0 from a back end that keeps none.
  virtual DWORD GetPassListRecordingMarks(INT /*List*/) const { return 0; }
  // The GPUs that render alternate frames (1 on single-GPU systems).
  virtual INT GetAfrGpuCount() const { return 1; }
  // The texture the vendor's stereo driver reads its parameters from; null without one.
  virtual FTexture2DRHIRef GetStereoFixTexture() { return FTexture2DRHIRef(); }

  // Blocks until the GPU has done what was sent to it.
  virtual void WaitForGpu() {}
  // The texture pool's allocated and available bytes and its largest free block; FALSE, writing
  // nothing, from a back end without a pool.
  virtual UBOOL GetTextureMemoryStats(INT& /*AllocatedMemorySize*/, INT& /*AvailableMemorySize*/,
                                      INT& /*LargestAvailableAllocation*/) {
    return FALSE;
  }
  // The per-thread contexts the back end made (the rendering thread's and its workers'); the
  // scene's recording threads never exceed it.
  virtual INT GetRenderContextCount() const { return MaxSceneRecordingThreads; }

  // Draw calls of the last frame: every back end counts each draw call of a frame and closes the
  // count when a frame is presented. 0 before the first frame.
  DWORD GetLastFrameDrawCount() const { return LastFrameDrawCallCount.load(); }

protected:
  void CountDrawCall() { CurrentFrameDrawCallCount.fetch_add(1); }
  void EndFrameDrawCallCount() { LastFrameDrawCallCount.store(CurrentFrameDrawCallCount.exchange(0)); }

private:
  std::atomic<DWORD> CurrentFrameDrawCallCount{0};
  std::atomic<DWORD> LastFrameDrawCallCount{0};
};

extern FDynamicRHI* GDynamicRHI;
// Set while an RHI exists and the render resources have been created for it.
extern UBOOL GIsRHIInitialized;
// Set while the RHI is the null one.
extern UBOOL GUsingNullRHI;
// The device's feature level, set as the device is made (0 without one); 4 to 8 take the
// high-end path.
extern INT GRendererFeatureLevel;

// What the back end sets as it starts (both back ends: 14 and 512): the most mips a texture keeps,
// and the cell resolution of the whole-scene shadow atlas.
extern INT GMaxTextureMipCount;
extern INT GWholeSceneShadowCellResolution;
// Whether the back end's depth targets can be sampled as textures (the null RHI's cannot).
extern UBOOL GSupportsDepthTextures;

// Makes a back end other than the null one: start-up registers one once a back end is linked. The
// first listener that makes its back end sets OutRHI and returns true.
extern TMulticastHook<bool(FDynamicRHI*& OutRHI)> GDynamicRHIFactory;

// Creates GDynamicRHI: the null RHI when bNullRHI is set or no back end is registered (or it fails),
// else the registered back end; then creates every render resource for it. Call on the game thread
// with no RHI yet.
void RHIInit(UBOOL bNullRHI);
// Releases every render resource's RHI objects and destroys the RHI. Does nothing without one.
void RHIExit();

// What the scene code keeps per rendering thread. CurrentContext names where this thread's
// drawing goes (null: the device's default context): its thread context, or its recording context
// while it records pass lists. RenderPassIndex is -1 while the depth prepass is drawn, 0 for plain
// passes, 1 and 2 for those after the prepass; bSupersampled picks the supersampled set of scene
// targets; ContextIndex is 0 for the rendering thread and 1 to 4 for its workers; UiScaleActive is
// set while passes laid out in UI units draw with a UI scale other than 1.
struct RenderThreadState {
  FThreadRenderContext* CurrentContext = nullptr;
  INT RenderPassIndex = 0;
  INT bSupersampled = 0;
  INT ContextIndex = 0;
  INT UiScaleActive = 0;
};
using FPerThreadRenderState = RenderThreadState;
FPerThreadRenderState& GetPerThreadRenderState();

// The calling thread's context: its render state's, else the RHI's default one.
inline FRHICommandContext* RHIGetCommandContext() {
  FRHICommandContext* Context = GetPerThreadRenderState().CurrentContext;
  return Context ? Context : GDynamicRHI->GetDefaultContext();
}

// What engine code calls.
inline FSamplerStateRHIRef RHICreateSamplerState(const FSamplerStateInitializerRHI& I) {
  return GDynamicRHI->CreateSamplerState(I);
}
inline FRasterizerStateRHIRef RHICreateRasterizerState(const FRasterizerStateInitializerRHI& I) {
  return GDynamicRHI->CreateRasterizerState(I);
}
inline FDepthStateRHIRef RHICreateDepthState(const FDepthStateInitializerRHI& I) {
  return GDynamicRHI->CreateDepthState(I);
}
inline FStencilStateRHIRef RHICreateStencilState(const FStencilStateInitializerRHI& I) {
  return GDynamicRHI->CreateStencilState(I);
}
inline FBlendStateRHIRef RHICreateBlendState(const FBlendStateInitializerRHI& I) {
  return GDynamicRHI->CreateBlendState(I);
}
inline FVertexDeclarationRHIRef RHICreateVertexDeclaration(const FVertexDeclarationElementList& Elements) {
  return GDynamicRHI->CreateVertexDeclaration(Elements);
}
inline FVertexShaderRHIRef RHICreateVertexShader(const TArray<BYTE>& Code) {
  return GDynamicRHI->CreateVertexShader(Code);
}
inline FPixelShaderRHIRef RHICreatePixelShader(const TArray<BYTE>& Code) {
  return GDynamicRHI->CreatePixelShader(Code);
}
inline FHullShaderRHIRef RHICreateHullShader(const TArray<BYTE>& Code) { return GDynamicRHI->CreateHullShader(Code); }
inline FDomainShaderRHIRef RHICreateDomainShader(const TArray<BYTE>& Code) {
  return GDynamicRHI->CreateDomainShader(Code);
}
inline FComputeShaderRHIRef RHICreateComputeShader(const TArray<BYTE>& Code) {
  return GDynamicRHI->CreateComputeShader(Code);
}
inline FBoundShaderStateRHIRef RHICreateBoundShaderState(FVertexDeclarationRHIParamRef VertexDeclaration,
                                                         const DWORD* StreamStrides,
                                                         FVertexShaderRHIParamRef VertexShader,
                                                         FPixelShaderRHIParamRef PixelShader,
                                                         FHullShaderRHIParamRef HullShader = nullptr,
                                                         FDomainShaderRHIParamRef DomainShader = nullptr) {
  return GDynamicRHI->CreateBoundShaderState(VertexDeclaration, StreamStrides, VertexShader, PixelShader, HullShader,
                                             DomainShader);
}
inline FIndexBufferRHIRef RHICreateIndexBuffer(UINT Stride, UINT Size, const void* InitialData, DWORD Usage) {
  return GDynamicRHI->CreateIndexBuffer(Stride, Size, InitialData, Usage);
}
inline void* RHILockIndexBuffer(FIndexBufferRHIParamRef IndexBuffer, UINT Offset, UINT Size) {
  return GDynamicRHI->LockIndexBuffer(IndexBuffer, Offset, Size);
}
inline void RHIUnlockIndexBuffer(FIndexBufferRHIParamRef IndexBuffer) { GDynamicRHI->UnlockIndexBuffer(IndexBuffer); }
inline FVertexBufferRHIRef RHICreateVertexBuffer(UINT Size, const void* InitialData, DWORD Usage) {
  return GDynamicRHI->CreateVertexBuffer(Size, InitialData, Usage);
}
inline void* RHILockVertexBuffer(FVertexBufferRHIParamRef VertexBuffer, UINT Offset, UINT Size,
                                 UBOOL bReadOnlyInsteadOfWriteOnly = FALSE) {
  return GDynamicRHI->LockVertexBuffer(VertexBuffer, Offset, Size, bReadOnlyInsteadOfWriteOnly);
}
inline void RHIUnlockVertexBuffer(FVertexBufferRHIParamRef VertexBuffer) {
  GDynamicRHI->UnlockVertexBuffer(VertexBuffer);
}
inline FTexture2DRHIRef RHICreateTexture2D(UINT SizeX, UINT SizeY, EPixelFormat Format, UINT NumMips, DWORD Flags) {
  return GDynamicRHI->CreateTexture2D(SizeX, SizeY, Format, NumMips, Flags);
}
inline void* RHILockTexture2D(FTexture2DRHIParamRef Texture, UINT MipIndex, UBOOL bIsDataBeingWrittenTo,
                              UINT& DestStride) {
  return GDynamicRHI->LockTexture2D(Texture, MipIndex, bIsDataBeingWrittenTo, DestStride);
}
inline void RHIUnlockTexture2D(FTexture2DRHIParamRef Texture, UINT MipIndex) {
  GDynamicRHI->UnlockTexture2D(Texture, MipIndex);
}
inline FTextureCubeRHIRef RHICreateTextureCube(UINT Size, EPixelFormat Format, UINT NumMips, DWORD Flags) {
  return GDynamicRHI->CreateTextureCube(Size, Format, NumMips, Flags);
}
inline void* RHILockTextureCubeFace(FTextureCubeRHIParamRef Texture, UINT FaceIndex, UINT MipIndex,
                                    UBOOL bIsDataBeingWrittenTo, UINT& DestStride) {
  return GDynamicRHI->LockTextureCubeFace(Texture, FaceIndex, MipIndex, bIsDataBeingWrittenTo, DestStride);
}
inline void RHIUnlockTextureCubeFace(FTextureCubeRHIParamRef Texture, UINT FaceIndex, UINT MipIndex) {
  GDynamicRHI->UnlockTextureCubeFace(Texture, FaceIndex, MipIndex);
}
inline FTexture2DArrayRHIRef RHICreateTexture2DArray(UINT SizeX, UINT SizeY, UINT SizeZ, EPixelFormat Format,
                                                     UINT NumMips, DWORD Flags) {
  return GDynamicRHI->CreateTexture2DArray(SizeX, SizeY, SizeZ, Format, NumMips, Flags);
}
inline FTexture3DRHIRef RHICreateTexture3D(UINT SizeX, UINT SizeY, UINT SizeZ, EPixelFormat Format, UINT NumMips,
                                           DWORD Flags, const void* Data) {
  return GDynamicRHI->CreateTexture3D(SizeX, SizeY, SizeZ, Format, NumMips, Flags, Data);
}
inline FSurfaceRHIRef RHICreateTargetableSurface(UINT SizeX, UINT SizeY, EPixelFormat Format,
                                                 FTextureRHIParamRef ResolveTargetTexture, DWORD Flags,
                                                 const TCHAR* UsageStr) {
  return GDynamicRHI->CreateTargetableSurface(SizeX, SizeY, Format, ResolveTargetTexture, Flags, UsageStr);
}
inline FViewportRHIRef RHICreateViewport(void* WindowHandle, UINT SizeX, UINT SizeY, UBOOL bIsFullscreen) {
  return GDynamicRHI->CreateViewport(WindowHandle, SizeX, SizeY, bIsFullscreen);
}
inline void RHIResizeViewport(FViewportRHIParamRef Viewport, UINT SizeX, UINT SizeY, UBOOL bIsFullscreen) {
  GDynamicRHI->ResizeViewport(Viewport, SizeX, SizeY, bIsFullscreen);
}
inline void RHIBeginDrawingViewport(FViewportRHIParamRef Viewport) { GDynamicRHI->BeginDrawingViewport(Viewport); }
inline void RHIEndDrawingViewport(FViewportRHIParamRef Viewport, UBOOL bPresent, UBOOL bLockToVsync) {
  GDynamicRHI->EndDrawingViewport(Viewport, bPresent, bLockToVsync);
}
inline UBOOL RHIIsDrawingViewport() { return GDynamicRHI->IsDrawingViewport(); }
inline FSurfaceRHIRef RHIGetViewportBackBuffer(FViewportRHIParamRef Viewport) {
  return GDynamicRHI->GetViewportBackBuffer(Viewport);
}
inline FOcclusionQueryRHIRef RHICreateOcclusionQuery() { return GDynamicRHI->CreateOcclusionQuery(); }
inline void RHIResetOcclusionQuery(FOcclusionQueryRHIParamRef Query) { GDynamicRHI->ResetOcclusionQuery(Query); }
inline UBOOL RHIGetOcclusionQueryResult(FOcclusionQueryRHIParamRef Query, DWORD& OutNumPixels, UBOOL bWait) {
  return GDynamicRHI->GetOcclusionQueryResult(Query, OutNumPixels, bWait);
}
inline void RHIBeginOcclusionQuery(FOcclusionQueryRHIParamRef Query) {
  RHIGetCommandContext()->BeginOcclusionQuery(Query);
}
inline void RHIEndOcclusionQuery(FOcclusionQueryRHIParamRef Query) { RHIGetCommandContext()->EndOcclusionQuery(Query); }
// 0 without an RHI.
inline DWORD RHIGetLastFrameDrawCount() { return GDynamicRHI ? GDynamicRHI->GetLastFrameDrawCount() : 0; }

inline void RHISetStreamSource(UINT StreamIndex, FVertexBufferRHIParamRef VertexBuffer, UINT Stride, UINT Offset = 0,
                               UINT NumInstances = 1) {
  RHIGetCommandContext()->SetStreamSource(StreamIndex, VertexBuffer, Stride, Offset, NumInstances);
}
inline void RHISetRasterizerState(FRasterizerStateRHIParamRef NewState) {
  RHIGetCommandContext()->SetRasterizerState(NewState);
}
inline void RHISetViewport(UINT MinX, UINT MinY, FLOAT MinZ, UINT MaxX, UINT MaxY, FLOAT MaxZ) {
  RHIGetCommandContext()->SetViewport(MinX, MinY, MinZ, MaxX, MaxY, MaxZ);
}
inline void RHISetScissorRect(UBOOL bEnable, UINT MinX, UINT MinY, UINT MaxX, UINT MaxY) {
  RHIGetCommandContext()->SetScissorRect(bEnable, MinX, MinY, MaxX, MaxY);
}
inline void RHISetBoundShaderState(FBoundShaderStateRHIParamRef State) {
  RHIGetCommandContext()->SetBoundShaderState(State);
}
inline void RHISetPixelSamplerState(UINT SamplerIndex, FSamplerStateRHIParamRef NewState) {
  RHIGetCommandContext()->SetPixelSamplerState(SamplerIndex, NewState);
}
inline void RHISetPixelTexture(UINT TextureIndex, FTextureRHIParamRef NewTexture) {
  RHIGetCommandContext()->SetPixelTexture(TextureIndex, NewTexture);
}
inline void RHISetVertexShaderParameter(UINT BufferIndex, UINT BaseIndex, UINT NumBytes, const void* NewValue) {
  RHIGetCommandContext()->SetVertexShaderParameter(BufferIndex, BaseIndex, NumBytes, NewValue);
}
inline void RHISetPixelShaderParameter(UINT BufferIndex, UINT BaseIndex, UINT NumBytes, const void* NewValue) {
  RHIGetCommandContext()->SetPixelShaderParameter(BufferIndex, BaseIndex, NumBytes, NewValue);
}
inline void RHISetViewUniformParameters(const FSceneView& View, const FMatrix& ViewTransform, const FVector& OriginOffset) {
  RHIGetCommandContext()->SetViewUniformParameters(View, ViewTransform, OriginOffset);
}
inline void* RHICopyToRecordedData(const void* Data, UINT NumBytes) {
  return RHIGetCommandContext()->CopyToRecordedData(Data, NumBytes);
}
inline FGlobalShaderMap* RHILoadGlobalShaderMap() { return RHIGetCommandContext()->LoadGlobalShaderMap(); }
inline void RHISetDepthState(FDepthStateRHIParamRef NewState) { RHIGetCommandContext()->SetDepthState(NewState); }
inline void RHISetStencilState(FStencilStateRHIParamRef NewState) { RHIGetCommandContext()->SetStencilState(NewState); }
inline void RHISetBlendState(FBlendStateRHIParamRef NewState) { RHIGetCommandContext()->SetBlendState(NewState); }
inline void RHISetRenderTarget(FSurfaceRHIParamRef NewRenderTarget, FSurfaceRHIParamRef NewDepthStencilTarget) {
  RHIGetCommandContext()->SetRenderTarget(NewRenderTarget, NewDepthStencilTarget);
}
inline void RHISetColorWriteEnable(UBOOL bEnable) { RHIGetCommandContext()->SetColorWriteEnable(bEnable); }
enum EColorWriteMask : DWORD { CW_RED = 1, CW_GREEN = 2, CW_BLUE = 4, CW_ALPHA = 8, CW_RGBA = 15 };
inline void RHISetColorWriteMask(DWORD Mask) { RHIGetCommandContext()->SetColorWriteMask(Mask); }
inline void RHISetRenderTargetSlot(FSurfaceRHIParamRef NewRenderTarget, UINT TargetIndex) {
  RHIGetCommandContext()->SetRenderTargetSlot(NewRenderTarget, TargetIndex);
}
inline void RHISetMRTColorWriteEnable(UBOOL bEnable, UINT TargetIndex) {
  RHIGetCommandContext()->SetMRTColorWriteEnable(bEnable, TargetIndex);
}
inline void RHICopyTexture(FTextureRHIParamRef Destination, FTextureRHIParamRef Source) {
  RHIGetCommandContext()->CopyTexture(Destination, Source);
}
inline void RHIUpdateTextureMip(FTextureRHIParamRef Texture, UINT MipIndex, const void* Data) {
  RHIGetCommandContext()->UpdateTextureMip(Texture, MipIndex, Data);
}
inline void RHIUpdateTextureRegions(FTexture2DRHIParamRef Texture, UINT MipIndex, UINT NumRegions,
                                    const FUpdateTextureRegion2D* Regions, UINT SourcePitch, UINT BytesPerPixel,
                                    const BYTE* Data) {
  RHIGetCommandContext()->UpdateTextureRegions(Texture, MipIndex, NumRegions, Regions, SourcePitch, BytesPerPixel, Data);
}
inline void RHICopyToResolveTarget(FSurfaceRHIParamRef SourceSurface, UBOOL bKeepOriginalSurface,
                                   const FResolveParams& Params = FResolveParams()) {
  RHIGetCommandContext()->CopyToResolveTarget(SourceSurface, bKeepOriginalSurface, Params);
}
inline void RHIDrawPrimitive(EPrimitiveType PrimitiveType, UINT BaseVertexIndex, UINT NumPrimitives) {
  RHIGetCommandContext()->DrawPrimitive(PrimitiveType, BaseVertexIndex, NumPrimitives);
}
inline void RHIDrawIndexedPrimitive(FIndexBufferRHIParamRef IndexBuffer, EPrimitiveType PrimitiveType,
                                    INT BaseVertexIndex, UINT MinIndex, UINT NumVertices, UINT StartIndex,
                                    UINT NumPrimitives) {
  RHIGetCommandContext()->DrawIndexedPrimitive(IndexBuffer, PrimitiveType, BaseVertexIndex, MinIndex, NumVertices,
                                               StartIndex, NumPrimitives);
}
inline void RHIDrawPrimitiveUP(EPrimitiveType PrimitiveType, UINT NumPrimitives, const void* VertexData,
                               UINT VertexDataStride) {
  RHIGetCommandContext()->DrawPrimitiveUP(PrimitiveType, NumPrimitives, VertexData, VertexDataStride);
}
inline void RHIDrawIndexedPrimitiveUP(EPrimitiveType PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                      UINT NumPrimitives, const void* IndexData, UINT IndexDataStride,
                                      const void* VertexData, UINT VertexDataStride) {
  RHIGetCommandContext()->DrawIndexedPrimitiveUP(PrimitiveType, MinVertexIndex, NumVertices, NumPrimitives, IndexData,
                                                 IndexDataStride, VertexData, VertexDataStride);
}
inline void RHIClear(UBOOL bClearColor, const FLinearColor& Color, UBOOL bClearDepth, FLOAT Depth, UBOOL bClearStencil,
                     DWORD Stencil) {
  RHIGetCommandContext()->Clear(bClearColor, Color, bClearDepth, Depth, bClearStencil, Stencil);
}
