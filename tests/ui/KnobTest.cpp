/*
 * Tests Knob, a captioned dial bound to a processor parameter through the setting history, with a
 * value line under the dial and a text entry opened by double-click. The drawing tests paint a
 * knob at 84 x 112 over Palette::panel. They sample pixels on the dial's circle at given angles
 * and match them against the track colour, the knob's colour, the zero mark and the pointer. Other
 * tests type values into the entry, check the layout at several sizes and read the bilingual
 * tooltip. The fixture runs in English unless a test sets another ScopedLanguage.
 */
#include "support/Pixels.h"
#include "support/ProcessorFixture.h"
#include "support/ScopedLanguage.h"
#include "support/SyntheticMouse.h"
#include "ui/Fonts.h"
#include "ui/Knob.h"
#include "ui/NumberFormat.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn
{
using namespace ProcessorFixture;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
const auto background = Palette::panel;
// The part of the arc with no value is expected in this slightly brightened raised colour.
const auto track = Palette::raised.brighter (0.08f);

// At 84 x 112 the dial's circle is centred at (42, 55) with a radius of 35.
const juce::Point<float> dialCentre { 42.0f, 55.0f };
constexpr float dialRadius = 35.0f;

// Angles follow getPointOnCircumference: 0 points straight up and angles grow clockwise. The point
// is truncated to a whole pixel.
juce::Colour pixelAt (const juce::Image& image, float radius, float angle)
{
    const auto point = dialCentre.getPointOnCircumference (radius, angle);
    return image.getPixelAt (static_cast<int> (point.x), static_cast<int> (point.y));
}

struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    // Gesture starts and ends are counted separately, so the test can check that they pair up.
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended) += 1; }
    int begun = 0, ended = 0;
};

struct KnobTest : ::testing::Test
{
    void SetUp() override
    {
        gain.setSize (84, 112);
        softness.setSize (84, 112);
    }

    // The entry is looked up among the knob's children as its first TextEditor. The test fails
    // with an exception if there is none.
    juce::TextEditor& entryOf (Knob& knob)
    {
        for (auto* child : knob.getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
                return *editor;
        throw std::logic_error ("the knob has no entry field");
    }

    // Double-click, type, press Return.
    void typeInto (Knob& knob, const char* typed)
    {
        knob.slider.mouseDoubleClick (SyntheticMouse::at (knob.slider, { 30.0f, 30.0f }, {}, { 30.0f, 30.0f }, 2));
        auto& entry = entryOf (knob);
        entry.setText (juce::String::fromUTF8 (typed), false);
        // onReturnKey commits the typed text, as pressing Return would.
        entry.onReturnKey();
    }

    ScopedLanguage english { true };
    VornAudioProcessor processor;
    // The gain knob has the hint prefixes "Es" and "En", while softness passes null for both.
    // HintExplainsTheGesturesInBothLanguages shows the difference.
    Knob gain { processor.settingHistory(), processor.params().gain, "GANANCIA", "GAIN", Palette::text,
                [] (double v) { return formatNumber (v, 1, true) + " dB"; }, "Es", "En" };
    Knob softness { processor.settingHistory(), processor.params().softness, "SUAVIDAD", "SOFTNESS", Palette::grey,
                    [] (double v) { return formatNumber (v, 0, false) + " %"; }, nullptr, nullptr };
};
} // namespace

TEST_F (KnobTest, BipolarArcRunsFromTheZeroMark)
{
    // The sweep runs from 1.25π at -12 dB to 2.75π at +24 dB, 1.5π over 36 dB. So 0 dB sits 12/36
    // of the way in, at 1.75π, and +6 dB at 1.75π + 0.25π = 2.0π.
    const float zero = 1.75f * pi; // 0 dB is a third of the way through -12 … +24
    struct Case
    {
        float gainDb;
        float arcMiddle; // an angle inside the arc, if one is drawn
        float pointer;
    };
    // Each arc is drawn between the zero mark and the pointer. At -12 dB it runs from 1.25π to
    // 1.75π, so 1.5π is inside it. At 0 dB there is no arc, and 1.875π shows only the track.
    const Case cases[] = {
        { 0.0f, 1.875f * pi, zero },
        { 6.0f, 1.875f * pi, 2.0f * pi },
        { -12.0f, 1.5f * pi, 1.25f * pi },
        { 24.0f, 2.5f * pi, 2.75f * pi },
    };
    for (const auto& c : cases)
    {
        setParameter (processor, ParameterIds::gain, c.gainDb);
        const auto image = Pixels::paint (gain, background);
        const auto expectedArc = c.gainDb == 0.0f ? track : Palette::text;
        EXPECT_TRUE (Pixels::near (pixelAt (image, dialRadius, c.arcMiddle), expectedArc)) << c.gainDb << " dB";
        EXPECT_TRUE (Pixels::near (pixelAt (image, dialRadius, zero), Palette::textDim)) << c.gainDb << " dB: zero mark";
        // At radius 15 the sample lands inside the dial, on the pointer rather than on the arc.
        EXPECT_TRUE (Pixels::near (pixelAt (image, 15.0f, c.pointer), Palette::text)) << c.gainDb << " dB: pointer";
    }
}

