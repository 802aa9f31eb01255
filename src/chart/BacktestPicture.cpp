/*
 * Draws a backtest's figures as one picture of three panels: paired bars per year, each setting's
 * difference to the reference with its interval, and two histograms of the +20-session results.
 * BacktestPanelsOf fixes the panel rectangles from the picture size alone. DrawYears and
 * YearBarPlaces both rebuild the same year scale through YearPanel, so the exported bar places
 * match the drawn bars. DrawBacktestPicture draws the frame and title, then the years, settings
 * and results panels. RenderBacktestImage paints onto a fresh image, and SaveBacktestToPng encodes
 * that image and writes the file. Each text call sets its font size first, because the canvas
 * keeps the last size set.
 */
#include "chart/BacktestPicture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "chart/ChartCanvas.h"
#include "chart/PictureKit.h"
#include "core/Core.h"

namespace cotalys {

namespace {

namespace palette = chart_palette;
using picture::AxisSteps;
using picture::BetweenPanels;
using picture::BottomAxisHeight;
using picture::DrawLegend;
using picture::DrawPanelHeader;
using picture::HeaderHeight;
using picture::Margin;
using picture::Percent;
using picture::PlotOf;
using picture::RoundScale;
using picture::RoundStep;
using picture::TitleHeight;
using picture::TValueScale;

// Room under the yearly bars for the year and the signal count, under the other plots for their
// value labels.
constexpr int YearAxisHeight = 42;
// Room for the title line under the conclusion's headline.
constexpr int SubtitleHeight = 12;
// Share of a year's slot the two bars fill.
constexpr double PairShare = 0.6;
// Bins the histograms aim at, and the share of the results left out at each end of their range
// (they fall into the end bins).
constexpr int HistogramBins = 24;
// The histogram range runs from the 1 % quantile to the 99 % quantile of the pooled results.
// Values outside it are clamped into the end bins.
constexpr double HistogramTail = 0.01;

// Verdict colours, used by VerdictColor for both a row's interval and its verdict text.
const TColor Better = palette::CompleteSignal;
const TColor Worse = palette::HistogramDownStrong;
const TColor Undecided = palette::Label;
const TColor TooFew = palette::Crosshair;

// A percentage printed to a step of 0.1.
std::string Percent1(double AValue) {
    return Percent(AValue, 0.1);
}

// The pixel column of AValue across APlot for the scale ALow .. AHigh.
int ValueToX(const TPixelRect& APlot, double ALow, double AHigh, double AValue) {
    // Maps ALow to APlot.Left and AHigh to Left + Width - 1. For example, Left 100, width 201 and
    // the scale -10..10 put 0 at 100 + round(0.5 * 200) = 200.
    return APlot.Left + RoundPixel((AValue - ALow) / (AHigh - ALow) * (APlot.Width() - 1));
}

// Returns NaN for an empty list rather than dividing by zero.
double MeanOf(const std::vector<double>& AValues) {
    if (AValues.empty()) {
        return NaN;
    }
    double sum = 0;
    for (const double value : AValues) {
        sum += value;
    }
    return sum / static_cast<double>(AValues.size());
}

// Low and high start at 0, so the scale always contains the zero line. Non-finite means, from
// years without a result, are ignored. Means of -3 and 5 give RoundScale over -3..5.
TValueScale YearScale(const TBacktestFigures& AFigures) {
    double low = 0;
    double high = 0;
    for (const TYearFigures& year : AFigures.Years) {
        for (const double mean : {year.SettingMean20, year.ReferenceMean20}) {
            if (std::isfinite(mean)) {
                low = std::min(low, mean);
                high = std::max(high, mean);
            }
        }
    }
    return RoundScale(low, high, AxisSteps);
}

// Both DrawYears and YearBarPlaces call this, so the grid and the bars share one scale and one
// plot. YearAxisHeight is kept free below the plot for the labels.
TChartPanel YearPanel(const TBacktestFigures& AFigures, int AWidth, int AHeight) {
    const TValueScale scale = YearScale(AFigures);
    return {PlotOf(BacktestPanelsOf(AWidth, AHeight).Years, YearAxisHeight), scale.Low, scale.High,
            ""};
}

// The bar from the zero line to AValue, AWidth pixels wide from ALeft.
TPixelRect BarOf(const TChartPanel& APanel, int ALeft, int AWidth, double AValue) {
    // An unmeasured value gives an empty rectangle, so no bar is drawn for it.
    if (!std::isfinite(AValue)) {
        return {};
    }
    const int zero = APanel.ValueToY(0);
    const int top = APanel.ValueToY(AValue);
    // The min and max let negative values hang below the zero line. The +1 makes the bar reach the
    // lower of its two rows, so a value of exactly zero still fills one row.
    return {ALeft, std::min(zero, top), ALeft + AWidth, std::max(zero, top) + 1};
}

// Grid lines and percent labels of AScale over APanel's plot, and the zero line.
void DrawHorizontalGrid(TChartCanvas& ACanvas, const TChartPanel& APanel,
                        const TValueScale& AScale) {
    // Labels are printed to the scale's own step, then the zero line is drawn solid over the grid.
    picture::DrawHorizontalGrid(ACanvas, APanel, AScale,
                                [&](double AValue) { return Percent(AValue, AScale.Step); });
    const int zero = APanel.ValueToY(0);
    ACanvas.Line(APanel.Rect.Left, zero, APanel.Rect.Right, zero, palette::Label,
                 TLineStyle::lsSolid);
}

// Grid lines and value labels of AScale across APlot (values along the bottom).
void DrawVerticalGrid(TChartCanvas& ACanvas, const TPixelRect& APlot, const TValueScale& AScale,
                      int AEvery) {
    ACanvas.SetFontSize(8);
    // Draws every AEvery-th tick from Low, each label centred under its line, 4 pixels below the
    // plot.
    for (int i = 0; i <= AScale.Count(); i += AEvery) {
        const double value = AScale.Tick(i);
        const int x = ValueToX(APlot, AScale.Low, AScale.High, value);
        ACanvas.Line(x, APlot.Top, x, APlot.Bottom, palette::Grid, TLineStyle::lsSolid);
        const std::string text = Percent(value, AScale.Step);
        ACanvas.TextOut(x - ACanvas.TextWidth(text) / 2, APlot.Bottom + 4, text, palette::Label);
    }
}

void DrawYears(TChartCanvas& ACanvas, const TBacktestFigures& AFigures, int AWidth, int AHeight) {
    const TPixelRect panelRect = BacktestPanelsOf(AWidth, AHeight).Years;
    DrawPanelHeader(ACanvas, panelRect, "Resultat moyen a +20 seances par annee (sans stop)",
                    {{BacktestSettingColor, "Reglage " + AFigures.SettingName},
                     {BacktestReferenceColor, "Reference"}});
    const TChartPanel panel = YearPanel(AFigures, AWidth, AHeight);
    DrawHorizontalGrid(ACanvas, panel, YearScale(AFigures));
    const std::vector<TYearBars> bars = YearBarPlaces(AFigures, AWidth, AHeight);
    // The same slot width that YearBarPlaces uses. The max with 1 avoids a division by zero when
    // there are no years; the loop then draws nothing.
    const int slot = panel.Rect.Width() / std::max<int>(1, static_cast<int>(bars.size()));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        ACanvas.FillRect(bars[i].Setting, BacktestSettingColor);
        ACanvas.FillRect(bars[i].Reference, BacktestReferenceColor);
        // Index i matches the bars because YearBarPlaces makes one entry per year in AFigures'
        // order.
        const TYearFigures& year = AFigures.Years[i];
        const int left = panel.Rect.Left + static_cast<int>(i) * slot;
        const int top = panel.Rect.Bottom + 4;
        ACanvas.SetFontSize(9);
        // The year takes an 18-pixel row and the signal count the next 16. From Bottom + 4 that
        // ends 38 pixels down, inside YearAxisHeight.
        ACanvas.TextInRect({left, top, left + slot, top + 18}, std::to_string(year.Year),
                           palette::HoverText, TTextPlacement::tpCentred);
        ACanvas.SetFontSize(8);
        ACanvas.TextInRect({left, top + 18, left + slot, top + 34},
                           Format("%d signal(aux)", year.SettingSignals), palette::Label,
                           TTextPlacement::tpCentred);
    }
    // The zero line over the bars' ends.
    const int zero = panel.ValueToY(0);
    // Drawn after the bars so that bars ending on the zero line do not hide it.
    ACanvas.Line(panel.Rect.Left, zero, panel.Rect.Right, zero, palette::Label,
                 TLineStyle::lsSolid);
}

// cvUndecided breaks out of the switch, as would any value the switch does not list, and gets the
// Undecided colour.
TColor VerdictColor(TConfidenceVerdict AVerdict) {
    switch (AVerdict) {
        case TConfidenceVerdict::cvBetter:
            return Better;
        case TConfidenceVerdict::cvWorse:
            return Worse;
        case TConfidenceVerdict::cvTooFew:
            return TooFew;
        case TConfidenceVerdict::cvUndecided:
            break;
    }
    return Undecided;
}

void DrawSettings(TChartCanvas& ACanvas, const TBacktestFigures& AFigures, int AWidth,
                  int AHeight) {
    const TPixelRect panel = BacktestPanelsOf(AWidth, AHeight).Settings;
    DrawPanelHeader(ACanvas, panel,
                    "Ecart a la reference a +20 seances, IC 95 % (reechantillonnage par mois)", {});
    const std::vector<TConfidenceRow>& rows = AFigures.Confidence;
    if (rows.empty()) {
        ACanvas.SetFontSize(9);
        ACanvas.TextInRect(PlotOf(panel, BottomAxisHeight), "Aucun reglage compare", palette::Label,
                           TTextPlacement::tpCentred);
        return;
    }
    ACanvas.SetFontSize(9);
    int nameWidth = 0;
    int verdictWidth = 0;
    // The verdict column is sized on every verdict's text, not only those present, so the plot's
    // width does not depend on which verdicts occur.
    for (const TConfidenceVerdict verdict : ConfidenceVerdicts) {
        verdictWidth = std::max(verdictWidth, ACanvas.TextWidth(VerdictText(verdict)));
    }
    for (const TConfidenceRow& row : rows) {
        nameWidth =
            std::max(nameWidth, ACanvas.TextWidth(Format("%s (%d)", row.Name, row.Signals)));
    }
    // The name column gets 24 pixels of padding but never more than two fifths of the panel's
    // width.
    nameWidth = std::min(nameWidth + 24, panel.Width() * 2 / 5);
    verdictWidth += 16;
    const TPixelRect plot = {panel.Left + nameWidth, panel.Top + HeaderHeight,
                             panel.Right - verdictWidth, panel.Bottom - BottomAxisHeight};
    // The scale starts from 0 so the vertical zero line always falls inside it. Non-finite bounds
    // and differences are ignored.
    double low = 0;
    double high = 0;
    for (const TConfidenceRow& row : rows) {
        for (const double value : {row.Low20, row.High20, row.Diff20}) {
            if (std::isfinite(value)) {
                low = std::min(low, value);
                high = std::max(high, value);
            }
        }
    }
    const TValueScale scale = RoundScale(low, high, AxisSteps);
    DrawVerticalGrid(ACanvas, plot, scale, 1);
    const int zero = ValueToX(plot, scale.Low, scale.High, 0);
    ACanvas.Line(zero, plot.Top, zero, plot.Bottom, palette::Label, TLineStyle::lsSolid);
    // Integer division, so the pixels left over fall below the last row.
    const int rowHeight = plot.Height() / static_cast<int>(rows.size());
    const auto x = [&](double AValue) { return ValueToX(plot, scale.Low, scale.High, AValue); };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TConfidenceRow& row = rows[i];
        const int top = plot.Top + static_cast<int>(i) * rowHeight;
        const int y = top + rowHeight / 2;
        const TColor color = VerdictColor(row.Verdict);
        ACanvas.SetFontSize(9);
        ACanvas.TextInRect({panel.Left + 8, top, plot.Left - 4, top + rowHeight},
                           Format("%s (%d)", row.Name, row.Signals), palette::HoverText,
                           TTextPlacement::tpMiddleLeft);
        ACanvas.TextInRect({plot.Right + 10, top, panel.Right - 4, top + rowHeight},
                           VerdictText(row.Verdict), color, TTextPlacement::tpMiddleLeft);
        // The interval is drawn only when both ends are finite: a 2-pixel line with a 13-pixel
        // tick at each end.
        if (std::isfinite(row.Low20) && std::isfinite(row.High20)) {
            const int left = x(row.Low20);
            const int right = x(row.High20);
            ACanvas.FillRect({left, y - 1, right + 1, y + 1}, color);
            ACanvas.FillRect({left, y - 6, left + 2, y + 7}, color);
            ACanvas.FillRect({right - 1, y - 6, right + 1, y + 7}, color);
        }
        // The difference itself is a 9-by-9 square centred on its column.
        if (std::isfinite(row.Diff20)) {
            const int centre = x(row.Diff20);
            ACanvas.FillRect({centre - 4, y - 4, centre + 5, y + 5}, color);
        }
    }
}

