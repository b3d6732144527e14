#include "WindowDriverFlags.h"

INT WindowDriverInputFlag = 0;
INT GUsingKeyboardMouse = 1;
INT bInputDeviceChanged = 0;
