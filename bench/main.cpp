// gmbench: every benchmark of bench/ (Google Benchmark's usual flags), or,
// with --table, the fixed scenes (scenes_bench.cpp) printed as one Markdown
// table with the machine they ran on, then the primitives' table and its
// variants (--primitives prints those two alone, --variants the variants).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/format.h"
#include "bench/primitives.h"
#include "bench/scenes.h"
#include "host/host.h"
#ifdef GM_BENCH_CAIRO
#include <cairo.h>
#endif

namespace {

// What the table needs of one benchmark: the fastest of its repetitions (or
// its one run), or why it did not run.
struct Result {
    double ns = 0;
    std::map<std::string, double> counters;
    std::string error;
    // Stays false until a run is stored, so that an entry holding no figures can be told from one
    // that took 0 ns.
    bool ran = false;
};

// The factor that turns a time in the run's own unit into nanoseconds: 2.5 in microseconds times
// 1e3 is 2500.
double toNanoseconds(benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kNanosecond: return 1;
    case benchmark::kMicrosecond: return 1e3;
    case benchmark::kMillisecond: return 1e6;
    case benchmark::kSecond: return 1e9;
    }
    return 1;
}

// Keeps the results and tells on stderr how far the run has got.
class Collector : public benchmark::BenchmarkReporter {
public:
    // Returning false here would make the library run no benchmarks.
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Of the aggregates just the one named min is kept; mean, median and deviation are
            // passed over by the next line.
            const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.run_type == Run::RT_Aggregate && !fastest) continue;
            // The bare function name lacks suffixes such as the repetition count, so the
            // repetitions and their aggregate share one entry, under the key that printTable looks
            // up.
            Result& r = results[run.run_name.function_name];
            // The first plain run is stored in case no aggregate comes, as with a benchmark run
            // once. With five repetitions reported, the other four stop here and the min then
            // overwrites the first.
            if (r.ran && !fastest) continue;  // a repetition; the fastest follows
            r.ran = true;
            r.error = run.error_occurred ? run.error_message : "";
            r.ns = run.GetAdjustedCPUTime() * toNanoseconds(run.time_unit);
            // The entry may hold an earlier repetition's counters, which must not mix with those
            // of the fastest.
            r.counters.clear();
            for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
            if (fastest) repetitions = std::max(repetitions, run.repetitions);
            // One progress line a benchmark: at its min when it was repeated, at its sole run
            // otherwise.
            if (fastest || run.repetitions <= 1)
                std::fprintf(stderr, "  %-32s %s\n", run.run_name.function_name.c_str(),
                             r.error.empty() ? "done" : r.error.c_str());
        }
    }
    std::map<std::string, Result> results;
    std::int64_t repetitions = 1;  // of the timed benchmarks
};

using bench_format::duration;
using bench_format::grouped;
using bench_format::ratio;

// The file repeats the model for each logical processor, so the first match will do. The 2 skips
// the colon and the blank after it. If the file cannot be opened, the loop ends at once and the
// fallback is returned.
std::string cpuModel() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    char text[16];
    // The date is in UTC, and its ten characters and the terminator fit the buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d", std::gmtime(&now));
    return text;
}

// The version text may end in blanks, which would show before the comma in the table's heading, so
// they are cut. The loop stops at the compiler's name at the latest.
std::string compiler() {
#if defined(__clang__)
    std::string name = "clang " __clang_version__;
#else
    std::string name = "g++ " __VERSION__;
#endif
    while (name.back() == ' ') name.pop_back();
    return name;
}

// The DOS image's size, and the paragraphs its LoadEntry reports.
std::string imageLine() {
    std::string why;
    auto backend = host::makeDosBackend(why);
    if (!backend) return "DOS counts and image size skipped: " + why;
    // Read before the backend moves into the host, since the pointer is empty afterwards.
    const host::DriverImage image = backend->image();
    host::Host h(std::move(backend));
    const host::LoadInfo info = h.load();
    return "DOS image: load module " + grouped(double(image.module.size())) + " bytes, " +
           std::to_string(image.paragraphs()) + " paragraphs with its\nuninitialised data; LoadEntry reports " +
           std::to_string(info.ax) + " (the paragraphs plus one).";
}

