// The smart object's elemental sensors: the sensor points of its elemental-sensor descriptors,
// laid out as points of its element probe, counted by the element interaction manager while they
// are enabled, and its element, whose changes reach it as hits.
#include "GloamSmartObject.h"

#include "Data/GSOComponentInstance.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"

// Turns the elemental-sensor points of an instance definition into probe points, counts the
// enabled ones in the element manager's cells, and turns element changes into hits on the object.
// SetupElementProbes fills mElementSensors, the list that enabling, querying and moving sensors
// work on, and registers the object as listener for its probes. Enabling or moving a sensor posts
// changes of +1 or -1 to the counter slot of its kind: kind 3 uses slot 7, and an unlisted kind
// slot 15. Probe state changes end in OnElementChanged, which compares them with mElementState.
INT ElementKindToSlot(BYTE _ElementKind) {
  switch (_ElementKind) {
    case 0: return 3;
    case 1: return 4;
    case 2: return 5;
    case 3: return 7;
    default: return 15;
  }
}

namespace {

// One change of a sensor's count at a position.
void PostSensorChange(const FVector& _Position, BYTE _ElementKind, SWORD _Amount) {
  UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent();
  if (!Manager) return;
  FGloamElementChange Change;
  // The amount is signed: 1 adds a sensor to the cell and -1 takes it out, so each enabled
  // sensor's additions and removals have to balance.
  Change.Counters[ElementKindToSlot(_ElementKind)] = _Amount;
  TArray<FGloamElementCellCoords> Cells;
  Cells.AddItem(UGloamElementInteractionManager::WorldToCell(_Position));
  Manager->QueueChange(Cells, Change);
}

// Gives null when the sensor has no descriptor or its point index no longer fits the list, and
// callers then skip the sensor.
const FGSOElementalSensorPoint* SensorPointOf(const FGloamSOElementSensor& _Sensor) {
  return _Sensor.mDescriptor && _Sensor.mDescriptor->mSensorList.IsValidIndex(_Sensor.mPointIndex)
             ? &_Sensor.mDescriptor->mSensorList[_Sensor.mPointIndex]
             : nullptr;
}

}  // namespace

void AGloamSmartObject::SetupElementProbes() {
  auto* Probe = Cast<UGloamElementProbeComponent>(FindComponentByName(FName(NAME_ElementProbe)));
  if (!Probe) return;
  Probe->mProbeFlags &= ~ELEMENTPROBE_Registered;
  // Laid out anew: the points are set up again from the first.
  mElementSensors.Empty();
  // Sensor points are read from an instance definition. With another kind of definition the sensor
  // list stays empty after the reset above.
  const auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(mDefinition);
  if (Instance) {
    INT NextIndex = 0;
    for (UGSOComponentInstanceDescriptor* Entry : Instance->mInstanceDescriptorList) {
      auto* Descriptor = Cast<UGSOComponentInstanceElementalSensorDescriptor>(Entry);
      if (!Descriptor) continue;
      for (INT Point = 0; Point < Descriptor->mSensorList.Num(); ++Point) {
        const INT ProbeIndex = Probe->AddProbeAtOffset(Descriptor->mSensorList[Point].mOffset, TRUE, NextIndex);
        // A point the probe refuses gets no sensor and uses up no number: if the second of three
        // points fails, the first and third are added with 0 and 1. mPointIndex still holds 0 and
        // 2, because it refers to the descriptor's own list.
        if (ProbeIndex == INDEX_NONE) continue;
        ++NextIndex;
        FGloamSOElementSensor Sensor;
        Sensor.mProbeIndex = ProbeIndex;
        Sensor.mPointIndex = Point;
        Sensor.mDescriptor = Descriptor;
        Sensor.mPosition = Probe->GetProbeLocation(ProbeIndex);
        mElementSensors.AddItem(Sensor);
        Probe->AddStateListener(ProbeIndex, this);
        Probe->AddCellListener(ProbeIndex, this);
      }
    }
  }
  Probe->CompactProbes();
}

