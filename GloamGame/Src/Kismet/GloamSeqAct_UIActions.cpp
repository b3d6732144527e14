/*
 * Level-script actions for the user interface: menus, HUD hyperlinks, waits for loading, demo
 * mode, echoes and map regions. Most of the longer ones are latent: Activated starts the work on a
 * UI component, UpdateOp polls for its end, and output links are fired by hand. The menu actions
 * share a base class that listens for the menu-close broadcast and compares the menu kind. The
 * echo player mixes both ways, with outputs fired from messages and a last one from polling.
 */
#include "GloamSeqAct_UIActions.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamActionMapManager.h"
#include "GloamFocusModeComponent.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamMapManager.h"
#include "GloamMapVolume.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSeqVar_ObjectiveObject.h"
#include "GloamSubscriberManager.h"
#include "GloamTessitId.h"
#include "GloamUIComponentManager.h"
#include "GloamUIEchoComponent.h"
#include "GloamUIHideOutComponent.h"
#include "GloamUINewlyUnlockedCollections.h"
#include "3C/Gloam3CComponentManager.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnStreamingManager.h"

IMPLEMENT_CLASS(UGloamSeqAct_MenuBase) { IMPLEMENTS(BroadcastReceiver); }
IMPLEMENT_CLASS(UGloamSeqAct_ShowMainMenu) {
  CONFIG(Engine);
  PROPERTY_BOOL(bMenuClosed);
}
IMPLEMENT_CLASS(UGloamSeqAct_ShowMissionRecapMenu) {
  CONFIG(Engine);
  PROPERTY(mObjectiveData, CPF_Edit);
  PROPERTY_BOOL(bRecapMenuOption, CPF_Edit);
  PROPERTY_BOOL(bMenuClosed);
}
IMPLEMENT_CLASS(UGloamSeqAct_ShowHideOutScreens) {
  CONFIG(Engine);
  PROPERTY_BOOL(bMenuClosed);
  PROPERTY_BOOL(bShowNewSpecialLoots, CPF_Edit);
  PROPERTY(mUnlockedCollections, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_HUDHyperlink) {
  CONFIG(Engine);
  PROPERTY(mHyperlinkObject, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_WaitForUIReady) { CONFIG(UI); }
IMPLEMENT_CLASS(UGloamSeqAct_WaitForTextureStreamingReady) {
  CONFIG(UI);
  PROPERTY(mStreamingThresholdMB, CPF_Edit);
  PROPERTY(mTimeout, CPF_Edit);
  PROPERTY(mElapsed, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamSeqAct_CaptureVideo) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamSeqAct_ActivateDemoMode) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamSeqAct_EchoPrepare) {
  CONFIG(Engine);
  PROPERTY(mEchoData, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqAct_EchoPlay) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
}
IMPLEMENT_CLASS(UGloamSeqAct_UnChartRoom) { CONFIG(Engine); }

namespace {

// The range check lets an action that has fewer input links than the code expects read as having
// no impulse there.
UBOOL HasImpulse(const USequenceOp* _Op, INT _Input) {
  return _Op->InputLinks.IsValidIndex(_Input) && _Op->InputLinks(_Input).bHasImpulse;
}

// Renames the links that exist and appends the rest, so the order of the names fixes the input
// numbers. With one link present and three names, the first is renamed and two are added.
void EnsureInputs(USequenceOp* _Op, std::initializer_list<const TCHAR*> _Names) {
  INT Index = 0;
  for (const TCHAR* Name : _Names) {
    if (_Op->InputLinks.IsValidIndex(Index)) {
      _Op->InputLinks(Index).LinkDesc = Name;
    } else {
      _Op->AddInputLink(Name);
    }
    ++Index;
  }
}

UGloamUIEchoComponent* EchoComponent() {
  UGloamUIComponentManager* UI = GetUIComponentManager();
  return UI ? UI->GetComponent<UGloamUIEchoComponent>(GLOAMUI_Echo) : nullptr;
}

// Used for both locking and unlocking, so the two always cover the same groups.
const TCHAR* const EchoLockedGroups[] = {TEXT("JournalMenu"), TEXT("GameMenu"), TEXT("FocusMode")};
// The echo state's lock source.
constexpr BYTE EchoLockLevel = 8;

}  // namespace

// -- Menus -------------------------------------------------------------------------------------

UGloamSeqAct_MenuBase::UGloamSeqAct_MenuBase() {
  // Keeps the action active after Activated, so that UpdateOp can be polled until the menu has
  // closed.
  bLatentExecution = 1;
  // Output 0 fires when the menu closes, not when the action ends for another reason.
  bAutoActivateOutputLinks = 0;
  bCallHandler = 0;
}

// Every menu action waits under the menu-close subscriber, whose channel is the menu-close
// message; the hideout's screens too, which the objective subscriber would never tell.
void UGloamSeqAct_MenuBase::Initialize() {
  Super::Initialize();
  if (GCurrentGameInfo) AddGameSubscriberReceiver(FName(NAME_GloamUIMenuCloseSubscriber), this);
}

void UGloamSeqAct_MenuBase::CleanUp() {
  // Must use the same subscriber name as Initialize, or the registration would outlive the
  // clean-up.
  if (GCurrentGameInfo) RemoveGameSubscriberReceiver(FName(NAME_GloamUIMenuCloseSubscriber), this);
  Super::CleanUp();
}

// Only polls the derived class's flag. The output has been fired by then, in OnMessage.
UBOOL UGloamSeqAct_MenuBase::UpdateOp(FLOAT /*_DeltaTime*/) { return IsMenuClosed(); }

void UGloamSeqAct_MenuBase::OnMessage(const FBroadcastMessage& _Message) {
  // The action is registered from Initialize to CleanUp, so messages reach it while it is not
  // running too; bActive filters those out. The count test protects the read of value 0.
  if (!bActive || _Message.Channel != BROADCAST_UIMenuClosed || _Message.ValueCount < 1) return;
  // The closing of another menu is broadcast on the same channel and must not end this action.
  if (_Message.GetValue(0)->GetInteger() != GetMenuKind()) return;
  SetMenuClosed();
  ActivateOutputLink(0);
}

// Compared with the kind carried by the close message, so it has to name the same menu that
// Activated opens.
INT UGloamSeqAct_ShowMainMenu::GetMenuKind() const { return GLOAMUI_MainMenu; }

void UGloamSeqAct_ShowMainMenu::Activated() {
  UGloamUIComponentManager* UI = GetUIComponentManager();
  if (UGloamUIMainMenuComponent* Menu = UI ? UI->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu) : nullptr) {
    Menu->Open();
  }
}

