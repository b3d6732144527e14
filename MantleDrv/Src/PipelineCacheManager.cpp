/*
 * Keeps one pipeline set per combination of vertex declaration and shaders, and compiles the set's
 * pipelines once per state key, either on a draw's demand or ahead of time on background threads.
 * At start-up the cache file is loaded, then the usage log adds pending keys for combinations
 * whose objects may not exist yet. As declarations and shaders are created they are announced by
 * hash, and a set that has all its parts goes to the queue. Compile threads take sets from there
 * and go through the same FindOrCreatePipeline as other callers, so both paths share variants.
 * Separate locks guard the set map, the queue, each set, shader translation and the cache file.
 */
#include "PipelineCacheManager.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "D3D11Resources.h"
#include "MantleShaders.h"
#include "MantleVertexDeclaration.h"
#include "SystemSettings.h"
#include "UnFile.h"
#include "UnOutputDevice.h"
#include "UnThreading.h"
#include "WinModules.h"

namespace {

// The body of each compile thread: waits for a queued set, compiles its pending keys, forever. Stop (only for a
// manager that goes away, as tests' do) ends it after the pass it is in.
class PipelineCompileThread final : public FRunnable {
public:
  explicit PipelineCompileThread(PipelineCacheManager& _Manager) : Manager(_Manager) {}
  DWORD Run() override {
    while (!Manager.bStopping.load()) {
      Manager.QueueSemaphore.Wait();
      // Checked again after the wait, because a count released for stopping has no queued set
      // behind it.
      if (Manager.bStopping.load()) break;
      CompileFirstQueued(Manager);
    }
    return 0;
  }
  // Every thread's stop adds one count: whichever thread a count wakes sees the flag and ends.
  void Stop() override {
    Manager.bStopping.store(true);
    Manager.QueueSemaphore.Release();
  }
  // One pass without blocking: it compiles a set if a count is available and returns false once
  // stopping has been requested.
  UBOOL Tick() override {
    RunPipelineCompilePass(Manager, false);
    return !Manager.bStopping.load();
  }
  static bool CompileFirstQueued(PipelineCacheManager& _Manager) {
    PipelineSet* Set = nullptr;
    {
      // The lock covers just the pop. Compiling happens after it is released, so other threads can
      // queue and take sets meanwhile.
      FScopeLock Lock(&_Manager.QueueLock);
      if (_Manager.Queue.empty()) return false;
      Set = _Manager.Queue.front();
      _Manager.Queue.pop_front();
    }
    CompilePendingPipelines(_Manager, *Set);
    return true;
  }

private:
  PipelineCacheManager& Manager;
};

// The cast is unchecked, so the part index and the type must belong together. An absent part comes
// back as null.
template <class ObjectType> ObjectType* Part(const PipelineSet& _Set, int _Part) {
  return static_cast<ObjectType*>(_Set.Objects[_Part]);
}

// Takes a reference on the new object and drops the one on the object it replaces.
void StorePart(PipelineSet& _Set, int _Part, FRHIResource* _Object) {
  // The new reference is taken before the old one is dropped. If both are the same object,
  // releasing first could destroy it while it is still being stored.
  FRHIResource* Old = _Set.Objects[_Part];
  if (_Object) _Object->AddRef();
  _Set.Objects[_Part] = _Object;
  if (Old) Old->Release();
}

// Complete: a declaration and a vertex shader, and every other stage its hash names.
bool IsComplete(const PipelineSet& _Set) {
  if (!_Set.Objects[PipelinePart_Declaration] || !_Set.Objects[PipelinePart_Vertex]) return false;
  for (int Part : {PipelinePart_Pixel, PipelinePart_Hull, PipelinePart_Domain}) {
    // A hash of 0 means the stage is not used. A set with pixel hash 0 is complete without a pixel
    // shader, while a nonzero hash with no object still waits.
    if (_Set.Hashes[Part] && !_Set.Objects[Part]) return false;
  }
  return true;
}

// Queues the set when this part completes it. Setting a part on an already complete set queues it
// again; the extra pass compiles just what is pending by then.
void SetPartAndQueue(PipelineCacheManager& _Manager, PipelineSet& _Set, int _Part, FRHIResource* _Object) {
  StorePart(_Set, _Part, _Object);
  if (IsComplete(_Set)) QueuePipelineSet(_Manager, &_Set);
}

template <class ObjectType, class SetterType>
void Announce(PipelineCacheManager& _Manager, std::multimap<uint32_t, PipelineSet*>& _Waiting, uint32_t _Hash,
              ObjectType* _Object, SetterType _Setter) {
  // Several sets can wait for one hash, for example one vertex shader used with two pixel shaders,
  // and each of them gets the object. The entries are then erased, so a later object with the same
  // hash is not handed to them through this map.
  auto Range = _Waiting.equal_range(_Hash);
  if (Range.first == Range.second) return;
  for (auto It = Range.first; It != Range.second; ++It) _Setter(_Manager, *It->second, _Object);
  _Waiting.erase(Range.first, Range.second);
}

// Gives the number of control points per patch for a tessellated draw: 2 for lines, 3 for
// triangles, 4 for quads. An unknown topology is logged and treated as triangles.
uint32_t PatchControlPoints(uint32_t _Topology) {
  switch (_Topology) {
    case 0x2001: return 2;  // lines
    case 0x2003: case 0x2004: return 3;  // triangles
    case 0x2006: return 4;  // quads
    default:
      GLog->Logf(TEXT("Unknown primitive type: %u"), _Topology);
      return 3;
  }
}

// Reads exactly the bytes asked for; false on a short read.
bool ReadExactly(FILE* _File, void* _Out, size_t _Size) { return fread(_Out, 1, _Size, _File) == _Size; }

}  // namespace

