// The animated counter's frame update: values set together roll one after the other with one
// transaction clip per change, a counter without a transaction holder never finishes, and the
// automatic outro plays in the frame that reaches its delay.
#include "GFxMovie.h"
#include "GloamUIGFxCounter.h"
#include "UnGFxObjects.h"
#include "UnObject.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the animated counter by hand with fixed time steps and reads the result from its state,
// its text fields and the calls recorded on its transaction clip. SetUp registers the symbols and
// builds two counter clips from them, points_mc and bare_mc. Each test binds one, calls Init, then
// reports the end of the intro itself through OnIntroFinished, because queued values don't move
// before that. UpdateCounter then advances the rolls, the transactions and the outro delay.
class GloamUIGFxCounterTest : public testing::Test {
protected:
  void SetUp() override {
    Player = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Player->Start(TEXT("Test.Counter")));
    FGFxMovie& Movie = *Player->GetMovie();
    FGFxSymbol Transaction;
    Transaction.TotalFrames = 20;
    Transaction.Labels = {{L"_PositiveAnim", 1, 10, L""}, {L"_NegativeAnim", 11, 10, L""}};
    Transaction.Clips = {L"deltaTxt_mc", L"deltaTxt_mc.textField"};
    Movie.AddSymbol(L"CounterTransaction", Transaction);
    FGFxSymbol Counter;
    Counter.TotalFrames = 30;
    Counter.Labels = {{L"_Init", 1, 1, L""}, {L"_Intro", 2, 10, L""}, {L"_Outro", 12, 10, L""}};
    Counter.Clips = {L"counterTxt_mc", L"counterTxt_mc.textField", L"transactionHolder_mc", L"descTxt_mc"};
    Movie.AddSymbol(L"Counter", Counter);
    // The part after the colon names a symbol, so Counter has to be registered before the clips
    // are built from it.
    Movie.BuildClips({L"points_mc:Counter", L"bare_mc:Counter"}, Movie.GetStage());
  }
  UGloamUIGFxCounter* Bind(const wchar_t* _Path) {
    return Cast<UGloamUIGFxCounter>(Player->Wrap(Player->GetMovie()->GetVariable(_Path), UGloamUIGFxCounter::StaticClass()));
  }
  // The labels the transaction clip was sent to since the last look.
  std::vector<std::wstring> TakeTransactions(const wchar_t* _Counter) {
    // An empty list also stands for a transaction clip that doesn't exist yet, so this can be
    // called from the first frame on.
    std::vector<std::wstring> Labels;
    FGFxDisplayObject* Clip = Player->GetMovie()->GetVariable(std::wstring(_Counter) + L".transactionHolder_mc.transactionInst");
    if (!Clip) return Labels;
    for (const auto& Call : Clip->GetCalls())
      if (Call.Operation == L"GotoAndPlay") Labels.push_back(Call.Value.String);
    // Clearing the calls once they are read ties each label to the frame in which it was played;
    // otherwise later frames would report it again.
    Clip->ClearCalls();
    return Labels;
  }
  std::wstring Text(const wchar_t* _Path) const { return Player->GetMovie()->GetVariable(_Path)->GetText(); }

  FGFxCallRecorder Recorder;
  UGFxMoviePlayer* Player = nullptr;
};

TEST_F(GloamUIGFxCounterTest, ValuesSetTogetherRollInTurnEachWithItsOwnTransaction) {
  UGloamUIGFxCounter* Counter = Bind(L"points_mc");
  ASSERT_TRUE(Counter);
  Counter->Init(TRUE);
  // From 0 these values make the changes +10, +10 and -15, hence two positive transactions and one
  // negative.
  for (const INT Value : {10, 20, 5}) Counter->SetValue(Value, FString(), FALSE);
  EXPECT_EQ(Counter->State, UGloamUIGFxCounter::COUNTER_Intro);
  Counter->UpdateCounter(0.1f);
  EXPECT_EQ(Counter->PendingValues.Num(), 3) << "nothing moves during the intro";
  Counter->OnIntroFinished();

  // 0.1 s frames, an interval of 0.4 s; a roll over 10 takes 0.4 s, over 15 0.475 s.
  std::vector<std::pair<INT, std::wstring>> Shown;
  // Twenty frames are 2 s, longer than the three rolls end to end: 0.4 + 0.4 + 0.475 = 1.275 s.
  for (INT Frame = 1; Frame <= 20; ++Frame) {
    Counter->UpdateCounter(0.1f);
    for (const std::wstring& Label : TakeTransactions(L"points_mc")) Shown.push_back({Frame, Label});
  }
  // By the interval alone the third transaction would come at frame 9, four frames after the
  // second.
  const std::vector<std::pair<INT, std::wstring>> Expected = {
      {1, L"_PositiveAnim"},  // the first at the next update
      {5, L"_PositiveAnim"},  // an interval later
      {6, L"_NegativeAnim"},  // sooner: the roller took the last value
  };
  EXPECT_EQ(Shown, Expected);
  EXPECT_EQ(Text(L"points_mc.counterTxt_mc.textField"), L"5");
  // The last change is 5 - 20, measured from the value set before it and not from the start.
  EXPECT_EQ(Text(L"points_mc.transactionHolder_mc.transactionInst.deltaTxt_mc.textField"), L"-15");
  EXPECT_EQ(Counter->CurrentValue, 5);
  EXPECT_TRUE(Counter->IsFinished());
}

