// The engine core in one include, for code above the core. Core's own files include what they use.
#pragma once

#include "CoreTypes.h"
#include "UnArchive.h"
#include "UnTemplate.h"
