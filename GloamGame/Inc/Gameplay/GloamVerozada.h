// Verozadas: short sequences the level's scripting plays inside the running game with the hero and
// usually one other pawn (the partner). The manager lets one run at a time, starts the remote event
// named after it and tells listeners; the components keep where hero and partner stood at the
// start and put them back at the end when the sequence left them stuck.
#pragma once

#include "Gloam3CEvent.h"
#include "GloamManager.h"
#include "UnMath.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnTick.h"

class AActor;
class APawn;
class APlayerController;
class AGloamPawn;
class AGloamPawn_Hero;
class AGloamPawn_NPC;
class UAnimNotify_AnimationEvent;
class UCanvas;
class UGloamVerozadaManager;
class USeqAct_Interp;

enum EVerozadaState : INT {
  VEROZADA_Idle = 0,
  VEROZADA_Running = 3,
};

// The kind slots the native code relies on; the script side fills the rest.
enum EVerozadaKind : BYTE {
  VEROZADAKIND_Death = 1,
  VEROZADAKIND_Takedown = 2,
  VEROZADAKIND_FocusCombat = 5,
  VEROZADAKIND_Pickpocket = 6,
  VEROZADAKIND_Count = 7,
};

inline constexpr INT VEROZADA_ParameterCount = 7;

// What the level script's set-up hands a verozada: seven words that each component reads its own way.
struct FVerozadaParams {
  INT Values[VEROZADA_ParameterCount] = {};
};
DECLARE_STRUCT(FVerozadaParams)

// How the AI takes part in a verozada: what the NPCs around the main NPC do (group reaction 2 or
// 3 face it, 4 takes the main NPC's own reaction; 0 and 1 nothing) within the group radius, what the
// main NPC does at the start and at the end, and what the ending carries.
struct FGloamVerozadaSTAGEReaction {
  BYTE mGroupReaction = 0;
  FLOAT mGroupRadius = 0.f;
  BYTE mMainStartReaction = 0;
  BYTE mMainEndReaction = 0;
  INT mEndValue = 0;
  BYTE mEndFlag = 0;
  FLOAT mEndAmount = 0.f;
};
DECLARE_STRUCT(FGloamVerozadaSTAGEReaction)

class UGloamVerozadaListener : public UObject {
  DECLARE_CLASS(UGloamVerozadaListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnVerozadaEndingForPawn, (UObject * _Component, APawn* _Pawn))
  SCRIPT_DELEGATE(void, OnVerozadaEnded, (UObject * _Component))
  SCRIPT_DELEGATE(void, OnVerozadaStarted, (UObject * _Component))
};

class UGloamVerozadaComponent : public UObject {
  DECLARE_CLASS(UGloamVerozadaComponent, UObject, 0, GloamGame)

public:
  INT mState = VEROZADA_Idle;
  // The remote event that plays it; None: not set up.
  FName mVerozadaName;
  FVerozadaParams mParams;
  // The manager that made it.
  UGloamVerozadaManager* mManager = nullptr;
  // Read by the AI's verozada situation.
  FGloamVerozadaSTAGEReaction mStageReaction;

  SCRIPT_NATIVE(void, PreLoadCheckpoint, ())
  virtual void PostLoadCheckpoint() {}
  virtual void TickVerozada(FLOAT /*_Delta*/, UBOOL /*_bFlag*/) {}
  virtual void StartVerozada();
  virtual void EndVerozada();
  virtual FName GetVerozadaType() const;
  virtual void RequestDrag() {}
  virtual UBOOL ShouldSavePlacement(UGloamVerozadaManager* /*_Manager*/) const { return TRUE; }
  virtual UBOOL ShouldRestorePlacement(UGloamVerozadaManager* /*_Manager*/) const { return TRUE; }
  // The pawn of the local player controller.
  virtual APawn* GetHero() const;
  virtual AActor* GetPartner() const { return nullptr; }
  virtual AActor* GetPartnerPawn() const { return GetPartner(); }
  // The partner when it is an NPC: the one the AI's verozada situation reacts for.
  AGloamPawn_NPC* GetMainNPC() const;
  virtual void GetVerozadaPlacement(FVector& _OutLocation, FRotator& _OutRotation) const;
  virtual AActor* GetReferenceActor(UBOOL /*_bFlag*/) const { return nullptr; }
  virtual void SetVariant(BYTE /*_Variant*/) {}
  virtual BYTE GetVariant() const { return 0; }
  virtual FLOAT GetPartnerValue() const { return 0.f; }
  // The override type the NPC held by this verozada takes when it asks for a ragdoll (0: none).
  virtual BYTE GetRagdollOverrideType() const { return 0; }
  virtual void SetVerozadaParams(const FVerozadaParams& _Params);
  // The component's own record: a caller may change it in place.
  virtual FVerozadaParams* GetVerozadaParams() { return &mParams; }
  // Whether a cut scene inside it may forget, or bring back, the hero's focus mode.
  virtual UBOOL AllowsFocusReset() const { return TRUE; }
  virtual UBOOL AllowsFocusRestore() const { return TRUE; }

protected:
  // Puts hero and partner back where they stood at the start when either is stuck.
  void RestorePlacement();
};

