/*
 * Turns the hero and camera toward a point of interest (POI) while the focus input is held, then
 * zooms in and blurs around it. A composite state hosts a sub machine whose root opens either a
 * search or an acquire child. Acquiring leads to the focused state, which goes back to acquiring
 * when a better POI turns up and otherwise to releasing. When the child is done the root ends, and
 * the composite ends after it. The states share the move, which carries target, look blend and
 * focus weight between them, and the POI manager's current and candidate POI.
 */
#include "Moves/Gloam3CPOIFocus.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/GloamCameraAimComponent.h"
#include "Camera/GloamCamera.h"
#include "Camera/GloamCameraModifiers.h"
#include "GloamActionMapManager.h"
#include "GloamPOIManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPostProcessEffectManager.h"

#include "3C/Gloam3CHelpers.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnCurve.h"
#include "UnWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_CLASS(UGloamSeqEvt_POIFocused) {}

UGloamSeqEvt_POIFocused::UGloamSeqEvt_POIFocused() {
  // In Unreal's sequence events a maximum of 0 means no limit, so the event can fire for one focus
  // after another.
  MaxTriggerCount = 0;
  // The order of the links matters: FireFocusEvent gets the link's index, 0 on entering the
  // focused state and 1 on leaving it.
  AddOutputLink(TEXT("Focused"));
  AddOutputLink(TEXT("Released"));
}

// The address of the local static is the tag, so repeated calls give the same pointer. The value
// stored there has no meaning.
const void* FGloam3CPOIMove::StaticTypeTag() {
  static const BYTE Tag = 0;
  return &Tag;
}

UBOOL FGloam3CPOIMove::CanStart() {
  const AGloamPlayerController* PC = Pawn ? Pawn->FindGloamPlayerController() : nullptr;
  return PC && !PC->bCinematicMode;
}

// Keeps just the yaw from the pawn to Location, so a POI high above or below never tilts the body.
// Set Location first, because this reads it.
void FGloam3CPOIMove::UpdateLookRotation() {
  if (!Pawn) return;
  FRotator Look = (Location - Pawn->Location).Rotation();
  Look.Pitch = 0;
  Look.Roll = 0;
  Rotation = Look.GetNormalized();
}

// Hands the view's pitch back to the aim component as an offset from the pawn. The searching,
// acquiring and focused states call it as they leave. NormalizeAxis wraps the difference to the
// short way round: a camera pitch of 63536 over a pawn pitch of 0 becomes -2000. With no camera
// the controller's pitch is used, and with no controller either, 0.
void FGloam3CPOIMove::ApplyAimOffset() {
  UGloamCameraAimComponent* Aim = Pawn ? Pawn->mCameraAimComponent : nullptr;
  if (!Aim) return;
  const AGloamCamera* Camera = GetGloamCamera(Pawn->Controller);
  const INT CameraPitch = Camera ? Camera->CameraCache.POV.Rotation.Pitch : (Pawn->Controller ? Pawn->Controller->Rotation.Pitch : 0);
  Aim->SetAimOffset(FRotator(FRotator::NormalizeAxis(CameraPitch - Pawn->Rotation.Pitch), 0, 0));
}

// The event goes to whichever POI is current at the call, and nothing fires without one. A caller
// that also clears CurrentPOI must therefore fire first.
void FGloam3CPOIMove::FireFocusEvent(INT _Output) {
  const UGloamPOIManager* Manager = GetPOIManager();
  AActor* POI = Manager ? Manager->CurrentPOI : nullptr;
  if (!POI) return;
  TArray<INT> Outputs;
  Outputs.AddItem(_Output);
  // A snapshot: an activation may change the list.
  const TArray<UObject*> Events = POI->GeneratedEvents;
  for (UObject* Object : Events) {
    if (UGloamSeqEvt_POIFocused* Event = Cast<UGloamSeqEvt_POIFocused>(Object)) Event->CheckActivate(Pawn, Pawn, FALSE, &Outputs);
  }
}

FGloam3CPOIMove* GetPOIMove(const FGloam3CController* _Controller) {
  return _Controller ? _Controller->FindExtraMove<FGloam3CPOIMove>() : nullptr;
}

