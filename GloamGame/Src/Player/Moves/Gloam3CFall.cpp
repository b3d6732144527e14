/*
 * Runs the hero's jump-down and fall moves, from the first step off a ledge to the end of the
 * landing. The jump-down state opens a blended move as its child and, when that finishes, replaces
 * itself with the fall state. The fall state opens the air state, which turns a landed event into
 * noise, damage and one of three landing states; when that chain ends in a finished child, control
 * goes back to the default state. The air and landing states share one fall request for their
 * flags, pawn and controller. RegisterFallRoutes fills the routes and the landing table, so it has
 * to run before the moves are used.
 */
#include "Moves/Gloam3CFall.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/Gloam3CRootState.h"
#include "GloamHelpers.h"
#include "GloamActionMapManager.h"
#include "GloamAudioDevice.h"
#include "GloamHeroSettings.h"
#include "GloamHitReactionSettings.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CBlendedMove.h"
#include "3C/Gloam3CHelpers.h"
#include "Moves/Gloam3CVNStates.h"
#include "Pawn/GloamHero3CEvents.h"
#include "UnClassBuilder.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <cmath>

// The three landing heights are meant to rise from medium to hard to lethal, because
// ClassifyLanding tests them from the top down and the first match wins. All five values are read
// from the Engine config and can be edited.
IMPLEMENT_CLASS(UGloam3CSettings_Fall) {
  CONFIG(Engine);
  PROPERTY(mMediumLandingHeight, CPF_Edit);
  PROPERTY(mHardLandingHeight, CPF_Edit);
  PROPERTY(mLethalHeight, CPF_Edit);
  PROPERTY(mFloorProbeDepth, CPF_Edit);
  PROPERTY(mAirVelocityRetention, CPF_Edit);
}

// Falls back to the class defaults when the hero has no settings or they name no fall block, so
// callers use the result without a null check.
const UGloam3CSettings_Fall* GetFallSettings(const UGloamHeroSettings* _HeroSettings) {
  if (_HeroSettings && _HeroSettings->mFall3CSettings) return _HeroSettings->mFall3CSettings;
  return GetDefault<UGloam3CSettings_Fall>();
}

// Tests inclusive thresholds from the highest down, so a drop exactly at a height already belongs
// to that class. Heavy damage grows linearly from zero at the hard height towards _DamageScale
// just below the lethal one. With hard 600, lethal 1000 and scale 50, a drop of 800 gives 200 * 50
// / 400 = 25.
FGloamLandingResult ClassifyLanding(FLOAT _Drop, const UGloam3CSettings_Fall& _Settings, FLOAT _DamageScale,
                                    UBOOL _bFallUpgradeOwned) {
  FGloamLandingResult Result;
  if (_Drop >= _Settings.mLethalHeight) {
    // Neither the damage scale nor the upgrade is consulted here, so owning the upgrade does not
    // save the hero from a lethal drop.
    Result.Damage = GLOAM_LethalFallDamage;
  } else if (_Drop >= _Settings.mHardLandingHeight) {
    Result.Type = LANDING_Heavy;
    Result.bNoise = TRUE;
    const FLOAT Span = _Settings.mLethalHeight - _Settings.mHardLandingHeight;
    // A lethal height at or below the hard one leaves no span to scale over: such a drop is
    // lethal above and never reaches here, so no damage beyond the threshold itself.
    if (!_bFallUpgradeOwned && Span > 0.f) Result.Damage = (_Drop - _Settings.mHardLandingHeight) * _DamageScale / Span;
  } else if (_Drop >= _Settings.mMediumLandingHeight) {
    Result.Type = LANDING_Medium;
    Result.bNoise = TRUE;
  }
  return Result;
}

// The hook is a function-local static, built on the first call, so other source files can bind to
// it during their own static initialisation whatever the order.
TMulticastHook<bool(const AGloamPawn_Hero* _Hero)>& FGloamFallUpgradeQuery::Hook() {
  static TMulticastHook<bool(const AGloamPawn_Hero*)> Instance;
  return Instance;
}

