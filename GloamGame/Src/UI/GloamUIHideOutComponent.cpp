/*
 * Pins tooltips to world actors, turns a triggered tooltip link into pending journal screens, and
 * opens the mission and challenge recap menus. A hyperlink record is stored first, and its tooltip
 * is built once the widget movie is there, at once or when the content arrives. Each tooltip holds
 * two registrations, an id in the HUD's hyperlink manager and a handle in the movie's positioning
 * manager, and both must be given back through Release before the record goes. The id later comes
 * back through OnHyperlinkActivated and is matched to its record to choose the journal entries.
 */
#include "GloamUIHideOutComponent.h"
#include "GloamUIChallengeMode.h"

#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamUIQuestRecapScreen.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamUIHyperlinkManager.h"
#include "GloamUIHelpers.h"
#include "GloamUIText.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamUIHUD.h"
#include "HUD/GloamUIScreenPositioningManager.h"
#include "InGameMenus/GloamUIJournalHintScreen.h"
#include "UnGuid.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"

IMPLEMENT_STRUCT(FGloamHUDHyperlink, GloamGame) {
  PROPERTY(mItemName);
  PROPERTY_INT(mFlags);
  PROPERTY(mActor);
  PROPERTY(mTooltip);
}
IMPLEMENT_CLASS(UGfxHideOutTooltip) {
  PROPERTY(mItemName);
  PROPERTY_INT(mFlags);
  PROPERTY(mTrackedActor);
  PROPERTY(mTrackerHandle);
  PROPERTY(mListenerId);
  PROPERTY(mOwner);
}
IMPLEMENT_CLASS(UGloamUIHideOutComponent) {
  PROPERTY(mRootWidget, CPF_Transient);
  PROPERTY(mHyperlinks, CPF_Transient);
  NATIVE(OnHyperlinkActivated);
}
IMPLEMENT_STRUCT(FGloamObjectiveRecapRecord, GloamGame) { PROPERTY(mObjectiveIds); }
IMPLEMENT_CLASS(UGloamObjectiveRecapData) { PROPERTY(mRecords, CPF_Edit); }
IMPLEMENT_CLASS(UGloamUIMissionRecapMenuComponent) {
  PROPERTY(mRecord, CPF_Transient);
  PROPERTY_BOOL(mbRecapOption, CPF_Transient);
  PROPERTY(mChallengeData, CPF_Transient);
}

namespace {

// The action each tooltip link is registered under; the hyperlink manager polls it and calls back
// while it is requested.
const TCHAR* const JournalOpenAction = TEXT("JournalMenu_OpenOnly");
// An item's name prefix alone decides which journal tab and screens OnActionListened queues, so
// renaming items affects navigation.
const TCHAR* const SpecialLootPrefix = TEXT("SpecialLoots");
const TCHAR* const DocumentPrefix = TEXT("Docs");

UBOOL HasPrefix(FName _Name, const TCHAR* _Prefix) { return _Name.ToString().StartsWith(_Prefix); }

// Null while no game info is current; callers then treat the item as not found.
UGloamInventoryItemDatabase* GetItemDatabase() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->ItemDatabase : nullptr;
}

// The first collection that holds the item.
UGSOCollection* FindCollectionOf(const UGloamInventoryItemDatabase* _Database, const UObject* _Item) {
  if (!_Database || !_Item) return nullptr;
  for (UGSOCollection* Collection : _Database->mCollections)
    if (Collection && Collection->mItems.FindItemIndex(const_cast<UObject*>(_Item)) != INDEX_NONE) return Collection;
  return nullptr;
}

// The journal's screen of that name, when the game has it.
void AddJournalScreen(UGloamUIMenuInitInfo* _Init, UClass* _Class, UObject* _Data) {
  // A null class is skipped, which lets OnActionListened pass a screen class it never chose or
  // could not find.
  if (!_Init || !_Class) return;
  FGloamUIScreenDescription Entry;
  Entry.ScreenClass = _Class;
  Entry.ScreenData = _Data;
  _Init->Entries.AddItem(Entry);
}
// Finds only a class that is already in memory and loads nothing, so the result can be null.
UClass* FindScreenClass(const TCHAR* _Name) { return FindObject<UClass>(ANY_PACKAGE, _Name); }

}  // namespace

