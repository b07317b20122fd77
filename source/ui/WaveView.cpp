/*
 * Sets up the wave view's controls and turns mouse input into changes of the ceiling parameter.
 * The constructor adds a hidden text editor for typing a ceiling value, three time-span buttons
 * and a freeze toggle. resized packs these into a row against the right edge. Hovering, dragging
 * and double-clicking the ceiling line are each tested against the line through WaveGeometry,
 * built from the current size. The flags hoverCeiling and draggingCeiling and the chosen seconds
 * are kept here and read when the picture is painted. Each change of the parameter is bracketed by
 * begin and end change-gesture calls.
 */
#include "ui/WaveView.h"

#include "plugin/Parameters.h"
#include "state/Settings.h"
#include "ui/BilingualText.h"
#include "ui/Fonts.h"
#include "ui/NumberFormat.h"
#include "ui/Palette.h"
#include "ui/VornLookAndFeel.h"

namespace vorn
{
namespace
{
// The spans match timeButtons index by index. initialSeconds has to be one of them, or no button
// starts lit.
constexpr int timeSpans[] = { 2, 5, 10 };
constexpr int initialSeconds = 5;

constexpr int sideMargin = 10;
constexpr int buttonTop = 6;
constexpr int maxButtonHeight = 20;
constexpr int freezeWidth = 76;
constexpr int freezeGap = 6;
constexpr int timeButtonWidth = 40;
constexpr int timeButtonGap = 2;

constexpr int entryWidth = 70;
constexpr int entryHeight = 20;
constexpr float entryFontHeight = 12.0f;

constexpr BilingualText freezeFace { "CONGELAR", "FREEZE" };

// Takes up to `wanted` pixels from the room left in the button row.
int take (int& room, int wanted)
{
    // Example: with 30 px of room and 76 wanted, this returns 30 and leaves 0 of room. Later calls
    // then get widths of zero.
    const int taken = juce::jmin (room, wanted);
    room -= taken;
    return taken;
}
} // namespace

WaveView::WaveView (Parameters& parameters, const WaveHistory& source)
    : ceiling (parameters.ceiling),
      history (source)
{
    setTooltip (bilingualTip (
        "El pico de cada instante, de −30 a +6 dBFS. Gris: lo que sale. Azul: lo que se ha cortado. "
        "En rojo, cuánto pasa de 0 dBFS cada pico. Arrastra la línea del techo para bajarlo; doble clic en ella para escribirlo.",
        "The peak of each moment, from −30 to +6 dBFS. Grey: what comes out. Blue: what has been cut. "
        "In red, how far each peak goes over 0 dBFS. Drag the ceiling line to lower it; double-click it to type it."));

    ceilingEditor.setJustification (juce::Justification::centred);
    ceilingEditor.setFont (regularFont (entryFontHeight));
    // Only Return commits a value. Escape or a loss of focus hides the editor and leaves the
    // ceiling unchanged.
    ceilingEditor.onReturnKey = [this] { commitCeilingEntry(); };
    ceilingEditor.onEscapeKey = [this] { ceilingEditor.setVisible (false); };
    ceilingEditor.onFocusLost = [this] { ceilingEditor.setVisible (false); };
    addChildComponent (ceilingEditor);

    for (size_t i = 0; i < timeButtons.size(); ++i)
    {
        auto& button = timeButtons[i];
        const int span = timeSpans[i];
        button.setButtonText (juce::String (span) + " s");
        setButtonAccent (button, Palette::blue);
        button.setTooltip (bilingualTip ("Cuánto tiempo se ve: más segundos = la onda pasa más despacio.",
                                         "How much time is shown: more seconds = the wave moves slower."));
        // span is captured by value, so each button keeps its own number of seconds.
        button.onClick = [this, span] { showSeconds (span); };
        addAndMakeVisible (button);
    }

    freezeButton.setClickingTogglesState (true);
    setButtonAccent (freezeButton, Palette::blue);
    freezeButton.setTooltip (bilingualTip ("Para la imagen para mirarla con calma (el audio sigue).",
                                           "Stops the picture so you can look at it (audio keeps going)."));
    addAndMakeVisible (freezeButton);

    applyLanguage();
    showSeconds (initialSeconds);
}

void WaveView::applyLanguage()
{
    freezeButton.setButtonText (freezeFace.current());
}

void WaveView::showSeconds (int newSeconds)
{
    seconds = newSeconds;
    for (size_t i = 0; i < timeButtons.size(); ++i)
        timeButtons[i].setToggleState (timeSpans[i] == newSeconds, juce::dontSendNotification);
    repaint();
}

void WaveView::resized()
{
    // Right-aligned row: FREEZE, then "10 s", "5 s", "2 s"; each takes what room is left.
    const int height = juce::jlimit (0, maxButtonHeight, getHeight() - 2 * buttonTop);
    // Example: width 400 gives 380 of room. FREEZE takes 76, which leaves 304, so it sits at x 314
    // and ends at 390 (width − sideMargin). The gap leaves 298, and "10 s" then sits at x 268.
    // When the view is narrow, the leftmost buttons shrink to zero width.
    int room = juce::jmax (getWidth() - 2 * sideMargin, 0);

    const int freezeTaken = take (room, freezeWidth);
    freezeButton.setBounds (sideMargin + room, buttonTop, freezeTaken, height);
    take (room, freezeGap);

    // The walk goes in reverse so the last button (10 s) sits next to FREEZE and the first one (2
    // s) ends up furthest left.
    for (auto button = timeButtons.rbegin(); button != timeButtons.rend(); ++button)
    {
        const int width = take (room, timeButtonWidth);
        button->setBounds (sideMargin + room, buttonTop, width, height);
        take (room, timeButtonGap);
    }
}

WaveGeometry WaveView::geometry() const noexcept
{
    // The geometry is rebuilt from the current size on every call, so hit tests and drags always
    // match the latest layout.
    return { static_cast<float> (getWidth()), static_cast<float> (getHeight()) };
}

float WaveView::ceilingDb() const noexcept
{
    return ceiling.get();
}

bool WaveView::hitsCeilingLine (juce::Point<float> position) const noexcept
{
    return geometry().hitsCeilingLine (position, ceilingDb());
}

void WaveView::setCeiling (float decibels)
{
    // The value in dB is first clipped to the parameter's range, then turned into the normalised
    // 0–1 value the host is notified with. A dragged or typed value outside the range lands on the
    // nearest end.
    ceiling.setValueNotifyingHost (ceiling.convertTo0to1 (ceiling.range.getRange().clipValue (decibels)));
}

void WaveView::mouseMove (const juce::MouseEvent& event)
{
    const bool over = hitsCeilingLine (event.position);
    // A repaint happens only when hover starts or stops, which thickens or thins the line. Plain
    // moves only update the cursor.
    if (over != hoverCeiling)
    {
        hoverCeiling = over;
        repaint();
    }
    setMouseCursor (over ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void WaveView::mouseExit (const juce::MouseEvent&)
{
    if (hoverCeiling)
    {
        hoverCeiling = false;
        repaint();
    }
}

void WaveView::mouseDown (const juce::MouseEvent& event)
{
    // A press off the line starts no drag. When a drag does start, its beginChangeGesture is
    // paired with the endChangeGesture in mouseUp.
    draggingCeiling = hitsCeilingLine (event.position);
    if (draggingCeiling)
        ceiling.beginChangeGesture();
}

void WaveView::mouseDrag (const juce::MouseEvent& event)
{
    if (! draggingCeiling)
        return;

    // Each drag step maps the pointer's y back to a level in dB and sets it directly, so the line
    // follows the pointer rather than moving by relative amounts.
    setCeiling (geometry().dbForY (event.position.y));
    repaint();
}

void WaveView::mouseUp (const juce::MouseEvent&)
{
    if (draggingCeiling)
        ceiling.endChangeGesture();
    // The flag is cleared in every case, so a drag that never began leaves no stale state.
    draggingCeiling = false;
}

void WaveView::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (! hitsCeilingLine (event.position))
        return;

    const auto click = event.getPosition();
    // The current ceiling is shown with one decimal. The false argument keeps the editor from
    // sending a change message for this preset text.
    ceilingEditor.setText (juce::String (ceilingDb(), 1), false);
    // The editor is centred on the click, wherever along the line the click was.
    ceilingEditor.setBounds (click.x - entryWidth / 2, click.y - entryHeight / 2, entryWidth, entryHeight);
    ceilingEditor.setVisible (true);
    ceilingEditor.grabKeyboardFocus();
    // Selecting all the text means the first keystroke replaces the old value.
    ceilingEditor.selectAll();
}

void WaveView::commitCeilingEntry()
{
    // Text that cannot be parsed changes nothing, but the editor is still hidden below.
    if (const auto typed = parseTypedNumber (ceilingEditor.getText()))
    {
        // The single change is wrapped in its own gesture, so the host records the typed value as
        // one edit.
        ceiling.beginChangeGesture();
        setCeiling (static_cast<float> (*typed));
        ceiling.endChangeGesture();
    }
    ceilingEditor.setVisible (false);
}
} // namespace vorn
