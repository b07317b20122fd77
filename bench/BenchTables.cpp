/*
 * Collects the counters of each plain iteration run, keyed by benchmark name in the order the
 * names first ran, while every run still goes to the console as usual. At the end it prints one
 * markdown table per registered layout. Each name is split at its slashes: the first segment picks
 * the layout, the rest fill the key columns, and each figure cell holds that counter's median over
 * the name's repetitions. Layouts must be added before Finalize runs.
 */
#include "BenchTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <unistd.h>

namespace vorn
{
namespace
{
// A function-local static, so layouts added from other files' static initialisers find the vector
// already constructed.
std::vector<TableLayout>& layouts()
{
    static std::vector<TableLayout> all;
    return all;
}

// Splits on every slash and keeps empty pieces: "a//b" gives "a", "", "b", and a name with no
// slash gives one segment, because find returns npos and substr then takes the rest.
std::vector<std::string> segments (const std::string& name)
{
    std::vector<std::string> parts;
    for (size_t start = 0;;)
    {
        const auto slash = name.find ('/', start);
        parts.push_back (name.substr (start, slash - start));
        if (slash == std::string::npos)
            return parts;
        start = slash + 1;
    }
}

// Three significant digits or so, never in exponent form: 19100, 312, 27.4, 1.15, 0.512.
std::string formatFigure (double value)
{
    const double magnitude = std::abs (value);
    // For example, 27.43 is at least 10 but under 100, so it gets one decimal and prints "27.4";
    // 0.5123 gets three and prints "0.512".
    const int decimals = magnitude >= 100.0 ? 0 : magnitude >= 10.0 ? 1
                                              : magnitude >= 1.0    ? 2
                                                                    : 3;
    char text[32];
    std::snprintf (text, sizeof (text), "%.*f", decimals, value);
    return text;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // An even count averages the two middle values: {1, 2, 3, 10} gives 2.5. The caller never
    // passes an empty vector.
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

std::string row (const std::vector<std::string>& cells)
{
    std::string line = "|";
    for (const auto& cell : cells)
        line += " " + cell + " |";
    return line + "\n";
}
} // namespace

void addTableLayout (TableLayout layout)
{
    layouts().push_back (std::move (layout));
}

TableReporter::TableReporter()
    : ConsoleReporter (isatty (STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular)
{
}

void TableReporter::ReportRuns (const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns (runs);
    for (const auto& run : runs)
    {
        // Skips aggregate rows (mean, median and the like) and failed runs, so only the single
        // repetitions feed the medians.
        if (run.run_type != Run::RT_Iteration || run.error_occurred)
            continue;
        const auto name = run.run_name.function_name;
        if (results.find (name) == results.end())
            order.push_back (name);
        Figures figures;
        for (const auto& [counter, value] : run.counters)
            figures[counter] = value.value;
        results[name].push_back (figures);
    }
}

void TableReporter::Finalize()
{
    ConsoleReporter::Finalize();
    auto& out = GetOutputStream();
    for (const auto& layout : layouts())
    {
        std::string table;
        for (const auto& name : order)
        {
            auto parts = segments (name);
            if (parts.front() != layout.family)
                continue;
            parts.erase (parts.begin());
            // Pads a short name with empty key cells, or drops extra segments, so each row has one
            // key cell per key header.
            parts.resize (layout.keys.size());

            const auto& repetitions = results[name];
            for (const auto& figure : layout.figures)
            {
                std::vector<double> values;
                for (const auto& figures : repetitions)
                    if (const auto found = figures.find (figure); found != figures.end())
                        values.push_back (found->second);
                parts.push_back (values.empty() ? "—" : formatFigure (median (values)));
            }
            table += row (parts);
        }
        // A layout with no matching run prints nothing, not even its headers.
        if (table.empty())
            continue;

        auto headers = layout.keys;
        headers.insert (headers.end(), layout.figures.begin(), layout.figures.end());
        out << "\n"
            << layout.family << "\n\n"
            << row (headers)
            << row (std::vector<std::string> (headers.size(), "---")) << table;
    }
    out.flush();
}
} // namespace vorn
