// The leaderboard operations of the game service: the player's score, a submission read back,
// the top and the friends' rankings row by row with their players' names, and a board's buckets.
#include "NimbrelSubsystem.h"

#include "Json.h"
#include "NimbrelReplies.h"
#include "PlatformManager.h"
#include "ZOEntity.h"
#include "ZWebServiceClient.h"

#include <string>

namespace {

// One row kept of a ranking reply.
struct FRankingEntry {
  INT LeaderboardId = 0;
  INT Score = 0;
  INT Rank = 0;
  std::string PlayerId;
  // Empty means the row still waits for a name; OnRankingNamesResolved relies on that.
  FString DisplayName;
  std::string Data;
};

// Lives on the heap from NewRankingRequest on and travels as the untyped context of the service
// reply and then of the name lookup. DeliverRankings, a failed EndRankings or Orphaned frees it.
struct FRankingRequest {
  FOnlineRankingCallback Callback = nullptr;
  void* UserData = nullptr;
  TArray<FRankingEntry> Entries;
  // One id for each entry, in row order, repeated players included.
  TArray<FString> NameIds;
  // The window of ranks to keep, FirstRank included and EndRank not: first rank 11 with a count of
  // 10 keeps 11 to 20.
  INT FirstRank = 0;
  INT EndRank = 0;
  // The first entry that may still lack a name.
  INT NameCursor = 0;
};

struct FScoreRequest;
typedef void (*FScoreReplyRoutine)(FScoreRequest* _Request, const ZRequestResult& _Result, ZWebServiceClient* _Client);

// The context of both a score read and a submission; Reply decides which of the two ScoreCallback
// finishes. It is filled by position in braces, so a field added in the middle shifts the values
// at each place that makes one.
struct FScoreRequest {
  // The address of the subsystem's field, not the client itself, so a reply sees whether the
  // client has changed since the request went out. It must not be followed once the subsystem is
  // gone, which is why ScoreCallback asks Orphaned first.
  ZWebServiceClient** ReadyClient = nullptr;
  INT LeaderboardId = 0;
  FScoreReplyRoutine Reply = nullptr;
  FOnlineScoreCallback Callback = nullptr;
  void* UserData = nullptr;
};

struct FBucketRequest {
  FOnlineBucketsCallback Callback = nullptr;
  void* UserData = nullptr;
};

// Lets a bucket callback with no counts still receive a pointer it can read, beside a count of 0.
const INT ZeroCount = 0;

// Each reply handler gives its result back once, and only after it has read or copied what it
// needs from the client's cached objects.
void Release(const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  if (_Client) _Client->ReleaseResult(_Result.mRequestId);
}

// Looks at the error code alone. A status of 204 passes as success, so the ranking and bucket
// replies test for it themselves.
UBOOL Succeeded(const ZRequestResult& _Result) { return _Result.mErrorCode == 0; }

ZOEntity* ReplyEntity(const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  return _Client && Succeeded(_Result) ? _Client->GetCachedObjects()->GetEntity(_Result.mRequestId, nullptr) : nullptr;
}

// Reports failure as 0 with score 0 and an empty text. It does not free the request; that stays
// with the caller.
void FailScore(FScoreRequest* _Request) {
  if (_Request->Callback) _Request->Callback(_Request->UserData, 0, _Request->LeaderboardId, 0, "");
}

void OnScoreReply(FScoreRequest* _Request, const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  // A reply that succeeded but holds no entity also counts as a failure. The data text is a local,
  // so the callback must copy it if it wants to keep it.
  if (ZOEntity* Entity = ReplyEntity(_Result, _Client)) {
    const INT Score = ReplyInt(Entity, "i32_score");
    const FString Data = ReplyText(Entity, "s_data");
    if (_Request->Callback) _Request->Callback(_Request->UserData, 1, _Request->LeaderboardId, Score, *Data);
  } else {
    FailScore(_Request);
  }
}

void SendScoreRead(FScoreRequest* _Request);

void OnScoreSubmitted(FScoreRequest* _Request, const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  // The read goes out only when the client that answered is still the ready one. It gets a request
  // of its own, since ScoreCallback frees this one on return; the game's callback then runs once,
  // when the read ends.
  if (Succeeded(_Result) && _Client && _Client == *_Request->ReadyClient) {
    // The score the service keeps is read back, not the one sent.
    SendScoreRead(new FScoreRequest{_Request->ReadyClient, _Request->LeaderboardId, &OnScoreReply, _Request->Callback,
                                    _Request->UserData});
  } else {
    FailScore(_Request);
  }
}

// A handler of a request of a subsystem that is gone only frees what the request holds.
template <class TRequest>
bool Orphaned(TRequest* _Request, const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  // True means that the request and the result are both gone and the handler must return at once.
  // The game's callback is not called in that case.
  if (FNimbrelSubsystem::Get()) return false;
  delete _Request;
  Release(_Result, _Client);
  return true;
}

void ScoreCallback(void* _UserData, const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  FScoreRequest* Request = static_cast<FScoreRequest*>(_UserData);
  if (Orphaned(Request, _Result, _Client)) return;
  // The reply routine must not free the request, as that happens here. The result goes last
  // because the routine still reads the entity from it.
  Request->Reply(Request, _Result, _Client);
  delete Request;
  Release(_Result, _Client);
}

// Takes over the request. Without a ready client the callback runs before this returns and the
// request is freed here; otherwise ScoreCallback frees it.
void SendScoreRead(FScoreRequest* _Request) {
  ZWebServiceClient* Client = *_Request->ReadyClient;
  if (!Client) {
    FailScore(_Request);
    delete _Request;
    return;
  }
  UPlatformManager* Platform = FNimbrelSubsystem::Get() ? FNimbrelSubsystem::Get()->GetPlatform() : nullptr;
  ZWebServiceOperation Operation("GetScoreByChallenge");
  Operation.AddParameter("s_playerid", Platform ? *Platform->GetOnlinePlayerId() : "");
  Operation.AddParameter("i32_lbid", (int32_t)_Request->LeaderboardId);
  Client->ExecuteServiceOperation(&Operation, {_Request, &ScoreCallback});
}

// ---- rankings ----

void DeliverRankings(FRankingRequest* _Request) {
  if (FOnlineRankingCallback Callback = _Request->Callback) {
    for (const FRankingEntry& Entry : _Request->Entries) {
      // The pointers lead into the request, which is deleted below, so they hold only during the
      // call.
      Callback(_Request->UserData, 1, Entry.LeaderboardId, Entry.PlayerId.c_str(), *Entry.DisplayName, Entry.Score,
               Entry.Rank, Entry.Data.c_str());
    }
    // A null player id with success marks the end, so three rows make four calls and an empty
    // ranking makes one.
    Callback(_Request->UserData, 1, 0, nullptr, nullptr, 0, 0, nullptr);
  }
  delete _Request;
}

void OnRankingNamesResolved(void* _UserData, const TCHAR* _PlayerId, const TCHAR* _Name) {
  FRankingRequest* Request = static_cast<FRankingRequest*>(_UserData);
  // A null id says that no more answers follow; the request is delivered and freed, names or not.
  if (!_PlayerId) {
    DeliverRankings(Request);
    return;
  }
  TArray<FRankingEntry>& Entries = Request->Entries;
  // One name per answer: rows of one player take theirs in row order.
  for (INT i = Request->NameCursor; i < Entries.Num(); ++i) {
    // With rows A, B, A, the answer B fills the second row and the cursor stays at 0. The next A
    // fills the first row and moves the cursor to 2, and the last A fills the third. A row given
    // an empty name still counts as waiting.
    if (Entries(i).PlayerId == _PlayerId && Entries(i).DisplayName.IsEmpty()) {
      Entries(i).DisplayName = FString(_Name ? _Name : TEXT(""));
      break;
    }
  }
  while (Request->NameCursor < Entries.Num() && !Entries(Request->NameCursor).DisplayName.IsEmpty()) ++Request->NameCursor;
}

// The end of a ranking reply's rows.
void EndRankings(FRankingRequest* _Request, UBOOL _bOk) {
  // Failure makes a single call with 0 and a null player id, and no rows before it.
  if (!_bOk) {
    if (_Request->Callback) _Request->Callback(_Request->UserData, 0, 0, nullptr, nullptr, 0, 0, nullptr);
    delete _Request;
    return;
  }
  FNimbrelSubsystem* Subsystem = FNimbrelSubsystem::Get();
  UPlatformManager* Platform = Subsystem ? Subsystem->GetPlatform() : nullptr;
  // With nobody to ask or nothing to name, the rows go out at once with empty names.
  if (!Platform || _Request->Entries.Num() == 0) {
    DeliverRankings(_Request);
    return;
  }
  _Request->NameIds.Empty();
  // Repeated ids stay in the list, because each answer names only one row.
  for (const FRankingEntry& Entry : _Request->Entries) _Request->NameIds.AddItem(FString(Entry.PlayerId.c_str()));
  _Request->NameCursor = 0;
  // A copy: the request may be delivered and freed inside the call.
  const TArray<FString> Ids = _Request->NameIds;
  // The request belongs to the lookup from here on and must not be touched after this call.
  Platform->ResolvePlayerNames(Ids, &OnRankingNamesResolved, _Request);
}

void OnRankingRow(FRankingRequest* _Request, const FRankingEntry& _Row) {
  // The friends' request sends no range, so this is where its reply is cut to the ranks the caller
  // asked for.
  if (_Row.Rank < _Request->FirstRank || _Row.Rank >= _Request->EndRank) return;
  _Request->Entries.AddItem(_Row);
}

void OnRankingsReply(void* _UserData, const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  FRankingRequest* Request = static_cast<FRankingRequest*>(_UserData);
  if (Orphaned(Request, _Result, _Client)) return;
  // A failed reply or a status of 204 leaves no collection and so no rows. EndRankings then tells
  // the two apart by the error code: 204 ends as an empty success.
  ZOEntityCollection* Reply = _Client && Succeeded(_Result) && _Result.mStatusCode != 204
                                  ? _Client->GetCachedObjects()->GetCollection(_Result.mRequestId, nullptr)
                                  : nullptr;
  for (uint64_t i = 0; Reply && i < Reply->GetCount(); ++i) {
    ZOEntity* Entity = Reply->GetEntity(i);
    if (!Entity) continue;
    FRankingEntry Row;
    Row.LeaderboardId = ReplyInt(Entity, "i32_lbid");
    Row.Score = ReplyInt(Entity, "i32_score");
    Row.Rank = ReplyInt(Entity, "i32_rank");
    // The id is kept as the service wrote it, since it goes to the name lookup and is compared
    // with the ids that come back. The data below has its escapes undone for the game.
    Row.PlayerId = ReplyRawText(Entity, "s_playerid").GetStdString();
    Row.Data = ReplyText(Entity, "s_data").GetStdString();
    OnRankingRow(Request, Row);
  }
  // The rows are copied: the reply can go before the names come.
  Release(_Result, _Client);
  EndRankings(Request, Succeeded(_Result));
}

FRankingRequest* NewRankingRequest(INT _FirstRank, INT _Count, FOnlineRankingCallback _Callback, void* _UserData) {
  FRankingRequest* Request = new FRankingRequest;
  Request->Callback = _Callback;
  Request->UserData = _UserData;
  Request->FirstRank = _FirstRank;
  Request->EndRank = _FirstRank + _Count;
  return Request;
}

// ---- buckets ----

void OnBucketsReply(void* _UserData, const ZRequestResult& _Result, ZWebServiceClient* _Client) {
  FBucketRequest* Request = static_cast<FBucketRequest*>(_UserData);
  if (Orphaned(Request, _Result, _Client)) return;
  // There are three outcomes: an entity gives the board's numbers, success without one gives 1
  // with zeros and a null list, and an error gives 0 with the same.
  ZOEntity* Entity = _Result.mStatusCode != 204 ? ReplyEntity(_Result, _Client) : nullptr;
  if (Entity) {
    const INT Board = ReplyInt(Entity, "i32_lbid");
    const INT Lowest = ReplyInt(Entity, "i32_minscore");
    const INT Highest = ReplyInt(Entity, "i32_maxscore");
    const FString List = ReplyRawText(Entity, "s_bucketlist");
    // The counts live on the heap for as long as the callback runs: the reply sizes them.
    TArray<INT> Counts;
    FJsonTokens Tokens;
    // The list is JSON text inside a text member: "[3,0,5]" gives three counts. Text that does not
    // parse, or is not an array, gives none, yet the board and its score limits are still
    // delivered as a success.
    if (List.Len() && Tokens.Parse(*List)) {
      const FJsonValue Root(Tokens, TRUE);
      if (Root.GetType() == JSONTYPE_Array) {
        // The first element's token follows the array's own; Next then steps from element to
        // element.
        FJsonValue Element(Tokens, TRUE, Root.GetIndex() + 1);
        for (INT i = 0; i < Root.GetCount(); ++i, Element = Element.Next()) Counts.AddItem(Element.GetInt());
      }
    }
    if (Request->Callback)
      Request->Callback(Request->UserData, 1, Board, Lowest, Highest, Counts.Num(), Counts.Num() ? Counts.GetData() : &ZeroCount);
  } else if (Request->Callback) {
    Request->Callback(Request->UserData, Succeeded(_Result) ? 1 : 0, 0, 0, 0, 0, nullptr);
  }
  delete Request;
  Release(_Result, _Client);
}

}  // namespace

