/*
 * Runs the hero's bow from the choice of an arrow kind to the flight of the arrow. RequestArrow
 * records a wish, NockArrow makes it the selection and spawns an arrow on the bow socket,
 * SetDrawRatio and UpdateAim keep the draw and the aim current, and Fire launches the arrow and
 * gives up the pointer to it. The nocked arrow, the aim target and the aim point are shared by
 * these steps, and the aiming code leaves early when no arrow is nocked. Ammunition is checked at
 * the nock but taken at the shot.
 */
#include "GloamMarksmanComponent.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamDefault3CComponent.h"
#include "Camera/GloamShakeSystem.h"
#include "Broadcast/BroadcastPublisher.h"
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GloamAudioDevice.h"
#include "GloamCamera.h"
#include "GloamCameraBehavior.h"
#include "GloamCameraCinematic.h"
#include "GloamFocusModeComponent.h"
#include "GloamFocusModeContext.h"
#include "GloamHelpers.h"
#include "GloamHeroStates.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamProjectile.h"
#include "GloamUpgradeManager.h"
#include "GloamWeaponSelectorComponent.h"
#include "3C/Gloam3CController.h"
#include "Moves/Gloam3CMarksman.h"
#include "Pawn/GloamHero3CEvents.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnCurve.h"
#include "UnMath.h"
#include "UnParticleSystemComponent.h"
#include "UnPrimitiveComponent.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"
#include "AkSoundAssets.h"
#include "AkSoundEngine.h"

#include <cmath>
#include <string>

