// A leaderboard screen's data: as a screen's parameters it preselects a board; as a list's entry
// it holds one row (the player, the score, and the details the board's kind stored with the score
// as JSON, read and written by its class).
#pragma once

#include "Menus/GloamUIMenuInfo.h"
#include "UnArray.h"
#include "UnString.h"

class FJsonValue;
class FJsonWriter;

class UGloamUILeaderboardsScreenData : public UGloamUIMenuScreenData {
  DECLARE_CLASS(UGloamUILeaderboardsScreenData, UGloamUIMenuScreenData, 0, GloamGame)

public:
  INT mLeaderboardId = 0;
  FString mPlayerName;
  // The row's player id text, its bytes as the service sent them.
  TArray<BYTE> mPlayerId;
  INT mScore = 0;
  // Whole seconds.
  INT mRoundTime = 0;
  FString mInfoText;

  // The details as one object: the member of that key, or a bare value without one.
  virtual void ToJson(FJsonWriter& /*_Builder*/, const ANSICHAR* /*_Key*/) {}
  virtual void FromJson(const FJsonValue& /*_Value*/) {}
  // What a row's "score" shows.
  virtual FString FormatScore();

  void SetPlayerId(const ANSICHAR* _Id);
  FString GetPlayerIdText() const;
};

// The custom hardest board, and the heist boards whose score is a time: the round time only.
class UGloamUILeaderboardsCustomHardestModeScreenData : public UGloamUILeaderboardsScreenData {
  DECLARE_CLASS(UGloamUILeaderboardsCustomHardestModeScreenData, UGloamUILeaderboardsScreenData, 0, GloamGame)

public:
  void ToJson(FJsonWriter& _Builder, const ANSICHAR* _Key) override;
  void FromJson(const FJsonValue& _Value) override;
};

class UGloamUILeaderboardsCrellinDLCScreenData : public UGloamUILeaderboardsScreenData {
  DECLARE_CLASS(UGloamUILeaderboardsCrellinDLCScreenData, UGloamUILeaderboardsScreenData, 0, GloamGame)

public:
  void ToJson(FJsonWriter& _Builder, const ANSICHAR* _Key) override;
  void FromJson(const FJsonValue& _Value) override;
  FString FormatScore() override;
};

// Begins the details object under the key, or as a bare value.
void BeginLeaderboardDetails(FJsonWriter& _Builder, const ANSICHAR* _Key);
// A member's text read as a decimal number; 0 when missing or not a number.
INT ReadLeaderboardInt(const FJsonValue& _Object, const ANSICHAR* _Member);

class UGloamUIChallengeScreenData;

// A key's localised text, as a screen gives it.
typedef FString (*FLeaderboardLocalizer)(void* _Screen, const TCHAR* _Key);

// The info texts shown beside a row (a screen's FormatEntryInfo with its localiser): the
// challenge's time, loot (and special loot when the map has any), highest chain and objectives,
// a line each; the custom hardest board's time. Times always show their hours.
FString FormatChallengeEntryInfo(const UGloamUIChallengeScreenData& _Entry, FLeaderboardLocalizer _Localize, void* _Screen);
FString FormatCustomHardestEntryInfo(const UGloamUILeaderboardsScreenData& _Entry, FLeaderboardLocalizer _Localize,
                                     void* _Screen);
