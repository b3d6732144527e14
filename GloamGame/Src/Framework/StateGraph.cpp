/*
 * Supplies the default behaviour of a state graph: connections and states permit everything and
 * the state callbacks do nothing, so a subclass needs to replace only what it restricts or reacts
 * to.
 */
#include "StateGraph.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UStateGraph_Connection) {
  NATIVE(IsConnectionEnabled);
  NATIVE(CanLeave);
  NATIVE(CanEnter);
}

UBOOL UStateGraph_Connection::IsConnectionEnabled() { return TRUE; }
UBOOL UStateGraph_Connection::CanLeave(UStateGraph_State*) { return TRUE; }
UBOOL UStateGraph_Connection::CanEnter(UStateGraph_State*) { return TRUE; }

IMPLEMENT_CLASS(UStateGraph_State) {
  NATIVE(CanBeEntered);
  NATIVE(OnStateEnter);
  NATIVE(OnStateUpdate);
  NATIVE(OnStateExit);
}

UBOOL UStateGraph_State::CanBeEntered() { return TRUE; }
void UStateGraph_State::OnStateEnter() {}
void UStateGraph_State::OnStateUpdate(FLOAT) {}
void UStateGraph_State::OnStateExit() {}

IMPLEMENT_CLASS(UStateGraph_Manager) {
  PROPERTY(mStates);
  PROPERTY(mStatesByName);
  PROPERTY(mCurrentState);
  NATIVE(CanRunGraph);
}

UBOOL UStateGraph_Manager::CanRunGraph() { return TRUE; }

// The manager lets go of its states and the current state before the base class continues the
// destruction.
void UStateGraph_Manager::BeginDestroy() {
  mStates.Empty();
  mStatesByName.Empty();
  mCurrentState = nullptr;
  Super::BeginDestroy();
}
