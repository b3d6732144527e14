// The navigation kit, whole.
#pragma once

#include "KyAgents.h"
#include "KyBot.h"
#include "KyCore.h"
#include "KyDatabase.h"
#include "KyDebugDraw.h"
#include "KyEngine.h"
#include "KyLocalPathfinding.h"
#include "KyModifiers.h"
#include "KyObstacles.h"
#include "KyPath.h"
#include "KyTriangles.h"
#include "KyWorld.h"
