// The HUD's counters: a running number (an item's quantity, the hero's money, the player's points)
// shown by the animated counter of its sub-movie whenever the inventory reports that the count
// changed. Changes that arrive before the sub-movie has loaded wait and are replayed in order.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamUIHUDComponent.h"

class UAkEvent;
class UGloamUIAudioSettings;
class UGloamUIGFxCounter;

// Registered under kinds nobody asks for by number.
inline constexpr INT GLOAMUI_MoneyCounter = 10;
inline constexpr INT GLOAMUI_PlayerPtsCounter = 11;

struct FGloamUICounterUpdate {
  INT OldValue = 0;
  INT NewValue = 0;
  FString Label;
  // Bit 0: at once, without animation or sound.
  DWORD UpdateFlags = 0;
};
DECLARE_STRUCT(FGloamUICounterUpdate)

class UGloamUIQtyCounter : public UGloamUIHUDComponent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIQtyCounter, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD { COUNTERUPDATE_Immediate = 1u << 0 };

  UGloamUIGFxCounter* CounterWidget = nullptr;
  UObject* mUnusedReference = nullptr;
  FName CounterItem;
  FName CounterClip;
  TArray<FGloamUICounterUpdate> PendingUpdates;
  UGloamUIAudioSettings* Sounds = nullptr;
  UBroadcastSubscriber* mSubscriber = nullptr;

  virtual UAkEvent* GetCounterSound() const { return nullptr; }
  virtual void UpdateCounter(INT _OldValue, INT _NewValue, const FString& _Label, UBOOL _bImmediate);

  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void OnSubMovieUnloaded(FName _MovieName) override;
  void Update(FLOAT _DeltaTime) override;
  void OnShow() override;
  void OnHide() override;
  void ResetHideCounters() override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
  void PostInitProperties() override;
  void BeginDestroy() override;
};

class UGloamUIMoneyCounter : public UGloamUIQtyCounter {
  DECLARE_CLASS(UGloamUIMoneyCounter, UGloamUIQtyCounter, CLASS_Config, GloamGame)

public:
  UGloamUIMoneyCounter() { Kind = GLOAMUI_MoneyCounter; }
  UAkEvent* GetCounterSound() const override;
};

class UGloamUIPlayerPtsCounter : public UGloamUIQtyCounter {
  DECLARE_CLASS(UGloamUIPlayerPtsCounter, UGloamUIQtyCounter, CLASS_Config, GloamGame)

public:
  UGloamUIPlayerPtsCounter() { Kind = GLOAMUI_PlayerPtsCounter; }
  UAkEvent* GetCounterSound() const override;
};
