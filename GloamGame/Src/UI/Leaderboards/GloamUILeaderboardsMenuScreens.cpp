/*
 * Drives the leaderboard menu screens: a base screen owns three views (friends, top hundred,
 * global buckets), and derived screens choose the board id. BindClips finds the clips, main
 * widgets then report through deferred calls, and once three are counted OnDeferredCall shows the
 * screen, opens view 0 and requests data. A request has two stages: the own score is asked for
 * first, and its answer starts the view requests. Request cells point back to their requester;
 * abandoning one clears that pointer, and the callback deletes the cell. Changing a category
 * updates mBoardId and requests again.
 */
#include "Leaderboards/GloamUILeaderboardsMenu.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamChallengeModeManager.h"
#include "GloamChallengeModeSettings.h"
#include "GloamGameFlow.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "GloamOnlineMonitorUI.h"
#include "GloamUIChallengeMode.h"
#include "Kismet/GloamPlayerHighScores.h"
#include "Leaderboards/GloamUILeaderboardsScreenData.h"
#include "Menus/GloamUIMenu.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUILeaderboardsMenuBaseScreen) {
  PROPERTY(mViews, CPF_Transient);
  PROPERTY(CurrentView, CPF_Transient);
  PROPERTY(mWidgetsReady, CPF_Transient);
  PROPERTY(mTitleClip, CPF_Transient);
  PROPERTY(mCategory1Clip, CPF_Transient);
  PROPERTY(mCategory2Clip, CPF_Transient);
  PROPERTY(mBoardId, CPF_Transient);
  PROPERTY(mOwnScore, CPF_Transient);
  PROPERTY_INT(mOwnScoreFlags, CPF_Transient);
  PROPERTY(mOnlineMonitor, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
  NATIVE(OnButtonClick);
  NATIVE(OnOnlineMonitorResultReceived);
}
IMPLEMENT_CLASS(UGloamUILeaderboardsMenuChallengeScreen) {}
IMPLEMENT_CLASS(UGloamUILeaderboardsMenuCustomHardestModeScreen) { PROPERTY(mFinalMissionName, CPF_Config); }
// The conditions use consecutive board ids starting at mBaseBoardId; mCurrentCondition is the
// offset added to it.
IMPLEMENT_CLASS(UGloamUILeaderboardsMenuCrellinDLCScreen) {
  PROPERTY(mConditionNames, CPF_Transient);
  PROPERTY(mCurrentCondition, CPF_Transient);
  PROPERTY(mBaseBoardId, CPF_Transient);
  PROPERTY(mHeistMissionName, CPF_Config);
}

namespace {

// Shared by the polling in UpdateScreen, the button events in HandleAction and the broadcasts in
// OnMessage, so these input paths react to the same name.
const TCHAR* const SwitchViewAction = TEXT("LeaderboardsMenu_SwitchView");

// Takes a void* context so that the entry formatters can call back into a screen. The cast is
// unchecked: _Screen must point to a UGloamUIMenuScreen.
FString Localize(void* _Screen, const TCHAR* _Key) { return static_cast<UGloamUIMenuScreen*>(_Screen)->LocalizeText(_Key); }

// The running game info's flow and challenge manager when it has a manager, else the defaults'.
void GetStatisticsSources(const UGloamGameFlow*& _OutFlow, const UGloamChallengeModeManager*& _OutManager) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  // Without a manager even a running game is replaced by the class defaults, so that flow and
  // manager are not mixed from two sources.
  if (!Game || !Game->ChallengeModeManager) {
    Game = AGloamGameInfo::StaticClass()->GetDefaultObject<AGloamGameInfo>();
    _OutManager = UGloamChallengeModeManager::StaticClass()->GetDefaultObject<UGloamChallengeModeManager>();
  } else {
    _OutManager = Game->ChallengeModeManager;
  }
  _OutFlow = Game ? Game->mGameFlow : nullptr;
}

