// The plot of a point table, its axis stubs and numbers, and the table beside it.
#pragma once

#include <array>
#include <cstdint>

#include "geometry/points.hpp"
#include "screen/display.hpp"

namespace vemra {

inline constexpr double PLOT_MARGIN = 0.1;
inline constexpr std::array<std::int16_t, 4> column_colours = {4, 1, 5, 7};  // x, y, r, ang
inline constexpr std::int16_t POINT_COLOUR = 2;
inline constexpr double TABLE_LEFT = -10;
inline constexpr double ROW_HEIGHT = 16;

struct DataBox {
    double min_x = 0.0;
    double max_x = 0.0;
    double min_y = 0.0;
    double max_y = 0.0;
};

extern DataBox data_box;
extern Box inner_box;
extern double x_scale;
extern double y_scale;
extern std::int16_t last_label_colour;

void redraw_plot(PointTable table);
void draw_plot(PointTable table, std::int16_t count);
void draw_table_row(PointTable table, std::int16_t i, double x0, double y0, std::int16_t number_colour);
void update_data_box(PointTable table, std::int16_t count);

double to_plot_x(double x);
double to_plot_y(double y);
double from_plot_x(double X);
double from_plot_y(double Y);

}  // namespace vemra