// Bin of AValue among ACount bins of AWidth from ALow; values beyond go to the end bins.
int BinOf(double AValue, double ALow, double AWidth, int ACount) {
    // Floors, then clamps. With ALow -10, width 2 and 5 bins, the value 3.5 gives floor(6.75) = 6,
    // clamped to 4, and -12 gives -1, clamped to 0.
    const auto bin = static_cast<int>(std::floor((AValue - ALow) / AWidth));
    return std::clamp(bin, 0, ACount - 1);
}

// The share of AValues in each of ACount bins, in percent.
std::vector<double> BinShares(const std::vector<double>& AValues, double ALow, double AWidth,
                              int ACount) {
    // Counts the values per bin, then turns each count into a percent of AValues' size. An empty
    // AValues leaves every share at 0.
    std::vector<double> shares(static_cast<std::size_t>(ACount), 0.0);
    for (const double value : AValues) {
        shares[static_cast<std::size_t>(BinOf(value, ALow, AWidth, ACount))] += 1;
    }
    for (double& share : shares) {
        share = AValues.empty() ? 0 : share * 100 / static_cast<double>(AValues.size());
    }
    return shares;
}

// The value of AValues sorted with a share AShare below it.
double QuantileOf(std::vector<double> AValues, double AShare) {
    // Takes position floor(AShare * (n - 1)) in sorted order through nth_element on its own copy.
    // With n = 201 and 0.01, that is position 2.
    const auto at = static_cast<std::size_t>(AShare * static_cast<double>(AValues.size() - 1));
    std::nth_element(AValues.begin(), AValues.begin() + static_cast<std::ptrdiff_t>(at),
                     AValues.end());
    return AValues[at];
}

