/*
 * Shows the quantity of one item on the HUD and moves it to the new value when a broadcast names
 * that item. The counter's sub-movie loads on the first change; until it is bound, changes wait in
 * PendingUpdates and OnContentLoaded replays them in order. Update unloads it again once the
 * widget is hidden with nothing pending. The money and points counters differ only in their sound.
 */
#include "HUD/GloamUIQtyCounter.h"

#include "Broadcast/BroadcastMessage.h"
#include "Framework/GloamRestrictedClassObjectList.h"
#include "GloamUIHelpers.h"
#include "HUD/GloamUIHUD.h"
#include "GloamUIGFxCounter.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_STRUCT(FGloamUICounterUpdate, GloamGame) {
  PROPERTY(OldValue);
  PROPERTY(NewValue);
  PROPERTY(Label);
  PROPERTY_INT(UpdateFlags);
}

IMPLEMENT_CLASS(UGloamUIQtyCounter) {
  CONFIG(UI);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(CounterWidget, CPF_Transient);
  PROPERTY(mUnusedReference, CPF_Transient);
  PROPERTY(CounterItem, CPF_Edit);
  PROPERTY(CounterClip, CPF_Edit);
  PROPERTY(PendingUpdates, CPF_Transient);
  PROPERTY(Sounds, CPF_Edit);
  PROPERTY(mSubscriber, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIMoneyCounter) { CONFIG(UI); }
IMPLEMENT_CLASS(UGloamUIPlayerPtsCounter) { CONFIG(UI); }

UAkEvent* UGloamUIMoneyCounter::GetCounterSound() const { return Sounds ? Sounds->MoneyCounterSound : nullptr; }
UAkEvent* UGloamUIPlayerPtsCounter::GetCounterSound() const { return Sounds ? Sounds->PointsCounterSound : nullptr; }

void UGloamUIQtyCounter::PostInitProperties() {
  Super::PostInitProperties();
  // Templates never subscribe, so BeginDestroy has to allow for a null mSubscriber.
  if (IsTemplate()) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("GloamUIQtyCounterSubscriber")));
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_ItemCountChanged);
}

void UGloamUIQtyCounter::BeginDestroy() {
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  if (CounterWidget) CounterWidget->ReleaseAnimator();
  Super::BeginDestroy();
}

// The new value comes before the old one in the message. The fourth value is optional, and without
// it the change is animated.
void UGloamUIQtyCounter::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_ItemCountChanged) return;
  const FBroadcastValue* Name = _Message.GetValue(0);
  const FBroadcastValue* NewValue = _Message.GetValue(1);
  const FBroadcastValue* OldValue = _Message.GetValue(2);
  const FBroadcastValue* Immediate = _Message.GetValue(3);
  if (!Name || !NewValue || !OldValue || Name->GetName() != CounterItem) return;
  UpdateCounter(OldValue->GetInteger(), NewValue->GetInteger(), FString(), Immediate && Immediate->GetBoolean());
}

// The old value matters only for a queued change; a bound widget is given just the new one.
void UGloamUIQtyCounter::UpdateCounter(INT _OldValue, INT _NewValue, const FString& _Label, UBOOL _bImmediate) {
  LoadSubMovieByName(CounterClip);
  if (!CounterWidget) {
    PendingUpdates.AddItem(FGloamUICounterUpdate{_OldValue, _NewValue, _Label, _bImmediate ? COUNTERUPDATE_Immediate : 0u});
    return;
  }
  FString Label;
  if (!_Label.IsEmpty()) {
    AGloamUIHUD* HUD = GetHUD();
    // Translated when applied, so queued entries keep the raw label.
    Label = HUD ? HUD->Translate(_Label) : _Label;
  }
  CounterWidget->SetValue(_NewValue, Label, _bImmediate);
  // Immediate changes are silent, which also keeps the seeding call in OnContentLoaded from
  // playing a sound.
  if (!_bImmediate) PlaySoundEvent(GetCounterSound(), TRUE);
}

UBOOL UGloamUIQtyCounter::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != CounterClip) return FALSE;
  CounterWidget = CastChecked<UGloamUIGFxCounter>(_Content);
  // Hidden until its first change slides it in.
  CounterWidget->Init(TRUE);
  CounterWidget->ResetClip();
  TArray<FGloamUICounterUpdate> Updates;
  // Moves the waiting changes into a local list, so the member is already empty when UpdateCounter
  // runs.
  Exchange(Updates, PendingUpdates);
  // Seeds the widget with the value before the first change. With 100 to 150 and 150 to 175
  // waiting, it is set to 100 at once and then given 150 and 175.
  if (Updates.Num() > 0) UpdateCounter(Updates(0).OldValue, Updates(0).OldValue, FString(), TRUE);
  for (const FGloamUICounterUpdate& Entry : Updates)
    UpdateCounter(Entry.OldValue, Entry.NewValue, Entry.Label, (Entry.UpdateFlags & COUNTERUPDATE_Immediate) != 0);
  return TRUE;
}

void UGloamUIQtyCounter::OnSubMovieUnloaded(FName _MovieName) {
  // With the pointer cleared, the next change loads the clip again and is queued meanwhile.
  if (_MovieName == CounterClip) CounterWidget = nullptr;
}

void UGloamUIQtyCounter::Update(FLOAT _DeltaTime) {
  if (!CounterWidget) return;
  CounterWidget->UpdateCounter(_DeltaTime);
  // Slid out with nothing left to show: the sub-movie may go.
  if (CounterWidget->State == UGloamUIGFxCounter::COUNTER_Hidden && CounterWidget->PendingValues.Num() == 0)
    UnloadSubMovieByName(CounterClip);
}

void UGloamUIQtyCounter::OnShow() {
  // The widget is touched only on a real change from hidden to shown; OnHide does the reverse.
  if (VisibilityState == UIVISIBILITY_Hidden && CounterWidget) CounterWidget->SetVisible(TRUE);
  VisibilityState = UIVISIBILITY_Shown;
}

void UGloamUIQtyCounter::OnHide() {
  if (VisibilityState == UIVISIBILITY_Shown && CounterWidget) CounterWidget->SetVisible(FALSE);
  VisibilityState = UIVISIBILITY_Hidden;
}

void UGloamUIQtyCounter::ResetHideCounters() {
  Super::ResetHideCounters();
  if (CounterWidget) CounterWidget->ResetClip();
}
