/*
 * Models Direct3D 11 in memory: it checks parameters, keeps the bytes of textures and buffers,
 * counts what happens and records draws, but renders nothing. D3D11CreateDevice makes an FDevice,
 * whose create methods hand out resources, views, shaders and contexts. An immediate FContext acts
 * at once, while a deferred one stores commands that FinishCommandList packs and
 * ExecuteCommandList replays through the immediate context's own methods. The settings and
 * counters sit in one process-wide state behind a mutex that is not recursive, so no object may be
 * created, and no other function that locks it called, while it is held. The free functions at the
 * end let a caller set the machine's limits and read back counters, draws and dispatches.
 */
#include "D3D11.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "D3D11States.h"
#include "D3DX11.h"
#include "WinError.h"

namespace {

// The state shared by all devices and contexts. Mutex guards the other three fields; the draw
// count lives outside in an atomic so that drawing need not take this lock.
struct FMachineState {
  std::mutex Mutex;
  FD3D11Machine Machine;
  FD3D11Counters Counters;
  D3D11_TEXTURE2D_DESC LastTexture2D;
};

FMachineState& State() {
  // Allocated once and never freed, so an object destroyed late in process exit can still reach
  // the counters in its destructor. The initialisation of a function's static is thread-safe in
  // C++11 and later.
  static FMachineState* Instance = new FMachineState;
  return *Instance;
}

// Draw recorders alive: a draw is recorded only while there is one.
std::atomic<int> GDrawRecorders{0};
// The draws counted since the last reset, apart from the other counters: every draw counts.
std::atomic<uint32_t> GDrawCount{0};

// FailingCreations is a bit mask, so several kinds of creation can be made to fail together. The
// answer is a snapshot: the lock is gone by the time the caller acts on it.
bool Refuses(uint32_t Kind) {
  FMachineState& S = State();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return (S.Machine.FailingCreations & Kind) != 0;
}

// Runs Change with the state mutex held. Change must stay a plain edit of the counters: calling
// Count, Refuses or GetD3D11Machine from inside it would lock the same mutex twice.
template <class FCount> void Count(FCount&& Change) {
  FMachineState& S = State();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  Change(S.Counters);
}

// Every object a device makes counts itself alive.
template <class FInterface> class TChild : public FInterface {
 public:
  // Takes the state mutex, so constructing any child object while that mutex is held would
  // deadlock. The matching decrement is in the destructor, which makes ObjectsAlive a leak check
  // that covers contexts and command lists as well as resources.
  TChild() {
    Count([](FD3D11Counters& C) { ++C.ObjectsAlive; });
  }

 protected:
  ~TChild() override {
    Count([](FD3D11Counters& C) { --C.ObjectsAlive; });
  }
};

// A reference held by a view or a context, given back when it goes.
template <class T> class TRef {
 public:
  TRef() = default;
  explicit TRef(T* InObject) : Object(InObject) {
    if (Object) Object->AddRef();
  }
  // Copying takes a reference of its own. The pipeline state is copied whole into commands, and
  // with the default member-wise copy two holders would release a single reference.
  TRef(const TRef& Other) : TRef(Other.Object) {}
  TRef& operator=(const TRef& Other) {
    Reset(Other.Object);
    return *this;
  }
  ~TRef() { Reset(nullptr); }
  void Reset(T* NewObject) {
    // The new object gains its reference before the old one loses its own. If both are the same
    // object and this is its last reference, the opposite order would destroy it before it is
    // stored again.
    if (NewObject) NewObject->AddRef();
    if (Object) Object->Release();
    Object = NewObject;
  }
  // Returns a borrowed pointer with no added reference; it is good only while this holder, or
  // another owner, keeps the object.
  T* Get() const { return Object; }

 private:
  T* Object = nullptr;
};

// The family of a format: a typeless format and its typed variants are one.
DXGI_FORMAT FormatFamily(DXGI_FORMAT Format) {
  switch (Format) {
    case DXGI_FORMAT_R8G8B8A8_TYPELESS:
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
      return DXGI_FORMAT_R8G8B8A8_TYPELESS;
    case DXGI_FORMAT_R16G16B16A16_TYPELESS:
    case DXGI_FORMAT_R16G16B16A16_UNORM:
      return DXGI_FORMAT_R16G16B16A16_TYPELESS;
    case DXGI_FORMAT_R32_TYPELESS:
    case DXGI_FORMAT_D32_FLOAT:
    case DXGI_FORMAT_R32_FLOAT:
      return DXGI_FORMAT_R32_TYPELESS;
    case DXGI_FORMAT_R24G8_TYPELESS:
    case DXGI_FORMAT_D24_UNORM_S8_UINT:
      return DXGI_FORMAT_R24G8_TYPELESS;
    case DXGI_FORMAT_R16_TYPELESS:
    case DXGI_FORMAT_D16_UNORM:
    case DXGI_FORMAT_R16_UNORM:
      return DXGI_FORMAT_R16_TYPELESS;
    // A format not listed is a family of its own and matches only itself. A format that gets typed
    // variants needs a case above, or its views will be refused.
    default:
      return Format;
  }
}

bool IsTypeless(DXGI_FORMAT Format) {
  return Format == DXGI_FORMAT_R8G8B8A8_TYPELESS || Format == DXGI_FORMAT_R16G16B16A16_TYPELESS;
}

// A format's block: its width and height in texels and its bytes (1 x 1 for plain formats).
struct FFormatBlock {
  uint32_t Width = 1, Height = 1, Bytes = 4;
};
// All size, pitch and copy arithmetic rests on this table. A plain format that is not listed
// counts as 4 bytes per texel, so one of another size must be added here before textures use it,
// or its rows will be laid out wrongly.
FFormatBlock GetFormatBlock(DXGI_FORMAT Format) {
  switch (Format) {
    case DXGI_FORMAT_BC1_UNORM: return {4, 4, 8};
    case DXGI_FORMAT_BC2_UNORM:
    case DXGI_FORMAT_BC3_UNORM:
    case DXGI_FORMAT_BC5_UNORM:
    case DXGI_FORMAT_BC6H_SF16:
    case DXGI_FORMAT_BC7_UNORM: return {4, 4, 16};
    case DXGI_FORMAT_R32G32B32A32_FLOAT: return {1, 1, 16};
    case DXGI_FORMAT_R32G32B32_FLOAT: return {1, 1, 12};
    case DXGI_FORMAT_R16G16B16A16_TYPELESS:
    case DXGI_FORMAT_R16G16B16A16_FLOAT:
    case DXGI_FORMAT_R16G16B16A16_UNORM:
    case DXGI_FORMAT_R32G32_FLOAT: return {1, 1, 8};
    case DXGI_FORMAT_R8G8_SNORM:
    case DXGI_FORMAT_R16_TYPELESS:
    case DXGI_FORMAT_R16_FLOAT:
    case DXGI_FORMAT_D16_UNORM:
    case DXGI_FORMAT_R16_UNORM: return {1, 1, 2};
    case DXGI_FORMAT_R8_UNORM:
    case DXGI_FORMAT_R1_UNORM: return {1, 1, 1};
    default: {
      // The sRGB and other variants of the block formats sit one above their UNORM value.
      const uint32_t Value = (uint32_t)Format;
      if (Value == 72) return {4, 4, 8};
      if (Value == 75 || Value == 78 || Value == 99) return {4, 4, 16};
      return {1, 1, 4};
    }
  }
}

// A 2D texture that stores each subresource as tightly packed rows of blocks, created when first
// needed. Callers' row pitches are removed on the way in, and mappings work on a padded copy that
// goes back at unmap.
class FTexture2D final : public TChild<ID3D11Texture2D> {
 public:
  explicit FTexture2D(const D3D11_TEXTURE2D_DESC& InDesc) : Desc(InDesc) {}
  void GetType(D3D11_RESOURCE_DIMENSION* Out) override {
    if (Out) *Out = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
  }
  void GetDesc(D3D11_TEXTURE2D_DESC* Out) override {
    if (Out) *Out = Desc;
  }
  std::vector<uint8_t> GetSubresourceContents(uint32_t Subresource) override {
    std::lock_guard<std::mutex> Lock(Mutex);
    auto Found = Subresources.find(Subresource);
    // An empty result means that the subresource has no stored bytes yet, which differs from one
    // that was created and holds zeros. The bytes are returned as a copy, taken under the lock.
    return Found == Subresources.end() ? std::vector<uint8_t>() : Found->second;
  }

  // Subresources are numbered mip by mip within each array slice, so with 3 mips and 2 slices
  // there are 6, and number 4 is mip 1 of slice 1.
  uint32_t NumSubresources() const { return Desc.MipLevels * Desc.ArraySize; }
  // A subresource's size in texels and in blocks, and its packed row pitch.
  void Measure(uint32_t Subresource, uint32_t& Width, uint32_t& Height, uint32_t& BlocksX, uint32_t& BlocksY,
               uint32_t& Pitch) const {
    // The remainder drops the array slice and leaves the mip; the test avoids dividing by zero
    // when the description has no mips.
    const uint32_t Mip = Desc.MipLevels ? Subresource % Desc.MipLevels : 0;
    const FFormatBlock Block = GetFormatBlock(Desc.Format);
    // Each mip halves the size and stops at one texel: a width of 5 gives 5, 2, 1 and then stays
    // 1.
    Width = std::max(Desc.Width >> Mip, 1u);
    Height = std::max(Desc.Height >> Mip, 1u);
    // Rounds up to whole blocks. A BC1 texture of 10 x 6 has (10 + 3) / 4 = 3 by (6 + 3) / 4 = 2
    // blocks and a pitch of 3 * 8 = 24 bytes; its mip 1 of 5 x 3 has 2 by 1 blocks and a pitch of
    // 16.
    BlocksX = (Width + Block.Width - 1) / Block.Width;
    BlocksY = (Height + Block.Height - 1) / Block.Height;
    Pitch = BlocksX * Block.Bytes;
  }
  // The subresource's bytes, made (zeroed) at their first use; the caller holds the mutex.
  std::vector<uint8_t>& Bytes(uint32_t Subresource) {
    // Indexing the map inserts an empty entry, and emptiness is what marks the bytes as not yet
    // made. Map nodes do not move, so the reference stays valid when other subresources are added.
    std::vector<uint8_t>& Stored = Subresources[Subresource];
    if (Stored.empty()) {
      uint32_t Width, Height, BlocksX, BlocksY, Pitch;
      Measure(Subresource, Width, Height, BlocksX, BlocksY, Pitch);
      // The size is widened to size_t before the multiplication, so a large texture does not
      // overflow 32 bits.
      Stored.assign((size_t)Pitch * BlocksY, 0);
    }
    return Stored;
  }
  // Rows of blocks at a pitch of the caller's into a box of the subresource (in texels).
  void WriteBox(uint32_t Subresource, const D3D11_BOX& Box, const void* Data, uint32_t RowPitch) {
    if (!Data || Subresource >= NumSubresources()) return;
    uint32_t Width, Height, BlocksX, BlocksY, Pitch;
    Measure(Subresource, Width, Height, BlocksX, BlocksY, Pitch);
    const FFormatBlock Block = GetFormatBlock(Desc.Format);
    // The box is clipped to the subresource on the right and bottom. A box that is empty, or lies
    // wholly outside after this, writes nothing.
    const uint32_t Right = std::min(Box.right, Width), Bottom = std::min(Box.bottom, Height);
    if (Box.left >= Right || Box.top >= Bottom) return;
    // The start rounds down to a block and the end rounds up. On a BC1 texture 16 texels wide, a
    // box from 4 to 10 gives X0 = 1 and Columns = (10 + 3) / 4 - 1 = 2, so 16 bytes are written
    // per row.
    const uint32_t X0 = Box.left / Block.Width, Y0 = Box.top / Block.Height;
    const uint32_t Columns = (Right + Block.Width - 1) / Block.Width - X0;
    const uint32_t Rows = (Bottom + Block.Height - 1) / Block.Height - Y0;
    // A pitch of zero means that the source rows are packed. That default is worked out from the
    // clipped width, so a caller whose box may reach past the edge has to pass the real pitch.
    const uint32_t From = RowPitch ? RowPitch : Columns * Block.Bytes;
    std::lock_guard<std::mutex> Lock(Mutex);
    // Bytes needs the mutex, so it is called only after the lock above; the measuring before it
    // reads only the description, which does not change after construction.
    std::vector<uint8_t>& Stored = Bytes(Subresource);
    for (uint32_t Row = 0; Row < Rows; ++Row) {
      memcpy(Stored.data() + (size_t)(Y0 + Row) * Pitch + (size_t)X0 * Block.Bytes,
             (const uint8_t*)Data + (size_t)Row * From, (size_t)Columns * Block.Bytes);
    }
  }
  // Rows at a pitch of the caller's into the subresource.
  void WriteRows(uint32_t Subresource, const void* Data, uint32_t RowPitch) {
    if (!Data || Subresource >= NumSubresources()) return;
    uint32_t Width, Height, BlocksX, BlocksY, Pitch;
    Measure(Subresource, Width, Height, BlocksX, BlocksY, Pitch);
    std::lock_guard<std::mutex> Lock(Mutex);
    std::vector<uint8_t>& Stored = Bytes(Subresource);
    const uint32_t From = RowPitch ? RowPitch : Pitch;
    for (uint32_t Row = 0; Row < BlocksY; ++Row) {
      memcpy(Stored.data() + (size_t)Row * Pitch, (const uint8_t*)Data + (size_t)Row * From, Pitch);
    }
  }
  // Guards Subresources and Mappings. It is public because the context locks it around its own
  // work on them; GetSubresourceContents, WriteBox and WriteRows lock it themselves and must not
  // be called with it held.
  std::mutex Mutex;
  std::map<uint32_t, std::vector<uint8_t>> Subresources;
  // The mapping of each mapped subresource: its rows at MappedPitch, and how it was mapped.
  struct FMapping {
    // Memory that the caller reads and writes while mapped, apart from the stored bytes. Its size
    // is the padded pitch times the rows of blocks, from which the unmap works the pitch out
    // again.
    std::vector<uint8_t> Rows;
    uint32_t Type = 0;
  };
  // An entry here is what marks a subresource as mapped. Because map nodes stay in place, the
  // pointer given out for one mapping survives the mapping and unmapping of other subresources.
  std::map<uint32_t, FMapping> Mappings;
  // Rows are padded to this many bytes in a mapping, as drivers pad them.
  static constexpr uint32_t MappedPitchAlignment = 16;