// The board of the named entry of a flow list; FALSE when there is none.
UBOOL FindBoardOfEntry(UGloamGameFlow::EEntryCategory _Category, FName _Name, INT& _OutBoardId) {
  const UGloamGameFlow* Flow = nullptr;
  const UGloamChallengeModeManager* Manager = nullptr;
  GetStatisticsSources(Flow, Manager);
  FGloamGameFlowEntry Entry;
  // On FALSE _OutBoardId is left as it was, so callers keep the id they had before the lookup.
  if (!Flow || _Name.IsNone() || !UGloamGameFlow::FindEntryByName(_Name, Flow->mEntryLists[_Category], Entry)) return FALSE;
  // The name hash of an entry doubles as its board id; the challenge table follows the same rule.
  _OutBoardId = Entry.NameHash;
  return TRUE;
}

INT FindNoCase(const TArray<FString>& _List, const FString& _Text) {
  for (INT Index = 0; Index < _List.Num(); ++Index)
    if (_List(Index).Equals(_Text)) return Index;
  return INDEX_NONE;
}

// Adds _Count after the first remainder because C++ keeps the sign of a negative operand: Wrap(-1,
// 5) is (-1 + 5) % 5 = 4, and Wrap(5, 5) is 0. A count of 0 returns early to avoid dividing by
// zero.
INT Wrap(INT _Index, INT _Count) { return _Count > 0 ? ((_Index % _Count) + _Count) % _Count : 0; }

}  // namespace

// -- Category table --------------------------------------------------------------------------------

void FGloamLeaderboardCategoryTable::AddEntry(const FString& _GroupName, const FString& _EntryName, INT _BoardId) {
  // Entry names are stored once and shared by the groups, so an equal NameIndex means the same
  // name. Adding (A, X, 1), (A, Y, 2) and (B, Y, 3) gives the names X and Y, with indexes 0 and 1
  // in group A and 1 in group B.
  INT NameIndex = FindNoCase(EntryNames, _EntryName);
  if (NameIndex == INDEX_NONE) NameIndex = EntryNames.AddItem(_EntryName);
  const FEntry Entry{NameIndex, _BoardId};
  const INT Group = FindNoCase(GroupNames, _GroupName);
  if (Group != INDEX_NONE) {
    Groups(Group).AddItem(Entry);
    return;
  }
  // GroupNames and Groups are parallel arrays, so both must grow together.
  GroupNames.AddItem(_GroupName);
  TArray<FEntry> NewGroup;
  NewGroup.AddItem(Entry);
  Groups.AddItem(NewGroup);
}

// Moves to the neighbouring group, wrapping at the ends, and tries to keep the entry name: from Y
// in group A it looks for Y in group B and falls back to entry 0. FALSE means there are fewer than
// two groups and no reload is needed.
UBOOL FGloamLeaderboardCategoryTable::ScrollGroup(INT _Direction) {
  if (!HasGroups() || Groups.Num() <= 1) return FALSE;
  const FEntry* Current = GetCurrent();
  // Read before CurrentGroup moves, because GetCurrent depends on it.
  const INT NameIndex = Current ? Current->NameIndex : INDEX_NONE;
  CurrentGroup = Wrap(CurrentGroup + (_Direction < 0 ? -1 : 1), Groups.Num());
  CurrentEntry = 0;
  const TArray<FEntry>& Group = Groups(CurrentGroup);
  for (INT Index = 0; Index < Group.Num(); ++Index) {
    if (Group(Index).NameIndex == NameIndex) {
      CurrentEntry = Index;
      break;
    }
  }
  return TRUE;
}

UBOOL FGloamLeaderboardCategoryTable::ScrollEntry(INT _Direction) {
  if (!HasGroups() || !Groups.IsValidIndex(CurrentGroup) || Groups(CurrentGroup).Num() < 2) return FALSE;
  CurrentEntry = Wrap(CurrentEntry + (_Direction < 0 ? -1 : 1), Groups(CurrentGroup).Num());
  return TRUE;
}

// Takes the first entry with this id. Without a match the current position stays unchanged.
UBOOL FGloamLeaderboardCategoryTable::SelectBoard(INT _BoardId) {
  for (INT Group = 0; Group < Groups.Num(); ++Group) {
    for (INT Index = 0; Index < Groups(Group).Num(); ++Index) {
      if (Groups(Group)(Index).BoardId == _BoardId) {
        CurrentGroup = Group;
        CurrentEntry = Index;
        return TRUE;
      }
    }
  }
  return FALSE;
}

