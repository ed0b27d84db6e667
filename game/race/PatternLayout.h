#pragma once
// PatternLayout: an obstacle pattern as its data file describes it (assets/Obstacles/Patterns/
// <name>.json, one file per pattern id). One template builder turns a layout into the pattern's
// scene objects; the data check reads the same layouts to catch a pattern that would be unfair or
// broken in a race.
//
// File format (z in metres along the pattern from its origin, x in metres from the road centre):
//
//   { "startMarker": 0, "endMarker": 100, "resizable": false,
//     "zombiesCountMin": 6, "zombiesCountMax": 12, "coinsCountMin": 4, "coinsCountMax": 8,
//     "objects": [ { "kind": "barrel", "x": -6, "z": 20 },
//                  { "kind": "barrier", "x": 4, "z": 50, "width": 8 },
//                  { "kind": "oscillator", "z": 70, "speedX": 4, "xLimit": 6 },
//                  { "kind": "spawner", "x": 8, "z": 80, "spawn": ["Obstacles/SA_Zombie_Robber"],
//                    "randomYAngle": true } ] }
//
// The count ranges are optional (a fresh pattern's defaults: zombies 20..50, coins 10..20); a
// resizable pattern gets its counts from its stretched length instead.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Half-width of the drivable road, metres: the steering range (±12.5 m for the car's centre) plus
// the car's own half-width and a little room. Kerbs and scenery lie beyond it.
constexpr float ROAD_HALF_WIDTH = 15.0f;
// The car's centre stays within this distance of the road centre (13 m less the input margin).
constexpr float CAR_STEER_RANGE = 12.5f;
// Half the footprint a car needs to pass between obstacles, metres (a car is about 2.2 m wide
// and 4.4 m long; the width gets some room to spare).
constexpr float CAR_PASS_HALF_WIDTH = 1.5f;
constexpr float CAR_HALF_LENGTH = 2.2f;

// What a kind of placed object is in the race.
struct PatternKind {
    const char* name;
    const char* tag;          // what the cars react to ("Obstacle", "Trampoline", "Nitro", ...)
    bool blocks;              // a car must steer around it
    float halfWidth;          // metres across the road (default; "width" overrides it)
    float halfLength;         // metres along the road
    int hitType;              // for obstacles: 0 knocked away, 1 destroyed; -1 for the rest
    float obstacleSpeedCoef;  // factor on the car's speed when it hits the obstacle
};

// The kind of that name, or nullptr.
const PatternKind* FindPatternKind(std::string_view name);
// Every kind, in a fixed order.
const std::vector<PatternKind>& PatternKinds();

struct PatternObject {
    std::string kind;
    float x = 0.0f;
    float z = 0.0f;
    float rotY = 0.0f;               // degrees about the vertical axis
    float width = 0.0f;              // metres across; 0 keeps the kind's width
    float speedX = 0.0f;             // oscillator: side speed, m/s
    float xLimit = 0.0f;             // oscillator: half-width of its swing around the road centre, m
    std::vector<std::string> spawn;  // spawner: templates dropped when it starts
    bool randomYAngle = false;       // spawner: turn each dropped object at random

    // Half-width across the road, metres (the kind's, or half the given width).
    float HalfWidth() const;
};

struct PatternLayout {
    std::string name;  // "Pattern007", "PatternFinal", ...
    float startMarker = 0.0f;
    float endMarker = 0.0f;
    bool resizable = false;
    int zombiesCountMin = 20, zombiesCountMax = 50;
    int coinsCountMin = 10, coinsCountMax = 20;
    std::vector<PatternObject> objects;

    float Length() const { return endMarker - startMarker; }
};

struct ParsedPatternLayout {
    PatternLayout layout;
    std::vector<std::string> problems;  // one line each; the layout holds what could be read
};

// Reads a layout file. Problems of the file itself (not JSON, wrong types, missing or reversed
// markers, unknown kinds) are listed; the layout keeps the readable rest.
ParsedPatternLayout ParsePatternLayout(std::string_view text, const std::string& name);
// Race problems of a readable layout: objects outside the road or outside the pattern, and
// stretches with no way through at a car's width.
std::vector<std::string> CheckPatternFairness(const PatternLayout& layout);
// The first z (metres, in pattern space) where no car fits through, or nullopt.
std::optional<float> FindBlockedStretch(const PatternLayout& layout);

}  // namespace game
