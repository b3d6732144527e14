/*
 * Builds the journal menu, which owns the map clip its screens share, and the root screen, which
 * lists the sections with summary panels. Once the movie loads, the menu finds its clips and
 * attaches the map viewer; screens then ask it to show, fade and move the map. The root screen's
 * FillDataProvider puts each option through tests for being listed, allowed and new, while
 * BindClips fills the panels. SelectedOptionId ties the rest together: a new selection moves the
 * panels, the map's visibility and focus, and the background.
 */
#include "InGameMenus/GloamUIJournalMenu.h"

#include "InGameMenus/GloamUIJournalMapScreen.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamEngine.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMapManager.h"
#include "GloamMapRegionData.h"
#include "GloamMapViewer.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayStyle.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamStatsTracker.h"
#include "GloamUIHelpers.h"
#include "PlatformManager.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "Widgets/GFxHUDComponent.h"

IMPLEMENT_CLASS(UGloamUIJournalMapTransitionSettings) {
  PROPERTY(mFadeDuration);
  PROPERTY(mMainMapAlpha);
  PROPERTY(mBrowseMapAlpha);
  PROPERTY(mMoveInDuration);
  PROPERTY(mMoveOutDuration);
  PROPERTY(mMoveInEase);
  PROPERTY(mMoveOutEase);
}
// The viewer data and transition settings are the lasting part. The clips, flags and compass
// rotation are transient, as they belong to one loaded movie.
IMPLEMENT_CLASS(UGloamUIJournalMenu) {
  PROPERTY(mMapClip, CPF_Transient);
  PROPERTY(mGradientMaskClip, CPF_Transient);
  PROPERTY(mMapCompassClip, CPF_Transient);
  PROPERTY(mMapViewerData);
  PROPERTY(mMapTransitionSettings);
  PROPERTY_INT(mMapFlags, CPF_Transient);
  PROPERTY(mCompassRotation, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamUIJournalMenuComponent) {}
// Carries one of two things: mObjective for the objective screen, or mPointOfInterest for the list
// screen when a marker has several objectives. mObjective can be null if no objective is current.
IMPLEMENT_CLASS(UGloamUIObjectiveScreenData) {
  PROPERTY(mObjective);
  PROPERTY(mPointOfInterest);
}
IMPLEMENT_CLASS(UGloamUIJournalMenuMainScreen) {
  PROPERTY(mPanels, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

namespace {

UGloamObjectiveManager* GetJournalObjectives() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->mObjectiveManager : nullptr;
}

UGloamInventorySystem* GetHeroInventory() {
  AGloamPawn_Hero* Hero = GetHeroPawn();
  return Hero ? Hero->mInventory : nullptr;
}

// Null without a game or map manager. AttachMapViewer then gives the viewer no region to focus on,
// and IsEntryAllowed disables the map entry.
UGloamMapRegionData* GetGameMapRegion() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game && Game->MapManager ? Game->MapManager->mCurrentRegion : nullptr;
}

// The outer chain holds an object of the class.
UBOOL BelongsTo(const UObject* _Object, UClass* _Class) {
  // The object itself is not tested, just what encloses it, and a null object gives FALSE.
  for (const UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
    if (Outer->IsA(_Class)) return TRUE;
  return FALSE;
}

}  // namespace

// -- The menu --------------------------------------------------------------------------------------

void UGloamUIJournalMenu::TweenAlpha(UGFxObject* _Clip, FLOAT _Alpha, FLOAT _Duration) {
  if (!_Clip) return;
  UGFxObject* Props = CreateMovieObject(TEXT("Object"));
  if (Props) Props->SetFloat(TEXT("alpha"), _Alpha);
  // The clip reaches the target alpha either way: if the properties or the tween can't be made,
  // the value is set at once. Null clips were turned away above, so callers needn't test theirs.
  if (!Props || !TweenTo(_Clip, TEXT("alpha"), _Duration, Props, nullptr)) _Clip->SetFloat(TEXT("alpha"), _Alpha);
}

void UGloamUIJournalMenu::OnMovieLoaded(UBOOL _bShowBackground) {
  Super::OnMovieLoaded(_bShowBackground);
  mGradientMaskClip = mRootClip ? mRootClip->GetObject(TEXT("gradientMask_mc")) : nullptr;
  mMapCompassClip = mRootClip ? mRootClip->GetObject(TEXT("mapCompass_mc")) : nullptr;
  mMapClip = mRootClip ? Cast<UGFxMapViewer>(mRootClip->GetObject(TEXT("map_mc"), UGFxMapViewer::StaticClass())) : nullptr;
  if (!mMapClip) return;
  // Must be read before a screen moves the map, because the browse screen slides it back to this
  // position when it hides.
  mMapHomePosition = FVector2D(mMapClip->GetDisplayX(), mMapClip->GetDisplayY());
  // The immediate form gets past the unchanged test in SetMapVisible, so the newly loaded clips
  // take on the visibility already recorded in mMapFlags.
  SetMapVisible(IsMapShown(), TRUE);
  AttachMapViewer();
}

void UGloamUIJournalMenu::AttachMapViewer() {
  UGloamMapViewer* Viewer = GetUIMapViewer(this);
  if (!Viewer) return;
  // The viewer is tied to the clip first; the region focus and the alpha are then applied to the
  // initialised viewer.
  Viewer->Initialize(mMapClip, Cast<UGloamUIMapViewerSettings>(mMapViewerData), GLOAMMAP_Journal);
  if (UGloamMapRegionData* Region = GetGameMapRegion()) Viewer->SetFocusRegion(Region, FALSE, 1);
  if (mMapTransitionSettings) Viewer->SetAlpha(mMapTransitionSettings->mMainMapAlpha, TRUE);
}

void UGloamUIJournalMenu::SetMapVisible(UBOOL _bVisible, UBOOL _bImmediate) {
  // An unchanged request returns, so a running fade is not started over and callers can ask
  // freely. An immediate one always goes on, in order to write the alpha.
  if (!!_bVisible == !!IsMapShown() && !_bImmediate) return;
  // Recorded even without a map clip, so a request made before the movie loads takes effect in
  // OnMovieLoaded.
  mMapFlags = _bVisible ? (mMapFlags | JOURNALMAP_Shown) : (mMapFlags & ~(DWORD)JOURNALMAP_Shown);
  if (!mMapClip) return;
  const FLOAT Alpha = _bVisible ? 1.f : 0.f;
  if (_bImmediate) {
    mMapClip->SetFloat(TEXT("alpha"), Alpha);
    if (mMapCompassClip) mMapCompassClip->SetFloat(TEXT("alpha"), Alpha);
    return;
  }
  TweenAlpha(mMapClip, Alpha, GetFadeDuration());
  // The compass fades with the map over the same time, and TweenAlpha ignores it if the movie has
  // none.
  TweenAlpha(mMapCompassClip, Alpha, GetFadeDuration());
}

void UGloamUIJournalMenu::FadeGradientMask(UBOOL _bVisible) {
  TweenAlpha(mGradientMaskClip, _bVisible ? 1.f : 0.f, GetFadeDuration());
}

void UGloamUIJournalMenu::MoveMap(const FVector2D& _Target, FLOAT _Duration, BYTE _Ease) {
  if (!mMapClip) return;
  UGFxObject* Props = CreateMovieObject(TEXT("Object"));
  if (Props) {
    Props->SetFloat(TEXT("x"), _Target.X);
    Props->SetFloat(TEXT("y"), _Target.Y);
    // The easing travels as a name among the tween's properties, not as the byte the settings
    // hold.
    Props->SetString(TEXT("TweenType"), GetTweenEaseName(_Ease));
  }
  // If the tween can't be started the map jumps to the target, so it still ends where the caller
  // wanted it.
  if (!Props || !TweenTo(mMapClip, TEXT("position"), _Duration, Props, nullptr)) mMapClip->SetPosition(_Target.X, _Target.Y);
}

void UGloamUIJournalMenu::UpdateCompass() {
  UGloamMapViewer* Viewer = GetUIMapViewer(this);
  if (!mMapCompassClip || !Viewer) return;
  const FLOAT Rotation = Viewer->GetRotation();
  // Runs each frame, so the movie is written to only on a change. The exact float comparison fits,
  // as the stored value is a copy of an earlier reading. Rounding plays no part.
  if (Rotation == mCompassRotation) return;
  mCompassRotation = Rotation;
  mMapCompassClip->SetFloat(TEXT("rotation"), Rotation);
}

void UGloamUIJournalMenu::Tick(FLOAT _DeltaTime) {
  Super::Tick(_DeltaTime);
  UpdateCompass();
}

void UGloamUIJournalMenu::RequestClose() {
  Super::RequestClose();
  // The viewer is reset before the clip pointers are dropped. After that MoveMap returns early,
  // the fades do nothing and SetMapVisible merely records its flag.
  if (UGloamMapViewer* Viewer = GetUIMapViewer(this)) Viewer->Reset(FALSE);
  mGradientMaskClip = mMapCompassClip = nullptr;
  mMapClip = nullptr;
}

// Lets the journal's sound set replace the general menu sounds. With no set, an unassigned event
// or another kind of sound, the parent decides.
UAkEvent* UGloamUIJournalMenu::GetMenuSound(INT _Kind) const {
  if (mSoundSet) {
    UAkEvent* Event = nullptr;
    switch (_Kind) {
    case MENUSOUND_Open: Event = mSoundSet->mJournalOpenEvent; break;
    case MENUSOUND_Close: Event = mSoundSet->mJournalCloseEvent; break;
    // The four journal kinds are tied to fixed places in mJournalEvents, 0 to 3, so reordering
    // that array changes which sound plays for what.
    case JOURNALSOUND_Section: Event = mSoundSet->mJournalEvents[0]; break;
    case JOURNALSOUND_MarkerHovered: Event = mSoundSet->mJournalEvents[1]; break;
    case JOURNALSOUND_MarkerLeft: Event = mSoundSet->mJournalEvents[2]; break;
    case JOURNALSOUND_Spare: Event = mSoundSet->mJournalEvents[3]; break;
    default: break;
    }
    if (Event) return Event;
  }
  return Super::GetMenuSound(_Kind);
}

void UGloamUIJournalMenu::OnUICommand(const FString& _Command) {
  // The name is compared without regard to case. The root screen answers the same name as a
  // broadcast, and the IsClosing test in both places keeps one press from asking for a second
  // close.
  if (appStricmp(*_Command, TEXT("Journal_ExitJournal")) == 0 && !IsClosing() && CanClose()) RequestClose();
}

UGloamUIJournalMenuComponent::UGloamUIJournalMenuComponent() {
  Kind = GLOAMUI_JournalMenu;
  MenuClass = UGloamUIJournalMenu::StaticClass();
}

// -- The root screen's entries -----------------------------------------------------------------------

UGloamUIJournalMenu* UGloamUIJournalMenuMainScreen::GetJournal() const { return Cast<UGloamUIJournalMenu>(Menu); }

// Decides whether an entry appears in the list; IsEntryAllowed then decides whether it can be
// chosen. An unknown id is not listed.
UBOOL UGloamUIJournalMenuMainScreen::IsEntryListed(INT _OptionId) const {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  // Either sign of a challenge is enough, the player's world context or the game's own answer.
  const UBOOL bChallenge = GetPlayerWorldContext(Game) == PWC_ChallengeMode || (Game && Game->IsChallengeModeGame());
  switch (_OptionId) {
  case JOURNALENTRY_Objectives:
  case JOURNALENTRY_ViewMap: return TRUE;
  case JOURNALENTRY_Player:
  case JOURNALENTRY_Collectibles:
  case JOURNALENTRY_Documents: return !bChallenge;
  case JOURNALENTRY_FocusUpgrades: {
    const UGloamInventorySystem* Inventory = GetHeroInventory();
    // Without an inventory the entry is listed before the challenge test is reached.
    if (!Inventory) return TRUE;
    if (bChallenge || Inventory->GetItemCount(FName(TEXT("MiniMap_Hollowdames"))) <= 0) return FALSE;
    const UGloamCustomHardestModeManager* Hardest = Game ? Game->CustomHardestModeManager : nullptr;
    // Flags 2 and 4 must both be set to hide the entry; with one of them alone, or no manager, it
    // stays.
    return !(Hardest && Hardest->TestBitInFlagArray(2) && Hardest->TestBitInFlagArray(4));
  }
  default: return FALSE;
  }
}

UBOOL UGloamUIJournalMenuMainScreen::IsEntryAllowed(INT _OptionId) const {
  const UGloamInventorySystem* Inventory = GetHeroInventory();
  TArray<UGloamInventoryItemSettings*> Items;
  switch (_OptionId) {
  case JOURNALENTRY_Objectives: {
    const UGloamObjectiveManager* Objectives = GetJournalObjectives();
    if (!Objectives) return FALSE;
    // Outside the hub the entry leads straight to the current objective, so one must exist. In the
    // hub it leads to the list, and the records are searched instead.
    if (GetPlayerWorldContext(AGloamGameInfo::GetCurrent()) != PWC_Hub) return Objectives->mCurrentObjective != nullptr;
    // One matching record is enough. The class is compared exactly, so objects of a class derived
    // from UGloamObjective don't count.
    for (const auto& Pair : Objectives->mRecords)
      if (Pair.Key && Pair.Key->GetClass() == UGloamObjective::StaticClass()) return TRUE;
    return FALSE;
  }
  case JOURNALENTRY_FocusUpgrades: {
    UPlatformManager* Platform = UPlatformManager::Get();
    return Platform && (Platform->GetProfileSettingsData().GameplayFlagsA & PROFILE_FocusOption);
  }
  case JOURNALENTRY_Collectibles:
    // With no inventory Items stays empty, so the entry is disabled.
    if (Inventory) Inventory->CollectItemsWithPrefix(Items, FName(TEXT("SpecialLoots")));
    return Items.Num() > 0;
  case JOURNALENTRY_Documents:
    if (!Inventory) return FALSE;
    Inventory->CollectItemsWithPrefix(Items, FName(TEXT("Docs")));
    // Hints are looked up only if no document was found, since one item of either sort enables the
    // entry.
    if (Items.Num() == 0) Inventory->CollectItemsWithPrefix(Items, FName(TEXT("Hint")));
    return Items.Num() > 0;
  case JOURNALENTRY_ViewMap: {
    UGloamMapRegionData* Region = GetGameMapRegion();
    // Asks for the same kind of root that the browse screen's ShowRegion insists on, so the entry
    // is disabled where no such map could be shown.
    return Region && Region->GetRootRegion() && Region->GetRootRegion()->IsA(UGloamMapRegionDataRoot::StaticClass());
  }
  default: return TRUE;
  }
}

UBOOL UGloamUIJournalMenuMainScreen::IsEntryNew(INT _OptionId) const {
  const UGloamInventorySystem* Inventory = GetHeroInventory();
  if (!Inventory) return FALSE;
  static const TCHAR* const PlayerPrefixes[] = {TEXT("Upgrades_Gear"), TEXT("Item"), TEXT("Consumables")};
  static const TCHAR* const DocumentPrefixes[] = {TEXT("Docs"), TEXT("Hint")};
  // Stops at the first category with something new, as the entry shows one mark however many there
  // are.
  auto AnyNew = [Inventory](const TCHAR* const* _Prefixes, INT _Count) {
    for (INT Index = 0; Index < _Count; ++Index)
      if (Inventory->HasNewItemInCategory(FName(_Prefixes[Index]))) return TRUE;
    return FALSE;
  };
  switch (_OptionId) {
  case JOURNALENTRY_Player: return AnyNew(PlayerPrefixes, ARRAY_COUNT(PlayerPrefixes));
  case JOURNALENTRY_Collectibles: return Inventory->HasNewItemInCategory(FName(TEXT("SpecialLoots")));
  case JOURNALENTRY_Documents: return AnyNew(DocumentPrefixes, ARRAY_COUNT(DocumentPrefixes));
  // Objectives, focus upgrades and the map are not marked as new here.
  default: return FALSE;
  }
}

FString UGloamUIJournalMenuMainScreen::GetEntryLabelKey(INT _OptionId) const {
  switch (_OptionId) {
  case JOURNALENTRY_Objectives: {
    const INT Context = GetPlayerWorldContext(AGloamGameInfo::GetCurrent());
    if (Context == PWC_Mission) return TEXT("Journal_MS_Mission");
    // The hub, challenge mode and any other context share the general objectives label.
    return Context == PWC_SideQuest ? TEXT("Journal_MS_SideQuest") : TEXT("Journal_MS_Objectives");
  }
  case JOURNALENTRY_Player: return TEXT("Journal_MS_Player");
  case JOURNALENTRY_FocusUpgrades: return TEXT("Journal_MS_FocusUpgrades");
  case JOURNALENTRY_Collectibles: return TEXT("Journal_MS_Collectibles");
  case JOURNALENTRY_Documents: return TEXT("Journal_MS_Documents");
  case JOURNALENTRY_ViewMap: return TEXT("Journal_MS_ViewMap");
  default: return FString();
  }
}

void UGloamUIJournalMenuMainScreen::FillDataProvider(UGFxObject* _DataProvider) {
  // Reset before the early return, so a fill without a provider or menu leaves a count of zero and
  // not the last one.
  EntryCount = 0;
  if (!_DataProvider || !Menu) return;
  for (INT Id = 0; Id < JOURNALENTRY_Count; ++Id) {
    // A hidden entry leaves no gap, so a list index is not an option id: with one earlier id
    // hidden, id 3 sits at index 2.
    if (!IsEntryListed(Id)) continue;
    FGloamUIOption Option;
    Option.OptionId = Id;
    Option.Label = LocalizeText(GetEntryLabelKey(Id));
    Option.bEnabled = IsEntryAllowed(Id) ? 1 : 0;
    Option.bIsNew = IsEntryNew(Id) ? 1 : 0;
    Option.bToSub = EntryLeadsToSubScreen(Id) ? 1 : 0;
    Option.CurrentAction = TEXT("Menu_Confirm");
    // Must come before the entry is added, while EntryCount is still this entry's index. If the
    // selected option is no longer listed, SelectedIndex keeps its value.
    if (Id == SelectedOptionId) SelectedIndex = EntryCount;
    AddInGameMenuEntry(this, _DataProvider, EntryCount, Option);
  }
}

void UGloamUIJournalMenuMainScreen::OnListItemClick(UGFxObject* _Item) {
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  UGloamObjectiveManager* Objectives = GetJournalObjectives();
  switch (GetClickedOptionId(_Item, SelectedOptionId)) {
  case JOURNALENTRY_Objectives:
    if (!Menu) break;
    // The same choice as in IsEntryAllowed: the hub opens the list without data, other contexts
    // open the current objective directly.
    if (GetPlayerWorldContext(AGloamGameInfo::GetCurrent()) == PWC_Hub) {
      Menu->OpenScreen(UGloamUIJournalObjectiveListScreen::StaticClass(), TRUE, nullptr);
    } else {
      auto* Data = ConstructObject<UGloamUIObjectiveScreenData>(this);
      // The data object is passed even if there is no manager or current objective, and then
      // mObjective is null.
      Data->mObjective = Objectives ? Objectives->mCurrentObjective : nullptr;
      Menu->OpenScreen(UGloamUIJournalObjectiveScreen::StaticClass(), TRUE, Data);
    }
    break;
  // The player, collectibles and documents sections open through this screen's own OpenScreen, not
  // the menu's, so that they slide in beside its list.
  case JOURNALENTRY_Player: OpenScreen(UGloamUIJournalMSPlayerScreen::StaticClass(), TRUE, nullptr); break;
  case JOURNALENTRY_FocusUpgrades:
    if (Menu) Menu->OpenScreen(UGloamUIFocusUpgradesScreen::StaticClass(), TRUE, nullptr);
    break;
  case JOURNALENTRY_Collectibles: OpenScreen(UGloamUIJournalMSLootCollectionScreen::StaticClass(), TRUE, nullptr); break;
  case JOURNALENTRY_Documents: OpenScreen(UGloamUIJournalMSDocumentScreen::StaticClass(), TRUE, nullptr); break;
  case JOURNALENTRY_ViewMap:
    // Given no data, the browse screen's SetScreenData falls back on the game's current region.
    if (Menu) Menu->OpenScreen(UGloamUIJournalBrowseMapScreen::StaticClass(), TRUE, nullptr);
    break;
  default: break;
  }
}

// -- Summaries -----------------------------------------------------------------------------------

UBOOL UGloamUIJournalMenuMainScreen::FillObjectiveSummary(UGFxObject* _Panel) {
  UGloamObjectiveManager* Objectives = GetJournalObjectives();
  UGFxObject* Stacker = _Panel ? _Panel->GetObject(TEXT("stacker_mc")) : nullptr;
  auto* Objective = Objectives ? Cast<UGloamObjective>(Objectives->mCurrentObjective) : nullptr;
  // FALSE makes BindClips hide the panel's visuals and keep it out of the transitions.
  if (!Stacker || !Objective || !Menu) return FALSE;
  UGFxObject* Stack = Menu->CreateMovieArray();
  if (!Stack) return FALSE;
  const TCHAR* Symbol = TEXT("ObjectiveTxt");
  // The symbol gives the title its look. Side content is tested first, so it wins if both owners
  // are found.
  if (BelongsTo(Objective, UGloamSideContentData::StaticClass())) Symbol = TEXT("SideObjectiveTxt");
  else if (BelongsTo(Objective, UGloamJobData::StaticClass())) Symbol = TEXT("JobObjectiveTxt");
  INT Count = 0;
  UGFxObject* Title = Stacker->AttachMovie(Symbol, TEXT("objectiveTxt_mc"));
  SetGFxTextFieldText(Title, Objective->GetText());
  // The title takes slot 0 of the stack and the active steps follow in order.
  Stack->SetElement(Count++, FASValue::Object(Title));
  INT StepNumber = 0;
  for (UGloamObjectiveStep* Step : Objective->mSteps) {
    // Skipped steps use up neither a number nor a slot. Of three steps with the second inactive,
    // the others become stepTxt0_mc and stepTxt1_mc in slots 1 and 2.
    if (!Step || !IsObjectiveActive(Step)) continue;
    UGFxObject* Line = Stacker->AttachMovie(TEXT("StepTxt"), FString::Printf(TEXT("stepTxt%d_mc"), StepNumber++));
    SetGFxTextFieldText(Line, Step->GetText());
    Stack->SetElement(Count++, FASValue::Object(Line));
  }
  // Handed over once complete, so the stacker receives the title and its steps together.
  Stacker->SetObject(TEXT("stack"), Stack);
  return TRUE;
}

// Sorts missions by their dominant play style into three counts. The sum can be lower than the
// number of missions, since those without a game flow entry, a score or a style from 0 to 2 are
// left out.
void CountMissionPlayStyles(const TArray<UGloamObjectiveBase*>& _Missions, INT _OutCounts[3]) {
  // Zeroed before the early return, so the caller can print the counts even without a game flow.
  _OutCounts[0] = _OutCounts[1] = _OutCounts[2] = 0;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Game || !Game->mGameFlow) return;
  UGloamStatsTracker* Tracker = GetStatsTracker();
  UBOOL bSkipped = FALSE;
  for (UGloamObjectiveBase* Mission : _Missions) {
    const FGloamGameFlowEntry* Entry = Game->mGameFlow->FindEntryForObjectInAnyCategory(Mission);
    if (!Entry) continue;
    // Leaves out one mission: the first whose entry lacks ENTRY_ShownInJournalStats. Later ones
    // without the flag go on to be scored. With flagged, unflagged, unflagged, flagged, three of
    // the four are examined, so the order of _Missions matters.
    if (!bSkipped && !(Entry->EntryFlags & FGloamGameFlowEntry::ENTRY_ShownInJournalStats)) {
      bSkipped = TRUE;
      continue;
    }
    FGloamStatsRecord Record;
    // With no tracker the scores are worked out from the record as constructed.
    if (Tracker) Tracker->FindStatEntry(Mission, Record);
    FLOAT Scores[PLAYSTYLE_ScoreCount] = {};
    if (!ComputePlayStyleScores(Record, Mission, Scores)) continue;
    const INT Style = SelectDominantPlayStyle(Scores);
    // The range test guards the array of three against a result that names no style.
    if (Style >= 0 && Style < 3) ++_OutCounts[Style];
  }
}

UBOOL UGloamUIJournalMenuMainScreen::FillPlayerSummary(UGFxObject* _Panel) {
  if (!_Panel) return FALSE;
  if (const UGloamInventorySystem* Inventory = GetHeroInventory())
    SetGFxTextFieldText(_Panel->GetObject(TEXT("moneyCountTxt_mc")), FString::Printf(TEXT("%d"), Inventory->GetItemCount(FName(TEXT("Core_Gold")))));
  UGFxObject* Totals = _Panel->GetObject(TEXT("completedMissionsTotals_mc"));
  // A panel without the totals clip still counts as having content, as the money text stands on
  // its own.
  if (!Totals) return TRUE;
  TArray<UGloamObjectiveBase*> Missions;
  if (UGloamObjectiveManager* Objectives = GetJournalObjectives()) {
    TArray<UGloamObjective*> Completed;
    Objectives->CollectObjectivesByState(Completed, 3, FALSE);
    // The state query returns objectives of other kinds too, so those not enclosed by mission data
    // are filtered out before the play styles are counted.
    for (UGloamObjective* Objective : Completed)
      if (BelongsTo(Objective, UGloamMissionData::StaticClass())) Missions.AddItem(Objective);
  }
  INT Counts[3];
  CountMissionPlayStyles(Missions, Counts);
  // The clip names fix the meaning of the indices: 0, 1 and 2 must stay in the order
  // SelectDominantPlayStyle numbers its styles.
  SetGFxTextFieldText(Totals->GetObject(TEXT("classicGloamMissionsTxt_mc")), FString::Printf(TEXT("%d"), Counts[0]));
  SetGFxTextFieldText(Totals->GetObject(TEXT("opportunistMissionsTxt_mc")), FString::Printf(TEXT("%d"), Counts[1]));
  SetGFxTextFieldText(Totals->GetObject(TEXT("predatorMissionsTxt_mc")), FString::Printf(TEXT("%d"), Counts[2]));
  return TRUE;
}

UBOOL UGloamUIJournalMenuMainScreen::FillCollectionSummary(UGFxObject* _Panel, UBOOL _bDocuments) {
  const UGloamInventorySystem* Inventory = GetHeroInventory();
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamInventoryItemDatabase* Database = Game ? Game->ItemDatabase : nullptr;
  if (!_Panel || !Inventory || !Database) return FALSE;
  INT Total = 0;
  INT Collected = 0;
  for (const UGSOCollection* Collection : Database->mCollections) {
    // Empty collections must be skipped because the next step reads item 0.
    if (!Collection || Collection->mItems.Num() == 0) continue;
    const UObject* First = Collection->mItems(0);
    // The first item's name decides for the whole collection, so documents and collectibles
    // shouldn't be mixed within one.
    const UBOOL bDocuments = First && First->GetName().StartsWith(TEXT("Docs"));
    if (bDocuments != !!_bDocuments) continue;
    // Sums over the matching collections: two of 5 and 3 items with 4 held show as 4 of 8.
    Total += Collection->mItems.Num();
    for (const UObject* Item : Collection->mItems)
      if (Item && Inventory->HasItem(Item->GetFName())) ++Collected;
  }
  UGFxObject* Summary = _Panel->GetObject(TEXT("collectionSummary_mc"));
  if (Summary) {
    SetGFxTextFieldText(Summary->GetObject(TEXT("countTxt_mc")), FString::Printf(TEXT("%d"), Collected));
    SetGFxTextFieldText(Summary->GetObject(TEXT("totalCountTxt_mc")), FString::Printf(TEXT("%d"), Total));
  }
  return TRUE;
}

UBOOL UGloamUIJournalMenuMainScreen::FillFocusSummary(UGFxObject* _Panel) {
  const UGloamInventorySystem* Inventory = GetHeroInventory();
  // Without an inventory there is no number to show, so the panel is reported as having no content
  // and not as zero.
  if (!_Panel || !Inventory) return FALSE;
  SetGFxTextFieldText(_Panel->GetObject(TEXT("counterTxt_mc")), FString::Printf(TEXT("%d"), Inventory->GetItemCount(FName(TEXT("Core_FocusPoint")))));
  return TRUE;
}

// -- The screen's life ---------------------------------------------------------------------------

void UGloamUIJournalMenuMainScreen::BindClips() {
  Super::BindClips();
  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  // ClearMovieObjects took the receiver and subscriptions away, so they are renewed at each
  // binding, while the subscriber object is reused.
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_UIMenuInput);
  struct FPanel {
    const TCHAR* Clip;
    INT Entry;
  };
  // Ties each summary clip to its entry. The map entry has no row, so its slot in mPanels stays
  // null and TransitionPanels passes over it.
  static const FPanel Panels[] = {{TEXT("objectiveSummary_mc"), JOURNALENTRY_Objectives},
                                  {TEXT("playerSummary_mc"), JOURNALENTRY_Player},
                                  {TEXT("collectibleSummary_mc"), JOURNALENTRY_Collectibles},
                                  {TEXT("documentSummary_mc"), JOURNALENTRY_Documents},
                                  {TEXT("focusUpgradeSummary_mc"), JOURNALENTRY_FocusUpgrades}};
  for (const FPanel& Panel : Panels) {
    UGFxObject* Clip = GetScreenClip(Panel.Clip);
    if (!Clip) continue;
    mPanels[Panel.Entry] = Clip;
    UBOOL bContent = FALSE;
    switch (Panel.Entry) {
    case JOURNALENTRY_Objectives: bContent = FillObjectiveSummary(Clip); break;
    case JOURNALENTRY_Player: bContent = FillPlayerSummary(Clip); break;
    case JOURNALENTRY_Collectibles: bContent = FillCollectionSummary(Clip, FALSE); break;
    case JOURNALENTRY_Documents: bContent = FillCollectionSummary(Clip, TRUE); break;
    // Stands for the focus upgrades, the one row without a case of its own. A new row needs its
    // own case or it would be filled as that.
    default: bContent = FillFocusSummary(Clip); break;
    }
    if (UGFxObject* Visuals = Clip->GetObject(TEXT("visuals_mc"))) Visuals->SetVisible(bContent);
    // Remembered for TransitionPanels, which plays no animation on a panel whose visuals were
    // hidden here.
    mbPanelHasContent[Panel.Entry] = bContent;
  }
}