IMPLEMENT_CLASS(UGloamMarksmanSettings) {
  CONFIG(Engine);
  PROPERTY(mLeadFactor, CPF_Edit | CPF_Config);
  PROPERTY(mSpreadPercent, CPF_Edit | CPF_Config);
  // The chance that Fire starts from and returns to after an arrow camera; each failed draw adds
  // mArrowCamChanceStep.
  PROPERTY(mArrowCamBaseChance, CPF_Edit | CPF_Config);
  PROPERTY(mArrowCamChanceStep, CPF_Edit | CPF_Config);
  PROPERTY(mLookThreshold, CPF_Edit | CPF_Config);
  PROPERTY(mSlowLookTime, CPF_Edit | CPF_Config);
  PROPERTY(mSlowLookBlend, CPF_Edit | CPF_Config);
  PROPERTY(mAimAssistRadiusScale, CPF_Edit | CPF_Config);
  PROPERTY(mAimAssistStrengthCurve, CPF_Edit);
  PROPERTY(MoveSpeed, CPF_Edit | CPF_Config);
  PROPERTY(MoveTunables, CPF_Edit | CPF_Config);
  PROPERTY(DrawTime, CPF_Edit | CPF_Config);
  PROPERTY(UndrawTime, CPF_Edit | CPF_Config);
  PROPERTY(ReleaseFlick, CPF_Edit | CPF_Config);
  PROPERTY(AutoLowerSpeedRatio, CPF_Edit | CPF_Config);
  PROPERTY(AutoLowerTime, CPF_Edit | CPF_Config);
  PROPERTY(IdleShake, CPF_Edit);
  PROPERTY(AimShake, CPF_Edit);
  PROPERTY(ShakeDelay, CPF_Edit | CPF_Config);
  PROPERTY(ShakeRecoverTime, CPF_Edit | CPF_Config);
  PROPERTY(ShakeBuildTime, CPF_Edit | CPF_Config);
  PROPERTY(ArrowSpeedCurve, CPF_Edit);
  PROPERTY(AimConeSettings, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamMarksmanSoundSet) { PROPERTY(mEvents, CPF_Edit); }

IMPLEMENT_CLASS(UGloamMarksmanComponent) {
  CONFIG(Game);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mSettings, CPF_Edit);
  // Set by NockArrow and cleared by Fire or DestroyNockedArrow. Null means there is nothing to aim
  // or shoot.
  PROPERTY(mNockedProjectile, CPF_Transient);
  PROPERTY(mArrowCamChance, CPF_Transient);
  PROPERTY_INT(mMarksmanFlags, CPF_Edit);
  PROPERTY(mDrawRatio, CPF_Transient);
  PROPERTY(mAimScreenPoint, CPF_Transient);
  PROPERTY(mSteadiness, CPF_Transient);
  PROPERTY(mLookBlend, CPF_Transient);
  PROPERTY(mAimPoint, CPF_Transient);
  PROPERTY(mAimTarget, CPF_Transient);
  PROPERTY(mSourceObject, CPF_Transient);
  PROPERTY(mBowSocket, CPF_Edit);
  PROPERTY(mArrowSocket, CPF_Edit);
  PROPERTY(mSelectedArrow, CPF_Transient);
  // The wish, as opposed to mSelectedArrow, the kind in use. The two may differ while the bow is
  // up, until the next nock.
  PROPERTY(mRequestedArrow, CPF_Transient);
  PROPERTY(mProjectileArchetypes, CPF_Edit);
  PROPERTY(mWeaponSelection, CPF_Edit);
  PROPERTY(mSoundSet, CPF_Edit);
  PROPERTY_BOOL(mbAiming, CPF_Transient);
  PROPERTY(mAimRatio, CPF_Transient);
  PROPERTY(mBow, CPF_Transient);
  PROPERTY(mBowMesh, CPF_Transient);
  PROPERTY(mAimAssistStrength, CPF_Transient);
  PROPERTY_BOOL(mbAimingHit, CPF_Transient);
  PROPERTY(mAimingHitPoint, CPF_Transient);
  PROPERTY(mCrosshairSpread, CPF_Transient);
  PROPERTY_BOOL(mbCrosshairShown, CPF_Transient);
  PROPERTY_BOOL(mbCrosshairShotMode, CPF_Transient);
  PROPERTY(mCrosshairTargetUpdates, CPF_Transient);
  PROPERTY(mArrowsFired, CPF_Transient);
  PROPERTY(mLastFiredArrow, CPF_Transient);
  PROPERTY_BOOL(mbBowOut, CPF_Transient);
  PROPERTY_BOOL(mbBowSectionsShown, CPF_Transient);
  PROPERTY_BOOL(mbFollowCameraActive, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

namespace {

constexpr FLOAT MarksmanEpsilon = 1.0e-8f;
// Nearer than this to the aim point the arrow starts on the view line, this far before it.
constexpr FLOAT MinArrowToAimDistance = 90.f;
// A hit this near the aim point on every axis still counts as reaching it.
constexpr FLOAT AimPointTolerance = 5.f;
// Without flag bit 1 the shot goes this far along the view.
constexpr FLOAT ViewShotDistance = 1000.f;
constexpr DWORD NockSwitchGroup = 0xc072e8acu;
constexpr DWORD NockParameter = 0xbcd249b0u;
constexpr INT NockParameterCurve = 4;
constexpr INT ShotShakeKind = 2;
// The hit-type flag of a hit that may start the arrow camera.
constexpr INT ArrowCameraHitBit = 14;

// Falls back on the owner when HeroPawn is not set. The result can be null, and the lookups below
// pass that on instead of failing.
AGloamPawn_Hero* HeroOf(const UGloamMarksmanComponent* _Bow) {
  return _Bow->HeroPawn ? _Bow->HeroPawn : Cast<AGloamPawn_Hero>(_Bow->GetOwner());
}

UGloamInventorySystem* InventoryOf(const UGloamMarksmanComponent* _Bow) {
  const AGloamPawn_Hero* Hero = HeroOf(_Bow);
  return Hero ? Hero->mInventory : nullptr;
}

UGloamWeaponSelectorComponent* SelectorOf(const UGloamMarksmanComponent* _Bow) {
  const AGloamPawn_Hero* Hero = HeroOf(_Bow);
  return Hero ? Hero->mWeaponSelectorComponent : nullptr;
}

UGloamTargetingComponent* TargetingOf(const UGloamMarksmanComponent* _Bow) {
  const AGloamPawn_Hero* Hero = HeroOf(_Bow);
  return Hero ? Hero->GetTargetingComponent() : nullptr;
}

AGloamPlayerController* ControllerOf(const UGloamMarksmanComponent* _Bow) {
  if (_Bow->PlayerController) return _Bow->PlayerController;
  const AGloamPawn_Hero* Hero = HeroOf(_Bow);
  return Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
}

// An actor that is not a pawn has no health to test, so being live is enough; a pawn also needs
// health above zero.
UBOOL IsAliveInPlay(const AActor* _Actor) {
  if (!IsLiveActor(_Actor)) return FALSE;
  const APawn* Pawn = Cast<APawn>(const_cast<AActor*>(_Actor));
  return !Pawn || Pawn->Health > 0;
}

const UGloamInventoryItemSettings* FindItem(FName _Name) {
  const UGloamInventoryItemDatabase* Database = GetItemDatabaseOrDefault();
  return Database ? Database->FindItem(_Name) : nullptr;
}


FLOAT GetHitAmount(const FGloamHitTypeSource& _Hit) { return _Hit.Damage; }
void SetHitAmount(FGloamHitTypeSource& _Hit, FLOAT _Amount) { _Hit.Damage = _Amount; }

// The held display flag of the arrow's parts that show with the hero's mesh.
void SetHeldDisplay(UPrimitiveComponent* _Component, UBOOL _bHeld) {
  if (_Component) _Component->bHeldDisplay = _bHeld ? 1 : 0;
}
void SetArrowHeldDisplay(AGloamProjectile* _Arrow, UBOOL _bHeld) {
  SetHeldDisplay(_Arrow->mArrowMesh, _bHeld);
  SetHeldDisplay(_Arrow->mArrowMeshSecondary, _bHeld);
}

// The body and the secondary held mesh are animated separately, so both get the same value;
// otherwise they would drift apart during the draw.
void SetDrawVariable(const AGloamPawn_Hero* _Hero, FLOAT _Value) {
  static const FName Name(TEXT("Marksman_fDrawRatio"));
  if (!_Hero) return;
  if (_Hero->Mesh) _Hero->Mesh->SetAnimVariable(Name, _Value);
  if (auto* Second = Cast<USkeletalMeshComponent>(_Hero->mHeldItems[HELDITEM_SecondaryMesh])) Second->SetAnimVariable(Name, _Value);
}

// _Index is not checked against mEvents, so it must be a valid slot; the callers here pass 0 to 3.
// A missing hero, set or event simply plays nothing.
void PostSound(AGloamPawn_Hero* _Hero, const UGloamMarksmanSoundSet* _Set, INT _Index) {
  if (_Hero && _Set && _Set->mEvents[_Index]) UGloamAudioDevice::PostSoundEvent(_Hero, _Set->mEvents[_Index], NAME_None);
}

// Returns the first follow behaviour in the camera's list, or null.
UGloamCameraFollowObject* FindFollowCamera(const AGloamCamera* _Camera) {
  if (!_Camera) return nullptr;
  for (UGloamCameraBehavior* Behavior : _Camera->Behaviors) {
    if (auto* Follow = Cast<UGloamCameraFollowObject>(Behavior)) return Follow;
  }
  return nullptr;
}

}  // namespace

// == Life ============================================================================================

void UGloamMarksmanComponent::Attach() {
  Super::Attach();
  UGloamTargetingComponent* Targeting = HeroPawn ? HeroPawn->GetTargetingComponent() : nullptr;
  mSourceObject = Targeting;
  // A copy taken at attach time; later changes to the targeting flags do not reach it.
  if (Targeting) mSourceWord = Targeting->mTargetingFlags;
  mArrowCamChance = GetSettings()->mArrowCamBaseChance;
  // The subscriber outlives a detach, so attaching again must not create a second one.
  if (IsTemplate() || mSubscriber) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("MarksmanSubscriber")));
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_UIMenuClosed);
}

