// Ops of the level-script tests, in their own package "KismetTest", a log of what ran, and the
// fixture: a level in play with one sequence of its own.
#pragma once

#include "TestLevelBuilder.h"
#include "UnSequence.h"
#include "UnSequenceVariables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What the test ops did, in order ("Name:Step").
std::vector<std::string>& KismetLog();

// Logs its steps; Sum = A + B when activated. Inputs "In", "Second"; variable links A, B (read) and
// Sum (written).
class USeqAct_TestAdd : public USequenceAction {
  DECLARE_CLASS(USeqAct_TestAdd, USequenceAction, 0, KismetTest)

public:
  INT A = 0;
  INT B = 0;
  INT Sum = 0;
  INT LastInput = INDEX_NONE;

  USeqAct_TestAdd();
  void Activated() override;
  void PostActivated() override;
  void DeActivated() override;
  void OnReceivedImpulse(USequenceOp* ActivatorOp, INT InputIdx) override;
  void Initialize() override;
  void CleanUp() override;
  // Logged with whether a map check runs.
  void CheckForErrors() override;
};

// Waits Duration seconds of DeltaTime, counting updates; writes Elapsed when done.
class USeqAct_TestWait : public USeqAct_Latent {
  DECLARE_CLASS(USeqAct_TestWait, USeqAct_Latent, 0, KismetTest)

public:
  FLOAT Duration = 0.f;
  FLOAT Elapsed = 0.f;
  INT Updates = 0;

  USeqAct_TestWait();
  void Activated() override;
  UBOOL UpdateOp(FLOAT DeltaTime) override;
};

// A latent action that waits for the actors among its targets until they finish or are destroyed.
class USeqAct_TestWaitForActors : public USeqAct_Latent {
  DECLARE_CLASS(USeqAct_TestWaitForActors, USeqAct_Latent, 0, KismetTest)

public:
  void Activated() override;
};

// Output "Above" (0) when Value > Threshold, else "NotAbove" (1).
class USeqCond_TestCompare : public USequenceCondition {
  DECLARE_CLASS(USeqCond_TestCompare, USequenceCondition, 0, KismetTest)

public:
  INT Value = 0;
  INT Threshold = 0;

  USeqCond_TestCompare();
  void Activated() override;
};

// An event with two outputs, "Out" and "Alt".
class USeqEvent_Test : public USequenceEvent {
  DECLARE_CLASS(USeqEvent_Test, USequenceEvent, 0, KismetTest)

public:
  USeqEvent_Test();
  void Activated() override;
};

// An actor that raises events.
class ATestKismetActor : public AActor {
  DECLARE_CLASS(ATestKismetActor, AActor, 0, KismetTest)

public:
  // The handler of USeqAct_TestHandled.
  SCRIPT_EVENT(void, OnTestHandled, (USeqAct_Latent * Action))
};

// A latent action whose targets handle it (OnTestHandled).
class USeqAct_TestHandled : public USeqAct_Latent {
  DECLARE_CLASS(USeqAct_TestHandled, USeqAct_Latent, 0, KismetTest)
};

// Properties of every kind a variable link can fill; every link writable.
class USeqAct_TestValues : public USequenceAction {
  DECLARE_CLASS(USeqAct_TestValues, USequenceAction, 0, KismetTest)

public:
  BITFIELD bFlag : 1 = 0;
  BITFIELD bOther : 1 = 0;
  INT Count = 0;
  FLOAT Ratio = 0.f;
  FString Label;
  FVector Place;
  ATestKismetActor* Hero = nullptr;
  TArray<INT> Counts;

  USeqAct_TestValues();
};

// The KismetTest package's registration (after the Engine library's).
void RegisterKismetTestNatives();

class FKismetTest : public testing::Test {
protected:
  FKismetTest();
  ~FKismetTest() override;

  // An object of class T named Name (unique when null) made in Seq (the main sequence when null)
  // and listed there.
  template <class T>
  T* Add(const TCHAR* Name, USequence* Seq = nullptr) {
    Seq = Seq ? Seq : Main;
    T* Object = ConstructObject<T>(Seq, Name ? FName(Name) : FName(NAME_None));
    EXPECT_TRUE(Seq->AddSequenceObject(Object));
    return Object;
  }
  USeqVar_Int* AddInt(const TCHAR* Name, INT Value, USequence* Seq = nullptr) {
    USeqVar_Int* Var = Add<USeqVar_Int>(Name, Seq);
    Var->IntValue = Value;
    return Var;
  }
  // One frame of the world (which ticks the level's sequences).
  void Tick(INT Frames = 1) { Level.Tick(1.f / 30.f, Frames); }

  FTestLevelBuilder Level;
  USequence* Main = nullptr;
};
