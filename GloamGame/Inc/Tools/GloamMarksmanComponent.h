// The hero's bow: the nocked arrow, the arrow kind in use kept in step with the weapon selector and
// the inventory, the aim point (led on moving targets), the shot with a spread that closes as the
// aim steadies, the arrow camera's chance, and the crosshair's state. The bow-mode states drive it;
// the arrows' flight lives in AGloamProjectile, whose archetypes describe the arrow kinds.
#pragma once

#include "3C/Gloam3CComponentBase.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "UnMap.h"
#include "UnMath.h"

class AGloamProjectile;
class UAkEvent;
class UBroadcastSubscriber;
class UCurve;
class UGloamAimConeSettings;
class UGloamInventoryItemSettings;
class UGloamInventorySystem;
class UGloamShakeEvent;
class UPrimitiveComponent;

// The inventory names of the arrows that never make NPCs their target and are spent only on
// something they can work on.
inline constexpr const TCHAR* GLOAMARROW_RopeName = TEXT("Consumables_RopeArrow");
inline constexpr const TCHAR* GLOAMARROW_DryIceName = TEXT("Consumables_DryIceArrow");
// The arrows whose hits the piercing upgrades strengthen.
inline constexpr const TCHAR* GLOAMARROW_BroadHeadName = TEXT("Consumables_BroadHeadArrow");
inline constexpr const TCHAR* GLOAMARROW_SawtoothName = TEXT("Consumables_SawtoothArrow");
// The name the bow gives an arrow kind it cannot name.
inline constexpr const TCHAR* GLOAMARROW_Uninitialized = TEXT("<uninitialized>");

// The bow's tuning.
class UGloamMarksmanSettings : public UObject {
  DECLARE_CLASS(UGloamMarksmanSettings, UObject, CLASS_Config, GloamGame)

public:
  // Share of the target's travel during the arrow's flight added to the aim point (0: no lead).
  FLOAT mLeadFactor = 0.f;
  // The spread cone's angle in percent of the camera's field of view.
  FLOAT mSpreadPercent = 0.f;
  // The arrow camera's chance after attach and after each start, and what each shot that could
  // have started it and did not adds.
  FLOAT mArrowCamBaseChance = 0.f;
  FLOAT mArrowCamChanceStep = 0.f;
  // The slow aiming look: from which look input it starts, for how long and how slow.
  FLOAT mLookThreshold = 0.f;
  FLOAT mSlowLookTime = 0.f;
  FLOAT mSlowLookBlend = 1.f;

  // How far around a target's box (times half its x size) the aim is still helped.
  FLOAT mAimAssistRadiusScale = 1.f;
  // The strength by squared distance from the box over the squared reach (0 to 1); none: no help
  // outside the box.
  UCurve* mAimAssistStrengthCurve = nullptr;

  // -- The bow mode ------------------------------------------------------------------------------
  FLOAT MoveSpeed = 150.f;
  FLOAT MoveTunables[5] = {0.f, 0.f, 360.f, 0.f, 0.f};
  // Seconds to draw fully, and to let the string back.
  FLOAT DrawTime = 0.6f;
  FLOAT UndrawTime = 0.2f;
  // A release is a drop of the raw input below the smoothed input by more than this.
  FLOAT ReleaseFlick = 0.35f;
  FLOAT AutoLowerSpeedRatio = 0.8f;
  FLOAT AutoLowerTime = 1.5f;
  UGloamShakeEvent* IdleShake = nullptr;
  UGloamShakeEvent* AimShake = nullptr;
  // Seconds fully drawn before the aim shakes, to recover while steadied, to build to full.
  FLOAT ShakeDelay = 2.f;
  FLOAT ShakeRecoverTime = 1.f;
  FLOAT ShakeBuildTime = 2.f;
  // The arrow's speed factor by draw; none: unchanged.
  UCurve* ArrowSpeedCurve = nullptr;
  // The cone the aimed target is looked for in.
  UGloamAimConeSettings* AimConeSettings = nullptr;
};

// The bow's four sound events: draw, release, nock, and the release's second part.
class UGloamMarksmanSoundSet : public UObject {
  DECLARE_CLASS(UGloamMarksmanSoundSet, UObject, 0, GloamGame)

public:
  UAkEvent* mEvents[4] = {nullptr, nullptr, nullptr, nullptr};
};

