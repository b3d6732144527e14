/*
 * Implements the player's pawn as a hub between the engine, a set of components and the movement
 * state machine behind m3CComponentManager. Construction makes the components, PostInitProperties
 * adopts the body and a private copy of the inventory, and PostBeginPlay links them to the world,
 * so the three depend on running in that order. Engine callbacks such as landings, bumps, wall
 * hits and animation notifies are packed into local event objects and handed to the machine
 * through Send3CEvent, whose answer says whether a state consumed them. Movement flows back the
 * other way: ComputeAnimatedVelocity reads the velocity the machine wants, limits it, lets the
 * base class integrate and then offers the change to the states. Damage goes to the health
 * component, then to the hurt reaction, and a lethal hit ends in Died.
 */
#include "GloamPawn_Hero.h"
#include "3C/GloamDreskStressComponent.h"

#include "3C/GloamDreskHandsComponent.h"
#include "3C/GloamDreskVNComponent.h"
#include "GloamSkeletalMeshComponent.h"

#include "Camera/GloamShakeSystem.h"

#include "3C/Gloam3CComponentBase.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamMoveState.h"
#include "3C/GloamRope.h"
#include "Moves/Gloam3CVNStates.h"
#include "Moves/Gloam3CDrag.h"
#include "Moves/Gloam3CDodge.h"
#include "Moves/Gloam3CCrossOver.h"
#include "Moves/Gloam3CFall.h"
#include "Moves/Gloam3CMarksman.h"
#include "Moves/Gloam3CGhost.h"
#include "Moves/Gloam3CLadder.h"
#include "Moves/Gloam3CRush.h"
#include "Moves/Gloam3CSlide.h"
#include "Moves/Gloam3CRopeStates.h"
#include "Moves/Gloam3CScriptedMove.h"
#include "3C/GloamPlayerLookAtController.h"
#include "Moves/GloamCornerLock.h"
#include "AnimNotifyEvents.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamHitReactionSettings.h"
#include "GloamInventorySystem.h"
#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "GloamCamera.h"
#include "GloamCameraAnimComponent.h"
#include "GloamCustomAction.h"
#include "GloamEngine.h"
#include "GloamEquipment.h"
#include "GloamFocusModeComponent.h"
#include "GloamFocusModeContext.h"
#include "GloamHelpers.h"
#include "GloamCheatMenuBase.h"
#include "GloamGameInfo.h"
#include "GloamHero3CEvents.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamPawnPhysics.h"
#include "GloamHeroVariation.h"
#include "GloamHurtReaction.h"
#include "GloamInteractionComponent.h"
#include "GloamMarksmanComponent.h"
#include "GloamPlayerController.h"
#include "GloamAudioManager.h"
#include "GloamMusicMgr.h"
#include "GloamPawn_NPC.h"
#include "GloamSeqAct_Teleport.h"
#include "GloamSeqEvt_ChaseModeChanged.h"
#include "3C/Gloam3CController.h"
#include "GloamPawn_NPC.h"
#include "GloamTakedownComponent.h"
#include "GloamVerozada.h"
#include "GloamBarkManager.h"
#include "UnCoreGlobals.h"
#include "GloamUIComponentManager.h"
#include "InGameMenus/GloamUIDeathMenu.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "GloamUpgradeManager.h"
#include "GloamActionMapManager.h"
#include "UnClassBuilder.h"
#include "UnSequenceActions.h"
#include "UnLevel.h"
#include "UnParticleSystemComponent.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnAnimSequence.h"
#include "GloamUpgradeManager.h"
#include "UnStreaming.h"
#include "UnVolume.h"
#include "UnWorld.h"

IMPLEMENT_STRUCT(FGloamHeroCheckpointRecord, GloamGame) { PROPERTY(Bytes); }

IMPLEMENT_STRUCT(FGloamBlendedFloat, GloamGame) {
  PROPERTY(Value);
  PROPERTY(Target);
  PROPERTY(TimeLeft);
  PROPERTY_BOOL(bRunning);
}

IMPLEMENT_STRUCT(FGloamPendingActionRequest, GloamGame) {
  PROPERTY(mKind);
  PROPERTY(mReference);
  PROPERTY(mCounters);
  PROPERTY_INT(mFlags);
}

IMPLEMENT_STRUCT(FGloamHeroVRValues, GloamGame) {
  PROPERTY(HeadPosition);
  PROPERTY(HeadRotation);
  PROPERTY(RelativeRotation);
  PROPERTY(CalibrationPosition);
  PROPERTY(CalibrationRotation);
}

IMPLEMENT_STRUCT(FGloamHeroHighlightSettings, GloamGame) {
  PROPERTY(FadeInTime);
  PROPERTY(FadeOutTime);
  PROPERTY(FullValue);
}

IMPLEMENT_STRUCT(FGloamBodyVariation, GloamGame) {
  PROPERTY(mMaterialSlotParams);
  PROPERTY(mVariationHiddenSections);
  PROPERTY(mHiddenSections);
  PROPERTY(mHiddenMaterials);
}

// Starts a linear blend. A zero or negative time is settled on the spot: Advance(0) finds TimeLeft
// <= 0, so Value already equals _To and bRunning is FALSE on return. bRunning has to be set before
// that call, as Advance does nothing on a stopped blend.
void FGloamBlendedFloat::Start(FLOAT _From, FLOAT _To, FLOAT _Time) {
  Value = _From;
  Target = _To;
  TimeLeft = _Time;
  bRunning = TRUE;
  if (_Time <= 0.f) Advance(0.f);
}

// Covers the share of the remaining distance that this step takes of the remaining time, which
// gives an even speed without storing the start value. From 0 to 10 over 1 s in steps of 0.25: 10
// * 0.25 / 1 = 2.5, then 7.5 * 0.25 / 0.75 = 2.5 again, which makes 5.
void FGloamBlendedFloat::Advance(FLOAT _DeltaTime) {
  if (!bRunning) return;
  // The last step copies Target, so no rounding error is left in Value. The second test also keeps
  // a vanishing TimeLeft from becoming the divisor below.
  if (TimeLeft <= _DeltaTime || TimeLeft < 1e-8f) {
    Value = Target;
    TimeLeft = 0.f;
    bRunning = FALSE;
    return;
  }
  Value += (Target - Value) * (_DeltaTime / TimeLeft);
  TimeLeft -= _DeltaTime;
}

