// The HUD: the actor that draws a player's overlay every frame (PostRender), on the canvas the
// game viewport client hands it for that frame.
#pragma once

#include "UnActor.h"

class APlayerController;
class UCanvas;

class AHUD : public AActor {
  DECLARE_CLASS(AHUD, AActor, CLASS_Config, Engine)

public:
  APlayerController* PlayerOwner = nullptr;
  // The canvas of the frame being drawn; null between frames.
  UCanvas* Canvas = nullptr;
  BITFIELD bShowHUD : 1 = 1;
  BITFIELD bShowDebugInfo : 1 = 0;
  // Real time of the last frame drawn, and the time since the one before it.
  FLOAT LastHUDRenderTime = 0.f;
  FLOAT RenderDelta = 0.f;
  // Frames drawn so far.
  INT FramesDrawn = 0;

  AHUD();

  // One frame: the clocks, then DrawHUD while the HUD is shown. The canvas is set by the caller.
  virtual void PostRender();
  // What the HUD draws; the default raises the DrawHUD event.
  virtual void DrawHUD() { eventDrawHUD(); }

  void PostBeginPlay() override;

  SCRIPT_EVENT(void, DrawHUD, ())
};
