// What README.md says a map's run shows: the table under the map's "###" heading, one row per
// moment (time into the run | what happens | the log lines that show it, each in backticks). A
// scenario test plays its map and holds the log it recorded to the table, so that the README keeps
// up with the map's content.
#pragma once

#include "UnOutputDevice.h"

#include <string>
#include <vector>

struct FMapRunRow {
  // Where the row is, for the failure's message.
  INT ReadmeLine = 0;
  std::string Time;
  // Seconds into the run when the time cell starts with them ("4.4", "about 62"); the rows that
  // have one are found in order of it. -1 for the others ("each lap").
  DOUBLE Seconds = -1.0;
  // The lines as the engine log writes them ("ScriptLog: Chase on"); "..." stands for any text.
  std::vector<std::string> Lines;
  // Marked "(not in every run)": its lines are not looked for.
  UBOOL bVaries = FALSE;
  // Marked "(a run only)": lines of the program's own start-up (the platform, the saves, the
  // renderer's threads), which a test's play of the map lacks; not looked for either.
  UBOOL bRunOnly = FALSE;
  UBOOL IsChecked() const { return !bVaries && !bRunOnly && !Lines.empty(); }
};

struct FMapRunTable {
  std::vector<FMapRunRow> Rows;
  // Why the table could not be read; empty when it was.
  std::string Error;

  // The table under the first "###" heading of $GLOAM_SOURCE_DIR/README.md that names the map in
  // backticks (a given README text instead, for the helper's own tests).
  static FMapRunTable Read(const TCHAR* _Map);
  static FMapRunTable Parse(const std::string& _Readme, const TCHAR* _Map);

  // The latest time of a row whose lines a run must show: how long a test plays the map.
  DOUBLE LastCheckedSeconds() const;
};

// The line as the engine log writes it: "Category: text".
std::string EngineLogLine(const FOutputDeviceMemory::FLine& _Line);
// Whether the line is the pattern's: the same text, where "..." stands for any text (none too).
UBOOL MatchesRunLine(const std::string& _Pattern, const std::string& _Line);

// Every line of the table's rows not marked as varying, found in the log: those of a timed row
// after those of every earlier time, a row's lines in their order. One message per row that fails
// (empty when none does).
std::vector<std::string> CheckRunAgainstTable(const FMapRunTable& _Table, const std::vector<std::string>& _Log);

// The check as a test's expectation: the table read, and every row found in the recorded log.
void ExpectRunFollowsReadme(const TCHAR* _Map, const std::vector<FOutputDeviceMemory::FLine>& _Log);
