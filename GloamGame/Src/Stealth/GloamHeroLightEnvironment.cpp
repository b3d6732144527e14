/*
 * Works out how strongly each light reaches the hero's sensors and how visible the light is to his
 * light environment. ComputeLightVisibility refreshes the per-sensor records of one light,
 * spreading the segment tests over time, and returns a visibility from all of them.
 * UpdateEnvironment then adds the stored values of the lights into each sensor. BuildSamplePoints
 * supplies the tested positions, with Sensors, SamplePoints and each light's Records matched by
 * index. RegisterHeroLightEnvironment makes the engine component create this state for the hero.
 */
#include "GloamHeroLightEnvironment.h"

#include "CollisionQuery.h"
#include "DebugDraw.h"
#include "FMemStack.h"
#include "GloamCloakComponent.h"
#include "GloamLightSensorComponent.h"
#include "GloamPawn_Hero.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

namespace {

const TCHAR* const PelvisBoneName = TEXT("Bone-Pelvis");
// The pelvis point's check: when it stands in geometry the hero's location serves instead.
constexpr DWORD PelvisTraceFlags = 0x2286;
// The preliminary shape test's channels: these engine flags without the level's geometry.
constexpr DWORD ShapeTestTraceFlags = 0x802297;
// The segment queries' purposes: whether the sensor sees the light, then whether light reaches it.
constexpr BYTE SensorVisibilityPurpose = 10;
constexpr BYTE SensorLightingPurpose = 7;
constexpr FLOAT MinAttenuation = 1e-4f;
constexpr FLOAT PartlyVisible = 0.1f;
constexpr FLOAT NormalLineLength = 25.f;

// The volume between the hero's cylinder and where the light's rays to him end, as the box the
// collision queries test.
FGJKGeomBox MakeLightVolumeShape(const FBox& _Box) {
  // The box is given by half sizes around its centre: X from 0 to 100 becomes a half size of 50
  // moved to 50.
  const FVector Half = (_Box.Max - _Box.Min) * 0.5f;
  return FGJKGeomBox(Half.X, Half.Y, Half.Z, FTranslationMatrix((_Box.Min + _Box.Max) * 0.5f));
}

// The first hit of the segment, if any, into _OutHit.
UBOOL TraceSegment(const FVector& _Start, const FVector& _End, DWORD _Channels, BYTE _Purpose,
                   FPrimitiveGather* _Candidates, const FCollisionQueryFilter& _Filter, FVector& _OutHit) {
  FCollisionQuery Query = FCollisionQuery::Line(_Start, _End, _Channels, 0, _Purpose, _Candidates);
  FCollisionQueryIterator* Iterator = FCollisionQuery::CreateIterator(Query);
  // No iterator counts as no hit, which callers read as a clear segment. _OutHit is written only
  // when TRUE is returned.
  if (!Iterator) return FALSE;
  // The iterator stores only the filter's address, so the filter must outlive the query.
  Iterator->Filter = &_Filter;
  FCollisionQueryHit Hit;
  if (!Iterator->Next(Hit)) return FALSE;
  _OutHit = Hit.Location;
  return TRUE;
}

}  // namespace

void FGloamHeroLightEnvironmentState::ResetSensorRecords() {
  NextUpdateTime = 0.f;
  for (FLightEntry& Entry : LightEntries) {
    if (auto* Data = static_cast<FGloamSensorLightData*>(Entry.Data)) {
      Data->Records.Empty();
      // A zeroed record means unlit, no light value and due at time 0, so each enabled sensor is
      // tested at the next visibility pass.
      Data->Records.AddZeroed(Sensors.Num());
    }
  }
}

void FGloamHeroLightEnvironmentState::BuildSamplePoints() {
  USkeletalMeshComponent* Mesh = Hero ? Hero->Mesh : nullptr;
  UWorld* World = Component ? Component->GetWorld() : nullptr;
  if (Mesh) {
    static const FName PelvisBone(PelvisBoneName);
    FVector Reference = Mesh->GetBoneLocation(PelvisBone);
    FCheckResult Hit;
    if (World && !World->PointCheck(Hit, Reference, FVector(), PelvisTraceFlags, nullptr, UGloamCloakComponent::CloakTraceChannel)) {
      Reference = Hero->Location;
    }
    // One point is added per sensor, in the same order. Without a mesh the list is left alone,
    // which is why the visibility loop checks each index.
    SamplePoints.Empty(Sensors.Num());
    UGloamLightSensorComponent* LightSensor = Hero->mLightSensorComponent;
    for (FGloamCloakSensor* Sensor : Sensors) {
      if (LightSensor) {
        LightSensor->UpdateSensorBase(*Sensor);
        SamplePoints.AddItem(LightSensor->GetSensorPosition(*Sensor, Reference));
      } else {
        SamplePoints.AddItem(Reference);
      }
    }
  }
  const UGloamLightSensorComponent* LightSensor = Hero ? Hero->mLightSensorComponent : nullptr;
  // The normal is either straight up or zero, and DrawDebug draws nothing for a zero one.
  Normal = GCloakEnableNormalAttenuation && LightSensor && LightSensor->CurrentSet == UGloamLightSensorComponent::SET_Normal
               ? FVector(0.f, 0.f, 1.f)
               : FVector();
}