void UGloamUIJournalMenuMainScreen::TransitionPanels(INT _OldEntry, INT _NewEntry) {
  for (INT Entry = 0; Entry < JOURNALENTRY_Count; ++Entry) {
    if (!mPanels[Entry] || !mbPanelHasContent[Entry]) continue;
    // INDEX_NONE matches no entry, so gaining focus plays an intro alone and losing it an outro
    // alone. If old and new are the same entry, the intro wins.
    if (Entry == _NewEntry) mPanels[Entry]->GotoAndPlay(TEXT("_Intro"));
    else if (Entry == _OldEntry) mPanels[Entry]->GotoAndPlay(TEXT("_Outro"));
  }
}

void UGloamUIJournalMenuMainScreen::ShowEntryBackground(INT _Entry) {
  if (!Menu) return;
  const TCHAR* Path = TEXT("");
  switch (_Entry) {
  case JOURNALENTRY_Player: Path = TEXT("img://PROG_GUI_SF_JournalMenu.PlayerBG"); break;
  case JOURNALENTRY_FocusUpgrades: Path = TEXT("img://PROG_GUI_SF_JournalMenu.FocusUpgradesBG"); break;
  case JOURNALENTRY_Collectibles: Path = TEXT("img://PROG_GUI_SF_JournalMenu.CollectiblesBG"); break;
  case JOURNALENTRY_Documents: Path = TEXT("img://PROG_GUI_SF_JournalMenu.DocumentsBG"); break;
  // Objectives, the map and INDEX_NONE have no picture of their own and keep the initial path,
  // which is still passed on below.
  default: break;
  }
  Menu->SetBackgroundImage(Path, FALSE);
}