void printTable(const std::map<std::string, Result>& results, std::int64_t repetitions) {
    // A way that is missing, did not run or failed comes back as null, so the cells below have one
    // test for all three.
    const auto find = [&](const scenes::Scene& s, const char* way) -> const Result* {
        const auto at = results.find("Scene/" + s.name + "/" + way);
        return at == results.end() || !at->second.ran || !at->second.error.empty() ? nullptr : &at->second;
    };
    std::printf("Scenes on %s (%u threads), %s, %s.\n\n", cpuModel().c_str(), std::thread::hardware_concurrency(),
                compiler().c_str(), today().c_str());
    std::printf("| scene | calls | ours | memset | /memset | cairo | /cairo | px ours | px cairo | differ "
                "| DOS x86 | = |\n");
    std::printf("|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|:-:|\n");
    std::string contiguous, legend;
    for (const scenes::Scene& s : scenes::all()) {
        const Result* ours = find(s, "ours");
        const Result* rows = find(s, "memset-rows");
        const Result* whole = find(s, "memset-contiguous");
        const Result* cairo = find(s, "cairo");
        const Result* dos = find(s, "dos");
        if (!ours && !cairo && !dos) continue;  // filtered out
        legend += "- " + s.name + ": " + s.what + "\n";
        // The separator goes in front of every entry but the first, so the list ends without a
        // comma.
        if (whole) contiguous += (contiguous.empty() ? "" : ", ") + s.name + " " + duration(whole->ns);
        // The three pixel counts are all read from the cairo result. at() throws when a counter is
        // missing, so the cairo benchmark must set each of them, as the DOS one must set the two
        // read below.
        const auto px = [&](const char* counter) {
            return cairo ? grouped(cairo->counters.at(counter)) : std::string("–");
        };
        // The strings behind these c_str() calls are temporaries that last until the printf
        // returns, so the pointers may not be kept beyond this statement. The memset cells stay
        // empty where a scene has no such limit, while a dash marks a way without a result. Ours
        // at 2000 ns against a memset of 1600 ns prints 1.25.
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", s.name.c_str(),
                    grouped(double(s.calls.size())).c_str(), ours ? duration(ours->ns).c_str() : "–",
                    rows ? duration(rows->ns).c_str() : "", rows && ours ? ratio(ours->ns, rows->ns).c_str() : "",
                    cairo ? duration(cairo->ns).c_str() : "–",
                    cairo && ours ? ratio(ours->ns, cairo->ns).c_str() : "–", px("px_ours").c_str(),
                    px("px_cairo").c_str(), px("px_differ").c_str(),
                    dos ? grouped(dos->counters.at("x86_instructions")).c_str() : "–",
                    dos ? (dos->counters.at("matches_native") != 0 ? "yes" : "NO") : "–");
    }
    std::printf("\n%s", legend.c_str());
    std::printf("\nLower is better in every column of figures but the pixels: times, ratios of ours to\n"
                "memset and to cairo (/memset, /cairo: below 1, ours is the faster) and the DOS image's\n"
                "x86 instructions for the whole scene (=: its display memory equals the native build's).\n"
                "Times are CPU time for one run of the whole scene");
    if (repetitions > 1) std::printf(", the fastest of %lld repetitions", static_cast<long long>(repetitions));
    std::printf(".\n\"ours\" is the native build called through the host, as the tests call it. memset: the\n"
                "memory limit of the scenes that write whole bytes, memset of the same 90 bytes of each of\n"
                "the 696 rows at the row's address in display memory.");
    if (!contiguous.empty()) std::printf(" One memset of the same 62 640 bytes, contiguous: %s.", contiguous.c_str());
    std::printf("\npx: the pixels each side sets from a blank screen; differ: in how many the pictures differ.\n");
#ifdef GM_BENCH_CAIRO
    std::printf("\ncairo %s: an A1 image surface of 720 x 696, CAIRO_ANTIALIAS_NONE, each figure its own\n"
                "drawing operation (bench/cairo_scenes.h says what each scene draws).\n",
                cairo_version_string());
#else
    std::printf("\ncairo comparison skipped: cairo was not found when gmbench was built\n"
                "(apt-get install libcairo2-dev, then make bench).\n");
#endif
    std::printf("\n%s\n", imageLine().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    bool table = false;
    std::vector<char*> args;
    // Starts at 0 to keep the program's name in front, where the library expects it and where the
    // insertion below counts from. The flags handled here are left out of args, since the library
    // would report them as unrecognized.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0) {
            table = true;
        } else if (std::strcmp(argv[i], "--primitives") == 0) {
            // The primitives' table and its variants alone: about 30 seconds.
            primitives::printTable();
            // Returns before later arguments are looked at, so the first of --primitives and
            // --variants decides, even after --table.
            return 0;
        } else if (std::strcmp(argv[i], "--variants") == 0) {
            // The variants alone: about 20 seconds.
            primitives::printVariants();
            return 0;
        } else {
            args.push_back(argv[i]);
        }
    }
    // The table's defaults come first, so that flags given after them win.
    std::string filter = "--benchmark_filter=^Scene/", repetitions = "--benchmark_repetitions=5",
                aggregates = "--benchmark_report_aggregates_only=true", minTime = "--benchmark_min_time=0.1";
    // The pointers lead into the four strings, which therefore live outside this branch. With
    // --table --benchmark_repetitions=1 the library reads the default 5 first and the given 1
    // after it.
    if (table) args.insert(args.begin() + 1, {filter.data(), repetitions.data(), aggregates.data(), minTime.data()});
    // Counted before the closing null is added, as argc leaves out the null that ends argv.
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    // Initialize has removed the flags it knows and lowered count, so anything left after the
    // program's name is an error.
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    if (!table) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        Collector collector;
        // The collector takes the place of the console reporter: standard output then carries just
        // the Markdown, and can be redirected while progress still shows on stderr.
        benchmark::RunSpecifiedBenchmarks(&collector);
        printTable(collector.results, collector.repetitions);
        std::printf("\nPrimitives: single calls, the DOS image's instructions per unit of work\n"
                    "(`gmbench --primitives` prints this table alone).\n\n");
        primitives::printTable();
    }
    benchmark::Shutdown();
    return 0;
}