// Returns one bit per channel the format has, so that a write mask can be cut down to it. Only the
// low 16 bits select the case: 0x10007 is looked up as 7 and gives 0x3. Format 0 has no channels,
// and unlisted formats count as having all four.
uint32_t GetFormatChannelMask(uint32_t _Format) {
  switch (_Format & 0xFFFF) {
    case 0: return 0x0;
    case 6: case 13: case 16: return 0x1;
    case 1: case 7: case 14: case 17: case 20: case 21: return 0x3;
    case 3: case 4: case 10: case 11: case 18: case 22: return 0x7;
    default: return 0xF;
  }
}

// ---- the manager ----

PipelineCacheManager::PipelineCacheManager() = default;

PipelineCacheManager::~PipelineCacheManager() {
  // Only managers of tests go away: the process's own lives to the end, threads and all.
  bStopping.store(true);
  // One count per thread, released after the stop flag is set, so each woken thread sees the flag
  // and leaves its loop.
  if (!CompileThreads.empty()) QueueSemaphore.Release((INT)CompileThreads.size());
  // The threads must be gone before the sets are destroyed below, since they work on plain set
  // pointers.
  for (FRunnableThread* Thread : CompileThreads) {
    Thread->Kill(TRUE);
    delete Thread;
  }
  // The waiting maps and the queue hold plain pointers into Sets, so they are emptied before the
  // sets themselves are destroyed.
  WaitingVertex.clear();
  WaitingPixel.clear();
  WaitingDomain.clear();
  WaitingHull.clear();
  WaitingDeclaration.clear();
  Queue.clear();
  for (auto& Entry : Sets) DestroyPipelineSet(Entry.second);
  Sets.clear();
}

// Allocated on first use and never deleted, so compile threads can keep using it while the process
// shuts down.
PipelineCacheManager& GetPipelineCacheManager() {
  static PipelineCacheManager* Manager = new PipelineCacheManager();
  return *Manager;
}

FCriticalSection& GetSetMapLock() {
  static FCriticalSection* Lock = new FCriticalSection(4000);
  return *Lock;
}