TEST_F(GloamUIGFxCounterTest, WithoutATransactionHolderTheChangesStayQueuedAndNoOutroComes) {
  // The holder has to go before Bind and Init, so that the counter never sees one.
  Player->GetMovie()->GetVariable(L"bare_mc")->RemoveChild(L"transactionHolder_mc");
  UGloamUIGFxCounter* Counter = Bind(L"bare_mc");
  Counter->Init(TRUE);
  Counter->OutroDelay = 0.5f;
  Counter->SetValue(7, FString(), FALSE);
  Counter->OnIntroFinished();
  // Sixty frames are 6 s, far beyond the 0.5 s delay, so the missing outro is not a matter of
  // time. The number still rolls to 7, but its queued change keeps the counter unfinished.
  for (INT Frame = 0; Frame < 60; ++Frame) Counter->UpdateCounter(0.1f);
  EXPECT_EQ(Text(L"bare_mc.counterTxt_mc.textField"), L"7");
  EXPECT_EQ(Counter->PendingDeltas.Num(), 1);
  EXPECT_FALSE(Counter->IsFinished());
  EXPECT_EQ(Counter->State, UGloamUIGFxCounter::COUNTER_Shown);
}

TEST_F(GloamUIGFxCounterTest, TheFrameThatReachesTheDelayPlaysTheOutroAndDropsTheSurplus) {
  UGloamUIGFxCounter* Counter = Bind(L"points_mc");
  Counter->Init(TRUE);
  Counter->OutroDelay = 1.f;
  Counter->SetValue(3, FString(), FALSE);
  Counter->OnIntroFinished();
  // Stopping at the first finished frame keeps the outro delay from running on before the steps
  // below; the limit of ten frames ends the loop if the counter never finishes.
  for (INT Frame = 0; Frame < 10 && !Counter->IsFinished(); ++Frame) Counter->UpdateCounter(0.1f);
  ASSERT_TRUE(Counter->IsFinished());
  // 0.6 s alone is short of the 1 s delay. The next step brings it to at least 1.3 s, so the outro
  // must start within that same update.
  Counter->UpdateCounter(0.6f);
  EXPECT_EQ(Counter->State, UGloamUIGFxCounter::COUNTER_Shown);
  Counter->UpdateCounter(0.7f);
  EXPECT_EQ(Counter->State, UGloamUIGFxCounter::COUNTER_Outro);
  EXPECT_EQ(Player->GetMovie()->GetVariable(L"points_mc")->GetCurrentLabel(), L"_Outro");
  // The 0.3 s or more beyond the delay is not carried over.
  EXPECT_FLOAT_EQ(Counter->OutroTimer, 0.f);
  EXPECT_FALSE(Counter->IsFinished());

  // Not armed: the counter stays shown after its last change.
  UGloamUIGFxCounter* Shop = Bind(L"bare_mc");
  // This clip still has its transaction holder, as SetUp builds a new movie for each test, so the
  // counter can finish.
  Shop->Init(FALSE);
  Shop->OnIntroFinished();
  Shop->SetValue(4, FString(), FALSE);
  for (INT Frame = 0; Frame < 100; ++Frame) Shop->UpdateCounter(0.1f);
  EXPECT_TRUE(Shop->IsFinished());
  EXPECT_EQ(Shop->State, UGloamUIGFxCounter::COUNTER_Shown);
}

}  // namespace
