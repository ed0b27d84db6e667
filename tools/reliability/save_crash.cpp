// save_crash: kills the game's saving with SIGKILL at random moments and checks, after each kill,
// that a fresh start of the game loads the last saved profile intact and never a blank one.
//
//   save_crash run KILLS [--dir DIR] [--seed S] [--cloud on|off|both] [--assets DIR] [--verbose]
//       Plays KILLS kills (split between a signed-in and an offline player with --cloud both, the
//       default) and prints the figures; exits 1 when any profile was lost.
//   save_crash game KILLS --zracer PATH [--dir DIR] [--seed S] [--max-alive SECONDS] [--verbose]
//       Kills the game binary itself (headless, autopilot, offline) KILLS times; see GameKills.h.
//   save_crash child DATA_DIR CLOUD_DIR on|off ASSETS
//       Starts the profile as the game does, then plays the game's save points one after another
//       until it is killed. Before each step it writes "B <step> <save point>", and once the save
//       has returned "D <step> <state>" (the stored state: profile, track record, sound volume).
//   save_crash verify DATA_DIR CLOUD_DIR on|off ASSETS
//       Starts the profile as the game does and prints what it loaded: "S <state>", "K <the local
//       text kept under the backup key, or ->", "F <fallbacks used>", "I <broken rules, or ok>".
//
// A kill may land anywhere: during start-up, inside a save, or between saves. After it the loaded
// profile must be the last one reported saved, or the one whose save was under way (it may have
// reached the disk). A signed-in player's next start takes the cloud copy, which is uploaded a
// frame after the local save: a kill in between gives the cloud's one-save-older profile, which the
// rules allow, provided the newer local profile is kept under the backup key.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "game/profile/AndroidCloudSaveProvider.h"
#include "game/profile/UserDataSaveHolder.h"
#include "tools/reliability/ChildProcess.h"
#include "tools/reliability/GameKills.h"
#include "tools/reliability/SavePoints.h"
#include "tools/reliability/SaveRig.h"

namespace fs = std::filesystem;
using reliability::Close;
using reliability::Process;
using reliability::ReadLine;
using reliability::Reap;
using reliability::SaveRig;
using reliability::Spawn;

