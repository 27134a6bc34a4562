// Compiled by the boundary tests as code outside the PC: the text layer is one of the
// PC's private headers.
#include "platform/text_layer.hpp"
