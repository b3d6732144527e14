#include "GloamSmartObjectInteractantInterface.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSmartObjectInteractantInterface) {}
