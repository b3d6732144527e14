// The settings of localized clouds: the kinds of gas a cloud holds (their names, buoyancy, colour,
// sight density, life and element bits), the fixed simulation step, the lattice spacing, and the
// levels of detail the cells are drawn with. Shared, read-only, by every cloud that names them.
#pragma once

#include "UnArray.h"
#include "UnColor.h"
#include "UnName.h"
#include "UnObject.h"

class FGloamCloudRenderData;
class UCurve;
class UMaterialInterface;

// Cell type values that are not cloud types.
inline constexpr BYTE CLOUDTYPE_ClearAir = 254;
inline constexpr BYTE CLOUDTYPE_None = 255;
// At most this many types can be told apart (254 and 255 are taken).
inline constexpr INT CLOUD_MaxTypes = 254;

// Bits of a cloud type's TypeFlags.
inline constexpr BYTE CLOUDTYPEFLAG_LitByAllLights = 1;
inline constexpr BYTE CLOUDTYPEFLAG_AlphaFromLuminance = 2;
inline constexpr BYTE CLOUDTYPEFLAG_Confined = 4;
inline constexpr BYTE CLOUDTYPEFLAG_RunTime = 8;

// Element bits of a type's ElementMask: gas that shadows light, gas whose cells carry the marker.
inline constexpr DWORD CLOUDELEMENT_ShadowsLight = 0x600;
inline constexpr DWORD CLOUDELEMENT_Marker = 0x800;
// What guards' sight lines ask clouds for.
inline constexpr DWORD CLOUDELEMENT_BlocksSight = 0x200;

// How one level of detail draws a cell: a cap of the unit sphere CapAngle degrees wide, cut into
// Resolution x Resolution quads, SpriteSize units large, up to LodDistance from the view.
struct FGloamLocalizedCloudLOD {
  FLOAT CapAngle = 90.f;
  INT Resolution = 4;
  FLOAT SpriteSize = 60.f;
  UCurve* CurveA = nullptr;
  UCurve* CurveB = nullptr;
  UCurve* CurveC = nullptr;
  FLOAT LodDistance = 2000.f;
};
DECLARE_STRUCT(FGloamLocalizedCloudLOD)

struct FGloamLocalizedCloudType {
  FName Name;
  // Temperature units per second by which its warmth returns to neutral.
  FLOAT TemperatureRelaxRate = 0.f;
  // Temperature bytes removed per age step (derived).
  BYTE RelaxStep = 0;
  // Warmer gas rises, colder sinks.
  FLOAT NeutralTemperature = 0.f;
  FLinearColor ColorScale = FLinearColor(1.f, 1.f, 1.f, 1.f);
  FLinearColor ColorBias = FLinearColor(0.f, 0.f, 0.f, 0.f);
  // Opacity of one unit of it for sight lines.
  FLOAT SightDensity = 1.f;
  // Amount removed per second (times the cell's amount, at least 1) once it has aged out.
  FLOAT DissipationRate = 0.5f;
  FLOAT Lifetime = 10.f;
  // Age steps per second (derived: 255 / Lifetime).
  FLOAT AgeRate = 25.5f;
  DWORD ElementMask = 0;
  BYTE TypeFlags = 0;
};
DECLARE_STRUCT(FGloamLocalizedCloudType)

class UGloamLocalizedCloudParticle : public UObject {
  DECLARE_CLASS(UGloamLocalizedCloudParticle, UObject, 0, GloamGame)

public:
  static constexpr FLOAT MinTimeStep = 0.01f;
  static constexpr FLOAT MaxTimeStep = 0.1f;
  static constexpr FLOAT MinLifetime = 1.f;
  static constexpr FLOAT MaxLifetime = 600.f;
  static constexpr BYTE MaxRelaxStep = 12;

  // Drawn without levels of detail; with them; only prepared in the engine's debug view mode.
  UMaterialInterface* Material = nullptr;
  UMaterialInterface* LODMaterial = nullptr;
  UMaterialInterface* DebugMaterial = nullptr;
  FLOAT OffsetDrift = 0.1f;
  FLOAT JitterScale = 0.25f;
  FLOAT JitterSizeScale = 1.5f;
  FLOAT TimeStep = 0.05f;
  FLOAT CellSize = 45.f;
  FLOAT ProbeSize = 30.f;
  FLOAT WindRenderScale = 1.f;
  TArray<FGloamLocalizedCloudLOD> LevelsOfDetail;
  FGloamLocalizedCloudLOD FarLevelOfDetail;
  TArray<FGloamLocalizedCloudType> CloudTypes;
  // One per level of detail, then the far entry's (built on the game thread, used by the renderer).
  NOT_REFLECTED TArray<FGloamCloudRenderData*> RenderData;

  // The index of the type of that name; CLOUDTYPE_None for none.
  BYTE FindType(FName _Name) const;
  UBOOL IsCloudType(INT _Type) const { return _Type >= 0 && _Type < CloudTypes.Num() && _Type < CLOUD_MaxTypes; }
  const FGloamLocalizedCloudType* GetType(INT _Type) const { return IsCloudType(_Type) ? &CloudTypes(_Type) : nullptr; }
  // The step and a type's age rate, clamped as edits clamp them: settings made in code or loaded
  // from an old file may hold values an edit never would.
  FLOAT GetTimeStep() const;
  // A lattice spacing the clouds can use (refused at or below zero).
  UBOOL HasValidCellSize() const { return CellSize > 0.f; }

  // Every clamp and derived value of an edit, without rebuilding the render data.
  void Sanitize();
  // The render data of every level of detail, made again.
  void BuildRenderData();
  void ReleaseRenderData();
  // The clouds' map check of the settings (nothing to report yet).
  virtual void CheckForErrors() {}

  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  // Run-time types are not saved.
  void PreSave() override;
  void BeginDestroy() override;
};
