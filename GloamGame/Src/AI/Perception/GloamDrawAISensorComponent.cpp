/*
 * Draws wireframe debug shapes for the sensors of NPCs and critters, and for a standalone vision
 * cone. Each component only supplies bounds and a scene proxy; the proxy does the drawing. For
 * sensors, GetViewRelevance first checks the menu options, then DrawDynamicElements picks which
 * sensor configs to show, and DrawSensor walks nested sensors down to the shape helpers. The
 * option values are shared by the whole process and are read through the game's cheat menu, so
 * RegisterSensorDrawOptions has to bind them to a menu before they can be switched there.
 */
#include "Perception/GloamDrawAISensorComponent.h"

#include "GloamAIManager.h"
#include "GloamCheatMenuBase.h"
#include "GloamCritterBase.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "PdRenderSwitches.h"
#include "Perception/GloamAIVisionShapes.h"
#include "Sensors/GloamAISensor.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamDrawAISensorComponent) {}

IMPLEMENT_CLASS(UGloamDrawVisionConeComponent) {
  // Both angles are whole openings in radians: the drawing halves them about the forward axis and
  // converts them with RotatorUnitsPerRadian.
  PROPERTY(mConeHorizontalAngle, CPF_Edit);
  PROPERTY(mConeVerticalAngle, CPF_Edit);
  PROPERTY(mConeLength, CPF_Edit);
}

namespace GloamSensorDrawOptions {
const TCHAR* const Category = TEXT("AI.PawnNPC");
const TCHAR* const ActiveSensors = TEXT("DisplayActiveSensors");
const TCHAR* const AllSensors = TEXT("DisplayAllSensors");
const TCHAR* const EnvSensors = TEXT("DisplayEnvSensors");
}  // namespace GloamSensorDrawOptions

