/*
 * Draws and runs one knob for a host parameter, in three strips: a caption on top, a square slider
 * area in the middle, and a value strip below. The value strip shows format's text and hides a
 * text editor for typed entry. The parameter reaches the slider through a
 * SliderParameterAttachment, drag starts open undo steps through the SettingHistory, and a
 * double-click opens value entry, where Return commits. The Knob paints the caption, the value and
 * the whole dial itself over the slider's bounds, and repaints on each value change.
 */
#include "ui/Knob.h"

#include "plugin/SettingHistory.h"
#include "state/Settings.h"
#include "ui/Fonts.h"
#include "ui/NumberFormat.h"
#include "ui/Palette.h"

namespace vorn
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// A 270-degree sweep with the gap at the bottom (JUCE angles run clockwise from 12 o'clock).
constexpr float startAngle = 1.25f * pi;
// The sweep ends at 2.75π, so the dial runs clockwise from 7:30 to 4:30.
constexpr float sweepAngle = 1.5f * pi;

constexpr int captionHeight = 16;
constexpr int valueHeight = 18;
constexpr int entryInset = 4;

constexpr float captionFontHeight = 10.0f;
constexpr float valueFontHeight = 12.0f;
constexpr float dimmedTextAlpha = 0.35f;
constexpr float dimmedDialAlpha = 0.3f;

constexpr float dialMargin = 4.0f;
constexpr float scaledDialMargin = 5.0f;
constexpr int scaleDots = 11;
// Ten gaps of 0.15π make exactly the 1.5π sweep, so the 11 dots mark both ends and each tenth
// between them.
constexpr float scaleDotSpacing = 0.15f * pi;
constexpr float scaleDotOffset = 4.5f;
constexpr float scaleDotDiameter = 2.6f;
constexpr float scaleDotAlpha = 0.7f;

constexpr float arcThicknessRatio = 0.11f;
// Arc thickness is 0.11 of the radius within these bounds: radius 30 gives 3.3, and radius 50
// gives 4.5.
constexpr float minArcThickness = 2.5f, maxArcThickness = 4.5f;
constexpr float trackBrightening = 0.08f;
constexpr float hoverArcBrightening = 0.15f;
constexpr float hoverBodyBrightening = 0.12f;
constexpr float minVisibleArc = 0.01f; // radians
constexpr float zeroMarkRatio = 0.7f;  // of the arc thickness

constexpr float bodyRatio = 0.69f;
constexpr float bodyOutlineAlpha = 0.45f;
constexpr float bodyRingInset = 1.5f;
constexpr float bodyRingAlpha = 0.06f;

constexpr float pointerThicknessRatio = 0.08f;
constexpr float minPointerThickness = 2.0f, maxPointerThickness = 3.2f;
constexpr float pointerInner = 0.25f, pointerOuter = 0.92f; // of the body radius

const char* const gestureLineEs = "Arrastrar · Shift + arrastrar = fino · rueda = un paso · doble clic = escribir el valor";
const char* const gestureLineEn = "Drag · Shift + drag = fine · wheel = one step · double-click = type the value";

juce::String hintWithGestures (const char* hint, const char* gestures)
{
    // A null hint becomes empty; the newline puts the gesture line on a line of its own when the
    // hint is split into lines.
    return juce::String::fromUTF8 (hint != nullptr ? hint : "") + "\n" + juce::String::fromUTF8 (gestures);
}

juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}
} // namespace

