/*
 * Works out how visible the hero is from light sensors placed about the body. Tick picks the
 * sensor set for the hero's posture and sums the weights of its lit sensors into Visibility, which
 * GetVisibilityFactor returns. The hero's light environment holds raw pointers to the sensors of
 * the current set, so any change to SensorSets or CurrentSet must be followed by RebindSensors.
 * For one sensor UpdateSensorBase has to run before GetSensorPosition, which reads the base and
 * offset it leaves and may switch the sensor off.
 */
#include "GloamLightSensorComponent.h"

#include "3C/GloamHealthComponent.h"
#include "GloamCheatMenuBase.h"
#include "GloamCloakComponent.h"
#include "Moves/GloamCornerLock.h"
#include "GloamGameInfo.h"
#include "GloamHeroLightEnvironment.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnLightComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

UBOOL GCloakDisableLightingWhenHidden = TRUE;
UBOOL GCloakEnableNormalAttenuation = FALSE;
UBOOL GCloakShowTests = FALSE;
UBOOL GCloakEnableCylinderLightComputing = TRUE;
UBOOL GCloakEnableMarksmanLayerHack = FALSE;
UBOOL GRenderOccludedSMInDepthPass = FALSE;
UBOOL GCloakEnablePreliminaryShapeTest = TRUE;
UBOOL GCloakUpdateSensorsEachFrame = FALSE;

namespace {

const TCHAR* const CloakCategory = TEXT("Gameplay.Cloak");
const TCHAR* const ShowSensorsName = TEXT("Show Cloak Sensors");
const TCHAR* const ShowTestsName = TEXT("Show Cloak Tests");

// What the projection's line checks see: movers, the level, its meshes and terrain.
constexpr DWORD ProjectionTraceFlags = TRACE_World;
// The build stops if the bits behind TRACE_World change, so the projection can't silently start to
// hit other things.
static_assert(ProjectionTraceFlags == 0x2086, "the projection traces the world");
// A hit is backed off by this much toward where the check started.
constexpr FLOAT ProjectionBackOff = 1.f;

// The debug menu's toggles that are process-wide (and their default), in the menu's order; the
// per-component "Show Cloak Sensors" comes third.
struct FCloakToggle {
  const TCHAR* Category;
  const TCHAR* Name;
  UBOOL* Flag;
};
const FCloakToggle GlobalToggles[] = {
    {CloakCategory, TEXT("Disable Lighting When Hidden"), &GCloakDisableLightingWhenHidden},
    {CloakCategory, TEXT("Enable Normal Attenuation"), &GCloakEnableNormalAttenuation},
    {CloakCategory, ShowTestsName, &GCloakShowTests},
    {CloakCategory, TEXT("Enable Cylinder Light Computing"), &GCloakEnableCylinderLightComputing},
    {CloakCategory, TEXT("Enable Marksman Layer Hack"), &GCloakEnableMarksmanLayerHack},
    {TEXT("Rendering"), TEXT("Render Occluded SM In Depth Pass"), &GRenderOccludedSMInDepthPass},
    {CloakCategory, TEXT("Enable Preliminary Shape Test"), &GCloakEnablePreliminaryShapeTest},
    {CloakCategory, TEXT("Update Sensors each frame"), &GCloakUpdateSensorsEachFrame},
};

// "Show Cloak Tests" as the last tick saw it (the engine's debugging follows its changes).
UBOOL GLastShowTests = FALSE;

UGloamCheatMenuBase* GetCheatMenu() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->CheatMenu : nullptr;
}

// A toggle bound to the flag; one already there is bound anew.
void RegisterToggle(UGloamCheatMenuBase& _Menu, const TCHAR* _Category, const TCHAR* _Name, UBOOL* _Flag) {
  // Only a bool entry that borrows its value is bound anew. Without this, the entry for a
  // component's own flag would go on pointing into whichever component registered it first.
  if (FCheatMenuParameter* Existing = _Menu.FindParameter(_Category, _Name); Existing && Existing->Kind == CHEATPARAM_Bool && !Existing->bOwnsValue) {
    Existing->BoolValue = _Flag;
    return;
  }
  _Menu.RegisterBoolOption(_Category, _Name, _Flag, nullptr, NAME_None);
}

// Where a hit on the way from _From is tested: one unit short of it.
FVector BackOffHit(const FVector& _From, const FVector& _Hit) {
  const FVector Direction = _Hit - _From;
  // Points this close together give no usable direction to back off along. Otherwise a check from
  // (0,0,0) that hits at (10,0,0) is moved back to (9,0,0).
  if (Direction.SizeSquared() <= 1e-8f) return _Hit;
  return _Hit - Direction.SafeNormal() * ProjectionBackOff;
}

}  // namespace