class UGloamMarksmanComponent : public UGloam3CComponentBase, public BroadcastReceiver {
  DECLARE_CLASS(UGloamMarksmanComponent, UGloam3CComponentBase, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    MARKSMANFLAG_QuickAnimation = 0x1,
    // The shot flies at mAimPoint (else along the camera).
    MARKSMANFLAG_AimAtPoint = 0x2,
    // The arrow camera may start (the targeting's bit, copied at every shot). The follow camera
    // reads the same bit as its after-hit animation's veto.
    MARKSMANFLAG_ArrowCamera = 0x4,
    MARKSMANFLAG_NoAfterHitAnim = 0x4,
    // A shot turns the camera's zoom off.
    MARKSMANFLAG_ZoomOffOnShot = 0x8,
    MARKSMANFLAG_AllowZoom = 0x10,
    // Spawned arrows never expire by distance, and draw their idle debug shapes.
    MARKSMANFLAG_NoRangeLimit = 0x20,
    MARKSMANFLAG_DebugArrows = 0x40,
  };

  UGloamMarksmanSettings* mSettings = nullptr;
  AGloamProjectile* mNockedProjectile = nullptr;
  FLOAT mArrowCamChance = 0.f;
  DWORD mMarksmanFlags = 0;
  // How far the bow is drawn (0 to 1); the cameras read mAimRatio, which follows it.
  FLOAT mDrawRatio = 0.f;
  // The crosshair on the screen, -1 to 1 per axis.
  FVector2D mAimScreenPoint;
  // 1 is fully steady.
  FLOAT mSteadiness = 0.f;
  FLOAT mLookBlend = 1.f;
  FVector mAimPoint;
  AActor* mAimTarget = nullptr;
  // The hero's targeting, whose flag word (its arrow-camera bit among them) the owner refresh
  // copies.
  UObject* mSourceObject = nullptr;
  DWORD mSourceWord = 0;
  // The hero's socket that holds the nocked arrow, and the arrow's first mesh's socket whose
  // place gives the arrow's other parts theirs.
  FName mBowSocket;
  FName mArrowSocket;
  // The arrow kind in use, and the one asked for (they differ while a switch waits).
  FName mSelectedArrow;
  FName mRequestedArrow;
  // One per arrow kind; an archetype's item settings name its kind.
  TArray<AGloamProjectile*> mProjectileArchetypes;
  // The weapon selector's current entry.
  UGloamInventoryItemSettings* mWeaponSelection = nullptr;
  UGloamMarksmanSoundSet* mSoundSet = nullptr;

  // -- What the hero's other systems read ----------------------------------------------------------
  // Kept in step by the bow states: the bow is out and not lowered.
  BITFIELD mbAiming : 1 = 0;
  FLOAT mAimRatio = 0.f;
  // The bow the hero carries (none while it has none) and the bow's mesh.
  AActor* mBow = nullptr;
  UPrimitiveComponent* mBowMesh = nullptr;
  // How much the aim is helped this frame (0 to 1), which the targeting writes.
  FLOAT mAimAssistStrength = 0.f;
  // What the aiming line hit this frame.
  BITFIELD mbAimingHit : 1 = 0;
  FVector mAimingHitPoint;
  // The crosshair: its spread (0 to 1), shown, in shot mode, and how often its target was updated.
  FLOAT mCrosshairSpread = 0.f;
  BITFIELD mbCrosshairShown : 1 = 0;
  BITFIELD mbCrosshairShotMode : 1 = 0;
  INT mCrosshairTargetUpdates = 0;
  // The arrows fired since the start, and the last one.
  INT mArrowsFired = 0;
  AGloamProjectile* mLastFiredArrow = nullptr;
  // The bow is out of its holster; the hero's bow sections are shown.
  BITFIELD mbBowOut : 1 = 0;
  BITFIELD mbBowSectionsShown : 1 = 0;
  // The follow-object camera is on the last arrow.
  BITFIELD mbFollowCameraActive : 1 = 0;
  // The sound parameters the aim writes on the hero, by id.
  NOT_REFLECTED TMap<DWORD, FLOAT> mSoundParameters;
  UBroadcastSubscriber* mSubscriber = nullptr;

