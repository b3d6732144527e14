#include "PdApplySettings.h"

#include "PdMonitor.h"
#include "PortSettings.h"

void DescribePortViewport(const PortSettings& _Settings, const PdMonitor& _Monitor, PdRenderRect& _Viewport) {
  const INT MonitorWidth = _Monitor.mMonitorRect.right - _Monitor.mMonitorRect.left;
  const INT MonitorHeight = _Monitor.mMonitorRect.bottom - _Monitor.mMonitorRect.top;
  _Viewport = PdRenderRect();
  FLOAT Aspect = 0.0f;
  if (!_Settings.Fullscreen) {
    _Viewport.Width = (INT)_Settings.WindowWidth;
    _Viewport.Height = (INT)_Settings.WindowHeight;
    if (_Viewport.Height > 0) Aspect = (FLOAT)_Viewport.Width / (FLOAT)_Viewport.Height * _Monitor.mPixelAspect;
  } else {
    if (_Settings.ExclusiveFullscreen) {
      _Viewport.Width = (INT)_Settings.FullscreenWidth;
      _Viewport.Height = (INT)_Settings.FullscreenHeight;
    } else {
      _Viewport.Width = MonitorWidth;
      _Viewport.Height = MonitorHeight;
    }
    if (MonitorHeight > 0) Aspect = (FLOAT)MonitorWidth / (FLOAT)MonitorHeight * _Monitor.mPixelAspect;
  }
  _Viewport.Aspect = _Viewport.MinAspect = _Viewport.MaxAspect = Aspect;
}

bool IsSpanningModeFor(const PortSettings& _Settings, const PdMonitor& _Monitor) {
  DWORD Width = _Settings.FullscreenWidth;
  DWORD Height = _Settings.FullscreenHeight;
  if (!_Settings.Fullscreen || _Settings.ExclusiveFullscreen) {
    PdRenderRect Viewport;
    DescribePortViewport(_Settings, _Monitor, Viewport);
    Width = (DWORD)Viewport.Width;
    Height = (DWORD)Viewport.Height;
  }
  const TArray<PdDisplayMode> Resolutions = GetResolutions(_Monitor, false, false);
  for (const PdDisplayMode& Mode : Resolutions) {
    if (Mode.MultiDisplayKind != PdMultiDisplay_None && Mode.Width == Width && Mode.Height == Height) return true;
  }
  return false;
}

bool RefreshPortSpanningMode() {
  const PortSettings Settings = GetPortSettings();
  const bool bSpanning = IsSpanningModeFor(Settings, GetPortMonitor(Settings.Monitor));
  SetPortSpanningMode(bSpanning);
  return bSpanning;
}

void PublishPortDisplayRegions() {
  const PdStoredLayout Layout = GetStoredLayout();
  SetRenderRect(PdRenderRect_RenderTarget, Layout.RenderTarget);
  SetRenderRect(PdRenderRect_Primary, Layout.Primary);
  SetRenderRect(PdRenderRect_GameView, Layout.GameView);
  UpdateFittedRenderRects();
}