void UGloamMarksmanComponent::Detach() {
  // Finds the targeting component through the hero, so it runs before the base class detaches.
  ClearAimTarget();
  Super::Detach();
}

void UGloamMarksmanComponent::BeginDestroy() {
  if (mSubscriber) {
    // The subscriber holds this component as a receiver, so that link is cut before destruction
    // goes on. Clearing the pointer makes a second call harmless.
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
    mSubscriber = nullptr;
  }
  Super::BeginDestroy();
}

void UGloamMarksmanComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // Reported by hand so that garbage collection does not take the archetypes, or the last arrow
  // fired, while this component still points to them.
  for (AGloamProjectile* Archetype : mProjectileArchetypes) {
    if (Archetype) ObjectArray.AddItem(Archetype);
  }
  if (mLastFiredArrow) ObjectArray.AddItem(mLastFiredArrow);
}

void UGloamMarksmanComponent::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_UIMenuClosed || !IsAimValueNonZero()) return;
  // A menu closed while drawn: the shot is spoilt until the string is let go.
  const UGloam3CComponentManager* Manager3C = Manager ? Manager : (HeroOf(this) ? HeroOf(this)->m3CComponentManager : nullptr);
  FGloam3CController* Controller = Manager3C ? Manager3C->Controller : nullptr;
  // The slot MOVEREQ_Marksman must hold an FGloamMarksmanMoveRequest, because the static_cast does
  // not check it.
  if (auto* Request = Controller ? static_cast<FGloamMarksmanMoveRequest*>(Controller->GetMoveRequest(MOVEREQ_Marksman)) : nullptr) {
    Request->CancelHeld = 1;
  }
}

// == Queries =========================================================================================

const UGloamMarksmanSettings* UGloamMarksmanComponent::GetSettings() const {
  // Without settings of its own the component uses the class defaults, so callers use the result
  // without a null test.
  return mSettings ? mSettings : UGloamMarksmanSettings::StaticClass()->GetDefaultObject<UGloamMarksmanSettings>();
}

// Needs both the marksman state in the state machine and a bow that is not lowered. NockArrow
// refuses to work without this, and RequestArrow uses it to decide whether to switch at once.
UBOOL UGloamMarksmanComponent::IsActive() const {
  const AGloamPawn_Hero* Hero = HeroOf(this);
  const FGameStateMachine* Machine = Hero && Hero->m3CComponentManager ? Hero->m3CComponentManager->StateMachine : nullptr;
  return Machine && Machine->IsInState(FGloam3CMarksmanState::StaticStateTypeId()) && !IsHeroInBowLoweredState(Hero);
}

// Without a named weapon selection the stored kind does not count, and the uninitialized name is
// returned instead.
FName UGloamMarksmanComponent::GetSelectedArrow() const {
  return mWeaponSelection && !mWeaponSelection->GetFName().IsNone() ? mSelectedArrow : FName(GLOAMARROW_Uninitialized);
}

// Archetypes without item settings never match, so a result always has mItemSettings; NockArrow
// relies on that when it asks for the name.
AGloamProjectile* UGloamMarksmanComponent::FindProjectileArchetype(FName _ItemName) const {
  for (AGloamProjectile* Archetype : mProjectileArchetypes) {
    if (Archetype && Archetype->mItemSettings && Archetype->mItemSettings->GetFName() == _ItemName) return Archetype;
  }
  return nullptr;
}

