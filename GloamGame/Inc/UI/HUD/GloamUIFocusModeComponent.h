// The focus mode's HUD (UI kind 13): the holder of every focus-point widget (impact points where an
// elemental effect or a precise shot can land, timed focus moments, and in combat one point per NPC
// fighting the hero, placed around the screen centre each frame) and the focus-state clip with its
// idle fade.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamUIHUDComponent.h"
#include "UnVector.h"

class AActor;
class AGloamPawn_NPC;
class UGFxTimelineGauge;

inline constexpr INT GLOAMUI_FocusMode = 13;

// The HUD's idle fade of a clip: always shown (mode 0), faded to its minimum after a wait at full
// alpha (mode 1) or hidden (mode 2); blends take a second.
struct FGloamUIIdleFade {
  enum : BYTE { MODE_AlwaysShown = 0, MODE_FadeWhenIdle = 1, MODE_Hidden = 2 };
  enum : DWORD { FLAG_Waiting = 1u << 0 };

  UGFxObject* Clip = nullptr;
  BYTE Mode = MODE_AlwaysShown;
  FLOAT MinAlpha = 0.f;
  FLOAT MaxAlpha = 1.f;
  FLOAT Alpha = 0.f;
  // The blend: its value, rate and id (-1 while none runs).
  FLOAT BlendValue = 0.f;
  FLOAT BlendRate = 0.f;
  INT BlendId = -1;
  DWORD Flags = 0;
  FLOAT WaitTime = 0.f;
  FLOAT WaitDelay = 0.f;

  void Start(UGFxObject* _Clip, FLOAT _Min, FLOAT _Max, FLOAT _Delay, BYTE _Mode);
  void SetMode(BYTE _Mode);
  void Wake();
  void Tick(FLOAT _DeltaTime);

private:
  FLOAT BlendTarget = 0.f;
  void BlendTo(FLOAT _Target);
};

class UGloamUIFocusPoint : public UGFxObject {
  DECLARE_CLASS(UGloamUIFocusPoint, UGFxObject, CLASS_Transient | CLASS_Config, GloamGame)

public:
  enum : INT { STATE_Shown = 0, STATE_Hidden = 3 };
  enum : DWORD { POINT_Targeted = 1u << 0, POINT_Hit = 1u << 1, POINT_Highlighted = 1u << 2 };

  INT State = STATE_Shown;
  FVector WorldPosition = FVector(0.f, 0.f, 0.f);
  // Viewport pixels.
  FVector2D ScreenPosition = FVector2D(0.f, 0.f);
  DWORD PointFlags = 0;
  FLOAT NormalAlpha = 0.6f;
  FLOAT HighlightTweenTime = 0.2f;

  virtual void Initialize() {}
  virtual void Show();
  virtual void PlayIntro();
  virtual void Hide();
  virtual void PlayOutro();
  virtual void Destroy();
  virtual UBOOL IsHighlighted() const { return (PointFlags & POINT_Highlighted) != 0; }
  virtual UBOOL IsHit() const { return (PointFlags & POINT_Hit) != 0; }
  virtual UBOOL IsTargeted() const { return (PointFlags & POINT_Targeted) != 0; }
  virtual void SetHighlighted(UBOOL _bOn);
  virtual void SetTargeted(UBOOL _bOn);
  virtual void PlayTargetedAnimation();
  virtual void SetHit(UBOOL _bOn);
  virtual void PlayHitAnimation();
  virtual void SetSize(FLOAT _Size);
  virtual void SetRotation(FLOAT _Degrees);

  // Placed on screen, or on the circle around the centre toward it when off screen or behind.
  void SetIndicatorWorldPosition(const FVector& _Position);
  FVector2D GetScreenPosition() const { return ScreenPosition; }
  // Placed at the pixel and turned away from the screen centre (0 degrees right, 90 down).
  void SetScreenPositionFacingOut(const FVector2D& _Position);

protected:
  void MoveToPixel(const FVector2D& _Pixel);
  void SetBit(DWORD _Bit, UBOOL _bOn);
};

class UGloamUIFocusImpactPoint : public UGloamUIFocusPoint {
  DECLARE_CLASS(UGloamUIFocusImpactPoint, UGloamUIFocusPoint, CLASS_Transient | CLASS_Config, GloamGame)

public:
  enum : DWORD { IMPACT_Enabled = 1u << 0, IMPACT_OutroPlaying = 1u << 1 };

  UGFxObject* TargetClip = nullptr;
  UGFxObject* FailFeedbackClip = nullptr;
  UGFxObject* GaugeClip = nullptr;
  DWORD ImpactFlags = 0;
  FLOAT MinScale = 0.5f;
  FLOAT MaxScale = 1.f;

