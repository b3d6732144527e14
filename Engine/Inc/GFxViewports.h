// The UI kit's viewports on the PC's surfaces: every movie is laid out in the centred 16:9
// rectangle of the game viewport's HUD region (never stretched over a multi-display surface),
// learns its scale against 720 lines ("RenderViewportScale" of "gloam.utils.GloamExtensions"),
// is clipped to the display's HUD region (region 1) while no start-up movie plays, and, with
// "Stereoscopic3D" on, is drawn once per eye (selectors 16, then 32, then back to 1).
#pragma once

#include "CoreTypes.h"
#include "UnGFxObjects.h"

#include <initializer_list>

class UGFxMoviePlayer;

// The renderer's eye selectors (the scene targets' and the post-process targets'): 1 for ordinary
// drawing, 16 while the first eye is drawn, 32 while the second.
enum EStereoEyeSelector : INT {
  STEREOEYE_None = 1,
  STEREOEYE_First = 16,
  STEREOEYE_Second = 32,
};
extern INT GStereoEyeSelector;
extern INT GStereoPostProcessEyeSelector;

// The game viewport as the UI kit sees it: its size in pixels, its HUD region and whether the UI
// framework's enlarged overlay is on.
struct FGFxGameViewport {
  INT SizeX = 0;
  INT SizeY = 0;
  INT HudRegionId = 0;
  UBOOL bEnlargedOverlay = FALSE;
};

// The height of region 1's 16:9 rectangle over 720 (1.5 on a 1920 x 1080 screen).
DOUBLE GetHudViewportScale();

// A movie's viewport: in the 16:9 rectangle of the viewport's HUD region (4 pixels more each way
// with the enlarged overlay, when asked), over a buffer of the viewport's size; 1280 x 720 at the
// origin without a viewport. Flags 256 for a movie whose script player has its third flag clear.
FGFxViewport ComputeMovieViewport(const FGFxGameViewport* _Viewport, UBOOL _bGrowForOverlay, UBOOL _bPlayerFlagClear);
// The full-screen movie's viewport: the same rectangle over the PC settings' render resolution.
FGFxViewport ComputeFullScreenMovieViewport(const FGFxGameViewport& _Viewport);

// "RenderViewportScale" on the movie's extensions class (nothing when it has none).
void SetRenderViewportScale(UGFxMoviePlayer& _Movie);

// The engine's game viewport as the UI kit sees it; FALSE without one.
UBOOL GetGFxGameViewport(FGFxGameViewport& _Out);
// A movie the integration opens: its viewport in the game viewport's HUD rectangle.
void ApplyMovieViewport(UGFxMoviePlayer& _Movie);
// Every open movie again (a new viewport size or display mode).
void RefreshMovieViewports();
// The game viewport was made, resized or replaced (null: it went): the last opened movie learns its
// scale, every movie is fitted again (4 pixels more with the enlarged overlay), and the rendering
// thread gets the full-screen movie's viewport ("FGFxSetFullscreenMovieViewport").
void SetRenderViewport(const FGFxGameViewport* _Viewport);
// The full-screen movie's viewport, as the rendering thread last set it.
const FGFxViewport& GetFullScreenMovieViewport();
// The eye selectors the full-screen movie's last frame was drawn with (1 once, or 16 then 32).
const TArray<INT>& GetFullScreenMovieEyePasses();
// The surfaces the full-screen movie's last frame cleared to black first (the first eye's, 16, then
// the ordinary one, 1, with stereo on; the ordinary one alone without).
const TArray<INT>& GetFullScreenMovieClears();
// The full-screen movie's frame: the black clear and the drawing, once per eye with stereo on.
void DrawFullScreenMovieFrame();

// The UI's drawing of a frame: its clip rectangle, and each movie drawn with the eye it was drawn
// for, in drawing order.
struct FUIDrawRecord {
  INT ClipRect[4] = {0, 0, 0, 0};
  TArray<FString> Movies;
  TArray<INT> Eyes;
};
// Draws every open movie into the view (its clip rectangle, once or once per eye).
void DrawUIMovies(const INT _ViewRect[4]);
const FUIDrawRecord& GetUIDrawRecord();

// Fits every movie the integration opens and draws them over each frame (once; InitEngineExtensions).
void ListenToTheGFxViewports();
// The clip rectangle of the UI's drawing into a view: region 1 while no start-up movie plays,
// else the view's own (left, top, right, bottom); a zero width or height widens to one pixel.
void ComputeUIClipRect(const INT _ViewRect[4], INT _OutRect[4]);

// Runs the frame's UI drawing once, or once per eye with stereo on (the selectors set for each
// eye and back to 1 afterwards).
template <class FDraw> void DrawUIPasses(FDraw&& _Draw);
// Whether the PC settings' stereo output is on.
UBOOL IsUIStereoOn();

template <class FDraw> void DrawUIPasses(FDraw&& _Draw) {
  if (!IsUIStereoOn()) {
    _Draw();
    return;
  }
  for (const INT Eye : {(INT)STEREOEYE_First, (INT)STEREOEYE_Second}) {
    GStereoEyeSelector = GStereoPostProcessEyeSelector = Eye;
    _Draw();
  }
  GStereoEyeSelector = GStereoPostProcessEyeSelector = STEREOEYE_None;
}