void FGloamHeroLightEnvironmentState::UpdateEnvironment(FLOAT _WorldTime) {
  FDynamicLightEnvironmentState::UpdateEnvironment(_WorldTime);
  // The sums start from zero on each update, or the light of earlier updates would pile up.
  for (FGloamCloakSensor* Sensor : Sensors) Sensor->LightValue = 0.f;
  for (const FLightEntry& Entry : LightEntries) {
    const auto* Data = static_cast<const FGloamSensorLightData*>(Entry.Data);
    if (!Data || !Entry.Light || (Entry.Light->LightingChannels & LIGHTCHANNEL_Unnamed1)) continue;
    // Both counts limit the loop because a light's records may not have been sized to the sensors
    // yet. Records of 0.2 and 0.3 from two lights give a sensor 0.5.
    for (INT Index = 0; Index < Sensors.Num() && Index < Data->Records.Num(); ++Index) {
      Sensors[Index]->LightValue += Data->Records[Index].LightValue;
    }
  }
  const UGloamCloakComponent* Cloak = Hero ? Hero->mCloakComponent : nullptr;
  LightingScale = GCloakDisableLightingWhenHidden && Cloak ? Cloak->LightingScale : 1.f;
}

void FGloamHeroLightEnvironmentState::DrawDebug(FDebugDrawRecorder& _Recorder) {
  FDynamicLightEnvironmentState::DrawDebug(_Recorder);
  if (!GLightEnvironmentDebug.bShowVisibility || Normal.Z == 0.f) return;
  for (INT Index = 0; Index < Sensors.Num() && Index < SamplePoints.Num(); ++Index) {
    if (!Sensors[Index]->bEnabled) continue;
    _Recorder.DrawLine(SamplePoints[Index], SamplePoints[Index] + Normal * NormalLineLength, FLinearColor::White);
  }
}

