// The player character's pawn: the one actor the player steers. It turns what happens to it into
// 3C events for its 3C component manager, owns its posture (standing, crouched), its collision
// sizes, speed limits, stair smoothing, teleports and its checkpoint record, and waits with its
// physics until the levels it stands in are in the world.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamBarkManager.h"
#include "GloamElements.h"
#include "GloamExtraStashContent.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamHeroComponents.h"
#include "GloamHeroHeldItems.h"
#include "GloamHeroSettings.h"
#include "GloamTraversalResult.h"
#include "GloamPawn.h"

class AGloamPlayerController;
class FArchive;
class Gloam3CEvent;
class UGloam3CComponentBase;
class UGloam3CComponentManager;
class UGloamCameraAimComponent;
class UGloamDashComponent;
class UGloamLockToNPCComponent;
class UGloamDefault3CComponent;
class UGloamHeadHeightComponent;
class UGloamTargetingComponent;
class UGloamDreskHandsComponent;
class UGloamDreskVNComponent;
class UGloamEquipment;
class UGloamFirstPersonBody;
class UGloamFocusModeComponent;
class UGloamHeroSettings;
class UGloamHeroVariation;
class UGloamInteractionComponent;
class UGloamMarksmanComponent;
class UGloamShakeSystemComponent;
class UDynamicLightEnvironmentComponent;
class UGloamCloakComponent;
class UGloamWeaponSelectorComponent;
class UGloamLightSensorComponent;
class UGloamEyeComponent;
class UGloamRotationControl;
class UGloamStaminaComponent;
class UGloamBasedMovementComponent;
class UGloamTakedownComponent;
class UGloamPlayerLookAtController;
class AGloamPawn_NPC;
class UGloamDreskStressComponent;
class UGloamRope;
struct FCheckResult;
class USkeletalMeshComponent;
class UGloamXPSettings;
class UGloamCameraAnimComponent;
class UParticleSystemComponent;
class UBroadcastPublisher;
class AGloamPawn_NPC;
class UGloamHitReactionSettings;
class UGloamHitReactionSystemComponent;
class UGloamUpgradeManagerBase;
class UGloamUpgrades;
class UGloamNotifierQueuerComponent;
class UHUDMapDataComponent;
class UGloamSeqAct_Teleport;
class USequenceAction;
class UAkEvent;
class UAnimSet;
class UAnimTree;
class UGloamAnimationSubTreesComponent;
class UGloamHeroSoundSettings;
class UGloamProxyLightSettings;
class UMeshComponent;
class UParticleSystem;
class UParticleSystemComponent;
class USkeletalMesh;
struct FGloamSOItemHandle;
struct FParticleSysParam;

// Bits of AGloamPawn_Hero::mHeroFlags.
inline constexpr DWORD HEROFLAG_DebugVelocity = 1u << 0;
inline constexpr DWORD HEROFLAG_BodyHiddenExternal = 1u << 1;
inline constexpr DWORD HEROFLAG_SpeedScaleActive = 1u << 2;
inline constexpr DWORD HEROFLAG_MaterialBlending = 1u << 3;
inline constexpr DWORD HEROFLAG_HitsIgnored = 1u << 4;
inline constexpr DWORD HEROFLAG_DeathStarted = 1u << 5;
inline constexpr DWORD HEROFLAG_LedgeFound = 1u << 6;
// Set while the hero lets go of a ladder at its bottom.
inline constexpr DWORD HEROFLAG_LadderDrop = 1u << 8;
inline constexpr DWORD HEROFLAG_Hanging = 1u << 9;
// The edge stop holds him at a ledge this frame.
inline constexpr DWORD HEROFLAG_AtLedge = 1u << 10;
inline constexpr DWORD HEROFLAG_AimHelperUpdate = 1u << 11;
inline constexpr DWORD HEROFLAG_Crouched = 1u << 12;
inline constexpr DWORD HEROFLAG_StandingSpaceFree = 1u << 13;
inline constexpr DWORD HEROFLAG_HiddenByElement = 1u << 14;
inline constexpr DWORD HEROFLAG_YawCorrection = 1u << 15;
// The traversal sweep draws its probes; the last stand check found room only in the low stance.
inline constexpr DWORD HEROFLAG_DebugTraversal = 1u << 17;
inline constexpr DWORD HEROFLAG_LowStanceTop = 1u << 18;
inline constexpr DWORD HEROFLAG_DesiredRotationFix = 1u << 21;
inline constexpr DWORD HEROFLAG_DutyArea = 1u << 24;
inline constexpr DWORD HEROFLAG_HiddenFromAI = 1u << 25;
// The exception to HEROFLAG_HiddenFromAI, and the smart-object camera being on.
inline constexpr DWORD HEROFLAG_AIVisibilityException = 1u << 26;
inline constexpr DWORD HEROFLAG_SmartObjectCamera = 1u << 27;
inline constexpr DWORD HEROFLAG_OwnBarksOnly = 1u << 28;
inline constexpr DWORD HEROFLAG_StairSmoothing = 1u << 30;
// The traversal checks skip the drop beyond an edge.
inline constexpr DWORD HEROFLAG_NoDropCheck = 1u << 31;
// The entries of AGloamPawn_Hero::mUpgradeManagers.
inline constexpr INT HEROUPGRADES_First = 0;
inline constexpr INT HEROUPGRADES_Second = 1;
inline constexpr INT HEROUPGRADES_Third = 2;
// Bits of AGloamPawn_Hero::mHeroStateFlags.
inline constexpr DWORD HEROSTATEFLAG_PhysicsInitialised = 1u << 0;
inline constexpr DWORD HEROSTATEFLAG_FakeForeground = 1u << 1;
inline constexpr DWORD HEROSTATEFLAG_MotionAimAllowed = 1u << 3;
inline constexpr DWORD HEROSTATEFLAG_VRCameraActive = 1u << 4;
inline constexpr DWORD HEROSTATEFLAG_VRCalibrate = 1u << 5;
inline constexpr DWORD HEROSTATEFLAG_VRCalibrateResetsPitchRoll = 1u << 6;
// Burn effects go on the hands and feet (not the forearms, feet and spine); the hero starts in god
// mode.
inline constexpr DWORD HEROSTATEFLAG_BurnOnHandsAndFeet = 1u << 7;
inline constexpr DWORD HEROSTATEFLAG_StartInGodMode = 1u << 8;
// The hero plays an alternate gameplay (lock picking).
inline constexpr DWORD HEROSTATEFLAG_AlternateGameplay = 1u << 2;
// The hero rides an assembly line.
inline constexpr DWORD HEROSTATEFLAG_OnAssemblyLine = 1u << 21;
// AGloamPawn_Hero::mMaterialBlendDirection.
inline constexpr BYTE HEROBLEND_In = 0;
inline constexpr BYTE HEROBLEND_Out = 1;
// The music event the hero's first death sequence plays.
inline constexpr INT HEROMUSIC_Death = 59;
// The game-state bits (word 0 of the engine object's game-state words) the hero keeps: its
// physics is not one that stands on or follows something; it stands on a moving base; its base is
// a mover.
inline constexpr DWORD GAMESTATEBIT_HeroFreePhysics = 5;
inline constexpr DWORD GAMESTATEBIT_HeroOnMovingBase = 8;
inline constexpr DWORD GAMESTATEBIT_HeroOnMover = 11;
// The message-bus channel of the hero's room changes (the room id's highest byte).
inline constexpr INT BROADCAST_HeroRoomChanged = 0x20D0004;
// The player controller's flag (mControllerFlags) that keeps teleports from telling the 3C.
inline constexpr DWORD GLOAMPLAYER_SilentTeleport = 1u << 13;
// Custom action kinds whose end kills the hero at once.
inline constexpr BYTE HEROACTION_InstantDeathA = 57;
inline constexpr BYTE HEROACTION_InstantDeathB = 63;

// The hero's checkpoint record as the checkpoints carry it: the bytes the hero writes and reads.
struct FGloamHeroCheckpointRecord {
  TArray<BYTE> Bytes;
};
DECLARE_STRUCT(FGloamHeroCheckpointRecord)

