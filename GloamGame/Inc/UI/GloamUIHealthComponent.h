// The HUD's health display: the health widget (UI kind 7), which shows the hero's health state,
// and the damage indicator (UI kind 1), which points at where a hit came from.
#pragma once

#include "GloamUIComponentManager.h"

class AActor;
class UMaterialInterface;
class UPrimitiveComponent;

inline constexpr INT GLOAMUI_DamageIndicator = 1;
inline constexpr INT GLOAMUI_HealthWidget = 7;

class UGloamUIHealthComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamUIHealthComponent, UGloamUIComponent, 0, GloamGame)

public:
  // The state shown (the health states 0..3), and whether the critical-health effect runs.
  INT mState = 0;
  BITFIELD mbCriticalEffect : 1 = 0;

  UGloamUIHealthComponent() { Kind = GLOAMUI_HealthWidget; }
  // State 3 also raises the critical-health effect; any other state lowers it.
  virtual void SetState(INT _State);
};

class UGloamDamageUIComponent : public UGloamUIComponent {
  DECLARE_CLASS(UGloamDamageUIComponent, UGloamUIComponent, 0, GloamGame)

public:
  // The last hit shown: where it came from and whether it points that way.
  UObject* mLastSource = nullptr;
  BITFIELD mbLastDirectional : 1 = 0;
  INT mHitsShown = 0;

  // The material parameter its hit feedback drives on the NPCs' meshes (None: it drives none).
  FName mFeedbackParameterName;

  // The actors the indicator shows (flag bit 0 set: the entry is leaving).
  struct FIndicatedActor {
    AActor* mActor = nullptr;
    DWORD mFlags = 0;
  };
  NOT_REFLECTED TArray<FIndicatedActor> mIndicatedActors;

  UGloamDamageUIComponent() { Kind = GLOAMUI_DamageIndicator; }
  virtual void ShowHit(UObject* _Source, UBOOL _bDirectional);
  // On or off the list; nothing when it already is.
  void SetIndicated(AActor* _Actor, UBOOL _bOn);
  // An entry for it whose first flag bit is clear.
  UBOOL ListsActor(const AActor* _Actor) const;
  void AddReferencedObjects(TArray<UObject*>& _ObjectArray) override;
  // The first material of the mesh that carries the feedback parameter; null when none does.
  UMaterialInterface* FindFeedbackMaterial(const UPrimitiveComponent* _Mesh) const;
};
