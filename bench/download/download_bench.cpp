// download_bench [--size BYTES] [--rounds N] [--dir FOLDER]
// Downloads one generated file from the local update server on loopback, alternately with the
// upgrader's download manager (download_once) and with `curl -o`, each in its own process, and
// prints wall time, throughput, CPU time and peak resident memory per run, then the ratios of the
// medians (ours / curl's).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; passing it on gives each child the bench's own
// environment.
extern char** environ;

namespace {

// The result of one timed process. When the start or the wait fails, ok stays false and the CPU
// and memory figures stay 0.
struct Run {
  bool ok = false;
  double seconds = 0;
  double cpuSeconds = 0;
  double peakMegabytes = 0;
};

// Starts argv; returns its pid, standard output on a pipe when outFd is given.
pid_t Spawn(const std::vector<std::string>& argv, int* outFd = nullptr) {
  // The pointers refer to the strings in argv, which must outlive the spawn call; the closing null
  // ends the list for posix_spawn.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeFds[2] = {-1, -1};
  if (outFd) {
    if (pipe(pipeFds) != 0) return -1;
    // Runs in the child: its standard output becomes the pipe's write end, and the read end, which
    // only the parent needs, is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  }
  pid_t pid = -1;
  // posix_spawn does not search PATH, so args[0] has to be a usable file path; SpawnPath resolves
  // bare names beforehand.
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (outFd) {
    // With the parent's write end closed, a child that exits without printing gives the reader
    // end-of-file instead of an endless wait.
    close(pipeFds[1]);
    *outFd = pipeFds[0];
  }
  return pid;
}

pid_t SpawnPath(std::vector<std::string> argv) {
  // curl is looked up on PATH.
  if (argv[0].find('/') == std::string::npos) {
    // Tries these fixed folders in order and takes the first executable match; a name found in
    // none of them goes to Spawn unchanged.
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
      if (access((dir + argv[0]).c_str(), X_OK) == 0) {
        argv[0] = dir + argv[0];
        break;
      }
    }
  }
  return Spawn(argv);
}

Run Measure(const std::vector<std::string>& argv, const std::filesystem::path& output, uint64_t size) {
  std::error_code error;
  // A file left by an earlier run could otherwise pass the size check below.
  std::filesystem::remove(output, error);
  // Start each run from a settled machine: no writeback of earlier runs in flight.
  sync();
  usleep(500000);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = SpawnPath(argv);
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  // wait4 reports the resources of this one child, whereas getrusage for children would add up all
  // rounds.
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  // Linux gives ru_maxrss in kilobytes, hence the division by 1024.
  run.peakMegabytes = usage.ru_maxrss / 1024.0;
  // Exit code 0 is not enough, the file must also have its full size. For a missing file file_size
  // returns the largest value, which does not match.
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::file_size(output, error) == size;
  std::filesystem::remove(output, error);
  return run;
}

bool MakeFile(const std::filesystem::path& path, uint64_t size) {
  std::error_code error;
  // A file of the right size is reused without looking at its content, so repeated benches skip
  // the generation.
  if (std::filesystem::file_size(path, error) == size) return true;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  // 262,144 words of 4 bytes, so the file is written in blocks of 1 MiB.
  std::vector<uint32_t> block(1 << 18);
  uint32_t state = 2463534242u;
  for (uint64_t written = 0; written < size;) {
    for (auto& word : block) {
      // A xorshift generator: its state must never be 0, or every later word would be 0 too. The
      // fixed start gives the same content each time, and the state runs on from block to block.
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      word = state;
    }
    // Cuts the last block to fit: a size of 1,500,000 is written as 1,048,576 and then 451,424
    // bytes.
    const size_t bytes = static_cast<size_t>(std::min<uint64_t>(block.size() * 4, size - written));
    if (std::fwrite(block.data(), 1, bytes, file) != bytes) break;
    written += bytes;
  }
  return std::fclose(file) == 0 && std::filesystem::file_size(path, error) == size;
}

// Takes a copy because sorting reorders it. An even count averages the middle two, so 4, 1, 3, 2
// gives 2.5; an empty list gives 0.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

void Print(const char* who, int round, const Run& run, uint64_t size) {
  std::printf("%-6s round %d: %s %7.2f s %8.1f MB/s  cpu %6.2f s  peak rss %6.1f MB\n", who, round,
              run.ok ? "ok    " : "FAILED", run.seconds, size / 1048576.0 / run.seconds, run.cpuSeconds,
              run.peakMegabytes);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t size = 1ull << 30;
  int rounds = 7;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "vesk-download-bench";
  // Options are read in pairs: an unknown name is skipped together with its value, and a last name
  // without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--size") size = std::strtoull(argv[i + 1], nullptr, 10);
    else if (arg == "--rounds") rounds = std::atoi(argv[i + 1]);
    else if (arg == "--dir") dir = argv[i + 1];
  }
  std::filesystem::create_directories(dir / "root");
  std::filesystem::create_directories(dir / "out");
  if (!MakeFile(dir / "root" / "package.bin", size)) {
    std::fprintf(stderr, "cannot make the test file\n");
    return 1;
  }

