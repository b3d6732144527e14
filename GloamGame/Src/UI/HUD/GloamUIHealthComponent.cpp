/*
 * Gives the player feedback on damage in two ways: a screen vignette that pulses when health
 * drops, and arrows around the screen centre that point at damage sources, with a material
 * highlight on NPCs. A health broadcast or a change to the critical state starts the pulse; the
 * vignette's Update plays a curve, then a fade that switches the effect off. Damage indicators
 * begin as plain records, and their Update attaches clips once the sub-movie, requested by name,
 * has arrived. Highlights are eased in and out from that same Update, behind the same early exits.
 */
#include "HUD/GloamUIHealthComponent.h"

#include "Broadcast/BroadcastMessage.h"
#include "Camera/GloamCamera.h"
#include "Framework/GloamHelpers.h"
#include "Framework/GloamMathHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "HUD/GloamUIScreenPlacement.h"
#include "Tools/GloamProjectile.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnCurve.h"
#include "UnLocalPlayer.h"
#include "UnMaterial.h"
#include "UnPostProcessChain.h"
#include "UnPawn.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"

// -- Health vignette ------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUIHealthVignetteSettings) {
  CONFIG(Engine);
  PROPERTY(Color, CPF_Edit);
  PROPERTY(FadeOutTime, CPF_Edit);
  PROPERTY(PulseCurve, CPF_Edit);
  PROPERTY(TimeScale, CPF_Edit);
  PROPERTY(IntensityFrom, CPF_Edit);
  PROPERTY(IntensityTo, CPF_Edit);
  PROPERTY(ScaleFrom, CPF_Edit);
  PROPERTY(ScaleTo, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamUIHealthComponent) {
  CONFIG(UI);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(HealthState, CPF_Transient);
  PROPERTY(VignetteSettings, CPF_Edit);
  PROPERTY(VignetteMaterial, CPF_Transient);
  PROPERTY(ScaleParameter, CPF_Transient);
  PROPERTY(IntensityParameter, CPF_Transient);
  // One clock for two phases: the position on the pulse curve, then the time into the fade. It
  // returns to zero at each handover, so each phase starts from its beginning.
  PROPERTY(Elapsed, CPF_Transient);
  PROPERTY_INT(HealthFlags, CPF_Transient);
  PROPERTY(VignetteEffect, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

void UGloamUIHealthComponent::PostInitProperties() {
  Super::PostInitProperties();
  // The class template must not subscribe, or it would react to health messages as if it were a
  // live component.
  if (IsTemplate()) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("GloamUIHealthComponentSubscriber")));
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_HeroHealthChanged);
}

void UGloamUIHealthComponent::BeginDestroy() {
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::BeginDestroy();
}

void UGloamUIHealthComponent::Init() {
  Super::Init();
  FindVignette();
}

void UGloamUIHealthComponent::FindVignette() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  ULocalPlayer* Local = Player ? Player->GetLocalPlayer() : nullptr;
  static const FName VignetteName(TEXT("HealthVignette"));
  VignetteEffect = Local && Local->PlayerPostProcess ? Local->PlayerPostProcess->FindPostProcessEffect(VignetteName) : nullptr;
  if (!VignetteEffect) return;
  // The effect stays off until a pulse asks for it; IsEffectOn reads this same flag, so Update
  // idles until then.
  VignetteEffect->bShowInGame = 0;
  auto* Effect = Cast<UMaterialEffect>(VignetteEffect);
  // An effect whose material is not an instance constant leaves this null, and Update then does
  // nothing.
  VignetteMaterial = Effect ? Cast<UMaterialInstanceConstant>(Effect->Material) : nullptr;
  ScaleParameter = FName(TEXT("Scale"));
  IntensityParameter = FName(TEXT("Intensity"));
  if (!VignetteMaterial) return;
  // The colour is written only during this lookup, while scale and intensity are written on each
  // active Update.
  if (VignetteSettings)
    VignetteMaterial->SetVectorParameterValue(FName(TEXT("Color")), FLinearColor(VignetteSettings->Color));
}

UBOOL UGloamUIHealthComponent::IsEffectOn() const { return VignetteEffect && VignetteEffect->bShowInGame; }

void UGloamUIHealthComponent::SetEffectOn(UBOOL _bOn) {
  if (VignetteEffect) VignetteEffect->bShowInGame = _bOn ? 1 : 0;
}

