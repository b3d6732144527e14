/*
 * Drives the journal's browsable map: the map viewer broadcasts what lies under the cursor, and
 * this screen turns it into a contextual menu of texts and actions. BindClips subscribes to the
 * broadcasts and OnMessage sorts them; a new hover goes through OnHoverChanged, an outro or intro
 * animation and RefreshContextualList, with CollectEntries deciding what is shown. mHoveredMarker
 * and mHoveredRegion are shared by filling and clicking, so a click acts on what is hovered at
 * that moment. mRegionStack holds the path of entered regions, and its top decides which floors
 * are on offer. Gaining focus hands input to the viewer; losing it takes input back and returns to
 * the home floor.
 */
#include "InGameMenus/GloamUIJournalMapScreen.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamMapManager.h"
#include "GloamMapRegionData.h"
#include "GloamMapViewer.h"
#include "GloamMiniMapActor.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPointOfInterest.h"
#include "GloamUIHelpers.h"
#include "HUD/GloamUILocationIndicator.h"
#include "GloamUIText.h"
#include "HUD/GloamUIScreenPlacement.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnLocalize.h"
#include "WindowDriverFlags.h"

// Static, so one cursor state serves the whole process; the browse screen puts Mode to 4 on
// gaining focus and back to 0 on losing it.
INT FMouseCursorState::Mode = 0;
FVector2D FMouseCursorState::Position = FVector2D(0.f, 0.f);
FLOAT FMouseCursorState::Rotation = 0.f;

// Copies the viewer's rotation in mode 4 alone. In another mode, or without a viewer, the last
// rotation stays as it was.
void FMouseCursorState::UpdateMap(const UGloamMapViewer* _Viewer, FLOAT /*_DeltaTime*/) {
  if (Mode == 4 && _Viewer) Rotation = _Viewer->GetRotation();
}

IMPLEMENT_CLASS(UGloamUIMapScreenData) { PROPERTY(mRegion); }
// The fields are transient because they are live movie and hover state that must not be saved.
// OnContextualMenuOutroFinished has to be registered here since BindClips hands it to the movie by
// name.
IMPLEMENT_CLASS(UGloamUIJournalBrowseMapScreen) {
  PROPERTY(mMapCursorClip, CPF_Transient);
  PROPERTY(mFloorIndicatorClip, CPF_Transient);
  PROPERTY(mLocationClip, CPF_Transient);
  PROPERTY(mContextualMenuClip, CPF_Transient);
  PROPERTY(mGenericTextClip, CPF_Transient);
  PROPERTY(mObjectiveTextClip, CPF_Transient);
  PROPERTY(mRegionTextClip, CPF_Transient);
  PROPERTY_INT(mBrowseFlags, CPF_Transient);
  PROPERTY(mHoveredMarker, CPF_Transient);
  PROPERTY(mHoveredRegion, CPF_Transient);
  PROPERTY(mHomeFloor, CPF_Transient);
  PROPERTY(mSelectedFloor, CPF_Transient);
  PROPERTY(mRegionStack, CPF_Transient);
  PROPERTY(mPendingRegion, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
  NATIVE(OnContextualMenuOutroFinished);
}

namespace {

// Null when there is no current game info, so callers test the result before using it.
UGloamObjectiveManager* GetMapObjectives() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->mObjectiveManager : nullptr;
}

// Walks up from the object's outer, so an object that is itself of the class does not count by
// that alone. A null object gives FALSE.
UBOOL OwnedBy(const UObject* _Object, UClass* _Class) {
  for (const UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
    if (Outer->IsA(_Class)) return TRUE;
  return FALSE;
}

// Empties _Out before the early returns, so a missing manager or a marker that is no point of
// interest gives an empty array, not the caller's old contents. Filling the list and handling a
// click each collect afresh, so a click sees the objectives as they are then.
void CollectMarkerObjectives(const AActor* _Marker, TArray<UGloamObjective*>& _Out) {
  _Out.Reset();
  const UGloamObjectiveManager* Objectives = GetMapObjectives();
  if (!Objectives || !Cast<AGloamPointOfInterest>(_Marker)) return;
  // The map offers objectives only, not their goals or steps.
  TArray<UGloamObjectiveBase*> Targeting;
  Objectives->CollectObjectivesForActor(_Marker, Targeting);
  for (UGloamObjectiveBase* Objective : Targeting)
    if (auto* Found = Cast<UGloamObjective>(Objective)) _Out.AddItem(Found);
}

// The marker kinds the contextual menu names.
constexpr BYTE MarkerKind_Station = 1;
constexpr BYTE MarkerKind_QuestGiver = 3;
constexpr BYTE MarkerKind_Hideout = 4;

}  // namespace

// A detail region is usable once it is discovered and no longer new. CollectEntries offers the
// entry by this test and OnListItemClick repeats it before entering, which keeps the two in step.
UGloamMapRegionData* GetUsableDetailRegion(const UGloamMapRegionData* _Region) {
  UGloamMapRegionData* Detail = _Region ? _Region->mDetailRegion : nullptr;
  return Detail && Detail->bDiscovered && !Detail->bNew ? Detail : nullptr;
}

// Floors are the sub-regions of a parent flagged bExclusiveSubRegions. The result points into the
// parent's own array, so don't keep it past a change to that array. Null means the region is no
// floor, while a non-null array can still be empty.
const TArray<UGloamMapRegionData*>* GetRegionFloors(const UGloamMapRegionData* _Region) {
  const UGloamMapRegionData* Parent = _Region ? _Region->mParent : nullptr;
  return Parent && Parent->bExclusiveSubRegions ? &Parent->mSubRegions : nullptr;
}

// -- Binding and data ------------------------------------------------------------------------------

UBOOL UGloamUIJournalBrowseMapScreen::WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) {
  if (Super::WidgetInitialized(_WidgetName, _WidgetPath, _Widget)) return TRUE;
  if (_WidgetName != FName(TEXT("contextualList_mc"))) return FALSE;
  // Whichever comes first supplies the list: this callback, or the lookup in BindClips, which runs
  // only while ListClip is null.
  ListClip = _Widget;
  if (Menu) Menu->QueueDeferredCall(this, _Widget);
  return TRUE;
}

