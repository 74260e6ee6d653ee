#pragma once

// The delimited text the CSV benchmarks read: the table of the end-to-end
// conversion, 100,000 rows of ten columns.

#include <sys/resource.h>

#include <cstdint>
#include <string>

namespace lumicel::bench {

inline double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Integers, decimals with a point, ISO dates and short texts; one field in
// twenty quoted with a comma inside. About 7 MB.
inline const std::string& benchmarkCsv() {
    static const std::string text = [] {
        std::string csv = "id,cantidad,precio,fecha,nombre,ciudad,codigo,peso,estado,nota\n";
        for (int row = 1; row <= 100000; ++row) {
            csv += std::to_string(row) + "," + std::to_string(row % 1000) + "," + std::to_string(row % 977) + "." +
                   std::to_string(row % 100) + ",2024-" + std::to_string(10 + row % 3) + "-" +
                   std::to_string(10 + row % 18) + ",nombre" + std::to_string(row % 500) + ",";
            csv += row % 20 == 0 ? "\"Madrid, centro\"" : "Sevilla";
            csv += ",C" + std::to_string(row * 7) + "," + std::to_string(row % 89) + ".5,activo,";
            csv += row % 20 == 10 ? "\"uno, dos\"" : "nota" + std::to_string(row % 31);
            csv += "\n";
        }
        return csv;
    }();
    return text;
}

// Ten columns of short texts, nearly all distinct and two in three with
// letters outside ASCII, as names and addresses are. About 16 MB.
inline const std::string& textHeavyCsv() {
    static const std::string text = [] {
        static constexpr const char* kSyllables[] = {"ka", "lo", "mi", "ne", "su", "ta", "ri", "po", "an", "el",
                                                     "ñu", "çe", "ür", "ão", "be", "do", "fi", "gu", "ja", "ve"};
        std::uint64_t seed = 7;
        const auto syllable = [&seed] {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            return kSyllables[(seed >> 33) % 20];
        };
        std::string csv = "c1,c2,c3,c4,c5,c6,c7,c8,c9,c10\n";
        for (int row = 1; row <= 100000; ++row) {
            for (int column = 0; column < 10; ++column) {
                if (column > 0) csv += ',';
                for (int s = 0; s < 3; ++s) csv += syllable();
                csv += ' ';
                for (int s = 0; s < 2; ++s) csv += syllable();
                csv += std::to_string(row % 997);
            }
            csv += '\n';
        }
        return csv;
    }();
    return text;
}

}  // namespace lumicel::bench
