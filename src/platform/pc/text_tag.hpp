// The tags the program puts on the text it draws: the system sets them, a host reads them.
#pragma once

#include <cstdint>

namespace pc {

// What a piece of text on the screen is, beyond its place and colour: the program says
// so as it draws it (gfx_set_text_tag), so that a host can offer it as a table, a menu
// or a live result rather than as bare characters.
enum class TextRole : std::uint8_t {
    None,         // nothing said
    Message,      // standard output on the text screen (the point file's messages)
    MenuRow,      // a row of the menu panel; row: its number from the top, from 1
    TableHeader,  // a column's header; column: TableColumn
    TableCell,    // a cell of the table; row: the point's number, from 1; column: TableColumn
    PointNumber,  // a point's number beside its marker; row: the point's number
    AxisCaption,  // the caption of an axis stub; column: X_COLUMN or Y_COLUMN
    Prompt,       // what a command asks for
    Result,       // a command's result; row: its line, from 1
};

// The table's columns, from the left.
enum TableColumn : int { NUMBER_COLUMN = 0, X_COLUMN = 1, Y_COLUMN = 2, R_COLUMN = 3, ANG_COLUMN = 4 };

struct TextTag {
    TextRole role = TextRole::None;
    int row = 0;
    int column = 0;
    bool operator==(const TextTag&) const = default;
};

}  // namespace pc
