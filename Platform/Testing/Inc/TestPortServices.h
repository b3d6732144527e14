// A port of the test's own while it lives (PortServices.h): it records the tagged log lines, the
// window titles and the other requests, and answers what the test sets.
//
//   FTestPortServices Port;
//   Port.bWindowActive = FALSE;
//   ...
//   EXPECT_TRUE(Port.HasLine(TEXT("[GameEngine] Loading Map")));
#pragma once

#include "PortServices.h"
#include "UnArray.h"
#include "UnString.h"

class FTestPortServices : public IPortServices {
public:
  FTestPortServices() {
    // Before any port the program provides.
    Providing = GPortServicesProviders.Add(
        [this](IPortServices*& _OutServices) {
          _OutServices = this;
          return true;
        },
        -1000);
  }
  FTestPortServices(const FTestPortServices&) = delete;
  FTestPortServices& operator=(const FTestPortServices&) = delete;

  // What it answers.
  UBOOL bBenchmarkRun = FALSE;
  INT ResolutionX = 1600;
  INT ResolutionY = 900;
  UBOOL bRenderContext = FALSE;
  UBOOL bWindowActive = TRUE;
  UBOOL bPortStateFlag = FALSE;
  UBOOL bParallaxOcclusionMapping = FALSE;
  // The renderer's settings and the port's state.
  FLOAT SSAAFactor = 1.f;
  UBOOL bStereoscopic3D = FALSE;
  FLOAT StereoSeparation = 0.f;
  FLOAT StereoConvergence = 5.f;
  // 0 to 3, as the settings block stores it.
  DWORD ShadowResolution = 2;
  UBOOL bImageReflections = FALSE;
  UBOOL bTessellation = FALSE;
  UBOOL bContactHardeningShadows = FALSE;
  UBOOL bMonitorFlagged = FALSE;
  UBOOL bSceneTargetReallocRequest = FALSE;
  void* MantleDevice = nullptr;
  FString UserFolder;
  INT TextureDropMipLevels = 0;
  DWORD DOFQuality = 0;
  DWORD FXAA = 0;
  // The Direct3D 11 back end's: the device it adopts, the pool mode, the frames presented.
  ID3D11Device* Device = nullptr;
  ID3D11DeviceContext* DeviceContext = nullptr;
  UBOOL bFeatureLevel11 = TRUE;
  DWORD TexturePoolMode = 0;
  DWORD TextureFiltering = 1;  // 0 trilinear, 1 default, 2 to 4 anisotropic 4x to 16x
  UBOOL bTextureFilteringChanged = FALSE;
  FLOAT UIScale = 1.f;
  INT Presents = 0;

  // What it was asked: "[Tag] Text" lines, titles, module lists, catch-up ends.
  TArray<FString> Lines;
  TArray<FString> Titles;
  INT ModuleLists = 0;
  INT CatchUpEnds = 0;
  INT CatchUpBegins = 0;

  void DebugLog(const TCHAR* _Tag, const TCHAR* _Text) override {
    Lines.AddItem(FString::Printf("[%s] %s", _Tag ? _Tag : "", _Text ? _Text : ""));
  }
  UBOOL IsBenchmarkRun() override { return bBenchmarkRun; }
  void GetPortResolution(INT& _OutWidth, INT& _OutHeight) override {
    _OutWidth = ResolutionX;
    _OutHeight = ResolutionY;
  }
  UBOOL IsParallaxOcclusionMappingOn() override { return bParallaxOcclusionMapping; }
  UBOOL GetPortDisplayOption() override { return bStereoscopic3D; }
  FLOAT GetSSAAFactor() override { return SSAAFactor; }
  FLOAT GetStereoSeparation() override { return StereoSeparation; }
  FLOAT GetStereoConvergence() override { return StereoConvergence; }
  DWORD ScaleShadowResolution(DWORD _Resolution) override {
    const FLOAT Factor = ShadowResolution == 0 ? 0.25f : ShadowResolution == 1 ? 0.5f : ShadowResolution == 3 ? 1.3f : 1.f;
    return (DWORD)((FLOAT)_Resolution * Factor + 0.5f);
  }
  UBOOL GetImageReflectionsEnabled() override { return bImageReflections; }
  UBOOL GetTessellationEnabled() override { return bTessellation; }
  UBOOL GetContactHardeningShadowsEnabled() override { return bContactHardeningShadows; }
  UBOOL IsAnyMonitorFlagged() override { return bMonitorFlagged; }
  UBOOL TakeSceneTargetReallocRequest(UBOOL _bClear) override {
    const UBOOL bRequest = bSceneTargetReallocRequest;
    if (_bClear) bSceneTargetReallocRequest = FALSE;
    return bRequest;
  }
  void* GetMantleDevice() override { return MantleDevice; }
  FString GetPortUserFolder() override { return UserFolder; }
  UBOOL HasPortRenderContext() override { return bRenderContext || MantleDevice != nullptr; }
  INT GetTextureDropMipLevels() override { return TextureDropMipLevels; }
  DWORD GetDOFQuality() override { return DOFQuality; }
  DWORD GetFXAA() override { return FXAA; }
  ID3D11Device* GetPortDevice() override { return Device; }
  ID3D11DeviceContext* GetPortDeviceContext() override { return DeviceContext; }
  UBOOL DeviceHasFeatureLevel11() override { return bFeatureLevel11; }
  DWORD GetTexturePoolMode() override { return TexturePoolMode; }
  INT GetPortAnisotropy(INT _Default) override {
    static const INT Levels[] = {1, 0, 4, 8, 16};
    return TextureFiltering < 5 && TextureFiltering != 1 ? Levels[TextureFiltering] : _Default;
  }
  UBOOL TakeTextureFilteringChanged(UBOOL _bClear) override {
    const UBOOL bChanged = bTextureFilteringChanged;
    if (_bClear) bTextureFilteringChanged = FALSE;
    return bChanged;
  }
  FLOAT GetPortUIScale() override { return UIScale; }
  UBOOL PresentPortFrame() override {
    ++Presents;
    return TRUE;
  }
  UBOOL IsGameWindowActive() override { return bWindowActive; }
  UBOOL AnyPortStateFlagSet() override { return bPortStateFlag; }
  void LogLoadedModules() override { ++ModuleLists; }
  void SetGameWindowTitle(const TCHAR* _Title) override { Titles.AddItem(FString(_Title)); }
  void EndFrameTimeCatchUp() override { ++CatchUpEnds; }
  void BeginFrameTimeCatchUp() override { ++CatchUpBegins; }

  // The place of the line in Lines, INDEX_NONE when it was not logged.
  INT FindLine(const TCHAR* _Line) const {
    for (INT i = 0; i < Lines.Num(); ++i) {
      if (Lines[i] == _Line) return i;
    }
    return INDEX_NONE;
  }
  UBOOL HasLine(const TCHAR* _Line) const { return FindLine(_Line) != INDEX_NONE; }
  // The lines with that tag, in order.
  TArray<FString> LinesTagged(const TCHAR* _Tag) const {
    TArray<FString> Tagged;
    const FString Prefix = FString::Printf("[%s] ", _Tag);
    for (const FString& Line : Lines) {
      if (Line.StartsWith(Prefix)) Tagged.AddItem(Line.Mid(Prefix.Len()));
    }
    return Tagged;
  }

private:
  FHookRegistration Providing;
};