INT UGloamSeqAct_ShowMissionRecapMenu::GetMenuKind() const { return GLOAMUI_MissionRecapMenu; }

// With exactly one visible variable link holding exactly one variable, the record listing that
// objective's section and key is chosen; an objective without a record gives null, not the first
// record. In other cases the first record is used. The result points into the data object's array,
// so it is valid only while that array is unchanged.
const FGloamObjectiveRecapRecord* UGloamSeqAct_ShowMissionRecapMenu::ChooseRecord() const {
  const UGloamObjectiveRecapData* Data = Cast<UGloamObjectiveRecapData>(mObjectiveData);
  if (!Data || Data->mRecords.Num() == 0) return nullptr;
  if (VariableLinks.Num() == 1 && !VariableLinks(0).bHidden && VariableLinks(0).LinkedVariables.Num() == 1) {
    // Another class of variable than an objective there names no objective: no record.
    const auto* Objective = Cast<UGloamSeqVar_ObjectiveObject>(VariableLinks(0).LinkedVariables(0));
    if (!Objective) return nullptr;
    const FGloamStringPair Sought{Objective->mTessitId.mSection, Objective->mTessitId.mKey};
    for (const FGloamObjectiveRecapRecord& Record : Data->mRecords) {
      if (FindStringPair(Record.mObjectiveIds, Sought, 0) != INDEX_NONE) return &Record;
    }
    return nullptr;
  }
  return &Data->mRecords(0);
}

// Accepts either a goal or a quest. A quest without goals gives null, as does an object of another
// class.
UGloamObjectiveBase* UGloamSeqAct_ShowMissionRecapMenu::GetQuestGoal() const {
  if (UGloamObjectiveBase* Objective = Cast<UGloamObjectiveBase>(mObjectiveData)) return Objective;
  const UGloamQuestData* Quest = Cast<UGloamQuestData>(mObjectiveData);
  return Quest && Quest->mGoals.Num() > 0 ? (UGloamObjectiveBase*)Quest->mGoals(0) : nullptr;
}

