#include "GFxFullScreenMovie.h"

#include "EngineExtensionsPrivate.h"
#include "GFxInputIcons.h"
#include "GFxViewports.h"
#include "LoadingProgressTracker.h"
#include "PlatformSave.h"
#include "PortServices.h"
#include "UnAsyncLoading.h"
#include "UnClock.h"
#include "UnConfig.h"
#include "UnEngine.h"
#include "UnLocalize.h"
#include "UnMap.h"
#include "UnMoviePlayer.h"
#include "UnShaderPlatform.h"
#include "UnStringConv.h"
#include "UnURL.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cmath>
#include <cstring>

const TCHAR* const FullScreenMovieTranslateSection = TEXT("595af49f-71d0-4af8-882d-61c5270c995b_txt");
const TCHAR* const FullScreenMovieTranslatePackage = TEXT("Tst_Global_UI");

constinit TMulticastHook<void(FGFxMovie& _Movie)> FGFxFullScreenMovieExternalInterface::OnInitControlScheme;
constinit TMulticastHook<bool(FString& _OutRegion)> FGFxFullScreenMovieExternalInterface::RegionServices;

INT GStartupSequenceFlag = 0;

namespace {

// The bar shows at most this much while the load runs; the rest is the completion's.
constexpr FLOAT BarLoadingShare = 0.95f;
constexpr FLOAT BarFullFrom = 0.98f;
constexpr FLOAT BarTolerance = 0.0001f;
// The saving indicator stays at least this long, counted from its intro.
constexpr FLOAT SavingIndicatorSeconds = 0.5f;
// The bar clip's frames when the clip does not say.
constexpr INT DefaultBarFrames = 52;

FLoadingOverlayState GOverlays;

bool IsNear(FLOAT _A, FLOAT _B) { return std::fabs(_A - _B) < BarTolerance; }

FGFxValue WideString(const FString& _Text) { return FGFxValue::MakeString(appToWide(_Text)); }

void PlaySavingIndicator(FGFxMovie& _Movie, const wchar_t* _Label) {
  if (FGFxDisplayObject* Saving = _Movie.GetVariable(L"root1.Saving_mc")) Saving->GotoAndPlay(_Label);
}

void UpdateLoadingOverlays(FFullScreenMovie& _Player, FLOAT _DeltaTime) {
  FGFxMovie* Movie = _Player.GetMovie();
  if (!Movie) return;
  // The saving indicator, at least half a second from its intro, gone after the last save.
  if (UPlatformSave::GetPendingSaveCount() > 0) {
    if (GOverlays.mSavingTime == 0.f) PlaySavingIndicator(*Movie, L"intro");
    GOverlays.mSavingTime += _DeltaTime;
  } else if (GOverlays.mSavingTime > 0.f) {
    if (GOverlays.mSavingTime > SavingIndicatorSeconds) {
      PlaySavingIndicator(*Movie, L"outro");
      GOverlays.mSavingTime = 0.f;
    } else {
      GOverlays.mSavingTime += _DeltaTime;
    }
  }
  if (_Player.GetStopState() > 0) return;
  const FLOAT Progress = GetLoadingProgressTracker().GetProgress();
  FLOAT Value = (Progress >= BarFullFrom ? 1.f : Progress) * BarLoadingShare;
  // The bar never goes back.
  if (GOverlays.mBarProgress > Value) Value = GOverlays.mBarProgress;
  SetLoadingBar(*Movie, Value);
  GOverlays.mBarProgress = Value;
}

// TRUE once the bar is full (or there is none): the player may stop.
UBOOL CompleteLoadingBar(FFullScreenMovie& _Player) {
  FGFxMovie* Movie = _Player.GetMovie();
  if (!Movie || IsNear(GOverlays.mBarProgress, -1.f) || GOverlays.mBarProgress < 0.f) return TRUE;
  if (!IsNear(GOverlays.mBarProgress, 1.f)) {
    if (GOverlays.mCompletionStep < 0.f) GOverlays.mCompletionStep = (1.f - GOverlays.mBarProgress) / 3.f + BarTolerance;
    GOverlays.mBarProgress += GOverlays.mCompletionStep;
    if (GOverlays.mBarProgress > 1.f) GOverlays.mBarProgress = 1.f;
    SetLoadingBar(*Movie, GOverlays.mBarProgress);
    return FALSE;
  }
  GOverlays.mBarProgress = 1.f;
  SetLoadingBar(*Movie, 1.f);
  return TRUE;
}

// A frame of the loading movie while the game thread is held by a load.
void DrawLoadingFrame() {
  static DOUBLE LastDrawn = 0.0;
  const DOUBLE Now = appSeconds();
  if (!GFullScreenMovie->IsMoviePlaying(MM_LoadMap) || GFullScreenMovie->GetStopState() != 0) {
    LastDrawn = Now;
    return;
  }
  const DOUBLE Delta = LastDrawn > 0.0 && Now > LastDrawn ? Now - LastDrawn : 0.0;
  LastDrawn = Now;
  GFullScreenMovie->DrawFrame((FLOAT)Delta);
}

class FGloamFullScreenMovieGame : public IFullScreenMovieGame {
public:
  void OnMovieStarted(FFullScreenMovie& /*_Player*/) override { GOverlays = FLoadingOverlayState(); }
  void OnDrawFrame(FFullScreenMovie& _Player, FLOAT _DeltaSeconds) override {
    if (_Player.GetCurrentMode() == MM_LoadMap) UpdateLoadingOverlays(_Player, _DeltaSeconds);
    DrawFullScreenMovieFrame();
  }
  UBOOL CompleteBeforeStop(FFullScreenMovie& _Player) override {
    return _Player.GetCurrentMode() == MM_LoadMap ? CompleteLoadingBar(_Player) : TRUE;
  }
  UBOOL OnInputKey(FFullScreenMovie& /*_Player*/) override {
    // Any key ends the start-up movie; the key goes on to the game.
    if (GStartupSequenceFlag) CompleteStartupSequence();
    return FALSE;
  }
};

}  // namespace

