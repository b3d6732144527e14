/*
 * Answers the engine's and the game's questions to the port through IPortServices: settings,
 * window, frame time, HUD regions, rendering device and stereo. Most methods forward to a global
 * function of the same or a similar name and convert the result; the frame-time ones act directly
 * on GFrameTime, and the viewport ones look the game viewport up on every call.
 * ProvidePortServices registers the single static adapter, and the display-settings one with it,
 * so a start-up needs only that call for both.
 */
#include "LaunchPortServices.h"

#include "LaunchCrash.h"
#include "LaunchFrameTime.h"
#include "LaunchPackages.h"
#include "PdApp.h"
#include "PdBenchmark.h"
#include "PdDisplayChanges.h"
#include "PdLanguage.h"
#include "PdLog.h"
#include "PdMonitor.h"
#include "PdPresent.h"
#include "PdSwapChain.h"
#include "PortServices.h"
#include "PortSettings.h"
#include "UnEngine.h"
#include "WinDrvViewport.h"
#include "WinWindow.h"

namespace {

// Declares no fields, so one instance can serve every caller; what a method returns comes from the
// port, GFrameTime or GEngine at the time of the call.
class FLaunchPortServices : public IPortServices {
public:
  // The text is passed as an argument to "%s" and not as the format itself, so a percent sign in
  // it is printed as it stands.
  void DebugLog(const TCHAR* _Tag, const TCHAR* _Text) override { FDebugLog::Printf(_Tag, TEXT("%s"), _Text); }
  UBOOL IsBenchmarkRun() override { return IsBenchmarkMode(); }
  FString GetStartMapName(const TCHAR* _CmdLine) override {
    return GetStartupMapName(_CmdLine);
  }
  // POM is a number in the settings; any value other than 0 counts as on.
  UBOOL IsParallaxOcclusionMappingOn() override { return GetPortSettings().POM != 0 ? TRUE : FALSE; }
  void GetPortResolution(INT& _OutWidth, INT& _OutHeight) override { ::GetPortResolution(_OutWidth, _OutHeight); }
  UBOOL HasPortRenderContext() override { return GetPortRenderContext() != 0; }
  UBOOL IsGameWindowActive() override { return IsPortWindowFocused(); }
  // The port keeps no display-state flags yet: no display change is ever under way.
  UBOOL AnyPortStateFlagSet() override { return FALSE; }
  void LogLoadedModules() override { ::LogLoadedModules(); }
  void SetGameWindowTitle(const TCHAR* _Title) override {
    // Before a window exists the handle is null and the title is dropped, not kept for later.
    if (const HWND Window = GetPortWindowHandle()) SetWindowText(Window, _Title);
  }
  // Begin and end calls do not nest: EndCatchUp sets the mode to 0, so one end undoes any number
  // of begins.
  void EndFrameTimeCatchUp() override { GFrameTime.EndCatchUp(); }
  void BeginFrameTimeCatchUp() override { GFrameTime.BeginCatchUp(); }
  void GetFixedTimeStep(UBOOL& _bOutOn, DOUBLE& _OutDeltaTime) override {
    _bOutOn = GFrameTime.bUseFixedTimeStep != 0;
    _OutDeltaTime = GFrameTime.FixedDeltaTime;
  }
  void SetFixedTimeStep(UBOOL _bOn, DOUBLE _DeltaTime) override {
    // The length is stored even when the step is switched off. After SetFixedTimeStep(FALSE, 0.02)
    // the flag is 0, yet GetFixedTimeStep still reports 0.02 beside it.
    GFrameTime.bUseFixedTimeStep = _bOn ? 1 : 0;
    GFrameTime.FixedDeltaTime = _DeltaTime;
  }
  FString GetSteamLanguageExt() override { return ::GetSteamLanguageExt(); }
  void SetSteamLanguageExt(const FString& _LanguageExt) override { ::SetSteamLanguageExt(_LanguageExt); }
  void ToUpperForGameLanguage(FString& _Text) override { ToUpperCaseInLocale(_Text); }
  FPortDisplayRegion ComputeWideHudRect(const FPortDisplayRegion& _Region) override {
    // The interface and the port have separate region types with the same values, so the fields
    // are copied across by hand, here and in FindDisplayRegion. A field added to both types has to
    // be added to these copies too.
    PdRenderRect Rect;
    Rect.X = _Region.X;
    Rect.Y = _Region.Y;
    Rect.Width = _Region.Width;
    Rect.Height = _Region.Height;
    Rect.Aspect = _Region.Aspect;
    Rect.MinAspect = _Region.MinAspect;
    Rect.MaxAspect = _Region.MaxAspect;
    Rect.ParentID = _Region.ParentId;
    const PdRenderRect Wide = ::ComputeWideHudRect(Rect);
    // Starting from the caller's region keeps its MinAspect, MaxAspect and ParentId; only the
    // position, the size and the aspect are taken from the widened rectangle.
    FPortDisplayRegion Out = _Region;
    Out.X = Wide.X;
    Out.Y = Wide.Y;
    Out.Width = Wide.Width;
    Out.Height = Wide.Height;
    Out.Aspect = Wide.Aspect;
    return Out;
  }
  FLOAT ApplyPlayerFOVOffset(FLOAT _FOV) override { return ApplyFovCorrection(_FOV); }
  void SetStereoEyeOverride(INT _Value) override { SetPortStereoEyeOverride(_Value); }
  INT GetStereoEyeOverride() override { return GetPortStereoEyeOverride(); }
  UBOOL GetPortDisplayOption() override { return ::GetPortDisplayOption() ? TRUE : FALSE; }
  FLOAT GetSSAAFactor() override { return ::GetSSAAFactor(); }
  FLOAT GetStereoSeparation() override { return ::GetStereoSeparation(); }
  FLOAT GetStereoConvergence() override { return ::GetStereoConvergence(); }
  DWORD ScaleShadowResolution(DWORD _Resolution) override { return ::ScaleShadowResolution(_Resolution); }
  UBOOL GetImageReflectionsEnabled() override { return ::GetImageReflectionsEnabled() ? TRUE : FALSE; }
  UBOOL GetTessellationEnabled() override { return ::GetTessellationEnabled() ? TRUE : FALSE; }
  UBOOL GetContactHardeningShadowsEnabled() override { return ::GetContactHardeningShadowsEnabled() ? TRUE : FALSE; }
  UBOOL IsAnyMonitorFlagged() override { return ::IsAnyMonitorFlagged() ? TRUE : FALSE; }
  UBOOL TakeSceneTargetReallocRequest(UBOOL _bClear) override {
    return ::TakeSceneTargetReallocRequest(_bClear != FALSE) ? TRUE : FALSE;
  }
  void* GetMantleDevice() override { return GetPortMantleDevice(); }
  FString GetPortUserFolder() override { return ::GetPortUserFolder(); }
  UBOOL GetPortGlobalFlag() override { return ::GetPortGlobalFlag() ? TRUE : FALSE; }
  // The settings are fetched again on each call, here and in the similar getters below, so nothing
  // has to be refreshed in this class when they change.
  INT GetTextureDropMipLevels() override { return GetPortSettings().TextureDropMipLevels; }
  DWORD GetDOFQuality() override { return GetPortSettings().DOFQuality; }
  DWORD GetFXAA() override { return GetPortSettings().FXAA; }
  ID3D11Device* GetPortDevice() override { return ::GetPortDevice(); }
  ID3D11DeviceContext* GetPortDeviceContext() override { return ::GetPortDeviceContext(); }
  UBOOL DeviceHasFeatureLevel11() override { return ::DeviceHasFeatureLevel11() ? TRUE : FALSE; }
  ID3D11RenderTargetView* GetPortBackBufferSurface(INT _bSrgb) override { return ::GetPortBackBufferSurface(_bSrgb); }
  ID3D11RenderTargetView* GetPortBackBufferTexture(INT _bSrgb) override { return ::GetPortBackBufferTexture(_bSrgb); }
  UBOOL PresentPortFrame() override { return ::PresentPortFrame() ? TRUE : FALSE; }
  FLOAT GetPortUIScale() override { return ::GetPortUIScale(); }
  UBOOL TakeTextureFilteringChanged(UBOOL _bClear) override {
    return ::TakeTextureFilteringChanged(_bClear != FALSE) ? TRUE : FALSE;
  }
  DWORD GetTexturePoolMode() override { return GetPortSettings().TexturePoolMode; }
  INT GetPortAnisotropy(INT _Default) override { return ::GetPortAnisotropy(_Default); }
  UBOOL IsPortTessellationEnabled() override { return ::IsPortTessellationEnabled() ? TRUE : FALSE; }
  UBOOL FindDisplayRegion(INT _Id, FPortDisplayRegion& _OutRegion) override {
    bool bFound = false;
    // The cast makes a negative id a very large unsigned one: -1 is looked up as 4294967295.
    const PdRenderRect Rect = ::FindDisplayRegion((DWORD)_Id, bFound);
    // The fields are overwritten even when no region was found, so the caller has to test the
    // return value before using them and cannot rely on its earlier contents.
    _OutRegion.X = Rect.X;
    _OutRegion.Y = Rect.Y;
    _OutRegion.Width = Rect.Width;
    _OutRegion.Height = Rect.Height;
    _OutRegion.Aspect = Rect.Aspect;
    _OutRegion.MinAspect = Rect.MinAspect;
    _OutRegion.MaxAspect = Rect.MaxAspect;
    _OutRegion.ParentId = Rect.ParentID;
    return bFound ? TRUE : FALSE;
  }
  void SetCursorVisible(UBOOL _bVisible) override { PdApp_SetCursorState(_bVisible != FALSE); }
  void RequestCursorUpdate() override { PostCursorMessage(); }
  DWORD RegisterHudRegion(FLOAT _MinAspect, FLOAT _MaxAspect, DWORD _ParentId) override {
    DWORD Id = 0;
    // A failed registration is reported as id 0, whatever AddRenderRect left in Id.
    return AddRenderRect(_MinAspect, _MaxAspect, _ParentId, Id) ? Id : 0;
  }
  void UnregisterHudRegion(DWORD _Id) override {
    // Ids below PdRenderRect_FirstFitted are ignored, so through this call only the regions from
    // that id upwards can be removed.
    if (_Id >= PdRenderRect_FirstFitted) RemoveRenderRect(_Id);
  }
  // The game viewport's HUD region, which the window driver registered for it, and the aspect its
  // constraint stack holds.
  UBOOL GetPortFullscreen(UBOOL& _bOutFullscreen) override {
    // The answer goes out through the parameter, as exactly TRUE or FALSE; the return value is
    // TRUE in both cases and says nothing about the mode.
    _bOutFullscreen = GetPortSettings().Fullscreen ? TRUE : FALSE;
    return TRUE;
  }
  INT GetHudRegionId() override {
    const FWinDrvViewport* Viewport = GameViewport();
    // Without a game viewport the id is 0, the same value RegisterHudRegion gives on failure.
    return Viewport ? (INT)Viewport->GetHudRegionId() : 0;
  }
  UBOOL GetAspectConstraint(FLOAT& _OutAspect) override {
    const FWinDrvViewport* Viewport = GameViewport();
    // Stays FALSE when there is no viewport. _OutAspect is then left untouched, so the caller
    // should read it only after a TRUE result.
    UBOOL bEnabled = FALSE;
    if (Viewport) Viewport->GetActiveAspect(bEnabled, _OutAspect);
    return bEnabled;
  }

private:
  static const FWinDrvViewport* GameViewport() {
    // Null before the engine exists, when it has no viewport frame, and when the frame is of
    // another class, which the dynamic_cast detects. Callers must therefore test the result. The
    // pointer is not kept between calls, so a replaced frame is picked up by the next one.
    return GEngine ? dynamic_cast<const FWinDrvViewport*>(GEngine->GameViewportFrame) : nullptr;
  }
};

}  // namespace

void ProvidePortServices() {
  // Runs before the check below, so it is reached on every call; its own check makes the repeats
  // harmless.
  ProvidePortDisplaySettings();
  static FHookRegistration Providing;
  // The registration outlives the call because it is static, and while it is active no second
  // provider is added.
  if (Providing.IsActive()) return;
  // Constructed only when the first registration gets this far. The lambda needs no capture to
  // reach it, as it is static.
  static FLaunchPortServices Services;
  Providing = GPortServicesProviders.Add([](IPortServices*& _OutServices) {
    _OutServices = &Services;
    return true;
  });
}
