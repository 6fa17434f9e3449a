// GameMode at play in the real window: 1280x720 under Xvfb on Mesa's llvmpipe with two
// threads, no vsync, the car driving. For each quality level it prints the median and 99th
// percentile frame time (the whole frame: input, World::frame, draw lists, GL, swap), the draw
// calls per frame and the CPU time of building the draw lists, beside their targets.
#include <sys/wait.h>
#include <unistd.h>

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
  std::string cmd = "env LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 "
                    "1280x720x24' '" STUNT_RUNNER "' --no-vsync --window 1280x720 --script '" +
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
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  if (std::system("command -v xvfb-run > /dev/null") != 0) {
    std::printf("bench_desktop: xvfb-run is missing (make deps installs it); nothing measured\n");
    return 0;
  }
  std::printf("GameMode at play, 1280x720, Xvfb + llvmpipe, LP_NUM_THREADS=2, %d frames\n", frames);
  std::printf("%-9s %12s %8s %12s %8s %11s %16s\n", "quality", "median ms", "/ 8", "p99 ms",
              "/ 16.7", "draw calls", "draw lists ms");
  for (int q = 0; q <= 2; ++q) {
    Figures f = run(q, frames);
    if (!f.ok) {
      std::printf("%-9d the run failed\n", q);
      continue;
    }
    std::printf("%-9d %12.2f %8.2f %12.2f %8.2f %11.1f %16.3f\n", q, f.median, f.median / 8.0,
                f.p99, f.p99 / 16.7, f.calls, f.lists);
  }
  return 0;
}
