// Numbers as the outputs write them.
#pragma once

#include <string>

namespace vemra::report {

// The shortest text that reads back as the same double (std::to_chars): "4.739782172308539",
// "1e+300", "-0"; "inf", "-inf" and "nan" for the others.
void append_shortest(std::string& out, double v);

// printf's "%.*f", for a person: decimals 0 to 17.
void append_fixed(std::string& out, double v, int decimals);

}  // namespace vemra::report
