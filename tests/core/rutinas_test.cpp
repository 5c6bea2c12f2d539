/*
 * Checks the text helpers: thousands grouping, swapping separators, taking a leading code,
 * decoding slash-ended character codes, and reading and writing settings-file values.
 */
#include "core/rutinas.h"
#include "qtprint.h"

#include <QTemporaryDir>
#include <utility>
#include <gtest/gtest.h>

using namespace core;

struct TextCase {
    const char* entrada;
    const char* esperado;
};

class SeparamilesTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SeparamilesTest, GroupsInThreesFromTheRight)
{
    EXPECT_EQ(separamiles(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().esperado));
}

// Blanks are trimmed before grouping, and every remaining character counts toward a group, so
// "12.5" gives "1,2.5".
INSTANTIATE_TEST_SUITE_P(Casos, SeparamilesTest,
                         ::testing::Values(TextCase{"1234567", "1,234,567"}, TextCase{"123456", "123,456"},
                                           TextCase{"123", "123"}, TextCase{"  45  ", "45"}, TextCase{"", ""},
                                           TextCase{"-1234", "-1,234"}, TextCase{"12.5", "1,2.5"}));

TEST(RutinasTest, SeparatorConversionsTouchOnlyTheirCharacter)
{
    EXPECT_EQ(comaapunto(QStringLiteral("1,234,5 a,b")), QStringLiteral("1.234.5 a.b"));
    EXPECT_EQ(puntoacoma(QStringLiteral("12.50 x.y")), QStringLiteral("12,50 x,y"));
    EXPECT_EQ(quitapuntos(QStringLiteral("1.234.567,89")), QStringLiteral("1234567,89"));
}

TEST(RutinasTest, PrimerapalabraIsTheTextBeforeTheFirstBlankOnceLeadingBlanksAreTrimmed)
{
    const std::pair<const char*, const char*> casos[] = {
        {"00012 - Juan Perez", "00012"},
        {"solo", "solo"},
        {" 00037", "00037"},
        {"   T1 - TRIPLETAZO", "T1"},
        {" 00012 ", "00012"},
        {"   ", ""},
        {"", ""},
        {"\t00012 x", "\t00012"}, // only blanks are trimmed
    };
    for (const auto& [texto, codigo] : casos)
        EXPECT_EQ(primerapalabra(QString::fromUtf8(texto)), QString::fromUtf8(codigo)) << texto;
}

TEST(RutinasTest, CredentialDecoding)
{
    // A code is read only when a slash ends it, so "97/98" yields only "a".
    EXPECT_EQ(codigosatexto(QStringLiteral("97/98/99/")), QStringLiteral("abc"));
    EXPECT_EQ(codigosatexto(QStringLiteral("97/98")), QStringLiteral("a"));
    // Each character is lowered by its 1-based position: b-1, d-2, f-3. decodificacredencial reads
    // the codes and then applies this shift, so 101 gives e and then d.
    EXPECT_EQ(restaposicion(QStringLiteral("bdf")), QStringLiteral("abc"));
    EXPECT_EQ(decodificacredencial(QStringLiteral("101/119/117/115/127/")), QStringLiteral("duroz"));
}

TEST(RutinasTest, SettingsFileRoundTripAndMissingValues)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("DUROZ.INI"));
    // A missing file or key reads as an empty string.
    EXPECT_EQ(leeini(ini, QStringLiteral("Comunicaciones"), QStringLiteral("BDONLine")), QString());
    escribeini(ini, QStringLiteral("Comunicaciones"), QStringLiteral("BDONLine"), QStringLiteral("duroz"));
    escribeini(ini, QStringLiteral("Usuario Actual"), QStringLiteral("Usuario"), QStringLiteral("ADM01"));
    // Sections and keys match in any case.
    EXPECT_EQ(leeini(ini, QStringLiteral("comunicaciones"), QStringLiteral("bdonline")),
              QStringLiteral("duroz"));
    EXPECT_EQ(leeini(ini, QStringLiteral("Usuario Actual"), QStringLiteral("Usuario")),
              QStringLiteral("ADM01"));
    escribeini(ini, QStringLiteral("Usuario Actual"), QStringLiteral("Usuario"),
               QString(300, QLatin1Char('x')));
    // A 300-character value reads back as 254 characters.
    EXPECT_EQ(leeini(ini, QStringLiteral("Usuario Actual"), QStringLiteral("Usuario")).size(), 254);
}
