// Leaderboard rows' details: the challenge board's JSON round trip (bonus entries only), reading
// details that are missing or partial, and the kinds that keep only their round time.
#include "GloamUIChallengeMode.h"
#include "Leaderboards/GloamUILeaderboardsScreenData.h"
#include "Json.h"
#include "UnObject.h"

#include <gtest/gtest.h>

namespace {

// Value and kind are both integers, so swapping them in a call could still compile; the order is
// key, value, kind.
FGloamChallengeScoreLine Line(const TCHAR* _Key, INT _Value, BYTE _Kind) {
  FGloamChallengeScoreLine Result;
  Result.Key = _Key;
  Result.Value = _Value;
  Result.Kind = _Kind;
  return Result;
}

TEST(LeaderboardsScreenDataTest, AChallengeRowsDetailsGoToJsonAndBackWithTheirBonusEntriesOnly) {
  // The six numbers set below all differ, so a member written or read under another's name shows
  // up in the comparison.
  UGloamUIChallengeScreenData* Written = ConstructObject<UGloamUIChallengeScreenData>();
  Written->mCommonLootCollected = 3;
  Written->mCommonLootTotal = 9;
  Written->mSpecialLootCollected = 1;
  Written->mSpecialLootTotal = 2;
  Written->mLongestChain = 4;
  Written->mRoundTime = 61;
  // Three lines go in and two come out: this one is of the score kind, so its 16 must not appear
  // in the Breakdown array.
  Written->mScoreLines.AddItem(Line(TEXT("Challenge_Score_Chain"), 16, FGloamChallengeScoreLine::KIND_Score));
  // The quotes in the key test the escaping: the text holds them as \" and the parsed key has them
  // plain again.
  Written->mScoreLines.AddItem(Line(TEXT("NoDetections \"q\""), 70, FGloamChallengeScoreLine::KIND_Objective));
  // A bonus worth 0 is still written, because the kind decides what is kept and not the value.
  Written->mScoreLines.AddItem(Line(TEXT("NoHealthLost"), 0, FGloamChallengeScoreLine::KIND_Objective));
  FJsonWriter Builder;
  // With no name given the details become the root object; the heist test below passes a name to
  // nest them as a member instead.
  Written->ToJson(Builder, nullptr);
  // The whole text is compared, so the order of the members counts as well as their names. Several
  // names differ from the fields: mLongestChain goes out as HighestChain and mCommonLootCollected
  // as LootFound.
  EXPECT_STREQ(*Builder.GetText(),
               "{\"Type\":\"GloamUIChallengeScreenData\",\"LootFound\":3,\"LootTotal\":9,\"SpecialLootFound\":1,"
               "\"SpecialLootTotal\":2,\"HighestChain\":4,\"RoundTime\":61,\"Breakdown\":["
               "{\"Name\":\"NoDetections \\\"q\\\"\",\"Type\":\"Bonus\",\"Value\":70},"
               "{\"Name\":\"NoHealthLost\",\"Type\":\"Bonus\",\"Value\":0}]}");

  FJsonTokens Tokens;
  ASSERT_TRUE(Tokens.Parse(*Builder.GetText()));
  UGloamUIChallengeScreenData* Read = ConstructObject<UGloamUIChallengeScreenData>();
  // Reading has to replace the lines already there. If it appended, this one would stay and the
  // count below would be 3 instead of 2.
  Read->mScoreLines.AddItem(Line(TEXT("Stale"), 1, FGloamChallengeScoreLine::KIND_Objective));
  Read->FromJson(FJsonValue(Tokens, TRUE));
  EXPECT_EQ(Read->mCommonLootCollected, 3);
  EXPECT_EQ(Read->mCommonLootTotal, 9);
  EXPECT_EQ(Read->mSpecialLootCollected, 1);
  EXPECT_EQ(Read->mSpecialLootTotal, 2);
  EXPECT_EQ(Read->mLongestChain, 4);
  EXPECT_EQ(Read->mRoundTime, 61);
  // This is an ASSERT because the checks after it index the array, which must not happen when the
  // entries are missing.
  ASSERT_EQ(Read->mScoreLines.Num(), 2) << "the score line is no bonus: lost";
  EXPECT_STREQ(*Read->mScoreLines(0).Key, "NoDetections \"q\"");
  EXPECT_EQ(Read->mScoreLines(0).Value, 70);
  EXPECT_EQ(Read->mScoreLines(1).Kind, FGloamChallengeScoreLine::KIND_Objective);

  // Without a round time the row keeps its own; other members missing or not numbers read 0.
  ASSERT_TRUE(Tokens.Parse(R"({"LootFound": "x", "Breakdown": [{"Type": "Penalty", "Name": "n"}]})"));
  // Read still holds the first round's values (3, 9, 61 and two lines). The zeros below therefore
  // prove that the members were overwritten, and the 61 that the round time was left alone.
  Read->FromJson(FJsonValue(Tokens, TRUE));
  EXPECT_EQ(Read->mCommonLootCollected, 0);
  EXPECT_EQ(Read->mCommonLootTotal, 0);
  EXPECT_EQ(Read->mRoundTime, 61);
  // The two earlier lines are gone and the Penalty entry is not taken, as only Bonus entries
  // become score lines.
  EXPECT_EQ(Read->mScoreLines.Num(), 0);
}

TEST(LeaderboardsScreenDataTest, TimedKindsKeepTheirRoundTimeAndAHeistScoreIsATime) {
  UGloamUILeaderboardsCrellinDLCScreenData* Heist = ConstructObject<UGloamUILeaderboardsCrellinDLCScreenData>();
  Heist->mRoundTime = 3600;
  // The score is not part of the details: the JSON below has only the type and the round time,
  // while FormatScore turns these 59 seconds into 00:00:59.
  Heist->mScore = 59;
  FJsonWriter Builder;
  Builder.BeginObject();
  Heist->ToJson(Builder, "Details");
  Builder.EndObject();
  EXPECT_STREQ(*Builder.GetText(), "{\"Details\":{\"Type\":\"GloamUILeaderboardsCrellinDLCScreenData\",\"RoundTime\":3600}}");
  EXPECT_STREQ(*Heist->FormatScore(), "00:00:59");
  UGloamUILeaderboardsScreenData* Plain = ConstructObject<UGloamUILeaderboardsScreenData>();
  Plain->mScore = 1234;
  EXPECT_STREQ(*Plain->FormatScore(), "1234");
  // The id has 17 digits, too many for a 32-bit integer or an exact double, so the check fails if
  // any step on the way narrows it.
  Plain->SetPlayerId("76561197960287930");
  EXPECT_STREQ(*Plain->GetPlayerIdText(), "76561197960287930");

  UGloamUILeaderboardsCustomHardestModeScreenData* Hardest = ConstructObject<UGloamUILeaderboardsCustomHardestModeScreenData>();
  FJsonTokens Tokens;
  ASSERT_TRUE(Tokens.Parse(R"({"RoundTime": 42})"));
  Hardest->FromJson(FJsonValue(Tokens, TRUE));
  EXPECT_EQ(Hardest->mRoundTime, 42);
  // The root is now an array, so there is no member to look up, and the 42 from the previous read
  // has to survive.
  ASSERT_TRUE(Tokens.Parse("[1]"));
  Hardest->FromJson(FJsonValue(Tokens, TRUE));
  EXPECT_EQ(Hardest->mRoundTime, 42) << "not an object";
}

// The keys' texts with their place-holders, as a language file would give them.
FString TestLocalize(void*, const TCHAR* _Key) {
  // Wrapping the key in an FString makes the comparisons below go by text; comparing the raw
  // pointers would only compare addresses.
  const FString Key(_Key);
  if (Key == TEXT("PlayerInfo_GameTime")) return TEXT("Time %TIME");
  if (Key == TEXT("PlayerInfo_LootCollected")) return TEXT("Loot %CURRENT/%TOTAL");
  if (Key == TEXT("PlayerInfo_SpecialLootCollected")) return TEXT("Special %CURRENT/%TOTAL");
  if (Key == TEXT("PlayerInfo_HighestChain")) return TEXT("Chain %COUNT");
  if (Key == TEXT("PlayerInfo_Objectives")) return TEXT("Objectives %CURRENT/%TOTAL");
  // An unknown key comes back unchanged, so a line asking for an unexpected key would show it in
  // the result.
  return Key;
}

TEST(LeaderboardsScreenDataTest, InfoTextsShowTheTimeWithHoursAndCountOnlyAchievedObjectivesAsCurrent) {
  UGloamUIChallengeScreenData* Entry = ConstructObject<UGloamUIChallengeScreenData>();
  // 59 and, further down, 3600 check both ends of the format: hours and minutes are padded with
  // zeros, and a full hour carries over to 01:00:00.
  Entry->mRoundTime = 59;
  Entry->mCommonLootCollected = 2;
  Entry->mCommonLootTotal = 5;
  Entry->mLongestChain = 7;
  Entry->mScoreLines.AddItem(Line(TEXT("A"), 70, FGloamChallengeScoreLine::KIND_Objective));
  // An objective worth 0 counts as not achieved: it raises the total but not the current number,
  // which gives 1/2.
  Entry->mScoreLines.AddItem(Line(TEXT("B"), 0, FGloamChallengeScoreLine::KIND_Objective));
  EXPECT_STREQ(*FormatChallengeEntryInfo(*Entry, &TestLocalize, nullptr), "Time 00:00:59\nLoot 2/5\nChain 7\nObjectives 1/2")
      << "no special loot on the map: no line of it";
  Entry->mRoundTime = 3600;
  // The total alone stands for whether the map has special loot. It was left at its default
  // before, and setting it to 3 brings in the line between Loot and Chain.
  Entry->mSpecialLootTotal = 3;
  Entry->mSpecialLootCollected = 1;
  EXPECT_STREQ(*FormatChallengeEntryInfo(*Entry, &TestLocalize, nullptr),
               "Time 01:00:00\nLoot 2/5\nSpecial 1/3\nChain 7\nObjectives 1/2");
  // The same entry still has loot, a chain and objectives, yet this format shows only the time.
  EXPECT_STREQ(*FormatCustomHardestEntryInfo(*Entry, &TestLocalize, nullptr), "Time 01:00:00");
}

}  // namespace
