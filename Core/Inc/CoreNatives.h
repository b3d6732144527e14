// The Core library's registration: its native packages, Core and Broadcast, in that order.
// UObject::StaticInit calls it; the registrations of the libraries above call it first.
#pragma once

void RegisterCoreNatives();
