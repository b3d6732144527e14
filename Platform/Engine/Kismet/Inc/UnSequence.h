// Level scripting (Kismet): sequences of ops joined by links. An op (action, event, condition, or a
// nested sequence) has input links that receive impulses, output links that pass impulses on to
// the inputs of other ops, and variable links to the sequence variables (UnSequenceVariables.h)
// whose values it reads into and writes from its own properties.
//
// A level's sequences begin play with the level and the world ticks them once a frame while
// actors tick. Each frame a sequence works through its queue of active ops (ExecuteActiveOps):
// an op taken from the queue that is not active and has an impulse on an input (or is an event
// that fired) is activated: its linked variables are read into its properties, Activated runs;
// then, while active, UpdateOp runs (TRUE: done): on done, DeActivated runs and the op's
// properties are written back to its linked variables. Whatever output links then carry an
// impulse pass it to the inputs they lead to. Ops still active are queued again for the next
// frame. Every step is a virtual, and the debugger-style hooks (FSequenceExecutionHook) see each
// activation.
//
// A map's content carries its level script as a sequence at the top of the package, its objects
// written inside it and joined by their links' values (UnContentText.h):
//
//   object Sequence Main_Sequence
//   {
//       object SeqEvent_LevelLoaded LevelLoaded
//       {
//           OutputLinks(0) = (Links=((LinkedOp=GloamTestMap.Main_Sequence.Wait)))
//       }
//       object SeqAct_Delay Wait
//       {
//           Duration = 0.5
//       }
//   }
//
// Each level filled from the package plays a copy of it (its references to the content's actors
// lead to the actors placed from them).
#pragma once

#include "UnArray.h"
#include "UnCoreGlobals.h"
#include "UnGuid.h"
#include "UnHook.h"
#include "UnName.h"
#include "UnObjBase.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnString.h"

class AActor;
class AWorldInfo;
class ULevel;
class UProperty;
class UWorld;
class USequence;
class USequenceOp;
class USequenceVariable;
class USequenceEvent;
class FVector;

// What editors are told when a sequence's objects changed under them (objects added or removed at
// run time): appRefreshKismetEditors broadcasts it.
extern TMulticastHook<void()> GRefreshKismetHook;
void appRefreshKismetEditors();

// ----------------------------------------------------------------------------------------------
// Links.

// Where an output link leads: an input of another op.
struct FSeqOpOutputInputLink {
  USequenceOp* LinkedOp = nullptr;
  INT InputLinkIdx = 0;
};
DECLARE_STRUCT(FSeqOpOutputInputLink)

struct FSeqOpInputLink {
  FString LinkDesc;
  // Set by an impulse; cleared once the op has handled it. Impulses arriving while it is set are
  // counted and handled one after the other.
  BITFIELD bHasImpulse : 1 = 0;
  BITFIELD bDisabled : 1 = 0;
  // Disabled only while the editor plays in its viewport (GIsPlayInEditorWorld).
  BITFIELD bDisabledPIE : 1 = 0;
  INT QueuedActivations = 0;
  // For a nested sequence: the event inside it that this input starts.
  USequenceOp* LinkedOp = nullptr;

  UBOOL IsEnabled() const { return !bDisabled && !(bDisabledPIE && GIsPlayInEditorWorld); }
};
DECLARE_STRUCT(FSeqOpInputLink)

struct FSeqOpOutputLink {
  TArray<FSeqOpOutputInputLink> Links;
  FString LinkDesc;
  BITFIELD bHasImpulse : 1 = 0;
  BITFIELD bDisabled : 1 = 0;
  BITFIELD bDisabledPIE : 1 = 0;
  // For a nested sequence: the finish action inside it that fires this output.
  USequenceOp* LinkedOp = nullptr;
  // Seconds the impulse takes to reach the linked inputs.
  FLOAT ActivateDelay = 0.f;

  UBOOL IsEnabled() const { return !bDisabled && !(bDisabledPIE && GIsPlayInEditorWorld); }
};
DECLARE_STRUCT(FSeqOpOutputLink)

