/*
 * Turns a map's table in README.md into rows and compares a recorded log with them. Read loads the
 * file and passes its text to Parse, which stops at the first problem and leaves the reason in
 * Error, so callers look at Error before they use the rows. CheckRunAgainstTable walks the rows in
 * table order and moves its starting point through the log as the times grow, which relies on
 * Parse having refused times that go backwards. ExpectRunFollowsReadme joins the two and reports
 * the result through gtest.
 */
#include "MapRunTable.h"

#include "UnName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Named, so that a unity batch's other sources keep their own helpers of the same names.
namespace MapRunTableParsing {

std::string Trim(const std::string& _Text) {
  const size_t First = _Text.find_first_not_of(" \t");
  if (First == std::string::npos) return std::string();
  return _Text.substr(First, _Text.find_last_not_of(" \t") - First + 1);
}

// The cells of a table row; a '|' inside backticks is text.
std::vector<std::string> SplitCells(const std::string& _Row) {
  std::vector<std::string> Cells;
  std::string Cell;
  UBOOL bInCode = FALSE;
  for (const char Char : _Row) {
    if (Char == '`') bInCode = !bInCode;
    if (Char == '|' && !bInCode) {
      Cells.push_back(Trim(Cell));
      Cell.clear();
    } else {
      Cell += Char;
    }
  }
  Cells.push_back(Trim(Cell));
  // The outer bars leave an empty cell at each end.
  if (!Cells.empty() && Cells.front().empty()) Cells.erase(Cells.begin());
  // At most one empty cell is dropped at each end, so "| 25 | Quiet | |" still gives three cells,
  // the last one empty.
  if (!Cells.empty() && Cells.back().empty()) Cells.pop_back();
  return Cells;
}

// "about 62" gives 62 and "each lap" gives -1. The first character must be a digit, so a sign or a
// word never reaches strtod, which ignores whatever follows the number.
DOUBLE SecondsOf(const std::string& _Time) {
  std::string Number = _Time;
  if (Number.rfind("about ", 0) == 0) Number = Number.substr(6);
  if (Number.empty() || Number[0] < '0' || Number[0] > '9') return -1.0;
  return std::strtod(Number.c_str(), nullptr);
}

// Backticks are paired from left to right, so "`A`, then `B`" gives A and B; a last backtick
// without a partner is ignored.
std::vector<std::string> CodeSpans(const std::string& _Cell) {
  std::vector<std::string> Spans;
  size_t Start = _Cell.find('`');
  while (Start != std::string::npos) {
    const size_t End = _Cell.find('`', Start + 1);
    if (End == std::string::npos) break;
    Spans.push_back(_Cell.substr(Start + 1, End - Start - 1));
    Start = _Cell.find('`', End + 1);
  }
  return Spans;
}

// At least one dash is required, since a blank line or a row of empty cells would pass the first
// test alone.
UBOOL IsSeparatorRow(const std::string& _Line) {
  return _Line.find_first_not_of("|-: \t") == std::string::npos && _Line.find('-') != std::string::npos;
}

}  // namespace MapRunTableParsing

using namespace MapRunTableParsing;

FMapRunTable FMapRunTable::Read(const TCHAR* _Map) {
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  FMapRunTable Table;
  if (!Source || !*Source) {
    Table.Error = "GLOAM_SOURCE_DIR is not set";
    return Table;
  }
  std::ifstream File(std::string(Source) + "/README.md");
  if (!File) {
    Table.Error = std::string("no README.md in ") + Source;
    return Table;
  }
  std::stringstream Text;
  Text << File.rdbuf();
  return Parse(Text.str(), _Map);
}

