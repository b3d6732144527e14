/*
 * Works out where the open UI movies draw, hands them that viewport, and records what a frame's
 * drawing did. ListenToTheGFxViewports ties it to the engine: a movie gets its viewport when it
 * opens, the open ones are set again once the viewport frame exists, and each overlay draw
 * rebuilds the draw record. The rectangles come from the port's display regions, not from the
 * window size. The full-screen movie's viewport is a separate global that a render command writes,
 * so it changes only once that command has run.
 */
#include "GFxViewports.h"

#include "PortServices.h"
#include "RenderingThread.h"
#include "UnEngine.h"
#include "UnGameViewportClient.h"
#include "UnMoviePlayer.h"
#include "UnViewport.h"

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

static FGFxViewport GFullScreenMovieViewport;
static TArray<INT> GFullScreenMovieEyes;
static TArray<INT> GFullScreenMovieClears;

// The ratio of the wide HUD rectangle's height to the authored 720: a height of 1080 gives 1.5.
// Width plays no part.
DOUBLE GetHudViewportScale() {
  FPortDisplayRegion Region;
  // Before the port has its regions the movies stay at their authored scale.
  if (!GetPortServices().FindDisplayRegion(DisplayHudRegionId, Region)) return 1.0;
  return (DOUBLE)GetPortServices().ComputeWideHudRect(Region).Height / (DOUBLE)AuthoredHeight;
}

UBOOL IsUIStereoOn() { return GetPortServices().GetPortDisplayOption(); }

