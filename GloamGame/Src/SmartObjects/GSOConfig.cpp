/*
 * Defines one global integer, which starts at zero.
 */
#include "GSOConfig.h"

INT SmartObjectTemplateValueFlag = 0;
