#include "WindowDriverFlags.h"

INT WindowDriverInputFlag = 0;
INT bMouseKeyboardActive = 1;
INT bInputDeviceChanged = 0;