Knob::Knob (SettingHistory& history, juce::RangedAudioParameter& parameter,
            const char* captionEs, const char* captionEn, juce::Colour arcColour,
            std::function<juce::String (double)> formatValue,
            const char* hintEs, const char* hintEn)
    : nameEs (captionEs), nameEn (captionEn), colour (arcColour), format (std::move (formatValue))
{
    // The last argument stops the rotary drag at both ends instead of letting it wrap round.
    slider.setRotaryParameters (startAngle, startAngle + sweepAngle, true);

    // Each drag or wheel step starts an undo step of its own, through the setting history, which
    // guards the undo history against a host restoring the state on another thread; the attachment
    // is therefore given no undo manager to use unguarded.
    attachment = std::make_unique<juce::SliderParameterAttachment> (parameter, slider, nullptr);
    // Also fired by the drag notifications that wheel notches and typed values open, so each of
    // those starts its own undo step too.
    slider.onDragStart = [&history] { history.beginUndoStep(); };

    // Read after the attachment has given the slider the parameter's range: -12 … 12 is bipolar, 0
    // … 100 is not.
    bipolar = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;

    // Turns off the slider's reset to a value on double-click; the double-click opens value entry
    // instead.
    slider.setDoubleClickReturnValue (false, 0.0);
    // The whole knob repaints, because its own paint draws the value text and the dial.
    slider.onValueChange = [this] { repaint(); };
    slider.onDoubleClick = [this] { openValueEntry(); };
    // The temporaries from hintWithGestures live until this statement ends, long enough for
    // bilingualTip to copy their text.
    slider.setTooltip (bilingualTip (hintWithGestures (hintEs, gestureLineEs).toRawUTF8(),
                                     hintWithGestures (hintEn, gestureLineEn).toRawUTF8()));
    addAndMakeVisible (slider);

    editor.setJustification (juce::Justification::centred);
    editor.setFont (regularFont (valueFontHeight));
    editor.onReturnKey = [this] { commitValueEntry(); };
    // Escape and loss of focus only hide the editor: the typed text is dropped and the value stays
    // as it was.
    editor.onEscapeKey = [this] { editor.setVisible (false); };
    editor.onFocusLost = [this] { editor.setVisible (false); };
    addChildComponent (editor);
}

Knob::Strips Knob::strips() const noexcept
{
    const int height = getHeight();
    // The caption strip takes up to 16 pixels, the value strip up to 18, and the dial the rest:
    // height 100 gives 16, 18 and 66, and height 20 gives 16, 4 and 0.
    const int top = juce::jmin (height, captionHeight);
    const int bottom = juce::jmin (height - top, valueHeight);
    return { top, bottom, height - top - bottom };
}

void Knob::resized()
{
    const auto [top, bottom, middle] = strips();
    const int width = getWidth();
    const int side = juce::jmin (middle, width);
    slider.setBounds ((width - side) / 2, top + (middle - side) / 2, side, side);
    editor.setBounds (entryInset, top + middle, juce::jmax (width - 2 * entryInset, 0), juce::jmax (bottom, 0));
}

juce::Rectangle<int> Knob::valueTextArea() const noexcept
{
    const auto bottom = strips().bottom;
    return { 0, getHeight() - bottom, getWidth(), bottom };
}

void Knob::paint (juce::Graphics& g)
{
    const auto top = strips().top;
    const auto width = static_cast<float> (getWidth());
    const auto textColour = [this] (juce::Colour c) { return dimmed ? c.withAlpha (dimmedTextAlpha) : c; };

    g.setColour (textColour (Palette::textDim));
    g.setFont (boldFont (captionFontHeight));
    g.drawText (juce::String::fromUTF8 (isEnglish() ? nameEn : nameEs),
                juce::Rectangle<float> (0.0f, 0.0f, width, static_cast<float> (top)),
                juce::Justification::centred, true);

    g.setColour (textColour (Palette::text));
    g.setFont (regularFont (valueFontHeight));
    g.drawText (format (slider.getValue()), valueTextArea().toFloat(), juce::Justification::centred, true);

    paintDial (g);
}

