// The headless full-screen movie player.
#include "UnMoviePlayer.h"

#include "UnConfig.h"

namespace {
FFullScreenMovie GMoviePlayer;
}  // namespace

FFullScreenMovie* GFullScreenMovie = &GMoviePlayer;

void FFullScreenMovie::Record(const TCHAR* Call, const FString& Movie, INT Mode, DWORD Flags) {
  FRequest Request;
  Request.Call = Call;
  Request.Movie = Movie;
  Request.Mode = Mode;
  Request.Flags = Flags;
  Requests.AddItem(Request);
}

UBOOL FFullScreenMovie::PlayMovie(EMovieMode Mode, const TCHAR* MovieName, DWORD Flags) {
  const FString Movie(MovieName ? MovieName : TEXT(""));
  Record(TEXT("Play"), Movie, Mode, Flags);
  if (Movie.IsEmpty() || MissingMovies.ContainsItem(Movie)) return FALSE;
  // A movie asked for outside the sequence replaces it.
  bInStartupSequence = FALSE;
  CurrentMovie = Movie;
  LastMovie = Movie;
  CurrentMode = Mode;
  CurrentFlags = Flags;
  Elapsed = 0.f;
  return TRUE;
}

void FFullScreenMovie::StopMovie() {
  Record(TEXT("Stop"), CurrentMovie, CurrentMode);
  CurrentMovie.Empty();
  bInStartupSequence = FALSE;
}

void FFullScreenMovie::PlayStartupSequence() {
  Record(TEXT("StartupSequence"), FString(), MM_Startup);
  bInStartupSequence = FALSE;
  StartupIndex = 0;
  if (StartupMovies.Num() == 0) return;
  CurrentMovie = StartupMovies[0];
  LastMovie = CurrentMovie;
  CurrentMode = MM_Startup;
  CurrentFlags = MF_Skippable;
  Elapsed = 0.f;
  bInStartupSequence = TRUE;
}

void FFullScreenMovie::Finish() {
  if (bInStartupSequence && StartupIndex + 1 < StartupMovies.Num()) {
    ++StartupIndex;
    CurrentMovie = StartupMovies[StartupIndex];
    LastMovie = CurrentMovie;
    Elapsed = 0.f;
    return;
  }
  CurrentMovie.Empty();
  bInStartupSequence = FALSE;
}

void FFullScreenMovie::WaitForMovie() {
  Record(TEXT("Wait"), CurrentMovie, CurrentMode);
  // Nothing plays for real: the whole sequence is over once waited for.
  CurrentMovie.Empty();
  bInStartupSequence = FALSE;
}

UBOOL FFullScreenMovie::Skip() {
  Record(TEXT("Skip"), CurrentMovie, CurrentMode);
  if (!IsMoviePlaying() || !(CurrentFlags & MF_Skippable)) return FALSE;
  Finish();
  return TRUE;
}

FLOAT FFullScreenMovie::FindLength(const FString& Movie) const {
  for (INT i = 0; i < LengthNames.Num(); ++i) {
    if (LengthNames[i].Equals(Movie)) return Lengths[i];
  }
  return 0.f;
}

void FFullScreenMovie::Tick(FLOAT DeltaSeconds) {
  if (!IsMoviePlaying() || DeltaSeconds <= 0.f) return;
  const FLOAT Length = FindLength(CurrentMovie);
  if (Length <= 0.f) return;
  Elapsed += DeltaSeconds;
  while (IsMoviePlaying() && Elapsed >= Length && Length > 0.f) {
    if (CurrentFlags & MF_Looping) {
      Elapsed -= Length;
      continue;
    }
    const FLOAT Over = Elapsed - Length;
    Finish();
    if (!IsMoviePlaying()) break;
    // The next movie of the sequence starts with what was left of the frame.
    Elapsed = Over;
    const FLOAT NextLength = FindLength(CurrentMovie);
    if (NextLength <= 0.f) break;
    if (Elapsed < NextLength) break;
  }
}

void FFullScreenMovie::ClearGFxTarget() { Record(TEXT("FClearFullScreenMovieGFxCommand"), FString(), CurrentMode); }

void FFullScreenMovie::SetMovieMissing(const TCHAR* MovieName, UBOOL bMissing) {
  const FString Movie(MovieName ? MovieName : TEXT(""));
  if (bMissing) MissingMovies.AddUniqueItem(Movie);
  else MissingMovies.RemoveItem(Movie);
}

void FFullScreenMovie::SetMovieLength(const TCHAR* MovieName, FLOAT Seconds) {
  const FString Movie(MovieName ? MovieName : TEXT(""));
  for (INT i = 0; i < LengthNames.Num(); ++i) {
    if (LengthNames[i].Equals(Movie)) {
      Lengths[i] = Seconds;
      return;
    }
  }
  LengthNames.AddItem(Movie);
  Lengths.AddItem(Seconds);
}

void FFullScreenMovie::Init() {
  if (!GConfig) return;
  TArray<FString> Movies;
  if (GConfig->GetArray(TEXT("FullScreenMovie"), TEXT("StartupMovies"), Movies, GEngineIni)) StartupMovies = Movies;
}

void FFullScreenMovie::Reset() { *this = FFullScreenMovie(); }