TMulticastHook<bool(const AGloamPawn_Hero* _Hero, FVector& _OutTarget)>& FGloamJumpDownTargetProvider::Hook() {
  static TMulticastHook<bool(const AGloamPawn_Hero*, FVector&)> Instance;
  return Instance;
}

// A null hero is answered with FALSE before the hook is asked, so bound providers are not called
// with a null pointer from here.
UBOOL GetJumpDownTarget(const AGloamPawn_Hero* _Hero, FVector& _OutTarget) {
  return _Hero && FGloamJumpDownTargetProvider::Hook().BroadcastUntilHandled(_Hero, _OutTarget);
}

// ----------------------------------------------------------------------------------------------
// The requests.

const void* FGloamFallRequest::GetTypeTag() const {
  static const BYTE Tag = 0;
  return &Tag;
}

const void* FGloamJumpDownRequest::GetTypeTag() const {
  static const BYTE Tag = 0;
  return &Tag;
}

// Refuses while a custom action is running, then asks for a target. The answer goes through a
// local, so JumpDownTarget keeps its old value when no target is found. The jump-down state does
// not read this stored value; it queries the target again on entry.
UBOOL FGloamJumpDownRequest::CanJumpDown(FName _Action) {
  if (_Action != FName(TEXT("JumpDown")) || !Pawn || Pawn->mCurrentCustomAction) return FALSE;
  FVector Target;
  if (!GetJumpDownTarget(Pawn, Target)) return FALSE;
  JumpDownTarget = Target;
  return TRUE;
}

// The static_cast has no runtime check, so the MOVEREQ_Fall slot must hold an FGloamFallRequest. A
// null controller or an empty slot gives null, which callers test for.
FGloamFallRequest* GetFallRequest(const FGloam3CController* _Controller) {
  return _Controller ? static_cast<FGloamFallRequest*>(_Controller->GetMoveRequest(MOVEREQ_Fall)) : nullptr;
}

FGloamJumpDownRequest* GetJumpDownRequest(const FGloam3CController* _Controller) {
  return _Controller ? static_cast<FGloamJumpDownRequest*>(_Controller->GetMoveRequest(MOVEREQ_JumpDown)) : nullptr;
}

namespace {

// The landing table, by landing type.
FGloam3CRoute GLandingTable[3];

// The engine game-state bits the fall (word 4) and the jump-down (word 6) hold while active.
constexpr INT FALL_EngineFlagWord = 4;
constexpr INT JUMPDOWN_EngineFlagWord = 6;
constexpr DWORD FALL_EngineFlagBit = 1;

// After this long in the air over a lethal drop the hero dies.
constexpr FLOAT FALL_LethalAirTime = 5.f;

void ResetActionBuffers(const AGloamPawn_Hero* _Hero) {
  if (AGloamPlayerController* PC = PlayerOf(_Hero)) {
    if (PC->mActionMapManager) PC->mActionMapManager->ResetAllActionBuffers();
  }
}

// A fall counts as short when the ledge flag is set on the hero. Such a fall sets Fall_bShort on
// entry and skips the landing states in OnLanded.
UBOOL IsShortFall(const AGloamPawn_Hero* _Hero) { return _Hero && (_Hero->mHeroFlags & HEROFLAG_LedgeFound) != 0; }

// A missing hero, settings block or event ends in a null event and no sound, so the enter and exit
// paths can call this without checks of their own.
void PostFallSound(AGloamPawn_Hero* _Hero, UBOOL _bStart) {
  const UGloamHeroSoundSettings* Sounds = _Hero && _Hero->mHeroSettings ? _Hero->mHeroSettings->mSoundSettingsRef : nullptr;
  UAkEvent* Event = Sounds ? (_bStart ? Sounds->mFallStartEvent : Sounds->mFallEndEvent) : nullptr;
  if (Event) UGloamAudioDevice::PostSoundEvent(_Hero, Event, NAME_None);
}

// Whether the ground below the point lies deeper than the depth (nothing within it counts).
UBOOL IsDropBelowDeeperThan(const AGloamPawn_Hero* _Hero, const FVector& _Point, FLOAT _Depth, const FVector& _Extent) {
  UWorld* World = _Hero ? _Hero->GetWorld() : nullptr;
  // The negated comparison also rejects a NaN depth, which a test for _Depth <= 0 would let
  // through.
  if (!World || !(_Depth > 0.f)) return FALSE;
  FCheckResult Hit;
  return World->ShapeExtentLineCheck(Hit, const_cast<AGloamPawn_Hero*>(_Hero), _Point - FVector(0.f, 0.f, _Depth),
                                     _Point, TRACE_World | TRACE_Blocking, _Extent);
}

FGameStateTransition Terminal() { return FGameStateTransition::Replace(Gloam3CFactory<FGameTerminalState>()); }

}  // namespace