// The focus hold state opens the composite through this route and leaves a press waiting as long
// as the route has no factory.
void RegisterPOIFocusRoute() {
  SetGloam3CMoveRoute(ROUTE_FocusOnPOI, FGloam3CRoute{Gloam3CFactory<FGloam3CState_POIComposite>(),
                                                      FGloam3CState_POIComposite::StaticStateTypeId()});
}

UBOOL IsHeroInPOIFocusState(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(FGloam3CState_POIComposite::StaticStateTypeId());
}

// Finds the middle of the nearest and farthest distance, and a range that reaches both plus the
// margin, but at least a tenth of the middle distance. Distances of 300 and 500 with a margin of
// 50 give 400 and 150; a single 1000 with a margin of 20 gives 1000 and 100. The caller's array is
// left sorted, and with an empty one the outputs stay untouched.
UBOOL GetPOIFocusRange(TArray<FLOAT>& _Distances, FLOAT _Margin, FLOAT& _OutDistance, FLOAT& _OutRange) {
  if (_Distances.Num() == 0) return FALSE;
  std::sort(_Distances.GetData(), _Distances.GetData() + _Distances.Num());
  const FLOAT Nearest = _Distances(0);
  const FLOAT Farthest = _Distances.Last();
  _OutDistance = (Nearest + Farthest) * 0.5f;
  _OutRange = Max((Farthest - Nearest) * 0.5f + _Margin, 0.1f * _OutDistance);
  return TRUE;
}

namespace {

constexpr BYTE POIOverrideMode = AIMOVERRIDE_LookAtPitch;
constexpr INT POIEffectPriority = 384;
constexpr FLOAT DebugSphereRadius = 8.f;
constexpr INT DebugSphereSegments = 8;

// The camera modifier that zooms the view on the POI: the camera's field-of-view modifier.
UGloamCameraModifier_FOV* GetPOIModifier(const AGloamPawn_Hero* _Pawn) {
  const AGloamCamera* Camera = _Pawn ? GetGloamCamera(_Pawn->Controller) : nullptr;
  return Camera ? Cast<UGloamCameraModifier_FOV>(Camera->FindModifierOfClass(UGloamCameraModifier_FOV::StaticClass())) : nullptr;
}

// The modifier's script event, when it has one with that parameter block.
void CallModifierEvent(UObject* _Modifier, const TCHAR* _Event, INT* _Parm) {
  if (!_Modifier) return;
  UFunction* Function = _Modifier->FindFunction(FName(_Event));
  if (!Function) return;
  const INT Expected = _Parm ? (INT)sizeof(INT) : 0;
  // ProcessEvent works on a raw parameter block, so a script function with another parameter size
  // must not be called with this one.
  if (Function->ParmsSize != Expected) return;
  _Modifier->ProcessEvent(Function, _Parm);
}

// The terminal state counts as done, which is how the level above learns that this one has
// finished.
FGameStateTransition End() { return FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>); }

}  // namespace

// ----------------------------------------------------------------------------------------------
// The composite.

void FGloam3CState_POIComposite::SetupSubMachine(FGameStateMachine& _SubMachine) {
  FGloam3CPOIMove* Move = GetPOIMove(GetController());
  if (!Move) {
    // The sub machine is started even without a move, in the terminal state, so the composite can
    // end at once. The POI states use GetMove() without a test in several places and must not run
    // in that case.
    _SubMachine.Start(FGameStateMachineDesc{&ConstructGameState<FGameTerminalState>}, nullptr, GLOAM_SubMachinePoolBlock);
    return;
  }
  // The move's address travels as the start context, and the root passes the same pointer on to
  // its children.
  _SubMachine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CState_POI>(), reinterpret_cast<QWORD>(Move),
                                          static_cast<DWORD>(FGloam3CState_POI::StaticStateTypeId())},
                    nullptr, GLOAM_SubMachinePoolBlock);
}

// A transition chosen by the base class wins; the end of the sub machine counts only when there is
// none.
void FGloam3CState_POIComposite::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGameCompositeState::CheckTransition(_Out, _DeltaTime);
  if (!_Out.Factory && IsDone()) _Out = End();
}

