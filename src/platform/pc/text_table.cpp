// The table's cells as the program wrote them, whole, beside the runs the screen shows:
// what a clipboard takes, however little of a cell the pixels show.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_layer.hpp"
#include "platform/text_layer_parts.hpp"

namespace pc::text_layer {
namespace {

std::vector<TableText> kept;  // by row, then column

}  // namespace

namespace parts {

const std::vector<TableText>& table_texts() { return kept; }

bool keep_table_text(int row, int column, std::string_view text) {
    const auto at = std::lower_bound(kept.begin(), kept.end(), std::make_pair(row, column),
                                     [](const TableText& t, const std::pair<int, int>& key) {
                                         return std::make_pair(t.row, t.column) < key;
                                     });
    if (at != kept.end() && at->row == row && at->column == column) {
        if (at->text == text) return false;
        at->text.assign(text);
        return true;
    }
    kept.insert(at, TableText{row, column, std::string(text)});
    return true;
}

void forget_table() { kept.clear(); }

}  // namespace parts

const std::vector<TableText>& table() { return parts::table_texts(); }

}  // namespace pc::text_layer
