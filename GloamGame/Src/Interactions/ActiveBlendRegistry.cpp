#include "Interactions/ActiveBlendRegistry.h"

#include <memory>
#include <unordered_map>

namespace {

struct FActiveBlendRegistry {
  std::unordered_map<INT, std::unique_ptr<FActiveBlend>> Entries;
  INT NextId = 0;
};

FActiveBlendRegistry& GetActiveBlendRegistry() {
  static FActiveBlendRegistry Registry;
  return Registry;
}

}  // namespace

FActiveBlend* FindActiveBlend(INT _BlendId) {
  if (_BlendId < 0) return nullptr;
  FActiveBlendRegistry& Registry = GetActiveBlendRegistry();
  const auto Found = Registry.Entries.find(_BlendId);
  if (Found == Registry.Entries.end()) return nullptr;
  FActiveBlend* Entry = Found->second.get();
  return Entry->Duration > Entry->Elapsed ? Entry : nullptr;
}

INT AddActiveBlend(FActiveBlend* _Entry) {
  FActiveBlendRegistry& Registry = GetActiveBlendRegistry();
  const INT Id = Registry.NextId++;
  Registry.Entries.emplace(Id, std::unique_ptr<FActiveBlend>(_Entry));
  return Id;
}

void RemoveActiveBlend(INT _BlendId) {
  if (_BlendId >= 0) GetActiveBlendRegistry().Entries.erase(_BlendId);
}

INT GetNumActiveBlends() { return (INT)GetActiveBlendRegistry().Entries.size(); }