void UGloamUIJournalBrowseMapScreen::SetScreenData(UObject* _ScreenData) {
  const UGloamUIMapScreenData* Data = Cast<UGloamUIMapScreenData>(_ScreenData);
  // Data naming a region leaves the stack alone and keeps the region for OnFocusGained to centre
  // on. Without it, the game's current region goes on the stack as the starting point, and if
  // there is none the stack is unchanged.
  if (Data && Data->mRegion) {
    mPendingRegion = Data->mRegion;
    return;
  }
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->MapManager && Game->MapManager->mCurrentRegion) mRegionStack.AddItem(Game->MapManager->mCurrentRegion);
}

void UGloamUIJournalBrowseMapScreen::BindClips() {
  // The header is bound directly instead of through the parent's BindClips, because the list of
  // this screen sits inside contextualMenu_mc.
  BindHeaderClips();
  if (!ListClip) {
    UGFxObject* Contextual = GetScreenClip(TEXT("contextualMenu_mc"));
    ListClip = Contextual ? Contextual->GetObject(TEXT("contextualList_mc")) : nullptr;
  }
  mMapCursorClip = GetScreenClip(TEXT("mapCursor_mc"));
  mFloorIndicatorClip = GetScreenClip(TEXT("floorIndicatorHolder_mc"));
  mLocationClip = GetScreenClip(TEXT("location_mc"));
  UpdateLocationText();
  mContextualMenuClip = GetScreenClip(TEXT("contextualMenu_mc"));
  if (mContextualMenuClip) {
    // The movie calls this name when the outro ends. Without the call BROWSE_OutroPlaying would
    // stay set, and OnHoverChanged would keep returning before it shows a new menu.
    mContextualMenuClip->SetFunction(TEXT("onOutroFinished"), this, FName(TEXT("OnContextualMenuOutroFinished")));
    mGenericTextClip = mContextualMenuClip->GetObject(TEXT("genericTxt_mc"));
    mObjectiveTextClip = mContextualMenuClip->GetObject(TEXT("contextualObjectiveTxt_mc"));
    mRegionTextClip = mContextualMenuClip->GetObject(TEXT("mapRegionTxt_mc"));
  }
  // ClearMovieObjects removes the receiver and the subscriptions but keeps the subscriber, so a
  // later binding reuses the object and has to register again.
  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_MapViewerHover);
  mSubscriber->Subscribe(BROADCAST_MapViewerMapLoaded);
  mSubscriber->Subscribe(BROADCAST_UIMenuInput);
}

