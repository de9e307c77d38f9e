/*
 * Tests the layer table with its collision matrix, and how game objects take on layers and tags.
 * The matrix is static state that does not belong to a world.
 */
#include <gtest/gtest.h>

#include "platform/core/Layers.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

TEST(Layers, NamesMasksAndTheCollisionMatrix) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Player"), 14);
    EXPECT_EQ(Layers::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1) << "unnamed slots are not found by an empty name";
    EXPECT_EQ(Layers::GetMask({"Player", "Enemy"}), (1u << 14) | (1u << 15));
    EXPECT_EQ(Layers::GetMask({"NoSuchLayer"}), 0u);

    // Taken before the change, so the later comparison shows that editing the matrix moves the
    // version on.
    const uint32_t v = Layers::version();
    Layers::SetCollision(14, 15, false);
    EXPECT_FALSE(Layers::Collides(15, 14)) << "the matrix is symmetric";
    EXPECT_TRUE(Layers::Collides(14, 14));
    EXPECT_EQ(Layers::CollisionMask(14) & (1u << 15), 0u);
    EXPECT_NE(Layers::version(), v);
    // Puts the pair 14 and 15 back, so the change does not reach other tests in the process.
    Layers::ResetMatrix();
    EXPECT_TRUE(Layers::Collides(14, 15));
    EXPECT_FALSE(Layers::Collides(-1, 3));
}

TEST(Layers, ObjectsRefuseUnknownTagsAndOutOfRangeLayers) {
    test::TestWorld w;
    test::LogCapture logs;
    GameObject* g = w.Create("g");
    int changes = 0;
    w.engine().layerChanged.Subscribe([&](GameObject&) { ++changes; });
    g->SetLayer(14);
    g->SetLayer(14);
    // Setting the same layer again and setting one out of range both raise no event, so the count
    // stays 1.
    g->SetLayer(40);
    EXPECT_EQ(g->layer(), 14);
    EXPECT_EQ(changes, 1);
    g->SetTag("Castle");
    EXPECT_TRUE(g->CompareTag("Castle"));
    g->SetTag("Dragon");
    EXPECT_EQ(g->tag(), "Castle");
    EXPECT_TRUE(logs.Contains("Dragon"));
    // The same tag that was refused above is accepted once it is defined.
    Tags::Define("Dragon");
    g->SetTag("Dragon");
    EXPECT_EQ(GameObject::FindWithTag("Dragon"), g);
}

}  // namespace