// A scripted action request waiting for the 3C core, which copies it into its own record once
// mReference is set.
struct FGloamPendingActionRequest {
  BYTE mKind = 1;
  UObject* mReference = nullptr;
  INT mCounters[2] = {0, 0};
  DWORD mFlags = 0;

  UBOOL IsPending() const { return mReference != nullptr; }
  // Kind 1, no reference, counters 0, flag bit 0 clear (the other flag bits stay).
  void Reset() {
    mKind = 1;
    mReference = nullptr;
    mCounters[0] = mCounters[1] = 0;
    mFlags &= ~1u;
  }
};
DECLARE_STRUCT(FGloamPendingActionRequest)

// The VR camera's values: the head position and rotation read this frame, the head rotation
// relative to the calibration, and the calibration position and rotation (rotation units).
struct FGloamHeroVRValues {
  FVector HeadPosition;
  FRotator HeadRotation;
  FRotator RelativeRotation;
  FVector CalibrationPosition;
  FRotator CalibrationRotation;
};
DECLARE_STRUCT(FGloamHeroVRValues)

// A value blended to a target over a time (the stair smoothing of the view).
struct FGloamBlendedFloat {
  FLOAT Value = 0.f;
  FLOAT Target = 0.f;
  FLOAT TimeLeft = 0.f;
  UBOOL bRunning = FALSE;

  void Start(FLOAT _From, FLOAT _To, FLOAT _Time);
  // Keeps the remaining time.
  void Retarget(FLOAT _To) { Target = _To; }
  // Advances by _DeltaTime; the value reaches the target when the time is up.
  void Advance(FLOAT _DeltaTime);
  void Reset() { *this = FGloamBlendedFloat(); }
};
DECLARE_STRUCT(FGloamBlendedFloat)

// Section and material indices of the hero's body: the material-slot sections, the sections the
// current variation hides, and the sections and materials hidden for external views.
struct FGloamBodyVariation {
  TArray<INT> mMaterialSlotParams;
  TArray<INT> mVariationHiddenSections;
  TArray<INT> mHiddenSections;
  TArray<INT> mHiddenMaterials;
};
DECLARE_STRUCT(FGloamBodyVariation)

// How the HUD fades the highlight of the NPCs the combat code marks: seconds in, seconds out and
// the full strength.
struct FGloamHeroHighlightSettings {
  FLOAT FadeInTime = 0.3f;
  FLOAT FadeOutTime = 0.6f;
  FLOAT FullValue = 1.f;
};
DECLARE_STRUCT(FGloamHeroHighlightSettings)

