// The threat indicators over the guards and critters near the hero (UI kind 14): every frame the
// component picks the NPCs and critters in range (or only the engaged opponent), reuses or makes
// their indicator clips ("gloam.hud.NPCIndicator" under "NPCIndicators_mc"), tests at its interval
// whether each can be seen from the player's point of view, and disposes of the indicators no
// longer wanted. Each clip is driven by an indicator object that the HUD movie's screen positioning
// places over the actor's head and that pushes the awareness state, the threat and suspicion
// build-ups and the health bar.
#pragma once

#include "GloamUIHUDComponent.h"
#include "HUD/GloamUIScreenPositioningManager.h"
#include "UnVector.h"

class AActor;
class AGloamCritterBase;
class AGloamPawn_NPC;
class UGloamUIScreenPositioningManager;

inline constexpr INT GLOAMUI_NPCIndicator = 14;

// The clip members an indicator is told only when they moved by at least this much.
inline constexpr FLOAT NPCINDICATOR_ValueEpsilon = 1e-8f;

// What the clip's "actorType" says: a human NPC, the three critter kinds; 4 gets no indicator.
enum EGloamUIIndicatorActorType : BYTE {
  INDICATORACTOR_Human = 0,
  INDICATORACTOR_Critter = 1,
  INDICATORACTOR_CritterKind1 = 2,
  INDICATORACTOR_CritterKind3 = 3,
  INDICATORACTOR_None = 4,
};

// The "state" with no awareness shown.
inline constexpr INT NPCINDICATOR_NoState = 8;

struct FGloamUIIndicatorEntry {
  AActor* mActor = nullptr;
  BYTE mActorType = INDICATORACTOR_Human;
};

// The wrapper of one indicator clip.
class UGloamUIAIIndicator : public UGFxObject {
  DECLARE_CLASS(UGloamUIAIIndicator, UGFxObject, CLASS_Transient, GloamGame)

public:
  // Null once released.
  AActor* mIndicatedActor = nullptr;
  BYTE mActorType = INDICATORACTOR_Human;
  INT mState = NPCINDICATOR_NoState;
  FUIWorldAnchor mAttachPoint{nullptr, NAME_None, UIANCHOR_None};
  FVector2D mScreenOffset = FVector2D(0.f, 0.f);
  // The screen positioning's handle; -1 while not registered.
  INT mTrackerHandle = -1;
  BITFIELD mbHealthVisible : 1 = 0;
  FVector mWorldOffset = FVector(0.f, 0.f, 0.f);

  // -- The operations, in their slot order -------------------------------------------------------
  // The clip has played its removal ("onIndicatorRemoved_CPP").
  SCRIPT_NATIVE(void, OnIndicatorRemoved, ())
  virtual void RegisterCallbacks();
  virtual void InitIndicator(const FGloamUIIndicatorEntry& _Entry);
  virtual INT ComputeState() const { return NPCINDICATOR_NoState; }
  // Only a change reaches the clip.
  virtual void SetState(INT _State);
  virtual void UpdateIndicator(FLOAT _DeltaTime);
  // The clip plays its removal and calls back.
  virtual void Dispose();
  virtual void ReleaseTracking();

  void SetHealthVisible(UBOOL _bVisible);

protected:
  // The HUD movie's screen positioning; null without one.
  UGloamUIScreenPositioningManager* GetTracker() const;
  // The register step every InitIndicator ends with.
  void InitTracking(const FGloamUIIndicatorEntry& _Entry);
  // The tracked place follows the attach point.
  void UpdateTrackedPoint();
  // "bOccluded" and the clip's visibility.
  void ShowOcclusion(UBOOL _bOccluded);
};

class UGloamUINPCIndicator : public UGloamUIAIIndicator {
  DECLARE_CLASS(UGloamUINPCIndicator, UGloamUIAIIndicator, CLASS_Transient, GloamGame)

public:
  AGloamPawn_NPC* mNPC = nullptr;
  FLOAT mDisplayedThreat = 0.f;
  FLOAT mDisplayedSuspicion = 0.f;

