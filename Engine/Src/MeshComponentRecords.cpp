// What mesh components keep in level records and checkpoints: their guidance overrides and faded
// parameters, and for skeletal meshes their pose, mesh, physics asset and three flags.
#include "GuidanceData.h"
#include "UnClassBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

// FadeTime tells the state of an entry. Above 0 it is running from CurrentValue to TargetValue; at
// 0 it rests at CurrentValue and the other two values mean nothing.
IMPLEMENT_STRUCT(FMeshParameterFade, Engine) {
  PROPERTY(ParameterIndex);
  PROPERTY(CurrentValue);
  PROPERTY(TargetValue);
  PROPERTY(FadeTime);
  PROPERTY(FadeStartTime);
}
// A parameter as recorded: one final value without any timing.
IMPLEMENT_STRUCT(FMeshParameterValue, Engine) {
  PROPERTY(ParameterIndex);
  PROPERTY(Value);
}
// The three override lists belong to guidance kinds 0, 1 and 2, as OverrideList maps them.
IMPLEMENT_STRUCT(FMeshComponentPersistentRecord, Engine) {
  PROPERTY(GuidanceOverrides0);
  PROPERTY(GuidanceOverrides1);
  PROPERTY(GuidanceOverrides2);
  PROPERTY(ParameterValues);
  PROPERTY(ExtraValues);
}
IMPLEMENT_STRUCT(FSkeletalMeshComponentPersistentRecord, Engine) {
  PROPERTY(LocalBoneTransforms);
  PROPERTY(SkeletalMeshName);
  PROPERTY(PhysicsAssetName);
  PROPERTY_INT(Flags);
  PROPERTY(MeshComponentRecord);
}

