// The classes and structs of the smart objects' data model, named for the game package's registration.
#pragma once

#include "UnObjBase.h"

void RegisterSmartObjectDataNatives(FNativePackageContents& P);
