/*
 * Keeps compiled pipelines in GPU memory and in a file, so that a later run can load them without
 * compiling. Sets are found by the hashes of their parts, and each holds variants that differ in
 * topology, formats and blend bits. Loading checks the file's header against the current GPU and
 * driver, rebuilds sets and variants, and leaves the file open so that new entries are appended. A
 * stale or damaged file is written again from the sets in the map. The block bookkeeping has its
 * own lock, separate from the lock for the file.
 */
#include "MantlePipelineCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "GpuMemory.h"
#include "MantleCommands.h"
#include "MantleDrv.h"
#include "PortServices.h"
#include "RHI.h"

namespace {

const char* const CacheFileName = "MantleCachedPipelines.mpc";
constexpr size_t MaxPathChars = 260;

// The blocks pipelines are bound into; a full block is kept, never freed.
struct FPipelineBlocks {
  // Guards the fields below. Offset and Left describe the unused end of Current and add up to its
  // size. Total sums the sizes of the blocks allocated, and Count is the number of pipelines
  // bound.
  FCriticalSection Lock;
  GR_GPU_MEMORY Current = 0;
  uint64_t Offset = 0;
  uint64_t Left = 0;
  uint64_t Total = 0;
  uint32_t Count = 0;
};

FPipelineBlocks& PipelineBlocks() {
  static FPipelineBlocks* Blocks = new FPipelineBlocks();
  return *Blocks;
}

struct FCacheFile {
  std::string Path;
  FILE* Handle = nullptr;
  bool bOpenFailed = false;  // once refused, nothing is written for the rest of the run
};

FCacheFile& CacheFile() {
  static FCacheFile* File = new FCacheFile();
  return *File;
}

// The path, built on first use. Without the user's folder there is no place for the cache: it is
// not kept rather than written beside the program.
const std::string& BuildPath() {
  FCacheFile& File = CacheFile();
  // An empty path also means "not built yet". With no folder, or a path over the limit, each call
  // tries again and returns an empty string.
  if (File.Path.empty()) {
    const FString Folder = GetPortServices().GetPortUserFolder();
    if (!Folder.IsEmpty()) {
      std::string Path = std::string(*Folder);
      if (Path.back() != '/' && Path.back() != '\\') Path += '/';
      Path += CacheFileName;
      if (Path.size() <= MaxPathChars) File.Path = Path;
    }
  }
  return File.Path;
}

FILE* OpenForAppending() {
  FCacheFile& File = CacheFile();
  if (File.Handle || File.bOpenFailed) return File.Handle;
  const std::string& Path = BuildPath();
  // Append mode puts each write at the end, so entries already in the file survive.
  File.Handle = Path.empty() ? nullptr : fopen(Path.c_str(), "ab");
  File.bOpenFailed = !File.Handle;
  return File.Handle;
}

// Little-endian, unpadded.
struct FBytes {
  // Integers are split by shifting, so the file does not depend on the machine's byte order:
  // U32(0x01020304) stores 04 03 02 01.
  std::vector<uint8_t> Data;
  void U8(uint8_t _Value) { Data.push_back(_Value); }
  void U32(uint32_t _Value) {
    for (int Shift = 0; Shift < 32; Shift += 8) Data.push_back((uint8_t)(_Value >> Shift));
  }
  void U64(uint64_t _Value) {
    for (int Shift = 0; Shift < 64; Shift += 8) Data.push_back((uint8_t)(_Value >> Shift));
  }
};

// Reads back what FBytes writes. A read that does not fit reports failure, leaves its output alone
// and does not move the position. The reader only refers to the vector, and Take returns pointers
// into it, so the vector must outlive both and stay unchanged.
class FReader {
public:
  FReader(const std::vector<uint8_t>& _Data) : Data(_Data) {}
  size_t Left() const { return Data.size() - Position; }
  bool U8(uint8_t& _Out) {
    if (Left() < 1) return false;
    _Out = Data[Position++];
    return true;
  }
  bool U32(uint32_t& _Out) {
    if (Left() < 4) return false;
    _Out = 0;
    for (int Index = 0; Index < 4; ++Index) _Out |= (uint32_t)Data[Position++] << (8 * Index);
    return true;
  }
  bool U64(uint64_t& _Out) {
    if (Left() < 8) return false;
    _Out = 0;
    for (int Index = 0; Index < 8; ++Index) _Out |= (uint64_t)Data[Position++] << (8 * Index);
    return true;
  }
  const uint8_t* Take(size_t _Size) {
    if (Left() < _Size) return nullptr;
    const uint8_t* At = Data.data() + Position;
    Position += _Size;
    return At;
  }

private:
  const std::vector<uint8_t>& Data;
  size_t Position = 0;
};

void WriteHashes(FBytes& _Out, const uint32_t _Hashes[PipelinePartCount]) {
  for (int Part = 0; Part < PipelinePartCount; ++Part) _Out.U32(_Hashes[Part]);
}

void Append(FILE* _File, const FBytes& _Bytes) {
  fwrite(_Bytes.Data.data(), 1, _Bytes.Data.size(), _File);
  // Flushed after each entry, so it does not wait in the C library's buffer until the file is
  // closed.
  fflush(_File);
}

// API version, driver version, vendor id, device id and GPU type of the first GPU.
bool CurrentHeader(uint32_t _Out[5]) {
  // These five values tie the cache to one GPU and driver, and a difference in any of them makes a
  // file stale. Without a device or GPU there is no header, and loading stops before it touches
  // the file.
  MantleDevice* Device = GetMantleDevice();
  if (!Device || !Device->GpuCount) return false;
  GR_PHYSICAL_GPU_PROPERTIES Properties;
  size_t Size = sizeof(Properties);
  if (grGetGpuInfo(Device->Gpus[0], GR_INFO_TYPE_PHYSICAL_GPU_PROPERTIES, &Size, &Properties) != GR_SUCCESS) {
    return false;
  }
  _Out[0] = Properties.apiVersion;
  _Out[1] = Properties.driverVersion;
  _Out[2] = Properties.vendorId;
  _Out[3] = Properties.deviceId;
  _Out[4] = Properties.gpuType;
  return true;
}

bool ReadWholeFile(const std::string& _Path, std::vector<uint8_t>& _Out) {
  FILE* File = _Path.empty() ? nullptr : fopen(_Path.c_str(), "rb");
  if (!File) return false;
  uint8_t Chunk[65536];
  size_t Read = 0;
  while ((Read = fread(Chunk, 1, sizeof(Chunk), File)) > 0) _Out.insert(_Out.end(), Chunk, Chunk + Read);
  fclose(File);
  return true;
}

}  // namespace