// Null when either index is out of range, as in an empty table. The pointer refers into Groups, so
// adding entries can invalidate it.
const FGloamLeaderboardCategoryTable::FEntry* FGloamLeaderboardCategoryTable::GetCurrent() const {
  if (!Groups.IsValidIndex(CurrentGroup) || !Groups(CurrentGroup).IsValidIndex(CurrentEntry)) return nullptr;
  return &Groups(CurrentGroup)(CurrentEntry);
}

// -- Base screen -----------------------------------------------------------------------------------

void UGloamUILeaderboardsMenuBaseScreen::PostInitProperties() {
  Super::PostInitProperties();
  // Templates do not subscribe, and an existing subscriber is kept rather than replaced.
  if (IsTemplate() || mSubscriber) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  mSubscriber->Subscribe(BROADCAST_UIMenuInput);
}

void UGloamUILeaderboardsMenuBaseScreen::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (UGloamUILeaderboardsMenuBaseView* View : mViews)
    if (View) _Objects.AddItem(View);
}

// -1 means no particular board was asked for; it also results from screen data of another class.
void UGloamUILeaderboardsMenuBaseScreen::SetScreenData(UObject* _ScreenData) {
  mBoardId = -1;
  if (auto* Data = Cast<UGloamUILeaderboardsScreenData>(_ScreenData)) mBoardId = Data->mLeaderboardId;
}

// The order matters: InitView fills mBarGraphClip, so queueing that clip and setting the axis
// labels must follow the loop. Derived screens call this first because their category setup uses
// the clips bound here.
void UGloamUILeaderboardsMenuBaseScreen::BindClips() {
  BindHeaderClips();
  mTitleClip = GetScreenClip(TEXT("viewTitleTxt_mc"));
  mCategory1Clip = GetScreenClip(TEXT("category1Txt_mc"));
  mCategory2Clip = GetScreenClip(TEXT("category2Txt_mc"));
  if (ContentClip) ContentClip->SetFunction(TEXT("onButtonClicked_CPP"), this, FName(TEXT("OnButtonClick")));
  const TCHAR* const Clips[NumViews] = {TEXT("viewFriends_mc"), TEXT("viewTopHundred_mc"), TEXT("viewGlobal_mc")};
  for (INT Index = 0; Index < NumViews; ++Index) {
    // Slots 0 and 1 are lists and slot 2 is the bucket view; WidgetInitialized and RequestViews
    // rely on this order.
    UClass* ViewClass = Index < 2 ? UGloamUILeaderboardsMenuListView::StaticClass() : UGloamUILeaderboardsMenuBucketView::StaticClass();
    UGFxObject* Clip = ContentClip ? ContentClip->GetObject(Clips[Index], ViewClass) : nullptr;
    // A clip of another class becomes null instead of being cast blindly. A null slot keeps
    // AreViewsReady FALSE, so nothing is requested.
    mViews[Index] = Clip && Clip->IsA(ViewClass) ? static_cast<UGloamUILeaderboardsMenuBaseView*>(Clip) : nullptr;
  }
  for (UGloamUILeaderboardsMenuBaseView* View : mViews)
    if (View) View->InitView(this);
  auto* Global = Cast<UGloamUILeaderboardsMenuBucketView>(mViews[2]);
  if (Menu && Global) Menu->QueueDeferredCall(this, Global->mBarGraphClip);
  if (Global)
    Global->SetAxisLabels(LocalizeText(TEXT("BarGraph_XMinLabel")), LocalizeText(TEXT("BarGraph_XMaxLabel")),
                          LocalizeText(TEXT("BarGraph_YMaxLabel")), LocalizeText(TEXT("BarGraph_PlayerLabel")));
  if (UPlatformManager* Platform = GetPlatformManager()) Platform->MarkOnlineReported();
}

// Matches the two list views; BindClips queues the graph clip itself. Widgets are compared by
// their movie value rather than by wrapper pointer. The deferred call ends in OnDeferredCall,
// where the widget is counted.
UBOOL UGloamUILeaderboardsMenuBaseScreen::WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) {
  for (INT Index = 0; Index < 2; ++Index) {
    UGFxObject* Main = mViews[Index] ? mViews[Index]->GetMainClip() : nullptr;
    if (_Widget && Main && _Widget->GetValue() == Main->GetValue()) {
      if (Menu) Menu->QueueDeferredCall(this, Main);
      return TRUE;
    }
  }
  return Super::WidgetInitialized(_WidgetName, _WidgetPath, _Widget);
}

