/*
 * Runs the focus mode HUD: markers for impact points, focus moments and combat opponents, and a
 * state clip that dims when idle. The component creates markers as clips under PointsHolder and
 * lists them in FocusPoints, with combat markers in CombatTargets as well. Update places the
 * combat markers around the screen centre and advances the fade. Markers record their state in
 * flags and play a matching timeline label, and their target and hit changes are ignored until
 * Show has run. A marker's Destroy goes back through the component, which removes the clip.
 */
#include "HUD/GloamUIFocusModeComponent.h"

#include "Broadcast/BroadcastMessage.h"
#include "Framework/GloamMathHelpers.h"
#include "GloamPawn_NPC.h"
#include "GloamUITutorialDialog.h"
#include "Widgets/GFxGauge.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamUIScreenPlacement.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnGuid.h"
#include "UnMatrix.h"
#include "UnPawn.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"

namespace {

FName FocusModeName() { return FName(TEXT("FocusMode_mc")); }
FName FocusStateName() { return FName(TEXT("FocusState_mc")); }

BYTE ProfileFocusDisplayMode() {
  UPlatformManager* Platform = UPlatformManager::Get();
  return Platform ? (BYTE)Platform->GetProfileSettingsData().GetFocusDisplay() : 0;
}

UGloamUIFocusModeComponent* GetFocusHUD() { return GetHUDComponent<UGloamUIFocusModeComponent>(GLOAMUI_FocusMode); }

}  // namespace

// -- The idle fade ----------------------------------------------------------------------------------

void FGloamUIIdleFade::BlendTo(FLOAT _Target) {
  // Every blend takes a second, however far it goes.
  BlendTarget = _Target;
  // Set to the whole distance per second: going from 1 to 0.2 gives 0.8, so a quarter of a second
  // covers 0.2.
  BlendRate = Abs(_Target - BlendValue);
  // 0 marks a running blend and -1 none.
  BlendId = 0;
}

void FGloamUIIdleFade::Start(UGFxObject* _Clip, FLOAT _Min, FLOAT _Max, FLOAT _Delay, BYTE _Mode) {
  Clip = _Clip;
  MinAlpha = Clamp(_Min, 0.f, 1.f);
  // The maximum is raised to the minimum if it lies lower: 0.6 and 0.4 give 0.6 for both.
  MaxAlpha = Max(Min(_Max, 1.f), MinAlpha);
  WaitDelay = _Delay;
  Mode = _Mode;
  if (Mode == MODE_Hidden) BlendTo(0.f);
  else if (Mode == MODE_AlwaysShown || Mode == MODE_FadeWhenIdle) BlendTo(MaxAlpha);
  // Starting, the blend lands at once.
  if (BlendId != -1) {
    BlendValue = BlendTarget;
    BlendId = -1;
  }
  Alpha = BlendValue;
  // Written without comparing, because a newly loaded clip has not been given this alpha yet.
  if (Clip) Clip->SetFloat(TEXT("alpha"), Alpha);
}

void FGloamUIIdleFade::SetMode(BYTE _Mode) {
  Mode = _Mode;
  if (Mode == MODE_Hidden) BlendTo(0.f);
  else if (Mode == MODE_AlwaysShown || Mode == MODE_FadeWhenIdle) {
    BlendTo(MaxAlpha);
    // Dropping the wait makes Tick begin a new one at full alpha, so idle time from before the
    // change does not count.
    Flags &= ~FLAG_Waiting;
  }
}

// Brings the clip back to full alpha and restarts the idle wait, except in the hidden mode, which
// activity does not override.
void FGloamUIIdleFade::Wake() {
  if (Mode == MODE_Hidden) return;
  BlendTo(MaxAlpha);
  Flags &= ~FLAG_Waiting;
}

