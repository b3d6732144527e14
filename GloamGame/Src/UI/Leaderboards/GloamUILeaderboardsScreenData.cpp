/*
 * Converts leaderboard entries to and from JSON and builds the texts shown for them. The custom
 * hardest mode and Crellin DLC kinds share one pair of helpers that handle just the round time,
 * while the challenge kind stores loot counts, the longest chain and its objective lines. FromJson
 * looks fields up by the names ToJson writes, so a renamed field must change on both sides. The
 * info functions at the end take a localizer and its screen pointer, and fill placeholders in the
 * texts it returns.
 */
#include "Leaderboards/GloamUILeaderboardsScreenData.h"

#include "GloamUIChallengeMode.h"
#include "GloamUIHelpers.h"
#include "Json.h"
#include "UnClassBuilder.h"

#include <cstdlib>

IMPLEMENT_CLASS(UGloamUILeaderboardsScreenData) {
  PROPERTY(mLeaderboardId);
  PROPERTY(mPlayerName);
  PROPERTY(mPlayerId);
  PROPERTY(mScore);
  PROPERTY(mRoundTime);
  PROPERTY(mInfoText);
}
IMPLEMENT_CLASS(UGloamUILeaderboardsCustomHardestModeScreenData) {}
IMPLEMENT_CLASS(UGloamUILeaderboardsCrellinDLCScreenData) {}

// A null key opens an unnamed object, otherwise the object becomes a field of that name. The
// caller must close it with EndObject in both cases.
void BeginLeaderboardDetails(FJsonWriter& _Builder, const ANSICHAR* _Key) {
  if (_Key) _Builder.BeginObjectField(_Key);
  else _Builder.BeginObject();
}

// A missing member, an empty text and a text without a leading number all give 0. A caller that
// must tell a missing field from a stored 0 has to ask HasMember first.
INT ReadLeaderboardInt(const FJsonValue& _Object, const ANSICHAR* _Member) {
  if (!_Object.HasMember(_Member)) return 0;
  const FString Text = _Object.GetMember(_Member).GetString();
  return Text.Len() ? atoi(*Text) : 0;
}

FString UGloamUILeaderboardsScreenData::FormatScore() { return FString::Printf(TEXT("%d"), mScore); }

void UGloamUILeaderboardsScreenData::SetPlayerId(const ANSICHAR* _Id) {
  // Emptying first makes a second call replace the id instead of appending to it; a null id leaves
  // it empty.
  mPlayerId.Empty();
  for (const ANSICHAR* Each = _Id; Each && *Each; ++Each) mPlayerId.AddItem((BYTE)*Each);
}

FString UGloamUILeaderboardsScreenData::GetPlayerIdText() const {
  // The stored bytes have no terminator, so they are copied into a string that adds one. The text
  // ends at the first zero byte.
  std::string Text(mPlayerId.Num(), '\0');
  for (INT i = 0; i < mPlayerId.Num(); ++i) Text[i] = (char)mPlayerId(i);
  return FString(Text.c_str());
}

namespace {

// The kinds that store only their round time.
void WriteRoundTime(UObject* _Data, INT _RoundTime, FJsonWriter& _Builder, const ANSICHAR* _Key) {
  BeginLeaderboardDetails(_Builder, _Key);
  // The written type is the class name, so renaming a class changes the saved data.
  _Builder.WriteStringField("Type", *_Data->GetClass()->GetName());
  _Builder.WriteIntField("RoundTime", _RoundTime);
  _Builder.EndObject();
}

void ReadRoundTime(const FJsonValue& _Value, INT& _InOutRoundTime) {
  // Without the HasMember check a missing field would overwrite the caller's round time with 0.
  if (_Value.GetType() == JSONTYPE_Object && _Value.HasMember("RoundTime")) _InOutRoundTime = ReadLeaderboardInt(_Value, "RoundTime");
}

}  // namespace

void UGloamUILeaderboardsCustomHardestModeScreenData::ToJson(FJsonWriter& _Builder, const ANSICHAR* _Key) {
  WriteRoundTime(this, mRoundTime, _Builder, _Key);
}

void UGloamUILeaderboardsCustomHardestModeScreenData::FromJson(const FJsonValue& _Value) { ReadRoundTime(_Value, mRoundTime); }

void UGloamUILeaderboardsCrellinDLCScreenData::ToJson(FJsonWriter& _Builder, const ANSICHAR* _Key) {
  WriteRoundTime(this, mRoundTime, _Builder, _Key);
}

void UGloamUILeaderboardsCrellinDLCScreenData::FromJson(const FJsonValue& _Value) { ReadRoundTime(_Value, mRoundTime); }

// A heist's score is its time in seconds.
// The board ranks higher scores first, so a heist's time is stored negated.
FString UGloamUILeaderboardsCrellinDLCScreenData::FormatScore() { return FormatDuration(mScore < 0 ? -mScore : mScore, TRUE); }

// ---- challenge boards ----