// A variable connector: the variables linked to it, the kind they must be, and the op property
// (PropertyName, None for none) their value is read into and written from.
struct FSeqVarLink {
  UClass* ExpectedType = nullptr;
  TArray<USequenceVariable*> LinkedVariables;
  FString LinkDesc;
  FName PropertyName;
  BITFIELD bWritable : 1 = 0;
  BITFIELD bHidden : 1 = 0;
  INT MinVars = 1;
  INT MaxVars = 255;
  // The property of the owning operation the link is bound to (none until bound).
  NOT_REFLECTED UProperty* CachedProperty = nullptr;

  // Whether Variable may be linked here: of the expected kind (any variable without one).
  UBOOL SupportsVariable(const USequenceVariable* Variable) const;
};
DECLARE_STRUCT(FSeqVarLink)

// An impulse on its way through a delayed output link.
struct FActivateOp {
  USequenceOp* ActivatorOp = nullptr;
  USequenceOp* Op = nullptr;
  INT InputIdx = 0;
  FLOAT RemainingDelay = 0.f;
};
DECLARE_STRUCT(FActivateOp)

// How an op was reached, as the debugger reads it back: the op whose output led here and that
// output's description.
struct FSeqOpActivationLink {
  USequenceOp* LinkedOp = nullptr;
  FString LinkDesc;
};
DECLARE_STRUCT(FSeqOpActivationLink)

// An op's activations within one execution context (the identity of its root sequence): the ops
// that activated it, in order, and the links they came through, each once.
struct FSeqOpActivationRecord {
  FGuid ContextGuid;
  TArray<FGuid> Activators;
  TArray<FSeqOpActivationLink> Links;
};
DECLARE_STRUCT(FSeqOpActivationRecord)

// ----------------------------------------------------------------------------------------------
// Objects.

class USequenceObject : public UObject {
  DECLARE_ABSTRACT_CLASS(USequenceObject, UObject, 0, Engine)

public:
  // The sequence that lists it.
  USequence* ParentSequence = nullptr;
  // The title editors show.
  FString ObjName;
  FString ObjComment;
  INT ObjPosX = 0;
  INT ObjPosY = 0;
  INT ObjInstanceVersion = 0;
  BITFIELD bDeletable : 1 = 1;

  // Once, when it is first made in a sequence (the editor's new object).
  virtual void OnCreated() {}
  // When its sequence begins play, after the sequence linked its variables.
  virtual void Initialize() {}
  // Whether the editor may delete it.
  virtual UBOOL IsDeletable() const { return bDeletable; }
  // Editor steps: the title it shows, an object saved with an older class version brought up to
  // date (ObjInstanceVersion below GetObjClassVersion), and its own checks.
  virtual FString GetDisplayTitle() const { return ObjName; }
  virtual void UpdateObject() {}
  virtual void CheckForErrors() {}
  // The editor deletes it from its sequence: what refers to it outside the sequence lets go
  // (nothing by default).
  virtual void OnDelete() {}
  SCRIPT_EVENT(INT, GetObjClassVersion, ())
  // State beyond its properties that a level-script record carries, written and read right
  // after them (nothing by default).
  virtual void SerializeCheckpointExtension(FArchive& /*Ar*/) {}
  // Loaded inside a sequence (content writes a sequence's objects inside it): listed in it, in the
  // order loaded, unless it is already.
  void PostLoad() override;

  // The outermost sequence above it (through parent sequences, else through its outers); itself
  // when it is a sequence with none above; null when it is in no sequence.
  USequence* GetRootSequence() const;
  // The level whose sequences hold it, and that level's world and world information (null
  // outside any).
  ULevel* GetLevel() const;
  UWorld* GetWorld() const;
  AWorldInfo* GetWorldInfo() const;
};

// ----------------------------------------------------------------------------------------------
// Ops.

