// What the engine's and the game's code ask of the PC port (Launch/PlatformPC), which is built
// above them: the port's tagged log, its benchmark mode and display settings, the game window and
// the Mantle device. The program's start-up provides the port through GPortServicesProviders;
// without it (tests, tools) the answers are those of a port that runs no benchmark, has an active
// window of 1280 x 720, no Mantle device and no display change under way, and the tagged lines go
// to the engine's log.
#pragma once

#include "CoreTypes.h"
#include "UnHook.h"
#include "UnString.h"

class ID3D11Device;
class ID3D11DeviceContext;
class ID3D11RenderTargetView;

// A display region as the port registers it: left, top, width, height, then its aspect value and
// the values this layer does not read.
struct FPortDisplayRegion {
  INT X = 0;
  INT Y = 0;
  INT Width = 0;
  INT Height = 0;
  FLOAT Aspect = 0.f;
  FLOAT MinAspect = 0.f;
  FLOAT MaxAspect = 0.f;
  DWORD ParentId = 0;
};

class IPortServices {
public:
  virtual ~IPortServices() = default;
  // FDebugLog::Printf(_Tag, "%s", _Text): "[Tag] Text" in the port's log.
  virtual void DebugLog(const TCHAR* _Tag, const TCHAR* _Text) = 0;
  // Start-up switched the benchmark mode on.
  virtual UBOOL IsBenchmarkRun() = 0;
  // The width and height of the port's display settings.
  virtual void GetPortResolution(INT& _OutWidth, INT& _OutHeight) = 0;
  // The Mantle back end renders (the port holds a Mantle device).
  virtual UBOOL HasPortRenderContext() = 0;
  // The game window is activated, its frame is active, it is not minimised and no move or size
  // loop runs.
  virtual UBOOL IsGameWindowActive() = 0;
  // Any of the port's display-state flags is set (a display change is under way).
  virtual UBOOL AnyPortStateFlagSet() = 0;
  // The process's loaded modules under "[DLL] Modules loaded:".
  virtual void LogLoadedModules() = 0;
  virtual void SetGameWindowTitle(const TCHAR* _Title) = 0;
  // Ends the main loop's catch-up of frame time (the world's clean-up ends it).
  virtual void EndFrameTimeCatchUp() = 0;
  // Starts it: frame times keep pace with the wall clock (the hero's passive state). Nothing while
  // it runs already or in the editor.
  virtual void BeginFrameTimeCatchUp() = 0;
  // The port's display option (the settings block's stereo byte); FALSE by default.
  virtual UBOOL GetPortDisplayOption() { return FALSE; }
  // The display region registered under the id (the port's render rects); all zeros and FALSE
  // when there is none.
  virtual UBOOL FindDisplayRegion(INT /*_Id*/, FPortDisplayRegion& _OutRegion) {
    _OutRegion = FPortDisplayRegion();
    return FALSE;
  }
  // The region's centred 16:9 rectangle (the HUD's); without a port, the region as it is.
  virtual FPortDisplayRegion ComputeWideHudRect(const FPortDisplayRegion& _Region) { return _Region; }
  // The window driver's aspect-ratio constraint of the game viewport: TRUE with the aspect when
  // one holds; and the display region of its HUD.
  virtual UBOOL GetAspectConstraint(FLOAT& /*_OutAspect*/) { return FALSE; }
  // The field of view plus the player's offset of the PC settings (unchanged while the port's
  // exception holds); without a port, unchanged.
  virtual FLOAT ApplyPlayerFOVOffset(FLOAT _FOV) { return _FOV; }
  // The stereo eye override the port's presentation reads (0 at start): with quad-buffer stereo on,
  // 1 shows the first eye's picture to both eyes, 2 the second's, 0 normal stereo; without it the
  // value changes nothing. The camera sets 1 while its 16:9 view is current.
  virtual void SetStereoEyeOverride(INT _Value) { mStereoEyeOverride = _Value; }
  virtual INT GetStereoEyeOverride() { return mStereoEyeOverride; }
  virtual INT GetHudRegionId() { return 0; }
  // The full-screen flag of the port's display settings; FALSE when there is no port to ask.
  virtual UBOOL GetPortFullscreen(UBOOL& /*_bOutFullscreen*/) { return FALSE; }
  // The port's cursor wish for its window (shown or hidden, and clipped while hidden), applied on
  // the window's thread; and a request to apply it again. Nothing without a port.
  virtual void SetCursorVisible(UBOOL /*_bVisible*/) {}
  virtual void RequestCursorUpdate() {}
  // A display region fitted into the parent region within the aspect range; its id (0 without a
  // port, or when the parent does not exist), and its removal.
  virtual DWORD RegisterHudRegion(FLOAT /*_MinAspect*/, FLOAT /*_MaxAspect*/, DWORD /*_ParentId*/) { return 0; }
  virtual void UnregisterHudRegion(DWORD /*_Id*/) {}
  // The map of the start-up URL for the command line (the port's rule: the benchmark level in a
  // benchmark run, else the first token unless it is a switch, else the default map). Without a
  // port: the engine's default local map.
  virtual FString GetStartMapName(const TCHAR* _CmdLine);
  // The settings block's parallax-occlusion-mapping option; off by default.
  virtual UBOOL IsParallaxOcclusionMappingOn() { return FALSE; }
  // The main loop's fixed-step switch and fixed frame time (seconds). Without a port they are
  // kept here: off, 1/30 s.
  virtual void GetFixedTimeStep(UBOOL& _bOutOn, DOUBLE& _OutDeltaTime);
  virtual void SetFixedTimeStep(UBOOL _bOn, DOUBLE _DeltaTime);
  // What the renderer reads of the port's settings block and state. Without a port: no
  // supersampling, no stereo, shadows unscaled, the quality switches off, no Mantle device.
  // The supersampling factor of "SSAAQuality" (1.0, 1.5 or 2.0).
  virtual FLOAT GetSSAAFactor() { return 1.f; }
  // "StereoSeparation" x 0.04, and the convergence of "StereoPlaneDepth" (5 to 458).
  virtual FLOAT GetStereoSeparation() { return 0.f; }
  virtual FLOAT GetStereoConvergence() { return 5.f; }
  // A resolution scaled by "ShadowResolution" (0.25, 0.5, 1.0 or 1.3, rounded).
  virtual DWORD ScaleShadowResolution(DWORD _Resolution) { return _Resolution; }
  // "IBR" as it stood at the first call, for the rest of the run.
  virtual UBOOL GetImageReflectionsEnabled() { return FALSE; }
  virtual UBOOL GetTessellationEnabled() { return FALSE; }
  // "CHS": contact-hardening shadows.
  virtual UBOOL GetContactHardeningShadowsEnabled() { return FALSE; }
  // Any monitor of the port's list carries its flag (computed once).
  virtual UBOOL IsAnyMonitorFlagged() { return FALSE; }
  // The pending request to make the scene render targets again; cleared with _bClear.
  virtual UBOOL TakeSceneTargetReallocRequest(UBOOL /*_bClear*/) { return FALSE; }
  // The Mantle device while Mantle renders, else null.
  virtual void* GetMantleDevice() { return nullptr; }
  // The user's game folder (the documents folder followed by "Gloam/"), empty when unknown.
  virtual FString GetPortUserFolder() { return FString(); }
  // TRUE from the start of a benchmark run until it ends.
  virtual UBOOL GetPortGlobalFlag() { return IsBenchmarkRun(); }
  // What the Direct3D 11 back end renders with: the port's device and its immediate context (null
  // without them), whether the device reaches feature level 11.0, the game image's render-target
  // view (sRGB for 1, linear for 0) and the right eye's (only while stereo is on).
  virtual ID3D11Device* GetPortDevice() { return nullptr; }
  virtual ID3D11DeviceContext* GetPortDeviceContext() { return nullptr; }
  virtual UBOOL DeviceHasFeatureLevel11() { return TRUE; }
  virtual ID3D11RenderTargetView* GetPortBackBufferSurface(INT /*_bSrgb*/) { return nullptr; }
  virtual ID3D11RenderTargetView* GetPortBackBufferTexture(INT /*_bSrgb*/) { return nullptr; }
  // The port's end of a Direct3D 11 frame; TRUE when it presented or has no swap chain.
  virtual UBOOL PresentPortFrame() { return TRUE; }
  // The UI scale factor: 1.0, 1.5 or 2.0.
  virtual FLOAT GetPortUIScale() { return 1.f; }
  // Whether "TextureFiltering" changed since it was last cleared; _bClear clears it.
  virtual UBOOL TakeTextureFilteringChanged(UBOOL /*_bClear*/) { return FALSE; }
  // The maximum anisotropy of "TextureFiltering": 1, the caller's default, 4, 8 or 16.
  virtual INT GetPortAnisotropy(INT _Default) { return _Default; }
  virtual UBOOL IsPortTessellationEnabled() { return GetTessellationEnabled(); }
  // "TexturePoolMode": 0 the configured pool unless the adapter has less than 1 GiB, 1 a pool of
  // the video memory (at least 512 MiB), anything else none.
  virtual DWORD GetTexturePoolMode() { return 0; }
  // "TextureDropMipLevels" and "DOFQuality" as stored.
  virtual INT GetTextureDropMipLevels() { return 0; }
  virtual DWORD GetDOFQuality() { return 0; }
  // "FXAA" as stored: nonzero draws the FXAA pass.
  virtual DWORD GetFXAA() { return 0; }
  // The game's language extension ("INT", "FRA", ...); without a port, the engine's.
  virtual FString GetSteamLanguageExt();
  // The game switches its text language while it runs (a known extension); without a port, the
  // engine's language follows.
  virtual void SetSteamLanguageExt(const FString& _LanguageExt);
  // The text in upper case by the rules of the game's text language; without a port, plain
  // upper case.
  virtual void ToUpperForGameLanguage(FString& _Text) { _Text = _Text.ToUpper(); }
  // The platform has suspended the game (the player cannot act on it).
  virtual UBOOL IsPortSuspended() { return FALSE; }
  // The game runs normally: not minimised, not in the background.
  virtual UBOOL IsRunningNormally() { return TRUE; }
  // The benchmark's video is due: TRUE once, then cleared.
  virtual UBOOL TakeBenchmarkVideoPending() { return FALSE; }
  // The benchmark starts measuring after the delay (seconds); stops; whether it measures now, and
  // its frame rates (minimum, maximum, average, current).
  virtual void StartBenchmark(FLOAT /*_DelaySeconds*/) {}
  virtual void StopBenchmark() {}
  virtual UBOOL IsBenchmarkCapturing() { return FALSE; }
  virtual void GetBenchmarkFrameRates(FLOAT& _OutMin, FLOAT& _OutMax, FLOAT& _OutAverage, FLOAT& _OutCurrent) {
    _OutMin = _OutMax = _OutAverage = _OutCurrent = 0.f;
  }
  // What follows the benchmark's video: 0 the main menu, 1 the benchmark level again, 2 exit.
  virtual INT GetBenchmarkRunFlags() { return 0; }
  // The run's results are marked as ending with the video.
  virtual void SetBenchmarkEndResultFlags() {}
  // Start-up's "SEEKFREELOADINGPCCONSOLE" and "SEEKFREELOADINGSERVER" switches.
  virtual void GetSeekFreeLoadingSwitches(UBOOL& _bOutPCConsole, UBOOL& _bOutServer);

private:
  INT mStereoEyeOverride = 0;
};

// The first listener that provides the port sets _OutServices and returns true.
extern TMulticastHook<bool(IPortServices*& _OutServices)> GPortServicesProviders;
// The port provided, else the stand-in described above (never null).
IPortServices& GetPortServices();

// The port's tagged log line, formatted ("Engine", "GameEngine" and the other engine-side tags).
void PortDebugLogf(const TCHAR* _Tag, const TCHAR* _Format, ...) GLOAM_PRINTF(2, 3);