  // -- Queries --------------------------------------------------------------------------------------
  // The hero's 3C machine is in the bow mode and the bow is not lowered.
  virtual UBOOL IsActive() const;
  // The flag the bow states keep for the same question.
  virtual UBOOL IsMarksmanActive() const { return mbAiming; }
  UBOOL IsAimValueNonZero() const { return Abs(mDrawRatio) >= 1.0e-8f; }
  virtual FName GetSelectedArrow() const;
  UBOOL IsArrowSwitchPending() const { return mRequestedArrow != mSelectedArrow; }
  AGloamProjectile* FindProjectileArchetype(FName _ItemName) const;
  // The nocked arrow's kind, else the selected one's; null without an archetype.
  AGloamProjectile* GetArchetypeInUse() const;
  // The range of the kind in use, else the fallback.
  FLOAT GetArrowRange(FLOAT _Fallback) const;
  // The inventory's count of the kind (0 without an inventory).
  INT GetAmmoCount(FName _ItemName) const;
  const UGloamMarksmanSettings* GetSettings() const;
  // No pitch; the pawn's yaw and roll with the controller's steps of this frame.
  virtual FRotator GetDesiredPawnRotation() const;
  // What the bow asks of the hero this tick while it holds the aim: no velocity of its own, the
  // move vector of the hero's current 3C component (his posture state, else his default
  // locomotion).
  virtual FVector GetDesiredVelocity(FLOAT _DeltaTime) const;

  // -- The arrow kind ---------------------------------------------------------------------------------
  // A kind the inventory holds and may use; the switch waits for the next nock while the bow is in
  // use with an arrow at hand.
  virtual void RequestArrow(FName _ItemName, UBOOL _bNotify);
  // The selector's entry when usable, else its first arrow; with neither the request follows the
  // selection.
  virtual void SyncSelectedArrow(UBOOL _bNotify);

  // -- The shot -----------------------------------------------------------------------------------------
  virtual void NockArrow();
  // The nocked arrow flies; without one nothing is launched or spent.
  virtual void Fire();
  // The targeting's target, then the aim point.
  virtual void UpdateAim();
  // The aim point led on a moving target; kept when leading does not apply.
  virtual void UpdateAimPoint();
  virtual UBOOL IsAimLineClear() const;
  virtual void DestroyNockedArrow();
  virtual void SetDrawRatio(FLOAT _Ratio);
  void EnableUpperBodyBlend();
  // The targeting forgets its target (its smart object is told) and so does the bow: the detach
  // step the bow states run.
  virtual void ClearAimTarget();
  virtual void ResetAimProbe() { mbAimingHit = 0; }

  // -- Sounds ---------------------------------------------------------------------------------------------
  void PlayDrawSound();
  void PlayReleaseSound();
  void PlayReleaseSoundB();
  void PlayNockSound();

  // -- The crosshair ------------------------------------------------------------------------------------
  // The HUD's crosshair (UI kind 2), driven from GloamMarksmanCrosshair.cpp; each does nothing
  // on the HUD without it. Unless custom option 11 hides it, it shows at the aim's height.
  virtual void ShowCrosshair();
  virtual void HideCrosshair();
  // Stores the steadiness and scales between the crosshair's smallest and largest.
  virtual void SetCrosshairScale(FLOAT _Steadiness);
  virtual void SetCrosshairShooting(UBOOL _bShooting);
  // The aim target is in the reticule once fully steady; NPCs, critters and light NPCs are kind 1.
  virtual void UpdateCrosshairTarget();

  // -- BroadcastReceiver --------------------------------------------------------------------------------
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  void BeginDestroy() override;

protected:
  // The base's links, the targeting's flag word copied, the arrow camera's chance reset, and the
  // bus joined.
  void Attach() override;
  void Detach() override;
};

// The direction snapped to the middle of its 60-degree sector (sectors start at multiples of 60
// degrees from +x towards +y): one of the unit vectors at 30, 90, ..., 330 degrees; (0, 0) for a
// direction of almost no length.
FVector2D SnapDirectionToSixSectors(const FVector2D& _Direction);
