/*
 * Shows and removes a focus moment widget on the HUD, and switches the crosshair through the
 * quick-time event manager along with it. The widget is kept in mWidget between Start and Stop,
 * while the crosshair is handled separately and works even when no widget could be spawned.
 */
#include "GloamSeqAct_FocusMoment.h"

#include "GloamQTEManager.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_FocusMoment) {
  CONFIG(Engine);
  PROPERTY_BOOL(bUseScreenPosition, CPF_Edit);
  PROPERTY(mScreenPosition, CPF_Edit);
  PROPERTY(mMomentKind, CPF_Edit);
  PROPERTY(mWidgetSize, CPF_Edit);
  PROPERTY(mWidget, CPF_Transient);
}

UGloamSeqAct_FocusMoment::UGloamSeqAct_FocusMoment() {
  InputLinks(0).LinkDesc = TEXT("Start");
  AddInputLink(TEXT("Stop"));
}

void UGloamSeqAct_FocusMoment::Activated() {
  Super::Activated();
  const UBOOL bStart = InputLinks(0).bHasImpulse;
  // Start wins over a simultaneous Stop, so one activation never does both.
  const UBOOL bStop = !bStart && InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse;
  UGloamUIFocusModeComponent* HUD = GetHUDComponent<UGloamUIFocusModeComponent>(GLOAMUI_FocusMode);
  // A repeated Start keeps the widget already shown; a second one would overwrite the only pointer
  // through which Stop can destroy it.
  if (bStart && !mWidget && HUD) {
    // A moment without a duration shows no progress.
    mWidget = HUD->SpawnFocusMoment();
    if (mWidget) {
      mWidget->SetMomentKind(mMomentKind);
      mWidget->SetProgressVisible(FALSE);
      mWidget->SetProgress(1.f);
      mWidget->SetSize(mWidgetSize);
      mWidget->Show();
    }
  } else if (bStop && mWidget) {
    mWidget->Hide();
    mWidget->Destroy();
    mWidget = nullptr;
  }
  UGloamQTEManager* Manager = GetQTEManager();
  if (!Manager) return;
  if (bStart) {
    if (bUseScreenPosition) Manager->ShowCrosshairAt(TRUE, mScreenPosition);
    else Manager->SetCrosshairDisplayed(TRUE);
  } else if (bStop) {
    Manager->SetCrosshairDisplayed(FALSE);
  }
}