FMapRunTable FMapRunTable::Parse(const std::string& _Readme, const TCHAR* _Map) {
  FMapRunTable Table;
  std::vector<std::string> Lines;
  std::stringstream Text(_Readme);
  for (std::string Line; std::getline(Text, Line);) Lines.push_back(Line);
  // The backticks are part of the search text, so a map called Some is not found in a heading for
  // `SomeMap`.
  const std::string Named = std::string("`") + _Map + "`";
  size_t At = 0;
  while (At < Lines.size() && !(Lines[At].rfind("### ", 0) == 0 && Lines[At].find(Named) != std::string::npos)) ++At;
  if (At == Lines.size()) {
    Table.Error = "README.md has no \"###\" heading naming " + Named;
    return Table;
  }
  // The first table of the section.
  for (++At; At < Lines.size() && Lines[At].rfind('#', 0) != 0 && Lines[At].rfind('|', 0) != 0; ++At) {
  }
  // The search above stops at a table bar, at a line starting with '#' or at the end of the text;
  // only a bar followed by a separator row counts as a table. The size test comes first because
  // Lines[At + 1] is read last.
  if (At + 1 >= Lines.size() || Lines[At].rfind('|', 0) != 0 || !IsSeparatorRow(Lines[At + 1])) {
    Table.Error = "README.md has no table under the heading naming " + Named;
    return Table;
  }
  DOUBLE Latest = 0.0;
  // Skips the header and separator rows, then reads until the first line that does not start with
  // a bar.
  for (At += 2; At < Lines.size() && Lines[At].rfind('|', 0) == 0; ++At) {
    const std::vector<std::string> Cells = SplitCells(Lines[At]);
    FMapRunRow Row;
    Row.ReadmeLine = (INT)At + 1;
    if (Cells.size() != 3) {
      Table.Error = "README.md:" + std::to_string(Row.ReadmeLine) + ": a row of " + std::to_string(Cells.size()) + " cells, not 3";
      return Table;
    }
    Row.Time = Cells[0];
    Row.Seconds = SecondsOf(Cells[0]);
    Row.Lines = CodeSpans(Cells[2]);
    Row.bVaries = Cells[2].find("not in every run") != std::string::npos;
    Row.bRunOnly = Cells[2].find("(a run only)") != std::string::npos;
    if (Row.Seconds >= 0.0) {
      // Equal times are allowed, and rows without a time are neither compared nor remembered: 1.5,
      // 1.5, "each lap", 20 passes, while 2 followed by 1 is an error.
      if (Row.Seconds < Latest) {
        Table.Error = "README.md:" + std::to_string(Row.ReadmeLine) + ": " + Row.Time + " comes after a later time";
        return Table;
      }
      Latest = Row.Seconds;
    }
    Table.Rows.push_back(Row);
  }
  return Table;
}

DOUBLE FMapRunTable::LastCheckedSeconds() const {
  // Starting from zero keeps the -1 of untimed rows out of the result, and a table with no checked
  // rows gives 0.
  DOUBLE Last = 0.0;
  for (const FMapRunRow& Row : Rows) {
    if (Row.IsChecked()) Last = std::max(Last, Row.Seconds);
  }
  return Last;
}

std::string EngineLogLine(const FOutputDeviceMemory::FLine& _Line) {
  return std::string(FName::SafeString(_Line.Event)) + ": " + _Line.Text.GetStdString();
}

