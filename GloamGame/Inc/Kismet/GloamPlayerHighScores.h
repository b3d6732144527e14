// The player's high scores, kept in the profile. The engine object holds the table for the whole
// run (GetPlayerHighScores).
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class FArchive;

// One high score of a mode on a map.
struct FGloamHighScore {
  FName Map;
  INT Mode = 0;
  INT Score = 0;
};
DECLARE_STRUCT(FGloamHighScore)

class UGloamPlayerHighScores : public UObject {
  DECLARE_CLASS(UGloamPlayerHighScores, UObject, 0, GloamGame)

public:
  TArray<FGloamHighScore> mScores;
  // Derived from mScores: the highest score held (0 with none).
  NOT_REFLECTED INT mHighestScore = 0;

  void Empty();
  // Keeps the better of the score held and this one.
  void SubmitScore(FName _Map, INT _Mode, INT _Score);
  INT GetScore(FName _Map, INT _Mode) const;
  // A load derives the highest score again; FALSE when the archive could not give the table.
  virtual UBOOL SerializeScores(FArchive& _Ar);

private:
  void UpdateHighest();
};