// The declaration and vertex shader must not be null, as their hashes are read at once; the other
// stages may be, and then count as hash 0. Search and insertion happen under one lock, so two
// threads asking for the same combination get the same set. A set found by its hashes, such as one
// created from the usage log, is given the live objects here.
PipelineSet* FindOrCreatePipelineSet(PipelineCacheManager& _Manager, MantleVertexDeclaration* _Declaration,
                                     MantleVertexShader* _VertexShader, MantlePixelShader* _PixelShader,
                                     MantleHullShader* _HullShader, MantleDomainShader* _DomainShader) {
  PipelineSetParts Parts;
  Parts.Hashes[PipelinePart_Declaration] = _Declaration->Hash;
  Parts.Hashes[PipelinePart_Vertex] = _VertexShader->CodeCrc;
  Parts.Hashes[PipelinePart_Pixel] = _PixelShader ? _PixelShader->CodeCrc : 0;
  Parts.Hashes[PipelinePart_Hull] = _HullShader ? _HullShader->CodeCrc : 0;
  Parts.Hashes[PipelinePart_Domain] = _DomainShader ? _DomainShader->CodeCrc : 0;
  Parts.Objects[PipelinePart_Declaration] = _Declaration;
  Parts.Objects[PipelinePart_Vertex] = _VertexShader;
  Parts.Objects[PipelinePart_Pixel] = _PixelShader;
  Parts.Objects[PipelinePart_Hull] = _HullShader;
  Parts.Objects[PipelinePart_Domain] = _DomainShader;
  FCriticalSection& Lock = GetSetMapLock();
  if (!Lock.TryLock()) Lock.Lock();
  PipelineSet* Set = FindPipelineSet(_Manager.Sets, Parts.Hashes);
  if (Set) {
    AttachPipelineSetParts(*Set, Parts);
  } else {
    Set = CreatePipelineSet(Parts);
    _Manager.Sets.emplace(PipelineSetMapKey(Parts.Hashes), Set);
  }
  Lock.Unlock();
  return Set;
}

MantleBoundShaderState::MantleBoundShaderState(FRHIVertexDeclaration* _Declaration, const DWORD* _Strides,
                                               FRHIVertexShader* _VertexShader, FRHIPixelShader* _PixelShader,
                                               FRHIHullShader* _HullShader, FRHIDomainShader* _DomainShader,
                                               PipelineSet* _Set)
    : FRHIBoundShaderState(_Declaration, _Strides, _VertexShader, _PixelShader, _HullShader, _DomainShader),
      Set(_Set) {}

FBoundShaderStateRHIRef CreateMantleBoundShaderState(BoundShaderStateRing* _Ring,
                                                     FVertexDeclarationRHIParamRef _Declaration,
                                                     const DWORD* _Strides, FVertexShaderRHIParamRef _VertexShader,
                                                     FPixelShaderRHIParamRef _PixelShader,
                                                     FHullShaderRHIParamRef _HullShader,
                                                     FDomainShaderRHIParamRef _DomainShader) {
  // A combination without a declaration or vertex shader has no pipelines, nor one with a part
  // another back end made (an engine object kept from before this RHI).
  MantleVertexDeclaration* Declaration = dynamic_cast<MantleVertexDeclaration*>(_Declaration);
  MantleVertexShader* Vertex = dynamic_cast<MantleVertexShader*>(_VertexShader);
  MantlePixelShader* Pixel = dynamic_cast<MantlePixelShader*>(_PixelShader);
  MantleHullShader* Hull = dynamic_cast<MantleHullShader*>(_HullShader);
  MantleDomainShader* Domain = dynamic_cast<MantleDomainShader*>(_DomainShader);
  // An optional stage that was passed in but failed its cast makes the test false, while a stage
  // that was not passed is accepted.
  const bool bOurs = Declaration && Vertex && (Pixel || !_PixelShader) && (Hull || !_HullShader) &&
                     (Domain || !_DomainShader);
  PipelineSet* Set =
      bOurs ? FindOrCreatePipelineSet(GetPipelineCacheManager(), Declaration, Vertex, Pixel, Hull, Domain) : nullptr;
  // The state object is created even when Set is null, so code that uses its set has to allow for
  // null.
  FBoundShaderStateRHIRef Handle = new MantleBoundShaderState(_Declaration, _Strides, _VertexShader, _PixelShader,
                                                              _HullShader, _DomainShader, Set);
  // The ring is optional. Handle keeps its own reference during the push.
  if (_Ring) _Ring->Push(Handle.GetReference());
  return Handle;
}

// ---- start-up ----

std::string GetPipelineUsageLogPath(const std::string& _ExecutablePath) {
  std::string Path = _ExecutablePath;
  // Lower case and backslashes let one search match any spelling.
  // "C:/Game/Binaries/Win64/Game.exe" becomes "c:\game\binaries\win64\game.exe", which yields
  // "c:\game\Engine\Shaders\PipelineUsageLog.bin".
  for (char& C : Path) C = C == '/' ? '\\' : (char)std::tolower((unsigned char)C);
  const size_t At = Path.find("\\binaries");
  if (At == std::string::npos) return std::string();
  return Path.substr(0, At) + "\\Engine\\Shaders\\PipelineUsageLog.bin";
}

