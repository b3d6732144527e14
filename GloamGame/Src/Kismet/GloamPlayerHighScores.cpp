#include "GloamPlayerHighScores.h"

#include "UnArchive.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamHighScore, GloamGame) {
  PROPERTY(Map);
  PROPERTY(Mode);
  PROPERTY(Score);
}

IMPLEMENT_CLASS(UGloamPlayerHighScores) { PROPERTY(mScores); }

void UGloamPlayerHighScores::Empty() {
  mScores.Empty();
  mHighestScore = 0;
}

void UGloamPlayerHighScores::SubmitScore(FName _Map, INT _Mode, INT _Score) {
  for (FGloamHighScore& Entry : mScores) {
    if (Entry.Map == _Map && Entry.Mode == _Mode) {
      Entry.Score = Max(Entry.Score, _Score);
      UpdateHighest();
      return;
    }
  }
  mScores.AddItem(FGloamHighScore{_Map, _Mode, _Score});
  UpdateHighest();
}

INT UGloamPlayerHighScores::GetScore(FName _Map, INT _Mode) const {
  for (const FGloamHighScore& Entry : mScores) {
    if (Entry.Map == _Map && Entry.Mode == _Mode) return Entry.Score;
  }
  return 0;
}

UBOOL UGloamPlayerHighScores::SerializeScores(FArchive& _Ar) {
  INT Count = mScores.Num();
  _Ar << Count;
  if (_Ar.IsLoading()) {
    mScores.Empty();
    // Each score takes at least its mode and score; a count the data cannot hold is damage.
    const SQWORD Left = _Ar.TotalSize() - _Ar.Tell();
    if (Count < 0 || (Left >= 0 && (SQWORD)Count * 8 > Left)) {
      _Ar.SetError();
      return FALSE;
    }
    mScores.AddZeroed(Count);
  }
  for (FGloamHighScore& Entry : mScores) _Ar << Entry.Map << Entry.Mode << Entry.Score;
  if (_Ar.IsLoading()) UpdateHighest();
  return !_Ar.IsError();
}

void UGloamPlayerHighScores::UpdateHighest() {
  mHighestScore = 0;
  for (const FGloamHighScore& Entry : mScores) mHighestScore = Max(mHighestScore, Entry.Score);
}
