/*
 * Runs the hero's dash, a short burst of speed that the stick can steer. The request decides
 * whether a dash may start, turns the stick into a world direction and keeps the values that
 * outlive one dash, such as the end time for the cooldown. On entry the state raises the speed
 * limit and starts a blend from the hero to a target point. Each update aims that blend again and
 * passes its rate to the controller as velocity, until a flag in the request marks the dash as
 * finished. The exit puts back the limits changed on entry, so the two must stay in step.
 */
#include "Moves/Gloam3CDash.h"

#include "3C/GloamHeadHeightComponent.h"
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GloamAudioDevice.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Pawn/GloamHero3CEvents.h"
#include "3C/Gloam3CRootState.h"

#include "3C/Gloam3CHelpers.h"
#include "UnAnimNodeHandlers.h"
#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnPlayerInput.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamDashPostProcessEffect) {
  PROPERTY(mStartTime, CPF_Edit);
  PROPERTY(mEndTime, CPF_Edit);
  PROPERTY(mEffectSettings, CPF_Edit);
}

// The numbers carry CPF_Config and can come from the Engine configuration; the effect is a
// reference to an object and can only be set in the editor.
IMPLEMENT_CLASS(UGloam3CSettings_Dash) {
  CONFIG(Engine);
  PROPERTY(mDashSpeed, CPF_Edit | CPF_Config);
  PROPERTY(mDashControllerValue, CPF_Edit | CPF_Config);
  PROPERTY(mMinimumStick, CPF_Edit | CPF_Config);
  PROPERTY(mDashLength, CPF_Edit | CPF_Config);
  PROPERTY(mExhaustedDashLength, CPF_Edit | CPF_Config);
  PROPERTY(mCooldown, CPF_Edit | CPF_Config);
  PROPERTY(mDashDuration, CPF_Edit | CPF_Config);
  PROPERTY(mClearanceLength, CPF_Edit | CPF_Config);
  PROPERTY(mPostProcessEffect, CPF_Edit);
  PROPERTY(mObstructionAngle, CPF_Edit | CPF_Config);
}

namespace {

// Also the limit per axis below which HandleEvent takes the hero's velocity for standing still.
constexpr FLOAT StickRest = 1e-4f;
// The square of 1e-4, so lengths can be tested without taking a root first.
constexpr FLOAT TinySquared = 1e-8f;
// The engine's world reaches this far from the origin on each axis.
constexpr FLOAT HalfWorldMax = 262144.f;

FVector DirectionOf(const FVector& _V) {
  const FLOAT SizeSquared = _V.SizeSquared();
  return SizeSquared < TinySquared ? FVector() : _V / std::sqrt(SizeSquared);
}

// Whether the hero could stand there: a number on every axis, inside the world and above its
// kill height.
UBOOL IsPlaceInWorld(const FVector& _Place) {
  // Must come first: a NaN compares false with everything and would pass the range checks below.
  if (!appIsFinite(_Place)) return FALSE;
  if (std::fabs(_Place.X) > HalfWorldMax || std::fabs(_Place.Y) > HalfWorldMax || std::fabs(_Place.Z) > HalfWorldMax) {
    return FALSE;
  }
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  // Without a world info there is no kill height to compare with, and the place is accepted.
  return !Info || _Place.Z >= Info->KillZ;
}

// The dash animation's node: its play length times its rate, when it is in the tree and plays.
UBOOL GetDashNodeLength(const AGloamPawn_Hero* _Hero, FLOAT& _OutScaledLength) {
  USkeletalMeshComponent* Mesh = MeshOf(_Hero);
  if (!Mesh || !Mesh->AnimTree.IsInitialized()) return FALSE;
  const INT Node = Mesh->AnimTree.FindNodeByName(FName(TEXT("//DashMostRelevant")));
  // The type is checked before the cast below, which is valid for sequence nodes only.
  if (Node == INDEX_NONE || !Mesh->AnimTree.GetHandler(Node).IsNodeOfType(ANIMNODE_Sequence)) return FALSE;
  const FAnimSequenceInstance& Instance = static_cast<const FAnimSequenceInstance&>(Mesh->AnimTree.GetInstance(Node));
  // A node with no weight does not show in the pose, so its rate says nothing about the dash.
  if (!Instance.Sequence || Instance.NodeTotalWeight <= 0.f) return FALSE;
  _OutScaledLength = Instance.Sequence->SequenceLength * Instance.Rate;
  return TRUE;
}

}  // namespace

