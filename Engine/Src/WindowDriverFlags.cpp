#include "WindowDriverFlags.h"

INT WindowDriverInputFlag = 0;
INT GKeyboardMouseActive = 1;
