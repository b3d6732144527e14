// The engine core in one include, for code above the core. Core's own files include what they use.
#pragma once

#include "CoreTypes.h"
#include "UnArchive.h"
#include "UnTemplate.h"
#include "UnCString.h"
#include "UnString.h"
#include "UnStringConv.h"
#include "UnMem.h"
#include "FMemStack.h"
#include "UnCrc.h"
#include "UnCompression.h"
#include "UnClock.h"
#include "UnSync.h"
#include "UnThreading.h"
#include "UnMath.h"
#include "UnRandom.h"
