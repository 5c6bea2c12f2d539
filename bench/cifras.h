// Figures that repeat, as the C++ benchmarks hand them to their scripts:
// every run of one measure on a line of its own,
//   @cifra TEXT|UNIT|AIM|N N N ...
// (AIM "-" for a figure without one). The scripts turn each such line into
// min / median / max with the aim's verdict (bench/cifras, cifras_lee), so
// that one piece of code says when a spread straddles its aim.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace cifras {

inline void imprime(const std::string& texto, const char* unidad, double objetivo,
                    const std::vector<double>& valores)
{
    std::printf("@cifra %s|%s|", texto.c_str(), unidad);
    if (objetivo > 0)
        std::printf("%g|", objetivo);
    else
        std::printf("-|");
    for (std::size_t i = 0; i < valores.size(); ++i)
        std::printf(i ? " %.2f" : "%.2f", valores[i]);
    std::printf("\n");
    std::fflush(stdout);
}

// Run by run, A / B of two figures taken in alternation.
inline std::vector<double> razones(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        r.push_back(b[i] > 0 ? a[i] / b[i] : 0);
    return r;
}

} // namespace cifras