namespace {

void Line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

reliability::RigOptions RigFrom(char** argv) {
    return {argv[0], argv[1], std::string_view(argv[2]) == "on", argv[3]};
}

int Child(char** argv) {
    engine::log::SetConsoleEnabled(false);
    SaveRig rig(RigFrom(argv));
    if (!rig.Start()) return 3;
    long seq = reliability::StepOf(rig.profile());
    Line(fmt::format("R {}", seq));
    for (;;) {
        ++seq;
        Line(fmt::format("B {} {}", seq, reliability::Name(reliability::PointOf(seq))));
        reliability::PlayStep(rig, seq);
        rig.Frames(1 + static_cast<int>(seq % 2));
        Line(fmt::format("D {} {}", seq, reliability::StateLine(rig)));
    }
}

int Verify(char** argv) {
    engine::log::SetConsoleEnabled(false);
    SaveRig rig(RigFrom(argv));
    if (!rig.Start()) {
        Line("F provider-never-finished");
        return 3;
    }
    Line("S " + reliability::StateLine(rig));
    const std::string backup = rig.store().GetString(game::AndroidCloudSaveProvider::BACKUP_KEY, "");
    Line("K " + (backup.empty() ? std::string("-") : backup));
    std::string fallbacks;
    auto add = [&](bool used, const char* name) {
        if (used) fallbacks += std::string(fallbacks.empty() ? "" : ",") + name;
    };
    add(rig.Logged("moved it to"), "corrupt-store-moved-aside");
    add(rig.Logged("read without its write-ahead log"), "read-without-log");
    add(rig.Logged("replaces a different local profile"), "cloud-replaced-local");
    add(rig.Logged("LoadSavedUserData userSavedData is null"), "no-record");
    std::string errors;
    for (const auto& l : rig.Log()) {
        if (l.type == engine::LogType::Exception) add(true, "unreadable-record");
        const bool error = l.type == engine::LogType::Error || l.type == engine::LogType::Exception;
        // Signed out, the provider says so as an error each time: that is the offline player's path.
        if (error && l.message.find("is not authenticated in GPGS") == std::string::npos)
            errors += (errors.empty() ? "" : " | ") + l.message;
    }
    Line("F " + (fallbacks.empty() ? std::string("-") : fallbacks));
    Line("E " + (errors.empty() ? std::string("-") : errors));
    const std::string broken = reliability::CheckInvariants(rig.profile(), rig.db());
    Line("I " + (broken.empty() ? std::string("ok") : broken));
    return 0;
}

// ---- The parent ----

struct State {
    std::string profile;  // JSON text
    std::string track;    // JSON text or "-"
    std::string volume;
    long step = 0;
};

std::optional<State> ParseState(std::string_view text) {
    State s;
    const auto t1 = text.find('\t');
    const auto t2 = text.find('\t', t1 + 1);
    if (t1 == std::string_view::npos || t2 == std::string_view::npos) return std::nullopt;
    s.profile = text.substr(0, t1);
    s.track = text.substr(t1 + 1, t2 - t1 - 1);
    s.volume = text.substr(t2 + 1);
    const auto j = engine::Json::parse(s.profile, nullptr, false);
    if (!j.is_object() || !j.contains("totalZombiesCounter")) return std::nullopt;
    s.step = j["totalZombiesCounter"].get<long>();
    return s;
}

long StepOfText(const std::string& profileText) {
    const auto j = engine::Json::parse(profileText, nullptr, false);
    if (!j.is_object() || !j.contains("totalZombiesCounter") || !j["totalZombiesCounter"].is_number())
        return -1;
    return j["totalZombiesCounter"].get<long>();
}

struct Figures {
    int kills = 0;
    int intact = 0;       // the last reported profile
    int inFlight = 0;     // the profile whose save was under way when the kill came
    int cloudOlder = 0;   // the cloud's older copy, the newer local one kept under the backup key
    int duringStart = 0;  // kills before the first save of the run
    int losses = 0;
    int steps = 0;  // saves reported done
    std::map<std::string, int> fallbacks;
    std::vector<std::string> lossNotes;
};

struct Series {
    std::string name;
    bool signedIn = false;
    fs::path dir;
};

void RunSeries(const Series& series, int kills, std::mt19937& random, const std::string& assets, bool verbose,
               Figures& f) {
    fs::remove_all(series.dir);
    fs::create_directories(series.dir / "data");
    const std::vector<std::string> childArgs = {"save_crash",
                                                "child",
                                                (series.dir / "data").string(),
                                                (series.dir / "cloud").string(),
                                                series.signedIn ? "on" : "off",
                                                assets};
    std::vector<std::string> verifyArgs = childArgs;
    verifyArgs[1] = "verify";
    State last;  // what the store holds as far as we know: a fresh store reads as the default profile
    bool known = false;
    for (int k = 0; k < kills; ++k) {
        ++f.kills;
        Process child = Spawn("/proc/self/exe", childArgs);
        const bool early = random() % 10 == 0;
        long inFlightStep = -1;
        std::string inFlightPoint;
        int done = 0;
        auto take = [&](const std::string& line) {
            if (line.starts_with("B ")) {
                const auto sp = line.find(' ', 2);
                inFlightStep = std::stol(line.substr(2, sp - 2));
                inFlightPoint = line.substr(sp + 1);
            } else if (line.starts_with("D ")) {
                const auto sp = line.find(' ', 2);
                if (auto s = ParseState(std::string_view(line).substr(sp + 1))) {
                    last = *s;
                    known = true;
                }
                inFlightStep = -1;
                ++done;
                ++f.steps;
            }
        };
        if (early) {
            usleep(static_cast<useconds_t>(random() % 150000));
        } else {
            const int target = static_cast<int>(random() % 40);
            while (done < target) {
                auto line = ReadLine(child, 20000);
                if (!line) break;
                take(*line);
            }
            usleep(static_cast<useconds_t>(random() % 2000));
        }
        Reap(child, true);
        // What the child wrote before it died is still in the pipe.
        while (auto line = ReadLine(child, 0)) take(*line);
        Close(child);
        if (done == 0) ++f.duringStart;

        Process verify = Spawn("/proc/self/exe", verifyArgs);
        std::map<char, std::string> answer;
        while (auto line = ReadLine(verify, 60000))
            if (line->size() >= 2) answer[(*line)[0]] = line->substr(2);
        const int status = Reap(verify, false);
        Close(verify);

        std::string verdict;
        auto loss = [&](const std::string& why) {
            ++f.losses;
            verdict = "LOSS " + why;
            f.lossNotes.push_back(fmt::format("{} kill {}: {}", series.name, k + 1, why));
        };
        const auto loaded = ParseState(answer['S']);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !loaded) {
            loss(fmt::format("the verifying start failed (status {}, fallbacks {})", status, answer['F']));
        } else {
            if (answer['F'] != "-")
                for (std::size_t at = 0; at <= answer['F'].size();) {
                    const auto comma = std::min(answer['F'].find(',', at), answer['F'].size());
                    ++f.fallbacks[answer['F'].substr(at, comma - at)];
                    at = comma + 1;
                }
            const bool inFlight = inFlightStep >= 0 && loaded->step == inFlightStep;
            const long backupStep = answer['K'] == "-" ? -1 : StepOfText(answer['K']);
            if (answer['I'] != "ok") {
                loss("the loaded profile breaks its rules: " + answer['I']);
            } else if (known && loaded->step == 0 && last.step > 0) {
                loss(fmt::format("a blank profile was loaded; step {} was saved", last.step));
            } else if (!known || loaded->profile == last.profile) {
                ++f.intact;
                verdict = "intact";
            } else if (inFlight) {
                ++f.inFlight;
                verdict = "in flight (" + inFlightPoint + ")";
            } else if (series.signedIn && loaded->step < last.step &&
                       (backupStep == last.step || (inFlightStep >= 0 && backupStep == inFlightStep))) {
                ++f.cloudOlder;
                verdict = fmt::format("cloud copy of step {} (local step {} kept in backup)", loaded->step,
                                      backupStep);
            } else {
                loss(fmt::format("step {} was loaded, step {} was saved{}", loaded->step, last.step,
                                 inFlightStep >= 0 ? fmt::format(" ({} under way)", inFlightStep) : ""));
            }
            // The track record and the sound volume: the last saved ones, or the step under way's.
            if (verdict.rfind("LOSS", 0) != 0 && known) {
                const bool trackInFlight =
                    inFlightPoint == "track-generated" &&
                    loaded->track.find(fmt::format("\"step{}\"", inFlightStep)) != std::string::npos;
                const bool volumeInFlight = inFlightPoint == "settings-closed";
                if (loaded->track != last.track && !trackInFlight && verdict.rfind("cloud", 0) != 0)
                    loss("the track record is not the last saved one");
                else if (loaded->volume != last.volume && !volumeInFlight)
                    loss(fmt::format("sound volume {} loaded, {} saved", loaded->volume, last.volume));
            }
            if (answer['E'] != "-" && verdict.rfind("LOSS", 0) != 0 && verbose)
                std::printf("  errors logged: %s\n", answer['E'].c_str());
            last = *loaded;
            known = true;
        }
        if (verbose || verdict.rfind("LOSS", 0) == 0)
            std::printf("%s kill %d: %d saves done, %s -> %s\n", series.name.c_str(), k + 1, done,
                        early               ? "early"
                        : inFlightStep >= 0 ? ("in " + inFlightPoint).c_str()
                                            : "between saves",
                        verdict.c_str());
    }
}

