/*
 * Defines the hook whose handlers fill in a game state.
 */
#include "NimbrelGameState.h"

constinit TMulticastHook<bool(FNimbrelGameState& _OutState)> GNimbrelGameStateProviders;