void UGloamUIJournalBrowseMapScreen::UpdateLocationText() {
  if (!mLocationClip) return;
  const UGloamUILocationIndicator* Indicator = GetHUDComponent<UGloamUILocationIndicator>(GLOAMUI_LocationIndicator);
  UBOOL bShown = FALSE;
  // Each text is the key (second name) in the section the first name gives.
  auto ShowName = [&](const FString& _Section, const FString& _Key, const TCHAR* _Clip) {
    // An empty section or key leaves that text field untouched and does not count towards showing
    // the clip.
    if (_Section.IsEmpty() || _Key.IsEmpty()) return;
    // Localisation sections carry a suffix: a section name of Harbour is looked up as Harbour_txt.
    const FString Section = _Section + TEXT("_txt");
    SetGFxTextFieldText(mLocationClip->GetObject(_Clip), Localize(*Section, *_Key, TEXT("Tst_Global_UI")));
    bShown = TRUE;
  };
  if (Indicator) {
    ShowName(Indicator->LocationNameA, Indicator->LocationNameB, TEXT("MainText_mc"));
    ShowName(Indicator->LocationNameC, Indicator->LocationNameD, TEXT("SubText_mc"));
  }
  // One filled line is enough to show the clip. With no indicator, or both names incomplete, it is
  // hidden, so text from an earlier binding does not appear.
  mLocationClip->SetVisible(bShown);
}

// -- Focus and visibility --------------------------------------------------------------------------

void UGloamUIJournalBrowseMapScreen::OnFocusGained() {
  Super::OnFocusGained();
  FMouseCursorState::SetMode(4);
  // Records mHomeFloor, the floor OnFocusLost goes back to, so it has to run before the player can
  // pick another.
  UpdateFloorIndicator();
  SetHUDRectangleMode(0);
  UGloamMapViewer* Viewer = GetUIMapViewer(this);
  if (!Viewer) return;
  Viewer->SetInputEnabled(TRUE);
  const UGloamUIJournalMenu* Journal = GetJournal();
  if (Journal && Journal->mMapTransitionSettings) Viewer->SetAlpha(Journal->mMapTransitionSettings->mBrowseMapAlpha, TRUE);
  // The pending region is kept after use, so gaining focus again, for example on return from an
  // objective screen, centres on it again.
  if (mPendingRegion) Viewer->FocusOnBox(mPendingRegion->mBounds, TRUE);
}

// Fades out the journal's gradient mask, fades in the map and slides it to the middle of the
// viewport. The steps after the fades need the transition settings and a movie player; without
// them the map appears where it stands.
void UGloamUIJournalBrowseMapScreen::ShowAnimated() {
  Super::ShowAnimated();
  UGloamUIJournalMenu* Journal = GetJournal();
  if (!Journal) return;
  Journal->FadeGradientMask(FALSE);
  Journal->SetMapVisible(TRUE, FALSE);
  const UGloamUIJournalMapTransitionSettings* Settings = Journal->mMapTransitionSettings;
  if (!Settings || !Journal->mMoviePlayer) return;
  FLOAT Width = 0.f, Height = 0.f;
  GetPlacementViewportSize(Width, Height);
  const FVector2D Middle(Width * 0.5f, Height * 0.5f);
  // The middle is in viewport pixels, while MoveMap writes movie coordinates, hence the
  // conversion. A viewport of 1920 by 1080 gives (960, 540) before it.
  const FVector2D Centre = PixelsToMovieFrame(Middle, Journal->mMoviePlayer);
  Journal->MoveMap(Centre, Settings->mMoveInDuration, Settings->mMoveInEase);
  if (UGloamMapViewer* Viewer = GetUIMapViewer(this)) {
    // Starts the cursor at the point of the map under the middle of the viewport, with the
    // viewer's present rotation, so it doesn't jump from where it was last left.
    FMouseCursorState::SetPosition(Viewer->ScreenToMap(Middle));
    FMouseCursorState::SetRotation(Viewer->GetRotation());
  }
}

// Reverses ShowAnimated: the map fades out while it slides back to the position the journal
// recorded when its movie loaded.
void UGloamUIJournalBrowseMapScreen::HideAnimated() {
  Super::HideAnimated();
  UGloamUIJournalMenu* Journal = GetJournal();
  if (!Journal) return;
  Journal->SetMapVisible(FALSE, FALSE);
  if (const UGloamUIJournalMapTransitionSettings* Settings = Journal->mMapTransitionSettings)
    Journal->MoveMap(Journal->mMapHomePosition, Settings->mMoveOutDuration, Settings->mMoveOutEase);
}