void UGloamSeqAct_ShowMissionRecapMenu::Activated() {
  UGloamUIComponentManager* UI = GetUIComponentManager();
  auto* Menu = UI ? UI->GetComponent<UGloamUIMissionRecapMenuComponent>(GLOAMUI_MissionRecapMenu) : nullptr;
  if (!Menu) return;
  // A quest (its first goal) or a goal opens the recap on it; a recap data object on one of its
  // records.
  if (UGloamObjectiveBase* Goal = GetQuestGoal()) {
    Menu->ShowRecap(Goal, bRecapMenuOption);
  } else if (const FGloamObjectiveRecapRecord* Record = ChooseRecord()) {
    Menu->OpenRecap(*Record, bRecapMenuOption);
  } else {
    // Nothing to recap: done at the first update, without an output.
    bMenuClosed = 1;
  }
}

INT UGloamSeqAct_ShowHideOutScreens::GetMenuKind() const { return GLOAMUI_HideOutMenu; }

// The loot switch and the unlocked collections are handed to the menu as edited; the wait for its
// closing is left to the base class.
void UGloamSeqAct_ShowHideOutScreens::Activated() {
  UGloamUIComponentManager* UI = GetUIComponentManager();
  if (auto* Menu = UI ? UI->GetComponent<UGloamUIHideOutMenuComponent>(GLOAMUI_HideOutMenu) : nullptr) {
    Menu->OpenHideOutScreens(bShowNewSpecialLoots, mUnlockedCollections);
  }
}

// -- Hyperlinks ----------------------------------------------------------------------------------

UGloamSeqAct_HUDHyperlink::UGloamSeqAct_HUDHyperlink() {
  EnsureInputs(this, {TEXT("Show"), TEXT("Hide"), TEXT("Show Collection")});
}

// Upgrades an action saved with an older class version. One that had only Show and Hide gets a
// third link at index 2, the number Activated reads for "Show Collection".
void UGloamSeqAct_HUDHyperlink::UpdateObject() {
  if (ObjInstanceVersion < eventGetObjClassVersion()) {
    InputLinks.AddItem(FSeqOpInputLink());
    if (InputLinks.IsValidIndex(2)) InputLinks(2).LinkDesc = TEXT("Show Collection");
  }
  Super::UpdateObject();
}

void UGloamSeqAct_HUDHyperlink::Activated() {
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TEXT("Target"));
  // The hyperlink is tied to a single actor: with no target, or with two or more, nothing is shown
  // or hidden.
  AActor* Actor = Objects.Num() == 1 ? Cast<AActor>(Objects(0)) : nullptr;
  UGloamUIComponentManager* UI = GCurrentGameInfo ? GetUIComponentManager() : nullptr;
  auto* HUD = UI ? UI->GetComponent<UGloamUIHideOutComponent>(GLOAMUI_HideOutHUD) : nullptr;
  if (mHyperlinkObject && Actor && HUD) {
    const FName Item = mHyperlinkObject->GetFName();
    // Showing wins if Hide has an impulse at the same time. The last argument tells a collection
    // link (input 2) from a plain one.
    if (HasImpulse(this, 0) || HasImpulse(this, 2)) {
      HUD->AddHyperlink(Item, Actor, HasImpulse(this, 2));
    } else {
      HUD->RemoveHyperlink(Item, Actor);
    }
  }
  // Reached in every case, even when no hyperlink could be changed.
  Super::Activated();
}

// -- Waits ---------------------------------------------------------------------------------------

UGloamSeqAct_WaitForUIReady::UGloamSeqAct_WaitForUIReady() {
  bLatentExecution = 1;
  bAutoActivateOutputLinks = 0;
}

UBOOL UGloamSeqAct_WaitForUIReady::UpdateOp(FLOAT /*_DeltaTime*/) {
  const UGloamUIComponentManager* UI = GetUIComponentManager();
  // A missing UI manager counts as not ready yet, so the action goes on waiting.
  if (!UI || !UI->AreComponentsReady()) return FALSE;
  ActivateOutputLink(0);
  return TRUE;
}

UGloamSeqAct_WaitForTextureStreamingReady::UGloamSeqAct_WaitForTextureStreamingReady() {
  bLatentExecution = 1;
  bAutoActivateOutputLinks = 0;
}

void UGloamSeqAct_WaitForTextureStreamingReady::Activated() {
  Super::Activated();
  // Each activation gets the full timeout, without the time left over from an earlier run.
  mElapsed = 0.f;
}

