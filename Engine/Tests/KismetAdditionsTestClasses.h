// Ops for the tests of the game's level-script additions, in their own package
// "KismetAdditionsTest", and the fixture: a level in play with one sequence of its own, and a
// package for function templates.
#pragma once

#include "FunctionSequence.h"
#include "TestLevelBuilder.h"
#include "UnSequenceVariables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What the test ops did, in order ("Name:Step").
std::vector<std::string>& KismetAdditionsLog();

// Adds one to its "Value" variables (read and written) when activated, and notes the first input
// that carried an impulse; logs.
class USeqAct_TestIncrement : public USequenceAction {
  DECLARE_CLASS(USeqAct_TestIncrement, USequenceAction, 0, KismetAdditionsTest)

public:
  INT Value = 0;
  INT ActivatedInput = INDEX_NONE;

  USeqAct_TestIncrement();
  void Activated() override;
};

// Stays active for Frames updates (its "Frames" variable), then fires its output.
class USeqAct_TestFrames : public USequenceAction {
  DECLARE_CLASS(USeqAct_TestFrames, USequenceAction, 0, KismetAdditionsTest)

public:
  INT Frames = 1;
  INT Updates = 0;

  USeqAct_TestFrames();
  void Activated() override;
  UBOOL UpdateOp(FLOAT DeltaTime) override;
};

// An event that fires its one output when told.
class USeqEvent_TestStart : public USequenceEvent {
  DECLARE_CLASS(USeqEvent_TestStart, USequenceEvent, 0, KismetAdditionsTest)

public:
  USeqEvent_TestStart();
};

void RegisterKismetAdditionsTestNatives();

class FKismetAdditionsTest : public testing::Test {
protected:
  FKismetAdditionsTest();
  ~FKismetAdditionsTest() override;

  // An object of class T named Name (unique when null) made in Seq (the main sequence when null)
  // and listed there.
  template <class T> T* Add(const TCHAR* Name, USequence* Seq = nullptr) {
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
  USeqVar_External* AddExternal(const TCHAR* Name, const TCHAR* Label, USequence* Seq);
  // A function template in the library package: entry event, the ops the caller adds, connectors
  // rebuilt by Finish.
  UFunctionSequence* MakeFunction(const TCHAR* Name);
  // Connectors of a template (or any sequence) from what it holds.
  static void Finish(USequence* Seq) { Seq->UpdateConnectors(); }
  // An instance in Seq calling the function, its links rebuilt as the editor does.
  UFunctionInstance* AddInstance(const TCHAR* Name, const TCHAR* FunctionName, USequence* Seq = nullptr);
  void Tick(INT Frames = 1) { Level.Tick(1.f / 30.f, Frames); }

  FTestLevelBuilder Level;
  USequence* Main = nullptr;
  UPackage* Library = nullptr;
};
