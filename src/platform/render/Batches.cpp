/*
 * Turns the registered mesh renderers into instanced draw runs for one camera. Rebuild groups
 * solid slots that share mesh, material and slot into batches and lists see-through slots singly,
 * and this grouping can be kept across frames. On each Gather, Cull finds what is visible and
 * checks that the grouping still fits, then visible instances are appended with solid batches
 * nearest first and blended entries farthest first. Renderers are held as indices into the
 * registry's list, so a reordering that keeps its size must be reported through
 * NoteRendererChange.
 */
#include "platform/render/Batches.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Registry.h"

namespace platform::render {

namespace {

// Shared by all cameras: each CameraBatches compares it with the value from its last build, so one
// bump makes every grouping stale.
uint64_t changes = 0;

bool TintBlended(const MeshRenderer& r) {
    return r.tint.a < 0.999f;
}

bool Blends(const Material* m, bool tintBlended) {
    // A missing material counts as solid, unless the tint itself is see-through.
    return (m && m->isTransparent()) || tintBlended;
}

size_t HashKey(const void* a, const void* b, int slot) {
    // The low bits of aligned pointers hardly vary, so they are shifted out. Separate multipliers
    // keep mesh and material from cancelling each other, and the last fold brings high bits down
    // to where the table mask reads them.
    auto x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(a) >> 4) * 0x9E3779B97F4A7C15ull;
    auto y = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(b) >> 4) * 0xC2B2AE3D27D4EB4Full;
    uint64_t h = x ^ y ^ static_cast<uint64_t>(slot) * 0x165667B19E3779F9ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

}  // namespace

void NoteRendererChange() {
    ++changes;
}

uint64_t RendererChanges() {
    return changes;
}

// A cheap test made before any renderer is visited. Layer, tint and submesh changes that nobody
// reported are left for Cull to find.
bool CameraBatches::Valid(const Camera& cam) const {
    return builtChanges_ == changes && builtMask_ == cam.cullingMask &&
           seen_.size() == Registry<MeshRenderer>::Items().size();
}

void CameraBatches::Rebuild(const Camera& cam) {
    ++rebuilds_;
    builtChanges_ = changes;
    builtMask_ = cam.cullingMask;
    const auto& items = Registry<MeshRenderer>::Items();
    seen_.resize(items.size());
    blendedEntries_.clear();
    pending_.clear();
    keys_.clear();
    // At most half full, so probes stay short; grows (and allocates) only past the largest scene yet.
    size_t want = 64;
    while (want < items.size() * 4) want *= 2;
    // Doubling from 64 keeps the size a power of two, which wrapping with the mask relies on: 100
    // renderers ask for 400 and get 512.
    if (table_.size() < want) table_.resize(want);
    std::fill(table_.begin(), table_.end(), -1);
    const size_t mask = table_.size() - 1;
    for (size_t i = 0; i < items.size(); ++i) {
        const MeshRenderer& r = *items[i];
        const GameObject& g = r.gameObject();
        // Recorded even for renderers that end up unlisted, because a later layer or mesh change
        // may bring them in and Cull needs the old values to notice.
        Seen& s = seen_[i];
        s.layer = g.layer();
        s.subMeshes = r.mesh() ? r.mesh()->subMeshCount() : 0;
        s.tintBlended = TintBlended(r);
        // A renderer is listed when its layer's bit is set in the camera's mask: a mask of binary
        // 101 lists layers 0 and 2.
        s.listed = s.subMeshes > 0 && ((builtMask_ >> s.layer) & 1u);
        if (!s.listed) continue;
        const auto renderer = static_cast<uint32_t>(i);
        for (int slot = 0; slot < s.subMeshes; ++slot) {
            const Material* m = r.MaterialForSlot(slot);
            if (Blends(m, s.tintBlended)) {
                // See-through slots stay out of the batches because they must be drawn by depth.
                // The -1 is a placeholder until Gather sets the distance.
                blendedEntries_.push_back({renderer, slot, -1});
                continue;
            }
            const Mesh* mesh = r.mesh().get();
            size_t at = HashKey(mesh, m, slot) & mask;
            // A cell holds an index into keys_, or -1 when free. A free cell starts a new batch,
            // an equal key joins its batch, and a different key moves the probe on one cell.
            for (;;) {
                const int32_t k = table_[at];
                if (k < 0) {
                    table_[at] = static_cast<int32_t>(keys_.size());
                    keys_.push_back({mesh, m, slot});
                    break;
                }
                const Key& key = keys_[static_cast<size_t>(k)];
                if (key.mesh == mesh && key.material == m && key.slot == slot) break;
                at = (at + 1) & mask;
            }
            // However the loop ended, the cell now holds this slot's batch number, as keys_ and
            // batches_ share their indexing.
            pending_.push_back({static_cast<uint32_t>(table_[at]), renderer});
        }
    }
    // Members grouped by batch, each batch in list order (a counting sort).
    batches_.assign(keys_.size(), Batch{});
    for (size_t b = 0; b < keys_.size(); ++b) batches_[b].slot = keys_[b].slot;
    for (const Pending& p : pending_) ++batches_[p.batch].memberCount;
    uint32_t at = 0;
    // Counts become start offsets: batches of 3, 2 and 4 members start at 0, 3 and 5. Each count
    // is then reset to serve as the write cursor below, and is back at its full value once the
    // members are placed.
    for (Batch& b : batches_) {
        b.firstMember = at;
        at += b.memberCount;
        b.memberCount = 0;
    }
    members_.resize(pending_.size());
    for (const Pending& p : pending_) {
        Batch& b = batches_[p.batch];
        members_[b.firstMember + b.memberCount++] = p.renderer;
    }
    keys_.clear();  // the pointers are only good during the build
}