// Undoes OnFocusGained and calls the parent last, after the viewer, mask and floor have been put
// back.
void UGloamUIJournalBrowseMapScreen::OnFocusLost() {
  FMouseCursorState::SetMode(0);
  UGloamUIJournalMenu* Journal = GetJournal();
  if (Journal) Journal->FadeGradientMask(TRUE);
  if (UGloamMapViewer* Viewer = GetUIMapViewer(this)) {
    Viewer->SetInputEnabled(FALSE);
    if (Journal && Journal->mMapTransitionSettings) Viewer->SetAlpha(Journal->mMapTransitionSettings->mMainMapAlpha, TRUE);
  }
  // A home floor of -1 means the top region is not a floor, so there is nothing to restore.
  // Otherwise the switch is made without animation, as the screen is being left.
  if (mHomeFloor != -1) SelectFloor(mHomeFloor, FALSE);
  SetHUDRectangleMode(1);
  Super::OnFocusLost();
}

// Drops the pointers into the movie and the hovered objects, and ends the subscriptions so that
// later broadcasts don't reach OnMessage through this subscriber. BindClips sets both up again.
void UGloamUIJournalBrowseMapScreen::ClearMovieObjects() {
  mMapCursorClip = mFloorIndicatorClip = mLocationClip = mContextualMenuClip = nullptr;
  mGenericTextClip = mObjectiveTextClip = mRegionTextClip = nullptr;
  mHoveredMarker = nullptr;
  mHoveredRegion = nullptr;
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::ClearMovieObjects();
}

// -- Per frame -------------------------------------------------------------------------------------

void UGloamUIJournalBrowseMapScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if (!Menu || !Menu->mActionMapManager) return;
  const UGloamMapRegionData* Top = GetTopRegion();
  // An index of -1 marks a region that is not a floor, and then the floor actions are ignored. If
  // next and previous are requested in the same frame, next wins.
  if (Top && Top->GetSubRegionIndex() != -1) {
    if (Menu->IsActionRequested(FName(TEXT("JournalMenu_MapNextFloor")))) SelectFloor(mSelectedFloor + 1, TRUE);
    else if (Menu->IsActionRequested(FName(TEXT("JournalMenu_MapPrevFloor")))) SelectFloor(mSelectedFloor - 1, TRUE);
  }
  UGloamMapViewer* Viewer = GetUIMapViewer(this);
  if (Viewer && Menu->IsActionRequested(FName(TEXT("JournalMenu_MapFocusOnPlayer")))) Viewer->FocusOnHero(FALSE);
  FMouseCursorState::UpdateMap(Viewer, _DeltaTime);
}

void UGloamUIJournalBrowseMapScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  Super::CollectContextActions(_Actions);
  auto Add = [&_Actions](const TCHAR* _Name) {
    FGloamUIContextAction Action;
    Action.ActionName = _Name;
    _Actions.AddItem(Action);
  };
  // Panning and zooming are listed for a gamepad, not for keyboard and mouse. Journal_Dresk is
  // listed for both, and the same name arriving as a menu input message makes OnMessage focus the
  // map on the hero.
  if (!GUsingKeyboardMouse) {
    Add(TEXT("PanMap"));
    Add(TEXT("ZoomMap"));
  }
  Add(TEXT("Journal_Dresk"));
}

// -- Hover -----------------------------------------------------------------------------------------

void UGloamUIJournalBrowseMapScreen::OnHoverChanged(AActor* _Marker, UGloamMapRegionData* _Region) {
  // Comes before the unchanged test, so a repeated message sounds again. The marker alone picks
  // the sound: moving onto a region without a marker plays the leaving one.
  if (Menu) Menu->PlayMenuSound(_Marker ? JOURNALSOUND_MarkerHovered : JOURNALSOUND_MarkerLeft, FALSE);
  if (_Marker == mHoveredMarker && _Region == mHoveredRegion) return;
  // Has to be read before the two fields are overwritten, since it tells whether a menu is on show
  // that must first play out.
  const UBOOL bHadHover = mHoveredMarker || mHoveredRegion;
  mHoveredMarker = _Marker;
  mHoveredRegion = _Region;
  SetCursorSelected(_Marker || _Region);
  // The fields above are already updated, so nothing more is needed during an outro: its end
  // callback shows the latest hover. Moving from A to B and on to C within one outro shows C and
  // skips B.
  if (mBrowseFlags & BROWSE_OutroPlaying) return;
  if (bHadHover) {
    // The old texts must stay while the old menu animates away, so the refresh waits for
    // OnContextualMenuOutroFinished.
    mBrowseFlags |= BROWSE_OutroPlaying;
    if (mContextualMenuClip) mContextualMenuClip->GotoAndPlay(TEXT("_Outro"));
    return;
  }
  // Nothing was on show, so the list can be filled at once, before the intro reveals it.
  RefreshContextualList();
  if (mContextualMenuClip) mContextualMenuClip->GotoAndPlay(TEXT("_Intro"));
}

