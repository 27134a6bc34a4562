// Compiled by the boundary tests as code below the error tone (geometry and its kind, the
// whole-number arithmetic): they pass only when the compiler cannot find this header.
#include "tone/tone.hpp"