void FGloam3CState_POIComposite::PostUpdate(FLOAT _DeltaTime) {
  FGameCompositeState::PostUpdate(_DeltaTime);
  FGloam3CController* Controller = GetController();
  FGloam3CPOIMove* Move = GetPOIMove(Controller);
  // A search has no target, so the desired rotation is left alone while it runs.
  if (!Move || GetSubMachine().IsInState(FGloam3CState_POISearch::StaticStateTypeId())) return;
  BlendedRotatorUpdate(Move->LookBlend, _DeltaTime);
  // Rotation is the yaw toward the POI and LookBlend is the part of the turn still to go, so the
  // sum reaches the POI as the blend runs down to zero.
  Controller->DesiredRotation = (Move->Rotation + Move->LookBlend.Value).GetNormalized();
}

// ----------------------------------------------------------------------------------------------
// What the POI states share.

UGloamPOIManager* FGloam3CPOISubState::GetManager() const { return GetPOIManager(); }

// Without a manager the class defaults are returned, so callers can read settings without testing
// for one.
const UGloamPOIConfig* FGloam3CPOISubState::GetSettings() const {
  const UGloamPOIManager* Manager = GetManager();
  return Manager ? Manager->GetSettings() : GetDefault<UGloamPOIConfig>();
}

UBOOL FGloam3CPOISubState::IsInputRequested(const TCHAR* _Action) const {
  const AGloamPawn_Hero* Pawn = GetPawn();
  const AGloamPlayerController* PC = Pawn ? Pawn->FindGloamPlayerController() : nullptr;
  return PC && PC->mActionMapManager && PC->mActionMapManager->IsActionRequested(FName(_Action));
}

UBOOL FGloam3CPOISubState::CanUsePOIFocus() const {
  const AGloamPawn_Hero* Pawn = GetPawn();
  return Pawn && !Pawn->IsPendingKillActor() && !(Pawn->mHeroFlags & HEROFLAG_DeathStarted) && GetMove()->CanStart();
}

// Falls back in steps: the camera's view, then the pawn's eye height with the controller's
// rotation, then the pawn's own rotation, and zero values when there is no pawn.
void FGloam3CPOISubState::GetCameraView(FVector& _OutLocation, FRotator& _OutRotation) const {
  const AGloamPawn_Hero* Pawn = GetPawn();
  if (const AGloamCamera* Camera = Pawn ? GetGloamCamera(Pawn->Controller) : nullptr) {
    _OutLocation = Camera->CameraCache.POV.Location;
    _OutRotation = Camera->CameraCache.POV.Rotation;
    return;
  }
  _OutLocation = Pawn ? Pawn->Location + FVector(0.f, 0.f, Pawn->BaseEyeHeight) : FVector();
  _OutRotation = Pawn && Pawn->Controller ? Pawn->Controller->Rotation : (Pawn ? Pawn->Rotation : FRotator());
}

// ----------------------------------------------------------------------------------------------
// The root.

void FGloam3CState_POI::OnExit() {
  // Acquiring compares this stamp with the frame counter to tell a quick refocus from a fresh one.
  if (FGloam3CPOIMove* Move = GetMove()) Move->LastFocusFrame = GFrameCounter;
}

void FGloam3CState_POI::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  // The choice between acquiring and searching is made once, while there is no child. After that
  // the children replace one another, and the root just waits for a finished one.
  if (const FGameState* Child = GetChild()) {
    if (Child->IsDone()) _Out = End();
    return;
  }
  const UGloamPOIManager* Manager = GetManager();
  const QWORD Context = reinterpret_cast<QWORD>(GetMove());
  if (Manager && Manager->FindBestPOI(GetPawn())) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CState_POIAcquire>(), Context);
  } else {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CState_POISearch>(), Context);
  }
}

// ----------------------------------------------------------------------------------------------
// Searching: no POI, the view straight ahead.

void FGloam3CState_POISearch::LookAhead() const {
  // The target is 100 units from the camera along the pawn's facing. Since both can move,
  // PostUpdate sets it again.
  AGloamPawn_Hero* Pawn = GetPawn();
  UGloamCameraAimComponent* Aim = GetAim(Pawn);
  if (!Aim) return;
  FVector Location;
  FRotator Rotation;
  GetCameraView(Location, Rotation);
  Aim->SetLookTarget(Location + Pawn->Rotation.Vector() * 100.f, 0.f);
}

