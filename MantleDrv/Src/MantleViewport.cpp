// Mantle viewport records over the port's render targets.
#include "MantleViewport.h"

#include <algorithm>

#include "MantleResources.h"
#include "MantleRhi.h"

MantleViewportBase::MantleViewportBase(MantleRhi& _Rhi, void* _Window, UINT _SizeX, UINT _SizeY)
    : FRHIViewport(_Window, _SizeX, _SizeY, FALSE), Rhi(_Rhi) {}

MantleViewportBase::~MantleViewportBase() {
  auto& List = Rhi.Viewports;
  List.erase(std::remove_if(List.begin(), List.end(),
                            [this](MantleViewport* _Entry) { return static_cast<MantleViewportBase*>(_Entry) == this; }),
             List.end());
  SecondSurface.SafeRelease();
  BackBuffer.SafeRelease();
}

void MantleViewportBase::ReenterFullscreen(UBOOL _bForce) {
  if (bActivated) return;
  if (_bForce || GetMantlePort().IsWindowFocused()) {
    GetMantlePort().ReactivateGameViewport();
    bActivated = 1;
  }
}

MantleViewport::MantleViewport(MantleRhi& _Rhi, void* _Window, UINT _SizeX, UINT _SizeY)
    : MantleViewportBase(_Rhi, _Window, _SizeX, _SizeY) {
  bFullscreen = 0;
  bActivated = 1;
  WrapPortTargets();
}

MantleViewport::~MantleViewport() {
  auto& List = Rhi.Viewports;
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
}

void MantleViewport::WrapPortTargets() {
  SecondSurface.SafeRelease();
  BackBuffer.SafeRelease();
  IMantlePort& Port = GetMantlePort();
  BackBuffer = new MantleSurface(SizeX, SizeY, PF_A8R8G8B8, 0, nullptr, TRUE, Port.GetBackBufferTarget(1), nullptr, 0);
  SecondSurface = new MantleSurface(SizeX, SizeY, PF_A8R8G8B8, 0, nullptr, TRUE, Port.GetBackBufferTarget(0), nullptr, 0);
}

void MantleViewport::Resize(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen) {
  SizeX = _SizeX;
  SizeY = _SizeY;
  bFullscreen = _bFullscreen ? 1 : 0;
  bIsFullscreen = _bFullscreen;
  WrapPortTargets();
}

void MantleViewport::Present() {
  GetMantlePort().PresentPortFrame();
  for (MantleContext* Context : Rhi.ThreadContextObjects) {
    if (Context) Context->ResetRenderStateForFrame();
  }
  if (GetMantlePort().TakeTextureFilteringChanged(true)) Rhi.RecreateSamplers();
}
