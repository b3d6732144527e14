// The hero's focus: the meter its focus abilities drain, the focus machine whose states decide
// when focus runs, the NPCs it tracks as focus targets with their focus points, the highlights it
// fades, its HUD, input and sound links, and what a checkpoint keeps of it.
#pragma once

#include "GloamPawn_Hero.h"
#include "UnComponent.h"
#include "UnScript.h"

class AActor;
class AGloamPawn_Hero;
class AGloamPawn_NPC;
class AGloamPlayerController;
class AController;
class FArchive;
class FGameStateEvent;
class FGameStateMachine;
class FGloamFocusModeContext;
struct FGloamFocusRegionSet;
class UBroadcastPublisher;
class UGloamActionMapManager;
class UGloamFocusImpactPoint;
class UGloamFocusModeComponent;
class UGloamFocusModeSettings;
class UGloamUIFocusModeComponent;
class UGloamUIGem;
class UGloamUIMarksmanCrosshairs;

// {pointer, pointer, index} slot the focus HUD hands back.
struct FGloamFocusReferenceSlot {
  void* mFirst = nullptr;
  void* mSecond = nullptr;
  INT mIndex = INDEX_NONE;
};

// The focus states' hold on the player's actions: locks by action name at a lock level of the
// player's action map (each level its own bit, so that releasing the focus machine's lock leaves
// every other system's), and whether an action is asked for this frame (never while locked).
class FGloamFocusInputHandler {
public:
  explicit FGloamFocusInputHandler(const UGloamFocusModeComponent* _Owner) : mOwner(_Owner) {}
  void LockAction(FName _Action, BYTE _Level) const;
  void UnlockAction(FName _Action, BYTE _Level) const;
  void LockActions(const TArray<FName>& _Actions, BYTE _Level) const;
  void UnlockActions(const TArray<FName>& _Actions, BYTE _Level) const;
  UBOOL WasPressed(FName _Action) const;

private:
  // The action map of the hero's player controller; null without one.
  UGloamActionMapManager* GetActionMap() const;
  const UGloamFocusModeComponent* mOwner;
};
typedef FGloamFocusInputHandler FocusInputHandler;