// Stores factories and type ids only; no state is created here. The landing entries go into the
// local table because only the air state picks between them.
void RegisterFallRoutes() {
  SetGloam3CMoveRoute(ROUTE_Fall, FGloam3CRoute{Gloam3CFactory<FGloam3CFallState>(), FGloam3CFallState::StaticStateTypeId()});
  SetGloam3CMoveRoute(ROUTE_JumpDown,
                      FGloam3CRoute{Gloam3CFactory<FGloam3CJumpDownState>(), FGloam3CJumpDownState::StaticStateTypeId()});
  GLandingTable[LANDING_Light] = {Gloam3CFactory<FGloam3CLandingLightState>(), FGloam3CLandingLightState::StaticStateTypeId()};
  GLandingTable[LANDING_Medium] = {Gloam3CFactory<FGloam3CLandingMediumState>(),
                                   FGloam3CLandingMediumState::StaticStateTypeId()};
  GLandingTable[LANDING_Heavy] = {Gloam3CFactory<FGloam3CLandingHeavyState>(), FGloam3CLandingHeavyState::StaticStateTypeId()};
}

// ----------------------------------------------------------------------------------------------
// Jump-down.

void FGloam3CJumpDownState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  // With nothing to jump to the move hands straight back: a finished state under the root would
  // never be replaced.
  if (!Hero) {
    SetPendingTransition(Gloam3CFactory<FGloam3CDefaultState>(), FGloam3CDefaultState::StaticStateTypeId(), Controller);
    return;
  }
  Controller->RestoreFlag = 0;
  // OnLanded measures the drop from this height, so it is taken before the blend moves the hero.
  // Feet at 900 here and at 200 on landing make a drop of 700, wherever the blend ended.
  Hero->mHangFeetHeight = Hero->GetFeetLocation().Z;
  // A ledge flag left set would make the following fall count as short and skip its landing state.
  Hero->mHeroFlags &= ~HEROFLAG_LedgeFound;
  FGloamBlendedMoveRequest* Blend = GetBlendedMoveRequest(Controller);
  // The reset comes before the fields are filled, so it cannot wipe the new target, rotation and
  // duration.
  if (Blend) Blend->Reset();
  FVector Target;
  if (!Blend || !GetJumpDownTarget(Hero, Target)) {
    SetPendingTransition(Gloam3CFactory<FGloam3CDefaultState>(), FGloam3CDefaultState::StaticStateTypeId(), Controller);
    return;
  }
  // The blend carries the feet to the target and keeps the hero's facing.
  Blend->TargetLocation = Target;
  Blend->TargetRotation = Hero->Rotation;
  // Stays at 0 when the hero has no mesh, which makes the blend duration 0 too.
  FLOAT BlendTime = 0.f;
  if (Hero->Mesh) Hero->Mesh->GetAnimVariable(FName(TEXT("//FallTransition")), BlendTime);
  Blend->Duration = BlendTime;
  SetAnimBool(Hero, TEXT("Fall_bActive"), TRUE);
  SetAnimBool(Hero, TEXT("Fall_bShort"), FALSE);
  AcceptInput(FName(TEXT("GhostMode_Toggle")));
  SetGloamEngineFlag(JUMPDOWN_EngineFlagWord, FALL_EngineFlagBit);
  ResetActionBuffers(Hero);
}

