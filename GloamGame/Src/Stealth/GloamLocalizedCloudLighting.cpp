/*
 * Keeps a fixed set of light slots for a cloud component and, per cell, one byte per slot saying
 * how strongly that light reaches it. RefreshSharedList hands in the lights under a lock,
 * RefreshSlots seats them and marks cells pending where a slot's light changed, and
 * UpdateCellLevels then works off the pending bits. The masks and each cell's LightPending use bit
 * N for slot N, so a light's slot index must stay put while cells hold levels for it. Absorb
 * merges two components by renumbering the other's slots into this one's.
 */
#include "GloamLocalizedCloudLighting.h"

#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudLattice.h"
#include "UnActor.h"
#include "UnLightComponent.h"
#include "UnWorld.h"

namespace {

// Below this a level would round to 0 anyway: 1e-4 * 255 is about 0.03.
constexpr FLOAT MinIntensity = 1e-4f;
// Measured against the stored brightness, so a slow drift still adds up until it counts as a
// change.
constexpr FLOAT BrightnessTolerance = 0.01f;
// The line check from a cell toward a light: what blocks its rays.
constexpr DWORD CellLightTraceFlags = 0xA0239F;

UBOOL IsCastingBothShadows(const ULightComponent* _Light) {
  const DWORD Flags = _Light->GetLightFlags();
  return (Flags & LIGHTFLAG_CastStaticShadows) && (Flags & LIGHTFLAG_CastShadows);
}

}  // namespace

UBOOL IsUsableCloudLight(const ULightComponent* _Light) {
  return _Light && !_Light->IsPendingKill() && _Light->IsAttached() && _Light->GetOwner();
}

// Compares identity, not pointer: a slot keeps its LightGuid after its light is gone, which lets a
// returning light be recognised.
UBOOL FGloamCloudLightSlot::Matches(const ULightComponent* _Light) const {
  return _Light && HasIdentity() && LightGuid == _Light->LightGuid;
}

FGloamCloudLightData::FGloamCloudLightData(AGloamLocalizedCloud* _Cloud) : Cloud(_Cloud) {}

void FGloamCloudLightData::RefreshSlots(UBOOL _bTakeShared, TArray<FGloamCloudCell>& _Cells) {
  const BYTE OldPresent = PresentMask;
  UBOOL bChanged = FALSE;
  for (FGloamCloudLightSlot& Slot : Slots) {
    if (Slot.Light && !IsUsableCloudLight(Slot.Light)) Slot.Light = nullptr;
  }
  if (_bTakeShared && SyncCounter == 0) {
    FScopeLock Guard(&Lock);
    // Runs backwards because Remove shifts the later entries down.
    for (INT Index = SharedLights.Num() - 1; Index >= 0; --Index) {
      if (!IsUsableCloudLight(SharedLights[Index])) SharedLights.Remove(Index);
    }
    for (FGloamCloudLightSlot& Slot : Slots) {
      // Only the pointer is dropped; the slot's identity and the cells' levels stay for a possible
      // return.
      if (Slot.Light && !SharedLights.ContainsItem(Slot.Light)) Slot.Light = nullptr;
    }
    for (INT Index = 0; Index < SharedLights.Num() && Index < MaxSharedLights; ++Index) {
      ULightComponent* Light = SharedLights[Index];
      UBOOL bHeld = FALSE;
      for (const FGloamCloudLightSlot& Slot : Slots) bHeld |= Slot.Light == Light;
      if (bHeld) continue;
      FGloamCloudLightSlot* Free = nullptr;
      for (FGloamCloudLightSlot& Slot : Slots) {
        // A returning light takes its old slot back, so the levels cells already hold for it can
        // be used again.
        if (!Slot.Light && Slot.Matches(Light)) {
          Free = &Slot;
          break;
        }
      }
      for (INT Pass = 0; Pass < 2 && !Free; ++Pass) {
        for (FGloamCloudLightSlot& Slot : Slots) {
          // First a slot that never held a light, then one that holds an old light's identity.
          if (!Slot.Light && (Pass == 0 ? !Slot.HasIdentity() : Slot.HasIdentity())) {
            Free = &Slot;
            break;
          }
        }
      }
      // Lights beyond the free slots go unseated until a slot is released.
      if (!Free) break;
      // Wiping the old identity makes the comparison below see a new light and mark the slot
      // changed.
      if (!Free->Matches(Light)) *Free = FGloamCloudLightSlot();
      Free->Light = Light;
    }
  }
  PresentMask = RestrictedMask = 0;
  for (INT Index = 0; Index < NumSlots; ++Index) {
    FGloamCloudLightSlot& Slot = Slots[Index];
    if (!Slot.Light) continue;
    PresentMask |= (BYTE)(1 << Index);
    const ULightComponent* Light = Slot.Light;
    const FVector Position = Light->GetOrigin();
    const FLinearColor Color(Light->LightColor);
    const UBOOL bMoved = Position != Slot.Position && !Light->HasStaticShadowing();
    if (!Slot.Matches(Light) || bMoved) {
      Slot.LightGuid = Light->LightGuid;
      Slot.LightId = GetTypeHash(Light->LightGuid);
      Slot.Position = Position;
      Slot.Color = Color;
      Slot.Brightness = Light->Brightness;
      ChangedMask |= (BYTE)(1 << Index);
      bChanged = TRUE;
    } else if (Slot.Color != Color || Abs(Slot.Brightness - Light->Brightness) > BrightnessTolerance) {
      Slot.Color = Color;
      Slot.Brightness = Light->Brightness;
      bChanged = TRUE;
    }
  }
  if (ChangedMask) {
    for (FGloamCloudCell& Cell : _Cells) Cell.LightPending |= ChangedMask;
    ChangedMask = 0;
  }
  if (bChanged || PresentMask != OldPresent) ++Version;
}

