/*
 * Offers a list of objectives on a job or side quest screen, and opens the focus point shop
 * through the same menu component. The component wraps the list or the price in a screen data
 * object and either shows it in a live menu or queues it in InitInfo before opening. The side
 * quest screen keeps its own copy of the list and sends the answer back through the component,
 * which passes it to the giver. Both giver pointers are dropped on closing, so an answer has to
 * arrive before that.
 */
#include "GloamUIObjectiveMenu.h"

#include "GiverConversation.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamRestrictedClassObjectList.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIObjectiveListData) { PROPERTY(mObjectives); }
IMPLEMENT_CLASS(UGloamUIAcceptSideQuestScreen) {
  PROPERTY(mObjectives, CPF_Transient);
  NATIVE(OnButtonClick);
}
IMPLEMENT_CLASS(UGloamUIObjectiveMenu) {}
IMPLEMENT_CLASS(UGloamUIObjectiveMenuComponent) { PROPERTY(mObjectives, CPF_Transient); }

namespace {

// The search starts at the parent, so an object that is itself of the class does not count. A null
// object gives FALSE.
UBOOL HasOuterOfClass(const UObject* _Object, const UClass* _Class) {
  for (const UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
    if (Outer->IsA(_Class)) return TRUE;
  return FALSE;
}

}  // namespace

UAkEvent* UGloamUIObjectiveMenu::GetMenuSound(INT _Kind) const {
  UAkEvent* Event = nullptr;
  // An empty slot or a missing sound set leaves Event null, and the base class then supplies the
  // sound.
  if (mSoundSet && _Kind == MENUSOUND_Open) Event = mSoundSet->mObjectiveMenuEvents[0];
  else if (mSoundSet && _Kind == MENUSOUND_Close) Event = mSoundSet->mObjectiveMenuEvents[1];
  return Event ? Event : Super::GetMenuSound(_Kind);
}

UGloamUIObjectiveMenuComponent::UGloamUIObjectiveMenuComponent() {
  Kind = GLOAMUI_ObjectiveMenu;
  MenuClass = UGloamUIObjectiveMenu::StaticClass();
}

UClass* UGloamUIObjectiveMenuComponent::GetOfferScreenClass(const UGloamObjective* _First) {
  if (!_First) return nullptr;
  // Job data is tested first, so an objective nested under both kinds of data gets the job screen.
  if (HasOuterOfClass(_First, UGloamJobData::StaticClass())) return UGloamUIJobScreen::StaticClass();
  if (HasOuterOfClass(_First, UGloamSideContentData::StaticClass())) return UGloamUIAcceptSideQuestScreen::StaticClass();
  return nullptr;
}

void UGloamUIObjectiveMenuComponent::OpenOn(UClass* _ScreenClass, UObject* _Data) {
  if (Menu && !MenuMovieName.IsNone()) {
    OpenMenuOnScreen(_ScreenClass, _Data);
    return;
  }
  // Open() takes no arguments, so the screen and its data have to be in InitInfo beforehand.
  if (InitInfo) {
    FGloamUIScreenDescription Entry;
    Entry.ScreenClass = _ScreenClass;
    Entry.ScreenData = _Data;
    InitInfo->Entries.AddItem(Entry);
  }
  Open();
}

UBOOL UGloamUIObjectiveMenuComponent::ShowObjectives(const TArray<UGloamObjective*>& _Objectives, FObjectiveGiverContext* _Source) {
  mGiver = _Source;
  mFence = nullptr;
  if (InitInfo) InitInfo->ClearEntries();
  UGloamUIObjectiveListData* Data = ConstructObject<UGloamUIObjectiveListData>(this);
  // The giver and the list are stored before the checks below, so they replace the former ones
  // even when the result is FALSE.
  Data->mObjectives = _Objectives;
  mObjectives = _Objectives;
  if (_Objectives.Num() == 0 || !_Objectives(0)) return FALSE;
  // Only the first objective decides, for the whole list.
  UClass* Screen = GetOfferScreenClass(_Objectives(0));
  if (!Screen) return FALSE;
  OpenOn(Screen, Data);
  return TRUE;
}

// A value other than 0 means yes. After Close() there is no giver and the answer goes nowhere.
void UGloamUIObjectiveMenuComponent::AnswerOffer(UGloamObjective* _Objective, INT _Value) {
  if (mGiver) mGiver->GiveObjective(_Objective, _Value != 0);
}

void UGloamUIObjectiveMenuComponent::OpenFocusPointShop(INT _Value, FHollowdamesGiverContext* _Requester) {
  mFence = _Requester;
  mObjectives.Empty();
  if (InitInfo) InitInfo->ClearEntries();
  // The screen reads the price from the option value.
  UGloamUIMenuScreenData* Data = ConstructObject<UGloamUIMenuScreenData>(this);
  Data->SelectedIndex = _Value;
  OpenOn(UGloamUIFocusPointShopScreen::StaticClass(), Data);
}

void UGloamUIObjectiveMenuComponent::MarkFocusPointBought() {
  // Only OpenFocusPointShop sets a requester: a sale without one has nobody to tell.
  if (mFence) mFence->SetBought();
}

void UGloamUIObjectiveMenuComponent::Close() {
  // The conversation that opened the menu may end with it.
  mGiver = nullptr;
  mFence = nullptr;
  Super::Close();
}

// -- Side quest acceptance ------------------------------------------------------------------------

void UGloamUIAcceptSideQuestScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if (Menu && Menu->IsActionRequested(FName(TEXT("Menu_Confirm")))) Accept();
}

void UGloamUIAcceptSideQuestScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  // The class has to match exactly, which makes the static cast valid. Other data leaves the
  // current list as it was.
  if (_ScreenData && _ScreenData->GetClass() == UGloamUIObjectiveListData::StaticClass())
    mObjectives = static_cast<UGloamUIObjectiveListData*>(_ScreenData)->mObjectives;
}

void UGloamUIAcceptSideQuestScreen::BindClips() {
  Super::BindClips();
  // The texts come from the first objective, so SetScreenData has to run before this for them to
  // be filled in.
  if (mObjectives.Num() > 0 && mObjectives(0)) {
    if (UGFxObject* Goal = GetScreenClip(TEXT("goalTxt_mc"))) Goal->SetText(mObjectives(0)->GetText());
    if (UGFxObject* Description = GetScreenClip(TEXT("descTxt_mc"))) Description->SetText(mObjectives(0)->GetDescription());
  }
  if (ContentClip) ContentClip->SetFunction(TEXT("onButtonActivated_CPP"), this, FName(TEXT("OnButtonClick")));
}

void UGloamUIAcceptSideQuestScreen::ClearMovieObjects() { mObjectives.Empty(); }

void UGloamUIAcceptSideQuestScreen::OnButtonClick(UGFxObject* _Event) {
  // Without an event the action is an empty string, which matches neither button.
  const FString Action = _Event ? _Event->GetString(TEXT("actionName")) : FString();
  if (Action.Equals(TEXT("Menu_Accept"))) Accept();
  else if (Action.Equals(TEXT("Menu_Refuse")) && Menu) Menu->RequestClose();
}

void UGloamUIAcceptSideQuestScreen::Accept() {
  // The answer goes out before the close request, because closing clears the giver. Refusing sends
  // no answer at all.
  if (mObjectives.Num() > 0) {
    UGloamUIComponentManager* UI = GetUIComponentManager();
    if (auto* Offers = Cast<UGloamUIObjectiveMenuComponent>(UI ? UI->GetComponent(GLOAMUI_ObjectiveMenu) : nullptr))
      Offers->AnswerOffer(mObjectives(0), 1);
  }
  if (Menu) Menu->RequestClose();
}
