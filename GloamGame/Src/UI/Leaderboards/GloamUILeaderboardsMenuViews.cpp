/*
 * Shows leaderboard data as a list of ranked players with details for the selected row, or as a
 * bar graph built from score buckets. The screen calls InitView when it binds its clips and
 * StartLoading before a request, then passes PendingRequest along as the handle. Static callbacks
 * reach the view through the cell's requester and delete the cell when the answer is complete; an
 * abandoned cell has no requester, so late data is dropped. VIEW_Loaded is cleared by StartLoading
 * and set once results or an error are displayed.
 */
#include "Leaderboards/GloamUILeaderboardsMenu.h"

#include "GloamUIGFxCallback.h"
#include "Json.h"
#include "Leaderboards/GloamUILeaderboardsScreenData.h"
#include "UnClassBuilder.h"

#include <algorithm>

IMPLEMENT_CLASS(UGloamUILeaderboardsMenuBaseView) {
  PROPERTY(OwnerScreen, CPF_Transient);
  PROPERTY(LoadingClip, CPF_Transient);
  PROPERTY(ErrorText, CPF_Transient);
  PROPERTY(DataDisplayer, CPF_Transient);
  PROPERTY(ScrollBar, CPF_Transient);
  PROPERTY_INT(ViewFlags, CPF_Transient);
  PROPERTY(EntryCount, CPF_Transient);
}

// mEntries and ListData run in parallel: row N of the movie's provider is described by
// mEntries(N), which is how a selected index finds its details.
IMPLEMENT_CLASS(UGloamUILeaderboardsMenuListView) {
  PROPERTY(mListClip, CPF_Transient);
  PROPERTY(ListData, CPF_Transient);
  PROPERTY(DetailData, CPF_Transient);
  PROPERTY(mEntryDataClass, CPF_Transient);
  PROPERTY(mEntries, CPF_Transient);
  PROPERTY(SelectedRow, CPF_Transient);
  NATIVE(OnSelectedIndexChanged);
  NATIVE(OnListItemClick);
}

IMPLEMENT_CLASS(UGloamUILeaderboardsMenuBucketView) {
  PROPERTY(mBarGraphClip, CPF_Transient);
  PROPERTY(PlayerBar, CPF_Transient);
  PROPERTY(PlayerRanked);
  PROPERTY(PlayerValue);
}

namespace {

void PlayAndStop(UGFxObject* _Clip, const TCHAR* _Label) {
  if (_Clip) _Clip->GotoAndStop(_Label);
}

// The view a cell still names, or null; the cell is not touched.
template <class TView> TView* CellView(void* _Handle) {
  auto* Cell = static_cast<FGloamLeaderboardRequestCell*>(_Handle);
  return Cell ? Cast<TView>(Cell->Requester) : nullptr;
}

}  // namespace

// -- Base view -------------------------------------------------------------------------------------

void UGloamUILeaderboardsMenuBaseView::InitView(UGloamUILeaderboardsMenuBaseScreen* _Owner) {
  OwnerScreen = _Owner;
  LoadingClip = GetObject(TEXT("loading_mc"));
  ErrorText = GetObject(TEXT("errorMessageTxt_mc"));
  ScrollBar = GetObject(TEXT("listScrollBar_mc"));
  if (ErrorText) ErrorText->SetVisible(FALSE);
  ViewFlags &= ~VIEW_Loaded;
  EntryCount = 0;
}

// The displayer stays hidden until there is data. A missing holder clip leaves DataDisplayer null.
void UGloamUILeaderboardsMenuBaseView::AttachDisplayer(const FString& _Symbol) {
  UGFxObject* Holder = GetObject(TEXT("dataDisplayerHolder_mc"));
  DataDisplayer = Holder ? Holder->AttachMovie(_Symbol, TEXT("dataDisplayer_mc"), -1) : nullptr;
  if (DataDisplayer) DataDisplayer->SetVisible(FALSE);
}

// Clears the back pointer without deleting the cell, which is still the handle of a pending
// request; the callback deletes it on the final answer.
void UGloamUILeaderboardsMenuBaseView::AbandonRequest() {
  if (PendingRequest) PendingRequest->Requester = nullptr;
  PendingRequest = nullptr;
}