void FGloamUIIdleFade::Tick(FLOAT _DeltaTime) {
  if (!Clip) return;
  // The waiting flag is also set in MODE_AlwaysShown, so it is the mode test that keeps that mode
  // from fading.
  if (Mode == MODE_FadeWhenIdle && (Flags & FLAG_Waiting)) {
    WaitTime += _DeltaTime;
    if (WaitTime >= WaitDelay) {
      Flags &= ~FLAG_Waiting;
      BlendTo(MinAlpha);
    }
  }
  const FLOAT Before = BlendValue;
  if (BlendId != -1) {
    const FLOAT Step = BlendRate * _DeltaTime;
    // The small margin lets a blend of no length end: waking at full alpha gives a rate and a step
    // of 0.
    if (Abs(BlendTarget - BlendValue) <= Step + 1e-6f) {
      BlendValue = BlendTarget;
      BlendId = -1;
    } else {
      BlendValue += BlendTarget > BlendValue ? Step : -Step;
    }
  }
  if (BlendValue != Before) {
    Alpha = BlendValue;
    Clip->SetFloat(TEXT("alpha"), Alpha);
  }
  // Starts the idle wait once full alpha is reached. With a delay of 3 the clip stays full for 3
  // seconds, then takes one more to dim. The target test stops a new wait from starting when the
  // fade down has begun but the value has not moved yet.
  if (BlendValue >= MaxAlpha && !(Flags & FLAG_Waiting) && (BlendId == -1 || BlendTarget >= MaxAlpha)) {
    Flags |= FLAG_Waiting;
    WaitTime = 0.f;
  }
}

// -- The widgets ------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUIFocusPoint) {
  CONFIG(UI);
  PROPERTY(State, CPF_Transient);
  PROPERTY(WorldPosition, CPF_Transient);
  PROPERTY(ScreenPosition, CPF_Transient);
  PROPERTY_INT(PointFlags, CPF_Transient);
  PROPERTY(NormalAlpha, CPF_Config);
  PROPERTY(HighlightTweenTime, CPF_Config);
}

void UGloamUIFocusPoint::SetBit(DWORD _Bit, UBOOL _bOn) {
  if (_bOn) PointFlags |= _Bit;
  else PointFlags &= ~_Bit;
}

void UGloamUIFocusPoint::Show() {
  if (State == STATE_Shown) return;
  PlayIntro();
  State = STATE_Shown;
}

void UGloamUIFocusPoint::Hide() {
  if (State == STATE_Hidden) return;
  // Played before the flags are cleared, because some markers choose their outro label by IsHit.
  PlayOutro();
  PointFlags &= ~(POINT_Targeted | POINT_Hit);
  State = STATE_Hidden;
}

// These play labels on the marker's own timeline; impact points and focus moments have versions
// that drive their target_mc child.
void UGloamUIFocusPoint::PlayIntro() { GotoAndPlay(TEXT("_intro")); }
void UGloamUIFocusPoint::PlayOutro() { GotoAndPlay(TEXT("_outro")); }
void UGloamUIFocusPoint::PlayTargetedAnimation() { GotoAndPlay(IsTargeted() ? TEXT("_targeted") : TEXT("_normal")); }
void UGloamUIFocusPoint::PlayHitAnimation() { GotoAndPlay(IsHit() ? TEXT("_hit") : TEXT("_normal")); }

void UGloamUIFocusPoint::SetTargeted(UBOOL _bOn) {
  // Negating both sides compares truth values, so any non-zero argument counts as TRUE. A hit
  // marker keeps its hit look and ignores targeting.
  if (State != STATE_Shown || IsHit() || !IsTargeted() == !_bOn) return;
  SetBit(POINT_Targeted, _bOn);
  PlayTargetedAnimation();
}

void UGloamUIFocusPoint::SetHit(UBOOL _bOn) {
  if (State != STATE_Shown || !IsHit() == !_bOn) return;
  SetBit(POINT_Hit, _bOn);
  PlayHitAnimation();
}

