// The HUD's notifications: pick-ups float at once at their world points; menu notifications (a
// collection item, a document, new map data, new jobs, focus points) queue with one on screen and
// a journal shortcut while it is up.
#pragma once

#include "GloamUIData.h"
#include "GloamUIHUDComponent.h"
#include "UnGuid.h"
#include "UnVector.h"

class UAkEvent;
class UGloamAudioComponent;
class UGloamUIAudioSettings;

// The UI kind of the HUD's notifier.
inline constexpr INT GLOAMUI_Notifier = 9;

enum EGloamNotifierKind : BYTE {
  NOTIFIER_ConsumablePickup = 0,
  NOTIFIER_CommonPickup = 1,
  NOTIFIER_UncommonPickup = 2,
  NOTIFIER_RarePickup = 3,
  NOTIFIER_SpecialLoot = 4,
  NOTIFIER_MissionLoot = 5,
  NOTIFIER_None = 6,
  NOTIFIER_HintDocument = 7,
  NOTIFIER_Document = 8,
  NOTIFIER_NewMapData = 9,
  NOTIFIER_NewJobs = 10,
  NOTIFIER_FocusPoints = 11,
};
// Kinds 0-3 and 5 float at once; kinds 4 and 7-11 queue.
UBOOL IsPickupNotifierKind(INT _Kind);
UBOOL IsMenuNotifierKind(INT _Kind);
// The clip's library symbol and its container; null for a kind without a clip.
const TCHAR* GetNotifierSymbol(INT _Kind);
const TCHAR* GetNotifierContainerName(INT _Kind);

struct FNotifierEntry {
  enum : INT { STATE_Shown = 0, STATE_Intro = 1, STATE_Queued = 3 };
  BYTE Kind = 0;
  FGuid Id;
  INT PositionId = -1;
  INT HyperlinkId = -1;
  BITFIELD bSoundStarted : 1 = 0;
  UGFxObject* Clip = nullptr;
  FUIDataMap Data;
  UObject* Context = nullptr;
  FVector Location = FVector(0.f, 0.f, 0.f);
  INT State = STATE_Queued;
};

class UGloamUINotifierSystem : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUINotifierSystem, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  UGloamUINotifierSystem() {
    Kind = GLOAMUI_Notifier;
    bAlwaysUpdate = 1;
  }

  UGFxObject* PickupNotifiersClip = nullptr;
  UGFxObject* MenuNotifiersClip = nullptr;
  UGFxObject* FocusPointNotifiersClip = nullptr;
  NOT_REFLECTED TArray<FNotifierEntry> PickupQueue;
  NOT_REFLECTED TArray<FNotifierEntry> MenuQueue;
  UGloamUIAudioSettings* AudioSettings = nullptr;
  UGloamAudioComponent* PickupSound = nullptr;

  // Queues a notification of the kind (nothing while hidden, or for a kind outside the table).
  void AddNotification(INT _Kind, const FUIDataMap& _Data, const FVector& _Location, UObject* _Context);
  // Dismisses the collection-item notification on screen.
  void SkipSpecialLootNotification();

  // Called by the HUD movie's clips ("onIntroFinished_CPP", "onOutroFinished_CPP") and by the
  // hyperlink manager.
  SCRIPT_NATIVE(void, OnHyperlinkActivated, (INT _HyperlinkId))
  SCRIPT_NATIVE(void, OnIntroFinished, (UGFxObject * _Clip))
  SCRIPT_NATIVE(void, OnOutroFinished, (UGFxObject * _Clip))

  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void OnSubMovieUnloaded(FName _MovieName) override;
  UBOOL IsReady() const override { return PickupNotifiersClip != nullptr; }
  void OnShow() override;
  void OnHide() override;
  void OnUIStateChanged(BYTE _State) override;
  void Update(FLOAT _DeltaTime) override;
  void Clean() override;
  void ResetHideCounters() override;
  void ClearContent(UBOOL _bA, UBOOL _bB) override;
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // The head of the menu queue comes up when it waits.
  void ShowNextMenuNotification();

private:
  void ShowPickupNotification(FNotifierEntry& _Entry);
  UGFxObject* CreateNotificationClip(INT _Kind, const FString& _InstanceName, UGFxObject* _Container);
  void ReleaseNotificationEntry(FNotifierEntry& _Entry);
  void OpenJournalForNotification(FNotifierEntry& _Entry);
  UGFxObject* GetContainer(INT _Kind) const;
  TArray<FNotifierEntry>* FindQueueOfClip(UGFxObject* _Clip, INT& _OutIndex);
  void PostAudioEvent(UAkEvent* _Event) const;
};

// The running game's notifier (UI kind 9); null without one.
UGloamUINotifierSystem* GetNotifierSystem();
// The text form of an entry's id, its clip's instance name.
FString NotifierGuidText(const FGuid& _Guid);
