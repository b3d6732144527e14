// The persistency service: the engine object's keeper of the records that actors and level scripts
// write when their level leaves the world, and apply when it comes back. The engine and its world
// know only this interface; the game's class of it does the recording. Every map load activates
// it, whatever the last map left it in.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"

class FViewport;
class UCanvas;
class ULevel;
class UWorld;

class UPersistency : public UObject {
  DECLARE_CLASS(UPersistency, UObject, 0, Engine)

public:
  // Bits of mFlags.
  enum : DWORD {
    PERSISTENCY_Active = 0x1,
  };
  DWORD mFlags = 0;

  SCRIPT_NATIVE(void, Activate, ())
  SCRIPT_NATIVE(void, Deactivate, ())
  // TRUE forgets every record; FALSE every record that is not protected.
  SCRIPT_NATIVE(void, Reset, (UBOOL _bAll))
  UBOOL IsActive() const { return (mFlags & PERSISTENCY_Active) != 0; }
  // What the world asks of the service; the interface's bodies report that nobody implements them.
  virtual UBOOL LevelHasRecord(ULevel* _Level);
  // The level is about to leave the world: its record is written.
  virtual void SaveLevel(ULevel* _Level);
  // The level came back: its actors' records, then its level scripts' record, are applied.
  virtual void LoadLevelActors(ULevel* _Level);
  virtual void LoadLevelKismet(ULevel* _Level);
  // The level is back whole: its record is no longer needed.
  virtual void RemoveLevel(ULevel* _Level);
  // Forgets the records of the named levels (their outermost packages), or with _bKeepListed of
  // every level but those.
  virtual void ResetLevels(const TArray<FName>& _LevelNames, UBOOL _bKeepListed);
  virtual void OnLevelDestroyed(ULevel* _Level);
  // Draws the statistics page at (_X, _Y); returns the y below what it drew.
  virtual INT DebugDisplay(FViewport* _Viewport, UCanvas* _Canvas, INT _X, INT _Y);
};

// The world calls the persistency service: a streamed level leaving a world in play is saved, a
// returning one is applied and its record dropped (unless its streaming entry keeps it), a
// destroyed level marks its record. Made once, at start-up.
void ListenToLevelPersistency();

// The engine's "STAT PERSISTENCY" page: draws the service's statistics when the switch is on, from
// 1100 pixels left of the right edge; returns the y below it.
INT DrawPersistencyStats(FViewport* _Viewport, UCanvas* _Canvas, INT _Y);