void UGloamUIJournalMenuMainScreen::UpdateMapVisibility() {
  // The map is wanted behind two entries, objectives and the map itself. Calling this often costs
  // little, since SetMapVisible ignores an unchanged state.
  if (UGloamUIJournalMenu* Journal = GetJournal())
    Journal->SetMapVisible(SelectedOptionId == JOURNALENTRY_Objectives || SelectedOptionId == JOURNALENTRY_ViewMap, FALSE);
}

void UGloamUIJournalMenuMainScreen::FocusMapOnObjective() {
  // For the other entries the map is hidden, so its view is left where it is.
  if (SelectedOptionId != JOURNALENTRY_Objectives && SelectedOptionId != JOURNALENTRY_ViewMap) return;
  UGloamMapViewer* Viewer = GetUIMapViewer(this);
  UGloamObjectiveManager* Objectives = GetJournalObjectives();
  if (Viewer && Objectives && Objectives->mCurrentObjective) Viewer->FocusOnObjective(Objectives->mCurrentObjective, FALSE, FALSE);
}

void UGloamUIJournalMenuMainScreen::SetScreenData(UObject* _ScreenData) {
  // Its sections slide in beside its list as the journal's settings (the engine configuration's)
  // say, whatever the menu's own stack does.
  if (!Cast<UGloamUIJournalMSTransitionSettings>(TransitionSettings)) {
    // Set before the parent handles the data, so it finds the journal's settings in place. This is
    // the class's shared default object: a change made through it would reach other users of those
    // defaults too.
    TransitionSettings = UGloamUIJournalMSTransitionSettings::StaticClass()->GetDefaultObject<UGloamUIJournalMSTransitionSettings>();
  }
  Super::SetScreenData(_ScreenData);
  UpdateMapVisibility();
}