void DrawResults(TChartCanvas& ACanvas, const TBacktestFigures& AFigures, int AWidth, int AHeight) {
    const TPixelRect panel = BacktestPanelsOf(AWidth, AHeight).Results;
    const std::vector<double>& setting = AFigures.SettingResults20;
    const std::vector<double>& reference = AFigures.ReferenceResults20;
    DrawPanelHeader(ACanvas, panel,
                    "Repartition des resultats a +20 seances (en % de chaque ensemble)", {});
    const TPixelRect plot = PlotOf(panel, BottomAxisHeight);
    // Setting and reference results are pooled, so both histograms use the same bins.
    std::vector<double> all = setting;
    all.insert(all.end(), reference.begin(), reference.end());
    if (all.empty()) {
        ACanvas.SetFontSize(9);
        ACanvas.TextInRect(plot, "Aucun resultat mesure", palette::Label,
                           TTextPlacement::tpCentred);
        return;
    }
    // Round bins over the bulk of the results, the extremes in the end bins.
    const double low = QuantileOf(all, HistogramTail);
    const double high = QuantileOf(all, 1 - HistogramTail);
    // The step is rounded over a range of at least 1, aiming at HistogramBins bins.
    const double width = RoundStep(std::max(high - low, 1.0), HistogramBins);
    // The first edge is the multiple of the step at or below low, so edges fall on round values.
    // If the step is 1 with low -7.3 and high 9.1, then first is -8 and count is ceil(17.1) = 18.
    const double first = std::floor(low / width) * width;
    const int count = std::max(1, static_cast<int>(std::ceil((high - first) / width)));
    const std::vector<double> settingShares = BinShares(setting, first, width, count);
    const std::vector<double> referenceShares = BinShares(reference, first, width, count);
    // Both share vectors hold count (at least 1) entries, so max_element has something to read.
    // The taller histogram sets the scale.
    const double top = std::max(*std::max_element(settingShares.begin(), settingShares.end()),
                                *std::max_element(referenceShares.begin(), referenceShares.end()));
    const TValueScale shareScale = RoundScale(0, top, AxisSteps);
    const TChartPanel shares = {plot, shareScale.Low, shareScale.High, ""};
    DrawHorizontalGrid(ACanvas, shares, shareScale);
    // Bin edges along the bottom, one label every few bins so they never touch.
    const TValueScale binScale = {first, first + count * width, width};
    ACanvas.SetFontSize(8);
    // Label width is measured on a sample value at the bin step, plus an 8-pixel gap. With 40
    // pixels, 24 bins and a 600-pixel plot, every = 40 * 24 / 600 + 1 = 2.
    const int labelWidth = ACanvas.TextWidth(Percent(-88, width)) + 8;
    const int every = std::max(1, labelWidth * count / std::max(1, plot.Width()) + 1);
    DrawVerticalGrid(ACanvas, plot, binScale, every);
    for (int bin = 0; bin < count; ++bin) {
        const int left = ValueToX(plot, binScale.Low, binScale.High, first + bin * width);
        const int right = ValueToX(plot, binScale.Low, binScale.High, first + (bin + 1) * width);
        const int middle = (left + right) / 2;
        const auto i = static_cast<std::size_t>(bin);
        // An empty bin shows no bar rather than a line along the base.
        if (settingShares[i] > 0) {
            // The setting takes the bin's left half and the reference its right half, each with a
            // one-pixel gap.
            ACanvas.FillRect(BarOf(shares, left + 1, middle - left - 1, settingShares[i]),
                             BacktestSettingColor);
        }
        if (referenceShares[i] > 0) {
            ACanvas.FillRect(BarOf(shares, middle, right - middle - 1, referenceShares[i]),
                             BacktestReferenceColor);
        }
    }
    // The legend on a white box in the plot's top right corner, where the tails leave room.
    const std::string settingText = SettingHistogramLegend(AFigures);
    const std::string referenceText =
        Format("Reference : %d seances, moyenne %s", static_cast<int>(reference.size()),
               Percent1(MeanOf(reference)));
    ACanvas.SetFontSize(9);
    const int boxWidth =
        std::max(ACanvas.TextWidth(settingText), ACanvas.TextWidth(referenceText)) + 40;
    // A 44-pixel box behind the two legend lines drawn at +6 and +26. It is 40 pixels wider than
    // the longer text, leaving room for the colour mark.
    ACanvas.FillRect({plot.Right - boxWidth, plot.Top + 2, plot.Right - 2, plot.Top + 46},
                     palette::Background);
    DrawLegend(ACanvas, plot.Right - 8, plot.Top + 6, {{BacktestSettingColor, settingText}});
    DrawLegend(ACanvas, plot.Right - 8, plot.Top + 26, {{BacktestReferenceColor, referenceText}});
    // The dashed zero line is drawn only when zero lies strictly inside the bins' range.
    if (first < 0 && binScale.High > 0) {
        const int zero = ValueToX(plot, binScale.Low, binScale.High, 0);
        ACanvas.Line(zero, plot.Top, zero, plot.Bottom, palette::Label, TLineStyle::lsDashed);
    }
}

}  // namespace

