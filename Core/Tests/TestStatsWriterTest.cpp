// The test-results database calls: their parameters, their text form, the sub-level name and
// when nothing is sent.
#include "TestStatsWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The engine as the writer sees it, with a recording connection.
class FFakeTestStatsEngine : public ITestStatsEngine {
public:
  INT GetTestRunID() override { return RunID; }
  // With bHasConnection cleared the writer gets a null connection while Recorder stays in place,
  // so a test can still count what reached it.
  FTestStatsConnection* GetTestStatsConnection() override { return bHasConnection ? Connection : nullptr; }
  void GetLoadedStreamingLevels(TArray<FString>& _OutPackageNames) override { _OutPackageNames = LoadedLevels; }
  FTestStatsUnitTimes GetUnitTimes() override { return UnitTimes; }

  INT RunID = 7;
  UBOOL bHasConnection = TRUE;
  // Held through the base type so that a test can swap in a connection that produces text and
  // later point it back at Recorder.
  FTestStatsConnection* Connection = &Recorder;
  FTestStatsRecordingConnection Recorder;
  TArray<FString> LoadedLevels;
  FTestStatsUnitTimes UnitTimes;
};

// Keeps the SQL text it is given.
class FRecordingTextConnection : public FTestStatsTextConnection {
public:
  // Receives the finished statement, so a test sees the values after they were quoted. Returning
  // TRUE reports the execution as successful.
  UBOOL ExecuteText(const FString& _Sql) override {
    Texts.push_back(_Sql.GetStdString());
    return TRUE;
  }
  std::vector<std::string> Texts;
};

// "Name:kind=value" for every parameter, in order.
std::vector<std::string> DescribeParams(const FTestStatsStatement& _Statement) {
  std::vector<std::string> Out;
  for (const FTestStatsParam& Param : _Statement.Params) {
    std::string Value;
    // There is no default branch: a kind outside these three would leave Value empty and show up
    // as a name followed by a bare colon.
    switch (Param.Kind) {
      case FTestStatsParam::KIND_Int:
        Value = "i=" + std::to_string(Param.IntValue);
        break;
      case FTestStatsParam::KIND_Float:
        // %g drops trailing zeros, so 1.5 reads "f=1.5" here, whereas the SQL text form writes the
        // same value as 1.500000.
        Value = "f=" + std::string(*FString::Printf("%g", Param.FloatValue));
        break;
      case FTestStatsParam::KIND_Text:
        Value = "t=" + Param.TextValue.GetStdString();
        break;
    }
    Out.push_back(Param.Name.GetStdString() + ":" + Value);
  }
  return Out;
}

// The (StatName, StatValue) of every AddRunData call.
std::vector<std::pair<std::string, double>> Rows(const FTestStatsRecordingConnection& _Connection) {
  std::vector<std::pair<std::string, double>> Out;
  for (const FTestStatsStatement& Statement : _Connection.GetStatements()) {
    // A wrong procedure name is recorded as a failure but the row is still read. The fatal ASSERT
    // macros cannot be used here, because they return without a value.
    EXPECT_EQ(Statement.Procedure, "AddRunData");
    const FTestStatsParam* Group = Statement.FindParam(TEXT("StatGroupName"));
    const FTestStatsParam* Name = Statement.FindParam(TEXT("StatName"));
    const FTestStatsParam* Value = Statement.FindParam(TEXT("StatValue"));
    // FindParam gives null for a name the statement lacks; such a row is reported and skipped,
    // since the line that builds the pair dereferences all three.
    if (!Group || !Name || !Value) {
      ADD_FAILURE() << "a row without its group, name or value";
      continue;
    }
    Out.emplace_back(Group->TextValue.GetStdString() + "/" + Name->TextValue.GetStdString(), Value->FloatValue);
  }
  return Out;
}

// Puts a fresh fake engine behind the global pointer for each test. The location calls find their
// run, connection and loaded levels through that pointer, not through an argument.
class TestStatsWriterTest : public testing::Test {
protected:
  void SetUp() override { GTestStatsEngine = &Engine; }
  // Engine is a member of the fixture and dies with it, so the global must be cleared or it would
  // point at a destroyed object.
  void TearDown() override { GTestStatsEngine = nullptr; }

  static FTestStatsLocation Hall() {
    FTestStatsLocation Point;
    // The fractions tell truncation from rounding: 10.9 must become 10, not 11, and -3.7 must
    // become -3, where rounding or flooring would give -4.
    Point.Location = FVector(10.9f, -3.7f, 0.f);
    Point.Rotation = FRotator(0, 16384, 0);
    Point.LocationTag = TEXT("Hall");
    return Point;
  }

  FFakeTestStatsEngine Engine;
};

}  // namespace

