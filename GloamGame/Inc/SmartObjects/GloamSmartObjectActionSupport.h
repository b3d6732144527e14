// Services that the behaviour-tree actions of smart objects share: the player's look-at and field
// of view driven by an object's configuration data, the start of a throw, animation parameter
// names, distance classes, hit-type tests, configuration-entry and tree-instance look-ups, and the
// loot test of the object a pawn interacts with.
#pragma once

#include "UnName.h"
#include "UnVector.h"

class AActor;
class AGloamPawn_Hero;
class APawn;
class UClass;
class UGSOBehaviorTreeInstance;
class UGSOConfigSubDataAction;
class UGloamInventoryItemSettings;
class UObject;
class UPrimitiveComponent;
struct FGloamSmartObjectHitEvent;
class IGloamSmartObjectInterface;

// The look-at controller's mode and blend time are always set; modes 1 and 2 also look at the
// socket that the object's UGSOConfigDataLookAt entry names.
void StartPlayerLookAt(AGloamPawn_Hero* _Player, IGloamSmartObjectInterface* _SmartObject, FName _Group, FName _EntryName, BYTE _Mode,
                       FLOAT _BlendTime, UBOOL _bFlag);
// Only while the controller is active: blends out, or stops at once and tells the camera.
void StopPlayerLookAt(AGloamPawn_Hero* _Player, FLOAT _BlendOut, FLOAT _ExtraTime, UBOOL _bFlag);
// The player: his camera, controller or pawn. Both need the object's UGSOConfigDataFOV entry.
void ApplyPlayerFOV(AActor* _Player, IGloamSmartObjectInterface* _SmartObject, FName _Group, FName _EntryName, FLOAT _BlendTime);
void RestorePlayerFOV(AActor* _Player, IGloamSmartObjectInterface* _SmartObject, FName _Group, FName _EntryName, FLOAT _BlendOutTime);

// a's height minus b's, plus the offset.
FLOAT GetHeightDifference(FLOAT _Offset, const FVector& _A, const FVector& _B);
// Places the object at the start and stores its flight; the flight itself is the kind's.
void StartThrow(AActor* _Actor, const FVector& _Start, const FVector& _Velocity, FLOAT _Value, INT _Count, AActor* _Instigator);

// "//<qualifier>/SmartObject_<key>" when the mesh's tree asks for per-group parameters and a
// qualifier is given, else "SmartObject_<key>"; built once per pair, for every object.
FName GetSmartObjectParameterName(FName _Key, FName _Qualifier, UPrimitiveComponent* _Mesh);

// Classes 0 to 5: 30-100, 100-350, 350-650, 650-1100, 1100-1400, 1400-1700, ends included.
UBOOL IsInDistanceClass(INT _Class, FLOAT _Distance);

UBOOL HitTypesIntersect(const FGloamSmartObjectHitEvent& _HitEvent, DWORD _Mask);
// Bits beyond the set are never set.
UBOOL HasHitType(const FGloamSmartObjectHitEvent& _HitEvent, INT _Bit);

// The action entry of that name, of the class, in the object's global configuration data for the
// name; null when the data or the entry is missing.
UGSOConfigSubDataAction* FindConfigDataEntry(IGloamSmartObjectInterface* _SmartObject, UClass* _Class, FName _Name);

// The tree instance of the object's behaviour-tree implementor that holds the item (its tree, one
// of its stacks, or the instance itself), and the group it is kept under.
UBOOL FindTreeInstanceOf(IGloamSmartObjectInterface* _SmartObject, const UObject* _Item, UGSOBehaviorTreeInstance*& _OutInstance,
                         FName& _OutGroup);

// Whether the object the pawn interacts with lists the item in its "Default" loot list.
UBOOL IsInLootListOfInteractingObject(APawn* _Pawn, const UGloamInventoryItemSettings* _Item);
