/*
 * Binds the installation screen's ETA field and, when its data places it in game, lets the player
 * leave for the main menu. Update asks for confirmation, and OnDialogAccepted hands the level
 * change to the menu's component.
 */
#include "Menus/GloamUIInstallationScreen.h"

#include "GloamUIComponentManager.h"
#include "GloamUIMenuLevelComponent.h"
#include "InGameMenus/GloamUIDeathMenu.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIInstallationScreenData) {
  PROPERTY(Placement);
  PROPERTY(mEstimateText);
  PROPERTY(mInstallSteps);
}

IMPLEMENT_CLASS(UGloamUIInstallationScreen) {
  CONFIG(UI);
  PROPERTY(EtaText, CPF_Transient);
  PROPERTY(mScreenData, CPF_Transient);
  PROPERTY(mProgressClip, CPF_Transient);
}

void UGloamUIInstallationScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  // Data of another class gives null here, and Update then skips the quit request.
  mScreenData = Cast<UGloamUIInstallationScreenData>(_ScreenData);
}

void UGloamUIInstallationScreen::Reset() {
  Super::Reset();
  EtaText = nullptr;
  mScreenData = nullptr;
  mProgressClip = nullptr;
}

void UGloamUIInstallationScreen::BindClips() {
  Super::BindClips();
  EtaText = GetScreenClip(TEXT("ETATxt_mc"));
  if (EtaText) EtaText->SetText(FString());
  if (ContentClip) ContentClip->SetBool(TEXT("bIsInMainMenu"), IsInMainMenu());
}

void UGloamUIInstallationScreen::Update(FLOAT _DeltaTime) {
  Super::Update(_DeltaTime);
  if (mScreenData && mScreenData->Placement == INSTALLPLACEMENT_InGame && Menu &&
      Menu->IsActionRequested(FName(TEXT("InstallationScreen_GoToMainMenu"))))
    ShowPlatformMessage(MENUMSG_QuitToMainMenu);
}

void UGloamUIInstallationScreen::OnDialogAccepted() {
  Super::OnDialogAccepted();
  if (!Menu) return;
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  auto* Component = Manager ? Cast<UGloamUIMenuLevelComponent>(Manager->GetComponent<UGloamUIComponent>(Menu->mComponentKind)) : nullptr;
  // If the manager has no matching component, the menu's outer is tried.
  if (!Component) Component = Cast<UGloamUIMenuLevelComponent>(Menu->GetOuter());
  // The action is set before the close request, so it is already pending when the menu closes.
  // Without a component the menu still closes.
  if (Component) Component->SetPendingLevelAction(UILEVELACTION_MainMenu);
  Menu->RequestClose();
}