  void OnIndicatorRemoved() override;
  void InitIndicator(const FGloamUIIndicatorEntry& _Entry) override;
  INT ComputeState() const override;
  void UpdateIndicator(FLOAT _DeltaTime) override;
  void ReleaseTracking() override;
};

class UGloamUICritterIndicator : public UGloamUIAIIndicator {
  DECLARE_CLASS(UGloamUICritterIndicator, UGloamUIAIIndicator, CLASS_Transient, GloamGame)

public:
  AGloamCritterBase* mCritter = nullptr;
  FLOAT mDetection = 0.f;
  FLOAT mPreviousDetection = 0.f;
  FLOAT mDisplayedThreat = 0.f;
  FLOAT mThreatBase = 0.f;
  FLOAT mSuspicion = 0.f;
  FLOAT mPreviousSuspicion = 0.f;
  FLOAT mDisplayedSuspicion = 0.f;
  FLOAT mSuspicionBase = 0.f;

  void OnIndicatorRemoved() override;
  void InitIndicator(const FGloamUIIndicatorEntry& _Entry) override;
  INT ComputeState() const override;
  // Entering state 2 starts the build-up display from a full threat bar.
  void SetState(INT _State) override;
  void UpdateIndicator(FLOAT _DeltaTime) override;
  void ReleaseTracking() override;
};

class UGloamUINPCIndicatorComponent : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUINPCIndicatorComponent, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  UGloamUINPCIndicatorComponent() {
    Kind = GLOAMUI_NPCIndicator;
    bAlwaysUpdate = 1;
  }

  // "NPCIndicators_mc"; null until the HUD hands it over.
  UGFxObject* mIndicatorRoot = nullptr;
  // The indicators shown last frame.
  TArray<UGloamUIAIIndicator*> mIndicators;
  // Every NPC in range shows his health bar, not only the aimed-at one.
  BITFIELD bShowAllHealthBars : 1 = 0;
  TArray<FName> mVisibilityBones;
  // The radius around the hero below global alert level 2, and from it on.
  FLOAT mCalmRadius = 0.f;
  FLOAT mAlertRadius = 0.f;
  // Frames a visibility result is reused.
  INT mVisibilityTestInterval = 0;

  // The NPC class's visibility bones.
  void Init() override;
  void Update(FLOAT _DeltaTime) override;
  UBOOL IsReady() const override { return mIndicatorRoot != nullptr; }
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void OnSubMovieUnloaded(FName _MovieName) override;

  // The gathering of one list: reused indicators leave mIndicators, new ones are made; each gets
  // its state and health bar and goes to _OutList.
  void UpdateIndicators(const TArray<FGloamUIIndicatorEntry>& _Entries, AActor* _Excluded, UBOOL _bShowIndicators,
                        UBOOL _bShowHealth, TArray<UGloamUIAIIndicator*>& _OutList);
  void UpdateNPCVisibility(AGloamPawn_NPC* _NPC);
  void UpdateCritterVisibility(AGloamCritterBase* _Critter);
  // Nothing on the line from the player's view point to the point blocks it (triggers, volumes,
  // critters, the actor itself, the hero and the actors of the smart object he uses never do).
  UBOOL IsPointVisibleToPlayer(AActor* _Actor, const FVector& _Point) const;

  // The actor-type table of critters.
  static BYTE GetCritterActorType(const AGloamCritterBase* _Critter);
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

private:
  UGloamUIAIIndicator* CreateIndicator(const FGloamUIIndicatorEntry& _Entry);
};

// The visibility lines the indicators have traced (a benchmark's count).
extern INT GGloamHUDIndicatorVisibilityLines;

// The smart object's configuration data of the class (its per-instance configuration when it has
// one, else its definition; references followed): the configuration instances of the class it
// requires, each once, or the data itself without one (not with _bInstancesOnly).
void CollectConfigDataActors(AActor* _SmartObject, UClass* _ConfigClass, TArray<class UGSOConfigData*>& _OutList,
                             UBOOL _bInstancesOnly);