class USequenceOp : public USequenceObject {
  DECLARE_ABSTRACT_CLASS(USequenceOp, USequenceObject, 0, Engine)

public:
  TArray<FSeqOpInputLink> InputLinks;
  TArray<FSeqOpOutputLink> OutputLinks;
  TArray<FSeqVarLink> VariableLinks;
  // Times it was activated.
  INT ActivateCount = 0;
  BITFIELD bActive : 1 = 0;
  // Stays active over several frames (informational: UpdateOp decides).
  BITFIELD bLatentExecution : 1 = 0;
  // Deactivation fires every output link.
  BITFIELD bAutoActivateOutputLinks : 1 = 1;

  // -- Steps of the op loop -------------------------------------------------------------------
  // Activation, after its linked variables were read into its properties.
  virtual void Activated() {}
  // After Activated and the script Activated event.
  virtual void PostActivated() {}
  // Once a frame while active (first in the step that activated it); TRUE when done. Ops are done
  // at once unless they say otherwise.
  virtual UBOOL UpdateOp(FLOAT DeltaTime);
  // When done, before its properties are written back to its linked variables. Fires every output
  // when bAutoActivateOutputLinks.
  virtual void DeActivated();
  // An impulse arrived on input InputIdx (from ActivatorOp; null when forced).
  virtual void OnReceivedImpulse(USequenceOp* /*ActivatorOp*/, INT /*InputIdx*/) {}
  // When its sequence leaves play.
  virtual void CleanUp() {}
  // Rebuilds the links that follow data elsewhere (their number and descriptions); editors call it.
  virtual void UpdateDynamicLinks() {}

  SCRIPT_EVENT(void, Activated, ())
  SCRIPT_EVENT(void, Deactivated, ())

  // -- Impulses ---------------------------------------------------------------------------------
  // Sets the output's impulse; FALSE when there is no such output or it is disabled.
  UBOOL ActivateOutputLink(INT OutputIdx);
  // The first output of that description; FALSE when none fires.
  UBOOL ActivateNamedOutputLink(const FString& LinkDesc);
  // Delivers an impulse as a link does: FALSE when the input does not exist or is disabled;
  // otherwise it is set (or counted when already set) and the op queued in its sequence.
  UBOOL ActivateInput(USequenceOp* ActivatorOp, INT InputIdx);
  // Sets the input's impulse whatever its disabled flags and queues the op in its sequence; FALSE
  // when there is no such input.
  UBOOL ForceActivateInput(INT InputIdx);
  // Sets the output's impulse and queues the op so the impulse is passed on; FALSE when there is
  // no such output.
  UBOOL ForceActivateOutput(INT OutputIdx);
  UBOOL HasInputImpulse() const;
  // Clears the impulses it handled; counted ones come back one at a time (TRUE when one did).
  UBOOL ClearInputImpulses();

  // -- Building -------------------------------------------------------------------------------
  INT AddInputLink(const FString& LinkDesc);
  INT AddOutputLink(const FString& LinkDesc);
  INT AddVariableLink(const FString& LinkDesc, UClass* ExpectedType, FName PropertyName = NAME_None,
                      UBOOL bWritable = FALSE, INT MinVars = 0, INT MaxVars = 255);
  INT FindInputLinkIndex(const FString& LinkDesc) const;
  INT FindOutputLinkIndex(const FString& LinkDesc) const;
  INT FindVariableLinkIndex(const FString& LinkDesc) const;
  // Joins output OutputIdx to input InputIdx of Target (once). FALSE when either does not exist.
  UBOOL LinkOutput(INT OutputIdx, USequenceOp* Target, INT InputIdx);
  // Adds Variable to a variable link. FALSE when the link does not exist, the variable is not of
  // its kind, or the link is full.
  UBOOL LinkVariable(INT VarLinkIdx, USequenceVariable* Variable);
  UBOOL LinkVariable(const FString& LinkDesc, USequenceVariable* Variable) {
    return LinkVariable(FindVariableLinkIndex(LinkDesc), Variable);
  }