namespace {

// What the three options show and toggle, for the whole process.
UBOOL GDisplayActiveSensors = FALSE;
UBOOL GDisplayAllSensors = FALSE;
UBOOL GDisplayEnvSensors = FALSE;

// Radians to rotator units. The pinched pie's drawing has always used a slightly different factor
// from the others; both are kept so the shapes line up as they always did.
constexpr FLOAT RotatorUnitsPerRadian = 10430.21875f;
// The gap between the factors is tiny: a quarter turn (1.5708) comes to about 16383.75 with one
// and 16384.0 with the other, and both round to 16384.
constexpr FLOAT PinchedRotatorUnitsPerRadian = 10430.378f;
// An arc is cut into this many straight chords whatever its angle, so a 90 degree opening gets one
// chord per 11.25 degrees.
constexpr INT ArcSegments = 8;
constexpr INT CylinderSides = 8;

// The unit direction at the pitch and yaw (radians) in the frame of the matrix (its scale left out).
FVector DirectionIn(const FMatrix& _Matrix, FLOAT _Pitch, FLOAT _Yaw, FLOAT _UnitsPerRadian) {
  // Rotators hold whole units, 65536 to a turn, hence the rounding. Roll stays 0 because it would
  // not change where the direction points.
  const FRotator Rotation(appRound(_Pitch * _UnitsPerRadian), appRound(_Yaw * _UnitsPerRadian), 0);
  // Normalizing after the transform keeps radii and lengths in world units, since callers multiply
  // this direction by a distance.
  return _Matrix.TransformNormal(Rotation.Vector()).SafeNormal();
}

// An arc about the apex at the radius, from the first to the last direction, in ArcSegments lines.
template <class FDirectionAt>
void DrawArc(FPrimitiveDrawInterface* _PDI, const FVector& _Apex, FLOAT _Radius, const FDirectionAt& _DirectionAt,
             const FLinearColor& _Color, BYTE _DPG) {
  // The direction callback takes a fraction from 0 to 1, so the same loop serves arcs across a yaw
  // range and arcs up a pitch range.
  FVector Last = _Apex + _DirectionAt(0.f) * _Radius;
  for (INT Segment = 1; Segment <= ArcSegments; ++Segment) {
    // The casts keep this from being an integer division, which would give 0 for every segment but
    // the last. Segment 8 gives exactly 1, so the arc ends on the edge ray.
    const FVector Next = _Apex + _DirectionAt((FLOAT)Segment / (FLOAT)ArcSegments) * _Radius;
    _PDI->DrawLine(Last, Next, _Color, _DPG);
    Last = Next;
  }
}

// The horizontal slab of a pie at the apex: the two edge rays and the inner and outer arcs.
void DrawPieSlab(FPrimitiveDrawInterface* _PDI, const FMatrix& _Matrix, const FVector& _Apex, const UGAIVS_Pie& _Pie,
                 const FLinearColor& _Color, BYTE _DPG) {
  // The opening is centred on the matrix's forward axis: 1 radian runs from yaw -0.5 to 0.5.
  const FLOAT Half = _Pie.mOpeningAngle * 0.5f;
  for (const FLOAT Yaw : {-Half, Half}) {
    const FVector Direction = DirectionIn(_Matrix, 0.f, Yaw, RotatorUnitsPerRadian);
    _PDI->DrawLine(_Apex + Direction * _Pie.mMinRadius, _Apex + Direction * _Pie.mMaxRadius, _Color, _DPG);
  }
  // Maps the arc fraction onto the opening: with Half at 0.5, a fraction of 0 gives -0.5, 0.25
  // gives -0.25 and 1 gives 0.5.
  auto Across = [&](FLOAT _T) { return DirectionIn(_Matrix, 0.f, -Half + 2.f * Half * _T, RotatorUnitsPerRadian); };
  DrawArc(_PDI, _Apex, _Pie.mMinRadius, Across, _Color, _DPG);
  DrawArc(_PDI, _Apex, _Pie.mMaxRadius, Across, _Color, _DPG);
}

void DrawPie(FPrimitiveDrawInterface* _PDI, const FMatrix& _Matrix, const UGAIVS_Pie& _Pie, const FLinearColor& _Color,
             BYTE _DPG) {
  // The offset goes through the full matrix, scale included, whereas the radii and the height are
  // applied along normalized directions and are not scaled.
  const FVector Apex = _Matrix.TransformFVector(_Pie.mOffset);
  // The height follows the matrix's own Z axis, so a tilted sensor gives a tilted pie. The apex
  // lies on the lower slab, not halfway up.
  const FVector Rise = _Matrix.GetAxis(2).SafeNormal() * _Pie.mHeight;
  DrawPieSlab(_PDI, _Matrix, Apex, _Pie, _Color, _DPG);
  DrawPieSlab(_PDI, _Matrix, Apex + Rise, _Pie, _Color, _DPG);
  const FLOAT Half = _Pie.mOpeningAngle * 0.5f;
  // Four uprights join the slabs, one at each radius on each edge ray.
  for (const FLOAT Yaw : {-Half, Half}) {
    const FVector Direction = DirectionIn(_Matrix, 0.f, Yaw, RotatorUnitsPerRadian);
    for (const FLOAT Radius : {_Pie.mMinRadius, _Pie.mMaxRadius}) {
      const FVector Corner = Apex + Direction * Radius;
      _PDI->DrawLine(Corner, Corner + Rise, _Color, _DPG);
    }
  }
}

// The wedge between the two pitches across the opening, at both radii.
void DrawPinchedPie(FPrimitiveDrawInterface* _PDI, const FMatrix& _Matrix, const UGAIVS_PinchedPie& _Pie,
                    const FLinearColor& _Color, BYTE _DPG) {
  const FVector Apex = _Matrix.TransformFVector(_Pie.mOffset);
  const FLOAT Half = _Pie.mOpeningAngle * 0.5f;
  // The down angle is stored as a positive amount below the horizon, so it is negated: 0.2 down
  // and 0.3 up span pitches from -0.2 to 0.3.
  const FLOAT Down = -_Pie.mDownAngle, Up = _Pie.mUpAngle;
  // The four edge rays of the wedge, one for each pairing of pitch and yaw limits.
  for (const FLOAT Pitch : {Down, Up}) {
    for (const FLOAT Yaw : {-Half, Half}) {
      const FVector Direction = DirectionIn(_Matrix, Pitch, Yaw, PinchedRotatorUnitsPerRadian);
      _PDI->DrawLine(Apex + Direction * _Pie.mMinRadius, Apex + Direction * _Pie.mMaxRadius, _Color, _DPG);
    }
  }
  // Each radius gets two arcs across and two arcs upwards, which outline a patch of a sphere,
  // because the radii are measured along the pitched direction. With the edge rays that makes 4 +
  // 2 * 4 * 8 = 68 lines.
  for (const FLOAT Radius : {_Pie.mMinRadius, _Pie.mMaxRadius}) {
    for (const FLOAT Pitch : {Down, Up}) {
      auto Across = [&](FLOAT _T) {
        return DirectionIn(_Matrix, Pitch, -Half + 2.f * Half * _T, PinchedRotatorUnitsPerRadian);
      };
      DrawArc(_PDI, Apex, Radius, Across, _Color, _DPG);
    }
    for (const FLOAT Yaw : {-Half, Half}) {
      auto Upwards = [&](FLOAT _T) {
        return DirectionIn(_Matrix, Down + (Up - Down) * _T, Yaw, PinchedRotatorUnitsPerRadian);
      };
      DrawArc(_PDI, Apex, Radius, Upwards, _Color, _DPG);
    }
  }
}

// Upright in world axes, whatever the sensor matrix's turn.
void DrawCylinder(FPrimitiveDrawInterface* _PDI, const FMatrix& _Matrix, const UGAIVS_Cylinder& _Cylinder,
                  const FLinearColor& _Color, BYTE _DPG) {
  const FLOAT HalfHeight = _Cylinder.mHeight * 0.5f;
  // The offset is added in world axes and marks the middle of the base. DrawWireCylinder wants the
  // centre and half the height, so a height of 200 puts the centre 100 above the base.
  const FVector Centre = _Matrix.GetOrigin() + _Cylinder.mOffset + FVector(0.f, 0.f, HalfHeight);
  DrawWireCylinder(_PDI, Centre, FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f), _Color,
                   _Cylinder.mRadius, HalfHeight, CylinderSides, _DPG);
}

