/*
 * Creates and destroys Mantle textures, colour targets, depth targets and surfaces, and moves
 * CPU-written texel data into textures. A texture lock hands out a staging texture, a shadow copy
 * or a plain heap buffer. The matching unlock swaps channels if needed, copies the staging
 * contents into the right mip and slice, and retires the staging texture to a mutex-guarded pool.
 * The pool drops its references in EndFrame, so that call must come round for staging memory to go
 * back. New images are registered with the process-wide state record, and destructors unbind them,
 * defer their destruction and queue removal of that record. Texture memory is totalled in an
 * atomic counter that feeds the pool statistics.
 */
#include <algorithm>
#include <cstring>

#include "D3D11Util.h"
#include "GpuMemory.h"
#include "MantleCommands.h"
#include "MantleResources.h"
#include "MantleResourceStates.h"
#include "MantleStates.h"

namespace {

// Bytes held by the textures marked bCounted. InitTexture adds a texture's MemorySize and
// ~MantleTexture2D subtracts the same field, so MemorySize must not change between the two.
std::atomic<int64_t> GTextureMemory{0};
std::atomic<int64_t> GTexturePoolSize{0};

// DXGI values the depth targets replace: the typeless layouts by their depth forms.
enum : uint32_t { DxgiR32Typeless = 39, DxgiD32Float = 40, DxgiR24G8Typeless = 44, DxgiD24S8 = 45 };

GR_CHANNEL_MAPPING IdentityMapping() {
  GR_CHANNEL_MAPPING Mapping;
  Mapping.r = GR_CHANNEL_SWIZZLE_R;
  Mapping.g = GR_CHANNEL_SWIZZLE_G;
  Mapping.b = GR_CHANNEL_SWIZZLE_B;
  Mapping.a = GR_CHANNEL_SWIZZLE_A;
  return Mapping;
}

GR_CHANNEL_MAPPING MappingOf(uint32_t _Dxgi) {
  // The identity is the starting value that ToMantleChannelMapping may alter for formats whose
  // channels sit in another order.
  GR_CHANNEL_MAPPING Mapping = IdentityMapping();
  ToMantleChannelMapping(_Dxgi, Mapping);
  return Mapping;
}

// A GR_FORMAT packs the channel layout in its low 16 bits and the numeric type in its high 16
// bits. Numeric type 7 marks depth formats here, so 0x70014 (type 7, channel 20) has stencil while
// 0x10014 does not.
bool HasStencil(GR_FORMAT _Format) {
  const uint32_t Channel = _Format & 0xFFFF;
  return (_Format >> 16) == 7 && (Channel == 20 || Channel == 21);
}

// The image enters the process-wide record with this state for each of its aspects.
void RegisterImage(GR_IMAGE _Image, GR_GPU_MEMORY _Memory, bool _bDepth, bool _bStencil, uint32_t _State) {
  // The stencil entry is filled in even for colour images; the count passed below decides whether
  // it is read.
  uint32_t Aspects[2] = {_bDepth ? (uint32_t)GR_IMAGE_ASPECT_DEPTH : (uint32_t)GR_IMAGE_ASPECT_COLOR,
                         GR_IMAGE_ASPECT_STENCIL};
  const uint32_t States[2] = {_State, _State};
  // The count is 2 only for depth with stencil. A stencil flag without the depth flag still
  // registers one aspect, so a colour image can't gain a stencil record.
  RegisterNewTarget(_Image, _Memory, false, Aspects, States, _bDepth && _bStencil ? 2 : 1);
}

// Null handles are skipped, so destructors can pass views that were never created because an
// earlier step failed.
void DeferDestroy(GR_OBJECT _Object) {
  if (_Object) GetGpuMemoryManager().DeferDestroyObject(_Object);
}

}  // namespace

// ---- texture images ----

MantleTextureImage::MantleTextureImage() = default;

// Dropping the last reference deletes the object, so a caller must not touch the image after this
// unless it holds another reference.
void MantleTextureImage::Release() {
  if (--Refs == 0) delete this;
}

MantleTextureImage::~MantleTextureImage() {
  // A slot is still filled if a mip was locked and never unlocked. Its staging texture is retired
  // rather than deleted, which leaves the final release to the pool's EndFrame.
  for (MantleTextureImage*& Staging : StagingSlots) {
    if (Staging) GetStagingTexturePool().Retire(Staging);
    Staging = nullptr;
  }
  StagingSlots.clear();
  // With no image there is nothing to unbind, destroy or unregister, and only the block record is
  // left to free.
  if (!Image) {
    delete Block;
    return;
  }
  GpuMemoryManager& Manager = GetGpuMemoryManager();
  // An image leaving a linear pool lowers the pool's live count and stamps the pool with the
  // current frame slot. This reads Block, so it has to come before the delete at the end.
  if (Block && Block->Pool && Block->Pool->Kind == GpuPool_Linear && Block->Class == GpuClass_Texture) {
    --Block->Pool->LiveCount;
    Block->Pool->FrameSlot = (int32_t)Manager.GetFrameSlot();
  }
  // The image is detached from its memory first, because Block is deleted here at once while the
  // image object itself is only queued for destruction.
  grBindObjectMemory(Image, 0, 0);
  DeferDestroy(Image);
  DeferDestroy(View);
  QueueImageStateRemoval(Image);
  delete Block;
}

// The texture gives up its reference rather than deleting the image, so the image outlives it if
// something else still holds one.
MantleTexture2D::~MantleTexture2D() {
  if (bCounted) GTextureMemory -= (int64_t)MemorySize;
  if (Image) Image->Release();
}

// Gives null for a null pointer and for a resource that is not a MantleTexture2D; callers rely on
// this as their type check.
MantleTexture2D* GetMantleTexture(FRHIResource* _Texture) { return dynamic_cast<MantleTexture2D*>(_Texture); }

int64_t GetMantleTextureMemory() { return GTextureMemory.load(); }
void SetMantleTexturePoolSize(int64_t _Bytes) { GTexturePoolSize = _Bytes; }
int64_t GetMantleTexturePoolSize() { return GTexturePoolSize.load(); }

