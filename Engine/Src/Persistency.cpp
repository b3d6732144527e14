#include "Persistency.h"

#include "LevelStreamingPriority.h"
#include "SmartObjectTickManagerInterface.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnErrors.h"
#include "UnGameViewportClient.h"
#include "UnHUDCanvas.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnStreaming.h"
#include "UnViewport.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UPersistency) {
  PROPERTY_INT(mFlags, CPF_Transient);
  NATIVE(Activate);
  NATIVE(Deactivate);
  NATIVE(Reset);
}


IMPLEMENT_CLASS(USmartObjectTickManagerInterface) {}

void UPersistency::Activate() { mFlags |= PERSISTENCY_Active; }
void UPersistency::Deactivate() { mFlags &= ~PERSISTENCY_Active; }

void UPersistency::Reset(UBOOL) PURE_VIRTUAL_SEVERITY(UPersistency::Reset, PVS_Error, )
UBOOL UPersistency::LevelHasRecord(ULevel*) PURE_VIRTUAL_SEVERITY(UPersistency::LevelHasRecord, PVS_Error, return FALSE;)
void UPersistency::SaveLevel(ULevel*) PURE_VIRTUAL_SEVERITY(UPersistency::SaveLevel, PVS_Error, )
void UPersistency::LoadLevelActors(ULevel*) PURE_VIRTUAL_SEVERITY(UPersistency::LoadLevelActors, PVS_Error, )
void UPersistency::LoadLevelKismet(ULevel*) PURE_VIRTUAL_SEVERITY(UPersistency::LoadLevelKismet, PVS_Error, )
void UPersistency::RemoveLevel(ULevel*) PURE_VIRTUAL_SEVERITY(UPersistency::RemoveLevel, PVS_Error, )
void UPersistency::ResetLevels(const TArray<FName>&, UBOOL) PURE_VIRTUAL_SEVERITY(UPersistency::ResetLevels, PVS_Error, )
void UPersistency::OnLevelDestroyed(ULevel*) PURE_VIRTUAL_SEVERITY(UPersistency::OnLevelDestroyed, PVS_Error, )
INT UPersistency::DebugDisplay(FViewport*, UCanvas*, INT, INT _Y)
    PURE_VIRTUAL_SEVERITY(UPersistency::DebugDisplay, PVS_Error, return _Y;)

UPersistency* UGameEngine::GetPersistency() { return GEngine ? GEngine->Persistency : nullptr; }

namespace {

// Saving comes after everybody else heard that the level leaves, while its actors still stand.
constexpr INT SaveLevelPriority = 100;
// The page starts this far left of the viewport's right edge.
constexpr INT PersistencyStatsInset = 1100;

// The streaming entry a level came in through; null for the persistent level and levels of no entry.
ULevelStreaming* FindStreamingEntry(UWorld* _World, ULevel* _Level) {
  AWorldInfo* Info = _World ? _World->GetWorldInfo() : nullptr;
  if (!Info) return nullptr;
  ULevelStreaming* Entry = ULevelStreaming::FindStreamingLevel(_World, _Level->GetOutermost()->GetFName());
  return Entry && Entry->LoadedLevel == _Level ? Entry : nullptr;
}

// A level that came into play, filled: its actors' records, then its level scripts', then its
// record goes unless its entry keeps it.
void ApplyReturningLevel(UWorld* _World, ULevel* _Level) {
  UPersistency* Persistency = UGameEngine::GetPersistency();
  if (!Persistency || !_Level || _Level == _World->PersistentLevel) return;
  ULevelStreaming* Entry = FindStreamingEntry(_World, _Level);
  if (Entry) {
    _Level->bExcludedFromPersistency = Entry->bExcludedFromPersistency;
    _Level->bProtectedPersistency = Entry->bProtectedPersistency;
  }
  Persistency->LoadLevelActors(_Level);
  Persistency->LoadLevelKismet(_Level);
  if (!Entry || !Entry->bKeepPersistencyRecord) Persistency->RemoveLevel(_Level);
}

}  // namespace

INT DrawPersistencyStats(FViewport* _Viewport, UCanvas* _Canvas, INT _Y) {
  UPersistency* Persistency = UGameEngine::GetPersistency();
  if (!GEngine || !GEngine->bShowPersistencyStats || !Persistency || !_Canvas) return _Y;
  const INT Right = _Viewport ? (INT)_Viewport->GetSizeX() : _Canvas->SizeX;
  return Persistency->DebugDisplay(_Viewport, _Canvas, Right - PersistencyStatsInset, _Y);
}

void ListenToLevelPersistency() {
  UWorld::OnLevelEndPlay.AddPermanent(
      [](UWorld* _World, ULevel* _Level) {
        // A world being torn down takes its levels along: nothing comes back to apply a record to.
        if (_World->IsCleanedUp() || _Level == _World->PersistentLevel) return;
        if (UPersistency* Persistency = UGameEngine::GetPersistency()) Persistency->SaveLevel(_Level);
      },
      SaveLevelPriority);
  // A level filled for the first time is complete once its content is in; one that was kept in
  // memory comes back whole when it joins the world.
  GLevelLoadedHook.AddPermanent([](UWorld* _World, ULevel* _Level) { ApplyReturningLevel(_World, _Level); });
  UWorld::OnLevelsChanged.AddPermanent([](UWorld* _World, ULevel* _Level, UBOOL _bAdded) {
    if (_bAdded && _Level && _Level->WorldInfo) ApplyReturningLevel(_World, _Level);
  });
  ULevel::OnLevelDestroyed.AddPermanent([](ULevel* _Level) {
    if (UPersistency* Persistency = UGameEngine::GetPersistency()) Persistency->OnLevelDestroyed(_Level);
  });
  UEngine::OnInitFinished.AddPermanent([](UEngine* _Engine) {
    // The game's class of the service, made once and kept as long as the engine object.
    if (!_Engine->Persistency && _Engine->PersistencyClass) {
      _Engine->Persistency = Cast<UPersistency>(UObject::StaticConstructObject(_Engine->PersistencyClass, _Engine));
      if (!_Engine->Persistency) {
        debugf(NAME_Warning, "The persistency class %s is not a persistency service: levels keep no records",
               *_Engine->PersistencyClass->GetPathName());
      }
    }
  });
  UGameViewportClient::OnDrawStats.AddPermanent(
      [](UGameViewportClient*, FViewport* _Viewport, UCanvas* _Canvas, INT& _InOutY) {
        _InOutY = DrawPersistencyStats(_Viewport, _Canvas, _InOutY);
      });
}