// The nocked arrow takes precedence because the selection may have changed since it was spawned.
AGloamProjectile* UGloamMarksmanComponent::GetArchetypeInUse() const {
  if (mNockedProjectile && mNockedProjectile->mItemSettings) {
    if (AGloamProjectile* Nocked = FindProjectileArchetype(mNockedProjectile->mItemSettings->GetFName())) return Nocked;
  }
  return FindProjectileArchetype(mSelectedArrow);
}

FLOAT UGloamMarksmanComponent::GetArrowRange(FLOAT _Fallback) const {
  const AGloamProjectile* Archetype = GetArchetypeInUse();
  return Archetype && Archetype->mSettings ? Archetype->mSettings->mMaxDistance : _Fallback;
}

INT UGloamMarksmanComponent::GetAmmoCount(FName _ItemName) const {
  const UGloamInventorySystem* Inventory = InventoryOf(this);
  return Inventory && !_ItemName.IsNone() ? Inventory->GetItemCount(_ItemName) : 0;
}

FRotator UGloamMarksmanComponent::GetDesiredPawnRotation() const {
  const AActor* Owner = GetOwner();
  const AGloamPlayerController* Controller = ControllerOf(this);
  FRotator Result = Owner ? Owner->Rotation : FRotator();
  // Pitch is cleared so that looking up or down does not tilt the body; the controller's steps are
  // then added to yaw and roll.
  Result.Pitch = 0;
  if (Controller) {
    Result.Yaw += Controller->mYawStep;
    Result.Roll += Controller->mRollStep;
  }
  return Result;
}

FVector UGloamMarksmanComponent::GetDesiredVelocity(FLOAT /*_DeltaTime*/) const {
  FVector Out(0.f, 0.f, 0.f);
  const AGloamPawn_Hero* Hero = HeroPawn ? HeroPawn : Cast<AGloamPawn_Hero>(GetOwner());
  if (!Hero) return Out;
  // A posture state takes the place of the default component. If the one in charge is not a
  // UGloamDefault3CComponent, the velocity stays zero.
  UGloam3CComponentBase* Current = Hero->mPostureState ? Hero->mPostureState : Hero->mDefault3CComponent;
  if (auto* Locomotion = Cast<UGloamDefault3CComponent>(Current)) Locomotion->GetMoveVector(Out);
  return Out;
}

// == The arrow kind ==================================================================================

void UGloamMarksmanComponent::RequestArrow(FName _ItemName, UBOOL _bNotify) {
  const UGloamInventorySystem* Inventory = InventoryOf(this);
  const UGloamInventoryItemSettings* Item = FindItem(_ItemName);
  // A request is ignored unless the item is known, held and usable, so the earlier request
  // survives a bad one.
  if (!Inventory || !Item || !Inventory->HasItem(_ItemName) || !CanUseInventoryObject(Inventory, Item)) return;
  mRequestedArrow = _ItemName;
  // While the bow is active the wish is only stored, so the arrow on the string keeps its kind;
  // NockArrow makes the switch.
  if (IsActive() && (Inventory->HasItem(mSelectedArrow) || Inventory->HasItem(mRequestedArrow))) return;
  mSelectedArrow = mRequestedArrow;
  if (UGloamWeaponSelectorComponent* Selector = SelectorOf(this)) Selector->SetArrowItem(mSelectedArrow, _bNotify);
}

void UGloamMarksmanComponent::SyncSelectedArrow(UBOOL _bNotify) {
  UGloamWeaponSelectorComponent* Selector = SelectorOf(this);
  const UObject* Item = nullptr;
  // The weapon selection wins if it can be used; otherwise the selector's first arrow item is
  // taken.
  if (mWeaponSelection && CanUseInventoryObject(InventoryOf(this), mWeaponSelection)) {
    Item = mWeaponSelection;
  } else if (Selector) {
    Item = Selector->GetFirstArrowItem();
  }
  if (!Item) {
    // Nothing usable was found, so the current kind stays and any open request is dropped.
    mRequestedArrow = mSelectedArrow;
    return;
  }
  mSelectedArrow = Item->GetFName().IsNone() ? FName(GLOAMARROW_Uninitialized) : Item->GetFName();
  if (Selector) Selector->SetArrowItem(mSelectedArrow, _bNotify);
  // Bringing the request into line keeps the next nock from switching back to an older wish.
  mRequestedArrow = mSelectedArrow;
}

// == The shot ========================================================================================

void UGloamMarksmanComponent::DestroyNockedArrow() {
  // An arrow already being destroyed is not destroyed again, but the pointer is cleared in either
  // case.
  if (mNockedProjectile && !mNockedProjectile->IsPendingKillActor()) {
    mNockedProjectile->SetBase(nullptr);
    mNockedProjectile->Destroy();
  }
  mNockedProjectile = nullptr;
}

