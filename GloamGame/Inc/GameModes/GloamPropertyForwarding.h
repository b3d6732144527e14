// A property's owner hears of a change made through a handle, so that it tells the property's
// listeners and level-script events.
#pragma once

class FGSOPropertyValue;
struct FGSOPropertyHandle;

void ForwardToOwnerComponent(const FGSOPropertyHandle& _Handle, FGSOPropertyValue* _Value);