void FGloam3CJumpDownState::OnExit() {
  if (FGloam3CController* Controller = GetController()) Controller->SetRestoreFlag();
  ClearGloamEngineFlag(JUMPDOWN_EngineFlagWord, FALL_EngineFlagBit);
}

// Only the ghost toggle is handled, and only when a ghost route is registered; otherwise 0 leaves
// the action unhandled.
INT FGloam3CJumpDownState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  if (_Event.mAction != FName(TEXT("GhostMode_Toggle"))) return 0;
  const FGloam3CRoute& Ghost = GetGloam3CMoveRoute(ROUTE_Ghost);
  if (!Ghost.Factory) return 0;
  SetPendingTransition(Ghost.Factory, Ghost.TypeId, GetController());
  return 1;
}

// With no child yet, the blended move is opened. While it runs nothing changes, and once it is
// done the fall replaces this state. A transition already supplied by the base class comes first,
// so a queued change of move is not overwritten.
void FGloam3CJumpDownState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  // The context is a raw pointer stored as an integer, so the compiler cannot catch a wrong type.
  // Moves such as the fall are given the controller, while the air state is given the fall
  // request.
  const QWORD Context = reinterpret_cast<QWORD>(GetController());
  if (const FGameState* Child = GetChild()) {
    if (Child->IsDone()) _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CFallState>(), Context);
    return;
  }
  _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CBlendedMoveState>(), Context);
}

// ----------------------------------------------------------------------------------------------
// Fall.

void FGloam3CFallState::OnEnter() {
  FGloam3CState::OnEnter();
  for (const TCHAR* Name : {TEXT("GhostMode_Toggle"), TEXT("Crouch_Enter"), TEXT("Crouch_Exit")}) AcceptInput(FName(Name));
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  ResetActionBuffers(Hero);
  PostFallSound(Hero, TRUE);
  if (Controller) Controller->RestoreFlag = 0;
  if (Hero) {
    if (UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(Hero)) Probe->ApplyModeSettings(3);
    SetAnimBool(Hero, TEXT("Fall_bActive"), TRUE);
    SetAnimBool(Hero, TEXT("Fall_bShort"), IsShortFall(Hero));
    Hero->ApplyMaterialSlotParams(FALSE);
  }
  SetGloamEngineFlag(FALL_EngineFlagWord, FALL_EngineFlagBit);
}

// Hero and controller are tested separately, so the engine flag is cleared even when both are
// gone.
void FGloam3CFallState::OnExit() {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  SetAnimBool(Hero, TEXT("Fall_bActive"), FALSE);
  PostFallSound(Hero, FALSE);
  if (Controller) {
    Controller->ResetViewLimits();
    Controller->SetRestoreFlag();
  }
  if (Hero) {
    if (UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(Hero)) Probe->ApplyModeSettings(0);
    Hero->ApplyMaterialSlotParams(TRUE);
  }
  ClearGloamEngineFlag(FALL_EngineFlagWord, FALL_EngineFlagBit);
}