void UGloamUIHealthComponent::StartPulse() {
  // The components come before the player: the effect is looked for again once he is there.
  if (!VignetteEffect) FindVignette();
  // Elapsed is left alone, so a hit during a running pulse lets it play on instead of restarting
  // it.
  HealthFlags |= HEALTHFLAG_Pulse;
  SetEffectOn(TRUE);
}

UBOOL UGloamUIHealthComponent::HoldsHideLock() const {
  // One positive counter on any layer is enough: the component counts as shown only when no layer
  // hides it.
  for (INT Layer = 0; Layer < UIHIDE_NumLayers; ++Layer)
    if (HideCounters[Layer] > 0) return TRUE;
  return FALSE;
}

void UGloamUIHealthComponent::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_HeroHealthChanged) return;
  const FBroadcastValue* NewHealth = _Message.GetValue(0);
  const FBroadcastValue* OldHealth = _Message.GetValue(1);
  // Value 0 is the new health and value 1 the old. A drop from 100 to 80 pulses; healing, an
  // unchanged value or a missing one does not.
  if (NewHealth && OldHealth && OldHealth->GetFloat() > NewHealth->GetFloat()) StartPulse();
}

void UGloamUIHealthComponent::SetHealthState(BYTE _State) {
  // Stored even under a hide lock, so that OnShow can start the pulse that is held back here.
  HealthState = _State;
  if (!HoldsHideLock() && _State == HEALTH_Critical) StartPulse();
}

void UGloamUIHealthComponent::SetVignette(FLOAT _Scale, FLOAT _Intensity) {
  // Does not test the material: callers must have checked VignetteMaterial, as Update does on
  // entry. The scale fills the first two channels.
  VignetteMaterial->SetVectorParameterValue(ScaleParameter, FLinearColor(_Scale, _Scale, 0.f, 0.f));
  VignetteMaterial->SetScalarParameterValue(IntensityParameter, _Intensity);
}

void UGloamUIHealthComponent::Update(FLOAT _DeltaTime) {
  if (!IsEffectOn() || !VignetteMaterial || !VignetteSettings) return;
  const UGloamUIHealthVignetteSettings& S = *VignetteSettings;
  if ((HealthFlags & HEALTHFLAG_Pulse) && S.PulseCurve) {
    // The clamped curve value blends From to To: with ScaleFrom 1, ScaleTo 2 and a curve value of
    // 0.5 the scale is 1.5.
    const FLOAT A = Clamp(S.PulseCurve->GetSafeValueAt(Elapsed), 0.f, 1.f);
    SetVignette(S.ScaleFrom + (S.ScaleTo - S.ScaleFrom) * A, S.IntensityFrom + (S.IntensityTo - S.IntensityFrom) * A);
    Elapsed += _DeltaTime * S.TimeScale;
    // A curve without keys pulses for ever; while critical the pulse repeats.
    if (S.PulseCurve->HasKeys() && Elapsed >= S.PulseCurve->GetLastKeyTime()) {
      Elapsed = 0.f;
      // Clearing the flag sends the next Update to the fade, with Elapsed at zero so that it
      // starts from the full From values.
      if (HealthState != HEALTH_Critical) HealthFlags &= ~HEALTHFLAG_Pulse;
    }
    return;
  }
  // Fades the From values to zero: with FadeOutTime 2 and Elapsed 0.5, B is 0.25 and three
  // quarters remain. The sign tests avoid dividing by zero.
  const FLOAT B = S.FadeOutTime > 0.f ? Clamp(Elapsed / S.FadeOutTime, 0.f, 1.f) : (S.FadeOutTime < 0.f ? 1.f : 0.f);
  SetVignette((1.f - B) * S.ScaleFrom, (1.f - B) * S.IntensityFrom);
  Elapsed += _DeltaTime * S.TimeScale;
  if (Elapsed >= S.FadeOutTime) {
    Elapsed = 0.f;
    SetEffectOn(FALSE);
  }
}

void UGloamUIHealthComponent::OnShow() {
  VisibilityState = UIVISIBILITY_Shown;
  // Hiding ends the pulse through Clean but keeps HealthState, so a hero still critical gets the
  // pulse back here.
  if (!HoldsHideLock() && HealthState == HEALTH_Critical) StartPulse();
}

