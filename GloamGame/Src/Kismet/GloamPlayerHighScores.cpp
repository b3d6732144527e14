/*
 * Keeps a local table with the best known score for each leaderboard and brings it in line with
 * the platform's online service. While that service is not ready, score requests are answered from
 * the table, and rankings and buckets with a failure. Reads of the same kind for the same board
 * share one online call through a pending list, and the service's callbacks update the table and
 * answer the waiting callers. Score reads and submissions are counted, so a changed table is saved
 * with the profile when the last one ends. The table is sent again after a load and when the
 * service reports ready.
 */
#include "GloamPlayerHighScores.h"

#include "Broadcast/BroadcastMessage.h"
#include "PlatformManager.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"

#include <cstring>

IMPLEMENT_CLASS(UGloamPlayerHighScores) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mPendingOperations, CPF_Transient);
  PROPERTY_BOOL(bScoresDirty, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

// Allocated for each online read and deleted by the callback that ends it. Owner is a plain
// pointer that the callback dereferences, so the owner must outlive its reads.
struct UGloamPlayerHighScores::FReadContext {
  UGloamPlayerHighScores* Owner = nullptr;
  INT LeaderboardId = 0;
  // A rankings read's pending list.
  TArray<FGloamPendingScoreRequest>* Pending = nullptr;
};

// Submissions are not merged, so each carries its one caller here instead of in a pending list.
struct UGloamPlayerHighScores::FSubmitContext {
  UGloamPlayerHighScores* Owner = nullptr;
  INT LeaderboardId = 0;
  FGloamScoreCallback Callback = nullptr;
  void* UserData = nullptr;
};

namespace {

// Each list holds at most one record for a leaderboard, because callers try MergeRequest before
// adding one; the first match is therefore the only one.
INT FindPending(const TArray<FGloamPendingScoreRequest>& _List, INT _LeaderboardId) {
  for (INT i = 0; i < _List.Num(); ++i) {
    if (_List(i).LeaderboardId == _LeaderboardId) return i;
  }
  return INDEX_NONE;
}

// Without an entry the caller still gets an answer: FALSE, a score of 0 and an empty text, not a
// null one.
void AnswerScore(FGloamScoreCallback _Callback, void* _UserData, INT _LeaderboardId,
                 const FGloamHighScoreEntry* _Entry) {
  if (!_Callback) return;
  if (_Entry) {
    _Callback(_UserData, TRUE, _LeaderboardId, _Entry->Score, _Entry->ScoreText.c_str());
  } else {
    _Callback(_UserData, FALSE, _LeaderboardId, 0, "");
  }
}

}  // namespace

void UGloamPlayerHighScores::PostInitProperties() {
  Super::PostInitProperties();
  // Templates only supply default values and must not listen for messages. An existing subscriber
  // is kept, so a second call does not subscribe twice.
  if (IsTemplate() || mSubscriber) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  if (mSubscriber) mSubscriber->Subscribe(NimbrelMsg_ServiceReady);
}

// The state is checked anew on each call, since the service can come and go. Callers treat null as
// offline, whether the manager, the online player or the user data service is lacking.
IPlatformOnlineService* UGloamPlayerHighScores::GetReadyOnline() {
  UPlatformManager* Manager = GetPlatformManager();
  IPlatformOnlineService* Online = Manager ? Manager->GetOnlinePlayer() : nullptr;
  return Online && Online->CheckServiceState(ONLINESERVICE_UserData) == 1 ? Online : nullptr;
}

// Looks up the board's entry and, when _bUpdate is set, raises or creates it. With _bUpdate the
// result is never null; without it, null means the board is unknown. The pointer leads into
// mScores and holds only until the table grows or is emptied.
FGloamHighScoreEntry* UGloamPlayerHighScores::FindOrUpdateScore(UBOOL _bUpdate, INT _LeaderboardId, INT _Score,
                                                                const ANSICHAR* _Text) {
  FGloamHighScoreEntry* Found = nullptr;
  for (FGloamHighScoreEntry& Entry : mScores) {
    if (Entry.LeaderboardId == _LeaderboardId) {
      Found = &Entry;
      break;
    }
  }
  if (!_bUpdate) return Found;
  if (Found) {
    // Only a higher score replaces the entry, and its text goes with it. With 300 held, 250 or
    // another 300 changes nothing and leaves the table unmarked, while 350 is stored and marks it
    // dirty.
    if (Found->Score >= _Score) return Found;
    Found->Score = _Score;
    Found->ScoreText = _Text ? _Text : "";
  } else {
    // The first score for a board is stored whatever its value, even 0 or a negative one.
    FGloamHighScoreEntry& Entry = mScores(mScores.AddZeroed());
    Entry.LeaderboardId = _LeaderboardId;
    Entry.Score = _Score;
    Entry.ScoreText = _Text ? _Text : "";
    Found = &Entry;
  }
  bScoresDirty = 1;
  return Found;
}

// Adds the caller to a read already under way for this board. FALSE means there is none, and the
// caller has to start one.
UBOOL UGloamPlayerHighScores::MergeRequest(TArray<FGloamPendingScoreRequest>& _List, INT _LeaderboardId,
                                           void* _Callback, void* _UserData) {
  const INT Index = FindPending(_List, _LeaderboardId);
  if (Index == INDEX_NONE) return FALSE;
  // Callbacks are kept as void pointers, so one list must hold one kind of callback only: the
  // function that answers casts them back to that type.
  _List(Index).Callbacks.AddItem(FGloamPendingScoreRequest::FCaller{_Callback, _UserData});
  return TRUE;
}

// Ends one counted score read or submission; each increment of mPendingOperations needs exactly
// one call.
void UGloamPlayerHighScores::EndOperation() {
  --mPendingOperations;
  // Saving waits for the last operation, so a batch of five answers leads to one save instead of
  // five, and to none when no score changed.
  if (mPendingOperations > 0 || !bScoresDirty) return;
  UPlatformManager* Manager = GetPlatformManager();
  if (UPlatformProfileSettings* Profile = Manager ? Manager->GetProfileSettings() : nullptr) Profile->SaveProfile();
}

// -- Score reads --------------------------------------------------------------------------------------

void UGloamPlayerHighScores::RequestScore(INT _LeaderboardId, FGloamScoreCallback _Callback, void* _UserData) {
  // A caller that joins a running read adds no operation to the count, because only one answer
  // will come.
  if (MergeRequest(mPendingScoreReads, _LeaderboardId, (void*)_Callback, _UserData)) return;
  if (IPlatformOnlineService* Online = GetReadyOnline()) {
    // The count and the pending record are set up before the online call, because the answer may
    // arrive inside it; OnScoreRead would otherwise find no one to answer.
    ++mPendingOperations;
    FGloamPendingScoreRequest& Pending = mPendingScoreReads(mPendingScoreReads.AddZeroed());
    Pending.LeaderboardId = _LeaderboardId;
    Pending.Callbacks.AddItem(FGloamPendingScoreRequest::FCaller{(void*)_Callback, _UserData});
    Online->RequestPlayerScore(_LeaderboardId, &OnScoreRead, new FReadContext{this, _LeaderboardId});
    return;
  }
  // Offline, the table answers at once: success if the board has an entry, failure if not.
  AnswerScore(_Callback, _UserData, _LeaderboardId, FindOrUpdateScore(FALSE, _LeaderboardId, 0, nullptr));
}

void UGloamPlayerHighScores::OnScoreRead(void* _Context, INT _bSuccess, INT /*_LeaderboardId*/, INT _Score,
                                         const ANSICHAR* _Text) {
  FReadContext* Context = static_cast<FReadContext*>(_Context);
  UGloamPlayerHighScores* Self = Context->Owner;
  const INT Id = Context->LeaderboardId;
  delete Context;
  // On success the online score is merged into the table. On failure _bSuccess is 0, so this only
  // looks up the local entry, which is then reported as a valid answer.
  const FGloamHighScoreEntry* Entry = Self->FindOrUpdateScore(_bSuccess, Id, _Score, _Text);
  // The answer is copied: a callback may submit and grow the table.
  const UBOOL bHasEntry = Entry != nullptr;
  const FGloamHighScoreEntry Answer = bHasEntry ? *Entry : FGloamHighScoreEntry();
  // Done before the search for callers, so the operation is closed even when no pending record is
  // found.
  Self->EndOperation();
  const INT Index = FindPending(Self->mPendingScoreReads, Id);
  if (Index == INDEX_NONE) return;
  // The callers are copied and the record removed before anyone is called. A callback that asks
  // for the same board then starts a new read, instead of joining one that has already been
  // answered.
  const TArray<FGloamPendingScoreRequest::FCaller> Callers = Self->mPendingScoreReads(Index).Callbacks;
  Self->mPendingScoreReads.Remove(Index);
  for (const FGloamPendingScoreRequest::FCaller& Caller : Callers) {
    AnswerScore((FGloamScoreCallback)Caller.Callback, Caller.UserData, Id, bHasEntry ? &Answer : nullptr);
  }
}

// -- Rankings and buckets -------------------------------------------------------------------------------

IPlatformOnlineService* UGloamPlayerHighScores::StartRankingRead(TArray<FGloamPendingScoreRequest>& _List, INT _LeaderboardId,
                                                                 FGloamRankingCallback _Callback, void* _UserData) {
  // Null tells the caller to start nothing: either the request joined a running read, or it has
  // just been answered. Only a returned service obliges the caller to issue the read for the
  // record added below.
  if (MergeRequest(_List, _LeaderboardId, (void*)_Callback, _UserData)) return nullptr;
  IPlatformOnlineService* Online = GetReadyOnline();
  if (!Online) {
    // The same form as the failure that OnRankingRow passes on: a zero result and no player id.
    if (_Callback) _Callback(_UserData, 0, 0, nullptr, nullptr, 0, 0, nullptr);
    return nullptr;
  }
  FGloamPendingScoreRequest& Pending = _List(_List.AddZeroed());
  Pending.LeaderboardId = _LeaderboardId;
  Pending.Callbacks.AddItem(FGloamPendingScoreRequest::FCaller{(void*)_Callback, _UserData});
  return Online;
}

// Friend and top rankings use separate lists, so both can be read for the same board at the same
// time. The list in the context tells the shared OnRankingRow which of them to close.
void UGloamPlayerHighScores::RequestFriendRankings(INT _LeaderboardId, FGloamRankingCallback _Callback, void* _UserData) {
  if (IPlatformOnlineService* Online = StartRankingRead(mPendingFriendReads, _LeaderboardId, _Callback, _UserData)) {
    Online->RequestFriendRankings(_LeaderboardId, 1, 2000, &OnRankingRow,
                                  new FReadContext{this, _LeaderboardId, &mPendingFriendReads});
  }
}

void UGloamPlayerHighScores::RequestTopRankings(INT _LeaderboardId, FGloamRankingCallback _Callback, void* _UserData) {
  if (IPlatformOnlineService* Online = StartRankingRead(mPendingRankingReads, _LeaderboardId, _Callback, _UserData)) {
    Online->RequestTopRankings(_LeaderboardId, 1, 100, &OnRankingRow, new FReadContext{this, _LeaderboardId, &mPendingRankingReads});
  }
}

// Called once for each row. The context and the pending record live on between rows, and each row
// goes straight to the callers without being stored.
void UGloamPlayerHighScores::OnRankingRow(void* _Context, INT _bOk, INT _LeaderboardId, const ANSICHAR* _PlayerId,
                                          const TCHAR* _DisplayName, INT _Score, INT _Rank, const ANSICHAR* _Data) {
  FReadContext* Context = static_cast<FReadContext*>(_Context);
  TArray<FGloamPendingScoreRequest>& List = *Context->Pending;
  const INT Index = FindPending(List, Context->LeaderboardId);
  // The end mark (or a failure) closes the read: its context and its pending record go.
  const UBOOL bEnd = !_bOk || !_PlayerId;
  TArray<FGloamPendingScoreRequest::FCaller> Callers;
  if (Index != INDEX_NONE) {
    // A copy, because a callback may request this board again while rows are still coming, which
    // adds to the very list being walked.
    Callers = List(Index).Callbacks;
    if (bEnd) List.Remove(Index);
  }
  // Deleted before the callbacks run; nothing below uses the context.
  if (bEnd) delete Context;
  for (const FGloamPendingScoreRequest::FCaller& Caller : Callers) {
    if (auto Callback = (FGloamRankingCallback)Caller.Callback) {
      Callback(Caller.UserData, _bOk, _LeaderboardId, _PlayerId, _DisplayName, _Score, _Rank, _Data);
    }
  }
}

// Works like a score read, but touches neither the table nor the operation count, so it never
// leads to a save.
void UGloamPlayerHighScores::RequestBuckets(INT _LeaderboardId, FGloamBucketsCallback _Callback, void* _UserData) {
  if (MergeRequest(mPendingBucketReads, _LeaderboardId, (void*)_Callback, _UserData)) return;
  IPlatformOnlineService* Online = GetReadyOnline();
  if (!Online) {
    if (_Callback) _Callback(_UserData, 0, _LeaderboardId, 0, 0, 0, nullptr);
    return;
  }
  // Recorded before the request goes out, so that an immediate answer finds its caller.
  FGloamPendingScoreRequest& Pending = mPendingBucketReads(mPendingBucketReads.AddZeroed());
  Pending.LeaderboardId = _LeaderboardId;
  Pending.Callbacks.AddItem(FGloamPendingScoreRequest::FCaller{(void*)_Callback, _UserData});
  Online->RequestScoreBuckets(_LeaderboardId, &OnBuckets, new FReadContext{this, _LeaderboardId});
}

// _Counts is handed on as received and not copied here, so a callback that needs the numbers later
// should take its own copy.
void UGloamPlayerHighScores::OnBuckets(void* _Context, INT _bOk, INT _LeaderboardId, INT _Lowest, INT _Highest, INT _Count,
                                       const INT* _Counts) {
  FReadContext* Context = static_cast<FReadContext*>(_Context);
  UGloamPlayerHighScores* Self = Context->Owner;
  const INT Id = Context->LeaderboardId;
  delete Context;
  const INT Index = FindPending(Self->mPendingBucketReads, Id);
  if (Index == INDEX_NONE) return;
  const TArray<FGloamPendingScoreRequest::FCaller> Callers = Self->mPendingBucketReads(Index).Callbacks;
  // Removed before the callbacks run, so a new request from one of them starts a fresh read.
  Self->mPendingBucketReads.Remove(Index);
  for (const FGloamPendingScoreRequest::FCaller& Caller : Callers) {
    if (auto Callback = (FGloamBucketsCallback)Caller.Callback) Callback(Caller.UserData, _bOk, _LeaderboardId, _Lowest, _Highest, _Count, _Counts);
  }
}

// -- Submissions ------------------------------------------------------------------------------------------

void UGloamPlayerHighScores::SubmitScore(INT _LeaderboardId, INT _Score, const ANSICHAR* _Text,
                                         FGloamScoreCallback _Callback, void* _UserData) {
  // Never null, as updating creates a missing entry. The score is therefore in the table before
  // anything is sent and survives a failed submission.
  const FGloamHighScoreEntry* Entry = FindOrUpdateScore(TRUE, _LeaderboardId, _Score, _Text);
  if (IPlatformOnlineService* Online = GetReadyOnline()) {
    ++mPendingOperations;
    // The best score known goes out, not necessarily the one given.
    const std::string Text = Entry->ScoreText;
    // The text is passed from a local copy, because an answer arriving inside this call may change
    // the table that Entry points into.
    Online->SubmitScore(_LeaderboardId, Entry->Score, Text.c_str(), &OnScoreSubmitted,
                        new FSubmitContext{this, _LeaderboardId, _Callback, _UserData});
    return;
  }
  // Offline, a changed table is saved at once. If operations are still pending, EndOperation saves
  // it when the last one ends.
  if (mPendingOperations == 0 && bScoresDirty) {
    UPlatformManager* Manager = GetPlatformManager();
    if (UPlatformProfileSettings* Profile = Manager ? Manager->GetProfileSettings() : nullptr) Profile->SaveProfile();
  }
  // The caller gets the best score held, which can be higher than the one just given.
  AnswerScore(_Callback, _UserData, _LeaderboardId, FindOrUpdateScore(FALSE, _LeaderboardId, 0, nullptr));
}

// Merges the score the service reports, closes the operation and answers the single caller. The
// context is copied out and deleted first, and the entry is copied because the callback may change
// the table.
void UGloamPlayerHighScores::OnScoreSubmitted(void* _Context, INT _bSuccess, INT /*_LeaderboardId*/, INT _Score,
                                              const ANSICHAR* _Text) {
  FSubmitContext* Context = static_cast<FSubmitContext*>(_Context);
  UGloamPlayerHighScores* Self = Context->Owner;
  const INT Id = Context->LeaderboardId;
  const FGloamScoreCallback Callback = Context->Callback;
  void* UserData = Context->UserData;
  delete Context;
  const FGloamHighScoreEntry* Entry = Self->FindOrUpdateScore(_bSuccess, Id, _Score, _Text);
  const UBOOL bHasEntry = Entry != nullptr;
  const FGloamHighScoreEntry Answer = bHasEntry ? *Entry : FGloamHighScoreEntry();
  Self->EndOperation();
  // A failed submission keeps the local entry and still reports it.
  AnswerScore(Callback, UserData, Id, bHasEntry ? &Answer : nullptr);
}

// Sends the whole table again without callbacks, so the answers only update scores. Does nothing
// while the service is not ready.
void UGloamPlayerHighScores::ResubmitAllScores() {
  IPlatformOnlineService* Online = GetReadyOnline();
  if (!Online) return;
  // A copy: an answer that arrives at once may change the table.
  const TArray<FGloamHighScoreEntry> Entries = mScores;
  for (const FGloamHighScoreEntry& Entry : Entries) {
    // Counted before each call, so an immediate answer has its own operation to end.
    ++mPendingOperations;
    Online->SubmitScore(Entry.LeaderboardId, Entry.Score, Entry.ScoreText.c_str(), &OnScoreSubmitted,
                        new FSubmitContext{this, Entry.LeaderboardId, nullptr, nullptr});
  }
}

// Also drops the dirty mark, so emptying the table does not in itself lead to a save. Pending
// reads stay and can fill it again.
void UGloamPlayerHighScores::ClearScores() {
  mScores.Empty();
  bScoresDirty = 0;
}

// The service's ready message resends the table, which covers scores that were stored while
// offline. A zero payload word or a message without parameters is ignored.
void UGloamPlayerHighScores::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != NimbrelMsg_ServiceReady) return;
  const FBroadcastValue* Value = _Message.GetValue(0);
  if (!Value) return;
  // Any kind of value: the first parameter's payload word.
  INT Word = 0;
  std::memcpy(&Word, Value->Payload, sizeof(Word));
  if (Word != 0) ResubmitAllScores();
}

