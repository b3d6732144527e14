/*
 * Keeps one table of old name to new name for each kind of class redirect, and adds, finds, counts
 * and clears entries in them.
 */
#include "UnLinkerRedirects.h"

#include "UnMap.h"

namespace {

TMap<FName, FName>& RedirectMap(EClassRedirectKind Kind) {
  // Built on first use, so redirects can be added during static initialisation.
  static TMap<FName, FName> Maps[3];
  switch (Kind) {
    case CLASSREDIRECT_InstanceOnly:
      return Maps[1];
    case CLASSREDIRECT_Object:
      return Maps[2];
    case CLASSREDIRECT_Class:
    default:
      return Maps[0];
  }
}

}  // namespace

void AddClassRedirect(EClassRedirectKind Kind, FName From, FName To) { RedirectMap(Kind).Set(From, To); }

// A look-up takes one step: with A to B and B to C registered, A gives B.
FName FindClassRedirect(FName OldClassName) { return RedirectMap(CLASSREDIRECT_Class).FindRef(OldClassName); }

FName FindInstanceOnlyClassRedirect(FName OldClassName) {
  return RedirectMap(CLASSREDIRECT_InstanceOnly).FindRef(OldClassName);
}

FName FindObjectClassRedirect(FName ObjectName) { return RedirectMap(CLASSREDIRECT_Object).FindRef(ObjectName); }

INT GetClassRedirectCount(EClassRedirectKind Kind) { return RedirectMap(Kind).Num(); }

void ClearClassRedirects() {
  RedirectMap(CLASSREDIRECT_Class).Empty();
  RedirectMap(CLASSREDIRECT_InstanceOnly).Empty();
  RedirectMap(CLASSREDIRECT_Object).Empty();
}