// Registers the class's members, interfaces and natives with the engine's reflection. Members
// marked CPF_Transient are not saved, so their values have to be rebuilt or start afresh after a
// load; those marked CPF_Edit can be given a value on an archetype.
IMPLEMENT_CLASS(AGloamPawn_Hero) {
  CONFIG(Game);
  IMPLEMENTS(IGloamHitReactionSystemInterface);
  IMPLEMENTS(BroadcastReceiver);
  IMPLEMENTS(IGloamBarkRequesterInterface);
  PROPERTY(mClawObject, CPF_Transient);
  PROPERTY(mHighlightSettings, CPF_Edit);
  IMPLEMENTS(IGloamElementProbeListener);
  PROPERTY(m3CComponentManager);
  PROPERTY(mHeroSettings, CPF_Edit);
  PROPERTY(mXPSettings, CPF_Edit);
  // Two separate bit sets: HEROFLAG_ constants belong to mHeroFlags, HEROSTATEFLAG_ constants to
  // mHeroStateFlags. Testing one set with the other's constants would compile and give a
  // meaningless answer.
  PROPERTY_INT(mHeroFlags, CPF_Transient);
  PROPERTY_INT(mHeroStateFlags, CPF_Transient);
  PROPERTY(mNarrativeWalkValue, CPF_Transient);
  PROPERTY(mVNRope, CPF_Transient);
  PROPERTY(mRope);
  PROPERTY(mVNRopeClass, CPF_Edit);
  PROPERTY(mLightSettingsDefault, CPF_Edit);
  PROPERTY(mLightSettingsAlternate, CPF_Edit);
  PROPERTY(mProxyLightHandle, CPF_Transient);
  PROPERTY(mStressComponent);
  PROPERTY(mSoundSettings, CPF_Edit);
  PROPERTY(mLastAudioZone, CPF_Transient);
  PROPERTY(mLightState, CPF_Transient);
  PROPERTY(mMaterialBlendDirection, CPF_Transient);
  PROPERTY(mPendingPhysics, CPF_Transient);
  PROPERTY(mRequiredLevelName, CPF_Edit);
  PROPERTY(mPOIActionName, CPF_Transient);
  PROPERTY(mDragMode, CPF_Transient);
  PROPERTY(mSpeedScale, CPF_Transient);
  PROPERTY(mNoiseTimer, CPF_Edit);
  PROPERTY(mNoiseInterval, CPF_Edit);
  PROPERTY(mPresenceTimer, CPF_Edit);
  PROPERTY(mPresenceInterval, CPF_Edit);
  PROPERTY(mPresenceRadius, CPF_Edit);
  PROPERTY(mNavigationHolder);
  PROPERTY(mMaterialBlend, CPF_Transient);
  PROPERTY(mMaterialBlendDuration, CPF_Transient);
  PROPERTY(mAnimationSubTrees);
  PROPERTY(mAnimationListener);
  PROPERTY(mMarksmanComponent);
  PROPERTY(mShakeSystem);
  PROPERTY_BOOL(mbNoCameraShake);
  PROPERTY(mProjectilePrediction, CPF_Transient);
  PROPERTY(mPostureState);
  PROPERTY(mCameraAnimComponent);
  PROPERTY(mHealthComponent);
  PROPERTY(mChaseState, CPF_Transient);
  PROPERTY(mHealthUpgradeManager);
  PROPERTY(mElementProbe);
  // Six names filled by the constructor. The position in the array is also the number under which
  // PostBeginPlay adds the probe.
  PROPERTY(mElementProbeSockets, CPF_Edit);
  PROPERTY(mStaminaComponent);
  PROPERTY(mEnvironmentProbe);
  PROPERTY(mBasedMovementComponent);
  PROPERTY(mSlopeSlideMinNormalZ, CPF_Edit);
  PROPERTY(mSlideTime, CPF_Transient);
  PROPERTY_FORWARD(mNotifierQueuer, UGloamNotifierQueuerComponent);
  PROPERTY_FORWARD(HUDMapDataComponent, UHUDMapDataComponent);
  PROPERTY(mFocusComponent);
  PROPERTY(mFXComponent);
  PROPERTY(mEquipment);
  PROPERTY_FORWARD(mHitReactionSettings, UGloamHitReactionSettings, CPF_Edit);
  PROPERTY_FORWARD(mHitReactionComponent, UGloamHitReactionSystemComponent, CPF_Transient);
  PROPERTY(mHurtReactionComponent);
  PROPERTY(mDamageUpgrades, CPF_Edit);
  PROPERTY(mPendingActionRequest, CPF_Transient);
  PROPERTY(mSmoothedLocation, CPF_Transient);
  PROPERTY(mLocalLag, CPF_Transient);
  PROPERTY(mViewPitchDegrees, CPF_Transient);
  PROPERTY(mViewPitchRatio, CPF_Transient);
  PROPERTY(mViewYawOffset, CPF_Transient);
  PROPERTY(mStressLevel, CPF_Transient);
  PROPERTY(mIdleCameraToggled, CPF_Transient);
  // Last value read from the stress component by UpdateCameraLevels; it stands unchanged while
  // there is no such component.
  PROPERTY(mChaseLevel, CPF_Transient);
  PROPERTY(mSixthSenseCamera, CPF_Transient);
  PROPERTY(mRotationControl);
  PROPERTY(mSpeedMultipliers, CPF_Transient);
  PROPERTY(mSpeedMultiplierTimes, CPF_Transient);
  PROPERTY(mAimHelper);
  PROPERTY(mInventory);
  // Three slots in a fixed order: gear, focus, items. PostBeginPlay fills a slot by its position,
  // so the order here and in its class table must agree.
  PROPERTY(mUpgradeManagers, CPF_Edit);
  PROPERTY(mCombatAccumulator, CPF_Transient);
  PROPERTY(mFirstPersonBody);
  PROPERTY(mInteractionComponent);
  // Slot 0 is the override sound, 1 the standing one and 2 the crouched one, as
  // GetDefaultFootstepSound picks them.
  PROPERTY(mFootstepSounds, CPF_Edit);
  PROPERTY(mRTPCScale, CPF_Transient);
  PROPERTY(mDragTarget, CPF_Transient);
  PROPERTY(mHeldNPC, CPF_Transient);
  PROPERTY(mStairSmoothing, CPF_Transient);
  PROPERTY(mStairSmoothingTime, CPF_Edit);
  PROPERTY(mBodyVariation);
  PROPERTY(mMovingBaseSpeed, CPF_Transient);
  PROPERTY(mBroadcastPublisher);
  PROPERTY(mVRValues, CPF_Transient);
  // One-shot list of sequence events waiting for the hero to be ready; IsReadyForInitialization
  // fires and empties it.
  PROPERTY(mResetListeners, CPF_Transient);
  PROPERTY(mStoredLevelName);
  PROPERTY(mBroadcastSubscriber);
  PROPERTY(mViewRotation, CPF_Transient);
  PROPERTY_FORWARD(mLookInputFilter, UGloamActionFilter, CPF_Edit);
  PROPERTY_FORWARD(mMoveInputFilter, UGloamActionFilter, CPF_Edit);
  PROPERTY(mCorrectionYaw, CPF_Transient);
  PROPERTY(mCorrectionYawOffsets, CPF_Transient);
  PROPERTY(mPushSpeed, CPF_Transient);
  PROPERTY(m3CStateMode, CPF_Transient);
  PROPERTY_BOOL(mbFirstPersonMode);
  PROPERTY(mHurtSprayViewDistance, CPF_Edit);
  PROPERTY(mSettings);
  PROPERTY(mMesh);
  PROPERTY(mAttachments);
  PROPERTY_BOOL(mbVariationAllowed);
  // Parallel to mNamedParameterValues and kept sorted by name: entry i of one belongs to entry i
  // of the other. Change them through SetNamedParameter, which inserts in both at the same place.
  PROPERTY(mNamedParameterNames);
  PROPERTY(mNamedParameterValues);
  PROPERTY(mUnsupportedTime, CPF_Transient);
  PROPERTY_BOOL(mbSuppressSupportProbes);
  PROPERTY(mTakedownComponent);
  PROPERTY(mLookAtController);
  // Messages, hits and barks.
  PROPERTY(mBarkVoice);
  PROPERTY(mMass);
  // Held items, body, smart-object animation, proxy light.
  PROPERTY(mHeldItems, CPF_Edit);
  PROPERTY(mHeldItemSocket, CPF_Edit);
  PROPERTY(mSocketNames, CPF_Edit);
  PROPERTY(mAttachmentQueue, CPF_Transient);
  PROPERTY(mEffectComponent, CPF_Transient);
  // Eye height, aim and targeting.
  PROPERTY_FORWARD(mHeadHeightComponent, UGloamHeadHeightComponent);
  PROPERTY(mHeadBoneIndex, CPF_Edit);
  PROPERTY_FORWARD(mCameraAimComponent, UGloamCameraAimComponent);
  PROPERTY_FORWARD(mDashComponent, UGloamDashComponent);
  PROPERTY_FORWARD(mLockToNPCComponent, UGloamLockToNPCComponent);
  PROPERTY_FORWARD(mDefault3CComponent, UGloamDefault3CComponent);
  PROPERTY(mTrackedBaseRotation, CPF_Transient);
  PROPERTY(mPreviousTrackedBaseRotation, CPF_Transient);
  PROPERTY(mHandBoneNames, CPF_Edit);
  PROPERTY_FORWARD(mTargetingComponent, UGloamTargetingComponent);
  PROPERTY_FORWARD(mHandsComponent, UGloamDreskHandsComponent);
  PROPERTY_FORWARD(mVNComponent, UGloamDreskVNComponent);
  PROPERTY_FORWARD(mCloakComponent, UGloamCloakComponent);
  PROPERTY_FORWARD(mLightSensorComponent, UGloamLightSensorComponent);
  PROPERTY_FORWARD(mEyeComponent, UGloamEyeComponent);
  PROPERTY_FORWARD(mWeaponSelectorComponent, UGloamWeaponSelectorComponent);
  PROPERTY_FORWARD(mLightEnvironment, UDynamicLightEnvironmentComponent);
  PROPERTY_BOOL(mbCloakHiddenAtStart, CPF_Edit);
  INNER_STRUCT(CheckpointRecord, FGloamHeroCheckpointRecord);
  NATIVE(ForceRenderToFakeForeground);
  NATIVE(SetTakedownToDrag);
  NATIVE(SetMotionAimAllowed);
  NATIVE(OnToggle);
  NATIVE(CheatUnlockAllUpgrades);
  NATIVE(Get3CComponentManager);
  NATIVE(ResetCamera);
  NATIVE(NotifyLanded);
  NATIVE(PerformTeleport);
  NATIVE(Bump);
  NATIVE(HitWall);
  NATIVE(SetAnimationDrivenLocomotion);
  NATIVE(RootMotionExtracted);
  NATIVE(OnAnimMeshSpacePoseReady);
  NATIVE(StartVNTranslation);
  NATIVE(StopVNTranslation);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
  NATIVE(PreLoadCheckpoint);
  NATIVE(PostLoadCheckpoint);
  NATIVE(CheckDesiredRotation);
  NATIVE(AttachHeldItem);
  NATIVE(SetPendingAttachment);
  NATIVE(ReattachAllHeldItems);
  NATIVE(SetHeldItemVisible);
  NATIVE(DetachHeldItem);
  NATIVE(SetHeldItemOffset);
  NATIVE(ApplyMaterialSlotParams);
  NATIVE(ShowWholeBody);
  NATIVE(SetSecondaryMeshVisible);
  NATIVE(SetBodyMesh);
  NATIVE(HideBodyForExternalView);
  NATIVE(ShowBodyAfterExternalView);
  NATIVE(SetLightStateDefault);
  NATIVE(SetLightStateAlternate);
  NATIVE(AddBlindingLight);
  NATIVE(SpawnVNRope);
  NATIVE(ShowVNRope);
  PROPERTY(mExtraStashContents, CPF_Edit);
  // The complex interactions' free-look offsets, read by the interaction camera and animation.
  PROPERTY(InteractionLookX, CPF_Transient);
  PROPERTY(InteractionLookY, CPF_Transient);
}

