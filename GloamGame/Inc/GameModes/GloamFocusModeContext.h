// The hero's focus: the context the focus machine's states share with the focus-mode component
// (the meter and its operations, the actors and focus points focus works on, the switches of the
// focus-vision effect), the region set the machine's root runs, the events the machine hears and
// the state tests the rest of the game asks.
//
// The machine "Focus Component HSM Root" runs two regions side by side: the activity region
// (idle, ready, depleted or active, and while active which focus ability runs) and the gain
// region (whether and how the meter refills).
#pragma once

#include "Camera/BlendedValues.h"
#include "GameStateMachineBase.h"
#include "Pawn/Gloam3CEvent.h"
#include "UnArray.h"

class AActor;
class AGloamPawn_Hero;
class AGloamPawn_NPC;
class FArchive;
class UGloamEyeComponent;
class UGloamFocusImpactPoint;
class UGloamFocusModeComponent;
class UGloamFocusModeSettings;

// A focus ability started (TRUE) or ended (FALSE); the meter changed (the requested change, float).
inline constexpr INT BROADCAST_FocusMessages = 0x02040000;
inline constexpr INT BROADCAST_FocusAbilityChanged = 0x02040001;
inline constexpr INT BROADCAST_FocusChanged = 0x02040002;
// The focus ability's post-process priority.
inline constexpr INT FOCUS_PostProcessPriority = 712;

// A projectile fired in marksman focus, tracked until it goes.
struct FGloamFocusTrackedProjectile {
  FVector Location;
  AActor* Projectile = nullptr;
};

class FGloamFocusModeContext : public Gloam3CEvent {
public:
  explicit FGloamFocusModeContext(AGloamPawn_Hero* _Hero);
  ~FGloamFocusModeContext() override;
  FGloamFocusModeContext(const FGloamFocusModeContext&) = delete;
  FGloamFocusModeContext& operator=(const FGloamFocusModeContext&) = delete;

  static F3CEventTag StaticType() {
    static const BYTE Tag = 0;
    return &Tag;
  }
  F3CEventTag GetType() const override { return StaticType(); }
  UBOOL IsType(F3CEventTag _Tag) const override { return _Tag == StaticType() || _Tag == Gloam3CEvent::StaticType(); }

  // -- The meter ---------------------------------------------------------------------------------
  // MaxFocus times the owned values of the two maximum-focus upgrade lists and the focus-capacity
  // factor of the hero's second upgrade manager.
  FLOAT GetMaxFocus() const;
  // Clamped to [0, GetMaxFocus()] (NaN gives 0); a change of at least 1e-8 reaches the HUD bar
  // with the flag. The requested change is published either way.
  void SetFocus(FLOAT _Value, INT _Notify);
  // Times the owned value of the focus upgrade manager's cost-factor list.
  FLOAT ScaleFocusCost(FLOAT _Cost) const;
  // The settings' cost of a focus point of the kind; an unknown kind costs more than any meter.
  FLOAT GetFocusPointCost(BYTE _Kind) const;
  FLOAT GetFocusCostFactor() const;
  void RestoreSavedFocus() { SetFocus(SavedFocusValue, 0); }
  void AddTrackedProjectile(AActor* _Projectile);
  // The hero's saved 3C data: the meter. A load keeps it until RestoreSavedFocus, and focus off.
  void Save(FArchive& Ar);
  void Load(FArchive& Ar);
  const UGloamFocusModeSettings* GetSettings() const;

  UGloamFocusModeComponent* FocusComponent = nullptr;
  UGloamEyeComponent* FocusFX = nullptr;
  TArray<AActor*> HighlightedActors;
  // Rebuilt by every update of the gain region.
  TArray<AGloamPawn_NPC*> SensingNPCs;
  TArray<FGloamFocusTrackedProjectile> TrackedProjectiles;
  UGloamFocusImpactPoint* CombatTarget = nullptr;
  UGloamFocusImpactPoint* SelectedFocusPoint = nullptr;
  AGloamPawn_NPC* TargetNPC = nullptr;
  INT ModePostProcessHandle = -1;
  FBlendedRotator TurnRotator;
  FLOAT FocusValue = 0.f;
  FLOAT SavedFocusValue = 0.f;
  UBOOL IsActive = FALSE;
  UBOOL FXImmediate = FALSE;
  UBOOL FXChangePending = FALSE;
  UBOOL FXWantedOn = FALSE;
  UBOOL CombatTargetChanged = FALSE;
  UBOOL ActivateRequested = FALSE;
  UBOOL PickpocketReactivate = FALSE;
  UObject* PickpocketSource = nullptr;
  TArray<INT> PickpocketCandidates;
  UBOOL PickpocketAvailable = FALSE;
};

// What the focus component hands the machine's root: the activity region first, the gain region
// second, each started with its root factory and the context, in a state arena of 1024 bytes.
struct FGloamFocusRegionSet {
  explicit FGloamFocusRegionSet(FGloamFocusModeContext* _Context);
  FGameParallelStateDesc mDesc;
};

// -- Events the focus machine hears (the focus component's event dispatch offers them) ------------

// A focus-gain event: a lock picked, a pocket picked (the pawn robbed), a takedown (the pawn taken
// down) or a frame searched (its byte, 0 or 1).
enum EGloamFocusGainKind : BYTE {
  FOCUSGAIN_LockPicked = 0,
  FOCUSGAIN_Pickpocketed = 1,
  FOCUSGAIN_Takedown = 2,
  FOCUSGAIN_FrameSearched = 3,
};
class FGloamFocusGainEvent : public TGameStateEvent<FGloamFocusGainEvent> {
public:
  FGloamFocusGainEvent(EGloamFocusGainKind _Kind, AActor* _Pawn = nullptr, BYTE _Byte = 0)
      : mKind(_Kind), mPawn(_Pawn), mByte(_Byte) {}
  EGloamFocusGainKind mKind;
  AActor* mPawn;
  BYTE mByte;
};

// The hero was reset; the focus component stops. The hero's hits, the 3C component manager's
// refresh (its garbage-collection event, which prunes the focus lists) and its shut-down come as
// the hero's own events.
class FGloamHeroResetEvent : public TGameStateEvent<FGloamHeroResetEvent> {};
class FGloamFocusShutdownEvent : public TGameStateEvent<FGloamFocusShutdownEvent> {};
// A projectile was launched (by the hero's bow).
class FGloamProjectileFiredEvent : public TGameStateEvent<FGloamProjectileFiredEvent> {
public:
  explicit FGloamProjectileFiredEvent(AActor* _Projectile) : mProjectile(_Projectile) {}
  AActor* mProjectile;
};

// The focus machine's name in the state listing.
inline constexpr const TCHAR* GLOAM_FocusMachineName = TEXT("Focus Component HSM Root");

// The machine's root: the parallel-region state over a FGloamFocusRegionSet (its context word).
FGameStateFactory GetFocusRootStateFactory();

// The state tests; false without a hero or its focus component.
UBOOL IsFocusActive(const AGloamPawn_Hero* _Hero);
UBOOL IsFocusTheEyeActive(const AGloamPawn_Hero* _Hero);
UBOOL IsFocusCombatActive(const AGloamPawn_Hero* _Hero);
UBOOL IsFocusGainNearNPCsActive(const AGloamPawn_Hero* _Hero);
UBOOL IsFocusMarksmanActive(const AGloamPawn_Hero* _Hero);
// The same, asked of the component.
UBOOL IsFocusStateActive(const UGloamFocusModeComponent* _Component, INT _StateTypeId);