// -- The profile's part -------------------------------------------------------------------------------------

namespace {

// The engine's string form: a count with the terminator, negative for 16-bit characters. Wide
// characters come back as 8-bit ones, those above 255 as 127. FALSE when the archive cannot hold
// what the count says.
UBOOL LoadScoreText(FArchive& _Ar, std::string& _Text) {
  INT Count = 0;
  _Ar << Count;
  _Text.clear();
  if (_Ar.IsError()) return FALSE;
  const SQWORD Left = _Ar.TotalSize() - _Ar.Tell();
  // Widened to 64 bits before the sign is changed, as the lowest INT has no positive counterpart.
  const SQWORD Units = Count < 0 ? -(SQWORD)Count : (SQWORD)Count;
  // Checked before reading, so a damaged count cannot start a huge loop. A count of -4 means four
  // wide characters and needs 8 bytes, while 4 needs 4 bytes.
  if (Left >= 0 && Units * (Count < 0 ? 2 : 1) > Left) return FALSE;
  for (SQWORD i = 0; i < Units; ++i) {
    INT Char = 0;
    if (Count < 0) {
      WORD Wide = 0;
      _Ar.ByteOrderSerialize(&Wide, sizeof(Wide));
      Char = Wide > 255 ? 127 : Wide;
    } else {
      BYTE Narrow = 0;
      _Ar.Serialize(&Narrow, 1);
      Char = Narrow;
    }
    // The last unit is the terminator: it is read to keep the archive in step but not added. A
    // count of 4 gives three characters.
    if (i + 1 < Units) _Text.push_back((ANSICHAR)Char);
  }
  return !_Ar.IsError();
}

// Writes the form that LoadScoreText reads, always with 8-bit characters. "abc" is stored as the
// count 4 and four bytes with the terminator; an empty text is the count 0 alone.
void SaveScoreText(FArchive& _Ar, const std::string& _Text) {
  INT Count = _Text.empty() ? 0 : (INT)_Text.size() + 1;
  _Ar << Count;
  if (Count > 0) _Ar.Serialize(const_cast<ANSICHAR*>(_Text.c_str()), Count);
}

}  // namespace

