// The configuration data of what the hero takes: pick-ups (and mixed ammunition), containers and
// stashes, with their per-placement instances (the loot a pick-up gives, the objects a container
// holds at their sockets).
#pragma once

#include "Data/GSOConfigData.h"
#include "UnPrimitiveComponent.h"

class AActor;
class UGloamInventoryItemSettings;

class UGSOConfigDataPickUp : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataPickUp, UGSOConfigData, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;

  // The game keeps a global variable for each placed object, under its path name, that its trees
  // may test.
  BITFIELD mUseGlobalVariable : 1 = 0;
  // The pick-up's flag word: GSOPICKUP_RecordPickedUp asks that the game records it once taken.
  enum : DWORD { GSOPICKUP_RecordPickedUp = 0x1 };
  DWORD mPickUpFlags = 0;
};

class UGSOConfigDataMixedAmmo : public UGSOConfigDataPickUp {
  DECLARE_CLASS(UGSOConfigDataMixedAmmo, UGSOConfigDataPickUp, 0, GloamGame)
};

// An item and how many of it.
struct FGSOLootEntry {
  UGloamInventoryItemSettings* mItem = nullptr;
  INT mCount = 1;
  // Set once the editor has loaded it (mixed ammunition).
  BYTE mSeen = 0;

  // An item is set and the count is not negative.
  UBOOL IsValid() const { return mItem && mCount >= 0; }
};
DECLARE_STRUCT(FGSOLootEntry)

class UGSOConfigDataPickUpInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataPickUpInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  TArray<FGSOLootEntry> mInventoryItems;
  // The hand pose the hero takes it with (the group's "mGrabType").
  BYTE mGrabType = 0;

  // Entry _Index taken as a byte; {no item, 1} beyond the list.
  FGSOLootEntry GetEntry(INT _Index) const;
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
};

// The ammunition of one difficulty level.
struct FGSODifficultyAmmo {
  TArray<FGSOLootEntry> mAmmoList;
};
DECLARE_STRUCT(FGSODifficultyAmmo)

class UGSOConfigDataMixedAmmoInstance : public UGSOConfigDataPickUpInstance {
  DECLARE_CLASS(UGSOConfigDataMixedAmmoInstance, UGSOConfigDataPickUpInstance, 0, GloamGame)

public:
  // One entry per difficulty level.
  TArray<FGSODifficultyAmmo> mContainedAmmo;
  UGloamInventoryItemSettings* mProjectile = nullptr;
  // The ammunition of the running game's difficulty; run-time only.
  NOT_REFLECTED TArray<FGSOLootEntry> mAmmoList;

  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  void InitializeRuntime() override;
  // Marks every ammo entry seen; the package is marked modified when one was not.
  void PostLoad() override;
  // mProjectile offers the names of the item database's items.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
  // The ammunition of the current difficulty, the last one's beyond the list; empty without any.
  void RefreshAmmoList();
};

// What a container's type byte names.
enum : BYTE { SOContainerType_Stash = 1 };

class UGSOConfigDataContainer : public UGSOConfigData {
  DECLARE_CLASS(UGSOConfigDataContainer, UGSOConfigData, 0, GloamGame)

public:
  BYTE mContainerType = 0;
  // Its objects are simulated while they sit in it.
  BITFIELD mPhysicsContained : 1 = 0;
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

class UGSOConfigDataStashContainer : public UGSOConfigDataContainer {
  DECLARE_CLASS(UGSOConfigDataStashContainer, UGSOConfigDataContainer, 0, GloamGame)

public:
  void AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* _SmartObject) override;
};

struct FGSOContainedObject {
  FName mSocketName;
  AActor* mObject = nullptr;
};
DECLARE_STRUCT(FGSOContainedObject)

class UGSOConfigDataContainerInstance : public UGSOConfigDataInstance {
  DECLARE_CLASS(UGSOConfigDataContainerInstance, UGSOConfigDataInstance, 0, GloamGame)

public:
  TArray<FGSOContainedObject> mObjectList;

  void DumpDebugText(UGloamDebugDrawComponent* _DebugDraw) const override;
  // Also marks every object it holds as contained.
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
  UBOOL ReferencesOnlyStaticActors() override;
  // The contained objects back at their sockets: on the targetable mesh of its group, else on the
  // smart object's main mesh.
  void RefreshAttachments() override;
  // An edit of an entry's mObject: the contained objects lose their mark before it; after it an
  // entry naming the container's own smart object or a template is cleared, the others are marked.
  void PreEditChangeProperty(UProperty* PropertyAboutToChange) override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;

  // Drops the objects that are gone or not built, sets up the physics of the others when the
  // container asks for it, then attaches them.
  void InitializeRuntime() override;
  // Each live object with a socket at that socket; the objects gone are dropped.
  void RefreshComponents() override;
  // mSocketName offers the sockets of the container's meshes.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;

  UBOOL ContainsObject(const AActor* _Object) const;
  // The first entry that holds it goes, the last entry taking its place.
  void RemoveObject(const AActor* _Object);
  // At the entry's socket: on the mesh of its group, else on the smart object's main mesh; its
  // sleeping rigid bodies are woken after. FALSE when neither mesh has the socket.
  UBOOL AttachObject(const FGSOContainedObject& _Entry);
  // Appends {socket, object} unless the object is held already; a socket name that is not a valid
  // name is stored as None.
  void AddObject(AActor* _Object, FName _SocketName);
  // Null outside the list.
  AActor* GetObjectAt(INT _Index) const;
};

class UGSOConfigDataStashContainerInstance : public UGSOConfigDataContainerInstance {
  DECLARE_CLASS(UGSOConfigDataStashContainerInstance, UGSOConfigDataContainerInstance, 0, GloamGame)

public:
  // A stash holds one object at most.
  void Validate(TArray<FGSOValidationMessage>& _Messages) override;
};

// The editor's component that draws the text of a container's contents.
class UGSOConfigDataContainerDrawTextComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGSOConfigDataContainerDrawTextComponent, UPrimitiveComponent, 0, GloamGame)
};
