#include "GloamWeaponSelectorComponent.h"

#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUIWeaponSelector.h"
#include "GloamWeaponSelectorStates.h"
#include "PCKeyboardMouseInput.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamWeaponSelectorComponent) {
  IMPLEMENTS(IGloam3CEventHandler);
  PROPERTY(mSlotItems);
  PROPERTY(mCurrentSlot);
  PROPERTY(mInventory);
  PROPERTY(mBusyState, CPF_Transient);
  PROPERTY(mSavedQuickSelect);
  PROPERTY(mHealthPotionItem, CPF_Edit);
  PROPERTY(mFocusPotionItem, CPF_Edit);
  PROPERTY(mMenuOpenedSound, CPF_Edit);
  PROPERTY(mMenuClosedSound, CPF_Edit);
  PROPERTY(mHighlightSound, CPF_Edit);
}

UGloamInventorySystem* UGloamWeaponSelectorComponent::GetInventory() const {
  if (mInventory) return mInventory;
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetOwner());
  return Hero ? Hero->mInventory : nullptr;
}

UBOOL UGloamWeaponSelectorComponent::CanSelectSlot(INT _Slot) const {
  const UGloamInventorySystem* Inventory = GetInventory();
  if (!mSlotItems.IsValidIndex(_Slot) || mSlotItems(_Slot).IsNone() || !Inventory) return FALSE;
  return Inventory->GetItemCount(mSlotItems(_Slot)) > 0;
}

void UGloamWeaponSelectorComponent::SelectSlot(INT _Slot, INT /*_Flag*/) {
  if (_Slot == -1) return;
  mCurrentSlot = _Slot;
}

void UGloamWeaponSelectorComponent::SelectItem(INT _Index, UBOOL /*_bEquip*/) {
  if (!IsItemUsable(_Index)) return;
  SelectSlot(_Index, 0);
  if (mContext) mContext->SelectEntryByName(mSlotItems(_Index));
}

namespace {

UBOOL ConsumeOne(UGloamInventorySystem* _Inventory, FName _Item) {
  if (!_Inventory || _Item.IsNone() || _Inventory->GetItemCount(_Item) <= 0) return FALSE;
  _Inventory->RemoveItem(_Item, 1, FALSE);
  return TRUE;
}

}  // namespace

UBOOL UGloamWeaponSelectorComponent::ConsumeHealthPotion() { return ConsumeOne(GetInventory(), mHealthPotionItem); }
UBOOL UGloamWeaponSelectorComponent::ConsumeFocusPotion() { return ConsumeOne(GetInventory(), mFocusPotionItem); }

void UGloamWeaponSelectorComponent::RefreshItems() {
  if (UGloamUIWeaponSelector* HUD = GetHUDComponent<UGloamUIWeaponSelector>(GLOAMUI_WeaponSelector)) HUD->mItems = mSlotItems;
}

void UGloamWeaponSelectorComponent::PostMenuSound(UAkEvent* _Event) {
  if (_Event && GetOwner()) UGloamAudioDevice::PostSoundEvent(GetOwner(), _Event, NAME_None);
}

void UGloamWeaponSelectorComponent::InitializeMachine() {
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetOwner());
  AGloamPlayerController* Controller = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  if (mMachine || IsTemplate() || !Controller) return;
  mContext = new FGloamWeaponSelectorContext(Controller, this);
  mMachine = new FGameStateMachine();
  mMachine->Start(FGameStateMachineDesc{&ConstructGameState<FWeaponSelectorRootState>, reinterpret_cast<QWORD>(mContext),
                                        (DWORD)FWeaponSelectorRootState::StaticStateTypeId()},
                  this, 1024);
  RegisterGameStateMachine(WEAPONSELECTOR_StateMachineName, mMachine);
  if (Hero->m3CComponentManager) Hero->m3CComponentManager->AddEventHandler(this);
}

UBOOL UGloamWeaponSelectorComponent::Handle3CStateEvent(const FGameStateEvent& _Event) {
  return mMachine && mMachine->DispatchEvent(_Event) != 0;
}

void UGloamWeaponSelectorComponent::BeginPlay() {
  Super::BeginPlay();
  InitializeMachine();
}

void UGloamWeaponSelectorComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  FPCKeyboardMouseInput* Input = GetPCKeyboardMouseInput();
  if (Input && !IsQuickSaveLoadBlocked()) Input->HandleWeaponSelectionKeys(this);
  // The hero is possessed after his components began to play.
  if (!mMachine) InitializeMachine();
  if (mMachine) mMachine->Tick(_DeltaSeconds);
}

void UGloamWeaponSelectorComponent::BeginDestroy() {
  Super::BeginDestroy();
  if (mMachine) {
    UnregisterGameStateMachine(mMachine);
    mMachine->Stop(FALSE);
    delete mMachine;
    mMachine = nullptr;
  }
  delete mContext;
  mContext = nullptr;
}

void UGloamWeaponSelectorComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  if (mContext) mContext->AddReferencedObjects(ObjectArray);
  if (mMachine) mMachine->BroadcastToStates(ObjectArray);
}

void UGloamWeaponSelectorComponent::SetArrowItem(FName _Item, UBOOL /*_bNotify*/) {
  const INT Slot = mSlotItems.FindItemIndex(_Item);
  if (Slot != INDEX_NONE) mCurrentSlot = Slot;
}

UGloamInventoryItemSettings* UGloamWeaponSelectorComponent::GetFirstArrowItem() const {
  const UGloamInventoryItemDatabase* Database = GetItemDatabaseOrDefault();
  if (!Database) return nullptr;
  for (INT Slot = 0; Slot + 1 < mSlotItems.Num(); ++Slot) {
    if (Database->IsGearItem(mSlotItems(Slot))) return Database->FindItem(mSlotItems(Slot));
  }
  return nullptr;
}
