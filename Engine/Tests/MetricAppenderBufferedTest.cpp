// The buffered appender: replay order, the ring's bound, pass-through, the spare, destruction.
#include "MetricAppenderTestSupport.h"

#include <string>
#include <vector>

namespace {

// Tests a buffering appender in front of a recording target that can be switched between refusing
// and accepting records. While the target refuses, saved records wait in the buffer; a later
// NewMetric or Flush, or the buffer's destruction, replays them once the target accepts. The
// checks read the buffer through Waiting() and the target through its Log. Order matters:
// bAccepting has to be set before the call whose effect is tested, and Log is cleared just before
// a replay so that it holds nothing else.
class BufferedMetricAppenderTest : public MetricAppenderTest {
protected:
  void SetUp() override {
    MetricAppenderTest::SetUp();
    Target = Make<UTestTargetAppender>();
    // Rooted because the fixture holds the appenders by plain pointers, which the garbage
    // collector does not follow; a Collect() inside a test could otherwise destroy them.
    Target->AddToRoot();
    Buffered = Make<UBufferedMetricAppender>();
    Buffered->AddToRoot();
    Buffered->Target = Target;
    // With two slots the third record already pushes out the first. Tests that need another bound
    // set Size themselves.
    Buffered->Size = 2;
  }
  void TearDown() override {
    // Buffered is used here without a check, so a test that destroys it must leave a live, rooted
    // replacement behind.
    Buffered->RemoveFromRoot();
    Target->RemoveFromRoot();
    MetricAppenderTest::TearDown();
  }

  // One metric with a parameter of every kind, saved.
  void SaveFull(const char* _Name, INT _Value) {
    FMetric* Metric = Buffered->NewMetric(_Name);
    ASSERT_TRUE(Metric);
    Metric->SetString("Who", "guard \"A\"");
    Metric->SetString("Wide", u"\u00E9t\u00E9");
    Metric->SetBool("Seen", TRUE);
    Metric->SetInt("Count", _Value);
    Metric->SetFloat("Speed", 0.5f);
    Metric->SetDouble("Time", -1.25);
    // This value does not fit in 32 bits and the next one is the largest unsigned 64-bit number,
    // so a narrowed or wrongly signed copy would show in the replayed text.
    Metric->SetInt64("Big", -5000000000LL);
    Metric->SetUInt64("Huge", 18446744073709551615ULL);
    Buffered->SaveMetric(Metric);
  }
  // The text the target logs for a record from SaveFull. The fields stand in the order of the
  // setter calls there, so both must change together. The wide text is expected as UTF-8, and TRUE
  // as 1.
  static std::string Full(const char* _Name, INT _Value) {
    return std::string("save ") + _Name + "(s:Who=guard \"A\",s:Wide=\xC3\xA9t\xC3\xA9,b:Seen=1,i:Count=" +
           std::to_string(_Value) + ",f:Speed=0.5,d:Time=-1.25,i64:Big=-5000000000,u64:Huge=18446744073709551615)";
  }
  // Index 0 is the oldest waiting record, so the names come out in replay order.
  std::vector<std::string> Waiting() const {
    std::vector<std::string> Names;
    for (INT i = 0; i < Buffered->NumWaiting(); ++i) Names.push_back(Buffered->GetWaiting(i)->GetName());
    return Names;
  }

  UTestTargetAppender* Target = nullptr;
  UBufferedMetricAppender* Buffered = nullptr;
};

}  // namespace

TEST_F(BufferedMetricAppenderTest, RecordsWaitWhileTheTargetRefusesAndReplayInOrder) {
  Target->bAccepting = FALSE;
  SaveFull("First", 1);
  SaveFull("Second", 2);
  SaveFull("Third", 3);
  // Beyond Size the oldest goes; nothing reached the target but questions.
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"Second", "Third"}));
  // rfind with position 0 looks only at the start of the line, so this is a prefix test.
  for (const std::string& Line : Target->Log) EXPECT_EQ(Line.rfind("refuse ", 0), 0u) << Line;

  Target->bAccepting = TRUE;
  Target->Log.clear();
  // Asking for a record is enough to start the replay: Second and Third are delivered before the
  // target is asked for Next.
  FMetric* Next = Buffered->NewMetric("Next");
  ASSERT_TRUE(Next);
  EXPECT_EQ(Next->GetType(), 0) << "with the ring empty again the target's own record passes through";
  EXPECT_EQ(Target->Log, (std::vector<std::string>{"new Second", Full("Second", 2), "new Third", Full("Third", 3),
                                                   "new Next"}));
  EXPECT_EQ(Buffered->NumWaiting(), 0);
  // A passed-through record goes back to the target, whichever way it is handed back.
  Buffered->DiscardMetric(Next);
  Buffered->SaveMetric(Buffered->NewMetric("Last"));
  EXPECT_EQ(Target->Log.back(), "save Last()");
  // The log ends with "discard Next", "new Last", "save Last()", so the discard is third from the
  // end.
  EXPECT_EQ(Target->Log[Target->Log.size() - 3], "discard Next");
  EXPECT_EQ(Target->Outstanding, 0);
}

