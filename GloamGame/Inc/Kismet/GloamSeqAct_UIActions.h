// Level-script actions of the menus and the UI: the main menu, the mission recap and the hideout
// screens (each active until its menu closes), hideout hyperlinks, the waits for the UI and for
// texture streaming, video capture and demo mode, echoes and the un-charting of map regions.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "UnSequence.h"

// A menu action: it opens its menu of a UI kind and stays active until the menu-close message
// names that kind; then output 0.
class UGloamSeqAct_MenuBase : public USequenceAction, public BroadcastReceiver {
  DECLARE_ABSTRACT_CLASS(UGloamSeqAct_MenuBase, USequenceAction, 0, GloamGame)

public:
  UGloamSeqAct_MenuBase();
  void Initialize() override;
  void CleanUp() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // The menu's kind, and the action's closed mark.
  virtual INT GetMenuKind() const = 0;
  virtual UBOOL IsMenuClosed() const = 0;
  virtual void SetMenuClosed() = 0;
};

class UGloamSeqAct_ShowMainMenu : public UGloamSeqAct_MenuBase {
  DECLARE_CLASS(UGloamSeqAct_ShowMainMenu, UGloamSeqAct_MenuBase, CLASS_Config, GloamGame)

public:
  BITFIELD bMenuClosed : 1 = 0;
  void Activated() override;
  INT GetMenuKind() const override;
  UBOOL IsMenuClosed() const override { return bMenuClosed; }
  void SetMenuClosed() override { bMenuClosed = 1; }
};

struct FGloamObjectiveRecapRecord;

class UGloamSeqAct_ShowMissionRecapMenu : public UGloamSeqAct_MenuBase {
  DECLARE_CLASS(UGloamSeqAct_ShowMissionRecapMenu, UGloamSeqAct_MenuBase, CLASS_Config, GloamGame)

public:
  UObject* mObjectiveData = nullptr;
  BITFIELD bRecapMenuOption : 1 = 0;
  BITFIELD bMenuClosed : 1 = 0;
  void Activated() override;
  INT GetMenuKind() const override;
  UBOOL IsMenuClosed() const override { return bMenuClosed; }
  void SetMenuClosed() override { bMenuClosed = 1; }
  // The record the recap opens on; null for none.
  const FGloamObjectiveRecapRecord* ChooseRecord() const;
  // The goal of the quest data (its first goal) or the objective itself; null for other data.
  class UGloamObjectiveBase* GetQuestGoal() const;
};

class UGloamSeqAct_ShowHideOutScreens : public UGloamSeqAct_MenuBase {
  DECLARE_CLASS(UGloamSeqAct_ShowHideOutScreens, UGloamSeqAct_MenuBase, CLASS_Config, GloamGame)

public:
  BITFIELD bMenuClosed : 1 = 0;
  BITFIELD bShowNewSpecialLoots : 1 = 0;
  TArray<FString> mUnlockedCollections;
  void Activated() override;
  INT GetMenuKind() const override;
  UBOOL IsMenuClosed() const override { return bMenuClosed; }
  void SetMenuClosed() override { bMenuClosed = 1; }
};

class UGloamSeqAct_HUDHyperlink : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_HUDHyperlink, USequenceAction, CLASS_Config, GloamGame)

public:
  // Its object name is the hyperlink's key.
  UObject* mHyperlinkObject = nullptr;
  UGloamSeqAct_HUDHyperlink();
  // An object saved with the two older inputs gets the third, "Show Collection".
  void UpdateObject() override;
  void Activated() override;
};

class UGloamSeqAct_WaitForUIReady : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_WaitForUIReady, USequenceAction, CLASS_Config, GloamGame)

public:
  UGloamSeqAct_WaitForUIReady();
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

class UGloamSeqAct_WaitForTextureStreamingReady : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_WaitForTextureStreamingReady, USequenceAction, CLASS_Config, GloamGame)

public:
  FLOAT mStreamingThresholdMB = 0.f;
  FLOAT mTimeout = 0.f;
  FLOAT mElapsed = 0.f;
  UGloamSeqAct_WaitForTextureStreamingReady();
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// Its script side does the work.
class UGloamSeqAct_CaptureVideo : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_CaptureVideo, USequenceAction, CLASS_Config, GloamGame)
};

class UGloamSeqAct_ActivateDemoMode : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ActivateDemoMode, USequenceAction, CLASS_Config, GloamGame)

public:
  void Activated() override;
};

class UGloamSeqAct_EchoPrepare : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_EchoPrepare, USequenceAction, CLASS_Config, GloamGame)

public:
  UObject* mEchoData = nullptr;
  UGloamSeqAct_EchoPrepare();
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
};

// Inputs: 0 and 1 play the echo's two variants, 2 stops, 3 enters the echo state only, 4 leaves
// it only. Outputs 0 to 2 relay the echo's three moments; output 3 fires when it has ended.
class UGloamSeqAct_EchoPlay : public USequenceAction, public BroadcastReceiver {
  DECLARE_CLASS(UGloamSeqAct_EchoPlay, USequenceAction, CLASS_Config, GloamGame)

public:
  UGloamSeqAct_EchoPlay();
  void Initialize() override;
  void CleanUp() override;
  void Activated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

  // The menus are locked and the UI is the echo's while it plays.
  static void EnterEchoState();
  static void LeaveEchoState();
  NOT_REFLECTED UBOOL mbActivatedThisStep = FALSE;
};

class UGloamSeqAct_UnChartRoom : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_UnChartRoom, USequenceAction, CLASS_Config, GloamGame)

public:
  void Activated() override;
};
