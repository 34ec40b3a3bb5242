#include "engine/engine.h"
#include "engine/headless/runner.h"
