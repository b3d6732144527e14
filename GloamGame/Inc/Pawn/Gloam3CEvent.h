// 3C events: the small objects the hero sends its 3C component manager about what happens to it.
// An event lives on the sender's stack for the duration of the send. Its kind is a type tag: the
// address of a static byte of its own, so tags never collide and need no registry.
#pragma once

#include "CoreTypes.h"

class AGloamPawn_Hero;
class UObject;

using F3CEventTag = const void*;

class Gloam3CEvent {
public:
  explicit Gloam3CEvent(AGloamPawn_Hero* _Hero = nullptr, UObject* _Controller = nullptr)
      : mHero(_Hero), m3CController(_Controller) {}
  virtual ~Gloam3CEvent() = default;

  virtual F3CEventTag GetType() const { return StaticType(); }
  // Whether the event is of the kind the tag names (or of a group it belongs to).
  virtual UBOOL IsType(F3CEventTag _Tag) const { return _Tag == StaticType(); }
  static F3CEventTag StaticType() {
    static const BYTE Tag = 0;
    return &Tag;
  }
  // After a send through the manager's notifying door: something consumed it, or nothing did.
  virtual void OnHandled(AGloamPawn_Hero* /*_Hero*/) {}
  virtual void OnNotHandled(AGloamPawn_Hero* /*_Hero*/) {}

  // The event as a kind, when it is of it; null otherwise.
  template <class T> const T* As() const { return IsType(T::StaticType()) ? static_cast<const T*>(this) : nullptr; }

  AGloamPawn_Hero* mHero = nullptr;
  UObject* m3CController = nullptr;
  // Bit 0 (GLOAM3CEVENT_InnermostFirst): the state machine offers the event to its innermost
  // state first.
  DWORD mFlags = 0;
};

inline constexpr DWORD GLOAM3CEVENT_InnermostFirst = 1u << 0;

// The tag and identity test of an event kind derived from TBase; a kind answers its own tag only.
#define DECLARE_3C_EVENT_KIND(TKind, TBase)                                                   \
  using TBase::TBase;                                                                         \
  static F3CEventTag StaticType() {                                                           \
    static const BYTE Tag = 0;                                                                \
    return &Tag;                                                                              \
  }                                                                                           \
  F3CEventTag GetType() const override { return StaticType(); }                               \
  UBOOL IsType(F3CEventTag _Tag) const override { return _Tag == StaticType(); }

// The same for a kind that also answers to its group's tag (the group is TBase).
#define DECLARE_3C_EVENT_GROUP_MEMBER(TKind, TBase)                                           \
  using TBase::TBase;                                                                         \
  static F3CEventTag StaticType() {                                                           \
    static const BYTE Tag = 0;                                                                \
    return &Tag;                                                                              \
  }                                                                                           \
  F3CEventTag GetType() const override { return StaticType(); }                               \
  UBOOL IsType(F3CEventTag _Tag) const override { return _Tag == StaticType() || _Tag == TBase::StaticType(); }