bool PipelineKey::operator==(const PipelineKey& _Other) const {
  return Topology == _Other.Topology && WriteMask == _Other.WriteMask && BlendBits == _Other.BlendBits &&
         memcmp(TargetFormats, _Other.TargetFormats, sizeof(TargetFormats)) == 0 && DepthFormat == _Other.DepthFormat;
}

// The set takes its own reference to each object it is given. Loading from the file supplies
// hashes only, and AttachPipelineSetParts adds the objects later.
PipelineSet* CreatePipelineSet(const PipelineSetParts& _Parts) {
  PipelineSet* Set = new PipelineSet();
  for (int Part = 0; Part < PipelinePartCount; ++Part) {
    Set->Hashes[Part] = _Parts.Hashes[Part];
    Set->Objects[Part] = _Parts.Objects[Part];
    if (Set->Objects[Part]) Set->Objects[Part]->AddRef();
  }
  Set->TranslationIndex = -1;
  return Set;
}

void AttachPipelineSetParts(PipelineSet& _Set, const PipelineSetParts& _Parts) {
  // The vertex object shows whether the parts are already attached, so a second call changes
  // nothing.
  if (_Set.Objects[PipelinePart_Vertex]) return;
  for (int Part = 0; Part < PipelinePartCount; ++Part) {
    // The new reference is taken before the old one is released. If both are the same object, its
    // count cannot reach zero in between.
    if (_Parts.Objects[Part]) _Parts.Objects[Part]->AddRef();
    if (_Set.Objects[Part]) _Set.Objects[Part]->Release();
    _Set.Objects[Part] = _Parts.Objects[Part];
  }
}

void DestroyPipelineSet(PipelineSet* _Set) {
  if (!_Set) return;
  for (FRHIResource*& Object : _Set->Objects) {
    if (Object) Object->Release();
    Object = nullptr;
  }
  delete _Set;
}

