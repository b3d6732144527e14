// Tickable objects and the registry of world-tick hooks.
#include "UnTick.h"

#include "UnClassBuilder.h"

#include <algorithm>
#include <vector>

IMPLEMENT_ENUM(ETickingGroup, Engine, "TG_PreAsyncWork", "TG_DuringAsyncWork", "TG_PostAsyncWork", "TG_PostUpdateWork",
               "TG_EffectsUpdateWork", "TG_MAX")

namespace {

// Objects leaving while the list is walked leave a null behind, swept out once the walk ends.
struct FTickableList {
  std::vector<FTickableObject*> Objects;
  INT WalkDepth = 0;
  bool bHasHoles = false;

  void Sweep() {
    if (WalkDepth > 0 || !bHasHoles) return;
    Objects.erase(std::remove(Objects.begin(), Objects.end(), nullptr), Objects.end());
    bHasHoles = false;
  }
};

FTickableList& Tickables() {
  static FTickableList List;
  return List;
}

}  // namespace

FTickableObject::FTickableObject() { Tickables().Objects.push_back(this); }

FTickableObject::~FTickableObject() {
  FTickableList& List = Tickables();
  auto It = std::find(List.Objects.begin(), List.Objects.end(), this);
  if (It == List.Objects.end()) return;
  if (List.WalkDepth > 0) {
    *It = nullptr;
    List.bHasHoles = true;
  } else {
    List.Objects.erase(It);
  }
}

void FTickableObject::TickObjects(FLOAT DeltaSeconds, UBOOL bIsPaused) {
  FTickableList& List = Tickables();
  ++List.WalkDepth;
  // Objects registered during the walk wait for the next frame.
  const size_t Count = List.Objects.size();
  for (size_t i = 0; i < Count; ++i) {
    FTickableObject* Object = List.Objects[i];
    if (!Object) continue;
    if (bIsPaused && !Object->IsTickableWhenPaused()) continue;
    if (!Object->IsTickable()) continue;
    Object->Tick(DeltaSeconds);
  }
  --List.WalkDepth;
  List.Sweep();
}

INT FTickableObject::GetNumTickableObjects() {
  const FTickableList& List = Tickables();
  return (INT)std::count_if(List.Objects.begin(), List.Objects.end(), [](FTickableObject* O) { return O != nullptr; });
}
