/*
 * Routes port-dependent requests to the services object that a provider supplies through a
 * multicast hook, or to a built-in one with fixed answers when none does. Formatted debug text
 * takes the same route, looked up anew for each message. The base class answers for the start map,
 * fixed time step, language and loading switches from state that belongs to no single instance.
 */
#include "PortServices.h"

#include "UnCoreGlobals.h"
#include "UnLocalize.h"
#include "UnOutputDevice.h"
#include "UnURL.h"

#include <cstdarg>

constinit TMulticastHook<bool(IPortServices*& _OutServices)> GPortServicesProviders;

namespace {

// The port of a run without one: no benchmark, an active window of the engine's default size.
class FNoPortServices : public IPortServices {
public:
  void DebugLog(const TCHAR* _Tag, const TCHAR* _Text) override {
    // A null passed to %s is undefined, so either argument may be null and prints as empty.
    debugf(NAME_Log, "[%s] %s", _Tag ? _Tag : "", _Text ? _Text : "");
  }
  UBOOL IsBenchmarkRun() override { return FALSE; }
  void GetPortResolution(INT& _OutWidth, INT& _OutHeight) override {
    _OutWidth = 1280;
    _OutHeight = 720;
  }
  UBOOL HasPortRenderContext() override { return FALSE; }
  UBOOL IsGameWindowActive() override { return TRUE; }
  UBOOL AnyPortStateFlagSet() override { return FALSE; }
  void LogLoadedModules() override {}
  void SetGameWindowTitle(const TCHAR*) override {}
  void EndFrameTimeCatchUp() override {}
  void BeginFrameTimeCatchUp() override {}
};

}  // namespace

FString IPortServices::GetStartMapName(const TCHAR* /*_CmdLine*/) { return FURL::UrlConfig.DefaultLocalMap; }

IPortServices& GetPortServices() {
  IPortServices* Services = nullptr;
  if (GPortServicesProviders.BroadcastUntilHandled(Services) && Services) return *Services;
  static FNoPortServices NoPort;
  return NoPort;
}

void PortDebugLogf(const TCHAR* _Tag, const TCHAR* _Format, ...) {
  va_list Args;
  va_start(Args, _Format);
  // The text is finished here and travels on as plain data. It is a local, so the pointer given to
  // DebugLog is good only until that call returns; a provider that keeps the text must copy it.
  const FString Text = FString::PrintfV(_Format, Args);
  va_end(Args);
  GetPortServices().DebugLog(_Tag, *Text);
}

namespace {
// Shared by all services objects that use the base methods. Until the first set, the step is off
// and the delta reads as 1/30 s, about 33.3 ms.
UBOOL GStandInFixedTimeStep = FALSE;
DOUBLE GStandInFixedDeltaTime = 1.0 / 30.0;
}  // namespace

void IPortServices::GetFixedTimeStep(UBOOL& _bOutOn, DOUBLE& _OutDeltaTime) {
  _bOutOn = GStandInFixedTimeStep;
  _OutDeltaTime = GStandInFixedDeltaTime;
}

// Both values are stored as given, the delta even when the step is being turned off.
void IPortServices::SetFixedTimeStep(UBOOL _bOn, DOUBLE _DeltaTime) {
  GStandInFixedTimeStep = _bOn;
  GStandInFixedDeltaTime = _DeltaTime;
}

FString IPortServices::GetSteamLanguageExt() { return FString(appGetLanguageExt()); }
void IPortServices::SetSteamLanguageExt(const FString& _LanguageExt) { appSetLanguageExt(*_LanguageExt); }

void IPortServices::GetSeekFreeLoadingSwitches(UBOOL& _bOutPCConsole, UBOOL& _bOutServer) {
  _bOutPCConsole = GEngineSwitches.bSeekFreeLoadingPCConsole;
  _bOutServer = GEngineSwitches.bSeekFreeLoadingServer;
}
