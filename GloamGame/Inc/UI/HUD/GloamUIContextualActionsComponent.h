// The contextual action prompts (UI kind 12): gameplay names the actions the hero can take now
// ("CA_ClimbUp", "CA_Open", ...) and the component decides whether each may show, gives it one of
// a pool of eight prompt widgets, stacks the prompts that share a world anchor in one container
// (placed by the HUD movie's screen positioning manager), animates them in and out, and remembers
// requests that cannot show yet so they show as soon as they may.
#pragma once

#include "GloamUIHUDComponent.h"
#include "HUD/GloamUIScreenPositioningManager.h"
#include "UnMap.h"

class AActor;
class UGloamUIContextualActionsComponent;
class UGloamUIContextualActionContainer;

inline constexpr INT GLOAMUI_ContextualActions = 12;

// A localised text by reference: its section and key, and three strings carried along for the
// prompt's script side.
struct FUITextRef {
  FString LabelSection;
  FString LabelKey;
  FString Text2;
  FString Text3;
  FString Text4;
  // Both section and key are set.
  UBOOL IsPresent() const { return !LabelSection.IsEmpty() && !LabelKey.IsEmpty(); }
};
DECLARE_STRUCT(FUITextRef)

// The groups of actions, each with its HUD option.
enum EContextualActionGroup : BYTE {
  CAGROUP_Navigation = 0,
  CAGROUP_Interaction = 1,
};
DECLARE_ENUM(EContextualActionGroup)

// What a prompt widget is doing.
enum EContextualActionAnimState : BYTE {
  CAANIM_Shown = 0,
  CAANIM_Intro = 1,
  CAANIM_Idle = 3,
  CAANIM_Outro = 4,
};
// Intro kinds: 0 fade in, 1 "_Intro". Outro kinds: 0 fade out, 1 "_Completed", 2 "_Failed".
enum : BYTE {
  CAKIND_Fade = 0,
  CAKIND_Label = 1,
  CAKIND_Failed = 2,
  CAKIND_None = 255,
};
// What a widget has queued.
enum : BYTE {
  CAQUEUED_Intro = 0,
  CAQUEUED_Outro = 3,
  CAQUEUED_Nothing = 6,
};
// PendingIntro without a request.
inline constexpr BYTE CAPENDING_None = 2;
// The groups of actions the settings do not list, and of settings groups the enum lacks.
inline constexpr BYTE CAGROUP_Unlisted = 2;
inline constexpr BYTE CAGROUP_Unknown = 255;

// One prompt widget of the pool.
class UGloamUIContextualActionBase : public UObject {
  DECLARE_CLASS(UGloamUIContextualActionBase, UObject, CLASS_Config, GloamGame)

public:
  FName ActionName;
  INT Priority = -1;
  BITFIELD bFlashOnShow : 1 = 0;
  FUITextRef Label;
  // Null while the widget is free.
  UGFxObject* Clip = nullptr;
  BYTE AnimState = CAANIM_Idle;
  BYTE AnimKind = CAKIND_None;
  BYTE QueuedOp = CAQUEUED_Nothing;
  BYTE QueuedKind = CAKIND_None;
  // Seconds of the alpha fade.
  FLOAT FadeDuration = 0.2f;

  // The clip's intro and outro have ended (its "onIntroFinished" and "onOutroFinished" call them).
  SCRIPT_NATIVE(void, OnIntroFinished, ())
  SCRIPT_NATIVE(void, OnOutroFinished, ())
  virtual void PlayIntro(BYTE _Kind);
  virtual void PlayOutro(BYTE _Kind);

  // A clip of the symbol under the parent (none when it has one): its callbacks bound, its alpha,
  // its text.
  void Attach(UGFxObject* _ParentClip, const FString& _Symbol);
  void Detach();
  void PlayFade(UBOOL _bIn);
  void PlayHighlight(UBOOL _bOn);
  // The widget's clip goes with its animations; it is free.
  void Reset();

private:
  UGloamUIContextualActionsComponent* GetOwnerComponent() const;
};

// The prompts sharing one anchor, stacked in one "MenuStacker" clip.
class UGloamUIContextualActionContainer : public UObject {
  DECLARE_CLASS(UGloamUIContextualActionContainer, UObject, CLASS_Config, GloamGame)

public:
  // Highest priority first.
  TArray<UGloamUIContextualActionBase*> Widgets;
  FUIWorldAnchor Anchor;
  INT PositionId = -1;
  FVector WorldPosition = FVector(0.f, 0.f, 0.f);
  UGFxObject* Clip = nullptr;

  UGloamUIContextualActionContainer() { Anchor.AttachMode = UIANCHOR_None; }

  void AddWidget(UGloamUIContextualActionBase* _Widget);
  void RemoveWidget(FName _ActionName);
  UGloamUIContextualActionBase* FindWidget(FName _ActionName) const;
  // The widgets' clips, in order, as the clip's "stack".
  void Restack();
  void SetAnchor(const FUIWorldAnchor& _Anchor);
  void SetWorldPosition(const FVector& _Position);
  void RegisterPosition();
  void UnregisterPosition();
  void Destroy(UBOOL _bRemoveClip);
  void BeginDestroy() override;

private:
  UGloamUIScreenPositioningManager* GetPositioningManager() const;
};

