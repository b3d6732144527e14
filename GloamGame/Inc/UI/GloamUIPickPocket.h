// The pickpocket gauge (UI kind 15): a timer component of its own kind.
#pragma once

#include "GloamUITimerComponent.h"
