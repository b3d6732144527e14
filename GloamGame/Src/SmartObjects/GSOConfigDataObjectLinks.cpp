/*
 * Registers both ends of an object link, masters and slaves.
 */
#include "GSOConfigDataObjectLinks.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOConfigDataObjectMaster) { PROPERTY(mSlaves); }
IMPLEMENT_CLASS(UGSOConfigDataObjectSlave) { PROPERTY(mMasters); }