void UGloamUIJournalBrowseMapScreen::SetCursorSelected(UBOOL _bSelected) {
  // Both sides are reduced to 0 or 1, because a masked flag keeps its bit value: a flag of 2 would
  // otherwise differ from a TRUE of 1. An unchanged state returns here, so the cursor animation
  // doesn't restart.
  if (!!(mBrowseFlags & BROWSE_Hovering) == !!_bSelected) return;
  mBrowseFlags = _bSelected ? (mBrowseFlags | BROWSE_Hovering) : (mBrowseFlags & ~(DWORD)BROWSE_Hovering);
  if (mMapCursorClip) mMapCursorClip->GotoAndPlay(_bSelected ? TEXT("_Selected") : TEXT("_Normal"));
}

void UGloamUIJournalBrowseMapScreen::OnContextualMenuOutroFinished() {
  // Cleared first so that the next hover change is handled normally. The refresh then reads the
  // current hover, and if the cursor has left everything the list is emptied and no intro plays.
  mBrowseFlags &= ~(DWORD)BROWSE_OutroPlaying;
  RefreshContextualList();
  if ((mHoveredMarker || mHoveredRegion) && mContextualMenuClip) mContextualMenuClip->GotoAndPlay(TEXT("_Intro"));
}

void UGloamUIJournalBrowseMapScreen::RefreshContextualList() {
  RefreshList();
  // Selects the first entry after a refill, since the former index may lie beyond the new list. An
  // empty list has no index 0 to select.
  if (ListClip && EntryCount > 0) ListClip->SetInt(TEXT("selectedIndex"), 0);
}

// -- The contextual list ---------------------------------------------------------------------------

FString UGloamUIJournalBrowseMapScreen::GetOptionLabelKey(INT _OptionId) const {
  switch (_OptionId) {
  case MAPENTRY_TrackObjective: return TEXT("Journal_Map_TrackObjective");
  case MAPENTRY_ObjectiveScreen: return TEXT("Journal_Map_GoToObjectiveScreen");
  case MAPENTRY_ObjectiveList: return TEXT("Journal_Map_GoToObjectiveListScreen");
  case MAPENTRY_DetailedMap: return TEXT("Journal_Map_DetailedMap");
  default: return FString();
  }
}