void UGloamMarksmanComponent::NockArrow() {
  // Comes before the checks, so an early return leaves the bow empty instead of holding an arrow
  // of an old kind.
  DestroyNockedArrow();
  AGloamPawn_Hero* Hero = HeroOf(this);
  if (!Hero || !Hero->IsAliveAndWell() || !IsActive()) return;
  // A request made while the bow was active takes effect here, and the selector is told so that it
  // shows the same kind.
  if (IsArrowSwitchPending()) {
    mSelectedArrow = mRequestedArrow;
    if (UGloamWeaponSelectorComponent* Selector = SelectorOf(this)) Selector->SetArrowItem(mSelectedArrow, TRUE);
  }
  AGloamProjectile* Archetype = FindProjectileArchetype(mRequestedArrow);
  UGloamInventorySystem* Inventory = InventoryOf(this);
  // Checks the stock but takes nothing, so lowering the bow with an arrow nocked costs no
  // ammunition.
  if (!Archetype || !Inventory || !Inventory->HasItem(Archetype->mItemSettings->GetFName())) return;
  UWorld* World = Hero->GetWorld() ? Hero->GetWorld() : GWorld;
  USkeletalMeshComponent* Mesh = Hero->Mesh;
  if (!World) return;

  FVector Location = Hero->Location;
  FRotator Rotation = Hero->Rotation;
  // Without a mesh the arrow starts at the hero's own position and rotation.
  if (Mesh) Mesh->GetSocketWorldLocationAndRotation(mBowSocket, Location, &Rotation);
  // The archetype serves as the template, so each arrow starts with its unmodified values,
  // including the hit damage that is scaled below.
  AGloamProjectile* Arrow = Cast<AGloamProjectile>(
      World->SpawnActor(Archetype->GetClass(), NAME_None, Location, Rotation, Archetype, TRUE, FALSE, Hero));
  if (!Arrow) return;
  mNockedProjectile = Arrow;
  Arrow->SetBase(Hero, FVector(0.f, 0.f, 1.f), TRUE, Mesh, mBowSocket);
  if (Mesh && Arrow->mArrowMesh) Mesh->AttachComponentToSocket(Arrow->mArrowMesh, mBowSocket);
  if (auto* First = Cast<UStaticMeshComponent>(Arrow->mArrowMesh)) {
    if (const UStaticMeshSocket* Socket = First->GetSocketByName(mArrowSocket)) {
      // The collision moves to the socket on the arrow mesh, so that hits are tested there and not
      // at the arrow's origin.
      if (auto* Collision = Cast<UPrimitiveComponent>(Arrow->CollisionComponent)) Collision->SetTranslation(Socket->RelativeLocation);
      if (UPrimitiveComponent* Second = Arrow->mArrowMeshSecondary) {
        Second->SetTranslation(Socket->RelativeLocation);
        // Detached and attached again so that the component is registered at its new offset.
        Second->ConditionalDetach(TRUE);
        Second->ConditionalAttach(Arrow->GetWorld(), Arrow, Arrow->LocalToWorld());
      }
    }
  }
  SetArrowHeldDisplay(Arrow, TRUE);
  SetHeldDisplay(Arrow->mHeldEffect, TRUE);
  UGloamAudioDevice::SetActorGameParameter(Hero, NockParameter, 0.f, NAME_None, 0, NockParameterCurve);

  // The upgrades strengthen the hit.
  FLOAT Amount = GetHitAmount(Arrow->mHitDescription);
  const FName Kind = Arrow->mItemSettings ? Arrow->mItemSettings->GetFName() : FName();
  const UGloamUpgradeManagerBase* First = Hero->mUpgradeManagers[HEROUPGRADES_First];
  const UGloamUpgradeManagerBase* Second = Hero->mUpgradeManagers[HEROUPGRADES_Second];
  // The piercing upgrades count for these two kinds only; the factors further down apply to any
  // kind.
  if ((Kind == FName(GLOAMARROW_BroadHeadName) || Kind == FName(GLOAMARROW_SawtoothName)) && Second) {
    Amount *= Second->GetOwnedUpgradeValue(Second->GetList(&UGloamUpgrades::mPiercingArrowUpgrades));
    if (Second->mUpgrades && Second->IsUpgradeOwned(Second->mUpgrades->mPiercingArrowEffectUpgrade)) {
      Arrow->mProjectileFlags |= AGloamProjectile::PROJECTILEFLAG_BodyPart10IsHead;
    }
  }
  if (First) Amount *= First->GetOwnedUpgradeValue(First->GetList(&UGloamUpgrades::mArrowUpgrades));
  if (Second) Amount *= Second->GetBonusMultiplier3();
  SetHitAmount(Arrow->mHitDescription, Amount);

  // Clears the flag as well as setting it, so the component's setting overrides whatever the
  // archetype carried.
  auto CopyFlag = [Arrow](UBOOL _bOn, DWORD _Flag) {
    Arrow->mProjectileFlags = _bOn ? (Arrow->mProjectileFlags | _Flag) : (Arrow->mProjectileFlags & ~_Flag);
  };
  CopyFlag((mMarksmanFlags & MARKSMANFLAG_NoRangeLimit) != 0, AGloamProjectile::PROJECTILEFLAG_NoDistanceExpiry);
  CopyFlag((mMarksmanFlags & MARKSMANFLAG_DebugArrows) != 0, AGloamProjectile::PROJECTILEFLAG_DebugIdle);
}

