// Managers of the running game the game info holds whose rules come with their systems: the chase
// state, the shortcut routes and teleports, and the gameplay-events recording.
#pragma once

#include "GloamChaseManager.h"
#include "UnActor.h"
#include "UnObject.h"

class APawn;

// A place of the map the debug tools jump the hero to, listed by its Tag.
class AGloamShortcut : public AActor {
  DECLARE_CLASS(AGloamShortcut, AActor, 0, GloamGame)
};

class UGloamShortcutManager : public UObject {
  DECLARE_CLASS(UGloamShortcutManager, UObject, 0, GloamGame)

public:
  // The shortcut the hero was last sent to; null after a teleport to a bare location.
  AActor* mCurrentShortcut = nullptr;

  // Makes the actor the current shortcut and teleports the hero to its location and rotation.
  void TeleportToShortcut(AActor* _Shortcut, APawn* _Hero);
  // Forgets the current shortcut and teleports the hero to the location with zero rotation.
  void TeleportToLocation(const FVector& _Location, APawn* _Hero);
};

class UGloamGameplayEventsWriter : public UObject {
  DECLARE_CLASS(UGloamGameplayEventsWriter, UObject, 0, GloamGame)

public:
  BITFIELD mbLogging : 1 = 0;

  void BeginLogging() { mbLogging = 1; }
  // The recording ends (the game info goes).
  virtual void EndLogging() { mbLogging = 0; }
};
