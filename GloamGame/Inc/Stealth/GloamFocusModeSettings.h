// The focus mode's tuning and the small data classes beside it, and the helpers that focus code,
// commands and the points of interest share.
#pragma once

#include "UnArray.h"
#include "UnColor.h"
#include "UnName.h"
#include "UnObject.h"

class AActor;
class AGloamPawn_Hero;

inline constexpr INT GLOAMFOCUS_NumImpactKinds = 5;
// One highlight per AI container id (0 to 5).
inline constexpr INT GLOAMFOCUS_NumContainerHighlights = 6;

// Read as authored: nothing is validated.
class UGloamFocusModeSettings : public UObject {
  DECLARE_CLASS(UGloamFocusModeSettings, UObject, CLASS_Config, GloamGame)

public:
  // The focus amount at start and the base of the maximum.
  FLOAT mBaseMaxFocus = 100.f;
  FLOAT mInFocusHighlightIntensity = 2.f;
  FLOAT mInFocusHighlightBlendTime = 0.5f;
  // Out of focus, highlights blend back to 1.0 over this time.
  FLOAT mDefaultHighlightBlendTime = 0.5f;
  FLOAT mImpactPointCosts[GLOAMFOCUS_NumImpactKinds] = {10.f, 20.f, 30.f, 40.f, 50.f};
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
