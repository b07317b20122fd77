# Run with cmake -P: writes BinaryData.h and BinaryData.cpp into OUTPUT_FOLDER for the files listed
# in RESOURCES (a ;-separated list), in the order given.

set(declarations "")
set(arrays "")
set(pointers "")
set(cases "")
set(names "")
set(filenames "")

foreach(resource IN LISTS RESOURCES)
    get_filename_component(filename "${resource}" NAME)
    string(MAKE_C_IDENTIFIER "${filename}" name)
    file(SIZE "${resource}" size)
    file(READ "${resource}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")

    string(APPEND declarations "    extern const char* ${name};\n    const int ${name}Size = ${size};\n\n")
    string(APPEND arrays "// ${filename}\nconst unsigned char ${name}Bytes[] =\n{\n    ${bytes}\n};\n\n")
    string(APPEND pointers "const char* ${name} = reinterpret_cast<const char*> (${name}Bytes);\n")
    string(APPEND cases "            case hashOf (\"${name}\"): dataSizeInBytes = ${name}Size; return ${name};\n")
    string(APPEND names "    \"${name}\",\n")
    string(APPEND filenames "    \"${filename}\",\n")
endforeach()

list(LENGTH RESOURCES count)

file(WRITE "${OUTPUT_FOLDER}/BinaryData.h" "// Generated from the resources folder: do not edit.

#pragma once

namespace BinaryData
{
${declarations}    const int namedResourceListSize = ${count};

    // The resource names, and the names of the files they were made from, in the same order.
    extern const char* namedResourceList[];
    extern const char* originalFilenames[];

    // The bytes of the named resource and their count, or null and 0 for any other name
    // (null and empty names included).
    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);

    // The file name the named resource was made from, or null for any other name.
    const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8);
}
")

file(WRITE "${OUTPUT_FOLDER}/BinaryData.cpp" "// Generated from the resources folder: do not edit.

#include \"BinaryData.h\"

#include <cstdint>
#include <cstring>

namespace BinaryData
{
namespace
{
${arrays}// 31 * hash + byte over the name's bytes, each byte taken as a signed 8-bit value, wrapping.
constexpr std::uint32_t hashOf (const char* name) noexcept
{
    std::uint32_t hash = 0;
    for (; *name != 0; ++name)
        hash = 31u * hash + static_cast<std::uint32_t> (static_cast<std::int32_t> (static_cast<signed char> (*name)));
    return hash;
}
} // namespace

${pointers}
const char* namedResourceList[] =
{
${names}};

const char* originalFilenames[] =
{
${filenames}};

const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes)
{
    if (resourceNameUTF8 != nullptr)
    {
        switch (hashOf (resourceNameUTF8))
        {
${cases}            default: break;
        }
    }

    dataSizeInBytes = 0;
    return nullptr;
}

const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8)
{
    if (resourceNameUTF8 != nullptr)
        for (int i = 0; i < namedResourceListSize; ++i)
            if (std::strcmp (namedResourceList[i], resourceNameUTF8) == 0)
                return originalFilenames[i];

    return nullptr;
}
} // namespace BinaryData
")