namespace {

// The hero's body among his components.
constexpr const TCHAR* HeroBodyName = TEXT("HeroMesh0");

}  // namespace

// == Life ============================================================================================

AGloamPawn_Hero::AGloamPawn_Hero() {
  NoteHeroMade();
  m3CComponentManager = MakeHeroComponent<UGloam3CComponentManager>(TEXT("3CComponentManager0"));
  mHurtReactionComponent = MakeHeroComponent<UGloamHurtReactionComponent>(TEXT("HurtReaction0"));
  mHealthComponent = MakeHeroComponent<UGloamHealthComponent>(TEXT("Health0"));
  mFocusComponent = MakeHeroComponent<UGloamFocusModeComponent>(TEXT("Focus0"));
  mRotationControl = MakeHeroComponent<UGloamRotationControl>(TEXT("RotationControl0"));
  mFirstPersonBody = MakeHeroComponent<UGloamFirstPersonBody>(TEXT("FirstPersonBody0"));
  mEquipment = MakeHeroComponent<UGloamEquipment>(TEXT("Equipment0"));
  mMarksmanComponent = MakeHeroComponent<UGloamMarksmanComponent>(TEXT("Marksman0"));
  mShakeSystem = MakeHeroComponent<UGloamShakeSystemComponent>(TEXT("ShakeSystem0"));
  mStaminaComponent = MakeHeroComponent<UGloamStaminaComponent>(TEXT("Stamina0"));
  mBasedMovementComponent = MakeHeroComponent<UGloamBasedMovementComponent>(TEXT("BasedMovement0"));
  mStressComponent = MakeHeroComponent<UGloamDreskStressComponent>(TEXT("Stress0"));
  mRope = MakeHeroComponent<UGloamRope>(TEXT("Rope0"));
  mInteractionComponent = MakeHeroComponent<UGloamInteractionComponent>(TEXT("Interaction0"));
  mAnimationSubTrees = MakeHeroComponent<UGloamAnimationSubTreesComponent>(TEXT("AnimationSubTrees0"));
  mTakedownComponent = MakeHeroComponent<UGloamTakedownComponent>(TEXT("Takedown0"));
  mLookAtController = MakeHeroComponent<UGloamPlayerLookAtController>(TEXT("LookAtController0"));
  mElementProbe = MakeHeroComponent<UGloamElementProbeComponent>(TEXT("ElementProbe0"));
  mEnvironmentProbe = MakeHeroComponent<UGloamEnvironmentProbeComponent>(TEXT("EnvironmentProbe0"));
  // The order counts: each position becomes the probe's number in PostBeginPlay, and number 0, the
  // head, is the one that also gets a state listener there.
  static const TCHAR* const ProbeSockets[6] = {TEXT("Socket_Head"),      TEXT("Socket_Prop_Hand_Left"),
                                               TEXT("Socket_Prop_Hand_Right"), TEXT("Socket_Foot_Left"),
                                               TEXT("Socket_Foot_Right"), TEXT("Socket_Pelvis")};
  for (INT Index = 0; Index < 6; ++Index) mElementProbeSockets[Index] = FName(ProbeSockets[Index]);
  // His body, with the values his archetype (Dresk_Pawn) gives it: a mesh, its animations and its
  // tree (PostInitProperties). A hero made from his class alone has none.
  CreateComponent<UGloamSkeletalMeshComponent>(HeroBodyName);
  MakeAimAndTargetingComponents();
  mProxyLightHandle = -1;
  mPendingActionRequest.Reset();
  mStairSmoothing.Reset();
  // The player's hero is in every checkpoint.
  bAlwaysRecord = 1;
}

// Runs once the archetype's values have been copied in. The constructor is too early for this
// work, since the inventory reference and the body's mesh asset are not filled in yet at that
// point.
void AGloamPawn_Hero::PostInitProperties() {
  Super::PostInitProperties();
  // An inventory his archetype names is what he starts with: he carries a copy of his own, so that
  // play never changes the archetype's.
  if (mInventory && mInventory->IsTemplate() && !IsTemplate()) {
    // The old inventory is passed as the template, so the new one starts with its contents, and
    // the hero as the outer, so the copy belongs to him. The condition above leaves an inventory
    // that is already his own alone, and archetypes keep the one they name.
    mInventory = ConstructObject<UGloamInventorySystem>(mInventory->GetClass(), this, NAME_None, RF_NoFlags, mInventory);
  }
  // A Mesh that is already set is kept, and the class default object gets none.
  if (Mesh || IsTemplate(RF_ClassDefaultObject)) return;
  UGloamSkeletalMeshComponent* Body = Cast<UGloamSkeletalMeshComponent>(
      StaticFindObjectFast(UGloamSkeletalMeshComponent::StaticClass(), this, FName(HeroBodyName)));
  // A body without a mesh asset is not adopted and Mesh stays null, which is why the methods below
  // test Mesh before using it.
  if (!Body || !Body->SkeletalMesh) return;
  // The list may already hold the body; a plain add would then enter the component twice.
  Components.AddUniqueItem(Body);
  Mesh = Body;
}

// For callers who already know that a player controller possesses the hero.
// FindGloamPlayerController is the one to use when the controller may be missing or of another
// class, as it answers null then.
AGloamPlayerController* AGloamPawn_Hero::GetGloamPlayerController() const {
  return CastChecked<AGloamPlayerController>(Controller);
}

AGloamPlayerController* AGloamPawn_Hero::FindGloamPlayerController() const {
  return Cast<AGloamPlayerController>(Controller);
}

void AGloamPawn_Hero::PostBeginPlay() {
  Super::PostBeginPlay();
  // The settings' cylinder wins over the one the hero was placed with.
  if (mHeroSettings && CylinderComponent &&
      (mHeroSettings->mCollisionRadius != CylinderComponent->CollisionRadius ||
       mHeroSettings->mStandingHalfHeight != CylinderComponent->CollisionHeight)) {
    // Reached when either measure differs, and sets both, so radius and height come from the same
    // settings.
    SetCollisionSize(mHeroSettings->mCollisionRadius, mHeroSettings->mStandingHalfHeight);
  }
  // An attachment asked for before play is not left waiting for an animation to allow it.
  ApplyPendingAttachment();
  if (m3CComponentManager) m3CComponentManager->RegisterHero(this);
  // What the hero owns, and the upgrade managers that read it (gear, focus, items).
  if (!mInventory) mInventory = ConstructObject<UGloamInventorySystem>(this);
  // The table's order matches the slots of mUpgradeManagers. The inventory has to exist by now,
  // because its pointer is handed to the managers in the loop below.
  UClass* const UpgradeClasses[] = {UGloamGearUpgradeManager::StaticClass(), UGloamFocusUpgradeManager::StaticClass(),
                                    UGloamItemUpgradeManager::StaticClass()};
  for (INT i = 0; i < 3; ++i) {
    // A manager given beforehand is kept, and so are its own upgrades, which come from the
    // settings only where it has none. Its inventory is replaced regardless, so that the managers
    // work on the inventory the hero really carries.
    if (!mUpgradeManagers[i])
      mUpgradeManagers[i] = Cast<UGloamUpgradeManagerBase>(StaticConstructObject(UpgradeClasses[i], this));
    if (!mUpgradeManagers[i]) continue;
    mUpgradeManagers[i]->mInventory = mInventory;
    if (!mUpgradeManagers[i]->mUpgrades && mHeroSettings) mUpgradeManagers[i]->mUpgrades = mHeroSettings->mUpgrades;
  }
  // No element hides a hero who has just come into the world.
  mHeroFlags &= ~HEROFLAG_HiddenByElement;
  if (mElementProbe && Mesh) {
    // Index goes in as the probe's number, so a listener can tell from it which socket was
    // touched.
    for (INT Index = 0; Index < 6; ++Index) mElementProbe->AddProbeAtSocket(Mesh, mElementProbeSockets[Index], Index);
    mElementProbe->AddListener(this);
    // Asked for after the probes are added, since IsProbeValid(0) has to find the head's probe in
    // place.
    if (Mesh->IsAttached() && mElementProbe->IsProbeValid(0)) mElementProbe->AddStateListener(0, this);
  }
  // The rope waits hidden for the first rappel.
  if (mRope) {
    mRope->InitAnchors();
    mRope->Reset();
  }
  BeginAimAndTargeting();
  InitHeroMessagesAndHits();
  if (UGloamUIComponentManager* UI = GCurrentGameInfo ? GCurrentGameInfo->UIComponentManager : nullptr) {
    if (auto* Actions = UI->GetComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions)) {
      Actions->SetActionState(FName(NAME_CA_Rappel), 0);
    }
  }
  // The body's material-slot set as the hero starts (a variation may have set it before play).
  SetMaterialSlotParams(mBodyVariation);
  // The option points at a global and not at a member of this hero, so one registration serves
  // later heroes too. FindParameter keeps a second hero from adding the same line again.
  if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent(); Game && Game->CheatMenu &&
                                                           !Game->CheatMenu->FindParameter(TEXT("Animation"), TEXT("Show hidden first person materials"))) {
    Game->CheatMenu->RegisterBoolOption(TEXT("Animation"), TEXT("Show hidden first person materials"), &GGloamShowHiddenFirstPersonMaterials, nullptr, NAME_None);
  }
  UpdateInitialPlacement();
}