class AGloamPawn_Hero : public AGloamPawn,
                        public IGloamHitReactionSystemInterface,
                        public BroadcastReceiver,
                        public IGloamBarkRequesterInterface,
                        public IGloamElementProbeListener {
  DECLARE_CLASS(AGloamPawn_Hero, AGloamPawn, CLASS_Config, GloamGame)

public:
  AGloamPawn_Hero();
  // A hero made from his archetype takes its body (HeroMesh0) as his mesh.
  void PostInitProperties() override;

  UBOOL IsNotAuthority() const override { return Role < ROLE_Authority; }
  // The claw the hero climbs with while it is out (null otherwise): claw sounds play where it is.
  AActor* mClawObject = nullptr;
  FGloamHeroHighlightSettings mHighlightSettings;

  // == State =======================================================================================
  UGloam3CComponentManager* m3CComponentManager = nullptr;
  UGloamHeroSettings* mHeroSettings = nullptr;
  UGloamXPSettings* mXPSettings = nullptr;
  DWORD mHeroFlags = 0;
  DWORD mHeroStateFlags = 0;
  // The walk a level script's narrative walk holds him to; -1: none.
  FLOAT mNarrativeWalkValue = -1.f;
  // The vertical-navigation rope actor and its class.
  AActor* mVNRope = nullptr;
  // The rope the hero rappels on.
  UGloamRope* mRope = nullptr;
  UClass* mVNRopeClass = nullptr;
  // Proxy-light settings of the two light set-ups.
  UGloamProxyLightSettings* mLightSettingsDefault = nullptr;
  UGloamProxyLightSettings* mLightSettingsAlternate = nullptr;
  // The hero's proxy light in the light manager; -1 when none.
  INT mProxyLightHandle = -1;
  UGloamDreskStressComponent* mStressComponent = nullptr;
  // The hero's own sound events (pick-ups by weight class, the light-state switch, ...).
  UGloamHeroSoundSettings* mSoundSettings = nullptr;
  // The zone actor that set the last outside/inside audio switch.
  AActor* mLastAudioZone = nullptr;
  // Which proxy-light set-up was applied last: 0 before any, then HEROLIGHTSTATE_Default or
  // HEROLIGHTSTATE_Alternate.
  BYTE mLightState = 0;
  BYTE mMaterialBlendDirection = HEROBLEND_In;
  // The physics mode to take once the hero is placed (SetPhysics before placement stores it here).
  BYTE mPendingPhysics = PHYS_Walking;
  // The streaming level the hero waits for before it is placed (None: those whose volumes hold
  // it); cleared once it is placed.
  FName mRequiredLevelName;
  // The contextual action of the point of interest in view (None: none); the POI manager keeps it.
  FName mPOIActionName;
  BYTE mDragMode = 0;
  // Factor on the maximum speed while HEROFLAG_SpeedScaleActive is set.
  FLOAT mSpeedScale = 1.f;
  // Footstep-noise countdown and period.
  FLOAT mNoiseTimer = 0.f;
  FLOAT mNoiseInterval = 0.3f;
  // Countdown, period and radius of the presence notice to monster NPCs.
  FLOAT mPresenceTimer = 0.f;
  FLOAT mPresenceInterval = 1.f;
  FLOAT mPresenceRadius = 1000.f;
  // Holder of the hero's navigation agent (room lookups).
  UObject* mNavigationHolder = nullptr;
  // The first-person material blend: current value in [0, 1] and its duration.
  FLOAT mMaterialBlend = 0.f;
  FLOAT mMaterialBlendDuration = 1.f;
  // The 3C component that owns the animation sub-trees and hand sockets, and a second object
  // handed the mesh's animation data (CacheAnimNodes).
  UGloamAnimationSubTreesComponent* mAnimationSubTrees = nullptr;
  UObject* mAnimationListener = nullptr;
  UGloamMarksmanComponent* mMarksmanComponent = nullptr;
  // The player's camera shakes and rumble; no shake starts while mbNoCameraShake is set.
  UGloamShakeSystemComponent* mShakeSystem = nullptr;
  BITFIELD mbNoCameraShake : 1 = 0;
  // The time the projectile code leads a target by while combat or marksman focus runs; below 0
  // the projectile code takes its own.
  FLOAT mProjectilePrediction = -1.f;
  // The 3C object asked first when the posture code is computed (busy: posture code 2).
  UGloam3CComponentBase* mPostureState = nullptr;
  // Answers reference bone locations by bone number (GetReferenceBoneLocation); its state machine's
  // tested state is what IsCameraStateInactive asks.
  UGloamCameraAnimComponent* mCameraAnimComponent = nullptr;
  UGloamHealthComponent* mHealthComponent = nullptr;
  // 0 while not chased; 1 hunted but not perceived, 2 chased and perceived (the AI's chase and
  // boss situations).
  BYTE mChaseState = 0;
  // Seconds in the chase (0 when nobody can reach him) and seconds perceived without a break.
  NOT_REFLECTED FLOAT mTimeInChase = 0.f;
  NOT_REFLECTED FLOAT mSeenTime = 0.f;
  // The health upgrade manager (the max-health lists and the single max-health upgrade).
  UGloamUpgradeManagerBase* mHealthUpgradeManager = nullptr;
  // Where he feels the elements: six probes at the sockets of his body (what sustains his burning).
  UGloamElementProbeComponent* mElementProbe = nullptr;
  FName mElementProbeSockets[6];
  UGloamStaminaComponent* mStaminaComponent = nullptr;
  // What authored guidance lies around him, read once a frame on demand.
  class UGloamEnvironmentProbeComponent* mEnvironmentProbe = nullptr;
  UGloamBasedMovementComponent* mBasedMovementComponent = nullptr;
  // The smallest floor-normal z a falling hero slides on, and how long it has slid.
  FLOAT mSlopeSlideMinNormalZ = 0.3f;
  FLOAT mSlideTime = 0.f;
  // The UI notifier queue for pick-up notifications.
  UGloamNotifierQueuerComponent* mNotifierQueuer = nullptr;
  // The HUD's map data: its publisher tells the inventory's listeners that a challenge begins.
  UHUDMapDataComponent* HUDMapDataComponent = nullptr;
  UGloamFocusModeComponent* mFocusComponent = nullptr;
  // Switched off when the hero leaves the world.
  UParticleSystemComponent* mFXComponent = nullptr;
  UGloamEquipment* mEquipment = nullptr;
  // How its hits' damage is read, and the hit types it reacts to; made on first use.
  UGloamHitReactionSettings* mHitReactionSettings = nullptr;
  UGloamHitReactionSystemComponent* mHitReactionComponent = nullptr;
  UGloamHurtReactionComponent* mHurtReactionComponent = nullptr;
  // The upgrade list read for damage scaling.
  UObject* mDamageUpgrades = nullptr;
  // A scripted action request waiting for the 3C core.
  FGloamPendingActionRequest mPendingActionRequest;
  // Location followed with a lag, and the lag in the hero's local frame.
  FVector mSmoothedLocation;
  FVector mLocalLag;
  // Camera pitch in degrees, the pitch over 90 in [-1, 1], the camera's yaw offset from the hero.
  FLOAT mViewPitchDegrees = 0.f;
  FLOAT mViewPitchRatio = 0.f;
  FLOAT mViewYawOffset = 0.f;
  // Camera animation values written each frame (UpdateCameraLevels writes the stress and chase
  // levels).
  FLOAT mStressLevel = 0.f;
  FLOAT mIdleCameraToggled = 0.f;
  FLOAT mChaseLevel = 0.f;
  FLOAT mSixthSenseCamera = 0.f;
  UGloamRotationControl* mRotationControl = nullptr;
  // Timed speed multipliers and their remaining times, kept in step (value i runs out after time i).
  TArray<FLOAT> mSpeedMultipliers;
  TArray<FLOAT> mSpeedMultiplierTimes;
  // Updated each frame while HEROFLAG_AimHelperUpdate is set.
  UObject* mAimHelper = nullptr;
  UGloamInventorySystem* mInventory = nullptr;
  // Read for noise, focus and damage values: the first scales footstep noise and absorbed hits, the
  // second focus-mode noise, the third trap-arrow damage.
  UGloamUpgradeManagerBase* mUpgradeManagers[3] = {nullptr, nullptr, nullptr};
  // What the AI combat and reaction behaviours add to and compare with their thresholds; the hero's
  // hit handling resets it.
  FLOAT mCombatAccumulator = 0.f;
  UGloamFirstPersonBody* mFirstPersonBody = nullptr;
  UGloamInteractionComponent* mInteractionComponent = nullptr;
  // Footstep sounds: alternate, standing, crouched.
  UAkEvent* mFootstepSounds[3] = {nullptr, nullptr, nullptr};
  // One-frame factor on the speed RTPC, back to 1 each frame.
  FLOAT mRTPCScale = 1.f;
  // Told of rotations (and collision switches) while an NPC is dragged.
  AActor* mDragTarget = nullptr;
  // The body the hero holds while dragging.
  AActor* mHeldNPC = nullptr;
  // The stair-step smoothing of the view, and how long a step's blend takes.
  FGloamBlendedFloat mStairSmoothing;
  FLOAT mStairSmoothingTime = 0.15f;
  FGloamBodyVariation mBodyVariation;
  // Speed of the moving base the hero stands on.
  FLOAT mMovingBaseSpeed = 0.f;
  UBroadcastPublisher* mBroadcastPublisher = nullptr;
  // The VR camera's calibration values.
  FGloamHeroVRValues mVRValues;
  // Kismet events activated once all the hero's components are ready, then dropped.
  TArray<UObject*> mResetListeners;
  // The level name teleports store, which the checkpoint record prefers.
  FName mStoredLevelName;
  // The hero's broadcast subscriber, which its receiver leaves when the hero leaves the world.
  UBroadcastSubscriber* mBroadcastSubscriber = nullptr;
  // The view rotation the hero gave its player controller last (UpdateViewRotation).
  FRotator mViewRotation;
  // The filters his look and his move input pass through (none: the input as it is).
  class UGloamActionFilter* mLookInputFilter = nullptr;
  class UGloamActionFilter* mMoveInputFilter = nullptr;
  // While HEROFLAG_YawCorrection is set the player's turn goes to this yaw, less the two offsets.
  INT mCorrectionYaw = 0;
  INT mCorrectionYawOffsets[2] = {0, 0};

  // -- State of the hurt reactions and the variations (kept from before) --------------------------
  // The push speed of the hero's 3C state (-1: no push), and the state's mode value.
  FLOAT mPushSpeed = -1.f;
  BYTE m3CStateMode = 0;
  // The hero sees through its own eyes (the camera is its head).
  BITFIELD mbFirstPersonMode : 1 = 1;
  // How far under the view a first-person hit's blood sprays.
  FLOAT mHurtSprayViewDistance = 20.f;
  // The hero's settings objects, its mesh and what is attached to it, as its variation set them.
  TArray<UObject*> mSettings;
  USkeletalMesh* mMesh = nullptr;
  TArray<UObject*> mAttachments;
  // Whether a variation may be applied now; the hero's state update decides.
  BITFIELD mbVariationAllowed : 1 = 1;
  // Named integer parameters of the hero's animation and UI ("Giver_bScreenPosCenter"), sorted
  // by name.
  TArray<FName> mNamedParameterNames;
  TArray<INT> mNamedParameterValues;
  // How long the support probes have found too little (read and written by the mover).
  FLOAT mUnsupportedTime = 0.f;
  BITFIELD mbSuppressSupportProbes : 1 = 0;

  // == Lookup ======================================================================================
  // The Controller as the game's player controller; any other Controller is fatal ("Cast of %s to
  // %s failed"). Only for a hero the player possesses.
  AGloamPlayerController* GetGloamPlayerController() const;
  // The Controller as the game's player controller, or null.
  AGloamPlayerController* FindGloamPlayerController() const;

  // == Script natives ==============================================================================
  // While set, SetMeshHidden leaves the mesh alone.
  SCRIPT_NATIVE(void, ForceRenderToFakeForeground, (UBOOL _bForce, INT _A, INT _B))
  SCRIPT_NATIVE(void, SetTakedownToDrag, (BYTE _Mode))
  SCRIPT_NATIVE(void, SetMotionAimAllowed, (UBOOL _bAllowed))
  SCRIPT_NATIVE(void, CheatUnlockAllUpgrades, ())
  SCRIPT_NATIVE(UGloam3CComponentManager*, Get3CComponentManager, ())
  SCRIPT_NATIVE(void, ResetCamera, ())
  // Always TRUE.
  SCRIPT_NATIVE(UBOOL, NotifyLanded, (FVector _HitNormal, AActor* _FloorActor, UPrimitiveComponent* _FloorComponent,
                                      FVector _FloorLocation))
  // Moves the hero to the first usable object of the action's "Destination" link.
  SCRIPT_NATIVE(void, PerformTeleport, (UGloamSeqAct_Teleport * _Action, UBOOL _bEnablePhysics))
  // The engine's Bump and HitWall events, which return nothing; the 3C manager's answer comes back
  // from SendBump and SendWallHit.
  SCRIPT_NATIVE(void, Bump, (AActor * _Other, UPrimitiveComponent* _OtherComponent, FVector _HitNormal))
  SCRIPT_NATIVE(void, HitWall, (FVector _HitNormal, AActor* _Wall, UPrimitiveComponent* _WallComponent))
  UBOOL SendBump(AActor* _Other, UPrimitiveComponent* _OtherComponent, const FVector& _HitNormal);
  UBOOL SendWallHit(const FVector& _HitNormal, AActor* _Wall, UPrimitiveComponent* _WallComponent);
  SCRIPT_NATIVE(void, SetAnimationDrivenLocomotion, (UBOOL _bOn))
  // Both go to the 3C once it has its state machine.
  SCRIPT_NATIVE(void, RootMotionExtracted, (USkeletalMeshComponent * _Mesh, INT _A, INT _B, FLOAT _Value))
  SCRIPT_NATIVE(void, OnAnimMeshSpacePoseReady, (USkeletalMeshComponent * _Mesh, FLOAT _Value))
  SCRIPT_NATIVE(void, StartVNTranslation, ())
  SCRIPT_NATIVE(void, StopVNTranslation, ())
  // The checkpoints' record functions (the class's "CheckpointRecord" structure).
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FGloamHeroCheckpointRecord & _Record))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (FGloamHeroCheckpointRecord & _Record))
  // The record's bytes; its capacity is shrunk to its length.
  void WriteCheckpointRecord(TArray<BYTE>& _Record);
  // FALSE, leaving the hero as it was, for a record too short or damaged. A crouched hero comes
  // back crouched at the place it stands; the running move resumes from the next 3C tick.
  virtual UBOOL LoadCheckpointRecord(const TArray<BYTE>& _Record);
  // Writes the record through the archive (its byte order applies to the raw values).
  void SerializeCheckpointRecord(FArchive& Ar);
  SCRIPT_NATIVE(UBOOL, PreLoadCheckpoint, ())
  SCRIPT_NATIVE(void, PostLoadCheckpoint, ())
  SCRIPT_NATIVE(void, CheckDesiredRotation, ())

  // == New operations ==============================================================================
  // Copies the stress component's stress and chase levels; answers the chase level.
  virtual FLOAT UpdateCameraLevels();
  virtual void StartDeathSequence();
  // Death without a death sequence (instant kills, custom action kinds 57 and 63).
  virtual void DieAtOnce();
  // |Velocity| over the maximum speed of the current physics, in [0, 1].
  virtual FLOAT GetSpeedRatio() const;
  virtual FLOAT GetTraversalProbeDistance() const;
  virtual FLOAT GetTraversalProbeExtent() const;
  // Activates the hero's chase-mode events: output 0 when the chase starts, 1 when it ends.
  virtual void OnChaseModeChanged(UBOOL _bChased);
  // The chase-mode component (its stress component) enters or leaves the chase.
  void SetChaseMode(UBOOL _bOn);

  // The first step of BeginDestroy; nothing in this class.
  virtual void PreBeginDestroy() {}

  // == Engine and base-pawn operations the data model answers ======================================
  // The 3C slide settings' limit while sliding; else the engine's.
  FLOAT GetTerminalVelocity() const override;
  // The base, then the animation sub-trees' owner and the animation listener.
  void CacheAnimNodes() override;
  // The bone the observing NPC senses, from mCameraAnimComponent (bone 0 for any other observer);
  // the base's reference bone without that component.
  using AGloamPawn::GetReferenceBoneLocation;
  FVector GetReferenceBoneLocation(const AActor* _Observer) const override;
  // The points the critters sense him by, one a frame in turn: the bones of mCameraAnimComponent
  // (none without it). The next index wraps; a point of an empty set is his location.
  INT GetSensePointCount() const;
  INT GetNextSensePointIndex(INT _Index) const;
  FVector GetSensePointLocation(INT _Index) const;
  // Then, while an NPC is dragged and its body follows, the same switch on mDragTarget.
  void SetCollision(UBOOL bNewColActors, UBOOL bNewBlockActors, UBOOL bNewIgnoreEncroachers) override;
  // Only a hero the game's player controls is killed by the kill height.
  UBOOL CheckStillInWorld() override;
  // The 3C's drag data: the dragged body follows the hero's collision (nothing drags yet).
  virtual UBOOL DoesDragTargetFollow() const { return FALSE; }
  // The death menu of an instant death; FALSE when none opens (no menu, a challenge-mode game,
  // or an unattended start-up).
  UBOOL OpenDeathMenu();
  // An animation asks the hands to blend to another state: the hands logic takes the pending
  // request with its time and state.
  void RequestHandsBlend(FLOAT _BlendTime, BYTE _HandsState) {
    mbHandsBlendPending = TRUE;
    mHandsBlendTime = _BlendTime;
    mHandsBlendState = _HandsState;
  }
  NOT_REFLECTED UBOOL mbHandsBlendPending = FALSE;
  NOT_REFLECTED FLOAT mHandsBlendTime = 0.f;
  NOT_REFLECTED BYTE mHandsBlendState = 0;
  // Plays the music event on the game's music manager; FALSE without one.
  static UBOOL PlayHeroMusicEvent(INT _Event);

  // -- Takedowns ------------------------------------------------------------------------------------
  UGloamTakedownComponent* mTakedownComponent = nullptr;
  // Where the hero's gaze is held (smart objects start and stop it).
  UGloamPlayerLookAtController* mLookAtController = nullptr;

  // == Posture and collision =======================================================================
  // FALSE, changing nothing, while a custom action runs.
  virtual UBOOL SetCrouched(UBOOL _bCrouch, UBOOL _bInstant);
  virtual void ApplyCrouchedCollision();
  FVector GetStandingCollisionExtent() const override;
  FVector GetCrouchedCollisionExtent() const override;
  FVector GetStandingCenter() const { return GetStandingCenterAt(Location); }
  FVector GetStandingCenterAt(const FVector& _Point) const;
  FVector GetCrouchedCenter() const;
  // 0 in the corner lock or an interaction, else 1 crouched, else 2.
  virtual INT GetPostureCode() const;
  virtual void SetHanging(UBOOL _bOn);
  UBOOL CanStandUp() const { return (mHeroFlags & HEROFLAG_StandingSpaceFree) != 0; }
  UBOOL IsHeroCrouched() const { return (mHeroFlags & HEROFLAG_Crouched) != 0; }
  // The low-ceiling test, each frame: locks "Crouch_Exit" while a crouched hero has no room.
  virtual void UpdateCrouchCeiling();
  // The probes ahead of a crouched hero: a crawl space (ceiling just above, wide enough) and
  // something at the height above its head.
  void ProbeCrouchSpaceAhead(UBOOL& _bOutCrawl, UBOOL& _bOutOverhead) const;
  // In the vertical navigation with a traversal move under a low ceiling.
  UBOOL IsVNavUnderLowCeiling() const;

  // == Speed =======================================================================================
  void AddSpeedMultiplier(FLOAT _Value, FLOAT _Time);
  void ClearSpeedMultipliers();
  // The smallest multiplier; 1 without one.
  FLOAT GetSpeedMultiplier() const;
  // The maximum speed modifier: the engine's, the speed scale, and the crouch cap.
  virtual FLOAT GetMaxSpeedModifier() const;
  // The engine's speed for the current mode times the modifier.
  FLOAT GetMaxSpeed() const override;
  // The 3C controller's crouch speed.
  FLOAT GetCrouchSpeed() const;
  UBOOL IsMovingSlowly() const override;

  // == Teleports and physics =======================================================================
  // TeleportTo, then SetPhysicsEnabled.
  virtual UBOOL TeleportToPoint(const FVector& _Location, const FRotator& _Rotation, UBOOL _bRotate, UBOOL _bNoCheck,
                                UBOOL _bEnablePhysics);
  // A far move there; FALSE, nothing else happening, when it fails.
  virtual UBOOL TeleportHeroTo(const FVector& _Location, const FRotator& _Rotation, UBOOL _bRotate, UBOOL _bNoCheck);
  virtual void SetPhysicsEnabled(UBOOL _bEnable);
  // Before placement only the mode is stored (mPendingPhysics).
  void SetPhysics(EPhysics _NewPhysics, AActor* _NewFloor = nullptr,
                  const FVector& _NewFloorV = FVector(0.f, 0.f, 1.f)) override;
  // The placement step after spawning (the pawn physics' wait step), tried each frame until the
  // levels the hero waits for are in; then the pending physics applies, on the floor found below
  // (walking without one becomes falling).
  virtual void UpdateInitialPlacement();
  UBOOL IsPlaced() const { return (mHeroStateFlags & HEROSTATEFLAG_PhysicsInitialised) != 0; }
  void PerformPhysics(FLOAT DeltaSeconds) override;
  // Only the base and posture offsets while the player looks through the hero's eyes.
  FLOAT GetTotalTranslationZ() const override;
  // Direct velocity: the 3C move vector times the speed multiplier, the engine's computation
  // skipped, while the 3C asks for it or a scripted move runs.
  void CalcVelocity(FLOAT _DeltaSeconds, FLOAT _MaxSpeed, FLOAT _Friction, UBOOL _bBrake = TRUE) override;
  // The traversal sweep with the velocity; then the view rotation.
  void NotifyStuck(const FPawnMoveHit& _StuckHit) override;
  void PreRotationHook(FLOAT _TimeStep) override;
  // The look input of the frame in rotation units (pitch, yaw).
  FRotator GetViewRotationInput(FLOAT _DeltaTime) const;
  // The player input runs it each input frame, before it offers the frame's actions; the hero
  // itself has nothing to do there yet.
  virtual void TickPlayerInput(FLOAT /*_DeltaTime*/) {}
  // The player controller follows the 3C's desired rotation, or the hero's while the mesh's root
  // motion turns it; the result is the pawn's view rotation.
  void UpdateViewRotation(FLOAT _DeltaTime);

  // -- What the 3C controller answers (its moves are not here yet: nothing asked) ---------------
  // The traversal query holds a move that reports a low ceiling.
  virtual UBOOL IsTraversalMoveUnderLowCeiling() const { return FALSE; }
  // The active move asks for a direct velocity, and the 3C move vector.
  virtual UBOOL Is3CDirectVelocityAsked() const { return FALSE; }
  // The 3C controller's desired velocity (what a scripted move asks for); zero without one.
  virtual FVector Get3CMoveVector() const;
  // The desired rotation after the frame's look input; FALSE without one.
  virtual UBOOL Get3CDesiredRotation(const FRotator& /*_InputDelta*/, FRotator& /*_OutRotation*/) const {
    return FALSE;
  }
  // The player controller shows the hero's own view.
  virtual UBOOL IsViewedInFirstPerson() const { return FALSE; }
  // Stair smoothing, from the physics update: a rise since the previous frame (OldZ) that walking
  // the steepest walkable slope cannot explain starts a blend of the view; each frame advances it.
  void StartStairSmoothing(FLOAT _DeltaTime);
  void UpdateStairSmoothing(FLOAT _DeltaTime);

  // == 3C events ===================================================================================
  // Through the manager's first entry (TRUE when consumed); FALSE without a manager.
  UBOOL Send3CEvent(Gloam3CEvent& _Event);
  // Through its second entry.
  void Post3CEvent(Gloam3CEvent& _Event);
  UBOOL Push3CInput(FName _Input);

  // == Overrides ===================================================================================
  void PostBeginPlay() override;
  // Once every component is ready, the reset listeners hear it (output 1) and are dropped.
  UBOOL IsReadyForInitialization() override;
  // The log names the hero its controller takes.
  void PossessedBy(AController* _Controller) override;
  void BeginDestroy() override;
  void PostScriptDestroyed() override;
  void TickSpecial(FLOAT DeltaSeconds) override;
  // The engine's root-motion hook: the hero's own mesh goes to RootMotionExtracted with its time step.
  void OnRootMotionExtracted(USkeletalMeshComponent* _Mesh, FLOAT _DeltaSeconds) override;
  FVector GetPawnViewLocation() const override;
  UBOOL OnCustomActionEnded(UGloamCustomAction* _Action) override;
  void OnInvalidSequence(FName _SequenceName) override;
  // The custom-animation 3C event.
  void OnCustomAnimNodeEvent(const FAnimNotifyEventRecord& _Event, INT _NodeIndex) override;
  void SetMeshHidden(UBOOL _bHidden) override;
  UBOOL IsCrouched(UGloamAnimNotify_FootOnFloor* _Notify, BYTE _Kind, UBOOL _bFlag) const override;
  INT FindRoomId(FVector& _OutLocation) override;
  UBOOL UsesAlternateFootsteps() const override;
  UBOOL IsInAuxiliaryMoveState() const override;
  // The alternate set while the 3C state uses it and the 3C asks for an override; else crouched
  // or standing.
  UAkEvent* GetDefaultFootstepSound() override;
  // The pawn-hit 3C event.
  void OnPawnHit(const FPawnMoveHit& _Hit, FLOAT _Drag) override;
  void OnRoomChanged(INT _NewRoomId) override;

  // -- Messages, XP rewards, hits, elements, barks and contacts (GloamHeroMessages.cpp, GloamHeroHits.cpp)
  UGloamBarkVoice* mBarkVoice = nullptr;
  // The hero's mass value, which scales its pushes of what it runs into.
  FLOAT mMass = 1.f;
  // Makes the subscriber (and its subscriptions), the notifier queue and the bark voice; from
  // begin-play.
  void InitHeroMessagesAndHits();
  // The hero takes messages while it lives (not pending destruction, alive).
  UBOOL IsLiveForMessages() const;
  // Adds the amount of "Core_XP" with the key as its reason; an amount of 0 or less grants nothing.
  void GrantXP(INT _Amount, const TCHAR* _Key);
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
  void OnHitResultMessage(const FGloamHitDescription* _Hit, FLOAT _HealthBefore, FLOAT _HealthAfter);
  void OnLootTakenMessage(UObject* _SmartObject, const void* _Handles, INT _HandleCount);
  void OnSwitchToggledMessage(UObject* _SmartObject, FName _Switch, INT _State);
  void OnItemCountChangedMessage(FName _Item, INT _CountA, INT _CountB);
  void OnHUDRefreshMessage(INT _HealthFlag, INT _FocusFlag, INT _EquipmentFlag);

  UObject* GetHitReactionObject() override { return this; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override;
  UBOOL IsReactingToHitType(const FGloamHitTypeSet& _Types) override;
  UBOOL IsReactingToHitType(const FGloamHitTypeSource& _Source) override;
  UBOOL IsReactingToHitType(EHitType _Type) override;
  UBOOL IsReactingToElementType(BYTE /*_ElementType*/) override { return FALSE; }
  UGloamHitReactionSettings* GetHitReactionSettings();
  UGloamHitReactionSystemComponent* GetHitReactionComponent();
  // In a dodge whose settings grant evasion, or in the combat defence with defence flag 0x400.
  virtual UBOOL IsEvading() const;
  // Hits cannot hurt the hero now: a dodge's invulnerability window is open.
  virtual UBOOL IsInvulnerable() const;
  // The settings of the dodge or combat-defence state the hero is in; null outside them (the 3C
  // move states answer).
  virtual const UObject* GetActiveDodgeSettings() const;
  virtual const UObject* GetActiveCombatDefenceSettings() const { return nullptr; }

  // An element reaching him at his first probe: its hit, and whether it hides him.
  void OnProbeStateChange(INT _Probe, const FGloamElementState& _Old, const FGloamElementState& _New) override;
  UBOOL IsPointOnMesh(const FVector& _Point);

  UObject* GetBarkRequesterObject() override { return this; }
  UBOOL IsBarkingAllowed() override { return TRUE; }
  UBOOL PlayBark(UGloamBarkRequestBase* _Request) override;
  void StopBark() override;
  UGloamBarkVoice* GetBarkVoice() override { return mBarkVoice; }
  // He has no facial animation of his barks.
  UBOOL PlayBarkFaceFX(UFaceFXAnimSet*, const FString&, UGloamBarkRequestBase*) override { return FALSE; }
  void StopBarkFaceFX() override {}
  void StopFaceFXAnim() override {}
  // While HEROFLAG_OwnBarksOnly is set only kinds 1, 2 and 15 pass.
  virtual void RequestBark(BYTE _Kind);
  // An NPC that sees the hero catches it: FALSE when the NPC's own test refuses the place.
  virtual UBOOL OnCaughtByNPC(AGloamPawn_NPC* _NPC);

  // Pushes what the hero runs into: a hit to what reacts to hits, and impulses to the smart
  // objects resting on or against it.
  void OnContactAdded(const FGloamPawnContact& _Contact) override;

  // -- Hurt (kept from before) ------------------------------------------------------------------
  // The interaction the hero is in holds it (a smart object's interaction runs).
  virtual UBOOL IsInteractionBusy() const { return mInteractingSmartObject != nullptr; }
  // The hero may not open the weapon menus now: while he interacts with a smart object.
  virtual UBOOL IsWeaponMenuBlocked() const { return IsInteractionBusy(); }
  // The hero's own state that takes its own hurt reactions.
  virtual UBOOL IsInOwnHurtState() const { return FALSE; }
  // Damage hurts the hero: its hurt reaction for the hit (by the causer and the damage types).
  virtual void TakeGloamDamage(INT _Damage, AController* _InstigatedBy, const FVector& _HitLocation,
                               const FVector& _Momentum, AActor* _DamageCauser, DWORD _DamageTypeBits);
  void TakeDamage(INT Damage, AController* InstigatedBy, const FVector& HitLocation, const FVector& Momentum) override;
  // A hurt reaction holds the hero's own movement when it says so, and its push moves the hero.
  void ComputeAnimatedVelocity(FLOAT _TimeStep) override;
  // A dead hero's reaction ends at once.
  void Died(AController* Killer, const FVector& HitLocation) override;
  // An interrupted animation tells the 3C a posture code, a finished loop its end; every event
  // then reaches the hurt reactions and the 3C.
  void OnAnimationEvent(const FAnimNotifyEventRecord& Event, UAnimNotify_AnimationEvent* Notify) override;
  // What the hero was doing when an animation was interrupted: 1 hurt, 2 its posture state busy,
  // 4 claw climbing, 5 falling, 7 in a state with the alternate footsteps, else 0.
  INT GetInterruptedPostureCode() const;

  // -- Variations (kept from before) ------------------------------------------------------------
  // The first movement settings of the hero's settings objects; null without one.
  UGloamHeroMoveSettings* GetMoveSettings() const;
  // Whether the hero's movement state machine is in a state of that kind (EGloamHeroStateKind);
  // kinds whose states are not built yet answer FALSE.
  virtual UBOOL IsInMovementStateOfKind(INT _Kind) const;
  void SetNamedParameter(FName _Name, INT _Value);
  // _Default when the hero has no parameter of that name.
  INT GetNamedParameter(FName _Name, INT _Default = 0) const;
  // Brings the hero's state up to date before a variation is applied.
  virtual void UpdateVariationState() {}
  // Applies the variation: its settings replace the hero's, its mesh and attachments become the
  // hero's, and its body record the hero's. An empty variation, or one being destroyed, changes
  // nothing.
  virtual void ApplyVariation(UGloamHeroVariation* _Variation);
  // The game mesh's variation in force (-1: none, or the mesh is no game mesh).
  INT GetVariationIndex() const;
  // -1, or an index of the game mesh's variation lists; anything else is refused (FALSE) and
  // changes nothing.
  UBOOL SetVariationIndex(INT _Index);
  // Takes the four arrays as the hero's body variation; in first person the mesh draws its
  // first-person materials with the material-slot sections hidden, else its third-person ones with
  // those sections shown.
  void SetMaterialSlotParams(const FGloamBodyVariation& _Body);

  // == Per-frame update and state queries (GloamHeroTick.cpp, GloamHeroQueries.cpp) ================
  // The update keeps its state in the fields of the State section above.
  // The owned value of a list of the upgrade settings, asked of one of mUpgradeManagers
  // (HEROUPGRADES_*); 1 (no change) without the manager or an owned step.
  FLOAT GetUpgradeValue(INT _Manager, TArray<class UGloamInventoryItemSettings*> UGloamUpgrades::*_List) const;
  // The debug speed line while HEROFLAG_DebugVelocity is set (one per hero, replaced each frame).
  NOT_REFLECTED FString mDebugVelocityLine;

  // The steps of TickSpecial, in their order.
  void UpdateMaterialBlend(FLOAT _DeltaTime);
  void UpdateVRCamera();
  void UpdateSpeedMultiplierTimes(FLOAT _DeltaTime);
  // The animation velocity: Velocity, or the 3C's under accelerating root motion.
  FVector GetAnimationVelocity() const;
  void UpdateLocomotionVariables(FLOAT _DeltaTime);
  void UpdateFootstepNoise(FLOAT _DeltaTime);
  void UpdatePresenceNotice(FLOAT _DeltaTime);
  // Keeps the 3C's traversal query probing ahead of the hero.
  void UpdateTraversalProbe();
  void UpdateSmoothedLocation(FLOAT _DeltaTime);
  void UpdateViewValues();
  void UpdateAudioZoneSwitch();
  void UpdateCoatTailWind();
  void UpdateSpeedParameter();
  void UpdateRoomEachFrame();
  void PostDebugVelocity();

  // -- State queries --------------------------------------------------------------------------
  void StartMaterialBlend(FLOAT _Duration, BYTE _Direction);
  // The camera/animation component is not in its tested state (or there is none).
  UBOOL IsCameraStateInactive() const;
  UBOOL IsHiddenFromAI() const { return (mHeroFlags & HEROFLAG_HiddenFromAI) != 0; }
  UBOOL HasAIVisibilityException() const { return (mHeroFlags & HEROFLAG_AIVisibilityException) != 0; }
  // Only the low bit of each argument counts.
  void SetAIVisibilityFlags(INT _Hidden, INT _Exception);
  // Perception ignores the hero while it is hidden without an exception.
  UBOOL IsIgnoredByAI() const { return IsHiddenFromAI() && !HasAIVisibilityException(); }
  // The last element that reached the hero was one it crouches in, and it is crouched.
  UBOOL IsCrouchedInElement() const;
  void SetSmartObjectCameraFlag(UBOOL _bOn);
  UBOOL HasSmartObjectCameraFlag() const { return (mHeroFlags & HEROFLAG_SmartObjectCamera) != 0; }
  // The focus component is in its second tested state.
  UBOOL IsFocusSecondStateActive() const;
  // In focus mode with the focus upgrade (entry 392 of the focus family) owned; and its value.
  UBOOL IsFocusUpgradeActive() const;
  FLOAT GetFocusUpgradeValue() const;
  // A "Dresk_VN" vertical-navigation area is active.
  UBOOL IsVNAreaActive() const;
  // The 3C controller's current state wrote code 14 on entry.
  UBOOL Is3CStateCode14() const;
  // Drag mode 2 always; mode 1 while the player holds "TakedownToDrag".
  UBOOL IsTakedownDragRequested() const;
  // How well the player aims at the point: 0 when hidden from the camera or off screen, else the
  // distance term (below 0.5) plus the screen term (0.5 at the centre).
  FLOAT GetAimScore(const FVector& _Point, FLOAT _NearDistance, FLOAT _FarDistance) const;
  // Nothing of the world lies within the fall settings' ground-probe distance below the feet.
  UBOOL HasGroundClearance() const;

  // -- Traversal (GloamHeroTraversal.cpp) -----------------------------------------------------
  // From the origin along the current edge, the way the direction points, by the distance, and
  // over an end onto the guidance edge connected there (an end within the connection radius, a
  // flag in common, normals within the VN angle tolerance). FALSE when the way ends first.
  UBOOL FindConnectedEdge(const FGloamTraversalEdge& _Current, const FVector& _Origin, const FVector& _Direction,
                          FLOAT _Distance, FLOAT _Radius, FGloamTraversalTarget& _OutTarget) const;
  // The traversal clearance of the hero's settings.
  FLOAT GetTraversalClearance() const;
  // Whether walkable ground lies just ahead of the point along the direction: the collision
  // cylinder put one radius plus the VN probe and margin out, swept down by the probe. The first
  // contact goes to the hit, walkable or not.
  UBOOL TestWalkableSurface(const FVector& _Point, const FVector& _Direction, FCheckResult& _OutHit) const;

  // -- Walking traversals (GloamHeroTraversalSweep.cpp, GloamHeroTraversalChecks.cpp) -----------
  // Once a frame (through the environment probe's cached getter): the guidance edges ahead along
  // the stick, best scored first, each tested for the kinds in turn; 1 when one passed, the
  // result filled (with kind 0 from the first candidate when none did).
  UBOOL TraversalSweep(const FVector& _Start, FLOAT _Reach, FGloamTraversalResult* _Result, UBOOL _bDebugDraw);
  // The checks one kind needs, in order, with the probe context set; on success ProbeDirection.
  UBOOL TestTraversalKind(INT _Kind, FGloamTraversalCandidate& _Edge, FGloamTraversalCandidate* _Neighbour,
                          FGloamTraversalCandidate* _Previous, const FVector& _Direction, FGloamTraversalResult* _Result);
  // The check of the bit, run at most once per candidate; its answer.
  UBOOL RunTraversalCheck(DWORD _Bit);
  // How far past an edge of that height the hero lands, the margin added.
  FLOAT GetTraversalStepDistance(FLOAT _Height) const;
  // The interactions' forward fit: his cylinder (low or standing) stood at _Height over the point
  // sweeps clear along the way over the distance plus its radius and the margin, and beyond it
  // finds a walkable floor to land on, more than a step below _Height.
  UBOOL ForwardFitTest(const FVector& _Point, const FVector& _Way, FLOAT _Height, FLOAT _Distance, UBOOL _bLow) const;
  // Among the other candidates touching this one's ends, the one meeting it nearest 75 degrees
  // (within 75 to 105) with a flag in common; its copy reaches at this one's reach point.
  static UBOOL FindCornerNeighbour(const TArray<FGloamTraversalCandidate>& _Candidates,
                                   const FGloamTraversalCandidate& _Edge, FGloamTraversalCandidate& _OutCopy,
                                   const FGloamTraversalCandidate*& _OutReference);
  // Logs the kind the frame's sweep found when it changes.
  void NoteTraversalKind(const struct FGloamTraversalSweep& _Sweep);
  NOT_REFLECTED INT mLastTraversalKind = 0;
  // The sweep's reach: the probe distance of the hero settings by his speed.
  FLOAT GetTraversalReach() const;
  // The stick along the ground: the player's 3C move input (the default move's desired
  // direction), else the pawn's acceleration; zero without either.
  FVector GetTraversalStick() const;
  // What the checks read: the probe direction and the candidates, the answers and which ran.
  struct FTraversalProbeContext {
    FVector Direction;
    FGloamTraversalCandidate* Edge = nullptr;
    FGloamTraversalCandidate* Neighbour = nullptr;
    FGloamTraversalCandidate* Previous = nullptr;
    DWORD Results = 0;
    DWORD Done = 0;
    FLOAT TopHeight = 0.f;
  };
  NOT_REFLECTED FTraversalProbeContext mTraversalProbe;
  // The sweep's reach length, and its candidates (kept, so that a warm sweep allocates nothing).
  NOT_REFLECTED FLOAT mTraversalReach = 0.f;
  NOT_REFLECTED TArray<FGloamTraversalCandidate> mTraversalCandidates;
  // How many checks ran (the benchmark and the tests count the work).
  NOT_REFLECTED INT mTraversalChecksRun = 0;

  // -- Ledges (GloamHeroLedgeEdges.cpp) ----------------------------------------------------------
  // 1 when no walkable floor lies within the depth below the point (steep slopes slid down, at
  // most _StepsLeft times), 0 when one does.
  INT TestDrop(const FVector& _Point, FLOAT _Depth, UBOOL _bUseExtent, INT _StepsLeft) const;
  INT TestDropShallow(const FVector& _Point, UBOOL _bUseExtent) const;
  INT TestDropDeep(const FVector& _Point, UBOOL _bUseExtent) const;
  // The point has crossed the edge's stop line (within its ends, or near enough past one).
  UBOOL TestEdgeCrossing(const FGloamTraversalEdge& _Edge, const FVector& _Point, FVector& _OutPoint) const;
  // Appends the ledge edges round the feet (radius -1: twice the collision radius); TRUE when any.
  UBOOL CollectLedgeEdges(TArray<FGloamTraversalEdge>& _Out, const FVector& _Direction, FLOAT _Radius);
  UBOOL FindEdgeClimbTarget(const FGloamTraversalEdge& _Edge, const FVector& _Direction, FVector& _OutPoint) const;
  // The walking update's edge stop: halts the move on the stop line of a ledge it would cross and
  // tells the animation whether he is at one ("BeamNavigation_bActive").
  void ApplyBeamEdgeStop(FVector& _Velocity, FLOAT _DeltaTime);
  NOT_REFLECTED FGloamTraversalEdge mLedgeEdge;
  NOT_REFLECTED FVector mLastMoveDirection;
  // The steepest ledge edge (the vertical part of its unit direction) the stop heeds.
  NOT_REFLECTED FLOAT LedgeMaxSlope = 0.5f;

  // == Held items, first-person body, smart-object animation, proxy light ==========================
  // (GloamHeroHeldItems.cpp)
  // Held-item components by kind (1..13) and the socket index each was last attached to; socket
  // names by socket index.
  UMeshComponent* mHeldItems[HELDITEM_Count] = {};
  BYTE mHeldItemSocket[HELDITEM_Count] = {};
  TArray<FName> mSocketNames;
  FGloamAttachmentQueue mAttachmentQueue;
  // (The sub-tree owner, sound and light settings, light state and rope are with the fields above.)
  UParticleSystemComponent* mEffectComponent = nullptr;

  // Queued while the engine defers attachments; a pending attachment of the same kind is dropped;
  // the blackjack put away (kind 1, socket 8) makes the 3C leave its special move first.
  SCRIPT_NATIVE(void, AttachHeldItem, (BYTE _Kind, BYTE _Socket, UBOOL _bDetachFirst, UBOOL _bUpdateHidden))
  // Keeps one attachment until the animation variable falls below 0.3 (an earlier one goes now).
  SCRIPT_NATIVE(void, SetPendingAttachment,
                (FName _VariableName, BYTE _Kind, BYTE _Socket, UBOOL _bDetachFirst, UBOOL _bUpdateHidden))
  // Carries out the pending attachment now, whatever its variable says.
  void ApplyPendingAttachment();
  // Each special tick: the pending attachment when its variable allows, then the queued ones in
  // order (none while the engine still defers).
  void UpdateAttachmentQueue();
  SCRIPT_NATIVE(void, ReattachAllHeldItems, ())
  SCRIPT_NATIVE(void, SetHeldItemVisible, (BYTE _Kind, UBOOL _bVisible))
  SCRIPT_NATIVE(void, DetachHeldItem, (BYTE _Kind))
  SCRIPT_NATIVE(void, SetHeldItemOffset, (BYTE _Kind, FVector _Translation, FRotator _Rotation))
  // After SetMeshHidden: held items hide with the mesh, and hand props with the hands section.
  void UpdateHeldItemsVisibility();
  // The 3C controller leaves its special move (before the blackjack is put away).
  virtual void LeaveSpecialMove() {}
  UMeshComponent* GetHeldItem(BYTE _Kind) const { return _Kind > 0 && _Kind < HELDITEM_Count ? mHeldItems[_Kind] : nullptr; }

  // Body sections and materials.
  SCRIPT_NATIVE(void, ApplyMaterialSlotParams, (UBOOL _bSet))
  void ApplySectionFlag(const TArray<INT>& _Sections, UBOOL _bSet);
  void SetSectionsVisible(const TArray<INT>& _Sections, UBOOL _bVisible);
  SCRIPT_NATIVE(void, ShowWholeBody, ())
  SCRIPT_NATIVE(void, SetSecondaryMeshVisible, (UBOOL _bVisible))
  SCRIPT_NATIVE(void, SetBodyMesh, (USkeletalMesh * _Asset))
  SCRIPT_NATIVE(void, HideBodyForExternalView, ())
  SCRIPT_NATIVE(void, ShowBodyAfterExternalView, ())
  // The hands section (section 1 of LOD 0) carries the section flag.
  UBOOL IsHandsSectionHidden() const;

  // Tutorial lists of the hero settings (0 or 1).
  UBOOL IsTutorialListDone(INT _List) const;
  UBOOL IsTutorialListActive(INT _List) const;
  void StartTutorialList(INT _List);

  // Proxy light and blinding lights (the light manager).
  SCRIPT_NATIVE(void, SetLightStateDefault, ())
  SCRIPT_NATIVE(void, SetLightStateAlternate, ())
  void ReleaseProxyLight(FLOAT _Fade);
  SCRIPT_NATIVE(void, AddBlindingLight, (UObject * _Object, FLOAT _Value))

  SCRIPT_NATIVE(void, SpawnVNRope, ())
  SCRIPT_NATIVE(void, ShowVNRope, (UBOOL _bShow))
  void PlayEffect(UParticleSystem* _Template, const TArray<FParticleSysParam>& _Parameters);

  // Pick-ups: the sound the items make (their own, a collection's, else the heaviest weight's).
  UAkEvent* GetPickUpSound(const TArray<FGloamSOItemHandle>& _Items) const;
  virtual void HandlePickUp(AActor* _Object);

  // Smart-object interactant.
  BYTE GetInteractantType() override { return 0; }
  UBOOL CanPickUpObject(AActor* /*_Object*/) override { return TRUE; }
  void OnPutBackObject(AActor* /*_Object*/) override {}
  AActor* RetrieveObjectToPutBack() override { return nullptr; }
  void OnDropObject(AActor* /*_Object*/) override {}
  void RemoveSubAnimTreeAnimSet(UAnimSet* _Set) override;
  UBOOL OnChildHitReceived(const FGloamHitDescription& /*_Hit*/) override { return FALSE; }
  FName GetLeftHandSocketName() override;
  FName GetRightHandSocketName() override;
  void OnPickUpObject(AActor* _Object) override;
  void SetAnimationControlMode(BYTE _Mode) override;
  void SetSubAnimTree(UAnimTree* _Tree, INT _Slot, UBOOL _bFlag) override;
  void AddSubAnimTreeAnimSet(UAnimSet* _Set) override;
  // Groups of animation sets that level actors lend the hero while they exist: kept under a new
  // handle (from 1), and the mesh's sets re-applied with them; removing the handle takes back the
  // sets no other group holds.
  INT AddAnimSetGroup(const TArray<UAnimSet*>& _Sets);
  void RemoveAnimSetGroup(INT _Handle);
  // One entry per set of a group, with the group's handle.
  NOT_REFLECTED TArray<INT> mAnimSetGroupHandles;
  NOT_REFLECTED TArray<UAnimSet*> mAnimSetGroupSets;
  NOT_REFLECTED INT mLastAnimSetGroupHandle = 0;
  FName GetSOSubtreeBlackboardKey(INT _Slot) override;
  // A smart object's mesh held in the hero's hand: its place on the object, kept for the way back.
  NOT_REFLECTED FVector mHandHeldMeshLocation;
  NOT_REFLECTED FRotator mHandHeldMeshRotation;
  UBOOL IsInteracting() override;
  // Without the controller test: the player controller's own checks.
  UBOOL IsInteractingWithSubTrees() const;
  AGloamSmartObject* GetInteractingSmartObject() const override;
  void ForceSOAnimationCleanUp() override;
  // The length in seconds of his animation for that animation state (0 for None or an
  // animation his mesh does not have): smart objects time their approach and exit by it.
  FLOAT GetAnimationLength(FName _StateName) const;

  // -- Eye height, aim and targeting -------------------------------------------------------------
  UGloamHeadHeightComponent* mHeadHeightComponent = nullptr;
  // The head bone of its mesh, which others look at; 0 when not set.
  INT mHeadBoneIndex = 0;
  UGloamCameraAimComponent* mCameraAimComponent = nullptr;
  UGloamDashComponent* mDashComponent = nullptr;
  // Carries the hero around an NPC while a lock (pickpocketing) holds him to it.
  UGloamLockToNPCComponent* mLockToNPCComponent = nullptr;
  // The ordinary locomotion: the movement vector and rotation of free movement.
  UGloamDefault3CComponent* mDefault3CComponent = nullptr;
  // Whether the hero's "3C" machine is in its free-movement state.
  UBOOL IsInMoveStateA() const;
  // The rotation the pawn tracks of what it stands on, and its value of the frame before; the camera
  // aim follows their difference when asked.
  FRotator mTrackedBaseRotation;
  FRotator mPreviousTrackedBaseRotation;
  // The two hand bones whose distances choose the hand of an interaction, in this order.
  FName mHandBoneNames[2];
  // The settings' standing eye height, or their aiming one while the bow aims.
  virtual FLOAT GetDefaultEyeHeight() const;
  // The raise of the crouched hero's second visibility line (the same settings values).
  virtual FLOAT GetExtraEyeHeight() const;
  // The targeting of the player's side: a component of the hero that ticks with it and takes the
  // hero's player controller when it is possessed.
  UGloamTargetingComponent* mTargetingComponent = nullptr;
  UGloamTargetingComponent* GetTargetingComponent() const { return mTargetingComponent; }
  // The first-person hands: what the body and each hand do, published for the animation tree.
  UGloamDreskHandsComponent* mHandsComponent = nullptr;
  // Places his hands and feet on what he holds while he climbs.
  UGloamDreskVNComponent* mVNComponent = nullptr;
  // The cloak: hidden or visible, its screen effects and the body points NPCs test for sight; the
  // light sensor whose points the hero's own light environment lights.
  UGloamCloakComponent* mCloakComponent = nullptr;
  UGloamLightSensorComponent* mLightSensorComponent = nullptr;
  // The eyes the smart objects make blink, which open and close the eye mode.
  UGloamEyeComponent* mEyeComponent = nullptr;
  // A level script's toggle of the hero opens ("Turn On") or closes ("Turn Off") the eye mode
  // behind a blink; "Toggle" switches it.
  SCRIPT_NATIVE(void, OnToggle, (class USeqAct_Toggle * _Action))
  // The tools' slots and the weapon menus.
  UGloamWeaponSelectorComponent* mWeaponSelectorComponent = nullptr;
  UDynamicLightEnvironmentComponent* mLightEnvironment = nullptr;
  // The cloak effect starts hidden.
  BITFIELD mbCloakHiddenAtStart : 1 = 0;
  // From the constructor, the begin-play and the possession: makes, starts and links these
  // components.
  void MakeAimAndTargetingComponents();
  void BeginAimAndTargeting();
  void LinkAimAndTargeting(AController* _Controller);

  // Alternate gameplay (lock picking in front of the camera): the hero's state bit.
  void SetAlternateGameplay(UBOOL _bOn) {
    if (_bOn) mHeroStateFlags |= HEROSTATEFLAG_AlternateGameplay;
    else mHeroStateFlags &= ~HEROSTATEFLAG_AlternateGameplay;
  }
  UBOOL IsInAlternateGameplay() const { return (mHeroStateFlags & HEROSTATEFLAG_AlternateGameplay) != 0; }
  // What the player's stash is given besides its own stock when the hero opens it.
  TArray<FGloamExtraStashContent> mExtraStashContents;

  // Complex interactions: the smoothed free-look offsets their base writes each tick and zeroes at
  // its end; the interaction camera and animation read them.
  FLOAT InteractionLookX = 0.f;
  FLOAT InteractionLookY = 0.f;

private:
  template <class T> T* MakeHeroComponent(const TCHAR* _Name) {
    T* Component = CreateComponent<T>(_Name);
    Components.AddItem(Component);
    return Component;
  }
  // Crouch sounds stay quiet while the game is paused or the 3C is silent.
  UBOOL IsSilentForPosture() const;
  void UpdateSlopeSlide(FLOAT _DeltaTime);
  void UpdateLedgeTest();
  // The collision size change through the pawn's pending-size path.
  void RequestCollisionSize(FLOAT _Radius, FLOAT _HalfHeight);
  // The level name the checkpoint record keeps.
  FName FindRecordLevelName() const;
};

// The object as the hero, or null.
inline AGloamPawn_Hero* CastToHero(UObject* _Object) { return Cast<AGloamPawn_Hero>(_Object); }