FLOAT GetDashWorldTime() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

// Drops the height and scales the rest to length 1: (3, 4, 12) becomes (0.6, 0.8, 0). A length of
// exactly 1 is passed through without rounding, and a vector without a horizontal part gives zero,
// which callers must expect.
FVector MakeHorizontalDirection(const FVector& _Vector) {
  const FLOAT SizeSquared2D = _Vector.X * _Vector.X + _Vector.Y * _Vector.Y;
  if (SizeSquared2D == 1.f) return _Vector.Z == 0.f ? _Vector : FVector(_Vector.X, _Vector.Y, 0.f);
  if (SizeSquared2D >= TinySquared) {
    const FLOAT Size = std::sqrt(SizeSquared2D);
    return FVector(_Vector.X / Size, _Vector.Y / Size, 0.f);
  }
  return FVector();
}

// Falls back on the class defaults, so callers get a usable reference even for a hero without dash
// settings.
const UGloam3CSettings_Dash& GetDashSettingsOrDefault(const FGloamDashRequest& _Request) {
  if (const UGloam3CSettings_Dash* Settings = _Request.GetDashSettings()) return *Settings;
  return *UGloam3CSettings_Dash::StaticClass()->GetDefaultObject<UGloam3CSettings_Dash>();
}

// ----------------------------------------------------------------------------------------------
// The request.

const UGloam3CSettings_Dash* FGloamDashRequest::GetDashSettings() const {
  return Pawn && Pawn->mHeroSettings ? Pawn->mHeroSettings->mDashSettings : nullptr;
}

FLOAT FGloamDashRequest::GetStaminaCost() const {
  const UGloam3CSettings_Stamina* Stamina = Pawn && Pawn->mHeroSettings ? Pawn->mHeroSettings->mStaminaSettings : nullptr;
  return Stamina ? Stamina->mDashCost : 0.f;
}

// LoadCheckpoint reads the same three values in the same order; a change here needs the same
// change there.
void FGloamDashRequest::SaveCheckpoint(FArchive& Ar) { Ar << DashStart.X << DashStart.Y << DashStart.Z; }

// Reads into a local first, so a rejected record changes neither DashStart nor the hero's
// position.
UBOOL FGloamDashRequest::LoadCheckpoint(FArchive& Ar) {
  FVector Start;
  Ar << Start.X << Start.Y << Start.Z;
  // A damaged record must not throw the hero out of the world.
  if (Ar.IsError() || !IsPlaceInWorld(Start)) return FALSE;
  DashStart = Start;
  if (Pawn) Pawn->SetLocation(Start);
  return TRUE;
}

// X is the sideways input and Y the forward one; GetDashDirection relies on this order. Without a
// player controller the stick counts as centred.
FVector2D FGloamDashRequest::GetMoveInput() const {
  const AGloamPlayerController* PC = Pawn ? Cast<AGloamPlayerController>(Pawn->Controller) : nullptr;
  return PC && PC->PlayerInput ? FVector2D(PC->PlayerInput->aStrafe, PC->PlayerInput->aForward) : FVector2D();
}

FVector FGloamDashRequest::GetDashDirection(const FVector2D& _Stick) const {
  // With the stick at rest the dash keeps the direction of the last DashVelocity. Before a first
  // dash that may be zero, and so is the result.
  if (IsStickAtRest(_Stick) || !Pawn) return MakeHorizontalDirection(DashVelocity);
  // 65536 units make a full turn. A yaw of 16384 is a quarter turn, so forward is (0, 1) and right
  // is (-1, 0). Pitch is left out, and how far the stick is pushed does not change the result.
  const FLOAT Yaw = (FLOAT)(Pawn->Rotation.Yaw & 0xFFFF) * (2.f * PI / 65536.f);
  const FVector Forward(std::cos(Yaw), std::sin(Yaw), 0.f);
  const FVector Right(-std::sin(Yaw), std::cos(Yaw), 0.f);
  return MakeHorizontalDirection(Right * _Stick.X + Forward * _Stick.Y);
}

