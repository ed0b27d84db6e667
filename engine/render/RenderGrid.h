#pragma once
// RenderGrid: the enabled renderers of one engine filed in cells along world z (the track runs
// along +z), so that the visibility pass, the shadow pass and each camera look only at the cells
// their view box reaches instead of at every renderer of the scene.
//
// Refresh() once per frame, before the first query: it re-files the renderers whose world bounds
// left their cells. It reads one number per renderer (its transform's world version, kept beside
// it in a packed list) and looks closer only at those that moved and at particle systems, whose
// particles move on their own. A mesh swapped or edited in place without a move is caught by a
// sweep that re-checks a sixteenth of the renderers each frame.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/render/Renderer.h"

namespace engine {

class RenderGrid {
public:
    static constexpr float CELL_LENGTH = 16.0f;  // metres along z
    // A renderer reaching over more cells than this (a ground plane, a huge box) is kept in a
    // short list that every query returns, instead of in each of its cells.
    static constexpr int MAX_CELLS_PER_RENDERER = 32;

    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Refresh();

    // Calls f(Renderer*) once for each renderer filed where its bounds may reach the z range
    // [zMin, zMax] (metres); the caller still tests the bounds it needs.
    template <class F>
    void ForEachInZ(float zMin, float zMax, F&& f) {
        const std::uint32_t mark = NextMark();
        for (Renderer* r : m_wide) f(r);
        if (!(zMin <= zMax)) return;
        const long long c0 = CellOf(zMin), c1 = CellOf(zMax);
        if (c1 - c0 > static_cast<long long>(m_cells.size())) {
            // A query longer than the filed world: walk the cells, not the range.
            for (auto& [c, list] : m_cells)
                if (c >= c0 && c <= c1) Visit(list, mark, f);
            return;
        }
        for (long long c = c0; c <= c1; ++c) {
            const auto it = m_cells.find(c);
            if (it != m_cells.end()) Visit(it->second, mark, f);
        }
    }

    // The z range of what a view-projection matrix can see (its frustum's box).
    static void ZRange(const glm::mat4& viewProjection, float& zMin, float& zMax);

    int filedCount() const { return m_filed; }
    int wideCount() const { return static_cast<int>(m_wide.size()); }

private:
    static long long CellOf(float z);
    std::uint32_t NextMark();
    template <class F>
    void Visit(const std::vector<Renderer*>& list, std::uint32_t mark, F& f);
    void File(Renderer* r, const Bounds& b);
    void Unfile(Renderer* r);
    void Refile(Renderer* r);

    struct Watch {
        const Transform* transform;
        std::uint64_t version;  // the transform's world version when last filed
        Renderer* renderer;
        bool movesOnItsOwn;  // particles: bounds change without a move
    };
    std::vector<Watch> m_watch;  // every renderer in the grid; Renderer::m_watchIndex is its place
    std::size_t m_sweep = 0;

    std::unordered_map<long long, std::vector<Renderer*>> m_cells;
    std::vector<Renderer*> m_wide;
    std::uint32_t m_mark = 0;
    int m_filed = 0;
};

template <class F>
void RenderGrid::Visit(const std::vector<Renderer*>& list, std::uint32_t mark, F& f) {
    for (Renderer* r : list) {
        if (r->m_gridMark == mark) continue;
        r->m_gridMark = mark;
        f(r);
    }
}

}  // namespace engine
