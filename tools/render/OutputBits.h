#pragma once

namespace vorn
{
// What `--bits` asks for; `keep` writes the input's depth where the output format can hold it.
enum class OutputBits
{
    keep,
    int16,
    int24,
    float32
};
} // namespace vorn