// Has an effect besides its answer: on the first call for which the base class is ready, the
// waiting sequence events are fired on output 1. Later calls fire nothing unless listeners have
// been added since.
UBOOL AGloamPawn_Hero::IsReadyForInitialization() {
  if (!Super::IsReadyForInitialization()) return FALSE;
  TArray<INT> Outputs;
  Outputs.AddItem(1);
  // Copied and emptied before the first event fires, because an activated event can run code that
  // registers listeners again. Such additions land in the emptied list and wait for the next call,
  // and the loop walks an array that nobody else changes.
  const TArray<UObject*> Listeners = mResetListeners;
  mResetListeners.Empty();
  for (UObject* Listener : Listeners) {
    if (USequenceEvent* Event = Cast<USequenceEvent>(Listener)) Event->CheckActivate(this, this, FALSE, &Outputs);
  }
  return TRUE;
}

// LinkAimAndTargeting is called with a null controller as well; the test below guards the log
// line, which reads the controller's name.
void AGloamPawn_Hero::PossessedBy(AController* _Controller) {
  Super::PossessedBy(_Controller);
  LinkAimAndTargeting(_Controller);
  if (_Controller) {
    debugf(NAME_Log, TEXT("Hero %s (%s) possessed by %s at (%.1f, %.1f, %.1f)"), *GetName(), *GetClass()->GetName(),
           *_Controller->GetName(), Location.X, Location.Y, Location.Z);
  }
}

// Cuts the links that others hold to the hero: message bus, movement machine and bark manager. The
// base class comes last, so the tear-down event still meets a hero whose components are in place.
void AGloamPawn_Hero::PostScriptDestroyed() {
  // Leaving the world: the message bus lets go of the hero, then the manager hears the tear-down.
  if (mBroadcastSubscriber) mBroadcastSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
  FGloam3CEvent_TearDown TearDown(this);
  Post3CEvent(TearDown);
  if (GCurrentGameInfo && GCurrentGameInfo->BarkManager) GCurrentGameInfo->BarkManager->CancelRequestsOf(this);
  if (mFXComponent) mFXComponent->DeactivateSystem();
  mResetListeners.Empty();
  Super::PostScriptDestroyed();
}

// Garbage collection can reach this for a hero who was not destroyed in play, for example when his
// level is unloaded, so the proxy light's release cannot be left to PostScriptDestroyed. It is
// done before the base class, while the members can still be used.
void AGloamPawn_Hero::BeginDestroy() {
  PreBeginDestroy();
  ReleaseProxyLight(0.f);
  Super::BeginDestroy();
}

// TickSpecial, the per-frame update, is in GloamHeroTick.cpp.

// == 3C events =======================================================================================

UBOOL AGloamPawn_Hero::Send3CEvent(Gloam3CEvent& _Event) {
  // TRUE means that the machine consumed the event. Without a manager the answer is FALSE, the
  // same as an event nobody wanted, so a caller's fallback such as the one in OnAnimationEvent
  // still runs.
  return m3CComponentManager ? m3CComponentManager->HandleEvent(_Event) : FALSE;
}

// For events whose answer nobody reads; it goes through the manager's SendEvent and not
// HandleEvent. The event may be a local of the caller, as the tear-down is, so its address must
// not be kept.
void AGloamPawn_Hero::Post3CEvent(Gloam3CEvent& _Event) {
  if (m3CComponentManager) m3CComponentManager->SendEvent(_Event);
}

UBOOL AGloamPawn_Hero::Push3CInput(FName _Input) {
  return m3CComponentManager ? m3CComponentManager->PushInput(_Input) : FALSE;
}

// == Natives =========================================================================================

void AGloamPawn_Hero::ForceRenderToFakeForeground(UBOOL _bForce, INT /*_A*/, INT /*_B*/) {
  // While this bit is set, SetMeshHidden ignores requests to hide or show the mesh.
  if (_bForce) mHeroStateFlags |= HEROSTATEFLAG_FakeForeground;
  else mHeroStateFlags &= ~HEROSTATEFLAG_FakeForeground;
}

void AGloamPawn_Hero::SetTakedownToDrag(BYTE _Mode) { mDragMode = _Mode; }

void AGloamPawn_Hero::SetMotionAimAllowed(UBOOL _bAllowed) {
  if (_bAllowed) mHeroStateFlags |= HEROSTATEFLAG_MotionAimAllowed;
  else mHeroStateFlags &= ~HEROSTATEFLAG_MotionAimAllowed;
}

void AGloamPawn_Hero::CheatUnlockAllUpgrades() {}

UGloam3CComponentManager* AGloamPawn_Hero::Get3CComponentManager() { return m3CComponentManager; }

// Does nothing when no player controller possesses the hero or when its camera is of another
// class.
void AGloamPawn_Hero::ResetCamera() {
  AGloamPlayerController* Player = FindGloamPlayerController();
  if (AGloamCamera* Camera = Player ? Cast<AGloamCamera>(Player->PlayerCamera) : nullptr) Camera->ResetCamera();
}

// Answers TRUE whether or not a state consumed the landing; the machine's own answer is dropped.
UBOOL AGloamPawn_Hero::NotifyLanded(FVector _HitNormal, AActor* _FloorActor, UPrimitiveComponent* _FloorComponent,
                                    FVector _FloorLocation) {
  FGloam3CEvent_Landed Landed(this);
  Landed.mHitNormal = _HitNormal;
  Landed.mLocation = _FloorLocation;
  Landed.mFloor = _FloorActor;
  Landed.mFloorComponent = _FloorComponent;
  Send3CEvent(Landed);
  return TRUE;
}

void AGloamPawn_Hero::Bump(AActor* _Other, UPrimitiveComponent* _OtherComponent, FVector _HitNormal) {
  SendBump(_Other, _OtherComponent, _HitNormal);
}

// Does the work for Bump, which has no return value. Call this one where it matters whether a
// state consumed the contact; SendWallHit stands in the same relation to HitWall.
UBOOL AGloamPawn_Hero::SendBump(AActor* _Other, UPrimitiveComponent* _OtherComponent, const FVector& _HitNormal) {
  FGloam3CEvent_Bump Event(this);
  Event.mOther = _Other;
  Event.mOtherComponent = _OtherComponent;
  Event.mHitNormal = _HitNormal;
  return Send3CEvent(Event);
}

void AGloamPawn_Hero::HitWall(FVector _HitNormal, AActor* _Wall, UPrimitiveComponent* _WallComponent) {
  SendWallHit(_HitNormal, _Wall, _WallComponent);
}

UBOOL AGloamPawn_Hero::SendWallHit(const FVector& _HitNormal, AActor* _Wall, UPrimitiveComponent* _WallComponent) {
  FGloam3CEvent_WallHit Event(this);
  Event.mHitNormal = _HitNormal;
  Event.mWall = _Wall;
  Event.mWallComponent = _WallComponent;
  return Send3CEvent(Event);
}