// Out-of-range formats give 0. Without sRGB the table value is returned unchanged, typeless values
// included.
uint32_t MantleDxgiFormat(EPixelFormat _Format, bool _bSrgb) {
  if (_Format <= PF_Unknown || _Format >= PF_MAX) return 0;
  // The Direct3D 11 back end's table is the engine's; a process that never started it fills it here.
  if (!GPixelFormats[PF_A8R8G8B8].PlatformFormat) WriteD3D11PixelFormats();
  uint32_t Dxgi = GPixelFormats[_Format].PlatformFormat;
  if (!_bSrgb) return Dxgi;
  // The typeless and the linear value of a family both go to its sRGB value, so 27 and 28 become
  // 29, and 70 and 71 become 72. A format with no sRGB form listed here keeps its value.
  switch (Dxgi) {
    case 27: case 28: return 29;
    case 70: case 71: return 72;
    case 73: case 74: return 75;
    case 76: case 77: return 78;
    case 97: case 98: return 99;
    default: return Dxgi;
  }
}

namespace {

// Builds the image of a 2D, array or cube texture into the record.
void InitTexture(MantleTexture2D& _Texture, UINT _Width, UINT _Height, UINT _Slices, EPixelFormat _Format, UINT _Mips,
                 DWORD _Flags, bool _bCube) {
  const uint32_t Dxgi = MantleDxgiFormat(_Format, (_Flags & TexCreate_SRGB) != 0);
  const GR_FORMAT Format = ToMantleFormat(Dxgi);
  const GR_CHANNEL_MAPPING Mapping = MappingOf(Dxgi);
  // Targets differ from plain textures in four ways below: they always use optimal tiling, bind
  // from the target memory class, start in the uninitialized target state and stay out of the
  // texture memory total.
  const bool bTarget = (_Flags & (TexCreate_ResolveTargetable | TexCreate_DepthStencil)) != 0;
  const bool bBlocks = IsMantleBlockFormat(Format);

  MantleTextureImage* Image = new MantleTextureImage();
  Image->Width = _Width;
  Image->Height = _Height;
  Image->BlockDim = bBlocks ? 4 : 1;
  GR_IMAGE_CREATE_INFO& Desc = Image->Desc;
  Desc.imageType = GR_IMAGE_TYPE_2D;
  Desc.format = Format;
  Desc.extent.width = (int32_t)_Width;
  Desc.extent.height = (int32_t)_Height;
  Desc.extent.depth = 1;
  Desc.mipLevels = std::max<UINT>(_Mips, 1);
  // A cube is stored as an array of six 2D slices whatever _Slices says, and zero mips or slices
  // count as one.
  Desc.arraySize = _bCube ? 6 : std::max<UINT>(_Slices, 1);
  Desc.samples = 1;
  // Only uncompressed textures that are not targets are laid out linearly.
  Desc.tiling = bBlocks || bTarget ? GR_IMAGE_TILING_OPTIMAL : GR_IMAGE_TILING_LINEAR;
  // The depth flag wins when a texture carries both the depth and the resolve flag.
  Desc.usage = (_Flags & TexCreate_DepthStencil) ? 9 : (_Flags & TexCreate_ResolveTargetable) ? 5 : 1;
  Image->bDepth = (_Flags & TexCreate_DepthStencil) != 0;
  Image->bHasStencil = HasStencil(Format);
  Image->bTarget = bTarget;

  GpuMemoryManager& Manager = GetGpuMemoryManager();
  if (grCreateImage(GetMantleDeviceHandle(), &Desc, &Image->Image) == GR_SUCCESS) {
    // Binding fills Image->Block, which Memory(), the memory size and the destructor all depend
    // on. The view is created only once memory is bound.
    if (Manager.BindObjectMemory(Image->Image, Image->Block, GpuPool_Shared, 0,
                                 bTarget ? GpuClass_Target : GpuClass_Texture, 0, 0, 0, 0, 0) == GR_SUCCESS) {
      GR_IMAGE_VIEW_CREATE_INFO View;
      View.image = Image->Image;
      View.viewType = _bCube ? GR_IMAGE_VIEW_CUBE : GR_IMAGE_VIEW_2D;
      View.format = Format;
      View.channels = Mapping;
      View.subresourceRange.aspect = Image->Aspect();
      View.subresourceRange.baseMipLevel = 0;
      View.subresourceRange.mipLevels = Desc.mipLevels;
      View.subresourceRange.baseArraySlice = 0;
      // A cube view counts whole cubes, not faces: the six slices give 6 / 6 = 1. The other
      // textures pass their slice count as it is.
      View.subresourceRange.arraySize = _bCube ? Desc.arraySize / 6 : Desc.arraySize;
      grCreateImageView(GetMantleDeviceHandle(), &View, &Image->View);
    }
    RegisterImage(Image->Image, Image->Memory(), Image->bDepth, Image->bHasStencil,
                  bTarget ? IMAGE_STATE_UNINITIALIZED_TARGET : IMAGE_STATE_DATA_TRANSFER);
  } else {
    // A zero handle is how the rest of the code recognises a failed creation; the texture object
    // still exists and is returned to the caller.
    Image->Image = 0;
  }
  // One slot for each mip of each slice, indexed as mip + slice * mipLevels. A cube with 10 mips
  // has 60 slots, and mip 3 of face 2 is slot 23.
  Image->StagingSlots.assign((size_t)Desc.mipLevels * Desc.arraySize, nullptr);
  // The shadow holds one byte for each texel of the top level. While it is non-empty, direct locks
  // hand out its address instead of the staging memory.
  if ((_Flags & MantleTexCreate_CpuShadow) && (Format & 0xFFFF) == 6) Image->Shadow.assign((size_t)_Width * _Height, 0);

  _Texture.Image = Image;
  _Texture.Width = _Width;
  _Texture.Height = _Height;
  _Texture.Slices = Desc.arraySize;
  _Texture.Mips = Desc.mipLevels;
  _Texture.PixelFormat = (uint8_t)_Format;
  _Texture.bCube = _bCube ? 1 : 0;
  _Texture.Flags = _Flags;
  _Texture.MemorySize = Image->Block ? Image->Block->Size : 0;
  // Cubes and targets are left out of the total. bCounted records that choice so the destructor
  // subtracts only what was added here.
  if (!_bCube && !bTarget) {
    _Texture.bCounted = 1;
    GTextureMemory += (int64_t)_Texture.MemorySize;
  }
}

}  // namespace

FTexture2DRHIRef CreateMantleTexture2D(UINT _Width, UINT _Height, EPixelFormat _Format, UINT _Mips, DWORD _Flags) {
  MantleRhiTexture2D* Texture = new MantleRhiTexture2D(_Width, _Height, _Mips, _Format, _Flags);
  InitTexture(*Texture, _Width, _Height, 1, _Format, _Mips, _Flags, false);
  return FTexture2DRHIRef(Texture);
}

