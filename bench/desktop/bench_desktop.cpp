// GameMode at play in the real window: 1280x720 under Xvfb on Mesa's llvmpipe with two
// threads, no vsync, the car driving. For each quality level: the median and 99th percentile
// frame time (the whole frame: input, World::frame, draw lists, GL, swap), the draw calls per
// frame and the CPU time of building the draw lists, as counters; where the system tells, the
// CPU per frame of the main thread and of the renderer's two threads (their sum over twice the
// frame time is how busy the renderer kept them).
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Figures {
  bool ok = false;
  int frames = 0, quality = 0;
  double median = 0, p99 = 0, calls = 0, lists = 0;
  double cpu_main = -1, cpu_renderer = -1;  // -1: not told
};

Figures run(int quality, int frames) {
  char dir[] = "/tmp/stuntdrive-bench-desktop-XXXXXX";
  Figures f;
  if (!mkdtemp(dir)) return f;
  std::string d = dir;
  std::ofstream(d + "/script.txt")
      << "pref clear\nscene GameMode\ndt 0.05\nseconds 14.5\ndt 0.0166667\n"
      << "car input throttle 1\nwindow quality " << quality << "\nframes 30\nwindow stats\n"
      << "frames " << frames << "\nwindow stats\n";
  // The screen's authority file in this run's folder (xvfb-run's own folder can fail to go).
  std::string cmd = "env LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy xvfb-run -a -f '" + d +
                    "/Xauthority' -s '-screen 0 1280x720x24' '" STUNT_RUNNER "' --no-vsync --window 1280x720 --script '" +
                    d + "/script.txt' --data-dir '" + d + "/data' > '" + d + "/out.txt' 2>&1";
  int rc = std::system(cmd.c_str());
  std::ifstream in(d + "/out.txt");
  std::string line, last;
  while (std::getline(in, line))
    if (line.rfind("frames ", 0) == 0) last = line;
  std::system(("rm -rf '" + d + "'").c_str());
  if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) return f;
  f.ok = std::sscanf(last.c_str(),
                     "frames %d median %lf ms p99 %lf ms draw calls %lf draw lists %lf ms quality %d",
                     &f.frames, &f.median, &f.p99, &f.calls, &f.lists, &f.quality) == 6;
  const size_t cpu = last.find(" cpu main ");
  if (f.ok && cpu != std::string::npos &&
      std::sscanf(last.c_str() + cpu, " cpu main %lf ms renderer %lf ms", &f.cpu_main,
                  &f.cpu_renderer) != 2)
    f.cpu_main = f.cpu_renderer = -1;
  return f;
}

// One run per quality level; the figures are counters (the run's own time is the whole
// program's, scene load and intro included).
void BM_WindowFrame(benchmark::State& state) {
  const int quality = static_cast<int>(state.range(0));
  if (std::system("command -v xvfb-run > /dev/null") != 0) {
    state.SkipWithError("xvfb-run is missing (make deps installs it)");
    return;
  }
  Figures f;
  for (auto _ : state) f = run(quality, 300);
  if (!f.ok) {
    state.SkipWithError("the window's run failed");
    return;
  }
  state.counters["median_ms"] = f.median;
  state.counters["p99_ms"] = f.p99;
  state.counters["draw_calls"] = f.calls;
  state.counters["draw_lists_ms"] = f.lists;
  if (f.cpu_main >= 0) {
    state.counters["cpu_main_ms"] = f.cpu_main;
    state.counters["cpu_renderer_ms"] = f.cpu_renderer;
  }
}
BENCHMARK(BM_WindowFrame)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