// Needs no test for a client here: SendScoreRead makes it and fails the request itself.
// SubmitScore likewise leaves the test to its sender.
void FNimbrelSubsystem::RequestPlayerScore(INT _LeaderboardId, FOnlineScoreCallback _Callback, void* _UserData) {
  WebOp_GetScoreByChallenge(&mReadyClient, _LeaderboardId, _Callback, _UserData);
}

void FNimbrelSubsystem::SubmitScore(INT _LeaderboardId, INT _Score, const ANSICHAR* _Data, FOnlineScoreCallback _Callback,
                                    void* _UserData) {
  WebOp_UpdateScoreByChallenge(&mReadyClient, _LeaderboardId, _Score, _Data, _Callback, _UserData);
}

void FNimbrelSubsystem::RequestTopRankings(INT _LeaderboardId, INT _FirstRank, INT _Count, FOnlineRankingCallback _Callback,
                                           void* _UserData) {
  // This test must come before the request is made: WebOp_GetTopRankings uses the client without
  // checking it, and the base class takes only the callback, so a request made earlier would have
  // no owner.
  if (!mReadyClient) {
    IPlatformOnlineService::RequestTopRankings(_LeaderboardId, _FirstRank, _Count, _Callback, _UserData);
    return;
  }
  WebOp_GetTopRankings(&mReadyClient, _LeaderboardId, _FirstRank, _Count, NewRankingRequest(_FirstRank, _Count, _Callback, _UserData));
}

