/*
 * Turns the settings into a layout of rects, then builds, resizes and frees the swap chain and the
 * off-screen targets for Direct3D 11 or Mantle. The functions share GPdPresentation, and the
 * presence of a Mantle device picks the branch. StartPortPresentation leads to CreateSwapChain and
 * on to CreateRenderTargets; ResizeSwapChain compares a fresh layout with the stored one and
 * rebuilds what differs. Under Mantle, ChangeMantleDisplayMode keeps the presentable images, the
 * exclusive display and the desktop's mode in step. ReleaseSwapChain leaves those images and the
 * device references alone, and ResetPortPresentation frees them too.
 */
#include "PdSwapChain.h"

#include <cstring>

#include "D3D11.h"
#include "MantleDrv.h"
#include "PdApplySettings.h"
#include "PdLog.h"
#include "PdPresent.h"
#include "PdRenderSwitches.h"
#include "PdVendorDisplay.h"
#include "PortSettings.h"
#include "UnClock.h"
#include "UnCommandLine.h"
#include "WinDxgi.h"
#include "WinError.h"
#include "WinMonitor.h"
#include "CoreInit.h"

PdPresentation GPdPresentation;

namespace {

// Full screen without exclusive ownership; ComputePortLayout then takes the render target's size
// from the settings instead of from the game view.
bool IsBorderless(const PortSettings& _Settings) { return _Settings.Fullscreen && !_Settings.ExclusiveFullscreen; }

// Null means that Direct3D 11 is in use; the functions below test this to choose their branch.
MantleDevice* Mantle() { return GetPortMantleDevice(); }

// Above the maximum the sides go, below the minimum the top and bottom, centred.
void ClampAspect(PdRenderRect& _Rect, FLOAT _PixelAspect) {
  // A pixel aspect of zero or less counts as square pixels, which also keeps the divisions below
  // from dividing by zero.
  if (_PixelAspect <= 0.0f) _PixelAspect = 1.0f;
  if (_Rect.Aspect > _Rect.MaxAspect) {
    // The test uses the rect's Aspect field, not width over height. For 2560x1080 with square
    // pixels and a maximum of 1.7777778, the excess is 2560 - 1920 = 640, so X moves by 320 and
    // the width becomes 1920.
    const FLOAT Excess = (FLOAT)_Rect.Width - _Rect.MaxAspect / _PixelAspect * (FLOAT)_Rect.Height;
    _Rect.X += (INT)(Excess * 0.5f);
    _Rect.Width -= (INT)Excess;
    _Rect.Aspect = _Rect.MaxAspect;
  } else if (_Rect.Aspect < _Rect.MinAspect) {
    // For 1000x1000 with Aspect 1.0 and a minimum of 1.25, the height wanted is 1000 / 1.25 = 800:
    // Y moves by 100 and the height drops by 200.
    const FLOAT Excess = (FLOAT)_Rect.Height - (FLOAT)_Rect.Width / (_Rect.MinAspect / _PixelAspect);
    _Rect.Y += (INT)(Excess * 0.5f);
    _Rect.Height -= (INT)Excess;
    _Rect.Aspect = _Rect.MinAspect;
  }
}

// The first spanning mode among the monitor's distinct resolutions.
const PdDisplayMode* FirstMultiDisplayMode(const TArray<PdDisplayMode>& _Resolutions) {
  // The result points into the caller's array, so it is valid only as long as that array lives and
  // is not changed.
  for (const PdDisplayMode& Mode : _Resolutions) {
    if (Mode.MultiDisplayKind != PdMultiDisplay_None) return &Mode;
  }
  return nullptr;
}

// A target of the render-target size in the typeless family of the swap chain's format, with its
// sRGB and UNORM render-target views and an sRGB shader-resource view.
bool MakeTargetSet(ID3D11Device* _Device, const PdRenderRect& _Rect, PdTargetTexture& _Texture, PdTargetView& _Views) {
  D3D11_TEXTURE2D_DESC Desc;
  Desc.Width = (UINT)_Rect.Width;
  Desc.Height = (UINT)_Rect.Height;
  // Direct3D 11 lets one texture have both sRGB and UNORM views only when its own format is
  // typeless. The views name the concrete format.
  Desc.Format = DXGI_FORMAT_R8G8B8A8_TYPELESS;
  Desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
  // A failure here or below returns with the parts made so far still in the two structs;
  // ReleaseTargetSet frees such a partial set, since ReleaseRef accepts null.
  if (_Device->CreateTexture2D(&Desc, nullptr, &_Texture.mTexture) != S_OK) return false;
  const DXGI_FORMAT Srgb = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
  const DXGI_FORMAT Unorm = DXGI_FORMAT_R8G8B8A8_UNORM;
  D3D11_RENDER_TARGET_VIEW_DESC TargetDesc;
  TargetDesc.Format = Srgb;
  if (_Device->CreateRenderTargetView(_Texture.mTexture, &TargetDesc, &_Views.mSrgbView) != S_OK) return false;
  TargetDesc.Format = Unorm;
  if (_Device->CreateRenderTargetView(_Texture.mTexture, &TargetDesc, &_Views.mUnormView) != S_OK) return false;
  D3D11_SHADER_RESOURCE_VIEW_DESC ShaderDesc;
  ShaderDesc.Format = Srgb;
  return _Device->CreateShaderResourceView(_Texture.mTexture, &ShaderDesc, &_Views.mShaderView) == S_OK;
}

void ReleaseTargetSet(PdTargetTexture& _Texture, PdTargetView& _Views) {
  ReleaseRef(_Views.mShaderView);
  ReleaseRef(_Views.mUnormView);
  ReleaseRef(_Views.mSrgbView);
  ReleaseRef(_Texture.mTexture);
}

void ReleaseMantleTarget(MantleRenderTarget*& _Target) {
  // The pointer is cleared even when the Mantle device is gone, but the target is released only
  // while the device exists.
  if (_Target && Mantle()) ReleaseMantleRenderTarget(_Target);
  _Target = nullptr;
}

// The mode the desktop is given for the exclusive display, for now only: the registry keeps the
// desktop's own, so whatever ends the process, the system gives the desktop back its mode.
const char* ExclusiveDeviceName() {
  // Null stands for an empty name; the Windows display calls then work on the calling thread's
  // current display.
  return GPdPresentation.mExclusiveDisplayName[0] ? GPdPresentation.mExclusiveDisplayName : nullptr;
}

void WriteMantleDisplayMode(DWORD _Width, DWORD _Height, DWORD _Refresh) {
  FDevMode Mode;
  // Starts from the mode in force, then overwrites size, refresh rate and depth; Fields tells
  // Windows that just these four members count.
  EnumDisplaySettings(ExclusiveDeviceName(), ENUM_CURRENT_SETTINGS, &Mode);
  Mode.PelsWidth = _Width;
  Mode.PelsHeight = _Height;
  Mode.DisplayFrequency = _Refresh;
  Mode.BitsPerPel = 32;
  Mode.Fields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  ChangeDisplaySettingsEx(ExclusiveDeviceName(), &Mode, HWND{}, CDS_FULLSCREEN, nullptr);
}

// The registry still holds the desktop's mode: going back to it restores the saved one.
void RestoreMantleDesktopMode() {
  PdPresentation& P = GPdPresentation;
  // A saved refresh rate of zero means that the desktop's mode was not replaced, so there is
  // nothing to undo. Clearing it below makes a second call harmless.
  if (!P.mSavedRefresh) return;
  ChangeDisplaySettingsEx(ExclusiveDeviceName(), nullptr, HWND{}, 0, nullptr);
  P.mSavedWidth = P.mSavedHeight = P.mSavedRefresh = 0;
}

void ReleaseImageTargets(PdPresentImage& _Image) {
  // The sRGB target owns the image and its memory; the UNORM one only its view.
  ReleaseMantleTarget(_Image.mSrgbTarget);
  ReleaseMantleTarget(_Image.mUnormTarget);
  _Image = PdPresentImage();
}

}  // namespace