 private:
  D3D11_TEXTURE2D_DESC Desc;
};

// A volume texture, stored as one packed block of bytes per mip with the slices one after another.
// It has no array slices, so its subresource number is simply the mip.
class FTexture3D final : public TChild<ID3D11Texture3D> {
 public:
  explicit FTexture3D(const D3D11_TEXTURE3D_DESC& InDesc) : Desc(InDesc) {}
  void GetType(D3D11_RESOURCE_DIMENSION* Out) override {
    if (Out) *Out = D3D11_RESOURCE_DIMENSION_TEXTURE3D;
  }
  void GetDesc(D3D11_TEXTURE3D_DESC* Out) override {
    if (Out) *Out = Desc;
  }
  std::vector<uint8_t> GetSubresourceContents(uint32_t Subresource) override {
    std::lock_guard<std::mutex> Lock(Mutex);
    auto Found = Mips.find(Subresource);
    return Found == Mips.end() ? std::vector<uint8_t>() : Found->second;
  }
  // A mip's slices from the caller's rows and slices at its pitches.
  void WriteMip(uint32_t Mip, const D3D11_SUBRESOURCE_DATA& Data) {
    if (!Data.pSysMem || Mip >= Desc.MipLevels) return;
    const FFormatBlock Block = GetFormatBlock(Desc.Format);
    const uint32_t Width = std::max(Desc.Width >> Mip, 1u), Height = std::max(Desc.Height >> Mip, 1u);
    // Depth halves with each mip as the width and height do, down to one slice.
    const uint32_t Depth = std::max(Desc.Depth >> Mip, 1u);
    const uint32_t Pitch = (Width + Block.Width - 1) / Block.Width * Block.Bytes;
    const uint32_t Rows = (Height + Block.Height - 1) / Block.Height;
    // Missing pitches fall back to packed data. The slice default builds on the row pitch just
    // chosen, so a caller may give a padded row pitch alone and leave the slice pitch at zero.
    const uint32_t RowPitch = Data.SysMemPitch ? Data.SysMemPitch : Pitch;
    const uint32_t SlicePitch = Data.SysMemSlicePitch ? Data.SysMemSlicePitch : RowPitch * Rows;
    std::lock_guard<std::mutex> Lock(Mutex);
    std::vector<uint8_t>& Stored = Mips[Mip];
    Stored.assign((size_t)Pitch * Rows * Depth, 0);
    for (uint32_t Slice = 0; Slice < Depth; ++Slice) {
      for (uint32_t Row = 0; Row < Rows; ++Row) {
        // The stored side is packed while the source side follows the caller's pitches. For a 4 x
        // 4 x 2 texture of 4-byte texels, row 2 of slice 1 goes to (1 * 4 + 2) * 16 = byte 96.
        memcpy(Stored.data() + ((size_t)Slice * Rows + Row) * Pitch,
               (const uint8_t*)Data.pSysMem + (size_t)Slice * SlicePitch + (size_t)Row * RowPitch, Pitch);
      }
    }
  }

 private:
  D3D11_TEXTURE3D_DESC Desc;
  std::mutex Mutex;
  std::map<uint32_t, std::vector<uint8_t>> Mips;
};

// Checks the dimension that the resource reports and then casts without a further check. This
// relies on each 2D texture passed in being an FTexture2D; null and other kinds of resource give
// null.
FTexture2D* AsTexture(ID3D11Resource* Resource) {
  if (!Resource) return nullptr;
  D3D11_RESOURCE_DIMENSION Dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
  Resource->GetType(&Dimension);
  return Dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D ? static_cast<FTexture2D*>(Resource) : nullptr;
}

// Copies a box of blocks between two textures' subresources (both of one block size).
bool CopyTextureRegion(FTexture2D* Destination, uint32_t DestinationSubresource, uint32_t X, uint32_t Y,
                       FTexture2D* Source, uint32_t SourceSubresource, const D3D11_BOX* Box) {
  if (!Destination || !Source || DestinationSubresource >= Destination->NumSubresources() ||
      SourceSubresource >= Source->NumSubresources()) {
    return false;
  }
  D3D11_TEXTURE2D_DESC SourceDesc, DestinationDesc;
  Source->GetDesc(&SourceDesc);
  Destination->GetDesc(&DestinationDesc);
  const FFormatBlock Block = GetFormatBlock(SourceDesc.Format);
  const FFormatBlock Other = GetFormatBlock(DestinationDesc.Format);
  // Formats need not match, only their block layout, so BC3 bytes may go into a BC7 texture.
  // Comparing the widths covers the heights too, since the blocks in GetFormatBlock are all
  // square.
  if (Block.Bytes != Other.Bytes || Block.Width != Other.Width) return false;
  uint32_t SW, SH, SBX, SBY, SPitch, DW, DH, DBX, DBY, DPitch;
  Source->Measure(SourceSubresource, SW, SH, SBX, SBY, SPitch);
  Destination->Measure(DestinationSubresource, DW, DH, DBX, DBY, DPitch);
  const uint32_t Left = Box ? Box->left : 0, Top = Box ? Box->top : 0;
  const uint32_t Right = Box ? std::min(Box->right, SW) : SW, Bottom = Box ? std::min(Box->bottom, SH) : SH;
  // Also catches a box that starts beyond the source: its right edge is clipped to the source
  // width and ends up at or below its left one.
  if (Left >= Right || Top >= Bottom) return false;
  // In blocks: the box rounds out to whole blocks.
  const uint32_t BX0 = Left / Block.Width, BY0 = Top / Block.Height;
  const uint32_t BX1 = (Right + Block.Width - 1) / Block.Width, BY1 = (Bottom + Block.Height - 1) / Block.Height;
  const uint32_t ToX = X / Block.Width, ToY = Y / Block.Height;
  if (ToX >= DBX || ToY >= DBY) return false;
  // The copy shrinks to what fits in the destination. Moving 8 columns of blocks to column 5 of a
  // destination 8 blocks wide copies only 8 - 5 = 3.
  const uint32_t Columns = std::min(BX1 - BX0, DBX - ToX), Rows = std::min(BY1 - BY0, DBY - ToY);
  // The source is copied out under its own lock, which is released before the destination is
  // locked. So two locks are never held together: two opposite copies cannot deadlock, and a copy
  // within one texture neither locks twice nor reads bytes it has just overwritten.
  std::vector<uint8_t> From;
  {
    std::lock_guard<std::mutex> Lock(Source->Mutex);
    From = Source->Bytes(SourceSubresource);
  }
  std::lock_guard<std::mutex> Lock(Destination->Mutex);
  std::vector<uint8_t>& To = Destination->Bytes(DestinationSubresource);
  for (uint32_t Row = 0; Row < Rows; ++Row) {
    memcpy(To.data() + (size_t)(ToY + Row) * DPitch + (size_t)ToX * Block.Bytes,
           From.data() + (size_t)(BY0 + Row) * SPitch + (size_t)BX0 * Block.Bytes, (size_t)Columns * Block.Bytes);
  }
  return true;
}

// A buffer whose bytes are sized once from ByteWidth and never resized, which keeps the pointer
// given by Map valid until the buffer is destroyed.
class FBuffer final : public TChild<ID3D11Buffer> {
 public:
  // The vector starts zeroed, so a buffer without initial data reads as zeros. Initial data, when
  // given, must hold ByteWidth bytes.
  FBuffer(const D3D11_BUFFER_DESC& InDesc, const void* Initial) : Desc(InDesc), Bytes(InDesc.ByteWidth) {
    if (Initial) memcpy(Bytes.data(), Initial, Bytes.size());
  }
  void GetType(D3D11_RESOURCE_DIMENSION* Out) override {
    if (Out) *Out = D3D11_RESOURCE_DIMENSION_BUFFER;
  }
  void GetDesc(D3D11_BUFFER_DESC* Out) override {
    if (Out) *Out = Desc;
  }
  std::vector<uint8_t> GetContents() override {
    std::lock_guard<std::mutex> Lock(Mutex);
    return Bytes;
  }
  // Overwrites the whole buffer, so Data must cover its full size. Null leaves the contents as
  // they are.
  void Write(const void* Data) {
    std::lock_guard<std::mutex> Lock(Mutex);
    if (Data) memcpy(Bytes.data(), Data, Bytes.size());
  }
  // Where the mapping context writes until it unmaps; null while it is mapped already. One
  // context maps a buffer at a time: the flag alone keeps a second one out.
  uint8_t* Map(bool bDiscard) {
    // The exchange tests and sets the flag in one step, so of two callers only one sees false and
    // gets the pointer.
    if (bMapped.exchange(true)) return nullptr;
    if (bDiscard) memset(Bytes.data(), 0, Bytes.size());
    return Bytes.data();
  }
  // Returns whether the buffer was mapped; unmapping one that is not mapped changes nothing.
  bool Unmap() { return bMapped.exchange(false); }
  uint32_t Usage() const { return Desc.Usage; }
  size_t Size() const { return Bytes.size(); }