TEST_F (KnobTest, UnipolarArcStartsAtTheBeginningOfTheSweep)
{
    setParameter (processor, ParameterIds::softness, 0.0f);
    auto image = Pixels::paint (softness, background);
    // At 0 the arc is empty, so even 1.5π, just past the start at 1.25π, is track.
    EXPECT_TRUE (Pixels::near (pixelAt (image, dialRadius, 1.5f * pi), track));

    setParameter (processor, ParameterIds::softness, 50.0f);
    image = Pixels::paint (softness, background);
    EXPECT_TRUE (Pixels::near (pixelAt (image, dialRadius, 1.5f * pi), Palette::grey));
    EXPECT_TRUE (Pixels::near (pixelAt (image, dialRadius, 2.25f * pi), track));
    // The value text is drawn in the bottom 18 px strip, from y 94.
    EXPECT_TRUE (Pixels::showsText (image, { 0.0f, 94.0f, 84.0f, 18.0f }, "50 %", regularFont (12.0f), Palette::text,
                                    juce::Justification::centred, background));
}

TEST_F (KnobTest, DimmedKnobIsDrawnFaded)
{
    setParameter (processor, ParameterIds::softness, 50.0f);
    softness.dimmed = true;
    const auto image = Pixels::paint (softness, background);

    // A dimmed knob draws its layers at 30% alpha. The faded track lies over the background, and
    // the faded grey arc lies over that faded track, so the arc is drawn on top of the track. The
    // caption and the value text are drawn at 35% alpha.
    const auto fadedTrack = Pixels::over (background, track.withMultipliedAlpha (0.3f));
    EXPECT_TRUE (Pixels::near (pixelAt (image, dialRadius, 1.5f * pi), Pixels::over (fadedTrack, Palette::grey.withMultipliedAlpha (0.3f))));
    EXPECT_TRUE (Pixels::near (pixelAt (image, dialRadius, 2.25f * pi), fadedTrack));
    EXPECT_TRUE (Pixels::showsText (image, { 0.0f, 0.0f, 84.0f, 16.0f }, "SOFTNESS", boldFont (10.0f),
                                    Palette::textDim.withAlpha (0.35f), juce::Justification::centred, background));
    EXPECT_TRUE (Pixels::showsText (image, { 0.0f, 94.0f, 84.0f, 18.0f }, "50 %", regularFont (12.0f),
                                    Palette::text.withAlpha (0.35f), juce::Justification::centred, background));
}

TEST_F (KnobTest, CaptionFollowsTheLanguage)
{
    const juce::Rectangle<float> caption { 0.0f, 0.0f, 84.0f, 16.0f };
    EXPECT_TRUE (Pixels::showsText (Pixels::paint (gain, background), caption, "GAIN", boldFont (10.0f), Palette::textDim,
                                    juce::Justification::centred, background));
    ScopedLanguage spanish (false);
    EXPECT_TRUE (Pixels::showsText (Pixels::paint (gain, background), caption, "GANANCIA", boldFont (10.0f), Palette::textDim,
                                    juce::Justification::centred, background));
}

