/*
 * Keeps a figure's separate renderers in step with its body, whose material slots are the single
 * source for team colour and costume. The setters change the body and then copy its materials to
 * the bound parts, and a late update repeats the copy to catch swaps made elsewhere. Hats work
 * apart from this, by switching objects on and off. Binding comes first, since setters called
 * earlier find no targets.
 */
#include "content/models/FighterLook.h"

#include "content/models/ModelMaterials.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {

const std::shared_ptr<Material>& SlotOf(const MeshRenderer& r, size_t slot) {
    static const std::shared_ptr<Material> none;
    const auto& m = r.sharedMaterials();
    // A slot past the end falls back to the last material, so on a one-material body slot 1 yields
    // slot 0.
    if (m.empty()) return none;
    return m[std::min(slot, m.size() - 1)];
}

}  // namespace

void FighterLook::Bind(MeshRenderer* body, const std::vector<MeshRenderer*>& teamParts,
                       const std::vector<MeshRenderer*>& costumeParts, MeshRenderer* defaultHat,
                       GameObject* hatRig) {
    body_ = body;
    teamParts_.assign(teamParts.begin(), teamParts.end());
    costumeParts_.assign(costumeParts.begin(), costumeParts.end());
    defaultHat_ = defaultHat;
    hatRig_ = hatRig;
    Mirror();
}

void FighterLook::AddTeamPart(MeshRenderer* r) {
    teamParts_.emplace_back(r);
    Mirror();
}

void FighterLook::SetTeamColor(const Color& c) {
    if (MeshRenderer* b = body_.get()) b->material(0).SetColor(c);
    Mirror();
}

Color FighterLook::teamColor() const {
    MeshRenderer* b = body_.get();
    Material* m = b ? b->MaterialForSlot(0) : nullptr;
    return m ? m->color() : Color(1);
}

void FighterLook::SetCostume(int index) {
    costume_ = ModelMaterials::ClampCostume(index);
    // The whole list is replaced, so slot 0 is passed back in to keep the team material.
    if (MeshRenderer* b = body_.get())
        b->SetSharedMaterials({SlotOf(*b, 0), ModelMaterials::Costume(costume_)});
    Mirror();
}

void FighterLook::SetHat(int index) {
    hat_ = ModelMaterials::ClampHat(index);
    if (MeshRenderer* d = defaultHat_.get()) d->SetEnabled(hat_ == 0);
    if (GameObject* rig = hatRig_.get()) {
        const auto& hats = rig->transform().children();
        // Child order decides the hat: index 3 activates child 2, while index 0 compares with -1
        // and hides them all.
        for (size_t i = 0; i < hats.size(); ++i)
            hats[i]->gameObject().SetActive(static_cast<int>(i) == hat_ - 1);
    }
}

void FighterLook::LateUpdate() {
    Mirror();
}

void FighterLook::Mirror() {
    MeshRenderer* b = body_.get();
    if (!b) return;
    const auto& team = SlotOf(*b, 0);
    const auto& costume = SlotOf(*b, 1);
    // Comparing material pointers first means parts already in step are not reassigned on each
    // late update.
    for (auto& p : teamParts_)
        if (MeshRenderer* r = p.get(); r && SlotOf(*r, 0) != team) r->SetSharedMaterial(team);
    for (auto& p : costumeParts_)
        if (MeshRenderer* r = p.get(); r && SlotOf(*r, 0) != costume) r->SetSharedMaterial(costume);
}