  // -- Variables ------------------------------------------------------------------------------
  // The values of the variables of the links of that description (every link when null), in link
  // and variable order.
  void GetObjectVars(TArray<UObject*>& OutObjects, const TCHAR* Desc = nullptr) const;
  void GetBoolVars(TArray<UBOOL*>& OutValues, const TCHAR* Desc = nullptr) const;
  void GetIntVars(TArray<INT*>& OutValues, const TCHAR* Desc = nullptr) const;
  void GetFloatVars(TArray<FLOAT*>& OutValues, const TCHAR* Desc = nullptr) const;
  void GetStringVars(TArray<FString*>& OutValues, const TCHAR* Desc = nullptr) const;
  void GetVectorVars(TArray<FVector*>& OutValues, const TCHAR* Desc = nullptr) const;
  // The variables themselves.
  void GetLinkedVariables(TArray<USequenceVariable*>& OutVariables, const TCHAR* Desc = nullptr) const;
  // Reads the linked variables' values into the properties the links name (a link without
  // variables leaves its property as it is).
  virtual void PopulateLinkedVariableValues();
  // Writes the properties back to the variables of the writable links and tells each variable.
  virtual void PublishLinkedVariableValues();

  // Game additions.
  // Identifies the op to the Kismet debugger (made on first need; copies keep their source's).
  FGuid OpGuid;
  // The designer's breakpoint: the debugger stops before activating the op.
  BITFIELD bBreakOnActivate : 1 = 0;
  // Held by the debugger at a breakpoint: not updated, its impulses kept, queued again.
  BITFIELD bHeldByDebugger : 1 = 0;
  // Past its breakpoint: activated next without being offered to the debugger again.
  BITFIELD bBreakpointPassed : 1 = 0;
  // How it was activated, per execution context (recorded for the debugger's call stack).
  TArray<FSeqOpActivationRecord> ActivationHistory;

  // Editing bBreakOnActivate in the editor sets or clears its breakpoint in the debugger.
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;

private:
  friend class USequence;
  friend class USequenceEvent;
  // An event that fired and waits in the queue to be activated.
  NOT_REFLECTED UBOOL bPendingActivation = FALSE;
};

// Debugger-style hooks into the op loop (USequence::ExecuteActiveOps); without listeners they change
// nothing.
struct FSequenceExecutionHooks {
  // Before an op that is not active is activated: a listener that returns true holds it (not
  // activated this step, its impulses kept, queued again at the top of its sequence's queue at the
  // end of the step).
  static TMulticastHook<bool(USequenceOp* Op)> OnHoldOp;
  // Once the op is active and counted, before its Activated steps.
  static TMulticastHook<void(USequenceOp* Op)> OnOpActivated;
  // After its DeActivated step, before the script Deactivated event.
  static TMulticastHook<void(USequenceOp* Op)> OnOpDeactivated;
  // An impulse leaves output OutputIdx of FromOp along a link to input InputIdx of ToOp (also one
  // that waits for the link's delay).
  static TMulticastHook<void(USequenceOp* FromOp, INT OutputIdx, USequenceOp* ToOp, INT InputIdx)> OnLinkFollowed;
};

// ----------------------------------------------------------------------------------------------
// Sequences.

// Ops one call of ExecuteActiveOps takes at most, so that a loop of ops that are done at once
// cannot hang the frame: what is left waits for the next frame.
inline constexpr INT MAX_SEQUENCE_STEPS = 10000;

class USequence : public USequenceOp {
  DECLARE_CLASS(USequence, USequenceOp, 0, Engine)

public:
  TArray<USequenceObject*> SequenceObjects;
  // The queue: ops are taken from the end (the top); QueueSequenceOp adds at the bottom unless
  // asked to push on top.
  TArray<USequenceOp*> ActiveSequenceOps;
  // The sequences inside it that play (filled by BeginPlay); each is updated after its parent.
  TArray<USequence*> NestedSequences;
  TArray<FActivateOp> DelayedActivatedOps;
  BITFIELD bEnabled : 1 = 1;
  // The ops a step queues again, the nested sequences an update walks and the links an impulse
  // follows, kept from frame to frame so that an update allocates nothing.
  NOT_REFLECTED TArray<USequenceOp*> StillActiveStore;
  NOT_REFLECTED TArray<USequence*> NestedWalkStore;
  NOT_REFLECTED TArray<FSeqOpOutputInputLink> LinkWalkStore;

  USequence();

