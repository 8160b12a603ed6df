// The run's one generator.
#include "data/GameRandom.h"

logic::Rand48& gameRandom() {
    static logic::Rand48 random;
    return random;
}
