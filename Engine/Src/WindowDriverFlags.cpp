/*
 * Defines input flags; two also answer to a second name by reference.
 */
#include "WindowDriverFlags.h"

INT WindowDriverInputFlag = 0;
INT GInputFromKeyboardMouse = 1;
INT& GUsingKeyboardMouse = GInputFromKeyboardMouse;
INT GInputDeviceChanged = 0;
INT& bInputDeviceChanged = GInputDeviceChanged;
