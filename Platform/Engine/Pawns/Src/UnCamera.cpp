// The player's camera, its modifiers, shakes and camera animations.
#include "UnCamera.h"

#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnPawn.h"
#include "UnRandom.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_STRUCT(FTPOV, Engine) {
  PROPERTY(Location);
  PROPERTY(Rotation);
  PROPERTY(FOV);
}

IMPLEMENT_STRUCT(FCameraCacheEntry, Engine) {
  PROPERTY(TimeStamp);
  PROPERTY(POV);
}

IMPLEMENT_STRUCT(FTViewTarget, Engine) {
  PROPERTY(Target);
  PROPERTY(Controller);
  PROPERTY(POV);
  PROPERTY(AspectRatio);
}

IMPLEMENT_ENUM(EViewTargetBlendFunction, Engine, "VTBlend_Linear", "VTBlend_Cubic", "VTBlend_EaseIn", "VTBlend_EaseOut",
               "VTBlend_EaseInOut", "VTBlend_MAX")

IMPLEMENT_STRUCT(FViewTargetTransitionParams, Engine) {
  PROPERTY(BlendTime);
  PROPERTY(BlendFunction);
  PROPERTY(BlendExp);
  PROPERTY_BOOL(bLockOutgoing);
}

IMPLEMENT_ENUM(EInitialOscillatorOffset, Engine, "EOO_OffsetRandom", "EOO_OffsetZero", "EOO_MAX")

IMPLEMENT_STRUCT(FFOscillator, Engine) {
  PROPERTY(Amplitude);
  PROPERTY(Frequency);
  PROPERTY(InitialOffset);
}

IMPLEMENT_STRUCT(FROscillator, Engine) {
  PROPERTY(Pitch);
  PROPERTY(Yaw);
  PROPERTY(Roll);
}

IMPLEMENT_STRUCT(FVOscillator, Engine) {
  PROPERTY(X);
  PROPERTY(Y);
  PROPERTY(Z);
}

// One playing shake. The sine offsets are running phases in radians kept per instance, so two
// instances of one UCameraShake need not move in step.
IMPLEMENT_STRUCT(FCameraShakeInstance, Engine) {
  PROPERTY(SourceShake);
  PROPERTY(SourceShakeName);
  PROPERTY(OscillatorTimeRemaining);
  PROPERTY_BOOL(bBlendingIn);
  PROPERTY(CurrentBlendInTime);
  PROPERTY_BOOL(bBlendingOut);
  PROPERTY(CurrentBlendOutTime);
  PROPERTY(LocSinOffset);
  PROPERTY(RotSinOffset);
  PROPERTY(FOVSinOffset);
  PROPERTY(Scale);
  PROPERTY(AnimInst);
}

IMPLEMENT_STRUCT(FCameraAnimKey, Engine) {
  PROPERTY(Time);
  PROPERTY(LocationOffset);
  PROPERTY(RotationOffset);
  PROPERTY(FOVOffset);
}

IMPLEMENT_CLASS(ACameraActor) {
  PROPERTY(FOVAngle, CPF_Edit);
  PROPERTY(AspectRatio, CPF_Edit);
  PROPERTY_BOOL(bConstrainAspectRatio, CPF_Edit);
  PROPERTY_INT(CameraActorFlags, CPF_Edit);
  PROPERTY(CamOverridePostProcess, CPF_Edit);
  PROPERTY(mViewLimitAngles, CPF_Edit);
}

// Alpha is the modifier's current strength, moved toward TargetAlpha over AlphaInTime or
// AlphaOutTime seconds. Lower Priority values stand earlier in the camera's list and so run first.
IMPLEMENT_CLASS(UCameraModifier) {
  PROPERTY(CameraOwner);
  PROPERTY(Priority);
  PROPERTY_BOOL(bExclusive);
  PROPERTY_BOOL(bDisabled);
  PROPERTY_BOOL(bPendingDisable);
  PROPERTY(Alpha);
  PROPERTY(TargetAlpha);
  PROPERTY(AlphaInTime);
  PROPERTY(AlphaOutTime);
}

IMPLEMENT_CLASS(UCameraShake) {
  PROPERTY_BOOL(bSingleInstance, CPF_Edit);
  PROPERTY(OscillationDuration, CPF_Edit);
  PROPERTY(OscillationBlendInTime, CPF_Edit);
  PROPERTY(OscillationBlendOutTime, CPF_Edit);
  PROPERTY(RotOscillation, CPF_Edit);
  PROPERTY(LocOscillation, CPF_Edit);
  PROPERTY(FOVOscillation, CPF_Edit);
  PROPERTY(Anim, CPF_Edit);
  PROPERTY(AnimPlayRate, CPF_Edit);
  PROPERTY(AnimScale, CPF_Edit);
  PROPERTY(AnimBlendInTime, CPF_Edit);
  PROPERTY(AnimBlendOutTime, CPF_Edit);
}

IMPLEMENT_CLASS(UCameraModifier_CameraShake) { PROPERTY(ActiveShakes); }

IMPLEMENT_CLASS(UCameraAnim) {
  PROPERTY(AnimLength, CPF_Edit);
  PROPERTY(Keys, CPF_Edit);
}

