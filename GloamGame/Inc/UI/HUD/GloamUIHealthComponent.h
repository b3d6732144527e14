// The HUD's hurt feedback: the damage indicators (UI kind 1), one arrow per attacker on a circle
// around the screen centre pointing where the hits come from, with the fading material highlight
// of the NPCs the combat code marks; and the health vignette (UI kind 7), the "HealthVignette"
// post-process effect that pulses when the hero loses health and loops while he is critical.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamUIHUDComponent.h"
#include "UnColor.h"

class AActor;
class UCurve;
class UMaterialInstanceConstant;
class UMaterialInterface;
class UPostProcessEffect;
class UPrimitiveComponent;

inline constexpr INT GLOAMUI_DamageIndicator = 1;
inline constexpr INT GLOAMUI_HealthWidget = 7;

// The vignette's look: its colour, the pulse's shape over time and what the curve's 0 and 1 mean
// for the effect's "Scale" and "Intensity".
class UGloamUIHealthVignetteSettings : public UObject {
  DECLARE_CLASS(UGloamUIHealthVignetteSettings, UObject, CLASS_Config, GloamGame)

public:
  FColor Color = FColor(255, 0, 0, 255);
  FLOAT FadeOutTime = 0.f;
  // Its last key time is the pulse's length.
  UCurve* PulseCurve = nullptr;
  FLOAT TimeScale = 1.f;
  FLOAT IntensityFrom = 0.f;
  FLOAT IntensityTo = 0.f;
  FLOAT ScaleFrom = 0.f;
  FLOAT ScaleTo = 0.f;
};

class UGloamUIHealthComponent : public UGloamUIHUDComponent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIHealthComponent, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  enum : BYTE { HEALTH_Normal = 0, HEALTH_JustHit = 1, HEALTH_Recovering = 2, HEALTH_Critical = 3 };
  enum : DWORD { HEALTHFLAG_Pulse = 1u << 0 };

  UGloamUIHealthComponent() { Kind = GLOAMUI_HealthWidget; }

  BYTE HealthState = HEALTH_Normal;
  UGloamUIHealthVignetteSettings* VignetteSettings = nullptr;
  UMaterialInstanceConstant* VignetteMaterial = nullptr;
  FName ScaleParameter;
  FName IntensityParameter;
  FLOAT Elapsed = 0.f;
  DWORD HealthFlags = 0;
  // The effect found in the local player's chain, switched on for the game view while it shows.
  UPostProcessEffect* VignetteEffect = nullptr;
  UBroadcastSubscriber* mSubscriber = nullptr;

  void Init() override;
  void Update(FLOAT _DeltaTime) override;
  void OnShow() override;
  void OnHide() override;
  void Clean() override;
  void OnLevelRestored() override;
  // The hero's health code: 0 restored or respawned, 1 hit, 2 or 3 after the recovery delay, 3 at
  // or below the critical threshold (which starts the looping pulse).
  virtual void SetHealthState(BYTE _State);

  UBOOL IsEffectOn() const;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
  void PostInitProperties() override;
  void BeginDestroy() override;

private:
  // The effect of the local player's chain, switched off for the game view, and its material.
  void FindVignette();
  void StartPulse();
  void SetEffectOn(UBOOL _bOn);
  void SetVignette(FLOAT _Scale, FLOAT _Intensity);
  UBOOL HoldsHideLock() const;
};

class UGloamDamageUIComponent : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamDamageUIComponent, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD { DAMAGEFLAG_IndicatorsEnabled = 1u << 0 };
  enum : DWORD { HIGHLIGHTFLAG_FadingOut = 1u << 0 };

  struct FHighlight {
    AActor* NPC = nullptr;
    FLOAT Value = 0.f;
    UMaterialInstanceConstant* Material = nullptr;
    DWORD HighlightFlags = 0;
  };
  struct FIndicator {
    AActor* Instigator = nullptr;
    UGFxObject* Clip = nullptr;
    FLOAT TimeLeft = 0.f;
  };

  UGloamDamageUIComponent() {
    Kind = GLOAMUI_DamageIndicator;
    DamageFlags = DAMAGEFLAG_IndicatorsEnabled;
  }

  NOT_REFLECTED TArray<FHighlight> Highlights;
  FName HighlightParameter;
  DWORD DamageFlags = 0;
  UGFxObject* DamageClip = nullptr;
  FLOAT IndicatorDuration = 1.f;
  FLOAT IndicatorRadius = 0.5f;
  NOT_REFLECTED TArray<FIndicator> Indicators;

  // A hit with an instigator (a projectile stands for whoever shot it).
  virtual void AddDamage(AActor* _Instigator, UBOOL _bDirectional);
  virtual void SetIndicatorsEnabled(UBOOL _bEnabled);
  UBOOL AreIndicatorsEnabled() const { return (DamageFlags & DAMAGEFLAG_IndicatorsEnabled) != 0; }
  // The combat code marks and unmarks an NPC; the highlight fades in and out.
  virtual void SetHighlight(UBOOL _bOn, AActor* _NPC);
  UBOOL IsHighlighted(const AActor* _NPC) const;
  // The first material instance of the mesh that has the highlight parameter; null when none does.
  UMaterialInterface* FindFeedbackMaterial(const UPrimitiveComponent* _Mesh) const;

  void Init() override;
  void Clean() override;
  void Update(FLOAT _DeltaTime) override;
  void ResetHideCounters() override;
  void OnShow() override;
  void OnHide() override;
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void OnSubMovieUnloaded(FName _MovieName) override;
  void AddReferencedObjects(TArray<UObject*>& _ObjectArray) override;

private:
  void UpdateHighlights(FLOAT _DeltaTime);
  void RemoveIndicatorClips();
};