// Turns each log entry into a set with pending keys. False means the file could not be opened; a
// truncated file still returns true and keeps what was read before the break. The set and waiting
// maps are changed without a lock, so at start-up this runs before the compile threads exist.
bool ReadPipelineUsageLog(PipelineCacheManager& _Manager, const std::string& _Path) {
  const FString Resolved = appResolvePath(_Path.c_str());
  FILE* File = fopen(*Resolved, "rb");
  if (!File) return false;
  // The log has no check of its own: no count may claim more than the rest of the file holds.
  fseek(File, 0, SEEK_END);
  const long Size = ftell(File);
  fseek(File, 0, SEEK_SET);
  auto Left = [&]() { return (uint64_t)std::max<long>(Size - ftell(File), 0); };
  uint32_t EntryCount = 0;
  if (ReadExactly(File, &EntryCount, 4)) {
    // Each entry needs at least a 24-byte header. With 240 bytes left, a claimed count of 1000 is
    // cut to 10.
    EntryCount = (uint32_t)std::min<uint64_t>(EntryCount, Left() / 24);
    for (uint32_t Entry = 0; Entry < EntryCount; ++Entry) {
      // Five part hashes in PipelinePart order, followed by the number of keys.
      uint32_t Header[6];
      if (!ReadExactly(File, Header, sizeof(Header))) break;
      // A key takes 42 bytes in the file: 4 for topology, 1 for write mask, 1 for blend bits, 32
      // for target formats and 4 for depth format.
      const uint32_t KeyCount = (uint32_t)std::min<uint64_t>(Header[5], Left() / 42);
      PipelineSet* Set = FindPipelineSet(_Manager.Sets, Header);
      if (!Set) {
        PipelineSetParts Parts;
        memcpy(Parts.Hashes, Header, sizeof(Parts.Hashes));
        Set = CreatePipelineSet(Parts);
        _Manager.Sets.emplace(PipelineSetMapKey(Parts.Hashes), Set);
      }
      ++_Manager.UsageEntriesRead;
      uint32_t Appended = 0;
      bool bShort = false;
      for (uint32_t Key = 0; Key < KeyCount; ++Key) {
        uint8_t Bytes[42];
        if (!ReadExactly(File, Bytes, sizeof(Bytes))) {
          bShort = true;
          break;
        }
        PipelineKey Read;
        // The fields are copied one by one because the file packs them without padding, which the
        // struct's layout need not match.
        memcpy(&Read.Topology, Bytes, 4);
        Read.WriteMask = Bytes[4];
        Read.BlendBits = Bytes[5];
        memcpy(Read.TargetFormats, Bytes + 6, 32);
        memcpy(&Read.DepthFormat, Bytes + 38, 4);
        // Only the compiled variants count: a key listed twice is appended twice.
        bool bCompiled = false;
        for (const PipelineVariant& Variant : Set->Variants) {
          if (static_cast<const PipelineKey&>(Variant) == Read) {
            bCompiled = true;
            break;
          }
        }
        if (bCompiled) continue;
        AppendPendingKey(*Set) = Read;
        ++Appended;
      }
      _Manager.PendingKeysAppended += Appended;
      // A set waits for its parts only if it gained something to compile. Declaration and vertex
      // shader are always needed; the other stages are registered just when their hash is nonzero,
      // as no object would be announced for an unused stage.
      if (Appended) {
        _Manager.WaitingDeclaration.emplace(Set->Hashes[PipelinePart_Declaration], Set);
        _Manager.WaitingVertex.emplace(Set->Hashes[PipelinePart_Vertex], Set);
        if (Set->Hashes[PipelinePart_Pixel]) _Manager.WaitingPixel.emplace(Set->Hashes[PipelinePart_Pixel], Set);
        if (Set->Hashes[PipelinePart_Hull]) _Manager.WaitingHull.emplace(Set->Hashes[PipelinePart_Hull], Set);
        if (Set->Hashes[PipelinePart_Domain]) _Manager.WaitingDomain.emplace(Set->Hashes[PipelinePart_Domain], Set);
      }
      // Checked after the registration above, so keys read before the short read are still
      // compiled.
      if (bShort) break;
    }
  }
  fclose(File);
  return true;
}

