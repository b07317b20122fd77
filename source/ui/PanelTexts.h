/*
 * Holds the main panel's captions and hints as constexpr Spanish and English pairs, Spanish first.
 * Parameter captions come from the parameters' table through parameterCaption, so a name changed
 * there changes here too; mode button faces come the same way from the mode table. Hints and the
 * remaining texts are written out here, and modeHints is kept in ClipMode order with its length
 * checked against clipModeCount. Texts that read the same in both languages are plain strings.
 */
#pragma once

#include "dsp/ClipMode.h"
#include "plugin/ParameterTable.h"
#include "ui/BilingualText.h"

#include <iterator>

namespace vorn
{
// The main panel's own texts and the hints of its controls. Captions that other components draw
// and hints that they set themselves live with those components.
namespace PanelTexts
{
// A parameter's name as the interface shows it, from the parameters' table.
constexpr BilingualText parameterCaption (const char* id)
{
    // Every inline constexpr constant initialised from this must be a constant expression, so
    // these table lookups are done at compile time.
    return { parameterInfo (id).spanishCaption, parameterInfo (id).englishCaption };
}

inline constexpr BilingualText ceilingCaption = parameterCaption (ParameterIds::ceiling);
inline constexpr BilingualText softnessCaption = parameterCaption (ParameterIds::softness);
inline constexpr BilingualText gainCaption = parameterCaption (ParameterIds::gain);

inline constexpr BilingualText ceilingHint {
    "Hasta dónde llega la señal: lo que pasa de aquí se recorta. Bajarlo solo baja el techo (no sube el volumen).",
    "How far the signal goes: anything above is clipped. Lowering it only lowers the ceiling (it does not raise the level)."
};
// The refresh matches this by dimming the softness knob whenever the mode belongs to the
// plain-clip family.
inline constexpr BilingualText softnessHint {
    "Cuánto se redondea la llegada al techo (en HARD no actúa).",
    "How much the approach to the ceiling is rounded (no effect in HARD)."
};
inline constexpr BilingualText gainHint {
    "Ganancia después del corte, para compensar a mano.",
    "Gain after the clipper, to make up level by hand."
};
// The dot it mentions is the input peak the refresh tick hands the curve view from the newest
// history entries.
inline constexpr BilingualText curveHint {
    "La curva del modo: la entrada (abajo, hasta +6 dB sobre el techo) y la salida. El punto es el pico de entrada.",
    "The mode curve: input (bottom, up to +6 dB over the ceiling) and output. The dot is the input peak."
};
inline constexpr BilingualText inputMeterHint { "True peak de la entrada.", "Input true peak." };
// The red it describes is the meter's own colour test on the displayed hold, which includes the
// output gain offset.
inline constexpr BilingualText outputMeterHint {
    "True peak de la salida. En rojo si pasa de 0 dBFS.",
    "Output true peak. Red above 0 dBFS."
};

// In mode order: HARD, CLASSIC, PRO, HYBRID.
inline constexpr BilingualText modeHints[] {
    { "Corte en seco en el techo.", "Hard cut at the ceiling." },
    { "Saturador: polinomio que sube el nivel y redondea hasta el techo.",
      "Saturator: a polynomial that raises the level and rounds off up to the ceiling." },
    { "Rodilla suave en dB: no toca lo de abajo y llega al techo redonda.",
      "Soft knee in dB: leaves the rest untouched and reaches the ceiling rounded." },
    { "Rodilla suave cortada por la pared: suave en el cuerpo, punta firme.",
      "Soft knee cut by the wall: soft body, firm tip." },
};
// Adding a clip mode without a hint, or a hint without a mode, stops compilation here.
static_assert (std::size (modeHints) == clipModeCount, "one hint per clip mode");

// The face of a mode's button.
constexpr BilingualText modeFace (ClipMode mode) noexcept
{
    return { infoFor (mode).spanishName, infoFor (mode).englishName };
}

// Under DELTA the refresh sets the output meter's offset to zero, so the meter shows the cut
// signal without the gain.
inline constexpr BilingualText deltaHint {
    "DELTA: escuchar solo lo que Vorn corta. La música que no llega al techo no suena.",
    "DELTA: listen only to what Vorn cuts. Music below the ceiling is silent."
};
// Adjacent string literals join, so each language still gets one string.
inline constexpr BilingualText qualityHint {
    "CALIDAD: sobremuestreo. x1 sin latencia (para muchas pistas); más = menos aliasing y más CPU. "
    "En el menú, la calidad del render y el tipo de filtro.",
    "QUALITY: oversampling. x1 has no latency (for many tracks); higher = less aliasing and more CPU. "
    "The menu also has the render quality and the filter type."
};
inline constexpr BilingualText languageHint { "Idioma de la interfaz", "Interface language" };
inline constexpr BilingualText presetHint {
    "Presets: los de fábrica, Init, los tuyos, guardar y abrir la carpeta.",
    "Presets: factory ones, Init, yours, save and open the folder."
};
inline constexpr BilingualText aHint { "Ajuste A (para comparar con B)", "Setting A (to compare with B)" };
inline constexpr BilingualText bHint { "Ajuste B: empieza como A", "Setting B: starts as A" };
inline constexpr BilingualText undoHint { "Deshacer (Ctrl + Z)", "Undo (Ctrl + Z)" };
inline constexpr BilingualText redoHint { "Rehacer (Ctrl + Y)", "Redo (Ctrl + Y)" };
inline constexpr BilingualText tipsHint { "Enciende o apaga estas ayudas.", "Turn these hints on or off." };

inline constexpr BilingualText languageFace { "ES", "EN" }; // the language in use, not the next one
// Like the dial captions, these come from the parameter table, so the DELTA button's face is the
// parameter's own caption.
inline constexpr BilingualText qualityCaption = parameterCaption (ParameterIds::quality);
inline constexpr BilingualText modeCaption = parameterCaption (ParameterIds::mode);
inline constexpr BilingualText deltaFace = parameterCaption (ParameterIds::delta);
// The newline puts the warning on two lines.
inline constexpr BilingualText overCeilingWarning { "PASA DEL\nTECHO", "OVER THE\nCEILING" };
inline constexpr BilingualText latencyCaption { "LATENCIA", "LATENCY" }; // over the readout in ms

// The same in both languages, so plain strings rather than pairs.
inline constexpr const char* title = "VORN";
inline constexpr const char* subtitle = "CLIPPER";
inline constexpr const char* undoFace = "↶";
inline constexpr const char* redoFace = "↷";
inline constexpr const char* noPresetFace = "PRESETS"; // the preset button when no preset is in force
inline constexpr const char* initFace = "Init";        // the same in both languages, as in the menu
inline constexpr BilingualText savePresetTitle { "Guardar preset", "Save preset" };
} // namespace PanelTexts
} // namespace vorn
