#include "GFxViewports.h"

#include "PortServices.h"
#include "UnMoviePlayer.h"

INT GStereoEyeSelector = STEREOEYE_None;
INT GStereoPostProcessEyeSelector = STEREOEYE_None;

namespace {

// The movies are authored for 1280 x 720.
constexpr INT AuthoredWidth = 1280;
constexpr INT AuthoredHeight = 720;
constexpr DWORD ViewportFlagScriptPlayer = 256;
constexpr INT DisplayHudRegionId = 1;

FPortDisplayRegion WideHudRect(INT _RegionId) {
  IPortServices& Port = GetPortServices();
  FPortDisplayRegion Region;
  // An unregistered id is all zeros: an empty rectangle, nothing visible.
  Port.FindDisplayRegion(_RegionId, Region);
  return Port.ComputeWideHudRect(Region);
}

}  // namespace

DOUBLE GetHudViewportScale() { return (DOUBLE)WideHudRect(DisplayHudRegionId).Height / (DOUBLE)AuthoredHeight; }

UBOOL IsUIStereoOn() { return GetPortServices().GetPortDisplayOption(); }

FGFxViewport ComputeMovieViewport(const FGFxGameViewport* _Viewport, UBOOL _bGrowForOverlay, UBOOL _bPlayerFlagClear) {
  FGFxViewport Out;
  if (_Viewport) {
    const FPortDisplayRegion Rect = WideHudRect(_Viewport->HudRegionId);
    Out.Left = Rect.X;
    Out.Top = Rect.Y;
    Out.Width = Rect.Width;
    Out.Height = Rect.Height;
    if (_bGrowForOverlay && _Viewport->bEnlargedOverlay) {
      Out.Width += 4;
      Out.Height += 4;
    }
    Out.BufferWidth = _Viewport->SizeX;
    Out.BufferHeight = _Viewport->SizeY;
  } else {
    Out.Width = Out.BufferWidth = AuthoredWidth;
    Out.Height = Out.BufferHeight = AuthoredHeight;
  }
  Out.bScissor = FALSE;
  Out.Scale = 1.f;
  Out.AspectRatio = 1.f;
  Out.Flags = _bPlayerFlagClear ? ViewportFlagScriptPlayer : 0;
  return Out;
}

FGFxViewport ComputeFullScreenMovieViewport(const FGFxGameViewport& _Viewport) {
  FGFxViewport Out;
  GetPortServices().GetPortResolution(Out.BufferWidth, Out.BufferHeight);
  const FPortDisplayRegion Rect = WideHudRect(_Viewport.HudRegionId);
  Out.Left = Rect.X;
  Out.Top = Rect.Y;
  Out.Width = Rect.Width;
  Out.Height = Rect.Height;
  Out.Flags = ViewportFlagScriptPlayer;
  return Out;
}

void SetRenderViewportScale(UGFxMoviePlayer& _Movie) {
  if (UGFxObject* Extensions = _Movie.GetDefinitionByName(TEXT("gloam.utils.GloamExtensions"))) {
    Extensions->SetFloat(TEXT("RenderViewportScale"), (FLOAT)GetHudViewportScale());
  }
}

void ComputeUIClipRect(const INT _ViewRect[4], INT _OutRect[4]) {
  for (INT Index = 0; Index < 4; ++Index) _OutRect[Index] = _ViewRect[Index];
  if (!(GFullScreenMovie && GFullScreenMovie->IsMoviePlaying(MM_Startup))) {
    FPortDisplayRegion Region;
    GetPortServices().FindDisplayRegion(DisplayHudRegionId, Region);
    _OutRect[0] = Region.X;
    _OutRect[1] = Region.Y;
    _OutRect[2] = Region.X + Region.Width;
    _OutRect[3] = Region.Y + Region.Height;
  }
  if (_OutRect[2] <= _OutRect[0]) _OutRect[2] = _OutRect[0] + 1;
  if (_OutRect[3] <= _OutRect[1]) _OutRect[3] = _OutRect[1] + 1;
}