 private:
  D3D11_BUFFER_DESC Desc;
  std::mutex Mutex;
  std::vector<uint8_t> Bytes;
  std::atomic<bool> bMapped{false};
};

// Every buffer of this layer is an FBuffer.
FBuffer* AsBuffer(ID3D11Resource* Resource) {
  if (!Resource) return nullptr;
  D3D11_RESOURCE_DIMENSION Dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
  Resource->GetType(&Dimension);
  return Dimension == D3D11_RESOURCE_DIMENSION_BUFFER ? static_cast<FBuffer*>(Resource) : nullptr;
}

// One template for the four kinds of view: it keeps the description the view was made with and a
// reference to its resource, so the resource lives at least as long as the view.
template <class FInterface, class FDesc> class TView final : public TChild<FInterface> {
 public:
  TView(ID3D11Resource* InResource, const FDesc& InDesc) : Resource(InResource), Desc(InDesc) {}
  void GetResource(ID3D11Resource** Out) override {
    if (!Out) return;
    *Out = Resource.Get();
    // The caller receives a reference of its own and has to release it.
    if (*Out) (*Out)->AddRef();
  }
  void GetDesc(FDesc* Out) override {
    if (Out) *Out = Desc;
  }

 private:
  TRef<ID3D11Resource> Resource;
  FDesc Desc;
};
typedef TView<ID3D11RenderTargetView, D3D11_RENDER_TARGET_VIEW_DESC> FRenderTargetView;
typedef TView<ID3D11ShaderResourceView, D3D11_SHADER_RESOURCE_VIEW_DESC> FShaderResourceView;
typedef TView<ID3D11DepthStencilView, D3D11_DEPTH_STENCIL_VIEW_DESC> FDepthStencilView;
typedef TView<ID3D11UnorderedAccessView, D3D11_UNORDERED_ACCESS_VIEW_DESC> FUnorderedAccessView;

// The formats a depth view may have. The typeless formats behind them are left out, so a depth
// view on a typeless texture must name one of these three.
bool IsDepthViewFormat(DXGI_FORMAT Format) {
  return Format == DXGI_FORMAT_D32_FLOAT || Format == DXGI_FORMAT_D24_UNORM_S8_UINT || Format == DXGI_FORMAT_D16_UNORM;
}

// Shaders, layouts and state objects carry no data: the device checks what they are made from and
// then drops it. They serve as distinct identities to bind and compare, and they are counted while
// alive.
class FVertexShader final : public TChild<ID3D11VertexShader> {};
class FPixelShader final : public TChild<ID3D11PixelShader> {};
class FHullShader final : public TChild<ID3D11HullShader> {};
class FDomainShader final : public TChild<ID3D11DomainShader> {};
class FComputeShader final : public TChild<ID3D11ComputeShader> {};
class FInputLayout final : public TChild<ID3D11InputLayout> {};
class FSamplerState final : public TChild<ID3D11SamplerState> {};
class FRasterizerState final : public TChild<ID3D11RasterizerState> {};
class FBlendState final : public TChild<ID3D11BlendState> {};
class FDepthStencilState final : public TChild<ID3D11DepthStencilState> {};

// A query that becomes ready after a set number of polls instead of after real work. End starts it
// and GetData counts it down.
class FQuery final : public TChild<ID3D11Query> {
 public:
  // Polls left before the GPU reaches the query's end; negative: never.
  int32_t PollsLeft = 0;
  // Set by End and not cleared afterwards; GetData refuses a query that has never been ended.
  bool bEnded = false;
  // Chooses the type of result in GetData: a 64-bit sample count if true, otherwise a bool.
  bool bOcclusion = false;
};

// What a context has bound: copied whole into each draw a deferred context records.
struct FPipelineState {
  // The stage index is 0 for vertex, 1 for pixel, 2 for hull and 3 for domain. The compute stage
  // keeps its one buffer apart, in ComputeConstants.
  static constexpr uint32_t NumStages = 4, NumConstantSlots = 14;
  TRef<ID3D11VertexShader> VertexShader;
  TRef<ID3D11PixelShader> PixelShader;
  TRef<ID3D11HullShader> HullShader;
  TRef<ID3D11DomainShader> DomainShader;
  TRef<ID3D11Buffer> Constants[NumStages][NumConstantSlots];
  // Only slot 0 of the shader resources, samplers and vertex buffers is kept; the setters ignore
  // calls that start at another slot.
  TRef<ID3D11ShaderResourceView> ShaderResource;
  TRef<ID3D11SamplerState> Sampler;
  TRef<ID3D11InputLayout> InputLayout;
  TRef<ID3D11Buffer> VertexBuffer;
  uint32_t VertexOffset = 0;
  TRef<ID3D11Buffer> IndexBuffer;
  uint32_t IndexFormat = 0;
  D3D11_PRIMITIVE_TOPOLOGY Topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
  TRef<ID3D11RenderTargetView> RenderTarget;
  // The number of views bound that are not null, while RenderTarget holds only the first of them,
  // which may itself be null.
  uint32_t NumRenderTargets = 0;
  TRef<ID3D11DepthStencilView> DepthStencilView;
  uint32_t NumScissorRects = 0;
  // Meaningful only while NumScissorRects is not zero; the same holds for Viewport and
  // bHasViewport.
  D3D11_RECT ScissorRect;
  TRef<ID3D11RasterizerState> Rasterizer;
  TRef<ID3D11BlendState> Blend;
  TRef<ID3D11DepthStencilState> DepthStencil;
  uint32_t StencilRef = 0;
  bool bHasViewport = false;
  D3D11_VIEWPORT Viewport;
  TRef<ID3D11ComputeShader> ComputeShader;
  TRef<ID3D11ShaderResourceView> ComputeResource;
  TRef<ID3D11UnorderedAccessView> ComputeTarget;
  TRef<ID3D11Buffer> ComputeConstants;
};

// One command a deferred context recorded: a draw with its state, or a clear, a copy, a buffer
// update or a query end.
struct FDeferredCommand {
  // Kind decides which of the fields below are used, and some serve several kinds, so a new kind
  // needs both a recording branch in FContext and a case in ExecuteCommandList that agree on their
  // meaning.
  enum EKind { Draw, Clear, ClearDepth, Copy, Update, EndQuery, Dispatch, CopyRegion, UpdateTexture, Resolve } Kind = Draw;
  // Filled only for draws and dispatches. It holds references, so everything bound when the
  // command was recorded stays alive as long as the command list.
  FPipelineState State;
  // The vertex or index count of a draw; a resolve keeps its DXGI format here.
  uint32_t Count = 0;
  // The first vertex or index of a draw; a depth clear keeps its clear flags here.
  uint32_t Start = 0;
  uint32_t Instances = 1;
  uint32_t Groups[3] = {};
  bool bIndexed = false;
  TRef<ID3D11DeviceChild> Object;  // the cleared view, the copy's destination, the updated buffer, the query
  TRef<ID3D11DeviceChild> Source;  // the copy's source
  float Color[4] = {};
  // The packed data of a buffer or texture update, copied when recorded so that the caller may
  // reuse its memory at once. Empty for a buffer means that no data was given.
  std::vector<uint8_t> Bytes;
  // A region copy: the subresources, the destination corner and the source box (with bBox).
  uint32_t Subresources[2] = {};
  // For a boxed texture update the first element is the byte length of a packed row rather than a
  // corner.
  uint32_t At[2] = {};
  D3D11_BOX Box;
  bool bBox = false;
};

class FCommandList final : public TChild<ID3D11CommandList> {
 public:
  explicit FCommandList(std::vector<FDeferredCommand>&& InCommands) : Commands(std::move(InCommands)) {}
  // Constant, so executing a list does not use it up: it can run again and replays the same
  // commands.
  const std::vector<FDeferredCommand> Commands;
};

// Holds the current bindings through its private base, which lets them be saved, recorded and
// restored with one assignment. Binding methods take no lock, so a context is for one thread at a
// time; only its lists of draws and dispatches are guarded.
class FContext final : public TChild<ID3D11DeviceContext>, private FPipelineState {
 public:
  explicit FContext(bool bInDeferred = false) : bDeferred(bInDeferred) {}
  D3D11_DEVICE_CONTEXT_TYPE GetType() override {
    return bDeferred ? D3D11_DEVICE_CONTEXT_DEFERRED : D3D11_DEVICE_CONTEXT_IMMEDIATE;
  }
  void VSSetShader(ID3D11VertexShader* Shader, void* const*, uint32_t) override { VertexShader.Reset(Shader); }
  void PSSetShader(ID3D11PixelShader* Shader, void* const*, uint32_t) override { PixelShader.Reset(Shader); }
  void HSSetShader(ID3D11HullShader* Shader, void* const*, uint32_t) override { HullShader.Reset(Shader); }
  void DSSetShader(ID3D11DomainShader* Shader, void* const*, uint32_t) override { DomainShader.Reset(Shader); }
  void CSSetShader(ID3D11ComputeShader* Shader, void* const*, uint32_t) override { ComputeShader.Reset(Shader); }
  void CSSetShaderResources(uint32_t StartSlot, uint32_t NumViews, ID3D11ShaderResourceView* const* Views) override {
    if (StartSlot == 0 && NumViews > 0 && Views) ComputeResource.Reset(Views[0]);
  }
  void CSSetUnorderedAccessViews(uint32_t StartSlot, uint32_t NumViews, ID3D11UnorderedAccessView* const* Views,
                                 const uint32_t*) override {
    if (StartSlot == 0 && NumViews > 0 && Views) ComputeTarget.Reset(Views[0]);
  }
  void CSSetConstantBuffers(uint32_t StartSlot, uint32_t NumBuffers, ID3D11Buffer* const* Buffers) override {
    if (StartSlot == 0 && NumBuffers > 0 && Buffers) ComputeConstants.Reset(Buffers[0]);
  }
  void Dispatch(uint32_t GroupsX, uint32_t GroupsY, uint32_t GroupsZ) override {
    if (bDeferred) {
      FDeferredCommand& Command = Defer(FDeferredCommand::Dispatch);
      // The state is copied now, because the bindings may change before the list runs.
      Command.State = static_cast<const FPipelineState&>(*this);
      Command.Groups[0] = GroupsX;
      Command.Groups[1] = GroupsY;
      Command.Groups[2] = GroupsZ;
      return;
    }
    RecordDispatch(GroupsX, GroupsY, GroupsZ);
  }
  // Reached both from an immediate Dispatch and from the replay of a list. Without a live recorder
  // nothing is kept, so the recorder has to exist when a list is executed, not when it is
  // recorded.
  void RecordDispatch(uint32_t GroupsX, uint32_t GroupsY, uint32_t GroupsZ) {
    if (GDrawRecorders.load(std::memory_order_relaxed) == 0) return;
    FD3D11DispatchRecord Record;
    Record.Shader = ComputeShader.Get();
    Record.ShaderResource = ComputeResource.Get();
    Record.UnorderedAccess = ComputeTarget.Get();
    // The constants are copied by value, so later writes to the buffer leave the record unchanged.
    if (FBuffer* Buffer = static_cast<FBuffer*>(ComputeConstants.Get())) Record.Constants = Buffer->GetContents();
    Record.GroupsX = GroupsX;
    Record.GroupsY = GroupsY;
    Record.GroupsZ = GroupsZ;
    std::lock_guard<std::mutex> Lock(DrawMutex);
    Dispatches.push_back(std::move(Record));
  }
  std::vector<FD3D11DispatchRecord> GetDispatches() {
    std::lock_guard<std::mutex> Lock(DrawMutex);
    return Dispatches;
  }
  void PSSetConstantBuffers(uint32_t StartSlot, uint32_t NumBuffers, ID3D11Buffer* const* Buffers) override {
    SetConstantBuffers(1, StartSlot, NumBuffers, Buffers);
  }
  void VSSetConstantBuffers(uint32_t StartSlot, uint32_t NumBuffers, ID3D11Buffer* const* Buffers) override {
    SetConstantBuffers(0, StartSlot, NumBuffers, Buffers);
  }
  void HSSetConstantBuffers(uint32_t StartSlot, uint32_t NumBuffers, ID3D11Buffer* const* Buffers) override {
    SetConstantBuffers(2, StartSlot, NumBuffers, Buffers);
  }
  void DSSetConstantBuffers(uint32_t StartSlot, uint32_t NumBuffers, ID3D11Buffer* const* Buffers) override {
    SetConstantBuffers(3, StartSlot, NumBuffers, Buffers);
  }
  ID3D11Buffer* GetConstantBuffer(uint32_t Stage, uint32_t Slot) const {
    // Out-of-range stages and slots give null rather than reading past the array. The pointer is
    // borrowed from the binding.
    return Stage < NumStages && Slot < NumConstantSlots ? Constants[Stage][Slot].Get() : nullptr;
  }
  void PSSetShaderResources(uint32_t StartSlot, uint32_t NumViews, ID3D11ShaderResourceView* const* Views) override {
    if (StartSlot == 0 && NumViews > 0 && Views) ShaderResource.Reset(Views[0]);
  }
  void PSSetSamplers(uint32_t StartSlot, uint32_t NumSamplers, ID3D11SamplerState* const* Samplers) override {
    if (StartSlot == 0 && NumSamplers > 0 && Samplers) Sampler.Reset(Samplers[0]);
  }
  void IASetInputLayout(ID3D11InputLayout* Layout) override { InputLayout.Reset(Layout); }
  void IASetVertexBuffers(uint32_t StartSlot, uint32_t NumBuffers, ID3D11Buffer* const* Buffers, const uint32_t*,
                          const uint32_t* Offsets) override {
    if (StartSlot != 0 || NumBuffers == 0 || !Buffers) return;
    VertexBuffer.Reset(Buffers[0]);
    VertexOffset = Offsets ? Offsets[0] : 0;
  }
  void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY InTopology) override { Topology = InTopology; }
  void IASetIndexBuffer(ID3D11Buffer* Buffer, uint32_t Format, uint32_t) override {
    IndexBuffer.Reset(Buffer);
    // Unbinding the index buffer also resets the format, so no stale format remains next to a null
    // buffer.
    IndexFormat = Buffer ? Format : 0;
  }
  void OMSetRenderTargets(uint32_t NumViews, ID3D11RenderTargetView* const* Views,
                          ID3D11DepthStencilView* DepthView) override {
    DepthStencilView.Reset(DepthView);
    RenderTarget.Reset(NumViews > 0 && Views ? Views[0] : nullptr);
    NumRenderTargets = 0;
    // Counts the views that are not null: binding a view, a null and another view gives 2. The
    // loop also covers a null array, which leaves the count at zero.
    for (uint32_t Index = 0; Views && Index < NumViews; ++Index) NumRenderTargets += Views[Index] != nullptr;
  }
  void RSSetScissorRects(uint32_t NumRects, const D3D11_RECT* Rects) override {
    // At most one rectangle is kept, and a null array clears it whatever NumRects says.
    NumScissorRects = Rects ? std::min<uint32_t>(NumRects, 1) : 0;
    if (NumScissorRects) ScissorRect = Rects[0];
  }
  void RSGetScissorRects(uint32_t* NumRects, D3D11_RECT* Rects) override {
    if (!NumRects) return;
    // Writes only if the caller has room and a rectangle is set. NumRects is the capacity on entry
    // and the number bound on return, so passing null for Rects just asks for the number.
    if (Rects && *NumRects > 0 && NumScissorRects) Rects[0] = ScissorRect;
    *NumRects = NumScissorRects;
  }
  void RSSetViewports(uint32_t NumViewports, const D3D11_VIEWPORT* Viewports) override {
    // Only the first viewport is kept; zero viewports or a null array unbinds it.
    bHasViewport = NumViewports > 0 && Viewports;
    if (bHasViewport) Viewport = Viewports[0];
  }
  void RSGetViewports(uint32_t* NumViewports, D3D11_VIEWPORT* Viewports) override {
    if (!NumViewports) return;
    if (Viewports && *NumViewports > 0 && bHasViewport) Viewports[0] = Viewport;
    *NumViewports = bHasViewport ? 1 : 0;
  }
  void RSSetState(ID3D11RasterizerState* State) override { Rasterizer.Reset(State); }
  void OMSetBlendState(ID3D11BlendState* State, const float*, uint32_t) override { Blend.Reset(State); }
  void OMSetDepthStencilState(ID3D11DepthStencilState* State, uint32_t InStencilRef) override {
    DepthStencil.Reset(State);
    StencilRef = InStencilRef;
  }

