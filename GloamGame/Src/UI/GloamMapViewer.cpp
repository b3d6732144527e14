#include "GloamMapViewer.h"

#include "PdGameWindow.h"
#include "UnClassBuilder.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamMapViewer) {
  CONFIG(UI);
  PROPERTY(mMode);
  PROPERTY(mScreenOrigin);
  PROPERTY(mPan);
  PROPERTY(mBaseRotation);
  PROPERTY(mRotation);
  PROPERTY(mZoom);
  PROPERTY(mBaseScale, CPF_Config);
  PROPERTY(mUserScale);
  PROPERTY(mFitScale);
}

FVector2D UGloamMapViewer::ScreenToMap(const FVector2D& _Point) const {
  if (mMode != GLOAMMAP_Journal) return FVector2D(0.f, 0.f);
  const FLOAT Scale = mBaseScale * mUserScale * mZoom;
  // The screen scale: the HUD's height over the 720 lines the map was laid out for.
  const PdHudRect Hud = GetGameWideHudRect();
  const FLOAT ScreenScale = (Hud.Height > 0 ? (FLOAT)Hud.Height : 720.f) / 720.f * mFitScale;
  if (!(Scale > 0.f) || !(ScreenScale > 0.f)) return mPan;
  const FLOAT Radians = (mBaseRotation + mRotation) * (PI / 180.f);
  const FLOAT Cos = std::cos(Radians), Sin = std::sin(Radians);
  const FVector2D Offset(_Point.X - mScreenOrigin.X, _Point.Y - mScreenOrigin.Y);
  // Into the content: turned back, then unscaled.
  const FVector2D Local((Offset.X * Cos + Offset.Y * Sin) / Scale, (-Offset.X * Sin + Offset.Y * Cos) / Scale);
  return FVector2D(Local.X / ScreenScale + mPan.X, Local.Y / ScreenScale + mPan.Y);
}