// The bit lives in the settings object and not in the hero, so whoever else reads the same
// settings object sees the change too.
void AGloamPawn_Hero::SetAnimationDrivenLocomotion(UBOOL _bOn) {
  if (!mHeroSettings) return;
  if (_bOn) mHeroSettings->mLocomotionFlags |= UGloamHeroSettings::LOCOMOTION_AnimationDriven;
  else mHeroSettings->mLocomotionFlags &= ~UGloamHeroSettings::LOCOMOTION_AnimationDriven;
}

// _Value is the frame's time when the call comes from OnRootMotionExtracted, and it fills both
// mValue and mDeltaTime.
void AGloamPawn_Hero::RootMotionExtracted(USkeletalMeshComponent* _Mesh, INT _A, INT _B, FLOAT _Value) {
  if (!m3CComponentManager || !m3CComponentManager->HasStateMachine()) return;
  FGloam3CEvent_RootMotion Event(this);
  Event.mMesh = _Mesh;
  Event.mA = _A;
  Event.mB = _B;
  Event.mValue = _Value;
  // Points at the mesh's own delta and not at a copy, so a handler works with the live value. It
  // is null when no mesh was given, which a handler has to test for.
  Event.mDelta = _Mesh ? &_Mesh->RootMotionDelta : nullptr;
  Event.mDeltaTime = _Value;
  Send3CEvent(Event);
}

// Lets through the hero's main body alone; another skeletal mesh that reports here must not steer
// his movement.
void AGloamPawn_Hero::OnRootMotionExtracted(USkeletalMeshComponent* _Mesh, FLOAT _DeltaSeconds) {
  if (_Mesh && _Mesh == Mesh) RootMotionExtracted(_Mesh, 0, 0, _DeltaSeconds);
}

void AGloamPawn_Hero::OnAnimMeshSpacePoseReady(USkeletalMeshComponent* _Mesh, FLOAT _Value) {
  if (!m3CComponentManager || !m3CComponentManager->HasStateMachine() || !_Mesh || _Mesh != Mesh) return;
  FGloam3CEvent_MeshNotification Event(this);
  Event.mMesh = _Mesh;
  Event.mValue = _Value;
  Send3CEvent(Event);
}

void AGloamPawn_Hero::StartVNTranslation() {}

void AGloamPawn_Hero::StopVNTranslation() {}

// The states hear of the load before the time measurement is stopped. Their answer is kept in a
// local so that the measurement stops in either case.
UBOOL AGloamPawn_Hero::PreLoadCheckpoint() {
  FGloam3CEvent_PreLoad Event(this);
  const UBOOL bConsumed = Send3CEvent(Event);
  GLoadTimeMeasurement.Stop();
  return bConsumed;
}

void AGloamPawn_Hero::PostLoadCheckpoint() {
  ResetCamera();
  // The hero is reset: focus forgets what it showed.
  if (mFocusComponent) mFocusComponent->DispatchFocusEvent(FGloamHeroResetEvent());
  if (mEquipment) mEquipment->RefreshAfterLoad();
}

// Names APawn and not Super, so an override in a class between the two is not run. With the flag
// set, the rotation the hero already has is written back through SetRotation, so that whatever the
// setter does beyond storing the value happens too.
void AGloamPawn_Hero::CheckDesiredRotation() {
  APawn::CheckDesiredRotation();
  if (mHeroFlags & HEROFLAG_DesiredRotationFix) SetRotation(Rotation);
}

// == New operations ==================================================================================

FLOAT AGloamPawn_Hero::UpdateCameraLevels() {
  // Without a stress component the last chase level stands, and mStressLevel is left as it was.
  if (!mStressComponent) return mChaseLevel;
  mStressLevel = mStressComponent->GetStressLevel();
  mChaseLevel = mStressComponent->GetChaseValue();
  return mChaseLevel;
}

void AGloamPawn_Hero::StartDeathSequence() {
  // Read before it is set, so the log line and the music come once per death. DieAtOnce clears the
  // bit, which lets the next death play them again.
  const UBOOL bFirst = (mHeroFlags & HEROFLAG_DeathStarted) == 0;
  mHeroFlags |= HEROFLAG_DeathStarted;
  if (bFirst) {
    debugf(NAME_Log, TEXT("%s: death sequence"), *GetName());
    PlayHeroMusicEvent(HEROMUSIC_Death);
  }
  // A second death does not replay the music but still asks the death verozada.
  StartDeathVerozada(this, m3CComponentManager && m3CComponentManager->Controller
                               ? m3CComponentManager->Controller->DeathKind
                               : 0);
}

// TRUE means that the menu exists and was open already or has just been asked to open. FALSE
// covers the excluded games as well as a missing UI or menu.
UBOOL AGloamPawn_Hero::OpenDeathMenu() {
  // A challenge-mode game ends instead; an unattended start-up ("NOLOADTIMING") opens no menu.
  if (!GCurrentGameInfo || GCurrentGameInfo->IsChallengeModeGame() || GEngineSwitches.bNoLoadTimeMeasurement) {
    return FALSE;
  }
  UGloamUIComponentManager* UI = GCurrentGameInfo->UIComponentManager;
  auto* Menu = UI ? UI->GetComponent<UGloamUIDeathMenuComponent>(GLOAMUI_DeathMenu) : nullptr;
  if (!Menu) return FALSE;
  // The leading :: picks the global function. Without it the method would call itself, and go on
  // doing so as long as the menu stays closed.
  if (!Menu->IsMenuOpen()) ::OpenDeathMenu();
  return TRUE;
}

UBOOL AGloamPawn_Hero::PlayHeroMusicEvent(INT _Event) {
  UGloamAudioManager* Audio = GCurrentGameInfo ? GCurrentGameInfo->AudioManager : nullptr;
  return Audio && Audio->mMusicManager && Audio->mMusicManager->PlayMusicEvent(_Event);
}

void AGloamPawn_Hero::DieAtOnce() {
  // The answer is ignored on purpose: the hero also dies in games that open no menu, such as
  // challenge mode.
  OpenDeathMenu();
  mHeroFlags &= ~HEROFLAG_DeathStarted;
  // Once only; the health may already be empty (a lethal hit), the pawn is not dead yet then.
  if (!IsDying()) Died(nullptr, Location);
  // Comes after Died, so that sounds started on the hero by his death are stopped as well.
  if (UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice()) Device->StopAllOnActor(this);
}

// Speed as a share of the current maximum, from 0 to 1. With a modifier of 1.5 on a base of 400
// the maximum is 600, so a speed of 300 gives 0.5 and 900 is cut to 1. Velocity.Size() counts the
// vertical part too, so a fall raises the ratio.
FLOAT AGloamPawn_Hero::GetSpeedRatio() const {
  const FLOAT Max = GetMaxSpeedModifier() * APawn::GetMaxSpeed();
  // A modifier or base speed of zero would otherwise lead to a division by zero.
  if (Max < 1e-8f) return 0.f;
  return Clamp(Velocity.Size() / Max, 0.f, 1.f);
}

// Measured from the hero's axis, hence the added radius, and longer the faster he moves. With
// radius 30, slow 20, fast 100 and a speed ratio of 0.5 the result is 30 + 60 = 90. Without
// settings it is the bare radius.
FLOAT AGloamPawn_Hero::GetTraversalProbeDistance() const {
  const FLOAT Radius = CylinderComponent ? CylinderComponent->CollisionRadius : 0.f;
  if (!mHeroSettings) return Radius;
  return Radius + Lerp(mHeroSettings->mProbeDistanceSlow, mHeroSettings->mProbeDistanceFast, GetSpeedRatio());
}

// Blended by the same speed ratio as the distance, but no radius is added, and without settings
// the extent is 0.
FLOAT AGloamPawn_Hero::GetTraversalProbeExtent() const {
  if (!mHeroSettings) return 0.f;
  return Lerp(mHeroSettings->mProbeExtentSlow, mHeroSettings->mProbeExtentFast, GetSpeedRatio());
}

void AGloamPawn_Hero::OnChaseModeChanged(UBOOL _bChased) {
  UClass* EventClass = UGloamSeqEvt_ChaseModeChanged::StaticClass();
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(this, EventClass, Events);
  TArray<INT> Outputs;
  // Output 0 means that a chase has begun, output 1 that it has ended. The numbers are positions
  // among the sequence event's outputs, so reordering those in the event class would swap the two
  // meanings.
  Outputs.AddItem(_bChased ? 0 : 1);
  for (USequenceEvent* Event : Events) Event->CheckActivate(this, this, FALSE, &Outputs);
}