void FGloam3CState_POISearch::OnEnter() {
  FGloam3CState::OnEnter();
  if (UGloamCameraAimComponent* Aim = GetAim(GetPawn())) {
    FVector Location;
    FRotator Rotation;
    GetCameraView(Location, Rotation);
    const FLOAT Divisor = GetSettings()->PitchLookDivisor;
    const FLOAT Pitch = (FLOAT)std::abs(FRotator::NormalizeAxis(Rotation.Pitch));
    // The blend time grows with the square root of the pitch to undo, so four times the angle
    // takes twice as long. With a pitch of 6400 rotator units and a divisor of 160 it is 80 / 160
    // = 0.5. A divisor of zero or less means no blend.
    Aim->PushRotationOverride(POIOverrideMode, Divisor > 0.f ? appSqrt(Pitch) / Divisor : 0.f);
  }
  LookAhead();
}

void FGloam3CState_POISearch::PostUpdate(FLOAT /*_DeltaTime*/) { LookAhead(); }

void FGloam3CState_POISearch::OnExit() {
  if (UGloamPOIManager* Manager = GetManager()) {
    // Acquiring takes CandidatePOI before it asks FindBestPOI, so a stale candidate must not
    // outlive the search.
    Manager->CurrentPOI = nullptr;
    Manager->CandidatePOI = nullptr;
  }
  if (FGloam3CPOIMove* Move = GetMove()) Move->ApplyAimOffset();
}

void FGloam3CState_POISearch::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const UGloamCameraAimComponent* Aim = GetAim(GetPawn());
  const UBOOL bBlending = Aim && Aim->IsBlending();
  // The blend is allowed to finish even if the input is let go early; after that the search lasts
  // as long as the input is held. This check does not look for a POI again, so one that appears
  // now has to wait for a new focus.
  if (!CanUsePOIFocus() || (!bBlending && !IsInputRequested(TEXT("FocusOnPOI_Held")))) _Out = End();
}

// ----------------------------------------------------------------------------------------------
// Acquiring: the turn toward the POI.

void FGloam3CState_POIAcquire::OnEnter() {
  FGloam3CState::OnEnter();
  UGloamPOIManager* Manager = GetManager();
  FGloam3CPOIMove* Move = GetMove();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Manager || !Move || !Pawn) return;
  // A candidate already chosen by the manager goes before a new search.
  Manager->CurrentPOI = Manager->CandidatePOI ? Manager->CandidatePOI : Manager->FindBestPOI(Pawn);
  AActor* POI = Manager->CurrentPOI;
  if (!POI) return;
  const UGloamPOIConfig* Settings = Manager->GetSettings();
  FVector CameraLocation;
  FRotator CameraRotation;
  GetCameraView(CameraLocation, CameraRotation);
  const FRotator R = (POI->Location - CameraLocation).Rotation();
  // Yaw is measured from the pawn, which does the turning, and pitch from the camera.
  const INT D = std::abs(FRotator::NormalizeAxis(R.Yaw - Pawn->Rotation.Yaw));
  const INT P = std::abs(FRotator::NormalizeAxis(R.Pitch - CameraRotation.Pitch));
  FLOAT BlendTime = 0.f;
  // 182.04445 is the number of rotator units in a degree (65536 / 360). A YawWindow of 90 allows
  // about 16384 units; a POI at or beyond that keeps a blend time of 0 and is faced at once.
  // Inside the window the slower axis decides: D = 10000 and P = 2500 with both divisors at 200
  // give 0.5 and 0.25, so 0.5 is used.
  if ((FLOAT)D < Settings->YawWindow * 182.04445f) {
    const FLOAT ByPitch = Settings->PitchLookDivisor > 0.f ? appSqrt((FLOAT)P) / Settings->PitchLookDivisor : 0.f;
    const FLOAT ByYaw = Settings->YawLookDivisor > 0.f ? appSqrt((FLOAT)D) / Settings->YawLookDivisor : 0.f;
    BlendTime = Max(ByPitch, ByYaw);
  }
  // A focus that did not end in the previous frame starts its weight over.
  if (Move->LastFocusFrame + 1 < GFrameCounter) {
    Move->FocusWeight = 0.f;
    Move->FocusTime = 0.f;
  }
  if (UGloamCameraAimComponent* Aim = GetAim(Pawn)) {
    Aim->PushRotationOverride(POIOverrideMode, BlendTime);
    Aim->SetLookTarget(POI->Location, 0.f);
  }
  // The order counts: UpdateLookRotation needs the new Location, and the blend below needs the new
  // Rotation.
  Move->Location = POI->Location;
  Move->UpdateLookRotation();
  // The blend starts at the pawn's present offset from the target yaw, so the first result is
  // where the pawn already faces. With a pawn yaw of 10000 and a POI yaw of 4000 it runs from 6000
  // to 0, and the desired yaw from 10000 to 4000.
  BlendedRotatorSet(Move->LookBlend, FRotator(0, Pawn->Rotation.Yaw - Move->Rotation.Yaw, 0).GetNormalized(), FRotator());
  BlendedRotatorStart(Move->LookBlend, FRotator(), BlendTime, FRotator(), FALSE);
}

