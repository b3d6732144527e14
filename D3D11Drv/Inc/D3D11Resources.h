// The back end's render resources: vertex declarations with their input elements, vertex and pixel
// shaders with their Direct3D objects (a vertex shader keeps its byte code and one input layout per
// declaration it was used with), bound shader states, and buffers, textures and targetable surfaces
// with their Direct3D buffers, textures and views.
//
// Each is also one of the null RHI's resources (its bookkeeping keeps counting them). A resource
// made while there is no device gets its Direct3D objects at its first use on one; the device's
// release takes them from every live resource (D3D11DeviceObjectRegistry), and the next use on a new
// device makes them again from what the resource keeps.
#pragma once

#include "CoreTypes.h"
#include "D3D11.h"
#include "NullRHI.h"
#include "UnSync.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// A resource that holds Direct3D objects.
class D3D11DeviceObjectOwner {
public:
  virtual ~D3D11DeviceObjectOwner() = default;
  virtual void ReleaseDeviceObjects() = 0;
};

// The live owners; shared, so that resources outliving the RHI still leave it.
class D3D11DeviceObjectRegistry {
public:
  void Add(D3D11DeviceObjectOwner* _Owner);
  void Remove(D3D11DeviceObjectOwner* _Owner);
  void ReleaseAll();

private:
  std::mutex Mutex;
  std::set<D3D11DeviceObjectOwner*> Owners;
};

// 2D textures without a render-target view that the engine let go, with their views: a later
// texture of exactly the same description takes one back instead of making a new one. Bounded by
// size and age (TrimTexturePool, once a frame).
class D3D11ReleasedTexturePool {
public:
  static constexpr SQWORD MaxBytes = 256ll << 20;
  static constexpr DWORD MaxAgeMilliseconds = 60000;
  // TRUE with the entry's texture and view (their references pass to the caller); the entry must
  // have a view exactly when one is asked for.
  UBOOL TakePooledTexture(const D3D11_TEXTURE2D_DESC& _Desc, UBOOL _bWithView, ID3D11Texture2D** _OutTexture,
             ID3D11ShaderResourceView** _OutView);
  // Takes over the references.
  void ReturnTextureToPool(ID3D11Texture2D* _Texture, ID3D11ShaderResourceView* _View, const D3D11_TEXTURE2D_DESC& _Desc,
              SQWORD _Bytes);
  void Trim();
  void Empty();
  SQWORD GetTotalBytes();
  INT Num();

private:
  struct FEntry {
    ID3D11Texture2D* Texture = nullptr;
    ID3D11ShaderResourceView* View = nullptr;
    D3D11_TEXTURE2D_DESC Desc;
    DWORD Tick = 0;
    SQWORD Bytes = 0;
  };
  static void Release(FEntry& _Entry);
  // Textures go on whichever thread drops the last reference.
  std::mutex Mutex;
  std::vector<FEntry> Entries;
  SQWORD TotalBytes = 0;
};

// The device the resources make their Direct3D objects on (null while there is none), shared with
// them so that resources outliving the RHI find none.
struct D3D11DeviceSlot {
  std::atomic<ID3D11Device*> Device{nullptr};
  std::atomic<ID3D11DeviceContext*> Context{nullptr};
  // Surfaces asking for multisampling get it (never set by the device's adoption).
  std::atomic<bool> bMultisampleAllowed{false};
  D3D11DeviceObjectRegistry Registry;
  D3D11ReleasedTexturePool TexturePool;
};

struct D3D11ResourceSite {
  std::shared_ptr<FNullRHITracker> Tracker;
  std::shared_ptr<D3D11DeviceSlot> Slot;
  ID3D11Device* GetDevice() const { return Slot->Device.load(); }
  ID3D11DeviceContext* GetContext() const { return Slot->Context.load(); }
};

// ---- vertex declarations ----

// The Direct3D format of an engine element type; a type without one is a fatal error
// ("Unknown RHI vertex element type %u").
DXGI_FORMAT GetVertexElementFormat(INT _Type);
// The semantic of a usage; null for one without.
const char* GetVertexElementSemantic(INT _Usage);

