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
  UBOOL HasPortRenderContext() override { return bRenderContext; }
  UBOOL IsParallaxOcclusionMappingOn() override { return bParallaxOcclusionMapping; }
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