  int serverOut = -1;
  const pid_t server = Spawn({UPDATE_SERVER, "--root", (dir / "root").string()}, &serverOut);
  char line[256] = {};
  // Blocks until the server announces itself, so no download starts before it listens. The byte
  // held back keeps the text null-terminated for strncmp.
  const ssize_t got = server > 0 ? read(serverOut, line, sizeof line - 1) : -1;
  const char* prefix = "listening on ";
  if (got <= 0 || std::strncmp(line, prefix, std::strlen(prefix)) != 0) {
    std::fprintf(stderr, "the update server did not start\n");
    return 1;
  }
  std::string base(line + std::strlen(prefix));
  // Strips the line end, which would otherwise land in the middle of the URL.
  base.erase(base.find_last_not_of("\r\n") + 1);
  const std::string url = base + "/package.bin";
  std::printf("file %.0f MiB from %s, %d rounds, alternating\n", size / 1048576.0, url.c_str(), rounds);

  const auto ours = dir / "out" / "ours.bin";
  const auto theirs = dir / "out" / "curl.bin";
  std::vector<double> oursTime, curlTime, oursCpu, curlCpu, oursRss, curlRss;
  bool allOk = true;
  for (int round = 1; round <= rounds; ++round) {
    // Alternate which one goes first, so that neither always meets a warmer machine.
    for (int turn = 0; turn < 2; ++turn) {
      // Odd rounds start with ours, even ones with curl: in round 2, turn 0 compares true with
      // false and picks curl.
      const bool oursNow = (turn == 0) == (round % 2 == 1);
      if (oursNow) {
        const Run run = Measure({DOWNLOAD_ONCE, url + "?skq=" + std::to_string(round), ours.string()}, ours, size);
        Print("vesk", round, run, size);
        oursTime.push_back(run.seconds);
        oursCpu.push_back(run.cpuSeconds);
        oursRss.push_back(run.peakMegabytes);
        // One failed run makes the exit code 1, but its figures still enter the medians.
        allOk = allOk && run.ok;
      } else {
        const Run run = Measure({"curl", "-s", "-o", theirs.string(), url}, theirs, size);
        Print("curl", round, run, size);
        curlTime.push_back(run.seconds);
        curlCpu.push_back(run.cpuSeconds);
        curlRss.push_back(run.peakMegabytes);
        allOk = allOk && run.ok;
      }
    }
  }
  kill(server, SIGTERM);
  // Reaps the server, so that it has really ended before the results are printed.
  waitpid(server, nullptr, 0);

  // Both sides fetch the same number of bytes, so throughput is the inverse of time: medians of 4
  // s for curl and 2 s for ours give 2.00. Here above 1 is better for ours, in the CPU ratio below
  // 1 is.
  const double throughputRatio = Median(curlTime) / Median(oursTime);
  const double cpuRatio = Median(oursCpu) / Median(curlCpu);
  std::printf("median: vesk %.2f s, cpu %.2f s, rss %.1f MB | curl %.2f s, cpu %.2f s, rss %.1f MB\n",
              Median(oursTime), Median(oursCpu), Median(oursRss), Median(curlTime), Median(curlCpu), Median(curlRss));
  std::printf("throughput ratio (vesk/curl) %.2f  cpu time ratio (vesk/curl) %.2f  vesk peak rss %.1f MB\n",
              throughputRatio, cpuRatio, *std::max_element(oursRss.begin(), oursRss.end()));
  return allOk ? 0 : 1;
}
