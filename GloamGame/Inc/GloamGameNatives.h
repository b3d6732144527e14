// The game module's registration: the Engine library's packages, then the GloamGame package.
#pragma once

void RegisterGloamGameNatives();
