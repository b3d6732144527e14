// The game's answers to the navigation obstacle component: layer-2 obstacles follow the game
// info's switch, burnable static-mesh actors have their outlines grown, and smart objects name
// their skeletal mesh for the body outlines.
#pragma once

#include "Navigation/GloamSOPathObjectComponent.h"
#include "KynapseObstacleComponent.h"

void ListenToNavigationObstacles();