void UGloamUIFocusPoint::SetHighlighted(UBOOL _bOn) {
  if (State != STATE_Shown || !IsHighlighted() == !_bOn) return;
  // Recorded even if there is no movie to tween in, as the next call compares against it.
  SetBit(POINT_Highlighted, _bOn);
  auto* Movie = Cast<UGloamUITweenableMoviePlayer>(mMoviePlayer);
  if (!Movie) return;
  const FString Name = GetString(TEXT("name"));
  // A tween still running the other way would compete with the new one for the same alpha.
  Movie->StopTweens(Name, TRUE);
  UGFxObject* Props = Movie->CreateObject(TEXT("Object"));
  if (!Props) return;
  Props->SetFloat(TEXT("alpha"), _bOn ? 1.f : NormalAlpha);
  TweenTo(Movie, this, Name, HighlightTweenTime, Props, nullptr);
}

// ScreenPosition keeps the pixel position, while the clip itself is placed in the movie's own
// frame.
void UGloamUIFocusPoint::MoveToPixel(const FVector2D& _Pixel) {
  ScreenPosition = _Pixel;
  const FVector2D Frame = PixelsToMovieFrame(_Pixel, mMoviePlayer);
  SetPosition(Frame.X, Frame.Y);
}

// The position goes from world to normalised screen coordinates, then to pixels, and MoveToPixel
// takes it into the movie frame.
void UGloamUIFocusPoint::SetIndicatorWorldPosition(const FVector& _Position) {
  WorldPosition = _Position;
  FVector2D Normalised(0.f, 0.f);
  PlaceOnScreenEdge(_Position, Normalised, 1.2f);
  MoveToPixel(NormalisedToPixels(Normalised));
}

void UGloamUIFocusPoint::SetScreenPositionFacingOut(const FVector2D& _Position) {
  MoveToPixel(_Position);
  FLOAT Width = 0.f, Height = 0.f;
  GetPlacementViewportSize(Width, Height);
  const FVector Out(_Position.X - Width / 2.f, _Position.Y - Height / 2.f, 0.f);
  // Measured from the screen's right-hand direction: in a 1280 by 720 view the pixel (1280, 360)
  // gives (640, 0) and so 0 degrees. A point on the centre has no direction and also gets 0.
  const FLOAT Degrees =
      Out.Size() < 1e-4f ? 0.f : SignedAngleAroundAxis(FVector(1.f, 0.f, 0.f), Out.SafeNormal(), FVector(0.f, 0.f, 1.f)) * 180.f / PI;
  SetRotation(Degrees);
}

void UGloamUIFocusPoint::SetSize(FLOAT _Size) {
  SetFloat(TEXT("width"), _Size);
  SetFloat(TEXT("height"), _Size);
}

void UGloamUIFocusPoint::SetRotation(FLOAT _Degrees) {
  // The whole display info is read and written back, so setting the rotation leaves the other
  // fields as they were.
  FGFxDisplayInfo Info = GetDisplayInfo();
  Info.Rotation = _Degrees;
  SetDisplayInfo(Info);
}

void UGloamUIFocusPoint::Destroy() {
  if (UGloamUIFocusModeComponent* HUD = GetFocusHUD()) HUD->RemoveFocusPoint(this);
}

// Impact points.

IMPLEMENT_CLASS(UGloamUIFocusImpactPoint) {
  CONFIG(UI);
  PROPERTY(TargetClip, CPF_Transient);
  PROPERTY(FailFeedbackClip, CPF_Transient);
  PROPERTY(GaugeClip, CPF_Transient);
  PROPERTY_INT(ImpactFlags, CPF_Transient);
  PROPERTY(MinScale, CPF_Config);
  PROPERTY(MaxScale, CPF_Config);
  NATIVE(OnFocusPointHidden);
}

void UGloamUIFocusImpactPoint::UpdateGaugeVisibility() {
  // The gauge shows only on a targeted point that has not been hit, so this has to run again when
  // either flag changes.
  if (GaugeClip) GaugeClip->SetVisible(IsTargeted() && !IsHit());
}