// One playback of a UCameraAnim. ACamera keeps it in ActiveAnims while it plays and in FreeAnims
// once finished, from where PlayCameraAnim takes it again.
IMPLEMENT_CLASS(UCameraAnimInst) {
  PROPERTY(CamAnim);
  PROPERTY(CurTime);
  PROPERTY(PlayRate);
  PROPERTY(BasePlayScale);
  PROPERTY(BlendInTime);
  PROPERTY(BlendOutTime);
  PROPERTY(CurBlendInTime);
  PROPERTY(CurBlendOutTime);
  PROPERTY(CurrentBlendWeight);
  PROPERTY(RemainingTime);
  PROPERTY_BOOL(bLooping);
  PROPERTY_BOOL(bFinished);
  PROPERTY_BOOL(bBlendingIn);
  PROPERTY_BOOL(bBlendingOut);
}

IMPLEMENT_CLASS(ACamera) {
  CONFIG(Camera);
  PROPERTY(PCOwner);
  PROPERTY(CameraStyle);
  PROPERTY(DefaultFOV, CPF_Config);
  PROPERTY_BOOL(bLockedFOV);
  PROPERTY(LockedFOV);
  PROPERTY_BOOL(bConstrainAspectRatio);
  PROPERTY(ConstrainedAspectRatio, CPF_Config);
  PROPERTY(DefaultAspectRatio, CPF_Config);
  PROPERTY_BOOL(bEnableFading);
  PROPERTY(FadeColor);
  PROPERTY(FadeAmount);
  PROPERTY(FadeAlpha);
  PROPERTY(FadeTime);
  PROPERTY(FadeTimeRemaining);
  PROPERTY(CameraCache);
  PROPERTY(CamOverridePostProcess, CPF_Transient);
  PROPERTY(ViewTarget);
  PROPERTY(PendingViewTarget);
  PROPERTY(BlendTimeToGo);
  PROPERTY(BlendParams);
  PROPERTY(ModifierList);
  PROPERTY(CameraShakeCamMod);
  PROPERTY_CLASS(CameraShakeCamModClass, UCameraModifier_CameraShake);
  PROPERTY(ActiveAnims);
  PROPERTY(FreeAnims);
}

namespace {

// Advances the phase by one frame and returns the wave there. With Frequency 2 and a DeltaTime of
// 0.125 the phase moves a quarter turn (PI / 2), so from offset zero the result is the full
// Amplitude. A zero amplitude leaves the phase alone.
FLOAT OscillatorValue(const FFOscillator& Osc, FLOAT& SinOffset, FLOAT DeltaTime) {
  if (Osc.Amplitude == 0.f) return 0.f;
  SinOffset += 2.f * PI * Osc.Frequency * DeltaTime;
  return Osc.Amplitude * appSin(SinOffset);
}

// The starting phase in radians: anywhere in one full turn for EOO_OffsetRandom, else zero, where
// the sine starts from rest.
FLOAT InitialOffset(const FFOscillator& Osc) {
  return Osc.InitialOffset == EOO_OffsetRandom ? appFrand() * 2.f * PI : 0.f;
}

}  // namespace

ACameraActor::ACameraActor() { bHidden = 1; }

// -- Modifiers ----------------------------------------------------------------------------------

UBOOL UCameraModifier::AddCameraModifier(ACamera* Camera) {
  if (!Camera) return FALSE;
  // The camera's list decides: a modifier already in it is refused, and CameraOwner then stays as
  // it was.
  if (!Camera->AddCameraModifier(this)) return FALSE;
  CameraOwner = Camera;
  return TRUE;
}

UBOOL UCameraModifier::RemoveCameraModifier(ACamera* Camera) {
  if (!Camera || !Camera->RemoveCameraModifier(this)) return FALSE;
  // The camera's RemoveCameraModifier does not touch CameraOwner, so it is cleared here.
  if (CameraOwner == Camera) CameraOwner = nullptr;
  return TRUE;
}

// The base changes no view and only moves Alpha. An override has to call UpdateAlpha too, or a
// gradual disable never completes. Returning FALSE lets the modifiers after this one run; TRUE
// ends the camera's loop.
UBOOL UCameraModifier::ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& /*OutPOV*/) {
  UpdateAlpha(Camera, DeltaTime);
  return FALSE;
}

// Moves Alpha linearly, at a rate that would cover the whole 0 to 1 range in the blend time. With
// AlphaInTime 0.5 and a DeltaTime of 0.1, Alpha rises by 0.2. A blend time of zero or less jumps
// straight to the target.
void UCameraModifier::UpdateAlpha(ACamera* /*Camera*/, FLOAT DeltaTime) {
  TargetAlpha = bPendingDisable ? 0.f : 1.f;
  const FLOAT BlendTime = TargetAlpha > Alpha ? AlphaInTime : AlphaOutTime;
  if (BlendTime <= 0.f) Alpha = TargetAlpha;
  else if (Alpha < TargetAlpha) Alpha = Min(TargetAlpha, Alpha + DeltaTime / BlendTime);
  else if (Alpha > TargetAlpha) Alpha = Max(TargetAlpha, Alpha - DeltaTime / BlendTime);
  // The modifier counts as disabled only once it has faded out: the camera skips disabled
  // modifiers, so setting bDisabled earlier would freeze the fade.
  if (bPendingDisable && Alpha <= 0.f) {
    bPendingDisable = 0;
    bDisabled = 1;
  }
}

