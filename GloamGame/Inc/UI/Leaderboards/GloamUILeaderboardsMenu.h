// The leaderboard screens: a board of the challenge modes, of the custom hardest mode or of the
// heist, shown in one of three views (the player's friends, the top hundred, a bar graph of all
// players). Every board change asks the player's own score first, then the three views' data;
// each answer comes back through a small heap cell that names its requester while it still waits,
// so an answer to an abandoned request only frees its cell.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "Menus/GloamUIMenuScreen.h"
#include "UnArray.h"
#include "UnString.h"

class UGloamOnlineMonitorUI;
class UGloamUILeaderboardsMenuBaseScreen;
class UGloamUILeaderboardsScreenData;

// The cell a request carries: its requester, or null once abandoned. The answer frees it.
struct FGloamLeaderboardRequestCell {
  UObject* Requester = nullptr;
};

class UGloamUILeaderboardsMenuBaseView : public UGFxObject {
  DECLARE_CLASS(UGloamUILeaderboardsMenuBaseView, UGFxObject, CLASS_Transient, GloamGame)

public:
  enum : DWORD { VIEW_Shown = 0x1, VIEW_Loaded = 0x2 };
  // What ShowError shows.
  enum : INT { VIEWERROR_None = 0, VIEWERROR_NoData = 1, VIEWERROR_Server = 2 };

  UGloamUILeaderboardsMenuBaseScreen* OwnerScreen = nullptr;
  UGFxObject* LoadingClip = nullptr;
  UGFxObject* ErrorText = nullptr;
  UGFxObject* DataDisplayer = nullptr;
  UGFxObject* ScrollBar = nullptr;
  DWORD ViewFlags = 0;
  NOT_REFLECTED FGloamLeaderboardRequestCell* PendingRequest = nullptr;
  INT EntryCount = 0;

  virtual void InitView(UGloamUILeaderboardsMenuBaseScreen* _Owner);
  virtual void ReleaseView();
  virtual void SetViewVisible(UBOOL _bShown, UBOOL _bAnimate);
  virtual void ListenToSelection(UBOOL /*_bFocused*/) {}
  virtual void AddContextButtons(TArray<FGloamUIContextAction>& _Actions);
  virtual void StartLoading();
  // The view's main widget: the list clip, or the bar graph.
  virtual UGFxObject* GetMainClip() const { return nullptr; }

  void ShowError(INT _Kind);
  UBOOL IsShown() const { return (ViewFlags & VIEW_Shown) ? TRUE : FALSE; }
  UBOOL IsLoaded() const { return (ViewFlags & VIEW_Loaded) ? TRUE : FALSE; }
  void BeginDestroy() override;

protected:
  // The data displayer attached from the symbol under "dataDisplayerHolder_mc", hidden.
  void AttachDisplayer(const FString& _Symbol);
  // The outstanding request is abandoned: its late answer finds no view.
  void AbandonRequest();
};

class UGloamUILeaderboardsMenuListView : public UGloamUILeaderboardsMenuBaseView {
  DECLARE_CLASS(UGloamUILeaderboardsMenuListView, UGloamUILeaderboardsMenuBaseView, CLASS_Transient, GloamGame)

public:
  UGFxObject* mListClip = nullptr;
  UGFxObject* ListData = nullptr;
  UGFxObject* DetailData = nullptr;
  UClass* mEntryDataClass = nullptr;
  TArray<UGloamUILeaderboardsScreenData*> mEntries;
  INT SelectedRow = 0;

  void InitView(UGloamUILeaderboardsMenuBaseScreen* _Owner) override;
  void ReleaseView() override;
  void SetViewVisible(UBOOL _bShown, UBOOL _bAnimate) override;
  void ListenToSelection(UBOOL _bFocused) override;
  void StartLoading() override;
  UGFxObject* GetMainClip() const override { return mListClip; }
  SCRIPT_NATIVE(void, OnSelectedIndexChanged, (UGFxObject * _Event))
  SCRIPT_NATIVE(void, OnListItemClick, (UGFxObject * _Item))
  virtual void UpdateDetails();
  void SelectEntry(INT _Index);

