/*
 * Sums up a finished mission or side quest and reveals the result clip by clip. BindClips loads
 * the statistics, then builds the rewards, play style, objectives and statistics panels, which
 * append their hidden clips to RevealSteps. UpdateScreen drives the timed reveal and polls the
 * continue and restart actions, while clicks on the context bar arrive as broadcast messages.
 * ClearMovieObjects undoes the engine flag, the hidden HUD and the subscription that BindClips set
 * up. The menu class changes the hero's state when the movie loads and changes it back when a
 * close is requested.
 */
#include "GloamUIQuestRecapScreen.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamEngine.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamObjective.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayStyle.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamStatsTracker.h"
#include "GloamUIComponentManager.h"
#include "GloamUIHelpers.h"
#include "GloamUIHideOutComponent.h"
#include "GloamUISound.h"
#include "3C/Gloam3CComponentManager.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "Leaderboards/GloamUILeaderboardsMenu.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "WindowDriverFlags.h"

IMPLEMENT_CLASS(UGloamUIMissionRecapMenu) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamUIQuestRecapScreen) {
  CONFIG(UI);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(PlayStyleClip, CPF_Transient);
  PROPERTY(GloamingTitleClip, CPF_Transient);
  PROPERTY(GloamingHolder, CPF_Transient);
  PROPERTY(StatsTitleClip, CPF_Transient);
  PROPERTY(StatsHolder, CPF_Transient);
  PROPERTY(Goal, CPF_Transient);
  PROPERTY(PlayStyle, CPF_Transient);
  PROPERTY(RevealDelay, CPF_Config);
  PROPERTY_INT(RecapFlags, CPF_Transient);
  PROPERTY(RevealTimer, CPF_Transient);
  PROPERTY(RevealInterval, CPF_Config);
  PROPERTY(RevealIndex, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamUIStoryMissionRecapScreen) { CONFIG(UI); }
IMPLEMENT_CLASS(UGloamUISideQuestRecapScreen) {
  CONFIG(UI);
  PROPERTY_INT(SideQuestFlags, CPF_Transient);
}

namespace {

// These strings serve both as polled action names and as the texts OnMessage compares with, so a
// changed name affects both routes.
const TCHAR* const ContinueAction = TEXT("Menu_Continue");
const TCHAR* const RestartAction = TEXT("MissionRecapMenu_RestartMission");
const TCHAR* const LeaderboardsAction = TEXT("MissionRecapMenu_ViewLeaderboards");
// The heist mission, the one side quest with a leaderboard.
const TCHAR* const HeistMissionName = TEXT("Extra_Mission_Crellin");

UGloamEngine* GetRecapEngine() { return Cast<UGloamEngine>(GEngine); }

void SetEngineRecapFlag(UBOOL _bSet) {
  if (UGloamEngine* Engine = GetRecapEngine()) {
    // The control word is shared with other state, so one bit is set or cleared and the rest is
    // kept. With another engine class nothing happens.
    DWORD& Word = Engine->mGameStateFlags[GAMESTATE_ControlWord];
    Word = _bSet ? (Word | GAMESTATE_MissionRecap) : (Word & ~GAMESTATE_MissionRecap);
  }
}

// Gives null without a menu, with another controller class, or when the pawn is not the hero, so
// callers have to check.
AGloamPawn_Hero* GetMenuHero(const UGloamUIMenu* _Menu) {
  AGloamPlayerController* Player = _Menu ? Cast<AGloamPlayerController>(_Menu->mPlayerController) : nullptr;
  return Player ? Cast<AGloamPawn_Hero>(Player->Pawn) : nullptr;
}

UGloamUIMissionRecapMenuComponent* GetRecapComponent() {
  return GetHUDComponent<UGloamUIMissionRecapMenuComponent>(GLOAMUI_MissionRecapMenu);
}

void AddAction(TArray<FGloamUIContextAction>& _Actions, const TCHAR* _Name) {
  FGloamUIContextAction Action;
  Action.ActionName = _Name;
  _Actions.AddItem(Action);
}

// The class or one of its bases has the name (the optional objectives' classes are told apart by
// name, whatever module declares them).
UBOOL IsOfClassNamed(const UObject* _Object, const TCHAR* _ClassName) {
  for (const UClass* Class = _Object ? _Object->GetClass() : nullptr; Class; Class = Class->GetSuperClass())
    if (Class->GetName() == _ClassName) return TRUE;
  return FALSE;
}

}  // namespace

// -- The menu --------------------------------------------------------------------------------------

UAkEvent* UGloamUIMissionRecapMenu::GetMenuSound(INT _Kind) const {
  UAkEvent* Event = nullptr;
  if (mSoundSet) {
    // The sound kind less RECAPSOUND_ScreenShown is the array index, so the enum and the array
    // must keep the same order. Slots 9 and 10, for open and close, lie outside that mapping.
    if (_Kind >= RECAPSOUND_ScreenShown && _Kind <= RECAPSOUND_StatsRow) Event = mSoundSet->mMissionRecapEvents[_Kind - RECAPSOUND_ScreenShown];
    else if (_Kind == MENUSOUND_Open) Event = mSoundSet->mMissionRecapEvents[9];
    else if (_Kind == MENUSOUND_Close) Event = mSoundSet->mMissionRecapEvents[10];
    else if (_Kind == MENUSOUND_OwnOpen && mMenuSoundSet) Event = mMenuSoundSet->mMissionRecapOpenEvent;
    else if (_Kind == MENUSOUND_OwnClose && mMenuSoundSet) Event = mMenuSoundSet->mMissionRecapCloseEvent;
  }
  return Event ? Event : Super::GetMenuSound(_Kind);
}

void UGloamUIMissionRecapMenu::OnMovieLoaded(UBOOL _bShowBackground) {
  Super::OnMovieLoaded(_bShowBackground);
  mMenuFlags |= MENU_RecapLoaded;
  // RequestClose reverses the visibility flags and the ignored hits set here, so a change to one
  // side needs its match on the other.
  if (AGloamPawn_Hero* Hero = GetMenuHero(this)) {
    Hero->SetAIVisibilityFlags(1, 0);
    Hero->mHeroFlags |= HEROFLAG_HitsIgnored;
    if (Hero->m3CComponentManager) Hero->m3CComponentManager->RequestAction(FName(TEXT("Passive")));
  }
}

void UGloamUIMissionRecapMenu::RequestClose() {
  // The hero is read first: the close may shut the menu down at once.
  AGloamPawn_Hero* Hero = GetMenuHero(this);
  Super::RequestClose();
  if (Hero) {
    Hero->SetAIVisibilityFlags(0, 1);
    Hero->mHeroFlags &= ~HEROFLAG_HitsIgnored;
  }
}

// -- The screen ------------------------------------------------------------------------------------

UGloamUIQuestRecapScreen::UGloamUIQuestRecapScreen() {
  // The statistics record starts with no lock-pick time and its own flag set (its constructor).
  Stats = FGloamStatsRecord();
}

void UGloamUIQuestRecapScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  // Data of another class, or an objective that is not a goal, leaves the current Goal untouched.
  if (const UGloamUIObjectiveScreenData* Data = Cast<UGloamUIObjectiveScreenData>(_ScreenData)) {
    if (UGloamObjectiveGoal* AsGoal = Cast<UGloamObjectiveGoal>(Data->mObjective)) Goal = AsGoal;
  }
}

