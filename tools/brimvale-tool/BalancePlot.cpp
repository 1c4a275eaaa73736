/*
 * Builds the whole SVG text in memory and writes it out at the end. A first pass over the rows
 * collects the series in order of appearance and finds the largest stage number, seconds and
 * tries, which set the scales. Both panels are then drawn by the same function with a shared
 * horizontal axis. A series' place in the list picks its colour in the panels and in the legend,
 * so both must walk the same list.
 */
#include "BalancePlot.h"

#include <algorithm>  // axis ranges
#include <cmath>      // axis steps
#include <cstdio>     // the file
#include <functional>  // the panel's value

namespace {

// Sizes are in SVG units: the margins leave 1000 - 70 - 180 = 750 across for the panels.
constexpr double kWidth = 1000.0;
constexpr double kLeft = 70.0;
constexpr double kRight = 180.0;  // room for the legend
constexpr double kPanelHeight = 260.0;
constexpr double kTop = 40.0;
constexpr double kGap = 60.0;
// Indexed modulo the array's length, so a twelfth series gets the first colour again.
constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                    "#8c564b", "#e377c2", "#17becf", "#bcbd22", "#7f7f7f", "#000000"};

std::string Number(double value) {
  char text[32];
  snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// The value at the panel's top edge is maxValue; heights are divided by it, so it must be above
// zero.
struct Panel {
  const char* title;
  double top;
  double maxValue;
  std::function<double(const BalanceRow&)> value;
  std::vector<double> guides;  // dashed lines at target values
};

// Rounds a fifth of the range up to 1, 2, 5 or 10 times a power of ten: for 130 the rough step is
// 26, the power 10 and the result 50. The tiny lower bound keeps log10 away from zero.
double NiceStep(double range) {
  const double rough = range / 5.0;
  const double power = std::pow(10.0, std::floor(std::log10(std::max(rough, 1e-9))));
  for (double step : {1.0, 2.0, 5.0, 10.0}) {
    if (step * power >= rough) return step * power;
  }
  return 10.0 * power;
}

struct Axes {
  int lastNumber = 1;
  // Stage 1 lands on the left edge at 70 and the last one on the right edge at 820. With a single
  // number the span would be zero, so the point goes in the middle, at 445.
  double X(int number) const {
    return kLeft + (lastNumber > 1 ? (number - 1.0) / (lastNumber - 1.0) : 0.5) * (kWidth - kLeft - kRight);
  }
};

std::string DrawPanel(const Panel& panel, const Axes& axes, const std::vector<BalanceRow>& rows,
                      const std::vector<std::string>& series) {
  // SVG's y grows downwards, so the value is subtracted from the bottom edge: with the top at 40
  // and a maximum of 150, 30 lands at 248.
  auto y = [&](double value) { return panel.top + kPanelHeight - value / panel.maxValue * kPanelHeight; };
  std::string svg = "<g class=\"panel\">\n";
  svg += "<text x=\"" + Number(kLeft) + "\" y=\"" + Number(panel.top - 10) + "\" font-size=\"15\">" + panel.title + "</text>\n";
  svg += "<rect x=\"" + Number(kLeft) + "\" y=\"" + Number(panel.top) + "\" width=\"" + Number(kWidth - kLeft - kRight) +
         "\" height=\"" + Number(kPanelHeight) + "\" fill=\"none\" stroke=\"#888\"/>\n";
  const double step = NiceStep(panel.maxValue);
  // The small slack keeps the top tick when repeated addition drifts just past the maximum.
  for (double tick = 0; tick <= panel.maxValue + 1e-9; tick += step) {
    svg += "<text x=\"" + Number(kLeft - 8) + "\" y=\"" + Number(y(tick) + 4) + "\" font-size=\"11\" text-anchor=\"end\">" +
           Number(tick) + "</text>\n";
  }
  for (double guide : panel.guides) {
    svg += "<line x1=\"" + Number(kLeft) + "\" x2=\"" + Number(kWidth - kRight) + "\" y1=\"" + Number(y(guide)) + "\" y2=\"" +
           Number(y(guide)) + "\" stroke=\"#aaa\" stroke-dasharray=\"4 4\"/>\n";
  }
  const double xStep = std::max(1.0, NiceStep(axes.lastNumber));
  // Starts at 1, then shortens the first stride to land on multiples of the step: for 150 stages
  // the step is 50 and the labels are 1, 50, 100 and 150.
  for (double tick = 1; tick <= axes.lastNumber; tick += (tick == 1 && xStep > 1 ? xStep - 1 : xStep)) {
    svg += "<text x=\"" + Number(axes.X(static_cast<int>(tick))) + "\" y=\"" + Number(panel.top + kPanelHeight + 15) +
           "\" font-size=\"11\" text-anchor=\"middle\">" + std::to_string(static_cast<int>(tick)) + "</text>\n";
  }
  for (size_t s = 0; s < series.size(); ++s) {
    std::string points;
    // Points are joined in the order of the rows, so a series' rows need to come in stage order
    // for its line to run left to right.
    for (const BalanceRow& row : rows) {
      if (row.series != series[s]) continue;
      points += Number(axes.X(row.number)) + "," + Number(y(std::min(panel.value(row), panel.maxValue))) + " ";
    }
    svg += "<polyline class=\"series\" data-series=\"" + series[s] + "\" fill=\"none\" stroke-width=\"1.5\" stroke=\"" +
           kColours[s % std::size(kColours)] + "\" points=\"" + points + "\"/>\n";
  }
  return svg + "</g>\n";
}

}  // namespace