TEST_F(TestStatsWriterTest, LocationParametersAreTruncatedAndInTheirOrder) {
  EXPECT_EQ(Hall().FormatLocationParams(),
            "@LocX=10, @LocY=-3, @LocZ=0, @RotYaw=16384, @RotPitch=0, @RotRoll=0, @LocationTag='Hall'");
  FTestStatsLocation Odd;
  // Values with no 32-bit integer counterpart: NaN is expected as 0, and 3e10 and -3e10 are held
  // at the largest and smallest INT.
  Odd.Location = FVector(std::numeric_limits<FLOAT>::quiet_NaN(), 3e10f, -3e10f);
  // Three different values expose a swapped axis: the rotator is built as pitch, yaw, roll, but
  // the parameters are written as yaw, pitch, roll.
  Odd.Rotation = FRotator(-1, -2, -3);
  EXPECT_EQ(Odd.FormatLocationParams(),
            "@LocX=0, @LocY=2147483647, @LocZ=-2147483648, @RotYaw=-2, @RotPitch=-1, @RotRoll=-3, @LocationTag=''");
}

TEST_F(TestStatsWriterTest, AddRunDataSendsOneCallWithTypedParameters) {
  // The last two arguments are a value and its divisor, so StatValue is 3 / 2 = 1.5. The spaces in
  // the group and stat names are sent as underscores.
  Hall().AddRunData(TEXT("Unit FPS"), TEXT("Frame time"), 3.f, 2.f);
  // Fatal on purpose: the next line takes element 0, which exists only if a call was recorded.
  ASSERT_EQ(Engine.Recorder.GetStatements().Num(), 1);
  const FTestStatsStatement& Call = Engine.Recorder.GetStatements()(0);
  EXPECT_EQ(Call.Procedure, "AddRunData");
  // With no streaming level loaded, SubLevelName is a single space rather than an empty text.
  EXPECT_EQ(DescribeParams(Call),
            (std::vector<std::string>{"RunID:i=7", "StatGroupName:t=Unit_FPS", "StatName:t=Frame_time", "LocX:i=10",
                                      "LocY:i=-3", "LocZ:i=0", "RotYaw:i=16384", "RotPitch:i=0", "RotRoll:i=0",
                                      "LocationTag:t=Hall", "StatValue:f=1.5", "SubLevelName:t= "}));
  EXPECT_EQ(Call.ToSqlText(),
            "EXEC AddRunData @RunID=7, @StatGroupName='Unit_FPS', @StatName='Frame_time', @LocX=10, @LocY=-3, @LocZ=0, "
            "@RotYaw=16384, @RotPitch=0, @RotRoll=0, @LocationTag='Hall', @StatValue=1.500000, @SubLevelName=' '");
}

TEST_F(TestStatsWriterTest, LocationIsZoneCarriesTheRunTheLocationAndTheSubLevel) {
  // A negative run number is not filtered out: the call is still sent and carries -1 unchanged.
  Engine.RunID = -1;
  Engine.LoadedLevels.AddItem(TEXT("Docks_Streaming"));
  Hall().SendLocationIsZone();
  ASSERT_EQ(Engine.Recorder.GetStatements().Num(), 1);
  const FTestStatsStatement& Call = Engine.Recorder.GetStatements()(0);
  EXPECT_EQ(Call.Procedure, "LocationIsZone");
  EXPECT_EQ(DescribeParams(Call), (std::vector<std::string>{"RunID:i=-1", "LocX:i=10", "LocY:i=-3", "LocZ:i=0",
                                                            "RotYaw:i=16384", "RotPitch:i=0", "RotRoll:i=0",
                                                            "LocationTag:t=Hall", "SubLevelName:t=Docks_Streaming"}));
}

TEST_F(TestStatsWriterTest, TheSubLevelIsNamedOnlyWhenExactlyOneIsLoaded) {
  struct FCase {
    std::vector<const char*> Loaded;
    const char* Expected;
  } const Cases[] = {{{}, " "}, {{"Docks"}, "Docks"}, {{"Docks", "Tower"}, " "}};
  for (const FCase& Case : Cases) {
    // The same Engine serves all cases, so levels left from the previous one would change the
    // count being tested.
    Engine.LoadedLevels.Empty();
    for (const char* Level : Case.Loaded) Engine.LoadedLevels.AddItem(Level);
    EXPECT_EQ(FTestStatsLocation::GetSubLevelName(), Case.Expected) << Case.Loaded.size();
  }
  // Without an engine there is no level list to ask, and the name falls back to the same single
  // space.
  GTestStatsEngine = nullptr;
  EXPECT_EQ(FTestStatsLocation::GetSubLevelName(), " ");
}