void UGloamUILeaderboardsMenuBaseView::ReleaseView() {
  LoadingClip = nullptr;
  DataDisplayer = nullptr;
  ScrollBar = nullptr;
  AbandonRequest();
}

void UGloamUILeaderboardsMenuBaseView::BeginDestroy() {
  AbandonRequest();
  Super::BeginDestroy();
}

// With animation just the timeline jumps to its label and SetVisible is not called; without it the
// visibility changes at once. VIEW_Shown is updated either way.
void UGloamUILeaderboardsMenuBaseView::SetViewVisible(UBOOL _bShown, UBOOL _bAnimate) {
  if (_bShown) ViewFlags |= VIEW_Shown;
  else ViewFlags &= ~VIEW_Shown;
  if (_bAnimate) GotoAndPlay(_bShown ? TEXT("_Intro") : TEXT("_Outro"));
  else SetVisible(_bShown);
}

void UGloamUILeaderboardsMenuBaseView::AddContextButtons(TArray<FGloamUIContextAction>& _Actions) {
  FGloamUIContextAction Entry;
  Entry.ActionName = TEXT("LeaderboardsMenu_SwitchView");
  _Actions.AddItem(Entry);
}

void UGloamUILeaderboardsMenuBaseView::StartLoading() {
  if (ErrorText) ErrorText->SetVisible(FALSE);
  PlayAndStop(LoadingClip, TEXT("intro"));
  PlayAndStop(DataDisplayer, TEXT("loading"));
  EntryCount = 0;
  ViewFlags &= ~VIEW_Loaded;
  // Abandoning the old cell before making the new one keeps rows still arriving for the previous
  // board out of the new list.
  AbandonRequest();
  PendingRequest = new FGloamLeaderboardRequestCell{this};
}

// VIEWERROR_None hides the message; a kind without a text key shows an empty one.
void UGloamUILeaderboardsMenuBaseView::ShowError(INT _Kind) {
  if (!ErrorText) return;
  if (_Kind == VIEWERROR_None) {
    ErrorText->SetVisible(FALSE);
    return;
  }
  const TCHAR* Key = _Kind == VIEWERROR_NoData ? TEXT("LeaderboardsError_NoDataFound")
                     : _Kind == VIEWERROR_Server ? TEXT("LeaderboardsError_Server")
                                                 : nullptr;
  ErrorText->SetText(Key && OwnerScreen ? OwnerScreen->LocalizeText(Key) : FString());
  ErrorText->SetVisible(TRUE);
  if (ScrollBar) ScrollBar->SetVisible(FALSE);
}

// -- List view -------------------------------------------------------------------------------------

void UGloamUILeaderboardsMenuListView::InitView(UGloamUILeaderboardsMenuBaseScreen* _Owner) {
  Super::InitView(_Owner);
  AttachDisplayer(_Owner ? _Owner->GetListDisplayerSymbol() : FString());
  // One object is reused for whichever row is selected; UpdateDetails overwrites its fields.
  DetailData = mMoviePlayer ? mMoviePlayer->CreateObject(TEXT("Object")) : nullptr;
  // The owning screen picks the entry class, so that rows can parse and format the fields of its
  // kind of board.
  mEntryDataClass = _Owner ? _Owner->GetScreenDataClass() : nullptr;
  mListClip = GetObject(TEXT("list_mc"));
  SelectedRow = 0;
}

void UGloamUILeaderboardsMenuListView::ReleaseView() {
  Super::ReleaseView();
  mListClip = nullptr;
  ListData = nullptr;
  DetailData = nullptr;
  mEntries.Empty();
}

