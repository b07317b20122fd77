#include "RenderPicture.h"
#include "TemporaryOutput.h"

#include "ProcessorSettings.h"

#include "dsp/ParameterIds.h"
#include "dsp/PluginProcessor.h"
#include "ui/CurveView.h"
#include "ui/Fonts.h"
#include "ui/NumberFormat.h"
#include "ui/PanelTexts.h"
#include "ui/Palette.h"
#include "ui/WaveView.h"

#include <cmath>

namespace
{
constexpr float cornerSize = 3.0f;
constexpr float titleFontHeight = 15.0f;
constexpr float detailFontHeight = 12.0f;
constexpr float captionFontHeight = 10.0f;
constexpr float valueFontHeight = 16.0f;
constexpr int figuresInset = 12;
constexpr int figureRowHeight = 40;
constexpr int captionHeight = 14;

// The whole file over exactly the entries the wave view's columns take in: entry j pools the
// file's entries that fall on it (a short file's entries repeat; a long file's are pooled), so the
// first column is the file's start and the last its end.
std::unique_ptr<WaveHistory> wholeFileHistory (const std::vector<PeakHistoryEntry>& entries, float plotWidth)
{
    auto history = std::make_unique<WaveHistory>();
    if (entries.empty())
        return history;

    WaveHistory full;
    full.count = WaveHistory::capacity;
    const WaveColumns columns (full, RenderPicture::waveViewSeconds, plotWidth);
    const auto wanted = static_cast<size_t> (juce::jmin (WaveHistory::capacity, columns.count * columns.step));
    const size_t available = entries.size();

    for (size_t j = 0; j < wanted; ++j)
    {
        const size_t first = j * available / wanted;
        const size_t end = juce::jmax (first + 1, (j + 1) * available / wanted);
        PeakHistoryEntry pooled;
        for (size_t i = first; i < end; ++i)
        {
            pooled.inMax = juce::jmax (pooled.inMax, entries[i].inMax);
            pooled.inMin = juce::jmin (pooled.inMin, entries[i].inMin);
            pooled.outMax = juce::jmax (pooled.outMax, entries[i].outMax);
            pooled.outMin = juce::jmin (pooled.outMin, entries[i].outMin);
        }
        history->append (pooled);
    }
    return history;
}

juce::String decibelText (float magnitude, int decimals)
{
    return magnitude > 0.0f ? formatNumber (20.0 * std::log10 (static_cast<double> (magnitude)), decimals, true)
                            : minusInfinityText();
}

void paintTitle (juce::Graphics& g, VornAudioProcessor& processor, const RenderResult& result, const JobPlan& job)
{
    const auto area = RenderPicture::titleArea.toFloat();
    g.setColour (Palette::text);
    g.setFont (boldFont (titleFontHeight));
    g.drawText (job.output.getFileName(), area, juce::Justification::centredLeft, true);

    const bool english = isEnglish();
    const int mode = juce::jlimit (0, static_cast<int> (std::size (PanelTexts::modeFaces)) - 1,
                                   static_cast<int> (ProcessorSettings::parameterValue (processor, ParameterIds::mode)));
    const juce::String separator = juce::String::fromUTF8 ("  ·  ");
    const juce::StringArray details {
        juce::String (result.sampleRate, 0) + " Hz " + (result.channels == 1 ? "mono" : (english ? "stereo" : juce::String::fromUTF8 ("estéreo"))),
        formatNumber (static_cast<double> (result.length) / result.sampleRate, 2, false) + " s",
        PanelTexts::modeFaces[mode].current(),
        PanelTexts::ceilingCaption.current() + " " + formatNumber (ProcessorSettings::parameterValue (processor, ParameterIds::ceiling), 1, false) + " dB",
        PanelTexts::softnessCaption.current() + " " + formatNumber (ProcessorSettings::parameterValue (processor, ParameterIds::softness), 0, false) + " %",
        PanelTexts::gainCaption.current() + " " + formatNumber (ProcessorSettings::parameterValue (processor, ParameterIds::gain), 1, true) + " dB",
        ProcessorSettings::describeQuality (processor, english),
    };
    g.setColour (Palette::textDim);
    g.setFont (regularFont (detailFontHeight));
    g.drawText (details.joinIntoString (separator), area, juce::Justification::centredRight, true);
}

void paintFigures (juce::Graphics& g, const RenderResult& result)
{
    const auto panel = RenderPicture::figuresArea;
    g.setColour (Palette::panel);
    g.fillRoundedRectangle (panel.toFloat(), cornerSize);

    const bool english = isEnglish();
    const double latencyMs = 1000.0 * result.latency / result.sampleRate;
    struct Figure
    {
        const char* spanish;
        const char* english;
        juce::String value;
        juce::Colour colour;
    };
    const Figure figures[] = {
        { "TRUE PEAK ENTRADA", "INPUT TRUE PEAK", decibelText (result.inputTruePeak, 2) + " dBTP",
          result.inputTruePeak > 1.0f ? Palette::red : Palette::text },
        { "TRUE PEAK SALIDA", "OUTPUT TRUE PEAK", decibelText (result.outputTruePeak, 2) + " dBTP",
          result.outputTruePeak > 1.0f ? Palette::red : Palette::grey },
        { "RECORTE MÁXIMO", "LARGEST CUT", formatNumber (-result.largestCutDb, 2, false) + " dB",
          result.largestCutDb > 0.0f ? Palette::blue : Palette::textDim },
        { "LATENCIA COMPENSADA", "LATENCY COMPENSATED",
          juce::String (result.latency) + (english ? " samples  (" : " muestras  (") + formatNumber (latencyMs, 2, false) + " ms)",
          Palette::text },
    };

    auto rows = panel.reduced (figuresInset, figuresInset / 2);
    for (const auto& figure : figures)
    {
        auto row = rows.removeFromTop (figureRowHeight);
        g.setColour (Palette::textDim);
        g.setFont (boldFont (captionFontHeight));
        g.drawText (juce::String::fromUTF8 (english ? figure.english : figure.spanish), row.removeFromTop (captionHeight),
                    juce::Justification::bottomLeft, true);
        g.setColour (figure.colour);
        g.setFont (regularFont (valueFontHeight));
        g.drawText (figure.value, row, juce::Justification::centredLeft, true);
    }
}

void paintComponentAt (juce::Graphics& g, juce::Component& component, juce::Rectangle<int> area)
{
    component.setSize (area.getWidth(), area.getHeight());
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (area.getPosition());
    component.paintEntireComponent (g, false);
}

juce::Image paintPicture (VornAudioProcessor& processor, const RenderResult& result, const JobPlan& job)
{
    juce::Image image (juce::Image::RGB, RenderPicture::width, RenderPicture::height, true);
    juce::Graphics g (image);
    g.fillAll (Palette::background);
    paintTitle (g, processor, result, job);

    const auto plotWidth = WaveGeometry (static_cast<float> (RenderPicture::waveArea.getWidth()),
                                         static_cast<float> (RenderPicture::waveArea.getHeight())).plotWidth;
    const auto history = wholeFileHistory (result.history, plotWidth);
    WaveView wave (processor, *history);
    // Its time span and freeze buttons mean nothing in a picture of a finished render.
    for (auto* child : wave.getChildren())
        child->setVisible (false);
    paintComponentAt (g, wave, RenderPicture::waveArea);

    CurveView curve (processor);
    curve.inputPeak = result.inputTruePeak;
    paintComponentAt (g, curve, RenderPicture::curveArea);

    paintFigures (g, result);
    return image;
}
} // namespace

juce::String writePicture (VornAudioProcessor& processor, const RenderResult& result, const JobPlan& job)
{
    const auto image = paintPicture (processor, result, job);
    const auto temporary = makeTemporaryBeside (job.picture);
    {
        juce::FileOutputStream stream (temporary->getFile());
        if (! stream.openedOk())
            return "cannot write in " + job.picture.getParentDirectory().getFullPathName();
        if (! juce::PNGImageFormat().writeImageToStream (image, stream))
            return "the PNG could not be encoded";
        stream.flush();
        if (stream.getStatus().failed())
            return "could not be written to " + temporary->getFile().getFullPathName();
    }
    if (! temporary->overwriteTargetFileWithTemporary())
        return "cannot replace " + job.picture.getFullPathName();
    return {};
}
