// The level's points of interest: script registers them here by path and class (so that a POI of
// an unloaded level stays known and comes back with its level), each frame the manager picks the
// nearest one the camera sees and keeps the HUD's contextual action in step with it, and the
// hero's focus move reads the POI it presents, its related actors and the POI tuning here.
#pragma once

#include "GloamManager.h"
#include "GloamObjectPathReference.h"
#include "GloamPointOfInterest.h"
#include "UnActor.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnTick.h"

class AGloamPawn_Hero;
class UCurve;

// The POI focus tuning (angles in degrees, times in seconds, lengths in world units).
class UGloamPOIConfig : public UObject {
  DECLARE_CLASS(UGloamPOIConfig, UObject, CLASS_Config, GloamGame)

public:
  // The look turn lasts sqrt(distance in rotator units) / divisor, by pitch and by yaw.
  FLOAT PitchLookDivisor = 40.f;
  FLOAT YawLookDivisor = 40.f;
  // Only a POI within this yaw of the hero's turns the view with a blend.
  FLOAT YawWindow = 90.f;
  // The look-at blend, then the delay before it starts.
  FLOAT BlendInTime = 0.5f;
  FLOAT FocusDelay = 0.2f;
  FLOAT ReleaseTime = 0.5f;
  // The depth of field's margin around the related actors and its least focus range.
  FLOAT DOFMargin = 50.f;
  FLOAT DOFMinRadius = 100.f;
  // The zoom (field-of-view degrees added) by the camera's distance to the POI; none: no zoom.
  UCurve* ZoomCurve = nullptr;
  // Handed to the POI camera modifier when the focus ends.
  INT ModifierReleaseValue = 0;
};

// The depth of field a focused POI gets: its blend times and its near and far values.
class UGloamPOIDepthOfField : public UObject {
  DECLARE_CLASS(UGloamPOIDepthOfField, UObject, 0, GloamGame)

public:
  FLOAT BlendInTime = 0.3f;
  FLOAT BlendOutTime = 0.3f;
  FLOAT NearValue = 1.f;
  FLOAT FarValue = 1.f;
};

// A POI is known by its path and class.
typedef FGloamObjectPathReference FGloamPOIKey;

struct FGloamPOIEntry {
  FGloamPOIKey mKey;
  // The actors linked to the POI, in registration order.
  TArray<FGloamPOIKey> mRelated;
  FName mActionName;
};

class UGloamPOIManager : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamPOIManager, UGloamManager, 0, GloamGame)

public:
  NOT_REFLECTED TMap<FGloamPOIKey, FGloamPOIEntry> mRegistry;
  // The keys of the actors looked up, so that a look-up each frame builds no path; a key is
  // trusted only while it still resolves to its actor.
  NOT_REFLECTED mutable TMap<const AActor*, FGloamPOIKey> mKeyByActor;
  // The POI the last update chose; null when none.
  AActor* mNearestPOI = nullptr;
  // The POI the focus presents (the focus move sets it) and the one script selected.
  AActor* CurrentPOI = nullptr;
  AActor* CandidatePOI = nullptr;
  // Null: no depth of field.
  UGloamPOIDepthOfField* DepthOfField = nullptr;
  // Null: the class defaults.
  UGloamPOIConfig* Settings = nullptr;

  virtual void RegisterPOI(AActor* _POI, FName _ActionName, const TArray<AActor*>& _Related);
  void RegisterPOI(AActor* _POI) { RegisterPOI(_POI, NAME_None, TArray<AActor*>()); }
  virtual void UnregisterPOI(AActor* _POI);
  // Only a registered POI becomes the selected one.
  virtual void SetSelectedPOI(AActor* _POI);
  virtual INT GetPOICount() const { return mRegistry.Num(); }
  // Forgets the POIs whose key no longer resolves.
  virtual void PurgeUnresolvedPOIs();
  // A map change is when POIs of levels that went stop resolving for good.
  void PostCommitMapChange() override { PurgeUnresolvedPOIs(); }
  const FGloamPOIEntry* FindEntry(const AActor* _POI) const;

  // The presented POI first, then its related actors that resolve, each once.
  void GetPresentedPOIActors(TArray<AActor*>& _Out) const;
  // The nearest registered POI within the camera's vertical limit that no world geometry hides
  // from the camera.
  void UpdateNearestPOI(AGloamPawn_Hero* _Hero);

  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override { return !HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed) && !IsTemplate(); }

  const UGloamPOIConfig* GetSettings() const;
  // The focusable POI in front of the hero's view that is nearest its centre; null when none.
  AActor* FindBestPOI(const AGloamPawn_Hero* _Hero) const;
};

// Present, not being destroyed and not hidden.
UBOOL IsPOIPresent(const AActor* _POI);
// A POI that refreshes its focus flag first; other actors are focusable while present.
UBOOL IsPOIFocusable(AActor* _POI);

// The running game's POI manager; null without a game.
UGloamPOIManager* GetPOIManager();
