// The package loader's class redirects: classes renamed since content was saved. Start-up fills
// the maps once, before any package loads; the loader reads them for the rest of the process, so
// they take no lock and must not change while packages load.
#pragma once

#include "CoreTypes.h"
#include "UnName.h"

enum EClassRedirectKind : INT {
  CLASSREDIRECT_Class,         // old class name -> new class name, for every object of the class
  CLASSREDIRECT_InstanceOnly,  // old class name -> new class name, for instances but not the class itself
  CLASSREDIRECT_Object,        // object name -> the class that object now has
};

// Adds or replaces the redirect of From in the map of Kind.
void AddClassRedirect(EClassRedirectKind Kind, FName From, FName To);
// The new class for From, or NAME_None when there is no redirect.
FName FindClassRedirect(FName OldClassName);
FName FindInstanceOnlyClassRedirect(FName OldClassName);
FName FindObjectClassRedirect(FName ObjectName);
// How many redirects the map of Kind holds.
INT GetClassRedirectCount(EClassRedirectKind Kind);
// Empties every map (tests, and a start-up that builds them again).
void ClearClassRedirects();
