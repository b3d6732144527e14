// Console commands: FExec, what answers a command line, and FExecChain, an ordered list of named
// handlers that a command is offered to until one takes it.
//
// The engine's command dispatch is a chain (UEngine::ExecChain): each link has a name, and code
// that adds a handler places it before or after a named link, so the order of the whole chain is
// fixed by the links' names rather than by who registered first. A link may resolve its handler
// when the command comes (a handler that lives in the current world, or may not exist yet).
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnName.h"

#include <functional>

class FOutputDevice;

class FExec {
public:
  virtual ~FExec() = default;
  // TRUE when the command was taken (handled); what it says goes to Ar.
  virtual UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) = 0;
};

// A handler built from a function, for links that are not objects of their own.
class FExecFunction : public FExec {
public:
  typedef std::function<UBOOL(const TCHAR* Cmd, FOutputDevice& Ar)> FFunction;
  explicit FExecFunction(FFunction InFunction) : Function(std::move(InFunction)) {}
  UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override { return Function ? Function(Cmd, Ar) : FALSE; }

private:
  FFunction Function;
};

class FExecChain {
public:
  // The handler of a link when the command comes; null skips the link.
  typedef std::function<FExec*()> FResolver;

  // Adds a link last. FALSE, adding nothing, when the name is None or taken, or the handler null.
  UBOOL Add(FName Name, FExec* Handler);
  UBOOL Add(FName Name, FResolver Resolver);
  // Adds a link just before or after the link named Existing; FALSE, adding nothing, when there is
  // no such link or the new name is None or taken.
  UBOOL InsertBefore(FName Existing, FName Name, FExec* Handler);
  UBOOL InsertBefore(FName Existing, FName Name, FResolver Resolver);
  UBOOL InsertAfter(FName Existing, FName Name, FExec* Handler);
  UBOOL InsertAfter(FName Existing, FName Name, FResolver Resolver);
  UBOOL Remove(FName Name);
  void Empty() { Links.Empty(); }

  UBOOL Contains(FName Name) const { return FindIndex(Name) != INDEX_NONE; }
  INT FindIndex(FName Name) const;
  INT Num() const { return Links.Num(); }
  FName GetLinkName(INT Index) const { return Links[Index].Name; }
  // The names in chain order.
  TArray<FName> GetLinkNames() const;

  // Offers the command to each link in order and stops at the first that takes it; TRUE then.
  // Links added or removed by a handler take effect from the next command. An empty command is
  // taken by nobody.
  UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) const;
  // As Exec, and the name of the link that took it (None when none did).
  UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar, FName& OutTakenBy) const;

private:
  struct FLink {
    FName Name;
    FResolver Resolver;
  };
  UBOOL InsertAt(INT Index, FName Name, FResolver Resolver);
  TArray<FLink> Links;
};