FName UGloamUIHideOutComponent::WidgetName() { return FName(TEXT("HideOut_mc")); }

// -- The tooltip ------------------------------------------------------------------------------------

void UGfxHideOutTooltip::SetItem(FName _ItemName, UBOOL _bCollection) {
  const DWORD Flags = _bCollection ? (DWORD)FLAG_Collection : 0u;
  // Name and flags must both match to skip the work, because the same item shows another text once
  // the collection flag changes.
  if (_ItemName == mItemName && Flags == mFlags) return;
  const FName Previous = mItemName;
  mItemName = _ItemName;
  mFlags = Flags;
  if (_ItemName.IsNone()) {
    Release();
    return;
  }
  const UGloamInventoryItemDatabase* Database = GetItemDatabase();
  const UGloamInventoryItemSettings* Item = Database ? Database->FindItem(_ItemName) : nullptr;
  FString Text;
  if (Item && _bCollection) {
    if (const UGSOCollection* Collection = FindCollectionOf(Database, Item)) Text = LocalizeGlobalUIText(Collection->mDisplayName, TRUE);
  } else if (Item) {
    Text = LocalizeItemName(Item);
  }
  SetGFxTextFieldText(GetObject(TEXT("nameTxt_mc")), Text);
  // Only the flag changed, so the text is renewed and the existing link with its id stays valid.
  if (_ItemName == Previous) return;
  AGloamUIHUD* HUD = mOwner ? mOwner->GetHUD() : nullptr;
  if (HUD && HUD->HyperlinkManager) {
    // The old link goes first; otherwise it would stay registered under an id that no tooltip
    // remembers.
    if (mListenerId != -1) HUD->HyperlinkManager->RemoveHyperlink(mListenerId);
    mListenerId = HUD->HyperlinkManager->AddHyperlink(FName(JournalOpenAction), mOwner);
  }
}

// Registers the tooltip at the actor's location, or moves the element it already has. A null actor
// only clears the reference; the element stays until another actor is tracked or Release runs.
void UGfxHideOutTooltip::TrackActor(AActor* _Actor) {
  if (!_Actor) {
    mTrackedActor = nullptr;
    return;
  }
  UGloamUITweenableMoviePlayer* Movie = mOwner ? mOwner->GetHUDMovie() : nullptr;
  UGloamUIScreenPositioningManager* Tracker = Movie ? Movie->PositioningManager : nullptr;
  if (!Tracker) return;
  // For the same actor the existing element is moved, so repeated calls keep one handle.
  if (_Actor == mTrackedActor && mTrackerHandle != -1) {
    Tracker->SetElementLocation(mTrackerHandle, _Actor->Location);
    return;
  }
  mTrackedActor = _Actor;
  if (mTrackerHandle != -1) Tracker->RemoveElement(mTrackerHandle);
  mTrackerHandle = Tracker->AddElement(this, _Actor->Location, 4, 0.f, FVector2D(0.f, 0.f));
}

// Detaches the clip from its parent in the movie, then gives back the tracker handle and the link
// id. Both are reset to -1, the mark for "none", even when their manager is gone, so a second call
// does not remove them again.
void UGfxHideOutTooltip::Release() {
  if (UGFxObject* Parent = GetObject(TEXT("parent"))) {
    TArray<FASValue> Args;
    Args.AddItem(FASValue::Object(this));
    Parent->Invoke(TEXT("removeChild"), Args);
  }
  UGloamUITweenableMoviePlayer* Movie = mOwner ? mOwner->GetHUDMovie() : nullptr;
  if (mTrackerHandle != -1 && Movie && Movie->PositioningManager) Movie->PositioningManager->RemoveElement(mTrackerHandle);
  mTrackerHandle = -1;
  AGloamUIHUD* HUD = mOwner ? mOwner->GetHUD() : nullptr;
  if (mListenerId != -1 && HUD && HUD->HyperlinkManager) HUD->HyperlinkManager->RemoveHyperlink(mListenerId);
  mListenerId = -1;
  // With the name back at None, a later SetItem sees a new item and registers a fresh link.
  mItemName = NAME_None;
  mFlags = 0;
  mTrackedActor = nullptr;
}

