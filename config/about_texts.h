// The fixed texts of the about panel, kept as UTF-8 bytes with their exact
// length so that each decodes whole, whatever the compiler's own character set.
#pragma once

#include <QString>

namespace about {

// A text constant: its UTF-8 bytes (no terminating NUL counted) and their number.
struct Utf8Text
{
    const char *data;
    int size;
};

// The profession line and the field-of-work line in one language.
struct LanguageLines
{
    Utf8Text profession;
    Utf8Text fieldOfWork;
};

QString decoded(const Utf8Text &text);

// The family the panel asks for. On Debian, fontconfig resolves it to its
// metric-compatible serif (Liberation Serif, from fonts-liberation).
extern const Utf8Text fontFamily;
extern const Utf8Text authorLine;
// The source text of the contact line's translation lookup (context "Kalvo3F").
extern const char contactLine[];

// One row per flag button, in button order: English, Galician, Spanish,
// French, German, Italian, Portuguese.
constexpr int languageCount = 7;
extern const LanguageLines languageLines[languageCount];

} // namespace about
