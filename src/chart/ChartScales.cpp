#include "chart/ChartScales.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace cotalys {

namespace {

// Lowest and highest of the values given to it; NaN and infinities are left out so that one
// bad value cannot blow the whole scale away.
struct TValueRange {
    double Lo = std::numeric_limits<double>::infinity();
    double Hi = -std::numeric_limits<double>::infinity();

    void Include(double AValue) {
        if (std::isfinite(AValue)) {
            Lo = std::min(Lo, AValue);
            Hi = std::max(Hi, AValue);
        }
    }
    // Every value of AValues at the displayed bars that it holds.
    void IncludeArray(const std::vector<double>& AValues, int AFirst, int ALast) {
        for (int i = AFirst; i <= ALast && i < static_cast<int>(AValues.size()); ++i) {
            Include(AValues[i]);
        }
    }
    bool Empty() const { return Lo > Hi; }
};

void SetRange(TChartPanel& APanel, double AMin, double AMax) {
    APanel.MinValue = AMin;
    APanel.MaxValue = AMax;
}

// Fewest and most grid lines a panel shows.
constexpr int FewestLines = 4;
constexpr int MostLines = 6;
// A value within this share of a step from a multiple counts as that multiple.
constexpr double StepTolerance = 1e-9;

// The first and last multiples of AStep within AMin .. AMax, as multipliers.
struct TMultiples {
    double First;
    double Last;

    int Count() const { return static_cast<int>(Last - First) + 1; }
};

TMultiples MultiplesIn(double AMin, double AMax, double AStep) {
    return {std::ceil(AMin / AStep - StepTolerance), std::floor(AMax / AStep + StepTolerance)};
}

// Round steps from the first at or above ARange down: 10^e, then 5, 2.5, 2 and 1 times 10^(e-1)...
std::vector<double> RoundStepsDown(double ARange) {
    static constexpr std::array<double, 4> Mantissas = {5, 2.5, 2, 1};
    const double top = std::ceil(std::log10(ARange));
    std::vector<double> steps = {std::pow(10.0, top)};
    // Four decades below the range's always reach a step that gives more than six lines.
    for (double exponent = top - 1; exponent >= top - 4; --exponent) {
        for (const double mantissa : Mantissas) {
            steps.push_back(mantissa * std::pow(10.0, exponent));
        }
    }
    return steps;
}

// Raises the top of APanel's range to the next multiples of its grid step until four lines fall
// in it (between a step that gives three lines and the next that gives seven). Upwards only:
// volumes stay from 0, and the room goes under the title line, never over the data.
void FitGrid(TChartPanel& APanel) {
    const double step = GridStep(APanel.MinValue, APanel.MaxValue);
    if (std::isnan(step)) {
        return;
    }
    const TMultiples multiples = MultiplesIn(APanel.MinValue, APanel.MaxValue, step);
    if (multiples.Count() < FewestLines) {
        APanel.MaxValue = (multiples.First + FewestLines - 1) * step;
    }
}

void ScalePrices(TChartPanel& APanel, const TChartScene& AScene, int ALabelHeight) {
    TValueRange range;
    const std::vector<TPriceBar>& bars = AScene.Series->Bars();
    for (int i = AScene.First; i <= AScene.Last; ++i) {
        range.Include(bars[i].Low);
        range.Include(bars[i].High);
    }
    // The nearest support and resistance stay in view even when the prices are far from them.
    for (const TPriceZone& zone : AScene.Zones) {
        if (zone.Rank == 1) {
            range.Include(zone.Bottom);
            range.Include(zone.Top);
        }
    }
    if (range.Empty()) {
        range = {0, 0};
    }
    const double pad = std::max((range.Hi - range.Lo) * 0.05, range.Hi * 0.001);
    SetRange(APanel, range.Lo - pad, range.Hi + pad);
    // On a small chart the margin is thinner than the title line, which would hide the highest
    // candles: the range grows until the highest lies on the first row below it.
    const int rows = APanel.Rect.Height() - 1;
    const int title = TitleLineRows(ALabelHeight) - 1;
    if (ALabelHeight > 0 && rows > title) {
        const double raised =
            APanel.MinValue + (range.Hi - APanel.MinValue) * rows / (rows - title);
        APanel.MaxValue = std::max(APanel.MaxValue, raised);
    }
}

void ScaleVolumes(TChartPanel& APanel, const TChartScene& AScene) {
    std::int64_t largest = 0;
    const std::vector<TPriceBar>& bars = AScene.Series->Bars();
    for (int i = AScene.First; i <= AScene.Last; ++i) {
        largest = std::max(largest, bars[i].Volume);
    }
    SetRange(APanel, 0, largest == 0 ? 1 : 1.1 * static_cast<double>(largest));
}

void ScaleMACD(TChartPanel& APanel, const TChartScene& AScene) {
    // Starting from 0 keeps the zero line in view.
    TValueRange range{0, 0};
    const TMACDResult& macd = AScene.Analysis->MACD();
    for (const std::vector<double>* values : {&macd.MACD, &macd.Signal, &macd.Histogram}) {
        range.IncludeArray(*values, AScene.First, AScene.Last);
    }
    if (range.Hi - range.Lo <= ZeroTolerance) {
        range = {-1, 1};
    }
    const double pad = (range.Hi - range.Lo) * 0.08;
    SetRange(APanel, range.Lo - pad, range.Hi + pad);
}

}  // namespace

