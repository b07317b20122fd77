#pragma once

namespace vorn
{
// JUCE 7's XML code trusts its input more than a state blob or a preset file deserves: it reads
// past the end of text that is not valid UTF-8 or that ends inside a character reference, it loops
// forever on a processing instruction followed by text inside an element, it does not read back
// what it wrote from overlong UTF-8, it expands entities from a document type definition, and it
// recurses once per level of nesting.
// None of this ever occurs in what we write, so text showing any of it is refused before it
// reaches the parser.
bool isSafeToParse (const char* text, int numBytes);
} // namespace vorn