// ---- layout ----

void ComputeGameViewRect(const PdRenderRect& _BackBuffer, const PdMonitor& _Monitor, const PortSettings& _Settings,
                         bool _bMonitorHasMultiDisplayModes, bool _bSizeIsMultiDisplayMode, PdRenderRect& _Out) {
  // Starts from the whole back buffer and narrows it: first to one screen of a spanning group if
  // that applies, then to the user's aspect ratio, then to the limits.
  _Out = _BackBuffer;
  // The lower limit in full screen lets a portrait monitor fill its screen: 1200x1920 gives
  // exactly 0.625. In a window anything narrower than 1.25 gets bars.
  _Out.MinAspect = _Settings.Fullscreen ? 0.625f : 1.25f;
  _Out.MaxAspect = 8.888889f;
  // Applies when the monitor can span several displays but the chosen size is not one of its
  // spanning modes. The game then keeps to the shape of one screen, with an upper limit of
  // 1.7777778.
  if (_Settings.Fullscreen && _bMonitorHasMultiDisplayModes && !_bSizeIsMultiDisplayMode) {
    const TArray<PdDisplayMode> Resolutions = GetResolutions(_Monitor, false, false);
    if (const PdDisplayMode* First = FirstMultiDisplayMode(Resolutions)) {
      if (_Settings.ExclusiveFullscreen) {
        // The rect keeps its full size here and takes just the aspect of the group's primary
        // screen.
        _Out.Aspect = First->PrimaryAspect;
      } else if (First->PrimaryWidth > 0 && First->PrimaryHeight > 0) {
        // Only the centre screen of the bottom row of the group shows the game.
        const INT Columns = (INT)((FLOAT)First->SurfaceWidth / (FLOAT)First->PrimaryWidth + 0.5f);
        // Adding 0.5 rounds to the nearest whole count. A 5760x2160 surface with a 1920x1080
        // primary gives 3 columns and 2 rows; on a monitor rect of that size the cell is 1920x1080
        // at X 1920, Y 1080.
        const INT Rows = (INT)((FLOAT)First->SurfaceHeight / (FLOAT)First->PrimaryHeight + 0.5f);
        if (Columns > 0 && Rows > 0) {
          const INT CellWidth = (_Monitor.mMonitorRect.right - _Monitor.mMonitorRect.left) / Columns;
          const INT CellHeight = (_Monitor.mMonitorRect.bottom - _Monitor.mMonitorRect.top) / Rows;
          _Out.X = CellWidth * (Columns / 2);
          _Out.Y = CellHeight * (Rows - 1);
          _Out.Width = CellWidth;
          _Out.Height = CellHeight;
        }
      }
    }
    _Out.MinAspect = 1.25f;
    _Out.MaxAspect = 1.7777778f;
  }
  // Zero means no choice by the user. A chosen ratio is still clamped: 2.4 under a maximum of
  // 1.7777778 ends as 1.7777778.
  if (_Settings.AspectRatio != 0.0f) _Out.Aspect = _Settings.AspectRatio;
  ClampAspect(_Out, _Monitor.mPixelAspect);
}