void FGloam3CState_POIAcquire::OnExit() {
  if (FGloam3CPOIMove* Move = GetMove()) Move->ApplyAimOffset();
}

void FGloam3CState_POIAcquire::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const UGloamPOIManager* Manager = GetManager();
  AActor* POI = Manager ? Manager->CurrentPOI : nullptr;
  // The code below dereferences POI, so this test also has to turn away a null one.
  if (!IsPOIFocusable(POI)) {
    // The POI went while turning: back to searching.
    _Out = ReplaceBy<FGloam3CState_POISearch>(GetMove());
    return;
  }
  const AGloamPawn_Hero* Pawn = GetPawn();
  const UGloamCameraAimComponent* Aim = GetAim(Pawn);
  const FVector Direction = (POI->Location - Pawn->Location).SafeNormal();
  const FLOAT Limit = Aim ? Aim->LookAtVerticalLimit : 1.f;
  // Z of the unit direction is the sine of the elevation, so a limit of 0.5 stands for 30 degrees.
  // A steeper POI skips the rest of the turn. A focus that is no longer usable also goes on to the
  // focused state, whose own check then releases it. The held input is not tested here, so letting
  // go during the turn takes effect there too.
  if (std::fabs(Direction.Z) <= Limit && Aim && Aim->IsBlending() && CanUsePOIFocus()) return;
  _Out = ReplaceBy<FGloam3CState_POIFocused>(GetMove());
}

// ----------------------------------------------------------------------------------------------
// Focused.

FLOAT FGloam3CState_POIFocused::GetFocusZoom() const {
  // The result is an amount added to the base field of view, looked up by the camera's distance to
  // the POI. With no curve it is 0 and the view does not zoom.
  const UGloamPOIConfig* Settings = GetSettings();
  if (!Settings->ZoomCurve) return 0.f;
  FVector Location;
  FRotator Rotation;
  GetCameraView(Location, Rotation);
  return Settings->ZoomCurve->GetSafeValueAt(FDist(Location, GetMove()->Location));
}

void FGloam3CState_POIFocused::WriteDepthOfField(FLOAT _Distance, FLOAT _Range) {
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  FGloamPostProcessDOFSimpleParams* Layer =
      Effects && DOFHandle >= 0 ? Effects->FindLayerParams<FGloamPostProcessDOFSimpleParams>(DOFHandle) : nullptr;
  if (!Layer || !DOFEffect) return;
  // The weight scales the near and far values, so the blur fades in with the focus, while distance
  // and range apply in full.
  const FLOAT Weight = GetMove()->FocusWeight;
  Layer->Flags |= 1u;
  Layer->Value1 = DOFEffect->NearValue * Weight;
  Layer->Value2 = DOFEffect->FarValue * Weight;
  Layer->Value3 = _Distance;
  Layer->Value4 = Max(_Range, GetSettings()->DOFMinRadius);
  Layer->Value5 = POIDOF_Mode;
}