FLOAT FGloamHeroLightEnvironmentState::ComputeLightVisibility(ULightComponent* _Light,
                                                             FLightEnvironmentLightData* _LightData, FLOAT _WorldTime) {
  auto* Data = static_cast<FGloamSensorLightData*>(_LightData);
  UGloamLightSensorComponent* LightSensor = Hero ? Hero->mLightSensorComponent : nullptr;
  const INT NumSensors = Sensors.Num();
  if (!_Light || !Data || !Hero || NumSensors == 0) return 0.f;
  // A light that entered before the sensors were bound has no records for them yet.
  if (Data->Records.Num() != NumSensors) {
    Data->Records.Empty();
    Data->Records.AddZeroed(NumSensors);
  }
  const UBOOL bForce = GLightEnvironmentDebug.bForceUpdate;
  const FLOAT Period = LightSensor ? LightSensor->UpdatePeriod : 0.f;
  // The tests of all sensors and lights are spread over one period. With a period of 0.5, five
  // sensors and two lights, they are 0.05 apart.
  const FLOAT Step = bForce ? 0.f : Period / (FLOAT)(NumSensors * Max(LightEntries.Num(), 1));
  const DWORD LightFlags = _Light->GetLightFlags();
  const UBOOL bShadowed = (LightFlags & LIGHTFLAG_CastShadows) != 0;

  // Memory taken from the thread's stack below is released on return, so no pointer into it may be
  // stored in the records or the state.
  FMemMark Mark(GetThreadMemStack());
  UBOOL bTraced = bShadowed;
  FPrimitiveGather* Candidates = nullptr;
  const DWORD SceneChannels = MapTraceFlagsToCollisionChannels(ShapeTestTraceFlags);
  const DWORD CandidateChannels = SceneChannels & ~MapTraceFlagsToCollisionChannels(TRACE_Level);
  // If no sensor is due, the shape test is skipped; the loop below then reads only stored results.
  UBOOL bAnyDue = bForce;
  for (INT Index = 0; Index < NumSensors && !bAnyDue; ++Index) bAnyDue = _WorldTime >= Data->Records[Index].NextTime;
  if (bShadowed && GCloakEnablePreliminaryShapeTest && bAnyDue) {
    // The volume spans the hero's cylinder and the end of the light's ray from his location.
    FBox Volume(Hero->Location - Hero->GetCylinderExtent(), Hero->Location + Hero->GetCylinderExtent());
    Volume += _Light->GetTraceEnd(Hero->Location);
    const FGJKGeomBox Shape = MakeLightVolumeShape(Volume);
    const FCollisionQuery Query = FCollisionQuery::ShapeOverlap(Shape, CandidateChannels);
    Candidates = FCollisionQuery::GetGather(Query);
    // Only what the volume really touches, the hero aside, can shadow him.
    INT Kept = 0;
    for (INT Index = 0; Candidates && Index < Candidates->Num; ++Index) {
      const FCollisionHashElement* Element = Candidates->Elements[Index];
      FCheckResult Result;
      if (!Element || !Element->Component || Element->Component->GetOwner() == Hero) continue;
      // The list is compacted in place, which works because Kept never runs ahead of Index.
      if (FCollisionQuery::CheckElement(Result, *Element, Query)) Candidates->Elements[Kept++] = Element;
    }
    if (Candidates) Candidates->Num = Kept;
    // With nothing kept, the sensors skip the segment tests and are judged by attenuation alone.
    bTraced = Kept > 0;
  }

  if (NumSensors != SamplePoints.Num()) BuildSamplePoints();
  // NextUpdateTime is shared by the lights. At time 10, with the numbers above, the first light's
  // sensors get 10.5 to 10.7 and the second continues at 10.75, so later tests do not fall
  // together.
  NextUpdateTime = Max(NextUpdateTime, _WorldTime + Period);
  const FLOAT Height = Hero->Location.Z + (Hero->Mesh ? Hero->Mesh->Translation.Z : 0.f);
  const UGloamCloakComponent* Cloak = Hero->mCloakComponent;
  const FLOAT Threshold = Cloak ? Cloak->Threshold : 0.f;
  const UBOOL bRecord = GLightEnvironmentDebug.ShouldRecordTests(Component);
  const FCollisionActorFilter Filter(FCollisionActorFilter::Variant_LightRay, Hero, nullptr, FALSE, TRUE, _Light);
  const DWORD TraceChannels = Candidates ? CandidateChannels : SceneChannels;

  FLOAT Result = 0.f;
  FLOAT LitWeight = 0.f;
  for (INT Index = 0; Index < NumSensors; ++Index) {
    FGloamCloakSensor& Sensor = *Sensors[Index];
    FGloamSensorLightRecord& Record = Data->Records[Index];
    // Without a mesh there may be no point yet: such a sensor is not tested.
    if (!Sensor.bEnabled || !SamplePoints.IsValidIndex(Index)) {
      Record.LightValue = 0.f;
      Record.bLit = 0;
    } else if (_WorldTime >= Record.NextTime || bForce) {
      Record.NextTime = NextUpdateTime;
      NextUpdateTime += Step;
      Record.LightValue = 0.f;
      Record.bLit = 0;
      const FVector& Point = SamplePoints[Index];
      const FVector TraceEnd = _Light->GetTraceEnd(Point);
      FVector End = TraceEnd;
      if (_Light->Brightness > UGloamCloakComponent::MinBrightness) {
        const FVector4 Position = _Light->GetPosition();
        // With W 1 this is the vector from the point to the light; with W 0 the point drops out
        // and Position itself is the direction.
        const FVector Direction = FVector(Position.X, Position.Y, Position.Z) - Point * Position.W;
        const FLOAT Attenuation = _Light->GetAttenuation(Point);
        auto LightValue = [&] {
          return LightSensor ? LightSensor->ComputeLightContribution(_Light, Point, Direction, Height, Attenuation, Normal)
                             : 0.f;
        };
        if (bTraced) {
          FVector Hit;
          // The first segment test decides whether the sensor counts as lit, the second whether it
          // receives a light value. A sensor can therefore be lit with a value of 0, and it still
          // adds to the visibility below.
          Record.bLit = TraceSegment(Point, TraceEnd, TraceChannels, SensorVisibilityPurpose, Candidates, Filter, Hit) ? 0 : 1;
          if (!Record.bLit) End = Hit;
          if (Record.bLit && !(LightFlags & LIGHTFLAG_ExcludedFromSensors) && Attenuation >= MinAttenuation &&
              !TraceSegment(Point, TraceEnd, TraceChannels, SensorLightingPurpose, Candidates, Filter, Hit)) {
            Record.LightValue = LightValue();
          }
        } else if (Attenuation >= MinAttenuation) {
          Record.bLit = 1;
          Record.LightValue = LightValue();
        }
      }
      if (bRecord) {
        const INT Kind = !bShadowed      ? FLightEnvironmentDebugTest::KIND_NoShadows
                         : Record.bLit ? FLightEnvironmentDebugTest::KIND_Reached
                                       : FLightEnvironmentDebugTest::KIND_Blocked;
        DebugTests.AddItem(FLightEnvironmentDebugTest{Point, Record.bLit ? TraceEnd : End, Kind});
      }
    }
    // Sensors that were not due count with their stored result, so the visibility does not drop
    // between tests. With a threshold of 0.5 and two lit sensors of weight 0.3, the first gives
    // 0.1 and the second, at 0.6, gives 1.
    if (Record.bLit) {
      LitWeight += Sensor.Weight;
      Result = LitWeight > Threshold ? 1.f : PartlyVisible;
    }
  }
  return Result;
}

void RegisterHeroLightEnvironment() {
  UDynamicLightEnvironmentComponent::OnCreateState.AddPermanent(
      [](UDynamicLightEnvironmentComponent* _Component, FDynamicLightEnvironmentState*& _OutState) {
        AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Component->GetOwner());
        // Only the component the hero holds as his light environment gets this state. For any
        // other, false is returned and _OutState stays untouched.
        if (!Hero || Hero->mLightEnvironment != _Component) return false;
        _OutState = new FGloamHeroLightEnvironmentState(_Component, Hero);
        return true;
      });
}