void UGloamUIQuestRecapScreen::OnFocusGained() {
  OnInputModeChanged();
  RefreshContextActions();
  TiltWithList(TRUE);
}

void UGloamUIQuestRecapScreen::OnFocusLost() {
  OnInputModeChanged();
  RefreshContextActions();
}

void UGloamUIQuestRecapScreen::OnUnloaded() {
  Super::OnUnloaded();
  // ClearMovieObjects leaves the goal alone. It is let go here, when the screen unloads.
  Goal = nullptr;
}

BYTE UGloamUIQuestRecapScreen::GetObjectiveSoundKind(const UGloamGloamingObjective* _Objective) {
  // The names are matched against base classes too, so a derived objective gets the sound of its
  // base. A null objective falls through to the general row sound.
  if (IsOfClassNamed(_Objective, TEXT("GloamGloamingObjective_AllLootCollected"))) return RECAPSOUND_AllLootRow;
  if (IsOfClassNamed(_Objective, TEXT("GloamGloamingObjective_NoNPCDetections"))) return RECAPSOUND_NoDetectionsRow;
  if (IsOfClassNamed(_Objective, TEXT("GloamGloamingObjective_NoNPCKills"))) return RECAPSOUND_NoKillsRow;
  return RECAPSOUND_OtherRow;
}