void FGloam3CState_POIFocused::OnEnter() {
  FGloam3CState::OnEnter();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Pawn) return;
  if (UGloamCameraAimComponent* Aim = GetAim(Pawn)) Aim->PushRotationOverride(POIOverrideMode, 0.f);
  FocusZoom = GetFocusZoom();
  FocusPoint = FVector();
  const AGloamCamera* Camera = GetGloamCamera(Pawn->Controller);
  // The default field of view is the base, not the present one, so a zoom left over from an
  // earlier focus is not added to itself.
  BaseFov = Camera ? Camera->DefaultFOV : 90.f;
  CallModifierEvent(GetPOIModifier(Pawn), TEXT("EnableModifier"), nullptr);
  const UGloamPOIManager* Manager = GetManager();
  DOFEffect = Manager ? Manager->DepthOfField : nullptr;
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  if (DOFEffect && Effects) {
    FGloamPostProcessBlendParams Params;
    Params.BlendInTime = DOFEffect->BlendInTime;
    Params.Priority = POIEffectPriority;
    // The effect must be added before its layer, which is attached through DOFHandle. The layer
    // starts with just its flag and mode; PostUpdate fills in the strengths and distances.
    Effects->AddEffect(DOFHandle, Pawn, Params);
    FGloamPostProcessDOFSimpleParams Layer;
    Layer.Flags = 1u;
    Layer.Value5 = POIDOF_Mode;
    CameraEffectStackAddDOFLayer(*Effects, DOFHandle, Layer, nullptr, TEXT("DOFSimple"));
  }
  GetMove()->FireFocusEvent(0);
}

void FGloam3CState_POIFocused::PostUpdate(FLOAT _DeltaTime) {
  FGloam3CPOIMove* Move = GetMove();
  AGloamPawn_Hero* Pawn = GetPawn();
  const UGloamPOIManager* Manager = GetManager();
  AActor* POI = Manager ? Manager->CurrentPOI : nullptr;
  if (!Move || !Pawn || !POI) return;
  const UGloamPOIConfig* Settings = Manager->GetSettings();
  Move->FocusTime += _DeltaTime;
  // The weight waits for FocusDelay and then rises linearly. With a BlendInTime of 0.5 and frames
  // of 0.1 it gains 0.2 a frame; a BlendInTime of zero or less jumps to 1.
  if (Move->FocusTime >= Settings->FocusDelay) {
    Move->FocusWeight = Settings->BlendInTime > 0.f ? Min(1.f, Move->FocusWeight + _DeltaTime / Settings->BlendInTime) : 1.f;
  }
  if (UGloamCameraAimComponent* Aim = GetAim(Pawn)) Aim->SetLookTarget(POI->Location, 0.f);
  Move->Location = POI->Location;
  Move->UpdateLookRotation();
  FocusZoom = GetFocusZoom();
  const FLOAT W = Move->FocusWeight;
  // 3W² - 2W³ eases the zoom in and out at both ends. With W = 0.25 it gives 0.15625, so a zoom of
  // -20 on a base of 90 makes 86.875.
  if (UGloamCameraModifier_FOV* Modifier = GetPOIModifier(Pawn)) Modifier->SetTargetFOV((3.f * W * W - 2.f * W * W * W) * FocusZoom + BaseFov, 0.f);

  FVector CameraLocation;
  FRotator CameraRotation;
  GetCameraView(CameraLocation, CameraRotation);
  const FVector Direction = (POI->Location - CameraLocation).SafeNormal();
  TArray<AActor*> RelatedActors;
  Manager->GetPresentedPOIActors(RelatedActors);
  TArray<FLOAT> Distances;
  for (const AActor* Related : RelatedActors) {
    // The dot product measures depth along the line to the POI, not straight distance: an actor
    // 300 ahead and 400 to the side counts as 300, not 500. One behind the camera counts as
    // negative.
    if (Related) Distances.AddItem((Related->Location - CameraLocation) | Direction);
  }
  FLOAT Distance = 0.f;
  FLOAT Range = 0.f;
  // With no related actors, FocusPoint and the depth of field keep their last values.
  if (GetPOIFocusRange(Distances, Settings->DOFMargin, Distance, Range)) {
    FocusPoint = CameraLocation + Direction * Distance;
    WriteDepthOfField(Distance, Range);
  }
  UWorld* World = Move->bDebugDraw ? Pawn->GetWorld() : nullptr;
  if (!World) return;
  FDebugDrawRecorder& Draw = World->DebugDraw.GetBatcher(FALSE, 0.f);
  for (const AActor* Related : RelatedActors) {
    if (Related) Draw.DrawSphere(Related->Location, DebugSphereRadius, FLinearColor(0.f, 1.f, 0.f), DebugSphereSegments);
  }
  Draw.DrawSphere(POI->Location, DebugSphereRadius, FLinearColor(1.f, 0.f, 0.f), DebugSphereSegments);
  if (const AGloamPointOfInterest* Point = Cast<AGloamPointOfInterest>(POI)) {
    for (const FVector& Extra : Point->Points) Draw.DrawSphere(Extra, DebugSphereRadius, FLinearColor(1.f, 0.f, 0.f), DebugSphereSegments);
  }
  Draw.DrawSphere(FocusPoint, DebugSphereRadius, FLinearColor(0.f, 0.f, 1.f), DebugSphereSegments);
  FVector Side = Direction ^ FVector(0.f, 0.f, 1.f);
  // Looking straight up or down makes the cross product vanish, so a fixed axis stands in to keep
  // the circle drawable.
  Side = Side.IsNearlyZero() ? FVector(0.f, 1.f, 0.f) : Side.SafeNormal();
  const FVector Up = (Side ^ Direction).SafeNormal();
  Draw.DrawCircle(FocusPoint, Side, Up, FLinearColor(0.f, 0.f, 1.f), Range, 64);
  Draw.DrawString(FocusPoint, FString::Printf(TEXT("Dist: %.1f, Rad: %.1f"), Distance, Range), FLinearColor(1.f, 1.f, 1.f));
}