// A TRUE result guarantees three bound views, which is why callers then use mViews without null
// checks.
UBOOL UGloamUILeaderboardsMenuBaseScreen::AreViewsReady() const {
  return mViews[0] && mViews[1] && mViews[2] && mWidgetsReady == NumViews;
}

// Counts an arriving main widget and opens the screen when the last one is in. SwitchView sets
// CurrentView, after which the first test keeps later calls from opening it again.
void UGloamUILeaderboardsMenuBaseScreen::OnDeferredCall(UGFxObject* _Widget) {
  for (UGloamUILeaderboardsMenuBaseView* View : mViews) {
    UGFxObject* Main = View ? View->GetMainClip() : nullptr;
    if (_Widget && Main && _Widget->GetValue() == Main->GetValue()) {
      ++mWidgetsReady;
      break;
    }
  }
  if (IsReady() && CurrentView != VIEW_None) return;
  if (!AreViewsReady()) return;
  Show();
  SwitchView(0);
  RequestLeaderboards();
}

// The outgoing view plays its outro, the new one its intro, and the one after it is hidden at
// once: going from 0 to 1 animates both and hides 2. The current index and indexes out of range
// are ignored.
void UGloamUILeaderboardsMenuBaseScreen::SwitchView(INT _Index) {
  if (_Index == CurrentView || _Index < 0 || _Index >= NumViews) return;
  if (CurrentView != VIEW_None && mViews[CurrentView]) mViews[CurrentView]->SetViewVisible(FALSE, TRUE);
  if (mViews[_Index]) mViews[_Index]->SetViewVisible(TRUE, TRUE);
  if (UGloamUILeaderboardsMenuBaseView* Next = mViews[(_Index + 1) % NumViews]) Next->SetViewVisible(FALSE, FALSE);
  static const TCHAR* const Titles[NumViews] = {TEXT("LeaderboardsView_Friends"), TEXT("LeaderboardsView_TopHundred"),
                                                TEXT("LeaderboardsView_Global")};
  if (mTitleClip) mTitleClip->SetText(LocalizeText(Titles[_Index]));
  // Must be set before the refresh, because CollectContextActions takes its buttons from the view
  // at CurrentView.
  CurrentView = (BYTE)_Index;
  RefreshContextActions();
}

// Detaches the screen without deleting the cell: it is still the handle of a pending request, and
// OnOwnScoreReceived deletes it when the answer arrives.
void UGloamUILeaderboardsMenuBaseScreen::AbandonOwnScore() {
  if (mOwnScoreHandle) mOwnScoreHandle->Requester = nullptr;
  mOwnScoreHandle = nullptr;
}

// Restarts loading for mBoardId. Nothing is touched until the views are ready, or when the online
// service reports state -1 or 0. Calling it during a running request is allowed, since the older
// cells are abandoned and their answers dropped.
void UGloamUILeaderboardsMenuBaseScreen::RequestLeaderboards() {
  if (!AreViewsReady()) return;
  UPlatformManager* Platform = GetPlatformManager();
  if (IPlatformOnlineService* Online = Platform ? Platform->GetOnlinePlayer() : nullptr) {
    const INT State = Online->CheckServiceState(LeaderboardServices);
    if (State == -1 || State == 0) return;
  }
  mOwnScoreFlags &= ~OWNSCORE_Arrived;
  AbandonOwnScore();
  mOwnScoreHandle = new FGloamLeaderboardRequestCell{this};
  // Gives the views the fresh cells that RequestViews hands out, so it has to run before the own
  // score is requested, in case that answer comes at once.
  for (UGloamUILeaderboardsMenuBaseView* View : mViews) View->StartLoading();
  debugf(TEXT("Leaderboards: board %d requested"), mBoardId);
  if (UGloamPlayerHighScores* Scores = GetPlayerHighScores()) Scores->RequestScore(mBoardId, &OnOwnScoreReceived, mOwnScoreHandle);
}