namespace {

// Uses the component's own world, else GWorld, and gives 0 when there is no world info. Fades are
// started and advanced by this same clock.
FLOAT WorldTimeOf(const UActorComponent* _Component) {
  const UWorld* World = _Component->GetWorld() ? _Component->GetWorld() : GWorld;
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

// Any kind other than 0 and 1 gets the third list, so callers must keep the kind in range.
TArray<FString>& OverrideList(FMeshComponentPersistentRecord& _Record, INT _Kind) {
  return _Kind == 0 ? _Record.GuidanceOverrides0 : _Kind == 1 ? _Record.GuidanceOverrides1 : _Record.GuidanceOverrides2;
}

}  // namespace

// -- Faded parameters -----------------------------------------------------------------------------

void UMeshComponent::SetFadedParameter(INT ParameterIndex, FLOAT Value, FLOAT FadeTime) {
  // An index out of range is dropped before an entry is made for it. The new value shows at once,
  // while SetPrimitiveParameter waits for a commit or the next tick.
  if (ParameterIndex < 0 || ParameterIndex >= NumFadedParameters) return;
  StoreFadedParameter(ParameterIndex, Value, FadeTime);
  UpdateParameterFades();
}

// Does not check the index; both callers do so first. It changes the entry and marks the
// component, and leaves RenderParameters to UpdateParameterFades.
void UMeshComponent::StoreFadedParameter(INT ParameterIndex, FLOAT Value, FLOAT FadeTime) {
  FMeshParameterFade* Entry = nullptr;
  for (FMeshParameterFade& Fade : FadedParameters) {
    if (Fade.ParameterIndex == ParameterIndex) Entry = &Fade;
  }
  if (!Entry) {
    Entry = &FadedParameters(FadedParameters.AddItem(FMeshParameterFade()));
    // A new parameter fades in from 0.
    Entry->ParameterIndex = ParameterIndex;
  }
  // A fade time that is zero, negative or not finite sets the value at once. An infinite time
  // would otherwise never finish and keep the component updating.
  if (FadeTime > 0.f && appIsFinite(FadeTime)) {
    Entry->TargetValue = Value;
    Entry->FadeTime = FadeTime;
    // CurrentValue is left alone here because it is the value the fade starts from.
    Entry->FadeStartTime = WorldTimeOf(this);
  } else {
    Entry->CurrentValue = Value;
    Entry->TargetValue = 0.f;
    Entry->FadeTime = 0.f;
    Entry->FadeStartTime = 0.f;
  }
  bRenderParametersDirty = TRUE;
  // Cleared even for a value set at once; the next update finds out whether anything is still
  // running.
  bParameterFadesSettled = FALSE;
}

// Stores without gathering, so several parameters can be set and then shown by a single
// CommitPrimitiveParameters. Other kinds of primitive are ignored.
void SetPrimitiveParameter(UPrimitiveComponent* Mesh, INT ParameterIndex, FLOAT Value, FLOAT Fade) {
  auto* MeshComponent = Cast<UMeshComponent>(Mesh);
  if (!MeshComponent || ParameterIndex < 0 || ParameterIndex >= UMeshComponent::NumFadedParameters) return;
  MeshComponent->StoreFadedParameter(ParameterIndex, Value, Fade);
}

// Does nothing when no parameter changed since the last update.
void CommitPrimitiveParameters(UPrimitiveComponent* Mesh) {
  auto* MeshComponent = Cast<UMeshComponent>(Mesh);
  if (MeshComponent && MeshComponent->bRenderParametersDirty) MeshComponent->UpdateParameterFades();
}

// Rebuilds RenderParameters from the entries: finished fades are settled first, then the value for
// the present time is worked out for each valid index.
void UMeshComponent::UpdateParameterFades() {
  const FLOAT Now = WorldTimeOf(this);
  UBOOL bRunning = FALSE;
  // Starting from zero makes a parameter without an entry show 0 and not a value left from before.
  for (FLOAT& Value : RenderParameters) Value = 0.f;
  for (FMeshParameterFade& Fade : FadedParameters) {
    if (Fade.FadeTime > 0.f) {
      const FLOAT Alpha = (Now - Fade.FadeStartTime) / Fade.FadeTime;
      if (Alpha >= 1.f) {
        // The target becomes the resting value, and the zero FadeTime below marks the entry as
        // settled. A fade of 2 seconds begun at 10 settles in the first update at 12 or later.
        Fade.CurrentValue = Fade.TargetValue;
        Fade.TargetValue = Fade.FadeTime = Fade.FadeStartTime = 0.f;
      }
    }
    bRunning |= Fade.FadeTime > 0.f;
    // Comes after the fade has been advanced, so such an entry can still settle, but it must not
    // write outside the array.
    if (Fade.ParameterIndex < 0 || Fade.ParameterIndex >= NumFadedParameters) continue;
    FLOAT Shown = Fade.CurrentValue;
    if (Fade.FadeTime > 0.f) {
      // The lower bound matters when the world's time is behind the start time, for instance in
      // another world: the fade then shows its start value.
      const FLOAT Alpha = Clamp((Now - Fade.FadeStartTime) / Fade.FadeTime, 0.f, 1.f);
      // From 0 to 1 over 2 seconds, started at 10: at 10.5 Alpha is 0.25 and 0.25 is shown.
      // CurrentValue is not overwritten, as each later step is measured from it.
      Shown = Fade.CurrentValue + (Fade.TargetValue - Fade.CurrentValue) * Alpha;
    }
    RenderParameters[Fade.ParameterIndex] = Shown;
  }
  bRenderParametersDirty = FALSE;
  // Once set, Tick stops updating until StoreFadedParameter clears it.
  bParameterFadesSettled = !bRunning;
}

void UMeshComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  // A mesh tinted once keeps its parameters for good: once their fades have run out, each frame
  // would gather the same values again.
  if (FadedParameters.Num() > 0 && (bRenderParametersDirty || !bParameterFadesSettled)) UpdateParameterFades();
}

// -- Mesh component records -----------------------------------------------------------------------