void UGloamUIFocusImpactPoint::Initialize() {
  PointFlags &= ~(POINT_Targeted | POINT_Hit);
  TargetClip = GetObject(TEXT("target_mc"));
  FailFeedbackClip = TargetClip ? TargetClip->GetObject(TEXT("failSelectFeedback_mc")) : nullptr;
  GaugeClip = TargetClip ? TargetClip->GetObject(TEXT("gauge_mc")) : nullptr;
  UpdateGaugeVisibility();
  // Lets the movie report the end of the outro, which clears IMPACT_OutroPlaying. Child clips are
  // looked up first and may be null, which the later methods allow for.
  if (TargetClip) TargetClip->SetFunction(TEXT("onFocusPointHidden_CPP"), this, FName(TEXT("OnFocusPointHidden")));
  ImpactFlags &= ~IMPACT_OutroPlaying;
}

void UGloamUIFocusImpactPoint::OnFocusPointHidden() { ImpactFlags &= ~IMPACT_OutroPlaying; }

void UGloamUIFocusImpactPoint::PlayIntro() {
  ImpactFlags &= ~IMPACT_OutroPlaying;
  if (TargetClip) TargetClip->GotoAndPlay(TEXT("_intro"));
}

void UGloamUIFocusImpactPoint::PlayOutro() {
  ImpactFlags |= IMPACT_OutroPlaying;
  // Relies on Hide calling this while the hit flag is still set.
  if (TargetClip) TargetClip->GotoAndPlay(IsHit() ? TEXT("_outrohit") : TEXT("_outro"));
}

void UGloamUIFocusImpactPoint::UpdateImpactAnimation() {
  // The label is joined from two parts, so the timeline needs all four combinations; a targeted,
  // enabled point plays _TargetedEnabled.
  if (TargetClip)
    TargetClip->GotoAndPlay(FString(IsTargeted() ? TEXT("_Targeted") : TEXT("_Normal")) + (IsEnabled() ? TEXT("Enabled") : TEXT("Disabled")));
  UpdateGaugeVisibility();
}

void UGloamUIFocusImpactPoint::SetEnabled(UBOOL _bEnabled) {
  // Ignored unless the point is shown, so enabling has to come after Show.
  if (State != STATE_Shown || !IsEnabled() == !_bEnabled) return;
  if (_bEnabled) ImpactFlags |= IMPACT_Enabled;
  else ImpactFlags &= ~IMPACT_Enabled;
  UpdateImpactAnimation();
}

void UGloamUIFocusImpactPoint::SetGaugeValues(FLOAT _A, FLOAT _B) {
  if (!IsTargeted() || !GaugeClip) return;
  GaugeClip->SetFloat(TEXT("value"), _B);
  // The highlight never passes the value: 0.8 and 0.5 give 0.5 for both, while 0.3 and 0.5 give a
  // highlight of 0.3.
  GaugeClip->SetFloat(TEXT("highlightValue"), Min(_A, _B));
}

void UGloamUIFocusImpactPoint::PlayFailFeedback() {
  if (FailFeedbackClip) FailFeedbackClip->GotoAndPlay(TEXT("_Intro"));
}

void UGloamUIFocusImpactPoint::SetSize(FLOAT _Size) {
  if (!TargetClip) return;
  // Here the size is a fraction of the scale range rather than a width: scales of 1 and 3 with a
  // size of 0.5 give 2. It is not clamped, so values outside 0 to 1 go beyond the range.
  const FLOAT Scale = MinScale + (MaxScale - MinScale) * _Size;
  TargetClip->SetFloat(TEXT("scaleX"), Scale);
  TargetClip->SetFloat(TEXT("scaleY"), Scale);
}

// Focus moments.

IMPLEMENT_CLASS(UGloamUIFocusMoment) {
  CONFIG(UI);
  PROPERTY(TargetClip, CPF_Transient);
  PROPERTY(ActionLabelClip, CPF_Transient);
  PROPERTY(ProgressBar, CPF_Transient);
  PROPERTY_INT(MomentFlags, CPF_Transient);
}

