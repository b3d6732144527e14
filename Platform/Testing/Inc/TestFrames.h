// The frame lengths tests tick worlds and components with, by rate: the game's 30 frames a second,
// and the other rates some tests step at.
#pragma once

#include "CoreTypes.h"

inline constexpr FLOAT Frame30Hz = 1.f / 30.f;
inline constexpr FLOAT Frame10Hz = 0.1f;
inline constexpr FLOAT Frame20Hz = 0.05f;
inline constexpr FLOAT Frame32Hz = 1.f / 32.f;
inline constexpr FLOAT Frame60Hz = 1.f / 60.f;