void UGloamUIQuestRecapScreen::BindClips() {
  Super::BindClips();
  // The flag and the hidden HUD category last until ClearMovieObjects, which must keep reversing
  // both.
  SetEngineRecapFlag(TRUE);
  if (UGloamUIComponentManager* Manager = GetUIComponentManager()) Manager->HideCategory(UICATEGORY_HUDElements, UIHIDE_Overlay);
  // The context bar's clicks.
  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  // The subscriber object survives ClearMovieObjects, but its receiver and subscription do not, so
  // both are added again on each bind.
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_UIMenuInput);

  PlayStyleClip = GetScreenClip(TEXT("playStyle_mc"));
  GloamingTitleClip = GetScreenClip(TEXT("gloamingTitle_mc"));
  GloamingHolder = GetScreenClip(TEXT("gloamingHolder_mc"));
  StatsTitleClip = GetScreenClip(TEXT("statsTitle_mc"));
  StatsHolder = GetScreenClip(TEXT("statsHolder_mc"));
  // Starting from no style matters when the play style clip is missing: BuildPlayStylePanel then
  // returns early and the objectives panel filters nothing out.
  PlayStyle = PlayStyleNone;
  if (GloamingTitleClip) GloamingTitleClip->SetVisible(FALSE);
  if (StatsTitleClip) StatsTitleClip->SetVisible(FALSE);

  // Without a goal no panel is built, RevealSteps gains nothing, and a screen with no steps counts
  // as fully revealed.
  if (Goal) {
    SetGFxTextFieldText(GetScreenClip(TEXT("mainGoalTxt_mc")), Goal->GetText());
    UGloamStatsTracker* Tracker = GetStatsTracker();
    // Stats holds what the player did and Totals what the game flow counts for the goal. Totals is
    // the second number in rows such as 7/20.
    if (Tracker && Tracker->FindStatEntry(Goal, Stats)) {
      const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
      FGloamGameFlowStats FlowTotals;
      if (Game && Game->mGameFlow && Game->mGameFlow->SumStatsForObject(Goal, FlowTotals)) {
        for (INT Index = 0; Index < FLootTally::Count; ++Index) Totals[Index] = FlowTotals.Counters[Index];
      }
    }
    // The order of these calls is the order of the reveal. The objectives panel also has to follow
    // the play style panel, because it filters on the style chosen there.
    BuildRewardsPanel();
    BuildPlayStylePanel();
    BuildObjectivesPanel();
    FillStatistics();
  }
  RecapFlags &= ~RECAP_RevealStarted;
  RevealTimer = 0.f;
  // An index of -1 means that no clip is waiting. The same value is set when the reveal ends or is
  // skipped.
  RevealIndex = RevealSteps.Num() > 0 ? 0 : -1;
}

