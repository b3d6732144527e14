/*
 * Defines the global listener pointer, null at the start.
 */
#include "PdAppListener.h"

PdAppListener* GPdAppListener = nullptr;