void AGloamSmartObject::SetElementalSensorsEnabled(UGSOComponentInstanceElementalSensorDescriptor* _Descriptor,
                                                   UBOOL _bEnabled) {
  if (!_Descriptor) return;
  for (INT Point = 0; Point < _Descriptor->mSensorList.Num(); ++Point) {
    for (FGloamSOElementSensor& Sensor : mElementSensors) {
      if (Sensor.mDescriptor != _Descriptor || Sensor.mPointIndex != Point) continue;
      // Both sides are negated to compare them as plain truth values, since the flag's bit need
      // not equal TRUE. A sensor already in the wanted state is skipped; otherwise enabling twice
      // would count it twice.
      if (!(Sensor.mFlags & SOSENSOR_Enabled) == !_bEnabled) continue;
      // The change is posted at the stored position, the one OnElementProbeMoved updates as it
      // shifts the count, so a removal is aimed at the place where the sensor was last counted.
      PostSensorChange(Sensor.mPosition, _Descriptor->mSensorList[Point].mElementKind, _bEnabled ? 1 : -1);
      if (_bEnabled) Sensor.mFlags |= SOSENSOR_Enabled;
      else Sensor.mFlags &= ~SOSENSOR_Enabled;
    }
  }
}

UBOOL AGloamSmartObject::IsElementalSensorEnabled(FName _DescriptorName, BYTE _ElementKind) {
  for (const FGloamSOElementSensor& Sensor : mElementSensors) {
    const FGSOElementalSensorPoint* Point = SensorPointOf(Sensor);
    // The first sensor matching both name and kind decides. If a descriptor has several points of
    // one kind, the later ones are not consulted.
    if (Point && Sensor.mDescriptor->mNameId == _DescriptorName && Point->mElementKind == _ElementKind) {
      return (Sensor.mFlags & SOSENSOR_Enabled) != 0;
    }
  }
  return FALSE;
}

void AGloamSmartObject::OnElementProbeMoved(const FVector& _OldPosition, const FVector& _NewPosition) {
  for (FGloamSOElementSensor& Sensor : mElementSensors) {
    const FGSOElementalSensorPoint* Point = SensorPointOf(Sensor);
    if (!Point || !(Sensor.mFlags & SOSENSOR_Enabled) || Sensor.mPosition != _OldPosition) continue;
    // A move is a removal at the old position and an addition at the new one, which leaves the
    // total for the kind unchanged.
    PostSensorChange(_OldPosition, Point->mElementKind, -1);
    PostSensorChange(_NewPosition, Point->mElementKind, 1);
    Sensor.mPosition = _NewPosition;
  }
}

// A probe's move to another cell: its enabled sensors count at the new cell's point.
void AGloamSmartObject::OnProbeCellChange(INT _Probe, const FGloamElementCellCoords& /*_Old*/,
                                          const FGloamElementCellCoords& _New) {
  const FVector NewPosition = UGloamElementInteractionManager::CellToWorld(_New);
  for (INT Index = 0; Index < mElementSensors.Num(); ++Index) {
    if (mElementSensors[Index].mProbeIndex == _Probe) OnElementProbeMoved(mElementSensors[Index].mPosition, NewPosition);
  }
}

void AGloamSmartObject::OnProbeStateChange(INT /*_Probe*/, const FGloamElementState& /*_Old*/, const FGloamElementState& _New) {
  // The probe's index and old state are not needed: the object has one element for all its probes,
  // and the new state is compared with that.
  OnElementChanged(_New);
}

void AGloamSmartObject::OnElementChange(FGloamElementState /*_Old*/, FGloamElementState _New) { OnElementChanged(_New); }

UBOOL AGloamSmartObject::OnElementChanged(const FGloamElementState& _NewElement) {
  // Leaving before mElementState is written means a change that arrives too early is not
  // remembered, and a later one is still compared with the older state.
  if (!IsConstructionValid() || !IsReadyForPlay()) return FALSE;
  UGloamElementInteractionManager* Manager = UGloamElementInteractionManager::GetCurrent();
  if (!Manager) return FALSE;
  const FGloamHitTypeSource Old = Manager->GetElementSettings(mElementState);
  const FGloamHitTypeSource New = Manager->GetElementSettings(_NewElement);
  // States are compared by the hits their settings give, not by their words. Two different states
  // with the same hits cause no reaction, and the stored state stays as it was.
  if (Old.Hits == New.Hits) return FALSE;
  // Of the first word just the lowest bit is taken over, and the others keep their old value: an
  // old 6 with a new 9 gives 7. The second word is replaced whole.
  mElementState.mWords[0] = (mElementState.mWords[0] & ~1u) | (_NewElement.mWords[0] & 1u);
  mElementState.mWords[1] = _NewElement.mWords[1];
  FGloamHitDescription Hit;
  Hit.Source = this;
  Hit.HitTypeSource = New;
  // The new state is stored before the hit is sent, so code that runs during the hit already sees
  // the new element.
  return OnHitReceived(Hit);
}