// Needs seen_ to match the current list. Returning false leaves frame_ partly filled, so Gather
// must rebuild and cull again before using it.
bool CameraBatches::Cull(const Matrix4& viewProj, const Vector3& camPos) {
    const auto& items = Registry<MeshRenderer>::Items();
    const Frustum frustum(viewProj);
    frame_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const MeshRenderer& r = *items[i];
        const Seen& s = seen_[i];
        const GameObject& g = r.gameObject();
        if (g.layer() != s.layer || TintBlended(r) != s.tintBlended ||
            (r.mesh() ? r.mesh()->subMeshCount() : 0) != s.subMeshes)
            return false;
        Frame& f = frame_[i];
        f.visible = false;
        // An inactive renderer keeps its place in the batch and is merely not visible this frame.
        if (!s.listed || !r.isActiveAndEnabled()) continue;
        // The mesh can't be null here: a listed renderer had submeshes at the build, and the count
        // was just found unchanged.
        const Mesh& mesh = *r.mesh();
        const Matrix4& model = g.transform().localToWorldMatrix();
        const Vector3 centre = math::MultiplyPoint(model, mesh.boundsCenter());
        if (!frustum.Sees(centre, mesh.boundsRadius() * MaxScale(model))) continue;
        f.model = &model;
        f.distance = glm::distance(centre, camPos);
        f.visible = true;
    }
    return true;
}

// A material's colour or queue may have made it see-through (or solid) since the build.
bool CameraBatches::MaterialsStillMatch() const {
    const auto& items = Registry<MeshRenderer>::Items();
    for (const Batch& b : batches_) {
        if (b.memberCount == 0) continue;
        // The first member answers for the batch, since its members were grouped by the same
        // material. Tint needs no test here because Cull has already compared it.
        const Material* m = items[members_[b.firstMember]]->MaterialForSlot(b.slot);
        if (m && m->isTransparent()) return false;
    }
    for (const Blended& e : blendedEntries_) {
        const MeshRenderer& r = *items[e.renderer];
        // The opposite case: an entry listed as blended that has since turned solid belongs in a
        // batch.
        if (!Blends(r.MaterialForSlot(e.slot), seen_[e.renderer].tintBlended)) return false;
    }
    return true;
}