  // -- Play -----------------------------------------------------------------------------------
  // Sets the sequence up for play: its external and named variables are bound (LinkSequenceVariables),
  // its events registered with their actors, every object initialised, and its nested sequences
  // begin play in turn. Once until CleanUp.
  virtual void BeginPlay();
  UBOOL HasBegunPlay() const { return bBegunPlay; }
  // Binds the external and named variables found directly in it (only called with some): each
  // op's link to one of them is linked to what it stands for instead.
  virtual void LinkSequenceVariables(const TArray<USequenceVariable*>& Variables);
  // Leaves play: every op cleaned up, the queue emptied, nested sequences too.
  void CleanUp() override;
  // Its connectors' variables were bound to what is inside when it began play: nothing to copy.
  void PopulateLinkedVariableValues() override {}
  void PublishLinkedVariableValues() override {}
  // Whether it and every sequence above it are enabled.
  UBOOL IsEnabled() const;
  void SetEnabled(UBOOL bInEnabled) { bEnabled = bInEnabled ? 1 : 0; }

  // -- The op loop ----------------------------------------------------------------------------
  // Its queue, then its nested sequences; TRUE. A nested sequence taken from its parent's queue
  // is started (Activated) and done at once: it is ticked through its parent's nested list.
  UBOOL UpdateOp(FLOAT DeltaTime) override;
  // Starts the events behind the inputs that carry an impulse.
  void Activated() override;
  // Works through the queue (at most MaxSteps ops, MAX_SEQUENCE_STEPS when 0); TRUE when no op
  // is left in it.
  virtual UBOOL ExecuteActiveOps(FLOAT DeltaTime, INT MaxSteps = 0);
  // Queues an op of this sequence (once); FALSE for an op of another sequence or while disabled.
  UBOOL QueueSequenceOp(USequenceOp* Op, UBOOL bPushTop = FALSE);

  // -- Objects --------------------------------------------------------------------------------
  // Lists an object made inside this sequence (its outer); with bRecurse, a sequence's own objects
  // are pointed at it too. Only listed: one added while playing is set up by its adder (a sequence
  // joins NestedSequences and begins play). FALSE when it is null, listed already, or belongs to
  // another outer.
  UBOOL AddSequenceObject(USequenceObject* Object, UBOOL bRecurse = FALSE);
  // Unlists it: links of other ops to it are cut, it leaves the queue and, when a sequence, the
  // nested list; it is cleaned up, and becomes garbage unless referenced elsewhere.
  void RemoveObject(USequenceObject* Object);
  void RemoveObjects(const TArray<USequenceObject*>& Objects);
  // A copy of Source (an object of this or another sequence) as a new object of this one, named
  // NewName (unique when None). Links among the copied objects lead to the copies; links to other
  // ops stay. Null when it cannot be made.
  USequenceObject* DuplicateSequenceObject(USequenceObject* Source, FName NewName = NAME_None);
  // Rebuilds the connectors of a sequence used as an op from what it holds: an input per
  // sequence-activated event, an output per finish action, a variable link per external
  // variable; connections of connectors that remain are kept.
  void UpdateConnectors();
  // Frees the name in this sequence for a new object: an object directly in it that bears it is
  // renamed, a nested sequence to its stem and "_N" (the first free N from 0, its title following),
  // anything else to a unique name. None frees nothing.
  void ClearNameUsage(FName InName, DWORD RenameFlags = 0);

  // -- Search ---------------------------------------------------------------------------------
  // Objects of the class (IsA) in object order, depth first into nested sequences with bRecursive.
  void FindSeqObjectsByClass(UClass* DesiredClass, TArray<USequenceObject*>& OutObjects, UBOOL bRecursive = TRUE) const;
  // Objects whose object name is Name (case ignored).
  void FindSeqObjectsByName(const FString& Name, TArray<USequenceObject*>& OutObjects, UBOOL bRecursive = TRUE) const;
  // Variables whose VarName is VarName.
  void FindNamedVariables(FName VarName, TArray<USequenceVariable*>& OutVariables, UBOOL bRecursive = TRUE) const;