void UGloamUIChallengeScreenData::ToJson(FJsonWriter& _Builder, const ANSICHAR* _Key) {
  BeginLeaderboardDetails(_Builder, _Key);
  _Builder.WriteStringField("Type", *GetClass()->GetName());
  _Builder.WriteIntField("LootFound", mCommonLootCollected);
  _Builder.WriteIntField("LootTotal", mCommonLootTotal);
  _Builder.WriteIntField("SpecialLootFound", mSpecialLootCollected);
  _Builder.WriteIntField("SpecialLootTotal", mSpecialLootTotal);
  _Builder.WriteIntField("HighestChain", mLongestChain);
  _Builder.WriteIntField("RoundTime", mRoundTime);
  _Builder.BeginArrayField("Breakdown");
  for (const FGloamChallengeScoreLine& Line : mScoreLines) {
    // Objective lines alone are saved, under the type "Bonus", which FromJson turns back into
    // KIND_Objective. Lines of other kinds do not survive a round trip.
    if (Line.Kind != FGloamChallengeScoreLine::KIND_Objective) continue;
    _Builder.AddObject();
    _Builder.WriteStringField("Name", *Line.Key);
    _Builder.WriteStringField("Type", "Bonus");
    _Builder.WriteIntField("Value", Line.Value);
    _Builder.EndObject();
  }
  _Builder.EndArray();
  _Builder.EndObject();
}

// Counts missing from the JSON become 0, whereas a missing round time keeps its present value.
void UGloamUIChallengeScreenData::FromJson(const FJsonValue& _Value) {
  mCommonLootCollected = ReadLeaderboardInt(_Value, "LootFound");
  mCommonLootTotal = ReadLeaderboardInt(_Value, "LootTotal");
  mSpecialLootCollected = ReadLeaderboardInt(_Value, "SpecialLootFound");
  mSpecialLootTotal = ReadLeaderboardInt(_Value, "SpecialLootTotal");
  mLongestChain = ReadLeaderboardInt(_Value, "HighestChain");
  if (_Value.HasMember("RoundTime")) mRoundTime = ReadLeaderboardInt(_Value, "RoundTime");
  // Cleared before the array check, so an entry without a breakdown does not keep the lines of an
  // earlier read.
  mScoreLines.Empty();
  const FJsonValue Breakdown = _Value.GetMember("Breakdown");
  if (Breakdown.GetType() != JSONTYPE_Array) return;
  // The array's first element is the token right after the array's own: for an array at index 7 it
  // is 8. Next() in the loop header then moves on, also when an element is skipped.
  FJsonValue Element(Breakdown.GetTokens(), Breakdown.IsTyped(), Breakdown.GetIndex() + 1);
  for (INT i = 0; i < Breakdown.GetCount(); ++i, Element = Element.Next()) {
    if (!Element.GetMember("Type").Equals("Bonus")) continue;
    FGloamChallengeScoreLine Line;
    Line.Key = Element.GetMember("Name").GetString();
    Line.Value = ReadLeaderboardInt(Element, "Value");
    Line.Kind = FGloamChallengeScoreLine::KIND_Objective;
    mScoreLines.AddItem(Line);
  }
}

// ---- info texts ----

namespace {

FString Number(INT _Value) { return FString::Printf(TEXT("%d"), _Value); }

FString GameTimeLine(INT _RoundTime, FLeaderboardLocalizer _Localize, void* _Screen) {
  return _Localize(_Screen, TEXT("PlayerInfo_GameTime")).Replace(TEXT("%TIME"), *FormatDuration(_RoundTime, TRUE));
}

// With 3 and 10, a text "%CURRENT / %TOTAL" becomes "3 / 10".
FString CountLine(FLeaderboardLocalizer _Localize, void* _Screen, const TCHAR* _Key, INT _Current, INT _Total) {
  return _Localize(_Screen, _Key).Replace(TEXT("%CURRENT"), *Number(_Current)).Replace(TEXT("%TOTAL"), *Number(_Total));
}

}  // namespace

FString FormatChallengeEntryInfo(const UGloamUIChallengeScreenData& _Entry, FLeaderboardLocalizer _Localize, void* _Screen) {
  FString Loot = CountLine(_Localize, _Screen, TEXT("PlayerInfo_LootCollected"), _Entry.mCommonLootCollected, _Entry.mCommonLootTotal);
  // The special loot line appears only when there is special loot to find, which makes five lines
  // instead of four.
  if (_Entry.mSpecialLootTotal > 0) {
    Loot += TEXT("\n");
    Loot += CountLine(_Localize, _Screen, TEXT("PlayerInfo_SpecialLootCollected"), _Entry.mSpecialLootCollected,
                      _Entry.mSpecialLootTotal);
  }
  INT Achieved = 0;
  // A line counts as achieved when its value is above 0, whatever its Kind: values 500, 0 and 200
  // give 2 of 3.
  for (const FGloamChallengeScoreLine& Line : _Entry.mScoreLines) Achieved += Line.Value > 0 ? 1 : 0;
  const FString Chain = _Localize(_Screen, TEXT("PlayerInfo_HighestChain")).Replace(TEXT("%COUNT"), *Number(_Entry.mLongestChain));
  const FString Objectives = CountLine(_Localize, _Screen, TEXT("PlayerInfo_Objectives"), Achieved, _Entry.mScoreLines.Num());
  return FString::Printf(TEXT("%s\n%s\n%s\n%s"), *GameTimeLine(_Entry.mRoundTime, _Localize, _Screen), *Loot, *Chain,
                         *Objectives);
}

FString FormatCustomHardestEntryInfo(const UGloamUILeaderboardsScreenData& _Entry, FLeaderboardLocalizer _Localize,
                                     void* _Screen) {
  return GameTimeLine(_Entry.mRoundTime, _Localize, _Screen);
}
