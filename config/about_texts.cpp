/*
 * Defines the about panel's fixed texts as UTF-8 literals paired with their byte counts, and
 * decodes them to QString when asked. The contact line is the exception: it stays a plain string,
 * marked for translation under the context Kalvo3F.
 */
#include "config/about_texts.h"

#include <QCoreApplication>

namespace about {

namespace {

// The byte count comes from the literal itself, so it can never cut a text.
template <int N>
constexpr Utf8Text utf8(const char (&text)[N])
{
    // N counts the terminating NUL, so N - 1 is the byte length: for "Informatiker" N is 13 and
    // size is 12.
    return Utf8Text{text, N - 1};
}

} // namespace

QString decoded(const Utf8Text &text)
{
    // The explicit size means the bytes are decoded without searching for a terminating NUL.
    return QString::fromUtf8(text.data, text.size);
}

const Utf8Text fontFamily = utf8(u8"Times new roman");
const Utf8Text authorLine = utf8(u8"Kalvo Project Team");
// QT_TRANSLATE_NOOP only marks the text for extraction; the lookup itself is the tr() call in
// drawAbout.
const char contactLine[] = QT_TRANSLATE_NOOP("Kalvo3F", "kalvo@example.invalid");

// Row n belongs to the button that shows flag n+1 and whose slot calls showLanguage(n), so the
// order must match the buttons.
const LanguageLines languageLines[languageCount] = {
    {utf8(u8"C++ programmer"), utf8(u8"Creates graphics programs for the desktop")},
    {utf8(u8"Enxeñeiro informático e desenvolvedor"), utf8(u8"Desenvolve programas gráficos de escritorio")},
    {utf8(u8"Ingeniero de software y programador C++"), utf8(u8"Desarrolla programas gráficos de escritorio")},
    {utf8(u8"Développeur C++"), utf8(u8"Développe des logiciels graphiques pour ordinateurs")},
    {utf8(u8"Informatiker"), utf8(u8"Entwickelt grafische Programme für den Desktop")},
    {utf8(u8"Sviluppatore C++"), utf8(u8"Crea programmi grafici per desktop")},
    {utf8(u8"Engenheiro de software, programador C++"), utf8(u8"Desenvolve aplicações gráficas de secretária")},
};

} // namespace about