// The cheap refusals come first and the sweep through the world last. With a cooldown of 1 s and a
// dash that ended at 10.0, a try at 10.5 is refused.
UBOOL FGloamDashRequest::CanDash() const {
  if (!Pawn) return FALSE;
  const UGloam3CSettings_Dash& Settings = GetDashSettingsOrDefault(*this);
  if (GetDashWorldTime() - LastDashEndTime < Settings.mCooldown || Pawn->mCurrentCustomAction) return FALSE;
  const FVector2D Stick = GetMoveInput();
  if (std::hypot(Stick.X, Stick.Y) < Settings.mMinimumStick) return FALSE;
  UWorld* World = Pawn->GetWorld();
  if (!World) return TRUE;

  // A box from above the feet to the head, a quarter of the hero wide, swept over the clearance:
  // its bottom clears what the hero could walk up over that length.
  const FVector Direction = GetDashDirection(Stick);
  const FVector Feet = Pawn->GetFeetLocation();
  // The clamp keeps acos within its domain. A WalkableFloorZ of 0.7 is a slope of about 45.6
  // degrees; the tangent of half of it is 0.42, so over a clearance of 100 the box starts 44 units
  // above the feet.
  const FLOAT HalfSlope = 0.5f * std::acos(Clamp(Pawn->WalkableFloorZ, -1.f, 1.f));
  const FLOAT Bottom = Feet.Z + 2.f + std::tan(HalfSlope) * Settings.mClearanceLength;
  const UGloamHeadHeightComponent* Head = Pawn->mHeadHeightComponent;
  const FLOAT Top = Pawn->Location.Z + (Head ? Head->GetCurrentHeight() : Pawn->EyeHeight);
  // A long clearance can lift the bottom above the head; the box then keeps a half-height of 1
  // instead of turning inside out.
  const FLOAT HalfHeight = Max((Top - Bottom) * 0.5f, 1.f);
  const FLOAT Radius = Pawn->CylinderComponent ? Pawn->CylinderComponent->CollisionRadius : 0.f;
  const FVector Start(Feet.X, Feet.Y, Bottom + HalfHeight);
  const FVector End = Start + Direction * Settings.mClearanceLength;
  TArray<FCollisionQueryHit> Hits;
  // Releases what the query takes from the thread's memory stack when the function returns.
  FMemMark Mark(GetThreadMemStack());
  const FVector Extent(0.25f * Radius, 0.25f * Radius, HalfHeight);
  return !FCollisionQuery::GatherHitsFor(FCollisionQuery::SweptBox(Start, End, Extent, GCC_BlockingAndWorld), Pawn, Hits);
}

// ----------------------------------------------------------------------------------------------
// The state.

void FGloam3CDashState::OnEnter() {
  // Order matters here: the old speed limit is read before it is raised, and the old DashVelocity
  // before it is overwritten.
  FGloam3CState::OnEnter();
  EffectHandle = -1;
  FGloamDashRequest* Request = GetRequest();
  if (!Request || !Request->Pawn || !Request->Controller) return;
  AGloamPawn_Hero* Hero = Request->Pawn;
  FGloam3CController* Controller = Request->Controller;
  const UGloam3CSettings_Dash& Settings = GetDashSettingsOrDefault(*Request);
  // The request outlives the state, and a flag left from the last dash would end this one in the
  // first CheckTransition.
  Request->DashFlags &= ~DASHREQ_Finished;

  // The normal top speed, taken before the dash limit replaces it. It becomes the speed at which
  // the blend arrives, so the dash runs out into ordinary movement.
  Request->DashSpeed = Controller->GetEffectiveMaxSpeed();
  Controller->MaxSpeed = Settings.mDashSpeed;
  Controller->HeroSettingsValue = (FLOAT)Settings.mDashControllerValue;

  // With a centred stick this reads the DashVelocity of the previous dash, so it has to run before
  // that field is set below.
  const FVector Direction = Request->GetDashDirection(Request->GetMoveInput());
  const UGloamStaminaComponent* Stamina = Hero->mStaminaComponent;
  const UBOOL bExhausted = Stamina && Stamina->IsExhausted();
  const FLOAT Length = bExhausted ? Settings.mExhaustedDashLength : Settings.mDashLength;
  Request->DashTarget = Hero->Location + Direction * Length;
  Request->DashVelocity = MakeHorizontalDirection(Direction) * Request->DashSpeed;

  // Starting from the hero's current velocity avoids a jump in speed on the first tick.
  BlendedVectorSet(Request->DashBlend, Hero->Location, Hero->Velocity);
  BlendedVectorStart(Request->DashBlend, Request->DashTarget, Settings.mDashDuration, Request->DashVelocity, FALSE);
  // The direction at the start. Update does not change it and compares the steered direction with
  // it.
  Request->DashDirection = DirectionOf(Request->DashTarget - Hero->Location);
  Request->DashStart = Hero->Location;

  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  const UGloamDashPostProcessEffect* Effect = Settings.mPostProcessEffect;
  if (Effects && Effect && Effects->IsEffectInactive(EffectHandle)) {
    FGloamPostProcessBlendParams Params;
    Params.Duration = 0.f;
    Params.BlendInTime = Effect->mStartTime;
    Params.BlendOutTime = 0.f;
    Params.Priority = GLOAM_DashEffectPriority;
    Effects->AddEffect(EffectHandle, Hero, Params);
    BuildCameraEffectStack(*Effects, EffectHandle, Effect->mEffectSettings, TRUE);
  }

  const UGloamHeroSoundSettings* Sounds = Hero->mHeroSettings ? Hero->mHeroSettings->mSoundSettingsRef : nullptr;
  if (Sounds && Sounds->mDashEvent) UGloamAudioDevice::PostSoundEvent(Hero, Sounds->mDashEvent, NAME_None);

  SetAnimBool(Hero, TEXT("Dash_bSwooping"), TRUE);
  SetAnimBool(Hero, TEXT("Dash_bExhausted"), bExhausted);
  SetAnimFloat(Hero, TEXT("//DashScaleRate"), 1.f);
  SetAnimBool(Hero, TEXT("//DashGroupReplay"), TRUE);
  Hero->SetFootIKActivation(1.f);
}