// Decides the entries and texts together, in display order: the marker's entries first, then the
// region's. The text pointers may be null, and a text for which nothing applies is left unchanged,
// so callers pass empty strings. It changes no screen state.
void UGloamUIJournalBrowseMapScreen::CollectEntries(TArray<INT>& _OutEntries, FString* _OutTitle, FString* _OutObjectiveText,
                                                    FString* _OutRegionText) const {
  // Copies the Menu pointer into the lambda. With no menu, the key itself serves as the text.
  auto Text = [OwnMenu = Menu](const TCHAR* _Key) { return OwnMenu ? OwnMenu->Translate(_Key) : FString(_Key); };
  if (const AGloamMiniMapActor* Marker = Cast<AGloamMiniMapActor>(mHoveredMarker)) {
    const auto* ItemMarker = Cast<AGloamInventoryItemMiniMapActor>(Marker);
    if (ItemMarker && ItemMarker->Item) {
      if (_OutTitle) *_OutTitle = LocalizeItemName(ItemMarker->Item);
    } else if (_OutTitle) {
      // Reached when the marker carries no item. A kind other than these three leaves the title
      // empty, and FillDataProvider then hides its clip.
      if (Marker->IconByte1 == MarkerKind_Station) *_OutTitle = Text(TEXT("Journal_Map_Station"));
      else if (Marker->IconByte1 == MarkerKind_QuestGiver) *_OutTitle = Text(TEXT("Journal_Map_QuestGiver"));
      else if (Marker->IconByte1 == MarkerKind_Hideout) *_OutTitle = Text(TEXT("Journal_Map_Hideout"));
    }
    TArray<UGloamObjective*> Collected;
    CollectMarkerObjectives(Marker, Collected);
    // A single objective outside a quest that is not yet current gives two entries, track and
    // objective screen. Two objectives give one entry, the list screen.
    if (Collected.Num() >= 1) {
      const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
      const INT Context = GetPlayerWorldContext(Game);
      const UGloamObjectiveManager* Objectives = GetMapObjectives();
      const UBOOL bInQuest = Game && (Context == PWC_Mission || Context == PWC_SideQuest);
      // Tracking is withheld during a mission or side quest, for the objective already current,
      // and when several share the marker, as the entry could not say which one it means.
      if (!bInQuest && Collected.Num() == 1 && (!Objectives || Objectives->mCurrentObjective != Collected(0)))
        _OutEntries.AddItem(MAPENTRY_TrackObjective);
      _OutEntries.AddItem(Collected.Num() == 1 ? MAPENTRY_ObjectiveScreen : MAPENTRY_ObjectiveList);
      if (_OutObjectiveText && Collected.Num() == 1) *_OutObjectiveText = Collected(0)->GetText();
    }
  } else if (Cast<AGloamPawn_Hero>(mHoveredMarker) && _OutTitle) {
    *_OutTitle = Text(TEXT("Journal_Map_Player"));
  }
  // Tested apart from the marker, so a marker hovered inside a region yields the entries and texts
  // of both.
  if (mHoveredRegion) {
    if (_OutRegionText && !mHoveredRegion->mTextKey.IsEmpty()) {
      // Region names live in a package per persistent map: a map called Harbour would use
      // Tst_Maps_Harbour.
      const FString Package = FString::Printf(TEXT("Tst_Maps_%s"), *GetPersistentMapName());
      *_OutRegionText = Localize(*(mHoveredRegion->mTextSection + TEXT("_txt")), *mHoveredRegion->mTextKey, *Package, nullptr, TRUE);
    }
    if (GetUsableDetailRegion(mHoveredRegion)) _OutEntries.AddItem(MAPENTRY_DetailedMap);
  }
}

void UGloamUIJournalBrowseMapScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  TArray<INT> Entries;
  FString Title, ObjectiveText, RegionText;
  CollectEntries(Entries, &Title, &ObjectiveText, &RegionText);
  for (INT Id : Entries) {
    // Without a provider or menu the entries are dropped, but the texts below are still brought up
    // to date.
    if (!_DataProvider || !Menu) break;
    FGloamUIOption Option;
    Option.OptionId = Id;
    Option.Label = LocalizeText(GetOptionLabelKey(Id));
    Option.CurrentAction = TEXT("Menu_Confirm");
    AddInGameMenuEntry(this, _DataProvider, EntryCount, Option);
  }
  if (mObjectiveTextClip && !ObjectiveText.IsEmpty()) {
    TArray<UGloamObjective*> Collected;
    // CollectEntries hands back the text alone, so the objective is collected again to find its
    // owner.
    CollectMarkerObjectives(mHoveredMarker, Collected);
    const UGloamObjective* Objective = Collected.Num() == 1 ? Collected(0) : nullptr;
    const TCHAR* Label = TEXT("_Objective");
    // The first match wins, so an objective with both job data and side content data among its
    // outers gets the job look.
    if (OwnedBy(Objective, UGloamJobData::StaticClass())) Label = TEXT("_JobObjective");
    else if (OwnedBy(Objective, UGloamSideContentData::StaticClass())) Label = TEXT("_SideObjective");
    // The frame is chosen before the text is written, because a frame change can bring a different
    // text field into place.
    mObjectiveTextClip->GotoAndStop(Label);
    SetGFxTextFieldText(mObjectiveTextClip, ObjectiveText);
  }
  // Hiding matters here: an empty text isn't written to the clip, so it still holds the last
  // objective's.
  if (mObjectiveTextClip) mObjectiveTextClip->SetVisible(!ObjectiveText.IsEmpty());
  if (mRegionTextClip) {
    mRegionTextClip->SetVisible(!RegionText.IsEmpty());
    SetGFxTextFieldText(mRegionTextClip, RegionText);
  }
  if (mGenericTextClip) {
    mGenericTextClip->SetVisible(!Title.IsEmpty());
    SetGFxTextFieldText(mGenericTextClip, Title);
  }
}