FTexture2DArrayRHIRef CreateMantleTexture2DArray(UINT _Width, UINT _Height, UINT _Slices, EPixelFormat _Format,
                                                 UINT _Mips, DWORD _Flags) {
  MantleRhiTexture2DArray* Texture = new MantleRhiTexture2DArray(_Width, _Height, _Slices, _Mips, _Format, _Flags);
  InitTexture(*Texture, _Width, _Height, _Slices, _Format, _Mips, _Flags | MantleTexCreate_Array, false);
  return FTexture2DArrayRHIRef(Texture);
}

FTextureCubeRHIRef CreateMantleTextureCube(UINT _Size, EPixelFormat _Format, UINT _Mips, DWORD _Flags) {
  MantleRhiTextureCube* Texture = new MantleRhiTextureCube(_Size, _Mips, _Format, _Flags);
  // The face count is passed as the slice count, and the cube flag selects the cube view over the
  // same six slices.
  InitTexture(*Texture, _Size, _Size, 6, _Format, _Mips, _Flags | MantleTexCreate_Array, true);
  return FTextureCubeRHIRef(Texture);
}

FTexture2DRHIRef DefaultTexture(MantleResourceTables& _Tables) { return DefaultTexture(_Tables.DefaultTexture); }

// The texture is made on first use and kept in the slot. Later calls return that same texture,
// even if its image could not be created, so creation is not tried again.
FTexture2DRHIRef DefaultTexture(FTextureRHIRef& _Slot) {
  if (_Slot) return FTexture2DRHIRef(dynamic_cast<FRHITexture2D*>(_Slot.GetReference()));
  MantleRhiTexture2D* Texture = new MantleRhiTexture2D(4, 4, 1, PF_A8R8G8B8, 0);
  // Made keeps a reference of its own, so every return path below can hand back the texture
  // whatever happens to the slot.
  const FTexture2DRHIRef Made(Texture);
  _Slot = Texture;
  MantleTextureImage* Image = new MantleTextureImage();
  Texture->Image = Image;
  Texture->Width = Texture->Height = 4;
  Texture->PixelFormat = PF_A8R8G8B8;
  Image->Width = Image->Height = 4;
  Image->Desc.format = 0x10008;  // R8G8B8A8 unorm
  Image->Desc.extent.width = Image->Desc.extent.height = 4;
  Image->Desc.tiling = GR_IMAGE_TILING_LINEAR;
  Image->Desc.usage = GR_IMAGE_USAGE_SHADER_ACCESS_READ;
  Image->StagingSlots.assign(1, nullptr);
  if (grCreateImage(GetMantleDeviceHandle(), &Image->Desc, &Image->Image) != GR_SUCCESS) {
    Image->Image = 0;
    return Made;
  }
  if (GetGpuMemoryManager().BindObjectMemory(Image->Image, Image->Block, GpuPool_Shared, 0, GpuClass_Texture, 0, 0, 0,
                                             0, 0) == GR_SUCCESS) {
    GR_IMAGE_VIEW_CREATE_INFO View;
    View.image = Image->Image;
    View.format = Image->Desc.format;
    View.channels = IdentityMapping();
    View.subresourceRange = {GR_IMAGE_ASPECT_COLOR, 0, 1, 0, 1};
    grCreateImageView(GetMantleDeviceHandle(), &View, &Image->View);
  }
  RegisterImage(Image->Image, Image->Memory(), false, false, IMAGE_STATE_DATA_TRANSFER);
  // Clearing needs a command buffer, so it happens only on a thread that has a universal context.
  // The image goes from data transfer to the clear state, is filled with zeros in all four
  // channels, and then becomes readable by shaders; the clear must sit between the two
  // transitions.
  if (MantleCommandContext* Context = ThreadContext(MantleContext_Universal)) {
    TransitionImage(Image->States, MantleContext_Universal, IMAGE_STATE_CLEAR, Image->Memory(), Image->Image,
                    GR_IMAGE_ASPECT_COLOR, false, false, false);
    const float Black[4] = {0, 0, 0, 0};
    const GR_IMAGE_SUBRESOURCE_RANGE Range = {GR_IMAGE_ASPECT_COLOR, 0, 1, 0, 1};
    grCmdClearColorImage(CurrentCommandBuffer(*Context)->Handle, Image->Image, Black, 1, &Range);
    TransitionImage(Image->States, MantleContext_Universal, IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY, Image->Memory(),
                    Image->Image, GR_IMAGE_ASPECT_COLOR, false, false, false);
  }
  return Made;
}

// ---- staging textures ----

MantleTextureImage* CreateStagingTexture(GR_FORMAT _Format, uint32_t _Width, uint32_t _Height) {
  // Block formats can't be smaller than one 4x4 block. Mip 3 of a 16x16 texture is 2x2, and its
  // staging texture is made 4x4; other formats keep their size with a minimum of 1.
  const uint32_t Least = IsMantleBlockFormat(_Format) ? 4 : 1;
  MantleTextureImage* Staging = new MantleTextureImage();
  Staging->Width = std::max(_Width, Least);
  Staging->Height = std::max(_Height, Least);
  Staging->BlockDim = Least;
  Staging->bStaging = 1;
  Staging->bDepth = (_Format >> 16) == 7;
  Staging->bHasStencil = HasStencil(_Format);
  GR_IMAGE_CREATE_INFO& Desc = Staging->Desc;
  Desc.format = _Format;
  Desc.extent.width = (int32_t)Staging->Width;
  Desc.extent.height = (int32_t)Staging->Height;
  // Linear tiling lets the CPU address rows through the pitch reported for the subresource.
  Desc.tiling = GR_IMAGE_TILING_LINEAR;
  Desc.usage = 0;
  if (grCreateImage(GetMantleDeviceHandle(), &Desc, &Staging->Image) == GR_SUCCESS) {
    // Staging memory comes from a linear pool in a CPU-visible heap, since LockStagingTexture maps
    // it for the CPU to write.
    GetGpuMemoryManager().BindObjectMemory(Staging->Image, Staging->Block, GpuPool_Linear, GR_MEMORY_HEAP_CPU_VISIBLE,
                                           GpuClass_Texture, 1.0f, 0.0f, 0.0f, 1.0f, GR_HEAP_MEMORY_REMOTE);
    RegisterImage(Staging->Image, Staging->Memory(), Staging->bDepth, Staging->bHasStencil, IMAGE_STATE_DATA_TRANSFER);
  } else {
    Staging->Image = 0;
  }
  // The staging texture joins the pool even if its image failed. LockStagingTexture then returns
  // null for it, and it is retired in the same way as the others.
  GetStagingTexturePool().Add(Staging);
  return Staging;
}