  void CopyResource(ID3D11Resource* Destination, ID3D11Resource* Source) override {
    if (!Destination || !Source || Destination == Source) return;
    // In deferred mode the call is only stored and no counter moves. The counters rise when the
    // list is executed, because the replay calls this same method on the immediate context.
    if (bDeferred) {
      FDeferredCommand& Command = Defer(FDeferredCommand::Copy);
      Command.Object.Reset(Destination);
      Command.Source.Reset(Source);
      return;
    }
    Count([](FD3D11Counters& C) { ++C.Copies; });
    FTexture2D* To = AsTexture(Destination);
    FTexture2D* From = AsTexture(Source);
    if (To && From && To->NumSubresources() == From->NumSubresources()) {
      for (uint32_t Subresource = 0; Subresource < From->NumSubresources(); ++Subresource) {
        bool bWritten;
        {
          // The lock covers only the lookup and ends before the copy, since CopyTextureRegion
          // locks the same mutex itself.
          std::lock_guard<std::mutex> Lock(From->Mutex);
          bWritten = From->Subresources.count(Subresource) != 0;
        }
        if (bWritten) CopyTextureRegion(To, Subresource, 0, 0, From, Subresource, nullptr);
      }
    }
  }
  void ResolveSubresource(ID3D11Resource* Destination, uint32_t DestinationSubresource, ID3D11Resource* Source,
                          uint32_t SourceSubresource, DXGI_FORMAT Format) override {
    FTexture2D* To = AsTexture(Destination);
    FTexture2D* From = AsTexture(Source);
    if (!To || !From || To == From) return;
    D3D11_TEXTURE2D_DESC ToDesc, FromDesc;
    To->GetDesc(&ToDesc);
    From->GetDesc(&FromDesc);
    // Only a multisampled source into a single-sampled destination of its size and family.
    if (FromDesc.SampleDesc.Count < 2 || ToDesc.SampleDesc.Count != 1 || ToDesc.Width != FromDesc.Width ||
        ToDesc.Height != FromDesc.Height || FormatFamily(Format) != FormatFamily(ToDesc.Format) ||
        FormatFamily(Format) != FormatFamily(FromDesc.Format)) {
      return;
    }
    // The checks above have already passed when the command is stored, and they run once more at
    // replay.
    if (bDeferred) {
      FDeferredCommand& Command = Defer(FDeferredCommand::Resolve);
      Command.Object.Reset(Destination);
      Command.Source.Reset(Source);
      Command.Subresources[0] = DestinationSubresource;
      Command.Subresources[1] = SourceSubresource;
      Command.Count = (uint32_t)Format;
      return;
    }
    // The samples of a texel are one value here: the resolve is a copy.
    if (CopyTextureRegion(To, DestinationSubresource, 0, 0, From, SourceSubresource, nullptr)) {
      Count([](FD3D11Counters& C) { ++C.Resolves; });
    }
  }

  void CopySubresourceRegion(ID3D11Resource* Destination, uint32_t DestinationSubresource, uint32_t X, uint32_t Y,
                             uint32_t, ID3D11Resource* Source, uint32_t SourceSubresource,
                             const D3D11_BOX* Box) override {
    FTexture2D* To = AsTexture(Destination);
    FTexture2D* From = AsTexture(Source);
    if (!To || !From) return;
    if (bDeferred) {
      FDeferredCommand& Command = Defer(FDeferredCommand::CopyRegion);
      Command.Object.Reset(Destination);
      Command.Source.Reset(Source);
      Command.Subresources[0] = DestinationSubresource;
      Command.Subresources[1] = SourceSubresource;
      Command.At[0] = X;
      Command.At[1] = Y;
      if (Box) Command.Box = *Box;
      // The flag keeps a missing box, which means the whole subresource, apart from a box that was
      // given.
      Command.bBox = Box != nullptr;
      return;
    }
    if (CopyTextureRegion(To, DestinationSubresource, X, Y, From, SourceSubresource, Box)) {
      Count([](FD3D11Counters& C) { ++C.SubresourceCopies; });
    }
  }
  void ClearRenderTargetView(ID3D11RenderTargetView* View, const float* Color) override {
    if (!View) return;
    if (bDeferred) {
      FDeferredCommand& Command = Defer(FDeferredCommand::Clear);
      Command.Object.Reset(View);
      if (Color) memcpy(Command.Color, Color, sizeof(Command.Color));
      return;
    }
    Count([](FD3D11Counters& C) { ++C.Clears; });
  }
  void ClearDepthStencilView(ID3D11DepthStencilView* View, uint32_t Flags, float, uint8_t) override {
    // With neither the depth nor the stencil flag there is nothing to clear, so the call is
    // neither recorded nor counted.
    if (!View || !(Flags & (D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL))) return;
    if (bDeferred) {
      FDeferredCommand& Command = Defer(FDeferredCommand::ClearDepth);
      Command.Object.Reset(View);
      Command.Start = Flags;
      return;
    }
    Count([](FD3D11Counters& C) { ++C.DepthClears; });
  }
  void Draw(uint32_t VertexCount, uint32_t StartVertex) override { IssueDraw(VertexCount, StartVertex, false, 1); }
  void DrawIndexed(uint32_t IndexCount, uint32_t StartIndex, int32_t) override {
    IssueDraw(IndexCount, StartIndex, true, 1);
  }
  void DrawInstanced(uint32_t VertexCount, uint32_t InstanceCount, uint32_t StartVertex, uint32_t) override {
    IssueDraw(VertexCount, StartVertex, false, InstanceCount);
  }
  void DrawIndexedInstanced(uint32_t IndexCount, uint32_t InstanceCount, uint32_t StartIndex, int32_t,
                            uint32_t) override {
    IssueDraw(IndexCount, StartIndex, true, InstanceCount);
  }
  // The draw methods all meet here. Base vertex and first instance are dropped on the way, so they
  // do not appear in the records.
  void IssueDraw(uint32_t VertexCount, uint32_t StartVertex, bool bIndexed, uint32_t Instances) {
    if (bDeferred) {
      FDeferredCommand& Command = Defer(FDeferredCommand::Draw);
      // Copies references to the bound buffers, not their bytes. The replay therefore sees what a
      // buffer holds at that moment, including updates recorded earlier in the same list.
      Command.State = static_cast<const FPipelineState&>(*this);
      Command.Count = VertexCount;
      Command.Start = StartVertex;
      Command.bIndexed = bIndexed;
      Command.Instances = Instances;
      return;
    }
    RecordDraw(VertexCount, StartVertex, bIndexed, false, Instances);
  }
  void RecordDraw(uint32_t VertexCount, uint32_t StartVertex, bool bIndexed, bool bFromCommandList,
                  uint32_t Instances) {
    // Counted before the recorder test, so the total is right even when no records are kept. A
    // deferred draw reaches this line only when its list runs, once for each execution.
    GDrawCount.fetch_add(1, std::memory_order_relaxed);
    if (GDrawRecorders.load(std::memory_order_relaxed) == 0) return;
    FD3D11DrawRecord Record;
    Record.bIndexed = bIndexed;
    Record.IndexFormat = bIndexed ? IndexFormat : 0;
    Record.RenderTarget = RenderTarget.Get();
    Record.NumRenderTargets = NumRenderTargets;
    Record.DepthStencilView = DepthStencilView.Get();
    Record.VertexShader = VertexShader.Get();
    Record.PixelShader = PixelShader.Get();
    Record.HullShader = HullShader.Get();
    Record.DomainShader = DomainShader.Get();
    Record.ShaderResource = ShaderResource.Get();
    Record.Sampler = Sampler.Get();
    Record.Rasterizer = Rasterizer.Get();
    Record.Blend = Blend.Get();
    Record.DepthStencil = DepthStencil.Get();
    Record.StencilRef = StencilRef;
    Record.InputLayout = InputLayout.Get();
    Record.Topology = Topology;
    if (bHasViewport) Record.Viewport = Viewport;
    Record.VertexCount = VertexCount;
    Record.StartVertex = StartVertex;
    Record.bFromCommandList = bFromCommandList;
    Record.InstanceCount = Instances;
    if (FBuffer* Vertices = static_cast<FBuffer*>(VertexBuffer.Get())) {
      // Vertices are captured from the bound offset to the end of the buffer, not just those
      // drawn. With an offset of 32 in a 128-byte buffer the record holds 96 bytes; an offset at
      // or past the end leaves it empty.
      const std::vector<uint8_t> Bytes = Vertices->GetContents();
      if (VertexOffset < Bytes.size()) Record.Vertices.assign(Bytes.begin() + VertexOffset, Bytes.end());
    }
    // Pixel stage, slot 0; the constants of other stages and slots are not in the record and can
    // be read from the context through GetD3D11ConstantBuffer.
    if (FBuffer* PixelConstants = static_cast<FBuffer*>(Constants[1][0].Get())) {
      Record.PixelConstants = PixelConstants->GetContents();
    }
    // Locked only for the append, after the buffers' own locks have been released.
    std::lock_guard<std::mutex> Lock(DrawMutex);
    Draws.push_back(std::move(Record));
  }

