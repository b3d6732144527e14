// Numbers that count on screen. FAnimatedNumber moves the number of one text field towards its
// target, at a rate that makes a run last between a minimum and a maximum time, longer for larger
// differences. UGloamUIGFxCounter wraps a counter clip of a movie: it counts its number to each
// value in turn, pops up a transaction clip per change and slides in and out with its clip's intro
// and outro (the shops' money counter stays shown; the HUD's counters hide again after a delay).
#pragma once

#include "UnArray.h"
#include "UnGFxObjects.h"
#include "UnScript.h"
#include "UnString.h"

struct FAnimatedNumber {
  // Not owned; may be null.
  UGFxObject* TextField = nullptr;
  FLOAT Current = 0.f;
  FLOAT Target = 0.f;
  // Units per second, signed.
  FLOAT Rate = 0.f;
  INT bIncreasing = 0;
  // A run over no difference lasts MinDuration, one of FullDurationDelta or more MaxDuration.
  FLOAT MinDuration = 0.2f;
  FLOAT MaxDuration = 2.0f;
  FLOAT FullDurationDelta = 2500.f;

  // The field, when given, shows "0".
  explicit FAnimatedNumber(UGFxObject* _TextField);

  void SetDurations(FLOAT _MinDuration, FLOAT _MaxDuration, FLOAT _FullDurationDelta);
  // A value the number shows already (truncated) changes nothing, even while it counts elsewhere.
  void SetTarget(INT _Value, UBOOL _bImmediate);
  // FALSE when the number rests at its target.
  UBOOL Tick(FLOAT _DeltaTime);
  // The field shows the number, truncated towards zero.
  void Refresh();
  void Reset();
};

// The counters' rolling number.
typedef FAnimatedNumber FGloamUIRollingNumber;

class UGloamUIGFxCounter : public UGFxObject {
  DECLARE_CLASS(UGloamUIGFxCounter, UGFxObject, CLASS_Transient | CLASS_Config, GloamGame)

public:
  enum : BYTE { COUNTER_Shown = 0, COUNTER_Intro = 1, COUNTER_Hidden = 3, COUNTER_Outro = 4 };
  enum : DWORD { COUNTERFLAG_AutoHide = 1u << 0, COUNTERFLAG_Finished = 1u << 1 };

  ~UGloamUIGFxCounter() override;

  // Hidden until its owner first shows it.
  BYTE State = COUNTER_Hidden;
  // The value counted to: the last one taken off the queue, or set at once.
  INT CurrentValue = 0;
  INT LastSetValue = 0;
  // Oldest first.
  TArray<INT> PendingValues;
  FLOAT TransactionTimer = 0.f;
  FLOAT TransactionInterval = 0.4f;
  FString TransactionSymbol = TEXT("CounterTransaction");
  TArray<INT> PendingDeltas;
  DWORD CounterFlags = 0;
  // How long a finished auto-hiding counter stays.
  FLOAT OutroDelay = 2.f;
  FLOAT OutroTimer = 0.f;
  // The movie's.
  UGFxObject* CounterText = nullptr;
  UGFxObject* TransactionHolder = nullptr;
  UGFxObject* DescriptionText = nullptr;
  NOT_REFLECTED FAnimatedNumber* Number = nullptr;

  // Once, after binding: an auto-hiding counter waits hidden for its first change, another comes in.
  void Init(UBOOL _bAutoHide);
  void SetValue(INT _Value, const FString& _Description, UBOOL _bImmediate);
  // Back to its first frame, hidden.
  void ResetClip();
  void PlayIntro();
  void PlayOutro();
  // Every frame, by its owner: counts only while shown, then shows the queued changes; a finished
  // auto-hiding counter plays its outro once the delay has passed.
  void UpdateCounter(FLOAT _DeltaTime);
  // One transaction clip per queued change, at most every TransactionInterval; none without a
  // holder, so the changes stay queued.
  void UpdateTransactions(FLOAT _DeltaTime);
  // The movie calls these at the end of "_Intro" and "_Outro".
  SCRIPT_NATIVE(void, OnIntroFinished, ())
  SCRIPT_NATIVE(void, OnOutroFinished, ())

  UBOOL IsAutoHide() const { return (CounterFlags & COUNTERFLAG_AutoHide) != 0; }
  UBOOL IsFinished() const { return (CounterFlags & COUNTERFLAG_Finished) != 0; }
  // Lets go of the movie's clips before the movie goes.
  void ReleaseAnimator();
};
