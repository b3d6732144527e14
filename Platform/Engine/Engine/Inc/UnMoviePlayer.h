// The full-screen movie player. Headless: it shows nothing, but keeps what a real player keeps
// (which movie plays, in which mode, the start-up sequence, skips) and records what it was asked,
// so the engine and tests can drive and observe it. A movie "plays" until it is stopped or
// skipped, or, when it was given a length (SetMovieLength), until Tick has advanced past it.
//
// A movie whose name is a movie definition of the content ("Package.Name") also runs as a UI kit
// movie: its clips and timelines are built when it starts, its ExternalInterface calls reach the
// player's handler, and each drawn frame (DrawFrame: Tick's, and those the loading code draws
// while a blocking load runs) advances it. The game's part of the player (the start-up sequence,
// the loading bar and the saving indicator) hears of starts, frames and keys through
// IFullScreenMovieGame.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"

#include <memory>

class FFullScreenMovie;
class FGFxMovie;
class IGFxExternalInterface;

// What the game adds to the player (installed once by the engine's extensions).
class IFullScreenMovieGame {
public:
  virtual ~IFullScreenMovieGame() = default;
  // A movie started (its kit movie, when it has one, is built and has the player's handler).
  virtual void OnMovieStarted(FFullScreenMovie& /*Player*/) {}
  // A drawn frame of a movie that plays on, before the movie advances.
  virtual void OnDrawFrame(FFullScreenMovie& /*Player*/, FLOAT /*DeltaSeconds*/) {}
  // A drawn frame after a stop was asked for or the movie ended itself: TRUE when nothing is left
  // to show before the player stops (FALSE draws this frame normally and asks again next frame).
  virtual UBOOL CompleteBeforeStop(FFullScreenMovie& /*Player*/) { return TRUE; }
  // Every key or button event while a movie plays; TRUE when the game took it.
  virtual UBOOL OnInputKey(FFullScreenMovie& /*Player*/) { return FALSE; }
};

// The modes movies play in: map loads play theirs in the load-map mode, the start-up sequence in
// the start-up mode.
enum EMovieMode {
  MM_LoadMap = 0,
  MM_Startup = 1,
};

// Flags of PlayMovie.
enum EMovieFlags : DWORD {
  MF_None = 0,
  MF_Skippable = 0x1,
  MF_Looping = 0x2,
  // A map load's loading-screen movie.
  MF_LoadMapMovie = 0x80,
};

class FFullScreenMovie {
public:
  struct FRequest {
    FString Call;  // "Play", "Stop", "Wait", "Skip", "StartupSequence", "Pause", "Resume"
    FString Movie;
    INT Mode = 0;
    DWORD Flags = 0;
  };

  // The movies the start-up sequence plays, in order (configured: "StartupMovies" of
  // "FullScreenMovie" in the engine configuration; read by Init).
  TArray<FString> StartupMovies;
  // A movie played with no name, or one marked missing, plays nothing; FALSE then.
  UBOOL PlayMovie(EMovieMode Mode, const TCHAR* MovieName, DWORD Flags = MF_Skippable);
  // A movie whose file is missing does not start (for tests; every movie is there by default).
  void SetMovieMissing(const TCHAR* MovieName, UBOOL bMissing = TRUE);
  // The game asks the movie to stop: a loading movie's overlays finish first (the frames the
  // movie thread would draw before it ends, drawn now), then it stops.
  void StopMovie();
  // Stops at once, with no frame more (a forced stop without delay).
  void StopMovieNow();
  // One drawn frame of the movie (nothing while none plays).
  void DrawFrame(FLOAT DeltaSeconds);
  // A key or button event (press or release) reaches the player first while a movie plays;
  // TRUE when it was taken.
  UBOOL InputKey();
  // Plays the start-up movies one after the other in the start-up mode (nothing when none).
  void PlayStartupSequence();
  // Waits for the movie to end: headless, it ends now (a looping one is stopped).
  void WaitForMovie();
  // The player skipped: a skippable movie ends (the start-up sequence goes on with its next one);
  // TRUE when one did.
  UBOOL Skip();
  // Advances the movies that have a length (not while paused).
  void Tick(FLOAT DeltaSeconds);
  // The game window lost or regained the focus: the movie holds its frame meanwhile. Recorded as
  // "Pause" or "Resume" when that changes anything.
  void SetPaused(UBOOL bPause);
  UBOOL IsPaused() const { return bPaused; }
  // The UI kit's video texture stops being the full-screen movie's target (the rendering thread's
  // "FClearFullScreenMovieGFxCommand"); recorded under that name.
  void ClearGFxTarget();

  UBOOL IsMoviePlaying() const { return !CurrentMovie.IsEmpty(); }
  // Whether a movie started in Mode plays.
  UBOOL IsMoviePlaying(EMovieMode Mode) const { return IsMoviePlaying() && CurrentMode == Mode; }
  const FString& GetCurrentMovie() const { return CurrentMovie; }
  // The movie started last, kept after it ends; empty before any.
  const FString& GetLastMovie() const { return LastMovie; }
  EMovieMode GetCurrentMode() const { return CurrentMode; }
  UBOOL IsPlayingStartupSequence() const { return bInStartupSequence; }

  // The length a movie plays for (seconds; 0: until stopped).
  void SetMovieLength(const TCHAR* MovieName, FLOAT Seconds);
  // Reads the configuration.
  void Init();
  // Back to the state of a new player (no movie, no lengths, requests cleared); the game's part
  // and the handler stay.
  void Reset();

  // The kit movie of the movie playing; null when none plays or it has no definition.
  FGFxMovie* GetMovie() const { return KitMovie.get(); }
  // 0 while the movie plays; positive once the game asked it to stop, negative once it ended
  // itself (its length played).
  INT GetStopState() const { return StopState; }
  // The game's part and the ExternalInterface handler every movie gets (neither owned).
  void SetGame(IFullScreenMovieGame* InGame) { Game = InGame; }
  IFullScreenMovieGame* GetGame() const { return Game; }
  void SetExternalInterface(IGFxExternalInterface* Handler);
  IGFxExternalInterface* GetExternalInterface() const { return ExternalInterface; }

  const TArray<FRequest>& GetRequests() const { return Requests; }
  void ClearRequests() { Requests.Empty(); }

private:
  void Record(const TCHAR* Call, const FString& Movie, INT Mode, DWORD Flags = 0);
  void Finish();
  FLOAT FindLength(const FString& Movie) const;
  void StartKitMovie(const FString& Name);

  FString CurrentMovie;
  FString LastMovie;
  EMovieMode CurrentMode = MM_LoadMap;
  DWORD CurrentFlags = 0;
  FLOAT Elapsed = 0.f;
  UBOOL bInStartupSequence = FALSE;
  INT StartupIndex = 0;
  TArray<FString> LengthNames;
  TArray<FLOAT> Lengths;
  TArray<FString> MissingMovies;
  TArray<FRequest> Requests;
  std::shared_ptr<FGFxMovie> KitMovie;
  INT StopState = 0;
  UBOOL bPaused = FALSE;
  IFullScreenMovieGame* Game = nullptr;
  IGFxExternalInterface* ExternalInterface = nullptr;
};

// The process's movie player (always there).
extern FFullScreenMovie* GFullScreenMovie;