void ComputePortLayout(const PortSettings& _Settings, PdLayoutRects& _Out) {
  const PdMonitor& Monitor = GetPortMonitor(_Settings.Monitor);
  DescribePortViewport(_Settings, Monitor, _Out.BackBuffer);
  // The two flags found here feed the spanning mode, the game view and the primary region below,
  // so this has to come first.
  FindMultiDisplayMode(_Settings, Monitor, _Out.bMonitorHasMultiDisplayModes, _Out.bSizeIsMultiDisplayMode);
  SetPortSpanningMode(_Out.bSizeIsMultiDisplayMode);
  ComputeGameViewRect(_Out.BackBuffer, Monitor, _Settings, _Out.bMonitorHasMultiDisplayModes,
                      _Out.bSizeIsMultiDisplayMode, _Out.GameView);
  PdRenderRect& Target = _Out.RenderTarget;
  Target = PdRenderRect();
  // Borderless full screen renders at the size from the settings, whatever size the game view has;
  // otherwise the target matches the game view pixel for pixel. The aspect is the game view's in
  // both cases.
  Target.Width = IsBorderless(_Settings) ? (INT)_Settings.FullscreenWidth : _Out.GameView.Width;
  Target.Height = IsBorderless(_Settings) ? (INT)_Settings.FullscreenHeight : _Out.GameView.Height;
  Target.Aspect = _Out.GameView.Aspect;
  Target.MinAspect = 0.625f;
  Target.MaxAspect = 8.888889f;
  GetPortModeRegion(_Settings, Target, _Out.bSizeIsMultiDisplayMode, _Out.Primary);
}

// ---- the rendering thread's start and end ----

bool StartPortPresentation() {
  // With a swap chain already there, this does nothing and reports success. After a failure it
  // frees whatever was built, so a later call can start again.
  PdPresentation& P = GPdPresentation;
  bool bReady = true;
  if (!P.mSwapChain) {
    // StopPortPresentation keeps these references, so the old ones are dropped before new ones are
    // taken; otherwise each restart would leak a count on the device, context and factory.
    ReleaseRef(P.mDevice);
    ReleaseRef(P.mContext);
    ReleaseRef(P.mFactory);
    if ((P.mDevice = GetPortDevice())) P.mDevice->AddRef();
    if ((P.mContext = GetPortDeviceContext())) {
      P.mContext->AddRef();
      D3D11_VIEWPORT Viewport;
      Viewport.MinDepth = 0.0f;
      Viewport.MaxDepth = 1.0f;
      P.mContext->RSSetViewports(1, &Viewport);
    }
    if ((P.mFactory = GPdApp.mDXGIFactory)) P.mFactory->AddRef();
    // Mantle's window targets were made with the window; its render targets come here.
    bReady = CreateSwapChain(GetPortSettings()) && CreateQuadShader();
  }
  if (!bReady) {
    ReleaseQuadShader();
    ReleaseSwapChain();
  }
  return bReady;
}

void StopPortPresentation() {
  ReleaseQuadShader();
  ReleaseSwapChain();
}

