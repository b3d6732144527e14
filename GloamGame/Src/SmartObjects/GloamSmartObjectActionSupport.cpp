/*
 * Helpers that smart object actions call to steer the player's look-at and field of view, start a
 * throw, and ask questions about names, distances, hits, config data, behavior trees and loot.
 * They are free functions that keep no state of their own: what they change lives in the look-at
 * controller, the camera and its FOV modifier, or the thrown object. The look-at and FOV starters
 * first find a named entry in the object's config data and pass its settings on. Failed lookups
 * end quietly, with no change or with a null or FALSE result.
 */
#include "GloamSmartObjectActionSupport.h"

#include "3C/GloamPlayerLookAtController.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataKinds.h"
#include "GSOBreakable.h"
#include "GSOLogicImplementor.h"
#include "GloamCamera.h"
#include "GloamCameraModifiers.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnActor.h"
#include "UnAnimTree.h"
#include "UnController.h"
#include "UnPawn.h"
#include "UnSkeletalMeshComponent.h"

namespace {

// The field-of-view modifier of the player's camera: given the camera, its controller or its pawn.
UGloamCameraModifier_FOV* FindFOVModifier(AActor* _Player) {
  // A camera is used directly. For other actors the way leads through a controller: the pawn's
  // own, or the actor itself when it is one.
  auto* Camera = Cast<AGloamCamera>(_Player);
  if (!Camera) {
    auto* Pawn = Cast<APawn>(_Player);
    const AController* Controller = Pawn ? Pawn->Controller : Cast<AController>(_Player);
    Camera = GetGloamCamera(Controller);
  }
  return Camera ? Cast<UGloamCameraModifier_FOV>(Camera->FindModifierOfClass(UGloamCameraModifier_FOV::StaticClass())) : nullptr;
}

// Gives null when the object, the group's FOV data or the named entry is absent, so callers need
// just one test.
const FGSOFOVEntry* FindFOVEntry(IGloamSmartObjectInterface* _SmartObject, FName _Group, FName _EntryName) {
  const auto* Data = _SmartObject ? Cast<UGSOConfigDataFOV>(_SmartObject->FindConfigDataType(UGSOConfigDataFOV::StaticClass(), _Group)) : nullptr;
  return Data ? Data->FindEntry(_EntryName) : nullptr;
}

// Compares by identity, so _Item may be an object of any class; one that is no stack simply
// matches nothing.
UBOOL HoldsStack(const TArray<UGSOBehaviorExecutionStack*>& _Stacks, const UObject* _Item) {
  for (const UGSOBehaviorExecutionStack* Stack : _Stacks) {
    if (Stack == _Item) return TRUE;
  }
  return FALSE;
}

}  // namespace

void StartPlayerLookAt(AGloamPawn_Hero* _Player, IGloamSmartObjectInterface* _SmartObject, FName _Group, FName _EntryName, BYTE _Mode,
                       FLOAT _BlendTime, UBOOL _bFlag) {
  UGloamPlayerLookAtController* Controller = _Player ? _Player->mLookAtController : nullptr;
  if (!Controller) return;
  // Modes 1 and 2 need a target from the config data. Other modes just change how the controller
  // runs, so they skip the object, which may then be null.
  if (_Mode != 1 && _Mode != 2) {
    Controller->SetModeAndBlendTime(_Mode, _BlendTime);
    return;
  }
  // All lookups come before the first call that changes the controller, so a failed one leaves the
  // current look-at as it was.
  const auto* Data =
      _SmartObject ? Cast<UGSOConfigDataLookAt>(_SmartObject->FindConfigDataType(UGSOConfigDataLookAt::StaticClass(), _Group)) : nullptr;
  const FGSOLookAtEntry* Entry = Data ? Data->FindEntry(_EntryName) : nullptr;
  if (!Entry) return;
  // The entry's socket picks the mesh, with the main mesh as the fallback. The start location is
  // the mesh origin unless a skeletal mesh can give the socket's.
  UPrimitiveComponent* Mesh = _SmartObject->GetMesh(Entry->mSocketName);
  if (!Mesh) Mesh = _SmartObject->GetMainMesh();
  if (!Mesh) return;
  FVector Location = Mesh->GetOrigin();
  if (const auto* Skeletal = Cast<USkeletalMeshComponent>(Mesh)) Skeletal->GetSocketWorldLocationAndRotation(Entry->mSocketName, Location);
  Controller->StartLookAt(Mesh, Entry->mSocketName, Entry->mSettings, 0.f, Location, _bFlag);
  Controller->SetModeAndBlendTime(_Mode, _BlendTime);
}

