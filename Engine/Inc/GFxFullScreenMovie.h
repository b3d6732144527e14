// The game's changes to the engine's full-screen movie player: the ActionScript bridge of the
// start-up and loading movies (their ExternalInterface calls), the start-up sequence, and the
// loading movies' bar and saving indicator.
//
//   "Translate" (key[, section]) .... the key's text in "Tst_Global_UI", in the section given as the
//                                     only second argument, else "595af49f-..._txt"; "?key" when missing
//   "InitControlScheme" ............. the controls map of the movie (the game's, OnInitControlScheme)
//   "GetCurrentHubRevisitIndex" ..... the world's soft-revisit id (0 without one)
//   "GetPlatformName" ............... "PCConsole", "PCServer" or "PC" by the start-up switches
//   "OnComplete" .................... ends the start-up sequence
//   "GetVideoBufferTime" ............ 5.0 on the shader platforms 4 to 8, else 1.0
//   "GetRegion" ..................... the region service's code; no answer without a service
//
// The start-up sequence plays the first non-empty "StartupMovies" of "FullScreenMovie" (engine
// configuration) in the start-up mode with the game viewport's drawing off, unless a benchmark is
// asked for or runs; "OnComplete" or any key ends it once ("[FullScreenMovie] Startup sequence
// completed.").
#pragma once

#include "CoreTypes.h"
#include "GFxMovie.h"
#include "UnHook.h"
#include "UnString.h"

class FFullScreenMovie;

class FGFxFullScreenMovieExternalInterface : public IGFxExternalInterface {
public:
  explicit FGFxFullScreenMovieExternalInterface(FFullScreenMovie* _Player) : mFullScreenMovie(_Player) {}
  void Callback(FGFxMovie& _Movie, const char* _MethodName, const FGFxValue* _Args, unsigned _NumArgs) override;
  FFullScreenMovie* GetFullScreenMovie() const { return mFullScreenMovie; }

  // The game's controls map fills the calling movie ("InitControlScheme").
  static TMulticastHook<void(FGFxMovie& _Movie)> OnInitControlScheme;
  // The platform's region service: the first listener sets the code and returns true.
  static TMulticastHook<bool(FString& _OutRegion)> RegionServices;

private:
  FFullScreenMovie* const mFullScreenMovie;
};

// The default section of "Translate", and its package.
extern const TCHAR* const FullScreenMovieTranslateSection;
extern const TCHAR* const FullScreenMovieTranslatePackage;
// "Translate"'s rule: the key's text in the section of the package; "?" and the key when missing.
FString TranslateMovieText(const FString& _Key, const TCHAR* _Section, const TCHAR* _Package);
// A text argument: a string's text, empty for anything else.
FString GetMovieTextArgument(const FGFxValue& _Value);

// 5.0 while the renderer's shader platform is 4 to 8 (the PC back ends), 1.0 otherwise.
FLOAT GetVideoBufferTime();

// 1 from the start of the start-up sequence until it completes.
extern INT GStartupSequenceFlag;
void BeginStartupSequence();
void CompleteStartupSequence();

// The loading movie's bar at the progress (a negative one hides it): "root1.loadBar_mc" shows and
// stops at the frame of the fill, or hides.
void SetLoadingBar(FGFxMovie& _Movie, FLOAT _Progress);

// The state of the loading overlays of the movie playing (for the tests).
struct FLoadingOverlayState {
  FLOAT mBarProgress = -1.f;
  FLOAT mCompletionStep = -1.f;
  FLOAT mSavingTime = 0.f;
};
const FLoadingOverlayState& GetLoadingOverlayState();

// Installs the game's part and the handler on the process's player (once; InitEngineExtensions).
void ListenToTheFullScreenMovie();