// Reads Goal without a check, so it may be called only when there is one. All the rewards share
// one stacker clip and therefore take a single reveal step.
void UGloamUIQuestRecapScreen::BuildRewardsPanel() {
  UGFxObject* Stacker = GetScreenClip(TEXT("rewardsStacker_mc"));
  if (!Stacker) return;
  // Rewards show only on the mission's first completion.
  if (Stats.Completions != 1 || Goal->mRewards.Num() == 0) {
    Stacker->SetVisible(FALSE);
    return;
  }
  // The goal's item stacks are copied item by item into the reward type that FillRewardsStack
  // takes.
  TArray<FGloamCollectionReward> Rewards;
  for (const FGloamItemStack& Stack : Goal->mRewards) {
    FGloamCollectionReward Reward;
    Reward.mItem = Stack.Item;
    Reward.mCount = Stack.Count;
    Rewards.AddItem(Reward);
  }
  FillRewardsStack(Stacker, Menu ? Menu->CreateMovieArray() : nullptr, Rewards, TEXT("Quest"));
  Stacker->SetVisible(FALSE);
  RevealSteps.AddItem(FRevealStep{Stacker, (BYTE)RECAPSOUND_OtherRow});
}

void UGloamUIQuestRecapScreen::BuildPlayStylePanel() {
  if (!PlayStyleClip) return;
  FLOAT Scores[PLAYSTYLE_ScoreCount] = {0.f, 0.f, 0.f};
  // The scores are used twice: the highest-ranking style goes into PlayStyle, which
  // BuildObjectivesPanel reads next, and the scores themselves fill the panel as shares.
  ComputePlayStyleScores(Stats, Goal, Scores);
  PlayStyle = (BYTE)SelectDominantPlayStyle(Scores);
  // This reference compiles only while PLAYSTYLE_ScoreCount is 3, so a change to the number of
  // scores shows up here.
  const FLOAT(&Shares)[3] = Scores;
  FillPlayStylePanel(PlayStyleClip, PlayStyle, Shares, Menu ? Menu->mMoviePlayer : nullptr);
  PlayStyleClip->SetVisible(FALSE);
  RevealSteps.AddItem(FRevealStep{PlayStyleClip, (BYTE)RECAPSOUND_PlayStyle});
}

void UGloamUIQuestRecapScreen::BuildObjectivesPanel() {
  UBOOL bAny = FALSE;
  // The slots have a fixed number and may be null. If all of them are, the title and the holder
  // stay hidden and no step is added.
  for (const UGloamGloamingObjective* Objective : Goal->mGloamingObjectives) bAny |= Objective != nullptr;
  if (!bAny) {
    if (GloamingTitleClip) GloamingTitleClip->SetVisible(FALSE);
    if (GloamingHolder) GloamingHolder->SetVisible(FALSE);
    return;
  }
  if (GloamingTitleClip) {
    SetGFxTextFieldText(GloamingTitleClip->GetObject(TEXT("statCategoryTxt_mc")), LocalizeText(TEXT("MissionRecap_GloamingObj_Title")));
    SetGFxTextFieldText(GloamingTitleClip->GetObject(TEXT("timeTxt_mc")), FString());
    GloamingTitleClip->SetVisible(FALSE);
    RevealSteps.AddItem(FRevealStep{GloamingTitleClip, (BYTE)RECAPSOUND_ObjectivesTitle});
  }
  FLOAT Y = 0.f;
  const UBOOL bNoStyle = PlayStyle == PlayStyleNone;
  for (INT Slot = 0; Slot < GLOAMPLAYSTYLE_Count; ++Slot) {
    UGloamGloamingObjective* Objective = Goal->mGloamingObjectives[Slot];
    if (!Objective) continue;
    // With a dominant style, only its own objectives and the hybrid ones are listed. Without one,
    // every filled slot gets a row.
    if (!bNoStyle && Objective->OwnerListIndex != GLOAMPLAYSTYLE_Hybrid && Objective->OwnerListIndex != PlayStyle) continue;
    // The slot number picks the bit: slot 2 tests mask value 4. If the bit is clear the entry gets
    // no reward context.
    UGFxObject* RewardContext = (Stats.CollectibleMaskA & (1u << Slot)) && Menu ? Menu->CreateMovieArray() : nullptr;
    UGFxObject* Entry = BuildGloamingObjectiveEntry(Objective, FALSE, bNoStyle, GloamingHolder, TEXT("QuestRecap"),
                                                    FString::Printf(TEXT("GloamingObj_%i"), Slot), Y, nullptr, RewardContext,
                                                    nullptr, GLOAMOBJ_Inactive);
    if (!Entry) continue;
    Entry->SetVisible(FALSE);
    // Y grows only for entries that were built, so a slot passed over leaves no gap. After entries
    // 40 and 30 high, the next one is placed at 70.
    Y += Entry->GetFloat(TEXT("height"));
    RevealSteps.AddItem(FRevealStep{Entry, GetObjectiveSoundKind(Objective)});
  }
}

