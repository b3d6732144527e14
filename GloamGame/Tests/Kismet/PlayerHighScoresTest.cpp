// The player's high scores: the local best per leaderboard, online reads merged per leaderboard,
// submissions of the best known score, offline answers, and the profile's part of the table.
#include "WorldLifeTestSupport.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamPlayerHighScores.h"
#include "UnArchive.h"
#include "UnArchiveMemory.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// An online layer whose user-data service is ready; it keeps the score calls to answer them later.
class FScoresOnline : public IPlatformOnlineService {
public:
  // One recorded call. Callback and context are kept with it so that Answer can complete it later,
  // and Kind tells a "read" from an "update", whose score and text are also kept.
  struct FCall {
    std::string Kind;
    INT LeaderboardId = 0;
    INT Score = 0;
    std::string Text;
    FOnlineScoreCallback Callback = nullptr;
    void* Context = nullptr;
  };
  std::vector<FCall> Calls;
  INT ServiceState = 1;

  UBOOL Initialize() override { return TRUE; }
  void Tick(FLOAT) override {}
  UBOOL AttachPublisher(UBroadcastPublisher*) override { return TRUE; }
  void ResetState() override {}
  void Shutdown() override {}
  // Reports ServiceState for the user-data mask alone; a question about another mask gets 0.
  INT CheckServiceState(INT _Mask) override { return _Mask == ONLINESERVICE_UserData ? ServiceState : 0; }
  void WipeSave(INT) override {}
  FString GetDefaultPlayerName() override { return TEXT("Player"); }
  UBOOL IsDefaultPlayerLoggedIn() override { return TRUE; }
  UBOOL IsDefaultPlayerOnline() override { return TRUE; }
  void GetFriends(TArray<FString>&) override {}
  UBOOL LookupPlayerName(const FString&, FString&) override { return FALSE; }
  UBOOL SetDefaultPlayerBySteamId(QWORD) override { return FALSE; }
  IMetricSocket* CreateSocket() override { return nullptr; }
  void ReleaseSocket(IMetricSocket*) override {}
  // Records the request without calling back, so it stays open until the test calls Answer. That
  // gap lets the tests look at pending operations and merged reads.
  void RequestPlayerScore(INT _Id, FOnlineScoreCallback _Callback, void* _Context) override {
    Calls.push_back(FCall{"read", _Id, 0, "", _Callback, _Context});
  }
  void SubmitScore(INT _Id, INT _Score, const ANSICHAR* _Text, FOnlineScoreCallback _Callback, void* _Context) override {
    Calls.push_back(FCall{"update", _Id, _Score, _Text, _Callback, _Context});
  }
  // Answers the oldest call still open.
  void Answer(UBOOL _bSuccess, INT _Score, const ANSICHAR* _Text) {
    // Copied and removed before the callback runs, because the callback may start a new call and
    // change Calls. At least one call must be open, since front() on an empty vector is undefined.
    FCall Call = Calls.front();
    Calls.erase(Calls.begin());
    // The id passed back is 1 whatever leaderboard was asked for. The tests still expect their own
    // id, such as 2, in the listener's line, so the id of the request has to reach it.
    Call.Callback(Call.Context, _bSuccess, 1, _Score, _Text);
  }
};

struct FAnswers {
  std::vector<std::string> Lines;
  // Static, to fit a plain function pointer; the object comes in as the context. A line reads
  // success, id, score, text: a successful 700 on leaderboard 4 becomes "1 4 700 'seven'".
  static void Record(void* _Self, UBOOL _bSuccess, INT _Id, INT _Score, const ANSICHAR* _Text) {
    static_cast<FAnswers*>(_Self)->Lines.push_back(std::to_string(_bSuccess) + " " + std::to_string(_Id) + " " +
                                                   std::to_string(_Score) + " '" + _Text + "'");
  }
};

class PlayerHighScoresTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Scores = ConstructObject<UGloamPlayerHighScores>(Engine);
  }
  void TearDown() override {
    // Online is a member of this fixture and dies with it, so the platform must let go of the
    // pointer first.
    Platform->mOnline = nullptr;
    FWorldLifeTest::TearDown();
  }
  // Called by a test at the point where it wants the service; until then the scores object works
  // offline.
  void GoOnline() { Platform->mOnline = &Online; }

  FScoresOnline Online;
  UGloamPlayerHighScores* Scores = nullptr;
  FAnswers Answers;
};

