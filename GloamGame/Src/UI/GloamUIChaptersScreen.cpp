/*
 * Shows a list of chapters or, with the same class, the missions of one chapter. Which of the two
 * it is depends only on the screen data: any chapters make it a chapter list, otherwise the
 * missions are listed. When the list clip is initialized a deferred call fills it, so the data has
 * to be set by then. Clicking a chapter opens a second screen of this class with that chapter's
 * missions, and clicking a mission starts the game through the main menu.
 */
#include "GloamUIChaptersScreen.h"

#include "GloamUIMainMenu.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIChaptersScreenData) {}
IMPLEMENT_CLASS(UGloamUIChaptersScreen) {
  PROPERTY(mListClip, CPF_Transient);
  PROPERTY(mScreenData, CPF_Transient);
  NATIVE(OnListItemPressed);
  NATIVE(OnListItemClick);
  NATIVE(OnSelectedIndexChanged);
}

namespace {

// Pairs each list event with the name of its handler. Gaining and losing focus both loop over this
// table, so a listener added here is also removed.
const TCHAR* const ListEvents[][2] = {
    {TEXT("listIndexChange"), TEXT("OnSelectedIndexChanged")},
    {TEXT("itemClick"), TEXT("OnListItemClick")},
    {TEXT("itemPress"), TEXT("OnListItemPressed")},
};

// Gives -1 when there is no event object, which OnListItemClick rejects.
INT GetEventIndex(UGFxObject* _Event) { return _Event ? (INT)_Event->GetFloat(TEXT("index")) : -1; }

}  // namespace

// Position of the selected row's clip, or the origin while there is no list or no selected row.
FVector2D UGloamUIChaptersScreen::GetLeadingPoint() {
  UGFxObject* Item = mListClip ? mListClip->GetObject(TEXT("selectedItem")) : nullptr;
  return Item ? FVector2D(Item->GetDisplayX(), Item->GetDisplayY()) : FVector2D(0.f, 0.f);
}

// True only for rows of a chapter list. In a mission list mChapters is empty, so every index fails
// the range test.
UBOOL UGloamUIChaptersScreen::HasSubList(INT _Index) const { return mScreenData && _Index >= 0 && _Index < mScreenData->mChapters.Num(); }

void UGloamUIChaptersScreen::HighlightItem(INT _Index, UBOOL _bHighlight) {
  if (!mListClip) return;
  TArray<FASValue> Args;
  Args.AddItem(FASValue::Number((FLOAT)_Index));
  Args.AddItem(FASValue::Boolean(_bHighlight));
  mListClip->Invoke(TEXT("highlightItem"), Args);
}

// EntryCount is zeroed first, so leaving early for want of a clip, menu or provider reports no
// rows.
void UGloamUIChaptersScreen::RebuildList() {
  EntryCount = 0;
  if (!mListClip || !Menu) return;
  UGFxObject* Provider = Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
  if (!Provider) return;
  const UBOOL bChapters = mScreenData && mScreenData->mChapters.Num() > 0;
  // Chapters win over missions. Three chapters give three rows marked as leading to a sub list; no
  // chapters and five missions give five rows without the mark; no data gives an empty list.
  const INT Count = !mScreenData ? 0 : bChapters ? mScreenData->mChapters.Num() : mScreenData->mMissions.Num();
  for (INT Index = 0; Index < Count; ++Index) {
    FGloamUIOption Option;
    Option.Label = bChapters ? mScreenData->mChapters(Index).mLabel : mScreenData->mMissions(Index).mLabel;
    Option.bToSub = HasSubList(Index) ? 1 : 0;
    Option.CurrentAction = TEXT("Menu_Confirm");
    Provider->SetElement(Index, FASValue::Object(CreateOptionObject(Option)));
  }
  EntryCount = Count;
  Provider->SetInt(TEXT("length"), Count);
  mListClip->SetObject(TEXT("dataProvider"), Provider);
  mListClip->Invoke(TEXT("validateNow"));
}

