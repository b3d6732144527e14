// The running game's smart-object manager: the smart objects registered in play, the queries that
// find them (by place, room, interaction, configuration and property), and the switches of the
// smart objects' debug texts.
#pragma once

#include "UnArray.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnVector.h"

class AActor;
class FGSOPropertyValue;

// Bits of UGloamSmartObjectManager::DebugFlags. The flags are a 32-bit word: the throw node's
// trajectories use a bit above the byte.
enum : DWORD {
  // The configuration data's texts.
  GSODEBUG_ConfigData = 0x1,
  // The behaviour texts (execution stacks and action nodes).
  GSODEBUG_Behavior = 0x2,
  // The property values and the data system.
  GSODEBUG_Properties = 0x4,
  // The interaction slot's status lines.
  GSODEBUG_InteractionSlot = 0x8,
  // The interaction zones of the global configuration instances, and the sockets of the meshes.
  GSODEBUG_InteractionZones = 0x10,
  GSODEBUG_Sockets = 0x20,
  // The throw node's trajectories.
  GSODEBUG_ThrowTrajectories = 0x800,
  // The lock-picking node's angle display (the same bit as the throw's), and every lock opening at once.
  GSODEBUG_LockPickAngles = 0x800,
  GSODEBUG_OpenLocks = 0x1000,
};

// How a query collects: around a source actor (itself, or the actors of its rooms).
enum : BYTE {
  SOQUERY_SourceActor = 1,
  SOQUERY_SourceRoom = 2,
  SOQUERY_SourceRooms = 3,
};

// A query's interactant type and method that match everything: the interaction filter is skipped.
inline constexpr BYTE SOQUERY_AnyInteractant = 4;
inline constexpr BYTE SOQUERY_AnyMethod = 3;

struct FGloamSmartObjectUnregisterListeners {
  TArray<UObject*> mListeners;
};

class UGloamSmartObjectManager : public UObject {
  DECLARE_CLASS(UGloamSmartObjectManager, UObject, 0, GloamGame)

public:
  DWORD DebugFlags = 0;
  TArray<AActor*> RegisteredObjects;
  NOT_REFLECTED TMap<AActor*, FGloamSmartObjectUnregisterListeners> UnregisterListeners;

  void RegisterSmartObject(AActor* _SmartObject);
  void UnregisterSmartObject(AActor* _SmartObject);

  // _Source null: around _Point (a null point or radius 0: every object); then the filters the
  // arguments ask for; nearest first with _bSortByDistance and a point.
  void FindSmartObjects(TArray<AActor*>& _OutList, BYTE _Mode, AActor* _Source, const FVector* _Point, FLOAT _Radius,
                        BYTE _InteractantType, BYTE _Method, BYTE _PredicateValue, FName _ConfigKey,
                        const FGSOPropertyValue* _PropertyValue, FName _PropertyListName, UBOOL _bSortByDistance) const;

  // -- The steps, in the order the query runs them ------------------------------------------------
  static void CollectFromSource(TArray<AActor*>& _OutList, BYTE _Mode, AActor* _Source);
  static void DropBeyondRadius(TArray<AActor*>& _List, const FVector& _Point, FLOAT _Radius);
  void CollectInRadius(TArray<AActor*>& _OutList, const FVector* _Point, FLOAT _Radius) const;
  static void FilterByInteraction(TArray<AActor*>& _List, BYTE _InteractantType, BYTE _Method);
  static void FilterByPredicate(TArray<AActor*>& _List, BYTE _Value, UBOOL _bExpected);
  static void FilterByConfigEntry(TArray<AActor*>& _List, FName _Key);
  static void FilterByPropertyValue(TArray<AActor*>& _List, const FGSOPropertyValue& _Value, FName _ListName);
  static void SortByDistance(TArray<AActor*>& _List, const FVector& _Point);
  // Present, not being destroyed, enabled, built and started, and a smart object.
  static UBOOL IsAvailableForQuery(const AActor* _Actor);
};

// Whether the running game's smart-object manager has any of the bits set; FALSE without a game
// or a manager.
UBOOL IsSmartObjectDebugFlagSet(DWORD _Flags);
