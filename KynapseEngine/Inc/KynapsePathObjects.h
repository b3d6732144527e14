// Path objects of the level: doors, jumps, ladders and lifts that break the navigation mesh. Each
// actor carries a component that, at begin play, makes one kit path object per pathdata family the
// actor names (its information, connection and control) and adds it to the navigation world;
// detached for good, it takes them out and destroys them. While a bot crosses one, the control
// drives it and tells the game what it does through the bot handle's PathObjectState.
#pragma once

#include "UnComponent.h"
#include "UnNavigationPoints.h"

class FNativePackageContents;
class UArrowComponent;
class UKynapsePathdataFamily;
#include "KyPathObjects.h"

namespace Ky {
class World;
}  // namespace Ky

// The module's path object of a passage its user drives: its description, control space and
// behaviour (none owned); the game's path-object classes stand on it.
class KynapsePathObjectBase : public Ky::PathObject {
public:
  KynapsePathObjectBase(Ky::PathObjectInfo* _Description, Ky::PathObjectConnection* _Connection,
                        Ky::PathObjectControl* _Behavior, Ky::ControlSpace* _ControlSpace)
      : Ky::PathObject(_Description, _Connection, _Behavior), ControlSpace(_ControlSpace) {}
  Ky::ControlSpace* GetControlSpace() const { return ControlSpace; }
  // The game object it belongs to.
  void* Owner = nullptr;

private:
  Ky::ControlSpace* ControlSpace;
};

// The bot handle's PathObjectState.
enum EKynapsePathObjectState : INT {
  KPOS_None = 0,
  KPOS_ClimbingLadder = 3,
  KPOS_BoardingLift = 5,
  KPOS_RidingLift = 6,
  KPOS_WaitingAtDoor = 8,
  KPOS_Jumping = 11,
};

// One family's path object and what it is made of (all owned); ladders also keep their climb.
struct FKynapsePathObjectRecord {
  Ky::PathObject* PathObject = nullptr;
  Ky::PathObjectConnection* Connection = nullptr;
  Ky::PathObjectControl* Control = nullptr;
  Ky::PathObjectInfo* Info = nullptr;
  // Kit space.
  FVector Bottom;
  FVector Top;
  FVector Direction;
  INT Id = 0;
  TArray<FVector> Entrances;
};

// The kind names of the information blocks.
extern const char* const KynapseDoorKind;
extern const char* const KynapseJumpKind;
extern const char* const KynapseLadderKind;
extern const char* const KynapseLiftKind;

// What the four components share: their records, made at begin play (once: a component holding
// records makes none again) and destroyed on detachment for good.
class FKynapsePathObjectRecords {
public:
  TArray<FKynapsePathObjectRecord> Records;

  // Adds each record's path object to the kit world; a refused one is destroyed again.
  void Register(Ky::World& _KitWorld);
  // Takes every path object out of its world and destroys the records.
  void DestroyAll();
};

class UKynapseDoorPathObjectComponent : public UActorComponent {
  DECLARE_CLASS(UKynapseDoorPathObjectComponent, UActorComponent, 0, KynapseEngine)

public:
  NOT_REFLECTED FKynapsePathObjectRecords mPathObjects;

  void BeginPlay() override;
  void BeginDestroy() override;

protected:
  void Detach() override;
};

class UKynapseJumpPathObjectComponent : public UActorComponent {
  DECLARE_CLASS(UKynapseJumpPathObjectComponent, UActorComponent, 0, KynapseEngine)

public:
  NOT_REFLECTED FKynapsePathObjectRecords mPathObjects;

  void BeginPlay() override;
  void BeginDestroy() override;

protected:
  void Detach() override;
};

class UKynapseLadderPathObjectComponent : public UActorComponent {
  DECLARE_CLASS(UKynapseLadderPathObjectComponent, UActorComponent, 0, KynapseEngine)

public:
  NOT_REFLECTED FKynapsePathObjectRecords mPathObjects;

  void BeginPlay() override;
  void BeginDestroy() override;

protected:
  void Detach() override;
};

class UKynapseLiftPathObjectComponent : public UActorComponent {
  DECLARE_CLASS(UKynapseLiftPathObjectComponent, UActorComponent, 0, KynapseEngine)

public:
  NOT_REFLECTED FKynapsePathObjectRecords mPathObjects;

  void BeginPlay() override;
  void BeginDestroy() override;

protected:
  void Detach() override;
};

class AKynapseDoor : public ADoorMarker {
  DECLARE_CLASS(AKynapseDoor, ADoorMarker, CLASS_Placeable | CLASS_Config, KynapseEngine)

public:
  // The direction through the door.
  FRotator DoorDir;
  TArray<UKynapsePathdataFamily*> NavFamilies;
  UKynapseDoorPathObjectComponent* PathObjectComponent = nullptr;
  UArrowComponent* DirectionArrow = nullptr;

  AKynapseDoor();
  // An edited "DoorDir" turns the arrow.
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
};

class AKynapseJumpEnd : public AActor {
  DECLARE_CLASS(AKynapseJumpEnd, AActor, CLASS_Placeable | CLASS_Config, KynapseEngine)
};

class AKynapseJumpStart : public AActor {
  DECLARE_CLASS(AKynapseJumpStart, AActor, CLASS_Placeable | CLASS_Config, KynapseEngine)

public:
  AKynapseJumpEnd* JumpEnd = nullptr;
  BITFIELD bTwoWay : 1 = 0;
  TArray<UKynapsePathdataFamily*> NavFamilies;
  UKynapseJumpPathObjectComponent* PathObjectComponent = nullptr;

  AKynapseJumpStart();
};

class AKynapseLadder : public ALadder {
  DECLARE_CLASS(AKynapseLadder, ALadder, CLASS_Placeable | CLASS_Config, KynapseEngine)

public:
  TArray<UKynapsePathdataFamily*> NavFamilies;
  UKynapseLadderPathObjectComponent* PathObjectComponent = nullptr;

  AKynapseLadder();
};

class AKynapseLiftExit : public ALiftExit {
  DECLARE_CLASS(AKynapseLiftExit, ALiftExit, CLASS_Placeable | CLASS_Config, KynapseEngine)

public:
  TArray<UKynapsePathdataFamily*> NavFamilies;
  UKynapseLiftPathObjectComponent* PathObjectComponent = nullptr;

  AKynapseLiftExit();
};

// The bounding box of an actor's primitive components (its location alone without one).
FBox GetKynapseActorBox(const AActor* _Actor);

void RegisterKynapsePathObjectsNatives(FNativePackageContents& P);