void StagingTexturePool::Add(MantleTextureImage* _Texture) {
  std::lock_guard<std::mutex> Guard(Lock);
  Used.push_back(_Texture);
}

// Moves the texture from the used list to the released list. The second search makes a repeated
// retire harmless: EndFrame releases once for each entry, so a duplicate would drop one reference
// too many.
void StagingTexturePool::Retire(MantleTextureImage* _Texture) {
  std::lock_guard<std::mutex> Guard(Lock);
  auto Found = std::find(Used.begin(), Used.end(), _Texture);
  if (Found != Used.end()) Used.erase(Found);
  if (std::find(Released.begin(), Released.end(), _Texture) == Released.end()) Released.push_back(_Texture);
}

// The released list is swapped out under the lock and worked through after it is dropped.
// Releasing can run ~MantleTextureImage, which may call Retire, and that takes the same
// non-recursive mutex.
void StagingTexturePool::EndFrame() {
  std::vector<MantleTextureImage*> Done;
  {
    std::lock_guard<std::mutex> Guard(Lock);
    Done.swap(Released);
  }
  for (MantleTextureImage* Texture : Done) Texture->Release();
}

size_t StagingTexturePool::InUse() const {
  std::lock_guard<std::mutex> Guard(Lock);
  return Used.size();
}

size_t StagingTexturePool::Retired() const {
  std::lock_guard<std::mutex> Guard(Lock);
  return Released.size();
}

StagingTexturePool& GetStagingTexturePool() {
  // Allocated once and never deleted, so a texture destroyed during process exit can still reach
  // the pool.
  static StagingTexturePool* Pool = new StagingTexturePool();
  return *Pool;
}

// Locks nest: the block is mapped when LockCount is 0, and later locks reuse the mapping. The
// result points at mip 0, slice 0 within the mapped block. A null result leaves LockCount as it
// was, so it must not be paired with an unlock.
void* LockStagingTexture(MantleTextureImage& _Staging, GR_SUBRESOURCE_LAYOUT* _OutLayout) {
  GR_IMAGE_SUBRESOURCE Subresource = {_Staging.Aspect(), 0, 0};
  GR_SUBRESOURCE_LAYOUT Layout;
  size_t Size = sizeof(Layout);
  if (!_Staging.Image || !_Staging.Block ||
      grGetImageSubresourceInfo(_Staging.Image, &Subresource, GR_INFO_TYPE_SUBRESOURCE_LAYOUT, &Size, &Layout) !=
          GR_SUCCESS) {
    return nullptr;
  }
  if (_Staging.LockCount == 0) _Staging.Mapped = static_cast<uint8_t*>(GetGpuMemoryManager().MapBlock(*_Staging.Block));
  if (!_Staging.Mapped) return nullptr;
  ++_Staging.LockCount;
  if (_OutLayout) *_OutLayout = Layout;
  return _Staging.Mapped + Layout.offset;
}

// Only the unlock that brings the count to 0 unmaps the block, and pointers from earlier locks are
// dead from then on. An unlock without a lock does nothing.
void UnlockStagingTexture(MantleTextureImage& _Staging) {
  if (_Staging.LockCount <= 0) return;
  if (--_Staging.LockCount == 0) {
    GetGpuMemoryManager().UnmapBlock(*_Staging.Block);
    _Staging.Mapped = nullptr;
  }
}

// ---- texture locks ----

namespace {

// The texture's own unlock: the staging texture's contents go into (mip, slice) of the texture.
void UnlockOwn(MantleTextureImage& _Image, uint32_t _Mip, uint32_t _Slice) {
  const size_t Index = _Mip + (size_t)_Slice * _Image.Desc.mipLevels;
  if (Index >= _Image.StagingSlots.size() || !_Image.StagingSlots[Index]) return;
  MantleTextureImage* Staging = _Image.StagingSlots[Index];
  if (!_Image.Shadow.empty()) {
    // This lock nests inside the one LockStaged took, taking LockCount from 1 to 2 and back to 1,
    // so the mapping stays in place until the unlock below.
    if (uint8_t* Address = static_cast<uint8_t*>(LockStagingTexture(*Staging, nullptr))) {
      memcpy(Address, _Image.Shadow.data(), std::min<size_t>(_Image.Shadow.size(), (size_t)_Image.Width * _Image.Height));
      UnlockStagingTexture(*Staging);
    }
  }
  // Undoes the lock from LockStaged, so the staging memory is unmapped before CopyImageMip reads
  // from it.
  UnlockStagingTexture(*Staging);
  CopyImageMip(_Image, *Staging, _Mip, _Slice);
  // The staging texture is retired, not released at once, so its reference lasts until the next
  // EndFrame. The slot is cleared so that a later lock or the destructor does not retire it again.
  GetStagingTexturePool().Retire(Staging);
  _Image.StagingSlots[Index] = nullptr;
}

// A staging texture for (mip, slice) of the texture, locked; its address or null.
void* LockStaged(MantleTexture2D& _Texture, uint32_t _Mip, uint32_t _Slice, GR_SUBRESOURCE_LAYOUT* _OutLayout) {
  MantleTextureImage& Image = *_Texture.Image;
  const size_t Index = _Mip + (size_t)_Slice * Image.Desc.mipLevels;
  if (Index >= Image.StagingSlots.size()) return nullptr;
  // A second lock before the unlock starts over with a fresh staging texture.
  if (Image.StagingSlots[Index]) GetStagingTexturePool().Retire(Image.StagingSlots[Index]);
  MantleTextureImage* Staging =
      CreateStagingTexture(Image.Desc.format, std::max<uint32_t>(1, Image.Width >> _Mip),
                           std::max<uint32_t>(1, Image.Height >> _Mip));
  // The slot is filled before the lock is tried. If the lock fails, the staging texture stays in
  // the slot until the next lock of this mip or the image's destructor retires it.
  Image.StagingSlots[Index] = Staging;
  return LockStagingTexture(*Staging, _OutLayout);
}

}  // namespace

