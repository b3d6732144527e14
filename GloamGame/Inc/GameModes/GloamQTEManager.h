// The quick-time event manager: the game-wide list of running quick-time events, ticked each frame
// with the buttons held. During a focus moment it forces the bow's crosshair on, moves a cursor
// with a stick, glides the crosshair onto the targeting event nearest the cursor and marks the one
// under the crosshair as selected. The game info holds the one manager.
#pragma once

#include "GloamManager.h"
#include "GloamQTEInterface.h"
#include "Interactions/GloamTween2D.h"
#include "UnInterface.h"
#include "UnTick.h"

class IGloamQTEInterface;
class UGloamActionMapManager;
class UGloamTargetingQTEBase;
class UGloamUIMarksmanCrosshairs;

// The manager's tuning, set by the game's script.
class UGloamQTESettings : public UObject {
  DECLARE_CLASS(UGloamQTESettings, UObject, 0, GloamGame)

public:
  // Pixels: every target's radius, plus one per targeting kind.
  FLOAT mBaseTargetRadius = 0.f;
  TArray<FLOAT> mTargetRadiusPerKind;
  // Pixels per second at full stick.
  FLOAT mCursorSpeed = 0.f;
  // Seconds the crosshair takes to glide onto a target.
  FLOAT mCrosshairGlideTime = 0.f;

  // The kind's radius plus the base; a kind beyond the table has the base alone.
  FLOAT GetTargetRadius(BYTE _Kind) const {
    const FLOAT PerKind = _Kind < mTargetRadiusPerKind.Num() ? mTargetRadiusPerKind(_Kind) : 0.f;
    return PerKind + mBaseTargetRadius;
  }
};

// The button codes of the mask's bits 0 to 7.
inline constexpr INT GQTEButtonCodes[8] = {4, 5, 6, 7, 9, 3, 8, 2};
// The key-binding table's action that also stands for bit 4.
inline constexpr INT QTE_SelectAction = 8;
inline constexpr FLOAT QTE_NoDisplayTimeStamp = 3.4e38f;
inline constexpr TCHAR GQTEFocusMomentArrow[] = TEXT("Focus_Moment");

class UGloamQTEManager : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamQTEManager, UGloamManager, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    QTEFLAG_Displayed = 1u << 0,
    QTEFLAG_OnTarget = 1u << 1,
    QTEFLAG_RightStick = 1u << 3,
  };

  UGloamActionMapManager* mActionMapManager = nullptr;
  NOT_REFLECTED TArray<TScriptInterface<IGloamQTEInterface>> mQTEs;
  UGloamQTESettings* mSettings = nullptr;
  UGloamUIMarksmanCrosshairs* mCrosshair = nullptr;
  // Screen pixels, x to the right, y downwards.
  FVector2D mCursor = FVector2D(0.f, 0.f);
  NOT_REFLECTED FGloamTween2D mCrosshairGlide;
  UGloamTargetingQTEBase* mCursorTarget = nullptr;
  UGloamTargetingQTEBase* mPrevCursorTarget = nullptr;
  UGloamTargetingQTEBase* mCrosshairTarget = nullptr;
  UGloamTargetingQTEBase* mPrevCrosshairTarget = nullptr;
  FLOAT mCursorTargetDistSq = 0.f;
  FLOAT mCrosshairTargetDistSq = 0.f;
  // World seconds; QTE_NoDisplayTimeStamp while the display is on.
  FLOAT mDisplayTimeStamp = QTE_NoDisplayTimeStamp;
  DWORD mFlags = 0;
  // The settings the game's script would set, by path; loaded by Initialize while none is set.
  FString mSettingsPath;

  UBOOL IsDisplayed() const { return (mFlags & QTEFLAG_Displayed) != 0; }
  UBOOL IsRightStickControlled() const { return (mFlags & QTEFLAG_RightStick) != 0; }

  // -- Overrides and natives, in slot order ---------------------------------------------------------
  void PreLoadCheckpoint() override;
  SCRIPT_NATIVE(void, SetTargetingQTERightStickControlled, (UBOOL _bRightStick))
  // Takes the crosshair (the UI's kind 2) and clears the time stamp.
  SCRIPT_NATIVE(void, Initialize, ())
  SCRIPT_NATIVE(void, RegisterActionMapManager, (UGloamActionMapManager* _Manager))

  // -- The focus moment's display -----------------------------------------------------------------
  void SetCrosshairDisplayed(UBOOL _bOn);
  // _Position in fractions of the screen; the cursor and crosshair start there when the display
  // comes on.
  void ShowCrosshairAt(UBOOL _bOn, const FVector2D& _Position);
  // A running targeting event offers itself for this frame's choices. Every running event calls
  // it every frame: inline, so that its update does not pay a second call.
  void ConsiderTarget(UGloamTargetingQTEBase* _QTE) {
    // Without the script's tuning there is no radius to choose in.
    if (!IsDisplayed() || !_QTE || !mSettings) return;
    const FVector2D Point = _QTE->GetPromptScreenPosition();
    const FLOAT Radius = mSettings->GetTargetRadius(_QTE->GetSizeClass());
    const FLOAT RadiusSq = Radius * Radius;
    // Strict: of two at one distance the first offered stays.
    const FVector2D ToCursor = Point - mCursor;
    const FLOAT CursorDistSq = ToCursor | ToCursor;
    if (CursorDistSq <= RadiusSq && (!mCursorTarget || CursorDistSq < mCursorTargetDistSq)) {
      mCursorTargetDistSq = CursorDistSq;
      mCursorTarget = _QTE;
    }
    const FVector2D ToCrosshair = Point - mCrosshairGlide.GetValue();
    const FLOAT CrosshairDistSq = ToCrosshair | ToCrosshair;
    if (CrosshairDistSq <= RadiusSq && (!mCrosshairTarget || CrosshairDistSq < mCrosshairTargetDistSq)) {
      mCrosshairTargetDistSq = CrosshairDistSq;
      mCrosshairTarget = _QTE;
    }
  }

  // -- The list ---------------------------------------------------------------------------------
  void RegisterQTE(const TScriptInterface<IGloamQTEInterface>& _QTE);
  // Every entry of it goes; a target reference that held it is cleared.
  void UnregisterQTE(UObject* _QTE);

  // -- The frame ----------------------------------------------------------------------------------
  void Tick(FLOAT _DeltaTime) override;
  UBOOL IsTickable() const override { return !IsTemplate() && !IsPendingKill(); }
  // The buttons of the frame as the quick-time events see them.
  DWORD BuildButtonMask() const;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  // The running events are let go with the manager.
  void BeginDestroy() override;

private:
  void UpdateCursor(FLOAT _RealDeltaTime);
  void UpdateGlide(FLOAT _RealDeltaTime);
};

// The running game's manager; null without one.
UGloamQTEManager* GetQTEManager();
