// The player's high scores: the best score per leaderboard, kept in the profile, sent to the
// online leaderboards, and the answers to the challenge and leaderboard screens' score, ranking
// and bucket requests. Online answers come back through callbacks; offline, score requests are
// answered from the local table and the others fail at once. The engine object holds the table
// for the whole run (GetPlayerHighScores).
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "PlatformManager.h"
#include "UnArray.h"
#include "UnObject.h"

#include <string>

class FArchive;
class IPlatformOnlineService;
class UBroadcastSubscriber;

struct FGloamHighScoreEntry {
  INT LeaderboardId = 0;
  INT Score = 0;
  std::string ScoreText;
};

// (user data, success, leaderboard id, score, text)
typedef void (*FGloamScoreCallback)(void* _UserData, UBOOL _bSuccess, INT _LeaderboardId, INT _Score,
                                    const ANSICHAR* _Text);
// The online layer's forms: a ranking row by row, then the end mark (null player id); a board's
// buckets (PlatformManager.h).
typedef FOnlineRankingCallback FGloamRankingCallback;
typedef FOnlineBucketsCallback FGloamBucketsCallback;

struct FGloamPendingScoreRequest {
  struct FCaller {
    void* Callback = nullptr;
    void* UserData = nullptr;
  };
  INT LeaderboardId = 0;
  TArray<FCaller> Callbacks;
};

class UGloamPlayerHighScores : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UGloamPlayerHighScores, UObject, CLASS_Config, GloamGame)

public:
  NOT_REFLECTED TArray<FGloamHighScoreEntry> mScores;
  NOT_REFLECTED TArray<FGloamPendingScoreRequest> mPendingScoreReads;
  NOT_REFLECTED TArray<FGloamPendingScoreRequest> mPendingFriendReads;
  NOT_REFLECTED TArray<FGloamPendingScoreRequest> mPendingRankingReads;
  NOT_REFLECTED TArray<FGloamPendingScoreRequest> mPendingBucketReads;
  // Score reads and submissions the online services have not answered yet.
  INT mPendingOperations = 0;
  // The table changed since it was last stored.
  BITFIELD bScoresDirty : 1 = 0;
  // Hears the online-status message.
  UBroadcastSubscriber* mSubscriber = nullptr;

  void PostInitProperties() override;

  // Without _bUpdate the entry or null. With it the entry holds the better of its score and this
  // one (appended when missing); a change marks the table dirty.
  FGloamHighScoreEntry* FindOrUpdateScore(UBOOL _bUpdate, INT _LeaderboardId, INT _Score, const ANSICHAR* _Text);
  void RequestScore(INT _LeaderboardId, FGloamScoreCallback _Callback, void* _UserData);
  // Ranks 1 to 2000 among the friends, ranks 1 to 100 of the board, and the board's buckets.
  void RequestFriendRankings(INT _LeaderboardId, FGloamRankingCallback _Callback, void* _UserData);
  void RequestTopRankings(INT _LeaderboardId, FGloamRankingCallback _Callback, void* _UserData);
  void RequestBuckets(INT _LeaderboardId, FGloamBucketsCallback _Callback, void* _UserData);
  // Records the score and sends the best one known.
  void SubmitScore(INT _LeaderboardId, INT _Score, const ANSICHAR* _Text, FGloamScoreCallback _Callback,
                   void* _UserData);
  void ResubmitAllScores();
  void ClearScores();
  // The profile's part; FALSE when the archive could not give the table (it is left empty).
  virtual UBOOL SerializeScores(FArchive& _Ar);

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // The online layer when its user-data service is ready; null otherwise.
  static IPlatformOnlineService* GetReadyOnline();

private:
  struct FReadContext;
  struct FSubmitContext;
  static void OnScoreRead(void* _Context, INT _bOk, INT _LeaderboardId, INT _Score, const ANSICHAR* _Data);
  static void OnScoreSubmitted(void* _Context, INT _bOk, INT _LeaderboardId, INT _Score, const ANSICHAR* _Data);
  // A row or the end of a friends' or top-rankings read, for the context's pending list.
  static void OnRankingRow(void* _Context, INT _bOk, INT _LeaderboardId, const ANSICHAR* _PlayerId,
                           const TCHAR* _DisplayName, INT _Score, INT _Rank, const ANSICHAR* _Data);
  static void OnBuckets(void* _Context, INT _bOk, INT _LeaderboardId, INT _Lowest, INT _Highest, INT _Count,
                        const INT* _Counts);
  // One online score operation ended: the profile is saved after the last when the table changed.
  void EndOperation();
  // Appends the caller to the leaderboard's pending record; TRUE when a record was there already.
  // A friends' or top-rankings read: merged into a pending one, or pending with its caller; the
  // online layer to ask, or none when merged or answered as failed.
  static IPlatformOnlineService* StartRankingRead(TArray<FGloamPendingScoreRequest>& _List, INT _LeaderboardId,
                                                  FGloamRankingCallback _Callback, void* _UserData);
  static UBOOL MergeRequest(TArray<FGloamPendingScoreRequest>& _List, INT _LeaderboardId, void* _Callback,
                            void* _UserData);
};