namespace {
std::pair<const void*, uint32_t> LockKey(const MantleTextureImage& _Image, uint32_t _Mip, uint32_t _Slice) {
  // The mip takes the low 16 bits and the slice the high ones, so mip 3 of slice 2 gives 0x20003.
  // The image's address keeps equal mips of different textures apart.
  return {&_Image, _Mip | _Slice << 16};
}
}  // namespace

void DestroyMantleLockedMip(MantleLockedMip* _Mip) { delete _Mip; }
void ReleaseMantleStagingTexture(MantleStagingTexture* _Texture) { delete _Texture; }

// Returns the address the caller writes to, or null for a read lock, a texture without an image,
// or a mip or slice out of range. A null from the last three checks or from staging leaves no
// record, so the matching UnlockTextureMip finds nothing and returns.
void* LockTextureMip(MantleLockedMips& _Locks, MantleTexture2D& _Texture, uint32_t _Mip, uint32_t _Slice,
                     bool _bForWriting, bool _bCpuBuffer, uint32_t& _OutRowPitch) {
  if (!_bForWriting || !_Texture.Image || _Mip >= _Texture.Mips || _Slice >= _Texture.Slices) return nullptr;
  MantleTextureImage& Image = *_Texture.Image;
  void* Address = nullptr;
  if (_bCpuBuffer) {
    // The heap buffer is as large as the whole texture, starts zeroed and needs no staging texture
    // yet; UnlockTextureMip makes one if the data is to be uploaded. The minimum of 1 avoids
    // asking for zero bytes.
    Address = calloc(1, std::max<size_t>(1, (size_t)_Texture.MemorySize));
  } else {
    Address = LockStaged(_Texture, _Mip, _Slice, nullptr);
    if (!Address) return nullptr;
    // The staging texture stays locked while the caller writes to the shadow; UnlockOwn copies the
    // shadow into it.
    if (!Image.Shadow.empty()) Address = Image.Shadow.data();
  }
  // The pitch is that of the texture's own subresource, not of the staging texture, and it is 0 if
  // the layout can't be read.
  _OutRowPitch = GetSubresourceRowPitch(Image, _Mip, _Slice);
  MantleLockedMip*& Slot = _Locks[LockKey(Image, _Mip, _Slice)];
  if (!Slot) Slot = new MantleLockedMip();
  MantleLockedMip& Record = *Slot;
  Record.Address = Address;
  Record.RowPitch = _OutRowPitch;
  Record.bForWriting = _bForWriting;
  Record.bCpuBuffer = _bCpuBuffer;
  return Address;
}

// Finishes the lock recorded under the same image, mip and slice. _bUpload matters only for heap
// buffers, which are dropped unused when it is false; data written through staging or the shadow
// is copied in either way.
void UnlockTextureMip(MantleLockedMips& _Locks, MantleTexture2D& _Texture, uint32_t _Mip, uint32_t _Slice,
                      bool _bUpload) {
  if (!_Texture.Image) return;
  MantleTextureImage& Image = *_Texture.Image;
  auto Found = _Locks.find(LockKey(Image, _Mip, _Slice));
  if (Found == _Locks.end()) return;
  // The record is copied by value because it is deleted and taken out of the table before its
  // fields are used.
  const MantleLockedMip Record = *Found->second;
  delete Found->second;
  _Locks.erase(Found);
  if (Record.bForWriting && _Texture.PixelFormat == PF_A8R8G8B8 && Record.Address) {
    // The engine writes blue first; the image is red first.
    const uint32_t Width = std::max<uint32_t>(1, _Texture.Width >> _Mip);
    const uint32_t Height = std::max<uint32_t>(1, _Texture.Height >> _Mip);
    uint8_t* Rows = static_cast<uint8_t*>(Record.Address);
    // The swap is done in place, before the data is copied or uploaded. Rows advance by the
    // recorded pitch, which can be wider than Width * 4, so padding is not touched.
    for (uint32_t Row = 0; Row < Height; ++Row) {
      uint8_t* Texel = Rows + (size_t)Row * Record.RowPitch;
      for (uint32_t Column = 0; Column < Width; ++Column, Texel += 4) std::swap(Texel[0], Texel[2]);
    }
  }
  if (Record.bCpuBuffer) {
    if (_bUpload) {
      GR_SUBRESOURCE_LAYOUT Layout;
      // The staging texture is made only now and handed on through its slot, where UnlockOwn picks
      // it up, copies it into the texture and retires it.
      if (void* Staged = LockStaged(_Texture, _Mip, _Slice, &Layout)) {
        // The two sizes differ, since one covers the whole texture and the other a single staging
        // subresource; the smaller one bounds the copy.
        memcpy(Staged, Record.Address, (size_t)std::min<uint64_t>(_Texture.MemorySize, Layout.size));
        UnlockOwn(Image, _Mip, _Slice);
      }
    }
    free(Record.Address);
    return;
  }
  UnlockOwn(Image, _Mip, _Slice);
}

// Asks the driver for the layout instead of computing width times texel size, because rows may be
// padded. 0 means there is no image or the query failed.
uint32_t GetSubresourceRowPitch(const MantleTextureImage& _Image, uint32_t _Mip, uint32_t _Slice) {
  if (!_Image.Image) return 0;
  GR_IMAGE_SUBRESOURCE Subresource = {_Image.Aspect(), _Mip, _Slice};
  GR_SUBRESOURCE_LAYOUT Layout;
  size_t Size = sizeof(Layout);
  if (grGetImageSubresourceInfo(_Image.Image, &Subresource, GR_INFO_TYPE_SUBRESOURCE_LAYOUT, &Size, &Layout) !=
      GR_SUCCESS) {
    return 0;
  }
  return (uint32_t)Layout.rowPitch;
}

// The colour target is used when the surface has both, and a depth target is queried through its
// depth aspect. A surface with neither, such as a depth surface backed by a texture, gives 0.
uint32_t GetSubresourceRowPitch(const MantleSurface& _Surface, uint32_t _Mip, uint32_t _Slice) {
  GR_IMAGE Image = 0;
  uint32_t Aspect = GR_IMAGE_ASPECT_COLOR;
  if (_Surface.Color) {
    Image = _Surface.Color->Image;
  } else if (_Surface.Depth) {
    Image = _Surface.Depth->Image;
    Aspect = GR_IMAGE_ASPECT_DEPTH;
  }
  if (!Image) return 0;
  GR_IMAGE_SUBRESOURCE Subresource = {Aspect, _Mip, _Slice};
  GR_SUBRESOURCE_LAYOUT Layout;
  size_t Size = sizeof(Layout);
  if (grGetImageSubresourceInfo(Image, &Subresource, GR_INFO_TYPE_SUBRESOURCE_LAYOUT, &Size, &Layout) != GR_SUCCESS) {
    return 0;
  }
  return (uint32_t)Layout.rowPitch;
}

