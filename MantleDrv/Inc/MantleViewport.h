// The Mantle back end's viewport: the port owns the window and its presentable images; the viewport
// wraps the port's two render targets of the game image as surfaces and takes the engine's resize.
#pragma once

#include "CoreTypes.h"
#include "RHI.h"

class MantleRhi;
class MantleRenderTarget;
class MantleSurface;

// What every Mantle viewport shares: re-entering full screen after a lost device, and the
// surfaces it releases as it goes.
class MantleViewportBase : public FRHIViewport {
public:
  MantleViewportBase(MantleRhi& _Rhi, void* _Window, UINT _SizeX, UINT _SizeY);
  ~MantleViewportBase() override;
  virtual void Resize(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen) = 0;
  // Unless activated: with force, or while the window has the focus and is not minimised, the
  // game viewport is activated again and the flag set.
  virtual void ReenterFullscreen(UBOOL _bForce);
  virtual void Present() = 0;

  MantleRhi& Rhi;
  UINT bFullscreen = 0;
  UINT bActivated = 0;
  // The back buffer (the port's sRGB target) and the second surface (its linear view).
  TRefCountPtr<MantleSurface> BackBuffer;
  TRefCountPtr<MantleSurface> SecondSurface;
};

class MantleViewport final : public MantleViewportBase {
public:
  MantleViewport(MantleRhi& _Rhi, void* _Window, UINT _SizeX, UINT _SizeY);
  ~MantleViewport() override;
  // Keeps the values and wraps the port's two targets again.
  void Resize(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen) override;
  // Mantle viewports are made activated: nothing to do.
  void ReenterFullscreen(UBOOL) override {}
  // The port's present (only with a swap chain of its own), then every thread context forgets its
  // cached state, and a new filtering setting remakes the samplers.
  void Present() override;

  // Both surfaces over the port's current targets.
  void WrapPortTargets();
  // The port is deleting one of its targets: a surface over it lets go of it (holders of the
  // surface then see no target) and the next frame wraps the port's targets again.
  void ForgetPortTarget(const MantleRenderTarget* _Target);
  bool bTargetsLost = false;
};