void UGloamUIHealthComponent::OnHide() {
  VisibilityState = UIVISIBILITY_Hidden;
  Clean();
}

void UGloamUIHealthComponent::Clean() {
  SetEffectOn(FALSE);
  HealthFlags &= ~HEALTHFLAG_Pulse;
  Elapsed = 0.f;
}

void UGloamUIHealthComponent::OnLevelRestored() {
  Clean();
  // Beyond what Clean resets, the state itself must go, or the next OnShow would pulse for a
  // critical state from before the restore.
  HealthState = HEALTH_Normal;
}

// -- Damage indicators ----------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamDamageUIComponent) {
  CONFIG(UI);
  PROPERTY(HighlightParameter, CPF_Edit);
  PROPERTY_INT(DamageFlags, CPF_Transient);
  PROPERTY(DamageClip, CPF_Transient);
  PROPERTY(IndicatorDuration, CPF_Edit);
  PROPERTY(IndicatorRadius, CPF_Edit);
}

void UGloamDamageUIComponent::AddReferencedObjects(TArray<UObject*>& _ObjectArray) {
  Super::AddReferencedObjects(_ObjectArray);
  // Reports the pointers held in the records to the garbage collector, so these objects stay alive
  // as long as a record names them.
  for (FHighlight& Entry : Highlights) {
    _ObjectArray.AddItem(Entry.NPC);
    _ObjectArray.AddItem(Entry.Material);
  }
  for (FIndicator& Entry : Indicators) {
    _ObjectArray.AddItem(Entry.Instigator);
    _ObjectArray.AddItem(Entry.Clip);
  }
}

void UGloamDamageUIComponent::AddDamage(AActor* _Instigator, UBOOL /*_bDirectional*/) {
  if (!_Instigator || !AreIndicatorsEnabled() || VisibilityState != UIVISIBILITY_Shown) return;
  static const FName DamageName(TEXT("Damage_mc"));
  // Requested before any record is added. Until OnContentLoaded supplies DamageClip, Update
  // returns early and the records wait with their full time.
  LoadSubMovieByName(DamageName);
  for (FIndicator& Entry : Indicators) {
    if (Entry.Instigator == _Instigator) {
      // A repeated hit from a source already on record renews its time instead of adding a second
      // arrow.
      Entry.TimeLeft = IndicatorDuration;
      return;
    }
  }
  // An arrow points at its archer.
  if (auto* Projectile = Cast<AGloamProjectile>(_Instigator)) {
    // The pawn that fired is preferred, then the projectile's owner; with neither, the arrow
    // points at the projectile itself.
    AActor* Shooter = Projectile->Instigator ? static_cast<AActor*>(Projectile->Instigator) : Projectile->Owner;
    if (Shooter) _Instigator = Shooter;
  }
  Indicators.AddItem(FIndicator{_Instigator, nullptr, IndicatorDuration});
}

void UGloamDamageUIComponent::RemoveIndicatorClips() {
  for (FIndicator& Entry : Indicators) {
    // Children are removed by name, so the name is read back from the clip. If the sub-movie is
    // already gone, only the records are dropped.
    if (Entry.Clip && DamageClip) DamageClip->RemoveChild(Entry.Clip->GetString(TEXT("name")));
  }
  Indicators.Empty();
}

void UGloamDamageUIComponent::SetIndicatorsEnabled(UBOOL _bEnabled) {
  if (_bEnabled) DamageFlags |= DAMAGEFLAG_IndicatorsEnabled;
  else {
    DamageFlags &= ~DAMAGEFLAG_IndicatorsEnabled;
    // Done at once because Update returns early while indicators are disabled and would never
    // retire these clips.
    RemoveIndicatorClips();
  }
}

UMaterialInterface* UGloamDamageUIComponent::FindFeedbackMaterial(const UPrimitiveComponent* _Mesh) const {
  if (!_Mesh || HighlightParameter.IsNone()) return nullptr;
  for (INT Element = 0; Element < _Mesh->GetNumElements(); ++Element) {
    // Only instances hold parameter values here (a base material's are its authored defaults).
    const auto* Instance = Cast<UMaterialInstanceConstant>(_Mesh->GetMaterial(Element));
    FLOAT Scalar = 0.f;
    // The first element that knows the parameter wins. The value read is not used; the call only
    // tests whether the parameter exists.
    if (Instance && Instance->GetScalarParameterValue(HighlightParameter, Scalar)) return _Mesh->GetMaterial(Element);
  }
  return nullptr;
}

