// Mantle viewport records over the port's render targets.
#include "MantleViewport.h"

#include <algorithm>

#include "MantleResources.h"
#include "MantleRhi.h"

MantleViewportBase::MantleViewportBase(MantleRhi& _Rhi, void* _Window, UINT _SizeX, UINT _SizeY)
    : FRHIViewport(_Window, _SizeX, _SizeY, FALSE), Rhi(_Rhi) {}

MantleViewportBase::~MantleViewportBase() {
  auto& List = Rhi.Viewports;
  // Entries are compared as base pointers because only the base part still exists here. For a
  // MantleViewport the derived destructor has already removed the entry, so this pass finds
  // nothing.
  List.erase(std::remove_if(List.begin(), List.end(),
                            [this](MantleViewport* _Entry) { return static_cast<MantleViewportBase*>(_Entry) == this; }),
             List.end());
  SecondSurface.SafeRelease();
  BackBuffer.SafeRelease();
}

// Does nothing while bActivated is set. Without force and without focus it leaves the flag clear,
// so a later call can try again.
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

// Reads SizeX and SizeY, so they must be current before the call. Port target 1 becomes BackBuffer
// and target 0 SecondSurface.
void MantleViewport::WrapPortTargets() {
  SecondSurface.SafeRelease();
  BackBuffer.SafeRelease();
  IMantlePort& Port = GetMantlePort();
  BackBuffer = new MantleSurface(SizeX, SizeY, PF_A8R8G8B8, 0, nullptr, TRUE, Port.GetBackBufferTarget(1), nullptr, 0);
  SecondSurface = new MantleSurface(SizeX, SizeY, PF_A8R8G8B8, 0, nullptr, TRUE, Port.GetBackBufferTarget(0), nullptr, 0);
  bTargetsLost = false;
}

// The surface objects stay alive with a null colour target; bTargetsLost remains set until
// WrapPortTargets makes new ones.
void MantleViewport::ForgetPortTarget(const MantleRenderTarget* _Target) {
  for (MantleSurface* Surface : {BackBuffer.GetReference(), SecondSurface.GetReference()}) {
    if (Surface && Surface->Color == _Target) {
      Surface->Color = nullptr;
      bTargetsLost = true;
    }
  }
}

void MantleRhi::ForgetPortTarget(const MantleRenderTarget* _Target) {
  if (!_Target) return;
  // The thread contexts drop the slots over it first (they compare the surfaces' targets).
  for (uint32_t Slot = 0; Slot < MantleThreadContextCount; ++Slot) {
    // Both arrays may name the same context; a second visit then finds the slot already released.
    for (MantleContext* Context : {ThreadContextObjects[Slot], CurrentContextObjects[Slot]}) {
      if (!Context) continue;
      for (FSurfaceRHIRef& Target : Context->ColorTargets) {
        const MantleSurface* Surface = static_cast<const MantleSurface*>(Target.GetReference());
        if (Surface && Surface->Color == _Target) {
          Target.SafeRelease();
          // Marks the bindings as changed, since a slot was emptied behind the context's back.
          Context->Dirty.bTargets = 1;
        }
      }
    }
  }
  for (MantleViewport* Viewport : Viewports) Viewport->ForgetPortTarget(_Target);
}

void MantleViewport::Resize(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen) {
  // The size is stored first because WrapPortTargets creates the surfaces from it.
  SizeX = _SizeX;
  SizeY = _SizeY;
  bFullscreen = _bFullscreen ? 1 : 0;
  bIsFullscreen = _bFullscreen;
  WrapPortTargets();
}

void MantleViewport::Present() {
  GetMantlePort().PresentPortFrame();
  // Runs after the frame has been handed to the port, so the reset applies to what is recorded
  // next. Slots without a context are skipped.
  for (MantleContext* Context : Rhi.ThreadContextObjects) {
    if (Context) Context->ResetRenderStateForFrame();
  }
  if (GetMantlePort().TakeTextureFilteringChanged(true)) Rhi.RecreateSamplers();
}