void Knob::paintDial (juce::Graphics& g)
{
    const float dialAlpha = dimmed ? dimmedDialAlpha : 1.0f;
    const auto faded = [dialAlpha] (juce::Colour c) { return c.withMultipliedAlpha (dialAlpha); };
    const bool withScale = slider.getProperties()[scaleProperty];
    const bool hot = slider.isMouseOverOrDragging();

    // The wider margin leaves room for the scale dots, which sit 4.5 pixels outside the arc.
    const float margin = withScale ? scaledDialMargin : dialMargin;
    const auto box = slider.getBounds().toFloat().reduced (margin);
    const auto centre = box.getCentre();
    const float radius = juce::jmin (box.getWidth(), box.getHeight()) / 2.0f;
    const float thickness = juce::jlimit (minArcThickness, maxArcThickness, arcThicknessRatio * radius);
    // The value's proportion along the range picks the angle: 0.5 gives 1.25π + 0.75π = 2π,
    // straight up.
    const float valueAngle = startAngle + sweepAngle * static_cast<float> (slider.valueToProportionOfLength (slider.getValue()));
    // For bipolar ranges the value arc grows from the position of 0, which for a linear -12 … 12
    // range is the top; otherwise it grows from the start.
    const float zeroAngle = bipolar ? startAngle + sweepAngle * static_cast<float> (slider.valueToProportionOfLength (0.0))
                                    : startAngle;
    const juce::PathStrokeType arcStroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (withScale)
    {
        g.setColour (Palette::textDim.withMultipliedAlpha (scaleDotAlpha * dialAlpha));
        for (int k = 0; k < scaleDots; ++k)
            g.fillEllipse (juce::Rectangle<float> (scaleDotDiameter, scaleDotDiameter)
                               .withCentre (onCircle (centre, radius + scaleDotOffset,
                                                      startAngle + static_cast<float> (k) * scaleDotSpacing)));
    }

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle, startAngle + sweepAngle, true);
    g.setColour (faded (Palette::raised.brighter (trackBrightening)));
    g.strokePath (track, arcStroke);

    // When the value is within 0.01 radians of the arc's origin, no value arc is drawn.
    if (std::abs (valueAngle - zeroAngle) > minVisibleArc)
    {
        juce::Path arc;
        // jmin and jmax are needed because a bipolar value may lie on either side of zero.
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f,
                           juce::jmin (valueAngle, zeroAngle), juce::jmax (valueAngle, zeroAngle), true);
        g.setColour (faded (hot ? colour.brighter (hoverArcBrightening) : colour));
        g.strokePath (arc, arcStroke);
    }

    if (bipolar)
    {
        const float diameter = zeroMarkRatio * thickness;
        g.setColour (faded (Palette::textDim));
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (onCircle (centre, radius, zeroAngle)));
    }

    const float bodyRadius = bodyRatio * radius;
    // The body is a disc of 0.69 of the radius, with a dark outline and a faint light ring just
    // inside it.
    const auto body = juce::Rectangle<float> (2.0f * bodyRadius, 2.0f * bodyRadius).withCentre (centre);
    g.setColour (faded (hot ? Palette::raised.brighter (hoverBodyBrightening) : Palette::raised));
    g.fillEllipse (body);
    g.setColour (juce::Colours::black.withAlpha (bodyOutlineAlpha * dialAlpha));
    g.drawEllipse (body, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (bodyRingAlpha * dialAlpha));
    g.drawEllipse (body.reduced (bodyRingInset), 1.0f);

    g.setColour (faded (Palette::text));
    // The pointer runs from 0.25 to 0.92 of the body radius at the value's angle, 0.08 of the
    // radius thick within 2 … 3.2 pixels.
    g.drawLine ({ onCircle (centre, pointerInner * bodyRadius, valueAngle),
                  onCircle (centre, pointerOuter * bodyRadius, valueAngle) },
                juce::jlimit (minPointerThickness, maxPointerThickness, pointerThicknessRatio * radius));
}

void Knob::openValueEntry()
{
    // The number without its unit, with an ASCII minus that is easy to edit.
    const auto number = format (slider.getValue()).upToFirstOccurrenceOf (" ", false, false).replaceCharacter (minusSign, '-');
    editor.setText (number, false);
    editor.setVisible (true);
    editor.grabKeyboardFocus();
    editor.selectAll();
}

void Knob::commitValueEntry()
{
    // Text that parseTypedNumber rejects leaves the value as it was; the editor closes either way.
    if (const auto typed = parseTypedNumber (editor.getText()))
    {
        // One host gesture and one undo step, as a drag makes, so that hosts record the typed value.
        const juce::Slider::ScopedDragNotification gesture (slider);
        slider.setValue (*typed, juce::sendNotificationSync);
    }
    editor.setVisible (false);
}
} // namespace vorn
