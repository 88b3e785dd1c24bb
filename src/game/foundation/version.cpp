#include "game/foundation/version.h"
