/*
 * Turns the text of a pattern file into a layout plus a list of problem lines, and tests a layout
 * for fairness. Parsing carries on past a bad field or entry, so one run can report many faults.
 * The fairness test needs only the layout: it checks where each object stands, then moves a car's
 * outline along the pattern in small steps in search of a closed road. Both halves look kinds up
 * in one table, which supplies default sizes and says what blocks a car.
 */
#include "game/race/PatternLayout.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Json.h"

namespace game {

namespace {

using Json = engine::OrderedJson;

// Pattern lengths beyond this are typing errors (a track is a few kilometres).
constexpr float MAX_PATTERN_LENGTH = 2000.0f;
constexpr std::size_t MAX_PATTERN_OBJECTS = 500;

std::string Num(float v) {
    return fmt::format("{:g}", v);
}

}  // namespace

// Built on the first call and kept until the program ends, so the pointers FindPatternKind hands
// out stay valid.
const std::vector<PatternKind>& PatternKinds() {
    // name, tag, blocks, halfWidth, halfLength, hitType, obstacleSpeedCoef
    static const std::vector<PatternKind> kinds = {
        {"cone", "Obstacle", true, 0.35f, 0.35f, 0, 0.9f},
        {"barrel", "Obstacle", true, 0.6f, 0.6f, 0, 0.8f},
        {"crate", "Obstacle", true, 0.8f, 0.8f, 1, 0.85f},
        {"tombstone", "Obstacle", true, 0.7f, 0.3f, 1, 0.75f},
        {"barrier", "Obstacle", true, 3.0f, 0.5f, 0, 0.6f},
        {"wreck", "Obstacle", true, 1.1f, 2.2f, 0, 0.5f},
        {"oscillator", "Obstacle", true, 1.0f, 0.6f, 0, 0.7f},
        {"trampoline", "Trampoline", false, 2.0f, 1.5f, -1, 1.0f},
        {"ramp360", "Turn360", false, 2.0f, 2.0f, -1, 1.0f},
        {"nitro", "Nitro", false, 0.6f, 0.6f, -1, 1.0f},
        {"shield", "Shield", false, 0.6f, 0.6f, -1, 1.0f},
        {"magnet", "Magnet", false, 0.6f, 0.6f, -1, 1.0f},
        {"coin", "Coin", false, 0.5f, 0.5f, -1, 1.0f},
        {"spawner", "Untagged", false, 0.5f, 0.5f, -1, 1.0f},
        {"finish", "Finish", false, ROAD_HALF_WIDTH, 1.0f, -1, 1.0f},
    };
    return kinds;
}

const PatternKind* FindPatternKind(std::string_view name) {
    for (const auto& k : PatternKinds())
        if (name == k.name) return &k;
    return nullptr;
}

// A barrier with width 8 gives 4, one without a width gives the table's 3, and an unknown kind
// gives 0.5.
float PatternObject::HalfWidth() const {
    if (width > 0.0f) return width * 0.5f;
    const PatternKind* k = FindPatternKind(kind);
    return k ? k->halfWidth : 0.5f;
}

namespace {

// Reads `key` of `j` into `out` when present; a wrong type, or a number the field cannot hold (a
// count of 1e20, a marker beyond the float range), becomes a problem line and leaves `out` as it was.
template <class T>
bool ReadField(const Json& j, const char* key, T& out, const std::string& where,
               std::vector<std::string>& problems) {
    auto it = j.find(key);
    // An absent key adds no problem line: the default in `out` stands, and the caller decides
    // whether the field was required.
    if (it == j.end()) return false;
    try {
        T value{};
        engine::json::detail::ReadValue(*it, value);
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(value)) throw std::runtime_error("not a finite number");
        }
        out = value;
        return true;
    } catch (const Json::out_of_range&) {
        // This handler must come before the std::exception one, which would otherwise take range
        // errors too and call them wrong types.
        problems.push_back(fmt::format("{}: \"{}\" is out of range", where, key));
        return false;
    } catch (const std::exception&) {
        problems.push_back(fmt::format("{}: \"{}\" has the wrong type", where, key));
        return false;
    }
}

}  // namespace