// Finds memory for the pipeline, binds it and stores it in the set under its key. It returns null
// when the requirements cannot be read or a block cannot be allocated. The pipeline then still
// belongs to the caller, who has to destroy it.
PipelineVariant* AddPipelineVariant(PipelineSet& _Set, GR_PIPELINE _Pipeline, const PipelineKey& _Key) {
  GR_MEMORY_REQUIREMENTS Requirements;
  size_t Size = sizeof(Requirements);
  if (grGetObjectInfo(_Pipeline, GR_INFO_TYPE_MEMORY_REQUIREMENTS, &Size, &Requirements) != GR_SUCCESS) {
    return nullptr;
  }
  const uint32_t Alignment = std::max<uint32_t>((uint32_t)Requirements.alignment, 1u);
  // Rounded up to the alignment: 5000 bytes at 4096 take 8192. An alignment of 0 was raised to 1
  // above, which keeps the division valid.
  const uint64_t Amount = (Requirements.size + Alignment - 1) / Alignment * Alignment;
  FPipelineBlocks& Blocks = PipelineBlocks();
  GR_GPU_MEMORY Memory = 0;
  uint64_t Offset = 0;
  {
    FScopeLock Guard(&Blocks.Lock);
    // Only the current block is tried. When its remainder is too small that space is given up, and
    // a new block takes its place.
    if (Amount > Blocks.Left) {
      uint8_t Candidates[MantleHeapRoom];
      // Entries that stay at MantleNoHeap mark the end of the list, which is also what stops the
      // loop over the ranked heaps.
      memset(Candidates, MantleNoHeap, sizeof(Candidates));
      for (uint32_t Index = 0; Index < Requirements.heapCount && Index < MantleHeapRoom; ++Index) {
        Candidates[Index] = (uint8_t)Requirements.heaps[Index];
      }
      GpuMemoryManager& Manager = GetGpuMemoryManager();
      uint8_t Ranked[MantleHeapRoom];
      Manager.RankHeaps(Ranked, Candidates, GR_MEMORY_HEAP_CPU_VISIBLE, 0.0f, 0.0f, 0.0f, 0.0f, 0);
      GR_MEMORY_ALLOC_INFO Info;
      uint64_t BlockAlignment = Alignment;
      for (uint32_t Index = 0; Index < MantleHeapRoom && Ranked[Index] != MantleNoHeap; ++Index) {
        // The memory may come from any heap on the list, so the alignment grows to the largest
        // page size among them.
        BlockAlignment = std::max<uint64_t>(BlockAlignment, Manager.GetHeap(Ranked[Index]).pageSize);
        Info.heaps[Info.heapCount++] = Ranked[Index];
      }
      Info.size = (BlockAlignment + (PipelineBlockSize - 1)) & ~(BlockAlignment - 1);
      // A pipeline larger than the usual block gets a block that fits it: 300000 bytes at an
      // alignment of 65536 need 5 pages, 327680 bytes.
      Info.size = std::max<uint64_t>(Info.size, (Amount + BlockAlignment - 1) / BlockAlignment * BlockAlignment);
      Info.alignment = BlockAlignment;
      Info.flags = 0;
      Info.memPriority = GR_MEMORY_PRIORITY_NORMAL;
      GR_GPU_MEMORY Block = 0;
      if (grAllocMemory(GetMantleDeviceHandle(), &Info, &Block) != GR_SUCCESS) return nullptr;
      // The bookkeeping changes only once the allocation has succeeded, so after a failure the old
      // block can still take smaller pipelines.
      Blocks.Current = Block;
      Blocks.Total += Info.size;
      Blocks.Offset = 0;
      Blocks.Left = Info.size;
    }
    Memory = Blocks.Current;
    Offset = Blocks.Offset;
    Blocks.Offset += Amount;
    Blocks.Left -= Amount;
  }
  // Binding needs no lock, because the range was reserved above and no other thread can be given
  // it.
  grBindObjectMemory(_Pipeline, Memory, Offset);
  {
    FScopeLock Guard(&Blocks.Lock);
    ++Blocks.Count;
  }
  PipelineVariant Variant;
  static_cast<PipelineKey&>(Variant) = _Key;
  Variant.Pipeline = _Pipeline;
  Variant.Memory = Memory;
  _Set.Variants.push_back(Variant);
  return &_Set.Variants.back();
}

PipelineKey& AppendPendingKey(PipelineSet& _Set) {
  _Set.PendingKeys.emplace_back();
  return _Set.PendingKeys.back();
}

// Writes the kind, the hashes, the slot count and 16 bytes for each slot, then the variants. The
// set must come before its variants, because loading skips a variant whose set it has not met. No
// lock is taken here; LoadPipelineCacheFile calls this with the file lock held.
void WritePipelineSetEntry(const PipelineSet& _Set) {
  FILE* File = OpenForAppending();
  if (!File) return;
  FBytes Entry;
  Entry.U8(PipelineSetEntryKind);
  WriteHashes(Entry, _Set.Hashes);
  Entry.U32((uint32_t)_Set.Slots.size());
  for (const DescriptorSlotRecord& Slot : _Set.Slots) {
    Entry.U32(Slot.ClassCode);
    Entry.U32(Slot.Stage);
    Entry.U32(Slot.Register);
    Entry.U32(Slot.Slot);
  }
  Append(File, Entry);
  for (const PipelineVariant& Variant : _Set.Variants) {
    if (Variant.Pipeline) WritePipelineVariantEntry(_Set, Variant);  // a refused one has nothing to store
  }
}

