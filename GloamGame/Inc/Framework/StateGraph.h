// Graphs of states and connections built as data: the classes that derive from these give the
// operations their meaning; natively they only answer their defaults.
#pragma once

#include "UnMap.h"
#include "UnObject.h"
#include "UnScript.h"

class UStateGraph_State;

// A connection between two states of a graph; its tests let the graph pass by default.
class UStateGraph_Connection : public UObject {
  DECLARE_CLASS(UStateGraph_Connection, UObject, 0, GloamGame)

public:
  SCRIPT_NATIVE(UBOOL, IsConnectionEnabled, ())
  SCRIPT_NATIVE(UBOOL, CanLeave, (UStateGraph_State * _From))
  SCRIPT_NATIVE(UBOOL, CanEnter, (UStateGraph_State * _To))
};

class UStateGraph_State : public UObject {
  DECLARE_CLASS(UStateGraph_State, UObject, 0, GloamGame)

public:
  SCRIPT_NATIVE(UBOOL, CanBeEntered, ())
  SCRIPT_NATIVE(void, OnStateEnter, ())
  SCRIPT_NATIVE(void, OnStateUpdate, (FLOAT _DeltaTime))
  SCRIPT_NATIVE(void, OnStateExit, ())
};

class UStateGraph_Manager : public UObject {
  DECLARE_CLASS(UStateGraph_Manager, UObject, 0, GloamGame)

public:
  TArray<UStateGraph_State*> mStates;
  TMap<FName, UStateGraph_State*> mStatesByName;
  UStateGraph_State* mCurrentState = nullptr;

  SCRIPT_NATIVE(UBOOL, CanRunGraph, ())

  void BeginDestroy() override;
};
