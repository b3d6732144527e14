// The hero's checkpoint record: its components' sub-records in a fixed order, then its posture, the
// level it stands in, its mesh and its body variation. Reading goes in the same order; the record
// comes from a save file, so a short or damaged one leaves the hero as it was.
#include "GloamPawn_Hero.h"

#include "3C/Gloam3CComponentManager.h"
#include "GloamEquipment.h"
#include "GloamFloorBelowPawn.h"
#include "GloamFocusModeComponent.h"
#include "GloamHeroComponents.h"
#include "GloamInventorySystem.h"
#include "GloamRecordArchives.h"
#include "UnMaterial.h"
#include "UnObjPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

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

void SerializeStamina(UGloamStaminaComponent* _Stamina, FArchive& Ar) {
  FLOAT Value = _Stamina ? _Stamina->GetStamina() : 0.f;
  Ar << Value;
  if (Ar.IsLoading() && !Ar.IsError() && _Stamina) _Stamina->SetStamina(Value);
}

}  // namespace

FName AGloamPawn_Hero::FindRecordLevelName() const {
  if (!mStoredLevelName.IsNone()) return mStoredLevelName;
  if (!Base) return NAME_None;
  if (Base != (AActor*)GetWorldInfo()) return OutermostPackageName(Base);
  // Standing on the world itself: what the floor test finds below.
  FVector FloorLocation;
  FCheckResult Hit;
  if (!FindFloorBelowPawn(const_cast<AGloamPawn_Hero*>(this), FALSE, FloorLocation, Hit)) return NAME_None;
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
  SerializeSubRecord(mFirstPersonBody, Ar);
  SerializeSubRecord(mFocusComponent, Ar);
  SerializeSubRecord(mRotationControl, Ar);
  SerializeSubRecord(mInventory, Ar);
  SerializeSubRecord(mEquipment, Ar);
  INT bCrouched = IsHeroCrouched() ? 1 : 0;
  Ar << bCrouched;
  FName Level = FindRecordLevelName();
  Ar << Level;
  TArray<UObject*> Materials;
  UObject* SkeletalMesh = nullptr;
  if (Mesh) {
    for (UMaterialInterface* Material : Mesh->Materials) Materials.AddItem(Material);
    SkeletalMesh = Mesh->SkeletalMesh;
  }
  Ar << Materials << SkeletalMesh;
  Ar << mBodyVariation.mMaterialSlotParams << mBodyVariation.mVariationHiddenSections
     << mBodyVariation.mHiddenSections << mBodyVariation.mHiddenMaterials;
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
  UGloamFirstPersonBody* Body = nullptr;
  UGloamFocusModeComponent* Focus = nullptr;
  UGloamRotationControl* Rotation = nullptr;
  UGloamInventorySystem* Inventory = nullptr;
  UGloamEquipment* Equipment = nullptr;
  INT bCrouched = 0;
  FName Level;
  TArray<UObject*> Materials;
  UObject* SkeletalMesh = nullptr;
  FGloamBodyVariation Variation;

  UBOOL Read(const TArray<BYTE>& _Record) {
    return ::ApplyCheckpointRecord(_Record, [&](FArchive& Ar) {
      SerializeSubRecord(Manager, Ar);
      SerializeSubRecord(Health, Ar);
      SerializeStamina(Stamina, Ar);
      SerializeSubRecord(Body, Ar);
      SerializeSubRecord(Focus, Ar);
      SerializeSubRecord(Rotation, Ar);
      SerializeSubRecord(Inventory, Ar);
      SerializeSubRecord(Equipment, Ar);
      Ar << bCrouched << Level << Materials << SkeletalMesh;
      Ar << Variation.mMaterialSlotParams << Variation.mVariationHiddenSections << Variation.mHiddenSections
         << Variation.mHiddenMaterials;
    });
  }
};

namespace {
// A fresh object of the owner's class to read a trial copy into; null without an owner.
template <class T> T* TrialCopy(T* _Owner) {
  return _Owner ? ConstructObject<T>(_Owner->GetClass(), UObject::GetTransientPackage()) : nullptr;
}
}  // namespace

UBOOL AGloamPawn_Hero::ReadCheckpointRecord(const TArray<BYTE>& _Record) {
  // A trial read into fresh copies first: the hero changes only when the whole record reads.
  FGloamHeroRecordTargets Trial;
  Trial.Manager = TrialCopy(m3CComponentManager);
  Trial.Health = TrialCopy(mHealthComponent);
  Trial.Stamina = TrialCopy(mStaminaComponent);
  Trial.Body = TrialCopy(mFirstPersonBody);
  Trial.Focus = TrialCopy(mFocusComponent);
  Trial.Rotation = TrialCopy(mRotationControl);
  Trial.Inventory = TrialCopy(mInventory);
  Trial.Equipment = TrialCopy(mEquipment);
  if (!Trial.Read(_Record) || (Trial.bCrouched != 0 && Trial.bCrouched != 1)) {
    debugf(NAME_Warning, TEXT("%s: damaged checkpoint record (%d bytes) ignored; the hero stays as it spawned"),
           *GetName(), _Record.Num());
    return FALSE;
  }
  FGloamHeroRecordTargets Real;
  Real.Manager = m3CComponentManager;
  Real.Health = mHealthComponent;
  Real.Stamina = mStaminaComponent;
  Real.Body = mFirstPersonBody;
  Real.Focus = mFocusComponent;
  Real.Rotation = mRotationControl;
  Real.Inventory = mInventory;
  Real.Equipment = mEquipment;
  Real.Read(_Record);
  mStoredLevelName = Real.Level;
  mBodyVariation = Real.Variation;
  if (Mesh) {
    if (USkeletalMesh* Asset = Cast<USkeletalMesh>(Real.SkeletalMesh)) Mesh->SetSkeletalMesh(Asset);
    for (INT Index = 0; Index < Real.Materials.Num(); ++Index) {
      UMaterialInterface* Material = Cast<UMaterialInterface>(Real.Materials(Index));
      if (!Material) continue;
      if (Index >= Mesh->Materials.Num()) Mesh->Materials.AddZeroed(Index + 1 - Mesh->Materials.Num());
      Mesh->Materials(Index) = Material;
    }
  }
  SetCrouched(Real.bCrouched != 0, TRUE);
  return TRUE;
}

void AGloamPawn_Hero::CreateCheckpointRecord(FGloamHeroCheckpointRecord& _Record) { WriteCheckpointRecord(_Record.Bytes); }

void AGloamPawn_Hero::ApplyCheckpointRecord(FGloamHeroCheckpointRecord& _Record) { ReadCheckpointRecord(_Record.Bytes); }