// Slide and ghost leave through their registered routes, and a route without a factory leaves the
// action unhandled. Death is handled on the spot and starts no transition from here.
INT FGloam3CFallState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  const FName Action = _Event.mAction;
  FGloam3CController* Controller = GetController();
  FGloam3CRoute Target;
  if (Action == FName(TEXT("Slide"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Slide);
  } else if (Action == FName(TEXT("GhostMode_Toggle"))) {
    Target = GetGloam3CMoveRoute(ROUTE_Ghost);
  } else if (Action == FName(TEXT("Death"))) {
    const FGloamFallRequest* Fall = GetFallRequest(Controller);
    // The kind is written before StartDeathSequence, so it is already in place when the sequence
    // starts. It is 4 when the request is marked as fall-damaged and 2 otherwise, for example when
    // the air-time check raises the death before any landing.
    if (Controller) Controller->DeathKind = Fall && Fall->bFallDamaged ? 4 : 2;
    if (Controller && Controller->Hero) Controller->Hero->StartDeathSequence();
    return 1;
  } else if (Action == FName(TEXT("Crouch_Enter")) || Action == FName(TEXT("Crouch_Exit"))) {
    // Crouch actions are reported as handled although nothing is done with them, so they go no
    // further while the hero falls.
    return 1;
  } else {
    return 0;
  }
  if (!Target.Factory) return 0;
  SetPendingTransition(Target.Factory, Target.TypeId, Controller);
  return 1;
}

// Only yaw follows the view input; pitch and roll keep the hero's current values. The velocity is
// driven separately by the air state.
void FGloam3CFallState::Update(FLOAT _DeltaTime) {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  if (!Hero) return;
  FRotator Desired = Hero->Rotation;
  Desired.Yaw += Hero->GetViewRotationInput(_DeltaTime).Yaw;
  Controller->DesiredRotation = Desired;
}

// The air state and the landings follow each other in the child slot, so this state only waits for
// that child to be done. Without a fall request the air state would have nothing to work on, so
// the move returns to the default state instead.
void FGloam3CFallState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloam3CController* Controller = GetController();
  if (const FGameState* Child = GetChild()) {
    if (Child->IsDone()) {
      _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), reinterpret_cast<QWORD>(Controller));
    }
    return;
  }
  if (FGloamFallRequest* Fall = GetFallRequest(Controller)) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CFallAirState>(), reinterpret_cast<QWORD>(Fall));
  } else {
    _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), reinterpret_cast<QWORD>(Controller));
  }
}

// ----------------------------------------------------------------------------------------------
// In the air.

void FGloam3CFallAirState::OnEnter() {
  FGloam3CState::OnEnter();
  Elapsed = 0.f;
  FGloamFallRequest* Fall = GetRequest();
  AGloamPawn_Hero* Hero = Fall ? Fall->Pawn : nullptr;
  if (!Fall) return;
  Fall->bFallDamaged = 0;
  SetAnimBool(Hero, TEXT("Fall_bLanding"), FALSE);
  if (!Hero || !Fall->Controller) return;
  const UGloam3CSettings_Fall* Settings = GetFallSettings(Hero->mHeroSettings);
  FVector Point = Hero->Location;
  // The probe starts at the height from which OnLanded measures the drop, not at the hero's
  // current height, so distance already fallen still counts. With a hard height of 600, the view
  // is tilted only if nothing is hit within 600 below that point.
  Point.Z = Hero->mHangFeetHeight;
  if (IsDropBelowDeeperThan(Hero, Point, Settings->mHardLandingHeight, (Hero->IsHeroCrouched() ? Hero->GetCrouchedCollisionExtent() : Hero->GetStandingCollisionExtent()))) {
    // A deep drop holds the view tilted down.
    FGloam3CController* Controller = Fall->Controller;
    Controller->ViewLimits[0] = -3000;
    Controller->ViewLimits[1] = -3000;
    Controller->ViewLimits[2] = 0;
    Controller->ViewLimits[3] = 0;
    Controller->ViewFlags = 1;
  }
}

void FGloam3CFallAirState::OnExit() {
  if (FGloamFallRequest* Fall = GetRequest(); Fall && Fall->Controller) Fall->Controller->ResetViewLimits();
}

