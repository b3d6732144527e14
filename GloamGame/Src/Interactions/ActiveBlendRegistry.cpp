#include "Interactions/ActiveBlendRegistry.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace {

struct FActiveBlendRegistry {
  std::unordered_map<INT, std::unique_ptr<FActiveBlend>> Entries;
  // Ids of the records seen over their time; a record removed since is passed over.
  std::vector<INT> AwaitingPurge;
  INT NextBlendId = 0;
};

FActiveBlendRegistry& GetActiveBlendRegistry() {
  static FActiveBlendRegistry* Registry = new FActiveBlendRegistry;
  return *Registry;
}

// The map keeps its buckets through the game's peaks; it gives them back only once it holds far
// fewer records than it has room for.
void CompactIfSparse(FActiveBlendRegistry& _Registry) {
  const size_t Buckets = _Registry.Entries.bucket_count();
  if (Buckets > 1024 && _Registry.Entries.size() * 8 < Buckets) _Registry.Entries.rehash(0);
}

}  // namespace

FActiveBlend* FindActiveBlend(INT _BlendId) {
  if (_BlendId < 0) return nullptr;
  FActiveBlendRegistry& Registry = GetActiveBlendRegistry();
  const auto Found = Registry.Entries.find(_BlendId);
  if (Found == Registry.Entries.end()) return nullptr;
  FActiveBlend* Entry = Found->second.get();
  if (Entry->Duration > Entry->Elapsed) return Entry;
  if (!Entry->bAwaitingPurge) {
    Entry->bAwaitingPurge = TRUE;
    Registry.AwaitingPurge.push_back(_BlendId);
  }
  return nullptr;
}

INT PurgeFinishedBlends() {
  FActiveBlendRegistry& Registry = GetActiveBlendRegistry();
  if (Registry.AwaitingPurge.empty()) return 0;
  INT Purged = 0;
  for (const INT Id : Registry.AwaitingPurge) {
    const auto Found = Registry.Entries.find(Id);
    if (Found == Registry.Entries.end()) continue;
    const FActiveBlend* Entry = Found->second.get();
    if (Entry->Elapsed >= Entry->Duration) {
      Registry.Entries.erase(Found);
      ++Purged;
    } else {
      // Given more time since it was seen.
      Found->second->bAwaitingPurge = FALSE;
    }
  }
  Registry.AwaitingPurge.clear();
  if (Purged) CompactIfSparse(Registry);
  return Purged;
}

INT AddActiveBlend(FActiveBlend* _Entry) {
  PurgeFinishedBlends();
  FActiveBlendRegistry& Registry = GetActiveBlendRegistry();
  const INT Id = Registry.NextBlendId++;
  _Entry->bAwaitingPurge = FALSE;
  Registry.Entries.emplace(Id, std::unique_ptr<FActiveBlend>(_Entry));
  return Id;
}

void RemoveActiveBlend(INT _BlendId) {
  if (_BlendId >= 0) GetActiveBlendRegistry().Entries.erase(_BlendId);
}

INT GetNumActiveBlends() { return (INT)GetActiveBlendRegistry().Entries.size(); }