UBOOL UMeshComponent::ShouldSaveForPersistency() { return FadedParameters.Num() > 0; }

UBOOL UMeshComponent::ShouldSaveForCheckpoint() { return ShouldSaveForPersistency(); }

// Appends to the lists in the record without clearing them, so the record should come in empty.
// Materials are kept by path name, to be looked up again when applied.
void UMeshComponent::CreateMeshComponentPersistentRecord(FMeshComponentPersistentRecord& Record) {
  if (GuidanceKey && (GuidanceKey->RecordFlags & FGuidanceDataRecord::RECORDFLAG_HasGuidanceMaterials)) {
    for (INT Kind = 0; Kind < GUIDANCE_NumKinds; ++Kind) {
      const TArray<UGuidanceMaterial*>* Materials = FGuidanceMaterialRegistry::Get().Find(GuidanceKey, Kind);
      if (!Materials) continue;
      for (const UGuidanceMaterial* Material : *Materials) {
        if (Material) OverrideList(Record, Kind).AddItem(Material->GetPathName());
      }
    }
  }
  for (const FMeshParameterFade& Fade : FadedParameters) {
    FMeshParameterValue Value;
    Value.ParameterIndex = (BYTE)Fade.ParameterIndex;
    // A running fade is recorded at its target: one from 0 to 1, saved halfway, is stored as 1 and
    // comes back finished.
    Value.Value = Fade.FadeTime <= 0.f ? Fade.CurrentValue : Fade.TargetValue;
    Record.ParameterValues.AddItem(Value);
  }
}

// Finds objects already in memory and loads none. Names without an object are skipped, so the
// result can be shorter than the list of names.
void UMeshComponent::ResolveGuidanceMaterials(const TArray<FString>& Names, TArray<UGuidanceMaterial*>& OutMaterials) const {
  OutMaterials.Empty();
  for (const FString& Name : Names) {
    if (UGuidanceMaterial* Material = FindObject<UGuidanceMaterial>(ANY_PACKAGE, *Name)) OutMaterials.AddItem(Material);
  }
}

// Overrides and parameters are treated differently when the record has none: the overrides of the
// key are removed, while the present parameters are kept.
void UMeshComponent::ApplyMeshComponentPersistentRecord(FMeshComponentPersistentRecord& Record) {
  if (GuidanceKey) {
    FGuidanceMaterialRegistry& Registry = FGuidanceMaterialRegistry::Get();
    UBOOL bAny = FALSE;
    for (INT Kind = 0; Kind < GUIDANCE_NumKinds; ++Kind) {
      TArray<UGuidanceMaterial*> Materials;
      ResolveGuidanceMaterials(OverrideList(Record, Kind), Materials);
      bAny = bAny || Materials.Num() > 0;
      // Replaces the list even with an empty one, so overrides made since the record was taken do
      // not survive.
      Registry.FindOrAdd(GuidanceKey, Kind) = Materials;
    }
    // A key whose three lists are empty has no overrides at all.
    if (bAny) {
      GuidanceKey->RecordFlags |= FGuidanceDataRecord::RECORDFLAG_HasGuidanceMaterials;
    } else {
      Registry.Remove(GuidanceKey);
      GuidanceKey->RecordFlags &= ~FGuidanceDataRecord::RECORDFLAG_HasGuidanceMaterials;
    }
  }
  if (Record.ParameterValues.Num() == 0) return;
  FadedParameters.Empty(Record.ParameterValues.Num());
  // Zeroed entries have no fade time, so the values filled in below are at rest.
  FadedParameters.AddZeroed(Record.ParameterValues.Num());
  for (INT Index = 0; Index < Record.ParameterValues.Num(); ++Index) {
    FadedParameters(Index).ParameterIndex = Record.ParameterValues(Index).ParameterIndex;
    FadedParameters(Index).CurrentValue = Record.ParameterValues(Index).Value;
  }
  bRenderParametersDirty = TRUE;
  // Run here so that the restored values are in RenderParameters without waiting for a tick.
  UpdateParameterFades();
}