void FGloam3CFallAirState::Update(FLOAT _DeltaTime) {
  FGloamFallRequest* Fall = GetRequest();
  AGloamPawn_Hero* Hero = Fall ? Fall->Pawn : nullptr;
  if (!Hero || !Fall->Controller) return;
  const UGloam3CSettings_Fall* Settings = GetFallSettings(Hero->mHeroSettings);
  // Raising the retention to the frame time makes the decay independent of frame rate. With a
  // retention of 0.5, two steps of half a second give about 0.707 each, which multiply to the same
  // 0.5 as a single one-second step.
  const FLOAT Factor = std::pow(Settings->mAirVelocityRetention, _DeltaTime);
  Fall->Controller->DesiredVelocity = Hero->Velocity * Factor;
  Elapsed += _DeltaTime;
  // The time is tested first, so the trace runs only once the hero has been in the air for more
  // than five seconds. It is a thin line from the feet, and a floor within the lethal height keeps
  // the hero alive.
  if (Elapsed > FALL_LethalAirTime &&
      IsDropBelowDeeperThan(Hero, Hero->GetFeetLocation(), Settings->mLethalHeight, FVector(0.f, 0.f, 0.f))) {
    // Offered innermost first: the fall state records the cause before the root's own death
    // handling could take the action.
    if (UGloam3CComponentManager* Manager = Hero->m3CComponentManager) {
      FGloam3CInputActionEvent Death(FName(TEXT("Death")));
      Death.mFlags |= FGameStateEvent::FLAG_InnermostFirst;
      Manager->HandleEvent(Death);
    }
  }
}

// Consumes the landed event and passes all other events to the base class.
INT FGloam3CFallAirState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    if (const FGloam3CEvent_Landed* Landed = PawnEvent->mEvent ? PawnEvent->mEvent->As<FGloam3CEvent_Landed>() : nullptr) {
      OnLanded(*Landed);
      return 1;
    }
  }
  return FGloam3CState::HandleEvent(_Event);
}

// Applies the effects of the landing first, then chooses the next state. Noise and damage
// therefore also apply to a short fall, which ends without a landing animation.
void FGloam3CFallAirState::OnLanded(const FGloam3CEvent_Landed& _Landed) {
  FGloamFallRequest* Fall = GetRequest();
  AGloamPawn_Hero* Hero = Fall ? Fall->Pawn : nullptr;
  if (!Hero) {
    SetPendingTransition(Gloam3CFactory<FGameTerminalState>(), FGameTerminalState::StaticStateTypeId());
    return;
  }
  const FLOAT Drop = Hero->mHangFeetHeight - Hero->GetFeetLocation().Z;
  const UGloamHeroSettings* HeroSettings = Hero->mHeroSettings;
  // Without hero settings the scale is 0, so a heavy landing does no damage. The lethal damage
  // does not use the scale and still applies.
  const FLOAT Scale = HeroSettings ? HeroSettings->mFallDamageScale : 0.f;
  const UBOOL bUpgrade = FGloamFallUpgradeQuery::Hook().BroadcastUntilHandled(Hero);
  const FGloamLandingResult Result = ClassifyLanding(Drop, *GetFallSettings(HeroSettings), Scale, bUpgrade);
  if (Result.bNoise) Hero->EmitStimulus(8);
  // A drop exactly at the hard height gives a heavy landing with zero damage, and so no hit is
  // sent.
  if (Result.Damage > 0.f) {
    FGloamHitDescription Hit;
    Hit.mHitFlags = GLOAM_FallHitFlags;
    Hit.HitDirection = FVector(0.f, 0.f, -1.f);
    // The flags go in the damage's flag word too: the hero's damage computation takes no hit
    // whose flag word is empty.
    Hit.HitTypeSource = UGloamHitReactionSettings::MakeDamage(Result.Damage, 1.f, GLOAM_FallHitFlags);
    Hit.HitLocation = _Landed.mLocation;
    Hit.mInstigator = _Landed.mFloor;
    Hit.HitComponent = _Landed.mFloorComponent;
    static_cast<IGloamHitReactionSystemInterface*>(Hero)->OnHitReceived(Hit);
    Fall->bFallDamaged = 1;
  }
  if (IsShortFall(Hero)) {
    // The finished state in the child slot makes the fall state hand over to the default state on
    // a later check.
    SetPendingTransition(Gloam3CFactory<FGameTerminalState>(), FGameTerminalState::StaticStateTypeId());
    return;
  }
  const FGloam3CRoute& Landing = GLandingTable[Result.Type];
  if (Landing.Factory) {
    SetPendingTransition(Landing.Factory, Landing.TypeId);
  } else {
    SetPendingTransition(Gloam3CFactory<FGameTerminalState>(), FGameTerminalState::StaticStateTypeId());
  }
}

