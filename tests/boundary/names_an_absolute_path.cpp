// Compiled by the boundary tests with each library's settings: an absolute path leaves
// the views as ".." does; they pass only when the build refuses it.
#include "/usr/include/stdio.h"