void AGloamPawn_Hero::SetChaseMode(UBOOL _bOn) {
  if (mStressComponent) mStressComponent->SetInChase(_bOn);
}

// == Overrides =======================================================================================

FVector AGloamPawn_Hero::GetPawnViewLocation() const {
  // The camera supplies just an offset, which is added to the hero's present location. Without a
  // game camera the view point falls back to Location itself.
  const AGloamPlayerController* Player = FindGloamPlayerController();
  if (const AGloamCamera* Camera = Player ? Cast<AGloamCamera>(Player->PlayerCamera) : nullptr) {
    return Location + Camera->mEyeOffset;
  }
  return Location;
}

UBOOL AGloamPawn_Hero::OnCustomActionEnded(UGloamCustomAction* _Action) {
  // When the base class does not accept the end of the action, the states are not told and no
  // death follows.
  if (!Super::OnCustomActionEnded(_Action)) return FALSE;
  const BYTE Kind = GetCustomActionKind(_Action);
  // Sets the crouch the hero is already in, so the posture stays the same but is applied again
  // after an action that blended for more than a tenth of a second. Actions with shorter blends
  // skip this.
  if (_Action && (_Action->BlendInTime > 0.1f || _Action->BlendOutTime > 0.1f)) {
    SetCrouched(IsHeroCrouched(), FALSE);
  }
  FGloam3CEvent_CustomActionEnded Ended(this);
  Ended.mAction = _Action;
  Ended.mKind = Kind;
  Send3CEvent(Ended);
  // Done after the event, so the states have heard that the action ended before the hero dies.
  if (Kind == HEROACTION_InstantDeathA || Kind == HEROACTION_InstantDeathB) DieAtOnce();
  return TRUE;
}

void AGloamPawn_Hero::OnInvalidSequence(FName _SequenceName) { Super::OnInvalidSequence(_SequenceName); }

void AGloamPawn_Hero::OnCustomAnimNodeEvent(const FAnimNotifyEventRecord& _Event, INT _NodeIndex) {
  FGloam3CEvent_CustomAnimNode Event(this);
  // The address of the caller's record, good for the length of this call. A state that needs the
  // data later has to copy it.
  Event.mEvent = &_Event;
  Event.mNodeIndex = _NodeIndex;
  Send3CEvent(Event);
}

void AGloamPawn_Hero::SetMeshHidden(UBOOL _bHidden) {
  // Requests to show are dropped here as well as requests to hide, and nothing remembers them, so
  // a caller has to ask again once the bit is cleared.
  if (mHeroStateFlags & HEROSTATEFLAG_FakeForeground) return;
  Super::SetMeshHidden(_bHidden);
  // The held items' visibility depends on the body's, so it is worked out again after the change.
  UpdateHeldItemsVisibility();
}

UBOOL AGloamPawn_Hero::IsCrouched(UGloamAnimNotify_FootOnFloor* /*_Notify*/, BYTE /*_Kind*/, UBOOL /*_bFlag*/) const {
  return IsHeroCrouched();
}

INT AGloamPawn_Hero::FindRoomId(FVector& _OutLocation) { return Super::FindRoomId(_OutLocation); }

void AGloamPawn_Hero::OnRoomChanged(INT _NewRoomId) {
  if (mBroadcastPublisher && mBroadcastPublisher->IsSubscribed()) {
    // Publishes the top byte of the room id. The cast to DWORD makes the shift unsigned:
    // 0x05000012 gives 5, and 0xFF000000 gives 255, where a signed shift would give -1. A move
    // between two rooms with the same top byte is published too.
    mBroadcastPublisher->PublishInteger(BROADCAST_HeroRoomChanged, (INT)(((DWORD)_NewRoomId) >> 24));
  }
}

// Translates a HEROSTATE_ kind into a question to the state machine, so callers need not know the
// state classes. A missing manager or machine answers FALSE, as does a kind without a case here; a
// new kind therefore needs its own case.
UBOOL AGloamPawn_Hero::IsInMovementStateOfKind(INT _Kind) const {
  const FGameStateMachine* Machine = m3CComponentManager ? m3CComponentManager->StateMachine : nullptr;
  auto InState = [Machine](INT _TypeId) { return Machine && Machine->IsInState(_TypeId); };
  switch (_Kind) {
    case HEROSTATE_CornerLock:
      // The outer state stays active under every corner-lock sub-state.
      return IsHeroInCornerLockOuterState(this);
    case HEROSTATE_Dodge: return IsHeroInDodgeCompositeState(this);
    case HEROSTATE_ScriptedMove: return InState(FGloam3CScriptedMoveState::StaticStateTypeId());
    case HEROSTATE_Rope: return InState(FGloam3CState_RopeComposite::StaticStateTypeId());
    case HEROSTATE_RopeSlide: return InState(FGloam3CState_RopeSlide::StaticStateTypeId());
    case HEROSTATE_LandingLight: return InState(FGloam3CLandingLightState::StaticStateTypeId());
    case HEROSTATE_LandingMedium: return InState(FGloam3CLandingMediumState::StaticStateTypeId());
    case HEROSTATE_LandingHeavy: return InState(FGloam3CLandingHeavyState::StaticStateTypeId());
    case HEROSTATE_CrossOver: return InState(FGloamCrossOverState::StaticStateTypeId());
    case HEROSTATE_Fall: return InState(FGloam3CFallState::StaticStateTypeId());
    case HEROSTATE_Slide: return InState(FGloam3CSlideRunState::StaticStateTypeId());
    case HEROSTATE_Rush: return InState(FGloam3CState_Rush::StaticStateTypeId());
    case HEROSTATE_DragNpc: return InState(FGloam3CDragState::StaticStateTypeId());
    case HEROSTATE_MarksmanShot: return InState(FGloam3CBowReleaseState::StaticStateTypeId());
    case HEROSTATE_MarksmanAim: return InState(FGloam3CBowAimState::StaticStateTypeId());
    case HEROSTATE_Ladder: return InState(FGloam3CLadderState::StaticStateTypeId());
    // Read from a counter on the controller and not from a state's type id, so the answer holds as
    // long as the count stays above zero.
    case HEROSTATE_Ghost: return Machine && m3CComponentManager->Controller && m3CComponentManager->Controller->GhostStateCount > 0;
    case HEROSTATE_VNav: return InState(FGloam3CState_VNActive::StaticStateTypeId());
    default:
      return FALSE;
  }
}

FVector AGloamPawn_Hero::Get3CMoveVector() const {
  const FGloam3CController* Controller = m3CComponentManager ? m3CComponentManager->Controller : nullptr;
  return Controller ? Controller->DesiredVelocity : FVector();
}

UBOOL AGloamPawn_Hero::UsesAlternateFootsteps() const { return IsInMovementStateOfKind(HEROSTATE_AlternateFootsteps); }

UBOOL AGloamPawn_Hero::IsInAuxiliaryMoveState() const { return IsInMovementStateOfKind(HEROSTATE_AuxiliaryMove); }

UAkEvent* AGloamPawn_Hero::GetDefaultFootstepSound() {
  // Slot 0 needs both conditions. With the alternate footsteps active but an override of 0, the
  // choice falls through to crouched or standing.
  if (UsesAlternateFootsteps() && m3CComponentManager && m3CComponentManager->mFootstepOverride != 0) {
    return mFootstepSounds[0];
  }
  return IsHeroCrouched() ? mFootstepSounds[2] : mFootstepSounds[1];
}

void AGloamPawn_Hero::OnPawnHit(const FPawnMoveHit& _Hit, FLOAT /*_Drag*/) {
  FGloam3CEvent_PawnHit Event(this);
  Event.mHitNormal = _Hit.Normal;
  Event.mOther = _Hit.Actor;
  Event.mHit = &_Hit;
  Send3CEvent(Event);
}

// == Engine and base-pawn operations ================================================================

FLOAT AGloamPawn_Hero::GetTerminalVelocity() const {
  const UGloamHeroSlideSettings* Slide = mHeroSettings ? mHeroSettings->mSlideSettings : nullptr;
  // A slide sets its own limit, tried in order: the speed its run state wrote, the settings'
  // speed, then the base class's. While SlopeSpeed is still 0 and the settings say 900, the answer
  // is 900; once the state has written 650, it is 650.
  if (IsHeroInSlideState(this)) {
    // The slide's speed for the current slope once its run state has written one.
    const FGloam3CSlide* Move = GetHeroSlideMove(this);
    if (Move && Move->SlopeSpeed > 0.f) return Move->SlopeSpeed;
    if (Slide) return Slide->mSlopeSpeed;
  }
  return Super::GetTerminalVelocity();
}