class D3D11VertexDeclaration final : public TNullRHIResource<FRHIVertexDeclaration> {
public:
  D3D11VertexDeclaration(const std::shared_ptr<FNullRHITracker>& _Tracker, const FVertexDeclarationElementList& _List);
  // In input-slot, then offset order.
  D3D11_INPUT_ELEMENT_DESC InputElements[MaxVertexElementCount];
  UINT NumInputElements = 0;
};

// Equal element lists, in whatever order, share one declaration.
class D3D11VertexDeclarationCache {
public:
  FVertexDeclarationRHIRef Find(const std::shared_ptr<FNullRHITracker>& _Tracker,
                                const FVertexDeclarationElementList& _List);
  void Empty();

private:
  FCriticalSection Lock;
  std::map<std::vector<QWORD>, FVertexDeclarationRHIRef> Declarations;
};

// ---- shaders ----

// Code the device takes for a stage ('v', 'p'): the code itself when it is the D3DX compiler's; the
// engine's own (the headless compiler's description of a compile) is compiled into the stage's
// program under the entry point it names. Empty when neither works.
std::vector<BYTE> GetDeviceShaderCode(const TArray<BYTE>& _Code, char _Stage);

class D3D11VertexShader final : public TNullRHIResource<FRHIVertexShader>, public D3D11DeviceObjectOwner {
public:
  D3D11VertexShader(const D3D11ResourceSite& _Site, const TArray<BYTE>& _Code);
  ~D3D11VertexShader() override;
  void ReleaseDeviceObjects() override;
  // Null while there is no device or it refuses the code.
  ID3D11VertexShader* GetShader();
  // The layout of a declaration, made once per declaration (no reference added: the shader keeps it).
  ID3D11InputLayout* GetInputLayout(const D3D11VertexDeclaration* _Declaration);
  INT GetNumInputLayouts();

private:
  const D3D11ResourceSite Site;
  const std::vector<BYTE> ByteCode;
  std::mutex Mutex;
  ID3D11VertexShader* Shader = nullptr;
  std::map<const D3D11VertexDeclaration*, ID3D11InputLayout*> Layouts;
};

class D3D11PixelShader final : public TNullRHIResource<FRHIPixelShader>, public D3D11DeviceObjectOwner {
public:
  D3D11PixelShader(const D3D11ResourceSite& _Site, const TArray<BYTE>& _Code);
  ~D3D11PixelShader() override;
  void ReleaseDeviceObjects() override;
  ID3D11PixelShader* GetShader();

private:
  const D3D11ResourceSite Site;
  const std::vector<BYTE> ByteCode;
  std::mutex Mutex;
  ID3D11PixelShader* Shader = nullptr;
};

// The tessellation stages: the device's objects, made at their first use.
class D3D11HullShader final : public TNullRHIResource<FRHIHullShader>, public D3D11DeviceObjectOwner {
public:
  D3D11HullShader(const D3D11ResourceSite& _Site, const TArray<BYTE>& _Code);
  ~D3D11HullShader() override;
  void ReleaseDeviceObjects() override;
  ID3D11HullShader* GetShader();

private:
  const D3D11ResourceSite Site;
  const std::vector<BYTE> ByteCode;
  std::mutex Mutex;
  ID3D11HullShader* Shader = nullptr;
};

class D3D11DomainShader final : public TNullRHIResource<FRHIDomainShader>, public D3D11DeviceObjectOwner {
public:
  D3D11DomainShader(const D3D11ResourceSite& _Site, const TArray<BYTE>& _Code);
  ~D3D11DomainShader() override;
  void ReleaseDeviceObjects() override;
  ID3D11DomainShader* GetShader();

private:
  const D3D11ResourceSite Site;
  const std::vector<BYTE> ByteCode;
  std::mutex Mutex;
  ID3D11DomainShader* Shader = nullptr;
};

// ---- bound shader states ----

class D3D11BoundShaderStateCache;