void UGloamUIFocusMoment::Initialize() {
  ActionLabelClip = GetObject(TEXT("actionLabel_mc"));
  if (ActionLabelClip) ActionLabelClip->SetBool(TEXT("bButtonOnly"), TRUE);
  TargetClip = GetObject(TEXT("target_mc"));
  // The movie must match the class: a missing or foreign bar stops the game.
  UObject* Bar = TargetClip ? TargetClip->GetObject(TEXT("progressBar_mc"), UGFxTimelineGauge::StaticClass()) : nullptr;
  ProgressBar = CastChecked<UGFxTimelineGauge>(Bar);
  ProgressBar->SetValue(0.f);
}

FString UGloamUIFocusMoment::GetMomentKindText(INT _Kind) {
  static const TCHAR* const Texts[] = {TEXT("FocusMoment_Body"),  TEXT("FocusMoment_Cancel"), TEXT("FocusMoment_Hand"),
                                       TEXT("FocusMoment_Tools"), TEXT("FocusMoment_Melee"),  TEXT("FocusMoment_Bow"),
                                       TEXT("FocusMoment_Run"),   TEXT("FocusMoment_Sneak"),  TEXT("")};
  // The kind is an index into the table, so 2 gives FocusMoment_Hand. One outside it gives a
  // visible INVALID instead of reading past the end.
  return _Kind >= 0 && _Kind < (INT)ARRAY_COUNT(Texts) ? FString(Texts[_Kind]) : FString(TEXT("INVALID"));
}

void UGloamUIFocusMoment::SetMomentKind(INT _Kind) {
  if (!ActionLabelClip) return;
  const FString Text = GetMomentKindText(_Kind);
  // An empty text hides the label and leaves its old actionText in place.
  ActionLabelClip->SetVisible(!Text.IsEmpty());
  if (!Text.IsEmpty()) ActionLabelClip->SetString(TEXT("actionText"), Text);
}

void UGloamUIFocusMoment::SetProgress(FLOAT _Value) {
  if (ProgressBar) ProgressBar->SetValue(Clamp(_Value, 0.f, 1.f));
}

void UGloamUIFocusMoment::SetProgressVisible(UBOOL _bVisible) {
  if (ProgressBar) ProgressBar->SetVisible(_bVisible);
}

// Plays nothing itself; the flag is read by PlayOutro, so it has to be set before Hide.
void UGloamUIFocusMoment::SetFailed(UBOOL _bFailed) {
  if (_bFailed) MomentFlags |= MOMENT_Failed;
  else MomentFlags &= ~MOMENT_Failed;
}

void UGloamUIFocusMoment::PlayIntro() {
  if (TargetClip) TargetClip->GotoAndPlay(TEXT("_intro"));
}

void UGloamUIFocusMoment::PlayOutro() {
  if (!TargetClip) return;
  // Failure is tested first and so wins over a hit.
  TargetClip->GotoAndPlay((MomentFlags & MOMENT_Failed) ? TEXT("_outroFail") : IsHit() ? TEXT("_outrohit") : TEXT("_outro"));
}

void UGloamUIFocusMoment::PlayTargetedAnimation() {
  if (TargetClip) TargetClip->GotoAndPlay(IsTargeted() ? TEXT("_targeted") : TEXT("_normal"));
}

void UGloamUIFocusMoment::PlayHitAnimation() {
  if (TargetClip) TargetClip->GotoAndPlay(IsHit() ? TEXT("_hit") : TEXT("_normal"));
}

void UGloamUIFocusMoment::SetSize(FLOAT _Size) {
  if (!TargetClip) return;
  TargetClip->SetFloat(TEXT("width"), _Size);
  TargetClip->SetFloat(TEXT("height"), _Size);
}

// Combat target points.