// Components that keep pointers to animation nodes get them again whenever the nodes are cached;
// without this they would hold nodes of an earlier tree. The hands component searches the mesh
// itself, while mVNComponent is handed the gathered list.
void AGloamPawn_Hero::CacheAnimNodes() {
  Super::CacheAnimNodes();
  HandAnimNodesTo(mAnimationSubTrees);
  HandAnimNodesTo(mAnimationListener);
  if (mHandsComponent) mHandsComponent->FindReachNodeIn(Mesh);
  if (mVNComponent) {
    TArray<UAnimNode*> Nodes;
    UGloamDreskHandsComponent::GatherTreeNodes(Mesh, Nodes);
    mVNComponent->FindReachNode(Nodes);
  }
}

// Lets each living NPC look at a bone of its own choice. A null observer, one that is not an NPC,
// or an NPC dead or about to be destroyed uses bone 0.
FVector AGloamPawn_Hero::GetReferenceBoneLocation(const AActor* _Observer) const {
  if (!mCameraAnimComponent) return GetReferenceBoneLocation();
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(const_cast<AActor*>(_Observer));
  const UBOOL bLiveNPC = NPC && !NPC->IsPendingKillActor() && NPC->Health > 0;
  const INT Bone = bLiveNPC ? NPC->GetSenseHeroBoneNumber() : 0;
  return mCameraAnimComponent->GetBoneMatrix(Bone).GetOrigin();
}

INT AGloamPawn_Hero::GetSensePointCount() const {
  return mCameraAnimComponent ? mCameraAnimComponent->SpaceBases.Num() : 0;
}

// Steps through the bones and wraps round. With 3 of them, 1 leads to 2, 2 back to 0, and -1 or
// less starts at 0. With none it returns 0, for which GetSensePointLocation gives the hero's
// Location; the zero count also has to be kept out of the modulo.
INT AGloamPawn_Hero::GetNextSensePointIndex(INT _Index) const {
  const INT Count = GetSensePointCount();
  return Count > 0 ? (Max(_Index, -1) + 1) % Count : 0;
}

FVector AGloamPawn_Hero::GetSensePointLocation(INT _Index) const {
  if (_Index < 0 || _Index >= GetSensePointCount()) return Location;
  return mCameraAnimComponent->GetBoneMatrix(_Index).GetOrigin();
}

UBOOL AGloamPawn_Hero::CheckStillInWorld() {
  // A hero without a player controller counts as inside the world, so the base class's test
  // against the world's limits is not applied to him.
  if (!FindGloamPlayerController()) return TRUE;
  return Super::CheckStillInWorld();
}

void AGloamPawn_Hero::SetCollision(UBOOL bNewColActors, UBOOL bNewBlockActors, UBOOL bNewIgnoreEncroachers) {
  Super::SetCollision(bNewColActors, bNewBlockActors, bNewIgnoreEncroachers);
  // The dragged NPC takes over the hero's collision while it follows him. The test against this
  // keeps the hero from calling himself without end.
  if (mDragTarget && mDragTarget != this && !mDragTarget->IsPendingKillActor() && IsHeroInDragNpcState(this) &&
      DoesDragTargetFollow()) {
    // The third argument does not repeat the caller's value: it depends on whether the hero is
    // under any physics at the moment.
    mDragTarget->SetCollision(bNewColActors, bNewBlockActors, Physics != PHYS_None);
  }
}

// == Hurt (kept from before) =========================================================================

void AGloamPawn_Hero::TakeGloamDamage(INT _Damage, AController* _InstigatedBy, const FVector& _HitLocation,
                                      const FVector& _Momentum, AActor* _DamageCauser, DWORD _DamageTypeBits) {
  // Two parts: first the health, then the hurt reaction. With a health component, a hit of zero
  // damage or one on a hero whose Health is already 0 skips the first part but can still start a
  // reaction.
  if (!mHealthComponent) {
    APawn::TakeDamage(_Damage, _InstigatedBy, _HitLocation, _Momentum);
  } else if (_Damage > 0 && Health > 0 && !IsPendingKillActor()) {
    // The health component holds the hero's health: the engine's damage goes through it, and the
    // pawn's Health follows.
    FGloamHitDescription Hit;
    Hit.Source = _DamageCauser;
    Hit.mInstigator = _InstigatedBy ? _InstigatedBy->Pawn : nullptr;
    Hit.HitLocation = _HitLocation;
    // SafeNormal turns a zero momentum into a zero direction instead of dividing by its length, so
    // a hit without a push has no direction.
    Hit.HitDirection = _Momentum.SafeNormal();
    Hit.HitTypeSource = UGloamHitReactionSettings::MakeDamage((FLOAT)_Damage, 1.f, _DamageTypeBits);
    mHealthComponent->TakeDamage(Hit);
    // Walking physics holds the pawn to the floor and would lose the upward part of the push, so
    // he has to be falling before the momentum is added.
    if (Physics == PHYS_Walking && _Momentum.Z > 0.f) SetPhysics(PHYS_Falling);
    Velocity += _Momentum;
    eventTakenDamage(_Damage, _InstigatedBy);
    // Health is read after the component has taken the hit, so it shows the result: 30 health
    // against 40 damage arrives here as empty and the hero dies.
    if (Health <= 0) Died(_InstigatedBy, _HitLocation);
  }
  // Tested again because Died above may have led to the hero's destruction.
  if (!mHurtReactionComponent || IsPendingKill()) return;
  FGloamHurtHit Hit;
  Hit.DamageCauser = _DamageCauser;
  Hit.DamageTypeBits = _DamageTypeBits;
  Hit.HitLocation = _HitLocation;
  Hit.HitDirection = _Momentum.SafeNormal();
  mHurtReactionComponent->StartHurtReaction(Hit);
}

// The engine's plain damage call knows neither causer nor type, so the instigator's pawn stands in
// as the causer and the type bits are 0.
void AGloamPawn_Hero::TakeDamage(INT Damage, AController* InstigatedBy, const FVector& HitLocation,
                                 const FVector& Momentum) {
  TakeGloamDamage(Damage, InstigatedBy, HitLocation, Momentum, InstigatedBy ? InstigatedBy->Pawn : nullptr, 0);
}

void AGloamPawn_Hero::ComputeAnimatedVelocity(FLOAT _TimeStep) {
  const FVector Before = Velocity;
  // With root motion the animation sets the speed, so the machine's wish is left out. The test of
  // the previous mode still counts the change-over from RMM_Ignore as ordinary movement, which
  // lets the wished velocity carry that step.
  const UBOOL bRootMotion = Mesh && (Mesh->RootMotionMode == RMM_Velocity || Mesh->RootMotionMode == RMM_Accel) &&
                            Mesh->PreviousRootMotionMode != RMM_Ignore;
  if (!bRootMotion && _TimeStep >= 1e-8f) {
    // What the 3C machine asks for this frame moves the hero, slowed by the smallest speed
    // multiplier (scaled here rather than in the 3C's velocity, which lasts over frames).
    FVector Desired = Get3CMoveVector() * GetSpeedMultiplier();
    // Blocking takes away the horizontal wish and leaves Z alone. The push is added afterwards and
    // so still moves a blocked hero: a wish of (300, 0, 0) becomes (0, 0, 0), and a push of (0,
    // 200, 0) then gives (0, 200, 0).
    if (mHurtReactionComponent && mHurtReactionComponent->HurtReactionBlocksMovement()) {
      Desired.X = 0.f;
      Desired.Y = 0.f;
    }
    if (mHurtReactionComponent && mHurtReactionComponent->IsHurtPushActive()) {
      Desired += mHurtReactionComponent->GetHurtPushVelocity();
    }
    // Applied after the push has been added, so that the stop takes the push into account too.
    ApplyBeamEdgeStop(Desired, _TimeStep);
    SetDesiredVelocity(Desired);
  }
  Super::ComputeAnimatedVelocity(_TimeStep);
  // Nothing has moved in a step of practically no time, so the states are not asked about a
  // change.
  if (_TimeStep < 1e-8f) return;
  // Under root motion the velocity is known only once the base class has run, so the stop works on
  // the result here and not on the wish above.
  if (bRootMotion) ApplyBeamEdgeStop(Velocity, _TimeStep);
  // The movement states see the step's change of velocity and may reshape it (the default state's
  // turn angle and sharp turns).
  if (m3CComponentManager) {
    // Delta is passed by address and the states may rewrite it. Going from (100, 0, 0) to (160, 0,
    // 0) gives a Delta of 60 in X; if a state halves it, the final velocity is (130, 0, 0). An
    // untouched Delta gives back the base class's result.
    FVector Delta = Velocity - Before;
    m3CComponentManager->HandleEvent(FGloamMovementEvent(Before, &Delta, _TimeStep));
    Velocity = Before + Delta;
  }
}