// The extra count is the confidence row's Signals minus the results drawn, taken from the row
// named like the setting. For example, 1206 counted and 1179 drawn add "(27 autres ...)"; a
// difference of zero or less adds nothing.
std::string SettingHistogramLegend(const TBacktestFigures& AFigures) {
    const std::vector<double>& drawn = AFigures.SettingResults20;
    std::string text = Format("Reglage : %d signaux, moyenne %s", static_cast<int>(drawn.size()),
                              Percent1(MeanOf(drawn)));
    for (const TConfidenceRow& row : AFigures.Confidence) {
        const int unknown = row.Signals - static_cast<int>(drawn.size());
        if (row.Name == AFigures.SettingName && unknown > 0) {
            text += Format(" (%d autres sans resultat a +20 s. connu)", unknown);
        }
    }
    return text;
}

TBacktestPanels BacktestPanelsOf(int AWidth, int AHeight) {
    // The title band takes Margin + TitleHeight + SubtitleHeight. The years get 45 % of the
    // remaining height, less the gaps. The bottom row is split with 55 % of the inner width going
    // to the settings, then a BetweenPanels gap before the results.
    const int top = Margin + TitleHeight + SubtitleHeight;
    const int usable = AHeight - top - Margin - BetweenPanels;
    TBacktestPanels panels;
    panels.Years = {Margin, top, AWidth - Margin, top + usable * 45 / 100};
    const int bottomTop = panels.Years.Bottom + BetweenPanels;
    const int split = Margin + (AWidth - 2 * Margin - BetweenPanels) * 55 / 100;
    panels.Settings = {Margin, bottomTop, split, AHeight - Margin};
    panels.Results = {split + BetweenPanels, bottomTop, AWidth - Margin, AHeight - Margin};
    return panels;
}