UBOOL UGloamSeqAct_WaitForTextureStreamingReady::UpdateOp(FLOAT _DeltaTime) {
  mElapsed += _DeltaTime;
  // The timeout is tested first and ends the wait whatever the backlog is, so a timeout of 0
  // finishes at the first update.
  UBOOL bDone = mElapsed >= mTimeout;
  if (!bDone) {
    // Without a streaming manager there is nothing to wait for: the backlog reads as 0, which
    // passes for any positive threshold.
    const DWORD Backlog = GStreamingManager ? GStreamingManager->GetTextureStreamingManager().GetAveragedBacklog() : 0;
    // The threshold is turned into bytes: 2 MB is 2097152. The test is strict, so with a threshold
    // of 0 only the timeout can end the wait.
    bDone = (FLOAT)Backlog < mStreamingThresholdMB * 1024.f * 1024.f;
  }
  if (bDone) ActivateOutputLink(0);
  return bDone;
}

// -- Demo mode -------------------------------------------------------------------------------------

void UGloamSeqAct_ActivateDemoMode::Activated() {
  Super::Activated();
  // This action only switches demo mode on; it has no input for switching it off.
  if (AGloamGameInfo* Game = GCurrentGameInfo) Game->SetDemoModeActivated(TRUE);
}

// -- Echoes ----------------------------------------------------------------------------------------

UGloamSeqAct_EchoPrepare::UGloamSeqAct_EchoPrepare() {
  bLatentExecution = 1;
  bAutoActivateOutputLinks = 0;
}

void UGloamSeqAct_EchoPrepare::Activated() {
  Super::Activated();
  UGloamUIEchoComponent* Echo = EchoComponent();
  // Only starts the preparation. UpdateOp then waits for the echo to be loaded.
  if (Echo && HasImpulse(this, 0) && mEchoData) Echo->PrepareEcho(mEchoData);
}

UBOOL UGloamSeqAct_EchoPrepare::UpdateOp(FLOAT /*_DeltaTime*/) {
  UGloamUIEchoComponent* Echo = EchoComponent();
  // Without an echo component the action ends silently, with no output, instead of waiting for a
  // load that cannot be seen.
  if (!Echo) return TRUE;
  if (!Echo->IsEchoLoaded()) return FALSE;
  ActivateOutputLink(0);
  return TRUE;
}

UGloamSeqAct_EchoPlay::UGloamSeqAct_EchoPlay() {
  bLatentExecution = 1;
  bAutoActivateOutputLinks = 0;
  // The order is what the HasImpulse numbers in Activated and UpdateOp refer to: 0 and 1 play, 2
  // stops, 3 enters and 4 leaves the echo state.
  EnsureInputs(this, {TEXT("Play"), TEXT("Play Second"), TEXT("Stop"), TEXT("Enter"), TEXT("Leave")});
  // Output 0 is renamed and three are added, giving 1 for Middle, 2 for Closed and 3 for Ended.
  // OnMessage and UpdateOp fire them by these numbers.
  OutputLinks(0).LinkDesc = TEXT("Opened");
  AddOutputLink(TEXT("Middle"));
  AddOutputLink(TEXT("Closed"));
  AddOutputLink(TEXT("Ended"));
}

void UGloamSeqAct_EchoPlay::Initialize() {
  Super::Initialize();
  if (GCurrentGameInfo) AddGameSubscriberReceiver(FName(NAME_GloamSeqAct_EchoPlaySubscriber), this);
}

void UGloamSeqAct_EchoPlay::CleanUp() {
  if (GCurrentGameInfo) RemoveGameSubscriberReceiver(FName(NAME_GloamSeqAct_EchoPlaySubscriber), this);
  Super::CleanUp();
}

// Prepares the game for an echo: locks the listed action groups, clears the UI state and ends a
// running focus mode. LeaveEchoState undoes the first two but does not bring focus mode back.
void UGloamSeqAct_EchoPlay::EnterEchoState() {
  if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) {
    if (Player->mActionMapManager) {
      TArray<FName> Groups;
      for (const TCHAR* Group : EchoLockedGroups) Groups.AddItem(FName(Group));
      Player->mActionMapManager->LockGroups(Groups, EchoLockLevel);
    }
  }
  if (UGloamUIComponentManager* UI = GetUIComponentManager()) UI->SetUIState(UIState_None);
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AGloamPawn_Hero* Hero = Player ? Player->GetHero() : nullptr;
  // The request below is a toggle, so it may be made only while focus mode is active; otherwise it
  // would turn the mode on.
  if (Hero && Hero->mFocusComponent && Hero->mFocusComponent->IsFocusModeActive()) {
    if (UGloam3CComponentManager* Manager = Hero->m3CComponentManager; Manager && Manager->Controller) {
      Manager->RequestAction(FName(TEXT("ToggleFocusMode")));
    }
  }
}