void UGloamUIQuestRecapScreen::AddStatRow(const TCHAR* _Key, const FString& _Value) {
  // The key serves as the clip's instance name and as the key of its title text, so two rows in
  // the holder should not share one.
  UGFxObject* Row = StatsHolder ? StatsHolder->AttachMovie(TEXT("StatHolder"), _Key, -1) : nullptr;
  // No row means no reveal step, which lets FillStatistics use the clips of its rows without a
  // null check.
  if (!Row) return;
  SetGFxTextFieldText(Row->GetObject(TEXT("titleTxt_mc")), LocalizeText(_Key));
  SetGFxTextFieldText(Row->GetObject(TEXT("valueTxt_mc")), _Value);
  RevealSteps.AddItem(FRevealStep{Row, (BYTE)RECAPSOUND_StatsRow});
}

void UGloamUIQuestRecapScreen::FillStatistics() {
  if (StatsTitleClip) {
    SetGFxTextFieldText(StatsTitleClip->GetObject(TEXT("statCategoryTxt_mc")), LocalizeText(TEXT("MissionRecap_Stats_Title")));
    SetGFxTextFieldText(StatsTitleClip->GetObject(TEXT("timeTxt_mc")), FormatDuration((INT)Stats.RunActiveTime, FALSE));
    StatsTitleClip->SetVisible(FALSE);
    RevealSteps.AddItem(FRevealStep{StatsTitleClip, (BYTE)RECAPSOUND_StatsTitle});
  }
  // RevealSteps already holds the clips of the earlier panels. Remembering its length confines the
  // layout loop below to the rows added by AddStatisticsRows.
  const INT FirstRow = RevealSteps.Num();
  AddStatisticsRows();
  FLOAT Y = 0.f;
  for (INT Index = FirstRow; Index < RevealSteps.Num(); ++Index) {
    UGFxObject* Clip = RevealSteps(Index).Clip;
    Clip->SetVisible(FALSE);
    // Rows are stacked by their own heights: with rows 25 high, the third one sits at 50.
    Clip->SetPosition(0.f, Y);
    Y += Clip->GetFloat(TEXT("height"));
  }
}

void UGloamUIQuestRecapScreen::AddStatisticsRows() {
  const INT* Loot = Stats.LootCounts;
  // Rows of the form found/total are left out when the total is zero, so the player never reads
  // something like 0/0. The other rows appear even with a count of zero.
  if (Totals[FLootTally::SpecialLootPickedUp] != 0)
    AddStatRow(TEXT("MissionRecap_Stat_CollectionLootPickUp"),
               FString::Printf(TEXT("%i/%i"), Loot[FLootTally::SpecialLootPickedUp], Totals[FLootTally::SpecialLootPickedUp]));
  AddStatRow(TEXT("MissionRecap_Stat_MonetaryValueOfLootPickedUp"), FString::Printf(TEXT("%i G"), Loot[FLootTally::MonetaryValueOfLootPickedUp]));
  if (Totals[FLootTally::LootPickedUp] != 0)
    AddStatRow(TEXT("MissionRecap_Stat_LootPickedUp"),
               FString::Printf(TEXT("%i/%i"), Loot[FLootTally::LootPickedUp], Totals[FLootTally::LootPickedUp]));
  AddStatRow(TEXT("MissionRecap_Stat_NbPickPockets"), FString::Printf(TEXT("%i"), Loot[FLootTally::PickPockets]));
  AddStatRow(TEXT("MissionRecap_Stat_NbLockPicks"), FString::Printf(TEXT("%i"), Stats.Stat24));
  AddStatRow(TEXT("MissionRecap_Stat_KOs"), FString::Printf(TEXT("%i"), Stats.Stat15));
  AddStatRow(TEXT("MissionRecap_Stat_Suspicious"), FString::Printf(TEXT("%i"), Stats.Stat10));
  AddStatRow(TEXT("MissionRecap_Stat_NbDetections"), FString::Printf(TEXT("%i"), Stats.Stat08));
  AddStatRow(TEXT("MissionRecap_Stat_Kills"), FString::Printf(TEXT("%i"), Stats.Stat03));
}