// ---- colour targets ----

void MantleRenderTarget::CreateOwnImage(uint32_t _Usage, uint32_t _Samples, const GR_CHANNEL_MAPPING* _Mapping,
                                        bool _bImageView) {
  // Expects Format, Width and Height to be set by the constructor already. Image views are made
  // only on request, and both views need the memory binding to have succeeded.
  GR_IMAGE_CREATE_INFO Desc;
  Desc.format = Format;
  Desc.extent.width = Width;
  Desc.extent.height = Height;
  Desc.samples = std::max<uint32_t>(_Samples, 1);
  Desc.tiling = GR_IMAGE_TILING_OPTIMAL;
  Desc.usage = _Usage;
  // Ownership is noted before creation is tried; the destructor also tests Image, so a failed
  // creation leaves it nothing to destroy.
  bOwnsImage = true;
  States = &OwnStates;
  if (grCreateImage(GetMantleDeviceHandle(), &Desc, &Image) != GR_SUCCESS) {
    Image = 0;
    return;
  }
  if (GetGpuMemoryManager().BindObjectMemory(Image, MemoryBlock, GpuPool_Shared, 0, GpuClass_Target, 0, 0, 0, 0, 0) ==
      GR_SUCCESS) {
    // Tells the destructor that the memory came from this binding and returns through MemoryBlock,
    // rather than arriving with the image.
    bOwnsBinding = true;
    Memory = MemoryBlock ? MemoryBlock->Memory : 0;
    GR_COLOR_TARGET_VIEW_CREATE_INFO TargetView;
    TargetView.image = Image;
    TargetView.format = Format;
    grCreateColorTargetView(GetMantleDeviceHandle(), &TargetView, &View);
    if (_bImageView) {
      GR_IMAGE_VIEW_CREATE_INFO ReadView;
      ReadView.image = Image;
      ReadView.format = Format;
      ReadView.channels = _Mapping ? *_Mapping : IdentityMapping();
      ReadView.subresourceRange = {GR_IMAGE_ASPECT_COLOR, 0, 1, 0, 1};
      grCreateImageView(GetMantleDeviceHandle(), &ReadView, &ImageView);
    }
  }
  RegisterImage(Image, Memory, false, false, IMAGE_STATE_UNINITIALIZED_TARGET);
  // Registration comes first so that the clear starts from a recorded state.
  ClearNewColorTarget(*this, false);
}

MantleRenderTarget::MantleRenderTarget(uint32_t _Width, uint32_t _Height, GR_FORMAT _Format, uint32_t _Usage) {
  Format = _Format;
  Width = (int32_t)_Width;
  Height = (int32_t)_Height;
  // The image view is made only if either of the two low usage bits is set, so a target without
  // them can't be bound for reading.
  CreateOwnImage(_Usage, 1, nullptr, (_Usage & 3) != 0);
}

MantleRenderTarget::MantleRenderTarget(uint32_t _Width, uint32_t _Height, uint32_t _DxgiFormat, uint32_t _Samples,
                                       uint32_t _BindFlags, bool /*_bDescription*/) {
  Format = ToMantleFormat(_DxgiFormat);
  Width = (int32_t)_Width;
  Height = (int32_t)_Height;
  uint32_t Usage = 0;
  // Turns bind bits into Mantle usage, where one bit can give several. The value 0xA8 (0x80 + 0x20
  // + 0x8) yields shader read, shader write and colour target, and the test on 0x8 and 0x80 below
  // also gives it an image view.
  if (_BindFlags & (0x1 | 0x2 | 0x4 | 0x8 | 0x80)) Usage |= GR_IMAGE_USAGE_SHADER_ACCESS_READ;
  if (_BindFlags & (0x10 | 0x80)) Usage |= GR_IMAGE_USAGE_SHADER_ACCESS_WRITE;
  if (_BindFlags & 0x40) Usage |= GR_IMAGE_USAGE_DEPTH_STENCIL;
  if (_BindFlags & 0x20) Usage |= GR_IMAGE_USAGE_COLOR_TARGET;
  const GR_CHANNEL_MAPPING Mapping = MappingOf(_DxgiFormat);
  CreateOwnImage(Usage, _Samples, &Mapping, (_BindFlags & (0x8 | 0x80)) != 0);
}

MantleRenderTarget::MantleRenderTarget(GR_IMAGE _Image, GR_GPU_MEMORY _Memory, uint64_t _Offset, GR_FORMAT _Format,
                                       uint32_t _Mip, uint32_t _Slice, uint32_t _Width, uint32_t _Height,
                                       ImageStateCache* _States, uint32_t _State) {
  Image = _Image;
  Memory = _Memory;
  Format = _Format;
  Width = (int32_t)_Width;
  Height = (int32_t)_Height;
  // With the texture's own cache, a transition made through the target is seen by the texture and
  // the reverse. Without one, the target tracks states by itself.
  States = _States ? _States : &OwnStates;
  // A record over the memory that does not own it: releasing the target leaves the memory alone.
  MemoryBlock = new GpuMemoryBlock();
  MemoryBlock->Memory = _Memory;
  MemoryBlock->Offset = _Offset;
  GR_COLOR_TARGET_VIEW_CREATE_INFO TargetView;
  TargetView.image = _Image;
  TargetView.format = _Format;
  // The view covers a single mip of a single slice, which is how one face of a cube or one layer
  // of an array is rendered to.
  TargetView.mipLevel = _Mip;
  TargetView.baseArraySlice = _Slice;
  TargetView.arraySize = 1;
  grCreateColorTargetView(GetMantleDeviceHandle(), &TargetView, &View);
  // Passing IMAGE_STATE_CLEAR skips both registration and the first clear; another state value
  // causes the image to be registered as an uninitialized target and cleared.
  if (_State != IMAGE_STATE_CLEAR) {
    RegisterImage(Image, Memory, false, false, IMAGE_STATE_UNINITIALIZED_TARGET);
    ClearNewColorTarget(*this, false);
  }
}

