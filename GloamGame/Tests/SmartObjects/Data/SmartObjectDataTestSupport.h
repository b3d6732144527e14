// Shared by the tests of the smart objects' data model.
#pragma once

#include "UnName.h"

// A name, briefly: the tests compare and look up many.
inline FName N(const TCHAR* _Name) { return FName(_Name); }
