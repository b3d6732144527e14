// The action nodes that change what the player sees and hears around an interaction: the focus
// highlight of the object's meshes, foreground rendering, the guidance on the object's mesh, the
// hero's voice barks and their subtitles, cinematic inserts, minimap registration, and two marker
// nodes. All but a bark that waits for its end complete as they start; missing data, mesh,
// interactant or component skips the work.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"
#include "GloamBarkManager.h"

class FNativePackageContents;

class UGSOBActionChangeFocusHighlightNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionChangeFocusHighlightNode, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  BITFIELD mRemoveHighlight : 1 = 0;
  // Every group's mesh, not only the action group's.
  BITFIELD mAllGroups : 1 = 0;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

class UGSOBActionRenderInteractantToForegroundNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionRenderInteractantToForegroundNode, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  BITFIELD mInteractantToForeground : 1 = 0;
  BITFIELD mObjectToForeground : 1 = 0;

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

class UGSOBActionRenderPlayerUpperBodyToForegroundNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionRenderPlayerUpperBodyToForegroundNode, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  BITFIELD mPlayerUpperBodyToForeground : 1 = 0;
  BITFIELD mObjectToForeground : 1 = 0;

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

// The object's main mesh takes the guidance of the named entry of its guidance override data.
class UGSOBActionOverrideMeshGuidanceNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionOverrideMeshGuidanceNode, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  FName mGuidanceEntryName;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

// A marker for narrative subtitles: it never starts, so a sequence stops at it and a selector
// passes it by.
class UGSOBActionDisplayNarrativeSubtitlesNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionDisplayNarrativeSubtitlesNode, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

// A marker for document reading; it has no effect of its own.
class UGSOBActionReadDocument : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionReadDocument, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

// What one run of a hero bark node holds: trees are shared by the objects of a definition, so
// the voice and the end of each run's bark are kept apart.
struct FGSOHeroBarkRun {
  const UGSOBehaviorExecutionStack* mStack = nullptr;
  UGloamBarkRequestBase* mRequest = nullptr;
  UGloamBarkVoice* mVoice = nullptr;
  UBOOL mbDone = FALSE;
};

// The hero speaks the named bark of the object's hero bark data, with its subtitle; with
// mWaitForEnd the action runs until the bark completed or was cancelled.
class UGSOBActionPlayHeroBark : public UGSOBActionNode, public IGloamBarkRequesterInterface, public IGloamBarkListenerInterface {
  DECLARE_CLASS(UGSOBActionPlayHeroBark, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  FName mBarkName;
  BITFIELD mWaitForEnd : 1 = 0;
  // Only shown.
  BITFIELD mPlay : 1 = 0;
  // The last run's bark ended.
  BITFIELD mBarkDone : 1 = 0;
  // The voice the last start made.
  UGloamBarkVoice* mBarkVoice = nullptr;
  NOT_REFLECTED TArray<FGSOHeroBarkRun> mRuns;

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // -- IGloamBarkRequesterInterface ---------------------------------------------------------------
  UObject* GetBarkRequesterObject() override { return this; }
  UBOOL IsBarkingAllowed() override { return TRUE; }
  UBOOL PlayBark(UGloamBarkRequestBase* _Request) override;
  void StopBark() override;
  UGloamBarkVoice* GetBarkVoice() override { return mBarkVoice; }
  UBOOL PlayBarkFaceFX(UFaceFXAnimSet*, const FString&, UGloamBarkRequestBase*) override { return FALSE; }
  void StopBarkFaceFX() override {}

  // -- IGloamBarkListenerInterface ----------------------------------------------------------------
  void OnBarkRequestStarted(UGloamBarkRequestBase* _Request) override;
  void OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) override;
  void OnBarkRequestCancelled(UGloamBarkRequestBase* _Request) override { OnBarkRequestCompleted(_Request); }

  FGSOHeroBarkRun* FindRun(const UGSOBehaviorExecutionStack* _Stack);
  FGSOHeroBarkRun* FindRunOf(const UGloamBarkRequestBase* _Request);
};

// The object's verozada component (of its configured kind) plays the configured verozada on it.
class UGSOBActionPlayVerozada : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionPlayVerozada, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

// The hero comes to know the object's minimap marker: he holds one of the item it stands for.
class UGSOBActionRegisterMiniMapActor : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionRegisterMiniMapActor, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

void RegisterSmartObjectPresentationNatives(FNativePackageContents& P);