void FGloam3CState_POIFocused::OnExit() {
  UGloamPOIManager* Manager = GetManager();
  FGloam3CPOIMove* Move = GetMove();
  AGloamPawn_Hero* Pawn = GetPawn();
  // CurrentPOI stays set, because the released event at the end still needs it. Clearing the
  // candidate makes a following acquire ask FindBestPOI.
  if (Manager) Manager->CandidatePOI = nullptr;
  if (Move) Move->ApplyAimOffset();
  INT Zero = 0;
  CallModifierEvent(GetPOIModifier(Pawn), TEXT("DisableModifier"), &Zero);
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  if (Effects && DOFHandle >= 0) Effects->RemoveEffect(DOFHandle, DOFEffect ? DOFEffect->BlendOutTime : 0.f);
  // A handle of -1 means no effect; WriteDepthOfField and this exit both test for it.
  DOFHandle = -1;
  if (Move) Move->FireFocusEvent(1);
}

void FGloam3CState_POIFocused::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const UGloamPOIManager* Manager = GetManager();
  AActor* POI = Manager ? Manager->CurrentPOI : nullptr;
  const AGloamPointOfInterest* Point = Cast<AGloamPointOfInterest>(POI);
  // A POI of another actor class has no bTargetable flag and counts as targetable.
  const UBOOL bTargetable = !Point || Point->bTargetable;
  if (IsPOIPresent(POI) && bTargetable && CanUsePOIFocus() && IsInputRequested(TEXT("FocusOnPOI_Held"))) {
    AActor* Best = Manager->FindBestPOI(GetPawn());
    // A better POI takes the focus without a release.
    if (Best && Best != POI) _Out = ReplaceBy<FGloam3CState_POIAcquire>(GetMove());
    return;
  }
  _Out = ReplaceBy<FGloam3CState_POIRelease>(GetMove());
}

// ----------------------------------------------------------------------------------------------
// Releasing.

void FGloam3CState_POIRelease::OnEnter() {
  FGloam3CState::OnEnter();
  // The clearing is left to this state so that the focused state can still reach its POI while it
  // leaves.
  if (UGloamPOIManager* Manager = GetManager()) {
    Manager->CurrentPOI = nullptr;
    Manager->CandidatePOI = nullptr;
  }
}

// The weight fades once a frame (the transition may be asked more than once in a frame).
void FGloam3CState_POIRelease::Update(FLOAT _DeltaTime) {
  // Nothing here writes the zoom or the blur. The weight times the release, and what is left of it
  // is where a quick refocus carries on.
  FGloam3CPOIMove* Move = GetMove();
  const FLOAT ReleaseTime = GetSettings()->ReleaseTime;
  Move->FocusWeight = ReleaseTime > 0.f ? Max(0.f, Move->FocusWeight - _DeltaTime / ReleaseTime) : 0.f;
}

void FGloam3CState_POIRelease::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  // A new press cuts the fade short and leaves the weight above zero, so an acquire in the next
  // frame can continue from it instead of starting at 0.
  if (GetMove()->FocusWeight > 0.f && !IsInputRequested(TEXT("FocusOnPOI"))) return;
  _Out = End();
}
