// The data export timed on an association file: the player export table
// built, then written in each format, as one line of JSON.
//
//   export_bench --home DIR --file ASSOCIATION [--out DIR] [--app DIR]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/association.h"
#include "core/app_context.h"
#include "headless_season.h"
#include "export/export_data.h"

int main(int argc, char** argv) {
    std::string home, file, out = "/tmp", app = CORVANE_BENCH_APP_DIR;
    // Arguments are taken in pairs, and an unknown name is skipped with its value. A last name
    // without a value is ignored: a trailing --out leaves /tmp in place.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--home") home = argv[i + 1];
        else if (a == "--file") file = argv[i + 1];
        else if (a == "--out") out = argv[i + 1];
        else if (a == "--app") app = argv[i + 1];
    }
    if (home.empty() || file.empty()) {
        std::cerr << "usage: export_bench --home DIR --file ASSOCIATION [--out DIR] [--app DIR]\n";
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
    // The association is opened only if the program started, as the second call is skipped when
    // the first fails.
    if (!corvane::bench::startHeadlessProgram(app, home, 1) || !corvane::core::openAssociation(file, false, 0, false)) {
        std::cerr << "export_bench: the association did not open\n";
        return 1;
    }
    auto t = Clock::now();
    const auto table = corvane::exports::buildPlayerExportTable();
    // Opens the JSON object that the last printf closes; each format adds one field between them.
    std::printf("{\"rows\":%zu,\"table\":%.2f", table.rows.size(), seconds(t));
    for (int f = 0; f < corvane::exports::kExportFormats; ++f) {
        const auto format = static_cast<corvane::exports::ExportFormat>(f);
        const std::string path = out + "/export_bench" + corvane::exports::exportFormatInfo(format).extension;
        // Restarted for each format, so a time covers writeExport alone and not the removal of the
        // previous file.
        t = Clock::now();
        const std::string error = corvane::exports::writeExport(table, format, path, "Export Results For Bench");
        // Errors go to the error stream, which keeps standard output a single JSON line. The time
        // is printed even for a failed format.
        if (!error.empty()) std::cerr << error << "\n";
        // Adding 1 skips the extension's leading dot, so .csv would give the key csv.
        std::printf(",\"%s\":%.2f", corvane::exports::exportFormatInfo(format).extension + 1, seconds(t));
        std::filesystem::remove(path);
    }
    std::printf("}\n");
    corvane::core::closeAssociation();
    return 0;
}
