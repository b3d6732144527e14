// The focus mode's tuning and the small data classes beside it, and the helpers that focus code,
// commands and the points of interest share.
#pragma once

#include "UnArray.h"
#include "UnColor.h"
#include "UnName.h"
#include "UnObject.h"

class AActor;
class AGloamPawn_Hero;
class AGloamPawn_NPC;
class UGloamPostProcessAssetAll;

// A focus-gain event's two amounts: [0] unseen, [1] with a witness near the hero.
struct FGloamFocusGainPair {
  FLOAT Amounts[2] = {0.f, 0.f};
};
DECLARE_STRUCT(FGloamFocusGainPair)

// An NPC's focus points are of kind 0 or 1.
inline constexpr INT GLOAMFOCUS_NumImpactKinds = 2;
// One highlight per AI container id (0 to 5).
inline constexpr INT GLOAMFOCUS_NumContainerHighlights = 6;

// Read as authored: nothing is validated.
class UGloamFocusModeSettings : public UObject {
  DECLARE_CLASS(UGloamFocusModeSettings, UObject, CLASS_Config, GloamGame)

public:
  // The meter at start and the base of its maximum.
  FLOAT MaxFocus = 100.f;
  // What each focus-gain event grants.
  FGloamFocusGainPair LockpickGain;
  FGloamFocusGainPair PickpocketGain;
  FGloamFocusGainPair TakedownGain;
  FGloamFocusGainPair UnusedGain;
  FGloamFocusGainPair FrameSearchGainA;
  FGloamFocusGainPair FrameSearchGainB;
  // World units: a witness of a gain, and the NPCs near enough to refill the meter as he moves.
  FLOAT WitnessRadius = 1000.f;
  FLOAT ProximityRadius = 800.f;
  // Meter per second: near NPCs while he moves, and per NPC sensing its target.
  FLOAT NearNPCsGainRate = 1.f;
  FLOAT SensedGainRatePerNPC = 0.5f;
  // Plain sight: the drain (meter per second, times the difficulty's first cost scale), the slow
  // motion and the look.
  FLOAT TheEyeDrainRate = 5.f;
  FLOAT TheEyeTimeDilation = 0.8f;
  UGloamPostProcessAssetAll* TheEyePostProcess = nullptr;
  // The dilation tables: the factor without a time-dilation upgrade, then one per upgrade level.
  FLOAT LockpickDrainRate = 5.f;
  TArray<FLOAT> LockpickTimeDilation;
  UGloamPostProcessAssetAll* LockpickPostProcess = nullptr;
  FLOAT PickpocketDrainRate = 5.f;
  TArray<FLOAT> PickpocketTimeDilation;
  UGloamPostProcessAssetAll* PickpocketPostProcess = nullptr;
  FLOAT MarksmanDrainRate = 5.f;
  TArray<FLOAT> MarksmanTimeDilation;
  // Charged for each arrow shot in marksman focus (times the difficulty's fourth cost scale).
  FLOAT MarksmanShotCost = 10.f;
  UGloamPostProcessAssetAll* MarksmanPostProcess = nullptr;
  // Combat focus: its drain, the cost of a focus point by kind, the slow motion, the range of
  // the scan, the camera's five rates and two ranges (degrees: first minimum and maximum, second
  // minimum and maximum) with their switch word (bit 0), the turn toward the target (the longest
  // it takes, and the rate) and the scan's cone (degrees).
  FLOAT CombatDrainRate = 5.f;
  FLOAT FocusPointCost[GLOAMFOCUS_NumImpactKinds] = {10.f, 20.f};
  TArray<FLOAT> CombatTimeDilation;
  FLOAT CombatScanRange = 1000.f;
  FLOAT CombatCameraRates[5] = {0.f, 0.f, 0.f, 0.f, 0.f};
  FLOAT CombatLimits[4] = {-45.f, 45.f, -60.f, 60.f};
  DWORD CombatLimitFlags = 0;
  FLOAT CombatMaxTurnTime = 0.3f;
  FLOAT CombatTurnRate = 0.2f;
  FLOAT CombatScanAngle = 45.f;
  UGloamPostProcessAssetAll* CombatPostProcess = nullptr;
  // Below it the meter refills on its own, after the delay (seconds), at the rate.
  FLOAT RegenThreshold = 20.f;
  FLOAT RegenRate = 2.f;
  FLOAT RegenDelay = 3.f;
  FLOAT mInFocusHighlightIntensity = 2.f;
  FLOAT mInFocusHighlightBlendTime = 0.5f;
  // Out of focus, highlights blend back to 1.0 over this time.
  FLOAT mDefaultHighlightBlendTime = 0.5f;
  // Horizontal radii; the keep radius is also the far radius of the impact points' falloff.
  FLOAT mCombatTargetGatherRadius = 1000.f;
  FLOAT mCombatTargetKeepRadius = 1200.f;
  FLOAT mCombatTargetMaxHeightDifference = 300.f;
  FLOAT mImpactPointFarFactor = 0.5f;
  FLOAT mImpactPointNearRadius = 300.f;
  // The highlight of an NPC registered with the focus mode, by its AI container id: calm and
  // suspicious ones pale, alerted and chasing ones burning.
  FLOAT mNPCHighlightIntensities[GLOAMFOCUS_NumContainerHighlights] = {1.f, 1.f, 1.25f, 1.25f, 1.5f, 2.f};
  FLinearColor mNPCHighlightColours[GLOAMFOCUS_NumContainerHighlights] = {
      FLinearColor(1.f, 1.f, 1.f, 1.f),  FLinearColor(1.f, 1.f, 1.f, 1.f),  FLinearColor(1.f, 0.8f, 0.2f, 1.f),
      FLinearColor(1.f, 0.8f, 0.2f, 1.f), FLinearColor(1.f, 0.35f, 0.1f, 1.f), FLinearColor(1.f, 0.1f, 0.1f, 1.f)};
};