void UGloamDamageUIComponent::SetHighlight(UBOOL _bOn, AActor* _NPC) {
  if (!_NPC) return;
  for (FHighlight& Entry : Highlights) {
    if (Entry.NPC != _NPC) continue;
    // Only the direction changes. Value is kept, so a highlight switched back on midway through
    // fading out rises from its present strength.
    if (_bOn) Entry.HighlightFlags &= ~HIGHLIGHTFLAG_FadingOut;
    else Entry.HighlightFlags |= HIGHLIGHTFLAG_FadingOut;
    return;
  }
  if (!_bOn) return;
  auto* Pawn = Cast<APawn>(_NPC);
  UMaterialInterface* Material = FindFeedbackMaterial(Pawn ? Pawn->Mesh : nullptr);
  // The record is added even without a material, because UpdateHighlights still switches the NPC's
  // highlight rendering.
  Highlights.AddItem(FHighlight{_NPC, 0.f, Cast<UMaterialInstanceConstant>(Material), 0});
}

UBOOL UGloamDamageUIComponent::IsHighlighted(const AActor* _NPC) const {
  for (const FHighlight& Entry : Highlights)
    if (Entry.NPC == _NPC) return (Entry.HighlightFlags & HIGHLIGHTFLAG_FadingOut) == 0;
  return FALSE;
}

void UGloamDamageUIComponent::UpdateHighlights(FLOAT _DeltaTime) {
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero) return;
  const FGloamHeroHighlightSettings& Fade = Hero->mHighlightSettings;
  for (INT Index = Highlights.Num() - 1; Index >= 0; --Index) {
    FHighlight& Entry = Highlights(Index);
    auto* NPC = Cast<AGloamPawn_NPC>(Entry.NPC);
    if (!NPC || NPC->IsPendingKill()) continue;
    if (!(Entry.HighlightFlags & HIGHLIGHTFLAG_FadingOut)) {
      // An instant fade on a paused frame (no time, no fade time) reaches the full value at once.
      const FLOAT Denominator = Fade.FadeInTime / 6.f + _DeltaTime;
      // Closes a share of the remaining gap each frame, less than all of it for a positive fade
      // time, so it cannot overshoot. With FadeInTime 0.6, a step of 0.1 and FullValue 1, the
      // denominator is 0.2 and the value goes 0, 0.5, 0.75.
      Entry.Value = Denominator > 0.f ? Entry.Value + (Fade.FullValue - Entry.Value) * _DeltaTime / Denominator : Fade.FullValue;
      if (Entry.Material) Entry.Material->SetScalarParameterValue(HighlightParameter, Entry.Value);
      NPC->SetHighlightRendering(TRUE);
      continue;
    }
    const FLOAT Denominator = Fade.FadeOutTime / 6.f + _DeltaTime;
    Entry.Value = Denominator > 0.f ? Entry.Value - Entry.Value * _DeltaTime / Denominator : 0.f;
    // Proportional easing only approaches zero, so this threshold ends the fade. The material gets
    // an exact zero, and Entry is used before Remove because it refers into the array.
    if (Entry.Value < 0.01f) {
      if (Entry.Material) Entry.Material->SetScalarParameterValue(HighlightParameter, 0.f);
      NPC->SetHighlightRendering(FALSE);
      Highlights.Remove(Index);
      continue;
    }
    if (Entry.Material) Entry.Material->SetScalarParameterValue(HighlightParameter, Entry.Value);
  }
}