// Immediately, or by asking UpdateAlpha to fade out first. A modifier already disabled ignores the
// gradual request.
void UCameraModifier::DisableModifier(UBOOL bImmediate) {
  if (bImmediate) {
    bDisabled = 1;
    bPendingDisable = 0;
    Alpha = 0.f;
  } else if (!bDisabled) {
    bPendingDisable = 1;
  }
}

// Alpha is kept, so a modifier enabled in the middle of its fade-out rises again from its present
// strength without a jump.
void UCameraModifier::EnableModifier() {
  bDisabled = 0;
  bPendingDisable = 0;
}

void UCameraModifier::ToggleModifier() {
  if (bDisabled) EnableModifier();
  else DisableModifier();
}

// -- Shakes -------------------------------------------------------------------------------------

UBOOL UCameraShake::HasOscillation() const {
  // One nonzero amplitude among the seven is enough. A shake without any is driven by its Anim
  // alone.
  const FFOscillator* All[] = {&RotOscillation.Pitch, &RotOscillation.Yaw, &RotOscillation.Roll, &LocOscillation.X,
                               &LocOscillation.Y,     &LocOscillation.Z,   &FOVOscillation};
  for (const FFOscillator* Osc : All) {
    if (Osc->Amplitude != 0.f) return TRUE;
  }
  return FALSE;
}

UCameraModifier_CameraShake::UCameraModifier_CameraShake() {
  // Shakes come and go by themselves: the modifier is always on.
  Alpha = 1.f;
  TargetAlpha = 1.f;
}

// Builds the running state of a shake. NewShake must not be null, which AddCameraShake has
// checked.
FCameraShakeInstance UCameraModifier_CameraShake::InitializeShake(UCameraShake* NewShake, FLOAT Scale) {
  FCameraShakeInstance Shake;
  Shake.SourceShake = NewShake;
  Shake.SourceShakeName = NewShake->GetFName();
  Shake.Scale = Scale;
  if (NewShake->HasOscillation()) {
    // A duration of zero or less never starts the clock: UpdateCameraShake does not count it down
    // and ModifyCamera does not see it as run out, so the shake goes on until it is removed.
    Shake.OscillatorTimeRemaining = NewShake->OscillationDuration;
    Shake.bBlendingIn = NewShake->OscillationBlendInTime > 0.f;
    Shake.LocSinOffset = FVector(InitialOffset(NewShake->LocOscillation.X), InitialOffset(NewShake->LocOscillation.Y),
                                 InitialOffset(NewShake->LocOscillation.Z));
    Shake.RotSinOffset =
        FVector(InitialOffset(NewShake->RotOscillation.Pitch), InitialOffset(NewShake->RotOscillation.Yaw),
                InitialOffset(NewShake->RotOscillation.Roll));
    Shake.FOVSinOffset = InitialOffset(NewShake->FOVOscillation);
  }
  if (NewShake->Anim && CameraOwner) {
    // The animation plays in the camera's own ActiveAnims, which applies it to the view; the shake
    // keeps the instance to stop it and to know when it has finished. The shake's scale is
    // multiplied in here, since Weight in UpdateCameraShake does not reach the animation.
    Shake.AnimInst = CameraOwner->PlayCameraAnim(NewShake->Anim, NewShake->AnimPlayRate, NewShake->AnimScale * Scale,
                                                 NewShake->AnimBlendInTime, NewShake->AnimBlendOutTime);
  }
  return Shake;
}

void UCameraModifier_CameraShake::AddCameraShake(UCameraShake* NewShake, FLOAT Scale) {
  if (!NewShake || Scale <= 0.f) return;
  // A single-instance shake that is already active restarts in its own slot instead of stacking a
  // second one on top.
  if (NewShake->bSingleInstance) {
    for (FCameraShakeInstance& Shake : ActiveShakes) {
      if (Shake.SourceShake == NewShake) {
        // Stopped before the new state overwrites the pointer; otherwise the old animation would
        // play on with nothing here to stop it.
        if (Shake.AnimInst) Shake.AnimInst->Stop(TRUE);
        Shake = InitializeShake(NewShake, Scale);
        return;
      }
    }
  }
  ActiveShakes.AddItem(InitializeShake(NewShake, Scale));
}

void UCameraModifier_CameraShake::RemoveCameraShake(UCameraShake* Shake) {
  // Goes backwards because Remove shifts the later entries down. The loop does not end at the
  // first match, so stacked instances of the same shake go together.
  for (INT Index = ActiveShakes.Num() - 1; Index >= 0; --Index) {
    if (ActiveShakes(Index).SourceShake != Shake) continue;
    if (UCameraAnimInst* Anim = ActiveShakes(Index).AnimInst) Anim->Stop(TRUE);
    ActiveShakes.Remove(Index);
  }
}

void UCameraModifier_CameraShake::RemoveAllCameraShakes() {
  for (FCameraShakeInstance& Shake : ActiveShakes) {
    if (Shake.AnimInst) Shake.AnimInst->Stop(TRUE);
  }
  ActiveShakes.Empty();
}