void FNimbrelSubsystem::RequestFriendRankings(INT _LeaderboardId, INT _FirstRank, INT _Count,
                                              FOnlineRankingCallback _Callback, void* _UserData) {
  // The same order matters here, as the friends' sender does not check the client either.
  if (!mReadyClient) {
    IPlatformOnlineService::RequestFriendRankings(_LeaderboardId, _FirstRank, _Count, _Callback, _UserData);
    return;
  }
  WebOp_GetFriendsScoresByChallenge(&mReadyClient, _LeaderboardId, NewRankingRequest(_FirstRank, _Count, _Callback, _UserData));
}

void FNimbrelSubsystem::RequestScoreBuckets(INT _LeaderboardId, FOnlineBucketsCallback _Callback, void* _UserData) {
  // The buckets' sender also relies on this test.
  if (!mReadyClient) {
    IPlatformOnlineService::RequestScoreBuckets(_LeaderboardId, _Callback, _UserData);
    return;
  }
  WebOp_GetLeaderboardBuckets(&mReadyClient, _LeaderboardId, _Callback, _UserData);
}

void FNimbrelSubsystem::WebOp_GetScoreByChallenge(ZWebServiceClient** _ReadyClient, INT _LeaderboardId,
                                                  FOnlineScoreCallback _Callback, void* _UserData) {
  SendScoreRead(new FScoreRequest{_ReadyClient, _LeaderboardId, &OnScoreReply, _Callback, _UserData});
}