void FGloam3CDashState::Update(FLOAT _DeltaTime) {
  FGloamDashRequest* Request = GetRequest();
  if (!Request || !Request->Pawn || !Request->Controller) return;
  AGloamPawn_Hero* Hero = Request->Pawn;
  FGloam3CController* Controller = Request->Controller;
  const UGloam3CSettings_Dash& Settings = GetDashSettingsOrDefault(*Request);

  // Steered: the stick turns what is left of the dash.
  const FLOAT Remaining = (Hero->Location - FinalValue(Request->DashBlend)).Size();
  const FVector2D Stick = Request->GetMoveInput();
  const FVector Direction = Request->GetDashDirection(Stick);
  // Steering keeps the distance and changes only the direction: with 450 units left and the stick
  // turned right, the new target lies 450 units to the right of the hero.
  Request->DashTarget = Hero->Location + Direction * Remaining;
  Request->DashVelocity = MakeHorizontalDirection(Direction) * Request->DashSpeed;

  // Read before the blend is set anew, so steering does not lengthen the dash.
  const FLOAT TimeLeft = BlendedVectorGetRemainingTime(Request->DashBlend);
  // The current rate is carried over, so the speed stays continuous although the blend starts
  // again from the hero's real position.
  BlendedVectorSet(Request->DashBlend, Hero->Location, Request->DashBlend.Rate);
  BlendedVectorStart(Request->DashBlend, Request->DashTarget, TimeLeft, Request->DashVelocity, FALSE);
  BlendedVectorUpdate(Request->DashBlend, _DeltaTime);

  const UBOOL bBlendOver = Request->DashBlend.BlendId < 0;
  // A steered direction 90 degrees or more from the first one ends the dash. A zero direction
  // gives 0 and ends it too, as in a first dash with the stick at rest.
  const UBOOL bTurnedBack = (Direction | Request->DashDirection) <= 0.f;
  const UGloamBasedMovementComponent* Based = Hero->mBasedMovementComponent;
  const UBOOL bReleased = (Request->DashFlags & DASHREQ_StopOnStickRelease) && Based && Based->IsReleased() &&
                          IsStickAtRest(Stick);
  if (bBlendOver || bTurnedBack || bReleased) Request->DashFlags |= DASHREQ_Finished;

  const FVector Rate = Request->DashBlend.Rate;
  const FLOAT Speed = Rate.Size();
  // The blend may ask for more than the controller allows; its direction is kept and only the size
  // is cut.
  Controller->DesiredVelocity =
      Rate.SizeSquared() < TinySquared ? FVector() : (Rate / Speed) * Min(Speed, Controller->GetEffectiveMaxSpeed());

  // The hero has no facing component: it keeps its facing, turned by the player's look.
  const AGloamPlayerController* PC = Cast<AGloamPlayerController>(Hero->Controller);
  const INT YawInput = PC && PC->PlayerInput ? (INT)PC->PlayerInput->aTurn : 0;
  Controller->DesiredRotation = FRotator(Hero->Rotation.Pitch, Hero->Rotation.Yaw + YawInput, Hero->Rotation.Roll);

  FLOAT ScaledLength = 0.f;
  // Stretches or squeezes the animation to fit the dash: a scaled length of 0.9 and a duration of
  // 0.3 give a rate of 3. A duration of 0 is skipped, as it cannot be divided by.
  if (Settings.mDashDuration > 0.f && GetDashNodeLength(Hero, ScaledLength)) {
    SetAnimFloat(Hero, TEXT("//DashScaleRate"), ScaledLength / Settings.mDashDuration);
  }

  // The share of the dash this tick covers; a dash with no length (a first dash with the stick
  // at rest) covers none of it.
  const FLOAT Length = (Request->DashTarget - Request->DashStart).Size();
  UGloamStaminaComponent* Stamina = Hero->mStaminaComponent;
  // The cost is spread over the way: at speed 1000, a tick of 0.02 s covers 20 of 500 units, so a
  // cost of 25 is charged with 1. A dash cut short therefore costs less.
  if (Stamina && Length >= 1e-4f && _DeltaTime > 0.f) Stamina->AddCost(Speed * _DeltaTime / Length * Request->GetStaminaCost());
}

