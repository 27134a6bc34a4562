// The screen's text as text files and clipboards take it, the same for every host.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/text_runs.hpp"

namespace pc {
namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

const char* column_name(int column) {
    switch (column) {
    case NUMBER_COLUMN: return "number";
    case X_COLUMN: return "x";
    case Y_COLUMN: return "y";
    case R_COLUMN: return "r";
    case ANG_COLUMN: return "ang";
    default: return "?";
    }
}

// The role's word, then its row and column where it has them.
void append_role(std::string& out, const TextTag& t) {
    const auto row = [&] {
        out += ' ';
        // Whole numbers as long long: the page's module then has one formatter for them.
        out += std::to_string(static_cast<long long>(t.row));
    };
    const auto column = [&] {
        out += ' ';
        out += column_name(t.column);
    };
    switch (t.role) {
    case TextRole::None: out += "none"; return;
    case TextRole::Message: out += "message"; return;
    case TextRole::MenuRow: out += "menu"; return row();
    case TextRole::TableHeader: out += "header"; return column();
    case TextRole::TableCell: out += "table"; row(); return column();
    case TextRole::PointNumber: out += "point"; return row();
    case TextRole::AxisCaption: out += "caption"; return column();
    case TextRole::Prompt: out += "prompt"; return;
    case TextRole::Result: out += "result"; return row();
    }
}

void append_escaped(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 32 || c > 126) {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += ch;
        }
    }
}

}  // namespace

std::string table_text(std::span<const TableText> table) {
    if (table.empty()) return {};
    std::string out;
    // Cells by row, then column: a row's line is made as its cells come.
    const auto cell_of = [&](std::size_t& i, int row, int column) -> std::string_view {
        while (i < table.size() && table[i].row == row && table[i].column < column) ++i;
        if (i < table.size() && table[i].row == row && table[i].column == column) return trimmed(table[i++].text);
        return {};
    };
    std::size_t i = 0;
    for (int c = X_COLUMN; c <= ANG_COLUMN; ++c) {
        out += '\t';
        out += cell_of(i, 0, c);
    }
    out += '\n';
    while (i < table.size()) {
        const int row = table[i].row;
        for (int c = NUMBER_COLUMN; c <= ANG_COLUMN; ++c) {
            if (c != NUMBER_COLUMN) out += '\t';
            std::string_view text = cell_of(i, row, c);
            if (c == NUMBER_COLUMN && !text.empty() && text.back() == ':') text.remove_suffix(1);  // "12:" is row 12
            out += text;
        }
        out += '\n';
        while (i < table.size() && table[i].row == row) ++i;  // a column past the last
    }
    return out;
}

std::string clipboard_text(std::span<const TextRun> runs, std::span<const TableText> table) {
    std::vector<const TextRun*> lines;
    for (const TextRun& r : runs)
        if (r.tag.role == TextRole::Prompt || r.tag.role == TextRole::Result) lines.push_back(&r);
    std::string out = table_text(table);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TextRun* a, const TextRun* b) { return std::make_pair(a->y, a->x) < std::make_pair(b->y, b->x); });
    for (const TextRun* r : lines) {
        const std::string_view t = trimmed(r->text);
        if (t.empty()) continue;
        out += t;
        out += '\n';
    }
    return out;
}

std::string text_lines(std::span<const TextRun> runs) {
    std::string out;
    for (const TextRun& r : runs) {
        const bool grid = r.row != 0;
        out += grid ? "cell " : "pixel ";
        out += std::to_string(static_cast<long long>(grid ? r.col : r.x));
        out += ' ';
        out += std::to_string(static_cast<long long>(grid ? r.row : r.y));
        out += '\t';
        out += std::to_string(static_cast<long long>(r.colour));
        out += " on ";
        out += std::to_string(static_cast<long long>(r.background));
        out += '\t';
        append_role(out, r.tag);
        out += '\t';
        append_escaped(out, r.text);
        if (r.crossed.any()) {
            out += "\tcrossed";
            for (std::size_t i = 0; i < r.text.size() && i < r.crossed.size(); ++i)
                if (r.crossed.test(i)) {
                    out += ' ';
                    out += std::to_string(static_cast<long long>(i));
                }
        }
        out += '\n';
    }
    return out;
}

}  // namespace pc