void ResetPortPresentation() {
  // The stop comes first because it needs the exclusive display and its name, to give back
  // ownership and restore the desktop's mode, and both are cleared below.
  StopPortPresentation();
  PdPresentation& P = GPdPresentation;
  for (PdPresentImage& Image : P.mImages) ReleaseImageTargets(Image);
  ReleaseRef(P.mDevice);
  ReleaseRef(P.mContext);
  ReleaseRef(P.mFactory);
  P.mBufferCount = 2;
  P.mbHighPrecision = false;
  P.mStereoLineOffset = 0;
  P.mbStereoActive = false;
  P.mImageCount = 0;
  // With no images and a size of -1, the next ChangeMantleDisplayMode is bound to recreate
  // everything.
  P.mImageWidth = P.mImageHeight = -1;
  P.mCurrentImage = 0;
  P.mExclusiveMonitor = P.mPreviousExclusiveMonitor = HMONITOR{};
  P.mExclusiveDisplay = 0;
  P.mExclusiveDisplayName[0] = 0;
  P.mbFullscreenOwned = false;
  P.mWantedRefresh = P.mCurrentRefresh = 0;
  P.mSavedWidth = P.mSavedHeight = P.mSavedRefresh = 0;
  P.mbTripleBufferingWish = false;
  P.mLastHandledSwitch = 0;
  GParallelSceneRenderDisabled = 0;
}

// ---- the swap chain ----

bool CreateSwapChain(const PortSettings& _Settings) {
  PdPresentation& P = GPdPresentation;
  // An existing chain is kept as it is; changed settings go through ResizeSwapChain.
  if (P.mSwapChain) return true;
  PdLayoutRects Layout;
  ComputePortLayout(_Settings, Layout);

  if (IsADLLoaded()) {
    CreateHD3DExtension(P.mDevice);
  } else if (IsNVAPILoaded()) {
    CreateNvStereoHandle(P.mDevice);
  }
  if ((_Settings.Stereoscopic3D != 0) != P.mbStereoActive) {
    // The result of the switch, not the setting, is kept; CreateRenderTargets makes the second set
    // of targets only if it is true.
    P.mbStereoActive = SwitchPortStereo(_Settings.Stereoscopic3D != 0, P.mbStereoActive);
  }
  GParallelSceneRenderDisabled =
      P.mbStereoActive || GetPlatformLogicalProcessorCount() < 4 || appCmdLineWords().HasSwitch(TEXT("NODRC"));

  if (!Mantle()) {
    if (!P.mFactory || !P.mDevice) return false;
    DXGI_SWAP_CHAIN_DESC Desc;
    Desc.BufferDesc.Width = (UINT)Layout.BackBuffer.Width;
    Desc.BufferDesc.Height = (UINT)Layout.BackBuffer.Height;
    Desc.BufferDesc.RefreshRate.Numerator = _Settings.RefreshRate;
    Desc.BufferDesc.RefreshRate.Denominator = 1;
    Desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    Desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    // Triple buffering asks for 3 buffers, but not together with the stereo setting, else 2;
    // exclusive full screen takes one fewer, giving 2 or 1. ResizeSwapChain reuses the count, so
    // it stays fixed for the life of the chain.
    P.mBufferCount = _Settings.TripleBuffering && !_Settings.Stereoscopic3D ? 3 : 2;
    if (IsExclusiveFullscreen(_Settings)) --P.mBufferCount;
    Desc.BufferCount = P.mBufferCount;
    Desc.OutputWindow = GetPortWindowHandle();
    // The chain starts windowed, and SetFullscreenState switches it below, once it exists and has
    // its window association.
    Desc.Windowed = true;
    Desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    Desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    if (P.mFactory->CreateSwapChain(P.mDevice, &Desc, &P.mSwapChain) != S_OK || !P.mSwapChain) {
      P.mSwapChain = nullptr;
      return false;
    }
    // Stops DXGI from watching the window's messages and from switching modes on Alt+Enter by
    // itself. It has to be called on the factory that made the chain, after the chain is made.
    P.mFactory->MakeWindowAssociation(Desc.OutputWindow, DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER);
    if (IsExclusiveFullscreen(_Settings)) {
      P.mSwapChain->SetFullscreenState(true, GetPortMonitor(_Settings.Monitor).mOutput);
    }
    P.mStereoLineOffset = ReadStereoLineOffset(P.mSwapChain);
  }
  if (!CreateRenderTargets(Layout.RenderTarget, _Settings.HighPrecisionRT != 0)) return false;
  // Stored only once the targets exist, because ResizeSwapChain takes the stored sizes as those of
  // the current buffers.
  StoreLayout(Layout.BackBuffer, Layout.GameView, Layout.RenderTarget, Layout.Primary);
  return true;
}