void UCameraModifier_CameraShake::UpdateCameraShake(FLOAT DeltaTime, FCameraShakeInstance& Shake, FTPOV& OutPOV) {
  UCameraShake* Source = Shake.SourceShake;
  // Nothing to do for a shake with only an animation: ACamera::UpdateCameraAnims applies that.
  if (!Source || !Source->HasOscillation()) return;
  // The clock: a timed shake blends out over its last seconds.
  if (Shake.OscillatorTimeRemaining > 0.f) {
    Shake.OscillatorTimeRemaining = Max(0.f, Shake.OscillatorTimeRemaining - DeltaTime);
    if (Shake.OscillatorTimeRemaining <= Source->OscillationBlendOutTime && !Shake.bBlendingOut) {
      Shake.bBlendingOut = Source->OscillationBlendOutTime > 0.f;
      Shake.CurrentBlendOutTime = Source->OscillationBlendOutTime - Shake.OscillatorTimeRemaining;
    }
  }
  // The blend-in and blend-out factors below multiply into the same weight, so a shake too short
  // for both in turn still fades smoothly while they overlap.
  FLOAT Weight = Shake.Scale * Alpha;
  if (Shake.bBlendingIn) {
    Shake.CurrentBlendInTime += DeltaTime;
    if (Shake.CurrentBlendInTime >= Source->OscillationBlendInTime) Shake.bBlendingIn = FALSE;
    else Weight *= Shake.CurrentBlendInTime / Source->OscillationBlendInTime;
  }
  if (Shake.bBlendingOut) {
    Shake.CurrentBlendOutTime += DeltaTime;
    Weight *= Max(0.f, 1.f - Shake.CurrentBlendOutTime / Source->OscillationBlendOutTime);
  }
  // The location shakes in the camera's own frame.
  const FVector LocalOffset(OscillatorValue(Source->LocOscillation.X, Shake.LocSinOffset.X, DeltaTime),
                            OscillatorValue(Source->LocOscillation.Y, Shake.LocSinOffset.Y, DeltaTime),
                            OscillatorValue(Source->LocOscillation.Z, Shake.LocSinOffset.Z, DeltaTime));
  // The offset is turned by the view's rotation as it was before this shake's own rotation is
  // added below; the other order would change the direction of the sway.
  OutPOV.Location += OutPOV.Rotation.RotateVector(LocalOffset) * Weight;
  const FLOAT Pitch = OscillatorValue(Source->RotOscillation.Pitch, Shake.RotSinOffset.X, DeltaTime);
  const FLOAT Yaw = OscillatorValue(Source->RotOscillation.Yaw, Shake.RotSinOffset.Y, DeltaTime);
  const FLOAT Roll = OscillatorValue(Source->RotOscillation.Roll, Shake.RotSinOffset.Z, DeltaTime);
  // Rotators hold whole units, so the weight is applied before truncating. An offset of 3 at
  // weight 0.5 becomes 1, and a product below 1 becomes no turn at all.
  OutPOV.Rotation += FRotator(appTrunc(Pitch * Weight), appTrunc(Yaw * Weight), appTrunc(Roll * Weight));
  OutPOV.FOV += OscillatorValue(Source->FOVOscillation, Shake.FOVSinOffset, DeltaTime) * Weight;
}

UBOOL UCameraModifier_CameraShake::ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV) {
  UpdateAlpha(Camera, DeltaTime);
  // The shakes add up: each one changes the view the previous one left.
  for (INT Index = 0; Index < ActiveShakes.Num(); ++Index) UpdateCameraShake(DeltaTime, ActiveShakes(Index), OutPOV);
  // Done: the oscillation ran out (timed shakes) and the animation finished.
  for (INT Index = ActiveShakes.Num() - 1; Index >= 0; --Index) {
    const FCameraShakeInstance& Shake = ActiveShakes(Index);
    // A shake without oscillation, or whose source is gone, waits only for its animation. One with
    // a duration of zero or less is not done by time.
    const UBOOL bOscillationDone =
        !Shake.SourceShake || !Shake.SourceShake->HasOscillation() ||
        (Shake.SourceShake->OscillationDuration > 0.f && Shake.OscillatorTimeRemaining <= 0.f);
    const UBOOL bAnimDone = !Shake.AnimInst || Shake.AnimInst->bFinished;
    if (bOscillationDone && bAnimDone) ActiveShakes.Remove(Index);
  }
  return FALSE;
}

// -- Camera animations --------------------------------------------------------------------------

FCameraAnimKey UCameraAnim::Evaluate(FLOAT Time) const {
  // Samples the track at Time, which expects Keys in ascending order of Time. Before the first key
  // and after the last, the nearest key's values hold; an empty track gives a default key.
  if (Keys.Num() == 0) return FCameraAnimKey();
  if (Time <= Keys(0).Time) return Keys(0);
  for (INT Index = 1; Index < Keys.Num(); ++Index) {
    const FCameraAnimKey& A = Keys(Index - 1);
    const FCameraAnimKey& B = Keys(Index);
    // The first key at or after Time ends the segment. With keys at 1 and 3, Time 2.5 lies between
    // them with T = 1.5 / 2 = 0.75.
    if (Time > B.Time) continue;
    const FLOAT Span = B.Time - A.Time;
    const FLOAT T = Span > 0.f ? (Time - A.Time) / Span : 1.f;
    FCameraAnimKey Out;
    Out.Time = Time;
    Out.LocationOffset = Lerp(A.LocationOffset, B.LocationOffset, T);
    // Normalizing the difference takes the shorter way round: from 350 to 10 degrees the view
    // turns by 20, not back by 340.
    const FRotator Turn = (B.RotationOffset - A.RotationOffset).GetNormalized();
    Out.RotationOffset = A.RotationOffset + Turn * T;
    Out.FOVOffset = Lerp(A.FOVOffset, B.FOVOffset, T);
    return Out;
  }
  return Keys.Last();
}