void FNimbrelSubsystem::WebOp_UpdateScoreByChallenge(ZWebServiceClient** _ReadyClient, INT _LeaderboardId, INT _Score,
                                                     const ANSICHAR* _Data, FOnlineScoreCallback _Callback,
                                                     void* _UserData) {
  // OnScoreSubmitted as the reply makes this a submission; on success it starts the read whose
  // result the game receives.
  FScoreRequest* Request = new FScoreRequest{_ReadyClient, _LeaderboardId, &OnScoreSubmitted, _Callback, _UserData};
  ZWebServiceClient* Client = *_ReadyClient;
  if (!Client) {
    FailScore(Request);
    delete Request;
    return;
  }
  UPlatformManager* Platform = GetPlatform();
  ZWebServiceOperation Operation("UpdateScoreByChallenge");
  Operation.AddParameter("s_playerid", Platform ? *Platform->GetOnlinePlayerId() : "");
  Operation.AddParameter("i32_lbid", (int32_t)_LeaderboardId);
  Operation.AddParameter("i32_score", (int32_t)_Score);
  const std::string Body = _Data ? _Data : "";
  // The size counts the closing zero, so the data "abc" makes a body of 4 bytes and null data a
  // body of 1.
  Operation.SetBody(Body.c_str(), Body.size() + 1, true);
  Client->ExecuteServiceOperation(&Operation, {Request, &ScoreCallback});
}