bool ResizeSwapChain(const PortSettings& _Settings) {
  PdPresentation& P = GPdPresentation;
  if (!P.mSwapChain && !Mantle()) return false;
  PdLayoutRects Layout;
  ComputePortLayout(_Settings, Layout);
  // Read before ReleaseRenderTargets, which blanks the stored render-target rect.
  const PdStoredLayout Stored = GetStoredLayout();
  const bool bBackBufferResized =
      Layout.BackBuffer.Width != Stored.BackBuffer.Width || Layout.BackBuffer.Height != Stored.BackBuffer.Height;
  if (!Mantle() && IsExclusiveFullscreen(_Settings) && bBackBufferResized) {
    DXGI_MODE_DESC Target;
    Target.Width = (UINT)Layout.BackBuffer.Width;
    Target.Height = (UINT)Layout.BackBuffer.Height;
    Target.RefreshRate.Numerator = _Settings.RefreshRate;
    Target.RefreshRate.Denominator = 1;
    Target.Format = DXGI_FORMAT_UNKNOWN;
    // Changes the display mode before the buffers below are resized to match it. The unknown
    // format leaves the display's format as it is.
    P.mSwapChain->ResizeTarget(&Target);
    P.mStereoLineOffset = ReadStereoLineOffset(P.mSwapChain);
  }
  const bool bTargetResized = Layout.RenderTarget.Width != Stored.RenderTarget.Width ||
                              Layout.RenderTarget.Height != Stored.RenderTarget.Height;
  bool bResult = true;
  // Direct3D rebuilds only on a changed size or precision setting. Mantle comes in each time,
  // since a new refresh rate, monitor or image count does not show in these rects.
  if (bBackBufferResized || bTargetResized || (_Settings.HighPrecisionRT != 0) != P.mbHighPrecision || Mantle()) {
    // ResizeBuffers fails while anything still refers to the old back buffer, so the view and the
    // context's bindings have to go first.
    ReleaseRenderTargets();
    if (!Mantle()) {
      DXGI_SWAP_CHAIN_DESC Desc;
      P.mSwapChain->GetDesc(&Desc);
      // The unknown format keeps the chain's own, and passing back its flags preserves the
      // permission to switch modes.
      if (P.mSwapChain->ResizeBuffers(P.mBufferCount, (UINT)Layout.BackBuffer.Width, (UINT)Layout.BackBuffer.Height,
                                      DXGI_FORMAT_UNKNOWN, Desc.Flags) != S_OK) {
        return false;
      }
      P.mStereoLineOffset = ReadStereoLineOffset(P.mSwapChain);
    } else {
      ChangeMantleDisplayMode(Layout.BackBuffer.Width, Layout.BackBuffer.Height);
    }
    bResult = CreateRenderTargets(Layout.RenderTarget, _Settings.HighPrecisionRT != 0);
  }
  // Stored even when no buffer was rebuilt, because the game view or the primary region can change
  // while both sizes stay the same.
  StoreLayout(Layout.BackBuffer, Layout.GameView, Layout.RenderTarget, Layout.Primary);
  return bResult;
}

void ReleaseSwapChain() {
  PdPresentation& P = GPdPresentation;
  if (!Mantle()) {
    ReleaseRenderTargets();
    if (P.mSwapChain) {
      // DXGI does not allow a swap chain to be released while it is full screen, so it goes back
      // to windowed first.
      P.mSwapChain->SetFullscreenState(false, nullptr);
      ReleaseRef(P.mSwapChain);
    }
    return;
  }
  // The exchange reads and clears the flag in one step, so ownership is given back at most once
  // per taking.
  if (P.mExclusiveDisplay && P.mbFullscreenOwned.exchange(false)) {
    grWsiWinReleaseFullscreenOwnership(P.mExclusiveDisplay);
  }
  P.mbFullscreenOwned = false;
  RestoreMantleDesktopMode();
  ReleaseRenderTargets();
}

