#include "MantleResourceStates.h"

#include "MantleCommands.h"

// The contexts keep no entries yet: nothing to reconcile or remove.
void MergeIntoParent(MantleCommandContext& /*_Child*/) {}
void ReconcileChainIntoGlobal(MantleCommandContext& /*_Root*/) {}
void QueueMemoryStateRemoval(GR_GPU_MEMORY /*_Memory*/) {}
void ApplyStateRemovals() {}