void StopPlayerLookAt(AGloamPawn_Hero* _Player, FLOAT _BlendOut, FLOAT _ExtraTime, UBOOL _bFlag) {
  UGloamPlayerLookAtController* Controller = _Player ? _Player->mLookAtController : nullptr;
  if (!Controller || !Controller->IsActive()) return;
  // A look-at that is still blending is just blended out: the extra time is not used and no camera
  // event is queued.
  if (Controller->IsBlending()) {
    Controller->BlendOut(_BlendOut, _bFlag);
    return;
  }
  // The stop time is longer than the camera's blend: 0.5 with an extra time of 1 gives 2 here,
  // while the event below carries 0.5.
  Controller->Stop(_BlendOut + _ExtraTime + 0.5f);
  if (AGloamCamera* Camera = GetGloamCamera(_Player->Controller)) {
    FGloamCameraEvent Event;
    Event.mCode = 513;
    Event.mBlendTime = _BlendOut;
    Event.mFlags = 0x25;
    Camera->QueueCameraEvent(Event);
  }
}

// Changes the camera only if the entry exists and a modifier is found; the entry is looked up
// first because it supplies the target.
void ApplyPlayerFOV(AActor* _Player, IGloamSmartObjectInterface* _SmartObject, FName _Group, FName _EntryName, FLOAT _BlendTime) {
  const FGSOFOVEntry* Entry = FindFOVEntry(_SmartObject, _Group, _EntryName);
  UGloamCameraModifier_FOV* Modifier = Entry ? FindFOVModifier(_Player) : nullptr;
  if (!Modifier) return;
  Modifier->EnableModifier();
  Modifier->SetTargetFOV(Entry->mFOV, _BlendTime);
}

// The entry serves as a test here and its FOV is not read. Pass the same group and name as to
// ApplyPlayerFOV, or the modifier may stay enabled.
void RestorePlayerFOV(AActor* _Player, IGloamSmartObjectInterface* _SmartObject, FName _Group, FName _EntryName, FLOAT _BlendOutTime) {
  UGloamCameraModifier_FOV* Modifier = FindFOVEntry(_SmartObject, _Group, _EntryName) ? FindFOVModifier(_Player) : nullptr;
  if (!Modifier) return;
  // The time must be stored before the disable call, which takes no time of its own.
  Modifier->mBlendOutTime = _BlendOutTime;
  Modifier->DisableModifier(FALSE);
}

// Positive when _A is above _B: heights 250 and 200 with an offset of 10 give 60.
FLOAT GetHeightDifference(FLOAT _Offset, const FVector& _A, const FVector& _B) { return _A.Z - _B.Z + _Offset; }

// Actors that are not smart objects are ignored. For a smart object that is no breakable, the
// velocity, value and instigator are not used: it is just placed at the start and flagged.
void StartThrow(AActor* _Actor, const FVector& _Start, const FVector& _Velocity, FLOAT _Value, INT /*_Count*/, AActor* _Instigator) {
  auto* SmartObject = Cast<AGloamSmartObject>(_Actor);
  if (!SmartObject) return;
  if (auto* Breakable = Cast<AGSOBreakable>(SmartObject)) {
    // The breakable keeps its flight: the value is its gravity.
    Breakable->Throw(_Start, _Velocity, _Value, 1.f, _Instigator);
  } else {
    // Set directly: the flight sweeps from here.
    SmartObject->Location = _Start;
  }
  SmartObject->mSmartObjectFlags |= SOF_Thrown;
}

FName GetSmartObjectParameterName(FName _Key, FName _Qualifier, UPrimitiveComponent* _Mesh) {
  const auto* Skeletal = Cast<USkeletalMeshComponent>(_Mesh);
  // The qualifier counts per group only if it is set and the skeletal mesh's anim tree template
  // asks for extended names.
  const UBOOL bPerGroup = Skeletal && Skeletal->AnimTreeTemplate && Skeletal->AnimTreeTemplate->bExtendNameFromOwner && !_Qualifier.IsNone();
  // One cache with the blackboard keys: the same pair names the same parameter.
  return UGloamSmartObjectSystemComponent::GetBlackboardKey(_Key, _Qualifier, bPerGroup);
}