// The merged pie's box in the sensor matrix (it may turn, so the corners are moved one by one).
void DrawMatrixBox(FPrimitiveDrawInterface* _PDI, const FMatrix& _Matrix, const FBox& _Box, const FLinearColor& _Color,
                   BYTE _DPG) {
  const FVector& A = _Box.Min;
  const FVector& B = _Box.Max;
  // The order matters to the loop below: 0 to 3 run round the lower face, and each corner's upper
  // partner sits four places later.
  FVector Corners[8] = {FVector(A.X, A.Y, A.Z), FVector(B.X, A.Y, A.Z), FVector(B.X, B.Y, A.Z), FVector(A.X, B.Y, A.Z),
                        FVector(A.X, A.Y, B.Z), FVector(B.X, A.Y, B.Z), FVector(B.X, B.Y, B.Z), FVector(A.X, B.Y, B.Z)};
  for (FVector& Corner : Corners) Corner = _Matrix.TransformFVector(Corner);
  // Each pass draws a lower edge, the upper edge above it and the upright between them, 12 in all.
  // The modulo closes the rings: at i = 3 it joins corner 3 to 0 and 7 to 4.
  for (INT i = 0; i < 4; ++i) {
    _PDI->DrawLine(Corners[i], Corners[(i + 1) % 4], _Color, _DPG);
    _PDI->DrawLine(Corners[i + 4], Corners[(i + 1) % 4 + 4], _Color, _DPG);
    _PDI->DrawLine(Corners[i], Corners[i + 4], _Color, _DPG);
  }
}