  // The ranking answer: a row per call, then the end (null player id). _Handle is the cell.
  static void OnRankingEntry(void* _Handle, INT _bOk, INT _BoardId, const ANSICHAR* _PlayerId, const TCHAR* _DisplayName,
                             INT _Score, INT _Rank, const ANSICHAR* _Data);
  void AddRankingRow(const FString& _DisplayName, const ANSICHAR* _PlayerId, INT _Score, INT _Rank, const ANSICHAR* _Data);
  void OnLoadComplete(UBOOL _bOk);
};

class UGloamUILeaderboardsMenuBucketView : public UGloamUILeaderboardsMenuBaseView {
  DECLARE_CLASS(UGloamUILeaderboardsMenuBucketView, UGloamUILeaderboardsMenuBaseView, CLASS_Transient, GloamGame)

public:
  UGFxObject* mBarGraphClip = nullptr;
  // The bar that marks the player (-1: none), and the player's score it is placed by (only when
  // the ranked flag is above 0).
  FLOAT PlayerBar = -1.f;
  INT PlayerRanked = 0;
  INT PlayerValue = 0;

  void InitView(UGloamUILeaderboardsMenuBaseScreen* _Owner) override;
  void ReleaseView() override;
  void StartLoading() override;
  UGFxObject* GetMainClip() const override { return mBarGraphClip; }
  void SetAxisLabels(const FString& _XMin, const FString& _XMax, const FString& _YMax, const FString& _Player);

  // The buckets answer: the player counts of equal-width buckets over lowest to highest.
  static void OnBucketsReceived(void* _Handle, INT _bOk, INT _BoardId, INT _Lowest, INT _Highest, INT _Count,
                                const INT* _Counts);
  void ShowBuckets(UBOOL _bOk, INT _Lowest, INT _Highest, INT _Count, const INT* _Counts);
};

// The challenge screen's two selectors: category 1 the challenge types, category 2 the maps each
// type offers, every pair one board.
struct FGloamLeaderboardCategoryTable {
  struct FEntry {
    INT NameIndex = 0;
    INT BoardId = 0;
  };
  TArray<TArray<FEntry>> Groups;
  INT CurrentGroup = 0;
  INT CurrentEntry = 0;
  TArray<FString> GroupNames;
  TArray<FString> EntryNames;

  UBOOL HasGroups() const { return GroupNames.Num() > 0; }
  void AddEntry(const FString& _GroupName, const FString& _EntryName, INT _BoardId);
  // TRUE when the selection changed.
  UBOOL ScrollGroup(INT _Direction);
  UBOOL ScrollEntry(INT _Direction);
  // The next entry of the current group, wrapping; FALSE (nothing changes) with fewer than two.
  UBOOL NextSecondCategoryOption() { return ScrollEntry(1); }
  // Makes the first entry of that board current; FALSE when no group has it.
  UBOOL SelectBoard(INT _BoardId);
  const FEntry* GetCurrent() const;
};

class UGloamUILeaderboardsMenuBaseScreen : public UGloamUIMenuScreen, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUILeaderboardsMenuBaseScreen, UGloamUIMenuScreen, CLASS_Config | CLASS_Abstract, GloamGame)