// -- Skeletal mesh component records --------------------------------------------------------------

UBOOL USkeletalMeshComponent::ShouldSaveForPersistency() {
  // Unlike the base class, a skeletal mesh is also saved for its guidance overrides alone.
  return FadedParameters.Num() > 0 ||
         (GuidanceKey && (GuidanceKey->RecordFlags & FGuidanceDataRecord::RECORDFLAG_HasGuidanceMaterials));
}

UBOOL USkeletalMeshComponent::ShouldSaveForCheckpoint() { return ShouldSaveForPersistency(); }

void USkeletalMeshComponent::CreateSkeletalMeshComponentPersistentRecord(FSkeletalMeshComponentPersistentRecord& Record,
                                                                         UBOOL bWithMesh) {
  CreateMeshComponentPersistentRecord(Record.MeshComponentRecord);
  // Without a mesh, or when the caller wants none, the names, flags and pose in the record stay as
  // they came in.
  if (!SkeletalMesh || !bWithMesh) return;
  // The name is stored without its package; applying the record searches every package for it.
  Record.SkeletalMeshName = SkeletalMesh->GetFName();
  Record.PhysicsAssetName = PhysicsAsset ? PhysicsAsset->GetFName() : NAME_None;
  Record.Flags = 0;
  if (bUpdateSkelWhenNotRendered) Record.Flags |= FSkeletalMeshComponentPersistentRecord::Flag_UpdateSkelWhenNotRendered;
  if (bPauseAnims) Record.Flags |= FSkeletalMeshComponentPersistentRecord::Flag_PauseAnims;
  if (bClothKeepSimulating) Record.Flags |= FSkeletalMeshComponentPersistentRecord::Flag_ClothKeepSimulating;
  Record.LocalBoneTransforms = LocalAtoms;
}

// The order matters: the mesh is restored before the pose, because the pose is checked against the
// skeleton of the mesh then in place.
void USkeletalMeshComponent::ApplySkeletalMeshComponentPersistentRecord(FSkeletalMeshComponentPersistentRecord& Record) {
  ApplyMeshComponentPersistentRecord(Record.MeshComponentRecord);
  bPauseAnims = (Record.Flags & FSkeletalMeshComponentPersistentRecord::Flag_PauseAnims) ? 1 : 0;
  bClothKeepSimulating = (Record.Flags & FSkeletalMeshComponentPersistentRecord::Flag_ClothKeepSimulating) != 0;
  bUpdateSkelWhenNotRendered =
      (Record.Flags & FSkeletalMeshComponentPersistentRecord::Flag_UpdateSkelWhenNotRendered) ? 1 : 0;
  // A name that finds nothing leaves the mesh, or the physics asset, as it is.
  if (!Record.SkeletalMeshName.IsNone()) {
    USkeletalMesh* Mesh = FindObject<USkeletalMesh>(ANY_PACKAGE, *Record.SkeletalMeshName.ToString());
    // The mesh already in use is not set again.
    if (Mesh && Mesh != SkeletalMesh) SetSkeletalMesh(Mesh);
  }
  if (!Record.PhysicsAssetName.IsNone()) {
    if (UPhysicsAsset* Asset = FindObject<UPhysicsAsset>(ANY_PACKAGE, *Record.PhysicsAssetName.ToString())) {
      PhysicsAsset = Asset;
    }
  }
  // A pose of another skeleton is no pose of this one.
  if (Record.LocalBoneTransforms.Num() > 0 && SkeletalMesh &&
      Record.LocalBoneTransforms.Num() == SkeletalMesh->RefSkeleton.Num()) {
    // The bone count is the whole test: 40 stored transforms are ignored on a mesh with 42 bones.
    LocalAtoms = Record.LocalBoneTransforms;
    RefreshBoneTransforms();
  }
}
