// The session log as tests compare it: the time in each run's first line is the one part
// a test cannot know, so it is checked for its form and then put as "<time>".
#pragma once

#include <string>

namespace testing_support {

// Every "Started YYYY-MM-DDThh:mm:ss+hh:mm," at a line's start becomes "Started <time>,";
// a time of any other form is left as it is, for the comparison to show.
std::string with_start_times_hidden(const std::string& log);

}  // namespace testing_support
