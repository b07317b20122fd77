#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace vorn
{
// Markdown tables of the run, printed after the console's rows so that they can go straight into
// the README. A benchmark named "family/a/b/c" fills one row of its family's table: the segments
// after the family name give the key columns, the named counters the figures. Repeated runs of one
// benchmark (--benchmark_repetitions) show the median of each figure.
struct TableLayout
{
    std::string family;
    std::vector<std::string> keys;    // headers of the name's segments after the family
    std::vector<std::string> figures; // counters, in column order; a missing one shows as "—"
};

// Called while the benchmarks are registered; families without a layout stay out of the tables.
void addTableLayout (TableLayout layout);

class TableReporter : public benchmark::ConsoleReporter
{
public:
    TableReporter(); // colours only on a terminal, as the library's own console does

    void ReportRuns (const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    using Figures = std::map<std::string, double>;
    std::vector<std::string> order; // benchmark names as they first ran
    std::map<std::string, std::vector<Figures>> results;
};
} // namespace vorn