void UGloamUIQuestRecapScreen::ShowAnimated() {
  Super::ShowAnimated();
  if (Menu) Menu->PlayMenuSound(RECAPSOUND_ScreenShown, FALSE);
}

void UGloamUIQuestRecapScreen::ClearMovieObjects() {
  // Reverses BindClips. The subscription goes before the clip pointers are dropped, and the reveal
  // steps are emptied because they point to clips of the same movie.
  if (UGloamUIComponentManager* Manager = GetUIComponentManager()) Manager->ShowCategory(UICATEGORY_HUDElements, UIHIDE_Overlay);
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  PlayStyleClip = GloamingTitleClip = GloamingHolder = StatsTitleClip = StatsHolder = nullptr;
  RevealSteps.Empty();
  SetEngineRecapFlag(FALSE);
  Super::ClearMovieObjects();
}

void UGloamUIQuestRecapScreen::BeginDestroy() {
  // Covers a screen that is destroyed while still subscribed, so that no message is sent to a dead
  // object.
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::BeginDestroy();
}

// -- The reveal -------------------------------------------------------------------------------------

void UGloamUIQuestRecapScreen::TickReveal(FLOAT _DeltaTime) {
  // The reveal has two phases: one initial delay, then an interval before each clip. With a delay
  // of 1 second and an interval of 0.5, the first clip appears after about 1.5 seconds.
  if (!(RecapFlags & RECAP_RevealStarted)) {
    RevealTimer += _DeltaTime;
    if (RevealTimer < RevealDelay) return;
    RevealTimer = 0.f;
    RecapFlags |= RECAP_RevealStarted;
    return;
  }
  if (RevealIndex < 0 || RevealIndex >= RevealSteps.Num()) return;
  RevealTimer += _DeltaTime;
  if (RevealTimer < RevealInterval) return;
  // The timer restarts from zero and drops any excess, so a long frame still reveals one clip at
  // most.
  RevealTimer = 0.f;
  const FRevealStep& Step = RevealSteps(RevealIndex);
  if (Step.Clip) {
    Step.Clip->SetVisible(TRUE);
    Step.Clip->GotoAndPlay(TEXT("_Intro"));
  }
  if (Menu) Menu->PlayMenuSound(Step.SoundKind, FALSE);
  // After the last clip the index becomes -1 first and the actions are refreshed second, because
  // CollectContextActions offers nothing until the reveal is done.
  if (++RevealIndex >= RevealSteps.Num()) {
    RevealIndex = -1;
    RefreshContextActions();
  }
}

void UGloamUIQuestRecapScreen::SkipReveal() {
  // Puts every clip straight into its resting frame, without the intro or the row sounds. It works
  // during the initial delay too: the delay still runs out, but TickReveal then finds the index at
  // -1 and stops.
  for (const FRevealStep& Step : RevealSteps) {
    if (!Step.Clip) continue;
    Step.Clip->SetVisible(TRUE);
    Step.Clip->GotoAndStop(TEXT("_Default"));
  }
  RevealIndex = -1;
  RefreshContextActions();
}