// -- The hyperlinks ---------------------------------------------------------------------------------

INT UGloamUIHideOutComponent::FindHyperlink(FName _ItemName, const AActor* _Actor) const {
  for (INT Index = 0; Index < mHyperlinks.Num(); ++Index) {
    if (mHyperlinks(Index).mItemName == _ItemName && mHyperlinks(Index).mActor == _Actor) return Index;
  }
  return INDEX_NONE;
}

// Ignores a None name, a null actor and a pair that is already recorded.
void UGloamUIHideOutComponent::AddHyperlink(FName _ItemName, AActor* _Actor, UBOOL _bCollection) {
  if (_ItemName.IsNone() || !_Actor || FindHyperlink(_ItemName, _Actor) != INDEX_NONE) return;
  // The load is requested before the record exists. If the content is there when the call returns,
  // the tooltip is built below; if it arrives later, OnContentLoaded builds it from the stored
  // record.
  LoadSubMovieByName(WidgetName());
  FGloamHUDHyperlink Record;
  Record.mItemName = _ItemName;
  Record.mFlags = _bCollection ? (DWORD)FGloamHUDHyperlink::FLAG_Collection : 0u;
  Record.mActor = _Actor;
  mHyperlinks.AddItem(Record);
  if (mRootWidget) {
    CreateTooltip(mHyperlinks.Num() - 1);
    mRootWidget->SetVisible(TRUE);
  }
}

void UGloamUIHideOutComponent::RemoveHyperlink(FName _ItemName, AActor* _Actor) {
  const INT Index = FindHyperlink(_ItemName, _Actor);
  if (Index == INDEX_NONE) return;
  // The tooltip must be released while the record still points to it, or its handle and link would
  // stay registered.
  if (UGfxHideOutTooltip* Tooltip = mHyperlinks(Index).mTooltip) Tooltip->Release();
  mHyperlinks.Remove(Index);
  // The widget movie is kept only while there are records; the next AddHyperlink loads it again.
  if (mHyperlinks.Num() == 0) UnloadSubMovieByName(WidgetName());
  else if (mRootWidget) mRootWidget->SetVisible(TRUE);
}

// Does nothing for a record that already has a tooltip, so OnContentLoaded can run it over the
// whole list.
void UGloamUIHideOutComponent::CreateTooltip(INT _Index) {
  if (!mHyperlinks.IsValidIndex(_Index) || !mRootWidget) return;
  FGloamHUDHyperlink& Record = mHyperlinks(_Index);
  if (Record.mTooltip || Record.mItemName.IsNone() || !Record.mActor) return;
  // The GUID gives every clip its own instance name under the shared root widget.
  const FString Name = FString::Printf(TEXT("__HideOutTooltip_%s"), *appCreateGuid().ToString());
  auto* Tooltip = Cast<UGfxHideOutTooltip>(mRootWidget->AttachMovie(TEXT("HideOutTooltip"), Name, -1, UGfxHideOutTooltip::StaticClass()));
  if (!Tooltip) return;
  Record.mTooltip = Tooltip;
  // The owner is set before the next two calls, which reach the HUD and its movie through it;
  // without it neither the link nor the tracking would be registered.
  Tooltip->mOwner = this;
  Tooltip->SetItem(Record.mItemName, (Record.mFlags & FGloamHUDHyperlink::FLAG_Collection) != 0);
  Tooltip->TrackActor(Record.mActor);
}

// Builds the tooltips of records added while the widget was still loading. Other movies go to the
// base class.
UBOOL UGloamUIHideOutComponent::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != WidgetName()) return Super::OnContentLoaded(_MovieName, _Content);
  mRootWidget = _Content;
  for (INT Index = 0; Index < mHyperlinks.Num(); ++Index) CreateTooltip(Index);
  // If the records were removed in the meantime, the widget arrives hidden.
  if (mRootWidget) mRootWidget->SetVisible(mHyperlinks.Num() > 0);
  return TRUE;
}