FString GetMovieTextArgument(const FGFxValue& _Value) {
  return _Value.Type == GFXVALUE_String ? appFromWide(_Value.String) : FString();
}

FString TranslateMovieText(const FString& _Key, const TCHAR* _Section, const TCHAR* _Package) {
  const FString Text = Localize(_Section, *_Key, _Package);
  return Text.IsEmpty() ? FString(TEXT("?")) + _Key : Text;
}

FLOAT GetVideoBufferTime() {
  const INT Platform = (INT)GetRHIShaderPlatform();
  return Platform >= 4 && Platform <= 8 ? 5.f : 1.f;
}

void FGFxFullScreenMovieExternalInterface::Callback(FGFxMovie& _Movie, const char* _MethodName, const FGFxValue* _Args,
                                                    unsigned _NumArgs) {
  if (!_MethodName) return;
  // Names match whole and in their case.
  if (std::strcmp(_MethodName, "Translate") == 0) {
    if (_NumArgs == 0 || !_Args) return;
    const FString Key = GetMovieTextArgument(_Args[0]);
    FString Section = _NumArgs == 2 ? GetMovieTextArgument(_Args[1]) : FString();
    if (Section.IsEmpty()) Section = FullScreenMovieTranslateSection;
    _Movie.SetExternalInterfaceRetVal(WideString(TranslateMovieText(Key, *Section, FullScreenMovieTranslatePackage)));
  } else if (std::strcmp(_MethodName, "InitControlScheme") == 0) {
    OnInitControlScheme.Broadcast(_Movie);
  } else if (std::strcmp(_MethodName, "GetCurrentHubRevisitIndex") == 0) {
    AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    // No world, or a soft-revisit value without a bit: the first revisit.
    _Movie.SetExternalInterfaceRetVal(FGFxValue::MakeInteger(Info ? Info->GetCurrentSoftRevisitID() : 0));
  } else if (std::strcmp(_MethodName, "GetPlatformName") == 0) {
    UBOOL bPCConsole = FALSE, bServer = FALSE;
    GetPortServices().GetSeekFreeLoadingSwitches(bPCConsole, bServer);
    const TCHAR* Name = bPCConsole ? TEXT("PCConsole") : bServer ? TEXT("PCServer") : TEXT("PC");
    _Movie.SetExternalInterfaceRetVal(WideString(Name));
  } else if (std::strcmp(_MethodName, "OnComplete") == 0) {
    // Once: a movie that calls it again, or plays outside the start-up (as a checkpoint's loading
    // movie), ends nothing.
    if (mFullScreenMovie && GStartupSequenceFlag) CompleteStartupSequence();
  } else if (std::strcmp(_MethodName, "GetVideoBufferTime") == 0) {
    _Movie.SetExternalInterfaceRetVal(FGFxValue::MakeNumber(GetVideoBufferTime()));
  } else if (std::strcmp(_MethodName, "GetRegion") == 0) {
    FString Region;
    if (RegionServices.BroadcastUntilHandled(Region)) _Movie.SetExternalInterfaceRetVal(WideString(Region));
  }
}

