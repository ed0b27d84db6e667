#pragma once
// The game itself killed: the crash driver's second mode. It starts the game binary headless with
// the autopilot on one data folder (an offline player), kills it with SIGKILL at a random moment of
// its start-up, races, results screens and saves, and after each kill starts the profile afresh
// (save_crash verify) to check what the game's own save points left: a profile that loads, keeps its
// rules, is never blank once progress was saved, and never goes back (the track number and the
// zombie total only grow).

#include <filesystem>
#include <string>

namespace reliability {

struct GameKillOptions {
    std::string zracer;         // the game binary
    std::string assets;         // the shipped assets, for the verifying start
    std::filesystem::path dir;  // the data and cloud folders go here
    unsigned seed = 1;
    double maxSecondsAlive = 20.0;  // a kill comes after 0.2 s up to this much wall time
    bool verbose = false;
};

// Plays `kills` kills; prints the figures and returns 0 when no profile was lost.
int RunGameKills(int kills, const GameKillOptions& options);

}  // namespace reliability