  // Textures go to MapTexture, which hands out a padded copy. A buffer has to be dynamic and may
  // only be mapped for writing, with discard or without overwrite.
  HRESULT Map(ID3D11Resource* Resource, uint32_t Subresource, uint32_t MapType, uint32_t,
              D3D11_MAPPED_SUBRESOURCE* Mapped) override {
    if (FTexture2D* Texture = AsTexture(Resource)) return MapTexture(Texture, Subresource, MapType, Mapped);
    FBuffer* Buffer = AsBuffer(Resource);
    if (!Buffer || !Mapped || Subresource != 0 ||
        (MapType != D3D11_MAP_WRITE_DISCARD && MapType != D3D11_MAP_WRITE_NO_OVERWRITE) ||
        Buffer->Usage() != D3D11_USAGE_DYNAMIC) {
      return E_INVALIDARG;
    }
    // The buffer's own bytes, as a driver maps dynamic memory: a discard starts from nothing,
    // writing without overwrite keeps what the buffer holds.
    Mapped->pData = Buffer->Map(MapType == D3D11_MAP_WRITE_DISCARD);
    // Null here means that the buffer is already mapped; it has to be unmapped before it can be
    // mapped again.
    if (!Mapped->pData) return E_INVALIDARG;
    Mapped->RowPitch = (uint32_t)Buffer->Size();
    Mapped->DepthPitch = (uint32_t)Buffer->Size();
    Count([](FD3D11Counters& C) { ++C.Maps; });
    return S_OK;
  }

  void Unmap(ID3D11Resource* Resource, uint32_t Subresource) override {
    if (FTexture2D* Texture = AsTexture(Resource)) {
      UnmapTexture(Texture, Subresource);
      return;
    }
    if (FBuffer* Buffer = AsBuffer(Resource)) Buffer->Unmap();
  }

  void UpdateSubresource(ID3D11Resource* Resource, uint32_t Subresource, const void* Box, const void* Data,
                         uint32_t RowPitch, uint32_t) override {
    if (FTexture2D* Texture = AsTexture(Resource)) {
      D3D11_TEXTURE2D_DESC Desc;
      Texture->GetDesc(&Desc);
      // Only textures of default usage are updated this way; dynamic and staging ones are written
      // through Map.
      if (!Data || Desc.Usage != D3D11_USAGE_DEFAULT || Subresource >= Texture->NumSubresources()) return;
      if (Box) {
        const D3D11_BOX& Region = *static_cast<const D3D11_BOX*>(Box);
        if (!bDeferred) {
          Texture->WriteBox(Subresource, Region, Data, RowPitch);
          return;
        }
        // The box's rows as they are now, packed.
        const FFormatBlock Block = GetFormatBlock(Desc.Format);
        // The size of the box in blocks, with an inverted or empty box giving zero instead of
        // wrapping around. The box is not clipped here, so the caller's data must cover it in
        // full.
        const uint32_t Columns = (Region.right > Region.left ? (Region.right - Region.left + Block.Width - 1) / Block.Width : 0);
        const uint32_t Rows = (Region.bottom > Region.top ? (Region.bottom - Region.top + Block.Height - 1) / Block.Height : 0);
        const uint32_t Packed = Columns * Block.Bytes;
        FDeferredCommand& Command = Defer(FDeferredCommand::UpdateTexture);
        Command.Object.Reset(Texture);
        Command.Subresources[0] = Subresource;
        Command.Box = Region;
        Command.bBox = true;
        // Kept as the row pitch for the replay, because WriteBox clips. An 8-texel box on a
        // texture 6 texels wide, at 4 bytes each, is stored as 32-byte rows of which 24 bytes are
        // copied; without the pitch the second row would be read from byte 24.
        Command.At[0] = Packed;
        for (uint32_t Row = 0; Row < Rows; ++Row) {
          const uint8_t* Source = (const uint8_t*)Data + (size_t)Row * (RowPitch ? RowPitch : Packed);
          Command.Bytes.insert(Command.Bytes.end(), Source, Source + Packed);
        }
        return;
      }
      if (bDeferred) {
        uint32_t Width, Height, BlocksX, BlocksY, Pitch;
        Texture->Measure(Subresource, Width, Height, BlocksX, BlocksY, Pitch);
        FDeferredCommand& Command = Defer(FDeferredCommand::UpdateTexture);
        Command.Object.Reset(Texture);
        Command.Subresources[0] = Subresource;
        const uint32_t From = RowPitch ? RowPitch : Pitch;
        for (uint32_t Row = 0; Row < BlocksY; ++Row) {
          const uint8_t* Source = (const uint8_t*)Data + (size_t)Row * From;
          // Drops the caller's padding, so the replay can pass a pitch of zero, which WriteRows
          // takes as packed.
          Command.Bytes.insert(Command.Bytes.end(), Source, Source + Pitch);
        }
        return;
      }
      Texture->WriteRows(Subresource, Data, RowPitch);
      return;
    }
    FBuffer* Buffer = AsBuffer(Resource);
    // A buffer can only be updated whole: a box is refused, as is a buffer of any usage other than
    // default.
    if (!Buffer || Subresource != 0 || Box || Buffer->Usage() != D3D11_USAGE_DEFAULT) return;
    if (bDeferred) {
      // The bytes as they are now reach the buffer when the list runs.
      FDeferredCommand& Command = Defer(FDeferredCommand::Update);
      Command.Object.Reset(Buffer);
      if (Data) Command.Bytes.assign((const uint8_t*)Data, (const uint8_t*)Data + Buffer->Size());
      return;
    }
    Buffer->Write(Data);
  }

  // Staging textures map as the CPU access allows, dynamic ones only to be written whole.
  HRESULT MapTexture(FTexture2D* Texture, uint32_t Subresource, uint32_t MapType, D3D11_MAPPED_SUBRESOURCE* Mapped) {
    if (!Mapped || Subresource >= Texture->NumSubresources()) return E_INVALIDARG;
    D3D11_TEXTURE2D_DESC Desc;
    Texture->GetDesc(&Desc);
    const bool bReads = MapType == D3D11_MAP_READ || MapType == D3D11_MAP_READ_WRITE;
    // Everything except a plain read counts as writing, so a read-write map needs both CPU access
    // flags.
    const bool bWrites = MapType != D3D11_MAP_READ;
    if (Desc.Usage == D3D11_USAGE_STAGING) {
      if (MapType < D3D11_MAP_READ || MapType > D3D11_MAP_READ_WRITE ||
          (bReads && !(Desc.CPUAccessFlags & D3D11_CPU_ACCESS_READ)) ||
          (bWrites && !(Desc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE))) {
        return E_INVALIDARG;
      }
    } else if (Desc.Usage == D3D11_USAGE_DYNAMIC) {
      // A dynamic texture accepts only a discarding write, and only if it was created with CPU
      // write access.
      if (MapType != D3D11_MAP_WRITE_DISCARD || !(Desc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE)) return E_INVALIDARG;
    } else {
      return E_INVALIDARG;
    }
    uint32_t Width, Height, BlocksX, BlocksY, Pitch;
    Texture->Measure(Subresource, Width, Height, BlocksX, BlocksY, Pitch);
    const uint32_t Align = FTexture2D::MappedPitchAlignment;
    // Rounds up to the next multiple of 16: a row of 5 texels at 4 bytes is 20 bytes and is mapped
    // at (20 + 15) / 16 * 16 = 32. A row of 64 bytes stays at 64.
    const uint32_t MappedPitch = (Pitch + Align - 1) / Align * Align;
    std::lock_guard<std::mutex> Lock(Texture->Mutex);
    // A second map of the same subresource fails until the first is unmapped; other subresources
    // of the texture can still be mapped. The check comes before the insertion below, which would
    // otherwise make it true.
    if (Texture->Mappings.count(Subresource)) return E_INVALIDARG;
    FTexture2D::FMapping& Mapping = Texture->Mappings[Subresource];
    Mapping.Type = MapType;
    Mapping.Rows.assign((size_t)MappedPitch * BlocksY, 0);
    // A discard starts from the zeros assigned above; the other map types begin with the stored
    // bytes, copied row by row into the wider pitch.
    if (MapType != D3D11_MAP_WRITE_DISCARD) {
      const std::vector<uint8_t>& Stored = Texture->Bytes(Subresource);
      for (uint32_t Row = 0; Row < BlocksY; ++Row) {
        memcpy(Mapping.Rows.data() + (size_t)Row * MappedPitch, Stored.data() + (size_t)Row * Pitch, Pitch);
      }
    }
    Mapped->pData = Mapping.Rows.data();
    Mapped->RowPitch = MappedPitch;
    Mapped->DepthPitch = MappedPitch * BlocksY;
    // The state mutex is taken here while the texture's mutex is held. Code that holds the state
    // mutex must therefore never lock a texture, or the two orders could deadlock.
    Count([](FD3D11Counters& C) { ++C.Maps; });
    return S_OK;
  }