// Sets each piece of playback state anew, because the instance may come from FreeAnims with the
// values of an earlier animation.
void UCameraAnimInst::Play(UCameraAnim* Anim, FLOAT InRate, FLOAT InScale, FLOAT InBlendInTime, FLOAT InBlendOutTime,
                           UBOOL bInLoop, UBOOL bRandomStartTime, FLOAT Duration) {
  CamAnim = Anim;
  PlayRate = InRate;
  BasePlayScale = InScale;
  BlendInTime = Max(0.f, InBlendInTime);
  BlendOutTime = Max(0.f, InBlendOutTime);
  CurBlendInTime = 0.f;
  CurBlendOutTime = 0.f;
  bBlendingIn = BlendInTime > 0.f;
  bBlendingOut = 0;
  bLooping = bInLoop ? 1 : 0;
  // Without an animation the instance is finished from the start, and the camera's next update
  // retires it.
  bFinished = Anim ? 0 : 1;
  // Zero means no time limit: AdvanceAnim then leaves the end to the animation's length or to
  // Stop.
  RemainingTime = Max(0.f, Duration);
  CurTime = (bRandomStartTime && Anim) ? appFrand() * Anim->AnimLength : 0.f;
  CurrentBlendWeight = bBlendingIn ? 0.f : 1.f;
}

// Ends playback at once, or begins the blend out and leaves AdvanceAnim to finish it. The instance
// is only marked here; UpdateCameraAnims takes it out of ActiveAnims.
void UCameraAnimInst::Stop(UBOOL bImmediate) {
  if (bFinished) return;
  if (bImmediate || BlendOutTime <= 0.f) {
    bFinished = 1;
    bBlendingOut = 0;
    CurrentBlendWeight = 0.f;
    return;
  }
  // A repeated Stop must not restart the blend: AdvanceAnim calls it each frame of the last
  // BlendOutTime seconds, and resetting the time would keep the weight from falling.
  if (!bBlendingOut) {
    bBlendingOut = 1;
    CurBlendOutTime = 0.f;
  }
}

void UCameraAnimInst::AdvanceAnim(FLOAT DeltaTime) {
  if (bFinished || !CamAnim) return;
  // PlayRate scales only the position in the animation. The blends and RemainingTime run on
  // unscaled DeltaTime.
  CurTime += DeltaTime * PlayRate;
  const FLOAT Length = CamAnim->AnimLength;
  if (CurTime >= Length) {
    // The remainder is kept so that looping does not drift: 2.3 seconds into a 2 second animation
    // continues at 0.3.
    if (bLooping && Length > 0.f) CurTime = appFmod(CurTime, Length);
    else {
      // Reaching the end while blending out holds the last pose until the blend is over; otherwise
      // playback finishes here without a fade.
      CurTime = Length;
      if (!bBlendingOut) {
        bFinished = 1;
        CurrentBlendWeight = 0.f;
        return;
      }
    }
  }
  if (RemainingTime > 0.f) {
    RemainingTime -= DeltaTime;
    // The fade starts early so that it fits inside the duration: with a Duration of 3 and a
    // BlendOutTime of 0.5, it begins once 0.5 seconds or less remain.
    if (RemainingTime <= BlendOutTime) Stop();
    if (RemainingTime <= 0.f) Stop(TRUE);
  }
  FLOAT Weight = 1.f;
  if (bBlendingIn) {
    CurBlendInTime += DeltaTime;
    if (CurBlendInTime >= BlendInTime) bBlendingIn = 0;
    else Weight = CurBlendInTime / BlendInTime;
  }
  if (bBlendingOut) {
    CurBlendOutTime += DeltaTime;
    if (CurBlendOutTime >= BlendOutTime) {
      bFinished = 1;
      CurrentBlendWeight = 0.f;
      return;
    }
    // Stop sets bBlendingOut only when BlendOutTime is above zero, so the divisor is never zero.
    // Multiplying lets a blend out that starts during the blend in continue from the lower weight.
    Weight *= 1.f - CurBlendOutTime / BlendOutTime;
  }
  CurrentBlendWeight = Weight;
}

void UCameraAnimInst::ApplyToView(FTPOV& InOutPOV) const {
  if (bFinished || !CamAnim || CurrentBlendWeight <= 0.f) return;
  const FCameraAnimKey Key = CamAnim->Evaluate(CurTime);
  const FLOAT Weight = CurrentBlendWeight * BasePlayScale;
  // The key's location is relative to the view, so it is turned by the view's rotation before that
  // rotation gets its own offset.
  InOutPOV.Location += InOutPOV.Rotation.RotateVector(Key.LocationOffset) * Weight;
  InOutPOV.Rotation += Key.RotationOffset * Weight;
  InOutPOV.FOV += Key.FOVOffset * Weight;
}

// -- The camera ---------------------------------------------------------------------------------

ACamera::ACamera() {
  bHidden = 1;
  // The default class; PostBeginPlay or InitializeFor creates the modifier from it. With a null
  // class the camera has no shake modifier, and the shake calls do nothing.
  CameraShakeCamModClass = UCameraModifier_CameraShake::StaticClass();
  // The camera follows what it looks at after everything else moved.
  TickGroup = TG_PostAsyncWork;
}

