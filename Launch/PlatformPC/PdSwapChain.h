// The presentation the port's rendering thread owns: the swap chain and its back-buffer view, the
// off-screen targets the engine draws the frame into (a second one for the left eye in stereo),
// on the Mantle path the presentable images and the display-mode changes of exclusive full screen,
// and the layout of the back buffer (the game view and the render target inside it).
//
// Everything here runs on the rendering thread (or on the game thread before that thread starts,
// and at process end), one call at a time.
#pragma once

#include <atomic>

#include "CoreTypes.h"
#include "Mantle.h"
#include "PdApp.h"
#include "PdMonitor.h"

class IDXGIFactory;
class IDXGISwapChain;

struct PdPresentation {
  // The rendering thread's own references to what PdApp_Create made.
  ID3D11Device* mDevice = nullptr;
  ID3D11DeviceContext* mContext = nullptr;
  IDXGIFactory* mFactory = nullptr;

  // ---- Direct3D 11 ----
  IDXGISwapChain* mSwapChain = nullptr;
  UINT mBufferCount = 2;  // chosen at creation, reused by every resize
  ID3D11RenderTargetView* mBackBufferView = nullptr;
  PdTargetTexture mMainTarget;  // the mono image, or the right eye's
  PdTargetView mMainViews;
  PdTargetTexture mEyeTarget;  // the left eye's, only in stereo
  PdTargetView mEyeViews;
  bool mbHighPrecision = false;
  bool mbTargetsMade = false;
  INT mStereoLineOffset = 0;
  bool mbStereoActive = false;

  // ---- Mantle ----
  PdPresentImage mImages[PdApp_MaxPresentImages];
  INT mImageCount = 0;
  INT mImageWidth = -1;
  INT mImageHeight = -1;
  std::atomic<INT> mCurrentImage{0};
  HMONITOR mExclusiveMonitor{};
  HMONITOR mPreviousExclusiveMonitor{};
  GR_WSI_WIN_DISPLAY mExclusiveDisplay = 0;
  char mExclusiveDisplayName[32] = {};
  std::atomic<bool> mbFullscreenOwned{false};
  DWORD mWantedRefresh = 0;
  DWORD mCurrentRefresh = 0;
  DWORD mSavedWidth = 0;  // the desktop's mode before the first exclusive switch; refresh 0: none
  DWORD mSavedHeight = 0;
  DWORD mSavedRefresh = 0;
  bool mbTripleBufferingWish = false;
  INT mLastHandledSwitch = 0;  // the pending-switch counter the last forced switch handled
};

extern PdPresentation GPdPresentation;

// The layout a settings record gives: the back buffer, the game view inside it, the render target
// the engine draws into and the primary screen of a spanning mode.
struct PdLayoutRects {
  PdRenderRect BackBuffer;
  PdRenderRect GameView;
  PdRenderRect RenderTarget;
  PdRenderRect Primary;
  bool bMonitorHasMultiDisplayModes = false;
  bool bSizeIsMultiDisplayMode = false;
};
// Also sets the spanning flag (IsPortSpanningMode) from the second answer.
void ComputePortLayout(const PortSettings& _Settings, PdLayoutRects& _Out);
// The aspect-corrected part of the back buffer the frame is shown in.
void ComputeGameViewRect(const PdRenderRect& _BackBuffer, const PdMonitor& _Monitor, const PortSettings& _Settings,
                         bool _bMonitorHasMultiDisplayModes, bool _bSizeIsMultiDisplayMode, PdRenderRect& _Out);

// The rendering thread's start-up: takes its copies of the device, context and factory, makes the
// presentation for the global settings and the quad shader. False when any of it failed (what was
// made is given back).
bool StartPortPresentation();
// When the engine's loop has ended: the quad shader and the presentation go.
void StopPortPresentation();
// Forgets everything, as before start-up. For tests.
void ResetPortPresentation();

// Only while none exists: the layout, the stereo switch, the swap chain (Direct3D) and the render
// targets for the record. False on failure.
bool CreateSwapChain(const PortSettings& _Settings);
// The same layout for the record with the least work: a new full-screen mode, new buffers only
// when a size or the precision changed. False without a presentation, or when resizing failed.
bool ResizeSwapChain(const PortSettings& _Settings);
// Direct3D: the targets, full screen left, the swap chain released. Mantle: the exclusive display
// given back with the desktop's mode, then the targets. Also at process end.
void ReleaseSwapChain();
bool CreateRenderTargets(const PdRenderRect& _RenderTarget, bool _bHighPrecision);
void ReleaseRenderTargets();
// The Mantle presentable images for that size, with the display-mode change exclusive full screen
// needs.
void ChangeMantleDisplayMode(INT _Width, INT _Height);

// ---- Accessors ----

// The Mantle presentable images: their number and one of them (a negative index: the current one).
INT GetBackBufferCount();
PdPresentImage* GetPresentableImage(INT _Index);
// A Mantle exclusive display is owned, whose mode must be given back at the end.
bool HasPortFullscreenOwnership();
// The engine's render targets: the main one (true) or the second eye's, and their views.
PdTargetTexture* GetPortTarget(bool _bMain);
PdTargetView* GetPortTargetView(bool _bMain);
// The game image's render-target view the renderer draws into: sRGB for 1, linear for 0; the
// right eye's only while stereo is on.
ID3D11RenderTargetView* GetPortBackBufferSurface(INT _bSrgb);
ID3D11RenderTargetView* GetPortBackBufferTexture(INT _bSrgb);
// The back-buffer view the present pass draws into.
ID3D11RenderTargetView* GetPortBackBufferView();
bool IsPortStereoActive();
INT GetPortStereoLineOffset();