bool CreateRenderTargets(const PdRenderRect& _RenderTarget, bool _bHighPrecision) {
  PdPresentation& P = GPdPresentation;
  if (Mantle()) {
    // The main colour target (own image and memory, cleared to black) and a second target over the
    // same image that reads and writes it as unorm.
    const uint32_t Width = (uint32_t)_RenderTarget.Width;
    const uint32_t Height = (uint32_t)_RenderTarget.Height;
    MantleRenderTarget* Main = new MantleRenderTarget(
        Width, Height, GR_FORMAT_R8G8B8A8_SRGB, GR_IMAGE_USAGE_COLOR_TARGET | GR_IMAGE_USAGE_SHADER_ACCESS_READ);
    if (!Main->Image || !Main->View) {
      delete Main;
      return false;
    }
    P.mMainTarget.mMantleTarget = Main;
    // This target borrows the first one's image and memory and is handed its States, so it must
    // not outlive the first one.
    P.mMainViews.mMantleUnormView =
        new MantleRenderTarget(Main->Image, Main->Memory, Main->MemoryBlock ? Main->MemoryBlock->Offset : 0,
                               GR_FORMAT_R8G8B8A8_UNORM, 0, 0, Width, Height, Main->States, IMAGE_STATE_CLEAR);
    P.mbHighPrecision = _bHighPrecision;
    P.mbTargetsMade = true;
    return true;
  }
  if (!P.mSwapChain || !P.mDevice || _RenderTarget.Width <= 0 || _RenderTarget.Height <= 0) return false;
  IDXGIObject* Buffer = nullptr;
  // GetBuffer adds a reference for the caller. The view holds its own, so this one is released
  // straight after, whether or not the view was made.
  if (P.mSwapChain->GetBuffer(0, &Buffer) != S_OK || !Buffer) return false;
  D3D11_RENDER_TARGET_VIEW_DESC BackDesc;
  BackDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
  const bool bBackBufferView =
      P.mDevice->CreateRenderTargetView(static_cast<ID3D11Resource*>(Buffer), &BackDesc, &P.mBackBufferView) == S_OK;
  Buffer->Release();
  if (!bBackBufferView) {
    P.mBackBufferView = nullptr;
    return false;
  }
  // The engine's targets: a frame it cannot draw into is no frame at all.
  if (!MakeTargetSet(P.mDevice, _RenderTarget, P.mMainTarget, P.mMainViews)) return false;
  if (P.mbStereoActive && !MakeTargetSet(P.mDevice, _RenderTarget, P.mEyeTarget, P.mEyeViews)) {
    return false;
  }
  P.mbHighPrecision = _bHighPrecision;
  P.mbTargetsMade = true;
  return true;
}

void ReleaseRenderTargets() {
  PdPresentation& P = GPdPresentation;
  PdStoredLayout Layout = GetStoredLayout();
  // Blanks just the render-target rect; the back buffer, game view and primary region stay on
  // record.
  StoreLayout(Layout.BackBuffer, Layout.GameView, PdRenderRect(), Layout.Primary);
  if (Mantle()) {
    // The borrowed UNORM target goes before the main one, which owns the image beneath both.
    ReleaseMantleTarget(P.mMainViews.mMantleUnormView);
    ReleaseMantleTarget(P.mMainTarget.mMantleTarget);
    ReleaseMantleTarget(P.mEyeViews.mMantleUnormView);
    ReleaseMantleTarget(P.mEyeTarget.mMantleTarget);
  } else {
    ReleaseTargetSet(P.mEyeTarget, P.mEyeViews);
    ReleaseTargetSet(P.mMainTarget, P.mMainViews);
    ReleaseRef(P.mBackBufferView);
    // The context keeps references to whatever is bound, so clearing its state lets go of the
    // released views.
    if (P.mContext) P.mContext->ClearState();
  }
  P.mbTargetsMade = false;
}

// ---- Mantle's presentable images ----

