/*
 * Paints a fixed-size picture of one finished render and writes it as a PNG. paintPicture clears
 * an RGB image, then fills the fixed rectangles that RenderPicture defines: a title with details,
 * the whole-file wave, the processor's curve view, and a panel of summary figures. Labels come
 * from BilingualText in the current interface language. The details and the curve read the
 * processor's current parameters, so it must still hold the render's settings when this runs.
 * writePicture encodes in memory first and returns an error text, or an empty string.
 */
#include "RenderPicture.h"

#include "Measurements.h"
#include "ProcessorSettings.h"
#include "TemporaryOutput.h"
#include "WholeFileWave.h"

#include "dsp/Decibels.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "state/Settings.h"
#include "ui/BilingualText.h"
#include "ui/CurveView.h"
#include "ui/Fonts.h"
#include "ui/NumberFormat.h"
#include "ui/Palette.h"
#include "ui/PanelTexts.h"

#include <cmath>

namespace vorn
{
namespace
{
// The figure rows fit the panel: the panel reduced by 12 and 6 is 228 px high, and the six rows of
// 37 take 222.
constexpr float titleFontHeight = 15.0f;
constexpr float detailFontHeight = 12.0f;
constexpr float captionFontHeight = 10.0f;
constexpr float valueFontHeight = 15.0f;
constexpr int figuresInset = 12;
constexpr int figureRowHeight = 37;
constexpr int captionHeight = 13;

// A level in dB or LUFS as the summary gives it (two decimals), with the interface's minus sign.
juce::String levelText (double db, bool showPlus)
{
    // A value that is not finite shows the interface's minus-infinity text instead of a number.
    return std::isfinite (db) ? formatNumber (db, 2, showPlus) : minusInfinityText();
}

void paintTitle (juce::Graphics& g, VornAudioProcessor& processor, const RenderResult& result, const JobPlan& job)
{
    auto area = RenderPicture::titleArea.toFloat();
    juce::String title = job.output.getFileName() + BilingualText { "  (de ", "  (from " }.current() + job.input.getFileName() + ")";
    if (result.bypass)
        title << BilingualText { "  ·  BYPASS: la salida es la entrada sin cambios", "  ·  BYPASS: the output is the input unchanged" }.current();
    else if (result.delta)
        title << BilingualText { "  ·  DELTA: la salida es solo lo cortado", "  ·  DELTA: the output is only what was cut" }.current();
    // Blue marks an output that is not the processed signal (bypass or DELTA).
    g.setColour (result.bypass || result.delta ? Palette::blue : Palette::text);
    g.setFont (boldFont (titleFontHeight));
    // The title uses the top 22 px of the 40 px area, and the details line is centred in the 18 px
    // that remain.
    g.drawText (title, area.removeFromTop (22.0f), juce::Justification::bottomLeft, true);

    const auto& parameters = processor.params();
    const juce::StringArray details {
        juce::String (result.sampleRate, 0) + " Hz " + (result.channels == 1 ? "mono" : BilingualText { "estéreo", "stereo" }.current()),
        formatNumber (result.seconds(), 2, false) + " s",
        PanelTexts::modeFace (parameters.clipMode()).current(),
        PanelTexts::softnessCaption.current() + " " + formatNumber (parameters.softness.get(), 0, false) + " %",
        PanelTexts::gainCaption.current() + " " + formatNumber (parameters.gain.get(), 1, true) + " dB",
        ProcessorSettings::describeQuality (processor, isEnglish()),
    };
    g.setColour (Palette::textDim);
    g.setFont (regularFont (detailFontHeight));
    g.drawText (details.joinIntoString (juce::String::fromUTF8 ("  ·  ")), area, juce::Justification::centredLeft, true);
}

void paintFigures (juce::Graphics& g, const RenderResult& result)
{
    const auto panel = RenderPicture::figuresArea;
    g.setColour (Palette::panel);
    g.fillRoundedRectangle (panel.toFloat(), Palette::cornerSize);

    // The ceiling as a linear gain, to compare with the true peak. The 1.0001 factor (about 0.0009
    // dB) keeps a peak that sits on the ceiling from turning red.
    const double ceiling = decibelsToGain (result.ceilingDb);
    const auto gained = result.loudnessGained();
    struct Figure
    {
        juce::String caption, value;
        juce::Colour colour;
    };
    const Figure figures[] = {
        { BilingualText { "TRUE PEAK DE LA ENTRADA", "INPUT TRUE PEAK" }.current(), levelText (levelDb (result.inputTruePeak), true) + " dBTP",
          result.inputTruePeak > 1.0 ? Palette::red : Palette::text },
        { BilingualText { "TRUE PEAK DE LA SALIDA", "OUTPUT TRUE PEAK" }.current(), levelText (levelDb (result.outputTruePeak), true) + " dBTP",
          result.outputTruePeak > ceiling * 1.0001 ? Palette::red : Palette::grey },
        { BilingualText { "SONORIDAD: ENTRADA → SALIDA", "LOUDNESS: INPUT → OUTPUT" }.current(),
          levelText (result.inputLoudness, false) + juce::String::fromUTF8 (" → ") + levelText (result.outputLoudness, false) + " LUFS"
              + (std::isfinite (gained) ? "  (" + formatNumber (gained, 2, true) + " LU)" : juce::String()),
          Palette::text },
        { PanelTexts::ceilingCaption.current(), formatNumber (result.ceilingDb, 2, false) + " dB", Palette::blue },
        { BilingualText { "RECORTE MÁXIMO", "LARGEST CUT" }.current(), formatNumber (result.largestCutDb > 0.0f ? -result.largestCutDb : 0.0, 2, false) + " dB",
          result.largestCutDb > 0.0f ? Palette::blue : Palette::textDim },
        { BilingualText { "LATENCIA COMPENSADA", "LATENCY COMPENSATED" }.current(),
          juce::String (result.latency) + BilingualText { " muestras  (", " samples  (" }.current() + formatNumber (result.latencyMs(), 2, false) + " ms)", Palette::text },
    };

    auto rows = panel.reduced (figuresInset, figuresInset / 2);
    for (const auto& figure : figures)
    {
        auto row = rows.removeFromTop (figureRowHeight);
        g.setColour (Palette::textDim);
        g.setFont (boldFont (captionFontHeight));
        g.drawText (figure.caption, row.removeFromTop (captionHeight), juce::Justification::bottomLeft, true);
        g.setColour (figure.colour);
        g.setFont (regularFont (valueFontHeight));
        g.drawText (figure.value, row, juce::Justification::centredLeft, true);
    }
}

void paintCurve (juce::Graphics& g, VornAudioProcessor& processor, const RenderResult& result)
{
    // The editor's curve view is painted off-screen. It is sized to curveArea, drawn with the
    // origin moved there, and the saved state puts the origin back for the later painting. The
    // input's true peak sets its dot.
    CurveView curve (processor);
    curve.inputPeak = static_cast<float> (result.inputTruePeak);
    const auto area = RenderPicture::curveArea;
    curve.setSize (area.getWidth(), area.getHeight());
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (area.getPosition());
    curve.paintEntireComponent (g, false);
}

juce::Image paintPicture (VornAudioProcessor& processor, const RenderResult& result, const JobPlan& job)
{
    // Clearing the image is not enough on its own; fillAll paints the background colour over every
    // pixel.
    juce::Image image (juce::Image::RGB, RenderPicture::width, RenderPicture::height, true);
    juce::Graphics g (image);
    g.fillAll (Palette::background);
    paintTitle (g, processor, result, job);
    WholeFileWave::paint (g, RenderPicture::waveArea, result);
    paintCurve (g, processor, result);
    paintFigures (g, result);
    return image;
}
} // namespace

juce::String writePicture (VornAudioProcessor& processor, const RenderResult& result, const JobPlan& job)
{
    juce::MemoryOutputStream encoded;
    // Encoding happens fully in memory, so a failed encode writes nothing at all.
    if (! juce::PNGImageFormat().writeImageToStream (paintPicture (processor, result, job), encoded))
        return "the PNG could not be encoded";
    TemporaryOutput temporary (job.picture);
    // The bytes go to a temporary file first, then replace the target. Either failure gives the
    // picture's path together with TemporaryOutput's own error.
    if (! temporary.write (encoded.getData(), encoded.getDataSize()) || ! temporary.replaceTarget())
        return job.picture.getFullPathName() + " could not be written: " + temporary.getError();
    return {};
}
} // namespace vorn
