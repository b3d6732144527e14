#include "GloamSaveSlots.h"

namespace {
IGloamSaveService* GSaveService = nullptr;
}

void SetGloamSaveService(IGloamSaveService* Service) { GSaveService = Service; }
IGloamSaveService* GetGloamSaveService() { return GSaveService; }
