// Quick-time events: what the quick-time event manager asks of every running one, and the
// targeting ones, each a prompt over a point of the world that asks for one action in time.
#pragma once

#include "UnInterface.h"
#include "UnObject.h"
#include "UnVector.h"

class AActor;
class IGloamQTEInterface;
class UGFxObject;

class UGloamQTEInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamQTEInterface, UInterface, GloamGame, IGloamQTEInterface)
};

class IGloamQTEInterface {
public:
  DECLARE_NATIVE_INTERFACE(IGloamQTEInterface, UGloamQTEInterface)

  // In slot order. A class that leaves one out reports it and gets the neutral answer.
  virtual void Stop();
  // _Input: bit k for the k-th button of the manager's list.
  virtual void Update(FLOAT _DeltaTime, DWORD _Input);
  virtual UBOOL HasSucceeded() const;
  virtual UBOOL HasFailed() const;
  virtual void EnableButtonPrompt(UBOOL _bEnable);
};

// The input bit that right-stick control confirms by (the melee action's).
inline constexpr DWORD QTEBUTTON_RightStickBit = 1u << 4;

// What a targeting event asks for and for how long: the action (its prompt text and its bit of the
// input; 8 shows no text) and the time limit in seconds (0: no countdown). Copied as a whole.
struct FGloamTargetingQTESettings {
  BYTE mPromptKind = 0;
  FLOAT mDuration = 0.f;
};
DECLARE_STRUCT(FGloamTargetingQTESettings)

// Below it a duration means none.
inline constexpr FLOAT QTE_MinTimeLimit = 1e-8f;
inline constexpr FLOAT QTE_NoTimeLimit = 3.4e38f;
// The prompt kind that shows no action text.
inline constexpr BYTE QTEPROMPT_NoText = 8;

class UGloamUIFocusMoment;

// A targeting event: a focus-moment prompt with a countdown gauge over a point of the world,
// succeeded by its action's input within the time (or, while the manager selects among prompts,
// by the confirming input on the selected one), failed one frame after its time runs out.
class UGloamTargetingQTEBase : public UObject, public IGloamQTEInterface {
  DECLARE_CLASS(UGloamTargetingQTEBase, UObject, 0, GloamGame)

public:
  enum : BYTE { QTESTATE_None = 0, QTESTATE_Running = 1, QTESTATE_Succeeded = 2, QTESTATE_Failed = 3 };

  // Made by Start; null before, and without the focus-mode HUD.
  UGloamUIFocusMoment* mPrompt = nullptr;
  FGloamTargetingQTESettings mParameters;
  // The input of the last Update.
  DWORD mInput = 0;
  FLOAT mRemainingTime = 0.f;
  BYTE mState = QTESTATE_None;
  // Picks the prompt radius of the manager's settings.
  BYTE mSizeClass = 0;

  // Creates and places the prompt.
  virtual void Start();
  void Stop() override;
  void Update(FLOAT _DeltaTime, DWORD _Input) override;
  UBOOL HasSucceeded() const override { return mState == QTESTATE_Succeeded; }
  UBOOL HasFailed() const override { return mState == QTESTATE_Failed; }
  void EnableButtonPrompt(UBOOL _bEnable) override;
  // The manager's selected event hears the confirming input's state.
  void OnConfirmInput(UBOOL _bPressed);
  // The prompt's screen position in pixels; (0, 0) without a prompt.
  virtual FVector2D GetPromptScreenPosition() const;
  BYTE GetSizeClass() const { return mSizeClass; }
  UBOOL HasDuration() const;
  void AddReferencedObjects(TArray<UObject*>& _ObjectArray) override;

protected:
  void Succeed();
};

class UGloamTargetingQTE : public UGloamTargetingQTEBase {
  DECLARE_CLASS(UGloamTargetingQTE, UGloamTargetingQTEBase, 0, GloamGame)

public:
  AActor* mTarget = nullptr;

  // Sets the event up on the target and starts it; a null target does nothing.
  void StartTargeting(const FGloamTargetingQTESettings& _Parameters, AActor* _Target, BYTE _SizeClass);
  void Start() override;
  void Update(FLOAT _DeltaTime, DWORD _Input) override;
};

// A prompt that stays at one place of the world; its creator sets it up, running, before Start.
class UGloamFixedTargetingQTE : public UGloamTargetingQTEBase {
  DECLARE_CLASS(UGloamFixedTargetingQTE, UGloamTargetingQTEBase, 0, GloamGame)

public:
  FVector FixedLocation = FVector(0.f, 0.f, 0.f);
  void Start() override;
  void Update(FLOAT _DeltaTime, DWORD _Input) override;
};
