// How a map's README table is read and held to a run's log: the heading that names the map, the
// rows' times and lines, the lines marked as varying, and the order the times give.
#include "MapRunTable.h"

#include <gtest/gtest.h>

namespace {

const char* const Readme = R"(# Gloam

### `OtherMap`: `scripts/run OtherMap`

| Time (s) | What happens | Log line |
| --- | --- | --- |
| 0.0 | Elsewhere | `ScriptLog: Other` |

### `SomeMap`: `scripts/run SomeMap -SECONDS=30`

It is for testing.

| Time (s) | What happens | Log line |
| --- | --- | --- |
| 0.0 | Loaded | `ScriptLog: Level loaded` |
| 1.5 | Two lines, in order | `ScriptLog: Door open`, then `ScriptLog: Door shut` |
| 1.5 | The same moment | `Log: Rounds ... of ...` |
| each lap | A guard passes | `ScriptLog: Guard at A` |
| about 20 | A chance | `ScriptLog: Attack started` (not in every run) |
| about 25 | No line of its own | |
| 26 | The platform's | `Log: The platform is ready` (a run only) |

## Next
| not | a | row |
)";

TEST(MapRunTableTest, ReadsTheTableUnderTheHeadingThatNamesTheMap) {
  const FMapRunTable Table = FMapRunTable::Parse(Readme, TEXT("SomeMap"));
  ASSERT_TRUE(Table.Error.empty()) << Table.Error;
  // The blank line after the last row ends the table, so the row under "## Next" is not an eighth.
  ASSERT_EQ(Table.Rows.size(), 7u);
  EXPECT_EQ(Table.Rows[0].ReadmeLine, 15);
  EXPECT_EQ(Table.Rows[1].Lines, (std::vector<std::string>{"ScriptLog: Door open", "ScriptLog: Door shut"}));
  EXPECT_DOUBLE_EQ(Table.Rows[1].Seconds, 1.5);
  EXPECT_LT(Table.Rows[3].Seconds, 0.0) << "each lap has no time";
  EXPECT_DOUBLE_EQ(Table.Rows[4].Seconds, 20.0);
  EXPECT_TRUE(Table.Rows[4].bVaries);
  EXPECT_TRUE(Table.Rows[5].Lines.empty());
  EXPECT_TRUE(Table.Rows[6].bRunOnly);
  // The varying row, the row without a line and the run's own make no run longer.
  EXPECT_DOUBLE_EQ(Table.LastCheckedSeconds(), 1.5);

  EXPECT_NE(FMapRunTable::Parse(Readme, TEXT("Some")).Error, "") << "a heading names the map whole";
  // The next heading ends the section, so the well-formed table below it is not taken for this
  // map's.
  EXPECT_NE(FMapRunTable::Parse("### `SomeMap`\n\nNo table.\n### Next\n| a | b | c |\n| - | - | - |\n", TEXT("SomeMap")).Error, "");
  // The table is found, but its row has two cells where three are required.
  EXPECT_NE(FMapRunTable::Parse("### `SomeMap`\n| a | b |\n| - | - |\n| 1 | x |\n", TEXT("SomeMap")).Error, "");
  EXPECT_NE(FMapRunTable::Parse("### `SomeMap`\n| a | b | c |\n| - | - | - |\n| 2 | x | |\n| 1 | y | |\n", TEXT("SomeMap")).Error, "")
      << "times out of order";
}

// Dots may stand for nothing, as in "Rounds 3 of " and "abc". In the last case "bb" would use up
// the final "b" that the pattern's last piece needs, so the line does not match.
TEST(MapRunTableTest, MatchesALineWholeWhereDotsStandForAnyText) {
  struct FCase {
    const char* Pattern;
    const char* Line;
    bool bMatches;
  } const Cases[] = {
      {"ScriptLog: Chase on", "ScriptLog: Chase on", true},
      {"ScriptLog: Chase on", "ScriptLog: Chase on again", false},
      {"ScriptLog: Chase on", "Log: Chase on", false},
      {"Log: Rounds ... of ...", "Log: Rounds 3 of 7", true},
      {"Log: Rounds ... of ...", "Log: Rounds 3 of ", true},
      {"Log: Rounds ... of ...", "Log: Rounds 3", false},
      {"Log: ...end", "Log: the end", true},
      {"Log: ...end", "Log: the end.", false},
      {"Log: a...b...c", "Log: abc", true},
      {"Log: a...bb...b", "Log: abb", false},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(MatchesRunLine(Case.Pattern, Case.Line), (UBOOL)Case.bMatches) << Case.Pattern << " / " << Case.Line;
}

TEST(MapRunTableTest, FindsEachTimesLinesAfterThoseOfEarlierTimes) {
  // Four of the seven rows are checked: the one at 0.0, the two at 1.5 and the untimed one. The
  // other three are varying, without a line, or for a run only.
  const FMapRunTable Table = FMapRunTable::Parse(Readme, TEXT("SomeMap"));
  // The same moment's rows in either order, the untimed row anywhere, the varying one absent.
  EXPECT_TRUE(CheckRunAgainstTable(Table, {"ScriptLog: Guard at A", "ScriptLog: Level loaded", "Log: Rounds 1 of 2", "ScriptLog: Door open",
                                           "ScriptLog: Door shut"})
                  .empty());
  // A row's lines in their order; a later time's line before an earlier one's.
  const std::vector<std::string> Shut = CheckRunAgainstTable(
      Table, {"ScriptLog: Level loaded", "ScriptLog: Door shut", "ScriptLog: Door open", "Log: Rounds 1 of 2", "ScriptLog: Guard at A"});
  ASSERT_EQ(Shut.size(), 1u);
  EXPECT_EQ(Shut[0], "README.md:16 (1.5): `ScriptLog: Door shut` is logged only before `ScriptLog: Door open`");
  const std::vector<std::string> Early = CheckRunAgainstTable(
      Table, {"Log: Rounds 1 of 2", "ScriptLog: Level loaded", "ScriptLog: Door open", "ScriptLog: Door shut", "ScriptLog: Guard at A"});
  // "Level loaded" is at index 1, so the rows at 1.5 search from index 2, and the "Rounds" line at
  // index 0 is too early for them.
  ASSERT_EQ(Early.size(), 1u);
  EXPECT_EQ(Early[0], "README.md:17 (1.5): `Log: Rounds ... of ...` is logged only before `ScriptLog: Level loaded`");
  // Neither missing line occurs anywhere in this log, so both get the other message, in table
  // order; a failed row does not stop the rows after it.
  const std::vector<std::string> Missing = CheckRunAgainstTable(Table, {"ScriptLog: Level loaded", "ScriptLog: Door open", "ScriptLog: Door shut"});
  EXPECT_EQ(Missing, (std::vector<std::string>{"README.md:17 (1.5): `Log: Rounds ... of ...` is not in the run's log",
                                               "README.md:18 (each lap): `ScriptLog: Guard at A` is not in the run's log"}));
}

}  // namespace