  // A copy starts out of play, its objects listed in it.
  void PostDuplicate() override;

  // Game additions.
  // Appends to OutObjects (each once) the objects whose object name matches SearchText, in object
  // order, depth first into nested sequences with bRecursive. The name is lower-cased first unless
  // bKeepCase. MatchMode 1: the name equals SearchText, case ignored; 0: SearchText occurs in the
  // name, case kept (an empty text matches every object); any other mode matches nothing.
  void FindSequenceObjectsByNameText(const FString& SearchText, TArray<USequenceObject*>& OutObjects,
                                     UBOOL bRecursive, UBOOL bKeepCase, INT MatchMode) const;

private:
  void ProcessOutputLinks(USequenceOp* Op);
  void DeliverDelayedActivations(FLOAT DeltaTime);
  void DeActivateOp(USequenceOp* Op);
  // The levels' scripts follow their levels into and out of play, and tick with the world
  // (UnSequenceLevel.cpp); once for the process.
  static void ListenToWorlds();
  NOT_REFLECTED UBOOL bBegunPlay = FALSE;
  // Counts clean-ups, so that a loop that saw one queues nothing again.
  NOT_REFLECTED INT CleanUpCount = 0;
};

// ----------------------------------------------------------------------------------------------
// Actions, latent actions, conditions.

class USequenceAction : public USequenceOp {
  DECLARE_CLASS(USequenceAction, USequenceOp, 0, Engine)

public:
  // The function called on each target when the action activates: "On" and the class name without
  // its "SeqAct_" part unless set.
  FName HandlerName;
  // The objects of its "Target" link.
  TArray<UObject*> Targets;
  BITFIELD bCallHandler : 1 = 1;

  USequenceAction();

  // Calls the handler on every target that has it, with this action as its one parameter.
  void Activated() override;
  FName GetHandlerName() const;
};

// An action that keeps running over several frames, while the actors it waits for (LatentActors)
// work on it. It is done when none is left, dropping those that are gone; Abort ends it early.
// When done it fires "Finished" (output 0), or "Aborted" (output 1) once aborted.
class USeqAct_Latent : public USequenceAction {
  DECLARE_CLASS(USeqAct_Latent, USequenceAction, 0, Engine)

public:
  TArray<AActor*> LatentActors;
  BITFIELD bAborted : 1 = 0;

  USeqAct_Latent();

  // Handlers that accept the action keep it running for their target actors.
  void Activated() override;
  UBOOL UpdateOp(FLOAT DeltaTime) override;
  void DeActivated() override;
  // The actor works on the action (each lists the other: the actor in LatentActors, the action in
  // the actor's LatentActions).
  void AddLatentActor(AActor* Actor);
  // The actor is done with the action.
  void LatentActorFinished(AActor* Actor);
  // No actor works on it any more.
  void ReleaseLatentActors();
  // The actor (every actor when null) stops: the action ends as aborted.
  void Abort(AActor* Actor = nullptr);
};

// An op that chooses which outputs fire: its Activated sets them; none fires by itself.
class USequenceCondition : public USequenceOp {
  DECLARE_CLASS(USequenceCondition, USequenceOp, 0, Engine)

public:
  USequenceCondition();
};

// ----------------------------------------------------------------------------------------------
// Events.

class USequenceEvent : public USequenceOp {
  DECLARE_CLASS(USequenceEvent, USequenceOp, 0, Engine)

public:
  // The actor that raises it, and the one behind its last firing.
  AActor* Originator = nullptr;
  AActor* Instigator = nullptr;
  // Game time of its last firing.
  FLOAT ActivationTime = 0.f;
  INT TriggerCount = 0;
  // Firings allowed (0: any number).
  INT MaxTriggerCount = 1;
  // Seconds before it may fire again.
  FLOAT ReTriggerDelay = 0.f;
  BYTE Priority = 0;
  BITFIELD bEnabled : 1 = 1;
  // Fires only for players (IsPlayerInstigator decides).
  BITFIELD bPlayerOnly : 1 = 0;
  BITFIELD bClientSideOnly : 1 = 0;
  BITFIELD bRegistered : 1 = 0;

