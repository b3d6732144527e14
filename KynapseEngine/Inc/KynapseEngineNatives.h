// The KynapseEngine library's registration: the Engine library's, then the integration's hooks
// on the world (the navigation world's tick and load) and the KynapseEngine package.
#pragma once

void RegisterKynapseEngineNatives();
