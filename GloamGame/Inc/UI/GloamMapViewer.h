// The UI's map view: the area of the map it shows (its pan, in map units), how it is turned and
// zoomed, and where a point of the viewport lies on the map. The journal's map screen drives it
// with the mouse (FPCKeyboardMouseInput::UpdateMapViewMouse) and the HUD's minimap with the hero;
// the map movie it draws is the UI kit's.
#pragma once

#include "UnMath.h"
#include "UnObject.h"

enum EGloamMapViewerMode : BYTE {
  GLOAMMAP_Journal = 0,         // the journal's map, under the player's control
  GLOAMMAP_MinimapTurning = 1,  // the minimap, turning with the hero
  GLOAMMAP_MinimapNorth = 2,    // the minimap, north up
  GLOAMMAP_Idle = 3,
};

class UGloamMapViewer : public UObject {
  DECLARE_CLASS(UGloamMapViewer, UObject, CLASS_Config, GloamGame)

public:
  BYTE mMode = GLOAMMAP_Idle;
  // Added to the content's position; the viewport point the map's origin is drawn at.
  FVector2D mScreenOrigin = FVector2D(0.f, 0.f);
  // The map position shown.
  FVector2D mPan = FVector2D(0.f, 0.f);
  // Degrees: the map's north angle in the journal, and the turn the player gave it.
  FLOAT mBaseRotation = 0.f;
  FLOAT mRotation = 0.f;
  FLOAT mZoom = 1.f;
  FLOAT mBaseScale = 1.f;
  FLOAT mUserScale = 1.f;
  // Movie pixels per map unit of the loaded map.
  FLOAT mFitScale = 1.f;

  FVector2D GetPosition() const { return mPan; }
  FLOAT GetRotation() const { return mRotation; }
  // The map position under a point of the game viewport (pixels): the point in the turned and
  // scaled content, divided by the screen scale, plus the pan. (0, 0) outside the journal's mode.
  virtual FVector2D ScreenToMap(const FVector2D& _Point) const;
};