void StartPipelineCacheManager(PipelineCacheManager& _Manager, GR_DEVICE _Device) {
  // A second call does nothing, so the files are read and the threads created once per manager.
  if (_Manager.bStarted) return;
  _Manager.bStarted = true;
  _Manager.Device = _Device;
  // Loaded before the usage log, whose reader skips keys that already have a variant. In the other
  // order, pipelines held in the cache file would be queued for compiling again.
  _Manager.CacheLoad = LoadPipelineCacheFile(_Manager.Sets);

  char Module[260] = {};
  GetModuleFileName(nullptr, Module, sizeof(Module));
  _Manager.UsageLogPath = GetPipelineUsageLogPath(Module);
  // An executable outside a binaries folder has no log path, and the log is skipped.
  if (!_Manager.UsageLogPath.empty()) ReadPipelineUsageLog(_Manager, _Manager.UsageLogPath);

  // At least one compile thread is created, even if the hardware count is reported as 0. They run
  // at the lowest priority.
  const INT Threads = std::max(GNumHardwareThreads, 1);
  for (INT Index = 0; Index < Threads; ++Index) {
    FRunnableThread* Thread = FRunnableThread::Create(new PipelineCompileThread(_Manager), TEXT("PipelineCompile"),
                                                      FALSE, TRUE, 0x20000, TPri_Lowest);
    if (Thread) _Manager.CompileThreads.push_back(Thread);
  }
}

// ---- graphics pipelines ----

void PreparePipelineSet(PipelineCacheManager& _Manager, PipelineSet& _Set) {
  // Translates whatever shaders of the set are not translated yet and builds the set's joint
  // descriptor slot table. The lock is held throughout because shader objects, and with them their
  // translations and variant arrays, are shared between sets.
  FScopeLock Lock(&GetShaderTranslationLock());
  MantleVertexDeclaration* Declaration = Part<MantleVertexDeclaration>(_Set, PipelinePart_Declaration);
  MantleVertexShader* Vertex = Part<MantleVertexShader>(_Set, PipelinePart_Vertex);
  MantlePixelShader* Pixel = Part<MantlePixelShader>(_Set, PipelinePart_Pixel);
  MantleHullShader* Hull = Part<MantleHullShader>(_Set, PipelinePart_Hull);
  MantleDomainShader* Domain = Part<MantleDomainShader>(_Set, PipelinePart_Domain);
  if (!Vertex) return;
  // A vertex shader is translated once per declaration hash, as its translation takes the
  // declaration as input. Sets that differ only in later stages reuse the same variant.
  if (_Set.TranslationIndex < 0) {
    const uint32_t Hash = _Set.Hashes[PipelinePart_Declaration];
    auto Found = std::find(Vertex->VariantHashes.begin(), Vertex->VariantHashes.end(), Hash);
    if (Found != Vertex->VariantHashes.end()) {
      _Set.TranslationIndex = (int32_t)(Found - Vertex->VariantHashes.begin());
    } else {
      // The three arrays run in parallel and must grow together, since TranslationIndex is used
      // for all of them.
      Vertex->VariantHashes.push_back(Hash);
      Vertex->VariantShaders.push_back(0);
      Vertex->VariantSlots.emplace_back();
      _Set.TranslationIndex = (int32_t)Vertex->VariantHashes.size() - 1;
      TranslateShader(_Manager.Device, Vertex->Bytecode, Vertex->CodeCrc, Vertex->VariantShaders.back(),
                      Vertex->VariantSlots.back(), Declaration);
    }
  }
  // The other stages do not depend on the declaration, so one translation per shader object serves
  // every set.
  if (Pixel && !Pixel->Shader) TranslateShader(_Manager.Device, Pixel->Bytecode, Pixel->CodeCrc, Pixel->Shader, Pixel->Slots, nullptr);
  if (Hull && !Hull->Shader) TranslateShader(_Manager.Device, Hull->Bytecode, Hull->CodeCrc, Hull->Shader, Hull->Slots, nullptr);
  if (Domain && !Domain->Shader) {
    TranslateShader(_Manager.Device, Domain->Bytecode, Domain->CodeCrc, Domain->Shader, Domain->Slots, nullptr);
  }
  // Stage order here must match the one in FindOrCreatePipeline, which assigns table positions by
  // walking the same lists. Absent stages give an empty list.
  const DescriptorSlotList Lists[4] = {Vertex->VariantSlots[_Set.TranslationIndex],
                                       Hull ? Hull->Slots : DescriptorSlotList(),
                                       Domain ? Domain->Slots : DescriptorSlotList(),
                                       Pixel ? Pixel->Slots : DescriptorSlotList()};
  static constexpr uint32_t Stages[4] = {0, 2, 3, 1};  // vertex, hull, domain, pixel
  uint32_t Count = 0;
  for (const DescriptorSlotList& List : Lists) Count += List.Count;
  // An equal count means the table has been built already, or that no stage has slots.
  if (Count == _Set.Slots.size()) return;
  std::vector<DescriptorSlotRecord> Table;
  Table.reserve(Count);
  for (int List = 0; List < 4; ++List) {
    for (uint32_t Index = 0; Index < Lists[List].Count; ++Index) {
      DescriptorSlotRecord Record = Lists[List].Records[Index];
      Record.Stage = Stages[List];
      // Slots are renumbered across the whole set. With 3 vertex slots and 2 pixel slots, the
      // vertex records get 0 to 2 and the pixel records 3 and 4.
      Record.Slot = (uint32_t)Table.size();
      Table.push_back(Record);
    }
  }
  _Set.Slots = std::move(Table);
}

