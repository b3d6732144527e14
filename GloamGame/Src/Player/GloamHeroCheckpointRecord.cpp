// The hero's checkpoint record: its components' sub-records in a fixed order (the 3C manager's
// carries the running move), then its posture, the level it stands in, its facing, its mesh, its
// variation and its body variation. Reading goes in the same order; the record
// comes from a save file, so a short or damaged one leaves the hero as it was.
#include "GloamPawn_Hero.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamCameraAimComponent.h"
#include "3C/GloamHeadHeightComponent.h"
#include "GloamEquipment.h"
#include "GloamPawnWorldQueries.h"
#include "GloamFocusModeComponent.h"
#include "GloamHeroComponents.h"
#include "GloamInventorySystem.h"
#include "GloamRecordArchives.h"
#include "GloamSkeletalMeshComponent.h"
#include "GloamWeaponSelectorComponent.h"
#include "UnMaterial.h"
#include "UnObjPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

#include <cmath>

namespace {

// The name of the object's outermost package; "<uninitialized>" for an object whose name is unset.
FName OutermostPackageName(const UObject* _Object) {
  if (!_Object) return NAME_None;
  const UObject* Outermost = _Object->GetOutermost();
  if (!Outermost || Outermost->GetFName().IsNone()) return FName(TEXT("<uninitialized>"));
  return Outermost->GetFName();
}

// The sub-records every owner writes; a missing owner writes nothing and reads nothing, which is a
// fault of the hero's set-up (the components come from its defaults).
template <class T> void SerializeSubRecord(T* _Owner, FArchive& Ar) {
  if (!_Owner) return;
  if (Ar.IsLoading()) _Owner->CheckpointRead(Ar);
  else _Owner->CheckpointWrite(Ar);
}

// The weapon selector's chosen and quick-select slots and the breakable he carries.
void SerializeSelector(UGloamWeaponSelectorComponent* _Selector, FArchive& Ar) {
  if (!_Selector) return;
  if (Ar.IsLoading()) _Selector->LoadSelectorState(Ar);
  else _Selector->SaveSelectorState(Ar);
}

// The inventory keeps its share as a game-wide manager does.
void SerializeSubRecord(UGloamInventorySystem* _Inventory, FArchive& Ar) {
  if (!_Inventory) return;
  if (Ar.IsLoading()) _Inventory->ReadCheckpointData(Ar);
  else _Inventory->WriteCheckpointData(Ar);
}

// Without a component the value is still written and read past, so the record keeps one layout.
void SerializeStamina(UGloamStaminaComponent* _Stamina, FArchive& Ar) {
  if (_Stamina) {
    if (Ar.IsLoading()) _Stamina->LoadCheckpointRecord(Ar);
    else _Stamina->SaveCheckpointRecord(Ar);
    return;
  }
  FLOAT Value = 0.f;
  Ar << Value;
}

// The head height and the aim are plain values: a missing component still writes and reads its
// share, so the record keeps one layout.
void SerializeHeight(UGloamHeadHeightComponent* _Height, FArchive& Ar) {
  if (_Height) {
    if (Ar.IsLoading()) _Height->LoadHeight(Ar);
    else _Height->SaveHeight(Ar);
    return;
  }
  FLOAT Value = 0.f;
  Ar << Value;
}

void SerializeAim(UGloamCameraAimComponent* _Aim, FArchive& Ar) {
  if (_Aim) {
    if (Ar.IsLoading()) _Aim->LoadAim(Ar);
    else _Aim->SaveAim(Ar);
    return;
  }
  INT Axes[3] = {0, 0, 0};
  Ar << Axes[0] << Axes[1] << Axes[2];
}

void SerializeBodyVariation(FGloamBodyVariation& _Body, FArchive& Ar) {
  Ar << _Body.mMaterialSlotParams << _Body.mVariationHiddenSections << _Body.mHiddenSections << _Body.mHiddenMaterials;
}

// Section and material indices from a save name slots of the mesh; a negative one is damage.
UBOOL AreBodyIndicesSane(const FGloamBodyVariation& _Body) {
  for (const TArray<INT>* List :
       {&_Body.mMaterialSlotParams, &_Body.mVariationHiddenSections, &_Body.mHiddenSections, &_Body.mHiddenMaterials}) {
    for (const INT Index : *List) {
      if (Index < 0) return FALSE;
    }
  }
  return TRUE;
}

}  // namespace