// Ends the air phase when the pawn stops falling without a landed event, so the move cannot hang.
// The base class is asked first, so a transition it supplies, such as a queued landing, is not
// replaced by the terminal state.
void FGloam3CFallAirState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const FGloamFallRequest* Fall = GetRequest();
  if (!Fall || !Fall->Pawn || Fall->Pawn->Physics != PHYS_Falling) _Out = Terminal();
}

// ----------------------------------------------------------------------------------------------
// Landings.

void FGloam3CLandingState::EnterLanding(INT _Type) {
  FGloam3CState::OnEnter();
  FGloamFallRequest* Fall = GetRequest();
  if (!Fall) return;
  // Cleared on every landing, because a flag left from the previous one would let the stick cancel
  // this landing before its own notify arrives.
  Fall->bLandingInterruptible = 0;
  Fall->bFallDamaged = 0;
  SetAnimBool(Fall->Pawn, TEXT("Fall_bLanding"), TRUE);
  SetAnimInt(Fall->Pawn, TEXT("Fall_eLandingType"), _Type);
  if (Fall->Controller) Fall->Controller->DesiredVelocity = FVector(0.f, 0.f, 0.f);
}

// The animation drives the landing through two notifies: one ends it, the other only opens the
// window in which CheckTransition may end it early.
INT FGloam3CLandingState::HandleEvent(const FGameStateEvent& _Event) {
  FName Notify;
  if (GetVNNotifyName(_Event, Notify)) {
    if (Notify == FName(TEXT("3CFallLandingAnimEnd"))) {
      SetPendingTransition(Gloam3CFactory<FGameTerminalState>(), FGameTerminalState::StaticStateTypeId());
      return 1;
    }
    if (Notify == FName(TEXT("3CInterruption"))) {
      if (FGloamFallRequest* Fall = GetRequest()) Fall->bLandingInterruptible = 1;
      return 1;
    }
  }
  return FGloam3CState::HandleEvent(_Event);
}

// Before the interruption notify the landing cannot be cut short from here. After it, stick input
// or a crouched hero ends it, and the fall state then returns to the default state.
void FGloam3CLandingState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  const FGloamFallRequest* Fall = GetRequest();
  if (!Fall || !Fall->bLandingInterruptible || !Fall->Pawn) return;
  const AGloamPlayerController* PC = PlayerOf(Fall->Pawn);
  const UPlayerInput* Input = PC ? PC->PlayerInput : nullptr;
  // Each axis is compared on its own, in either direction, and the two are not combined. With a
  // threshold of 0.3, a diagonal of 0.2 and 0.25 does not interrupt, although its length is about
  // 0.32.
  const UBOOL bStick = Input && (std::fabs(Input->aStrafe) >= GLOAM_MoveThreshold || std::fabs(Input->aForward) >= GLOAM_MoveThreshold);
  if (bStick || Fall->Pawn->IsHeroCrouched()) _Out = Terminal();
}