public:
  enum : BYTE { NumViews = 3, VIEW_None = 3 };
  enum : DWORD { OWNSCORE_Arrived = 0x1 };
  // The online services the screen needs (the monitor's kind and the service check).
  static constexpr DWORD LeaderboardServices = 4;

  UGloamUILeaderboardsMenuBaseView* mViews[NumViews] = {};
  BYTE CurrentView = VIEW_None;
  INT mWidgetsReady = 0;
  NOT_REFLECTED FGloamLeaderboardRequestCell* mOwnScoreHandle = nullptr;
  UGFxObject* mTitleClip = nullptr;
  UGFxObject* mCategory1Clip = nullptr;
  UGFxObject* mCategory2Clip = nullptr;
  INT mBoardId = -1;
  INT mOwnScore = 0;
  DWORD mOwnScoreFlags = 0;
  UGloamOnlineMonitorUI* mOnlineMonitor = nullptr;
  // Hears the context bar's clicked actions.
  UBroadcastSubscriber* mSubscriber = nullptr;

  // -- The leaderboard screens' operations -----------------------------------------------------
  virtual UClass* GetScreenDataClass() const { return nullptr; }
  // The info text beside one row (empty: none).
  virtual FString FormatEntryInfo(UGloamUILeaderboardsScreenData* /*_Entry*/) { return FString(); }
  virtual void OnCategoryChanged() {}
  void UpdateScreen(FLOAT _DeltaTime) override;
  // An action by name (a button of the movie, the context bar, the input): TRUE when handled.
  virtual UBOOL HandleAction(const FString& _Action);
  SCRIPT_NATIVE(void, OnButtonClick, (UGFxObject * _Event))
  SCRIPT_NATIVE(void, OnOnlineMonitorResultReceived, (BYTE _Result))

  void RequestLeaderboards();
  void SwitchView(INT _Index);
  UBOOL AreViewsReady() const;
  static void OnOwnScoreReceived(void* _Handle, UBOOL _bOk, INT _BoardId, INT _Score, const ANSICHAR* _Data);
  // The own-score answer arrived: the three views are asked.
  void RequestViews();
  // The list and bucket displayers' symbols.
  virtual FString GetListDisplayerSymbol() const { return TEXT("ListViewDataDisplayer_Default"); }
  virtual FString GetBucketDisplayerSymbol() const { return TEXT("BucketViewDataDisplayer_Default"); }

  // -- Overrides of the menu screen ------------------------------------------------------------
  void SetScreenData(UObject* _ScreenData) override;
  void BindClips() override;
  UBOOL WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) override;
  void OnDeferredCall(UGFxObject* _Widget) override;
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  void ClearMovieObjects() override;
  void BeginDestroy() override;
  void PostInitProperties() override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

protected:
  // The menu's input asked for the action this frame.
  UBOOL IsActionTriggered(const TCHAR* _Action) const;
  void SetCategoryTexts(const FString& _Category1, const FString& _Category2);
  void AbandonOwnScore();
};

class UGloamUILeaderboardsMenuChallengeScreen : public UGloamUILeaderboardsMenuBaseScreen {
  DECLARE_CLASS(UGloamUILeaderboardsMenuChallengeScreen, UGloamUILeaderboardsMenuBaseScreen, CLASS_Config, GloamGame)

public:
  NOT_REFLECTED FGloamLeaderboardCategoryTable mCategories;

  UClass* GetScreenDataClass() const override;
  FString FormatEntryInfo(UGloamUILeaderboardsScreenData* _Entry) override;
  void OnCategoryChanged() override;
  void UpdateScreen(FLOAT _DeltaTime) override;
  UBOOL HandleAction(const FString& _Action) override;
  void BindClips() override;
  void ClearMovieObjects() override;
};

class UGloamUILeaderboardsMenuCustomHardestModeScreen : public UGloamUILeaderboardsMenuBaseScreen {
  DECLARE_CLASS(UGloamUILeaderboardsMenuCustomHardestModeScreen, UGloamUILeaderboardsMenuBaseScreen, CLASS_Config, GloamGame)

public:
  // The final story mission, whose board this is.
  FName mFinalMissionName;

  UClass* GetScreenDataClass() const override;
  FString FormatEntryInfo(UGloamUILeaderboardsScreenData* _Entry) override;
  void BindClips() override;
};

class UGloamUILeaderboardsMenuCrellinDLCScreen : public UGloamUILeaderboardsMenuBaseScreen {
  DECLARE_CLASS(UGloamUILeaderboardsMenuCrellinDLCScreen, UGloamUILeaderboardsMenuBaseScreen, CLASS_Config, GloamGame)

public:
  enum : INT { NumConditions = 5 };
  // The engine's UI state bit held while this screen is set up.
  static constexpr DWORD EngineUIStateBit = 0x2000;

  TArray<FString> mConditionNames;
  INT mCurrentCondition = 0;
  INT mBaseBoardId = 0;
  // The heist mission, whose five boards follow each other from its entry's id.
  FName mHeistMissionName;

  UClass* GetScreenDataClass() const override;
  void OnCategoryChanged() override;
  void UpdateScreen(FLOAT _DeltaTime) override;
  UBOOL HandleAction(const FString& _Action) override;
  void BindClips() override;
  void ClearMovieObjects() override;
  void MoveCondition(INT _Direction);
};