// Starts the second stage. The success flag is ignored, so the views are requested even if the own
// score failed. For an abandoned cell the requester is null and the cell is just deleted.
void UGloamUILeaderboardsMenuBaseScreen::OnOwnScoreReceived(void* _Handle, UBOOL /*_bOk*/, INT /*_BoardId*/, INT _Score,
                                                            const ANSICHAR* /*_Data*/) {
  auto* Cell = static_cast<FGloamLeaderboardRequestCell*>(_Handle);
  if (!Cell) return;
  if (auto* Screen = Cast<UGloamUILeaderboardsMenuBaseScreen>(Cell->Requester)) {
    Screen->mOwnScore = _Score;
    Screen->mOwnScoreFlags |= OWNSCORE_Arrived;
    // The screen forgets the cell before it is deleted, so that AbandonOwnScore cannot write
    // through a dead pointer later.
    if (Screen->mOwnScoreHandle == Cell) Screen->mOwnScoreHandle = nullptr;
    Cell->Requester = nullptr;
    Screen->RequestViews();
  }
  delete Cell;
}

void UGloamUILeaderboardsMenuBaseScreen::RequestViews() {
  UGloamPlayerHighScores* Scores = GetPlayerHighScores();
  if (!Scores || !AreViewsReady()) return;
  // Each call may answer at once (offline): the handles are taken first.
  void* Friends = mViews[0]->PendingRequest;
  void* Top = mViews[1]->PendingRequest;
  void* Global = mViews[2]->PendingRequest;
  // Copied so that the three requests ask for the same board even if a callback changes mBoardId.
  const INT Board = mBoardId;
  // From here the callbacks own the cells: the list callback deletes its cell on the closing call,
  // the bucket callback after its single answer.
  if (Friends) Scores->RequestFriendRankings(Board, &UGloamUILeaderboardsMenuListView::OnRankingEntry, Friends);
  if (Top) Scores->RequestTopRankings(Board, &UGloamUILeaderboardsMenuListView::OnRankingEntry, Top);
  if (Global) Scores->RequestBuckets(Board, &UGloamUILeaderboardsMenuBucketView::OnBucketsReceived, Global);
}

// Result 0 reloads the board. Other results stop the monitor and close the screen.
void UGloamUILeaderboardsMenuBaseScreen::OnOnlineMonitorResultReceived(BYTE _Result) {
  if (_Result != 0) {
    if (mOnlineMonitor) mOnlineMonitor->StopMonitoring();
    if (Menu) Menu->PopScreen();
    return;
  }
  RequestLeaderboards();
}

UBOOL UGloamUILeaderboardsMenuBaseScreen::IsActionTriggered(const TCHAR* _Action) const {
  return Menu && Menu->IsActionRequested(FName(_Action));
}

// The monitor is updated before the menu checks, so it keeps running while there is no action map
// manager.
void UGloamUILeaderboardsMenuBaseScreen::UpdateScreen(FLOAT /*_DeltaTime*/) {
  if (mOnlineMonitor) mOnlineMonitor->UpdateMonitor();
  if (!Menu || !Menu->mActionMapManager) return;
  if (IsActionTriggered(SwitchViewAction)) SwitchView((CurrentView + 1) % NumViews);
}

// TRUE means the action was consumed. Derived screens ask this method first and try their own
// actions on FALSE.
UBOOL UGloamUILeaderboardsMenuBaseScreen::HandleAction(const FString& _Action) {
  if (!_Action.Equals(SwitchViewAction)) return FALSE;
  SwitchView((CurrentView + 1) % NumViews);
  return TRUE;
}

void UGloamUILeaderboardsMenuBaseScreen::OnButtonClick(UGFxObject* _Event) {
  if (_Event) HandleAction(_Event->GetString(TEXT("actionName")));
}

void UGloamUILeaderboardsMenuBaseScreen::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_UIMenuInput || !IsLoadedFlag() || !IsInteractive()) return;
  const FBroadcastValue* Value = _Message.GetValue(0);
  const FString Action = Value ? FString(Value->GetString()) : FString();
  if (Action.Equals(SwitchViewAction)) SwitchView((CurrentView + 1) % NumViews);
}

void UGloamUILeaderboardsMenuBaseScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  for (INT Kind = 0; Kind < 3; ++Kind) AddContextBarEntries(_Actions, Kind);
  // The range test guards the array index while no view has been opened.
  if (IsActiveScreen() && CurrentView < NumViews && mViews[CurrentView]) mViews[CurrentView]->AddContextButtons(_Actions);
}

// The monitor is created on the first focus and reused, and it is started again when it is not
// already watching these services. The current view gets its selection listener back.
void UGloamUILeaderboardsMenuBaseScreen::OnFocusGained() {
  if (!mOnlineMonitor) mOnlineMonitor = ConstructObject<UGloamOnlineMonitorUI>(this);
  if (!mOnlineMonitor->IsMonitoring(LeaderboardServices))
    mOnlineMonitor->StartMonitoring(LeaderboardServices, FScriptDelegate(this, FName(TEXT("OnOnlineMonitorResultReceived"))));
  if (CurrentView < NumViews && mViews[CurrentView]) {
    mViews[CurrentView]->ListenToSelection(TRUE);
    mViews[CurrentView]->SetViewVisible(TRUE, FALSE);
  }
}

void UGloamUILeaderboardsMenuBaseScreen::OnFocusLost() {
  for (UGloamUILeaderboardsMenuBaseView* View : mViews)
    if (View) View->ListenToSelection(FALSE);
}

// Undoes BindClips. Views are released before their pointers are cleared, since ReleaseView
// abandons their cells. Resetting the count and CurrentView lets the next binding count from 0 and
// open view 0 again.
void UGloamUILeaderboardsMenuBaseScreen::ClearMovieObjects() {
  for (UGloamUILeaderboardsMenuBaseView*& View : mViews) {
    if (View) View->ReleaseView();
    View = nullptr;
  }
  AbandonOwnScore();
  mTitleClip = mCategory1Clip = mCategory2Clip = nullptr;
  mWidgetsReady = 0;
  CurrentView = VIEW_None;
  if (mOnlineMonitor) mOnlineMonitor->StopMonitoring();
}

// A request cell can outlive the screen, so its back pointer must be cleared before the object
// goes away.
void UGloamUILeaderboardsMenuBaseScreen::BeginDestroy() {
  AbandonOwnScore();
  Super::BeginDestroy();
}

void UGloamUILeaderboardsMenuBaseScreen::SetCategoryTexts(const FString& _Category1, const FString& _Category2) {
  if (mCategory1Clip) mCategory1Clip->SetText(_Category1);
  if (mCategory2Clip) mCategory2Clip->SetText(_Category2);
}

// -- Challenge screen ------------------------------------------------------------------------------

UClass* UGloamUILeaderboardsMenuChallengeScreen::GetScreenDataClass() const { return UGloamUIChallengeScreenData::StaticClass(); }

FString UGloamUILeaderboardsMenuChallengeScreen::FormatEntryInfo(UGloamUILeaderboardsScreenData* _Entry) {
  auto* Challenge = Cast<UGloamUIChallengeScreenData>(_Entry);
  return Challenge ? FormatChallengeEntryInfo(*Challenge, &Localize, this) : FString();
}

void UGloamUILeaderboardsMenuChallengeScreen::BindClips() {
  Super::BindClips();
  if (ContentClip) ContentClip->SetString(TEXT("title"), TEXT("LeaderboardsTitle_Challenge"));
  mCategories = FGloamLeaderboardCategoryTable();
  const UGloamGameFlow* Flow = nullptr;
  const UGloamChallengeModeManager* Manager = nullptr;
  GetStatisticsSources(Flow, Manager);
  const UGloamChallengeModeConfigSettings* Catalogues = Manager ? Manager->mConfigSettings : nullptr;
  if (Flow && Catalogues) {
    for (const FGloamGameFlowEntry& Entry : Flow->mEntryLists[UGloamGameFlow::CATEGORY_Challenges]) {
      const auto* Data = Cast<UGloamChallengeData>(Entry.ContentList);
      if (!Data) continue;
      const FString* Type = Catalogues->FindTypeName(Data->mChallengeType);
      const FString* Map = Catalogues->FindMapName(Data->mChallengeMap);
      // Entries whose type or map has no catalogue name stay out of the table, so scrolling cannot
      // reach their boards.
      if (!Type || !Map) continue;
      mCategories.AddEntry(LocalizeText(Catalogues->GetTypeKey(*Type)), LocalizeText(Catalogues->GetMapKey(*Map)), Entry.NameHash);
    }
  }
  // Needs the filled table. With an id that is not in it, the fresh table's position stands and
  // OnCategoryChanged takes the board found there.
  if (mBoardId != -1) mCategories.SelectBoard(mBoardId);
  // While the views are not ready the request inside returns early; OnDeferredCall later loads the
  // mBoardId chosen here.
  OnCategoryChanged();
}

