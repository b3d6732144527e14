/*
 * Expands the REGISTER_GLOAM_NAME entries of GloamNames.h into an index-and-text table plus its
 * count.
 */
#include "GloamNames.h"

const FNameEntryInit GGloamHardcodedNames[] = {
#define REGISTER_GLOAM_NAME(Index, Name) {Index, #Name},
#include "GloamNames.h"
#undef REGISTER_GLOAM_NAME
};

const INT GGloamHardcodedNameCount = (INT)ARRAY_COUNT(GGloamHardcodedNames);
