/*
 * Registers two component-instance classes and the one property each lists.
 */
#include "GSOComponentInstance.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOComponentInstance) { PROPERTY(mId); }
IMPLEMENT_CLASS(UGSOComponentInstanceAudioDescriptor) { PROPERTY(mLength); }