void UGloamUILeaderboardsMenuListView::SetViewVisible(UBOOL _bShown, UBOOL _bAnimate) {
  Super::SetViewVisible(_bShown, _bAnimate);
  ListenToSelection(_bShown);
  if (mListClip) {
    const FLOAT Focus = _bShown ? 1.f : 0.f;
    // Written once data is loaded. Until then the list keeps the 0 from StartLoading, and
    // OnLoadComplete focuses a shown view.
    if (IsLoaded()) mListClip->SetFloat(TEXT("focused"), Focus);
    mListClip->SetBool(TEXT("focusable"), _bShown);
    if (IsLoaded()) mListClip->SetFloat(TEXT("focused"), Focus);
  }
  // A provider of length 0 has nothing to scroll, so the bar stays hidden even in a shown view.
  if (ScrollBar) ScrollBar->SetVisible(_bShown && (!ListData || ListData->GetFloat(TEXT("length")) > 0.f));
}

void UGloamUILeaderboardsMenuListView::ListenToSelection(UBOOL _bFocused) {
  if (!mListClip) return;
  if (!_bFocused) {
    mListClip->RemoveEventListener(TEXT("listIndexChange"));
    return;
  }
  // The kit hands its listeners the event's name only: the list's own selection is the index.
  FGFxDisplayObject* List = mListClip->GetValue();
  // Repeated calls, such as those from OnFocusGained and the SetViewVisible it makes, must not
  // register a second listener.
  if (!List || List->HasEventListener(L"listIndexChange")) return;
  // The loaded check makes the listener ignore index changes while the list is being filled;
  // OnLoadComplete updates the details itself.
  UGloamUILeaderboardsMenuListView* View = this;
  List->AddEventListener(L"listIndexChange", FGFxValue::MakeFunction(MakeObjectCallback(View, [View](const std::vector<FGFxValue>&) {
                           if (View->mListClip && View->IsLoaded()) View->SelectEntry((INT)View->mListClip->GetFloat(TEXT("selectedIndex")));
                         })));
}

void UGloamUILeaderboardsMenuListView::StartLoading() {
  Super::StartLoading();
  if (mListClip) {
    mListClip->SetFloat(TEXT("focused"), 0.f);
    mListClip->SetBool(TEXT("enabled"), FALSE);
  }
  // Emptied together with the replacement of the provider, to keep entries and rows in step.
  mEntries.Empty();
  ListData = mMoviePlayer ? mMoviePlayer->CreateObject(TEXT("scaleform.clik.data.DataProvider")) : nullptr;
  SelectedRow = -1;
}

void UGloamUILeaderboardsMenuListView::OnSelectedIndexChanged(UGFxObject* _Event) {
  if (!_Event || !IsLoaded()) return;
  SelectEntry((INT)_Event->GetFloat(TEXT("index")));
}

void UGloamUILeaderboardsMenuListView::SelectEntry(INT _Index) {
  SelectedRow = _Index;
  UpdateDetails();
}

void UGloamUILeaderboardsMenuListView::OnListItemClick(UGFxObject* /*_Item*/) {}

void UGloamUILeaderboardsMenuListView::UpdateDetails() {
  if (!DataDisplayer) return;
  // Covers the -1 set while loading and an empty list as well as an index past the last row.
  if (!mEntries.IsValidIndex(SelectedRow)) {
    DataDisplayer->SetVisible(FALSE);
    return;
  }
  if (UGloamUILeaderboardsScreenData* Entry = mEntries(SelectedRow); Entry && DetailData) {
    DetailData->SetString(TEXT("playerName"), Entry->mPlayerName);
    DetailData->SetString(TEXT("playerScore"), Entry->FormatScore());
    DetailData->SetString(TEXT("playerInfo"), Entry->mInfoText);
    // Assigned after the three fields are filled, so the displayer receives a complete record.
    DataDisplayer->SetObject(TEXT("data"), DetailData);
  }
  DataDisplayer->SetVisible(TRUE);
}

// Called once per ranked player and a last time with a null _PlayerId, which ends the list. The
// cell must survive until then, so the row branch returns without deleting it. Rows for an
// abandoned cell are ignored, but its closing call still deletes it.
void UGloamUILeaderboardsMenuListView::OnRankingEntry(void* _Handle, INT _bOk, INT /*_BoardId*/, const ANSICHAR* _PlayerId,
                                                      const TCHAR* _DisplayName, INT _Score, INT _Rank, const ANSICHAR* _Data) {
  auto* Cell = static_cast<FGloamLeaderboardRequestCell*>(_Handle);
  UGloamUILeaderboardsMenuListView* View = CellView<UGloamUILeaderboardsMenuListView>(_Handle);
  if (_PlayerId) {
    if (View) View->AddRankingRow(_DisplayName ? FString(_DisplayName) : FString(), _PlayerId, _Score, _Rank, _Data);
    return;
  }
  if (View) {
    View->OnLoadComplete(_bOk ? TRUE : FALSE);
    // Compared first, so that the cell of a newer request is not forgotten.
    if (View->PendingRequest == Cell) View->PendingRequest = nullptr;
  }
  delete Cell;
}

