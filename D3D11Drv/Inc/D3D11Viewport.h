// The game window's viewport on Direct3D 11. The port owns the swap chain and the game image the
// frames are drawn into; the viewport wraps the port's views of that image as engine surfaces (the
// sRGB back buffer and the linear one, and the right eye's pair while stereo is on) and presents
// through the port.
#pragma once

#include "CoreTypes.h"
#include "D3D11Resources.h"
#include "NullRHI.h"

class D3D11Rhi;

class D3D11Viewport final : public FNullViewport {
public:
  D3D11Viewport(D3D11Rhi& _Rhi, const std::shared_ptr<FNullRHITracker>& _Tracker, const D3D11ResourceSite& _Site,
                void* _WindowHandle, UINT _SizeX, UINT _SizeY);
  ~D3D11Viewport() override;

  // Keeps the new size and mode and wraps the port's views again.
  void Resize(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen);
  // The port owns full screen: nothing to do here.
  void ReenterFullscreen(UBOOL /*_bForce*/) {}
  void Present(UBOOL _bLockToVsync);

  // The surfaces: back buffer (sRGB), linear, and the right eye's pair (null without stereo).
  FRHISurface* GetLinearSurface() const { return LinearSurface; }
  FRHISurface* GetRightEyeSurface(UBOOL _bSrgb) const { return _bSrgb ? RightEyeSurface : RightEyeLinearSurface; }
  INT GetNumSurfaces() const;

private:
  void WrapPortViews();

  D3D11Rhi& Rhi;
  const D3D11ResourceSite Site;
  FSurfaceRHIRef LinearSurface;
  FSurfaceRHIRef RightEyeSurface;
  FSurfaceRHIRef RightEyeLinearSurface;
};
