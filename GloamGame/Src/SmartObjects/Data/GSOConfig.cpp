/*
 * Defines one global integer flag value, which starts at zero.
 */
#include "Data/GSOConfig.h"

INT SmartObjectTemplateValueFlag = 0;