// The hurt reaction is stopped and the health emptied before the base class handles the death, so
// it meets a hero with neither left. The test on mHealth skips the second step when a lethal hit
// has already emptied it.
void AGloamPawn_Hero::Died(AController* Killer, const FVector& HitLocation) {
  if (mHurtReactionComponent) mHurtReactionComponent->AbortHurtReaction();
  // A death that did not come through the health (an instant kill) empties it too.
  if (mHealthComponent && mHealthComponent->mHealth > 0.f) mHealthComponent->SetHealth(0.f, HitLocation);
  Super::Died(Killer, HitLocation);
}

// The tests stand in order of priority and the first that holds wins: a hero hurt while falling
// reports 1, not 5. The code 0 means that none applied. Put a new test where its priority belongs,
// not simply at the end.
INT AGloamPawn_Hero::GetInterruptedPostureCode() const {
  if (mHurtReactionComponent && mHurtReactionComponent->IsHurtReactionActive()) return 1;
  if (mPostureState && mPostureState->IsBusy()) return 2;
  if (IsHeroInClawClimbState(this)) return 4;
  if (IsHeroInFallState(this)) return 5;
  if (UsesAlternateFootsteps()) return 7;
  return 0;
}

// One notify can send two events: a special one for an interrupted animation or a loop end, then
// the general one. The hurt reaction hears the event's name in between.
void AGloamPawn_Hero::OnAnimationEvent(const FAnimNotifyEventRecord& Event, UAnimNotify_AnimationEvent* Notify) {
  Super::OnAnimationEvent(Event, Notify);
  // The base class has already acted on the event and may have destroyed the hero in doing so.
  if (IsPendingKillActor()) return;
  if (Notify && Notify->IsA(UAnimNotify_OnAnimInterruptedEvent::StaticClass())) {
    FGloam3CEvent_Posture Posture(this);
    Posture.mPosture = GetInterruptedPostureCode();
    Send3CEvent(Posture);
  } else if (Notify && Notify->IsA(UAnimNotify_OnAnimLoopEndEvent::StaticClass())) {
    FGloam3CEvent_LoopEnd LoopEnd(this);
    LoopEnd.mEvent = &Event;
    LoopEnd.mNotify = Notify;
    Send3CEvent(LoopEnd);
  }
  if (mHurtReactionComponent) mHurtReactionComponent->OnHurtReactionAnimNotify(Event.EventName);
  FGloam3CEvent_Notify Forward(this);
  Forward.mEvent = &Event;
  Forward.mNotify = Notify;
  static const FName DetachBlackjack(TEXT("DetachBlackjack"));
  // The send must stay on the left of the &&. With the name tested first, the short circuit would
  // keep every other notify from the machine. The blackjack goes back to its rest socket here when
  // no state consumed the notify.
  if (!Send3CEvent(Forward) && Event.EventName == DetachBlackjack) {
    AttachHeldItem(HELDITEM_Blackjack, HELDSOCKET_BlackjackRest, FALSE, FALSE);
  }
}

// == Variations (kept from before) ===================================================================

UGloamHeroMoveSettings* AGloamPawn_Hero::GetMoveSettings() const {
  // The first entry of the right class wins, and null is returned when there is none.
  // ApplyVariation replaces the whole list, so a caller should not keep the pointer beyond that.
  for (UObject* Setting : mSettings) {
    if (UGloamHeroMoveSettings* Move = Cast<UGloamHeroMoveSettings>(Setting)) return Move;
  }
  return nullptr;
}

// A null, dying or empty variation changes nothing. Prepare must come before the first read of the
// variation's lists, and the slot parameters come last because they work on the materials and the
// index set before them.
void AGloamPawn_Hero::ApplyVariation(UGloamHeroVariation* _Variation) {
  if (!_Variation || _Variation->IsPendingKill() || _Variation->IsEmpty()) return;
  _Variation->Prepare();
  mSettings = _Variation->mSettings;
  mMesh = _Variation->mMesh;
  mAttachments = _Variation->mAttachments;
  if (Mesh) {
    for (INT Index = 0; Index < _Variation->mMaterials.Num(); ++Index) {
      // Grows the list to reach Index. With 2 materials on the mesh and 4 in the variation, index
      // 2 adds 2 + 1 - 2 = 1 entry and index 3 one more. Entries beyond the variation's own list
      // keep what they had.
      if (Index >= Mesh->Materials.Num()) Mesh->Materials.AddZeroed(Index + 1 - Mesh->Materials.Num());
      Mesh->Materials(Index) = _Variation->mMaterials(Index);
    }
  }
  // A refused index leaves the previous one in force and is just logged; the rest of the variation
  // still applies.
  if (!SetVariationIndex(_Variation->mVariationIndex)) {
    debugf(NAME_Warning, TEXT("%s: variation %d of %s is not one of the mesh's"), *GetName(), _Variation->mVariationIndex,
           *_Variation->GetName());
  }
  SetMaterialSlotParams(_Variation->mBodyVariation);
}

// The answer is -1 both when no variation is selected and when the mesh is not of the game's own
// class.
INT AGloamPawn_Hero::GetVariationIndex() const {
  const UGloamSkeletalMeshComponent* Game = Cast<UGloamSkeletalMeshComponent>(Mesh);
  return Game ? Game->VariationIndex : -1;
}

UBOOL AGloamPawn_Hero::SetVariationIndex(INT _Index) {
  UGloamSkeletalMeshComponent* Game = Cast<UGloamSkeletalMeshComponent>(Mesh);
  // Clearing the selection succeeds even without a game mesh, since there is then nothing to
  // clear.
  if (_Index == -1) {
    if (Game) Game->VariationIndex = -1;
    return TRUE;
  }
  // The index selects an entry of the game mesh's lists; one that names none is refused here
  // rather than met by every later list query.
  const UGloamSkeletalMesh* Asset = Game ? Cast<UGloamSkeletalMesh>(Game->SkeletalMesh) : nullptr;
  // It is enough for one of the two lists to have the entry. With 3 material sets and 5 socket
  // sets, index 4 is accepted and 5 refused, so code that reads a list by this index must still
  // check that list's own length.
  if (!Asset || _Index < 0 ||
      (!Asset->mVariationMaterials.IsValidIndex(_Index) && !Asset->mVariantSockets.IsValidIndex(_Index))) {
    return FALSE;
  }
  Game->VariationIndex = _Index;
  return TRUE;
}

void AGloamPawn_Hero::SetMaterialSlotParams(const FGloamBodyVariation& _Body) {
  // Stored first because ApplyMaterialSlotParams is handed just the flag. PostBeginPlay passes
  // mBodyVariation itself, so this assignment has to work when both sides are the same object.
  mBodyVariation = _Body;
  UGloamSkeletalMeshComponent* Game = Cast<UGloamSkeletalMeshComponent>(Mesh);
  if (Game) Game->bUseVariantMaterials = mbFirstPersonMode;
  // Seen from outside the whole body is drawn: the third-person materials, no slot section hidden.
  ApplyMaterialSlotParams(mbFirstPersonMode);
}

// Finds the first name not less than _Name, then overwrites an equal entry or inserts before it.
// With A and C stored, setting B stops at index 1 and inserts there, which gives A, B, C; a name
// greater than the others goes to the end.
void AGloamPawn_Hero::SetNamedParameter(FName _Name, INT _Value) {
  INT Index = 0;
  while (Index < mNamedParameterNames.Num() && mNamedParameterNames(Index) < _Name) ++Index;
  if (Index < mNamedParameterNames.Num() && mNamedParameterNames(Index) == _Name) {
    mNamedParameterValues(Index) = _Value;
    return;
  }
  // Both inserts use the same index, which keeps every later value next to its name.
  mNamedParameterNames.InsertItem(_Name, Index);
  mNamedParameterValues.InsertItem(_Value, Index);
}

// _Default lets a caller tell a name that was not set from one stored with the value 0.
INT AGloamPawn_Hero::GetNamedParameter(FName _Name, INT _Default) const {
  for (INT Index = 0; Index < mNamedParameterNames.Num(); ++Index) {
    if (mNamedParameterNames(Index) == _Name) return mNamedParameterValues(Index);
  }
  return _Default;
}

// The animation lengths smart objects time their approach and exit by.
FLOAT AGloamPawn_Hero::GetAnimationLength(FName _StateName) const {
  // A length of 0 stands for no mesh, an empty name or an unknown animation, so callers who time a
  // move by it have to cope with zero. The length is the sequence's own, without regard to a play
  // rate.
  const UAnimSequence* Sequence = Mesh && !_StateName.IsNone() ? Mesh->FindAnimSequence(_StateName) : nullptr;
  return Sequence ? Sequence->SequenceLength : 0.f;
}
