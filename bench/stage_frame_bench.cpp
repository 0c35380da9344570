// brellimar2-bench: the heaviest stage frame, timed three ways in one run.
//   Logic     the real main-loop pass in the stage on the offscreen kit with drawing off:
//             every movement, test and table pass, every kit call, no pixels;
//   Drawn     the same pass with drawing on: the kit's software renderer really draws, and
//             the present flushes it and keeps the picture;
//   BareSdl   the SDL calls the Drawn pass made (captured once), issued straight to the same
//             software renderer with the state set only when it changes, then presented.
// Each case runs with and without the bomb disc (bomb:1 / bomb:0): the bomb clears the
// bullets and destroys the enemies in its own step, so without it more sprites are drawn,
// and with it a translucent disc covers the screen.
// --data=DIR names the folder holding Data/ (the build folder by default).
// Every case is timed on the thread's processor time (CLOCK_THREAD_CPUTIME_ID).
// After the run a summary compares the figures with the goals: logic under 0.1 ms, logic
// and software drawing under 8 ms, and the kit's drawing (Drawn minus Logic) at most 15%
// above the bare calls.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit/kit_backend.h"
#include "sdl_capture.h"
#include "shell/shell.h"
#include "worst_stage.h"

namespace {

// The time this thread spent on the processor, in seconds. The machine is shared, so
// wall-clock time mostly measures the neighbours; the thread's own time does not.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// One main-loop pass from the heaviest state, timed alone; fire and left held, so the
// volley searches the full shot table and the ship banks.
void timeFrames(benchmark::State& state, bool draw) {
    const bool bomb = state.range(0) != 0;
    kitSetNoDraw(!draw);
    kitSetHeldKeys({KEY_INPUT_Z, KEY_INPUT_LEFT});
    for (auto _ : state) {
        bench::fillWorstStage(bomb);
        const double start = threadSeconds();
        gameFrame();
        state.SetIterationTime(threadSeconds() - start);
    }
    kitSetNoDraw(false);
    if (currentScene != Stage) state.SkipWithError("the frame left the stage");
}

void Logic(benchmark::State& state) { timeFrames(state, false); }
void Drawn(benchmark::State& state) { timeFrames(state, true); }

// The bare SDL calls of one drawn pass from the same state.
void BareSdl(benchmark::State& state) {
    kitSetNoDraw(false);
    kitSetHeldKeys({KEY_INPUT_Z, KEY_INPUT_LEFT});
    bench::fillWorstStage(state.range(0) != 0);
    bench::captureBegin();
    gameFrame();
    bench::captureEnd();
    if (!bench::capturedRenderer()) {
        state.SkipWithError("no SDL drawing was captured");
        return;
    }
    for (auto _ : state) {
        const double start = threadSeconds();
        bench::replay();
        state.SetIterationTime(threadSeconds() - start);
    }
    state.counters["kitSdlCalls"] = static_cast<double>(bench::capturedCalls());
    state.counters["bareSdlCalls"] = static_cast<double>(bench::replayCalls());
    state.counters["draws"] = static_cast<double>(bench::capturedDraws());
}

double smallest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void configure(benchmark::internal::Benchmark* b) {
    b->ArgName("bomb")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(7)->ComputeStatistics("min", smallest);
}

BENCHMARK(Logic)->Apply(configure)->MinTime(0.2);
BENCHMARK(Drawn)->Apply(configure)->MinTime(0.5);
BENCHMARK(BareSdl)->Apply(configure)->MinTime(0.5);

// The console report, plus the medians and minimums kept for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    std::map<std::string, double> micros;  // "Drawn/bomb:1_min" -> microseconds

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.error_occurred) continue;
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            micros[run.run_name.function_name + "/" + run.run_name.args + "_" + run.aggregate_name] =
                seconds * 1e6;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Prints one goal line; false when the figure misses it.
bool goal(const char* what, double value, double limit, const char* unit) {
    const bool met = value <= limit;
    std::printf("  %-46s %9.1f %s  (goal <= %.1f)  %s\n", what, value, unit, limit,
                met ? "met" : "MISSED");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    // --data=DIR: the folder holding Data/ (the build's folder by default).
    std::string folder = BRELLIMAR_BINARY_DIR;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--data=", 0) == 0) folder = arg.substr(7);
        else args.push_back(argv[i]);
    }
    // Interleave the repetitions so that a busy machine weighs on every case alike.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    if (!bench::startStageOnOffscreenKit(folder.c_str())) {
        std::fprintf(stderr, "brellimar2-bench: could not start the game into the stage\n");
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    gameShutdown();

    auto figure = [&](const std::string& key) {
        auto it = reporter.micros.find(key);
        return it == reporter.micros.end() ? -1.0 : it->second;
    };
    bool allMet = true;
    for (const char* stat : {"min", "median"}) {
        std::printf("\nSummary (%s of the repetitions):\n", stat);
        for (const char* variant : {"bomb:0", "bomb:1"}) {
            const std::string v = variant, s = std::string("_") + stat;
            const double logic = figure("Logic/" + v + s), drawn = figure("Drawn/" + v + s);
            const double bare = figure("BareSdl/" + v + s);
            if (logic < 0 || drawn < 0 || bare < 0) continue;
            std::printf(" %s\n", variant);
            allMet &= goal("logic", logic, 100.0, "us");
            allMet &= goal("logic and software drawing", drawn, 8000.0, "us");
            const double overhead = 100.0 * ((drawn - logic) / bare - 1.0);
            allMet &= goal("kit drawing over the bare SDL calls", overhead, 15.0, "%");
        }
    }
    std::printf("\n%s\n", allMet ? "every goal met" : "some goal MISSED");
    return 0;
}