void FGloamCloudLightData::UpdateCellLevels(TArray<FGloamCloudCell>& _Cells, UWorld* _World) const {
  for (FGloamCloudCell& Cell : _Cells) {
    // Bits of empty slots are dropped; a light seated there later sets them again if its identity
    // is new.
    Cell.LightPending &= PresentMask;
    if (!Cell.LightPending) continue;
    if (Cell.HasFlag(CLOUDCELL_Solid)) {
      Cell.LightPending = 0;
      for (BYTE& Level : Cell.LightLevels) Level = 0;
      continue;
    }
    for (INT Index = 0; Index < NumSlots; ++Index) {
      const BYTE Bit = (BYTE)(1 << Index);
      if (!(Cell.LightPending & Bit)) continue;
      Cell.LightPending &= ~Bit;
      // Zero is the result for every early exit below: no light, too faint, wrong shadow flags or
      // a blocked line.
      Cell.LightLevels[Index] = 0;
      const ULightComponent* Light = Slots[Index].Light;
      if (!Light || !_World) continue;
      const FLOAT Intensity = Light->GetAttenuation(Cell.Position);
      if (Intensity <= MinIntensity || !IsCastingBothShadows(Light) || !Light->HasStaticShadowing()) continue;
      const FVector4 Place = Light->GetPosition();
      // W of 0 means a directional light, whose X, Y, Z is a direction, so the trace starts far
      // out along it from the cell.
      const FVector LightPoint = Place.W == 0.f ? Cell.Position + FVector(Place.X, Place.Y, Place.Z) * LIGHT_DistantTraceLength
                                               : FVector(Place.X, Place.Y, Place.Z);
      FCheckResult Hit;
      // SingleLineCheck returns zero when something was hit, so a blocked cell stays dark.
      if (!_World->SingleLineCheck(Hit, Light->GetOwner(), LightPoint, Cell.Position, CellLightTraceFlags)) continue;
      const FLOAT Transmittance = Cloud ? Cloud->GetLightTransmittance(LightPoint, Cell.Position) : 1.f;
      // Transmittance 0.5 with intensity 0.8 gives 102; the clamp keeps intensities above 1 from
      // wrapping the byte.
      Cell.LightLevels[Index] = (BYTE)Clamp(appRound(Transmittance * Intensity * 255.f), 0, 255);
    }
  }
}

void FGloamCloudLightData::RefreshSharedList(const TArray<ULightComponent*>& _Lights) {
  FScopeLock Guard(&Lock);
  SharedLights = _Lights;
  // Counts down the wait set by Absorb; RefreshSlots ignores the shared list until this reaches 0.
  if (SyncCounter > 0) --SyncCounter;
}

