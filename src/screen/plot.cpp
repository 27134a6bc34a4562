#include "screen/plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <span>
#include <string_view>

#include "screen/draw.hpp"
#include "screen/text_format.hpp"
#include "platform/gfx.hpp"

namespace vemra {

DataBox data_box;
Box inner_box;
double x_scale = 1.0;
double y_scale = 1.0;
std::int16_t last_label_colour = 2;

namespace {

struct Column {
    double header_offset;
    double cell_offset;
    const char* header;
};

constexpr std::array<Column, 4> COLUMNS = {{
    {55, 30, "x"},
    {125, 100, "y"},
    {195, 170, "r"},
    {280, 255, "ang"},
}};

// World units per point unit for an axis from low to high. An axis whose rows span
// nothing (every row at 0, or no rows) is scaled as if it spanned one unit, and so is one
// whose span is too small for a usable scale: the rows still land on the inner box's edge
// and the inverse mapping never divides by zero. A span past the largest double (rows
// near both ends of its range) is measured in half units, which always fit.
double axis_scale(double inner_extent, double low, double high) {
    const double range = high - low;
    if (std::isinf(range) && std::isfinite(low) && std::isfinite(high))
        return inner_extent / (high * 0.5 - low * 0.5) * 0.5;
    const double scale = inner_extent / (range != 0.0 ? range : 1.0);
    return std::isfinite(scale) && scale != 0.0 ? scale : inner_extent;
}

// (v - low) * scale, the offset of a coordinate from the box's low edge in world units;
// taken in half units where v - low itself is past the largest double.
double scaled_offset(double v, double low, double scale) {
    const double d = v - low;
    if (std::isinf(d) && std::isfinite(v) && std::isfinite(low)) return (v * 0.5 - low * 0.5) * (scale * 2.0);
    return d * scale;
}

// offset / scale + low, the inverse; in half units where the sum or the quotient is past
// the largest double on the way to a coordinate that is not.
double unscaled_offset(double offset, double scale, double low) {
    const double v = offset / scale + low;
    if (std::isinf(v) && std::isfinite(offset) && std::isfinite(low)) return (offset / (scale * 2.0) + low * 0.5) * 2.0;
    return v;
}

// Where a coordinate past the largest double is plotted: halfway across the margin
// between the inner box and the plot frame, on its side, so that it stands apart from
// every finite row (the box's own edges included) and a click there picks it.
double beyond(double v, double inner_low, double inner_high, double frame_low, double frame_high) {
    return v > 0 ? (inner_high + frame_high) * 0.5 : (inner_low + frame_low) * 0.5;
}

// A cell as its format writes it, whole, into out; text_buf gets the line the screen
// shows of it, cut as format_text cuts every line. A number near the double's limits is
// longer than a line, and the whole of it goes beside the drawing, for the clipboard.
__attribute__((format(printf, 2, 3))) std::string_view format_cell(std::span<char> out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    format_line(out.data(), out.size(), format, args);
    va_end(args);
    const std::string_view whole(out.data());
    const std::size_t shown = std::min(whole.size(), text_buf.size() - 1);
    std::memcpy(text_buf.data(), whole.data(), shown);
    text_buf[shown] = '\0';
    return whole;
}

std::int16_t rows_of(PointTable table, std::int16_t count) {
    return static_cast<std::int16_t>(std::clamp<long>(count, 0, static_cast<long>(table.size())));
}

}  // namespace

// Kept out of its callers, which may wait for the mouse: on the page a function that can
// wait carries a cost for each of its locals, and the plot's drawing has many.
[[gnu::noinline]] void redraw_plot(PointTable table) {
    pc::gfx_clear_screen(0);
    draw_rect(window_left, window_bottom, window_right, window_top, 15, 0);
    draw_rect(plot_frame.left, plot_frame.bottom, plot_frame.right, plot_frame.top, 14, 0);
    pc::gfx_set_line_style(0xFFFF);
    draw_plot(table, plot_count);
}

void draw_plot(PointTable table, std::int16_t count) {
    polar_points(table);
    const double w = plot_frame.right - plot_frame.left;
    const double h = plot_frame.top - plot_frame.bottom;
    inner_box.left = plot_frame.left + PLOT_MARGIN * w;
    inner_box.right = plot_frame.right - PLOT_MARGIN * w;
    inner_box.bottom = plot_frame.bottom + PLOT_MARGIN * h;
    inner_box.top = plot_frame.top - PLOT_MARGIN * h;
    update_data_box(table, count);
    x_scale = axis_scale(inner_box.right - inner_box.left, data_box.min_x, data_box.max_x);
    y_scale = axis_scale(inner_box.top - inner_box.bottom, data_box.min_y, data_box.max_y);

    const double ox = to_plot_x(0);
    const double oy = to_plot_y(0);
    pc::gfx_set_line_style(0xAAAA);
    draw_line(ox, oy, ox + PLOT_MARGIN * w, oy, column_colours[0]);
    pc::gfx_set_text_tag({pc::TextRole::AxisCaption, 0, pc::X_COLUMN});
    draw_label("x", ox + PLOT_MARGIN * 0.5 * w, oy - PLOT_MARGIN * 0.1 * h, column_colours[0], 0, 0);
    draw_line(ox, oy, ox, oy + PLOT_MARGIN * h, column_colours[1]);
    pc::gfx_set_text_tag({pc::TextRole::AxisCaption, 0, pc::Y_COLUMN});
    draw_label("y", ox - PLOT_MARGIN * 0.5 * w, oy + PLOT_MARGIN * 0.8 * h, column_colours[1], 0, 0);
    pc::gfx_set_line_style(0xFFFF);

    const double row_x = TABLE_LEFT;
    double row_y = window_top - 30;
    for (std::size_t c = 0; c < COLUMNS.size(); ++c) {
        pc::gfx_set_text_tag({pc::TextRole::TableHeader, 0, pc::X_COLUMN + static_cast<int>(c)});
        draw_label(COLUMNS[c].header, TABLE_LEFT + COLUMNS[c].header_offset, row_y + 20, column_colours[c], 0, 0);
    }

    const std::int16_t rows = rows_of(table, count);
    for (std::int16_t i = 0; i < rows; ++i) {
        const std::int16_t colour = i < count - 1 ? POINT_COLOUR : last_label_colour;
        const PointRec& p = table[static_cast<std::size_t>(i)];
        const double X = to_plot_x(p.x);
        const double Y = to_plot_y(p.y);
        draw_marker(to_single(X), to_single(Y), 0.005f, colour);
        pc::gfx_mark_plotted(static_cast<std::int16_t>(i + 1), static_cast<double>(to_single(X)),
                             static_cast<double>(to_single(Y)));
        format_text("%2d", i + 1);
        pc::gfx_set_text_tag({pc::TextRole::PointNumber, i + 1, 0});
        draw_label(text_buf.data(), X - 0.01 * w, Y - 0.05 * h, colour, 1, 1);
        draw_table_row(table, i, row_x, row_y, colour);
        row_y = row_y - ROW_HEIGHT;
    }
}

void draw_table_row(PointTable table, std::int16_t i, double x0, double y0, std::int16_t number_colour) {
    if (i < 0 || static_cast<std::size_t>(i) >= table.size()) return;
    const PointRec& p = table[static_cast<std::size_t>(i)];
    format_text("%2d:", i + 1);
    pc::gfx_set_text_tag({pc::TextRole::TableCell, i + 1, pc::NUMBER_COLUMN});
    draw_label(text_buf.data(), x0, y0, number_colour, 0, 0);
    const double values[4] = {p.x, p.y, p.r, p.ang};
    for (std::size_t c = 0; c < COLUMNS.size(); ++c) {
        char whole[FIXED_MAX_CHARS + 1];
        const std::string_view cell = format_cell(whole, c < 3 ? "%8.3lf" : "%9.4lf", values[c]);
        pc::gfx_set_text_tag({pc::TextRole::TableCell, i + 1, pc::X_COLUMN + static_cast<int>(c)}, cell);
        draw_label(text_buf.data(), x0 + COLUMNS[c].cell_offset, y0, column_colours[c], 0, 0);
    }
}

// The box is made of the finite coordinates: one infinity would leave every row's place
// infinite or NaN. Rows past the largest double are plotted beyond the box instead.
void update_data_box(PointTable table, std::int16_t count) {
    data_box = DataBox{};
    const std::int16_t rows = rows_of(table, count);
    for (std::int16_t i = 0; i < rows; ++i) {
        const PointRec& p = table[static_cast<std::size_t>(i)];
        if (std::isfinite(p.x)) {
            if (p.x > data_box.max_x) data_box.max_x = p.x;
            if (p.x < data_box.min_x) data_box.min_x = p.x;
        }
        if (std::isfinite(p.y)) {
            if (p.y > data_box.max_y) data_box.max_y = p.y;
            if (p.y < data_box.min_y) data_box.min_y = p.y;
        }
    }
}

double to_plot_x(double x) {
    if (std::isinf(x)) return beyond(x, inner_box.left, inner_box.right, plot_frame.left, plot_frame.right);
    return scaled_offset(x, data_box.min_x, x_scale) + inner_box.left;
}
double to_plot_y(double y) {
    if (std::isinf(y)) return beyond(y, inner_box.bottom, inner_box.top, plot_frame.bottom, plot_frame.top);
    return scaled_offset(y, data_box.min_y, y_scale) + inner_box.bottom;
}
double from_plot_x(double X) { return unscaled_offset(X - inner_box.left, x_scale, data_box.min_x); }
double from_plot_y(double Y) { return unscaled_offset(Y - inner_box.bottom, y_scale, data_box.min_y); }

}  // namespace vemra