// The targeting component must choose its target first, because UpdateAimPoint reads that choice.
void UGloamMarksmanComponent::UpdateAim() {
  if (UGloamTargetingComponent* Targeting = TargetingOf(this)) Targeting->UpdateAimedTarget(GetSettings()->AimConeSettings);
  UpdateAimPoint();
}

void UGloamMarksmanComponent::UpdateAimPoint() {
  // Dropped first, so that without a nocked arrow or an aimed target no old target remains.
  mAimTarget = nullptr;
  if (!mNockedProjectile) return;
  const UGloamTargetingComponent* Targeting = TargetingOf(this);
  FGloam3CActionData Target;
  if (!Targeting || !Targeting->GetAimedTarget(Target)) return;
  mAimTarget = Target.mTargetActor;
  const FVector AimLocation = Target.mLocation;
  const FLOAT Lead = GetSettings()->mLeadFactor;
  if (Abs(Lead) < MarksmanEpsilon || !IsAliveInPlay(mAimTarget)) return;
  const FVector Velocity = mAimTarget->Velocity;
  if (Abs(Velocity.X) < 0.0001f && Abs(Velocity.Y) < 0.0001f && Abs(Velocity.Z) < 0.0001f) return;
  // An arrow without speed never gets there: no lead.
  const FLOAT Speed = mNockedProjectile->GetSpeed();
  // Written as a negated comparison so that a speed that is not a number also leaves here, before
  // the division.
  if (!(Speed > MarksmanEpsilon)) return;
  // Flight time at constant speed. At a distance of 1000 and a speed of 2000 it is 0.5, so a
  // target moving at 300 with a lead factor of 1 is led by 150.
  const FLOAT Time = (mNockedProjectile->Location - AimLocation).Size() / Speed;
  mAimPoint = AimLocation + Velocity * (Lead * Time);
}

// Tests the line from the nocked arrow to the aim point. With a live target, anything else in the
// way blocks it; without one, the first foreign hit decides by its distance to the aim point. A
// line that hits nothing foreign is clear.
UBOOL UGloamMarksmanComponent::IsAimLineClear() const {
  if (!(mMarksmanFlags & MARKSMANFLAG_AimAtPoint) || !mNockedProjectile) return FALSE;
  const AActor* Hero = HeroOf(this);
  const UBOOL bTarget = IsAliveInPlay(mAimTarget);
  // Gives back the memory stack space used by the query when the method returns.
  FMemMark Mark(GetThreadMemStack());
  TArray<FCollisionQueryHit> Hits;
  FCollisionQuery::GatherHits(FCollisionQuery::Line(mNockedProjectile->Location, mAimPoint, GCC_BlockingAndWorld), nullptr, Hits);
  for (const FCollisionQueryHit& Hit : Hits) {
    const AActor* Owner = Hit.Component ? Hit.Component->GetOwner() : nullptr;
    // The line starts at the bow, so the hero and the arrow themselves are expected among the
    // hits.
    if (Owner && (Owner == Hero || Owner == mNockedProjectile)) continue;
    if (bTarget) {
      if (Owner == mAimTarget) continue;
      // A hit without an owner also ends up here and counts as an obstacle.
      return FALSE;
    }
    const FVector Delta = Hit.Location - mAimPoint;
    // The surface aimed at is itself a hit. With the aim point at X 1000, a wall at 996 is the
    // goal and the line is clear, while a wall at 900 blocks it.
    return Abs(Delta.X) <= AimPointTolerance && Abs(Delta.Y) <= AimPointTolerance && Abs(Delta.Z) <= AimPointTolerance;
  }
  return TRUE;
}

