#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Registry.h"
#include "platform/render/Texture.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Keywords past the few kept inline, switched off in any order, twice, or never on.
TEST(Material, KeywordsSwitchOnAndOffInAnyOrder) {
    Material m("Keys");
    const std::vector<std::string> names = {"_A", "_B", "_C", "_D", "_E", "_F", "_A_LONGER_KEYWORD_NAME"};
    for (const auto& n : names) m.EnableKeyword(n);
    m.EnableKeyword("_C");  // twice is once
    const std::vector<std::string> off = {"_B", "_F", "_B", "_NEVER", "_A", "_A_LONGER_KEYWORD_NAME"};
    std::set<std::string> on(names.begin(), names.end());
    for (const auto& k : off) {
        m.DisableKeyword(k);
        on.erase(k);
        for (const auto& n : names) EXPECT_EQ(m.IsKeywordEnabled(n), on.count(n) == 1) << n << " after " << k;
    }
    Material copy(m);
    for (const auto& n : names) EXPECT_EQ(copy.IsKeywordEnabled(n), on.count(n) == 1) << n;
    m.DisableKeyword("_C");
    EXPECT_TRUE(copy.IsKeywordEnabled("_C"));
    EXPECT_FALSE(m.IsKeywordEnabled("_C"));
}

TEST(Material, CopyPropertiesTakesEverythingButTheName) {
    Material src("Source", ShaderKind::Unlit);
    auto tex = Texture::Solid({1, 0, 0, 1});
    src.SetColor({0.2f, 0.4f, 0.6f, 0.5f});
    src.SetEmission({1, 0.5f, 0, 1});
    src.SetMainTexture(tex);
    src.SetFloat("_Glossiness", 0.7f);
    src.EnableKeyword("_SPARKLE");
    src.renderQueue = 3000;

    // The target starts with a keyword and a colour the source lacks, so a copy that merged
    // instead of replacing would fail below.
    Material dst("Target");
    dst.EnableKeyword("_OLD");
    dst.SetColor("_RimColor", {1, 1, 1, 1});
    dst.CopyPropertiesFromMaterial(src);
    EXPECT_EQ(dst.name, "Target");
    EXPECT_EQ(dst.shader, ShaderKind::Unlit);
    EXPECT_EQ(dst.color(), Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(dst.emissionColor(), Color(1, 0.5f, 0, 1));
    // SetEmission switched this keyword on in the source; it was not enabled by name, yet it has
    // to arrive with the copy.
    EXPECT_TRUE(dst.IsKeywordEnabled("_EMISSION"));
    EXPECT_TRUE(dst.IsKeywordEnabled("_SPARKLE"));
    EXPECT_FALSE(dst.IsKeywordEnabled("_OLD"));
    EXPECT_FALSE(dst.HasColor("_RimColor"));
    EXPECT_EQ(dst.mainTexture(), tex);
    EXPECT_FLOAT_EQ(dst.GetFloat("_Glossiness"), 0.7f);
    EXPECT_EQ(dst.renderQueue, 3000);
    EXPECT_TRUE(dst.isTransparent());

    // A copy, not a link.
    src.SetColor({0, 0, 0, 1});
    src.DisableKeyword("_EMISSION");
    EXPECT_EQ(dst.color(), Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_TRUE(dst.IsKeywordEnabled("_EMISSION"));
}

TEST(Material, DefaultsAndEmissionKeyword) {
    Material m;
    EXPECT_EQ(m.color(), Color(1));
    EXPECT_EQ(m.emissionColor(), Color(0, 0, 0, 1));
    EXPECT_FALSE(m.isTransparent());
    m.SetEmission({0, 0.3f, 0, 1});
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    // Black with alpha 1 switches the keyword off again, so alpha does not count as emission.
    m.SetEmission({0, 0, 0, 1});
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    // Alpha is clamped on the way in: 2.0 reads back as 1.0.
    m.SetAlpha(2.0f);
    EXPECT_FLOAT_EQ(m.alpha(), 1.0f);
    m.SetAlpha(0.25f);
    EXPECT_TRUE(m.isTransparent());
}

// The renderer reads resolved values; every kind of change must reach them.
TEST(Material, DrawValuesFollowEveryChange) {
    Material m;
    EXPECT_EQ(m.drawValues().color, Color(1));
    EXPECT_EQ(m.drawValues().emission, Vector3(0));
    EXPECT_EQ(m.drawValues().mainTexture, nullptr);
    m.SetEmission({0.5f, 0.25f, 0, 1});
    EXPECT_EQ(m.drawValues().emission, Vector3(0.5f, 0.25f, 0));
    m.DisableKeyword("_EMISSION");  // the colour stays, but no longer shows
    EXPECT_EQ(m.drawValues().emission, Vector3(0));
    auto tex = Texture::Solid({0, 1, 0, 1});
    m.SetMainTexture(tex);
    EXPECT_EQ(m.drawValues().mainTexture, tex.get());
    m.SetColor({0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(m.drawValues().color, Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(m.isTransparent());

    Material other("Other");
    other.SetEmission({0, 0, 1, 1});
    m.CopyPropertiesFromMaterial(other);
    EXPECT_EQ(m.drawValues().color, Color(1));
    EXPECT_EQ(m.drawValues().emission, Vector3(0, 0, 1));
    EXPECT_EQ(m.drawValues().mainTexture, nullptr);
    Material copy(m);  // a copy resolves its own values
    EXPECT_EQ(copy.drawValues().emission, Vector3(0, 0, 1));
}

TEST(MeshRendererMaterials, OwnMaterialLeavesTheSharedOneAlone) {
    test::TestWorld world;
    auto shared = std::make_shared<Material>("Brick");
    shared->SetColor({0, 0, 1, 1});
    auto mesh = Mesh::Box();
    auto* a = world.Create("A")->AddComponent<MeshRenderer>(mesh, shared);
    auto* b = world.Create("B")->AddComponent<MeshRenderer>(mesh, shared);

    a->material().SetColor({1, 0, 0, 1});
    EXPECT_EQ(shared->color(), Color(0, 0, 1, 1));
    EXPECT_EQ(a->MaterialForSlot(0)->color(), Color(1, 0, 0, 1));
    // Compares pointers, since an equal copy would hide that b had lost the shared object.
    EXPECT_EQ(b->MaterialForSlot(0), shared.get());
    Material* own = &a->material();
    EXPECT_EQ(&a->material(), own);  // made once

    // Slots past the array reuse the last material; a slot's own copy starts from it.
    auto second = std::make_shared<Material>("Roof");
    b->SetSharedMaterials({shared, second});
    EXPECT_EQ(b->MaterialForSlot(1), second.get());
    EXPECT_EQ(b->MaterialForSlot(4), second.get());
    b->material(3).SetColor({0, 1, 0, 1});  // past the array: a copy of the last slot
    // Two materials cover slots 0 and 1, so slot 3 copies "Roof". Slot 2 still falls back to the
    // shared one: the private copy belongs to its slot alone.
    EXPECT_EQ(b->MaterialForSlot(3)->name, "Roof (Instance)");
    EXPECT_EQ(b->MaterialForSlot(2), second.get());
    EXPECT_EQ(second->color(), Color(1));
    b->material(1).SetEmission({1, 1, 0, 1});
    EXPECT_FALSE(second->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(b->sharedMaterials()[0], shared);
}

// A copy let go when the slot took a shared material is taken up again, set afresh, but
// never while another renderer or another slot still draws with it.
TEST(MeshRendererMaterials, ALetGoCopyIsTakenUpAgainOnlyWhenNoOneElseDrawsWithIt) {
    test::TestWorld world;
    auto mesh = Mesh::Box();
    auto wool = std::make_shared<Material>("Wool");
    wool->SetColor({0, 0, 1, 1});
    auto silk = std::make_shared<Material>("Silk");
    silk->SetColor({0, 1, 0, 1});
    auto* r = world.Create("R")->AddComponent<MeshRenderer>(mesh, wool);

    Material* own = &r->material();
    own->SetColor({1, 0, 0, 1});
    own->SetFloat("_Glossiness", 0.7f);
    own->SetEmission({1, 1, 0, 1});
    r->SetSharedMaterial(silk);
    EXPECT_EQ(r->MaterialForSlot(0), silk.get());
    Material& again = r->material();
    EXPECT_EQ(&again, own);  // the same copy, not a new one
    // ... holding nothing of its last use: it is what a new copy of silk would be.
    EXPECT_EQ(again.color(), Color(0, 1, 0, 1));
    EXPECT_EQ(again.GetFloat("_Glossiness"), 0.0f);
    EXPECT_FALSE(again.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(again.drawValues().emission, Vector3(0));
    EXPECT_EQ(again.name, "Silk (Instance)");
    EXPECT_EQ(silk->color(), Color(0, 1, 0, 1));

    // Given back its own copy along with a costume in slot 1: it keeps that copy as it is.
    again.SetColor({1, 0, 1, 1});
    std::vector<std::shared_ptr<Material>> mats = r->sharedMaterials();
    mats.push_back(wool);
    r->SetSharedMaterials(std::move(mats));
    EXPECT_EQ(&r->material(0), own);
    EXPECT_EQ(r->material(0).color(), Color(1, 0, 1, 1));

    // Handed over to another renderer, then let go: changing this one must not touch it.
    auto* other = world.Create("Other")->AddComponent<MeshRenderer>(mesh, wool);
    other->SetSharedMaterials(r->sharedMaterials());
    EXPECT_EQ(other->MaterialForSlot(0), own);
    r->SetSharedMaterial(silk);
    r->material().SetColor({1, 1, 1, 1});
    EXPECT_NE(r->MaterialForSlot(0), own);
    EXPECT_EQ(other->MaterialForSlot(0)->color(), Color(1, 0, 1, 1));

    // Drawn by two slots of this renderer: a copy for one slot leaves the other alone.
    Material* first = &r->material(0);
    auto firstShared = r->sharedMaterials()[0];
    r->SetSharedMaterials({firstShared, firstShared});
    firstShared.reset();
    r->material(0).SetColor({0, 0, 0, 1});
    EXPECT_EQ(r->MaterialForSlot(1), first);
    EXPECT_EQ(r->MaterialForSlot(1)->color(), Color(1, 1, 1, 1));
    EXPECT_NE(r->MaterialForSlot(0), first);

    // Made ahead: the slot still draws with the shared material until its copy is asked
    // for, and the copy then holds what the shared one has by that time.
    auto* ahead = world.Create("Ahead")->AddComponent<MeshRenderer>(mesh, wool);
    ahead->PrepareMaterialCopy(1);
    EXPECT_EQ(ahead->MaterialForSlot(1), wool.get());
    wool->SetColor({0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(ahead->material(1).color(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_NE(ahead->MaterialForSlot(1), wool.get());
    EXPECT_EQ(ahead->MaterialForSlot(0), wool.get());

    // One slot set, or the list taken from another renderer: the copies let go come back.
    Material* slotOne = &ahead->material(1);
    ahead->SetSharedMaterial(1, silk);
    EXPECT_EQ(ahead->MaterialForSlot(0), wool.get());
    EXPECT_EQ(&ahead->material(1), slotOne);
    EXPECT_EQ(slotOne->color(), Color(0, 1, 0, 1));
    ahead->CopySharedMaterials(*other);
    EXPECT_EQ(ahead->sharedMaterials(), other->sharedMaterials());
    EXPECT_EQ(&ahead->material(1), slotOne);
    EXPECT_EQ(other->MaterialForSlot(1), wool.get());
}

// The renderer's list of enabled renderers follows enabling, disabling and destroying
// in any order (removal moves the last one into the gap).
TEST(MeshRendererMaterials, TheDrawnListHoldsExactlyTheEnabledRenderers) {
    test::TestWorld world;
    std::vector<MeshRenderer*> r;
    for (int i = 0; i < 6; ++i) r.push_back(world.Create("R" + std::to_string(i))->AddComponent<MeshRenderer>());
    auto listed = [] {
        auto v = render::Registry<MeshRenderer>::Items();
        std::sort(v.begin(), v.end());
        return v;
    };
    auto expect = [&](std::vector<int> on) {
        std::vector<MeshRenderer*> want;
        for (int i : on) want.push_back(r[static_cast<size_t>(i)]);
        std::sort(want.begin(), want.end());
        EXPECT_EQ(listed(), want);
    };
    expect({0, 1, 2, 3, 4, 5});
    r[0]->gameObject().SetActive(false);  // the first: the last one moves to its place
    r[5]->SetEnabled(false);              // then the one that moved
    r[5]->SetEnabled(false);              // twice changes nothing
    expect({1, 2, 3, 4});
    r[0]->gameObject().SetActive(true);
    Destroy(&r[2]->gameObject());
    world.Step();
    expect({0, 1, 3, 4});
    r[5]->SetEnabled(true);
    r[3]->gameObject().SetActive(false);
    expect({0, 1, 4, 5});
}

}  // namespace