// Also serves as the null check for config and sensor: the environment sensor loop uses the sensor
// straight after this passes.
UBOOL DrawsDebug(const UGloamAISensorConfig* _Config) {
  return _Config && _Config->mSensor && (_Config->mSensor->mSensorFlags & UGloamAISensor::bDrawDebug) != 0;
}

// Kinds 2 to 7 depend on the hero's state, in even and odd pairs. Kind 4 returns TRUE with the
// output TRUE, kind 5 returns TRUE with it FALSE, and kind 1 returns FALSE, so the caller's hero
// test does not apply to it.
UBOOL IsHeroVariantKind(BYTE _Kind, UBOOL& _bOutInactiveVariant) {
  _bOutInactiveVariant = _Kind == 2 || _Kind == 4 || _Kind == 6;
  return _bOutInactiveVariant || _Kind == 3 || _Kind == 5 || _Kind == 7;
}

// The owner's bounding cylinder: radius and half height (none: zero).
void OwnerCylinder(const AActor* _Owner, FLOAT& _OutRadius, FLOAT& _OutHalfHeight) {
  _OutRadius = _OutHalfHeight = 0.f;
  const UCylinderComponent* Cylinder = nullptr;
  if (const APawn* Pawn = Cast<APawn>(_Owner)) Cylinder = Pawn->CylinderComponent;
  // Actors that are not pawns, and pawns without a cylinder, fall back to their collision
  // component, which counts only if it is itself a cylinder.
  if (!Cylinder && _Owner) Cylinder = Cast<UCylinderComponent>(_Owner->CollisionComponent);
  if (!Cylinder) return;
  _OutRadius = Cylinder->CollisionRadius;
  // In this engine CollisionHeight is already half of the cylinder's full height, so it is not
  // halved again.
  _OutHalfHeight = Cylinder->CollisionHeight;
}

void RegisterOption(UGloamCheatMenuBase& _Menu, const TCHAR* _Name, UBOOL* _Value) {
  // A bool option that already exists and points at outside storage is bound again to our value,
  // so registering twice on one menu does not add a second entry. Anything else goes through the
  // normal registration.
  if (FCheatMenuParameter* Existing = _Menu.FindParameter(GloamSensorDrawOptions::Category, _Name);
      Existing && Existing->Kind == CHEATPARAM_Bool && !Existing->bOwnsValue) {
    Existing->BoolValue = _Value;
    return;
  }
  _Menu.RegisterBoolOption(GloamSensorDrawOptions::Category, _Name, _Value, nullptr, NAME_None);
}

// The game of the owner's world: its actors may begin play before that game becomes the running one.
AGloamGameInfo* OwnersGame(const AActor* _Owner) {
  const AWorldInfo* Info = _Owner ? _Owner->GetWorldInfo() : nullptr;
  AGloamGameInfo* Game = Info ? Cast<AGloamGameInfo>(Info->Game) : nullptr;
  // The running game is the fallback when the owner or its world is absent, when the world's game
  // is of another class, or when that game is being destroyed.
  return Game && !Game->IsPendingKillActor() ? Game : AGloamGameInfo::GetCurrent();
}

