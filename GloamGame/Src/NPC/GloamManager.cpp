/*
 * Base for managers that sit in the current game info's Managers list and hear of garbage
 * collections. Managers join the list when their properties are initialised and leave it when
 * destruction begins. The two collection hooks, installed once, walk that list and call
 * PreGarbageCollect or PostGarbageCollect; the notifications have empty bodies here.
 */
#include "GloamManager.h"

#include "GloamGameInfo.h"
#include "UnClassBuilder.h"
#include "UnGC.h"

IMPLEMENT_CLASS(UGloamManager) {
  CONFIG(Engine);
  NATIVE(PreLoadCheckpoint);
  NATIVE(PostLoadCheckpoint);
  NATIVE(PreSaveCheckpoint);
  NATIVE(PostSaveCheckpoint);
  NATIVE(PreCommitMapChange);
  NATIVE(PostCommitMapChange);
  NATIVE(PreGarbageCollect);
  NATIVE(PostGarbageCollect);
  NATIVE(BeginSqueezeThrough);
  NATIVE(RegisterGloamManager);
  NATIVE(UnregisterGloamManager);
}

void UGloamManager::PreLoadCheckpoint() {}
void UGloamManager::PostLoadCheckpoint() {}
void UGloamManager::PreSaveCheckpoint() {}
void UGloamManager::PostSaveCheckpoint() {}
void UGloamManager::PreCommitMapChange(const FString& /*_FromMap*/, const FString& /*_ToMap*/) {}
void UGloamManager::PostCommitMapChange() {}
void UGloamManager::PreGarbageCollect() {}
void UGloamManager::PostGarbageCollect() {}
void UGloamManager::BeginSqueezeThrough() {}

// Starts at the outer, not at this object, and returns the nearest game info; null when the chain
// holds none.
AGloamGameInfo* UGloamManager::GetOwningGameInfo() const {
  for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter()) {
    if (AGloamGameInfo* Game = Cast<AGloamGameInfo>(Outer)) return Game;
  }
  return nullptr;
}

void UGloamManager::RegisterGloamManager() {
  // A default object's or an archetype's manager is a template, not a live service.
  if (!GCurrentGameInfo || IsTemplate()) return;
  // A second registration adds no second entry, so collection calls are not doubled.
  GCurrentGameInfo->Managers.AddUniqueItem(this);
}

void UGloamManager::UnregisterGloamManager() {
  if (!GCurrentGameInfo || IsTemplate()) return;
  GCurrentGameInfo->Managers.RemoveItem(this);
}

void UGloamManager::PostInitProperties() {
  Super::PostInitProperties();
  RegisterGloamManager();
}

void UGloamManager::BeginDestroy() {
  Super::BeginDestroy();
  UnregisterGloamManager();
}

namespace {

// The list may change while a manager hears of the collection: its length is read again before
// each call.
template <class TCall> void TellManagersOfCollection(TCall _Call) {
  // Read anew at each collection, because the hooks are permanent while the current game can
  // change or be null.
  AGloamGameInfo* Game = GCurrentGameInfo;
  if (!Game) return;
  for (INT Index = 0; Index < Game->Managers.Num(); ++Index) {
    if (UGloamManager* Manager = Game->Managers(Index)) _Call(Manager);
  }
}

}  // namespace

void UGloamManager::InstallGarbageCollectHooks() {
  // Keeps a second call from adding the permanent hooks again, which would notify managers twice.
  static bool bInstalled = false;
  if (bInstalled) return;
  bInstalled = true;
  GPreGarbageCollectHook.AddPermanent(
      [] { TellManagersOfCollection([](UGloamManager* _Manager) { _Manager->PreGarbageCollect(); }); },
      PREGC_HOOK_GloamManagers);
  GPostGarbageCollectHook.AddPermanent(
      [] { TellManagersOfCollection([](UGloamManager* _Manager) { _Manager->PostGarbageCollect(); }); },
      POSTGC_HOOK_GloamManagers);
}
