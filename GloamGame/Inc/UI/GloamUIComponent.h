// A UI component: a long-lived piece of the game's UI (a HUD widget, the notifier, the subtitles,
// the dialogs, a menu's opener), made once per map and kept by the UI component manager under its
// kind. It is shown while none of its three hide layers holds a lock (0 the UI state and resets,
// 1 level scripts and checkpoints, 2 overlays), ticked in real time by the manager, and fed the
// HUD sub-movies it owns as they load.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnString.h"

class FArchive;
class UGFxHUDComponent;
class UGFxObject;
class UGloamUIComponentManager;

// The hide layers.
enum EGloamUIHideLayer : INT {
  UIHIDE_State = 0,
  UIHIDE_Script = 1,
  UIHIDE_Overlay = 2,
  UIHIDE_NumLayers = 3,
};

// Category bits of components: the HUD elements (the manager's own category, which cut scenes,
// videos and overlays hide) and the clips that dim while an interaction runs.
inline constexpr DWORD UICATEGORY_HUDElements = 0x2;
inline constexpr DWORD UICATEGORY_Dimmable = 0x8;

// What a HUD component shows: faded in, or faded out.
enum EGloamUIVisibility : BYTE {
  UIVISIBILITY_Shown = 0,
  UIVISIBILITY_Hidden = 3,
};

class UGloamUIComponent : public UObject {
  DECLARE_CLASS(UGloamUIComponent, UObject, CLASS_Abstract | CLASS_Config, GloamGame)

public:
  // Level scripts hide HUD elements by this name.
  FName ElementName;
  // The kind it was registered under.
  BYTE Kind = 0;
  BYTE VisibilityState = UIVISIBILITY_Shown;
  BITFIELD bChanged : 1 = 0;
  // Update on every tick, not only after SetChanged.
  BITFIELD bAlwaysUpdate : 1 = 0;
  BITFIELD bTickWhenPaused : 1 = 0;
  // One counter per hide layer; shown while all are 0 or less.
  NOT_REFLECTED INT HideCounters[UIHIDE_NumLayers] = {0, 0, 0};
  DWORD CategoryFlags = 0;
  // The Scaleform objects it shows (its fades and dims work on them).
  TArray<UGFxObject*> ReferencedObjects;
  // Its HUD sub-movies.
  TArray<UGFxHUDComponent*> SubMovies;

  // A menu opened by one of the stand-in menu components (death, objectives, station, stash, ...):
  // Open sets it and tells the bus, Close clears it and tells the bus. Other components never set
  // it, and Close does nothing for them.
  BITFIELD mbOpen : 1 = 0;
  void Open();

  // The manager that registered it (its outer); null for a component made on its own.
  UGloamUIComponentManager* GetManager() const;

  // -- The operations, in their slot order -----------------------------------------------------
  virtual void SetChanged(UBOOL _bChanged) { bChanged = _bChanged ? 1 : 0; }
  virtual void Init() {}
  virtual void Clean() {}
  virtual void NotifyPause(UBOOL /*_bPaused*/) {}
  virtual void Close();
  virtual void Update(FLOAT /*_DeltaTime*/) {}
  // Counts down the sub-movies' pending unloads, then updates (always, or once after a change).
  // Nothing while the world is paused unless bTickWhenPaused.
  virtual void Tick(FLOAT _DeltaTime);
  // The sub-movie's loader has loaded: its content, wrapped in its content class, is offered to
  // OnContentLoaded; taken, the loader clip becomes a referenced object and starts hidden when
  // the component is.
  virtual void OnSubMovieLoaded(FName _MovieName);
  virtual void OnSubMovieUnloaded(FName /*_MovieName*/) {}
  // Layer 1's counter, as checkpoints keep it.
  virtual void SaveState(FArchive& _Ar);
  virtual void LoadState(FArchive& _Ar);
  // Two hooks the manager's forwarders reach.
  virtual void OnReservedHookA() {}
  virtual void OnReservedHookB() {}
  // Every counter to 0, without OnShow or OnHide.
  virtual void ResetHideCounters();
  // The per-level hook (the manager's RestoreComponents).
  virtual void OnLevelRestored() {}
  virtual void ClearContent(UBOOL /*_bA*/, UBOOL /*_bB*/) {}
  // Two hooks the manager's forwarders reach: a re-initialisation, and the purge of content whose
  // world objects went away.
  virtual void OnReinitialize() {}
  virtual void PurgeStaleContent() {}
  // Two hooks the manager does not call (subclasses give them their meaning).
  virtual void OnReadyHook() {}
  virtual void OnReservedHookC() {}
  virtual UBOOL IsChanged() const { return bChanged ? TRUE : FALSE; }
  virtual void AddCategoryFlags(DWORD _Mask) { CategoryFlags |= _Mask; }
  virtual void RemoveCategoryFlags(DWORD _Mask) { CategoryFlags &= ~_Mask; }
  virtual void SetCategoryFlags(DWORD _Mask) { CategoryFlags = _Mask; }
  virtual UBOOL HasCategoryFlags(DWORD _Mask) const { return (CategoryFlags & _Mask) == _Mask ? TRUE : FALSE; }
  virtual DWORD GetCategoryFlags() const { return CategoryFlags; }
  // Its clips are there to be shown; the level scripts' waits ask.
  virtual UBOOL IsReady() const { return TRUE; }
  // A count of locks on the layer: taking the last lock shows it, the first hides it. Counts of
  // 0 or less, and layers outside 0-2, do nothing.
  virtual void RemoveHideLock(INT _Layer, INT _Count);
  virtual void AddHideLock(INT _Layer, INT _Count);
  virtual void OnShow() {}
  virtual void OnHide() {}
  virtual void AddReferencedObject(UGFxObject* _Object);
  virtual void GetReferencedObjects(TArray<UGFxObject*>& _OutObjects) const { _OutObjects = ReferencedObjects; }
  // A sub-movie's content: TRUE when the component takes it.
  virtual UBOOL OnContentLoaded(FName /*_MovieName*/, UGFxObject* /*_Content*/) { return FALSE; }
  virtual void OnContentAttached(FName /*_MovieName*/) {}
  virtual void OnUIStateChanged(BYTE /*_State*/) {}

  // -- Further operations ------------------------------------------------------------------------
  UBOOL IsHidden() const;
  // Keeps the sub-movie, and loads it now unless it loads on demand.
  void AddSubMovie(UGFxHUDComponent* _SubMovie);
  // The first sub-movie of the name loads or unloads; FALSE when none has it, or as it answers.
  UBOOL LoadSubMovieByName(FName _MovieName);
  UBOOL UnloadSubMovieByName(FName _MovieName);
  UGFxHUDComponent* FindSubMovie(FName _MovieName) const;
  // The referenced objects are let go before the object goes.
  void BeginDestroy() override;
};