// Copies the table position into the texts and mBoardId, then reloads. An empty table clears both
// texts and leaves mBoardId alone.
void UGloamUILeaderboardsMenuChallengeScreen::OnCategoryChanged() {
  FString Category1, Category2;
  if (mCategories.HasGroups()) {
    Category1 = mCategories.GroupNames(mCategories.CurrentGroup);
    if (const FGloamLeaderboardCategoryTable::FEntry* Entry = mCategories.GetCurrent()) {
      Category2 = mCategories.EntryNames(Entry->NameIndex);
      mBoardId = Entry->BoardId;
    }
  }
  SetCategoryTexts(Category1, Category2);
  RequestLeaderboards();
}

// The categories are tested separately, so one update can change both; the second reload then
// abandons the first.
void UGloamUILeaderboardsMenuChallengeScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if (!Menu || !Menu->mActionMapManager) return;
  UBOOL bChanged = FALSE;
  if (IsActionTriggered(TEXT("LeaderboardsMenu_ScrollCategory1Left"))) bChanged = mCategories.ScrollGroup(-1);
  else if (IsActionTriggered(TEXT("LeaderboardsMenu_ScrollCategory1Right"))) bChanged = mCategories.ScrollGroup(1);
  if (bChanged) OnCategoryChanged();
  bChanged = FALSE;
  if (IsActionTriggered(TEXT("LeaderboardsMenu_ScrollCategory2Left"))) bChanged = mCategories.ScrollEntry(-1);
  else if (IsActionTriggered(TEXT("LeaderboardsMenu_ScrollCategory2Right"))) bChanged = mCategories.NextSecondCategoryOption();
  if (bChanged) OnCategoryChanged();
}

// A known scroll action returns TRUE even if the table could not move; the reload depends on an
// actual change.
UBOOL UGloamUILeaderboardsMenuChallengeScreen::HandleAction(const FString& _Action) {
  if (Super::HandleAction(_Action)) return TRUE;
  static const struct {
    const TCHAR* Action;
    BYTE bGroup;
    INT Direction;
  } Scrolls[] = {{TEXT("LeaderboardsMenu_ScrollCategory1Left"), 1, -1},
                 {TEXT("LeaderboardsMenu_ScrollCategory1Right"), 1, 1},
                 {TEXT("LeaderboardsMenu_ScrollCategory2Left"), 0, -1},
                 {TEXT("LeaderboardsMenu_ScrollCategory2Right"), 0, 1}};
  for (const auto& Scroll : Scrolls) {
    if (!_Action.Equals(Scroll.Action)) continue;
    if (Scroll.bGroup ? mCategories.ScrollGroup(Scroll.Direction) : mCategories.ScrollEntry(Scroll.Direction)) OnCategoryChanged();
    return TRUE;
  }
  return FALSE;
}

void UGloamUILeaderboardsMenuChallengeScreen::ClearMovieObjects() {
  Super::ClearMovieObjects();
  mCategories = FGloamLeaderboardCategoryTable();
}

// -- Custom hardest screen -------------------------------------------------------------------------

UClass* UGloamUILeaderboardsMenuCustomHardestModeScreen::GetScreenDataClass() const {
  return UGloamUILeaderboardsCustomHardestModeScreenData::StaticClass();
}

FString UGloamUILeaderboardsMenuCustomHardestModeScreen::FormatEntryInfo(UGloamUILeaderboardsScreenData* _Entry) {
  return _Entry ? FormatCustomHardestEntryInfo(*_Entry, &Localize, this) : FString();
}

