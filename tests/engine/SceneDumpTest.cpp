// The --dump document: JSON strings that always parse, the scene graph as it stands, the store.
#include <gtest/gtest.h>

#include "engine/runner/SceneDump.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"
#include "support/JsonReader.h"

namespace {

using bop42test::JsonReader;
using bop42test::JsonValue;

TEST(SceneDumpJson, StringsAreEscapedAndAlwaysValidUtf8) {
    // Strings with a zero byte inside need the constructor that takes a length; from a plain
    // literal the text would end at that byte.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"a\nb\tc\rd", "\"a\\nb\\tc\\rd\""},
        {std::string("\x01\x1f\x7f\b\f", 5), "\"\\u0001\\u001f\\u007f\\b\\f\""},
        {std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
        {"你好 蹦蹦42", "\"你好 蹦蹦42\""},
        {"bad \xff byte", "\"bad \xef\xbf\xbd byte\""},
    };
    for (const auto& c : cases) {
        const std::string json = sprig::jsonString(c.in);
        EXPECT_EQ(json, c.out);
        const JsonValue v = JsonReader::parse(json);
        // The byte 0xff cannot occur in UTF-8 and is replaced by U+FFFD, so that case does not
        // read back as it went in. The others must survive the round trip unchanged.
        if (c.in.find('\xff') == std::string::npos) {
            EXPECT_EQ(v.string, c.in);
        }
    }
}

// Adds nothing to Layer but a type name of its own, which the dump is expected to show for the
// scene.
class ProbeLayer : public sprig::Layer {
public:
    static ProbeLayer* create() { return sprig::createWithInit<ProbeLayer>(); }
};

class SceneDumpTest : public bop42test::EngineTest {};

TEST_F(SceneDumpTest, TheTreeHoldsEveryNodeWithItsState) {
    sprig::Scene* scene = sprig::Scene::create();
    ProbeLayer* layer = ProbeLayer::create();
    // The numbers are the z order, 3, and the tag, 77, which the dump must keep apart.
    scene->addChild(layer, 3, 77);
    layer->setPosition(10, 20);
    // The line break, the quotes and the characters outside ASCII take the label's text through
    // the escaping as well.
    sprig::Label* label = sprig::Label::createWithSystemFont("Score: 42\n\"最高\"", "Arial", 30);
    label->setPosition(120.5f, -8);
    label->setScale(2, -1);
    label->setRotation(30);
    label->setOpacity(128);
    label->setVisible(false);
    layer->addChild(label, -2, 5);
    sprig::LayerColor* patch = sprig::LayerColor::create(sprig::Color4B(1, 2, 3, 255), 10, 10);
    patch->setPosition(5, 6);
    patch->setScale(2);
    layer->addChild(patch, 4);

    // Engine types are named without their namespace, while a type from elsewhere keeps its
    // qualifier, as the next check shows.
    EXPECT_EQ(sprig::nodeTypeName(*label), "Label");
    EXPECT_EQ(sprig::topLayerTypeName(*scene), "(anonymous namespace)::ProbeLayer");

    // Store values are handed over as strings and stay strings in the JSON: "42" and "true" must
    // not turn into a number or a boolean.
    const std::string doc = sprig::dumpRun(99, scene, {{"best", "42"}, {"name", "蹦\n"}, {"sound", "true"}});
    const JsonValue root = JsonReader::parse(doc);
    EXPECT_EQ(root.at("frames").number, 99);
    EXPECT_EQ(root.at("scene").string, "(anonymous namespace)::ProbeLayer");

    const JsonValue& tree = root.at("tree");
    EXPECT_EQ(tree.at("type").string, "Scene");
    ASSERT_EQ(tree.at("children").array.size(), 1u);
    const JsonValue& l = tree.at("children").array[0];
    EXPECT_EQ(l.at("tag").number, 77);
    EXPECT_EQ(l.at("z").number, 3);
    const auto& kids = l.at("children").array;
    ASSERT_EQ(kids.size(), 2u);
    // Drawing order: the label (z -2) before the colour layer (z 4).
    const JsonValue& lab = kids[0];
    EXPECT_EQ(lab.at("type").string, "Label");
    EXPECT_EQ(lab.at("content").string, "Score: 42\n\"最高\"");
    EXPECT_EQ(lab.at("tag").number, 5);
    EXPECT_EQ(lab.at("z").number, -2);
    // The position is relative to the parent. On the screen the layer's (10, 20) is added: 120.5 +
    // 10 = 130.5 and -8 + 20 = 12. The label's own scale and rotation do not move this point.
    EXPECT_DOUBLE_EQ(lab.at("x").number, 120.5);
    EXPECT_DOUBLE_EQ(lab.at("y").number, -8);
    EXPECT_DOUBLE_EQ(lab.at("screenX").number, 130.5) << "its parent's offset on the screen added";
    EXPECT_DOUBLE_EQ(lab.at("screenY").number, 12);
    EXPECT_DOUBLE_EQ(lab.at("scaleX").number, 2);
    EXPECT_DOUBLE_EQ(lab.at("scaleY").number, -1);
    EXPECT_DOUBLE_EQ(lab.at("rotation").number, 30);
    EXPECT_EQ(lab.at("opacity").number, 128);
    EXPECT_FALSE(lab.at("visible").boolean);
    EXPECT_TRUE(lab.at("children").array.empty());
    EXPECT_EQ(kids[1].at("type").string, "LayerColor");
    EXPECT_TRUE(kids[1].at("visible").boolean);
    // Where its content lands on the screen: the layer's offset, its own position, its scale.
    EXPECT_EQ(kids[1].at("width").number, 10);
    const auto& box = kids[1].at("screenBox").array;
    ASSERT_EQ(box.size(), 4u);
    // Left, bottom, right and top. The corner is at 10 + 5 = 15 and 20 + 6 = 26, and the 10 × 10
    // area scaled by 2 adds 20 to each. The tolerance allows for float arithmetic in the
    // transform.
    const double expected[] = {15, 26, 35, 46};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(box[i].number, expected[i], 1e-3) << "edge " << i;

    const JsonValue& store = root.at("store");
    ASSERT_EQ(store.object.size(), 3u);
    EXPECT_EQ(store.at("best").string, "42");
    EXPECT_EQ(store.at("name").string, "蹦\n");
    EXPECT_EQ(store.at("sound").string, "true");
}

// Without a scene, as when a run ends before one is shown, both keys are still present and hold
// null, so a reader need not test for missing keys.
TEST(SceneDumpJson, NoSceneAndAnEmptyStoreStillParse) {
    const JsonValue root = JsonReader::parse(sprig::dumpRun(0, nullptr, {}));
    EXPECT_EQ(root.at("frames").number, 0);
    EXPECT_EQ(root.at("scene").kind, JsonValue::Kind::Null);
    EXPECT_EQ(root.at("tree").kind, JsonValue::Kind::Null);
    EXPECT_TRUE(root.at("store").object.empty());
}

}  // namespace