TEST_F(BufferedMetricAppenderTest, ASizeOfZeroOrLessKeepsOneRecord) {
  Target->bAccepting = FALSE;
  // The buffer is not emptied between passes. C from the last pass is pushed out by the new A,
  // which shows that the bound of one holds for old records too.
  for (INT Size : {0, -3, 1}) {
    Buffered->Size = Size;
    SaveFull("A", 1);
    SaveFull("B", 2);
    SaveFull("C", 3);
    EXPECT_EQ(Waiting(), std::vector<std::string>{"C"}) << Size;
  }
}

TEST_F(BufferedMetricAppenderTest, TheRingWrapsAndGrowsWithoutLosingOrder) {
  Target->bAccepting = FALSE;
  Buffered->Size = 20;
  // 45 records into 20 places drop M0 to M24 and leave M25 to M44, so the storage is reused more
  // than once.
  for (INT i = 0; i < 45; ++i) SaveFull(("M" + std::to_string(i)).c_str(), i);
  std::vector<std::string> Expected;
  for (INT i = 25; i < 45; ++i) Expected.push_back("M" + std::to_string(i));
  EXPECT_EQ(Waiting(), Expected);

  Target->bAccepting = TRUE;
  Target->Log.clear();
  // Flush replays the waiting records first and then flushes the target, hence the single "flush"
  // at the end of the log.
  Buffered->Flush();
  std::vector<std::string> Delivered;
  for (INT i = 25; i < 45; ++i) {
    Delivered.push_back("new M" + std::to_string(i));
    Delivered.push_back(Full(("M" + std::to_string(i)).c_str(), i));
  }
  Delivered.push_back("flush");
  EXPECT_EQ(Target->Log, Delivered);
}

TEST_F(BufferedMetricAppenderTest, BufferedRecordsReachTheTargetOnlyAsReplayedCopies) {
  Target->bAccepting = FALSE;
  FMetric* Dropped = Buffered->NewMetric("Dropped");
  // The type shows that the record belongs to the buffering appender and not to the target, so
  // discarding it leaves nothing to replay.
  ASSERT_EQ(Dropped->GetType(), METRICTYPE_Buffered);
  Dropped->SetInt("Count", 1);
  Buffered->DiscardMetric(Dropped);
  Buffered->SaveMetric(Buffered->NewMetric("Kept"));
  Target->bAccepting = TRUE;
  Target->Log.clear();
  Buffered->Flush();
  EXPECT_EQ(Target->Log, (std::vector<std::string>{"new Kept", "save Kept()", "flush"}));
}

TEST_F(BufferedMetricAppenderTest, TheSpareIsReusedAndOtherRecordsAreMadeWhileItIsOut) {
  Target->bAccepting = FALSE;
  Buffered->Size = 10;
  FMetric* Spare = Buffered->NewMetric("One");
  FMetric* Other = Buffered->NewMetric("Two");
  // An empty name is valid. With the spare out, this call also has to make a separate record.
  FMetric* Third = Buffered->NewMetric("");
  ASSERT_TRUE(Spare && Other && Third);
  EXPECT_NE(Spare, Other);
  EXPECT_NE(Other, Third);
  Spare->SetInt("Left", 1);
  Buffered->SaveMetric(Spare);
  Buffered->SaveMetric(Other);
  // Unnamed, the spare is still in use: the next record is a new one.
  FMetric* Unnamed = Buffered->NewMetric("");
  FMetric* Fourth = Buffered->NewMetric("Four");
  EXPECT_EQ(Unnamed, Spare);
  EXPECT_NE(Fourth, Spare);
  Buffered->DiscardMetric(Third);
  Buffered->DiscardMetric(Unnamed);
  Buffered->DiscardMetric(Fourth);
  FMetric* Again = Buffered->NewMetric("Again");
  // The spare went out without a name and came back by a discard, and it is still the one handed
  // out next.
  EXPECT_EQ(Again, Spare);
  EXPECT_STREQ(Again->GetName(), "Again");
  Buffered->SaveMetric(Again);
  // The saved copies kept what was set; the spare itself was cleared.
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"One", "Two", "Again"}));
  // The object saved as One has since been reused twice. Its one parameter is still there because
  // the waiting record is a copy.
  ASSERT_EQ(Buffered->GetWaiting(0)->GetParams().Num(), 1);
  EXPECT_EQ(Buffered->GetWaiting(2)->GetParams().Num(), 0);
}