// The rectangle comes from the HUD region while the buffer size is that of the whole game
// viewport, so the two may differ. With no viewport both fall back to the authored 1280 x 720.
FGFxViewport ComputeMovieViewport(const FGFxGameViewport* _Viewport, UBOOL _bGrowForOverlay, UBOOL _bPlayerFlagClear) {
  FGFxViewport Out;
  if (_Viewport) {
    const FPortDisplayRegion Rect = WideHudRect(_Viewport->HudRegionId);
    Out.Left = Rect.X;
    Out.Top = Rect.Y;
    Out.Width = Rect.Width;
    Out.Height = Rect.Height;
    // The enlargement goes to the right and bottom only, since Left and Top stay: 1280 x 720
    // becomes 1284 x 724. Both the caller and the viewport must ask for it.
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

// Unlike ComputeMovieViewport, this takes the buffer size from the port's resolution and ignores
// the viewport's SizeX and SizeY.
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

// On FALSE nothing has been written to _Out, so callers must test the result before they read it.
UBOOL GetGFxGameViewport(FGFxGameViewport& _Out) {
  const UGameViewportClient* Client = GEngine ? GEngine->GameViewport : nullptr;
  const FViewport* Viewport = Client ? Client->Viewport : nullptr;
  if (!Viewport) return FALSE;
  _Out.SizeX = (INT)Viewport->GetSizeX();
  _Out.SizeY = (INT)Viewport->GetSizeY();
  _Out.HudRegionId = GetPortServices().GetHudRegionId();
  _Out.bEnlargedOverlay = FALSE;
  return TRUE;
}

void ApplyMovieViewport(UGFxMoviePlayer& _Movie) {
  FGFxGameViewport Viewport;
  const UBOOL bViewport = GetGFxGameViewport(Viewport);
  // Our movie players carry no flag that takes them out of the script player's drawing.
  _Movie.SetViewport(ComputeMovieViewport(bViewport ? &Viewport : nullptr, FALSE, TRUE));
}

void RefreshMovieViewports() {
  for (UGFxMoviePlayer* Movie : UGFxMoviePlayer::GetOpenMovies()) ApplyMovieViewport(*Movie);
}

// Only the last open movie receives the render scale, but every open movie receives a viewport. A
// null viewport puts the movies back to the authored size and leaves the full-screen viewport as
// it was.
void SetRenderViewport(const FGFxGameViewport* _Viewport) {
  const TArray<UGFxMoviePlayer*>& Movies = UGFxMoviePlayer::GetOpenMovies();
  if (_Viewport && Movies.Num() > 0) SetRenderViewportScale(*Movies.Last());
  for (UGFxMoviePlayer* Movie : Movies) Movie->SetViewport(ComputeMovieViewport(_Viewport, TRUE, TRUE));
  if (!_Viewport) return;
  // The command captures a copy because it may run after the caller's struct is gone; the init
  // step below passes the address of a local.
  const FGFxGameViewport Viewport = *_Viewport;
  EnqueueRenderCommand(TEXT("FGFxSetFullscreenMovieViewport"),
                       [Viewport]() { GFullScreenMovieViewport = ComputeFullScreenMovieViewport(Viewport); });
}

static FUIDrawRecord GUIDrawRecord;

void DrawUIMovies(const INT _ViewRect[4]) {
  GUIDrawRecord = FUIDrawRecord();
  ComputeUIClipRect(_ViewRect, GUIDrawRecord.ClipRect);
  // Headless, a movie's drawing is its record: which movie, for which eye.
  DrawUIPasses([] {
    for (const UGFxMoviePlayer* Movie : UGFxMoviePlayer::GetOpenMovies()) {
      GUIDrawRecord.Movies.AddItem(Movie->mMoviePath);
      GUIDrawRecord.Eyes.AddItem(GStereoEyeSelector);
    }
  });
}

const FUIDrawRecord& GetUIDrawRecord() { return GUIDrawRecord; }

const FGFxViewport& GetFullScreenMovieViewport() { return GFullScreenMovieViewport; }
const TArray<INT>& GetFullScreenMovieEyePasses() { return GFullScreenMovieEyes; }

void DrawFullScreenMovieFrame() {
  // Headless, the frame's drawing is the record of the surfaces it cleared and the eyes it drew.
  GFullScreenMovieClears.Empty();
  // With stereo on, the clears are recorded as the first eye, then none. The selectors must be
  // back at none before the shared clear below, or that clear would be recorded for the first eye
  // again.
  if (IsUIStereoOn()) {
    GStereoEyeSelector = GStereoPostProcessEyeSelector = STEREOEYE_First;
    GFullScreenMovieClears.AddItem(GStereoEyeSelector);
    GStereoEyeSelector = GStereoPostProcessEyeSelector = STEREOEYE_None;
  }
  GFullScreenMovieClears.AddItem(GStereoEyeSelector);
  GFullScreenMovieEyes.Empty();
  DrawUIPasses([] { GFullScreenMovieEyes.AddItem(GStereoEyeSelector); });
}

const TArray<INT>& GetFullScreenMovieClears() { return GFullScreenMovieClears; }

void ListenToTheGFxViewports() {
  UGFxMoviePlayer::OnMovieOpened.AddPermanent([](UGFxMoviePlayer* _Movie) { ApplyMovieViewport(*_Movie); });
  // The UI is drawn over the game viewport's frame.
  UGameViewportClient::OnDrawOverlay.AddPermanent([](UGameViewportClient*, FViewport* _Viewport, FCanvas*) {
    if (!_Viewport) return;
    const INT View[4] = {0, 0, (INT)_Viewport->GetSizeX(), (INT)_Viewport->GetSizeY()};
    DrawUIMovies(View);
  });
  // The other init steps are ignored because the client's viewport must exist before its size can
  // be read.
  UGameEngine::OnInitStep.AddPermanent([](UGameEngine*, EGameEngineInitStep _Step) {
    if (_Step != GEINIT_ViewportFrameCreated) return;
    FGFxGameViewport Viewport;
    if (GetGFxGameViewport(Viewport)) SetRenderViewport(&Viewport);
  });
}

// The output is left, top, right and bottom, not a width and height. The display HUD region
// replaces the view rectangle except while the startup movie is playing.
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
  // Keeps the rectangle at least one pixel wide and high: an all-zero region comes out as 0, 0, 1,
  // 1.
  if (_OutRect[2] <= _OutRect[0]) _OutRect[2] = _OutRect[0] + 1;
  if (_OutRect[3] <= _OutRect[1]) _OutRect[3] = _OutRect[1] + 1;
}