TEST_F(TestStatsWriterTest, TextValuesKeepTheirQuotesAndTheTextFormDoublesThem) {
  FRecordingTextConnection TextConnection;
  Engine.Connection = &TextConnection;
  FTestStatsLocation Point = Hall();
  // The tag holds two quotes and text that would read as SQL outside a literal. In the text form
  // each quote is doubled, which keeps the whole tag inside one literal.
  Point.LocationTag = TEXT("O'Brien's '); DROP TABLE Runs; --");
  Point.AddRunData(TEXT("Group"), TEXT("It's"), 1.f, 1.f);
  ASSERT_EQ(TextConnection.Texts.size(), 1u);
  EXPECT_EQ(TextConnection.Texts[0],
            "EXEC AddRunData @RunID=7, @StatGroupName='Group', @StatName='It''s', @LocX=10, @LocY=-3, @LocZ=0, "
            "@RotYaw=16384, @RotPitch=0, @RotRoll=0, @LocationTag='O''Brien''s ''); DROP TABLE Runs; --', "
            "@StatValue=1.000000, @SubLevelName=' '");

  // Bound, the values are the texts themselves.
  Engine.Connection = &Engine.Recorder;
  Point.AddRunData(TEXT("Group"), TEXT("It's"), 1.f, 1.f);
  // One, not two: the first call went to TextConnection and never reached Recorder.
  ASSERT_EQ(Engine.Recorder.GetStatements().Num(), 1);
  EXPECT_EQ(Engine.Recorder.GetStatements()(0).FindParam(TEXT("LocationTag"))->TextValue, Point.LocationTag);
  EXPECT_EQ(Engine.Recorder.GetStatements()(0).FindParam(TEXT("StatName"))->TextValue, "It's");
}

TEST_F(TestStatsWriterTest, ANumberThatIsNotFiniteIsNullInTheTextForm) {
  FTestStatsParam Param;
  Param.Kind = FTestStatsParam::KIND_Float;
  // Finite values are written with six decimals. Infinity and NaN have no plain numeric literal in
  // SQL, so NULL stands in their place.
  const struct {
    DOUBLE Value;
    const char* Literal;
  } Cases[] = {{1.5, "1.500000"},
               {-0.25, "-0.250000"},
               {std::numeric_limits<DOUBLE>::infinity(), "NULL"},
               {std::numeric_limits<DOUBLE>::quiet_NaN(), "NULL"}};
  for (const auto& Case : Cases) {
    Param.FloatValue = Case.Value;
    EXPECT_EQ(Param.ToSqlLiteral(), Case.Literal);
  }
}

TEST_F(TestStatsWriterTest, TheRowHelpersSendTheirRowsInOrder) {
  const FTestStatsLocation Point = Hall();
  Point.AddIndexStat(42);
  Point.AddTextureMemoryStats(TEXT("World"), 1.5f, 12);
  // Four different times in the order frame, game thread, render thread, GPU, so a mixed-up field
  // would show in the expected rows.
  Engine.UnitTimes = {33.5f, 20.25f, 10.f, 30.f};
  Point.AddFrameStats();
  TMap<FString, INT> Levels;
  // Tower is added before Docks and is expected first, so the rows follow insertion order and not
  // the alphabet.
  Levels.Set(TEXT("Tower"), 2);
  Levels.Set(TEXT("Docks"), 1);
  Point.AddStreamingLevelStats(Levels);
  const std::vector<std::pair<std::string, double>> Expected = {
      {"InternalEditorData/Index", 42},     {"MemTex/World_SizeMB", 1.5},
      {"MemTex/World_Count", 12},           {"UnitFPS/FrameTime", 33.5},
      {"UnitFPS/Game_thread_time", 20.25},  {"UnitFPS/Render_thread_time", 10},
      {"UnitFPS/GPU_time", 30},             {"StreamingLevels/Tower", 2},
      {"StreamingLevels/Docks", 1}};
  EXPECT_EQ(Rows(Engine.Recorder), Expected);
  // Statement 0 is the index row, so statement 1 is World_SizeMB; its 1.5 must keep its fraction
  // in the text form.
  EXPECT_EQ(Engine.Recorder.GetStatements()(1).FindParam(TEXT("StatValue"))->ToSqlLiteral(), "1.500000");
}

TEST_F(TestStatsWriterTest, NothingIsSentWithoutTheEngineOrItsConnection) {
  Engine.bHasConnection = FALSE;
  Hall().AddRunData(TEXT("G"), TEXT("S"), 1.f, 1.f);
  Hall().SendLocationIsZone();
  Hall().AddFrameStats();
  EXPECT_EQ(Engine.Recorder.GetStatements().Num(), 0);

  // The connection is restored first, so that the missing engine is the only reason left for
  // nothing to be sent.
  Engine.bHasConnection = TRUE;
  GTestStatsEngine = nullptr;
  Hall().AddRunData(TEXT("G"), TEXT("S"), 1.f, 1.f);
  Hall().SendLocationIsZone();
  Hall().AddTextureMemoryStats(TEXT("World"), 1.f, 1);
  EXPECT_EQ(Engine.Recorder.GetStatements().Num(), 0);
}