TEST_F(BufferedMetricAppenderTest, WithoutATargetRecordsWaitUntilDestruction) {
  Buffered->Target = nullptr;
  SaveFull("A", 1);
  SaveFull("B", 2);
  // With no target, Flush keeps the records instead of dropping them.
  Buffered->Flush();
  EXPECT_EQ(Waiting(), (std::vector<std::string>{"A", "B"}));
  // Destroyed with its records (the sanitizers see a leak or a double free).
  Buffered->RemoveFromRoot();
  Collect();
  // TearDown unroots whatever Buffered points to, so the destroyed appender is replaced.
  Buffered = Make<UBufferedMetricAppender>();
  Buffered->AddToRoot();
}

TEST_F(BufferedMetricAppenderTest, DestructionFlushesIntoATargetThatLives) {
  Target->bAccepting = FALSE;
  SaveFull("A", 1);
  // The target has to accept again before the collection, as the records are offered to it during
  // destruction.
  Target->bAccepting = TRUE;
  Target->Log.clear();
  // Only Buffered loses its root; Target stays alive to receive the record and the flush.
  Buffered->RemoveFromRoot();
  Collect();
  EXPECT_EQ(Target->Log, (std::vector<std::string>{"new A", Full("A", 1), "flush"}));
  Buffered = Make<UBufferedMetricAppender>();
  Buffered->AddToRoot();
}

TEST_F(BufferedMetricAppenderTest, ATargetCollectedAlongsideIsLeftAlone) {
  // Both unreachable: whichever is destroyed first, nothing is used after its release.
  for (UBOOL bTargetFirst : {FALSE, TRUE}) {
    UBufferedMetricAppender* Front = nullptr;
    UTestTargetAppender* Back = nullptr;
    // The passes differ in which object is made first, and also in the outer: made second, the
    // target sits inside Front.
    if (bTargetFirst) Back = Make<UTestTargetAppender>();
    Front = Make<UBufferedMetricAppender>();
    if (!bTargetFirst) Back = Make<UTestTargetAppender>(Front);
    Front->Target = Back;
    // The target refuses just long enough for the record to wait. It accepts again before
    // Collect(), so that the destruction has a record it could try to deliver.
    Back->bAccepting = FALSE;
    Front->SaveMetric(Front->NewMetric("Waiting"));
    Back->bAccepting = TRUE;
    Collect();
  }
}

TEST_F(BufferedMetricAppenderTest, ABufferedTargetKeepsItsOwnRecords) {
  // Outer -> Inner -> refusing target: the inner appender's records pass through the outer one.
  UBufferedMetricAppender* Inner = Make<UBufferedMetricAppender>(Buffered);
  Inner->Target = Target;
  Inner->Size = 5;
  Buffered->Target = Inner;
  Target->bAccepting = FALSE;
  for (const char* Name : {"A", "B", "C"}) {
    // The outer buffer is empty, so it hands out the record of Inner and gives it back there on
    // saving. Inner then keeps it, because the last target refuses.
    FMetric* Metric = Buffered->NewMetric(Name);
    Metric->SetInt("N", 1);
    Buffered->SaveMetric(Metric);
  }
  // The outer bound is 2, so three records held there would have lost A. All three are in Inner,
  // whose bound is 5.
  EXPECT_EQ(Buffered->NumWaiting(), 0);
  ASSERT_EQ(Inner->NumWaiting(), 3);
  EXPECT_STREQ(Inner->GetWaiting(2)->GetName(), "C");
  Buffered->DiscardMetric(Buffered->NewMetric("Dropped"));
  EXPECT_EQ(Inner->NumWaiting(), 3);

  Target->bAccepting = TRUE;
  Target->Log.clear();
  // One Flush travels through both appenders: Inner replays its records, and the target sees a
  // single flush after them.
  Buffered->Flush();
  EXPECT_EQ(Target->Log, (std::vector<std::string>{"new A", "save A(i:N=1)", "new B", "save B(i:N=1)", "new C",
                                                   "save C(i:N=1)", "flush"}));
}