double GridStep(double AMin, double AMax) {
    const double range = AMax - AMin;
    if (!std::isfinite(range) || range <= 0) {
        return NaN;
    }
    const std::vector<double> steps = RoundStepsDown(range);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const int lines = MultiplesIn(AMin, AMax, steps[k]).Count();
        if (lines >= FewestLines) {
            // Seven or more where the step before gave three at most: that one, widened.
            return lines <= MostLines || k == 0 ? steps[k] : steps[k - 1];
        }
    }
    return steps.back();
}

std::vector<double> GridValues(const TChartPanel& APanel) {
    const double step = GridStep(APanel.MinValue, APanel.MaxValue);
    std::vector<double> values;
    if (std::isnan(step)) {
        return values;
    }
    const TMultiples multiples = MultiplesIn(APanel.MinValue, APanel.MaxValue, step);
    for (double k = multiples.First; k <= multiples.Last; ++k) {
        // Adding 0 turns a -0 product into 0, which is written without a sign.
        values.push_back(k * step + 0.0);
    }
    return values;
}

TTimeAxis TimeAxisOf(const TChartLayout& ALayout, const TChartScene& AScene) {
    return {ALayout.Plot.Left, ALayout.Plot.Width(), AScene.First, AScene.VisibleCount()};
}

void SetPanelTitles(TChartLayout& ALayout, const TChartScene& AScene) {
    ALayout.Panel(TPanelKind::pkPrice).Title = Format(
        "%s - quotidien, 1 an - couleur : sens de la seance, intensite : volume / moyenne "
        "%d seances",
        AScene.Series->Symbol(), AScene.Colorizer->Period());
    ALayout.Panel(TPanelKind::pkVolume).Title = "Volume";
    ALayout.Panel(TPanelKind::pkMACD).Title = AScene.Analysis->MACDParams().ToString();
    ALayout.Panel(TPanelKind::pkRSI).Title = Format("RSI(%d)", AScene.Analysis->RSIPeriod());
}

int TitleLineRows(int ALabelHeight) {
    return ALabelHeight + 4;
}

void ComputeScales(TChartLayout& ALayout, const TChartScene& AScene, int ALabelHeight) {
    ScalePrices(ALayout.Panel(TPanelKind::pkPrice), AScene, ALabelHeight);
    ScaleVolumes(ALayout.Panel(TPanelKind::pkVolume), AScene);
    ScaleMACD(ALayout.Panel(TPanelKind::pkMACD), AScene);
    SetRange(ALayout.Panel(TPanelKind::pkRSI), 0, 100);
    for (TChartPanel& panel : ALayout.Panels) {
        FitGrid(panel);
    }
}

TChartLayout BuildChartLayout(const TChartScene& AScene, int AWidth, int AHeight,
                              int ALabelHeight) {
    TChartLayout layout = LayoutPanels(AWidth, AHeight);
    SetPanelTitles(layout, AScene);
    ComputeScales(layout, AScene, ALabelHeight);
    return layout;
}

}  // namespace cotalys
