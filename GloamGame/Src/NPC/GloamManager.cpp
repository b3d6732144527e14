#include "GloamManager.h"

#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamManager) {}

AGloamGameInfo* UGloamManager::GetOwningGameInfo() const {
  for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter()) {
    if (AGloamGameInfo* Game = Cast<AGloamGameInfo>(Outer)) return Game;
  }
  return nullptr;
}

void UGloamManager::PostInitProperties() {
  Super::PostInitProperties();
  if (IsTemplate()) return;
  if (AGloamGameInfo* Game = GetOwningGameInfo()) Game->Managers.AddUniqueItem(this);
}

void UGloamManager::BeginDestroy() {
  if (!IsTemplate()) {
    if (AGloamGameInfo* Game = GetOwningGameInfo()) Game->Managers.RemoveItem(this);
  }
  Super::BeginDestroy();
}