// Returns the set's variant for a key, compiling it if needed. The pointer stays valid because
// variants are not unlinked. The result is null without a vertex shader, and a variant the driver
// refused has Pipeline 0, so callers have to test both.
PipelineVariant* FindOrCreatePipeline(PipelineCacheManager& _Manager, PipelineSet& _Set, const PipelineKey& _Key) {
  // Variants are linked only once complete and never unlinked: the first look needs no lock.
  for (PipelineVariant& Variant : _Set.Variants) {
    if (static_cast<const PipelineKey&>(Variant) == _Key) return &Variant;
  }
  // Held until the return, so one set compiles one pipeline at a time. The list is searched again
  // because another thread may have added the key while this one waited for the lock.
  FScopeLock SetLock(&_Set.Lock);
  for (PipelineVariant& Variant : _Set.Variants) {
    if (static_cast<const PipelineKey&>(Variant) == _Key) return &Variant;
  }
  // Takes the translation lock while the set's lock is held. Code that holds the translation lock
  // must therefore not wait for a set's lock, or the two could deadlock.
  PreparePipelineSet(_Manager, _Set);

  MantleVertexShader* Vertex = Part<MantleVertexShader>(_Set, PipelinePart_Vertex);
  MantlePixelShader* Pixel = Part<MantlePixelShader>(_Set, PipelinePart_Pixel);
  MantleHullShader* Hull = Part<MantleHullShader>(_Set, PipelinePart_Hull);
  MantleDomainShader* Domain = Part<MantleDomainShader>(_Set, PipelinePart_Domain);
  if (!Vertex || _Set.TranslationIndex < 0) return nullptr;

  GR_GRAPHICS_PIPELINE_CREATE_INFO Info;
  // Another set may add a variant to the same vertex shader meanwhile: its arrays are read under
  // the translation lock.
  FCriticalSection& TranslationLock = GetShaderTranslationLock();
  TranslationLock.Lock();
  const uint32_t SlotCount = (uint32_t)_Set.Slots.size();
  // One array of entries per stage, as long as the set's table; each stage fills its own positions.
  std::vector<GR_DESCRIPTOR_SLOT_INFO> StageSlots[4];
  GR_PIPELINE_SHADER* StageInfos[4] = {&Info.vs, &Info.hs, &Info.ds, &Info.ps};
  const DescriptorSlotList Lists[4] = {Vertex->VariantSlots[_Set.TranslationIndex],
                                       Hull ? Hull->Slots : DescriptorSlotList(),
                                       Domain ? Domain->Slots : DescriptorSlotList(),
                                       Pixel ? Pixel->Slots : DescriptorSlotList()};
  const bool bUsed[4] = {true, Hull != nullptr, Domain != nullptr, Pixel != nullptr};
  Info.vs.shader = Vertex->VariantShaders[_Set.TranslationIndex];
  if (Hull) Info.hs.shader = Hull->Shader;
  if (Domain) Info.ds.shader = Domain->Shader;
  if (Pixel) Info.ps.shader = Pixel->Shader;
  // Runs on across the stages instead of restarting. With 3 vertex and 2 pixel slots, the vertex
  // mapping fills 0 to 2 and leaves 3 and 4 unused; the pixel mapping does the reverse.
  uint32_t Position = 0;
  for (int Stage = 0; Stage < 4; ++Stage) {
    GR_PIPELINE_SHADER& Shader = *StageInfos[Stage];
    // Set before the test below, so that unused stages are marked as well.
    Shader.dynamicMemoryViewMapping.slotObjectType = GR_SLOT_UNUSED;
    if (!bUsed[Stage]) continue;
    StageSlots[Stage].assign(SlotCount, GR_DESCRIPTOR_SLOT_INFO{GR_SLOT_UNUSED, 0});
    for (uint32_t Index = 0; Index < Lists[Stage].Count && Position < SlotCount; ++Index, ++Position) {
      const DescriptorSlotRecord& Record = Lists[Stage].Records[Index];
      StageSlots[Stage][Position].slotObjectType = Record.ClassCode == 2 ? GR_SLOT_SHADER_SAMPLER : GR_SLOT_SHADER_RESOURCE;
      // This is the slot number from the stage's own list, whereas Position is the place in the
      // table shared by the whole set.
      StageSlots[Stage][Position].shaderEntityIndex = Record.Slot;
    }
    Shader.descriptorSetMapping[0].descriptorCount = SlotCount;
    // Points into StageSlots, which therefore has to outlive the grCreateGraphicsPipeline call.
    Shader.descriptorSetMapping[0].pDescriptorInfo = StageSlots[Stage].empty() ? nullptr : StageSlots[Stage].data();
  }
  Info.gs.dynamicMemoryViewMapping.slotObjectType = GR_SLOT_UNUSED;
  TranslationLock.Unlock();
  // With a hull shader the input is always patches, and the key's topology just decides their
  // size: 0x2003 gives 3 control points.
  if (Hull) {
    Info.iaState.topology = GR_TOPOLOGY_PATCH;
    Info.tessState.patchControlPoints = PatchControlPoints(_Key.Topology);
    Info.tessState.optimalTessFactor = 3.0f;
  } else {
    Info.iaState.topology = _Key.Topology;
  }
  Info.rsState.depthClipEnable = 1;
  Info.cbState.logicOp = GR_LOGIC_OP_COPY;
  for (uint32_t Target = 0; Target < GR_MAX_COLOR_TARGETS; ++Target) {
    // One bit per target: BlendBits 5 enables blending on targets 0 and 2.
    Info.cbState.target[Target].blendEnable = (_Key.BlendBits >> Target) & 1;
    Info.cbState.target[Target].format = _Key.TargetFormats[Target];
    // The key has one write mask for all targets, cut down for each to the channels its format
    // has. Mask 0xF on a two-channel format gives 0x3, and on format 0 gives 0.
    Info.cbState.target[Target].channelWriteMask = (uint8_t)(_Key.WriteMask & GetFormatChannelMask(_Key.TargetFormats[Target]));
  }
  Info.dbState.format = _Key.DepthFormat;

  GR_PIPELINE Pipeline = 0;
  PipelineVariant* Variant = nullptr;
  if (grCreateGraphicsPipeline(_Manager.Device, &Info, &Pipeline) == GR_SUCCESS && Pipeline) {
    Variant = AddPipelineVariant(_Set, Pipeline, _Key);
  }
  if (!Variant) {
    // Kept without a pipeline, so that every draw of that key does not ask the driver again; the
    // draws skip it and the cache file never holds it.
    PipelineVariant Refused;
    static_cast<PipelineKey&>(Refused) = _Key;
    _Set.Variants.push_back(Refused);
    return &_Set.Variants.back();
  }
  uint32_t Stored = 0;
  // Refused variants have no pipeline and are left out of the count, which already includes the
  // new one.
  for (const PipelineVariant& Other : _Set.Variants) Stored += Other.Pipeline != 0;
  // The set's lock does not keep threads working on other sets away from the file, so writing
  // needs a lock of its own.
  FScopeLock FileLock(&GetPipelineCacheFileLock());
  // The first pipeline of a set writes the entry for the set; later ones add just their variant.
  // If a refused key came first, the count is still 1 at the first success.
  if (Stored == 1) {
    WritePipelineSetEntry(_Set);
  } else {
    WritePipelineVariantEntry(_Set, *Variant);
  }
  return Variant;
}

