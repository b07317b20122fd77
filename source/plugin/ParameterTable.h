#pragma once

#include <array>
#include <stdexcept>
#include <string_view>

namespace vorn
{
// The nine host parameters' identifiers, as the state code, the presets and the tests name them.
// They are stored in hosts' projects and in preset files: never rename them.
namespace ParameterIds
{
inline constexpr const char* ceiling = "techo";
inline constexpr const char* mode = "modo";
inline constexpr const char* softness = "suavidad";
inline constexpr const char* gain = "ganancia";
inline constexpr const char* quality = "calidad";
inline constexpr const char* renderQuality = "calidad_render";
inline constexpr const char* phase = "fase";
inline constexpr const char* delta = "delta";
inline constexpr const char* bypass = "bypass";

inline constexpr int count = 9;
} // namespace ParameterIds

enum class ParameterKind
{
    number, // a float in its unit
    choice, // an index into choices that their own tables name (modes, qualities, filter phases)
    toggle
};

// Everything that is said about one parameter, by everyone who shows, stores or sets it: the
// processor's layout, the interface's captions, the renderer's options, help and messages.
struct ParameterInfo
{
    const char* id;             // stored: never renamed
    const char* hostName;       // as hosts list it
    const char* spanishCaption; // UTF-8; as the interface names it (bypass has no control there)
    const char* englishCaption;
    const char* englishName; // in the renderer's messages
    const char* option;      // vorn-render's option without its dashes; none for a parameter it leaves alone
    const char* optionValue; // the option's value as its help names it; none for a switch
    ParameterKind kind;
    const char* unit; // for numbers
    float minimum, maximum, step;
    float defaultValue; // for choices, the index
    bool setByPresets;  // bypass and DELTA are how the user listens, not part of a sound: presets leave them alone
};

// In the order hosts list them.
inline constexpr std::array<ParameterInfo, ParameterIds::count> parameterTable { {
    { ParameterIds::ceiling, "Techo", "TECHO", "CEILING", "ceiling", "ceiling", "DB", ParameterKind::number, "dB", -24.0f, 0.0f, 0.01f, 0.0f, true },
    { ParameterIds::mode, "Modo", "MODO", "MODE", "mode", "mode", "MODE", ParameterKind::choice, "", 0.0f, 0.0f, 0.0f, 0.0f, true },
    { ParameterIds::softness, "Suavidad", "SUAVIDAD", "SOFTNESS", "softness", "softness", "PERCENT", ParameterKind::number, "%", 0.0f, 100.0f, 0.0f, 50.0f, true },
    { ParameterIds::gain, "Ganancia", "GANANCIA", "GAIN", "gain", "gain", "DB", ParameterKind::number, "dB", -12.0f, 24.0f, 0.01f, 0.0f, true },
    { ParameterIds::quality, "Calidad", "CALIDAD", "QUALITY", "quality", "quality", "xN", ParameterKind::choice, "", 0.0f, 0.0f, 0.0f, 2.0f, true },
    { ParameterIds::renderQuality, "Calidad render", "RENDER", "RENDER", "render quality", nullptr, nullptr, ParameterKind::choice, "", 0.0f, 0.0f, 0.0f, 0.0f, true },
    { ParameterIds::phase, "Fase", "FASE", "PHASE", "phase", "phase", "PHASE", ParameterKind::choice, "", 0.0f, 0.0f, 0.0f, 0.0f, true },
    { ParameterIds::delta, "Delta", "DELTA", "DELTA", "delta", "delta", nullptr, ParameterKind::toggle, "", 0.0f, 1.0f, 1.0f, 0.0f, false },
    { ParameterIds::bypass, "Bypass", "BYPASS", "BYPASS", "bypass", "bypass", nullptr, ParameterKind::toggle, "", 0.0f, 1.0f, 1.0f, 0.0f, false },
} };

// The row of a parameter of ours, or null for any other identifier (a file's, a host's).
constexpr const ParameterInfo* findParameterInfo (std::string_view id) noexcept
{
    for (const auto& info : parameterTable)
        if (id == info.id)
            return &info;
    return nullptr;
}

// The row of one of the identifiers above. (Searched again rather than through findParameterInfo:
// GCC's undefined-behaviour checks make a pointer comparison unusable in a constant expression.)
constexpr const ParameterInfo& parameterInfo (std::string_view id)
{
    for (const auto& info : parameterTable)
        if (id == info.id)
            return info;
    throw std::logic_error ("not a parameter of ours");
}
} // namespace vorn
