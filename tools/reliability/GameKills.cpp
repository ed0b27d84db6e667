/*
 * Runs rounds of killing and checking on one data folder that lives across all rounds, so progress
 * builds up. Each round lets the game play for a random time, kills it, then starts a verifier
 * whose tagged answer lines give the loaded state, the rule check and the fallbacks used. The last
 * intact progress is the bar for the next round, and a single loss makes the result 1.
 */
#include "tools/reliability/GameKills.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>

#include <fmt/format.h>

#include "engine/core/Json.h"
#include "tools/reliability/ChildProcess.h"

namespace reliability {

namespace {

// The loaded profile's figures that never go back in play.
struct Progress {
    long track = 0;
    long zombies = 0;
    bool blank = true;  // the new-player profile: nothing earned yet
};

// Cuts the state line at its first tab, which leaves the profile's JSON. Parsing is told not to
// throw, so broken or empty text ends up as something other than an object and gives no progress.
std::optional<Progress> ProgressOf(const std::string& stateLine) {
    const std::string profile = stateLine.substr(0, stateLine.find('\t'));
    const auto j = engine::Json::parse(profile, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    Progress p;
    p.track = j.value("currentTrack", 1L);
    p.zombies = j.value("totalZombiesCounter", 0L);
    // Missing keys take the new-player values, so an empty object counts as blank, while track 1
    // with no zombies and 50 coins does not.
    p.blank = p.track <= 1 && p.zombies == 0 && j.value("softMoney", 0L) == 0;
    return p;
}

}  // namespace

int RunGameKills(int kills, const GameKillOptions& o) {
    namespace fs = std::filesystem;
    fs::remove_all(o.dir);
    const fs::path data = o.dir / "data";
    const fs::path cloud = o.dir / "cloud";
    fs::create_directories(data);
    std::mt19937 random(o.seed);
    std::printf("save_crash game: %d kills of %s, seed %u, in %s\n", kills, o.zracer.c_str(), o.seed,
                o.dir.string().c_str());
    std::fflush(stdout);
    int intact = 0, losses = 0, races = 0, blankBefore = 0;
    std::map<std::string, int> fallbacks;
    std::optional<Progress> best;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kills; ++k) {
        Process game = Spawn(o.zracer,
                             {"zracer", "--headless", "--autopilot", "--races", "1000", "--seed",
                              std::to_string(random() % 100000), "--data-dir", data.string(), "--cloud-dir",
                              cloud.string(), "--cloud-sign-in-fails", "--ads", "ready"},
                             (o.dir / "game-stderr.txt").string());
        // The distribution needs its bounds in order, so maxSecondsAlive must be at least 0.2.
        std::uniform_real_distribution<double> alive(0.2, o.maxSecondsAlive);
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(alive(random));
        int lines = 0;
        while (std::chrono::steady_clock::now() < until) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            // Reading during the wait keeps the pipe from filling up and blocking the game. A line
            // that starts with a brace counts as one finished race.
            if (auto line = ReadLine(game, static_cast<int>(std::max<long>(1, left.count()))))
                lines += line->starts_with("{");
        }
        // The game is dead before the pipe is drained, so lines it had already written are still
        // counted and no new ones can arrive.
        Reap(game, true);
        while (auto line = ReadLine(game, 0)) lines += line->starts_with("{");
        Close(game);
        races += lines;

        // /proc/self/exe is the running program, so the verifier is the same build as this driver.
        Process verify =
            Spawn("/proc/self/exe", {"save_crash", "verify", data.string(), cloud.string(), "off", o.assets});
        std::map<char, std::string> answer;
        while (auto line = ReadLine(verify, 60000))
            if (line->size() >= 2) answer[(*line)[0]] = line->substr(2);
        const int status = Reap(verify, false);
        Close(verify);
        std::string verdict = "intact";
        const auto loaded = ProgressOf(answer['S']);
        // Comes first because the later cases dereference loaded. A missing S answer reads as an
        // empty string, gives no progress and lands here too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !loaded) {
            verdict = fmt::format("LOSS: the verifying start failed (status {}, fallbacks {})", status,
                                  answer['F']);
        } else if (answer['I'] != "ok") {
            verdict = "LOSS: the loaded profile breaks its rules: " + answer['I'];
        } else if (best && !best->blank && loaded->blank) {
            // The comparison below would miss this for a best of track 1, no zombies and 50 coins:
            // the blank profile has the same track and zombie total.
            verdict = "LOSS: a blank profile was loaded";
        } else if (best && (loaded->track < best->track || loaded->zombies < best->zombies)) {
            verdict =
                fmt::format("LOSS: track {} and zombie total {} loaded after track {} and {} were saved",
                            loaded->track, loaded->zombies, best->track, best->zombies);
        }
        if (loaded && loaded->blank) ++blankBefore;
        if (answer['F'] != "-" && !answer['F'].empty()) ++fallbacks[answer['F']];
        if (verdict.starts_with("LOSS")) {
            ++losses;
        } else {
            ++intact;
            // A loss leaves the bar where it was, so later rounds are still measured against the
            // last good progress.
            best = loaded;
        }
        if (o.verbose || verdict.starts_with("LOSS"))
            std::printf("kill %d: %d races done, track %ld, zombie total %ld -> %s\n", k + 1, lines,
                        loaded ? loaded->track : -1, loaded ? loaded->zombies : -1, verdict.c_str());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("kills: %d, races finished between them: %d, starts still on the new-player profile: %d\n",
                kills, races, blankBefore);
    std::printf("profiles intact: %d, losses: %d\n", intact, losses);
    std::string used;
    for (const auto& [name, count] : fallbacks)
        used += fmt::format("{}{} {}", used.empty() ? "" : ", ", name, count);
    std::printf("fallbacks used: %s\n", used.empty() ? "none" : used.c_str());
    if (best) std::printf("reached: track %ld, zombie total %ld\n", best->track, best->zombies);
    std::printf("time: %.1f s\n", seconds);
    return losses == 0 ? 0 : 1;
}

}  // namespace reliability