void UGloamUIHideOutComponent::OnSubMovieUnloaded(FName _MovieName) {
  Super::OnSubMovieUnloaded(_MovieName);
  // With the root cleared, AddHyperlink stores new records and leaves their tooltips to the next
  // OnContentLoaded.
  if (_MovieName == WidgetName()) mRootWidget = nullptr;
}

// Tooltips are released one by one before the records are emptied, since the records are how they
// are reached here.
void UGloamUIHideOutComponent::Clean() {
  for (FGloamHUDHyperlink& Record : mHyperlinks)
    if (Record.mTooltip) Record.mTooltip->Release();
  mHyperlinks.Empty();
  Super::Clean();
}

// The hyperlink manager looks this function up by name and passes the id as its one parameter, so
// name and signature must stay as they are.
void UGloamUIHideOutComponent::OnHyperlinkActivated(INT _HyperlinkId) { OnActionListened(_HyperlinkId); }

// Replaces the journal's pending entries with the path to the linked item: main screen, then list,
// then the item itself. It only prepares these entries and does not open the menu.
void UGloamUIHideOutComponent::OnActionListened(INT _ListenerId) {
  // Tooltips without a link also hold -1, so this value would match one of them.
  if (_ListenerId == -1) return;
  const FGloamHUDHyperlink* Found = nullptr;
  for (const FGloamHUDHyperlink& Record : mHyperlinks)
    if (Record.mTooltip && Record.mTooltip->mListenerId == _ListenerId) Found = &Record;
  if (!Found) return;
  UGloamUIComponentManager* Manager = GetManager() ? GetManager() : GetUIComponentManager();
  auto* Journal = Manager ? Manager->GetComponent<UGloamUIJournalMenuComponent>(GLOAMUI_JournalMenu) : nullptr;
  if (!Journal) return;
  if (!Journal->InitInfo) Journal->InitInfo = ConstructObject<UGloamUIMenuInitInfo>(Journal);
  UGloamUIMenuInitInfo* Pending = Journal->InitInfo;
  auto* MainData = ConstructObject<UGloamUIMenuScreenData>(Journal);
  MainData->SelectedIndex = 3;
  const UBOOL bCollection = (Found->mFlags & FGloamHUDHyperlink::FLAG_Collection) != 0;
  UGloamInventoryItemDatabase* Database = GetItemDatabase();
  UGloamInventoryItemSettings* Item = Database ? Database->FindItem(Found->mItemName) : nullptr;
  // Entries left from an earlier link are dropped, or the new path would be appended to them.
  Pending->ClearEntries();
  AddJournalScreen(Pending, UGloamUIJournalMenuMainScreen::StaticClass(), MainData);
  // For an unknown item the journal still gets its main screen, with index 3 selected.
  if (!Item) return;
  auto* Data = ConstructObject<UGloamUICollectibleScreenData>(Journal);
  Data->mItem = Item;
  Data->mCollection = FindCollectionOf(Database, Item);
  UClass* SubScreen = nullptr;
  UClass* ItemScreen = nullptr;
  // An item named "Docs_A", for example, selects index 4 and queues main screen, document list and
  // document screen. With the collection flag the last one is left out. A name with neither prefix
  // leaves both classes null, so only the main screen remains.
  if (HasPrefix(Found->mItemName, SpecialLootPrefix)) {
    MainData->SelectedIndex = 3;
    SubScreen = UGloamUIJournalMSLootCollectionScreen::StaticClass();
    ItemScreen = FindScreenClass(TEXT("GloamUIJournalLootScreen"));
  } else if (HasPrefix(Found->mItemName, DocumentPrefix)) {
    MainData->SelectedIndex = 4;
    SubScreen = UGloamUIJournalMSDocumentScreen::StaticClass();
    ItemScreen = FindScreenClass(TEXT("GloamUIJournalDocumentScreen"));
  }
  AddJournalScreen(Pending, SubScreen, Data);
  if (!bCollection) AddJournalScreen(Pending, ItemScreen, Data);
}