void SetLoadingBar(FGFxMovie& _Movie, FLOAT _Progress) {
  FGFxDisplayObject* Bar = _Movie.GetVariable(L"root1.loadBar_mc");
  if (!Bar) return;
  Bar->SetFloat(L"alpha", _Progress >= 0.f ? 1.f : 0.f);
  if (_Progress < 0.f) return;
  // The clip's own frame count when it has one; never a frame past its last.
  const INT Frames = Bar->GetTotalFrames() > 1 ? Bar->GetTotalFrames() : DefaultBarFrames;
  INT Frame = (INT)std::floor(_Progress * (FLOAT)(Frames - 1)) + 1;
  if (Frame > Frames) Frame = Frames;
  Bar->GotoAndStopFrame(Frame);
}

const FLoadingOverlayState& GetLoadingOverlayState() { return GOverlays; }

void BeginStartupSequence() {
  IPortServices& Port = GetPortServices();
  // A benchmark asked for or running shows no logos.
  if (Port.IsBenchmarkRun() || Port.GetPortGlobalFlag()) return;
  if (!GConfig) return;
  TMultiMap<FString, FString> Entries;
  if (!GConfig->GetSection(TEXT("FullScreenMovie"), Entries, GEngineIni)) return;
  for (const auto& Entry : Entries) {
    if (!Entry.Key.Equals(TEXT("StartupMovies")) || Entry.Value.IsEmpty()) continue;
    GStartupSequenceFlag = 1;
    GFullScreenMovie->PlayMovie(MM_Startup, *Entry.Value, MF_None);
    // A movie the content lacks could never call "OnComplete": none plays.
    if (!GFullScreenMovie->GetMovie()) {
      GStartupSequenceFlag = 0;
      GFullScreenMovie->StopMovieNow();
      return;
    }
    // Only the movie is drawn while it plays.
    if (GEngine) GEngine->SetGameViewportDrawing(FALSE, 0);
    return;
  }
}

void CompleteStartupSequence() {
  GetPortServices().DebugLog(TEXT("FullScreenMovie"), TEXT("Startup sequence completed."));
  GStartupSequenceFlag = 0;
  GFullScreenMovie->StopMovieNow();
  if (GEngine) GEngine->SetGameViewportDrawing(TRUE, 0);
}

void ListenToTheFullScreenMovie() {
  static FGFxFullScreenMovieExternalInterface Handler(GFullScreenMovie);
  static FGloamFullScreenMovieGame Game;
  GFullScreenMovie->SetExternalInterface(&Handler);
  GFullScreenMovie->SetGame(&Game);
  ListenToTheGFxViewports();
  // The UI kit's icons are loaded once, as the first engine starts.
  UEngine::OnInitStarting.AddPermanent([](UEngine*) {
    static bool bPreloaded = false;
    if (bPreloaded) return;
    bPreloaded = true;
    PreloadInputIcons();
  });
  // A blocking load: the movie thread draws the loading movie on as the load comes on (its map's
  // package in, each package the loader finishes).
  FAsyncPackageLoader::Get().OnPackageFinished.AddPermanent([](FName, UPackage*) { DrawLoadingFrame(); });
  UGameEngine::OnLoadMapWorldCreated.AddPermanent([](UGameEngine*, UWorld*, const FURL&) { DrawLoadingFrame(); });
}
