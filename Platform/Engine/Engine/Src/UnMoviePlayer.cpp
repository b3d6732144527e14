// The headless full-screen movie player.
#include "UnMoviePlayer.h"

#include "GFxMovie.h"
#include "UnConfig.h"
#include "UnGFxObjects.h"
#include "UnPackage.h"
#include "UnStringConv.h"

namespace {
// The frames a stop may take (the overlays' completion needs three).
constexpr INT MaxFramesBeforeStop = 16;
// Sixteen such steps advance a stopping movie by at most about 0.27 s of its own time; they run in
// one go, without waiting.
constexpr FLOAT StopFrameSeconds = 1.f / 60.f;
}  // namespace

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

// The request is recorded before it is checked, so refused ones show in Requests as well. A
// refusal leaves the movie already playing untouched.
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
  StartKitMovie(Movie);
  return TRUE;
}

// KitMovie stays null when the name has no dot after its first character or no definition loads;
// the movie then counts as playing with nothing to advance. The game is told of the start in
// either case.
void FFullScreenMovie::StartKitMovie(const FString& Name) {
  KitMovie.reset();
  StopState = 0;
  // Only a "Package.Name" can be a definition; a plain file name plays headless.
  if (Name.InStr(TEXT(".")) > 0) {
    if (const UGFxMovieDefinition* Definition =
            LoadObject<UGFxMovieDefinition>(nullptr, *Name, nullptr, LOAD_NoWarn | LOAD_Quiet)) {
      KitMovie = std::make_shared<FGFxMovie>(appToWide(Name));
      Definition->BuildMovie(*KitMovie);
      KitMovie->SetExternalInterface(ExternalInterface);
      // The movie's own timeline runs from its first frame.
      FGFxDisplayObject& Stage = KitMovie->GetStage();
      for (INT Index = 0; Index < Stage.NumChildren(); ++Index) {
        FGFxDisplayObject* Clip = Stage.GetChildAt(Index);
        if (Clip->GetTotalFrames() > 1) Clip->GotoAndPlayFrame(1);
      }
    }
  }
  if (Game) Game->OnMovieStarted(*this);
}

void FFullScreenMovie::SetExternalInterface(IGFxExternalInterface* Handler) {
  // Kept as well as passed on, so movies started later get the same handler.
  ExternalInterface = Handler;
  if (KitMovie) KitMovie->SetExternalInterface(Handler);
}

// Gives the game up to 16 frames to finish its closing work through CompleteBeforeStop, and then
// ends the movie whether or not it was done. Without a game or a loaded movie it ends at once.
void FFullScreenMovie::StopMovie() {
  Record(TEXT("Stop"), CurrentMovie, CurrentMode);
  if (IsMoviePlaying() && KitMovie && Game) {
    StopState = 1;
    for (INT Frame = 0; Frame < MaxFramesBeforeStop && IsMoviePlaying(); ++Frame) DrawFrame(StopFrameSeconds);
  }
  CurrentMovie.Empty();
  bInStartupSequence = FALSE;
  KitMovie.reset();
  StopState = 0;
}

void FFullScreenMovie::StopMovieNow() {
  Record(TEXT("Stop"), CurrentMovie, CurrentMode);
  CurrentMovie.Empty();
  bInStartupSequence = FALSE;
  KitMovie.reset();
  StopState = 0;
}

void FFullScreenMovie::DrawFrame(FLOAT DeltaSeconds) {
  if (!IsMoviePlaying()) return;
  // A call of the movie may stop it while it advances: the movie lives to the frame's end.
  const std::shared_ptr<FGFxMovie> Drawn = KitMovie;
  // In the stopping state the game is asked each frame whether it is done. Until then the movie
  // keeps advancing, so closing animations can play.
  if (StopState != 0) {
    if (!Game || Game->CompleteBeforeStop(*this)) {
      CurrentMovie.Empty();
      bInStartupSequence = FALSE;
      KitMovie.reset();
      StopState = 0;
      return;
    }
  } else if (Game) {
    Game->OnDrawFrame(*this, DeltaSeconds);
  }
  // Asked again because OnDrawFrame may have stopped the movie in the meantime.
  if (Drawn && IsMoviePlaying()) Drawn->Advance(DeltaSeconds > 0.f ? DeltaSeconds : 0.f);
}