class D3D11BoundShaderState final : public TNullRHIResource<FRHIBoundShaderState> {
public:
  D3D11BoundShaderState(const std::shared_ptr<FNullRHITracker>& _Tracker,
                        const std::shared_ptr<D3D11BoundShaderStateCache>& _Cache, FRHIVertexDeclaration* _Declaration,
                        const DWORD* _Strides, FRHIVertexShader* _VertexShader, FRHIPixelShader* _PixelShader,
                        FRHIHullShader* _HullShader, FRHIDomainShader* _DomainShader);
  ~D3D11BoundShaderState() override;
  // The Direct3D objects to bind, made at the first use on a device (null without one).
  ID3D11InputLayout* GetInputLayout();
  ID3D11VertexShader* GetVertexShader();
  ID3D11PixelShader* GetPixelShader();
  // Null when the state has none (or it is not the device's).
  ID3D11HullShader* GetHullShader();
  ID3D11DomainShader* GetDomainShader();

private:
  const std::shared_ptr<D3D11BoundShaderStateCache> Cache;
};

// The states made, by what they bind; holds no reference (a state leaves it as it is destroyed).
class D3D11BoundShaderStateCache {
public:
  struct FKey {
    const FRHIResource* Objects[5] = {};
    DWORD Strides[MaxVertexElementCount] = {};
    bool operator<(const FKey& _Other) const;
  };
  static FKey MakeKey(FRHIVertexDeclaration* _Declaration, const DWORD* _Strides, FRHIVertexShader* _VertexShader,
                      FRHIPixelShader* _PixelShader, FRHIHullShader* _HullShader, FRHIDomainShader* _DomainShader);
  // The state of the key with a new reference; null when there is none (or it is being destroyed).
  FBoundShaderStateRHIRef Find(const FKey& _Key);
  void Add(const FKey& _Key, D3D11BoundShaderState* _State);
  void Remove(const D3D11BoundShaderState* _State);
  // Held while a state is looked up and made, so that a key gets one state.
  std::mutex Mutex;

private:
  std::map<FKey, D3D11BoundShaderState*> States;
};

// The states bound last: each binding keeps its state alive until this many later bindings passed
// (a recorded list may still name it). Several threads push at once.
class BoundShaderStateRing {
public:
  enum { NumEntries = 16384 };
  void Push(FRHIBoundShaderState* _State);
  // Releases every entry (with the device's objects).
  void Empty();

private:
  std::atomic<DWORD> Cursor{0};
  std::mutex Mutex;
  FBoundShaderStateRHIRef Entries[NumEntries];
};

// ---- buffers ----

// A vertex or index buffer: the bytes kept on the CPU (what locks hand out) and the Direct3D buffer,
// which each unlock updates.
class D3D11BufferData final : public D3D11DeviceObjectOwner {
public:
  D3D11BufferData(const D3D11ResourceSite& _Site, UINT _Size, const void* _Initial, UINT _BindFlags);
  ~D3D11BufferData() override;
  void ReleaseDeviceObjects() override;
  void* Lock(UINT _Offset, UINT _Size, const TCHAR* _What);
  void Unlock(const TCHAR* _What);
  // Bytes from the start replaced (those past the buffer's end dropped), on the given context.
  void Update(ID3D11DeviceContext* _Context, const void* _Data, UINT _NumBytes);
  // Null without a device.
  ID3D11Buffer* GetBuffer();

private:
  const D3D11ResourceSite Site;
  const UINT BindFlags;
  std::vector<BYTE> Bytes;
  UBOOL bLocked = FALSE;
  std::mutex Mutex;
  ID3D11Buffer* Buffer = nullptr;
};

class D3D11VertexBuffer final : public TNullRHIResource<FRHIVertexBuffer> {
public:
  D3D11VertexBuffer(const D3D11ResourceSite& _Site, UINT _Size, const void* _Initial, DWORD _Usage);
  D3D11BufferData Data;
};

class D3D11IndexBuffer final : public TNullRHIResource<FRHIIndexBuffer> {
public:
  D3D11IndexBuffer(const D3D11ResourceSite& _Site, UINT _Stride, UINT _Size, const void* _Initial, DWORD _Usage);
  D3D11BufferData Data;
};

// ---- textures and surfaces ----

