// The Mantle back end's graphics pipelines and the one process-wide manager of pipeline sets.
//
// Every combination of vertex declaration and shaders the back end meets is a PipelineSet in the
// manager's map; each set keeps one variant per PipelineKey drawn with or loaded from the cache file.
// At start-up the manager fills itself from the cache file and from the pipeline usage log
// "PipelineUsageLog.bin" (a list of combinations and keys that nothing here writes), and starts the
// idle-priority compile threads: a set the log names waits until the game creates its declaration
// and shaders, is then queued, and a compile thread creates the pipelines of its keys before the
// first draw needs them.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "Mantle.h"
#include "MantlePipelineCache.h"
#include "RHI.h"
#include "UnSync.h"

class BoundShaderStateRing;
class FRunnableThread;
class MantleVertexDeclaration;
class MantleVertexShader;
class MantlePixelShader;
class MantleHullShader;
class MantleDomainShader;

// The channels a colour target of that format has (by its channel format, the low 16 bits).
uint32_t GetFormatChannelMask(uint32_t _Format);

struct PipelineCacheManager {
  PipelineCacheManager();
  ~PipelineCacheManager();
  PipelineCacheManager(const PipelineCacheManager&) = delete;
  PipelineCacheManager& operator=(const PipelineCacheManager&) = delete;

  // The sets never move or leave the map while the process runs.
  PipelineSetMap Sets;
  // Sets waiting for a compile thread; the semaphore counts them.
  std::list<PipelineSet*> Queue;
  FSemaphore QueueSemaphore{0, 0xFFFFFF};
  FCriticalSection QueueLock;
  // Sets the usage log named that still lack a part, by that part's hash. They carry no lock:
  // announcements never run on two threads at once.
  std::multimap<uint32_t, PipelineSet*> WaitingVertex, WaitingPixel, WaitingDomain, WaitingHull, WaitingDeclaration;

  // What the start-up found, and the device pipelines are made on.
  GR_DEVICE Device = 0;
  bool bStarted = false;
  PipelineCacheLoadResult CacheLoad;
  std::string UsageLogPath;  // empty when none was looked for
  uint32_t UsageEntriesRead = 0;
  uint32_t PendingKeysAppended = 0;
  // The compile threads (driven by hand in the threading layer's single-threaded mode), and what
  // ends them when a manager of a test goes away.
  std::vector<FRunnableThread*> CompileThreads;
  std::atomic<bool> bStopping{false};
};

PipelineCacheManager& GetPipelineCacheManager();
// Guards the set map while bound shader states are made.
FCriticalSection& GetSetMapLock();

// The set of that combination (never null); the declaration and vertex shader must be given.
PipelineSet* FindOrCreatePipelineSet(PipelineCacheManager& _Manager, MantleVertexDeclaration* _Declaration,
                                     MantleVertexShader* _VertexShader, MantlePixelShader* _PixelShader,
                                     MantleHullShader* _HullShader, MantleDomainShader* _DomainShader);

// The handle CreateBoundShaderState gives: the set, and the engine's parts. Destroying it leaves the
// set alone.
class MantleBoundShaderState final : public FRHIBoundShaderState {
public:
  MantleBoundShaderState(FRHIVertexDeclaration* _Declaration, const DWORD* _Strides, FRHIVertexShader* _VertexShader,
                         FRHIPixelShader* _PixelShader, FRHIHullShader* _HullShader, FRHIDomainShader* _DomainShader,
                         PipelineSet* _Set);
  PipelineSet* const Set;
};

// The device operation: the set of the combination, kept alive by the ring with the last 16,384
// bound shader states.
FBoundShaderStateRHIRef CreateMantleBoundShaderState(BoundShaderStateRing* _Ring,
                                                     FVertexDeclarationRHIParamRef _Declaration,
                                                     const DWORD* _Strides, FVertexShaderRHIParamRef _VertexShader,
                                                     FPixelShaderRHIParamRef _PixelShader,
                                                     FHullShaderRHIParamRef _HullShader,
                                                     FDomainShaderRHIParamRef _DomainShader);

// Once, as the back end starts on its device: loads the cache file, reads the usage log, starts the
// compile threads (as many as the machine's hardware threads, at idle priority). A second call
// does nothing.
void StartPipelineCacheManager(PipelineCacheManager& _Manager, GR_DEVICE _Device);
// The usage log's path from the executable's: lower-cased, everything from the first "\binaries"
// replaced by "\Engine\Shaders\PipelineUsageLog.bin"; empty without "\binaries".
std::string GetPipelineUsageLogPath(const std::string& _ExecutablePath);
// Reads a usage log's entries into the manager's sets (see the start-up); false when the file
// cannot be opened. A short read ends the log: what was read before it stays.
bool ReadPipelineUsageLog(PipelineCacheManager& _Manager, const std::string& _Path);

// ---- graphics pipelines ----

// The set's variant for the key, created on the manager's device (and written to the cache file)
// when missing. A pipeline the driver refuses leaves a variant without pipeline (Pipeline 0),
// kept so that it is not asked for again and never written to the file; null only while the set
// lacks its vertex shader or translation.
PipelineVariant* FindOrCreatePipeline(PipelineCacheManager& _Manager, PipelineSet& _Set, const PipelineKey& _Key);
// Translates the set's shaders and builds its descriptor-slot table.
void PreparePipelineSet(PipelineCacheManager& _Manager, PipelineSet& _Set);
void QueuePipelineSet(PipelineCacheManager& _Manager, PipelineSet* _Set);
// Creates the pipelines of the set's pending keys, in order, and empties the list.
void CompilePendingPipelines(PipelineCacheManager& _Manager, PipelineSet& _Set);
// One pass of a compile thread: takes the first queued set, when there is one, and compiles it.
// Blocks for one with _bWait. True when a set was compiled.
bool RunPipelineCompilePass(PipelineCacheManager& _Manager, bool _bWait);

// Store one part of a set (taking a reference, releasing the one replaced); a set that then has
// every part its hashes name is queued.
void SetDeclaration(PipelineCacheManager& _Manager, PipelineSet& _Set, MantleVertexDeclaration* _Declaration);
void SetVertexShader(PipelineCacheManager& _Manager, PipelineSet& _Set, MantleVertexShader* _Shader);
void SetPixelShader(PipelineCacheManager& _Manager, PipelineSet& _Set, MantlePixelShader* _Shader);
void SetHullShader(PipelineCacheManager& _Manager, PipelineSet& _Set, MantleHullShader* _Shader);
void SetDomainShader(PipelineCacheManager& _Manager, PipelineSet& _Set, MantleDomainShader* _Shader);

// A new declaration or shader goes to every set waiting for its hash, which then waits no more.
void AnnounceDeclaration(PipelineCacheManager& _Manager, MantleVertexDeclaration* _Declaration);
void AnnounceVertexShader(PipelineCacheManager& _Manager, MantleVertexShader* _Shader);
void AnnouncePixelShader(PipelineCacheManager& _Manager, MantlePixelShader* _Shader);
void AnnounceHullShader(PipelineCacheManager& _Manager, MantleHullShader* _Shader);
void AnnounceDomainShader(PipelineCacheManager& _Manager, MantleDomainShader* _Shader);