FName AGloamPawn_Hero::FindRecordLevelName() const {
  if (!mStoredLevelName.IsNone()) return mStoredLevelName;
  if (!Base) return NAME_None;
  if (Base != (AActor*)GetWorldInfo()) return OutermostPackageName(Base);
  // Standing on the world itself: what the floor test finds below.
  FVector FloorLocation;
  FCheckResult Hit;
  if (!SnapPawnToFloor(const_cast<AGloamPawn_Hero*>(this), FALSE, &FloorLocation, &Hit)) return NAME_None;
  if (Hit.Component) {
    const UObject* Owner = Hit.Component->GetOwner();
    return OutermostPackageName(Owner ? Owner : Hit.Component);
  }
  return OutermostPackageName(Hit.Actor);
}

void AGloamPawn_Hero::SerializeCheckpointRecord(FArchive& Ar) {
  SerializeSubRecord(m3CComponentManager, Ar);
  SerializeSubRecord(mHealthComponent, Ar);
  SerializeStamina(mStaminaComponent, Ar);
  SerializeHeight(mHeadHeightComponent, Ar);
  SerializeSubRecord(mFirstPersonBody, Ar);
  SerializeSubRecord(mFocusComponent, Ar);
  SerializeAim(mCameraAimComponent, Ar);
  SerializeSubRecord(mRotationControl, Ar);
  SerializeSubRecord(mInventory, Ar);
  SerializeSubRecord(mEquipment, Ar);
  INT bCrouched = IsHeroCrouched() ? 1 : 0;
  Ar << bCrouched;
  FName Level = FindRecordLevelName();
  Ar << Level;
  FVector Facing = Rotation.Vector();
  Ar << Facing;
  TArray<UObject*> Materials;
  UObject* SkeletalMesh = nullptr;
  if (Mesh) {
    for (UMaterialInterface* Material : Mesh->Materials) Materials.AddItem(Material);
    SkeletalMesh = Mesh->SkeletalMesh;
  }
  Ar << Materials << SkeletalMesh;
  INT VariationIndex = GetVariationIndex();
  Ar << VariationIndex;
  SerializeSelector(mWeaponSelectorComponent, Ar);
  SerializeBodyVariation(mBodyVariation, Ar);
}

void AGloamPawn_Hero::WriteCheckpointRecord(TArray<BYTE>& _Record) {
  // The writer overwrites from the start and keeps what lies beyond: a reused array would carry
  // the end of an older record.
  _Record.Empty();
  ::CreateCheckpointRecord(_Record, [this](FArchive& Ar) { SerializeCheckpointRecord(Ar); });
}

// What the record reads into: the hero's owners of the sub-records, and the hero's own values.
struct FGloamHeroRecordTargets {
  UGloam3CComponentManager* Manager = nullptr;
  UGloamHealthComponent* Health = nullptr;
  UGloamStaminaComponent* Stamina = nullptr;
  UGloamHeadHeightComponent* Height = nullptr;
  UGloamFirstPersonBody* Body = nullptr;
  UGloamFocusModeComponent* Focus = nullptr;
  UGloamCameraAimComponent* Aim = nullptr;
  UGloamRotationControl* Rotation = nullptr;
  UGloamInventorySystem* Inventory = nullptr;
  UGloamEquipment* Equipment = nullptr;
  UGloamWeaponSelectorComponent* Selector = nullptr;
  INT bCrouched = 0;
  FName Level;
  FVector Facing;
  TArray<UObject*> Materials;
  UObject* SkeletalMesh = nullptr;
  INT VariationIndex = -1;
  FGloamBodyVariation Variation;

  UBOOL Read(const TArray<BYTE>& _Record) {
    return ::ApplyCheckpointRecord(_Record, [&](FArchive& Ar) {
      SerializeSubRecord(Manager, Ar);
      SerializeSubRecord(Health, Ar);
      SerializeStamina(Stamina, Ar);
      SerializeHeight(Height, Ar);
      SerializeSubRecord(Body, Ar);
      SerializeSubRecord(Focus, Ar);
      SerializeAim(Aim, Ar);
      SerializeSubRecord(Rotation, Ar);
      SerializeSubRecord(Inventory, Ar);
      SerializeSubRecord(Equipment, Ar);
      Ar << bCrouched << Level << Facing << Materials << SkeletalMesh << VariationIndex;
      SerializeSelector(Selector, Ar);
      SerializeBodyVariation(Variation, Ar);
    });
  }
  // What a damaged save could hold that the reads above cannot refuse on their own.
  UBOOL IsSane() const {
    return (bCrouched == 0 || bCrouched == 1) && VariationIndex >= -1 && std::isfinite(Facing.X) && std::isfinite(Facing.Y) &&
           std::isfinite(Facing.Z) &&
           AreBodyIndicesSane(Variation);
  }
};