void UGloamDamageUIComponent::Update(FLOAT _DeltaTime) {
  if (!AreIndicatorsEnabled() || VisibilityState != UIVISIBILITY_Shown || !DamageClip) return;
  UpdateHighlights(_DeltaTime);
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  APawn* Pawn = Player ? Player->Pawn : nullptr;
  if (!Pawn) return;
  auto* Camera = Cast<AGloamCamera>(Player->PlayerCamera);
  FLOAT Width = 0.f, Height = 0.f;
  GetViewportSize(Width, Height);
  // The shorter side keeps the arrows on screen: 1920 x 1080 gives 540, and an IndicatorRadius of
  // 0.5 places them 270 from the centre.
  const INT HalfSide = (INT)Min(Width, Height) / 2;
  const FLOAT Radius = HalfSide * IndicatorRadius;
  static const FName DamageName(TEXT("Damage_mc"));
  for (INT Index = Indicators.Num() - 1; Index >= 0; --Index) {
    FIndicator& Entry = Indicators(Index);
    if (!Entry.Clip) {
      // Named by the count of records, moved on past a name a living arrow still has: two
      // arrows never share one clip.
      INT Number = Indicators.Num();
      while (DamageClip->GetObject(FString::Printf(TEXT("Damage_%d"), Number))) ++Number;
      Entry.Clip = DamageClip->AttachMovie(TEXT("Damage"), FString::Printf(TEXT("Damage_%d"), Number), -1);
    }
    Entry.TimeLeft -= _DeltaTime;
    // An arrow ends when its time runs out or as soon as its source is being destroyed, whichever
    // comes first.
    if (Entry.TimeLeft > 0.f && Entry.Instigator && !Entry.Instigator->IsPendingKill()) {
      FVector Forward = Camera ? Camera->GetCameraForward() : Pawn->Rotation.Vector();
      Forward.Z = 0.f;
      // Both directions are flattened to the ground plane. Looking straight up or down leaves
      // almost no length, and a zero vector then stands in for a normal that cannot be computed.
      Forward = Forward.Size() < 1e-4f ? FVector(0.f, 0.f, 0.f) : Forward.SafeNormal();
      FVector Direction = Entry.Instigator->Location - Pawn->Location;
      Direction.Z = 0.f;
      Direction = Direction.Size() < 1e-4f ? FVector(0.f, 0.f, 0.f) : Direction.SafeNormal();
      const FLOAT Angle = SignedAngleAroundAxis(Forward, Direction, FVector(0.f, 0.f, 1.f));
      if (Entry.Clip) {
        // The quarter turn puts angle 0, a source straight ahead, at (0, -Radius), the top, as
        // Flash's Y grows downwards; the rotation there is -90 degrees. An angle of PI / 2 gives
        // (Radius, 0) and rotation 0.
        Entry.Clip->SetPosition(-appCos(Angle + PI / 2.f) * Radius, -appSin(Angle + PI / 2.f) * Radius);
        Entry.Clip->SetFloat(TEXT("rotation"), Angle * 180.f / PI - 90.f);
      }
      continue;
    }
    // The clip is left to play its outro while its record goes, so its name can stay taken for a
    // while; the naming loop above allows for that.
    if (Entry.Clip) Entry.Clip->GotoAndPlay(TEXT("_Outro"));
    Indicators.Remove(Index);
    // The list can only become empty at index 0, so the loop ends here and does not touch
    // DamageClip after the unload. The next AddDamage requests the sub-movie again.
    if (Indicators.Num() == 0) UnloadSubMovieByName(DamageName);
  }
}

void UGloamDamageUIComponent::Init() {
  // No movie listener: the indicators do not follow the HUD's resizes.
  Highlights.Empty();
  RemoveIndicatorClips();
}

void UGloamDamageUIComponent::Clean() { RemoveIndicatorClips(); }

void UGloamDamageUIComponent::ResetHideCounters() {
  Super::ResetHideCounters();
  Highlights.Empty();
  RemoveIndicatorClips();
}

UBOOL UGloamDamageUIComponent::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  // Returns TRUE only for the indicators' own sub-movie; content under any other name is left
  // unclaimed.
  if (_MovieName != FName(TEXT("Damage_mc"))) return FALSE;
  DamageClip = _Content;
  return TRUE;
}

void UGloamDamageUIComponent::OnSubMovieUnloaded(FName _MovieName) {
  // Update and RemoveIndicatorClips both test this pointer, so clearing it keeps them off a clip
  // that has been unloaded.
  if (_MovieName == FName(TEXT("Damage_mc"))) DamageClip = nullptr;
}

void UGloamDamageUIComponent::OnShow() {
  if (DamageClip) DamageClip->SetVisible(TRUE);
  VisibilityState = UIVISIBILITY_Shown;
}

void UGloamDamageUIComponent::OnHide() {
  // The clip is hidden, not unloaded. Update stops while hidden, so each record keeps its
  // remaining time and resumes after OnShow.
  if (DamageClip) DamageClip->SetVisible(FALSE);
  VisibilityState = UIVISIBILITY_Hidden;
}
