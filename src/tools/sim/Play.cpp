// play LEVEL [options]: the bot plays the level many times; one line (or JSON object) of figures.
#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/LevelProfile.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "services/ReceiptKey.h"
#include "session/SessionAssistant.h"
#include "tools/sim/Commands.h"
#include "tools/sim/FolderSnapshot.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/Simulation.h"

namespace sim {

namespace {

struct PlayOptions {
    CommonOptions common;
    long runs = 10;
    double maxSeconds = 1800.0;
    int jobs = 1;
    bool json = false;
};

// What one run leaves behind. Plain integers only, so that the figures are the same whichever
// process played the run.
struct RunFigures {
    bool done = false;  // the record arrived
    bool finished = false;
    bool won = false;
    long long score = 0;
    int stars = 0;
    int movesLeft = 0;
    long long frames = 0;
    int tenthsLeft = 0;  // seconds on the clock at the result, in tenths
    int shortfall = -1;  // goal pieces still missing at the end; -1: the goals are not counted in pieces
};

// How many pieces the goals still lacked: the sum over the goals not reached. A goal of points
// or a duel is no count of pieces, so a run that missed one of those has no shortfall (-1).
int GoalShortfall() {
    using Korvane::FieldTarget;
    const Korvane::SessionAssistant* s = Korvane::SessionAssistant::main;
    const Korvane::LevelProfile* level = Korvane::LevelProfile::main.get();
    if (!s || !level) return -1;
    int missing = 0;
    for (const auto& [goal, done] : s->reachedTheTargets) {
        if (done) continue;
        switch (goal) {
            case FieldTarget::Color:
                for (int c : s->countOfEachTargetCount) missing += std::max(c, 0);
                break;
            case FieldTarget::Biscuit:
                missing += s->biscuitCountTotal;
                break;
            case FieldTarget::Glass:
                missing += s->glassCountTotal;
                break;
            case FieldTarget::Block:
                missing += s->blockCountTotal;
                break;
            case FieldTarget::Chocolate:
                missing += s->chocolateCountTotal;
                break;
            case FieldTarget::Candle:
                missing += s->cakeCountTotal;
                break;
            case FieldTarget::Bag:
                missing += s->bagCountTotal;
                break;
            case FieldTarget::Lollipop:
                missing += std::max(s->lollipopCountTotal, 0);
                break;
            case FieldTarget::Weed:
                missing += s->weedCountTotal;
                break;
            case FieldTarget::SugarDrop:
                missing += std::max(level->targetSugarDropsCount - s->targetSugarDropsCount, 0);
                break;
            case FieldTarget::Jam:
                missing += s->jamCountRemain;
                break;
            case FieldTarget::Stone:
                missing += std::max(s->stoneCountRemain, 0);
                break;
            case FieldTarget::Boss:
                missing += std::max(s->bossCountRemain, 0);
                break;
            case FieldTarget::Bunny:
                missing += std::max(s->bunnyCountRemain, 0);
                break;
            default:
                return -1;
        }
    }
    return missing;
}

// Quartiles by the nearest rank; the values need not be sorted.
std::vector<double> Quartiles(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        const size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
        return v[std::min(v.size() - 1, i == 0 ? 0 : i - 1)];
    };
    return {at(0.25), at(0.5), at(0.75)};
}

// Reads the figures of a game that has been started, once the bot has played it.
RunFigures PlayStarted(Simulation& game, double maxSeconds) {
    RunFigures f;
    f.done = true;
    // The limit counts the whole run, the level start included.
    if (game.Started()) game.Autoplay(-1, maxSeconds - game.seconds());
    f.finished = game.Ended();
    f.won = game.Result() == "win";
    f.score = game.Score();
    f.stars = game.Stars();
    f.movesLeft = game.MovesLeft();
    f.frames = game.frame();
    f.tenthsLeft = static_cast<int>(std::lround(game.SecondsLeftAtResult() * 10.0));
    if (f.finished && !f.won) f.shortfall = GoalShortfall();
    return f;
}

// Each run starts from the same persistent data, so no run sees what another left.
void FillFolder(const std::string& dataDirTemplate, const std::string& folder, const std::string& forWhom) {
    if (dataDirTemplate.empty()) return;
    std::error_code ec;
    std::filesystem::copy(
        dataDirTemplate, folder,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        engine::Log::Error("--data-dir {}: not copied for {} ({})", dataDirTemplate, forWhom, ec.message());
}

// A run in a world of its own, built for it.
RunFigures PlayOne(const GameSetup& base, const std::string& dataDirTemplate, long index, double maxSeconds) {
    GameSetup setup = base;
    setup.seed = base.seed + static_cast<unsigned long long>(index);
    TempFolder folder;
    setup.dataDir = folder.path();
    // The folder goes with the run: its saves need not wait for the disk.
    engine::PlayerPrefs::SetDurable(false);
    FillFolder(dataDirTemplate, folder.path(), fmt::format("run {}", index));
    Simulation game(setup);
    return PlayStarted(game, maxSeconds);
}

std::string Record(long index, const RunFigures& f) {
    return fmt::format("{} {} {} {} {} {} {} {} {}\n", index, f.finished ? 1 : 0, f.won ? 1 : 0, f.score,
                       f.stars, f.movesLeft, f.frames, f.tenthsLeft, f.shortfall);
}

bool ParseRecord(const std::string& line, long& index, RunFigures& f) {
    std::istringstream in(line);
    int finished, won;
    if (!(in >> index >> finished >> won >> f.score >> f.stars >> f.movesLeft >> f.frames >> f.tenthsLeft >>
          f.shortfall))
        return false;
    f.done = true;
    f.finished = finished;
    f.won = won;
    return true;
}

bool ParseRecord(const std::string& line, std::vector<RunFigures>& out) {
    long index;
    RunFigures f;
    if (!ParseRecord(line, index, f)) return false;
    if (index < 0 || static_cast<size_t>(index) >= out.size()) return false;
    out[static_cast<size_t>(index)] = f;
    return true;
}

std::string ReadToEnd(int fd) {
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    return text;
}

bool WaitSucceeded(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WriteAll(int fd, const std::string& text) {
    size_t off = 0;
    while (off < text.size()) {
        const ssize_t n = ::write(fd, text.data() + off, text.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}

// Building the scene is a good part of a short game. This process builds it once, up to the level
// start, and plays each run in a copy-on-write child of itself: every run starts from the state a
// build of its own would have given it (the seed is the only difference, and the build takes
// nothing from the generator), and nothing a run does reaches the next one. The data folder is
// this process's; a run's child has it to itself and it is put back as it was after each run.
class ReadyScene {
  public:
    ReadyScene(const GameSetup& base, const std::string& dataDirTemplate) : setup(base) {
        if (!folder.ok()) return;
        setup.dataDir = folder.path();
        // The folder goes with the runs: their saves need not wait for the disk.
        engine::PlayerPrefs::SetDurable(false);
        FillFolder(dataDirTemplate, folder.path(), "the runs");
        game = std::make_unique<Simulation>(setup, Simulation::SceneOnly{});
        // The store's receipt key is made on the first start in a folder. Made here, it is part of
        // what every run starts from, instead of a fresh random key written to the disk by each.
        (void)Korvane::ReceiptKey::Load();
        std::string why = "the scene took numbers from the random generator";
        if (Simulation::BuildLeftSeedAlone(setup.seed) && pristine.Take(folder.path(), why)) return;
        engine::Log::Info("each run builds its own scene: {}", why);
        game.reset();
    }

    // Runs are played here; otherwise each builds its own world.
    bool ok() const { return game != nullptr; }

    // Plays run `index` in a child. Not done when the child failed.
    RunFigures Play(long index, double maxSeconds) {
        RunFigures f;
        int fds[2];
        if (::pipe(fds) != 0) {
            engine::Log::Error("no pipe for run {}: {}", index, std::strerror(errno));
            return f;
        }
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid < 0) {
            engine::Log::Error("run {} could not be started: {}", index, std::strerror(errno));
            ::close(fds[0]);
            ::close(fds[1]);
            return f;
        }
        if (pid == 0) {
            ::close(fds[0]);
            engine::Random::InitState(setup.seed + static_cast<unsigned long long>(index));
            // The folder is put back after the run, so the run's saves need not reach it.
            engine::PlayerPrefs::SetDiscarding(true);
            game->StartLevel(setup);
            const bool sent = WriteAll(fds[1], Record(index, PlayStarted(*game, maxSeconds)));
            // The world goes with the process: tearing it down would only write to the folder.
            std::_Exit(sent ? 0 : 1);
        }
        ::close(fds[1]);
        const std::string text = ReadToEnd(fds[0]);
        ::close(fds[0]);
        const bool exited = WaitSucceeded(pid);
        long got = -1;
        RunFigures read;
        if (exited && ParseRecord(text, got, read) && got == index) f = read;
        std::string why;
        if (!pristine.Restore(folder.path(), why)) {
            // The next run would not start from the same data: they build their own from now on.
            engine::Log::Error(
                "the data folder of the runs could not be put back ({}); each run builds its own", why);
            game.reset();
        }
        return f;
    }

  private:
    GameSetup setup;
    TempFolder folder;
    FolderSnapshot pristine;
    std::unique_ptr<Simulation> game;
};

// Plays the runs first, first + step, ... below runs and hands each one's figures to take, which
// returns false to stop. False when a run failed or take stopped.
bool PlaySeries(const GameSetup& setup, const std::string& dataDir, double maxSeconds, long first, long step,
                long runs, const std::function<bool(long, const RunFigures&)>& take) {
    ReadyScene scene(setup, dataDir);
    for (long i = first; i < runs; i += step) {
        const RunFigures f = scene.ok() ? scene.Play(i, maxSeconds) : PlayOne(setup, dataDir, i, maxSeconds);
        if (!f.done || !take(i, f)) return false;
    }
    return true;
}

// Spreads the runs over worker processes: worker k plays the runs k, k + jobs, ... and sends one
// record per run through its pipe. False when a worker failed.
bool PlayInWorkers(const GameSetup& setup, const std::string& dataDir, double maxSeconds, int jobs,
                   std::vector<RunFigures>& figures) {
    struct Worker {
        pid_t pid;
        int fd;
    };
    std::vector<Worker> workers;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const long runs = static_cast<long>(figures.size());
    for (int k = 0; k < jobs; ++k) {
        int fds[2];
        if (::pipe(fds) != 0) {
            engine::Log::Error("no pipe for worker {}: {}", k, std::strerror(errno));
            break;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            engine::Log::Error("worker {} could not be started: {}", k, std::strerror(errno));
            ::close(fds[0]);
            ::close(fds[1]);
            break;
        }
        if (pid == 0) {
            ::close(fds[0]);
            for (const auto& w : workers) ::close(w.fd);
            const bool ok =
                PlaySeries(setup, dataDir, maxSeconds, k, jobs, runs,
                           [&](long i, const RunFigures& f) { return WriteAll(fds[1], Record(i, f)); });
            ::close(fds[1]);
            std::_Exit(ok ? 0 : 1);
        }
        ::close(fds[1]);
        workers.push_back({pid, fds[0]});
    }

    bool ok = static_cast<int>(workers.size()) == jobs;
    for (const auto& w : workers) {
        // Records are small and a worker writes them as it goes; reading one pipe after another
        // cannot block a worker for long, as each pipe holds many records.
        const std::string text = ReadToEnd(w.fd);
        ::close(w.fd);
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!ParseRecord(line, figures)) ok = false;
        if (!WaitSucceeded(w.pid)) ok = false;
    }
    for (const auto& f : figures) ok = ok && f.done;
    return ok;
}

int RunPlay(const PlayOptions& o) {
    engine::Log::SetLevel(o.common.verbose ? engine::LogLevel::Info : engine::LogLevel::Error);
    if (o.runs < 1) {
        std::cerr << "zentrafoil-sim play: --runs must be at least 1\n";
        return exit_code::usage;
    }
    GameSetup setup;
    if (const int code = PrepareSetup("play", o.common, setup)) return code;

    int jobs = o.jobs;
    if (jobs == 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    jobs = static_cast<int>(std::min<long>(jobs, o.runs));

    std::vector<RunFigures> figures(static_cast<size_t>(o.runs));
    const auto start = std::chrono::steady_clock::now();
    if (jobs <= 1) {
        const bool ok =
            PlaySeries(setup, o.common.dataDir, o.maxSeconds, 0, 1, o.runs, [&](long i, const RunFigures& f) {
                figures[static_cast<size_t>(i)] = f;
                return true;
            });
        if (!ok) {
            std::cerr << "zentrafoil-sim play: a run's process failed; no figures\n";
            return exit_code::failed;
        }
    } else if (!PlayInWorkers(setup, o.common.dataDir, o.maxSeconds, jobs, figures)) {
        std::cerr << "zentrafoil-sim play: a worker process failed; no figures\n";
        return exit_code::failed;
    }
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    // Sums in run order, so that the figures do not depend on how the runs were spread.
    long wins = 0, unfinished = 0;
    double score = 0, stars = 0, movesLeft = 0, frames = 0;
    for (const auto& f : figures) {
        wins += f.won;
        unfinished += !f.finished;
        score += static_cast<double>(f.score);
        stars += f.stars;
        movesLeft += f.movesLeft;
        frames += static_cast<double>(f.frames);
    }
    const double n = static_cast<double>(o.runs);
    const double fps = setup.fps;
    const int level = setup.profile->level;
    const double msPerRun = wallMs / n;
    if (o.json) {
        nlohmann::ordered_json j;
        j["level"] = level;
        j["runs"] = o.runs;
        j["wins"] = wins;
        j["winRate"] = static_cast<double>(wins) / n;
        j["meanScore"] = score / n;
        j["meanStars"] = stars / n;
        j["meanMovesLeft"] = movesLeft / n;
        j["meanGameSeconds"] = frames / fps / n;
        j["meanFrames"] = frames / n;
        j["unfinished"] = unfinished;
        j["wallMsPerRun"] = std::round(msPerRun * 10.0) / 10.0;
        // What the won runs had left (seconds on a timed level), their stars, and how near the
        // lost ones came.
        const bool timed = setup.profile->limitation == Korvane::Limitation::Time;
        std::vector<double> left;
        long threeStars = 0, losses = 0, nearMisses = 0;
        double winStars = 0;
        for (const auto& f : figures) {
            if (f.won) {
                left.push_back(timed ? f.tenthsLeft / 10.0 : f.movesLeft);
                winStars += f.stars;
                threeStars += f.stars >= 3;
            } else if (f.finished) {
                ++losses;
                nearMisses += f.shortfall >= 0 && f.shortfall <= 2;
            }
        }
        j["timed"] = timed;
        if (left.empty()) {
            j["leftOfWins"] = nullptr;
            j["meanStarsOfWins"] = nullptr;
        } else {
            double sum = 0;
            for (double x : left) sum += x;
            const auto q = Quartiles(left);
            j["leftOfWins"] = {{"mean", sum / static_cast<double>(left.size())},
                               {"q1", q[0]},
                               {"median", q[1]},
                               {"q3", q[2]}};
            j["meanStarsOfWins"] = winStars / static_cast<double>(left.size());
        }
        j["threeStarRate"] = static_cast<double>(threeStars) / n;
        j["losses"] = losses;
        j["nearMissShare"] =
            losses ? nlohmann::ordered_json(static_cast<double>(nearMisses) / static_cast<double>(losses))
                   : nlohmann::ordered_json(nullptr);
        std::cout << j.dump() << '\n';
    } else {
        std::cout << fmt::format(
            "level {}: {} runs, {} wins ({:.1f}%), score {:.0f}, stars {:.1f}, moves left {:.1f}, {:.1f} "
            "game s, "
            "{:.0f} ms per run",
            level, o.runs, wins, 100.0 * static_cast<double>(wins) / n, score / n, stars / n, movesLeft / n,
            frames / fps / n, msPerRun);
        if (unfinished) std::cout << fmt::format(", {} unfinished", unfinished);
        std::cout << '\n';
    }
    return exit_code::ok;
}

}  // namespace

void AddPlayCommand(CLI::App& app, Runner& runner) {
    auto o = std::make_shared<PlayOptions>();
    CLI::App* cmd = app.add_subcommand("play", "let the bot play a level many times, print statistics");
    AddCommonOptions(cmd, o->common);
    cmd->add_option("--runs", o->runs, "number of runs (default 10); run i uses seed + i");
    cmd->add_option("--max-seconds", o->maxSeconds,
                    "game seconds per run before it counts as unfinished (default 1800)")
        ->check(CLI::PositiveNumber);
    cmd->add_option("--jobs", o->jobs, "worker processes (0: one per core; default 1)")
        ->check(CLI::NonNegativeNumber);
    cmd->add_flag("--json", o->json, "one JSON object per level instead of the line");
    cmd->callback([&runner, o] { runner = [o] { return RunPlay(*o); }; });
}

}  // namespace sim
