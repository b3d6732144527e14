// The HUD's objective notifications and indicators. Every change the objective manager reports
// becomes a queued notification, shown one at a time in one of three displayers of the HUD movie
// (main goals, jobs, other objectives) with its sound; the current objective's targets each get an
// on-screen indicator with the hero's distance in metres. Gameplay never calls it: everything comes
// through the message bus.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamUIHUDComponent.h"
#include "UnVector.h"

class AActor;
class UGloamObjectiveBase;
class UGloamUIAudioSettings;

// Registered under a kind nobody asks for by number.
inline constexpr INT GLOAMUI_ObjectiveSystem = 20;

// One target's indicator: an icon by the objective's kind and the distance, placed on screen by
// the HUD movie's positioning manager.
class UGloamUIObjectiveIndicator : public UGFxObject {
  DECLARE_CLASS(UGloamUIObjectiveIndicator, UGFxObject, CLASS_Transient | CLASS_Config, GloamGame)

public:
  UGFxObject* IconClip = nullptr;
  UGFxObject* DistanceText = nullptr;
  UGloamObjectiveBase* Objective = nullptr;
  AActor* Target = nullptr;
  // World units; within it the indicator hides.
  FLOAT HideRange = 0.f;
  INT PositionId = -1;

  // The icon's outro has ended: the indicator leaves its parent.
  SCRIPT_NATIVE(void, OnOutroFinished, ())

  void Initialize(UGloamObjectiveBase* _Objective, AActor* _Target);
  void SetObjective(UGloamObjectiveBase* _Objective);
  void SetTarget(AActor* _Target);
  void UpdateDistance();
  // Objective, target and range reset; the icon plays its outro (or the place is released).
  void Clear();

private:
  FVector GetTargetPosition() const;
  void ReleasePosition();
};

class UGloamUIObjectiveSystem : public UGloamUIHUDComponent, public BroadcastReceiver {
  DECLARE_CLASS(UGloamUIObjectiveSystem, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  enum : INT { DISPLAY_Showing = 0, DISPLAY_Idle = 3 };
  // The bits of the objective manager's per-objective summary, as the HUD reads them. The manager
  // sets bit 11 when the change is to be told to the player; a change without it is silent.
  enum : DWORD {
    MaskStopped = 1u << 1,
    MaskCancelled = 1u << 2,
    MaskUpdated = 1u << 3,
    MaskFailed = 1u << 4,
    MaskNew = 1u << 5,
    MaskCompleted = 1u << 6,
    MaskTargetsChanged = 1u << 7,
    MaskReloaded = 1u << 8,
    MaskTracked = 1u << 9,
    MaskRemoved = 1u << 10,
    MaskNotify = 1u << 11,
  };

  struct FNotification {
    UGloamObjectiveBase* Objective = nullptr;
    FString UniqueId;
    FString Event;
    UGFxObject* Data = nullptr;
  };

  UGloamUIObjectiveSystem() { Kind = GLOAMUI_ObjectiveSystem; }

  INT DisplayState = DISPLAY_Idle;
  NOT_REFLECTED TArray<FNotification> Queue;
  TArray<UGloamUIObjectiveIndicator*> Indicators;
  UGFxObject* MainGoalDisplayer = nullptr;
  UGFxObject* ObjectiveDisplayer = nullptr;
  UGFxObject* JobDisplayer = nullptr;
  UGFxObject* IndicatorContainer = nullptr;
  UObject* mUnusedReference = nullptr;
  UGloamUIAudioSettings* Sounds = nullptr;
  UBroadcastSubscriber* mSubscriber = nullptr;

  void QueueNotification(UGloamObjectiveBase* _Objective, const FString& _Event);
  void ShowNotification(FNotification& _Entry);
  void RemoveNotification(const FString& _UniqueId, UBOOL _bNoAdvance);
  void BuildNotificationData(FNotification& _Entry);
  UGFxObject* FillObjectiveObject(UGloamObjectiveBase* _Objective, UGFxObject* _Target, const FString& _LinkId,
                                  const FString& _State, UBOOL _bUpperCase);
  virtual void OnDisplayerFinished(UGFxObject* _Displayer);
  // The displayers' "onOutroFinished_CPP".
  SCRIPT_NATIVE(void, OnOutroFinished, (UGFxObject * _Displayer))
  void RefreshIndicators();
  UGFxObject* UpdateIndicatorVisibility();

  void Init() override;
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void OnSubMovieUnloaded(FName _MovieName) override;
  void OnReadyHook() override;
  void OnShow() override;
  void OnHide() override;
  void Update(FLOAT _DeltaTime) override;
  void Clean() override;
  void ClearContent(UBOOL _bA, UBOOL _bB) override;
  void ResetHideCounters() override;
  void OnLevelRestored() override;
  void OnReinitialize() override;
  void AddReferencedObjects(TArray<UObject*>& _ObjectArray) override;

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
  void PostInitProperties() override;
  void BeginDestroy() override;

private:
  void ShowFirstWhenIdle();
  void ForEachDisplayer(void (*_Step)(UGFxObject*));
};