  USequenceEvent();

  // Fires the event when it may (enabled, in an enabled sequence, trigger count and re-trigger
  // delay allow it, the instigator passes bPlayerOnly): records originator, instigator, time and
  // count, sets the impulse on the outputs of ActivateIndices (every output when null) and queues
  // it (on top with bPushTop). With bTest only the answer is given. TRUE when it fires (would).
  virtual UBOOL CheckActivate(AActor* InOriginator, AActor* InInstigator, UBOOL bTest = FALSE,
                              const TArray<INT>* ActivateIndices = nullptr, UBOOL bPushTop = FALSE);
  // Fires without the checks (enabled sequence and trigger count still apply through the queue).
  void ActivateEvent(AActor* InOriginator, AActor* InInstigator, const TArray<INT>* ActivateIndices = nullptr,
                     UBOOL bPushTop = FALSE);
  // Fills the variables it writes as it fires, before its outputs pass the impulse on: the
  // instigator's; subclasses add the values they publish.
  virtual void InitializeLinkedVariableValues();
  // Puts the event in its originator's generated events (once), when it has one.
  virtual void RegisterEvent();
  // Whether the instigator counts as a player for bPlayerOnly.
  virtual UBOOL IsPlayerInstigator(AActor* InInstigator) const;
  // Back to never having fired.
  virtual void Reset();

  // The events of EventClass (IsA) among Actor's generated events, in list order.
  static void FindActorEvents(AActor* Actor, UClass* EventClass, TArray<USequenceEvent*>& OutEvents);
  // CheckActivate on each of them; TRUE when any fired.
  static UBOOL ActivateActorEvents(AActor* Actor, UClass* EventClass, AActor* InInstigator,
                                   const TArray<INT>* ActivateIndices = nullptr);
};

// ----------------------------------------------------------------------------------------------
// Nested sequences' connectors.

// Started by the input of its sequence whose LinkedOp it is (or whose description is InputLabel).
class USeqEvent_SequenceActivated : public USequenceEvent {
  DECLARE_CLASS(USeqEvent_SequenceActivated, USequenceEvent, 0, Engine)

public:
  FString InputLabel = TEXT("In");

  USeqEvent_SequenceActivated();
};

// Fires the output of its sequence whose LinkedOp it is (or whose description is OutputLabel).
// Whether whole streamed levels take part in ticking: "Tickable" (input 0) asks it of the levels
// named, "Untickable" (input 1) takes it away; the world tick applies it from the next frame on
// (ULevelStreaming::bShouldBeTickable).
class USeqAct_LevelTickability : public USequenceAction {
  DECLARE_CLASS(USeqAct_LevelTickability, USequenceAction, 0, Engine)

public:
  // The streaming levels' package names.
  TArray<FName> Levels;

  USeqAct_LevelTickability();
  void Activated() override;
};

class USeqAct_FinishSequence : public USequenceAction {
  DECLARE_CLASS(USeqAct_FinishSequence, USequenceAction, 0, Engine)

public:
  FString OutputLabel = TEXT("Out");

  USeqAct_FinishSequence();
  void Activated() override;
};

// ----------------------------------------------------------------------------------------------
// Level events.

// Fires once its level is loaded and in play: when its sequence begins play with the level.
class USeqEvent_LevelLoaded : public USequenceEvent {
  DECLARE_CLASS(USeqEvent_LevelLoaded, USequenceEvent, 0, Engine)

public:
  USeqEvent_LevelLoaded();
  void Initialize() override;
};

// Fires when an actor touches (output 0) or stops touching (output 1) its originator.
class USeqEvent_Touch : public USequenceEvent {
  DECLARE_CLASS(USeqEvent_Touch, USequenceEvent, 0, Engine)

public:
  USeqEvent_Touch();
};

// Fires when something asks for it by its name (the level's scripted sequences are started so).
class USeqEvent_RemoteEvent : public USequenceEvent {
  DECLARE_CLASS(USeqEvent_RemoteEvent, USequenceEvent, 0, Engine)

public:
  FName EventName;

  USeqEvent_RemoteEvent();
};