int Run(int argc, char** argv) {
    if (argc < 1) return 2;
    const int kills = std::atoi(argv[0]);
    fs::path dir = fs::temp_directory_path() / fmt::format("zr_save_crash_{}", getpid());
    unsigned seed = std::random_device{}();
    std::string cloud = "both";
    std::string assets = ZRACER_ASSETS_DIR;
    bool verbose = false;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--dir" && i + 1 < argc) {
            dir = argv[++i];
            keep = true;
        } else if (a == "--seed" && i + 1 < argc) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--cloud" && i + 1 < argc) {
            cloud = argv[++i];
        } else if (a == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (a == "--verbose") {
            verbose = true;
        } else {
            std::fprintf(stderr, "save_crash run: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (kills < 1 || (cloud != "on" && cloud != "off" && cloud != "both")) return 2;
    std::vector<Series> series;
    if (cloud != "on") series.push_back({"offline", false, dir / "offline"});
    if (cloud != "off") series.push_back({"signed-in", true, dir / "signed-in"});
    std::printf("save_crash: %d kills, seed %u, in %s\n", kills, seed, dir.string().c_str());
    std::fflush(stdout);
    std::mt19937 random(seed);
    Figures f;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < series.size(); ++i) {
        const int share =
            kills / static_cast<int>(series.size()) + (i == 0 ? kills % static_cast<int>(series.size()) : 0);
        RunSeries(series[i], share, random, assets, verbose, f);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("kills: %d (%d before the first save of their run), saves done: %d\n", f.kills, f.duringStart,
                f.steps);
    std::printf(
        "profiles intact: %d (the last saved %d, the one being saved %d, the cloud's one-save-older "
        "copy with the newer local one kept %d)\n",
        f.intact + f.inFlight + f.cloudOlder, f.intact, f.inFlight, f.cloudOlder);
    std::printf("losses: %d\n", f.losses);
    std::string used;
    for (const auto& [name, count] : f.fallbacks)
        used += fmt::format("{}{} {}", used.empty() ? "" : ", ", name, count);
    std::printf("fallbacks used: %s\n", used.empty() ? "none" : used.c_str());
    for (const auto& note : f.lossNotes) std::printf("  %s\n", note.c_str());
    std::printf("time: %.1f s (%.0f ms a kill)\n", seconds, 1000.0 * seconds / std::max(1, f.kills));
    if (!keep) fs::remove_all(dir);
    return f.losses == 0 ? 0 : 1;
}

int Game(int argc, char** argv) {
    reliability::GameKillOptions o;
    o.dir = fs::temp_directory_path() / fmt::format("zr_game_crash_{}", getpid());
    o.assets = ZRACER_ASSETS_DIR;
    o.seed = std::random_device{}();
    bool keep = false;
    const int kills = std::atoi(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--zracer" && more) {
            o.zracer = argv[++i];
        } else if (a == "--dir" && more) {
            o.dir = argv[++i];
            keep = true;
        } else if (a == "--seed" && more) {
            o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--max-alive" && more) {
            o.maxSecondsAlive = std::atof(argv[++i]);
        } else if (a == "--assets" && more) {
            o.assets = argv[++i];
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            std::fprintf(stderr, "save_crash game: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (kills < 1 || o.zracer.empty() || o.maxSecondsAlive < 0.5) return 2;
    const int result = reliability::RunGameKills(kills, o);
    if (!keep) fs::remove_all(o.dir);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "child" && argc == 6) return Child(argv + 2);
    if (mode == "verify" && argc == 6) return Verify(argv + 2);
    if (mode == "run" && argc >= 3) return Run(argc - 2, argv + 2);
    if (mode == "game" && argc >= 3) return Game(argc - 2, argv + 2);
    std::fprintf(stderr,
                 "usage: save_crash run KILLS [--dir DIR] [--seed S] [--cloud on|off|both] [--assets DIR] "
                 "[--verbose]\n"
                 "       save_crash game KILLS --zracer PATH [--dir DIR] [--seed S] [--max-alive SECONDS] "
                 "[--assets DIR] [--verbose]\n"
                 "       save_crash child|verify DATA_DIR CLOUD_DIR on|off ASSETS\n");
    return 2;
}
