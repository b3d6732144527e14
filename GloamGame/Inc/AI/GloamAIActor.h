// The small marker actors NPCs use as targets (hotspots, help spots, waypoints, patrol points, ...):
// each belongs to a navigation room, enters the AI manager's index of AI actors by GUID and can be
// shown or hidden.
#pragma once

#include "UnActor.h"
#include "UnGuid.h"
#include "UnScript.h"

class AGloamAIActor : public AActor {
  DECLARE_CLASS(AGloamAIActor, AActor, CLASS_Abstract, GloamGame)

public:
  // Packages below this licensee version are old ones.
  enum : INT { AIACTOR_CurrentVersion = 51 };

  // The navigation room it belongs to; -1: none.
  INT mRoomID = -1;
  // The AI actor flag word: added to its room at start of play; loaded from a package older than
  // the AI actors' current version.
  BITFIELD mBelongsToRoom : 1 = 0;
  BITFIELD mLoadedOldVersion : 1 = 0;
  // The package version it was loaded from, when that was an old one.
  INT mLoadedVersion = 0;

  SCRIPT_NATIVE(void, TurnOnDisplay, ())
  SCRIPT_NATIVE(void, TurnOffDisplay, ())

  // The flag its room removal passes.
  INT GetRoomRemovalFlag() const;

  // Begin-play: it joins the game's managers (JoinGameManagers).
  void PostBeginPlay() override;
  // The AI manager's index and, when it belongs to one, its room.
  void JoinGameManagers() override;
  void ClearComponents() override;
  void Serialize(FArchive& Ar) override;
};

// A point NPC behaviours go to, look at or react to, listed by the hotspot manager.
class AGloamHotspot : public AGloamAIActor {
  DECLARE_CLASS(AGloamHotspot, AGloamAIActor, CLASS_Placeable, GloamGame)

public:
  // Registered but never returned by the hotspot queries.
  UBOOL mIsUnlisted = FALSE;
  FGuid mGuid;

  virtual void UnregisterFromManager();
  void RegisterWithManager();

  // Its GUID; none for a class default object, an archetype or what lies inside one.
  FGuid* GetPersistenceGuid() override;
  void PostLoad() override;
  void Spawned() override;
  // A hotspot placed in its level enters the hotspot manager as it enters play; spawned ones are
  // entered by whoever spawns them.
  void JoinGameManagers() override;

protected:
  // A new GUID when it has none.
  void EnsureGuid();
};

// A hotspot NPC perception marks as perceived when it senses it (each NPC has one of its own).
class AGloamHotspotVisible : public AGloamHotspot {
  DECLARE_CLASS(AGloamHotspotVisible, AGloamHotspot, CLASS_Placeable, GloamGame)
};

// Where an NPC goes to fetch help. Only one stored with a GUID enters the AI manager's index.
class AGloamNPCHelpSpot : public AGloamAIActor {
  DECLARE_CLASS(AGloamNPCHelpSpot, AGloamAIActor, CLASS_Placeable, GloamGame)

public:
  FGuid mGuid;

  FGuid* GetPersistenceGuid() override;
  void JoinGameManagers() override;
  void ClearComponents() override;
};