// Debug shapes must not affect play, so they neither touch nor block actors, and they let both
// line checks (zero extent) and box checks (non-zero extent) through.
void NoCollision(UPrimitiveComponent& _Component) {
  _Component.CollideActors = 0;
  _Component.BlockActors = 0;
  _Component.BlockZeroExtent = 0;
  _Component.BlockNonZeroExtent = 0;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Sensor drawing.

UGloamDrawAISensorComponent::UGloamDrawAISensorComponent() { NoCollision(*this); }

// The sphere radius is the half diagonal of the box round the owner's cylinder: radius 30 and half
// height 40 give sqrt(1800 + 1600), about 58.3.
void UGloamDrawAISensorComponent::UpdateBounds() {
  FLOAT Radius, HalfHeight;
  OwnerCylinder(Owner, Radius, HalfHeight);
  Bounds = FBoxSphereBounds(Owner ? Owner->Location : FVector(), FVector(Radius, Radius, HalfHeight),
                            appSqrt(2.f * Radius * Radius + HalfHeight * HalfHeight));
}

FPrimitiveSceneProxy* UGloamDrawAISensorComponent::CreateSceneProxy() {
  return new FGloamDrawAISensorSceneProxy(this, OwnersGame(Owner));
}

// Every menu passed in is handed the addresses of the same process-wide values, which therefore
// have to outlive the menus.
void RegisterSensorDrawOptions(UGloamCheatMenuBase& _Menu) {
  RegisterOption(_Menu, GloamSensorDrawOptions::ActiveSensors, &GDisplayActiveSensors);
  RegisterOption(_Menu, GloamSensorDrawOptions::AllSensors, &GDisplayAllSensors);
  RegisterOption(_Menu, GloamSensorDrawOptions::EnvSensors, &GDisplayEnvSensors);
}

// The component is kept so that drawing can reach the live owner. The game may still be null here,
// in which case GetViewRelevance looks it up again.
FGloamDrawAISensorSceneProxy::FGloamDrawAISensorSceneProxy(const UGloamDrawAISensorComponent* _Component,
                                                           AGloamGameInfo* _GameInfo)
    : FPrimitiveSceneProxy(_Component), mComponent(_Component), mGameInfo(_GameInfo) {}

// An option counts as off while there is no game or no menu.
UBOOL FGloamDrawAISensorSceneProxy::IsOptionOn(const TCHAR* _Name) const {
  UGloamCheatMenuBase* Menu = mGameInfo ? mGameInfo->CheatMenu : nullptr;
  if (!Menu) return FALSE;
  // Asked every frame: the menu's look-up texts are made once.
  static const FString Category(GloamSensorDrawOptions::Category);
  // Keys and Names run in parallel: the index found in one picks the prebuilt text in the other,
  // so a new option needs an entry in both and a larger count.
  static const TCHAR* const Keys[3] = {GloamSensorDrawOptions::ActiveSensors, GloamSensorDrawOptions::AllSensors,
                                       GloamSensorDrawOptions::EnvSensors};
  static const FString Names[3] = {FString(Keys[0]), FString(Keys[1]), FString(Keys[2])};
  for (INT Index = 0; Index < 3; ++Index) {
    // Compares pointers, not text, which is enough for callers passing the shared constants. Any
    // other pointer, even with the same text, takes the slower path below and builds its string on
    // each call.
    if (_Name == Keys[Index]) return Menu->GetBoolValue(Category, Names[Index]);
  }
  return Menu->GetBoolValue(Category, FString(_Name));
}

FPrimitiveViewRelevance FGloamDrawAISensorSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  // The proxy may have been created before any game was running, so the look-up is repeated until
  // it succeeds.
  if (!mGameInfo) mGameInfo = AGloamGameInfo::GetCurrent();
  if (!mGameInfo || !mGameInfo->AIManager) return Relevance;
  // One option is enough to go on. Otherwise the untouched relevance is returned and the renderer
  // has nothing to draw for this proxy.
  if (!IsOptionOn(GloamSensorDrawOptions::EnvSensors) && !IsOptionOn(GloamSensorDrawOptions::AllSensors) &&
      !IsOptionOn(GloamSensorDrawOptions::ActiveSensors)) {
    return Relevance;
  }
  // Dynamic relevance is what makes the renderer call DrawDynamicElements. The parallel rendering
  // switch below is reached only past the early returns, so it is left alone while the options are
  // off.
  Relevance.bDynamicRelevance = TRUE;
  Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  // The drawing reads the NPC's live lists without copies: the game thread must not run beside it.
  GParallelSceneRenderDisabled = TRUE;
  return Relevance;
}

void FGloamDrawAISensorSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* /*_View*/,
                                                       UINT /*_DPGIndex*/, DWORD /*_Flags*/) {
  AActor* Owner = mComponent ? mComponent->GetOwner() : nullptr;
  if (!_PDI || !Owner || Owner->IsPendingKill()) return;
  // A critter has a single perception, shown when any of the three options is on, without testing
  // its debug flag or enabled state. It supplies its own matrix, so DrawSensor does not compute
  // one.
  if (const AGloamCritterBase* Critter = Cast<AGloamCritterBase>(Owner)) {
    if (Critter->mPerception && Critter->mPerception->mSensor) {
      const FMatrix Matrix = Critter->LocalToWorld();
      DrawSensor(_PDI, Critter->mPerception->mSensor, Critter->mPerception, &Matrix);
    }
    return;
  }
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Owner);
  if (!NPC) return;
  const UGloamAIManager* Manager = mGameInfo ? mGameInfo->AIManager : nullptr;
  const UBOOL bActive = IsOptionOn(GloamSensorDrawOptions::ActiveSensors);
  const UBOOL bAll = IsOptionOn(GloamSensorDrawOptions::AllSensors);
  if (bActive || bAll) {
    const UBOOL bFlag21 = Manager && Manager->IsHeroFlagBit21Set();
    const UBOOL bChasing = NPC->GetContainerId() == 5;
    // The hero is fetched only for the active option, so with just the "all" option on, the test
    // on hero kinds is skipped. With both on, the narrower active selection applies.
    const AGloamPawn_Hero* Hero = bActive && Manager ? Manager->mHero : nullptr;
    const UBOOL bHeroInactive = Hero && Hero->IsCameraStateInactive();
    for (UGloamAISensorConfig* Config : NPC->mSensorConfigs) {
      if (!Config || !Config->mSensor) continue;
      if (!DrawsDebug(Config) || !Config->IsEnabled()) continue;
      const UBOOL bVariant = Config->IsManagerFlagVariant();
      // With the manager's flag set, an NPC in container 5 shows only the flag variants, while one
      // in another container shows both sorts. With the flag clear, the next test hides the
      // variants everywhere.
      if (bChasing && bFlag21 && !bVariant) continue;
      if (!bFlag21 && bVariant) continue;
      UBOOL bInactiveVariant;
      if (Hero && IsHeroVariantKind(Config->mSenseKind, bInactiveVariant) && bInactiveVariant == bHeroInactive) continue;
      DrawSensor(_PDI, Config->mSensor, Config, nullptr);
    }
  }
  if (IsOptionOn(GloamSensorDrawOptions::EnvSensors)) {
    // Environment sensors come on top of the others and need only their debug flag; whether they
    // are enabled is not asked.
    for (UGloamAISensorConfig* Config : NPC->mEnvSensorConfigs) {
      if (DrawsDebug(Config)) DrawSensor(_PDI, Config->mSensor, Config, nullptr);
    }
  }
}