void WritePipelineVariantEntry(const PipelineSet& _Set, const PipelineVariant& _Variant) {
  FILE* File = OpenForAppending();
  if (!File) return;
  FBytes Entry;
  Entry.U8(PipelineVariantEntryKind);
  WriteHashes(Entry, _Set.Hashes);
  Entry.U32(_Variant.Topology);
  Entry.U8(_Variant.WriteMask);
  Entry.U8(_Variant.BlendBits);
  for (uint32_t Format : _Variant.TargetFormats) Entry.U32(Format);
  Entry.U32(_Variant.DepthFormat);
  size_t Size = 0;
  // The first call, without a buffer, asks for the size and the second one fills the data. The
  // resize after it keeps only as many bytes as the second call reported.
  grStorePipeline(_Variant.Pipeline, &Size, nullptr);
  std::vector<uint8_t> Data(Size);
  if (Size) grStorePipeline(_Variant.Pipeline, &Size, Data.data());
  Data.resize(Size);
  Entry.U64(Data.size());
  Entry.Data.insert(Entry.Data.end(), Data.begin(), Data.end());
  Append(File, Entry);
}

FCriticalSection& GetPipelineCacheFileLock() {
  static FCriticalSection* Lock = new FCriticalSection();
  return *Lock;
}

// Three hashes are folded into 64 bits, so different sets can share a key. Hashes 1 for vertex, 2
// for pixel and 3 for declaration give 0x100000002 ^ 0x30000 = 0x100030002. FindPipelineSet
// therefore compares the full hashes of every set under the key.
uint64_t PipelineSetMapKey(const uint32_t _Hashes[PipelinePartCount]) {
  return (((uint64_t)_Hashes[PipelinePart_Vertex] << 32) | _Hashes[PipelinePart_Pixel]) ^
         ((uint64_t)_Hashes[PipelinePart_Declaration] << 16);
}

PipelineSet* FindPipelineSet(const PipelineSetMap& _Map, const uint32_t _Hashes[PipelinePartCount]) {
  auto Range = _Map.equal_range(PipelineSetMapKey(_Hashes));
  for (auto It = Range.first; It != Range.second; ++It) {
    if (memcmp(It->second->Hashes, _Hashes, sizeof(uint32_t) * PipelinePartCount) == 0) return It->second;
  }
  return nullptr;
}