void QueuePipelineSet(PipelineCacheManager& _Manager, PipelineSet* _Set) {
  {
    FScopeLock Lock(&_Manager.QueueLock);
    _Manager.Queue.push_back(_Set);
  }
  // Released after the push, so a thread woken by this count finds the set in the queue.
  _Manager.QueueSemaphore.Release();
}

void CompilePendingPipelines(PipelineCacheManager& _Manager, PipelineSet& _Set) {
  std::list<PipelineKey> Keys;
  {
    FScopeLock Lock(&_Set.Lock);
    // Taking the whole list under the lock means two threads given the same set do not both work
    // through its keys. The lock is let go before the loop, as FindOrCreatePipeline takes it for
    // each key. A key listed twice finds the variant made the first time.
    Keys.swap(_Set.PendingKeys);
  }
  for (const PipelineKey& Key : Keys) FindOrCreatePipeline(_Manager, _Set, Key);
}

bool RunPipelineCompilePass(PipelineCacheManager& _Manager, bool _bWait) {
  // Takes one semaphore count, waiting for it only if asked. False means that no count was
  // available or that the queue was empty.
  if (!(_bWait ? _Manager.QueueSemaphore.Wait() : _Manager.QueueSemaphore.TryWait())) return false;
  return PipelineCompileThread::CompileFirstQueued(_Manager);
}