void UGloamMarksmanComponent::Fire() {
  AGloamProjectile* Arrow = mNockedProjectile;
  AGloamPawn_Hero* Hero = HeroOf(this);
  // A nock that found no archetype or no arrow left nothing to shoot.
  if (!Arrow || Arrow->IsPendingKillActor() || !Hero) {
    mNockedProjectile = nullptr;
    return;
  }
  UGloam3CComponentManager* Manager3C = Manager ? Manager : Hero->m3CComponentManager;
  if (Manager3C) {
    FGloam3CEvent_ArrowFired Event(Hero, Manager3C);
    Event.mArrow = Arrow;
    // Handled while the arrow is still on the string and the ammunition not yet taken, so a
    // handler sees the state before the shot.
    Manager3C->HandleEvent(Event);
  }
  UGloamInventorySystem* Inventory = InventoryOf(this);
  // Only kinds whose name begins with Consumables are used up; others can be shot without end.
  if (Inventory && Inventory->HasItem(mSelectedArrow) && ObjectNameBeginsWithName(FindItem(mSelectedArrow), FName(TEXT("Consumables")))) {
    Inventory->RemoveItemByName(mSelectedArrow, 1, FALSE);
  }

  AGloamPlayerController* Controller = ControllerOf(this);
  AGloamCamera* Camera = GetGloamCamera(Controller);
  const FLOAT FOV = Camera ? Camera->GetFOVAngle() : 90.f;
  // With mSpreadPercent 10, a field of view of 90 and a steadiness of 0.5 the spread is 4.5. A
  // steadiness of 1 gives 0 and thus a straight shot.
  const FLOAT Spread = GetSettings()->mSpreadPercent * 0.01f * FOV * (1.f - mSteadiness);
  const UBOOL bSpreading = Abs(Spread) >= MarksmanEpsilon;
  FVector ViewLocation = Hero->Location;
  FRotator ViewRotation = Hero->Rotation;
  if (Camera) {
    Camera->GetCameraViewPoint(ViewLocation, ViewRotation);
  } else if (Controller) {
    Controller->GetPlayerViewPoint(ViewLocation, ViewRotation);
  }
  UGloamTargetingComponent* Targeting = TargetingOf(this);
  // Released before the moves below, since a based actor is carried along by its base.
  Arrow->SetBase(nullptr);
  if (mMarksmanFlags & MARKSMANFLAG_AimAtPoint) {
    // If something stands between bow and aim point, the arrow starts at the view instead, so that
    // it flies where the player is looking.
    if (!IsAimLineClear()) Arrow->SetLocation(ViewLocation);
    if ((Arrow->Location - mAimPoint).SizeSquared() < MinArrowToAimDistance * MinArrowToAimDistance) {
      const FVector Line = mAimPoint - ViewLocation;
      const FLOAT Length = Line.Size();
      // With the aim point 300 in front of the view, the arrow starts at 210, leaving 90 to fly.
      // The length test avoids a division by zero when both points coincide.
      Arrow->SetLocation(Length > MarksmanEpsilon ? mAimPoint - Line * (MinArrowToAimDistance / Length) : ViewLocation);
    }
    Arrow->LaunchWithSpread(Spread, mAimPoint);
    FGloam3CActionData Target;
    // Homing would cancel the spread, so only a steady shot at a pawn with an attached aim point
    // gets it.
    if (!bSpreading && Targeting && Targeting->GetAimedTarget(Target) && (Target.mFlags & ACTIONDATA_Attached) &&
        Cast<AGloamPawn>(Target.mTargetActor)) {
      Arrow->SetHomingTarget(Target.mTargetActor, Target.mBoneIndex, Target.mAttachPoint);
    }
  } else {
    // Starting at the view puts a steady shot exactly on the view line; a spread shot keeps its
    // place at the bow.
    if (!bSpreading) Arrow->SetLocation(ViewLocation);
    Arrow->LaunchWithSpread(Spread, ViewLocation + ViewRotation.Vector() * ViewShotDistance);
  }
  // Marksman focus charges and tracks every arrow fired in it.
  if (Hero->mFocusComponent) Hero->mFocusComponent->DispatchFocusEvent(FGloamProjectileFiredEvent(Arrow));
  const UBOOL bTargetingAllows = Targeting && (Targeting->mTargetingFlags & TARGETINGFLAG_ArrowCamera);
  // Taken over from the targeting component at the shot, so the camera test below uses the state
  // of this moment.
  mMarksmanFlags = bTargetingAllows ? (mMarksmanFlags | MARKSMANFLAG_ArrowCamera) : (mMarksmanFlags & ~MARKSMANFLAG_ArrowCamera);
  SetArrowHeldDisplay(Arrow, FALSE);
  if (UParticleSystemComponent* Held = Arrow->mHeldEffect) {
    SetHeldDisplay(Held, FALSE);
    // The held effect belongs to the nocked arrow, so it is emptied and stopped when the arrow
    // leaves the bow.
    Held->SetTemplate(nullptr);
    Held->DeactivateSystem();
  }

  // The arrow camera, now and then, on a live NPC the arrow may follow.
  if (!IsHeroInGhostState(Hero) && Camera && (Camera->mCameraFlags & AGloamCamera::CAMFLAG_ArrowCamera) &&
      IsHeroInMarksmanState(Hero) && (mMarksmanFlags & MARKSMANFLAG_AimAtPoint)) {
    UGloamCameraFollowObject* Follow = FindFollowCamera(Camera);
    // Without a follow behaviour or its configuration the minimum is 0 and the distance test
    // always passes.
    const FLOAT MinDistance = Follow && Follow->mFollowConfig ? Follow->mFollowConfig->MinDistance : 0.f;
    const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(mAimTarget);
    if ((Hero->Location - mAimPoint).SizeSquared() >= MinDistance * MinDistance && IsAliveInPlay(mAimTarget) && NPC &&
        NPC->GetClass() == AGloamPawn_NPC::StaticClass() && !NPC->IsDead() && Arrow->HasHitTypeBit(ArrowCameraHitBit) &&
        (mMarksmanFlags & MARKSMANFLAG_ArrowCamera)) {
      const FLOAT Draw = appRand() / 32767.f;
      // A draw above the chance fails and raises it for the next time. With a base of 0.2 and a
      // step of 0.1, two failures lead to 0.4, and a success sets it back to 0.2.
      if (Draw > mArrowCamChance) {
        mArrowCamChance += GetSettings()->mArrowCamChanceStep;
      } else {
        if (Follow) Follow->mFollowedActor = Arrow;
        mArrowCamChance = GetSettings()->mArrowCamBaseChance;
      }
    }
  }

  if (UGloamCameraModifier_CameraShake* Shakes = GetGloamCameraShakeModifier(Controller)) {
    if (UCameraShake* Shake = Shakes->GetShakeOfKind(ShotShakeKind)) Shakes->AddShake(Shake, 1.f);
  }
  if (UBroadcastPublisher* Publisher = Hero->mBroadcastPublisher; Publisher && Publisher->IsSubscribed()) {
    Publisher->PublishEmpty(BROADCAST_HeroArrowFired);
  }
  mLastFiredArrow = Arrow;
  ++mArrowsFired;
  // Cleared last, because IsAimLineClear above still works on the nocked arrow.
  mNockedProjectile = nullptr;
}

