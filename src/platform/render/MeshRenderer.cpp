#include "platform/render/MeshRenderer.h"

#include "platform/render/Batches.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Registry.h"

namespace platform {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)) {
    if (material) SetSharedMaterial(std::move(material));
}

// Whatever changes what a renderer draws with tells the kept batches.
void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    render::NoteRendererChange();
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    render::NoteRendererChange();
    for (size_t s = 0; s < owned_.size() && s < materials_.size(); ++s) KeepSpare(s);
    materials_ = std::move(m);
    owned_.assign(materials_.size(), false);
}

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
    static const std::shared_ptr<Material> none;
    return materials_.empty() ? none : materials_[0];
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    render::NoteRendererChange();
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        owned_.push_back(false);
    } else {
        KeepSpare(0);
        materials_[0] = std::move(m);
        owned_[0] = false;
    }
}

void MeshRenderer::SetSharedMaterial(int slot, std::shared_ptr<Material> m) {
    if (slot < 0) slot = 0;
    const auto s = static_cast<size_t>(slot);
    render::NoteRendererChange();
    if (materials_.size() <= s) {
        materials_.resize(s + 1);
        owned_.resize(s + 1, false);
    }
    KeepSpare(s);
    materials_[s] = std::move(m);
    owned_[s] = false;
}

void MeshRenderer::CopySharedMaterials(const MeshRenderer& other) {
    if (&other == this) return;
    render::NoteRendererChange();
    for (size_t s = 0; s < owned_.size() && s < materials_.size(); ++s) KeepSpare(s);
    materials_ = other.materials_;  // element-wise into the room already held
    owned_.assign(materials_.size(), false);
}

namespace {
// A renderer's own copy; its name has room for the names it takes when it is set afresh
// from another material later (costumes change hands in play).
std::shared_ptr<Material> MakeOwnCopy(const Material* from) {
    auto copy = from ? std::make_shared<Material>(*from) : std::make_shared<Material>();
    copy->name.reserve(64);
    return copy;
}
}  // namespace

void MeshRenderer::PrepareMaterialCopy(int slot) {
    if (slot < 0) slot = 0;
    const auto s = static_cast<size_t>(slot);
    if (s < owned_.size() && owned_[s]) return;
    if (spares_.size() <= s) spares_.resize(s + 1);
    if (!spares_[s]) {
        const Material* from = MaterialForSlot(slot);
        spares_[s] = MakeOwnCopy(from);
    }
    materials_.reserve(s + 1);
    owned_.reserve(s + 1);
}

void MeshRenderer::KeepSpare(size_t slot) {
    if (slot >= owned_.size() || !owned_[slot]) return;
    if (spares_.size() <= slot) spares_.resize(slot + 1);
    spares_[slot] = materials_[slot];
}

std::shared_ptr<Material> MeshRenderer::TakeSpare(size_t slot, const Material* from) {
    if (slot >= spares_.size() || !spares_[slot]) return nullptr;
    std::shared_ptr<Material> spare = std::move(spares_[slot]);
    long drawnHere = 0;
    bool drawnElsewhere = false;
    for (size_t s = 0; s < materials_.size(); ++s) {
        if (materials_[s] != spare) continue;
        ++drawnHere;
        if (s != slot) drawnElsewhere = true;
    }
    // Held by another renderer (handed over through sharedMaterials) or drawn by a
    // second slot here: changing it would change those too, so it is let go.
    if (drawnElsewhere || spare.use_count() != 1 + drawnHere) return nullptr;
    if (spare.get() != from) {
        // Set afresh, as a new copy of the slot's material would be (nodes reused).
        if (from) {
            spare->CopyPropertiesFromMaterial(*from);
            spare->name.assign(from->name).append(" (Instance)");
        } else {
            spare->CopyPropertiesFromMaterial(Material());
            spare->name.assign("Material");
        }
    }
    return spare;
}

Material& MeshRenderer::material() {
    return material(0);
}

Material& MeshRenderer::material(int slot) {
    if (slot < 0) slot = 0;
    auto s = static_cast<size_t>(slot);
    if (s < owned_.size() && owned_[s]) return *materials_[s];
    // The copy starts from what the slot draws with now (a missing slot reuses the last).
    Material* from = MaterialForSlot(slot);
    std::shared_ptr<Material> own = TakeSpare(s, from);
    if (!own) own = MakeOwnCopy(from);
    if (materials_.size() <= s) {
        materials_.resize(s + 1, materials_.empty() ? nullptr : materials_.back());
        owned_.resize(s + 1, false);
    }
    // Room to keep this copy if the slot is given a shared material later.
    if (spares_.size() <= s) spares_.resize(s + 1);
    materials_[s] = own;
    owned_[s] = true;
    render::NoteRendererChange();
    return *materials_[s];
}

Material* MeshRenderer::MaterialForSlot(int slot) const {
    if (materials_.empty()) return nullptr;
    auto s = std::min(static_cast<size_t>(slot < 0 ? 0 : slot), materials_.size() - 1);
    return materials_[s].get();
}

void MeshRenderer::OnEnable() {
    render::Registry<MeshRenderer>::Add(this);
    render::NoteRendererChange();
}
void MeshRenderer::OnDisable() {
    render::Registry<MeshRenderer>::Remove(this);
    render::NoteRendererChange();
}

}  // namespace platform
