// The port's answers to the engine's and the game's questions (PortServices.h), provided for the
// whole run once pre-initialisation begins.
#pragma once

void ProvidePortServices();
// The settings screens' view of the port (PortDisplaySettings.h); ProvidePortServices provides it too.
void ProvidePortDisplaySettings();
