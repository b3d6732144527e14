// Levels: the actors of one map package and its static collision geometry. A world holds a
// persistent level and the levels streamed into it; a level's actors take part in the world (tick,
// collide) while the level is in the world's list.
#pragma once

#include "UnHook.h"
#include "UnLevelGeometry.h"
#include "UnObjBase.h"
#include "UnObject.h"

class AActor;
class AWorldInfo;
class FArchive;
class ULevelInfo;
class UModel;
class USequence;
class UWorld;

// The lighting build's samples of a level's static lighting for moving objects; a level holds one
// after a lighting build.
struct FPrecomputedLightVolume {
  FBox Bounds;
  TArray<FVector> SampleLocations;
};

class ULevel : public UObject {
  DECLARE_CLASS(ULevel, UObject, 0, Engine)

public:
  // Its actors in the order they joined it; destroyed actors leave a null until the world's
  // end-of-tick clean-up closes the gap.
  TArray<AActor*> Actors;
  // The level's own world information; the world's is its persistent level's.
  AWorldInfo* WorldInfo = nullptr;
  // Its level scripts: they begin play with the level and the world ticks them while actors tick.
  TArray<USequence*> GameSequences;

  // Static collision; the world checks it while the level is in the world.
  FLevelGeometry Geometry;
  // The BSP of the geometry's solid boxes (the shape checks' level geometry), made and rebuilt by
  // GetModel when the boxes changed; null before.
  NOT_REFLECTED UModel* Model = nullptr;
  NOT_REFLECTED INT ModelRevision = -1;
  UModel* GetModel();

  ULevel();

  // The world whose list holds this level; null outside any.
  UWorld* GetOwningWorld() const { return OwningWorld; }
  AWorldInfo* GetWorldInfo() const { return WorldInfo; }
  // Adds an actor made in this level (its outer) to Actors; FALSE when it is already listed or
  // lives elsewhere.
  UBOOL AddActor(AActor* Actor);
  // Leaves a null in its place; FALSE when it is not listed.
  UBOOL RemoveActor(AActor* Actor);
  // Closes the gaps destroyed actors left.
  void CompactActors();
  INT GetNumActors() const;
  void BeginDestroy() override;
  // The physical materials its geometry's surfaces name.
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // Its precomputed light volume, owned; null without one.
  NOT_REFLECTED FPrecomputedLightVolume* PrecomputedLightVolume = nullptr;

  // A new level was made for a map (a new world's persistent level, a streamed package's level):
  // the engine's construction of a level, for the makers' changes.
  static TMulticastHook<void(ULevel*)> OnLevelCreated;
  // A level object is being destroyed (collected, or its package unloaded).
  static TMulticastHook<void(ULevel*)> OnLevelDestroyed;
  void Serialize(FArchive& Ar) override;

  // Game additions (Engine/Src/LevelInfo.cpp).
  // Whether its actors take part in actor iteration and ticking.
  NOT_REFLECTED UBOOL bIsTickable = TRUE;
  // The level's information: per-level settings designers edit (of the configured class).
  ULevelInfo* LevelInfo = nullptr;
  // The second object the level's data carries after LevelInfo; read by other systems.
  UObject* mLevelExtraObject = nullptr;
  // The game's items of the level's data, after the engine's.
  void SerializeGameAdditions(FArchive& Ar);
  // Before the level is saved: a level whose information says so drops its light volume.
  void PreSave() override;
  // What the game's cooking keeps with the level (the smart objects' definition pool).
  UObject* mCookedUserData = nullptr;
  // The persistency's settings of the level, from its streaming entry when it streams in: neither
  // saved nor restored; its record survives its return and every reset but the full one.
  NOT_REFLECTED UBOOL bExcludedFromPersistency = FALSE;
  NOT_REFLECTED UBOOL bProtectedPersistency = FALSE;
  // Set while its world adds it (its actors are put in play).
  NOT_REFLECTED UBOOL bIsBeingAdded = FALSE;

private:
  friend class UWorld;
  NOT_REFLECTED UWorld* OwningWorld = nullptr;
};