void FGloamCloudLightData::Absorb(FGloamCloudLightData& _Absorbed, TArray<FGloamCloudCell>& _MyCells,
                                  TArray<FGloamCloudCell>& _TheirCells) {
  // Both sides first drop unusable lights and bring their masks up to date, without taking the
  // shared list.
  RefreshSlots(FALSE, _MyCells);
  _Absorbed.RefreshSlots(FALSE, _TheirCells);
  // The slots this component had empty are new to its cells.
  const BYTE WasEmpty = (BYTE)~PresentMask;
  for (FGloamCloudCell& Cell : _MyCells) Cell.LightPending |= WasEmpty;
  INT Moved[NumSlots];
  BYTE FromAbsorbed = 0;
  for (INT Index = 0; Index < NumSlots; ++Index) {
    Moved[Index] = -1;
    const FGloamCloudLightSlot& Theirs = _Absorbed.Slots[Index];
    if (!Theirs.Light) continue;
    INT Target = -1;
    for (INT Mine = 0; Mine < NumSlots && Target < 0; ++Mine) {
      if (Slots[Mine].Light == Theirs.Light) Target = Mine;
    }
    for (INT Pass = 0; Pass < 2 && Target < 0; ++Pass) {
      for (INT Mine = 0; Mine < NumSlots; ++Mine) {
        if (!Slots[Mine].Light && (Pass == 0 ? !Slots[Mine].HasIdentity() : Slots[Mine].HasIdentity())) {
          Target = Mine;
          break;
        }
      }
    }
    // No slot left: the light does not light these cells.
    if (Target < 0) continue;
    // Copying the whole slot carries identity and position along, so the next refresh does not
    // take the light for a new one.
    if (Slots[Target].Light != Theirs.Light) Slots[Target] = Theirs;
    PresentMask |= (BYTE)(1 << Target);
    Moved[Index] = Target;
    FromAbsorbed |= (BYTE)(1 << Target);
  }
  for (FGloamCloudCell& Cell : _TheirCells) {
    // Built aside, since writing in place could overwrite a level not yet moved. If their slot 0
    // became slot 2 here, level 0 lands in 2, FromAbsorbed is 0x04 and the cell is left pending
    // for 0xFB.
    BYTE Levels[NumSlots] = {};
    for (INT Index = 0; Index < NumSlots; ++Index) {
      if (Moved[Index] >= 0) Levels[Moved[Index]] = Cell.LightLevels[Index];
    }
    for (INT Index = 0; Index < NumSlots; ++Index) Cell.LightLevels[Index] = Levels[Index];
    Cell.LightPending = (BYTE)~FromAbsorbed;
  }
  ++Version;
  // Two calls of RefreshSharedList must pass before the shared list may unseat the merged lights.
  SyncCounter = 2;
}

// Version, SyncCounter and the shared list are not copied.
void FGloamCloudLightData::CopySlotsFrom(const FGloamCloudLightData& _Source) {
  for (INT Index = 0; Index < NumSlots; ++Index) Slots[Index] = _Source.Slots[Index];
  PresentMask = _Source.PresentMask;
  RestrictedMask = _Source.RestrictedMask;
  ChangedMask = _Source.ChangedMask;
}

void FGloamCloudLightData::GetSlotColors(FLinearColor (&_Out)[NumSlots]) const {
  for (INT Index = 0; Index < NumSlots; ++Index) {
    const FGloamCloudLightSlot& Slot = Slots[Index];
    // Checked again here because a light can become unusable after the last RefreshSlots.
    if (!IsUsableCloudLight(Slot.Light)) {
      _Out[Index] = FLinearColor::Transparent;
      continue;
    }
    _Out[Index] = FLinearColor(Slot.Color.R * Slot.Brightness, Slot.Color.G * Slot.Brightness,
                               Slot.Color.B * Slot.Brightness, Slot.Color.A);
  }
}

void FGloamCloudLightData::RehashLightIds() {
  // LightId is derived from the GUID alone, with 0 for a slot that has no valid one.
  for (FGloamCloudLightSlot& Slot : Slots) Slot.LightId = Slot.LightGuid.IsValid() ? GetTypeHash(Slot.LightGuid) : 0;
}