// A 2D texture's Direct3D texture and its views: a shader view, and a render-target view when it
// is a target. Depth formats have no render-target view.
class D3D11TextureData final : public D3D11DeviceObjectOwner {
public:
  // _NumSlices slices of _NumMips mips each; a cube's six slices are its faces.
  D3D11TextureData(const D3D11ResourceSite& _Site, UINT _SizeX, UINT _SizeY, UINT _NumMips, EPixelFormat _Format,
                   DWORD _Flags, UBOOL _bTarget, UINT _NumSlices = 1, UBOOL _bCube = FALSE);
  ~D3D11TextureData() override;
  void ReleaseDeviceObjects() override;
  // Made at the first use on a device; null without one or when the device refuses.
  ID3D11ShaderResourceView* GetShaderView();
  ID3D11RenderTargetView* GetTargetView();
  // A depth target's view, and the one that only reads depth (a plain second view below feature
  // level 11.0).
  ID3D11DepthStencilView* GetDepthView(UBOOL _bReadOnly);
  ID3D11Texture2D* GetTexture();
  // A surface compute shaders write: its texture binds for unordered access, with a view.
  void AllowUnorderedAccess() { bUnorderedAccess = TRUE; }
  // A target of up to _MaxSamples samples: the most the device supports for its format.
  void RequestMultisample(UINT _MaxSamples) { RequestedSamples = _MaxSamples; }
  // The samples of the device texture (1 until it exists).
  UINT GetSampleCount() const { return SampleCount; }
  ID3D11UnorderedAccessView* GetUnorderedView();
  // The locked bytes of a mip of a slice (kept on the CPU) and their pitch; the unlock uploads them.
  // The RHI's locks take this road only while the texture has no device texture to map (before the
  // device, or a BC7 texture that uploads as BC3).
  void* Lock(UINT _MipIndex, UINT& _OutStride, UINT _Slice = 0);
  void Unlock(UINT _MipIndex, UINT _Slice = 0);
  // What a lock of the device texture wrote, kept packed so that a later device gets it too.
  void KeepLevel(UINT _Subresource, const BYTE* _Rows, UINT _RowPitch);
  UINT GetSizeX() const { return SizeX; }
  UINT GetSizeY() const { return SizeY; }
  UINT GetNumMips() const { return NumMips; }
  EPixelFormat GetFormat() const { return Format; }
  // Made with TexCreate_Dynamic (and no target): the device texture is dynamic, written by maps.
  UBOOL IsDynamic() const { return (Flags & TexCreate_Dynamic) != 0 && !bTarget; }
  // The device texture to lock: null without one, or while its mips upload transcoded.
  ID3D11Texture2D* GetLockableTexture();
  // Draws into a view made elsewhere (the port's game image), holding a reference to it; no
  // texture of its own is made.
  void AdoptTargetView(ID3D11RenderTargetView* _View);
  // Makes its views on another's texture (a surface that draws straight into the texture it
  // resolves to); that one must outlive this.
  void ShareTextureOf(D3D11TextureData* _Owner) { SharedFrom = _Owner; }
  // ... and only of one of its slices (a cube's face).
  void ShareSliceOf(D3D11TextureData* _Owner, UINT _Slice) {
    SharedFrom = _Owner;
    SharedSlice = (INT)_Slice;
  }

private:
  void Create();

  const D3D11ResourceSite Site;
  const UINT SizeX, SizeY, NumMips;
  const EPixelFormat Format;
  const DWORD Flags;
  const UBOOL bTarget;
  const UINT NumSlices;
  const UBOOL bCube;
  UBOOL bExternal = FALSE;
  D3D11TextureData* SharedFrom = nullptr;
  // The one slice of the shared texture its views show; -1: all of it.
  INT SharedSlice = -1;
  std::mutex Mutex;
  std::vector<std::vector<BYTE>> Levels;
  std::vector<UBOOL> LockedLevels;
  // BC7 below feature level 11.0: the device's texture is BC3, each level transcoded once it is written.
  UBOOL bTranscodeBc7 = FALSE;
  std::vector<UBOOL> TranscodedLevels;
  ID3D11Texture2D* Texture = nullptr;
  ID3D11ShaderResourceView* ShaderView = nullptr;
  ID3D11RenderTargetView* TargetView = nullptr;
  ID3D11DepthStencilView* DepthView = nullptr;
  ID3D11DepthStencilView* ReadOnlyDepthView = nullptr;
  UBOOL bUnorderedAccess = FALSE;
  ID3D11UnorderedAccessView* UnorderedView = nullptr;
  UINT RequestedSamples = 1;
  UINT SampleCount = 1;
  void MakeDepthViews(ID3D11Device* _Device);
  void UploadLevel(ID3D11DeviceContext* _Context, UINT _Subresource);
};

