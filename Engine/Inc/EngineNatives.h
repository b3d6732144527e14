// The Engine library's registration: the Core library's packages, then the port's changes to engine
// functions (their hooks) and the Engine package.
#pragma once

void RegisterEngineNatives();