ParsedPatternLayout ParsePatternLayout(std::string_view text, const std::string& name) {
    ParsedPatternLayout out;
    out.layout.name = name;
    auto& problems = out.problems;
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        problems.push_back(name + ": the file is not valid JSON");
        return out;
    }
    if (!j.is_object()) {
        problems.push_back(name + ": the file must hold one JSON object");
        return out;
    }
    auto& l = out.layout;
    const bool hasStart = ReadField(j, "startMarker", l.startMarker, name, problems);
    const bool hasEnd = ReadField(j, "endMarker", l.endMarker, name, problems);
    if (!hasStart) problems.push_back(name + ": the start marker \"startMarker\" is missing");
    if (!hasEnd) problems.push_back(name + ": the end marker \"endMarker\" is missing");
    // Tested only when both were read: with just a start of 50, the end would still be its default
    // 0 and look reversed.
    if (hasStart && hasEnd && !(l.endMarker > l.startMarker))
        problems.push_back(fmt::format("{}: the markers are reversed or equal (start {}, end {})", name,
                                       Num(l.startMarker), Num(l.endMarker)));
    if (hasStart && hasEnd && l.Length() > MAX_PATTERN_LENGTH)
        problems.push_back(fmt::format("{}: {} m is too long for one pattern (at most {} m)", name,
                                       Num(l.Length()), Num(MAX_PATTERN_LENGTH)));
    ReadField(j, "resizable", l.resizable, name, problems);
    ReadField(j, "zombiesCountMin", l.zombiesCountMin, name, problems);
    ReadField(j, "zombiesCountMax", l.zombiesCountMax, name, problems);
    ReadField(j, "coinsCountMin", l.coinsCountMin, name, problems);
    ReadField(j, "coinsCountMax", l.coinsCountMax, name, problems);
    // The defaults take part: a file that gives only zombiesCountMin 60 fails, because the maximum
    // is still 50.
    if (l.zombiesCountMin < 0 || l.zombiesCountMax < l.zombiesCountMin)
        problems.push_back(name + ": needs 0 <= zombiesCountMin <= zombiesCountMax");
    if (l.coinsCountMin < 0 || l.coinsCountMax < l.coinsCountMin)
        problems.push_back(name + ": needs 0 <= coinsCountMin <= coinsCountMax");

    auto objects = j.find("objects");
    if (objects == j.end()) return out;
    if (!objects->is_array()) {
        problems.push_back(name + ": \"objects\" must be a list");
        return out;
    }
    if (objects->size() > MAX_PATTERN_OBJECTS) {
        problems.push_back(fmt::format("{}: {} objects is too many (at most {})", name, objects->size(),
                                       MAX_PATTERN_OBJECTS));
        return out;
    }
    for (std::size_t i = 0; i < objects->size(); ++i) {
        const Json& o = (*objects)[i];
        const std::string where = fmt::format("{}: objects[{}]", name, i);
        if (!o.is_object()) {
            problems.push_back(where + " is not an object");
            continue;
        }
        PatternObject obj;
        if (!ReadField(o, "kind", obj.kind, where, problems)) {
            problems.push_back(where + " has no \"kind\"");
            continue;
        }
        // Entries of unknown kind are dropped, so each object stored here has a row in the kind
        // table.
        if (!FindPatternKind(obj.kind)) {
            problems.push_back(fmt::format("{} has the unknown kind \"{}\"", where, obj.kind));
            continue;
        }
        ReadField(o, "x", obj.x, where, problems);
        ReadField(o, "z", obj.z, where, problems);
        ReadField(o, "rotY", obj.rotY, where, problems);
        ReadField(o, "width", obj.width, where, problems);
        ReadField(o, "speedX", obj.speedX, where, problems);
        ReadField(o, "xLimit", obj.xLimit, where, problems);
        ReadField(o, "spawn", obj.spawn, where, problems);
        ReadField(o, "randomYAngle", obj.randomYAngle, where, problems);
        if (obj.width < 0.0f) problems.push_back(where + ": \"width\" must not be negative");
        if (obj.kind == "oscillator" && (obj.speedX <= 0.0f || obj.xLimit <= 0.0f))
            problems.push_back(where + ": an oscillator needs \"speedX\" and \"xLimit\" above 0");
        if (obj.kind == "spawner" && obj.spawn.empty())
            problems.push_back(where + ": a spawner needs a non-empty \"spawn\" list");
        // An object with a bad field is still kept, with defaults for what could not be read.
        // Skipped entries leave no gap, so an index in the layout can be lower than the one in the
        // file.
        l.objects.push_back(std::move(obj));
    }
    return out;
}

namespace {

// The stretch of road an object takes across, metres from the centre (an oscillator swings around
// the centre, so it takes its whole swing).
std::pair<float, float> Across(const PatternObject& o) {
    const float hw = o.HalfWidth();
    // With xLimit 6 and the kind's half-width 1 this is -7 to 7, whatever the object's own x.
    if (o.kind == "oscillator") return {-o.xLimit - hw, o.xLimit + hw};
    return {o.x - hw, o.x + hw};
}

}  // namespace