void UGloamUIJournalMenuMainScreen::OnFocusGained() {
  Super::OnFocusGained();
  // There is no former entry to play out, so just the selected panel comes in.
  TransitionPanels(INDEX_NONE, SelectedOptionId);
  ShowEntryBackground(SelectedOptionId);
}

void UGloamUIJournalMenuMainScreen::ShowAnimated() {
  Super::ShowAnimated();
  FocusMapOnObjective();
  UpdateMapVisibility();
}

void UGloamUIJournalMenuMainScreen::OnFocusLost() {
  Super::OnFocusLost();
  // The reverse of OnFocusGained: the selected panel plays out and none takes its place.
  TransitionPanels(SelectedOptionId, INDEX_NONE);
  ShowEntryBackground(INDEX_NONE);
}

void UGloamUIJournalMenuMainScreen::ClearMovieObjects() {
  // A null slot is enough to stop the animations, as TransitionPanels tests it before the content
  // flag.
  for (INT Entry = 0; Entry < JOURNALENTRY_Count; ++Entry) mPanels[Entry] = nullptr;
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::ClearMovieObjects();
}

void UGloamUIJournalMenuMainScreen::OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  Super::OnCurrentOptionChanged(_OldOptionId, _NewOptionId);
  // Until the screen is interactive a change of option animates nothing here; OnFocusGained and
  // ShowAnimated bring up the panel, background and map for whatever is selected by then.
  if (!IsInteractive()) return;
  TransitionPanels(_OldOptionId, _NewOptionId);
  // The map's visibility and focus read SelectedOptionId, not the argument, so they rely on it
  // already holding the new option.
  UpdateMapVisibility();
  FocusMapOnObjective();
  ShowEntryBackground(_NewOptionId);
}

void UGloamUIJournalMenuMainScreen::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_UIMenuInput) return;
  const FBroadcastValue* Value = _Message.GetValue(0);
  if (!Value || appStricmp(Value->GetString(), TEXT("Journal_ExitJournal")) != 0) return;
  // Tests the same conditions as the menu's OnUICommand, so either route may arrive first and the
  // other then finds the menu closing.
  if (Menu && !Menu->IsClosing() && Menu->CanClose()) Menu->RequestClose();
}