// Adds a player to mEntries and to the movie's provider under the same index. The early returns
// come before either is changed, so a failed object cannot shift one against the other.
void UGloamUILeaderboardsMenuListView::AddRankingRow(const FString& _DisplayName, const ANSICHAR* _PlayerId, INT _Score,
                                                     INT _Rank, const ANSICHAR* _Data) {
  UGFxObject* Row = mMoviePlayer ? mMoviePlayer->CreateObject(TEXT("Object")) : nullptr;
  if (!Row || !Row->IsValid()) return;
  UClass* EntryClass = mEntryDataClass ? mEntryDataClass : UGloamUILeaderboardsScreenData::StaticClass();
  auto* Entry = Cast<UGloamUILeaderboardsScreenData>(StaticConstructObject(EntryClass, this));
  if (!Entry) return;
  mEntries.AddItem(Entry);
  Entry->mScore = _Score;
  Entry->mPlayerName = _DisplayName;
  Entry->SetPlayerId(_PlayerId);
  // The extra data is optional: text that does not parse, or whose root is not an object, is
  // skipped and the row is still added.
  if (_Data && *_Data) {
    FJsonTokens Tokens;
    if (Tokens.Parse(_Data)) {
      const FJsonValue Root(Tokens, TRUE);
      if (Root.GetType() == JSONTYPE_Object) Entry->FromJson(Root);
    }
  }
  // Formatted after FromJson, so the text can use the fields just parsed.
  if (OwnerScreen) Entry->mInfoText = OwnerScreen->FormatEntryInfo(Entry);
  Row->SetString(TEXT("label"), _DisplayName);
  Row->SetString(TEXT("score"), Entry->FormatScore());
  Row->SetFloat(TEXT("rank"), (FLOAT)_Rank);
  // EntryCount is the next free index: the third player goes to element 2, then the count and the
  // provider's length become 3.
  if (ListData) ListData->SetElement(EntryCount, FASValue::Object(Row));
  ++EntryCount;
  if (ListData) ListData->SetInt(TEXT("length"), EntryCount);
}

// Handles success, failure and empty lists alike; rows received before a failure stay in the list.
// VIEW_Loaded is set near the end, so the listener ignores the index written here and
// UpdateDetails is called directly.
void UGloamUILeaderboardsMenuListView::OnLoadComplete(UBOOL _bOk) {
  SelectedRow = 0;
  if (!_bOk) ShowError(VIEWERROR_Server);
  else if (EntryCount == 0) ShowError(VIEWERROR_NoData);
  if (mListClip) {
    mListClip->SetInt(TEXT("selectedIndex"), SelectedRow);
    if (IsShown()) mListClip->SetFloat(TEXT("focused"), 1.f);
    mListClip->SetObject(TEXT("dataProvider"), ListData);
    mListClip->SetBool(TEXT("enabled"), TRUE);
    mListClip->Invoke(TEXT("validateNow"));
    mListClip->SetVisible(TRUE);
  }
  PlayAndStop(DataDisplayer, TEXT("default"));
  UpdateDetails();
  PlayAndStop(LoadingClip, TEXT("outro"));
  ViewFlags |= VIEW_Loaded;
  if (IsShown() && OwnerScreen) OwnerScreen->RefreshContextActions();
}

// -- Bucket view -----------------------------------------------------------------------------------

void UGloamUILeaderboardsMenuBucketView::InitView(UGloamUILeaderboardsMenuBaseScreen* _Owner) {
  Super::InitView(_Owner);
  AttachDisplayer(_Owner ? _Owner->GetBucketDisplayerSymbol() : FString());
  // BindClips queues this clip and sets its labels right after InitView, so it must be found here.
  mBarGraphClip = GetObject(TEXT("bucketBarGraph_mc"));
}

void UGloamUILeaderboardsMenuBucketView::ReleaseView() {
  Super::ReleaseView();
  mBarGraphClip = nullptr;
}

void UGloamUILeaderboardsMenuBucketView::StartLoading() {
  Super::StartLoading();
  PlayAndStop(mBarGraphClip, TEXT("loading"));
}

void UGloamUILeaderboardsMenuBucketView::SetAxisLabels(const FString& _XMin, const FString& _XMax, const FString& _YMax,
                                                       const FString& _Player) {
  if (!mBarGraphClip) return;
  const std::pair<const TCHAR*, const FString*> Labels[] = {
      {TEXT("labelXMinTxt_mc"), &_XMin}, {TEXT("labelXMaxTxt_mc"), &_XMax}, {TEXT("labelYMaxTxt_mc"), &_YMax}};
  for (const auto& [Name, Text] : Labels)
    if (UGFxObject* Label = mBarGraphClip->GetObject(Name)) Label->SetText(*Text);
  // The player label's text field sits one level deeper than the axis labels, hence two lookups.
  if (UGFxObject* Player = mBarGraphClip->GetObject(TEXT("labelPlayerTxt_mc")))
    if (UGFxObject* Field = Player->GetObject(TEXT("textField_mc"))) Field->SetText(_Player);
}

// The whole result comes in one call, so the cell is deleted here. A null _Counts is passed on as
// zero buckets, which ShowBuckets treats as no data without reading the pointer.
void UGloamUILeaderboardsMenuBucketView::OnBucketsReceived(void* _Handle, INT _bOk, INT /*_BoardId*/, INT _Lowest, INT _Highest,
                                                           INT _Count, const INT* _Counts) {
  auto* Cell = static_cast<FGloamLeaderboardRequestCell*>(_Handle);
  if (!Cell) return;
  UGloamUILeaderboardsMenuBucketView* View = CellView<UGloamUILeaderboardsMenuBucketView>(_Handle);
  Cell->Requester = nullptr;
  if (View) {
    View->ShowBuckets(_bOk ? TRUE : FALSE, _Lowest, _Highest, _Counts ? _Count : 0, _Counts);
    if (View->PendingRequest == Cell) View->PendingRequest = nullptr;
  }
  delete Cell;
}

