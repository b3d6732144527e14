/*
 * Locks or unlocks groups of input actions, or single actions, for the one linked hero's player.
 * Activation sorts the entries into groups and actions, applies them through the player's action
 * map manager under the script lock reason, and after a lock frees the groups that must stay
 * usable. In the editor a manager of the same class supplies the names offered for the entry
 * fields.
 */
#include "GloamSeqAct_LockActions.h"

#include "GloamActionMapManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Menus/GloamUIMenu.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnProp.h"
#include "UnWorld.h"

IMPLEMENT_STRUCT(FGloamActionLockEntry, GloamGame) {
  PROPERTY(mGroupName, CPF_Edit);
  PROPERTY(mActionName, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSeqAct_LockActions) {
  CONFIG(Engine);
  PROPERTY(mLockEntries, CPF_Edit);
  PROPERTY_BOOL(bAllExcept, CPF_Edit);
  PROPERTY(mEditorActionMap, CPF_Transient);
}

UGloamSeqAct_LockActions::UGloamSeqAct_LockActions() {
  InputLinks(0).LinkDesc = TEXT("Lock");
  AddInputLink(TEXT("Unlock"));
}

void UGloamSeqAct_LockActions::Activated() {
  TArray<UObject*> Linked;
  GetObjectVars(Linked, TEXT("Target"));
  // No linked object, or more than one, means nothing is done.
  if (Linked.Num() != 1) return;
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Linked(0));
  const AGloamPlayerController* Player = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  UGloamActionMapManager* Map = Player ? Player->mActionMapManager : nullptr;
  if (!Map) return;
  TArray<FName> Groups, Actions;
  for (const FGloamActionLockEntry& Entry : mLockEntries) {
    if (Entry.mGroupName.IsNone()) continue;
    // An action name narrows the entry to that action: its group is then not locked as a whole. An
    // entry without a group is skipped even if it names an action.
    if (!Entry.mActionName.IsNone()) Actions.AddItem(Entry.mActionName);
    else Groups.AddItem(Entry.mGroupName);
  }
  // Lock wins if both inputs have an impulse; with no Lock impulse this is an unlock.
  const UBOOL bLock = InputLinks(0).bHasImpulse;
  if (bAllExcept) {
    if (bLock) {
      Map->LockAllGroupsExcept(Groups, ACTIONLOCK_Script);
      // Must follow the group lock, which may have taken these actions along with their groups.
      Map->UnlockActions(Actions, ACTIONLOCK_Script);
    } else {
      // Undoing an all-except lock frees all groups, so the entries play no part.
      Map->UnlockAllGroups(ACTIONLOCK_Script);
    }
  } else if (bLock) {
    Map->LockGroups(Groups, ACTIONLOCK_Script);
    Map->LockActions(Actions, ACTIONLOCK_Script);
  } else {
    Map->UnlockGroups(Groups, ACTIONLOCK_Script);
    Map->UnlockActions(Actions, ACTIONLOCK_Script);
  }
  if (!bLock) return;
  // The menus and the debug camera must never be lost to a level script.
  static const TCHAR* const AlwaysFree[] = {TEXT("DebugFreeCamera"), TEXT("DebugFreeCameraAltControl"), TEXT("GameMenu"),
                                            TEXT("Menu"),            TEXT("SettingsScreen"),            TEXT("PopUpSystem")};
  for (const TCHAR* Group : AlwaysFree) Map->UnlockGroup(FName(Group), ACTIONLOCK_Script);
  // One shipped map's "all except" lock also took the keyboard's strafe keys.
  if (!bAllExcept || !GWorld || GetFName() != FName(TEXT("GloamSeqAct_LockActions_4"))) return;
  TArray<FName> Strafe;
  Strafe.AddItem(FName(TEXT("Move_Strafe")));
  // Skipped if strafing itself is locked, since the two keys then belong to the lock. The map name
  // is compared without regard to case.
  if (Map->IsActionsLocked(Strafe) || appStricmp(*GetPersistentMapName(), TEXT("005_A_Persistent")) != 0) return;
  Map->UnlockAction(FName(TEXT("Move_KB_Left")), ACTIONLOCK_Script);
  Map->UnlockAction(FName(TEXT("Move_KB_Right")), ACTIONLOCK_Script);
}

FString UGloamSeqAct_LockActions::GetDisplayTitle() const {
  return bAllExcept ? FString(TEXT("Lock/Unlock All Actions Except")) : Super::GetDisplayTitle();
}

void UGloamSeqAct_LockActions::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  if (!GIsEditor || !Property) return;
  const FName Name = Property->GetFName();
  const UBOOL bGroups = Name == FName(TEXT("mGroupName"));
  if (!bGroups && Name != FName(TEXT("mActionName"))) return;
  if (!mEditorActionMap) {
    // Built on first use and kept for later calls; the transient package keeps it out of saved
    // data.
    mEditorActionMap = ConstructObject<UGloamActionMapManager>(UObject::GetTransientPackage());
    mEditorActionMap->Initialize(nullptr);
  }
  TArray<FName> Names;
  if (bGroups) mEditorActionMap->mGroupMap.GenerateKeyArray(Names);
  else mEditorActionMap->GetActionNames(Names, NAME_None);
  for (FName Entry : Names) OutChoices.AddItem(Entry.ToString());
}