  void UnmapTexture(FTexture2D* Texture, uint32_t Subresource) {
    std::lock_guard<std::mutex> Lock(Texture->Mutex);
    auto Found = Texture->Mappings.find(Subresource);
    // Unmapping a subresource that is not mapped does nothing.
    if (Found == Texture->Mappings.end()) return;
    // A read-only mapping is thrown away, so whatever the caller wrote into it does not reach the
    // texture.
    if (Found->second.Type != D3D11_MAP_READ) {
      uint32_t Width, Height, BlocksX, BlocksY, Pitch;
      Texture->Measure(Subresource, Width, Height, BlocksX, BlocksY, Pitch);
      // Recovers the pitch from the size of the mapping: 32-byte rows times 4 rows make 128 bytes,
      // and 128 / 4 gives 32 again.
      const uint32_t MappedPitch = BlocksY ? (uint32_t)(Found->second.Rows.size() / BlocksY) : Pitch;
      std::vector<uint8_t>& Stored = Texture->Bytes(Subresource);
      for (uint32_t Row = 0; Row < BlocksY; ++Row) {
        memcpy(Stored.data() + (size_t)Row * Pitch, Found->second.Rows.data() + (size_t)Row * MappedPitch, Pitch);
      }
    }
    // Frees the mapped rows, after which the pointer given out by the map is no longer valid. It
    // comes last because Found is used until here.
    Texture->Mappings.erase(Found);
  }

  void Begin(ID3D11Asynchronous*) override {}

  void End(ID3D11Asynchronous* Query) override {
    FQuery* Event = dynamic_cast<FQuery*>(Query);
    if (!Event) return;
    if (bDeferred) {
      Defer(FDeferredCommand::EndQuery).Object.Reset(Event);
      return;
    }
    Event->bEnded = true;
    // Ending a query again restarts the countdown from the machine's current setting.
    Event->PollsLeft = GetD3D11Machine().BusyPolls;
  }

  // With BusyPolls at 2, the first two calls after End return S_FALSE and the third returns S_OK
  // with the result. A deferred context, a foreign query or one not yet ended is an invalid call
  // and is not counted as a poll.
  HRESULT GetData(ID3D11Asynchronous* Query, void* Data, uint32_t Size, uint32_t) override {
    FQuery* Event = dynamic_cast<FQuery*>(Query);
    if (bDeferred || !Event || !Event->bEnded) return DXGI_ERROR_INVALID_CALL;
    Count([](FD3D11Counters& C) { ++C.QueryPolls; });
    // Tested before the countdown, so a removed device is reported at once, even for a query that
    // would never finish.
    if (const HRESULT Removed = GetD3D11Machine().DeviceRemovedReason) return Removed;
    if (Event->PollsLeft != 0) {
      // Only positive counts go down. A negative one stays as it is, so the query answers S_FALSE
      // for good until it is ended again.
      if (Event->PollsLeft > 0) --Event->PollsLeft;
      return S_FALSE;
    }
    if (Event->bOcclusion) {
      // A buffer that is missing or too small is left untouched and the call still succeeds, so a
      // caller can poll for completion without reading a value.
      if (Data && Size >= sizeof(uint64_t)) *(uint64_t*)Data = GetD3D11Machine().OcclusionSamples;
    } else if (Data && Size >= sizeof(bool)) {
      *(bool*)Data = true;
    }
    return S_OK;
  }

  // Assigning a default state releases every bound object. Commands already recorded hold
  // references of their own and are not affected.
  void ClearState() override { static_cast<FPipelineState&>(*this) = FPipelineState(); }

  HRESULT FinishCommandList(bool bRestore, ID3D11CommandList** Out) override {
    if (!Out) return E_INVALIDARG;
    *Out = nullptr;
    if (!bDeferred) return DXGI_ERROR_INVALID_CALL;
    std::vector<FDeferredCommand> Commands;
    // The swap hands the commands over without copying and leaves Recorded empty, ready for the
    // next list.
    Commands.swap(Recorded);
    *Out = new FCommandList(std::move(Commands));
    // Without bRestore the deferred context starts its next list with nothing bound; with it, the
    // bindings carry over.
    if (!bRestore) ClearState();
    Count([](FD3D11Counters& C) { ++C.CommandListsFinished; });
    return S_OK;
  }

  // Runs only on an immediate context. The handlers called below therefore take their immediate
  // branch, where the work is done and counted.
  void ExecuteCommandList(ID3D11CommandList* List, bool bRestore) override {
    FCommandList* Commands = dynamic_cast<FCommandList*>(List);
    if (bDeferred || !Commands) return;
    Count([](FD3D11Counters& C) { ++C.CommandListsExecuted; });
    // Saved before the loop because each draw or dispatch replaces the current bindings with its
    // recorded ones. The copy also keeps the bound objects alive in the meantime.
    const FPipelineState Saved = static_cast<const FPipelineState&>(*this);
    for (const FDeferredCommand& Command : Commands->Commands) {
      switch (Command.Kind) {
        case FDeferredCommand::Draw:
          // The recorded state has to be in place first, since RecordDraw reads the bindings from
          // the context and not from its arguments.
          static_cast<FPipelineState&>(*this) = Command.State;
          RecordDraw(Command.Count, Command.Start, Command.bIndexed, true, Command.Instances);
          break;
        case FDeferredCommand::Clear:
          ClearRenderTargetView(static_cast<ID3D11RenderTargetView*>(Command.Object.Get()), Command.Color);
          break;
        case FDeferredCommand::ClearDepth:
          // Depth and stencil values are not recorded, and the callee ignores them, so zeros are
          // passed.
          ClearDepthStencilView(static_cast<ID3D11DepthStencilView*>(Command.Object.Get()), Command.Start, 0.f, 0);
          break;
        case FDeferredCommand::Copy:
          CopyResource(static_cast<ID3D11Resource*>(Command.Object.Get()),
                       static_cast<ID3D11Resource*>(Command.Source.Get()));
          break;
        case FDeferredCommand::Update:
          // Written straight to the buffer, because its usage was checked when the command was
          // recorded.
          static_cast<FBuffer*>(Command.Object.Get())->Write(Command.Bytes.empty() ? nullptr : Command.Bytes.data());
          break;
        case FDeferredCommand::EndQuery:
          End(static_cast<FQuery*>(Command.Object.Get()));
          break;
        case FDeferredCommand::Dispatch:
          static_cast<FPipelineState&>(*this) = Command.State;
          RecordDispatch(Command.Groups[0], Command.Groups[1], Command.Groups[2]);
          break;
        case FDeferredCommand::CopyRegion:
          CopySubresourceRegion(static_cast<ID3D11Resource*>(Command.Object.Get()), Command.Subresources[0],
                                Command.At[0], Command.At[1], 0, static_cast<ID3D11Resource*>(Command.Source.Get()),
                                Command.Subresources[1], Command.bBox ? &Command.Box : nullptr);
          break;
        case FDeferredCommand::UpdateTexture:
          if (Command.bBox) {
            static_cast<FTexture2D*>(Command.Object.Get())->WriteBox(Command.Subresources[0], Command.Box, Command.Bytes.data(), Command.At[0]);
          } else {
            static_cast<FTexture2D*>(Command.Object.Get())->WriteRows(Command.Subresources[0], Command.Bytes.data(), 0);
          }
          break;
        case FDeferredCommand::Resolve:
          ResolveSubresource(static_cast<ID3D11Resource*>(Command.Object.Get()), Command.Subresources[0],
                             static_cast<ID3D11Resource*>(Command.Source.Get()), Command.Subresources[1],
                             (DXGI_FORMAT)Command.Count);
          break;
      }
    }
    // Direct3D leaves the immediate context cleared after a command list unless asked to keep it.
    if (bRestore) {
      static_cast<FPipelineState&>(*this) = Saved;
    } else {
      ClearState();
    }
  }

  void Flush() override {}

  std::vector<FD3D11DrawRecord> GetDraws() {
    std::lock_guard<std::mutex> Lock(DrawMutex);
    return Draws;
  }
  // Clears the dispatches along with the draws, under the one lock that guards both.
  void ClearDraws() {
    std::lock_guard<std::mutex> Lock(DrawMutex);
    Draws.clear();
    Dispatches.clear();
  }

 protected:
  ~FContext() override = default;

 private:
  // The reference points into a vector and is valid only until the next call, which may move the
  // elements. Callers fill in the command at once and do not keep it.
  FDeferredCommand& Defer(FDeferredCommand::EKind Kind) {
    Recorded.emplace_back();
    Recorded.back().Kind = Kind;
    return Recorded.back();
  }
  void SetConstantBuffers(uint32_t Stage, uint32_t StartSlot, uint32_t NumBuffers, ID3D11Buffer* const* Buffers) {
    if (!Buffers) return;
    // Slots past the last one are ignored: setting 4 buffers from slot 12 fills slots 12 and 13
    // only. A null entry unbinds its slot.
    for (uint32_t Index = 0; Index < NumBuffers && StartSlot + Index < NumConstantSlots; ++Index) {
      Constants[Stage][StartSlot + Index].Reset(Buffers[Index]);
    }
  }
  const bool bDeferred;
  // A deferred context's commands since its last finish.
  std::vector<FDeferredCommand> Recorded;
  // Guards Draws and Dispatches, which can be read from outside through the free functions;
  // Recorded is not covered by it.
  std::mutex DrawMutex;
  std::vector<FD3D11DrawRecord> Draws;
  std::vector<FD3D11DispatchRecord> Dispatches;
};

// Stores a new object through its interface type and passes its first reference to the caller, so
// the creating method must not release it.
template <class FObject, class FInterface> HRESULT Hand(FObject* Object, FInterface** Out) {
  *Out = Object;
  return S_OK;
}

bool IsShaderOf(const void* Bytecode, size_t Length, char Stage) {
  FD3DXShaderInfo Info;
  // The first letter of the profile names the stage: 'v' accepts a profile such as vs_4_0.
  // Bytecode that cannot be described, or an empty profile, is no shader of any stage.
  return DescribeD3DXShader(Bytecode, Length, &Info) && !Info.Profile.empty() && Info.Profile[0] == Stage;
}

// Checks each request and creates the objects. Most create methods go in the same order: validate,
// clear the output, ask Refuses where the kind can be made to fail, count, construct. Thus a
// refused creation is not counted as created.
class FDevice final : public ID3D11Device {
 public:
  FDevice(D3D_FEATURE_LEVEL InLevel, HMODULE InVendorDriver) : Level(InLevel), VendorDriver(InVendorDriver) {
    // The immediate context belongs to the device but is a child object, so each new device also
    // raises ObjectsAlive by one.
    Context = new FContext();
    Count([](FD3D11Counters& C) {
      ++C.DevicesCreated;
      ++C.DevicesAlive;
    });
  }

  HRESULT CreateBuffer(const D3D11_BUFFER_DESC* Desc, const D3D11_SUBRESOURCE_DATA* Initial,
                       ID3D11Buffer** Out) override {
    if (!Out || !Desc || Desc->ByteWidth == 0) return E_INVALIDARG;
    *Out = nullptr;
    if (Refuses(D3D11Fail_Buffer)) return E_FAIL;
    return Hand(new FBuffer(*Desc, Initial ? Initial->pSysMem : nullptr), Out);
  }

  HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* Desc, const D3D11_SUBRESOURCE_DATA* Initial,
                          ID3D11Texture2D** Out) override {
    if (!Out || !Desc || Desc->Width == 0 || Desc->Height == 0 || Desc->Format == DXGI_FORMAT_UNKNOWN) {
      return E_INVALIDARG;
    }
    *Out = nullptr;
    // A staging texture binds nowhere; a CPU copy is of one sample.
    if (Desc->Usage == D3D11_USAGE_STAGING && (Desc->BindFlags || Desc->SampleDesc.Count > 1)) return E_INVALIDARG;
    if (Refuses(D3D11Fail_Texture2D)) return E_OUTOFMEMORY;
    Count([](FD3D11Counters& C) { ++C.Texture2DCreated; });
    {
      FMachineState& S = State();
      // Kept in a block of its own because the FTexture2D constructor below locks the same mutex
      // through Count; holding the lock that far would deadlock.
      std::lock_guard<std::mutex> Lock(S.Mutex);
      S.LastTexture2D = *Desc;
    }
    FTexture2D* Texture = new FTexture2D(*Desc);
    // Initial, if given, must have one entry for each subresource: 3 mips and 2 array slices need
    // 6. An entry with a null pointer is skipped by WriteRows and reads as not yet written.
    for (uint32_t Subresource = 0; Initial && Subresource < Texture->NumSubresources(); ++Subresource) {
      Texture->WriteRows(Subresource, Initial[Subresource].pSysMem, Initial[Subresource].SysMemPitch);
    }
    return Hand(Texture, Out);
  }

  HRESULT CreateTexture3D(const D3D11_TEXTURE3D_DESC* Desc, const D3D11_SUBRESOURCE_DATA* Initial,
                          ID3D11Texture3D** Out) override {
    if (!Out || !Desc || Desc->Width == 0 || Desc->Height == 0 || Desc->Depth == 0 || Desc->Format == DXGI_FORMAT_UNKNOWN) {
      return E_INVALIDARG;
    }
    *Out = nullptr;
    // A volume is never a target of these kinds.
    if (Desc->BindFlags & (D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL)) return E_INVALIDARG;
    // Volumes share the failure bit of 2D textures, so the two cannot be made to fail separately.
    if (Refuses(D3D11Fail_Texture2D)) return E_OUTOFMEMORY;
    Count([](FD3D11Counters& C) { ++C.Texture3DCreated; });
    FTexture3D* Texture = new FTexture3D(*Desc);
    // One entry of Initial is read per mip, each with its own row and slice pitch.
    for (uint32_t Mip = 0; Initial && Mip < Desc->MipLevels; ++Mip) Texture->WriteMip(Mip, Initial[Mip]);
    return Hand(Texture, Out);
  }

  HRESULT CreateShaderResourceView(ID3D11Resource* Resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* Desc,
                                   ID3D11ShaderResourceView** Out) override {
    if (!Out) return E_INVALIDARG;
    *Out = nullptr;
    // A null description starts from a default one, and ViewFits may then fill in the format. The
    // view is built from this completed copy, not from the caller's.
    D3D11_SHADER_RESOURCE_VIEW_DESC View = Desc ? *Desc : D3D11_SHADER_RESOURCE_VIEW_DESC();
    if (!ViewFits(Resource, D3D11_BIND_SHADER_RESOURCE, View.Format)) return E_INVALIDARG;
    if (Refuses(D3D11Fail_ShaderResourceView)) return E_FAIL;
    Count([](FD3D11Counters& C) { ++C.ViewsCreated; });
    return Hand(new FShaderResourceView(Resource, View), Out);
  }

  HRESULT CreateRenderTargetView(ID3D11Resource* Resource, const D3D11_RENDER_TARGET_VIEW_DESC* Desc,
                                 ID3D11RenderTargetView** Out) override {
    if (!Out) return E_INVALIDARG;
    *Out = nullptr;
    D3D11_RENDER_TARGET_VIEW_DESC View = Desc ? *Desc : D3D11_RENDER_TARGET_VIEW_DESC();
    if (!ViewFits(Resource, D3D11_BIND_RENDER_TARGET, View.Format)) return E_INVALIDARG;
    if (Refuses(D3D11Fail_RenderTargetView)) return E_FAIL;
    Count([](FD3D11Counters& C) { ++C.ViewsCreated; });
    return Hand(new FRenderTargetView(Resource, View), Out);
  }

  HRESULT CreateDepthStencilView(ID3D11Resource* Resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* Desc,
                                 ID3D11DepthStencilView** Out) override {
    if (!Out) return E_INVALIDARG;
    *Out = nullptr;
    D3D11_DEPTH_STENCIL_VIEW_DESC View = Desc ? *Desc : D3D11_DEPTH_STENCIL_VIEW_DESC();
    // ViewFits must run first because it replaces an unknown format with the texture's own, which
    // the depth test then reads.
    if (!ViewFits(Resource, D3D11_BIND_DEPTH_STENCIL, View.Format) || !IsDepthViewFormat(View.Format)) {
      return E_INVALIDARG;
    }
    Count([](FD3D11Counters& C) { ++C.ViewsCreated; });
    return Hand(new FDepthStencilView(Resource, View), Out);
  }

  HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* Elements, uint32_t NumElements, const void* Bytecode,
                            size_t Length, ID3D11InputLayout** Out) override {
    // A layout is accepted only together with vertex shader bytecode. The bytecode's stage is
    // checked, but the elements are not matched against the shader's inputs.
    if (!Out || !Elements || NumElements == 0 || !IsShaderOf(Bytecode, Length, 'v')) return E_INVALIDARG;
    *Out = nullptr;
    for (uint32_t Index = 0; Index < NumElements; ++Index) {
      if (!Elements[Index].SemanticName || Elements[Index].Format == DXGI_FORMAT_UNKNOWN) return E_INVALIDARG;
    }
    if (Refuses(D3D11Fail_InputLayout)) return E_FAIL;
    Count([](FD3D11Counters& C) { ++C.InputLayoutsCreated; });
    return Hand(new FInputLayout(), Out);
  }

  HRESULT CreateVertexShader(const void* Bytecode, size_t Length, void*, ID3D11VertexShader** Out) override {
    if (!Out || !IsShaderOf(Bytecode, Length, 'v')) return E_INVALIDARG;
    *Out = nullptr;
    if (Refuses(D3D11Fail_VertexShader)) return E_FAIL;
    Count([](FD3D11Counters& C) { ++C.ShadersCreated; });
    return Hand(new FVertexShader(), Out);
  }

  HRESULT CreatePixelShader(const void* Bytecode, size_t Length, void*, ID3D11PixelShader** Out) override {
    if (!Out || !IsShaderOf(Bytecode, Length, 'p')) return E_INVALIDARG;
    *Out = nullptr;
    if (Refuses(D3D11Fail_PixelShader)) return E_FAIL;
    Count([](FD3D11Counters& C) { ++C.ShadersCreated; });
    return Hand(new FPixelShader(), Out);
  }

  HRESULT CreateHullShader(const void* Bytecode, size_t Length, void*, ID3D11HullShader** Out) override {
    if (!Out || !IsShaderOf(Bytecode, Length, 'h')) return E_INVALIDARG;
    *Out = nullptr;
    Count([](FD3D11Counters& C) { ++C.ShadersCreated; });
    return Hand(new FHullShader(), Out);
  }

  HRESULT CreateDomainShader(const void* Bytecode, size_t Length, void*, ID3D11DomainShader** Out) override {
    if (!Out || !IsShaderOf(Bytecode, Length, 'd')) return E_INVALIDARG;
    *Out = nullptr;
    Count([](FD3D11Counters& C) { ++C.ShadersCreated; });
    return Hand(new FDomainShader(), Out);
  }

  HRESULT CreateComputeShader(const void* Bytecode, size_t Length, void*, ID3D11ComputeShader** Out) override {
    if (!Out || !IsShaderOf(Bytecode, Length, 'c')) return E_INVALIDARG;
    *Out = nullptr;
    Count([](FD3D11Counters& C) { ++C.ShadersCreated; });
    return Hand(new FComputeShader(), Out);
  }

  HRESULT CreateUnorderedAccessView(ID3D11Resource* Resource, const D3D11_UNORDERED_ACCESS_VIEW_DESC* Desc,
                                    ID3D11UnorderedAccessView** Out) override {
    if (!Out) return E_INVALIDARG;
    *Out = nullptr;
    D3D11_UNORDERED_ACCESS_VIEW_DESC View = Desc ? *Desc : D3D11_UNORDERED_ACCESS_VIEW_DESC();
    if (!ViewFits(Resource, D3D11_BIND_UNORDERED_ACCESS, View.Format)) return E_INVALIDARG;
    Count([](FD3D11Counters& C) { ++C.ViewsCreated; });
    return Hand(new FUnorderedAccessView(Resource, View), Out);
  }

  HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* Desc, ID3D11SamplerState** Out) override {
    if (!Out || !Desc) return E_INVALIDARG;
    *Out = nullptr;
    if (Refuses(D3D11Fail_SamplerState)) return E_FAIL;
    return Hand(new FSamplerState(), Out);
  }

  HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* Desc, ID3D11RasterizerState** Out) override {
    if (!Out || !Desc || Desc->FillMode == 0 || Desc->CullMode == 0) return E_INVALIDARG;
    *Out = nullptr;
    if (Refuses(D3D11Fail_RasterizerState)) return E_FAIL;
    return Hand(new FRasterizerState(), Out);
  }

  HRESULT CreateBlendState(const D3D11_BLEND_DESC* Desc, ID3D11BlendState** Out) override {
    if (!Out || !Desc) return E_INVALIDARG;
    *Out = nullptr;
    return Hand(new FBlendState(), Out);
  }

  HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* Desc, ID3D11DepthStencilState** Out) override {
    if (!Out || !Desc) return E_INVALIDARG;
    *Out = nullptr;
    return Hand(new FDepthStencilState(), Out);
  }

  HRESULT CreateQuery(const D3D11_QUERY_DESC* Desc, ID3D11Query** Out) override {
    // Only event and occlusion queries exist here, and GetData relies on that when it picks
    // between its two kinds of result.
    if (!Out || !Desc || (Desc->Query != D3D11_QUERY_EVENT && Desc->Query != D3D11_QUERY_OCCLUSION)) {
      return E_INVALIDARG;
    }
    *Out = nullptr;
    if (Refuses(D3D11Fail_Query)) return E_FAIL;
    Count([](FD3D11Counters& C) { ++C.QueriesCreated; });
    FQuery* Query = new FQuery();
    Query->bOcclusion = Desc->Query == D3D11_QUERY_OCCLUSION;
    return Hand(Query, Out);
  }

  // A count of 4 on a machine that allows 8 gives 4 quality levels; 16 on the same machine gives 0
  // but still succeeds. Only an unknown format or a count outside 1 to 32 is an error.
  HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT Format, uint32_t SampleCount, uint32_t* NumQualityLevels) override {
    if (!NumQualityLevels) return E_INVALIDARG;
    *NumQualityLevels = 0;
    if (Format == DXGI_FORMAT_UNKNOWN || SampleCount == 0 || SampleCount > 32) return E_INVALIDARG;
    // A power of two has a single bit set, so clearing the lowest one leaves zero: 8 & 7 is 0,
    // while 6 & 5 is 4.
    const bool bPowerOfTwo = (SampleCount & (SampleCount - 1)) == 0;
    if (bPowerOfTwo && SampleCount <= GetD3D11Machine().MaxSampleCount) *NumQualityLevels = SampleCount == 1 ? 1 : 4;
    return S_OK;
  }

  HRESULT CheckFormatSupport(DXGI_FORMAT Format, uint32_t* Support) override {
    if (!Support) return E_INVALIDARG;
    *Support = 0;
    switch (Format) {
      case DXGI_FORMAT_R8G8B8A8_UNORM:
      case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
        *Support = D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_SHADER_SAMPLE |
                   D3D11_FORMAT_SUPPORT_RENDER_TARGET | D3D11_FORMAT_SUPPORT_BLENDABLE;
        return S_OK;
      case DXGI_FORMAT_R16G16B16A16_UNORM:
        *Support = D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_SHADER_SAMPLE |
                   D3D11_FORMAT_SUPPORT_RENDER_TARGET;
        // Whether this format can blend depends on the machine's settings, so the fallback for
        // adapters without it can be exercised.
        if (GetD3D11Machine().bRgba16Blendable) *Support |= D3D11_FORMAT_SUPPORT_BLENDABLE;
        return S_OK;
      default:
        // Formats without a case fail with the support mask at zero.
        return E_FAIL;
    }
  }

  D3D_FEATURE_LEVEL GetFeatureLevel() override { return Level; }

  void GetImmediateContext(ID3D11DeviceContext** Out) override {
    if (!Out) return;
    // The caller gets a reference of its own, so the context may outlive the device.
    Context->AddRef();
    *Out = Context;
  }

  HRESULT CreateDeferredContext(uint32_t ContextFlags, ID3D11DeviceContext** Out) override {
    if (!Out) return E_INVALIDARG;
    *Out = nullptr;
    if (ContextFlags != 0) return E_INVALIDARG;
    Count([](FD3D11Counters& C) { ++C.DeferredContextsCreated; });
    return Hand(new FContext(true), Out);
  }

  // Makes a render target texture for a swap chain. It does not pass through CreateTexture2D, so
  // it changes neither Texture2DCreated nor the last texture description, though it counts as a
  // live object.
  HRESULT CreateSwapChainBuffer(uint32_t Width, uint32_t Height, DXGI_FORMAT Format, IDXGIObject** Buffer) override {
    if (!Buffer) return E_INVALIDARG;
    *Buffer = nullptr;
    if (Refuses(D3D11Fail_SwapChainBuffer)) return E_OUTOFMEMORY;
    D3D11_TEXTURE2D_DESC Desc;
    Desc.Width = Width;
    Desc.Height = Height;
    Desc.Format = Format;
    Desc.BindFlags = D3D11_BIND_RENDER_TARGET;
    if (Width == 0 || Height == 0 || Format == DXGI_FORMAT_UNKNOWN) return E_INVALIDARG;
    *Buffer = new FTexture2D(Desc);
    return S_OK;
  }

 protected:
  ~FDevice() override {
    // Drops only the device's own reference; a caller that still holds the context keeps it alive.
    Context->Release();
    if (VendorDriver) FreeLibrary(VendorDriver);
    Count([](FD3D11Counters& C) { --C.DevicesAlive; });
  }

 private:
  // A view of the resource's bind kind in a format of its family (a typeless texture needs a typed
  // view).
  static bool ViewFits(ID3D11Resource* Resource, uint32_t BindFlag, DXGI_FORMAT& Format) {
    uint32_t BindFlags = 0;
    DXGI_FORMAT TextureFormat = DXGI_FORMAT_UNKNOWN;
    if (auto* Volume = dynamic_cast<FTexture3D*>(Resource)) {
      D3D11_TEXTURE3D_DESC Desc;
      Volume->GetDesc(&Desc);
      BindFlags = Desc.BindFlags;
      TextureFormat = Desc.Format;
    } else if (auto* Texture = dynamic_cast<FTexture2D*>(Resource)) {
      D3D11_TEXTURE2D_DESC Desc;
      Texture->GetDesc(&Desc);
      BindFlags = Desc.BindFlags;
      TextureFormat = Desc.Format;
    } else {
      // Null and buffers end up here, so views are made on 2D and 3D textures only.
      return false;
    }
    if (!(BindFlags & BindFlag)) return false;
    if (Format == DXGI_FORMAT_UNKNOWN) Format = TextureFormat;
    return !IsTypeless(Format) && FormatFamily(Format) == FormatFamily(TextureFormat);
  }

  D3D_FEATURE_LEVEL Level;
  HMODULE VendorDriver;
  FContext* Context = nullptr;
};

}  // namespace

