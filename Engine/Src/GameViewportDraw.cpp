/*
 * Connects the game viewport's drawing events to the sound listeners, the port's display regions
 * and the debug drawing. One function registers handlers for the whole run, and the viewport then
 * calls them at its own points of a frame. They keep no state here: each call asks the port
 * services, the players and the engine again, so a changed region or option shows in the next
 * call. The free functions above the registration hold the geometry, and the handlers feed them.
 */
#include "GameViewportDraw.h"

#include "DebugConsoleCommands.h"
#include "EngineExtensionsPrivate.h"
#include "GloamAudioDevice.h"
#include "GloamDebugGameComponent.h"
#include "PortServices.h"
#include "RenderingThread.h"
#include "StatsOverlay.h"
#include "UnCamera.h"
#include "UnCanvas.h"
#include "UnControllerPlayer.h"
#include "UnGameViewportClient.h"
#include "UnEngine.h"
#include "UnLocalPlayer.h"
#include "UnMatrix.h"
#include "UnPawn.h"
#include "UnSceneProxy.h"
#include "UnWorld.h"

namespace {

constexpr INT HUDRegionId = 0;
constexpr INT UserInterfaceRegionId = 1;

void BlackTile(FCanvas* _Canvas, INT _X, INT _Y, INT _Width, INT _Height) {
  // A region that touches the edge of another gives a bar of no width or height, which is dropped
  // here, so callers need not test their differences.
  if (_Width <= 0 || _Height <= 0) return;
  DrawTile(_Canvas, (FLOAT)_X, (FLOAT)_Y, (FLOAT)_Width, (FLOAT)_Height, 0.f, 0.f, 1.f, 1.f, FLinearColor::Black,
           nullptr, FALSE);
}

}  // namespace

// Keeps the region's full width and cuts equal bars off top and bottom. A region at Y 0, 1000
// high, of aspect 1.5 with a reported aspect of 2 gives a ratio of 0.75 and a margin of 0.25 *
// 1000 * 0.5 + 1 = 126, so the picture runs from 126 to 874.
FIntRect ComputeAspectConstrainedRect(const FPortDisplayRegion& _Region, FLOAT _ReportedAspect) {
  // A reported aspect of 0 would divide by zero. It counts as a match, which leaves just the one
  // pixel of margin.
  const FLOAT Ratio = _ReportedAspect != 0.f ? _Region.Aspect / _ReportedAspect : 1.f;
  const FLOAT Margin = (1.f - Ratio) * (FLOAT)_Region.Height * 0.5f + 1.f;
  return FIntRect(_Region.X, (INT)((FLOAT)_Region.Y + Margin), _Region.X + _Region.Width,
                  (INT)((FLOAT)(_Region.Y + _Region.Height) - Margin));
}

// Blackens what lies left of, right of and above the inner region. With an outer width of 1920 and
// an inner region at X 240, 1440 wide, the right bar starts at 1680 and is 240 wide.
void DrawUserInterfaceFrame(FCanvas* _Canvas, const FPortDisplayRegion& _A, const FPortDisplayRegion& _B) {
  BlackTile(_Canvas, _A.X, _A.Y, _B.X, _A.Height);
  BlackTile(_Canvas, _B.X + _B.Width, _A.Y, _A.Width - (_B.X + _B.Width), _A.Height);
  BlackTile(_Canvas, _B.X, _A.Y, _B.Width, _B.Y);
}

void PlaceSoundListeners(const FVector& _ViewLocation, const FRotator& _ViewRotation, const APawn* _Pawn) {
  FVector Forward, Right, Up;
  FRotationMatrix(_ViewRotation).GetAxes(Forward, Right, Up);
  // Keeps the ears upright when the view is upside down. The front is then rebuilt from right and
  // up, since the view's own forward may no longer fit the changed up vector.
  Up.Z = Abs(Up.Z);
  Up = Up.SafeNormal();
  const FVector Front = (Right ^ Up).SafeNormal();
  UGloamAudioDevice::SetListener(0, _ViewLocation, Up, Front);
  // The second listener stands at the pawn but hears in the camera's direction; without a pawn
  // both share the camera's place.
  UGloamAudioDevice::SetListener(1, _Pawn ? _Pawn->Location : _ViewLocation, Up, Front);
}

