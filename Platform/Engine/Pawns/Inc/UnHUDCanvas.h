// The canvas the HUD draws on each frame: a script-side view of the frame's FCanvas with a pen
// (position, colour, font) and the drawing area (origin and clip size).
#pragma once

#include "UnCanvas.h"
#include "UnObject.h"

class UCanvas : public UObject {
  DECLARE_CLASS(UCanvas, UObject, CLASS_Transient, Engine)

public:
  // The drawing area, in pixels of the render target.
  FLOAT OrgX = 0.f;
  FLOAT OrgY = 0.f;
  FLOAT ClipX = 0.f;
  FLOAT ClipY = 0.f;
  // The pen, relative to the origin, and the height of the last text drawn.
  FLOAT CurX = 0.f;
  FLOAT CurY = 0.f;
  FLOAT CurYL = 0.f;
  FColor DrawColor = FColor(255, 255, 255, 255);
  INT SizeX = 0;
  INT SizeY = 0;
  const UFont* Font = nullptr;
  // The frame's canvas; null outside a frame.
  FCanvas* Canvas = nullptr;

  // Starts a frame on InCanvas of the given size: origin 0, clip the whole size, pen at the origin.
  void Init(FCanvas* InCanvas, INT InSizeX, INT InSizeY);
  // Ends the frame: the canvas is no longer drawn on.
  void Detach() { Canvas = nullptr; }

  void SetPos(FLOAT X, FLOAT Y) {
    CurX = X;
    CurY = Y;
  }
  void SetOrigin(FLOAT X, FLOAT Y) {
    OrgX = X;
    OrgY = Y;
  }
  void SetClip(FLOAT X, FLOAT Y) {
    ClipX = X;
    ClipY = Y;
  }
  void SetDrawColor(BYTE R, BYTE G, BYTE B, BYTE A = 255) { DrawColor = FColor(R, G, B, A); }

  // The size Text would take in the current font.
  void TextSize(const FString& Text, FLOAT& XL, FLOAT& YL, FLOAT XScale = 1.f, FLOAT YScale = 1.f) const;
  // Draws Text at the pen. CurYL becomes its measured height; with bCR the pen moves to the start
  // of the next line below it, else to its right. Nothing is drawn outside a frame.
  void DrawText(const FString& Text, UBOOL bCR = TRUE, FLOAT XScale = 1.f, FLOAT YScale = 1.f);
  // A filled rectangle, and an outline, at the pen.
  void DrawRect(FLOAT RectX, FLOAT RectY);
  void DrawBox(FLOAT Width, FLOAT Height);
};