// Creates a device if the machine's settings allow one. Either output may be null; with both null
// the call only reports the feature level and returns S_FALSE.
HRESULT D3D11CreateDevice(IDXGIAdapter* Adapter, D3D_DRIVER_TYPE DriverType, HMODULE Software, uint32_t /*Flags*/,
                          const D3D_FEATURE_LEVEL* FeatureLevels, uint32_t NumFeatureLevels, uint32_t SDKVersion,
                          ID3D11Device** Device, D3D_FEATURE_LEVEL* FeatureLevel, ID3D11DeviceContext** Context) {
  // Cleared before any check, so the caller finds null after each failure. FeatureLevel is written
  // only once a level has been chosen.
  if (Device) *Device = nullptr;
  if (Context) *Context = nullptr;
  if (SDKVersion != D3D11_SDK_VERSION || Software) return E_INVALIDARG;
  // An adapter requires the unknown driver type, and no adapter requires a known one; the
  // comparison refuses both mismatches in one test.
  if ((Adapter != nullptr) != (DriverType == D3D_DRIVER_TYPE_UNKNOWN)) return E_INVALIDARG;
  static const D3D_FEATURE_LEVEL DefaultLevels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
                                                    D3D_FEATURE_LEVEL_10_0, D3D_FEATURE_LEVEL_9_3,
                                                    D3D_FEATURE_LEVEL_9_2,  D3D_FEATURE_LEVEL_9_1};
  if (!FeatureLevels || NumFeatureLevels == 0) {
    FeatureLevels = DefaultLevels;
    NumFeatureLevels = (uint32_t)(sizeof(DefaultLevels) / sizeof(DefaultLevels[0]));
  }
  D3D_FEATURE_LEVEL Level{};
  {
    // The block ends before the device is made, since the constructors of FContext and FDevice
    // take this mutex through Count. Checking and lowering DevicesLeft under one lock also keeps
    // two threads from using the same last device.
    FMachineState& S = State();
    std::lock_guard<std::mutex> Lock(S.Mutex);
    if (S.Machine.bDevicesRefused || S.Machine.DevicesLeft == 0) return E_FAIL;
    // Takes the first level in the caller's order that the machine supports, so the list should
    // run from best to worst. With the default list and a maximum of 10_0, 11_0 and 10_1 are
    // skipped and 10_0 is chosen.
    const D3D_FEATURE_LEVEL* Found =
        std::find_if(FeatureLevels, FeatureLevels + NumFeatureLevels,
                     [&](D3D_FEATURE_LEVEL Wanted) { return Wanted <= S.Machine.MaxFeatureLevel; });
    if (Found == FeatureLevels + NumFeatureLevels) return DXGI_ERROR_UNSUPPORTED;
    Level = *Found;
    // A positive number counts down to zero, where creation is refused; a negative one is left
    // alone and sets no limit.
    if (S.Machine.DevicesLeft > 0) --S.Machine.DevicesLeft;
  }
  if (FeatureLevel) *FeatureLevel = Level;
  if (!Device && !Context) return S_FALSE;

  // The runtime loads the user-mode driver of the adapter's vendor.
  HMODULE VendorDriver = nullptr;
  DXGI_ADAPTER_DESC Desc;
  if (Adapter && Adapter->GetDesc(&Desc) == S_OK && (Desc.VendorId == 0x1002 || Desc.VendorId == 0x1022)) {
    // The load may fail and give null, in which case the device is still created and its
    // destructor skips FreeLibrary. Otherwise the device owns the module.
    VendorDriver = LoadLibrary("atidxx64.dll");
  }
  FDevice* Made = new FDevice(Level, VendorDriver);
  // The context has to take its reference before the device can be released below: a caller that
  // asked for the context alone then keeps it while the device goes away.
  if (Context) Made->GetImmediateContext(Context);
  if (Device) {
    *Device = Made;
  } else {
    Made->Release();
  }
  return S_OK;
}

// Replaces all the settings at once and leaves the counters alone. Live devices and queries are
// affected too, since they read the settings at each call.
void SetD3D11Machine(const FD3D11Machine& Machine) {
  FMachineState& S = State();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  S.Machine = Machine;
}

// Returns a copy, so reading several fields from one result sees them as they were at a single
// moment.
FD3D11Machine GetD3D11Machine() {
  FMachineState& S = State();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return S.Machine;
}

FD3D11Counters GetD3D11Counters() {
  FMachineState& S = State();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  FD3D11Counters Counters = S.Counters;
  // The draw total is kept in the separate atomic, so it is filled into the copy here.
  Counters.Draws = GDrawCount.load();
  return Counters;
}

D3D11_TEXTURE2D_DESC GetD3D11LastTexture2DDesc() {
  FMachineState& S = State();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return S.LastTexture2D;
}

// Hands back a copy of what has been recorded so far, without clearing it. False means that the
// context is null or not of this implementation, or that there is no output; an empty list still
// returns true.
bool GetD3D11Draws(ID3D11DeviceContext* Context, std::vector<FD3D11DrawRecord>* Draws) {
  FContext* Found = dynamic_cast<FContext*>(Context);
  if (!Found || !Draws) return false;
  *Draws = Found->GetDraws();
  return true;
}

bool GetD3D11Dispatches(ID3D11DeviceContext* Context, std::vector<FD3D11DispatchRecord>* Dispatches) {
  FContext* Found = dynamic_cast<FContext*>(Context);
  if (!Found || !Dispatches) return false;
  *Dispatches = Found->GetDispatches();
  return true;
}

void ClearD3D11Draws(ID3D11DeviceContext* Context) {
  if (FContext* Found = dynamic_cast<FContext*>(Context)) Found->ClearDraws();
}

// Recorders are counted, so they may overlap: recording stops when the last one goes. They act on
// all contexts, and records already made remain until ClearD3D11Draws.
FD3D11DrawRecorder::FD3D11DrawRecorder() { GDrawRecorders.fetch_add(1); }
FD3D11DrawRecorder::~FD3D11DrawRecorder() { GDrawRecorders.fetch_sub(1); }

void RegisterD3D11Runtime() {
  static const FStandInExport Exports[] = {
      {"D3D11CreateDevice", ToFarProc(&D3D11CreateDevice)},
  };
  // A second registration is refused and changes nothing.
  RegisterStandInModule("d3d11.dll", Exports, (uint32_t)(sizeof(Exports) / sizeof(Exports[0])));
}

void UnregisterD3D11Runtime() { UnregisterStandInModule("d3d11.dll"); }

// Returns the settings and counters to their defaults between uses. Recorders that are alive and
// draws kept in contexts are not touched.
void ResetD3D11Machine() {
  FMachineState& S = State();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  S.Machine = FD3D11Machine();
  // Objects still alive stay counted as alive.
  const uint32_t DevicesAlive = S.Counters.DevicesAlive;
  const uint32_t ObjectsAlive = S.Counters.ObjectsAlive;
  S.Counters = FD3D11Counters();
  S.LastTexture2D = D3D11_TEXTURE2D_DESC();
  S.Counters.DevicesAlive = DevicesAlive;
  S.Counters.ObjectsAlive = ObjectsAlive;
  GDrawCount.store(0);
}

// The returned buffer has no reference added, so it stays valid only while it is bound or
// otherwise owned. A foreign context, or a stage or slot out of range, gives null.
ID3D11Buffer* GetD3D11ConstantBuffer(ID3D11DeviceContext* Context, uint32_t Stage, uint32_t Slot) {
  const FContext* Found = dynamic_cast<FContext*>(Context);
  return Found ? Found->GetConstantBuffer(Stage, Slot) : nullptr;
}