  // The movie's "onFocusPointHidden_CPP": the outro has ended.
  SCRIPT_NATIVE(void, OnFocusPointHidden, ())

  void Initialize() override;
  void PlayIntro() override;
  void PlayOutro() override;
  void PlayTargetedAnimation() override { UpdateImpactAnimation(); }
  void PlayHitAnimation() override {}
  void SetSize(FLOAT _Size) override;
  void UpdateImpactAnimation();
  void SetEnabled(UBOOL _bEnabled);
  UBOOL IsEnabled() const { return (ImpactFlags & IMPACT_Enabled) != 0; }
  void SetGaugeValues(FLOAT _A, FLOAT _B);
  void PlayFailFeedback();

private:
  void UpdateGaugeVisibility();
};

class UGloamUIFocusMoment : public UGloamUIFocusPoint {
  DECLARE_CLASS(UGloamUIFocusMoment, UGloamUIFocusPoint, CLASS_Transient | CLASS_Config, GloamGame)

public:
  enum : DWORD { MOMENT_Failed = 1u << 1 };

  UGFxObject* TargetClip = nullptr;
  UGFxObject* ActionLabelClip = nullptr;
  UGFxTimelineGauge* ProgressBar = nullptr;
  DWORD MomentFlags = 0;

  void Initialize() override;
  void PlayIntro() override;
  void PlayOutro() override;
  void PlayTargetedAnimation() override;
  void PlayHitAnimation() override;
  void SetSize(FLOAT _Size) override;
  // The label by kind (8: none; beyond the table "INVALID").
  void SetMomentKind(INT _Kind);
  void SetProgress(FLOAT _Value);
  void SetProgressVisible(UBOOL _bVisible);
  void SetFailed(UBOOL _bFailed);
  static FString GetMomentKindText(INT _Kind);
};

class UGloamUIFocusCombatTargetPoint : public UGloamUIFocusPoint {
  DECLARE_CLASS(UGloamUIFocusCombatTargetPoint, UGloamUIFocusPoint, CLASS_Transient | CLASS_Config, GloamGame)

public:
  enum : DWORD { COMBAT_CurrentAttacker = 1u << 0, COMBAT_BackStabWarning = 1u << 1 };

  UGFxObject* TargetClip = nullptr;
  DWORD CombatFlags = 0;
  AGloamPawn_NPC* TargetNPC = nullptr;

  void Initialize() override;
  void Destroy() override;
  void SetCombatState(UBOOL _bCurrentAttacker, UBOOL _bBackStabWarning);
};

class UGloamUIFocusModeComponent : public UGloamUIHUDComponent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIFocusModeComponent, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  // What "FocusState_mc" shows: 0 combat, 1 plain sight, 2 lockpick, 3 marksman, 5 nothing.
  enum : INT { FOCUSHUD_Combat = 0, FOCUSHUD_TheEye = 1, FOCUSHUD_Lockpick = 2, FOCUSHUD_Marksman = 3, FOCUSHUD_Hidden = 5 };

  UGloamUIFocusModeComponent() { Kind = GLOAMUI_FocusMode; }

  INT FocusState = FOCUSHUD_Hidden;
  UGFxObject* PointsHolder = nullptr;
  UGFxObject* FocusStateClip = nullptr;
  NOT_REFLECTED FGloamUIIdleFade StateFade;
  FLOAT StateMinAlpha = 0.3f;
  FLOAT StateMaxAlpha = 1.f;
  FLOAT StateIdleDelay = 3.f;
  TArray<UGloamUIFocusPoint*> FocusPoints;
  TArray<UGloamUIFocusCombatTargetPoint*> CombatTargets;
  FLOAT CombatTargetRadius = 0.6f;
  UBroadcastSubscriber* mSubscriber = nullptr;

  virtual void SetFocusState(INT _State);
  UGloamUIFocusImpactPoint* SpawnImpactPoint();
  UGloamUIFocusMoment* SpawnFocusMoment();
  // An NPC in combat with the hero gets one point; out of combat it loses it.
  void AddCombatTarget(AGloamPawn_NPC* _NPC);
  void RemoveCombatTarget(AGloamPawn_NPC* _NPC);
  void UpdateCombatTargets();
  // The point leaves the holder and the list.
  void RemoveFocusPoint(UGloamUIFocusPoint* _Point);

  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void OnSubMovieUnloaded(FName _MovieName) override;
  UBOOL IsReady() const override { return PointsHolder != nullptr; }
  void Update(FLOAT _DeltaTime) override;
  void Clean() override;
  void ResetHideCounters() override;
  void AddReferencedObjects(TArray<UObject*>& _ObjectArray) override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
  void PostInitProperties() override;
  void BeginDestroy() override;

private:
  UGloamUIFocusPoint* SpawnFocusPoint(const TCHAR* _Symbol, UClass* _Class);
};