// Reads or writes the table in the same order: the number of entries, then the id, score and text
// of each. FALSE means the archive failed; after a failed load the table is empty.
UBOOL UGloamPlayerHighScores::SerializeScores(FArchive& _Ar) {
  // After either direction the table and the stored data agree, so there is nothing left to save.
  bScoresDirty = 0;
  if (!_Ar.IsLoading()) {
    INT Count = mScores.Num();
    _Ar << Count;
    for (FGloamHighScoreEntry& Entry : mScores) {
      _Ar << Entry.LeaderboardId << Entry.Score;
      SaveScoreText(_Ar, Entry.ScoreText);
    }
    return !_Ar.IsError();
  }
  mScores.Empty();
  INT Count = 0;
  _Ar << Count;
  // Each entry takes at least its id, score and text count: a count the profile cannot hold is
  // damage, and a negative one an empty table.
  const SQWORD Left = _Ar.TotalSize() - _Ar.Tell();
  // Three 4-byte values make the 12 bytes. A count of 10 needs at least 120 bytes, so with 100
  // left it is refused before an entry is read. The product is taken in 64 bits, so a large count
  // cannot wrap around.
  if (_Ar.IsError() || (Left >= 0 && (SQWORD)Count * 12 > Left)) {
    _Ar.SetError();
    return FALSE;
  }
  for (INT i = 0; i < Count; ++i) {
    FGloamHighScoreEntry Entry;
    _Ar << Entry.LeaderboardId << Entry.Score;
    if (!LoadScoreText(_Ar, Entry.ScoreText)) {
      _Ar.SetError();
      // Entries read before the damage are dropped too, so a half-loaded table is never used.
      mScores.Empty();
      return FALSE;
    }
    mScores.AddItem(Entry);
  }
  // Brings the service up to date with the loaded scores. If it is not ready yet, this does
  // nothing and the ready message does the work later.
  ResubmitAllScores();
  return TRUE;
}