TEST_F(PlayerHighScoresTest, OfflineTheLocalTableAnswersAndKeepsTheBestScore) {
  // Nothing is stored for leaderboard 4 yet, so the answer is a failure with score 0 and empty
  // text. The later 500 does not beat 700, and the listener is told 700 with its own text.
  Scores->RequestScore(4, &FAnswers::Record, &Answers);
  Scores->SubmitScore(4, 700, "seven", &FAnswers::Record, &Answers);
  Scores->SubmitScore(4, 500, "five", &FAnswers::Record, &Answers);
  Scores->RequestScore(4, &FAnswers::Record, &Answers);
  EXPECT_EQ(Answers.Lines, (std::vector<std::string>{"0 4 0 ''", "1 4 700 'seven'", "1 4 700 'seven'", "1 4 700 'seven'"}));
  std::vector<std::string> Failed;
  Scores->RequestTopRankings(4,
                             [](void* _Out, INT _bSuccess, INT _Id, const ANSICHAR*, const TCHAR*, INT, INT, const ANSICHAR*) {
                               static_cast<std::vector<std::string>*>(_Out)->push_back(std::to_string(_bSuccess) + " " +
                                                                                       std::to_string(_Id));
                             },
                             &Failed);
  EXPECT_EQ(Failed, (std::vector<std::string>{"0 0"})) << "offline: failure with all values 0";
}

TEST_F(PlayerHighScoresTest, OnlineTheBestLocalScoreIsSentAndReadsForOneLeaderboardAreMerged) {
  GoOnline();
  Scores->SubmitScore(2, 700, "seven", &FAnswers::Record, &Answers);
  Online.Answer(TRUE, 700, "seven");
  Answers.Lines.clear();
  Scores->SubmitScore(2, 500, "five", &FAnswers::Record, &Answers);
  // The first submission was answered and removed, so the one call left is the second. The check
  // must stop the test on failure because Calls[0] is read next.
  ASSERT_EQ(Online.Calls.size(), 1u);
  EXPECT_EQ(Online.Calls[0].Score, 700) << "the best known score goes out";
  EXPECT_EQ(Online.Calls[0].Text, "seven");
  Online.Answer(TRUE, 700, "seven");
  EXPECT_EQ(Answers.Lines, (std::vector<std::string>{"1 2 700 'seven'"}));

  Answers.Lines.clear();
  Scores->RequestScore(2, &FAnswers::Record, &Answers);
  Scores->RequestScore(2, &FAnswers::Record, &Answers);
  // Two requests for leaderboard 2 share one call and count as one pending operation, but both
  // listeners wait: a single answer later yields two lines.
  ASSERT_EQ(Online.Calls.size(), 1u) << "one online read serves both";
  EXPECT_EQ(Scores->mPendingOperations, 1);
  EXPECT_TRUE(Answers.Lines.empty());
  // A higher score from the service replaces the local one.
  Online.Answer(TRUE, 950, "nine");
  EXPECT_EQ(Answers.Lines, (std::vector<std::string>{"1 2 950 'nine'", "1 2 950 'nine'"}));
  EXPECT_EQ(Scores->mPendingOperations, 0);
  EXPECT_EQ(Scores->mPendingScoreReads.Num(), 0);

  // A failed read still answers from the table.
  Answers.Lines.clear();
  Scores->RequestScore(2, &FAnswers::Record, &Answers);
  // The service reports failure with score 0, yet the listener hears success and 950, the score
  // the table kept from the read before.
  Online.Answer(FALSE, 0, "");
  EXPECT_EQ(Answers.Lines, (std::vector<std::string>{"1 2 950 'nine'"}));
}