bool WriteBalancePlot(const std::string& path, const std::vector<BalanceRow>& rows, std::string& error) {
  std::vector<std::string> series;
  Axes axes;
  // These starting values keep both scales above zero even when there are no rows.
  double maxSeconds = 60.0, maxTries = 1.0;
  for (const BalanceRow& row : rows) {
    if (std::find(series.begin(), series.end(), row.series) == series.end()) series.push_back(row.series);
    axes.lastNumber = std::max(axes.lastNumber, row.number);
    maxSeconds = std::max(maxSeconds, row.medianSeconds);
    maxTries = std::max(maxTries, row.meanTries);
  }
  // Rounds up to a whole number of steps so that the top edge gets a label: 130 has step 50 and
  // becomes 150.
  maxSeconds = NiceStep(maxSeconds) * std::ceil(maxSeconds / NiceStep(maxSeconds));
  maxTries = std::ceil(maxTries);
  const double height = kTop + 2 * kPanelHeight + kGap + 40;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    Number(kWidth) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(kWidth) + " " +
                    Number(height) + "\" font-family=\"sans-serif\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += DrawPanel({"median battle seconds (dashed: 30 and 120)", kTop, maxSeconds,
                    [](const BalanceRow& row) { return row.medianSeconds; }, {30.0, 120.0}},
                   axes, rows, series);
  svg += DrawPanel({"mean tries", kTop + kPanelHeight + kGap, maxTries, [](const BalanceRow& row) { return row.meanTries; }, {}},
                   axes, rows, series);
  svg += "<text x=\"" + Number(kLeft + (kWidth - kLeft - kRight) / 2) + "\" y=\"" + Number(height - 8) +
         "\" font-size=\"12\" text-anchor=\"middle\">stage or floor</text>\n";
  // Same index and modulo as in DrawPanel, which keeps the legend's colours matched to the lines.
  for (size_t s = 0; s < series.size(); ++s) {
    const double y = kTop + 20.0 * static_cast<double>(s);
    svg += "<line x1=\"" + Number(kWidth - kRight + 15) + "\" x2=\"" + Number(kWidth - kRight + 40) + "\" y1=\"" + Number(y) +
           "\" y2=\"" + Number(y) + "\" stroke-width=\"3\" stroke=\"" + kColours[s % std::size(kColours)] + "\"/>\n";
    svg += "<text x=\"" + Number(kWidth - kRight + 46) + "\" y=\"" + Number(y + 4) + "\" font-size=\"12\">" + series[s] + "</text>\n";
  }
  svg += "</svg>\n";
  FILE* file = fopen(path.c_str(), "w");
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  const bool written = fwrite(svg.data(), 1, svg.size(), file) == svg.size();
  // Closing comes first in the test so that the file is closed even after a short write; its
  // result counts too, because buffered data may fail to reach the disk only then.
  if (fclose(file) != 0 || !written) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