IMPLEMENT_CLASS(UGloamUIFocusCombatTargetPoint) {
  CONFIG(UI);
  PROPERTY(TargetClip, CPF_Transient);
  PROPERTY_INT(CombatFlags, CPF_Transient);
  PROPERTY(TargetNPC, CPF_Transient);
}

void UGloamUIFocusCombatTargetPoint::Initialize() { TargetClip = GetObject(TEXT("combatTarget_mc")); }

void UGloamUIFocusCombatTargetPoint::Destroy() {
  TargetNPC = nullptr;
  Super::Destroy();
}

void UGloamUIFocusCombatTargetPoint::SetCombatState(UBOOL _bCurrentAttacker, UBOOL _bBackStabWarning) {
  const DWORD Flags = (_bCurrentAttacker ? COMBAT_CurrentAttacker : 0u) | (_bBackStabWarning ? COMBAT_BackStabWarning : 0u);
  // An unchanged state returns early, as UpdateCombatTargets calls this on every update.
  if (Flags == CombatFlags) return;
  CombatFlags = Flags;
  if (!TargetClip) return;
  // The back stab warning hides the attacker frame when both apply.
  TargetClip->GotoAndStop(_bBackStabWarning ? TEXT("_BackStabWarning") : _bCurrentAttacker ? TEXT("_currentAttacker") : TEXT("_otherEnemy"));
}

// -- The component ----------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUIFocusModeComponent) {
  CONFIG(UI);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(FocusState, CPF_Transient);
  PROPERTY(PointsHolder, CPF_Transient);
  PROPERTY(FocusStateClip, CPF_Transient);
  PROPERTY(StateMinAlpha, CPF_Config);
  PROPERTY(StateMaxAlpha, CPF_Config);
  PROPERTY(StateIdleDelay, CPF_Config);
  PROPERTY(FocusPoints, CPF_Transient);
  PROPERTY(CombatTargets, CPF_Transient);
  PROPERTY(CombatTargetRadius, CPF_Config);
  PROPERTY(mSubscriber, CPF_Transient);
}

void UGloamUIFocusModeComponent::PostInitProperties() {
  Super::PostInitProperties();
  // Templates only carry default values, so they take no subscription.
  if (IsTemplate()) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("GloamUIFocusModeSubscriber")));
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_ProfileSaved);
}

void UGloamUIFocusModeComponent::BeginDestroy() {
  // Null for templates. For the rest, the receiver is removed so that no broadcast reaches a
  // component being destroyed.
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::BeginDestroy();
}

void UGloamUIFocusModeComponent::AddReferencedObjects(TArray<UObject*>& _ObjectArray) {
  Super::AddReferencedObjects(_ObjectArray);
  // StateFade is not a registered property, so its clip has to be reported to the garbage
  // collector by hand.
  _ObjectArray.AddItem(StateFade.Clip);
}

void UGloamUIFocusModeComponent::OnMessage(const FBroadcastMessage& _Message) {
  // A saved profile may hold another display mode, so it is read again and blended to from the
  // current alpha.
  if (_Message.Channel == BROADCAST_ProfileSaved) StateFade.SetMode(ProfileFocusDisplayMode());
}

UBOOL UGloamUIFocusModeComponent::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName == FocusModeName()) {
    // Markers can be spawned only once this holder is known; until then SpawnFocusPoint returns
    // null.
    PointsHolder = _Content ? _Content->GetObject(TEXT("focusPointsHolder_mc")) : nullptr;
    return TRUE;
  }
  if (_MovieName == FocusStateName()) {
    FocusStateClip = _Content;
    // The state may have been set before the clip was loaded, so it is passed on here.
    if (FocusStateClip) FocusStateClip->SetInt(TEXT("state"), FocusState);
    StateFade.Start(FocusStateClip, StateMinAlpha, StateMaxAlpha, StateIdleDelay, ProfileFocusDisplayMode());
    return TRUE;
  }
  return FALSE;
}

