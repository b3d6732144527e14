// The full-screen movie player. Headless: it shows nothing, but keeps what a real player keeps
// (which movie plays, in which mode, the start-up sequence, skips) and records what it was asked,
// so the engine and tests can drive and observe it. A movie "plays" until it is stopped or
// skipped, or, when it was given a length (SetMovieLength), until Tick has advanced past it.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"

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
    FString Call;  // "Play", "Stop", "Wait", "Skip", "StartupSequence"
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
  void StopMovie();
  // Plays the start-up movies one after the other in the start-up mode (nothing when none).
  void PlayStartupSequence();
  // Waits for the movie to end: headless, it ends now (a looping one is stopped).
  void WaitForMovie();
  // The player skipped: a skippable movie ends (the start-up sequence goes on with its next one);
  // TRUE when one did.
  UBOOL Skip();
  // Advances the movies that have a length.
  void Tick(FLOAT DeltaSeconds);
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
  // Back to the state of a new player (no movie, no lengths, requests cleared).
  void Reset();

  const TArray<FRequest>& GetRequests() const { return Requests; }
  void ClearRequests() { Requests.Empty(); }

private:
  void Record(const TCHAR* Call, const FString& Movie, INT Mode, DWORD Flags = 0);
  void Finish();
  FLOAT FindLength(const FString& Movie) const;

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
};

// The process's movie player (always there).
extern FFullScreenMovie* GFullScreenMovie;