void UGloamUIChaptersScreen::OnDeferredCall(UGFxObject* _Widget) {
  // Compares the underlying movie values and not the wrapper pointers, so another wrapper around
  // the same clip is still accepted.
  if (!_Widget || !mListClip || _Widget->GetValue() != mListClip->GetValue()) return;
  RebuildList();
  // The new provider comes first, then the selection, so that the index refers to rows that exist.
  // The row is highlighted when another screen is active, which keeps the chosen chapter marked
  // while its missions are open.
  mListClip->SetInt(TEXT("selectedIndex"), SelectedIndex);
  const UGloamUIMenuScreen* Active = ParentManager ? ParentManager->GetActiveScreen() : nullptr;
  HighlightItem(SelectedIndex, Active != this);
  Show();
}

UBOOL UGloamUIChaptersScreen::WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) {
  // The base class gets first claim on a widget. Of the rest only List_mc is taken, and its
  // filling is put off to OnDeferredCall.
  if (Super::WidgetInitialized(_WidgetName, _WidgetPath, _Widget)) return TRUE;
  if (_WidgetName != FName(TEXT("List_mc"))) return FALSE;
  mListClip = _Widget;
  QueueDeferredCall(_Widget);
  return TRUE;
}

// Data of another type becomes null, which RebuildList treats as an empty list.
void UGloamUIChaptersScreen::SetScreenData(UObject* _ScreenData) { mScreenData = Cast<UGloamUIChaptersScreenData>(_ScreenData); }

void UGloamUIChaptersScreen::OnFocusGained() {
  Super::OnFocusGained();
  if (!mListClip) return;
  for (const auto& Event : ListEvents) mListClip->AddEventListener(Event[0], this, FName(Event[1]));
  mListClip->SetInt(TEXT("focused"), 1);
  // Clears the mark that OnListItemPressed left on the row, for when the player comes back from
  // the sub list.
  HighlightItem(SelectedIndex, FALSE);
}

void UGloamUIChaptersScreen::OnFocusLost() {
  Super::OnFocusLost();
  if (!mListClip) return;
  for (const auto& Event : ListEvents) mListClip->RemoveEventListener(Event[0]);
  mListClip->SetInt(TEXT("focused"), 0);
}

void UGloamUIChaptersScreen::ClearMovieObjects() { mListClip = nullptr; }

UBOOL UGloamUIChaptersScreen::OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) {
  const UBOOL bMoved = Super::OnCurrentIndexChanged(_OldIndex, _NewIndex);
  // Only the row being left is cleared; the new row gets its highlight when it is pressed.
  if (mListClip) HighlightItem(_OldIndex, FALSE);
  return bMoved;
}

// Marks the row that leads to a sub list, so it stays visible as the parent of the screen about to
// open. Mission rows are not marked.
void UGloamUIChaptersScreen::OnListItemPressed(UGFxObject* /*_Event*/) {
  if (HasSubList(SelectedOptionId)) HighlightItem(SelectedIndex, TRUE);
}

void UGloamUIChaptersScreen::OnListItemClick(UGFxObject* _Event) {
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  const INT Index = GetEventIndex(_Event);
  if (!mScreenData || Index < 0) return;
  // No chapters means the rows are missions, so the index is checked against mMissions and the
  // click starts that mission. This is the end of the path: no further screen opens.
  if (mScreenData->mChapters.Num() == 0) {
    if (Index >= mScreenData->mMissions.Num()) return;
    if (auto* MainMenu = Cast<UGloamUIMainMenu>(Menu)) MainMenu->StartGame(mScreenData->mMissions(Index).mLabel, 0, FString(), -1, -1, -1);
    return;
  }
  if (Index >= mScreenData->mChapters.Num()) return;
  // Only mMissions is filled and mChapters stays empty, which is what makes the new screen list
  // missions and take the branch above when clicked.
  auto* Missions = ConstructObject<UGloamUIChaptersScreenData>(this);
  Missions->mMissions = mScreenData->mChapters(Index).mMissions;
  if (UGloamUIMenuScreenManager* Manager = ParentManager) Manager->OpenScreen(UGloamUIChaptersScreen::StaticClass(), TRUE, Missions);
}

void UGloamUIChaptersScreen::OnSelectedIndexChanged(UGFxObject* _Event) {
  const INT Index = GetEventIndex(_Event);
  SetCurrentOption(Index, Index);
}