void UGloamSeqAct_EchoPlay::LeaveEchoState() {
  if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) {
    if (Player->mActionMapManager) {
      TArray<FName> Groups;
      for (const TCHAR* Group : EchoLockedGroups) Groups.AddItem(FName(Group));
      // The lock level has to match the one used in EnterEchoState, since it names the source of
      // the lock.
      Player->mActionMapManager->UnlockGroups(Groups, EchoLockLevel);
    }
  }
  if (UGloamUIComponentManager* UI = GetUIComponentManager()) UI->SetUIState(UIState_Game);
}

void UGloamSeqAct_EchoPlay::Activated() {
  Super::Activated();
  // Set before the component is looked up, and consumed by the next UpdateOp.
  mbActivatedThisStep = TRUE;
  UGloamUIEchoComponent* Echo = EchoComponent();
  if (!Echo) return;
  // Playing implies entering the echo state, so Play and Play Second need no separate Enter. Stop
  // and Leave both restore the game's controls here; for Stop, the echo itself is stopped in
  // UpdateOp.
  if (HasImpulse(this, 0) || HasImpulse(this, 1) || HasImpulse(this, 3)) {
    EnterEchoState();
  } else if (HasImpulse(this, 2) || HasImpulse(this, 4)) {
    LeaveEchoState();
  }
  if (HasImpulse(this, 0)) {
    Echo->PlayEcho(0);
  } else if (HasImpulse(this, 1)) {
    Echo->PlayEcho(1);
  }
}

UBOOL UGloamSeqAct_EchoPlay::UpdateOp(FLOAT /*_DeltaTime*/) {
  UGloamUIEchoComponent* Echo = EchoComponent();
  if (!Echo) return TRUE;
  // The inputs count in the update that follows their activation only.
  const UBOOL bFresh = mbActivatedThisStep;
  // Cleared at once, so Stop is passed on a single time even if the action stays active for many
  // updates.
  mbActivatedThisStep = FALSE;
  if (bFresh && HasImpulse(this, 2)) {
    Echo->StopEcho();
  } else if (bFresh && (HasImpulse(this, 3) || HasImpulse(this, 4))) {
    // Enter and Leave are finished without an output. Falling through with an idle echo would call
    // LeaveEchoState and undo an Enter straight away.
    return TRUE;
  }
  // Play and Stop both wait here for the echo to become idle. The state is then left for an echo
  // that ran to its end as well, and "Ended" fires.
  if (!Echo->IsEchoIdle()) return FALSE;
  LeaveEchoState();
  ActivateOutputLink(3);
  return TRUE;
}

void UGloamSeqAct_EchoPlay::OnMessage(const FBroadcastMessage& _Message) {
  // Like the menu actions, this one stays registered while inactive, so messages caused by another
  // action's echo must be dropped.
  if (!bActive || !EchoComponent()) return;
  switch (_Message.Channel) {
    case BROADCAST_EchoOpened: ActivateOutputLink(0); break;
    case BROADCAST_EchoMiddle: ActivateOutputLink(1); break;
    case BROADCAST_EchoClosed: ActivateOutputLink(2); break;
    default: break;
  }
}

// -- Map regions -----------------------------------------------------------------------------------

void UGloamSeqAct_UnChartRoom::Activated() {
  AGloamGameInfo* Game = GCurrentGameInfo;
  if (!Game || !Game->MapManager || VariableLinks.Num() < 1) return;
  // Every variable on the first link is handled, so one activation can unchart several regions.
  for (USequenceVariable* Variable : VariableLinks(0).LinkedVariables) {
    // The variable gives a pointer to its object slot, so both the slot and the object in it have
    // to be checked.
    UObject** Object = Variable ? Variable->GetObjectRef(0) : nullptr;
    const AGloamMapVolume* Volume = Object ? Cast<AGloamMapVolume>(*Object) : nullptr;
    // Map volumes without a region, and objects of other classes, are passed over without stopping
    // the loop.
    if (Volume && Volume->mRegion) Game->MapManager->UnchartRegion(Volume->mRegion);
  }
}