// The settings' list of known actions by group.
struct FContextualActionRecord {
  FName ActionName;
  INT Priority = -1;
  UBOOL bFlashOnShow = FALSE;
};
DECLARE_STRUCT(FContextualActionRecord)

struct FContextualActionGroupRecord {
  FName GroupName;
  TArray<FContextualActionRecord> Actions;
};
DECLARE_STRUCT(FContextualActionGroupRecord)

class UGloamUIContextualActionSettings : public UObject {
  DECLARE_CLASS(UGloamUIContextualActionSettings, UObject, CLASS_Config, GloamGame)

public:
  TArray<FContextualActionGroupRecord> Groups;
  // In the editor: one group record per group of the enum, in its order.
  void PostLoad() override;
};

// The default text of an action.
struct FContextualActionLabelRow {
  FName ActionName;
  FUITextRef Label;
};
DECLARE_STRUCT(FContextualActionLabelRow)

// The component's record of one action.
struct FContextualActionEntry {
  INT Priority = -1;
  BYTE Group = CAGROUP_Unlisted;
  BITFIELD bFlashOnShow : 1 = 0;
  BITFIELD bHighlighted : 1 = 0;
  // Where the next showing goes (moved into the container as it shows).
  FUIWorldAnchor Anchor;
  FUITextRef Label;
  // 0: shows whatever the player's HUD option; else the option of its group decides.
  BYTE State = 1;
  BITFIELD bEnabled : 1 = 1;
  UGloamUIContextualActionContainer* Container = nullptr;
  BITFIELD bLeaving : 1 = 0;
  BYTE PendingIntro = CAPENDING_None;
};

inline constexpr INT CONTEXTUALACTION_NumWidgets = 8;

class UGloamUIContextualActionsComponent : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUIContextualActionsComponent, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  NOT_REFLECTED TMap<FName, FContextualActionEntry> Entries;
  BITFIELD bEntriesInitialized : 1 = 0;
  TArray<FName> PendingNames;
  UGloamUIContextualActionSettings* Settings = nullptr;
  UGloamUIContextualActionBase* Widgets[CONTEXTUALACTION_NumWidgets] = {};
  TArray<FContextualActionLabelRow> LabelTable;
  UGloamUIContextualActionContainer* StaticContainer = nullptr;
  TArray<UGloamUIContextualActionContainer*> InWorldContainers;
  UGFxObject* InWorldClip = nullptr;
  UGFxObject* StaticClip = nullptr;

  UGloamUIContextualActionsComponent() { Kind = GLOAMUI_ContextualActions; }
  // The running game's prompts; none without a game or its UI.
  static UGloamUIContextualActionsComponent* GetCurrent();

  // -- What gameplay asks --------------------------------------------------------------------------
  void AddAction(FName _Name, BYTE _IntroKind);
  void RemoveAction(FName _Name, BYTE _OutroKind);
  void UpdateAction(FName _Name, UBOOL _bHighlight);
  void SetActionState(FName _Name, BYTE _State);
  SCRIPT_NATIVE(void, SetEnabled, (FName _Name, UBOOL _bEnabled))
  void SetActionLabel(FName _Name, const FUITextRef& _Label);
  void SetActionAnchor(FName _Name, AActor* _Actor, FName _AttachName, BYTE _AttachMode, const FVector2D& _ScreenOffset);
  void RefreshAction(FName _Name);
  void RefreshAllActions();
  // The action is shown (not leaving) or waits to show.
  UBOOL IsActionRequested(FName _Name) const;
  const FContextualActionEntry* FindEntry(FName _Name) const { return Entries.Find(_Name); }

  // -- The operations of a UI component ------------------------------------------------------------
  void Init() override;
  void Clean() override;
  void Tick(FLOAT _DeltaTime) override;
  // The manager's stale-content pass: containers and anchors of actors that went away.
  void PurgeStaleContent() override { PurgeStaleAnchors(); }
  void PurgeStaleAnchors();
  UBOOL IsReady() const override { return InWorldClip && StaticContainer ? TRUE : FALSE; }
  void OnShow() override;
  void OnHide() override;
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;

  // -- Internal ------------------------------------------------------------------------------------
  FContextualActionEntry* FindOrAddEntry(FName _Name);
  UBOOL IsActionVisible(const FContextualActionEntry& _Entry) const;
  UGloamUIContextualActionBase* FindFreeWidget() const;
  UGloamUIContextualActionContainer* FindInWorldContainer(const FUIWorldAnchor& _Anchor) const;
  UGloamUIContextualActionContainer* CreateContainer(UGFxObject* _ParentClip, const FUIWorldAnchor& _Anchor);
  FUITextRef GetDefaultLabel(FName _Name) const;
  void OnWidgetOutroFinished(FName _Name);
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  // Prompts waiting for a free widget of the pool show while widgets are free.
  void ReplayPendingIntros();
};

// An anchor without a place.
void ClearAnchor(FUIWorldAnchor& _Anchor);
// The profile's HUD option of a group: bit (g mod 32) of word 1 + g / 32.
UBOOL IsContextualActionGroupShown(BYTE _Group);
