#pragma once
// The HTTP layer's process-wide holder lives with the request manager.
#include "ZHttpRequestManager.h"