void ListenToTheGameViewport() {
  UGameViewportClient::OnPlayerViewComputed.AddPermanent(
      [](UGameViewportClient*, ULocalPlayer* _Player, const FVector& _Location, const FRotator& _Rotation) {
        // On an early return the listeners stay where the last call put them.
        if (!GEngine || !GEngine->bUseSound || !_Player || !_Player->Actor) return;
        PlaceSoundListeners(_Location, _Rotation, _Player->Actor->Pawn);
      });
  // The port's display option clears once more (the back ends' two render-target selections).
  UGameViewportClient::OnClearBackBuffer.AddPermanent([](UGameViewportClient*, FCanvas* _Canvas) {
    if (GetPortServices().GetPortDisplayOption()) _Canvas->Clear(FLinearColor::Black);
  });
  UGameViewportClient::OnWorldDrawn.AddPermanent([](UGameViewportClient* _Client, FViewport* _Viewport, FCanvas* _Canvas) {
    // The world's debug drawing, in each player's view.
    if (!_Client->bDisableWorldRendering) {
      // The proxies drawn here belong to the rendering thread, which may be applying their
      // updates: let it finish first.
      if (_Client->GamePlayers.Num() > 0) FlushRenderingCommands();
      for (ULocalPlayer* Player : _Client->GamePlayers) {
        // A player can outlive its actor or not have one yet, so both are tested before the view
        // point is asked.
        if (!Player || !Player->Actor || Player->Actor->IsPendingKillActor()) continue;
        FVector ViewLocation;
        FRotator ViewRotation;
        Player->Actor->GetPlayerViewPoint(ViewLocation, ViewRotation);
        FSceneView View;
        View.SetViewPoint(ViewLocation, ViewRotation);
        View.FOV = Player->Actor->GetFOVAngle();
        // The view is rebuilt from the current camera, but takes the rectangle last stored for the
        // player, so that split views draw in their own part of the screen.
        View.ViewRect = Player->LastViewRect;
        DrawDebugGameComponent(GWorld, _Canvas, View);
        FCanvasPrimitiveDrawInterface PDI(_Canvas, View);
        DrawWorldDynamicElements(GWorld, &PDI, View);
      }
    }
    // Stands outside the test above, so the volumes show even while world rendering is off.
    if (_Client->bShowTouchingVolumes) DrawTouchingVolumeOverlay(_Client, _Viewport, _Canvas);
  });
  UGameViewportClient::OnChooseHUDCanvasSize.AddPermanent(
      [](UGameViewportClient*, ULocalPlayer*, INT& _OutSizeX, INT& _OutSizeY) {
        // Without a registered region the view's own canvas stays (a canvas of 0 by 0 would hide
        // the HUD).
        FPortDisplayRegion Region;
        if (!GetPortServices().FindDisplayRegion(HUDRegionId, Region)) return false;
        _OutSizeX = Region.Width;
        _OutSizeY = Region.Height;
        return true;
      });
  UGameViewportClient::OnChooseBlackBarsRect.AddPermanent([](UGameViewportClient*, FViewport*, FIntRect& _InOutBounds) {
    IPortServices& Port = GetPortServices();
    FLOAT Aspect = 0.f;
    // Returning false leaves the caller's bounds untouched.
    if (!Port.GetAspectConstraint(Aspect)) return false;
    FPortDisplayRegion Region;
    Port.FindDisplayRegion(Port.GetHudRegionId(), Region);
    _InOutBounds = ComputeAspectConstrainedRect(Region, Aspect);
    return true;
  });
  UGameViewportClient::OnBlackBarsDrawn.AddPermanent([](UGameViewportClient* _Client, FViewport*, FCanvas* _Canvas) {
    // The frame needs both a visible interface and a world that is not drawn; over a rendered
    // world it would cover the picture.
    if (!(_Client->bShowUI || _Client->bShowGFxUI) || !_Client->bDisableWorldRendering) return;
    FPortDisplayRegion A, B;
    GetPortServices().FindDisplayRegion(HUDRegionId, A);
    GetPortServices().FindDisplayRegion(UserInterfaceRegionId, B);
    DrawUserInterfaceFrame(_Canvas, A, B);
  });
  UGameViewportClient::OnDrawOverlay.AddPermanent([](UGameViewportClient* _Client, FViewport* _Viewport, FCanvas* _Canvas) {
    FVector Location;
    FRotator Rotation;
    const ULocalPlayer* Player = _Client->GamePlayers.Num() > 0 ? _Client->GamePlayers(0) : nullptr;
    // Only the first player's view point is reported, and the overlay is drawn even when there is
    // no such player.
    if (Player && Player->Actor) Player->Actor->GetPlayerViewPoint(Location, Rotation);
    DrawEngineStatsOverlay(_Viewport, _Canvas, _Client->CanvasObject, GetWatchedProperties(), Location, Rotation);
  });
}