UBOOL FFullScreenMovie::InputKey() { return IsMoviePlaying() && Game ? Game->OnInputKey(*this) : FALSE; }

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
  StartKitMovie(CurrentMovie);
}

// Steps to the next startup movie if there is one and otherwise ends playback. Both Skip and Tick
// come through here, so skipping leaves only the current movie of the sequence.
void FFullScreenMovie::Finish() {
  if (bInStartupSequence && StartupIndex + 1 < StartupMovies.Num()) {
    ++StartupIndex;
    CurrentMovie = StartupMovies[StartupIndex];
    LastMovie = CurrentMovie;
    Elapsed = 0.f;
    StartKitMovie(CurrentMovie);
    return;
  }
  CurrentMovie.Empty();
  bInStartupSequence = FALSE;
  KitMovie.reset();
  StopState = 0;
}

void FFullScreenMovie::WaitForMovie() {
  Record(TEXT("Wait"), CurrentMovie, CurrentMode);
  // Nothing plays for real: the whole sequence is over once waited for.
  CurrentMovie.Empty();
  bInStartupSequence = FALSE;
  KitMovie.reset();
  StopState = 0;
}

UBOOL FFullScreenMovie::Skip() {
  Record(TEXT("Skip"), CurrentMovie, CurrentMode);
  if (!IsMoviePlaying() || !(CurrentFlags & MF_Skippable)) return FALSE;
  Finish();
  return TRUE;
}

// Zero stands for an unknown length; Tick then never ends the movie by itself.
FLOAT FFullScreenMovie::FindLength(const FString& Movie) const {
  for (INT i = 0; i < LengthNames.Num(); ++i) {
    if (LengthNames[i].Equals(Movie)) return Lengths[i];
  }
  return 0.f;
}

void FFullScreenMovie::SetPaused(UBOOL bPause) {
  // Any nonzero value counts as TRUE, and a call that changes nothing leaves no record.
  if ((bPause ? TRUE : FALSE) == bPaused) return;
  bPaused = bPause ? TRUE : FALSE;
  Record(bPaused ? TEXT("Pause") : TEXT("Resume"), CurrentMovie, CurrentMode);
}

void FFullScreenMovie::Tick(FLOAT DeltaSeconds) {
  if (!IsMoviePlaying() || DeltaSeconds <= 0.f || bPaused) return;
  DrawFrame(DeltaSeconds);
  if (!IsMoviePlaying()) return;
  const FLOAT Length = FindLength(CurrentMovie);
  if (Length <= 0.f) return;
  Elapsed += DeltaSeconds;
  // A looping movie sheds whole lengths: 5 s into a 2 s movie leaves 1 s. In a sequence the excess
  // carries over: at 1.9 s of 2 s, a 0.3 s frame starts the next movie at 0.2 s.
  while (IsMoviePlaying() && Elapsed >= Length && Length > 0.f) {
    if (CurrentFlags & MF_Looping) {
      Elapsed -= Length;
      continue;
    }
    // Taken before Finish, which sets Elapsed back to zero.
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
  // LengthNames and Lengths are matched by position, so both must grow together.
  LengthNames.AddItem(Movie);
  Lengths.AddItem(Seconds);
}

void FFullScreenMovie::Init() {
  if (!GConfig) return;
  TArray<FString> Movies;
  // StartupMovies is replaced only when the setting is found; otherwise the present list stays.
  if (GConfig->GetArray(TEXT("FullScreenMovie"), TEXT("StartupMovies"), Movies, GEngineIni)) StartupMovies = Movies;
}

// Everything goes back to its default, including recorded requests, missing movies, lengths and
// the startup list. Only the two outside handlers are carried over, so they need not be registered
// again.
void FFullScreenMovie::Reset() {
  IFullScreenMovieGame* const KeptGame = Game;
  IGFxExternalInterface* const KeptHandler = ExternalInterface;
  *this = FFullScreenMovie();
  Game = KeptGame;
  ExternalInterface = KeptHandler;
}
