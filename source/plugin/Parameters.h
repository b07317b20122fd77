#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The nine host parameters, shared by the audio engine, the state code and the interface.
// Their identifiers are stored in hosts' projects and in preset files: never rename them.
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

// In the order the processor creates them (and hosts list them).
inline constexpr const char* all[] = { ceiling, mode, softness, gain, quality,
                                       renderQuality, phase, delta, bypass };
inline constexpr int count = 9;
} // namespace ParameterIds

inline constexpr int maxQualityIndex = 8; // x256

// "x1" ... "x256": the choices of the live quality, and of the render quality after "IGUAL".
const juce::StringArray& qualityNames();

// The choice texts of "modo", in mode order.
const juce::StringArray& modeNames();

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
