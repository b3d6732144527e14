// A point of interest: a place the hero's focus turns to, and a map marker that shows while a
// running objective names it, with the icon of that objective's kind (a mission's, a side
// quest's or a job's).
#pragma once

#include "GloamMiniMapActor.h"

class AGloamPointOfInterest : public AGloamMiniMapActor {
  DECLARE_CLASS(AGloamPointOfInterest, AGloamMiniMapActor, 0, GloamGame)

public:
  UBOOL bFocusable = TRUE;
  UBOOL bTargetable = TRUE;
  // Extra points the debug display marks.
  TArray<FVector> Points;
  // The contextual action the HUD offers while this POI is the nearest one (None: none).
  FName mActionName;
  TArray<AActor*> mRelatedActors;
  // Units above the actor where the marker is drawn; the marker's radius in metres.
  FLOAT mMarkerHeight = 0.f;
  FLOAT mMarkerRadius = 0.f;

  // Registers with the POI manager as a level's script would, with its action and related actors
  // (JoinGameManagers).
  void PostBeginPlay() override;
  void JoinGameManagers() override;
  // The focus flag from the POI's own conditions (nothing here beyond the flag).
  virtual void RefreshFocusFlag() {}
  virtual UBOOL IsFocusable() const { return bFocusable; }
  FVector GetMarkerLocation() const { return Location + FVector(0.f, 0.f, mMarkerHeight); }
  // Metres around it within which the HUD hides its objective indicator (0: never hidden); the
  // indicator points at the marker.
  FLOAT mRange = 0.f;
  FVector GetIndicatorLocation() const { return GetMarkerLocation(); }

  // -- Objective markers ------------------------------------------------------------------------
  enum : BYTE { OBJMARKER_None = 0, OBJMARKER_Main = 2, OBJMARKER_Side = 3, OBJMARKER_Job = 4 };
  BYTE mObjectiveMarker = OBJMARKER_None;
  // The kind of the running objectives that name the POI: in challenge mode a challenge's; else a
  // mission's, else side content's, else a job's; none without the game or its objectives.
  BYTE GetObjectiveMarkerKind() const;
  // With a kind the marker takes its icon (kind + 3) and shows; a marker already shown keeps its
  // icon.
  void RegisterOnMiniMap() override;
  // The objectives changed: the marker follows them, and goes when none names the POI.
  void RefreshObjectiveMarker();
  void HideObjectiveMarker();
  // A stored location may use the POI: it is not being deleted and it lies in a level.
  UBOOL IsPlacedForObjectives() const;
};