// The CPF_Transient members are worked out while playing; the CPF_Edit ones are authored, and the
// methods below only read them.
IMPLEMENT_STRUCT(FGloamCloakSensor, GloamGame) {
  PROPERTY(Base, CPF_Transient);
  PROPERTY_BOOL(bHitValid, CPF_Transient);
  PROPERTY(HitPos, CPF_Transient);
  PROPERTY_BOOL(bEnabled, CPF_Transient);
  PROPERTY(LightValue, CPF_Transient);
  PROPERTY(Offset, CPF_Transient);
  PROPERTY(LocalOffset, CPF_Edit);
  PROPERTY(Weight, CPF_Edit);
  PROPERTY(LightThreshold, CPF_Edit);
  PROPERTY_BOOL(bProject, CPF_Edit);
  PROPERTY(Bones, CPF_Edit);
  PROPERTY(PlanarBone, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamCloakSensorSet, GloamGame) {
  PROPERTY(PrimarySensors, CPF_Edit);
  PROPERTY(SecondarySensors, CPF_Edit);
  PROPERTY_BOOL(bCopiedFlag);
  PROPERTY(Visibility, CPF_Transient);
  PROPERTY_BOOL(bRotateWithOwner, CPF_Edit);
  PROPERTY_BOOL(bRequireSurface, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamLightSensorComponent) {
  CONFIG(Game);
  PROPERTY_BOOL(bShowCloakSensors, CPF_Transient);
  PROPERTY(CurrentSet, CPF_Transient);
  PROPERTY(SensorSets, CPF_Transient);
  PROPERTY(UpdatePeriod, CPF_Config);
  NATIVE(GetVisibilityFactor);
}

AGloamPawn_Hero* UGloamLightSensorComponent::GetHero() const { return Cast<AGloamPawn_Hero>(GetOwner()); }

FLOAT UGloamLightSensorComponent::GetVisibilityFactor() {
  // A swimming pawn counts as unseen, whatever the current set has summed up.
  if (const AGloamPawn* Pawn = Cast<AGloamPawn>(GetOwner()); Pawn && Pawn->Physics == PHYS_Swimming) return 0.f;
  // Before the cloak has given the sets, or without the set of the posture, nothing is seen.
  const FGloamCloakSensorSet* Set = GetCurrentSet();
  return Set ? Set->Visibility : 0.f;
}

void UGloamLightSensorComponent::AddSensorSet(const FGloamCloakSensorSet& _Set) {
  SensorSets.AddItem(_Set);
  // Growing the list may have moved every sensor the light environment points at.
  RebindSensors();
}

void UGloamLightSensorComponent::EmptySensorSets() {
  SensorSets.Empty();
  // The environment's list has to be emptied too, or it would keep addresses into the array just
  // cleared.
  RebindSensors();
}

// Rebuilds the light environment's list of sensor pointers from the current set. It does nothing
// when there is no hero, no light environment, or a state of another class. The pointers go
// straight into the set's own storage and stay good only until that storage moves or is emptied.
void UGloamLightSensorComponent::RebindSensors() {
  AGloamPawn_Hero* Hero = GetHero();
  UDynamicLightEnvironmentComponent* Environment = Hero ? Hero->mLightEnvironment : nullptr;
  auto* State = Environment ? dynamic_cast<FGloamHeroLightEnvironmentState*>(Environment->GetState()) : nullptr;
  if (!State) return;
  State->Sensors.Empty();
  if (FGloamCloakSensorSet* Set = GetCurrentSet()) {
    for (INT Index = 0; Index < Set->Num(); ++Index) State->Sensors.AddItem(&Set->GetSensor(Index));
  }
  State->ResetSensorRecords();
}

// Places a sensor from the hero's bones: the base is the mean of Bones, after which PlanarBone, if
// named, replaces X and Y and leaves the height. Bones at heights 100 and 140 with a planar bone
// at X 5, Y 7 give (5, 7, 120). With no mesh, or with neither kind of bone, the base keeps its
// earlier value.
void UGloamLightSensorComponent::UpdateSensorBase(FGloamCloakSensor& _Sensor) {
  const AGloamPawn_Hero* Hero = GetHero();
  const USkeletalMeshComponent* Mesh = Hero ? Hero->Mesh : nullptr;
  // In the corner lock the body leans out by the lock's displacement; the bones are read unleaned.
  FVector Shift;
  if (Hero && IsHeroInCornerLockState(Hero)) {
    if (const FGloamCornerLockRequest* Request = GetHeroCornerLockRequest(Hero)) Shift = GetCornerPeekCameraOffset(*Request);
  }
  if (Mesh && _Sensor.Bones.Num() > 0) {
    FVector Sum;
    for (const FName& Bone : _Sensor.Bones) Sum += Mesh->GetBoneLocation(Bone) + Shift;
    _Sensor.Base = Sum / (FLOAT)_Sensor.Bones.Num();
  }
  if (Mesh && !_Sensor.PlanarBone.IsNone()) {
    const FVector Planar = Mesh->GetBoneLocation(_Sensor.PlanarBone) + Shift;
    _Sensor.Base.X = Planar.X;
    _Sensor.Base.Y = Planar.Y;
  }
  const FGloamCloakSensorSet* Set = GetCurrentSet();
  // LocalOffset is turned by the hero's rotation only when the set asks for it; otherwise it is
  // taken along the world axes.
  _Sensor.Offset = Set && Set->bRotateWithOwner && Hero ? FRotationMatrix(Hero->Rotation).TransformNormal(_Sensor.LocalOffset)
                                                       : _Sensor.LocalOffset;
  // Both marks start afresh here: ProjectSensor may set bHitValid and GetSensorPosition may clear
  // bEnabled afterwards.
  _Sensor.bEnabled = 1;
  _Sensor.bHitValid = 0;
}

// Gives the point where the light is to be sampled: the surface hit for a projected sensor,
// otherwise base plus offset. The sensor itself is changed on the way, through the hit and the
// enabled mark.
FVector UGloamLightSensorComponent::GetSensorPosition(FGloamCloakSensor& _Sensor, const FVector& _Reference) {
  const FVector Position = _Sensor.Base + _Sensor.Offset;
  if (!_Sensor.bProject) return Position;
  ProjectSensor(_Sensor, _Reference);
  if (_Sensor.bHitValid) return _Sensor.HitPos;
  const FGloamCloakSensorSet* Set = GetCurrentSet();
  // In a set that needs a surface, a sensor that found none is switched off and adds nothing to
  // the visibility, though a position is still returned.
  if (Set && Set->bRequireSurface) _Sensor.bEnabled = 0;
  return Position;
}

// Looks for a surface along a bent path, from the reference to a corner point Q and from there to
// the sensor's own point P. With reference (0,0,50) and P (100,0,10) in an unrotated normal set, Q
// is (100,0,50); a floor at height 20 is met on the second leg and gives HitPos (100,0,21).
void UGloamLightSensorComponent::ProjectSensor(FGloamCloakSensor& _Sensor, const FVector& _Reference) {
  AGloamPawn_Hero* Hero = GetHero();
  UWorld* World = GetWorld();
  const FGloamCloakSensorSet* Set = GetCurrentSet();
  if (!Hero || !World || !Set) return;
  const FVector P = _Sensor.Base + _Sensor.Offset;
  const UBOOL bRotate = Set->bRotateWithOwner;
  FVector Q;
  if (CurrentSet == SET_Normal) {
    Q = bRotate ? _Sensor.Base + FRotationMatrix(Hero->Rotation).TransformNormal(
                                     FVector(_Sensor.LocalOffset.X, _Sensor.LocalOffset.Y, 0.f))
                : FVector(P.X, P.Y, _Reference.Z);
  } else {
    // In vertical navigation the corner point leaves out the offset along the hero's X axis, or
    // takes the hero's world Y when the set does not rotate, so the second leg runs along that
    // axis rather than up or down.
    Q = bRotate ? _Sensor.Base + FRotationMatrix(Hero->Rotation).TransformNormal(
                                     FVector(0.f, _Sensor.LocalOffset.Y, _Sensor.LocalOffset.Z))
                : FVector(P.X, Hero->Location.Y, P.Z);
  }
  FCheckResult Hit;
  // SingleLineCheck returns nonzero when the way is clear, hence the negation. A hit on this first
  // leg ends the search, as the second leg would start beyond the obstacle.
  if (!World->SingleLineCheck(Hit, Hero, Q, _Reference, ProjectionTraceFlags, FVector(), UGloamCloakComponent::CloakTraceChannel)) {
    _Sensor.bHitValid = 1;
    _Sensor.HitPos = BackOffHit(_Reference, Hit.Location);
    return;
  }
  // If this leg is clear as well, bHitValid stays as UpdateSensorBase left it, at zero.
  if (!World->SingleLineCheck(Hit, Hero, P, Q, ProjectionTraceFlags, FVector(), UGloamCloakComponent::CloakTraceChannel)) {
    _Sensor.bHitValid = 1;
    _Sensor.HitPos = BackOffHit(Q, Hit.Location);
  }
}

// A sensor counts in full or not at all: its light must be strictly above the threshold, so a
// value of 0.3 against a threshold of 0.3 adds nothing.
FLOAT UGloamLightSensorComponent::GetSensorContribution(const FGloamCloakSensor& _Sensor) const {
  if (!_Sensor.bEnabled) return 0.f;
  if (_Sensor.LightValue > _Sensor.LightThreshold) return _Sensor.Weight;
  // A burning hero is seen whatever the light.
  const AGloamPawn_Hero* Hero = GetHero();
  const UGloamHealthComponent* Health = Hero ? Hero->mHealthComponent : nullptr;
  // Burning overrides the threshold but not bEnabled, which was tested first.
  return Health && (Health->mFlags & UGloamHealthComponent::bBurning) ? _Sensor.Weight : 0.f;
}

// Gives one light's share at a point as scaled luminance, or zero for no light or one flagged as
// excluded from the sensors.
FLOAT UGloamLightSensorComponent::ComputeLightContribution(const ULightComponent* _Light, const FVector& _Point,
                                                           const FVector& _Direction, FLOAT _PointLightHeight,
                                                           FLOAT _Scale, const FVector& _Facing) const {
  if (!_Light || (_Light->GetLightFlags() & LIGHTFLAG_ExcludedFromSensors)) return 0.f;
  FVector P = _Point;
  // A point light, or a class derived from it, is sampled at the given height instead of the
  // point's own, so the sensor's height makes no difference to it; X and Y are kept.
  if (GCloakEnableCylinderLightComputing && _Light->IsA(UPointLightComponent::StaticClass())) P.Z = _PointLightHeight;
  FLOAT Value = _Light->GetColorAt(P).ComputeLuminance() * _Scale;
  if (GCloakEnableMarksmanLayerHack && _Facing.Z != 0.f) {
    const FLOAT SizeSquared = _Direction.SizeSquared();
    FVector N;
    if (SizeSquared >= 1e-8f) N = SizeSquared == 1.f ? _Direction : _Direction / appSqrt(SizeSquared);
    // The dot product of the unit direction and the facing scales the light: direction (3,0,4)
    // becomes (0.6,0,0.8), and with facing (0,0,1) the factor is 0.8. The clamp turns opposed
    // directions into zero instead of negative light.
    Value *= Clamp(N | _Facing, 0.f, 1.f);
  }
  return Value;
}

void UGloamLightSensorComponent::BeginPlay() {
  Super::BeginPlay();
  UGloamCheatMenuBase* Menu = GetCheatMenu();
  if (!Menu) return;
  for (INT Index = 0; Index < (INT)(sizeof(GlobalToggles) / sizeof(GlobalToggles[0])); ++Index) {
    RegisterToggle(*Menu, GlobalToggles[Index].Category, GlobalToggles[Index].Name, GlobalToggles[Index].Flag);
    // The per-component toggle goes in after the second table entry to take its third place in the
    // menu.
    if (Index == 1) RegisterToggle(*Menu, CloakCategory, ShowSensorsName, &bShowCloakSensors);
  }
}

void UGloamLightSensorComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  AGloamPawn_Hero* Hero = GetHero();
  if (!Hero) return;
  const AGloamPlayerController* Player = Hero->FindGloamPlayerController();

  // The engine's debugging globals are written only when the toggle changes, so between changes
  // other code can set them without being overruled here.
  if (GCloakShowTests != GLastShowTests) {
    GLastShowTests = GCloakShowTests;
    GLightEnvironmentDebug.bShowVisibility = GCloakShowTests;
    // The environment that lights the mesh is preferred; the hero's own is used when the mesh has
    // none of this class.
    UDynamicLightEnvironmentComponent* Mine = Hero->Mesh ? Cast<UDynamicLightEnvironmentComponent>(Hero->Mesh->LightEnvironment) : nullptr;
    if (!Mine) Mine = Hero->mLightEnvironment;
    GLightEnvironmentDebug.DebugComponent = GCloakShowTests ? Mine : nullptr;
  }
  if (GCloakShowTests || GCloakUpdateSensorsEachFrame) GLightEnvironmentDebug.bForceUpdate = TRUE;

  // Without a player controller the set is not switched and Visibility keeps its last sum.
  if (!Player) return;
  const BYTE NewSet = IsHeroInVNavState(Hero) ? SET_VerticalNavigation : SET_Normal;
  if (NewSet != CurrentSet) {
    CurrentSet = NewSet;
    // The environment still points at the sensors of the former posture until this runs.
    RebindSensors();
  }
  FGloamCloakSensorSet* Set = GetCurrentSet();
  if (!Set) return;
  // The sum starts over each tick. Two lit sensors of weights 0.25 and 0.5 give 0.75; nothing here
  // limits the total to 1.
  Set->Visibility = 0.f;
  for (INT Index = 0; Index < Set->Num(); ++Index) Set->Visibility += GetSensorContribution(Set->GetSensor(Index));
}

void UGloamLightSensorComponent::BeginDestroy() {
  if (UGloamCheatMenuBase* Menu = GetCheatMenu()) {
    // This entry may point at the component's own bShowCloakSensors, so it must leave the menu
    // before the component goes.
    Menu->RemoveParameter(CloakCategory, ShowSensorsName);
    Menu->RemoveParameter(CloakCategory, ShowTestsName);
  }
  Super::BeginDestroy();
}