// Pawn events stop here with 0 and do not reach the base handler, apart from the one after
// physics, which is consumed. Of the other events only the input filter is passed on.
INT FGloam3CDashState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    if (PawnEvent->mEvent && PawnEvent->mEvent->As<FGloamPostPhysicsEvent>()) {
      FGloamDashRequest* Request = GetRequest();
      const AGloamPawn_Hero* Hero = Request ? Request->Pawn : nullptr;
      // Not moving after physics: something is in the way.
      if (Hero && std::fabs(Hero->Velocity.X) < StickRest && std::fabs(Hero->Velocity.Y) < StickRest &&
          std::fabs(Hero->Velocity.Z) < StickRest) {
        Request->DashFlags |= DASHREQ_Finished;
      }
      return 1;
    }
    return 0;
  }
  if (GameStateEventCast<FGloam3CInputFilterRequest>(_Event)) return FGloam3CState::HandleEvent(_Event);
  return 0;
}

void FGloam3CDashState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const FGloamDashRequest* Request = GetRequest();
  // A missing request ends the state as well, since nothing could set the flag any more.
  if (!Request || (Request->DashFlags & DASHREQ_Finished)) _Out = FGameStateTransition::Replace(Gloam3CFactory<FGameTerminalState>());
}

void FGloam3CDashState::OnExit() {
  FGloamDashRequest* Request = GetRequest();
  if (!Request || !Request->Pawn || !Request->Controller) return;
  AGloamPawn_Hero* Hero = Request->Pawn;
  FGloam3CController* Controller = Request->Controller;
  const UGloam3CSettings_Dash& Settings = GetDashSettingsOrDefault(*Request);
  // Both limits are restored before the velocity is worked out at the end, which needs the normal
  // top speed.
  Controller->ResetMaxSpeed();
  Controller->ResetHeroSettingsValue();
  // The cooldown counts from the end of the dash, whatever ended it.
  Request->LastDashEndTime = GetDashWorldTime();

  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  // The effect may be gone already, so it is checked before it is faded out over mEndTime.
  if (Effects && Settings.mPostProcessEffect && !Effects->IsEffectInactive(EffectHandle)) {
    Effects->RemoveEffect(EffectHandle, Settings.mPostProcessEffect->mEndTime);
  }
  EffectHandle = -1;

  SetAnimBool(Hero, TEXT("Dash_bSwooping"), FALSE);
  Hero->SetFootIKActivation(0.f);

  // Out of the dash at walking speed, the same way.
  const FVector Scaled = Controller->DesiredVelocity * Hero->GetSpeedMultiplier();
  const FLOAT Size = Scaled.Size();
  // Only the direction of the scaled velocity survives: (300, 400) with a top speed of 250 becomes
  // (150, 200). Near zero there is no direction to keep, and the hero stops.
  Controller->DesiredVelocity = Size < 1e-8f ? FVector() : Scaled * (Controller->GetEffectiveMaxSpeed() / Size);
}