TEST_F(PlayerHighScoresTest, TheOnlineStatusMessageResendsTheTableOnlyForANonZeroValue) {
  GoOnline();
  // Filling the table directly sends nothing although the service is there; the empty call list
  // after the first message confirms it.
  Scores->FindOrUpdateScore(TRUE, 1, 10, "a");
  Scores->FindOrUpdateScore(TRUE, 2, 20, "b");
  const FBroadcastValue Off = FBroadcastValue::MakeBoolean(FALSE);
  Scores->OnMessage(FBroadcastMessage{NimbrelMsg_ServiceReady, 1, &Off});
  EXPECT_TRUE(Online.Calls.empty());
  const FBroadcastValue On = FBroadcastValue::MakeBoolean(TRUE);
  Scores->OnMessage(FBroadcastMessage{NimbrelMsg_ServiceReady + 1, 1, &On});
  EXPECT_TRUE(Online.Calls.empty()) << "another channel";
  Scores->OnMessage(FBroadcastMessage{NimbrelMsg_ServiceReady, 1, &On});
  // One submission goes out per table entry, and each counts as pending until answered.
  ASSERT_EQ(Online.Calls.size(), 2u);
  EXPECT_EQ(Scores->mPendingOperations, 2);
  Online.Answer(TRUE, 10, "a");
  Online.Answer(TRUE, 20, "b");
  EXPECT_EQ(Scores->mPendingOperations, 0);
}

TEST_F(PlayerHighScoresTest, TheProfileKeepsTheTableAndACountItCannotHoldIsRefused) {
  Scores->FindOrUpdateScore(TRUE, 3, 300, "three");
  Scores->FindOrUpdateScore(TRUE, 5, 50, "");
  EXPECT_TRUE(Scores->bScoresDirty);
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  EXPECT_TRUE(Scores->SerializeScores(Writer));
  // Writing the table clears the dirty flag set by the two updates.
  EXPECT_FALSE(Scores->bScoresDirty);

  // Loading while online sends every entry again.
  GoOnline();
  // Emptied first, so the two entries checked below can come from the bytes alone.
  Scores->ClearScores();
  FMemoryReader Reader(Bytes);
  EXPECT_TRUE(Scores->SerializeScores(Reader));
  ASSERT_EQ(Scores->mScores.Num(), 2);
  EXPECT_EQ(Scores->mScores(0).ScoreText, "three");
  EXPECT_EQ(Scores->mScores(1).Score, 50);
  EXPECT_EQ(Scores->mScores(1).ScoreText, "");
  EXPECT_EQ(Online.Calls.size(), 2u);
  EXPECT_EQ(Scores->mPendingOperations, 2);
  // Offline again, so the loads below make no further calls.
  Platform->mOnline = nullptr;

  // Overwrites the entry count at the start of the bytes, which really hold 2 entries. 1000000 and
  // 3 ask for more than is there and are refused; -5 is accepted as an empty table. The first case
  // starts with two entries loaded, so finding 0 shows that a refused load also drops the old
  // table.
  struct FCase {
    INT Count;
    UBOOL bRead;
  } Cases[] = {{1000000, FALSE}, {3, FALSE}, {-5, TRUE}};
  for (const FCase& Case : Cases) {
    TArray<BYTE> Damaged = Bytes;
    std::memcpy(&Damaged(0), &Case.Count, sizeof(INT));
    FMemoryReader Load(Damaged);
    EXPECT_EQ(Scores->SerializeScores(Load), Case.bRead) << Case.Count;
    EXPECT_EQ(Scores->mScores.Num(), 0) << Case.Count;
  }

  // A wide text comes back as 8-bit characters, those above 255 as 127.
  TArray<BYTE> Wide;
  FMemoryWriter WideWriter(Wide);
  // One entry: id 9, score 90, and a text length of -3. The negative length marks 16-bit text of
  // three units, counting the closing 0.
  INT One = 1, Id = 9, Score = 90, Count = -3;
  WORD Units[3] = {'h', 0x263A, 0};
  WideWriter << One << Id << Score << Count;
  WideWriter.Serialize(Units, sizeof(Units));
  FMemoryReader WideReader(Wide);
  EXPECT_TRUE(Scores->SerializeScores(WideReader));
  ASSERT_EQ(Scores->mScores.Num(), 1);
  // 'h' fits in 8 bits and stays; 0x263A is above 255 and turns into 0x7F. The closing 0 is not
  // part of the text.
  EXPECT_EQ(Scores->mScores(0).ScoreText, std::string("h\x7F"));
}

}  // namespace
