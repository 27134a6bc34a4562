// vemra-text-check PNG TXT...: each capture against the text written beside it
// (vemra-replay --text, or a page's text layer in the same lines). Status 0 when every
// run's cells show its characters, 1 with the first difference of each that does not,
// 2 for a file that cannot be read.
#include <algorithm>
#include <cstdio>
#include <string>

#include "support/text_check.hpp"

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fputs("usage: vemra-text-check CAPTURE.png CAPTURE.txt [CAPTURE.png CAPTURE.txt]...\n", stderr);
        return 2;
    }
    int status = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::size_t cells = 0;
        const std::string wrong = testing_support::check_capture_text(argv[i], argv[i + 1], &cells);
        if (wrong.empty()) {
            std::printf("%s: %zu cells as the text says\n", argv[i], cells);
        } else {
            std::fprintf(stderr, "%s\n", wrong.c_str());
            status = std::max(status, wrong.rfind("cannot read", 0) == 0 ? 2 : 1);
        }
    }
    return status;
}