class UGloamDeathVerozadaComponent : public UGloamVerozadaComponent {
  DECLARE_CLASS(UGloamDeathVerozadaComponent, UGloamVerozadaComponent, 0, GloamGame)

public:
  enum { DeathKindCount = 7 };
  AGloamPawn* mVictim = nullptr;
  APlayerController* mVictimController = nullptr;
  AGloamPawn* mKiller = nullptr;
  FName mDefaultEventName;
  FName mDeathKindEventNames[DeathKindCount];

  // Only while no verozada runs (FALSE otherwise, nothing kept); None takes the default name.
  UBOOL SetUp(AGloamPawn* _Victim, FName _EventName);
  // The name from the table by death kind (out of range: the default).
  UBOOL SetUpForDeathKind(AGloamPawn* _Victim, INT _DeathKind);
  void SetKiller(AGloamPawn* _Killer) { mKiller = _Killer; }

  void PreLoadCheckpoint() override;
  void EndVerozada() override;
  AActor* GetPartner() const override;
};

class UGloamRevealVerozadaComponent : public UGloamVerozadaComponent {
  DECLARE_CLASS(UGloamRevealVerozadaComponent, UGloamVerozadaComponent, 0, GloamGame)

public:
  BYTE mVariant = 0;
  AActor* mReference = nullptr;

  void SetVariant(BYTE _Variant) override { mVariant = _Variant; }
  BYTE GetVariant() const override { return mVariant; }
  AActor* GetPartner() const override { return mReference; }
};

class UGloamSmartObjectVerozadaComponent : public UGloamVerozadaComponent {
  DECLARE_CLASS(UGloamSmartObjectVerozadaComponent, UGloamVerozadaComponent, 0, GloamGame)

public:
  UObject* mSmartObject = nullptr;
  void SetSmartObject(UObject* _SmartObject) { mSmartObject = _SmartObject; }
  void SetVerozadaName(FName _Name) { mVerozadaName = _Name; }
  // Begins on its manager; FALSE without one or when no event of its name fired.
  UBOOL Play();
};

// Flag bits of the takedown kind.
inline constexpr DWORD TAKEDOWNVZ_DragRequested = 0x1;
inline constexpr DWORD TAKEDOWNVZ_DragAllowed = 0x2;
// The takedown kind that may lead to a body drag.
inline constexpr BYTE TAKEDOWNKIND_Special = 3;

class UGloamTakedownVerozadaComponent : public UGloamVerozadaComponent {
  DECLARE_CLASS(UGloamTakedownVerozadaComponent, UGloamVerozadaComponent, 0, GloamGame)

public:
  BYTE mVariant = 0;
  BYTE mTakedownKind = 0;
  BYTE mTakedownMode = 0;
  AGloamPawn* mNPC = nullptr;
  DWORD mFlags = 0;

  // Asks the NPC's script for the event of the kind ("GetTakedownKismetEventName") and starts
  // when there is one.
  SCRIPT_NATIVE(void, StartTakedown, (BYTE _Kind, AGloamPawn* _NPC, BYTE _Mode, UBOOL _bDragAllowed))
  BYTE GetTakedownMode() const { return mTakedownMode; }

  void StartVerozada() override;
  void EndVerozada() override;
  FName GetVerozadaType() const override;
  void RequestDrag() override { mFlags |= TAKEDOWNVZ_DragRequested; }
  // A takedown leaves the NPC knocked out.
  BYTE GetRagdollOverrideType() const override { return 62; }
  void SetVariant(BYTE _Variant) override { mVariant = _Variant; }
  BYTE GetVariant() const override { return mVariant; }
  AActor* GetPartner() const override;

  // Whether the hero may drag bodies (the hero's script answers "CanDragBodies"; none: no).
  virtual UBOOL CanHeroDragBodies(APawn* _Hero) const;
  // Whether the hero asks for a drag: its drag mode 2 always, 1 while "TakedownToDrag" is held.
  virtual UBOOL IsHeroDragRequested(APawn* _Hero) const;
};

// Tells the focus-combat move when its sequence starts and ends.
class UGloamFocusCombatVerozadaComponentListener : public UObject {
  DECLARE_CLASS(UGloamFocusCombatVerozadaComponentListener, UObject, 0, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnFocusCombatVerozadaSequenceStart, ())
  SCRIPT_DELEGATE(void, OnFocusCombatVerozadaSequenceEnd, ())
};