TEST_F (KnobTest, TypedValueIsParsedClampedAndSentAsOneGesture)
{
    struct Case
    {
        const char* typed;
        float expected;
    };
    // A decimal comma is accepted, and 99 and -40 clamp to 24 and -12. Empty text, blank text and
    // a bare unit leave the value at 5.
    const Case cases[] = {
        { "12,5 dB", 12.5f },
        { "\xe2\x88\x92"
          "3",
          -3.0f },
        { "99", 24.0f },
        { "-40", -12.0f },
        { "", 5.0f },
        { "   ", 5.0f },
        { "dB", 5.0f },
    };
    for (const auto& c : cases)
    {
        // Each case starts from 5, so a rejected entry shows up as the value left unchanged.
        setParameter (processor, ParameterIds::gain, 5.0f);
        GestureCounter gestures;
        processor.parameters.getParameter (ParameterIds::gain)->addListener (&gestures);

        typeInto (gain, c.typed);

        processor.parameters.getParameter (ParameterIds::gain)->removeListener (&gestures);
        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::gain), c.expected) << c.typed;
        EXPECT_FALSE (entryOf (gain).isVisible()) << c.typed;
        // Gestures must balance, and there must be at most one. A committed value is sent as a
        // single gesture, while a rejected one may send none.
        EXPECT_EQ (gestures.begun, gestures.ended) << c.typed;
        EXPECT_LE (gestures.begun, 1) << c.typed;
    }
}

TEST_F (KnobTest, EntryOpensWithTheNumberInAsciiAndEscapeChangesNothing)
{
    setParameter (processor, ParameterIds::gain, -3.5f);
    gain.slider.mouseDoubleClick (SyntheticMouse::at (gain.slider, { 30.0f, 30.0f }, {}, { 30.0f, 30.0f }, 2));
    auto& entry = entryOf (gain);
    EXPECT_TRUE (entry.isVisible());
    // The entry opens with the plain number, without the unit and with an ASCII minus sign.
    EXPECT_EQ (entry.getText(), "-3.5");
    // The entry covers the value line, 4 px in from each side.
    EXPECT_EQ (entry.getBounds(), juce::Rectangle<int> (4, 94, 76, 18));

    entry.setText ("10", false);
    entry.onEscapeKey();
    EXPECT_FALSE (entry.isVisible());
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::gain), -3.5f);

    // The ceiling knob's formatter has no unit. Its entry keeps the one decimal the formatter
    // gives.
    Knob unitless (
        processor.settingHistory(), processor.params().ceiling, "TECHO", "CEILING", Palette::blue,
        [] (double v) { return formatNumber (v, 1, false); }, nullptr, nullptr);
    setParameter (processor, ParameterIds::ceiling, -6.0f);
    unitless.slider.mouseDoubleClick (SyntheticMouse::at (unitless.slider, {}, {}, {}, 2));
    EXPECT_EQ (entryOf (unitless).getText(), "-6.0");
}

TEST_F (KnobTest, DialIsTheLargestSquareBetweenCaptionAndValue)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> dial, entry;
    };
    // The caption takes 16 px at the top and the value 18 px at the bottom. At 84 x 112 that
    // leaves 78 px, centred at x = (84 - 78) / 2 = 3, and at 104 x 120 it leaves 86 px at x = 9.
    // At 40 px wide the width limits the square to 40, centred vertically at 16 + (78 - 40) / 2 =
    // 35. When the height is too small, the dial shrinks to zero size at the horizontal centre.
    const Case cases[] = {
        { 84, 112, { 3, 16, 78, 78 }, { 4, 94, 76, 18 } },
        { 104, 120, { 9, 16, 86, 86 }, { 4, 102, 96, 18 } },
        { 40, 112, { 0, 35, 40, 40 }, { 4, 94, 32, 18 } }, // narrow: as wide as the knob, centred vertically
        { 30, 20, { 15, 16, 0, 0 }, { 4, 16, 22, 4 } },
        { 6, 10, { 3, 10, 0, 0 }, { 4, 10, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        gain.setSize (c.width, c.height);
        EXPECT_EQ (gain.slider.getBounds(), c.dial) << c.width << " x " << c.height;
        EXPECT_EQ (entryOf (gain).getBounds(), c.entry) << c.width << " x " << c.height;
    }
}

TEST_F (KnobTest, HintExplainsTheGesturesInBothLanguages)
{
    // The gain hint begins each half with its prefix and a newline, and joins the two halves with
    // the separator.
    EXPECT_EQ (gain.slider.getTooltip(),
               juce::String::fromUTF8 ("Es\nArrastrar · Shift + arrastrar = fino · rueda = un paso · doble clic = escribir el valor"
                                       "\x1f"
                                       "En\nDrag · Shift + drag = fine · wheel = one step · double-click = type the value"));

    const auto withoutHints = softness.slider.getTooltip();
    // With null prefixes, each half starts directly with the newline.
    EXPECT_TRUE (withoutHints.startsWith ("\nArrastrar"));
    EXPECT_TRUE (withoutHints.fromFirstOccurrenceOf ("\x1f", false, false).startsWith ("\nDrag"));
}
} // namespace vorn
