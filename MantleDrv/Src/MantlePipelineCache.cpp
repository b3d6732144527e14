// The least form of the pipeline sets until the cache file lands: sets, variants and pending keys
// in memory, no file.
#include "MantlePipelineCache.h"

#include <cstring>

#include "RHI.h"

bool PipelineKey::operator==(const PipelineKey& _O) const {
  return Topology == _O.Topology && WriteMask == _O.WriteMask && BlendBits == _O.BlendBits &&
         memcmp(TargetFormats, _O.TargetFormats, sizeof(TargetFormats)) == 0 && DepthFormat == _O.DepthFormat;
}

PipelineSet* CreatePipelineSet(const PipelineSetParts& _Parts) {
  PipelineSet* Set = new PipelineSet();
  for (int Part = 0; Part < PipelinePartCount; ++Part) {
    Set->Hashes[Part] = _Parts.Hashes[Part];
    Set->Objects[Part] = _Parts.Objects[Part];
    if (Set->Objects[Part]) Set->Objects[Part]->AddRef();
  }
  return Set;
}

void AttachPipelineSetParts(PipelineSet& _Set, const PipelineSetParts& _Parts) {
  if (_Set.Objects[PipelinePart_Vertex]) return;
  for (int Part = 0; Part < PipelinePartCount; ++Part) {
    FRHIResource* Old = _Set.Objects[Part];
    _Set.Objects[Part] = _Parts.Objects[Part];
    if (_Set.Objects[Part]) _Set.Objects[Part]->AddRef();
    if (Old) Old->Release();
  }
}

void DestroyPipelineSet(PipelineSet* _Set) {
  if (!_Set) return;
  for (FRHIResource* Object : _Set->Objects) {
    if (Object) Object->Release();
  }
  delete _Set;
}

PipelineVariant* AddPipelineVariant(PipelineSet& _Set, GR_PIPELINE _Pipeline, const PipelineKey& _Key) {
  PipelineVariant Variant;
  static_cast<PipelineKey&>(Variant) = _Key;
  Variant.Pipeline = _Pipeline;
  _Set.Variants.push_back(Variant);
  return &_Set.Variants.back();
}

PipelineKey& AppendPendingKey(PipelineSet& _Set) {
  _Set.PendingKeys.emplace_back();
  return _Set.PendingKeys.back();
}

void WritePipelineSetEntry(const PipelineSet&) {}
void WritePipelineVariantEntry(const PipelineSet&, const PipelineVariant&) {}

FCriticalSection& GetPipelineCacheFileLock() {
  static FCriticalSection* Lock = new FCriticalSection();
  return *Lock;
}

uint64_t PipelineSetMapKey(const uint32_t _H[PipelinePartCount]) {
  return (((uint64_t)_H[PipelinePart_Vertex] << 32) | _H[PipelinePart_Pixel]) ^ ((uint64_t)_H[PipelinePart_Declaration] << 16);
}

PipelineSet* FindPipelineSet(const PipelineSetMap& _Map, const uint32_t _Hashes[PipelinePartCount]) {
  auto Range = _Map.equal_range(PipelineSetMapKey(_Hashes));
  for (auto It = Range.first; It != Range.second; ++It) {
    if (memcmp(It->second->Hashes, _Hashes, sizeof(It->second->Hashes)) == 0) return It->second;
  }
  return nullptr;
}

PipelineCacheLoadResult LoadPipelineCacheFile(PipelineSetMap&) { return PipelineCacheLoadResult(); }

const std::string& GetPipelineCacheFilePath() {
  static const std::string Path;
  return Path;
}

void ClosePipelineCacheFile() {}
uint64_t GetPipelineMemoryTotal() { return 0; }
uint32_t GetPipelineCount() { return 0; }