// These typed setters tie each object type to its part index, which the unchecked cast in Part
// relies on.
void SetDeclaration(PipelineCacheManager& _Manager, PipelineSet& _Set, MantleVertexDeclaration* _Object) {
  SetPartAndQueue(_Manager, _Set, PipelinePart_Declaration, _Object);
}
void SetVertexShader(PipelineCacheManager& _Manager, PipelineSet& _Set, MantleVertexShader* _Object) {
  SetPartAndQueue(_Manager, _Set, PipelinePart_Vertex, _Object);
}
void SetPixelShader(PipelineCacheManager& _Manager, PipelineSet& _Set, MantlePixelShader* _Object) {
  SetPartAndQueue(_Manager, _Set, PipelinePart_Pixel, _Object);
}
void SetHullShader(PipelineCacheManager& _Manager, PipelineSet& _Set, MantleHullShader* _Object) {
  SetPartAndQueue(_Manager, _Set, PipelinePart_Hull, _Object);
}
void SetDomainShader(PipelineCacheManager& _Manager, PipelineSet& _Set, MantleDomainShader* _Object) {
  SetPartAndQueue(_Manager, _Set, PipelinePart_Domain, _Object);
}

// Each announcement looks in the map for its own part, under the same hash that the usage log
// reader registered. The object's hash must therefore be final before the call.
void AnnounceDeclaration(PipelineCacheManager& _Manager, MantleVertexDeclaration* _Declaration) {
  Announce(_Manager, _Manager.WaitingDeclaration, _Declaration->Hash, _Declaration, SetDeclaration);
}
void AnnounceVertexShader(PipelineCacheManager& _Manager, MantleVertexShader* _Shader) {
  Announce(_Manager, _Manager.WaitingVertex, _Shader->CodeCrc, _Shader, SetVertexShader);
}
void AnnouncePixelShader(PipelineCacheManager& _Manager, MantlePixelShader* _Shader) {
  Announce(_Manager, _Manager.WaitingPixel, _Shader->CodeCrc, _Shader, SetPixelShader);
}
void AnnounceHullShader(PipelineCacheManager& _Manager, MantleHullShader* _Shader) {
  Announce(_Manager, _Manager.WaitingHull, _Shader->CodeCrc, _Shader, SetHullShader);
}
void AnnounceDomainShader(PipelineCacheManager& _Manager, MantleDomainShader* _Shader) {
  Announce(_Manager, _Manager.WaitingDomain, _Shader->CodeCrc, _Shader, SetDomainShader);
}
