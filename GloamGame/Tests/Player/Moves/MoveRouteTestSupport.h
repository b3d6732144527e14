// A route of the 3C move table set for one test and put back after it (the table is process-wide).
#pragma once

#include "3C/Gloam3CDefaultState.h"

struct FScopedRoute {
  FScopedRoute(EGloam3CMoveRoute _Route, const FGloam3CRoute& _Target) : Route(_Route), Previous(SetGloam3CMoveRoute(_Route, _Target)) {}
  ~FScopedRoute() { SetGloam3CMoveRoute(Route, Previous); }
  FScopedRoute(const FScopedRoute&) = delete;
  FScopedRoute& operator=(const FScopedRoute&) = delete;
  EGloam3CMoveRoute Route;
  FGloam3CRoute Previous;
};