// Each year gets an equal slot. The pair fills PairShare of it, half each, with the setting left
// of the slot's centre and the reference right of it. A slot of 100 pixels gives two 30-pixel
// bars.
std::vector<TYearBars> YearBarPlaces(const TBacktestFigures& AFigures, int AWidth, int AHeight) {
    const TChartPanel panel = YearPanel(AFigures, AWidth, AHeight);
    const int count = static_cast<int>(AFigures.Years.size());
    std::vector<TYearBars> places;
    if (count == 0) {
        return places;
    }
    const int slot = panel.Rect.Width() / count;
    const int barWidth = std::max(1, static_cast<int>(slot * PairShare) / 2);
    for (int i = 0; i < count; ++i) {
        const TYearFigures& year = AFigures.Years[static_cast<std::size_t>(i)];
        const int centre = panel.Rect.Left + i * slot + slot / 2;
        places.push_back({BarOf(panel, centre - barWidth, barWidth, year.SettingMean20),
                          BarOf(panel, centre, barWidth, year.ReferenceMean20)});
    }
    return places;
}

void DrawBacktestPicture(QPainter& APainter, const TBacktestFigures& AFigures, int AWidth,
                         int AHeight, const QFont& AFont) {
    // save and restore keep the canvas's pen, font and similar changes from reaching the caller's
    // painter.
    APainter.save();
    TChartCanvas canvas(APainter, AFont);
    const bool concluded = !AFigures.Conclusion.empty();
    // The panels are drawn only when the frame call returns true. The empty-figures message is
    // passed only for figures with nothing to show.
    if (picture::DrawPictureFrame(canvas, AWidth, AHeight,
                                  concluded ? AFigures.Conclusion : AFigures.Title,
                                  AFigures.Empty() ? "Aucun resultat de backtest a montrer" : "")) {
        // The title line sits under the conclusion, in the band that BacktestPanelsOf keeps above
        // the panels.
        if (concluded) {
            canvas.SetFontSize(9);
            canvas.TextInRect({Margin, Margin + TitleHeight - 8, AWidth - Margin,
                               Margin + TitleHeight + SubtitleHeight},
                              AFigures.Title, palette::Label, TTextPlacement::tpTopLeft);
        }
        DrawYears(canvas, AFigures, AWidth, AHeight);
        DrawSettings(canvas, AFigures, AWidth, AHeight);
        DrawResults(canvas, AFigures, AWidth, AHeight);
    }
    APainter.restore();
}

QImage RenderBacktestImage(const TBacktestFigures& AFigures, int AWidth, int AHeight,
                           const QFont& AFont) {
    QImage image = BlankPngImage(AWidth, AHeight);
    QPainter painter(&image);
    DrawBacktestPicture(painter, AFigures, AWidth, AHeight, AFont);
    return image;
}

void SaveBacktestToPng(const TBacktestFigures& AFigures, const std::string& AFileName, int AWidth,
                       int AHeight, const QFont& AFont) {
    const std::string png = EncodePng(RenderBacktestImage(AFigures, AWidth, AHeight, AFont));
    // The PNG bytes are written whole through WriteFileAtomically.
    WriteFileAtomically(std::filesystem::path(AFileName), png);
}

}  // namespace cotalys
