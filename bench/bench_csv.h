#pragma once

// The delimited text the CSV benchmarks read: the table of the end-to-end
// conversion, 100,000 rows of ten columns.

#include <sys/resource.h>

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

}  // namespace lumicel::bench