void UGloamUIFocusModeComponent::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName != FocusStateName()) return;
  FocusStateClip = nullptr;
  // The fade holds its own pointer to the clip; while that is null its Tick does nothing.
  StateFade.Clip = nullptr;
}

void UGloamUIFocusModeComponent::SetFocusState(INT _State) {
  if (_State == FocusState) return;
  // Stored before the sub-movie is asked for, so that OnContentLoaded finds the new state whenever
  // the clip arrives.
  FocusState = _State;
  if (FocusStateClip) FocusStateClip->SetInt(TEXT("state"), FocusState);
  if (_State == FOCUSHUD_Hidden) {
    UnloadSubMovieByName(FocusStateName());
    return;
  }
  LoadSubMovieByName(FocusStateName());
  // A change of state counts as activity and brings a dimmed clip back to full alpha.
  StateFade.Wake();
}

UGloamUIFocusPoint* UGloamUIFocusModeComponent::SpawnFocusPoint(const TCHAR* _Symbol, UClass* _Class) {
  if (!PointsHolder) return nullptr;
  // Removal goes by name, so the name must be unique among the holder's children.
  const FString Name = FString::Printf(TEXT("FocusPoint_%s"), *appCreateGuid().ToString());
  // The class passed here makes the new clip itself the marker object, which is why it can be cast
  // below.
  UGFxObject* Clip = PointsHolder->AttachMovie(_Symbol, Name, -1, _Class);
  if (!Clip) return nullptr;
  auto* Point = CastChecked<UGloamUIFocusPoint>(Clip);
  FocusPoints.AddItem(Point);
  Point->Initialize();
  return Point;
}

UGloamUIFocusImpactPoint* UGloamUIFocusModeComponent::SpawnImpactPoint() {
  UGloamUIFocusPoint* Point = SpawnFocusPoint(TEXT("ImpactPoint_Normal"), UGloamUIFocusImpactPoint::StaticClass());
  return Point ? CastChecked<UGloamUIFocusImpactPoint>(Point) : nullptr;
}

UGloamUIFocusMoment* UGloamUIFocusModeComponent::SpawnFocusMoment() {
  UGloamUIFocusPoint* Point = SpawnFocusPoint(TEXT("FocusMoment_Normal"), UGloamUIFocusMoment::StaticClass());
  return Point ? CastChecked<UGloamUIFocusMoment>(Point) : nullptr;
}

void UGloamUIFocusModeComponent::AddCombatTarget(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return;
  // One marker per NPC: a repeated call changes nothing, and RemoveCombatTarget can stop at the
  // first match.
  for (UGloamUIFocusCombatTargetPoint* Point : CombatTargets)
    if (Point && Point->TargetNPC == _NPC) return;
  auto* Point = Cast<UGloamUIFocusCombatTargetPoint>(
      SpawnFocusPoint(TEXT("FocusCombatTargetPoint_Normal"), UGloamUIFocusCombatTargetPoint::StaticClass()));
  if (!Point) return;
  Point->TargetNPC = _NPC;
  CombatTargets.AddItem(Point);
}

void UGloamUIFocusModeComponent::RemoveCombatTarget(AGloamPawn_NPC* _NPC) {
  for (INT Index = CombatTargets.Num() - 1; Index >= 0; --Index) {
    UGloamUIFocusCombatTargetPoint* Point = CombatTargets(Index);
    if (!Point || Point->TargetNPC != _NPC) continue;
    // This takes the clip out of the movie and the marker out of FocusPoints; CombatTargets is a
    // separate list and is handled next.
    Point->Destroy();
    CombatTargets.Remove(Index);
    return;
  }
}

void UGloamUIFocusModeComponent::RemoveFocusPoint(UGloamUIFocusPoint* _Point) {
  if (!_Point) return;
  if (PointsHolder) PointsHolder->RemoveChild(_Point->GetString(TEXT("name")));
  FocusPoints.RemoveItem(_Point);
}

