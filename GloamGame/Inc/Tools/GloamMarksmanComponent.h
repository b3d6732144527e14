// The hero's bow: whether it aims now (the hero's height, velocity and camera read it), its
// tuning, the arrow kinds and the ammunition in use, the nocked arrow, the crosshair's state and
// what the aiming line hit. The bow-mode states drive it; the arrows' flight lives in
// AGloamProjectile.
#pragma once

#include "UnComponent.h"
#include "UnMap.h"
#include "UnMath.h"

class AGloamProjectile;
class UCurve;
class UGloamAimConeSettings;
class UGloamShakeEvent;
class UGloamSurfaceDependentEvent;
class UPrimitiveComponent;

// One arrow kind: its inventory item, item number, range and what it reacts on.
class UGloamArrowSettings : public UObject {
  DECLARE_CLASS(UGloamArrowSettings, UObject, 0, GloamGame)

public:
  enum : DWORD {
    // The arrow also takes to surfaces of type 10.
    ARROWFLAG_SecondSurface = 0x2,
  };
  // The inventory item it spends ("Consumables_RopeArrow", ...) and its item number.
  FName mItemName;
  INT mItemNumber = 0;
  FLOAT mRange = 3000.f;
  DWORD mArrowFlags = 0;
  // Scales the draw time of a nocked arrow of this kind.
  FLOAT mDrawScale = 1.f;
  // The arrow's impact effect by surface; its element decides which actors react to it.
  UGloamSurfaceDependentEvent* mImpactEvent = nullptr;

  // Surface type 1 always; 10 with ARROWFLAG_SecondSurface.
  UBOOL AcceptsSurfaceType(INT _SurfaceType) const;

  // The element its hits carry, as the hit reactions' IsReactingToElementType takes it.
  BYTE mElementType = 0;
};

// Item numbers of the two arrows that need an aimed object.
inline constexpr INT GLOAMARROW_Rope = 2424;
inline constexpr INT GLOAMARROW_Special = 2417;
// The inventory names of the arrows that never make NPCs their target.
inline constexpr const TCHAR* GLOAMARROW_RopeName = TEXT("Consumables_RopeArrow");
inline constexpr const TCHAR* GLOAMARROW_DryIceName = TEXT("Consumables_DryIceArrow");

// The bow's tuning.
class UGloamMarksmanSettings : public UObject {
  DECLARE_CLASS(UGloamMarksmanSettings, UObject, CLASS_Config, GloamGame)

public:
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

class UGloamMarksmanComponent : public UActorComponent {
  DECLARE_CLASS(UGloamMarksmanComponent, UActorComponent, 0, GloamGame)

public:
  enum : DWORD {
    MARKSMANFLAG_QuickAnimation = 0x1,
    // The follow camera plays no after-hit animation.
    MARKSMANFLAG_NoAfterHitAnim = 0x4,
    // A shot turns the camera's zoom off.
    MARKSMANFLAG_ZoomOffOnShot = 0x8,
    MARKSMANFLAG_AllowZoom = 0x10,
  };

  BITFIELD mbAiming : 1 = 0;
  // How far the aim has come (the cameras read both).
  FLOAT mAimValue = 0.f;
  FLOAT mAimRatio = 0.f;
  // The bow is drawn at all (the aim value is not within 1e-8 of zero).
  UBOOL IsAimValueNonZero() const { return Abs(mAimValue) >= 1.0e-8f; }
  // The bow the hero carries (none while it has none) and the bow's mesh.
  AActor* mBow = nullptr;
  UPrimitiveComponent* mBowMesh = nullptr;

  // The tuning in force; class defaults without one.
  UGloamMarksmanSettings* mSettings = nullptr;
  // How much the aim is helped this frame (0 to 1), which the targeting writes.
  FLOAT mAimAssistStrength = 0.f;
  // How much of the look the aim lets through (1: all of it).
  FLOAT mLookBlend = 1.f;

