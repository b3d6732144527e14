// Quick-time events: what the quick-time event manager asks of every running one, and the
// targeting ones of a focus moment, each a widget on screen that succeeds when the player presses
// its button while the crosshair rests on it (or at once, outside a focus moment's display).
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
  // _ButtonMask: bit k for the k-th button of the manager's list.
  virtual void Update(FLOAT _DeltaTime, DWORD _ButtonMask);
  virtual UBOOL HasSucceeded() const;
  virtual UBOOL HasFailed() const;
  virtual void EnableButtonPrompt(UBOOL _bEnable);
};

// The mask bit that right-stick control succeeds by.
inline constexpr DWORD QTEBUTTON_RightStickBit = 1u << 4;

class UGloamTargetingQTEBase : public UObject, public IGloamQTEInterface {
  DECLARE_CLASS(UGloamTargetingQTEBase, UObject, 0, GloamGame)

public:
  enum : BYTE { QTESTATE_None = 0, QTESTATE_Running = 1, QTESTATE_Succeeded = 2, QTESTATE_Failed = 3 };

  BYTE mState = QTESTATE_None;
  FLOAT mTimeLeft = 0.f;
  FLOAT mTotalTime = 0.f;
  // Picks the target radius of the manager's settings.
  BYTE mKind = 0;
  // The bit of the button mask that is its button (0 to 7).
  BYTE mButtonIndex = 0;
  UGFxObject* mWidget = nullptr;
  DWORD mLastButtonMask = 0;

  // Runs for _Duration seconds from now and joins the manager.
  virtual void StartQTE(FLOAT _Duration);
  void Stop() override;
  void Update(FLOAT _DeltaTime, DWORD _ButtonMask) override;
  UBOOL HasSucceeded() const override { return mState == QTESTATE_Succeeded; }
  UBOOL HasFailed() const override { return mState == QTESTATE_Failed; }
  void EnableButtonPrompt(UBOOL _bEnable) override;
  // Under the crosshair or no longer; under it, its button (bit 4 under right-stick control) in
  // the last mask succeeds.
  virtual void SetSelected(UBOOL _bSelected);
  // Its widget's position in pixels; (0, 0) without a widget.
  virtual FVector2D GetScreenPosition() const;
  BYTE GetKind() const { return mKind; }

protected:
  DWORD GetButtonBit() const;
};

// What a level script hands a targeting event: a value of its own and the time limit in seconds.
struct FGloamTargetingQTESettings {
  INT mValue = 0;
  FLOAT mTimeLimit = 0.f;
};
DECLARE_STRUCT(FGloamTargetingQTESettings)

// Below it a time limit means none.
inline constexpr FLOAT QTE_MinTimeLimit = 1e-8f;
inline constexpr FLOAT QTE_NoTimeLimit = 3.4e38f;

class UGloamTargetingQTE : public UGloamTargetingQTEBase {
  DECLARE_CLASS(UGloamTargetingQTE, UGloamTargetingQTEBase, 0, GloamGame)

public:
  FGloamTargetingQTESettings mSettings;
  AActor* mTarget = nullptr;
  BYTE mOption = 0;

  // Keeps the settings (a time limit too small to count is none), runs and joins the manager.
  void StartTargeting(const FGloamTargetingQTESettings& _Settings, AActor* _Target, BYTE _Option);
};

// A target whose marker stays at one place of the world, re-placed there every frame.
class UGloamFixedTargetingQTE : public UGloamTargetingQTEBase {
  DECLARE_CLASS(UGloamFixedTargetingQTE, UGloamTargetingQTEBase, 0, GloamGame)

public:
  FVector FixedLocation = FVector(0.f, 0.f, 0.f);
  // The marker goes to FixedLocation once the event runs, and before each update.
  void StartQTE(FLOAT _Duration) override;
  void Update(FLOAT _DeltaTime, DWORD _ButtonMask) override;

private:
  void PlaceMarker();
};
