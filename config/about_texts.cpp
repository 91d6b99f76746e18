#include "config/about_texts.h"

#include <QCoreApplication>

namespace about {

namespace {

// The byte count comes from the literal itself, so it can never cut a text.
template <int N>
constexpr Utf8Text utf8(const char (&text)[N])
{
    return Utf8Text{text, N - 1};
}

} // namespace

QString decoded(const Utf8Text &text)
{
    return QString::fromUtf8(text.data, text.size);
}

const Utf8Text fontFamily = utf8(u8"Times new roman");
const Utf8Text authorLine = utf8(u8"Kalvo Project Team");
const char contactLine[] = QT_TRANSLATE_NOOP("Kalvo3F", "kalvo@example.invalid");

const LanguageLines languageLines[languageCount] = {
    {utf8(u8"Software developer"), utf8(u8"Works on free software for the desktop")},
    {utf8(u8"Desenvolvedor de software"), utf8(u8"Traballa en aplicacións libres de escritorio")},
    {utf8(u8"Desarrollador de software"), utf8(u8"Trabaja en aplicaciones libres de escritorio")},
    {utf8(u8"Développeur de logiciels"), utf8(u8"Travaille sur des logiciels libres pour le bureau")},
    {utf8(u8"Softwareentwickler"), utf8(u8"Arbeitet an freier Software für den Desktop")},
    {utf8(u8"Sviluppatore di software"), utf8(u8"Si occupa di software libero per il desktop")},
    {utf8(u8"Desenvolvedor de software"), utf8(u8"Trabalha em aplicações livres para o desktop")},
};

} // namespace about
