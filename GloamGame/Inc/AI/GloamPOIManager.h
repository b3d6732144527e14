// The level's points of interest and the choice of the one the hero's focus turns to: the POIs
// register here, FindBestPOI picks the focusable one nearest the hero's view, and the focus move
// keeps the current and the candidate POI here with the POI tuning and depth-of-field settings.
#pragma once

#include "UnActor.h"
#include "UnArray.h"
#include "UnObject.h"

class AGloamPawn_Hero;
class UCurve;

// The POI focus tuning (angles in degrees, times in seconds, lengths in world units).
class UGloamPOISettings : public UObject {
  DECLARE_CLASS(UGloamPOISettings, UObject, CLASS_Config, GloamGame)

public:
  // The look turn lasts sqrt(distance in rotator units) / divisor, by pitch and by yaw.
  FLOAT PitchLookDivisor = 40.f;
  FLOAT YawLookDivisor = 40.f;
  // Only a POI within this yaw of the hero's turns the view with a blend.
  FLOAT YawWindow = 90.f;
  FLOAT FocusDelay = 0.2f;
  FLOAT BlendInTime = 0.5f;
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

// A point of interest placed in a level.
class AGloamPointOfInterest : public AActor {
  DECLARE_CLASS(AGloamPointOfInterest, AActor, 0, GloamGame)

public:
  UBOOL bFocusable = TRUE;
  UBOOL bTargetable = TRUE;
  // Extra points the debug display marks.
  TArray<FVector> Points;

  // The focus flag from the POI's own conditions (nothing here beyond the flag).
  virtual void RefreshFocusFlag() {}
  virtual UBOOL IsFocusable() const { return bFocusable; }
};

class UGloamPOIManager : public UObject {
  DECLARE_CLASS(UGloamPOIManager, UObject, 0, GloamGame)

public:
  AActor* CurrentPOI = nullptr;
  AActor* CandidatePOI = nullptr;
  // Null: no depth of field.
  UGloamPOIDepthOfField* DepthOfField = nullptr;
  // Null: the class defaults.
  UGloamPOISettings* Settings = nullptr;
  TArray<AActor*> POIs;
  // What the depth of field keeps sharp around the current POI.
  TArray<AActor*> RelatedActors;

  void RegisterPOI(AActor* _POI) {
    if (_POI) POIs.AddUniqueItem(_POI);
  }
  void UnregisterPOI(AActor* _POI) { POIs.RemoveItem(_POI); }
  const UGloamPOISettings* GetSettings() const;
  // The focusable POI in front of the hero's view that is nearest its centre; null when none.
  AActor* FindBestPOI(const AGloamPawn_Hero* _Hero) const;
};

// Present, not being destroyed and not hidden.
UBOOL IsPOIPresent(const AActor* _POI);
// A POI that refreshes its focus flag first; other actors are focusable while present.
UBOOL IsPOIFocusable(AActor* _POI);

// The running game's POI manager; null without a game.
UGloamPOIManager* GetPOIManager();