void ACamera::PostBeginPlay() {
  Super::PostBeginPlay();
  if (!CameraShakeCamMod && CameraShakeCamModClass) {
    CameraShakeCamMod = Cast<UCameraModifier_CameraShake>(CreateCameraModifier(CameraShakeCamModClass));
  }
}

void ACamera::TickSpecial(FLOAT DeltaSeconds) {
  Super::TickSpecial(DeltaSeconds);
  UpdateCamera(DeltaSeconds);
}

void ACamera::InitializeFor(APlayerController* PC) {
  PCOwner = PC;
  // Whichever of PostBeginPlay and InitializeFor runs first creates the modifier; the test keeps
  // the other from adding a second.
  if (!CameraShakeCamMod && CameraShakeCamModClass) {
    CameraShakeCamMod = Cast<UCameraModifier_CameraShake>(CreateCameraModifier(CameraShakeCamModClass));
  }
  // Gives GetFOVAngle a usable value before the first UpdateCamera fills the cache.
  CameraCache.POV.FOV = DefaultFOV;
  SetViewTarget(PC ? PC->GetViewTarget() : nullptr);
}

// Works out the view from one target, before modifiers and animations. UpdateCamera calls it for
// the outgoing and the incoming target alike during a blend.
void ACamera::UpdateViewTarget(FTViewTarget& OutVT, FLOAT /*DeltaTime*/) {
  AActor* Target = OutVT.Target;
  // A missing or dying target is replaced by the owning controller, and the replacement is stored
  // in OutVT, so the view does not return to the old target later.
  if (!Target || Target->IsPendingKillActor()) {
    OutVT.Target = PCOwner;
    Target = PCOwner;
  }
  // Defaults come first, so that targets without their own field of view or aspect ratio get them;
  // a camera actor overwrites both below.
  OutVT.POV.FOV = DefaultFOV;
  OutVT.AspectRatio = DefaultAspectRatio;
  if (!Target) return;
  if (ACameraActor* CamActor = Cast<ACameraActor>(Target)) {
    OutVT.POV.Location = CamActor->Location;
    OutVT.POV.Rotation = CamActor->Rotation;
    OutVT.POV.FOV = CamActor->FOVAngle;
    OutVT.AspectRatio = CamActor->AspectRatio;
    bConstrainAspectRatio = CamActor->bConstrainAspectRatio;
  } else if (APawn* Pawn = Cast<APawn>(Target)) {
    // Through the pawn's eyes, looking where its controller looks.
    OutVT.POV.Location = Pawn->GetPawnViewLocation();
    OutVT.POV.Rotation = Pawn->GetViewRotation();
  } else if (AController* Controller = Cast<AController>(Target)) {
    Controller->GetPlayerViewPoint(OutVT.POV.Location, OutVT.POV.Rotation);
  } else {
    OutVT.POV.Location = Target->Location;
    OutVT.POV.Rotation = Target->Rotation;
  }
  // Last, so that a locked field of view wins over the default and over a camera actor's own
  // angle.
  if (bLockedFOV) OutVT.POV.FOV = LockedFOV;
}

void ACamera::ApplyCameraModifiers(FLOAT DeltaTime, FTPOV& OutPOV) {
  // A copy: a modifier may add or remove modifiers while it runs.
  const TArray<UCameraModifier*> Modifiers = ModifierList;
  for (UCameraModifier* Modifier : Modifiers) {
    if (!Modifier || Modifier->IsPendingKill() || Modifier->IsDisabled()) continue;
    // A modifier returning TRUE keeps the ones after it in the list from running; the animations
    // below are still applied.
    if (Modifier->ModifyCamera(this, DeltaTime, OutPOV)) break;
  }
  UpdateCameraAnims(DeltaTime, OutPOV);
}

// Advances and retires first, then applies what is left, so a finished animation adds nothing in
// its last frame. Null entries leave the list in the first pass, which is why the second does not
// test for them.
void ACamera::UpdateCameraAnims(FLOAT DeltaTime, FTPOV& OutPOV) {
  for (INT Index = ActiveAnims.Num() - 1; Index >= 0; --Index) {
    UCameraAnimInst* Anim = ActiveAnims(Index);
    if (Anim) Anim->AdvanceAnim(DeltaTime);
    if (!Anim || Anim->bFinished) {
      ActiveAnims.Remove(Index);
      if (Anim) FreeAnims.AddItem(Anim);
    }
  }
  for (UCameraAnimInst* Anim : ActiveAnims) Anim->ApplyToView(OutPOV);
}

// How far the blend has come, from 0 (outgoing) to 1 (incoming), shaped by the blend function.
// With a BlendTime of 2 and 0.5 to go, T is 0.75; with an exponent of 2 that gives 0.5625 for ease
// in, 0.9375 for ease out and 0.875 for both.
FLOAT ACamera::GetBlendAlpha() const {
  if (BlendParams.BlendTime <= 0.f) return 1.f;
  const FLOAT T = Clamp(1.f - BlendTimeToGo / BlendParams.BlendTime, 0.f, 1.f);
  const FLOAT Exp = BlendParams.BlendExp;
  switch (BlendParams.BlendFunction) {
    case VTBlend_Linear:
      return T;
    case VTBlend_EaseIn:
      return appPow(T, Exp);
    case VTBlend_EaseOut:
      return 1.f - appPow(1.f - T, Exp);
    case VTBlend_EaseInOut:
      return T < 0.5f ? 0.5f * appPow(2.f * T, Exp) : 1.f - 0.5f * appPow(2.f * (1.f - T), Exp);
    default:
      // VTBlend_Cubic lands here, as does a value without a case of its own: a smooth step that
      // ignores BlendExp, giving about 0.844 at T = 0.75.
      return T * T * (3.f - 2.f * T);
  }
}