void UGloamUIQuestRecapScreen::AskRestart() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  // Only the question differs between a side quest and a mission. The restart itself waits for
  // OnDialogAccepted.
  const UBOOL bSideQuest = Game && GetPlayerWorldContext(Game) == PWC_SideQuest;
  ShowPlatformMessage(bSideQuest ? RECAPQUESTION_RestartSideQuest : RECAPQUESTION_RestartMission);
}

void UGloamUIQuestRecapScreen::RequestMenuClose() {
  if (Menu) Menu->RequestClose();
}

void UGloamUIQuestRecapScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  TickReveal(_DeltaTime);
  if (!Menu) return;
  if (Menu->IsActionRequested(FName(ContinueAction))) {
    // The first continue press completes the reveal, and a later one closes the recap. If continue
    // and restart are requested in the same update, continue wins.
    if (RevealIndex != -1) SkipReveal();
    // With the keyboard or mouse the context bar's entry closes the recap.
    else if (!GUsingKeyboardMouse) RequestMenuClose();
  } else if (Menu->IsActionRequested(FName(RestartAction))) {
    AskRestart();
  }
}

void UGloamUIQuestRecapScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  // The bar stays empty of these actions while clips are still appearing. TickReveal and
  // SkipReveal both ask for a refresh when they finish.
  if (!IsRevealDone()) return;
  AddAction(_Actions, ContinueAction);
  AddAction(_Actions, RestartAction);
}

void UGloamUIQuestRecapScreen::OnMessage(const FBroadcastMessage& _Message) {
  // Messages that come before the screen has loaded, or on another channel, are dropped.
  if (!IsLoadedFlag() || _Message.Channel != BROADCAST_UIMenuInput) return;
  const FBroadcastValue* Action = _Message.GetValue(0);
  if (!Action) return;
  // The first value of the message names the action, compared without regard to case. Unlike the
  // polled action, a continue message closes at once instead of skipping the reveal first.
  if (appStricmp(Action->GetString(), RestartAction) == 0) AskRestart();
  else if (appStricmp(Action->GetString(), ContinueAction) == 0) RequestMenuClose();
}

void UGloamUIQuestRecapScreen::OnDialogAccepted() {
  Super::OnDialogAccepted();
  // The level action is recorded before the close is requested, so that it is already pending when
  // the menu goes away.
  if (UGloamUIMissionRecapMenuComponent* Component = GetRecapComponent()) Component->SetPendingLevelAction(UILEVELACTION_LoadChapter);
  RequestMenuClose();
  if (UGloamEngine* Engine = GetRecapEngine(); Engine && Engine->mTransitionSoundHolder) PlayUISound2D(Engine->mTransitionSoundHolder);
}

// -- The side-quest screen ---------------------------------------------------------------------------

void UGloamUISideQuestRecapScreen::BindClips() {
  Super::BindClips();
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const FGloamGameFlowEntry* Entry = Goal && Game && Game->mGameFlow ? Game->mGameFlow->FindEntryForObjectInAnyCategory(Goal) : nullptr;
  // Another quest, or a goal the game flow does not know, keeps the plain recap of the base class.
  if (!Entry || Entry->Name != FName(HeistMissionName)) return;
  // UpdateScreen checks this flag before it reacts to the leaderboards action, so other side
  // quests ignore that input.
  SideQuestFlags |= SIDEQUEST_HasLeaderboard;
  if (UGloamUIContextBar* Bar = Menu ? Menu->GetContextBar() : nullptr) {
    TArray<FGloamUIContextAction> Actions;
    AddAction(Actions, RestartAction);
    AddAction(Actions, TEXT("Continue"));
    AddAction(Actions, LeaderboardsAction);
    Bar->SetActions(Actions);
  }
}

void UGloamUISideQuestRecapScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if ((SideQuestFlags & SIDEQUEST_HasLeaderboard) && Menu && Menu->IsActionRequested(FName(LeaderboardsAction)))
    Menu->OpenScreen(UGloamUILeaderboardsMenuCrellinDLCScreen::StaticClass(), TRUE, nullptr);
}