// Farthest first; ties by list index and slot, so the order is one and the same however
// the list came in. Last frame's order is nearly right, so an insertion sort usually
// finishes in one pass; a scrambled one (the camera turned round) goes to std::sort.
void CameraBatches::SortBlended() {
    auto before = [](const Blended& a, const Blended& b) {
        if (a.distance != b.distance) return a.distance > b.distance;
        if (a.renderer != b.renderer) return a.renderer < b.renderer;
        return a.slot < b.slot;
    };
    auto& v = blendedEntries_;
    // Caps the moves the insertion sort may make before giving up: 100 entries allow 864.
    size_t budget = v.size() * 8 + 64;
    for (size_t i = 1; i < v.size(); ++i) {
        const Blended e = v[i];
        size_t j = i;
        for (; j > 0 && before(e, v[j - 1]); --j) {
            v[j] = v[j - 1];
            // Leaving before j drops keeps v[j - 1] in place, so writing e into v[j] loses no
            // entry and std::sort receives the complete list.
            if (--budget == 0) break;
        }
        v[j] = e;
        if (budget == 0) {
            std::sort(v.begin(), v.end(), before);
            return;
        }
    }
}

// Instances are appended, not replaced, and each run's first index counts from whatever the list
// already held.
void CameraBatches::Gather(const Camera& cam, const Matrix4& viewProj, const Vector3& camPos,
                           std::vector<DrawInstance>& instances) {
    opaqueRuns_.clear();
    blendedRuns_.clear();
    // A failed check rebuilds once; a fresh build passes every check.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0 || !keepAcrossFrames || !Valid(cam)) Rebuild(cam);
        // Cull goes first, because the material check relies on the tints and submesh counts it
        // has just confirmed.
        if (Cull(viewProj, camPos) && MaterialsStillMatch()) break;
    }
    const auto& items = Registry<MeshRenderer>::Items();

    // Nearest batch first, so the depth test spares the shading of hidden pixels (it
    // matters most on software renderers); ties in build order.
    order_.clear();
    for (size_t bi = 0; bi < batches_.size(); ++bi) {
        Batch& b = batches_[bi];
        b.nearest = 1e30f;
        b.visible = 0;
        for (uint32_t k = 0; k < b.memberCount; ++k) {
            const Frame& f = frame_[members_[b.firstMember + k]];
            if (!f.visible) continue;
            ++b.visible;
            b.nearest = std::min(b.nearest, f.distance);
        }
        // A batch with nothing in view gets no run at all.
        if (b.visible) order_.push_back(static_cast<uint32_t>(bi));
    }
    std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
        const float na = batches_[a].nearest, nb = batches_[b].nearest;
        return na != nb ? na < nb : a < b;
    });
    for (uint32_t bi : order_) {
        const Batch& b = batches_[bi];
        // The head may itself be out of view; it only supplies the mesh and material its batch
        // shares.
        const MeshRenderer& head = *items[members_[b.firstMember]];
        Run& run = opaqueRuns_.emplace_back();
        run.mesh = head.mesh().get();
        run.material = head.MaterialForSlot(b.slot);
        run.slot = b.slot;
        run.first = static_cast<uint32_t>(instances.size());
        // Has to equal the number of instances pushed below, which holds because both go by the
        // same visible flags.
        run.count = b.visible;
        for (uint32_t k = 0; k < b.memberCount; ++k) {
            const uint32_t ri = members_[b.firstMember + k];
            const Frame& f = frame_[ri];
            if (f.visible) instances.push_back({*f.model, items[ri]->tint});
        }
    }

    for (Blended& e : blendedEntries_) {
        const Frame& f = frame_[e.renderer];
        // Real distances are never negative, so -1 puts unseen entries behind all others in a
        // farthest-first order.
        e.distance = f.visible ? f.distance : -1.0f;
    }
    SortBlended();
    for (const Blended& e : blendedEntries_) {
        if (e.distance < 0) break;  // the unseen sort last
        const MeshRenderer& r = *items[e.renderer];
        const Mesh* mesh = r.mesh().get();
        const Material* m = r.MaterialForSlot(e.slot);
        // Merging only with the latest run preserves the depth order: entries A, A, B, A become
        // runs of 2, 1 and 1, not one run of three A.
        if (!blendedRuns_.empty()) {
            Run& last = blendedRuns_.back();
            if (last.mesh == mesh && last.material == m && last.slot == e.slot) {
                instances.push_back({*frame_[e.renderer].model, r.tint});
                ++last.count;
                continue;
            }
        }
        Run& run = blendedRuns_.emplace_back();
        run.mesh = mesh;
        run.material = m;
        run.slot = e.slot;
        run.first = static_cast<uint32_t>(instances.size());
        run.count = 1;
        instances.push_back({*frame_[e.renderer].model, r.tint});
    }
}

}  // namespace platform::render