void FNimbrelSubsystem::WebOp_GetTopRankings(ZWebServiceClient** _ReadyClient, INT _LeaderboardId, INT _FirstRank,
                                             INT _Count, void* _Request) {
  ZWebServiceOperation Operation("GetTopRankings");
  Operation.AddParameter("i32_lbid", (int32_t)_LeaderboardId);
  // Ranks count from 1 but the service's start from 0: first rank 11 asks from 10, and a first
  // rank of 0 or less asks from 0.
  Operation.AddParameter("i32_start", (int32_t)(_FirstRank > 0 ? _FirstRank - 1 : 0));
  Operation.AddParameter("i32_range", (int32_t)_Count);
  (*_ReadyClient)->ExecuteServiceOperation(&Operation, {_Request, &OnRankingsReply});
}

void FNimbrelSubsystem::WebOp_GetFriendsScoresByChallenge(ZWebServiceClient** _ReadyClient, INT _LeaderboardId,
                                                          void* _Request) {
  TArray<FString> Ids;
  UPlatformManager* Platform = GetPlatform();
  if (Platform) Platform->GetOnlineFriends(Ids);
  const FString Own = Platform ? Platform->GetOnlinePlayerId() : FString();
  // The player is ranked among the friends, so the own id is added unless the list already has it.
  if (Own.Len() && Ids.FindItemIndex(Own) == INDEX_NONE) Ids.AddItem(Own);
  // With no ids nothing is sent: the caller gets the end call as a success before this returns,
  // and the request is freed.
  if (Ids.Num() == 0) {
    EndRankings(static_cast<FRankingRequest*>(_Request), TRUE);
    return;
  }
  std::string Body;
  // Every id is followed by a comma, the last one too: 7 and 9 make "7,9,", sent as 5 bytes with
  // the closing zero.
  for (const FString& Id : Ids) Body += Id.GetStdString() + ",";
  ZWebServiceOperation Operation("GetFriendsScoresByChallenge");
  Operation.AddParameter("i32_lbid", (int32_t)_LeaderboardId);
  Operation.SetBody(Body.c_str(), Body.size() + 1, true);
  (*_ReadyClient)->ExecuteServiceOperation(&Operation, {_Request, &OnRankingsReply});
}

void FNimbrelSubsystem::WebOp_GetLeaderboardBuckets(ZWebServiceClient** _ReadyClient, INT _LeaderboardId,
                                                    FOnlineBucketsCallback _Callback, void* _UserData) {
  // The client must not be null here. The request made below is freed by OnBucketsReply, which
  // also calls the game back.
  ZWebServiceOperation Operation("GetLeaderboardBuckets");
  Operation.AddParameter("i32_lbid", (int32_t)_LeaderboardId);
  (*_ReadyClient)->ExecuteServiceOperation(&Operation, {new FBucketRequest{_Callback, _UserData}, &OnBucketsReply});
}
