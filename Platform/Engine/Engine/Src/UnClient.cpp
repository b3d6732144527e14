#include "UnClient.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UClient) {}

UBOOL GLastInputWasKeyboardMouse = TRUE;
