// Compiled by the boundary tests with each library's settings: from here this path names
// a real header of the screen, which the compiler alone would find beside this file;
// they pass only when the build refuses the include for its "..".
#include "../../src/screen/display.hpp"
