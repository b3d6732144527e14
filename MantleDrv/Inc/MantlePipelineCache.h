// Pipeline sets and the pipeline cache file. Creating a Mantle graphics pipeline is slow, so every
// pipeline the back end creates is kept in the set of its bound shader state and stored, in the
// driver's binary form, in "MantleCachedPipelines.mpc", which the next run loads at start-up.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "Mantle.h"
#include "UnSync.h"

class FRHIResource;

enum : uint32_t {
  PipelineSetEntryKind = 0,
  PipelineVariantEntryKind = 1,
  PipelineBlockSize = 0x100000,  // pipelines are sub-allocated from blocks of 1 MiB
  PipelineColorTargets = 8,
};

// The members of a set in this order: the vertex declaration, then the vertex, pixel, hull and domain
// shaders.
enum { PipelinePart_Declaration, PipelinePart_Vertex, PipelinePart_Pixel, PipelinePart_Hull, PipelinePart_Domain,
       PipelinePartCount };

// One descriptor slot of a set's table: the shader's slot record, its stage (0 vertex, 1 pixel,
// 2 hull, 3 domain) and its position in the table.
struct DescriptorSlotRecord {
  uint32_t ClassCode = 0;
  uint32_t Stage = 0;
  uint32_t Register = 0;
  uint32_t Slot = 0;
};

// What a pipeline of a set is made for.
struct PipelineKey {
  uint32_t Topology = 0;
  uint8_t WriteMask = 0;  // four bits
  uint8_t BlendBits = 0;  // bit i: blending on colour target i
  uint32_t TargetFormats[PipelineColorTargets] = {};
  uint32_t DepthFormat = 0;
  bool operator==(const PipelineKey& _Other) const;
};

struct PipelineVariant : PipelineKey {
  GR_PIPELINE Pipeline = 0;
  GR_GPU_MEMORY Memory = 0;
};

// The declaration's hash, and the 32-bit CRC of each shader's byte code (0 for an absent stage),
// with the objects themselves (held by reference; null when absent or not known yet).
struct PipelineSetParts {
  uint32_t Hashes[PipelinePartCount] = {};
  FRHIResource* Objects[PipelinePartCount] = {};
};

// One bound shader state's pipelines.
struct PipelineSet {
  FCriticalSection Lock;  // guards the variants
  uint32_t Hashes[PipelinePartCount] = {};
  FRHIResource* Objects[PipelinePartCount] = {};
  int32_t TranslationIndex = -1;  // the vertex shader's translation for the declaration
  std::list<PipelineVariant> Variants;  // newest last
  std::list<PipelineKey> PendingKeys;   // waiting for the compile threads
  std::vector<DescriptorSlotRecord> Slots;
};

// Takes a reference to each given object and copies the hashes.
PipelineSet* CreatePipelineSet(const PipelineSetParts& _Parts);
// A set read from the file gets its objects when the matching bound shader state is made; a set
// that has its vertex shader keeps it.
void AttachPipelineSetParts(PipelineSet& _Set, const PipelineSetParts& _Parts);
// Frees the lists and releases the references; the pipelines stay.
void DestroyPipelineSet(PipelineSet* _Set);
// Binds the pipeline's memory from the pipeline blocks and appends the variant; the new variant.
PipelineVariant* AddPipelineVariant(PipelineSet& _Set, GR_PIPELINE _Pipeline, const PipelineKey& _Key);
PipelineKey& AppendPendingKey(PipelineSet& _Set);

// The file's writers; the caller holds GetPipelineCacheFileLock(). Nothing is written while the
// file cannot be opened.
void WritePipelineSetEntry(const PipelineSet& _Set);
void WritePipelineVariantEntry(const PipelineSet& _Set, const PipelineVariant& _Variant);
FCriticalSection& GetPipelineCacheFileLock();

// The sets by ((vertex CRC << 32) | pixel CRC) ^ (declaration hash << 16); sets whose keys meet
// share the key.
using PipelineSetMap = std::unordered_multimap<uint64_t, PipelineSet*>;
uint64_t PipelineSetMapKey(const uint32_t _Hashes[PipelinePartCount]);
PipelineSet* FindPipelineSet(const PipelineSetMap& _Map, const uint32_t _Hashes[PipelinePartCount]);

// What reading the file found.
struct PipelineCacheLoadResult {
  bool bFileFound = false;
  bool bStale = false;  // made on another GPU or driver
  bool bBad = false;    // damaged: an unknown entry kind or an entry cut short
  uint32_t SetsRead = 0;
  uint32_t PipelinesLoaded = 0;
  uint32_t VariantsSkipped = 0;
};

// Reads the cache file into the map at device start-up (sets without objects, their pipelines
// through grLoadPipeline); a missing, stale or bad file is made anew with the current header and
// every set of the map. The file then stays open for appending.
PipelineCacheLoadResult LoadPipelineCacheFile(PipelineSetMap& _Map);
// The file's path: the user's game folder followed by "MantleCachedPipelines.mpc".
const std::string& GetPipelineCacheFilePath();
// Closes the file and forgets its path (the next use builds it again from the user folder).
void ClosePipelineCacheFile();

// Forgets the pipeline blocks (a new device: the port's shutdown).
void ResetPipelineBlocks();
// The pipeline blocks: how many bytes and pipelines they hold.
uint64_t GetPipelineMemoryTotal();
uint32_t GetPipelineCount();
