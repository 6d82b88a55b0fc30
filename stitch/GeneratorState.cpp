/*
 * Lends one process-wide state by reference, so changes persist between calls.
 */
#include "stitch/GeneratorState.h"

CGeneratorState& GeneratorState()
{
    static CGeneratorState state;
    return state;
}
