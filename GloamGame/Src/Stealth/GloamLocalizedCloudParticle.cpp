/*
 * Exposes the settings of a localized cloud to the engine's property system and keeps the values
 * derived from them consistent. Loading clamps the settings; an edit clamps them and then rebuilds
 * the render data, since the sprite meshes are generated from the levels of detail. The render
 * data holds one entry per level in order, then the far level last, and the scene proxy indexes it
 * by that layout. Old entries are handed to the rendering thread for deletion.
 */
#include "GloamLocalizedCloudParticle.h"

#include "GloamLocalizedCloudRendering.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnMaterial.h"

namespace {

// The storage kept for cloud types whatever their number.
constexpr INT ReservedTypes = 32;

}  // namespace

IMPLEMENT_STRUCT(FGloamLocalizedCloudLOD, GloamGame) {
  PROPERTY(CapAngle, CPF_Edit);
  PROPERTY(Resolution, CPF_Edit);
  PROPERTY(SpriteSize, CPF_Edit);
  PROPERTY(CurveA, CPF_Edit);
  PROPERTY(CurveB, CPF_Edit);
  PROPERTY(CurveC, CPF_Edit);
  PROPERTY(LodDistance, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamLocalizedCloudType, GloamGame) {
  PROPERTY(Name, CPF_Edit);
  PROPERTY(TemperatureRelaxRate, CPF_Edit);
  // Derived by Sanitize, so it is not editable; the same goes for AgeRate below.
  PROPERTY(RelaxStep);
  PROPERTY(NeutralTemperature, CPF_Edit);
  PROPERTY(ColorScale, CPF_Edit);
  PROPERTY(ColorBias, CPF_Edit);
  PROPERTY(SightDensity, CPF_Edit);
  PROPERTY(DissipationRate, CPF_Edit);
  PROPERTY(Lifetime, CPF_Edit);
  PROPERTY(AgeRate);
  PROPERTY_INT(ElementMask, CPF_Edit);
  PROPERTY(TypeFlags, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamLocalizedCloudParticle) {
  PROPERTY(Material, CPF_Edit);
  PROPERTY(LODMaterial, CPF_Edit);
  PROPERTY(DebugMaterial, CPF_Edit);
  PROPERTY(OffsetDrift, CPF_Edit);
  PROPERTY(JitterScale, CPF_Edit);
  PROPERTY(JitterSizeScale, CPF_Edit);
  PROPERTY(TimeStep, CPF_Edit);
  PROPERTY(CellSize, CPF_Edit);
  PROPERTY(ProbeSize, CPF_Edit);
  PROPERTY(WindRenderScale, CPF_Edit);
  PROPERTY(LevelsOfDetail, CPF_Edit);
  PROPERTY(FarLevelOfDetail, CPF_Edit);
  PROPERTY(CloudTypes, CPF_Edit);
}

// The first match wins when names repeat. The result is an index that must fit a BYTE, and entries
// from CLOUD_MaxTypes on are not searched.
BYTE UGloamLocalizedCloudParticle::FindType(FName _Name) const {
  for (INT Index = 0; Index < CloudTypes.Num() && Index < CLOUD_MaxTypes; ++Index) {
    if (CloudTypes(Index).Name == _Name) return (BYTE)Index;
  }
  return CLOUDTYPE_None;
}

FLOAT UGloamLocalizedCloudParticle::GetTimeStep() const { return Clamp(TimeStep, MinTimeStep, MaxTimeStep); }

void UGloamLocalizedCloudParticle::Sanitize() {
  auto ClampLOD = [](FGloamLocalizedCloudLOD& _LOD) {
    _LOD.CapAngle = Clamp(_LOD.CapAngle, 1.f, 180.f);
    _LOD.Resolution = Max(_LOD.Resolution, 1);
  };
  for (FGloamLocalizedCloudLOD& LOD : LevelsOfDetail) ClampLOD(LOD);
  ClampLOD(FarLevelOfDetail);
  TimeStep = GetTimeStep();
  for (FGloamLocalizedCloudType& Type : CloudTypes) {
    Type.Lifetime = Clamp(Type.Lifetime, MinLifetime, MaxLifetime);
    // Lifetime must be clamped before this division, and AgeRate set before RelaxStep uses it. A
    // lifetime of 10 gives 25.5, and a relax rate of 4 then gives 128 / 25.5 = 5.02, rounded up to
    // a step of 6 if MaxRelaxStep allows it.
    Type.AgeRate = 255.f / Type.Lifetime;
    Type.RelaxStep = (BYTE)Clamp(appCeil(Type.TemperatureRelaxRate * 32.f / Type.AgeRate), 0, (INT)MaxRelaxStep);
  }
}

void UGloamLocalizedCloudParticle::ReleaseRenderData() {
  for (FGloamCloudRenderData* Data : RenderData) FGloamCloudRenderData::BeginReleaseAndDelete(Data);
  RenderData.Empty();
}

void UGloamLocalizedCloudParticle::BuildRenderData() {
  ReleaseRenderData();
  for (const FGloamLocalizedCloudLOD& LOD : LevelsOfDetail) RenderData.AddItem(new FGloamCloudRenderData(LOD));
  RenderData.AddItem(new FGloamCloudRenderData(FarLevelOfDetail));
  for (FGloamCloudRenderData* Data : RenderData) Data->BeginInit();
}

void UGloamLocalizedCloudParticle::PostLoad() {
  Super::PostLoad();
  CloudTypes.Reserve(ReservedTypes);
  // A step or lifetime of 0 from an old file would divide by zero: loaded values are clamped too.
  Sanitize();
}

void UGloamLocalizedCloudParticle::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  Sanitize();
  BuildRenderData();
}

void UGloamLocalizedCloudParticle::PreSave() {
  Super::PreSave();
  // Walks backwards because a removal shifts the later entries down.
  for (INT Index = CloudTypes.Num() - 1; Index >= 0; --Index) {
    if (CloudTypes(Index).TypeFlags & CLOUDTYPEFLAG_RunTime) CloudTypes.Remove(Index);
  }
}

void UGloamLocalizedCloudParticle::BeginDestroy() {
  ReleaseRenderData();
  Super::BeginDestroy();
}
