// The navigation integration: the binding of the navigation kit to the world. Each map that has
// navigation data names its navigation world (AWorldInfo::KynapseWorldName), which is loaded with
// the level's information and advanced by the world tick while actors tick (not in the editor);
// the levels' path-data actors join and leave it as their levels come and go. The kit itself is
// not on this machine: its world keeps the state the stats overlay reads.
#pragma once

#include "UnActor.h"
#include "UnObject.h"

class FOutputDevice;

// The navigation world of a map.
class UKynapseWorld : public UObject {
  DECLARE_CLASS(UKynapseWorld, UObject, 0, KynapseEngine)

public:
  // The kit's world exists (a world without navigation data has none and never advances).
  BITFIELD mbHasKitWorld : 1 = 1;
  // The kit's clock (seconds), and how long its last update and its last asynchronous update took.
  FLOAT mKitTime = 0.f;
  FLOAT mLastUpdateSeconds = 0.f;
  FLOAT mLastAsyncUpdateSeconds = 0.f;
  // Updates run so far.
  INT mUpdateCount = 0;
  // The path-data actors of the levels in play, in the order they joined.
  TArray<AActor*> mPathData;
};

// A level's navigation data: the actor of the class "KynapsePathdata" a level holds.
class AKynapsePathdata : public AActor {
  DECLARE_CLASS(AKynapsePathdata, AActor, CLASS_Placeable, KynapseEngine)
};

// The integration's process-wide engine object.
class UKynapseEngine : public UObject {
  DECLARE_CLASS(UKynapseEngine, UObject, CLASS_Transient, KynapseEngine)
};

// The engine object, made (and kept from collection) on first use.
UKynapseEngine* GetKynapseEngine();
// Advances the world's kit world by the frame time; nothing when it has none.
void TickKynapseWorld(UKynapseEngine* _Engine, UKynapseWorld* _World, FLOAT _DeltaSeconds);
// The object loader bound to UKynapseWorld: null when the object is missing or of another class.
UKynapseWorld* LoadKynapseWorld(UObject* _Outer, const TCHAR* _Name, const TCHAR* _Filename, DWORD _LoadFlags,
                                UObject* _Sandbox);

// The navigation manager: the path-data actors of the world's navigation world.
class FKynapseManager {
public:
  static FKynapseManager& Get();
  // Adds the level's path data to the navigation world (once).
  void AddPathData(UKynapseWorld* _World, AKynapsePathdata* _PathData);
  void RemovePathData(UKynapseWorld* _World, AKynapsePathdata* _PathData);

  // The debug-draw keywords ("KyDrawNavMesh", "KyDrawGraph", ...), in their order; a command that
  // starts with one flips its draw switch and is taken. Anything else is not.
  UBOOL KynapseConsoleCommand(const TCHAR* _Cmd, FOutputDevice& _Ar);
  UBOOL IsDrawSwitchOn(INT _Index) const { return (mDrawSwitches >> _Index) & 1; }
  static INT GetNumDrawKeywords();
  static const TCHAR* GetDrawKeyword(INT _Index);

private:
  DWORD mDrawSwitches = 0;
};

// The navigation link of the engine's Exec chain (EXECLINK_Navigation, before the platform
// manager's and the engine's own): made whenever the chain is built.
void ListenToEngineConsole();