// The frame's whole path: view from the target or from a blend of two, then modifiers and
// animations, then the fade, and last the cache that other code reads the view from.
void ACamera::UpdateCamera(FLOAT DeltaTime) {
  FTPOV NewPOV;
  if (PendingViewTarget.Target && BlendTimeToGo > 0.f) {
    BlendTimeToGo = Max(0.f, BlendTimeToGo - DeltaTime);
    // With bLockOutgoing the outgoing view stays where it was last worked out, even if its target
    // moves on.
    if (!BlendParams.bLockOutgoing) UpdateViewTarget(ViewTarget, DeltaTime);
    UpdateViewTarget(PendingViewTarget, DeltaTime);
    const FLOAT A = GetBlendAlpha();
    NewPOV.Location = Lerp(ViewTarget.POV.Location, PendingViewTarget.POV.Location, A);
    NewPOV.Rotation =
        ViewTarget.POV.Rotation + (PendingViewTarget.POV.Rotation - ViewTarget.POV.Rotation).GetNormalized() * A;
    NewPOV.FOV = Lerp(ViewTarget.POV.FOV, PendingViewTarget.POV.FOV, A);
    // The blend has just reached its end, so the incoming target becomes the current one. Clearing
    // the pending target sends the next frame down the plain path.
    if (BlendTimeToGo <= 0.f) {
      ViewTarget = PendingViewTarget;
      PendingViewTarget = FTViewTarget();
    }
  } else {
    UpdateViewTarget(ViewTarget, DeltaTime);
    NewPOV = ViewTarget.POV;
  }
  // The offsets go into the local NewPOV and not into ViewTarget.POV; otherwise a locked outgoing
  // view would gather them frame after frame.
  ApplyCameraModifiers(DeltaTime, NewPOV);
  NewPOV.Rotation.Normalize();
  UpdateFade(DeltaTime);
  FillCameraCache(NewPOV);
  // The camera actor itself is moved to the finished view, shakes included. The cache is already
  // filled, so the view is also available without a world.
  if (UWorld* World = GetWorld()) {
    FCheckResult Hit(1.f);
    World->FarMoveActor(this, NewPOV.Location, FALSE, TRUE);
    Rotation = NewPOV.Rotation;
  }
}

void ACamera::FillCameraCache(const FTPOV& NewPOV) {
  AWorldInfo* Info = GetWorldInfo();
  CameraCache.TimeStamp = Info ? Info->TimeSeconds : 0.f;
  CameraCache.POV = NewPOV;
}

// The locked angle shows at once, without waiting for an update. Otherwise this is the last cached
// angle, including what shakes and animations added to it.
FLOAT ACamera::GetFOVAngle() const { return bLockedFOV ? LockedFOV : CameraCache.POV.FOV; }

void ACamera::SetFOV(FLOAT NewFOV) {
  bLockedFOV = 1;
  LockedFOV = NewFOV;
}

// The view as the last UpdateCamera left it; a target that has moved since then is not yet
// reflected.
void ACamera::GetCameraViewPoint(FVector& OutCamLoc, FRotator& OutCamRot) const {
  OutCamLoc = CameraCache.POV.Location;
  OutCamRot = CameraCache.POV.Rotation;
}

void ACamera::SetViewTarget(AActor* NewTarget, const FViewTargetTransitionParams& TransitionParams) {
  if (!NewTarget || NewTarget->IsPendingKillActor()) NewTarget = PCOwner;
  // Blending needs a time above zero, a target to blend from and a different one to go to. In
  // other cases the switch is immediate.
  if (TransitionParams.BlendTime > 0.f && ViewTarget.Target && NewTarget != ViewTarget.Target) {
    PendingViewTarget = FTViewTarget();
    PendingViewTarget.Target = NewTarget;
    BlendParams = TransitionParams;
    BlendTimeToGo = TransitionParams.BlendTime;
    return;
  }
  // At once: any blend in progress ends.
  PendingViewTarget = FTViewTarget();
  BlendTimeToGo = 0.f;
  // Setting the same target again keeps its last POV and aspect ratio; a new target starts from a
  // fresh entry.
  if (ViewTarget.Target != NewTarget) {
    ViewTarget = FTViewTarget();
    ViewTarget.Target = NewTarget;
  }
  if (APawn* Pawn = Cast<APawn>(NewTarget)) ViewTarget.Controller = Pawn->Controller;
}

void ACamera::StartFade(const FColor& Color, FLOAT FromAlpha, FLOAT ToAlpha, FLOAT Time) {
  bEnableFading = 1;
  FadeColor = Color;
  FadeAlpha = FVector2D(FromAlpha, ToAlpha);
  FadeTime = Max(0.f, Time);
  FadeTimeRemaining = FadeTime;
  // Without a fade time the end value applies at once, since UpdateFade does nothing when no time
  // remains.
  FadeAmount = FadeTime > 0.f ? FromAlpha : ToAlpha;
}

