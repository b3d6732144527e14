// The interface base class.
#include "UnInterface.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UInterface) {}