// What the focus-combat move hands over about its partner.
struct FFocusCombatPartner {
  AGloamPawn* Pawn = nullptr;
  BYTE FocusPointType = 0;
  FName EventName;
  FLOAT Timing = 0.f;
};
DECLARE_STRUCT(FFocusCombatPartner)

// The sound switch group and the time-dilation parameter the focus-combat partner hears.
inline constexpr DWORD FOCUSCOMBAT_SoundSwitchGroup = 994766226u;
inline constexpr DWORD FOCUSCOMBAT_TimeDilationParameter = 3757155348u;
inline constexpr DWORD PICKPOCKET_TimeDilationParameter = 1496658927u;

// The focus-combat cinematic's tuning.
class UGloamFocusCombatSettings : public UObject {
  DECLARE_CLASS(UGloamFocusCombatSettings, UObject, 0, GloamGame)

public:
  BYTE mCinematicType = 0;
};

class UGloamFocusCombatVerozadaComponent : public UGloamVerozadaComponent {
  DECLARE_CLASS(UGloamFocusCombatVerozadaComponent, UGloamVerozadaComponent, 0, GloamGame)

public:
  FFocusCombatPartner mPartnerRecord;
  BITFIELD mbHasPartnerRecord : 1 = 0;
  AGloamPawn* mPartner = nullptr;
  APawn* mHero = nullptr;
  BYTE mVariant = 0;
  TArray<UGloamFocusCombatVerozadaComponentListener*> mListeners;
  // The script's tuning of the cinematic; its type is 0 or 1.
  UGloamFocusCombatSettings* mSettings = nullptr;

  // 2 without settings.
  BYTE GetCinematicType() const;

  // From the focus-combat move: keeps the partner, readies the hero and starts.
  void SetPartnerAndStart(const FFocusCombatPartner& _Partner);

  void TickVerozada(FLOAT _Delta, UBOOL _bFlag) override;
  void StartVerozada() override;
  void EndVerozada() override;
  void SetVariant(BYTE _Variant) override { mVariant = _Variant; }
  BYTE GetVariant() const override { return mVariant; }
  FLOAT GetPartnerValue() const override { return mbHasPartnerRecord ? mPartnerRecord.Timing : 0.f; }
  void SetVerozadaParams(const FVerozadaParams& _Params) override;
  AActor* GetPartner() const override;

  // Whether the partner acts on the timing (its script answers "PlayFocusCombatPart").
  virtual UBOOL TellPartnerToPlay(AGloamPawn* _Partner, FLOAT _Timing) const;
};

struct FPickpocketStep {
  AGloamPawn* NPC = nullptr;
  FName EventName;
  INT LootIndex = -1;
};
DECLARE_STRUCT(FPickpocketStep)

class UGloamPickpocketVerozadaComponent;

// Hands the hero's animation events to the pickpocketing while one of its steps plays.
class UGloamPickpocketAnimListener : public UObject {
  DECLARE_CLASS(UGloamPickpocketAnimListener, UObject, 0, GloamGame)

public:
  UGloamPickpocketVerozadaComponent* mComponent = nullptr;
  SCRIPT_NATIVE(void, OnAnimationEvent, (FName _EventName, UAnimNotify_AnimationEvent* _Notify))
};

class UGloamPickpocketVerozadaComponent : public UGloamVerozadaComponent {
  DECLARE_CLASS(UGloamPickpocketVerozadaComponent, UGloamVerozadaComponent, 0, GloamGame)

public:
  APawn* mHero = nullptr;
  AGloamPawn* mVictim = nullptr;
  TArray<FPickpocketStep> mSteps;
  INT mCurrentStep = -1;
  // The steps whose loot the hero has grabbed so far.
  TArray<INT> mGrabbedSteps;
  UGloamPickpocketAnimListener* mAnimListener = nullptr;
  TArray<UGloamVerozadaListener*> mListeners;

  // Plays the steps one after the other as one pickpocketing.
  void StartSteps(const TArray<FPickpocketStep>& _Steps);
  // The hero's animation events while a step plays, through mAnimListener; "PickpocketGrabLoot"
  // marks the current step's loot as grabbed.
  SCRIPT_NATIVE(void, OnAnimationEvent, (FName _EventName, UAnimNotify_AnimationEvent* _Notify))
  void TickVerozada(FLOAT _Delta, UBOOL _bFlag) override;

  void StartVerozada() override;
  void EndVerozada() override;
  UBOOL ShouldSavePlacement(UGloamVerozadaManager*) const override { return mCurrentStep == 0; }
  UBOOL ShouldRestorePlacement(UGloamVerozadaManager*) const override { return mCurrentStep == mSteps.Num() - 1; }
  // Focus mode comes back only after the last step of the chain.
  UBOOL AllowsFocusRestore() const override { return mCurrentStep == mSteps.Num() - 1; }
  AActor* GetPartner() const override;
  void GetVerozadaPlacement(FVector& _OutLocation, FRotator& _OutRotation) const override;
  AActor* GetReferenceActor(UBOOL _bFlag) const override;
};

// Where hero and partner stood when the last verozada started: one store for the whole game.
struct FVerozadaSavedPlacement {
  FVector HeroLocation;
  FRotator HeroRotation;
  FVector PartnerLocation;
  UBOOL bHero = FALSE;
  UBOOL bPartner = FALSE;
};

class UGloamVerozadaManager : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamVerozadaManager, UGloamManager, 0, GloamGame)

public:
  UGloamVerozadaComponent* mCurrent = nullptr;
  // Set by the level action that sets the verozada up; read by the camera.
  FRotator mPlacementRotation;
  FVector mPlacementLocation;
  UGloamVerozadaComponent* mKinds[VEROZADAKIND_Count] = {};
  TArray<UGloamVerozadaListener*> mListeners;
  UObject* mSetupAction = nullptr;
  FVerozadaSavedPlacement mSavedPlacement;
  // How far a placed verozada has moved the hero off where he stood, while it blends him there.
  FVector mPlacementOffsetLocation;
  FRotator mPlacementOffsetRotation;
  // The placed matinee that plays the current verozada, and the camera of its variation.
  USeqAct_Interp* mCurrentMatinee = nullptr;
  AActor* mVerozadaCamera = nullptr;

  UBOOL IsVerozadaActive() const { return mCurrent != nullptr; }
  // _Outer -1: the transient package; else the manager. Null for an index out of range.
  UGloamVerozadaComponent* CreateKind(BYTE _Index, UClass* _Class, INT _Outer = 0);
  void ClearKind(BYTE _Index);
  UGloamVerozadaComponent* GetKind(BYTE _Index) const { return _Index < VEROZADAKIND_Count ? mKinds[_Index] : nullptr; }

  // Makes it current, fires the first enabled remote event of its name and tells listeners; TRUE
  // when an event fired.
  virtual UBOOL BeginVerozada(UGloamVerozadaComponent* _Component);
  virtual void EndCurrentVerozada();
  void NotifyEndingForPawn(APawn* _Pawn);
  void AddListener(UGloamVerozadaListener* _Listener) { if (_Listener) mListeners.AddUniqueItem(_Listener); }
  void RemoveListener(UGloamVerozadaListener* _Listener) { mListeners.RemoveItem(_Listener); }
  void SetVerozadaPlacement(const FRotator& _Rotation, const FVector& _Location);
  void SetSetupAction(UObject* _Action);
  // The placed matinee plays the current verozada; ending the verozada stops it.
  void RegisterMatinee(USeqAct_Interp* _Matinee) { mCurrentMatinee = _Matinee; }
  FName GetCurrentVerozadaType() const;
  void RequestDrag();
  AActor* GetReferenceActor(UBOOL _bFlag) const;
  void PrintDebug(UCanvas* _Canvas, FLOAT _X, FLOAT _Y) const;
  void PreLoadCheckpoint() override;
  void PostLoadCheckpoint() override;

  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override;
  void BeginDestroy() override;

  // Helpers for the components.
  static void NotifyStarted(const TArray<UGloamVerozadaListener*>& _Listeners, UGloamVerozadaComponent* _Component);
  static void NotifyEnded(const TArray<UGloamVerozadaListener*>& _Listeners, UGloamVerozadaComponent* _Component);
};

// What the hero's 3C hears when a special takedown (kind 3) ends: the value 1 and the NPC.
class FGloam3CEvent_TakedownEnded : public Gloam3CEvent {
public:
  DECLARE_3C_EVENT_KIND(FGloam3CEvent_TakedownEnded, Gloam3CEvent)
  INT mValue = 1;
  AGloamPawn* mNPC = nullptr;
};

// The running game's verozada manager, and its death kind; null without them.
UGloamVerozadaManager* GetGameVerozadaManager();
UGloamDeathVerozadaComponent* GetGameDeathVerozada();
// The hero's death path: the game's death verozada is set up for the victim with the death kind's
// event and, when it accepts, started. FALSE when there is none or it refused.
UBOOL StartDeathVerozada(AGloamPawn* _Victim, INT _DeathKind);
// Whether the running game plays a verozada now.
UBOOL IsGameVerozadaActive();

// The hero's side of a sequence: its custom action stops and its mesh's physics goes "FullAnim";
// the pop undoes the push.
void PrepareHeroForSequence(APawn* _Hero);
void PopFullAnim(APawn* _Hero);

// The names verozada types answer.
FName VerozadaTypeDefault();
FName VerozadaTypeDragNpc();