class UGloamNPCFocusPointSettings : public UObject {
  DECLARE_CLASS(UGloamNPCFocusPointSettings, UObject, CLASS_Config, GloamGame)

public:
  TArray<FName> mFocusPoints;
  FLOAT mScale = 1.f;
};

class UGloamBoneNameList : public UObject {
  DECLARE_CLASS(UGloamBoneNameList, UObject, CLASS_Config, GloamGame)

public:
  TArray<FName> mBoneNames;
};

class UGloamStimulusLocator : public UObject {
  DECLARE_CLASS(UGloamStimulusLocator, UObject, CLASS_Config, GloamGame)

public:
  FLOAT mRadius = 0.f;
};

// A small native record whose first member is an object reference (deferred commands, hero and
// smart-object records): the live test and what the collector keeps of it.
struct FGloamReferenceHolder {
  UObject* mObject = nullptr;

  virtual ~FGloamReferenceHolder() = default;
  // False for no object, one pending kill or marked for destruction; else the actor's readiness.
  virtual UBOOL IsReferencedActorLive() const;
  virtual void CollectReferences(TArray<UObject*>& _Objects) const;
};

// The liveness test of a referenced actor: present, not pending kill, not marked for destruction,
// ready for play.
UBOOL IsActorLiveAndReady(const AActor* _Actor);
// The live test of a reference holder's object: false for none or one pending kill; an actor must
// also be live and ready, a plain object has no readiness of its own.
UBOOL IsReferencedObjectLive(const UObject* _Object);

// Nearest to the hero first, by squared 3D distance; fewer than two entries are left alone.
void SortByHeroDistance(TArray<AActor*>& _Actors, const AGloamPawn_Hero* _Hero);
void SortByHeroDistance(TArray<AGloamPawn_NPC*>& _NPCs, const AGloamPawn_Hero* _Hero);