// A cube texture (six times its face's size counted) and a texture of slices.
class D3D11TextureCube final : public TNullRHIResource<FRHITextureCube> {
public:
  D3D11TextureCube(const D3D11ResourceSite& _Site, UINT _Size, UINT _NumMips, EPixelFormat _Format, DWORD _Flags);
  ~D3D11TextureCube() override;
  D3D11TextureData Data;

private:
  SQWORD CountedBytes = 0;
};

class D3D11Texture2DArray final : public TNullRHIResource<FRHITexture2DArray> {
public:
  D3D11Texture2DArray(const D3D11ResourceSite& _Site, UINT _SizeX, UINT _SizeY, UINT _SizeZ, UINT _NumMips,
                      EPixelFormat _Format, DWORD _Flags);
  D3D11TextureData Data;
};

// The texture data behind any of the back end's textures; null for another's.
D3D11TextureData* GetD3D11TextureData(FRHITexture* _Texture);

// Counted in AllocatedTextureMemory while it lives, unless it is a target or a depth texture.
class D3D11Texture2D final : public TNullRHIResource<FRHITexture2D> {
public:
  D3D11Texture2D(const D3D11ResourceSite& _Site, UINT _SizeX, UINT _SizeY, UINT _NumMips, EPixelFormat _Format,
                 DWORD _Flags);
  ~D3D11Texture2D() override;
  D3D11TextureData Data;

private:
  SQWORD CountedBytes = 0;
};

UBOOL IsDepthFormat(EPixelFormat _Format);

// A volume texture: its Direct3D texture and shader view, made at the first use on a device from
// the top mip it was given (kept, so that a new device gets it too). Neither pooled nor counted.
class D3D11Texture3D final : public TNullRHIResource<FRHITexture3D>, public D3D11DeviceObjectOwner {
public:
  D3D11Texture3D(const D3D11ResourceSite& _Site, UINT _SizeX, UINT _SizeY, UINT _SizeZ, UINT _NumMips,
                 EPixelFormat _Format, DWORD _Flags, const void* _Data);
  ~D3D11Texture3D() override;
  void ReleaseDeviceObjects() override;
  ID3D11ShaderResourceView* GetShaderView();
  ID3D11Texture3D* GetTexture();

private:
  void Create();

  const D3D11ResourceSite Site;
  std::mutex Mutex;
  // The top mip: slices of rows of blocks, packed.
  std::vector<BYTE> TopMip;
  ID3D11Texture3D* Texture = nullptr;
  ID3D11ShaderResourceView* ShaderView = nullptr;
};

// A targetable surface draws into its own texture (a back buffer into the port's game image).
class D3D11Surface final : public TNullRHIResource<FRHISurface> {
public:
  D3D11Surface(const D3D11ResourceSite& _Site, UINT _SizeX, UINT _SizeY, EPixelFormat _Format, DWORD _Flags,
               FRHITexture* _ResolveTarget, const TCHAR* _Usage);
  // A back buffer over a view of the port's (null: one that draws nowhere).
  D3D11Surface(const D3D11ResourceSite& _Site, UINT _SizeX, UINT _SizeY, ID3D11RenderTargetView* _View,
               const TCHAR* _Usage);
  // A target over one face of a cube or array texture (slice 0 of a plain one), or, with
  // TargetSurfCreate_Dedicated, of a texture of its own that resolves into that face.
  D3D11Surface(const D3D11ResourceSite& _Site, UINT _Size, EPixelFormat _Format, DWORD _Flags,
               FRHITexture* _Texture, UINT _Face);
  D3D11TextureData Data;
  // The subresource of the resolve texture that resolves take (a cube's face).
  UINT ResolveSlice = 0;
};

// The views of what the engine binds; null for resources that are not the back end's.
ID3D11ShaderResourceView* GetD3D11ShaderView(FRHITexture* _Texture);
ID3D11RenderTargetView* GetD3D11TargetView(FRHISurface* _Surface);
// Null for a surface that is not a depth target.
ID3D11DepthStencilView* GetD3D11DepthView(FRHISurface* _Surface, UBOOL _bReadOnly);
// Null for a surface made without TargetSurfCreate_UnorderedAccess.
ID3D11UnorderedAccessView* GetD3D11UnorderedView(FRHISurface* _Surface);
