// Runs the registered benchmarks with the table reporter. Without --benchmark_min_time every row
// runs for a default long enough to be steady on a busy machine and short enough that the whole
// matrix takes a few minutes.

#include "BenchTables.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vorn
{
namespace
{
char defaultMinTime[] = "--benchmark_min_time=0.5";
} // namespace
} // namespace vorn

using namespace vorn;

int main (int argc, char** argv)
{
    std::vector<char*> arguments (argv, argv + argc);
    const bool minTimeGiven = std::any_of (arguments.begin(), arguments.end(), [] (const char* argument) { return std::string (argument).rfind ("--benchmark_min_time", 0) == 0; });
    if (! minTimeGiven)
        arguments.push_back (defaultMinTime);

    int count = static_cast<int> (arguments.size());
    benchmark::Initialize (&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments (count, arguments.data()))
        return 1;

    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
