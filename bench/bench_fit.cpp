// The circle fits on a full table: fifty holes of one bolt circle (190.5 pitch diameter,
// each hole measured with a scatter of 0.01 in x and y, from a fixed seed), as the report,
// the page and the log fit them.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "fitting/fits.hpp"

namespace {

std::array<vemra::FitPoint, vemra::FIT_MAX_POINTS> bolt_circle(double sigma = 0.01) {
    std::mt19937 gen(20);
    std::normal_distribution<double> scatter(0.0, sigma);
    std::array<vemra::FitPoint, vemra::FIT_MAX_POINTS> h{};
    for (std::size_t k = 0; k < h.size(); ++k) {
        const double a = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(h.size());
        h[k] = {152.4 + 95.25 * std::cos(a) + scatter(gen), 101.6 + 95.25 * std::sin(a) + scatter(gen)};
    }
    return h;
}

const auto HOLES = bolt_circle();
// Holes scattered by a fifth of the radius: the few centres near the least-squares one
// prove nothing, and the zone and the inscribed circle build every cell.
const auto ROUGH = bolt_circle(19.05);

void BM_FitLeastSquares50(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vemra::fit_least_squares(HOLES));
}
BENCHMARK(BM_FitLeastSquares50)->Unit(benchmark::kMicrosecond);

void BM_FitMinimumZone50(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vemra::fit_minimum_zone(HOLES));
}
BENCHMARK(BM_FitMinimumZone50)->Unit(benchmark::kMicrosecond);

void BM_FitMinimumCircumscribed50(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vemra::fit_minimum_circumscribed(HOLES));
}
BENCHMARK(BM_FitMinimumCircumscribed50)->Unit(benchmark::kMicrosecond);

// Given the least-squares circle, as fit_pattern gives it: the inscribed circle's own work.
void BM_FitMaximumInscribed50(benchmark::State& state) {
    const vemra::LeastSquaresCircle ls = vemra::fit_least_squares(HOLES);
    for (auto _ : state) benchmark::DoNotOptimize(vemra::fit_maximum_inscribed(HOLES, ls));
}
BENCHMARK(BM_FitMaximumInscribed50)->Unit(benchmark::kMicrosecond);

void BM_FitMinimumZone50EveryCell(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(vemra::fit_minimum_zone(ROUGH));
}
BENCHMARK(BM_FitMinimumZone50EveryCell)->Unit(benchmark::kMicrosecond);

void BM_FitMaximumInscribed50EveryCell(benchmark::State& state) {
    const vemra::LeastSquaresCircle ls = vemra::fit_least_squares(ROUGH);
    for (auto _ : state) benchmark::DoNotOptimize(vemra::fit_maximum_inscribed(ROUGH, ls));
}
BENCHMARK(BM_FitMaximumInscribed50EveryCell)->Unit(benchmark::kMicrosecond);

}  // namespace