class UGloamFocusModeComponent : public UActorComponent {
  DECLARE_CLASS(UGloamFocusModeComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  AGloamPawn_Hero* mHero = nullptr;
  AGloamPlayerController* mPlayerController = nullptr;
  // The controller's own link, copied on every change of controller.
  NOT_REFLECTED void* mControllerLink = nullptr;
  NOT_REFLECTED FGameStateMachine* mStateMachine = nullptr;
  NOT_REFLECTED FGloamFocusModeContext* mFocusContext = nullptr;
  NOT_REFLECTED FGloamFocusRegionSet* mRegionSet = nullptr;
  // Sends the focus messages (0x0204xxxx).
  UBroadcastPublisher* mPublisher = nullptr;
  // The highlights it fades (in focus to the settings' intensity, out of it back to 1).
  struct FHighlightFade {
    FGloamBlendedFloat mBlend;
    AActor* mActor = nullptr;
  };
  NOT_REFLECTED TArray<FHighlightFade> mHighlightFades;
  UGloamFocusModeSettings* mSettings = nullptr;
  UGloamUIGem* mGemWidget = nullptr;
  // Bit 0: focus mode was on when a cut scene took the view, so its stop turns it back on.
  DWORD mFocusModeFlags = 0;
  enum : DWORD { FOCUSMODEFLAG_RestoreAfterCutScene = 0x1 };
  UGloamUIMarksmanCrosshairs* mCrosshairsWidget = nullptr;
  NOT_REFLECTED FGloamFocusReferenceSlot mReferenceSlot;
  UGloamUIFocusModeComponent* mFocusHUDWidget = nullptr;
  NOT_REFLECTED FGloamFocusInputHandler mInputHandler{this};

  // -- Engine steps --
  void BeginDestroy() override;
  void Serialize(FArchive& Ar) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  void BeginPlay() override;
  void Tick(FLOAT DeltaSeconds) override;

  // -- Script natives --
  SCRIPT_NATIVE(void, OnChangeController, (AController * _Controller))
  SCRIPT_NATIVE(void, AddFocusResource, (FLOAT _Amount))
  SCRIPT_NATIVE(void, OnEmptyFocusResource, ())
  SCRIPT_NATIVE(void, OnRefillFocusResource, ())

  // -- Services for the focus states and the hero --
  // Whether a state consumed the event; nothing without the machine.
  UBOOL DispatchFocusEvent(const FGameStateEvent& _Event);
  // current / maximum to the gem's focus fill with the kind (0 at a maximum of 0).
  void UpdateFocusGauge(INT _Kind);
  // The HUD's focus bar at the ratio, with the notify flag.
  void UpdateFocusBar(FLOAT _Ratio, INT _Notify);
  // The meter's change per second the running states give it (gains positive, drains negative).
  FLOAT GetFocusRate() const;
  UBOOL IsFocusFull() const;
  FLOAT GetFocusAmount() const;
  FLOAT GetMaxFocusAmount() const;
  void RefreshFocusTargets();
  // The focus states' per-frame update while focus is on: the focus targets.
  void UpdateFocusMode(FLOAT _DeltaTime);
  // Live NPCs within the radius of the hero (3D), nearest first.
  void GatherNPCsWithinRadius(FLOAT _Radius, TArray<AGloamPawn_NPC*>& _Out) const;
  // The focus target within the range that lies most nearly along the direction from the origin.
  AGloamPawn_NPC* FindBestNPCAhead(const FVector& _Origin, const FVector& _Direction, FLOAT _Range) const;
  // Its focus points reset, then the actor itself no longer a marked target.
  void UnhighlightActor(AActor* _Actor);
  // The hero's player controller (the one it was told of, else the hero's own); null without one.
  AGloamPlayerController* GetHeroPlayerController() const;
  void GatherFocusTargets(TArray<AGloamPawn_NPC*>& _Out, FLOAT _MaxDistance, INT _GuidanceIndex, UBOOL _bFullTest);
  UBOOL IsValidFocusTarget(AGloamPawn_NPC* _NPC, FLOAT _MaxDistance, UBOOL _bFullTest);
  AGloamPawn_NPC* SelectTargetByStick();
  AGloamPawn_NPC* SelectTargetInDirection(const FVector& _Direction);
  void UpdateHighlights(FLOAT _DeltaTime);
  void SetFocusSoundState(UBOOL _bOn);
  // The hero's projectiles in flight hear of the frame (the game info's projectile service keeps them).
  void NotifyProjectileFlights(FLOAT _Time);
  // The hero's look stick, horizontal and vertical; zero without a controller's input.
  virtual FVector2D GetLookStickDeflection() const;

  // -- Impact points --
  FLOAT DistanceFactor(const AGloamPawn_NPC* _NPC) const;
  void UpdateImpactPoints(FLOAT _DeltaTime, AGloamPawn_NPC* _NPC);
  UBOOL IsImpactPointVisible(const UGloamFocusImpactPoint* _Point) const;
  void ChooseImpactPoint(UGloamFocusImpactPoint* _Point);

  // -- State the rest of the hero reads --
  // Focus is on.
  UBOOL IsFocusModeActive() const;
  UBOOL IsInFocusMode() const { return IsFocusModeActive(); }
  // Its second state: combat focus, which holds the dash and the dodge off.
  UBOOL IsInSecondFocusState() const;
  // The state the equipment's HUD shows: 1 in focus mode, else 0.
  INT GetHUDState() const { return IsInFocusMode() ? 1 : 0; }
  // The checkpoint sub-record: the meter (restored once the machine runs).
  virtual void CheckpointWrite(FArchive& Ar);
  virtual void CheckpointRead(FArchive& Ar);

protected:
  void Attach() override;

private:
  void StartFocusMachine();
  void GatherReferencedActors(TArray<UObject*>& _Out) const;
};
