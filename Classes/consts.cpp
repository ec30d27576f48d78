/*
 * Holds the storage of the shared layout scale, initially 1.
 */
#include "consts.h"

float DesignScale = 1.f;
