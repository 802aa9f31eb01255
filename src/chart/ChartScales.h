#pragma once

#include <vector>

#include "chart/ChartGeometry.h"
#include "chart/ChartScene.h"

namespace cotalys {

// The time axis of AScene's displayed bars across ALayout's plot.
TTimeAxis TimeAxisOf(const TChartLayout& ALayout, const TChartScene& AScene);

// Titles of the four panels: symbol and volume period, "Volume", the MACD periods, the RSI's.
void SetPanelTitles(TChartLayout& ALayout, const TChartScene& AScene);

// Rows at the top of a panel its title line takes, from the line height of the 8-point labels.
int TitleLineRows(int ALabelHeight);

// Value ranges of the four panels over the displayed bars, NaN values ignored: prices (widened
// to the nearest support and resistance, and raised so the highest stays under the title line
// of a panel whose labels are ALabelHeight pixels high) and the MACD with a margin, volumes
// from 0, RSI 0..100; a range on which no round step gives four to six grid lines is raised to
// the next line.
void ComputeScales(TChartLayout& ALayout, const TChartScene& AScene, int ALabelHeight);

// The step of a panel's grid over AMin .. AMax: 1, 2, 2.5 or 5 times a power of ten, the
// largest that puts four to six lines in the range; NaN for an empty or non-finite range.
double GridStep(double AMin, double AMax);
// The grid values of APanel, lowest first: the multiples of its grid step within its range.
std::vector<double> GridValues(const TChartPanel& APanel);

// Layout, titles and scales of AScene at AWidth x AHeight with labels ALabelHeight pixels high:
// what every rendering starts from.
TChartLayout BuildChartLayout(const TChartScene& AScene, int AWidth, int AHeight, int ALabelHeight);

}  // namespace cotalys