// Merges buckets at or below 0 into bar 0, spreads the rest over the other bars and scales the
// heights. Failures and empty boards skip that but still reach the closing steps, which end the
// loading state.
void UGloamUILeaderboardsMenuBucketView::ShowBuckets(UBOOL _bOk, INT _Lowest, INT _Highest, INT _Count, const INT* _Counts) {
  UGFxObject* Values = mMoviePlayer ? mMoviePlayer->CreateArray() : nullptr;
  // Trailing empty buckets show nothing.
  INT Count = std::max(_Count, 0);
  while (Count > 0 && _Counts[Count - 1] == 0) --Count;
  // A board whose highest value lies below its lowest has no range to spread the buckets over.
  const UBOOL bHasData = Count > 0 && _Highest >= _Lowest;
  if (!_bOk || !bHasData) {
    ShowError(_bOk ? VIEWERROR_NoData : VIEWERROR_Server);
  } else {
    // When nothing lies above 0 the values are shifted to start at 0, or the merge would swallow
    // them. For -50 to -1 in 5 buckets Offset is 50 and the first upper bound is 10, so none is
    // merged.
    const INT Offset = _Highest > 0 ? 0 : -_Lowest;
    // Computed in 64 bits and capped, since the span of two INTs can exceed an INT. Both ends
    // count: -20 to 79 gives 100.
    const INT Range = (INT)std::min<long long>((long long)_Highest - _Lowest + 1, 0x7FFFFFFF);
    INT BarCount = mBarGraphClip ? (INT)mBarGraphClip->GetFloat(TEXT("barCount")) : 0;
    // Also covers a missing clip, and guarantees that Bars(0) exists.
    if (BarCount <= 0) BarCount = 10;
    EntryCount = BarCount;
    if (mBarGraphClip) mBarGraphClip->SetInt(TEXT("barCount"), BarCount);
    TArray<INT> Bars;
    Bars.AddZeroed(BarCount);
    // The player's bucket, by the score the view holds.
    INT PlayerBucket = -1;
    if (PlayerRanked > 0) PlayerBucket = std::clamp((INT)((long long)PlayerValue * Count / Range), 0, Count);
    // Buckets whose values are all at or below 0 merge into bar 0.
    INT Skipped = 0;
    while (Skipped < Count && _Lowest + Offset + (INT)((long long)Range * (Skipped + 1) / Count) <= 0) Bars(0) += _Counts[Skipped++];
    // For -20 to 79 in 10 buckets the upper bounds run -10, 0, 10 and so on, so two buckets are
    // merged and Rest is 8. With 10 bars, Spread is 9.
    const INT Rest = Count - Skipped;
    // The rest spreads over the bars (beside the merged one when buckets were merged).
    const INT FirstBar = Skipped > 0 ? 1 : 0;
    const INT Spread = BarCount - FirstBar;
    // In that example bucket 2 goes to bar 1, bucket 3 to 1 + 9 / 8 = 2 and bucket 9 to 1 + 63 / 8
    // = 8. With 20 buckets, 10 bars and no merge, buckets 6 and 7 share bar 3.
    auto BarOf = [&](INT _Bucket) { return FirstBar + (INT)((long long)(_Bucket - Skipped) * Spread / std::max(Rest, 1)); };
    for (INT Bucket = Skipped; Bucket < Count; ++Bucket) Bars(BarOf(Bucket)) += _Counts[Bucket];
    // -1 stands for an unranked player, and a merged bucket means bar 0. PlayerBucket can equal
    // Count after the clamp, so it is limited to the last bucket before BarOf.
    if (PlayerBucket < 0) PlayerBar = -1.f;
    else if (PlayerBucket < Skipped) PlayerBar = 0.f;
    else PlayerBar = (FLOAT)std::min(BarOf(std::min(PlayerBucket, Count - 1)), BarCount - 1);
    INT High = 0, Low = Bars(0);
    long long Total = 0;
    for (INT Bar : Bars) {
      High = std::max(High, Bar);
      Low = std::min(Low, Bar);
      Total += Bar;
    }
    // The baseline lies half the spread below the smallest bar, but not below 0, so that similar
    // bars still differ visibly. Bars from 40 to 60 give Base 30 and Span 30, hence heights of
    // 0.33 and 1.
    const INT Base = std::max(Low - (High - Low) / 2, 0);
    // At least 1, so that equal bars do not divide by zero.
    const FLOAT Span = std::max((FLOAT)(High - Base), 1.f);
    for (INT Index = 0; Index < BarCount; ++Index)
      if (Values) Values->SetElement(Index, FASValue::Number((FLOAT)(Bars(Index) - Base) / Span));
    if (mBarGraphClip) mBarGraphClip->SetInt(TEXT("playerBarIndex"), (INT)PlayerBar);
    if (UGFxObject* Region = DataDisplayer ? DataDisplayer->GetObject(TEXT("regionInfoTxt_mc")) : nullptr) {
      const FString Text = OwnerScreen ? OwnerScreen->LocalizeText(TEXT("RegionInfo_TotalPlayers")) : FString();
      Region->SetText(Text.Replace(TEXT("%COUNT"), *FString::Printf(TEXT("%lld"), Total)));
    }
  }
  if (mBarGraphClip) {
    // After an error the array is still empty and replaces the previous board's bars.
    mBarGraphClip->SetObject(TEXT("barValues"), Values);
    mBarGraphClip->GotoAndStop(TEXT("default"));
  }
  if (DataDisplayer) {
    DataDisplayer->GotoAndStop(TEXT("default"));
    DataDisplayer->SetVisible(bHasData && _bOk);
  }
  PlayAndStop(LoadingClip, TEXT("outro"));
  // Set after an error too: it marks a finished request, not the presence of data.
  ViewFlags |= VIEW_Loaded;
}
