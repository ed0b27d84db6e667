/*
 * Files renderers by the stretch of world z their bounds cover, so a query visits a few cells. Add
 * puts a renderer in the watch list and files it; Refresh compares transform versions and refiles
 * what moved; Remove undoes both. A renderer is either in the wide list or in each cell from
 * m_cell0 to m_cell1, and m_gridState records which, so File must follow an Unfile or a fresh Add.
 */
#include "engine/render/RenderGrid.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Transform.h"

namespace engine {

long long RenderGrid::CellOf(float z) {
    // The clamp keeps the cast within long long. Floor, not truncation, puts z = -8 in cell -1 and
    // z = 40 in cell 2.
    const float clamped = std::clamp(z, -1e15f, 1e15f);  // NaN is refused before it gets here
    return static_cast<long long>(std::floor(clamped / CELL_LENGTH));
}

std::uint32_t RenderGrid::NextMark() {
    if (++m_mark == 0) {
        // After four billion queries the marks wrap: forget the old ones so none reads as current.
        for (auto& [c, list] : m_cells)
            for (Renderer* r : list) r->m_gridMark = 0;
        m_mark = 1;
    }
    return m_mark;
}

void RenderGrid::Add(Renderer* r) {
    if (r->m_gridState != Renderer::GridState::None) return;
    const Transform* t = r->transform();
    r->m_watchIndex = m_watch.size();
    // Version 0 is never a transform's: the next Refresh files it again, once the mesh it gets
    // after being added (as templates build) is in place.
    m_watch.push_back({t, 0, r, r->m_boundsMoveOnTheirOwn});
    File(r, r->bounds());
}

void RenderGrid::Remove(Renderer* r) {
    if (r->m_gridState == Renderer::GridState::None) return;
    Unfile(r);
    const std::size_t i = r->m_watchIndex;
    if (i < m_watch.size() && m_watch[i].renderer == r) {
        // The last entry fills the gap, so its renderer's index must be corrected before the pop.
        // Removal thus costs no shifting, but the watch order changes.
        m_watch[i] = m_watch.back();
        m_watch[i].renderer->m_watchIndex = i;
        m_watch.pop_back();
    }
}

void RenderGrid::File(Renderer* r, const Bounds& b) {
    const float z0 = b.center.z - b.extents.z, z1 = b.center.z + b.extents.z;
    const bool finite = std::isfinite(z0) && std::isfinite(z1) && z0 <= z1;
    const long long c0 = finite ? CellOf(z0) : 0, c1 = finite ? CellOf(z1) : 0;
    // The difference is one less than the number of cells: 0 to 31 is 32 cells and still fits, 0
    // to 32 goes wide.
    if (!finite || c1 - c0 >= MAX_CELLS_PER_RENDERER) {
        m_wide.push_back(r);
        r->m_gridState = Renderer::GridState::Wide;
        return;
    }
    for (long long c = c0; c <= c1; ++c) m_cells[c].push_back(r);
    r->m_gridState = Renderer::GridState::Cells;
    r->m_cell0 = c0;
    r->m_cell1 = c1;
    ++m_filed;
}

void RenderGrid::Unfile(Renderer* r) {
    switch (r->m_gridState) {
        case Renderer::GridState::None:
            return;
        case Renderer::GridState::Wide:
            std::erase(m_wide, r);
            break;
        case Renderer::GridState::Cells:
            // Walks the cells recorded when filing, because the bounds may have moved since.
            for (long long c = r->m_cell0; c <= r->m_cell1; ++c) {
                const auto it = m_cells.find(c);
                if (it == m_cells.end()) continue;
                std::erase(it->second, r);
                // Empty cells are dropped, so the size of m_cells stays a fair measure for
                // ForEachInZ when it chooses between walking cells and walking the range.
                if (it->second.empty()) m_cells.erase(it);
            }
            --m_filed;
            break;
    }
    r->m_gridState = Renderer::GridState::None;
}

void RenderGrid::Refile(Renderer* r) {
    const Bounds b = r->bounds();
    const float z0 = b.center.z - b.extents.z, z1 = b.center.z + b.extents.z;
    const bool finite = std::isfinite(z0) && std::isfinite(z1) && z0 <= z1;
    if (r->m_gridState == Renderer::GridState::Cells && finite && CellOf(z0) == r->m_cell0 &&
        CellOf(z1) == r->m_cell1)
        return;
    // Stays wide while it is still too long (or not finite) for the cells.
    if (r->m_gridState == Renderer::GridState::Wide &&
        (!finite || CellOf(z1) - CellOf(z0) >= MAX_CELLS_PER_RENDERER))
        return;
    Unfile(r);
    File(r, b);
}

void RenderGrid::Refresh() {
    for (Watch& w : m_watch) {
        const std::uint64_t v = w.transform->worldVersion();
        if (v == w.version && !w.movesOnItsOwn) continue;
        w.version = v;
        Refile(w.renderer);
    }
    if (m_watch.empty()) return;
    // With 400 renderers this checks 26 a frame, so the sweep gets round them in 16 frames.
    for (std::size_t k = m_watch.size() / 16 + 1; k > 0; --k) {
        if (m_sweep >= m_watch.size()) m_sweep = 0;
        Refile(m_watch[m_sweep++].renderer);
    }
}

void RenderGrid::ZRange(const glm::mat4& viewProjection, float& zMin, float& zMax) {
    const glm::mat4 inv = glm::inverse(viewProjection);
    zMin = INFINITY;
    zMax = -INFINITY;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: i = 5 gives (1, -1, 1).
        const glm::vec4 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f);
        const glm::vec4 w = inv * ndc;
        if (!(std::abs(w.w) > 1e-12f)) {
            // A corner at infinity: the view reaches along all of z.
            zMin = -INFINITY;
            zMax = INFINITY;
            return;
        }
        const float z = w.z / w.w;
        zMin = std::min(zMin, z);
        zMax = std::max(zMax, z);
    }
}

}  // namespace engine
