// A focus impact point: a spot on a bone of an NPC that the focus combat states can choose at a
// focus cost, with its HUD indicator, a charge that decays along its curve and a distance scale.
#pragma once

#include "UnObject.h"
#include "UnScript.h"
#include "UnVector.h"

class AActor;
class AGloamPawn_NPC;
class UGloamUIFocusImpactPoint;

// {start, end, duration in seconds} of a point's charge.
struct FGloamFocusChargeCurve {
  FLOAT mStart = 1.f;
  FLOAT mEnd = 0.f;
  FLOAT mDuration = 1.f;
};

class UGloamFocusImpactPoint : public UObject {
  DECLARE_CLASS(UGloamFocusImpactPoint, UObject, CLASS_Config, GloamGame)

public:
  AGloamPawn_NPC* mNPC = nullptr;
  INT mBoneIndex = INDEX_NONE;
  // Indexes the focus settings' cost table.
  BYTE mKind = 0;
  UGloamUIFocusImpactPoint* mIndicator = nullptr;
  // Null: the charge never changes.
  NOT_REFLECTED const FGloamFocusChargeCurve* mChargeCurve = nullptr;
  FLOAT mCharge = 0.f;
  FLOAT mScale = 1.f;
  FLOAT mBaseScale = 1.f;
  // The combat verozada's cinematic for a strike at this point.
  BYTE mCinematicType = 0;
  // The point the stick has selected (before it is chosen).
  BITFIELD mbSelected : 1 = 0;
  virtual void SetSelected(UBOOL _bSelected) { mbSelected = _bSelected ? 1 : 0; }

  virtual void UpdatePoint(FLOAT _DeltaTime, FLOAT _DistanceFactor, FLOAT _CostFraction, FLOAT _FocusFraction);
  virtual void ShowIndicator(UBOOL _bShow);
  // Either way posts the impact-choice sound.
  virtual void SetChosen(UBOOL _bChosen);
  virtual void PlayFeedback(FLOAT _Value);
  virtual void ResetPoint();
  virtual void ResetCharge();
  virtual UBOOL IsIndicatorIdle() const;
  // Its bone on the NPC's mesh; the NPC's location without the bone.
  virtual FVector GetWorldLocation() const;
};

// The focus sounds of the game's audio settings: 0 on, 1 off, 2 impact choice, 3 impact feedback,
// 4 impact refused. Nothing without a game info, its audio object or the event.
enum EGloamFocusSound : INT {
  FOCUSSOUND_On = 0,
  FOCUSSOUND_Off = 1,
  FOCUSSOUND_ImpactChoice = 2,
  FOCUSSOUND_ImpactFeedback = 3,
  FOCUSSOUND_ImpactRefused = 4,
};
void PostFocusSound(EGloamFocusSound _Sound, AActor* _On);