void ChangeMantleDisplayMode(INT _Width, INT _Height) {
  PdPresentation& P = GPdPresentation;
  MantleDevice* Device = Mantle();
  if (!Device) return;
  const bool bExclusive = P.mExclusiveMonitor != HMONITOR{};
  // Exclusive display wants 3 images with triple buffering and 2 without; in a window it is 2 and
  // 1.
  const INT Wanted = bExclusive ? (P.mbTripleBufferingWish ? 3 : 2) : (P.mbTripleBufferingWish ? 2 : 1);
  // A change of size or monitor, or having no images yet, makes every image anew. A changed
  // refresh rate alone sets the mode but keeps the images, and a changed count only adds or drops
  // some.
  const bool bRecreate = P.mImageCount == 0 || _Width != P.mImageWidth || _Height != P.mImageHeight ||
                         P.mExclusiveMonitor != P.mPreviousExclusiveMonitor;
  const bool bChangeMode = bRecreate || P.mWantedRefresh != P.mCurrentRefresh;
  const bool bChangeCount = !bRecreate && Wanted != P.mImageCount;
  if (bRecreate) PortLog("[render] recreateTargets");
  if (bChangeMode) PortLog("[render] changeDisplayMode");
  if (bChangeCount) PortLog("[render] changeBufferCount");
  if (!bRecreate && !bChangeMode && !bChangeCount) return;
  // The current index might point at an image about to be released, so presenting starts again at
  // the first.
  P.mCurrentImage = 0;

  if (bRecreate) {
    PortLog("[render] recreateTargets\n");
    // Ownership was taken with one of these images, so it is given back before they are released
    // and before the display handle is cleared.
    if (P.mExclusiveDisplay && P.mbFullscreenOwned.exchange(false)) {
      grWsiWinReleaseFullscreenOwnership(P.mExclusiveDisplay);
    }
    P.mPreviousExclusiveMonitor = P.mExclusiveMonitor;
    P.mImageWidth = _Width;
    P.mImageHeight = _Height;
    for (PdPresentImage& Image : P.mImages) ReleaseImageTargets(Image);
    P.mImageCount = 0;
    P.mExclusiveDisplay = 0;
    P.mExclusiveDisplayName[0] = 0;
    if (bExclusive) {
      uint32_t Count = 0;
      // The first call only asks for the number of displays, and the second fills the array made
      // to that size.
      grWsiWinGetDisplays(Device->Device, &Count, nullptr);
      TArray<GR_WSI_WIN_DISPLAY> Displays;
      Displays.AddZeroed((INT)Count);
      if (Count > 0 && grWsiWinGetDisplays(Device->Device, &Count, &Displays(0)) == GR_SUCCESS) {
        for (uint32_t Index = 0; Index < Count; ++Index) {
          GR_WSI_WIN_DISPLAY_PROPERTIES Properties;
          size_t Size = sizeof(Properties);
          if (grGetObjectInfo(Displays((INT)Index), GR_WSI_WIN_INFO_TYPE_DISPLAY_PROPERTIES, &Size, &Properties) ==
                  GR_SUCCESS &&
              Properties.hMonitor == P.mExclusiveMonitor) {
            // The display is found by its monitor handle. If none matches, the handle stays 0 and
            // the images are made without an exclusive display.
            P.mExclusiveDisplay = Displays((INT)Index);
            memcpy(P.mExclusiveDisplayName, Properties.displayName, sizeof(P.mExclusiveDisplayName));
            P.mExclusiveDisplayName[sizeof(P.mExclusiveDisplayName) - 1] = 0;
            break;
          }
        }
      }
    }
  } else if (Wanted < P.mImageCount) {
    PortLog("[render] changeBufferCount\n");
    // Frees only the tail: going from 3 to 2 releases index 2, while image 0, the one used to take
    // full-screen ownership, stays.
    for (INT Index = Wanted; Index < P.mImageCount; ++Index) ReleaseImageTargets(P.mImages[Index]);
    P.mImageCount = Wanted;
  }

  if (bChangeMode) {
    PortLog("[render] changeDisplayMode\n");
    // Skipped for a plain window: there is work only when entering or changing an exclusive mode,
    // or when an earlier one has to be undone.
    if (P.mExclusiveDisplay || P.mSavedRefresh) {
      PortLog("[render] changeDisplayMode (%s)\n", P.mExclusiveDisplay ? "->ex" : "ex->");
      if (!P.mExclusiveDisplay) {
        PortLog("[render] changeDisplayMode B\n");
        RestoreMantleDesktopMode();
      } else {
        PortLog("[render] changeDisplayMode A\n");
        if (!P.mSavedRefresh) {
          FDevMode Desktop;
          // Reads the registry's mode, which is still the desktop's own, and only if none is saved
          // yet.
          EnumDisplaySettings(ExclusiveDeviceName(), ENUM_REGISTRY_SETTINGS, &Desktop);
          P.mSavedWidth = Desktop.PelsWidth;
          P.mSavedHeight = Desktop.PelsHeight;
          // The saved refresh rate doubles as the mark that the mode was replaced, so a reported 0
          // is stored as 60; with 0, RestoreMantleDesktopMode would do nothing.
          P.mSavedRefresh = Desktop.DisplayFrequency ? Desktop.DisplayFrequency : 60;
        }
        WriteMantleDisplayMode((DWORD)_Width, (DWORD)_Height, P.mWantedRefresh);
      }
      P.mCurrentRefresh = P.mWantedRefresh;
      appSleep(0.5f);
    }
  }

  if (bRecreate || Wanted > P.mImageCount) {
    PortLog("[render] recreating backbuffers\n");
    if (P.mExclusiveDisplay) {
      uint32_t Modes = 0;
      grWsiWinGetDisplayModeList(P.mExclusiveDisplay, &Modes, nullptr);
    }
    // Starts at the number of images kept: after a recreate that is 0 and all are made, while
    // growing from 2 to 3 makes only index 2.
    for (INT Index = P.mImageCount; Index < Wanted; ++Index) {
      PdPresentImage& Image = P.mImages[Index];
      GR_WSI_WIN_PRESENTABLE_IMAGE_CREATE_INFO Info;
      Info.format = GR_FORMAT_R8G8B8A8_SRGB;
      Info.extent.width = _Width;
      Info.extent.height = _Height;
      Info.display = P.mExclusiveDisplay;
      const bool bCreated =
          grWsiWinCreatePresentableImage(Device->Device, &Info, &Image.mImage, &Image.mMemory) == GR_SUCCESS;
      // Counts as owned unless this is the first image on an exclusive display, the one case where
      // ownership has to be taken.
      bool bOwned = true;
      if (bCreated && Index == 0 && P.mExclusiveDisplay) {
        bOwned = false;
        // Up to ten tries, each after a half-second wait, so this can hold up the calling thread
        // for about five seconds. The image must exist first, because the call takes it as an
        // argument.
        for (INT Try = 0; Try < 10 && !bOwned; ++Try) {
          PortLog("[render] takefullscreenownership\n");
          appSleep(0.5f);
          bOwned = grWsiWinTakeFullscreenOwnership(P.mExclusiveDisplay, Image.mImage) == GR_SUCCESS;
        }
        P.mbFullscreenOwned = bOwned;
        appSleep(0.5f);
      }
      if (bCreated && bOwned) {
        // Targets around the presentable image, not cleared; the sRGB one owns the image and the
        // memory the window system made with it.
        Image.mSrgbTarget = new MantleRenderTarget(Image.mImage, Image.mMemory, 0, GR_FORMAT_R8G8B8A8_SRGB, 0, 0,
                                                   (uint32_t)_Width, (uint32_t)_Height, nullptr, IMAGE_STATE_CLEAR);
        Image.mSrgbTarget->bOwnsImage = true;
        // Passed no memory and given the sRGB target's States; bOwnsImage is set on the sRGB
        // target alone.
        Image.mUnormTarget = new MantleRenderTarget(Image.mImage, 0, 0, GR_FORMAT_R8G8B8A8_UNORM, 0, 0,
                                                    (uint32_t)_Width, (uint32_t)_Height, Image.mSrgbTarget->States,
                                                    IMAGE_STATE_CLEAR);
      } else {
        Image.mSrgbTarget = MakeMantleRenderTarget(Image.mImage, Image.mMemory, 0, GR_FORMAT_R8G8B8A8_SRGB, _Width,
                                                   _Height, 0, 0, true);
        Image.mUnormTarget = MakeMantleRenderTarget(Image.mImage, 0, 0, GR_FORMAT_R8G8B8A8_UNORM, _Width, _Height, 0,
                                                    0, false);
      }
    }
  }
  P.mImageCount = Wanted;
}