UGloamUIMissionRecapMenuComponent::UGloamUIMissionRecapMenuComponent() {
  Kind = GLOAMUI_MissionRecapMenu;
  MenuClass = UGloamUIMissionRecapMenu::StaticClass();
}

// Looks for the first recorded id that resolves to an objective and shows the recap of that
// objective's goal.
void UGloamUIMissionRecapMenuComponent::OpenRecap(const FGloamObjectiveRecapRecord& _Record, UBOOL _bOption) {
  mRecord = _Record;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamObjectiveManager* Objectives = Game ? Game->mObjectiveManager : nullptr;
  UGloamObjectiveBase* Found = nullptr;
  for (const FGloamStringPair& Id : _Record.mObjectiveIds) {
    // Ids are tried in order: if the second of three resolves, the third is not looked up. Without
    // a manager none are.
    if (!Objectives || Found) break;
    FGloamTessitId Reference;
    Reference.mSection = Id.Key;
    Reference.mKey = Id.Value;
    Found = Objectives->FindObjectiveByReference(Reference);
  }
  UGloamObjectiveBase* Goal = UGloamObjectiveBase::GetObjectiveGoalOf(Found);
  if (Goal) {
    ShowRecap(Goal, _bOption);
    return;
  }
  // No goal to show: the story recap's frame alone, whose reveal ends at once.
  mbRecapOption = _bOption ? TRUE : FALSE;
  OpenMenuOnScreen(UGloamUIStoryMissionRecapScreen::StaticClass(), nullptr);
}

// Walks up the chain of outers, so side content at any depth above the objective selects the side
// quest screen. Everything else, a null objective included, gets the story screen.
UClass* UGloamUIMissionRecapMenuComponent::GetRecapScreenClass(const UGloamObjectiveBase* _QuestData) {
  for (const UObject* Outer = _QuestData ? _QuestData->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
    if (Outer->IsA(UGloamSideContentData::StaticClass())) return UGloamUISideQuestRecapScreen::StaticClass();
  return UGloamUIStoryMissionRecapScreen::StaticClass();
}

void UGloamUIMissionRecapMenuComponent::ShowRecap(UGloamObjectiveBase* _QuestData, UBOOL _bFlag) {
  if (!_QuestData) return;
  mbRecapOption = _bFlag ? TRUE : FALSE;
  // Entries of an earlier recap must not remain in front of the new one.
  if (InitInfo) InitInfo->ClearEntries();
  UGloamUIObjectiveScreenData* Data = ConstructObject<UGloamUIObjectiveScreenData>(this);
  Data->mObjective = _QuestData;
  OpenMenuOnScreen(GetRecapScreenClass(_QuestData), Data);
}

// Looked up by name, so it is null while the class is not loaded; ShowChallengeRecap checks for
// that.
UClass* UGloamUIMissionRecapMenuComponent::GetChallengeRecapScreenClass() {
  return FindObject<UClass>(ANY_PACKAGE, TEXT("GloamUIChallengeRecapScreen"));
}

void UGloamUIMissionRecapMenuComponent::ShowChallengeRecap(UGloamUIChallengeScreenData* _Data) {
  // Kept even when the screen cannot be opened below.
  mChallengeData = _Data;
  if (_Data) debugf(TEXT("Challenge recap: score %d, %d score lines"), _Data->mScore, _Data->mScoreLines.Num());
  if (InitInfo) InitInfo->ClearEntries();
  UClass* Screen = GetChallengeRecapScreenClass();
  // Without the screen's class there is nothing to open; the pause bit is clear after the call.
  if (!Screen || !InitInfo || IsMenuOpen()) {
    bPauseGame = 0;
    return;
  }
  FGloamUIScreenDescription Entry;
  Entry.ScreenClass = Screen;
  Entry.ScreenData = _Data;
  InitInfo->Entries.AddItem(Entry);
  // The challenge recap opens through the pause, whatever the configuration says.
  bPauseGame = 1;
  // The pause bit is set only around this call, so later openings do not inherit it.
  OpenMenu();
  bPauseGame = 0;
}
