// Prefab functions: prefabs whose level script is a prefab-function sequence. Such a sequence,
// when made, spawns a dummy actor and holds it in an object variable of its own; each time its
// prefab instance loads, it learns which instance owns it. Also the game's additions to prefab
// instances: in the editor an instance remembers its template prefab's full name, and one whose
// template is gone is shown by a placeholder mesh that names the map and the missing prefab.
#pragma once

#include "UnPrefab.h"

class UPrefabFunction : public UPrefab {
  DECLARE_CLASS(UPrefabFunction, UPrefab, CLASS_Config, Engine)
};

class UPrefabFunctionSequence : public UPrefabSequence {
  DECLARE_CLASS(UPrefabFunctionSequence, UPrefabSequence, CLASS_Config, Engine)

public:
  // The dummy actor spawned when the sequence was made; null when spawning failed.
  AActor* mDummyActor = nullptr;
  // The prefab instance that loaded this sequence last.
  APrefabInstance* mOwnerPrefabInstance = nullptr;

  // A sequence's creation, then the dummy actor and the object variable that holds it.
  void OnCreated() override;
};

class APrefabFunctionDummyActor : public AActor {
  DECLARE_CLASS(APrefabFunctionDummyActor, AActor, CLASS_Config, Engine)
};

// Protects mTemplatePrefabFullName from being refreshed; begins the placeholder's message.
inline constexpr const TCHAR* PREFAB_BADREF_MARKER = TEXT("**BadRef**(Prefab)");
inline constexpr const TCHAR* PREFAB_PLACEHOLDER_MESH = TEXT("PROG_MISC_Quessel.WobjPrefab");
// The package versions of a prefab instance's maps: older packages carry an obsolete map, newer
// ones the object map.
inline constexpr INT VER_PREFAB_OBSOLETE_MAP_REMOVED = 38;
inline constexpr INT VER_PREFAB_OBJECT_MAP = 53;

// The game's steps in the prefab instances' after-load and serialisation. Once, from the engine's
// extensions at start-up.
void ListenToPrefabInstances();