// Both ends of a band are inclusive, so neighbours share their border: 350 is in class 1 and in
// class 2. Distances below 30 or above 1700 are in none.
UBOOL IsInDistanceClass(INT _Class, FLOAT _Distance) {
  static constexpr FLOAT Bands[][2] = {{30.f, 100.f}, {100.f, 350.f}, {350.f, 650.f}, {650.f, 1100.f}, {1100.f, 1400.f}, {1400.f, 1700.f}};
  if (_Class < 0 || _Class >= static_cast<INT>(sizeof(Bands) / sizeof(Bands[0]))) return FALSE;
  return _Distance >= Bands[_Class][0] && _Distance <= Bands[_Class][1];
}

// One shared bit is enough: types 0x5 against mask 0x4 give TRUE. A zero mask gives FALSE.
UBOOL HitTypesIntersect(const FGloamSmartObjectHitEvent& _HitEvent, DWORD _Mask) {
  return (_HitEvent.mHitDescription.GetHitTypes() & _Mask) != 0;
}

// Takes a bit index, not a mask: 3 tests 0x8. The range test comes first because shifting a 32-bit
// value by a negative count or by 32 is undefined.
UBOOL HasHitType(const FGloamSmartObjectHitEvent& _HitEvent, INT _Bit) {
  return _Bit >= 0 && _Bit < 32 && (_HitEvent.mHitDescription.GetHitTypes() & (1u << _Bit)) != 0;
}

UGSOConfigSubDataAction* FindConfigDataEntry(IGloamSmartObjectInterface* _SmartObject, UClass* _Class, FName _Name) {
  // The global data of the object's current group (none given: "Default" or the targeted one).
  const UGSOConfigDataGlobal* Global = _SmartObject ? _SmartObject->FindConfigDataGlobal(NAME_None) : nullptr;
  // Find returns a pointer to the map's value, so both that pointer and the stored one are tested.
  // A null _Class accepts an entry of any class.
  UGSOConfigSubDataAction* const* Entry = Global ? Global->mActionMap.Find(_Name) : nullptr;
  return Entry && *Entry && (!_Class || (*Entry)->IsA(_Class)) ? *Entry : nullptr;
}

UBOOL FindTreeInstanceOf(IGloamSmartObjectInterface* _SmartObject, const UObject* _Item, UGSOBehaviorTreeInstance*& _OutInstance,
                         FName& _OutGroup) {
  // Cleared before the first return, so a FALSE result leaves null and NAME_None rather than the
  // caller's old values.
  _OutInstance = nullptr;
  _OutGroup = NAME_None;
  UGloamSmartObjectSystemComponent* Component = _SmartObject ? _SmartObject->GetSmartObjectComponent() : nullptr;
  const auto* Implementor = Component ? Cast<UGSOLogicBTImplementor>(Component->mLogicImplementor) : nullptr;
  if (!Implementor || !_Item) return FALSE;
  // An instance holds its tree, its stacks and itself.
  for (TMap<FName, UGSOBehaviorTreeInstance*>::TConstIterator It(Implementor->mTreeInstances); It; ++It) {
    // The first match in the map's iteration order wins, and its key is the group handed out.
    UGSOBehaviorTreeInstance* Instance = It.Value();
    if (!Instance) continue;
    const UBOOL bHolds = Instance == _Item || static_cast<const UObject*>(Instance->Tree) == _Item ||
                         HoldsStack(Instance->MainStacks, _Item) || HoldsStack(Instance->SecondStacks, _Item);
    if (!bHolds) continue;
    _OutInstance = Instance;
    _OutGroup = It.Key();
    return TRUE;
  }
  return FALSE;
}

UBOOL IsInLootListOfInteractingObject(APawn* _Pawn, const UGloamInventoryItemSettings* _Item) {
  IGloamSmartObjectInteractant* Interactant = InterfaceCast<IGloamSmartObjectInteractant>(_Pawn);
  AGloamSmartObject* Object = Interactant ? Interactant->GetInteractingSmartObject() : nullptr;
  UGloamSmartObjectSystemComponent* Component = Object ? Object->mSystemComponent : nullptr;
  if (!Component || !_Item) return FALSE;
  // Reads the "Default" group and accepts the data only if it is a pick-up instance; otherwise the
  // answer is FALSE.
  const auto* Loot = Cast<UGSOConfigDataPickUpInstance>(Component->FindConfigData(UGSOConfigDataPickUp::StaticClass(), FName(TEXT("Default")), TRUE));
  if (!Loot) return FALSE;
  for (INT Index = 0; Index < Loot->mInventoryItems.Num(); ++Index) {
    const FGSOLootEntry Entry = Loot->GetEntry(Index);
    // Items match by identity of the settings object, and invalid entries are passed over.
    if (Entry.IsValid() && Entry.mItem == _Item) return TRUE;
  }
  return FALSE;
}