void UGloamUIFocusModeComponent::UpdateCombatTargets() {
  FLOAT Width = 0.f, Height = 0.f;
  GetPlacementViewportSize(Width, Height);
  // A share of half the shorter side, so the ring fits either way round: 1280 by 720 with a
  // setting of 0.5 gives 180 pixels.
  const FLOAT Radius = Min(Width / 2.f, Height / 2.f) * CombatTargetRadius;
  // Going backwards lets RemoveSwap fill the gap with an element that has already been handled.
  for (INT Index = CombatTargets.Num() - 1; Index >= 0; --Index) {
    UGloamUIFocusCombatTargetPoint* Point = CombatTargets(Index);
    AGloamPawn_NPC* NPC = Point ? Point->TargetNPC : nullptr;
    AActor* Target = NPC ? NPC->GetCombatTarget() : nullptr;
    if (!NPC || !Target) {
      if (Point) Point->Destroy();
      CombatTargets.RemoveSwap(Index);
      continue;
    }
    FVector Direction = NPC->Location - Target->Location;
    // Only the horizontal bearing counts, so a height difference does not shorten the arrow's
    // direction.
    Direction.Z = 0.f;
    // An NPC right on top of its target has no bearing; the zero vector puts its marker at the
    // screen centre.
    Direction = Direction.Size() < 1e-4f ? FVector(0.f, 0.f, 0.f) : Direction.SafeNormal();
    const auto* TargetPawn = Cast<APawn>(Target);
    const UPrimitiveComponent* Body = TargetPawn ? TargetPawn->Mesh : nullptr;
    // The dot products with the inverse's columns turn the world direction into the target's mesh
    // space. A target without a mesh uses the world axes.
    const FMatrix Inverse = (Body ? Body->LocalToWorld : FMatrix::Identity).Inverse();
    const FVector Column0(Inverse.M[0][0], Inverse.M[1][0], Inverse.M[2][0]);
    const FVector Column1(Inverse.M[0][1], Inverse.M[1][1], Inverse.M[2][1]);
    // Local X points up the screen and local Y to the right, with the minus sign because pixel
    // rows grow downwards. At 1280 by 720 and a radius of 180, a direction wholly along X lands on
    // (640, 180).
    const FVector2D Screen(Width / 2.f + Radius * (Direction | Column1), Height / 2.f - Radius * (Direction | Column0));
    FLOAT A = 0.f, B = 0.f, C = 0.f;
    DWORD SettingsFlags = 0;
    NPC->GetBackStabValues(A, B, C, SettingsFlags);
    // Warns only if A * B is below C and bit 3 is clear: 2 and 3 against 7 warn, against 6 they do
    // not.
    const UBOOL bWarning = !(A * B >= C || (SettingsFlags & (1u << 3)));
    // Plays the intro on the first pass and does nothing on later ones.
    Point->Show();
    Point->SetScreenPositionFacingOut(Screen);
    Point->SetCombatState(NPC->HasCurrentAttackTarget(), bWarning);
  }
}

void UGloamUIFocusModeComponent::Update(FLOAT _DeltaTime) {
  UpdateCombatTargets();
  StateFade.Tick(_DeltaTime);
}

void UGloamUIFocusModeComponent::Clean() {
  // Clips are removed directly here, because RemoveFocusPoint would change the list during the
  // walk.
  for (UGloamUIFocusPoint* Point : FocusPoints)
    if (Point && PointsHolder) PointsHolder->RemoveChild(Point->GetString(TEXT("name")));
  FocusPoints.Empty();
}

void UGloamUIFocusModeComponent::ResetHideCounters() {
  Super::ResetHideCounters();
  // Destroy takes each marker out of the movie and FocusPoints, and the list itself is emptied
  // afterwards.
  for (UGloamUIFocusCombatTargetPoint* Point : TArray<UGloamUIFocusCombatTargetPoint*>(CombatTargets))
    if (Point) Point->Destroy();
  CombatTargets.Empty();
}