// The board is fixed, so both category controls are switched off. If the mission is not found,
// mBoardId keeps the id from SetScreenData. OnDeferredCall makes the request.
void UGloamUILeaderboardsMenuCustomHardestModeScreen::BindClips() {
  Super::BindClips();
  if (ContentClip) {
    ContentClip->SetString(TEXT("title"), TEXT("LeaderboardsTitle_CustomHardestMode"));
    ContentClip->SetBool(TEXT("category1Enabled"), FALSE);
    ContentClip->SetBool(TEXT("category2Enabled"), FALSE);
  }
  FindBoardOfEntry(UGloamGameFlow::CATEGORY_Missions, mFinalMissionName, mBoardId);
}

// -- Heist screen ----------------------------------------------------------------------------------

UClass* UGloamUILeaderboardsMenuCrellinDLCScreen::GetScreenDataClass() const {
  return UGloamUILeaderboardsCrellinDLCScreenData::StaticClass();
}

void UGloamUILeaderboardsMenuCrellinDLCScreen::BindClips() {
  Super::BindClips();
  // Stays set while this screen's movie is bound; ClearMovieObjects clears it, and the two must
  // remain paired.
  if (auto* Engine = Cast<UGloamEngine>(GEngine)) Engine->mUIStateFlags |= EngineUIStateBit;
  if (ContentClip) {
    ContentClip->SetString(TEXT("title"), TEXT("LeaderboardsTitle_CrellinDLC"));
    ContentClip->SetBool(TEXT("category1Enabled"), FALSE);
    ContentClip->SetBool(TEXT("category2Enabled"), TRUE);
  }
  FindBoardOfEntry(UGloamGameFlow::CATEGORY_SideContent, mHeistMissionName, mBaseBoardId);
  // The order is part of the board ids: index 0 is the base board and each following key adds 1.
  // Reordering the keys would put one condition's name above another's scores.
  static const TCHAR* const Conditions[NumConditions] = {
      TEXT("CrellinDLCCondition_None"), TEXT("CrellinDLCCondition_NoDetections"), TEXT("CrellinDLCCondition_NoKillsOrStuns"),
      TEXT("CrellinDLCCondition_AllLootCollected"), TEXT("CrellinDLCCondition_AllConditionsMet")};
  mConditionNames.Empty(NumConditions);
  for (const TCHAR* Key : Conditions) mConditionNames.AddItem(LocalizeText(Key));
  OnCategoryChanged();
}

// With a base of 700, condition 3 (all loot collected) requests board 703.
void UGloamUILeaderboardsMenuCrellinDLCScreen::OnCategoryChanged() {
  if (mCategory2Clip && mConditionNames.IsValidIndex(mCurrentCondition)) mCategory2Clip->SetText(mConditionNames(mCurrentCondition));
  mBoardId = mBaseBoardId + mCurrentCondition;
  RequestLeaderboards();
}

// Wraps at both ends, so a step left from condition 0 reaches 4.
void UGloamUILeaderboardsMenuCrellinDLCScreen::MoveCondition(INT _Direction) {
  mCurrentCondition = Wrap(mCurrentCondition + (_Direction < 0 ? -1 : 1), NumConditions);
  OnCategoryChanged();
}

void UGloamUILeaderboardsMenuCrellinDLCScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if (!Menu || !Menu->mActionMapManager) return;
  if (IsActionTriggered(TEXT("LeaderboardsMenu_ScrollCategory2Left"))) MoveCondition(-1);
  else if (IsActionTriggered(TEXT("LeaderboardsMenu_ScrollCategory2Right"))) MoveCondition(1);
}

UBOOL UGloamUILeaderboardsMenuCrellinDLCScreen::HandleAction(const FString& _Action) {
  if (Super::HandleAction(_Action)) return TRUE;
  if (_Action.Equals(TEXT("LeaderboardsMenu_ScrollCategory2Left"))) MoveCondition(-1);
  else if (_Action.Equals(TEXT("LeaderboardsMenu_ScrollCategory2Right"))) MoveCondition(1);
  else return FALSE;
  return TRUE;
}

void UGloamUILeaderboardsMenuCrellinDLCScreen::ClearMovieObjects() {
  Super::ClearMovieObjects();
  if (auto* Engine = Cast<UGloamEngine>(GEngine)) Engine->mUIStateFlags &= ~EngineUIStateBit;
}