// Keeps the component, the nocked arrow and the animation on one value between 0 and 1. An arrow
// nocked later receives the ratio at the next call.
void UGloamMarksmanComponent::SetDrawRatio(FLOAT _Ratio) {
  mDrawRatio = mAimRatio = Clamp(_Ratio, 0.f, 1.f);
  if (mNockedProjectile) mNockedProjectile->mDrawRatio = mDrawRatio;
  SetDrawVariable(HeroOf(this), mDrawRatio);
}

void UGloamMarksmanComponent::EnableUpperBodyBlend() {
  static const FName Name(TEXT("//MarksmanUpperBody"));
  const AGloamPawn_Hero* Hero = HeroOf(this);
  INT Value = 0;
  // Sets the lowest bit and keeps the others, so 4 becomes 5. A mesh without the variable is left
  // alone.
  if (Hero && Hero->Mesh && Hero->Mesh->GetAnimVariableInt(Name, Value)) Hero->Mesh->SetAnimVariableInt(Name, Value | 1);
}

// The targeting component and this one each remember the target, so both must forget it, or the
// next aim update would bring it back.
void UGloamMarksmanComponent::ClearAimTarget() {
  if (UGloamTargetingComponent* Targeting = TargetingOf(this)) Targeting->ClearAimedTarget();
  mAimTarget = nullptr;
}

// == Sounds ==========================================================================================

void UGloamMarksmanComponent::PlayDrawSound() { PostSound(HeroOf(this), mSoundSet, 0); }
void UGloamMarksmanComponent::PlayReleaseSound() { PostSound(HeroOf(this), mSoundSet, 1); }
void UGloamMarksmanComponent::PlayReleaseSoundB() { PostSound(HeroOf(this), mSoundSet, 3); }

void UGloamMarksmanComponent::PlayNockSound() {
  AGloamPawn_Hero* Hero = HeroOf(this);
  if (!Hero || !mSoundSet) return;
  if (mNockedProjectile) {
    std::string Name(*mNockedProjectile->mNockSoundEvent);
    // Lower case gives the same id however the name was written; the unsigned cast is needed
    // because tolower is undefined for negative characters.
    for (char& Character : Name) Character = (char)std::tolower((unsigned char)Character);
    // Set before the event is posted, so that the sound is chosen for the arrow now on the string.
    UGloamAudioDevice::SetActorSwitch(Hero, NockSwitchGroup, AK::SoundEngine::GetIDFromString(Name.c_str()), NAME_None);
  }
  PostSound(Hero, mSoundSet, 2);
}

// Turns a direction into the middle of one of six sectors of 60 degrees, the first of which starts
// at the positive X axis. The possible results lie at 30, 90, 150, 210, 270 and 330 degrees; a
// direction near zero stays zero, so callers can tell that none was given.
FVector2D SnapDirectionToSixSectors(const FVector2D& _Direction) {
  if (Abs(_Direction.X) < 1e-4f && Abs(_Direction.Y) < 1e-4f) return FVector2D(0.f, 0.f);
  FLOAT X = 0.f, Y = 0.f;
  const FLOAT LengthSquared = _Direction.X * _Direction.X + _Direction.Y * _Direction.Y;
  if (LengthSquared > 1e-8f) {
    const FLOAT Length = appSqrt(LengthSquared);
    X = _Direction.X / Length;
    Y = _Direction.Y / Length;
  }
  // Rounding can push a normalized value slightly past 1, and acos would then return no number.
  X = Clamp(X, -1.f, 1.f);
  constexpr FLOAT Pi = 3.1415927f;
  FLOAT Angle = std::acos(X);
  // acos covers the upper half turn only, so directions with negative Y are mirrored: 90 degrees
  // becomes 270.
  if (Y < 0.f) Angle = 2.f * Pi - Angle;
  // Ties go to even, so an angle on a border falls into the sector that starts there; a whole
  // turn is sector 0 again.
  const INT Sector = ((INT)std::lrintf(2.f * Angle * 3.f / Pi - 0.5f) >> 1) % 6;
  // For 100 degrees, 2 * 100 * 3 / 180 - 0.5 is about 2.83, which rounds to 3 and shifts down to
  // sector 1; the result is 60 + 30 = 90 degrees.
  const FLOAT Result = (FLOAT)Sector * Pi / 3.f + Pi / 6.f;
  return FVector2D(std::cos(Result), std::sin(Result));
}