// A null matrix means that each sensor computes its own from the owning pawn; a given one is used
// for the sensor and everything nested in it.
void FGloamDrawAISensorSceneProxy::DrawSensor(FPrimitiveDrawInterface* _PDI, UGloamAISensor* _Sensor,
                                              const UGloamAISensorConfig* _Config, const FMatrix* _Matrix) const {
  if (!_PDI || !_Sensor) return;
  if (const UGAIVS_Additive* Additive = Cast<UGAIVS_Additive>(_Sensor)) {
    // An additive sensor has no outline of its own. The caller's matrix pointer is passed on
    // unchanged, so with null each part still finds its own placement.
    for (UGloamAISensor* Sub : Additive->mSubSensors) DrawSensor(_PDI, Sub, _Config, _Matrix);
    return;
  }
  FMatrix Matrix;
  if (_Matrix) Matrix = *_Matrix;
  else _Sensor->ComputeSensorMatrix(Cast<AGloamPawn>(mComponent ? mComponent->GetOwner() : nullptr), Matrix);
  // White marks a config that is sensing now. The config is handed down to nested sensors, so a
  // whole group turns white together; otherwise each part shows its own debug colour.
  const FLinearColor Color(_Config && _Config->IsSensing() ? FColor(255, 255, 255, 255) : FColor(_Sensor->mDebugColor));
  const BYTE DPG = DepthPriorityGroup;
  // Order matters: a sensor that passes more than one of these casts is drawn as the first match,
  // so the pinched pie has to be asked before the plain pie. A type matching none draws nothing.
  if (const UGAIVS_MergedPie* Merged = Cast<UGAIVS_MergedPie>(_Sensor)) {
    DrawMatrixBox(_PDI, Matrix, Merged->mBounds, Color, DPG);
    for (UGloamAISensor* Sub : Merged->mSensors) DrawSensor(_PDI, Sub, _Config, _Matrix);
  } else if (const UGAIVS_PinchedPie* Pinched = Cast<UGAIVS_PinchedPie>(_Sensor)) {
    DrawPinchedPie(_PDI, Matrix, *Pinched, Color, DPG);
  } else if (const UGAIVS_Pie* Pie = Cast<UGAIVS_Pie>(_Sensor)) {
    DrawPie(_PDI, Matrix, *Pie, Color, DPG);
  } else if (const UGAIVS_Cylinder* Cylinder = Cast<UGAIVS_Cylinder>(_Sensor)) {
    DrawCylinder(_PDI, Matrix, *Cylinder, Color, DPG);
  }
}

// ----------------------------------------------------------------------------------------------
// Vision cones.

UGloamDrawVisionConeComponent::UGloamDrawVisionConeComponent() { NoCollision(*this); }

// No point of the cone lies further from the origin than its length, so a box and sphere of that
// size hold it whichever way it turns.
void UGloamDrawVisionConeComponent::UpdateBounds() {
  Bounds = FBoxSphereBounds(GetOrigin(), FVector(mConeLength, mConeLength, mConeLength), mConeLength);
}

FPrimitiveSceneProxy* UGloamDrawVisionConeComponent::CreateSceneProxy() {
  return new FGloamDrawVisionConeSceneProxy(this);
}

// The colour is copied when the proxy is made, while the angles and length are read from the
// component at each draw.
FGloamDrawVisionConeSceneProxy::FGloamDrawVisionConeSceneProxy(const UGloamDrawVisionConeComponent* _Component)
    : FPrimitiveSceneProxy(_Component), mComponent(_Component),
      mWireframeColor(_Component ? _Component->WireframeColor : FColor(255, 255, 255, 255)) {}

void FGloamDrawVisionConeSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* /*_View*/,
                                                         UINT /*_DPGIndex*/, DWORD /*_Flags*/) {
  if (!_PDI || !mComponent) return;
  const FLOAT Length = mComponent->mConeLength;
  const FLOAT HalfYaw = mComponent->mConeHorizontalAngle * 0.5f;
  const FLOAT HalfPitch = mComponent->mConeVerticalAngle * 0.5f;
  const FVector Origin = LocalToWorld.GetOrigin();
  const FLinearColor Color(mWireframeColor);
  const BYTE DPG = DepthPriorityGroup;
  // The upper and lower limits each get two edge rays and one arc across, 2 * (2 + 8) = 20 lines
  // in all. The sides have no upright arcs.
  for (const FLOAT Pitch : {-HalfPitch, HalfPitch}) {
    for (const FLOAT Yaw : {-HalfYaw, HalfYaw}) {
      _PDI->DrawLine(Origin, Origin + DirectionIn(LocalToWorld, Pitch, Yaw, RotatorUnitsPerRadian) * Length, Color, DPG);
    }
    auto Across = [&](FLOAT _T) {
      return DirectionIn(LocalToWorld, Pitch, -HalfYaw + 2.f * HalfYaw * _T, RotatorUnitsPerRadian);
    };
    DrawArc(_PDI, Origin, Length, Across, Color, DPG);
  }
}
