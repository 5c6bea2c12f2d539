#pragma once
// The texts an operator puts into a number box, the program's own figures
// among them ("25,125", "1.234,56"), each with the number it means under the
// one reading: the reading's own tests and the number boxes' share them.

namespace testsupport {

// A text and the number it means (nullptr: none).
struct TextoNumero {
    const char* texto;
    const char* numero;
};

inline const TextoNumero TextosNumero[] = {
    {"25,125", "25.125"},
    {"0,500", "0.5"},
    {"0.500", "0.5"},
    {"1,234", "1.234"},
    {"1.234", "1.234"},
    {"00.001", "0.001"},
    {"0.001,5", nullptr},
    {"1.234,56", "1234.56"},
    {"12,5", "12.5"},
    {"12.5", "12.5"},
    {"", nullptr},
    {"-5", "-5"},
    {"\u0661\u0662", nullptr}, // Arabic-Indic twelve
    {"\uff11\uff12", nullptr}, // fullwidth twelve
    {"240,00", "240"},
    {"1,2,3.4", nullptr},
    {"1.234.567", "1234567"},
    {"1,234,567", "1234567"},
    {"12,", "12"},
    {"--5", nullptr},
    {"5-", nullptr},
    {" 12 ", nullptr},
    {"1.2.3", nullptr},
    {"1,250", "1.25"},
    {"1234567890", "1234567890"},
    {"2,5", "2.5"},
    {"1a2", nullptr},
    {"12a", nullptr},
    {"1e3", nullptr},
    {"\u22125", nullptr}, // a typographic minus: no sign the reading takes
    {"   ", nullptr},
};

} // namespace testsupport
