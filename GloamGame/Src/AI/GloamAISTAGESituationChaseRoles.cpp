// The chase's role tick: ranks, attack orders, fight stages and positions around the hero.
#include "GloamAISTAGESituationChase.h"

void UGloamAISTAGESituationChaseRefactor::UpdateRoles(FLOAT /*_DeltaTime*/) {}