// The pattern is cut at each "...": the first piece must begin the line, the last must end it, and
// the middle ones must appear between them in order.
UBOOL MatchesRunLine(const std::string& _Pattern, const std::string& _Line) {
  std::vector<std::string> Parts;
  for (size_t Start = 0;;) {
    const size_t Dots = _Pattern.find("...", Start);
    Parts.push_back(_Pattern.substr(Start, Dots == std::string::npos ? std::string::npos : Dots - Start));
    if (Dots == std::string::npos) break;
    Start = Dots + 3;
  }
  if (Parts.size() == 1) return _Line == _Pattern;
  const std::string& Last = Parts.back();
  // The length test stops the first and last pieces from sharing characters: "ab...ba" needs at
  // least four, so "aba" fails.
  if (_Line.rfind(Parts.front(), 0) != 0 || _Line.size() < Parts.front().size() + Last.size() ||
      _Line.compare(_Line.size() - Last.size(), Last.size(), Last) != 0) {
    return FALSE;
  }
  size_t At = Parts.front().size();
  const size_t End = _Line.size() - Last.size();
  // Taking the earliest place for each middle piece leaves the most room for the next ones. None
  // may run into the part held by the last piece, which starts at End.
  for (size_t Part = 1; Part + 1 < Parts.size(); ++Part) {
    At = _Line.find(Parts[Part], At);
    if (At == std::string::npos || At + Parts[Part].size() > End) return FALSE;
    At += Parts[Part].size();
  }
  return TRUE;
}

std::vector<std::string> CheckRunAgainstTable(const FMapRunTable& _Table, const std::vector<std::string>& _Log) {
  std::vector<std::string> Failures;
  if (!_Table.Error.empty()) return {_Table.Error};
  auto Find = [&](const std::string& _Pattern, size_t _From) {
    for (size_t Index = _From; Index < _Log.size(); ++Index) {
      if (MatchesRunLine(_Pattern, _Log[Index])) return Index;
    }
    return std::string::npos;
  };
  // The timed rows of one time are found after everything of the times before it.
  DOUBLE GroupSeconds = -1.0;
  // GroupStart is where the search for the current time begins; GroupEnd is one past the furthest
  // line matched by any timed row so far.
  size_t GroupStart = 0, GroupEnd = 0;
  std::string EarlierLine;
  for (const FMapRunRow& Row : _Table.Rows) {
    if (!Row.IsChecked()) continue;
    const UBOOL bTimed = Row.Seconds >= 0.0;
    // Only a strictly later time moves the start, so rows of the same time share it and may be
    // logged in either order. The initial -1 lets a row at 0.0 open the first group.
    if (bTimed && Row.Seconds > GroupSeconds) {
      GroupSeconds = Row.Seconds;
      GroupStart = GroupEnd;
    }
    // An untimed row may match anywhere in the log, and it does not move GroupEnd for the timed
    // ones.
    size_t From = bTimed ? GroupStart : 0;
    for (const std::string& Line : Row.Lines) {
      const size_t Found = Find(Line, From);
      if (Found == std::string::npos) {
        const std::string Where = "README.md:" + std::to_string(Row.ReadmeLine) + " (" + Row.Time + "): `" + Line + "`";
        // A second search from the top tells a line logged too early from one not logged at all.
        // From is above zero here, so _Log[From - 1] exists.
        if (From > 0 && Find(Line, 0) != std::string::npos) {
          Failures.push_back(Where + " is logged only before `" + _Log[From - 1] + "`");
        } else {
          Failures.push_back(Where + " is not in the run's log");
        }
        // One message per row: the row's remaining lines are not looked for once one is missing.
        break;
      }
      // The next line of the row must come later, so a pattern listed twice in a row needs two log
      // lines.
      From = Found + 1;
      if (bTimed) GroupEnd = std::max(GroupEnd, From);
    }
  }
  return Failures;
}

void ExpectRunFollowsReadme(const TCHAR* _Map, const std::vector<FOutputDeviceMemory::FLine>& _Log) {
  const FMapRunTable Table = FMapRunTable::Read(_Map);
  // ASSERT_TRUE returns from this helper only; the calling test carries on with the failure
  // recorded.
  ASSERT_TRUE(Table.Error.empty()) << Table.Error;
  std::vector<std::string> Lines;
  Lines.reserve(_Log.size());
  for (const FOutputDeviceMemory::FLine& Line : _Log) Lines.push_back(EngineLogLine(Line));
  for (const std::string& Failure : CheckRunAgainstTable(Table, Lines)) ADD_FAILURE() << _Map << ": " << Failure;
}