namespace {
// A fresh object of the owner's class to read a trial copy into; null without an owner.
template <class T> T* TrialCopy(T* _Owner) {
  return _Owner ? ConstructObject<T>(_Owner->GetClass(), UObject::GetTransientPackage()) : nullptr;
}
}  // namespace

UBOOL AGloamPawn_Hero::LoadCheckpointRecord(const TArray<BYTE>& _Record) {
  // A trial read into fresh copies first: the hero changes only when the whole record reads. The
  // plain values (head height, aim) are read past without a component.
  FGloamHeroRecordTargets Trial;
  Trial.Manager = TrialCopy(m3CComponentManager);
  Trial.Health = TrialCopy(mHealthComponent);
  Trial.Stamina = TrialCopy(mStaminaComponent);
  Trial.Body = TrialCopy(mFirstPersonBody);
  Trial.Focus = TrialCopy(mFocusComponent);
  Trial.Rotation = TrialCopy(mRotationControl);
  Trial.Inventory = TrialCopy(mInventory);
  // A trial copy is no live manager: it must not join the game's checkpoint record.
  if (Trial.Inventory) Trial.Inventory->UnregisterGloamManager();
  Trial.Equipment = TrialCopy(mEquipment);
  // A copy without its machine reads the selector's share past.
  Trial.Selector = TrialCopy(mWeaponSelectorComponent);
  if (!Trial.Read(_Record) || !Trial.IsSane()) {
    debugf(NAME_Warning, TEXT("%s: damaged checkpoint record (%d bytes) ignored; the hero stays as it spawned"),
           *GetName(), _Record.Num());
    return FALSE;
  }
  FGloamHeroRecordTargets Real;
  Real.Manager = m3CComponentManager;
  Real.Health = mHealthComponent;
  Real.Stamina = mStaminaComponent;
  Real.Height = mHeadHeightComponent;
  Real.Body = mFirstPersonBody;
  Real.Focus = mFocusComponent;
  Real.Aim = mCameraAimComponent;
  Real.Rotation = mRotationControl;
  Real.Inventory = mInventory;
  Real.Equipment = mEquipment;
  Real.Selector = mWeaponSelectorComponent;
  Real.Read(_Record);
  if (mWeaponSelectorComponent) mWeaponSelectorComponent->RefreshAll();
  mStoredLevelName = Real.Level;
  if (Real.bCrouched != 0) {
    // Crouching shrinks the cylinder, which must not move the hero off the saved place.
    const FVector Saved = Location;
    SetCrouched(TRUE, TRUE);
    ApplyCrouchedCollision();
    SetLocation(Saved);
  } else {
    SetCrouched(FALSE, TRUE);
  }
  // Upright, facing the saved way.
  if (!Real.Facing.IsNearlyZero()) SetRotation(FRotator(0, Real.Facing.Rotation().Yaw, 0));
  if (Mesh) {
    if (USkeletalMesh* Asset = Cast<USkeletalMesh>(Real.SkeletalMesh)) Mesh->SetSkeletalMesh(Asset);
    // Materials only for the mesh's own slots: a longer list from a save is cut, not grown into.
    const UGloamSkeletalMesh* Game = Cast<UGloamSkeletalMesh>(Mesh->SkeletalMesh);
    const INT Slots = Max(Mesh->Materials.Num(), Game ? Game->mMaterials.Num() : 0);
    if (Real.Materials.Num() > Slots) {
      debugf(NAME_Warning, TEXT("%s: %d checkpoint materials for %d slots; the rest are dropped"), *GetName(),
             Real.Materials.Num(), Slots);
    }
    for (INT Index = 0; Index < Min(Real.Materials.Num(), Slots); ++Index) {
      UMaterialInterface* Material = Cast<UMaterialInterface>(Real.Materials(Index));
      if (!Material) continue;
      if (Index >= Mesh->Materials.Num()) Mesh->Materials.AddZeroed(Index + 1 - Mesh->Materials.Num());
      Mesh->Materials(Index) = Material;
    }
  }
  if (!SetVariationIndex(Real.VariationIndex)) {
    debugf(NAME_Warning, TEXT("%s: checkpoint variation %d is not one of the mesh's; none is used"), *GetName(),
           Real.VariationIndex);
    SetVariationIndex(-1);
  }
  SetMaterialSlotParams(Real.Variation);
  return TRUE;
}

void AGloamPawn_Hero::CreateCheckpointRecord(FGloamHeroCheckpointRecord& _Record) { WriteCheckpointRecord(_Record.Bytes); }

void AGloamPawn_Hero::ApplyCheckpointRecord(FGloamHeroCheckpointRecord& _Record) { LoadCheckpointRecord(_Record.Bytes); }