// ---- accessors ----

INT GetBackBufferCount() { return GPdPresentation.mImageCount; }

PdPresentImage* GetPresentableImage(INT _Index) {
  // A negative index asks for the current image, read once so that the checks and the lookup use
  // the same value.
  const INT Index = _Index < 0 ? GPdPresentation.mCurrentImage.load() : _Index;
  // An index past the chain (or a chain not yet made) has no image.
  if (Index < 0 || Index >= GPdPresentation.mImageCount || Index >= PdApp_MaxPresentImages) return nullptr;
  return &GPdPresentation.mImages[Index];
}

bool HasPortFullscreenOwnership() { return GPdPresentation.mbFullscreenOwned.load(); }

PdTargetTexture* GetPortTarget(bool _bMain) {
  // True picks the main target, false the second set, which is made only for stereo on Direct3D
  // 11. The result is null while neither a texture nor a Mantle target exists.
  PdTargetTexture& Target = _bMain ? GPdPresentation.mMainTarget : GPdPresentation.mEyeTarget;
  return Target.mTexture || Target.mMantleTarget ? &Target : nullptr;
}

PdTargetView* GetPortTargetView(bool _bMain) {
  PdTargetView& Views = _bMain ? GPdPresentation.mMainViews : GPdPresentation.mEyeViews;
  // Tests one view per back end, the sRGB one for Direct3D 11 and the UNORM one for Mantle, and
  // returns null if both are missing.
  return Views.mSrgbView || Views.mMantleUnormView ? &Views : nullptr;
}

// Returns a view of the main off-screen target, not of the swap chain's buffer; for that there is
// GetPortBackBufferView.
ID3D11RenderTargetView* GetPortBackBufferSurface(INT _bSrgb) {
  const PdTargetView& Views = GPdPresentation.mMainViews;
  return _bSrgb ? Views.mSrgbView : Views.mUnormView;
}

ID3D11RenderTargetView* GetPortBackBufferTexture(INT _bSrgb) {
  // Without stereo there is no second target, so callers have to expect null.
  if (!GPdPresentation.mbStereoActive) return nullptr;
  const PdTargetView& Views = GPdPresentation.mEyeViews;
  return _bSrgb ? Views.mSrgbView : Views.mUnormView;
}

// The swap chain's own buffer. It stays null under Mantle, where the views belong to the
// presentable images.
ID3D11RenderTargetView* GetPortBackBufferView() { return GPdPresentation.mBackBufferView; }
bool IsPortStereoActive() { return GPdPresentation.mbStereoActive; }
INT GetPortStereoLineOffset() { return GPdPresentation.mStereoLineOffset; }
