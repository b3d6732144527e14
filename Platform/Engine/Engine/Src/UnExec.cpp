// The command chain.
#include "UnExec.h"

#include "UnOutputDevice.h"

namespace {

// Captures the bare pointer without owning it, so the handler must outlive its link. A null
// handler gives an empty resolver, which InsertAt refuses.
FExecChain::FResolver Fixed(FExec* Handler) {
  if (!Handler) return nullptr;
  return [Handler]() { return Handler; };
}

}  // namespace

INT FExecChain::FindIndex(FName Name) const {
  for (INT i = 0; i < Links.Num(); ++i) {
    if (Links[i].Name == Name) return i;
  }
  return INDEX_NONE;
}

// The adding methods all end here, so this check keeps names unique and resolvers callable. Index
// may equal Links.Num(), which appends; a refusal leaves the chain unchanged.
UBOOL FExecChain::InsertAt(INT Index, FName Name, FResolver Resolver) {
  if (Name.IsNone() || !Resolver || Contains(Name) || Index < 0 || Index > Links.Num()) return FALSE;
  FLink Link;
  Link.Name = Name;
  Link.Resolver = std::move(Resolver);
  Links.InsertItem(std::move(Link), Index);
  return TRUE;
}

UBOOL FExecChain::Add(FName Name, FExec* Handler) { return InsertAt(Links.Num(), Name, Fixed(Handler)); }
UBOOL FExecChain::Add(FName Name, FResolver Resolver) { return InsertAt(Links.Num(), Name, std::move(Resolver)); }

UBOOL FExecChain::InsertBefore(FName Existing, FName Name, FExec* Handler) {
  return InsertBefore(Existing, Name, Fixed(Handler));
}

UBOOL FExecChain::InsertBefore(FName Existing, FName Name, FResolver Resolver) {
  const INT Index = FindIndex(Existing);
  return Index != INDEX_NONE && InsertAt(Index, Name, std::move(Resolver));
}

UBOOL FExecChain::InsertAfter(FName Existing, FName Name, FExec* Handler) {
  return InsertAfter(Existing, Name, Fixed(Handler));
}

UBOOL FExecChain::InsertAfter(FName Existing, FName Name, FResolver Resolver) {
  const INT Index = FindIndex(Existing);
  // After the last of two links this passes 1 + 1 = 2, equal to Links.Num(), and so appends.
  return Index != INDEX_NONE && InsertAt(Index + 1, Name, std::move(Resolver));
}

UBOOL FExecChain::Remove(FName Name) {
  const INT Index = FindIndex(Name);
  if (Index == INDEX_NONE) return FALSE;
  Links.Remove(Index);
  return TRUE;
}

TArray<FName> FExecChain::GetLinkNames() const {
  TArray<FName> Names;
  for (const FLink& Link : Links) Names.AddItem(Link.Name);
  return Names;
}

UBOOL FExecChain::Exec(const TCHAR* Cmd, FOutputDevice& Ar) const {
  FName Ignored;
  return Exec(Cmd, Ar, Ignored);
}

// Offers the command to the links in order, and the first handler to return TRUE ends the walk, so
// position in the chain is priority. Handlers get Cmd without its leading blanks and tabs; a null
// or blank command reaches none of them.
UBOOL FExecChain::Exec(const TCHAR* Cmd, FOutputDevice& Ar, FName& OutTakenBy) const {
  OutTakenBy = NAME_None;
  if (!Cmd) return FALSE;
  while (*Cmd == ' ' || *Cmd == '\t') ++Cmd;
  if (!*Cmd) return FALSE;
  // A handler may change the chain (or run commands through it): walk the links as they were.
  const TArray<FLink> Snapshot = Links;
  for (const FLink& Link : Snapshot) {
    // The handler is looked up anew for each command, so it may come and go while its link stays;
    // a null one is passed over.
    FExec* Handler = Link.Resolver();
    if (Handler && Handler->Exec(Cmd, Ar)) {
      OutTakenBy = Link.Name;
      return TRUE;
    }
  }
  return FALSE;
}