void ACamera::StopFade() {
  bEnableFading = 0;
  FadeAmount = 0.f;
  FadeTimeRemaining = 0.f;
}

void ACamera::UpdateFade(FLOAT DeltaTime) {
  // After the fade has run out FadeAmount keeps its end value, so a screen faded to black stays
  // black until StopFade or another StartFade.
  if (!bEnableFading || FadeTimeRemaining <= 0.f) return;
  FadeTimeRemaining = Max(0.f, FadeTimeRemaining - DeltaTime);
  // Fading from 0 to 1 over 2 seconds, 0.5 seconds in leaves 1.5 remaining, so T and FadeAmount
  // are both 0.25.
  const FLOAT T = FadeTime > 0.f ? 1.f - FadeTimeRemaining / FadeTime : 1.f;
  FadeAmount = Lerp(FadeAlpha.X, FadeAlpha.Y, T);
}

// Makes a modifier with the camera as its outer and puts it in the list. Null when the class is
// not a camera modifier, or when Init or the adding fails.
UCameraModifier* ACamera::CreateCameraModifier(UClass* ModifierClass) {
  if (!ModifierClass || !ModifierClass->IsChildOf(UCameraModifier::StaticClass())) return nullptr;
  UCameraModifier* Modifier = ConstructObject<UCameraModifier>(ModifierClass, this);
  if (!Modifier) return nullptr;
  if (!Modifier->Init() || !Modifier->AddCameraModifier(this)) return nullptr;
  return Modifier;
}

// Keeps ModifierList in ascending Priority, with equal priorities in the order they were added.
// Adding priority 3 to a list of 1, 3, 5 puts it at index 2, after the existing 3.
UBOOL ACamera::AddCameraModifier(UCameraModifier* Modifier) {
  if (!Modifier || ModifierList.ContainsItem(Modifier)) return FALSE;
  INT Index = 0;
  for (; Index < ModifierList.Num(); ++Index) {
    UCameraModifier* Other = ModifierList(Index);
    if (!Other) continue;
    // An exclusive modifier takes the place of the first one found with its priority, which loses
    // its owner. The flag is read from the newcomer only, so an exclusive modifier already listed
    // does not keep others out.
    if (Modifier->bExclusive && Other->Priority == Modifier->Priority) {
      Other->CameraOwner = nullptr;
      ModifierList(Index) = Modifier;
      Modifier->CameraOwner = this;
      return TRUE;
    }
    if (Other->Priority > Modifier->Priority) break;
  }
  ModifierList.InsertItem(Modifier, Index);
  Modifier->CameraOwner = this;
  return TRUE;
}

UBOOL ACamera::RemoveCameraModifier(UCameraModifier* Modifier) {
  if (!Modifier || ModifierList.RemoveItem(Modifier) == 0) return FALSE;
  // Once its modifier is removed the camera ignores shake calls, because they go through this
  // pointer.
  if (Modifier == CameraShakeCamMod) CameraShakeCamMod = nullptr;
  return TRUE;
}

void ACamera::ClearCameraModifiers() {
  for (UCameraModifier* Modifier : ModifierList) {
    // A modifier that meanwhile belongs to another camera keeps that owner.
    if (Modifier && Modifier->CameraOwner == this) Modifier->CameraOwner = nullptr;
  }
  ModifierList.Empty();
  CameraShakeCamMod = nullptr;
}

void ACamera::PlayCameraShake(UCameraShake* Shake, FLOAT Scale) {
  if (CameraShakeCamMod) CameraShakeCamMod->AddCameraShake(Shake, Scale);
}

void ACamera::StopCameraShake(UCameraShake* Shake) {
  if (CameraShakeCamMod) CameraShakeCamMod->RemoveCameraShake(Shake);
}

void ACamera::StopAllCameraShakes() {
  if (CameraShakeCamMod) CameraShakeCamMod->RemoveAllCameraShakes();
}

// Starts an animation and returns its instance, or null without one. The instance is recycled:
// after it has finished, a later call may hand out the same object for another animation.
UCameraAnimInst* ACamera::PlayCameraAnim(UCameraAnim* Anim, FLOAT Rate, FLOAT Scale, FLOAT BlendInTime,
                                         FLOAT BlendOutTime, UBOOL bLoop, UBOOL bRandomStartTime, FLOAT Duration) {
  if (!Anim) return nullptr;
  UCameraAnimInst* Inst = FreeAnims.Num() > 0 ? FreeAnims.Pop() : ConstructObject<UCameraAnimInst>(this);
  if (!Inst) return nullptr;
  Inst->Play(Anim, Rate, Scale, BlendInTime, BlendOutTime, bLoop, bRandomStartTime, Duration);
  ActiveAnims.AddItem(Inst);
  return Inst;
}

void ACamera::StopAllCameraAnimsByType(UCameraAnim* Anim, UBOOL bImmediate) {
  for (UCameraAnimInst* Inst : ActiveAnims) {
    // Stop only marks the instance, so ActiveAnims does not change during the loop; the next
    // UpdateCameraAnims collects the finished ones.
    if (Inst && Inst->CamAnim == Anim) Inst->Stop(bImmediate);
  }
}

void ACamera::StopAllCameraAnims(UBOOL bImmediate) {
  for (UCameraAnimInst* Inst : ActiveAnims) {
    if (Inst) Inst->Stop(bImmediate);
  }
}