PipelineCacheLoadResult LoadPipelineCacheFile(PipelineSetMap& _Map) {
  PipelineCacheLoadResult Result;
  FScopeLock Guard(&GetPipelineCacheFileLock());
  uint32_t Header[5];
  if (!CurrentHeader(Header)) return Result;
  FCacheFile& File = CacheFile();
  // A handle left from earlier is closed before the file is read, and an earlier refusal is
  // forgotten, so loading again starts afresh.
  if (File.Handle) fclose(File.Handle);
  File.Handle = nullptr;
  File.bOpenFailed = false;
  const std::string& Path = BuildPath();
  std::vector<uint8_t> Bytes;
  Result.bFileFound = ReadWholeFile(Path, Bytes);
  FReader Reader(Bytes);
  if (Result.bFileFound) {
    for (uint32_t Index = 0; Index < 5 && !Result.bStale; ++Index) {
      uint32_t Value = 0;
      // A file too short for the whole header counts as stale too, and so does an empty one.
      Result.bStale = !Reader.U32(Value) || Value != Header[Index];
    }
  }
  const GR_DEVICE Device = GetMantleDeviceHandle();
  while (Result.bFileFound && !Result.bStale && !Result.bBad && Reader.Left() > 0) {
    uint8_t Kind = 0;
    Reader.U8(Kind);
    uint32_t Hashes[PipelinePartCount] = {};
    bool bRead = true;
    for (uint32_t& Hash : Hashes) bRead = bRead && Reader.U32(Hash);
    if (Kind == PipelineSetEntryKind) {
      uint32_t Count = 0;
      // A count that runs past the file is damage, not a table.
      if (!bRead || !Reader.U32(Count) || (uint64_t)Count * 16 > Reader.Left()) {
        Result.bBad = true;
        break;
      }
      // The count was checked before this allocation, at four 32-bit values or 16 bytes a slot. It
      // was widened to 64 bits because 0x10000000 * 16 would wrap to 0 in 32. After that check the
      // reads below cannot run out of data.
      std::vector<DescriptorSlotRecord> Slots(Count);
      for (DescriptorSlotRecord& Slot : Slots) {
        Reader.U32(Slot.ClassCode);
        Reader.U32(Slot.Stage);
        Reader.U32(Slot.Register);
        Reader.U32(Slot.Slot);
      }
      ++Result.SetsRead;
      // A set already in the map is kept. Its entry has been read to the end by now, so the next
      // one starts at the right place.
      if (FindPipelineSet(_Map, Hashes)) continue;
      PipelineSetParts Parts;
      memcpy(Parts.Hashes, Hashes, sizeof(Hashes));
      PipelineSet* Set = CreatePipelineSet(Parts);
      Set->Slots = std::move(Slots);
      _Map.emplace(PipelineSetMapKey(Hashes), Set);
    } else if (Kind == PipelineVariantEntryKind) {
      PipelineKey Key;
      uint64_t Size = 0;
      bRead = bRead && Reader.U32(Key.Topology) && Reader.U8(Key.WriteMask) && Reader.U8(Key.BlendBits);
      for (uint32_t& Format : Key.TargetFormats) bRead = bRead && Reader.U32(Format);
      bRead = bRead && Reader.U32(Key.DepthFormat) && Reader.U64(Size);
      // The size is compared in 64 bits before the cast, so a value too large for size_t cannot be
      // cut down to one that seems to fit.
      const uint8_t* Data = bRead && Size <= Reader.Left() ? Reader.Take((size_t)Size) : nullptr;
      if (!Data) {
        Result.bBad = true;
        break;
      }
      PipelineSet* Set = FindPipelineSet(_Map, Hashes);
      GR_PIPELINE Pipeline = 0;
      // A variant with no set, or one the driver does not accept, is skipped without calling the
      // file damaged. Take has already moved past its data, so reading goes on with the next
      // entry.
      if (!Set || grLoadPipeline(Device, (size_t)Size, Data, &Pipeline) != GR_SUCCESS) {
        ++Result.VariantsSkipped;
        continue;
      }
      if (AddPipelineVariant(*Set, Pipeline, Key)) {
        ++Result.PipelinesLoaded;
      } else {
        // The set did not take the pipeline, so it is destroyed here.
        grDestroyObject(Pipeline);
        ++Result.VariantsSkipped;
      }
    } else {
      // An unknown kind has no known length to step over, so reading ends here.
      Result.bBad = true;
    }
  }
  if (Result.bFileFound && !Result.bStale && !Result.bBad) {
    OpenForAppending();
    return Result;
  }
  // Made anew: the header, then every set known now (with what was read before any damage).
  FILE* Fresh = Path.empty() ? nullptr : fopen(Path.c_str(), "wb");
  if (!Fresh) {
    File.bOpenFailed = true;
    return Result;
  }
  FBytes Start;
  for (uint32_t Value : Header) Start.U32(Value);
  Append(Fresh, Start);
  // Stored before the loop, because WritePipelineSetEntry gets its file from OpenForAppending,
  // which returns this handle once it is set.
  File.Handle = Fresh;
  for (const auto& Entry : _Map) WritePipelineSetEntry(*Entry.second);
  return Result;
}

const std::string& GetPipelineCacheFilePath() { return BuildPath(); }

void ClosePipelineCacheFile() {
  FScopeLock Guard(&GetPipelineCacheFileLock());
  FCacheFile& File = CacheFile();
  if (File.Handle) fclose(File.Handle);
  File.Handle = nullptr;
  File.bOpenFailed = false;
  // Clearing the path makes the next use ask for the user's folder again.
  File.Path.clear();
}

// Only the bookkeeping is cleared; no memory is freed here. With nothing left in the current
// block, the next pipeline that needs space allocates a new one.
void ResetPipelineBlocks() {
  FPipelineBlocks& Blocks = PipelineBlocks();
  FScopeLock Guard(&Blocks.Lock);
  Blocks.Current = 0;
  Blocks.Offset = Blocks.Left = Blocks.Total = 0;
  Blocks.Count = 0;
}

uint64_t GetPipelineMemoryTotal() {
  FPipelineBlocks& Blocks = PipelineBlocks();
  FScopeLock Guard(&Blocks.Lock);
  // Counts whole blocks, including space that no pipeline uses.
  return Blocks.Total;
}

uint32_t GetPipelineCount() {
  FPipelineBlocks& Blocks = PipelineBlocks();
  FScopeLock Guard(&Blocks.Lock);
  return Blocks.Count;
}