// The views belong to the target even when the image is borrowed, so they are destroyed in both
// cases, while the image is touched only if the target owns it.
MantleRenderTarget::~MantleRenderTarget() {
  GpuMemoryManager& Manager = GetGpuMemoryManager();
  if (bOwnsImage && Image) {
    if (bOwnsBinding) grBindObjectMemory(Image, 0, 0);
    Manager.DeferDestroyObject(Image);
    QueueImageStateRemoval(Image);
    // Memory that came with the image (a presentable image's) goes with it; memory the target
    // bound goes back through its block.
    if (!bOwnsBinding) Manager.DeferFreeMemory(Memory);
  }
  DeferDestroy(ImageView);
  DeferDestroy(View);
  delete MemoryBlock;
}

// ---- depth targets ----

MantleDepthTarget::MantleDepthTarget(uint32_t _Width, uint32_t _Height, uint32_t _DxgiFormat, uint32_t _Slices,
                                     uint32_t _Samples) {
  const uint32_t Channel = ToMantleFormat(_DxgiFormat) & 0xFFFF;
  // Keeps the channel layout and forces numeric type 7, whatever type the translation gave.
  // Channel 20 becomes 0x70014, the form HasStencil recognises.
  Format = Channel | (7u << 16);
  bHasStencil = Channel == 20 || Channel == 21;
  Width = (int32_t)_Width;
  Height = (int32_t)_Height;
  Desc.format = Format;
  Desc.extent.width = Width;
  Desc.extent.height = Height;
  Desc.arraySize = std::max<uint32_t>(_Slices, 1);
  Desc.samples = std::max<uint32_t>(_Samples, 1);
  Desc.tiling = GR_IMAGE_TILING_OPTIMAL;
  Desc.usage = GR_IMAGE_USAGE_DEPTH_STENCIL | GR_IMAGE_USAGE_SHADER_ACCESS_READ;
  if (grCreateImage(GetMantleDeviceHandle(), &Desc, &Image) != GR_SUCCESS) {
    Image = 0;
    return;
  }
  if (GetGpuMemoryManager().BindObjectMemory(Image, MemoryBlock, GpuPool_Shared, 0, GpuClass_Target, 0, 0, 0, 0, 0) ==
      GR_SUCCESS) {
    GR_DEPTH_STENCIL_VIEW_CREATE_INFO DepthView;
    DepthView.image = Image;
    grCreateDepthStencilView(GetMantleDeviceHandle(), &DepthView, &View);
    // The same description is used again with only the flag changed, which gives the second view
    // that is kept as ReadOnlyView.
    DepthView.flags = 1;
    grCreateDepthStencilView(GetMantleDeviceHandle(), &DepthView, &ReadOnlyView);
    GR_IMAGE_VIEW_CREATE_INFO ReadView;
    ReadView.image = Image;
    // A depth image is read through a colour-style format chosen by its channel layout: 21 and 16
    // are read with channel 16, the others with channel 13.
    ReadView.format = Channel == 21 || Channel == 16 ? 0x50010 : 0x5000D;
    // Shaders see the depth value in red, with 0 in green and blue and 1 in alpha.
    ReadView.channels = {GR_CHANNEL_SWIZZLE_R, GR_CHANNEL_SWIZZLE_ZERO, GR_CHANNEL_SWIZZLE_ZERO, GR_CHANNEL_SWIZZLE_ONE};
    ReadView.subresourceRange = {GR_IMAGE_ASPECT_DEPTH, 0, 1, 0, 1};
    grCreateImageView(GetMantleDeviceHandle(), &ReadView, &ImageView);
  }
  RegisterImage(Image, Memory(), true, bHasStencil, IMAGE_STATE_UNINITIALIZED_TARGET);
  MantleCommandContext* Context = ThreadContext(MantleContext_Universal);
  // Without a universal context there is no command buffer to clear with, and the image stays
  // registered as an uninitialized target.
  if (!Context) return;
  SplitThreadCommandBuffer(MantleContext_Universal);
  TransitionImage(States, MantleContext_Universal, IMAGE_STATE_CLEAR, Memory(), Image, GR_IMAGE_ASPECT_DEPTH, false,
                  false, false);
  // The state of each aspect is kept separately, so stencil needs its own transition before one
  // clear can cover both.
  if (bHasStencil) {
    TransitionImage(States, MantleContext_Universal, IMAGE_STATE_CLEAR, Memory(), Image, GR_IMAGE_ASPECT_STENCIL,
                    false, false, false);
  }
  GR_IMAGE_SUBRESOURCE_RANGE Ranges[2] = {{GR_IMAGE_ASPECT_DEPTH, 0, 1, 0, Desc.arraySize},
                                          {GR_IMAGE_ASPECT_STENCIL, 0, 1, 0, Desc.arraySize}};
  // Fetched after the split, so the clear goes into the command buffer that is current then.
  MantleCommandBuffer& Buffer = *CurrentCommandBuffer(*Context);
  // Clears depth to 1.0 and stencil to 0 across the whole array. The stencil range is passed only
  // when the format has that aspect.
  grCmdClearDepthStencil(Buffer.Handle, Image, 1.0f, 0, bHasStencil ? 2 : 1, Ranges);
  // Mantle needs the memory used by a command buffer to be listed at submission, so the clear has
  // to add this reference.
  AddMemoryReference(Buffer, Memory(), false);
}

// The depth target owns its image in every case, so no ownership flags are needed. The image is
// unbound before its block record is deleted.
MantleDepthTarget::~MantleDepthTarget() {
  if (Image) {
    grBindObjectMemory(Image, 0, 0);
    DeferDestroy(Image);
    QueueImageStateRemoval(Image);
  }
  DeferDestroy(View);
  DeferDestroy(ReadOnlyView);
  DeferDestroy(ImageView);
  delete MemoryBlock;
}

// ---- surfaces ----

MantleSurface::MantleSurface(UINT _Width, UINT _Height, EPixelFormat _Format, DWORD _Flags, FRHITexture* _Resolve,
                             const TCHAR* _Usage)
    : FRHISurface(_Width, _Height, _Format, _Flags, _Resolve, FALSE, _Usage) {}

MantleSurface::MantleSurface(UINT _Width, UINT _Height, EPixelFormat _Format, DWORD _Flags, FRHITexture* _Resolve,
                             UBOOL _bBackBuffer, MantleRenderTarget* _Color, MantleDepthTarget* _Depth, uint8_t _Kind)
    : FRHISurface(_Width, _Height, _Format, _Flags, _Resolve, _bBackBuffer, TEXT("")),
      Kind(_Kind),
      Color(_Color),
      Depth(_Depth) {}