  DWORD mMarksmanFlags = 0;
  // The arrow kinds the hero may shoot and the one selected (none: no arrow).
  TArray<UGloamArrowSettings*> mArrowKinds;
  UGloamArrowSettings* mSelectedArrow = nullptr;
  // The kind the nocked arrow is of (the ammunition in use).
  UGloamArrowSettings* mArrowInUse = nullptr;
  AGloamProjectile* mNockedArrow = nullptr;
  // The arrow class spawned when nocking; none: a plain projectile.
  UClass* mArrowClass = nullptr;
  // What the aiming line hit this frame.
  BITFIELD mbAimingHit : 1 = 0;
  FVector mAimingHitPoint;
  // The crosshair on the screen, -1 to 1 per axis; how steady the aim is (1 fully); the point and
  // the actor aimed at.
  FVector2D mAimScreenPoint;
  FLOAT mSteadiness = 0.f;
  FVector mAimPoint;
  AActor* mAimTarget = nullptr;
  // The crosshair: its spread (0 to 1), shown, in shot mode, and how often its target was updated.
  FLOAT mCrosshairSpread = 0.f;
  BITFIELD mbCrosshairShown : 1 = 0;
  BITFIELD mbCrosshairShotMode : 1 = 0;
  INT mCrosshairTargetUpdates = 0;
  // The arrows fired since the start, and the last one.
  INT mArrowsFired = 0;
  AGloamProjectile* mLastFiredArrow = nullptr;
  // The node the nock marks on the upper body.
  FName mMarkedAnimNode;
  // The bow is out of its holster; the hero's bow sections are shown.
  BITFIELD mbBowOut : 1 = 0;
  BITFIELD mbBowSectionsShown : 1 = 0;
  // The follow-object camera is on the last arrow.
  BITFIELD mbFollowCameraActive : 1 = 0;
  // The sound parameters the aim writes on the hero, by id.
  NOT_REFLECTED TMap<DWORD, FLOAT> mSoundParameters;

  virtual UBOOL IsMarksmanActive() const { return mbAiming; }
  // What the bow asks of the hero this tick while it holds the aim: no velocity of its own and
  // the owner's rotation, until the bow's states drive them.
  virtual FVector GetDesiredVelocity(FLOAT _DeltaTime) const;
  virtual FRotator GetDesiredRotation(FLOAT _DeltaTime) const;
  const UGloamMarksmanSettings* GetSettings() const;
  // The selected arrow's range, else the fallback.
  FLOAT GetArrowRange(FLOAT _Fallback) const { return mSelectedArrow ? mSelectedArrow->mRange : _Fallback; }
  // The selected kind's inventory count (0 without one).
  INT GetAmmoCount(const UGloamArrowSettings* _Kind) const;

  // Makes the kind the selected one (it must be one of mArrowKinds; none clears it).
  virtual void SelectAmmo(UGloamArrowSettings* _Kind, UBOOL _bForce);
  // Picks the first kind the inventory holds when the selection is empty or spent.
  virtual void RefreshAmmoSelection(UBOOL _bForce);
  // Destroys the nocked arrow and nocks one of the selected kind while the inventory holds it.
  virtual void NockArrow();
  // Sends the nocked arrow on its way along the owner's view, spending one of its kind. FALSE
  // without a nocked arrow.
  virtual UBOOL FireArrow();
  virtual void DestroyNockedArrow();
  // The cameras read how far the string is drawn as both values.
  virtual void SetDrawRatio(FLOAT _Ratio) { mAimValue = mAimRatio = _Ratio; }
  // The targeting's bow target goes (its smart object is told).
  virtual void ClearAimTarget();
  virtual void ResetAimProbe() { mbAimingHit = 0; }
  // The HUD's crosshair (UI kind 2), driven from GloamMarksmanCrosshair.cpp; each does nothing
  // on the HUD without it. Unless custom option 11 hides it, it shows at the aim's height.
  virtual void ShowCrosshair();
  virtual void HideCrosshair();
  // Stores the steadiness and scales between the crosshair's smallest and largest.
  virtual void SetCrosshairScale(FLOAT _Steadiness);
  virtual void SetCrosshairShooting(UBOOL _bShooting);
  // The aim target is in the reticule once fully steady; NPCs, critters and light NPCs are kind 1.
  virtual void UpdateCrosshairTarget();
  void MarkAnimNode(FName _Node) { mMarkedAnimNode = _Node; }
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // What the behaviour trees ask of the bow: the selected arrow's item name (None without one),
  // and the arrow kind whose item has that name (null when the bow has none).
  FName GetCurrentArrowName() const;
  UGloamArrowSettings* FindArrow(FName _ItemName) const;
};
