// vemra-report: circles fitted to the pattern of holes in each point file, each hole's
// deviation, and a verdict against the tolerances given, as text, CSV or JSON Lines.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arguments.hpp"
#include "control/point_parse.hpp"
#include "outputs.hpp"
#include "pattern_report.hpp"
#include "point_files.hpp"

namespace {

using namespace vemra::report;

// The report goes out in blocks; before a message on standard error, all of it so far,
// so that a terminal shows each message after the files before it.
class Output {
public:
    std::string text;
    void flush() {
        if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) failed_ = true;
        text.clear();
        if (std::fflush(stdout) != 0) failed_ = true;
    }
    void maybe_flush() {
        if (text.size() >= 1 << 16) flush();
    }
    bool failed() { return failed_ || std::ferror(stdout) != 0; }

private:
    bool failed_ = false;
};

void say(Output& out, const std::string& messages) {
    if (messages.empty()) return;
    out.flush();
    std::fputs(messages.c_str(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
    const ArgumentsOutcome outcome = read_arguments({argv + 1, static_cast<std::size_t>(argc - 1)});
    if (!outcome.run) {
        std::fputs(outcome.err.c_str(), stderr);
        std::fputs(outcome.out.c_str(), stdout);
        // A help text that could not be written (a full disk, a closed pipe) is a failure.
        const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
        return outcome.status != 0 ? outcome.status : written ? 0 : 1;
    }
    const Options& options = outcome.options;
    Output out;

    std::vector<vemra::FitPoint> nominal;
    if (options.nominal != nullptr) {
        ReadFile n = read_points(options.nominal);
        say(out, n.messages);
        if (!n.ok) return 2;
        if (n.points.empty()) {
            std::fprintf(stderr, "vemra-report: the nominal file %s holds no points\n", vemra::escaped(options.nominal).c_str());
            return 2;
        }
        nominal = std::move(n.points);
    }

    bool unreadable = false, failed = false, first = true;
    if (options.format == Format::Csv) append_csv_header(out.text);
    for (const char* file : options.files) {
        ReadFile read = read_points(file);
        say(out, read.messages);
        if (!read.ok) {
            unreadable = true;
            continue;
        }
        const FileReport report = make_report(file, std::move(read.points), nominal, options);
        if (options.align == Align::Rigid && !report.aligned && !report.holes.empty()) {
            say(out, "vemra-report: " + vemra::escaped(file) + ": not moved onto the nominal: " +
                         std::string(report.alignment.error) + "\n");
            unreadable = true;
        }
        if (report.pass == Verdict::Fail) failed = true;
        switch (options.format) {
        case Format::Text:
            append_text(out.text, report, first);
            break;
        case Format::Csv:
            append_csv(out.text, report);
            break;
        case Format::Json:
            append_json(out.text, report);
            break;
        }
        first = false;
        out.maybe_flush();
    }
    out.flush();
    if (out.failed()) {
        std::fprintf(stderr, "vemra-report: cannot write the report: %s\n", std::strerror(errno));
        return 2;
    }
    return unreadable ? 2 : failed ? 1 : 0;
}