MantleSurface::~MantleSurface() {
  // A Kind of zero means the surface only borrows its targets and must leave them alone; with
  // another value it deletes both.
  if (!Kind) return;
  delete Color;
  delete Depth;
}

bool IsMantleDepthFormat(EPixelFormat _Format) {
  return _Format == PF_DepthStencil || _Format == PF_ShadowDepth || _Format == PF_FilteredShadowDepth ||
         _Format == PF_D24;
}

namespace {

enum : DWORD { SurfaceFlag_Srgb = 0x20 };

// Chooses between rendering into the resolve texture's image and giving the surface a target of
// its own. A texture whose image could not be created falls back to a target of its own, as does
// the dedicated flag.
FSurfaceRHIRef MakeSurface(UINT _Width, UINT _Height, EPixelFormat _Format, FRHITexture* _Resolve, DWORD _Flags,
                           uint32_t _Slice, const TCHAR* _Usage) {
  const bool bDepth = IsMantleDepthFormat(_Format);
  uint32_t Dxgi = MantleDxgiFormat(_Format, (_Flags & SurfaceFlag_Srgb) != 0);
  MantleSurface* Surface = new MantleSurface(_Width, _Height, _Format, _Flags, _Resolve, _Usage ? _Usage : TEXT(""));
  // The handle takes its reference before any targets are made, so the surface is owned on each
  // return path.
  FSurfaceRHIRef Handle(Surface);
  MantleTexture2D* Texture = GetMantleTexture(_Resolve);
  if (Texture && Texture->Image && Texture->Image->Image && !(_Flags & TargetSurfCreate_Dedicated)) {
    // Renders straight into the texture; a depth surface needs no target of its own then.
    if (!bDepth) {
      MantleTextureImage& Image = *Texture->Image;
      // The target borrows the texture's image and state cache, so the texture must outlive it.
      // The view format comes from the surface's format and sRGB flag, not from the texture's.
      Surface->Color = new MantleRenderTarget(Image.Image, Image.Memory(), Image.Block ? Image.Block->Offset : 0,
                                              ToMantleFormat(Dxgi), 0, _Slice, _Width, _Height, &Image.States,
                                              IMAGE_STATE_UNINITIALIZED_TARGET);
    }
    return Handle;
  }
  // Colour targets get 0x28, which becomes colour target plus shader read with an image view;
  // unordered access makes it 0xA8 and adds shader write.
  const uint32_t Bind = (bDepth ? 0x40u : 0x28u) | (_Flags & TargetSurfCreate_UnorderedAccess ? 0x80u : 0u);
  if (bDepth) {
    // A depth view needs a depth format, so the typeless 44 becomes 45 and 39 becomes 40; other
    // values pass through unchanged.
    if (Dxgi == DxgiR24G8Typeless) Dxgi = DxgiD24S8;
    if (Dxgi == DxgiR32Typeless) Dxgi = DxgiD32Float;
    Surface->Depth = new MantleDepthTarget(_Width, _Height, Dxgi, 1, 1);
  } else {
    Surface->Color = new MantleRenderTarget(_Width, _Height, Dxgi, 1, Bind, true);
  }
  return Handle;
}

}  // namespace

FSurfaceRHIRef CreateMantleTargetableSurface(UINT _Width, UINT _Height, EPixelFormat _Format, FRHITexture* _Resolve,
                                             DWORD _Flags, const TCHAR* _Usage) {
  return MakeSurface(_Width, _Height, _Format, _Resolve, _Flags, 0, _Usage);
}

FSurfaceRHIRef CreateMantleTextureSurface(UINT _Size, EPixelFormat _Format, FRHITexture* _Texture, UINT _Face,
                                          DWORD _Flags, const TCHAR* _Usage) {
  if (!_Texture) return FSurfaceRHIRef();
  // Faces 1 to 5 are used as slice numbers and any other value selects slice 0, so the view can't
  // name a slice beyond the six faces of a cube.
  return MakeSurface(_Size, _Size, _Format, _Texture, _Flags, _Face >= 1 && _Face <= 5 ? _Face : 0, _Usage);
}

// ---- the RHI object's tables ----

MantleResourceTables::MantleResourceTables() = default;
MantleResourceTables::~MantleResourceTables() {
  // Frees the records of locks that were never matched by an unlock.
  for (auto& Entry : LockedMips) DestroyMantleLockedMip(Entry.second);
}

// ---- accessors ----

FTexture2DRHIRef GetSurfaceResolveTexture(FRHISurface* _Surface) {
  if (!_Surface || !_Surface->ResolveTargetTexture) return FTexture2DRHIRef();
  // The cast gives an empty handle when the resolve target is not a 2D texture, such as a cube.
  return FTexture2DRHIRef(dynamic_cast<FRHITexture2D*>(_Surface->ResolveTargetTexture.GetReference()));
}

// Returns false and leaves the outputs untouched while no positive pool size is set.
bool GetMantleTextureMemoryStats(INT& _Allocated, INT& _Available, INT& _Unused) {
  const int64_t Pool = GetMantleTexturePoolSize();
  if (Pool <= 0) return false;
  const int64_t Allocated = GetMantleTextureMemory();
  _Allocated = (INT)std::min<int64_t>(Allocated, 0x7FFFFFFF);
  // Going over the pool size reports 0 rather than a negative number, and large values are capped
  // to fit an INT. With a 3 GiB pool and 1 GiB in use, the 2147483648 bytes left are reported as
  // 2147483647.
  _Available = (INT)std::min<int64_t>(std::max<int64_t>(Pool - Allocated, 0), 0x7FFFFFFF);
  _Unused = 0;
  return true;
}

GR_GPU_MEMORY GetTextureMemory(FRHIResource* _Texture) {
  MantleTexture2D* Texture = GetMantleTexture(_Texture);
  return Texture && Texture->Image ? Texture->Image->Memory() : 0;
}

uint64_t GetTextureMemoryOffset(FRHIResource* _Texture) {
  MantleTexture2D* Texture = GetMantleTexture(_Texture);
  // A 0 can mean that there is no Mantle texture, image or block, or that the block really starts
  // at offset 0; GetTextureMemory helps to tell these apart.
  return Texture && Texture->Image && Texture->Image->Block ? Texture->Image->Block->Offset : 0;
}