// At each step this gathers the x ranges closed to the car's centre and asks whether together they
// cover the whole steering range. Each z is judged alone; whether a car can steer from one gap to
// the next is not considered.
std::optional<float> FindBlockedStretch(const PatternLayout& layout) {
    std::vector<const PatternObject*> blockers;
    for (const auto& o : layout.objects) {
        const PatternKind* k = FindPatternKind(o.kind);
        if (k && k->blocks) blockers.push_back(&o);
    }
    if (blockers.empty() || !(layout.Length() > 0.0f)) return std::nullopt;
    constexpr float STEP = 0.25f;  // metres along the pattern
    std::vector<std::pair<float, float>> blocked;
    // A pattern longer than the longest allowed is reported on its own; only that much of it is
    // walked, so a typing error cannot make the walk run for billions of steps.
    const float walked = std::min(layout.Length(), MAX_PATTERN_LENGTH);
    // Rounded up and walked inclusively so that the end marker is tested too: from 0 to 10.1 m
    // takes 41 steps, the last of them cut from 10.25 back to 10.1.
    const int steps = static_cast<int>(std::ceil(walked / STEP));
    for (int s = 0; s <= steps; ++s) {
        const float z = std::min(layout.startMarker + s * STEP, layout.endMarker);
        blocked.clear();
        for (const PatternObject* o : blockers) {
            const PatternKind* k = FindPatternKind(o->kind);
            // Car and object overlap lengthwise only below this distance: a barrel at z 20 matters
            // while the car's centre is between 17.2 and 22.8. Just touching does not count.
            if (std::abs(o->z - z) >= k->halfLength + CAR_HALF_LENGTH) continue;
            auto [lo, hi] = Across(*o);
            // Where the car's centre cannot be.
            blocked.emplace_back(lo - CAR_PASS_HALF_WIDTH, hi + CAR_PASS_HALF_WIDTH);
        }
        if (blocked.empty()) continue;
        // The walk below relies on this order; unsorted ranges could show a hole that a later one
        // covers.
        std::sort(blocked.begin(), blocked.end());
        // Walk the ruled-out ranges from the left; the first hole (or the room above them all)
        // starts at freeFrom.
        float freeFrom = -CAR_STEER_RANGE;
        // Two obstacles covering -14.5 to -0.5 and 0.5 to 14.5 become -16 to 1 and -1 to 16. The
        // first moves freeFrom from -12.5 to 1, the second to 16, so the 1 m gap between them
        // counts as closed.
        for (const auto& [lo, hi] : blocked) {
            if (lo > freeFrom) break;
            // A range may end inside an earlier one, so freeFrom must not move back.
            freeFrom = std::max(freeFrom, hi);
        }
        // Exactly 12.5 still leaves the car the edge of its range, so it counts as open. The z
        // returned is the car's centre and can come before the obstacles: with the start at 0, a
        // wall of barriers at z 50 is first reported at 47.5.
        if (freeFrom > CAR_STEER_RANGE) return z;
    }
    return std::nullopt;
}

std::vector<std::string> CheckPatternFairness(const PatternLayout& layout) {
    std::vector<std::string> problems;
    const std::string& name = layout.name;
    for (std::size_t i = 0; i < layout.objects.size(); ++i) {
        const auto& o = layout.objects[i];
        const std::string where = fmt::format("{}: objects[{}] ({})", name, i, o.kind);
        auto [lo, hi] = Across(o);
        // The centimetre of slack absorbs rounding, since some objects fit exactly: a finish at x
        // 0 spans the full -15 to 15.
        if (lo < -ROAD_HALF_WIDTH - 0.01f || hi > ROAD_HALF_WIDTH + 0.01f)
            problems.push_back(fmt::format("{} at x {} reaches outside the road (|x| up to {} m)", where,
                                           Num(o.x), Num(ROAD_HALF_WIDTH)));
        // Only the object's centre is compared, and standing on a marker is allowed. A resizable
        // pattern is exempt because its length changes.
        if (!layout.resizable && (o.z < layout.startMarker || o.z > layout.endMarker))
            problems.push_back(fmt::format("{} at z {} lies outside the pattern ({} to {})", where, Num(o.z),
                                           Num(layout.startMarker), Num(layout.endMarker)));
    }
    if (auto z = FindBlockedStretch(layout))
        problems.push_back(fmt::format(
            "{}: no way through for a car at z {} (obstacles close the whole road)", name, Num(*z)));
    return problems;
}

}  // namespace game