void UGloamUIJournalBrowseMapScreen::OnListItemClick(UGFxObject* _Item) {
  if ((mHoveredMarker || mHoveredRegion) && Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  UGloamObjectiveManager* Objectives = GetMapObjectives();
  TArray<UGloamObjective*> Collected;
  switch (GetClickedOptionId(_Item, SelectedOptionId)) {
  case MAPENTRY_TrackObjective:
    if (Objectives) CollectMarkerObjectives(mHoveredMarker, Collected);
    if (Objectives && Collected.Num() > 0) Objectives->SetCurrentObjective(Collected(0), FALSE);
    // The list is rebuilt at once because CollectEntries leaves out the track entry for the
    // current objective.
    RefreshContextualList();
    break;
  case MAPENTRY_ObjectiveScreen:
  // Both ids share this path. The number of objectives found at the click, not the id, chooses the
  // screen, so a change since the list was filled still opens a fitting one.
  case MAPENTRY_ObjectiveList: {
    if (!Objectives || !Menu) break;
    CollectMarkerObjectives(mHoveredMarker, Collected);
    if (Collected.Num() == 0) break;
    auto* Data = ConstructObject<UGloamUIObjectiveScreenData>(this);
    if (Collected.Num() == 1) {
      Data->mObjective = Collected(0);
      Menu->OpenScreen(UGloamUIJournalObjectiveScreen::StaticClass(), TRUE, Data);
    } else {
      // With several objectives the marker is passed on instead of one of them, which leaves the
      // choice to the list screen.
      Data->mPointOfInterest = mHoveredMarker;
      Menu->OpenScreen(UGloamUIJournalObjectiveListScreen::StaticClass(), TRUE, Data);
    }
    // Clears the flag without SetCursorSelected, so no cursor animation plays as the screen is
    // left, and a later hover counts as a change and plays the selected one.
    mBrowseFlags &= ~(DWORD)BROWSE_Hovering;
    break;
  }
  case MAPENTRY_DetailedMap:
    if (UGloamMapRegionData* Detail = GetUsableDetailRegion(mHoveredRegion)) {
      // The hovered region goes on the stack below its detail, so that leaving the detail leads
      // back to it. A stack of A becomes A, hovered, detail when both are accepted.
      EnterRegion(mHoveredRegion);
      EnterRegion(Detail);
    }
    break;
  default: break;
  }
}

// -- Regions and floors ----------------------------------------------------------------------------

UBOOL UGloamUIJournalBrowseMapScreen::ShowRegion(UGloamMapRegionData* _Region, INT _Direction) {
  UGloamMapViewer* Viewer = GetUIMapViewer(this);
  // Whichever region is asked for, the viewer is given its root, which must be a
  // UGloamMapRegionDataRoot. Otherwise the viewer is left alone and FALSE is returned.
  UGloamMapRegionData* Root = _Region ? _Region->GetRootRegion() : nullptr;
  if (!Viewer || !Root || !Root->IsA(UGloamMapRegionDataRoot::StaticClass())) return FALSE;
  Viewer->SetFocusRegion(Root, TRUE, _Direction);
  return TRUE;
}

UBOOL UGloamUIJournalBrowseMapScreen::EnterRegion(UGloamMapRegionData* _Region) {
  if (const UGloamMapViewer* Viewer = GetUIMapViewer(this)) {
    // Saved before ShowRegion changes the viewer's focus. OnMessage applies these values when the
    // viewer reports a loaded map.
    mSavedView.Zoom = Viewer->GetZoom();
    mSavedView.Rotation = Viewer->GetRotation();
    mSavedView.Position = Viewer->GetPosition();
  }
  if (!ShowRegion(_Region, -1)) return FALSE;
  // Pushed only after ShowRegion has accepted it, so a refused region doesn't become a step that
  // ExitRegion must undo.
  mRegionStack.AddItem(_Region);
  return TRUE;
}

UBOOL UGloamUIJournalBrowseMapScreen::ExitRegion() {
  // The bottom entry is the starting region and is not left this way. FALSE tells IsBackLocked
  // that there was nothing to step out of.
  if (mRegionStack.Num() < 2) return FALSE;
  mRegionStack.Pop();
  ShowRegion(mRegionStack.Last(), 1);
  return TRUE;
}

// Despite its const, asking has an effect: ExitRegion pops a region, so call this once per back
// press and don't poll it. With three regions stacked and no transition running it answers TRUE
// twice, stepping out each time, then FALSE. During a transition the short circuit keeps the stack
// untouched.
UBOOL UGloamUIJournalBrowseMapScreen::IsBackLocked() const {
  const UGloamMapViewer* Viewer = GetUIMapViewer(const_cast<UGloamUIJournalBrowseMapScreen*>(this));
  if (!Viewer) return FALSE;
  return Viewer->IsTransitioning() || const_cast<UGloamUIJournalBrowseMapScreen*>(this)->ExitRegion();
}

void UGloamUIJournalBrowseMapScreen::UpdateFloorIndicator() {
  const UGloamMapRegionData* Top = GetTopRegion();
  if (!Top) return;
  // Set before the clip is tested, because OnFocusLost needs the home floor even if the movie has
  // no indicator.
  mHomeFloor = Top->GetSubRegionIndex();
  if (!mFloorIndicatorClip) return;
  mFloorIndicatorClip->SetVisible(mHomeFloor != -1);
  if (mHomeFloor == -1) return;
  const TArray<UGloamMapRegionData*>* Floors = GetRegionFloors(Top);
  mFloorIndicatorClip->SetInt(TEXT("floorNum"), Floors ? Floors->Num() : 0);
  mFloorIndicatorClip->SetInt(TEXT("selectedIndex"), mHomeFloor);
}

void UGloamUIJournalBrowseMapScreen::SelectFloor(INT _Index, UBOOL _bAnimated) {
  const UGloamMapRegionData* Top = GetTopRegion();
  const TArray<UGloamMapRegionData*>* Floors = GetRegionFloors(Top);
  // A parent flagged with floors but listing none has no floor to go to.
  if (!Top || Top->GetSubRegionIndex() == -1 || !Floors || Floors->Num() == 0) return;
  // Clamping stops at the ends instead of wrapping: with four floors, 4 becomes 3 and -1 becomes
  // 0. The empty list must have been turned away above, since its upper bound would be -1.
  mSelectedFloor = Clamp(_Index, 0, Floors->Num() - 1);
  if (mFloorIndicatorClip) mFloorIndicatorClip->SetInt(TEXT("selectedIndex"), mSelectedFloor);
  // Passes the floor itself, not through ShowRegion, which would replace it with its root and lose
  // the floor.
  if (UGloamMapViewer* Viewer = GetUIMapViewer(this)) Viewer->SetFocusRegion((*Floors)(mSelectedFloor), _bAnimated, 1);
}

// -- Messages --------------------------------------------------------------------------------------

void UGloamUIJournalBrowseMapScreen::OnMessage(const FBroadcastMessage& _Message) {
  if (!IsLoadedFlag()) return;
  if (_Message.Channel == BROADCAST_MapViewerHover) {
    // Value 0 is the marker and value 1 the region. A missing value or one of another class
    // becomes null, which OnHoverChanged takes as nothing hovered there.
    const FBroadcastValue* Marker = _Message.GetValue(0);
    const FBroadcastValue* Region = _Message.GetValue(1);
    OnHoverChanged(Marker ? Cast<AActor>(Marker->GetObject()) : nullptr, Region ? Cast<UGloamMapRegionData>(Region->GetObject()) : nullptr);
  } else if (_Message.Channel == BROADCAST_MapViewerMapLoaded) {
    const FBroadcastValue* Value = _Message.GetValue(0);
    if (!Value || !Cast<UGloamMapRegionData>(Value->GetObject())) return;
    const INT Count = mRegionStack.Num();
    // Two top entries with the same root would make ExitRegion show the root already on screen, so
    // the upper one is dropped. One entry at most goes per message.
    if (Count >= 2 && mRegionStack(Count - 1) && mRegionStack(Count - 2) &&
        mRegionStack(Count - 1)->GetRootRegion() == mRegionStack(Count - 2)->GetRootRegion())
      mRegionStack.Pop();
    if (UGloamMapViewer* Viewer = GetUIMapViewer(this)) {
      Viewer->SetZoom(mSavedView.Zoom);
      Viewer->SetRotation(mSavedView.Rotation);
      // Zoom and rotation are set directly, while the position is given as the viewer's pan
      // target.
      Viewer->mPanTarget = mSavedView.Position;
    }
    // Comes after the pop above, since the floors belong to whichever region is now on top.
    UpdateFloorIndicator();
  } else if (_Message.Channel == BROADCAST_UIMenuInput) {
    const FBroadcastValue* Value = _Message.GetValue(0);
    if (!Value || appStricmp(Value->GetString(), TEXT("Journal_Dresk")) != 0) return;
    if (UGloamMapViewer* Viewer = GetUIMapViewer(this)) Viewer->FocusOnHero(FALSE);
  }
}
